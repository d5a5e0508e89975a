// The dialog functions and constants of the user-interface classes, and the
// Application and Screen objects, in the global unit.
#include "InputDialogs.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#include "ScriptTypes.h"
#include "ScriptUiInternal.h"

#include <QApplication>
#include <QCoreApplication>

#include <limits>

namespace ScriptUi {
namespace {
using O = TScriptObject;
using C = TScriptClass;
using N = QString;
using P = TScriptValueList;

// Fills the global script unit with the type names, constants, dialog functions and the
// Application and Screen objects that scripts use. InstallGlobals runs the four steps once.
// MessageDlg and Application.MessageBox both end in messageDlg, which turns button ordinals into
// captions, shows them through MessageSink and gives back the modal result of the one pressed. The
// ordinals in the button table, the constants and the predefined sets have to agree. Screen keeps
// its cursor state in its own object, which gScreen also points to so that ResetScreenCursor can
// undo a script's cursor.
struct Button {
    int Kind;       // mbYes … mbClose
    // Zero for the help button, which has no modal result of its own.
    int Result;     // the modal result it gives
    const char *Caption;
};
// The buttons of MessageDlg, in the order the window library shows them.
const Button kButtons[] = {{0, mrYes, "Evet"},       {1, mrNo, "Hayır"},          {2, mrOk, "Tamam"},
                           {3, mrCancel, "İptal"},   {4, mrAbort, "Durdur"},      {5, mrRetry, "Yeniden Dene"},
                           {6, mrIgnore, "Yoksay"},  {7, mrAll, "Tümü"},          {8, mrNoToAll, "Hiçbirine"},
                           {9, mrYesToAll, "Tümüne Evet"}, {10, 0, "Yardım"},     {11, mrClose, "Kapat"}};

// Takes the message type and buttons as the ordinals behind the mt and mb constants, and answers
// with a modal result, not with the position of the button.
TScriptValue messageDlg(const QString &text, qint64 type, const TScriptValue &buttons)
{
    QList<qint64> wanted;
    // A script may pass a set, which travels as an array, a single button, or nothing.
    if (buttons.isArray())
        for (const TScriptValue &b : buttons.items())
            wanted << b.toInt();
    else if (!buttons.isEmpty() && !buttons.isNull())
        wanted << buttons.toInt();
    // The two lists grow together, so a position in one is the same button in the other; the
    // answer is looked up that way.
    QStringList captions;
    QList<int> results;
    // Walking the table rather than the request fixes the order and drops duplicates and unknown
    // ordinals. A request of [3, 0, 3] shows Evet and then İptal.
    for (const Button &b : kButtons)
        if (wanted.contains(b.Kind)) {
            // The captions hold Turkish letters in UTF-8, so they need fromUtf8 rather than a
            // Latin-1 conversion.
            captions << QString::fromUtf8(b.Caption);
            results << b.Result;
        }
    // Keeps at least one button in the dialog, and keeps the results list from being empty, which
    // the fallback answer below depends on.
    if (captions.isEmpty()) {
        captions << QStringLiteral("Tamam");
        results << mrOk;
    }
    const MessageSettings &s = MessageSink::settings();
    // These defaults serve information, custom and unknown types. A warning changes only the
    // heading and keeps the message kind and the information image.
    TaskMessage::Kind kind = TaskMessage::Message;
    QString inst = QStringLiteral("Bilgi");
    int image = s.InfoImageIndex;
    switch (type) {
    case 0: inst = QStringLiteral("Uyarı"); break;
    case 1: kind = TaskMessage::ErrorMessage; inst = QStringLiteral("Hata"); image = s.ErrorImageIndex; break;
    case 3: kind = TaskMessage::Question; inst = QStringLiteral("Onay"); image = s.AskImageIndex; break;
    default: break;
    }
    // The answer is a position in the captions. With Evet, Hayır and İptal on show, 1 means Hayır,
    // so the script gets mrNo.
    const int pressed = MessageSink::current().ShowChoice(kind, inst, QString(), text, captions, image,
                                                          QApplication::activeWindow());
    // closed without a button: the cancel answer when there is one
    if (pressed < 0 || pressed >= results.size())
        return TScriptValue(qint64(results.contains(mrCancel) ? mrCancel : results.first()));
    return TScriptValue(qint64(results.at(pressed)));
}

// Holds no state: the properties of Application are read from QCoreApplication at each access.
class TApplicationObject : public O {};
// The state behind Screen.Cursor. Pushed must match the override cursors this object has put on
// Qt's stack and not yet taken off; setCursor leaves it at 0 or 1.
class TScreenObject : public O {
public:
    int Pushed = 0; // the override cursors this object set
    // The number the script last assigned, which is also what it reads back, even where several
    // numbers share one Qt shape.
    qint64 Cursor = 0;
};

// Replaces this object's override cursor instead of adding to it. Assigning -11 pushes the wait
// cursor and sets Pushed to 1; assigning 0 then pops it and pushes nothing, so the widgets' own
// cursors show again.
void setCursor(TScreenObject *screen, qint64 cursor)
{
    // Override cursors need a QApplication. Under a plain QCoreApplication, or with no application
    // object, the number is only remembered.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        screen->Cursor = cursor;
        return;
    }
    // Qt stacks override cursors, so the earlier one has to come off first. Otherwise two
    // hourglass assignments would need two resets.
    while (screen->Pushed > 0) {
        QApplication::restoreOverrideCursor();
        --screen->Pushed;
    }
    screen->Cursor = cursor;
    // The numbers of crHourGlass, crSQLWait and crAppStart, which all show the wait cursor.
    if (cursor == -11 || cursor == -17 || cursor == -19) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++screen->Pushed;
    } else if (cursor != 0) {
        // The hand for crHandPoint; any other number except 0 shows the plain arrow.
        QApplication::setOverrideCursor(cursor == -21 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        ++screen->Pushed;
    }
}

void addConstants(TScriptEngine &g)
{
    // Several groups are matched by number elsewhere and must change together: the mb values with
    // the button table, the mt values with the switch in messageDlg, the cr values with setCursor,
    // and the ss and VK values with what the key events send. Colours keep red in the lowest byte,
    // so clRed is 0x0000FF and clBlue is 0xFF0000.
    const struct {
        const char *name;
        qint64 value;
    } ints[] = {
        {"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
        {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo}, {"mrAll", mrAll}, {"mrNoToAll", mrNoToAll},
        {"mrYesToAll", mrYesToAll}, {"mrClose", mrClose},
        {"mtWarning", 0}, {"mtError", 1}, {"mtInformation", 2}, {"mtConfirmation", 3}, {"mtCustom", 4},
        {"mbYes", 0}, {"mbNo", 1}, {"mbOK", 2}, {"mbCancel", 3}, {"mbAbort", 4}, {"mbRetry", 5}, {"mbIgnore", 6},
        {"mbAll", 7}, {"mbNoToAll", 8}, {"mbYesToAll", 9}, {"mbHelp", 10}, {"mbClose", 11},
        {"caNone", 0}, {"caHide", 1}, {"caFree", 2}, {"caMinimize", 3},
        {"cbUnchecked", 0}, {"cbChecked", 1}, {"cbGrayed", 2}, {"cbsUnchecked", 0}, {"cbsChecked", 1}, {"cbsGrayed", 2},
        {"fsBold", 0}, {"fsItalic", 1}, {"fsUnderline", 2}, {"fsStrikeOut", 3},
        {"alNone", 0}, {"alTop", 1}, {"alBottom", 2}, {"alLeft", 3}, {"alRight", 4}, {"alClient", 5},
        {"poDesigned", 0}, {"poDefault", 1}, {"poDefaultPosOnly", 2}, {"poDefaultSizeOnly", 3}, {"poScreenCenter", 4},
        {"poDesktopCenter", 5}, {"poMainFormCenter", 6}, {"poOwnerFormCenter", 7},
        {"ssShift", 0}, {"ssAlt", 1}, {"ssCtrl", 2},
        {"crDefault", 0}, {"crArrow", -2}, {"crHourGlass", -11}, {"crSQLWait", -17}, {"crAppStart", -19}, {"crHandPoint", -21},
        {"csDropDown", 0}, {"csSimple", 1}, {"csDropDownList", 2},
        {"bsNone", 0}, {"bsSingle", 1}, {"bsSizeable", 2}, {"bsDialog", 3}, {"bsToolWindow", 4}, {"bsSizeToolWin", 5},
        {"dtkDate", 0}, {"dtkTime", 1},
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clBtnFace", -16777201}, {"clWindow", -16777211}, {"clWindowText", -16777208}, {"clNone", 0x1FFFFFFF},
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
        {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_ABORTRETRYIGNORE", 2}, {"MB_YESNOCANCEL", 3}, {"MB_YESNO", 4},
        {"MB_RETRYCANCEL", 5}, {"MB_ICONERROR", 16}, {"MB_ICONSTOP", 16}, {"MB_ICONQUESTION", 32},
        {"MB_ICONWARNING", 48}, {"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64},
        {"VK_BACK", 8}, {"VK_TAB", 9}, {"VK_RETURN", 13}, {"VK_ESCAPE", 27}, {"VK_SPACE", 32}, {"VK_PRIOR", 33},
        {"VK_NEXT", 34}, {"VK_END", 35}, {"VK_HOME", 36}, {"VK_LEFT", 37}, {"VK_UP", 38}, {"VK_RIGHT", 39},
        {"VK_DOWN", 40}, {"VK_INSERT", 45}, {"VK_DELETE", 46}, {"VK_F1", 112}, {"VK_F2", 113}, {"VK_F3", 114},
        {"VK_F4", 115}, {"VK_F5", 116}, {"VK_F6", 117}, {"VK_F7", 118}, {"VK_F8", 119}, {"VK_F9", 120},
        {"VK_F10", 121}, {"VK_F11", 122}, {"VK_F12", 123},
    };
    // A name already in the unit keeps its earlier meaning, since only missing ones are added.
    for (const auto &c : ints)
        if (!g.FindLocal(QString::fromLatin1(c.name)))
            g.AddConst(QString::fromLatin1(c.name), QStringLiteral("Integer"), TScriptValue(c.value));
    const struct {
        const char *name;
        std::initializer_list<qint64> members;
    } sets[] = {{"mbYesNo", {0, 1}}, {"mbYesNoCancel", {0, 1, 3}}, {"mbOKCancel", {2, 3}},
                {"mbAbortRetryIgnore", {4, 5, 6}}, {"mbYesAllNoAllCancel", {0, 7, 1, 8, 3}}};
    // Each set becomes an array constant that messageDlg can take as it is. The order of members
    // does not matter there: mbYesAllNoAllCancel lists 0, 7, 1, 8, 3 but is shown in table order
    // as 0, 1, 3, 7, 8.
    for (const auto &s : sets) {
        TScriptValueList members;
        for (qint64 m : s.members)
            members << TScriptValue(m);
        if (!g.FindLocal(QString::fromLatin1(s.name)))
            g.AddConst(QString::fromLatin1(s.name), QStringLiteral("Variant"), TScriptValue::array(members));
    }
}

void addFunctions(TScriptEngine &g)
{
    g.AddMethod(QStringLiteral("procedure ShowMessage(Msg: String)"), [](O *, C *, const N &, P &p) {
        MessageSink::current().ShowMessageBox(QStringLiteral("Bilgi"), QString(), p.value(0).toString(),
                                              MessageSink::settings().InfoImageIndex, QApplication::activeWindow());
        return TScriptValue();
    });
    // The help context is accepted so that scripts can pass it, but it is not used.
    g.AddMethod(QStringLiteral("function MessageDlg(Msg: String; DlgType: Integer; Buttons: Variant; HelpCtx: Integer = 0): Integer"),
                [](O *, C *, const N &, P &p) { return messageDlg(p.value(0).toString(), p.value(1).toInt(), p.value(2)); });
    g.AddMethod(QStringLiteral("function InputBox(ACaption, APrompt, ADefault: String): String"), [](O *, C *, const N &, P &p) {
        QString text;
        // InputText wants the starting text first, then the caption, and the prompt fourth, so the
        // script's arguments are reordered. If it reports failure, the caller gets the default
        // back and cannot tell that from an accepted default.
        if (InputText(p.value(2).toString(), p.value(0).toString(), QString(), p.value(1).toString(), text))
            return TScriptValue(text);
        return TScriptValue(p.value(2).toString());
    });
    g.AddMethod(QStringLiteral("function InputQuery(ACaption, APrompt: String; var Value: String): Boolean"),
                [](O *, C *, const N &, P &p) {
                    QString text;
                    const bool ok = InputText(p.value(2).toString(), p.value(0).toString(), QString(), p.value(1).toString(), text);
                    // The var parameter is written back through its slot only on success, so a
                    // cancelled query leaves the script's variable as it was.
                    if (ok)
                        p[2] = TScriptValue(text);
                    return TScriptValue(ok);
                });
}

// A plain pointer beside the shared one given to the unit; it owns nothing and stays null until
// addObjects has run.
TScreenObject *gScreen = nullptr;

void addObjects(TScriptEngine &g)
{
    auto app = std::make_shared<C>(QStringLiteral("TApplication"), g.FindClass(QStringLiteral("TObject")));
    app->addMethod(QStringLiteral("procedure ProcessMessages"), [](O *, C *, const N &, P &) {
        // Pending events are handled inside this call, so other script handlers may run before
        // ProcessMessages returns to its caller.
        QCoreApplication::processEvents();
        return TScriptValue();
    });
    app->addMethod(QStringLiteral("function MessageBox(Text, Caption: String; Flags: Integer = 0): Integer"),
                   [](O *, C *, const N &, P &p) {
                       // the buttons of the flags' low bits, as the system's message box shows them
                       static const QList<qint64> sets[] = {{2}, {2, 3}, {4, 5, 6}, {0, 1, 3}, {0, 1}, {5, 3}};
                       // The low four bits choose the buttons and the next four the icon; higher
                       // bits are ignored. MB_YESNO + MB_ICONQUESTION is 4 + 32 = 36, which gives
                       // choice 4, the buttons Yes and No, and icon 32, the confirmation type.
                       const qint64 flags = p.value(2).toInt();
                       const qint64 choice = flags & 0x0F;
                       const qint64 icon = flags & 0xF0;
                       TScriptValueList buttons;
                       // The table has six rows, so a choice above 5 falls back to the single OK
                       // button instead of reading past the end.
                       for (qint64 b : sets[choice <= 5 ? choice : 0])
                           buttons << TScriptValue(b);
                       // Translates the icon bits to the mt ordinals: 16 is an error, 32 a
                       // confirmation, 48 a warning, and the rest information.
                       const qint64 type = icon == 16 ? 1 : icon == 32 ? 3 : icon == 48 ? 0 : 2;
                       QString text = p.value(0).toString();
                       // messageDlg has no parameter for a caption, so a caption that is not empty
                       // goes above the text as a paragraph of its own.
                       if (!p.value(1).toString().isEmpty())
                           text = p.value(1).toString() + QStringLiteral("\n\n") + text;
                       return messageDlg(text, type, TScriptValue::array(buttons));
                   });
    // Given a getter only, like Title below.
    app->addProperty(QStringLiteral("ExeName"), QStringLiteral("String"), [](O *, C *, const N &, const P &) {
        return TScriptValue(QCoreApplication::applicationFilePath());
    });
    app->addProperty(QStringLiteral("Title"), QStringLiteral("String"), [](O *, C *, const N &, const P &) {
        return TScriptValue(QCoreApplication::applicationName());
    });
    g.AddClass(app);
    g.AddObject(QStringLiteral("Application"), std::make_shared<TApplicationObject>(), app);

    auto screen = std::make_shared<C>(QStringLiteral("TScreen"), g.FindClass(QStringLiteral("TObject")));
    // Assigning to the property changes the cursor at once through setCursor; reading it gives the
    // stored number and does not ask Qt.
    screen->addProperty(
        QStringLiteral("Cursor"), QStringLiteral("Integer"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(scriptInstance<TScreenObject>(o)->Cursor); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { setCursor(scriptInstance<TScreenObject>(o), v.toInt()); });
    g.AddClass(screen);
    auto screenObject = std::make_shared<TScreenObject>();
    gScreen = screenObject.get();
    g.AddObject(QStringLiteral("Screen"), screenObject, screen);
}
} // namespace

// Takes off the override cursor a script has left behind and makes Screen.Cursor read 0 again.
// Before the globals are installed there is no Screen object, and the call does nothing.
void ResetScreenCursor()
{
    if (gScreen)
        setCursor(gScreen, 0);
}

// Makes the type names known to scripts, so that declarations using them can be resolved to the
// plain types the values travel as.
static void addTypes()
{
    // the enumerations of event handlers' parameters and of properties
    const struct {
        const char *name;
        qint64 min, max;
    } enums[] = {{"TCloseAction", 0, 3}, {"TMouseButton", 0, 2}, {"TCheckBoxState", 0, 2}, {"TcxCheckBoxState", 0, 2},
                 {"TAlign", 0, 6}, {"TPosition", 0, 7}, {"TFormBorderStyle", 0, 5}, {"TMsgDlgType", 0, 4},
                 {"TMsgDlgBtn", 0, 11}, {"TComboBoxStyle", 0, 4}, {"TDateTimeKind", 0, 1}};
    // An enumeration is an integer with bounds, and the upper bound is the last ordinal:
    // TMsgDlgBtn ends at 11, the value of mbClose.
    for (const auto &e : enums)
        scriptAddHostType(QString::fromLatin1(e.name), TScriptVarType::Integer, e.min, e.max);
    // These take the whole signed 32-bit range because negative values are normal here, such as
    // clBtnFace at -16777201 or crHourGlass at -11.
    for (const char *name : {"TModalResult", "TColor", "TCursor", "THelpContext", "TImageIndex"})
        scriptAddHostType(QString::fromLatin1(name), TScriptVarType::Integer, std::numeric_limits<qint32>::min(),
                          std::numeric_limits<qint32>::max());
    // sets travel as arrays of their members
    for (const char *name : {"TShiftState", "TFontStyles", "TMsgDlgButtons", "TAnchors", "TBorderIcons"})
        scriptAddHostType(QString::fromLatin1(name), TScriptVarType::Variant);
    scriptAddHostType(QStringLiteral("TCaption"), TScriptVarType::String);
}

void InstallGlobals()
{
    // A static local is initialised once even when threads call at the same time, so later calls
    // cost nothing and add no duplicates. Nothing reached from the initialiser may call
    // InstallGlobals again, as C++ does not allow re-entering it.
    static const bool done = [] {
        addTypes();
        TScriptEngine &g = *TScriptEngine::GlobalUnit();
        addConstants(g);
        addFunctions(g);
        addObjects(g);
        return true;
    }();
    (void)done;
}

} // namespace ScriptUi
