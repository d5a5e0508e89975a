// The base main window: creation, show and close sequences against a
// temporary program folder, the rights check and embedded forms, the font
// rule, help and the file filters.
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "FileDialogDriver.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "MessageSink.h"
#include "Ribbon.h"
#include "TestSupport.h"
#include "XMLIniFile.h"
#include "kvComp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {
// The constructor runs FormCreate itself, so settings are read the moment a test declares the
// form. A test must therefore write its settings file and install its message recorder before that
// declaration. Close() hands back the answer of QWidget::close(): false means the window refused
// to close.
class TestMainForm : public TBaseMainForm {
public:
    TestMainForm() { FormCreate(); }
    bool Close() { return close(); }
};

// The buttons of the quit question: "Hayır" then "Evet".
constexpr int kHayir = 0;
// The values are button positions, put into messages.sink.answers before a close; an answer left
// unset stands for a question closed without a button.
constexpr int kEvet = 1;

// A form that counts its lives and closes itself as soon as it is shown modally.
class CountedDialog : public QDialog {
    Q_OBJECT
public:
    // The window receives this class just as a staticMetaObject, and Qt can construct an object
    // from a meta-object only through a Q_INVOKABLE constructor with matching parameters. Dropping
    // the macro would make the form impossible to create that way.
    Q_INVOKABLE explicit CountedDialog(QWidget *owner) : QDialog(owner)
    {
        ++alive;
        ++created;
        // Kept as passed, so a test can check which window was given as owner even after the
        // dialog is gone.
        lastOwner = owner;
        new QLabel(QStringLiteral("x"), this);
    }
    ~CountedDialog() override { --alive; }
    // The timer is queued before the modal loop starts and fires once that loop runs, so exec()
    // returns without a user. Started after QDialog::exec(), it would come too late and the test
    // would hang.
    int exec() override
    {
        QTimer::singleShot(0, this, &QDialog::reject);
        ++shownModal;
        return QDialog::exec();
    }
    // The counters belong to the class and outlive each test in the same process. A test has to
    // reset them or compare with a value read beforehand; alive alone returns to 0 by itself when
    // the dialogs are freed.
    static inline int alive = 0;
    static inline int created = 0;
    static inline int shownModal = 0;
    static inline QWidget *lastOwner = nullptr;
};

// A form whose showing fails.
class FailingDialog : public QDialog {
    Q_OBJECT
public:
    // Counted at construction and not at showing, because exec() throws: alive back at 0 then
    // proves that the error path deleted the dialog.
    Q_INVOKABLE explicit FailingDialog(QWidget *owner) : QDialog(owner) { ++alive; }
    ~FailingDialog() override { --alive; }
    // Throws before any modal loop starts, so no timer is needed to end it.
    int exec() override { throw KvError(QStringLiteral("açılamadı")); }
    static inline int alive = 0;
};

// A plain QWidget, not a QDialog: it can be embedded in the main window but has no exec(), which
// makes it the wrong kind of class for a modal showing.
class OtherForm : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE explicit OtherForm(QWidget *owner) : QWidget(owner) { ++alive; }
    ~OtherForm() override { --alive; }
    static inline int alive = 0;
};

// Takes over the opening of file URLs while it lives, so a test sees what would be opened and no
// desktop program starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt finds the handler by its name "open", so the method has to stay a slot of that name
    // taking one QUrl.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is registered for the whole process; removing it here keeps later tests from
    // being routed to this object.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// completeBaseName() drops just the last suffix: an executable "a.b.exe" gives "a.b.log". The log
// name thus follows the running test executable and is not a fixed string.
QString logName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".log");
}
} // namespace

TEST(BaseMainForm, CreationReadsTheSettings)
{
    TempProgramFolder home;
    home.write(QStringLiteral("KORVANE.DAT"), "[GENEL]\nFORMSAKLA=1\nDIL=tr.xml\nFONT=12\nFONTCHANGE=1\n"
                                              "WEBADRES=https://ornek.com.tr\nRAPORDIZINI=/raporlar\n");
    RecordingMessages messages;
    // Set to false first, so the check for true below shows that creating the window changed it.
    kvComp::UseSystemStyle = false;
    // Another pair than the window's: the tests start from the window's own.
    DisplaySeparators before(u'.', QChar());
    // Declared last, the window is destroyed first, while the recorder and the temporary folder
    // still exist.
    TestMainForm form;
    EXPECT_TRUE(kvComp::UseSystemStyle);
    EXPECT_TRUE(form.SaveForms());
    EXPECT_EQ(form.FontSize(), 12);
    EXPECT_TRUE(form.ChangeFont());
    // An absolute RAPORDIZINI is used as it stands; without the setting the folder is RAPOR inside
    // the program folder, as the next test shows.
    EXPECT_EQ(form.ReportsDir, QStringLiteral("/raporlar"));
    EXPECT_EQ(form.DLLName, QStringLiteral("Korvane.DLL"));
    // DIL=tr.xml is resolved inside LANG. The test never writes that file, so a language file that
    // does not exist yet keeps its name and raises no message; closing can create it later.
    EXPECT_EQ(form.XMLConfig()->FileName(), home.file(QStringLiteral("LANG/tr.xml")));
    EXPECT_EQ(form.XMLFormsFile()->FileName(), home.file(QStringLiteral("LANG/tr.xml")));
    EXPECT_EQ(form.LogFileName(), home.file(logName()));
    // The path carries the file's spelling on disk, KORVANE.DAT, while other tests write
    // Korvane.Dat and are read just the same.
    EXPECT_EQ(form.Options().Value(), home.file(QStringLiteral("KORVANE.DAT")));
    EXPECT_EQ(form.GetRegistryRoot(), QStringLiteral("Software\\Korvane"));
    // The registry root "Software\Korvane" maps to a settings file: the backslash becomes a folder
    // level and the last part gets the .ini suffix.
    EXPECT_TRUE(form.RegistryFileName().endsWith(QStringLiteral("/Software/Korvane.ini"))) << form.RegistryFileName();
    EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings::global().ThousandSeparator, u'.');
    const MessageSettings &s = MessageSink::settings();
    EXPECT_EQ(s.WebAddress, QStringLiteral("https://ornek.com.tr"));
    EXPECT_EQ(s.AskImageIndex, 145);
    EXPECT_EQ(s.ErrorImageIndex, 144);
    EXPECT_EQ(s.InfoImageIndex, 65);
    EXPECT_EQ(s.WebImageIndex, 19);
    // This is a pointer into the window, not a copy, so it has to be cleared when the window goes;
    // later tests check that.
    EXPECT_EQ(s.LargeImages, &form.tbLarge);
    EXPECT_EQ(s.LogPath, form.LogFileName());
    EXPECT_EQ(form.DataMod(), nullptr);
    EXPECT_FALSE(form.isSaveLog());
    EXPECT_NE(form.Islemler(), nullptr);
    EXPECT_TRUE(messages.sink.messages.isEmpty());
}

TEST(BaseMainForm, DefaultsWithoutSettings)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TestMainForm form;
    EXPECT_FALSE(form.SaveForms());
    EXPECT_EQ(form.FontSize(), 8);
    EXPECT_FALSE(form.ChangeFont());
    EXPECT_EQ(form.ReportsDir, home.file(QStringLiteral("RAPOR")));
    EXPECT_TRUE(form.XMLConfig()->FileName().isEmpty());
    EXPECT_TRUE(form.GetWEBAddress().isEmpty());
    EXPECT_TRUE(messages.sink.messages.isEmpty());
}

TEST(BaseMainForm, BadLanguageSettingIsShownLoggedAndTheBuiltInTextsStay)
{
    // One case is a file inside LANG that is not well-formed XML; the other three are names that
    // lead out of LANG and are refused for the name itself. FORMSAKLA=1 asks for state saving, so
    // a close would write to an accepted file.
    const struct {
        const char *dil;
        bool writeMalformed;
    } cases[] = {{"bozuk.xml", true}, {"../disari.xml", false}, {"/etc/passwd", false}, {"..", false}};
    for (const auto &c : cases) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), QByteArray("[GENEL]\nFORMSAKLA=1\nDIL=") + c.dil + "\n");
        if (c.writeMalformed)
            home.write(QStringLiteral("LANG/bozuk.xml"), "<?xml version=\"1.0\"?><a><b></a>");
        RecordingMessages messages;
        {
            TestMainForm form;
            EXPECT_TRUE(form.XMLConfig()->FileName().isEmpty()) << c.dil;
            EXPECT_TRUE(form.XMLFormsFile()->FileName().isEmpty()) << c.dil;
            // One error per start, although two XML objects, the configuration and the forms file,
            // are both left without a file.
            EXPECT_EQ(messages.sink.errors.size(), 1) << c.dil;
            EXPECT_TRUE(QString::fromUtf8(home.read(logName())).contains(QStringLiteral("]Error>Hata: >"))) << c.dil;
            messages.sink.answers = {kEvet};
            EXPECT_TRUE(form.Close());
        }
        // From LANG, "../disari.xml" would land directly in the program folder, so that is where a
        // wrongly accepted name would leave a file after the close.
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("disari.xml"))));
        if (c.writeMalformed) { // the broken file is left as it was
            EXPECT_EQ(home.read(QStringLiteral("LANG/bozuk.xml")), QByteArray("<?xml version=\"1.0\"?><a><b></a>"));
        }
    }
}

TEST(BaseMainForm, CloseSavesStateOnlyWithFormSaklaAndALanguageFile)
{
    // State saving needs both settings: the second case has a language file but FORMSAKLA=0, the
    // third has FORMSAKLA=1 but no file to write to.
    const struct {
        const char *settings;
        bool stateSaved;
    } cases[] = {{"[GENEL]\nFORMSAKLA=1\nDIL=tr.xml\n", true},
                 {"[GENEL]\nFORMSAKLA=0\nDIL=tr.xml\n", false},
                 {"[GENEL]\nFORMSAKLA=1\n", false}};
    for (const auto &c : cases) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), c.settings);
        RecordingMessages messages;
        {
            TestMainForm form;
            form.setObjectName(QStringLiteral("mainForm"));
            // The title is the marker: it appears in the language file if the window's state was
            // written there.
            form.setWindowTitle(QStringLiteral("Ana Pencere"));
            form.show();
            messages.sink.answers = {kEvet};
            EXPECT_TRUE(form.Close()) << c.settings;
            EXPECT_FALSE(form.isVisible());
            // On failure value(1) prints the unexpected second message, or an empty one when there
            // is none; indexing with [1] would go out of range.
            ASSERT_EQ(messages.sink.messages.size(), 1) << messages.sink.messages.value(1).Content;
            EXPECT_EQ(messages.sink.messages[0].kind, TaskMessage::Question);
            EXPECT_EQ(messages.sink.messages[0].Remark, QStringLiteral("Program Sonlanacaktır"));
        }
        const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
        // None of the three inputs contains this line, so finding it proves the settings file was
        // rewritten at close, whether or not the form state was saved.
        EXPECT_TRUE(settings.contains(QStringLiteral("SKIN=userSkin"))) << "the settings object was saved: " << settings;
        const QByteArray language = home.read(QStringLiteral("LANG/tr.xml"));
        EXPECT_EQ(language.contains("Ana Pencere"), c.stateSaved) << c.settings << language.constData();
        // Without a language setting not even the LANG folder may be created.
        if (!QByteArray(c.settings).contains("DIL")) {
            EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("LANG"))));
        }
    }
}

TEST(BaseMainForm, AnsweringHayirKeepsTheWindowOpenAndWritesNothing)
{
    TempProgramFolder home;
    const QByteArray settings("[GENEL]\nFORMSAKLA=1\nDIL=tr.xml\n");
    home.write(QStringLiteral("Korvane.Dat"), settings);
    RecordingMessages messages;
    TestMainForm form;
    form.show();
    messages.sink.answers = {kHayir};
    // Unlike hiding the window, a refused close must leave everything as it was: still visible,
    // the settings file byte for byte the same, and no language file started.
    EXPECT_FALSE(form.Close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(home.read(QStringLiteral("Korvane.Dat")), settings);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("LANG/tr.xml"))));
    // Closed without a button counts as "no" as well.
    EXPECT_FALSE(form.Close());
    // The single prepared answer was used up by the first close, so this second question ended
    // without one.
    EXPECT_EQ(home.read(QStringLiteral("Korvane.Dat")), settings);
    // The same window still closes after two refusals, so a "no" leaves nothing behind that blocks
    // a later "yes".
    messages.sink.answers = {kEvet};
    EXPECT_TRUE(form.Close());
}

TEST(BaseMainForm, FailedSettingsSaveIsShownLoggedAndTheWindowStillCloses)
{
    TempProgramFolder home;
    // A folder where the settings file should be: it reads as empty and cannot be written.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Korvane.Dat"))));
    RecordingMessages messages;
    TestMainForm form;
    form.show();
    messages.sink.answers = {kEvet};
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.isVisible());
    // The failed save is reported once and must not veto the close, otherwise a file that cannot
    // be written would keep the program open for good.
    ASSERT_EQ(messages.sink.errors.size(), 1);
    const QString log = QString::fromUtf8(home.read(logName()));
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >") + messages.sink.errors[0])) << log;
}

TEST(BaseMainForm, RefusedRightShowsTheExactTextsAndWritesTheLogLine)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TestMainForm form;
    // Opening is bit 0 of the mask: 14 is binary 1110, so bit 0 is clear and module 5 is refused.
    // Mask 1 has just that bit, so module 6 may be opened.
    form.ActiveUser().RightList().Add(5, 14); // every right but opening
    form.ActiveUser().RightList().Add(6, 1);
    CountedDialog::created = 0;

    form.ShowDialogModal(5, &CountedDialog::staticMetaObject);
    form.ShowDialog(5, &CountedDialog::staticMetaObject);
    // The right is checked before the form is constructed; a refused form must not run its
    // constructor at all.
    EXPECT_EQ(CountedDialog::created, 0);
    ASSERT_EQ(messages.sink.messages.size(), 2);
    const QString modal = QStringLiteral("Bu Modülü Görmeye Yetkili Değilsiniz\r\nLütfen Sistem Yöneticinize Başvurun");
    const QString embedded =
        QStringLiteral("Bu Modülü Görmeye Yetkili Değilsiniz\r\r\r\nLütfen Sistem Yöneticinize Başvurun\r\n");
    EXPECT_EQ(messages.sink.messages[0].kind, TaskMessage::ErrorMessage);
    EXPECT_EQ(messages.sink.messages[0].Inst, QStringLiteral("Hata"));
    EXPECT_EQ(messages.sink.messages[0].Remark, QStringLiteral("Yetki Hatası"));
    EXPECT_EQ(messages.sink.messages[0].Content, modal);
    EXPECT_EQ(messages.sink.messages[1].Content, embedded);
    const QString log = QString::fromUtf8(home.read(logName()));
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >") + modal + QStringLiteral("\r\n"))) << log;
    // The log may begin with a byte order mark or directly with the bracket of its first line;
    // both are accepted.
    EXPECT_TRUE(log.startsWith(QStringLiteral("\xFEFF[")) || log.startsWith(u'[')) << log;

    // Allowed: module -1 without looking, a module with bit 0, a module not listed.
    messages.sink.messages.clear();
    for (int module : {-1, 6, 99}) {
        // shownModal counts over the whole process, so each pass compares with its own starting
        // value.
        const int before = CountedDialog::shownModal;
        form.ShowDialogModal(module, &CountedDialog::staticMetaObject);
        EXPECT_EQ(CountedDialog::shownModal, before + 1) << module;
        EXPECT_EQ(CountedDialog::lastOwner, &form);
        // The count is read straight after the call, so the dialog has to be gone by the time
        // ShowDialogModal returns.
        EXPECT_EQ(CountedDialog::alive, 0) << "the modal form is freed when it closes";
    }
    EXPECT_TRUE(messages.sink.messages.isEmpty());
}

TEST(BaseMainForm, AFormThatFailsIsFreedAndItsErrorReachesTheCaller)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TestMainForm form;
    // The exception passes through ShowDialogModal, which has to free the dialog while letting the
    // error go on to its caller.
    EXPECT_THROW(form.ShowDialogModal(-1, &FailingDialog::staticMetaObject), KvError);
    EXPECT_EQ(FailingDialog::alive, 0);
    // Not a window form: refused, and nothing is left behind.
    EXPECT_THROW(form.ShowDialogModal(-1, &OtherForm::staticMetaObject), KvError);
    // Whether or not an object was made before the refusal, none may survive it.
    EXPECT_EQ(OtherForm::alive, 0);
}

TEST(BaseMainForm, EmbeddedFormsAndTheSameClassGuard)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TestMainForm form;
    form.ShowDialog(-1, &OtherForm::staticMetaObject);
    // A QPointer turns null when its object is deleted, which lets the test see the replacement
    // below without touching freed memory.
    QPointer<QWidget> first = form.CurrentForm();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), form.formPanel);
    EXPECT_EQ(OtherForm::alive, 1);
    // The same class again: the form in place stays.
    form.ShowDialog(-1, &OtherForm::staticMetaObject);
    EXPECT_EQ(form.CurrentForm(), first.data());
    // A count still at 1 rules out a second form that was built and then thrown away late.
    EXPECT_EQ(OtherForm::alive, 1);
    const int modal = CountedDialog::shownModal;
    CountedDialog::created = 0;
    // The same call throws in the previous test, where no such form is embedded. Here it returns
    // quietly, so the same-class guard has to come before the check that the class is a dialog.
    form.ShowDialogModal(-1, &OtherForm::staticMetaObject);
    EXPECT_EQ(OtherForm::alive, 1) << "no second form of the embedded class";
    // Making the current form current again keeps it alive and in place.
    form.SetCurrentForm(first);
    // Setting the form already in place is the trap: freeing the old form first would delete the
    // one being set.
    ASSERT_TRUE(first);
    EXPECT_EQ(form.CurrentForm(), first.data());
    // Another form replaces it; the old one is freed.
    auto *second = new OtherForm(nullptr);
    // The new form was made without a parent; from here on the window owns it, and setting nullptr
    // below frees it.
    form.SetCurrentForm(second);
    // The test runs no event loop in between, so the old form has to be deleted during the call,
    // not left for later.
    EXPECT_FALSE(first);
    EXPECT_EQ(form.CurrentForm(), second);
    EXPECT_EQ(OtherForm::alive, 1);
    form.SetCurrentForm(nullptr);
    EXPECT_EQ(form.CurrentForm(), nullptr);
    EXPECT_EQ(OtherForm::alive, 0);
    EXPECT_EQ(CountedDialog::shownModal, modal);
}

TEST(BaseMainForm, FontChangeAppliesTheSizeToEveryChildOfAnActivatedWindow)
{
    // FONT=12 stands in both settings; FONTCHANGE alone decides whether it is applied to other
    // windows.
    for (const bool on : {true, false}) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), on ? "[GENEL]\nFONT=12\nFONTCHANGE=1\n" : "[GENEL]\nFONT=12\n");
        RecordingMessages messages;
        TestMainForm form;
        QDialog dialog;
        auto *label = new QLabel(QStringLiteral("Etiket"), &dialog);
        auto *edit = new QLineEdit(&dialog);
        auto *grid = new QTableView(&dialog);
        const int before = label->font().pointSize();
        // If the default size were already 12, the two passes could not be told apart.
        ASSERT_NE(before, 12);
        // The screen's active form changes.
        QEvent activate(QEvent::WindowActivate);
        // The dialog is never shown and has no tie to the main window, so the event is sent by
        // hand. sendEvent delivers it at once, and the fonts can be read on the next line.
        QApplication::sendEvent(&dialog, &activate);
        // The header is a child that the table view made for itself, so checking it shows that the
        // change reaches nested widgets and not just the dialog's direct children.
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(edit), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(grid->horizontalHeader())})
            EXPECT_EQ(w->font().pointSize(), on ? 12 : before) << w->metaObject()->className() << " on=" << on;
    }
}

TEST(BaseMainForm, HelpOpensTheHelpFileOfTheProgramFolder)
{
    TempProgramFolder home;
    RecordingMessages messages;
    UrlCatcher catcher;
    TestMainForm form;
    EXPECT_FALSE(form.ShowHelp(0)) << "no help file name";
    form.HelpFileName = QStringLiteral("Telvastra.CHM");
    EXPECT_FALSE(form.ShowHelp(0)) << "the file does not exist";
    // The name differs in case from HelpFileName. It must still be found, and the opened URL
    // carries the spelling on disk.
    home.write(QStringLiteral("telvastra.chm"), "ITSF");
    EXPECT_TRUE(form.ShowHelp(12));
    // One URL after three calls: the two that returned false opened nothing.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].toLocalFile(), home.file(QStringLiteral("telvastra.chm")));
}

TEST(BaseMainForm, DisabledActionIsHiddenAndDoesNothing)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TestMainForm form;
    QAction action;
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    form.DisableAction(&action);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.isVisible());
    // Setting the flag again must not bring a disabled action back; the count of runs has to stay
    // 0 even then.
    action.setEnabled(true);
    action.trigger();
    EXPECT_EQ(runs, 0);
}

TEST(BaseMainForm, DataModuleIsOwnedAndFreed)
{
    TempProgramFolder home;
    RecordingMessages messages;
    // Created without a parent. SetDataMod makes the window its parent, and the window's
    // destruction deletes it, which the QPointer shows by turning null.
    QPointer<TDataMod> module = new TDataMod;
    {
        TestMainForm form;
        form.SetDataMod(module);
        EXPECT_EQ(form.DataMod(), module.data());
        EXPECT_EQ(module->parent(), &form);
    }
    EXPECT_FALSE(module);
    EXPECT_EQ(MessageSink::settings().LargeImages, nullptr) << "no pointer into a destroyed window";
}

// What the windows set for the whole program at their creation goes with the
// last of them: a message after it carries no web address of theirs, goes to
// no log of theirs and shows no dialog by default, and the panels are drawn
// as before. A window still open keeps them.
TEST(BaseMainForm, TheProgramWideSettingsGoWithTheLastWindow)
{
    TempProgramFolder home;
    home.write(QStringLiteral("KORVANE.DAT"), "[GENEL]\nWEBADRES=https://ornek.com.tr\n");
    ScopedValue panels(kvComp::UseSystemStyle, false);
    // A copy, taken before any window exists. A reference would follow the live settings and
    // compare them with themselves at the end.
    const MessageSettings before = MessageSink::settings();
    MessageSink *const sinkBefore = &MessageSink::current();
    {
        RecordingMessages messages;
        // Held by pointer so that the older window can be destroyed while the newer one is open;
        // two plain locals would be destroyed in reverse order.
        auto first = std::make_unique<TestMainForm>();
        {
            TestMainForm second;
            // Closing the first window must not restore the old settings, because the second still
            // relies on them.
            first.reset();
            EXPECT_EQ(MessageSink::settings().WebAddress, QStringLiteral("https://ornek.com.tr"));
            EXPECT_EQ(MessageSink::settings().LogPath, second.LogFileName());
            // Both windows have the same web address and log path, so this pointer is what tells
            // them apart: it has to lead into the window still alive.
            EXPECT_EQ(MessageSink::settings().LargeImages, &second.tbLarge);
            EXPECT_TRUE(kvComp::UseSystemStyle);
        }
    }
    const MessageSettings &after = MessageSink::settings();
    EXPECT_EQ(after.WebAddress, before.WebAddress);
    EXPECT_EQ(after.LogPath, before.LogPath);
    EXPECT_EQ(after.LargeImages, nullptr);
    EXPECT_EQ(after.SmallImages, nullptr);
    EXPECT_EQ(after.Language, nullptr);
    // The recorder's scope has ended too, so the current sink must again be the very object noted
    // at the start.
    EXPECT_EQ(&MessageSink::current(), sinkBefore) << "the default sink of before";
    EXPECT_FALSE(kvComp::UseSystemStyle);
}

TEST(FileFilters, TheSystemsFiltersAndTheirQtForm)
{
    EXPECT_EQ(FileFilters::SaveFilter(QStringLiteral("xls"), QStringLiteral("Excel")),
              QStringLiteral("Excel Dosyaları(*.xls)|*.xls|Tüm Dosyalar(*.*)|*.*"));
    // With no description the extension takes its place: "csv" gives "csv Dosyaları(*.csv)".
    EXPECT_EQ(FileFilters::SaveFilter(QStringLiteral("csv"), QString()),
              QStringLiteral("csv Dosyaları(*.csv)|*.csv|Tüm Dosyalar(*.*)|*.*"));
    EXPECT_EQ(FileFilters::OpenFilter(QStringLiteral("txt"), QString()),
              QStringLiteral("txt Dosyaları(*.txt)|*.txt|Tüm Dosyalar(*.*)|*.*"));
    // With neither extension nor description, just the all-files entry is left, without an empty
    // pair before it.
    EXPECT_EQ(FileFilters::OpenFilter(QString(), QString()), QStringLiteral("Tüm Dosyalar(*.*)|*.*"));
    // A description that already contains a bar is taken as a complete filter: it is returned
    // unchanged and no all-files entry is added.
    EXPECT_EQ(FileFilters::OpenFilter(QStringLiteral("txt"), QStringLiteral("Metin|*.txt")),
              QStringLiteral("Metin|*.txt"));

    // The bar-separated text is read in pairs of description and patterns. A pattern repeated in
    // the description is not doubled, semicolons become spaces ("*.png;*.jpg" gives "*.png
    // *.jpg"), and "*.*" becomes "*" so that names without a dot match too.
    const struct {
        const char *filter;
        QStringList qt;
    } cases[] = {
        {"Excel Dosyaları(*.xls)|*.xls|Tüm Dosyalar(*.*)|*.*",
         {QStringLiteral("Excel Dosyaları (*.xls)"), QStringLiteral("Tüm Dosyalar (*)")}},
        {"Resimler|*.png;*.jpg", {QStringLiteral("Resimler (*.png *.jpg)")}},
        {"Tüm Dosyalar(*.*)|*.*", {QStringLiteral("Tüm Dosyalar (*)")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileFilters::ToQt(QString::fromUtf8(c.filter)), c.qt) << c.filter;
}

TEST(Ribbon, GroupsKeepTheirButtonsInOrderWithSeparators)
{
    TRibbon ribbon;
    TRibbonTab *tab = ribbon.AddTab(QStringLiteral("tab1"), QStringLiteral("Sekme"));
    TRibbonGroup *g = tab->AddGroup(QStringLiteral("bar1"), QStringLiteral("Grup"));
    // The actions live on the stack and are destroyed before the ribbon, so a group may point to
    // them but must not delete them.
    QAction a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    g->AddLargeButton(&a, true); // a separator before the first button has nothing to separate
    g->AddLargeButton(&b);
    g->AddLargeButton(&c, true);
    EXPECT_EQ(g->Actions(), (QList<QAction *>{&a, &b, &c}));
    // The separator was asked for, but for the first button the request is dropped; for the third,
    // with two buttons before it, it holds.
    EXPECT_FALSE(g->BeginsGroup(&a));
    EXPECT_FALSE(g->BeginsGroup(&b));
    EXPECT_TRUE(g->BeginsGroup(&c));
    EXPECT_EQ(g->Caption(), QStringLiteral("Grup"));
    // Until a bar caption is set, the group's own caption stands in for it.
    EXPECT_EQ(g->BarCaption(), QStringLiteral("Grup"));
    g->SetBarCaption(QStringLiteral("Özel 1"));
    EXPECT_EQ(g->BarCaption(), QStringLiteral("Özel 1"));
    EXPECT_EQ(ribbon.tabText(0), QStringLiteral("Sekme"));
    EXPECT_EQ(ribbon.Tabs(), QList<TRibbonTab *>{tab});
}

#include "BaseMainTest.moc"

// The file dialogs open in the home folder the first time, then in the folder
// of the file chosen last (a cancelled dialog changes nothing), never in the
// working folder; a remembered folder that is gone gives home again.
TEST(FileDialogs, OpenAtHomeFirstThenWhereTheLastFileWasChosen)
{
    DialogFolders folders;
    QTemporaryDir other;
    // Cleaned so that it compares equal, as text, with the paths the dialog gives back.
    const QString otherPath = QDir::cleanPath(other.path());
    QDir(folders.home()).mkpath(QStringLiteral("belgeler"));
    const QString belgeler = folders.home() + QStringLiteral("/belgeler");
    QFile text(belgeler + QStringLiteral("/notlar.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();

    QStringList shown;
    // Notes the folder the dialog shows, then types `name` (none: cancels it).
    auto answer = [&shown](const QString &name) {
        // Has to be armed before the dialog opens, because the selection call blocks until the
        // dialog closes. The name is captured by value, since answer() has returned by the time
        // this runs.
        whenModal<QFileDialog>([&shown, name](QFileDialog *d) {
            shown << shownFolder(d);
            if (!name.isEmpty())
                typeFileName(d, name);
            // A typed name normally closes the dialog. If it is still open, or no name was given,
            // rejecting it keeps the test from hanging.
            if (d->isVisible())
                d->reject();
        });
    };
    QString name;
    answer(otherPath + QStringLiteral("/liste"));
    ASSERT_TRUE(SelectSaveFileName(name, QStringLiteral("xlsx"), QStringLiteral("XLS")));
    // "liste" was typed without a suffix, so the default extension was added. The file itself is
    // never created; choosing it is enough for its folder to be remembered.
    EXPECT_EQ(name, otherPath + QStringLiteral("/liste.xlsx"));
    answer(QString());
    EXPECT_FALSE(SelectOpenFileName(name, QStringLiteral("txt"), QString()));
    // A cancelled dialog also empties the name, which still held the previous choice.
    EXPECT_EQ(name, QString());
    answer(belgeler + QStringLiteral("/notlar.txt"));
    ASSERT_TRUE(SelectOpenFileName(name, QStringLiteral("txt"), QString()));
    EXPECT_EQ(name, belgeler + QStringLiteral("/notlar.txt"));
    answer(QString());
    EXPECT_FALSE(SelectSaveFileName(name, QStringLiteral("txt"), QString()));
    // Deletes the folder that is remembered at this point, to force the way back to home.
    ASSERT_TRUE(QDir(belgeler).removeRecursively());
    answer(QString());
    EXPECT_FALSE(SelectSaveFileName(name, QStringLiteral("txt"), QString()));
    // Five dialogs in order: home at first; the other folder after "liste"; the same again, as the
    // cancel changed nothing; belgeler after "notlar.txt"; home once belgeler is gone. Saving and
    // opening share one remembered folder: the second dialog opens where the first one saved.
    EXPECT_EQ(shown, (QStringList{folders.home(), otherPath, otherPath, belgeler, folders.home()}))
        << "working folder: " << folders.work().toStdString();
}
