/*
 * Runs the life of a main window: the constructor builds the bare widgets, FormCreate() loads
 * settings, language and fonts, the first show event applies them to the widgets, closing saves
 * them, and FormDestroy() takes it all down. The settings object comes first, because the skin
 * controller, the language objects and the message dialogs are set up from it or hold raw pointers
 * to it and to each other. Other forms pass through CreateForm(), which checks rights and builds
 * the form; it is then embedded in formPanel or run as a modal dialog. Message settings and the
 * default sink belong to the whole program, so a counter of live windows decides when they are
 * saved and restored. The file-name pickers at the end stand apart from the window.
 */
#include "BaseMain.h"

#include "BaseDataMod.h"
#include "DBTools.h"
#include "FileDialogs.h"
#include "FileResolver.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "KvError.h"
#include "LogFile.h"
#include "DialogMessageSink.h"
#include "ProgramFolder.h"
#include "Ribbon.h"
#include "Skins.h"
#include "UiTools.h"
#include "XMLIniFile.h"
#include "cxStrs.h"
#include "kvComp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The main window's place, in the user's own registry file: "x,y,w,h".
const QString kPlacementSection = QStringLiteral("Placement");

// What the main windows set for the whole program (the message settings, the
// dialog sink as the default, the panels' system look) as the first of them
// found it, put back when the last one goes: nothing after the windows shows
// their web address, writes to their log or opens a dialog by default.
struct ProgramWide {
    // Goes from 0 to 1 in the first constructor and back to 0 in the last destructor; the saved
    // values below have a meaning while it is above zero.
    int windows = 0;
    MessageSettings messages;
    MessageSink *defaultSink = nullptr;
    bool systemStyle = false;
};

ProgramWide &programWide()
{
    static ProgramWide p;
    return p;
}
} // namespace

TBaseMainForm::TBaseMainForm(QWidget *parent) : QMainWindow(parent)
{
    ProgramWide &program = programWide();
    // The copy has to be taken here: FormCreate() overwrites LogPath and UseSystemStyle, so a
    // later copy would put back this window's own values.
    if (program.windows == 0) {
        program.messages = MessageSink::settings();
        program.systemStyle = kvComp::UseSystemStyle;
    }
    // A program with a window shows its messages as dialogs.
    MessageSink *const defaultSink = DialogMessageSink::makeDefault();
    // The first window's result is the sink to put back at the end. A later window finds the
    // dialog sink already in place, so its result is dropped.
    if (program.windows++ == 0)
        program.defaultSink = defaultSink;
    ribbon = new TRibbon(this);
    setMenuWidget(ribbon);
    formPanel = new QWidget(this);
    formPanel->setObjectName(QStringLiteral("formPanel"));
    auto *panelLayout = new QVBoxLayout(formPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(formPanel);
    mainstatusBar = new QStatusBar(this);
    mainstatusBar->setObjectName(QStringLiteral("mainstatusBar"));
    statusPanel = new QLabel(mainstatusBar);
    statusPanel->setObjectName(QStringLiteral("mainstatusBarPanel1"));
    mainstatusBar->addWidget(statusPanel, 1);
    setStatusBar(mainstatusBar);
    cxSkin = new TSkinController(this);
    cxSkin->setObjectName(QStringLiteral("cxSkin"));
    cxSkin->Window = this;

    // The application's help request (F1).
    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("appEventsHelp"));
    help->setShortcut(QKeySequence::HelpContents);
    // With the application context the key also works while another window of the program is
    // active; the action still has to be added to a widget, which addAction() below does.
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, [this] { ShowHelp(0); });
    addAction(help);
}

TBaseMainForm::~TBaseMainForm()
{
    // Must run inside the destructor body: the message settings may point at tbLarge and tbSmall,
    // which are members and die right after it.
    FormDestroy();
    ProgramWide &program = programWide();
    if (--program.windows == 0) {
        MessageSink::settings() = program.messages;
        MessageSink::setDefault(program.defaultSink);
        kvComp::UseSystemStyle = program.systemStyle;
    }
}

// FOptions is private, so a derived CreateOptions() has to call the base one; otherwise the
// pointer is still null at the return.
TAppOptions &TBaseMainForm::Options()
{
    if (!FOptions)
        CreateOptions();
    return *FOptions;
}

TActiveUser &TBaseMainForm::ActiveUser()
{
    if (!FActiveUser)
        FActiveUser = std::make_unique<TActiveUser>();
    return *FActiveUser;
}

// Takes ownership and frees the previous module first; null just removes it. The early return
// keeps a module that is set twice from being deleted and then used. ReportsDir is handed over as
// it stands at this call, so a later change to it does not reach the module.
void TBaseMainForm::SetDataMod(TBaseDataModule *module)
{
    if (module == FBaseDataMod)
        return;
    delete FBaseDataMod;
    FBaseDataMod = module;
    if (module) {
        module->setParent(this);
        // Reports named without a folder are the window's.
        module->sReportdir = ReportsDir;
    }
}

void TBaseMainForm::FormCreate()
{
    if (FCreated)
        return;
    // Set before the work, so that a nested or second call returns at once instead of rebuilding
    // objects already in use.
    FCreated = true;
    kvComp::UseSystemStyle = true;
    FAskImageIndex = 145;
    FErrorImageIndex = 144;
    FInfoImageIndex = 65;
    FWebImageIndex = 19;
    FAddExtraHeightForTaskDialog = 0;
    FLogFileName = LogFile::defaultPath();
    // Every error from here on reaches the log.
    MessageSink::settings().LogPath = FLogFileName;

    FIslemler.reset(CreateIslemler());
    // Drops a module set earlier, so the derived window sets its own after the base's FormCreate()
    // has run.
    SetDataMod(nullptr);
    ReaderWriterType = scIniFile;
    HaveUserTables = HaveUserFields = HaveUserBelge = false;
    UserFieldsTableName.clear();
    UserFieldsIndexName.clear();
    UserFieldsDataTableName.clear();
    UserFieldsDataIndexName.clear();
    UserBelgeTableName.clear();

    // An earlier call of Options() may have built the object with another ReaderWriterType; it is
    // rebuilt with the type chosen above.
    FOptions.reset();
    CreateOptions();

    // Numbers use a decimal comma and a dot between thousands, so 1234.5 is written 1.234,5.
    FormatSettings::global().DecimalSeparator = u',';
    FormatSettings::global().ThousandSeparator = u'.';
    FormatSettings::display() = FormatSettings{u',', u'.'};
    DLLName = QStringLiteral("Korvane.DLL");
    cxSkin->DLLName = DLLName;
    // A raw pointer: whoever replaces FOptions after this must set it again. FormDestroy() clears
    // it before the options go.
    cxSkin->Options = FOptions.get();

    TBaseReaderWriter &rw = Options().ReaderWriter();
    FSaveForms = rw.ReadBool(QStringLiteral("GENEL"), QStringLiteral("FORMSAKLA"), false);

    // Both objects start without a file and must exist before SetXMLFileName(), which uses them
    // unchecked.
    FXMLFormsFile = std::make_unique<TXMLForms>();
    FXMLConfig = std::make_unique<TXMLConfig>();
    const QString language = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("DIL"), QString());
    if (!language.isEmpty()) {
        // DIL names a file in "LANG", never a path elsewhere.
        static const QRegularExpression plainName(QStringLiteral("^[^/\\\\:]+$"));
        // "tr.xml" passes, while "../tr.xml" and "C:\tr.xml" fail on their separators. "." and
        // ".." contain no separator, so they are refused by name.
        if (!plainName.match(language).hasMatch() || language == QLatin1String(".")
            || language == QLatin1String("..")) {
            Error(QStringLiteral("Dil Dosyası"),
                  QStringLiteral("GENEL/DIL bir dosya adı olmalı: \"%1\"; yerleşik metinler kullanılacak.").arg(language));
        } else {
            try {
                SetXMLFileName(FileResolver::inProgramFolder(QStringLiteral("LANG/") + language));
            } catch (const KvError &e) {
                // The program still starts, with its built-in texts.
                Error(QStringLiteral("Dil Dosyası"), e.message());
            }
        }
    }

    // The default is joined without a separator, so ProgramFolder::path() has to end in one.
    ReportsDir = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("RAPORDIZINI"),
                               ProgramFolder::path() + QStringLiteral("RAPOR"));
    FFontSize = rw.ReadInteger(QStringLiteral("GENEL"), QStringLiteral("FONT"), 8);
    // Just the value 1 turns the font change on; without it the size read above is kept but not
    // applied.
    FChangeFont = rw.ReadInteger(QStringLiteral("GENEL"), QStringLiteral("FONTCHANGE"), 0) == 1;

    qApp->installEventFilter(this);
    // Comes last because it hands over the web address from the options and the language object,
    // and both are settled only now.
    UpdateMessageSettings();
}

// The image lists and the language object are passed as addresses, not copies, so they must
// outlive their use by the dialogs or be cleared as FormDestroy() does.
void TBaseMainForm::UpdateMessageSettings()
{
    MessageSettings &s = MessageSink::settings();
    s.AskImageIndex = FAskImageIndex;
    s.ErrorImageIndex = FErrorImageIndex;
    s.InfoImageIndex = FInfoImageIndex;
    s.WebImageIndex = FWebImageIndex;
    s.AddExtraHeightForTaskDialog = FAddExtraHeightForTaskDialog;
    // GetWEBAddress() goes through Options(), which would create the settings object; the test
    // keeps this call from doing so as a side effect.
    s.WebAddress = FOptions ? GetWEBAddress() : QString();
    s.LargeImages = &tbLarge;
    s.SmallImages = &tbSmall;
    s.Language = FXMLConfig && !FXMLConfig->FileName().isEmpty() ? FXMLConfig.get() : nullptr;
    s.LogPath = FLogFileName;
}

// On failure FXMLConfig is a new object at a new address. The message settings may still hold the
// old one, so UpdateMessageSettings() has to follow a call made after FormCreate(), also when it
// throws.
void TBaseMainForm::SetXMLFileName(const QString &FName)
{
    try {
        FXMLFormsFile->SetFileName(FName);
        FXMLConfig->SetFileName(FName);
    } catch (const KvError &) {
        // Neither object may keep half a file: both start again without one.
        FXMLFormsFile = std::make_unique<TXMLForms>();
        FXMLConfig = std::make_unique<TXMLConfig>();
        throw;
    }
}

void TBaseMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again each time the window is hidden and shown, but the texts and fonts are
    // loaded once. SaveOnClose() also reads the flag to know whether the window has a place worth
    // keeping.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TBaseMainForm::FormShow()
{
    LoadCXStrings();
    if (FXMLFormsFile)
        FXMLFormsFile->LoadForm(this);
    ApplyFontSize(this);
}

void TBaseMainForm::LoadCXStrings()
{
    if (FXMLConfig && !FXMLConfig->FileName().isEmpty())
        cxStrs::LoadCXStrings(*FXMLConfig);
}

void TBaseMainForm::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// The question comes before any saving, so a refusal leaves the stored settings untouched. Once
// the user agrees the result is true even if saving fails, because SaveOnClose() reports such
// errors itself.
bool TBaseMainForm::FormClose()
{
    if (!AskForQuit())
        return false;
    SaveOnClose();
    return true;
}

// Three independent steps, each with its own handler: a form file that cannot be written does not
// stop the settings or the window's place from being saved.
void TBaseMainForm::SaveOnClose()
{
    try {
        if (FSaveForms && FXMLFormsFile && !FXMLFormsFile->FileName().isEmpty()) {
            // A fresh installation has no "LANG" folder yet.
            QDir().mkpath(QFileInfo(FXMLFormsFile->FileName()).absolutePath());
            FXMLFormsFile->SaveForm(this);
            FXMLFormsFile->Save();
        }
    } catch (const KvError &e) {
        Error(QStringLiteral("Dil Dosyası"), e.message());
    }
    try {
        Options().Save();
    } catch (const KvError &e) {
        // The user still leaves; the message says what was not kept.
        Error(QStringLiteral("Ayarlar Saklanamadı"), e.message());
    }
    if (FShown) {
        // The window normally runs maximised, so geometry() would give the whole screen;
        // normalGeometry() gives the place it returns to when restored.
        const QRect r = normalGeometry();
        try {
            QDir().mkpath(QFileInfo(RegistryFileName()).absolutePath());
            // The key is the window's object name, so each main window needs its own name, set
            // before this point, to keep a separate place.
            TIniFile(RegistryFileName())
                .WriteString(kPlacementSection, objectName(),
                             QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        } catch (const KvError &e) {
            LogFile::diagnostic(e.message()); // the window's place alone is not worth a box
        }
    }
}

void TBaseMainForm::ShowMainWindow()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QRect place = screen ? screen->availableGeometry() : QRect();
    const QStringList saved = TIniFile(RegistryFileName()).ReadString(kPlacementSection, objectName(), QString()).split(u',');
    // A missing entry reads as an empty string, which splits into one part, so the available
    // screen area chosen above stays.
    if (saved.size() == 4) {
        bool ok[4];
        const QRect r(saved[0].toInt(&ok[0]), saved[1].toInt(&ok[1]), saved[2].toInt(&ok[2]), saved[3].toInt(&ok[3]));
        // Only a place that is still on a screen and big enough to work in.
        bool onScreen = false;
        // At least 200 pixels of the width must lie on one screen. A window saved at x 1800 with
        // width 800 shows 120 pixels on a single 1920-pixel screen and is rejected, for example
        // after a second monitor was removed.
        for (QScreen *s : QGuiApplication::screens())
            onScreen = onScreen || s->availableGeometry().intersected(r).width() >= 200;
        // toInt() gives 0 for unreadable text, which would pass as a valid x or y; hence the four
        // flags.
        if (ok[0] && ok[1] && ok[2] && ok[3] && onScreen && r.width() >= 400 && r.height() >= 300)
            place = r;
    }
    if (place.isValid())
        setGeometry(place);
    // The geometry set just before becomes the normal geometry, the one the window takes when the
    // user leaves the maximised state.
    showMaximized();
}

// The order follows who may use whom: the embedded form goes first, while options, user, language
// objects and data module still exist for its destructor. The event filter is removed before that,
// so activation events caused by the deletion no longer arrive here.
void TBaseMainForm::FormDestroy()
{
    qApp->removeEventFilter(this);
    if (QWidget *current = FCurrent) {
        // Cleared before the deletion, so CurrentForm() returns null to code that runs during the
        // form's destructor.
        FCurrent = nullptr;
        delete current;
    }
    FIslemler.reset();
    cxSkin->Options = nullptr;
    FOptions.reset();
    FActiveUser.reset();
    FXMLFormsFile.reset();
    FXMLConfig.reset();
    if (TBaseDataModule *module = FBaseDataMod) {
        FBaseDataMod = nullptr;
        delete module;
    }
    // The message dialogs must not reach into this window's image lists any more.
    MessageSettings &s = MessageSink::settings();
    // Compared by address, so the lists of another main window that has since registered its own
    // are left alone.
    if (s.LargeImages == &tbLarge)
        s.LargeImages = nullptr;
    if (s.SmallImages == &tbSmall)
        s.SmallImages = nullptr;
    s.Language = nullptr;
    // Called from the base destructor this reaches the base version, even where a derived window
    // replaces it.
    TrimWorkingSet();
}

void TBaseMainForm::CreateOptions()
{
    FOptions = std::make_unique<TAppOptions>(ReaderWriterType);
    FOptions->setValue(GetIniFileName());
    FOptions->Load();
}

void TBaseMainForm::LoadSkinFromResourceDLL(const QString &Name)
{
    // DLLName is a public field that may have changed since FormCreate() copied it to the
    // controller, so it is copied again before each load.
    cxSkin->DLLName = DLLName;
    cxSkin->LoadSkinFromResourceDLL(Name);
}

void TBaseMainForm::SetSkin(const QString &Name)
{
    cxSkin->DLLName = DLLName;
    cxSkin->SetSkin(Name);
}

TIslemler *TBaseMainForm::CreateIslemler()
{
    // The caller puts the result into FIslemler, so a replacement must return a new object that
    // nobody else deletes.
    return new TIslemler;
}

void TBaseMainForm::TrimWorkingSet()
{
#if defined(__GLIBC__)
    // Gives free heap memory back to the system; with another C library the method does nothing.
    malloc_trim(0);
#endif
}

void TBaseMainForm::ApplyFontSize(QWidget *Component)
{
    if (!FChangeFont || !Component)
        return;
    // Reaches children at all depths but not Component itself. Widgets added later get the size
    // when their window is next activated.
    for (QWidget *w : Component->findChildren<QWidget *>()) {
        QFont f = w->font();
        f.setPointSize(FFontSize);
        w->setFont(f);
    }
}

void TBaseMainForm::ActiveFormChanged(QWidget *Sender)
{
    if (Sender)
        ApplyFontSize(Sender);
}

bool TBaseMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of all its objects, so it tests the
    // type first. Activation is also sent to child widgets; isWindow() picks the top-level one, so
    // the font pass runs once per window. The event is passed on, not consumed.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow())
            ActiveFormChanged(w);
    }
    return QMainWindow::eventFilter(watched, event);
}

TFormClass TBaseMainForm::GetFormClass(TFormClass F)
{
    return F;
}

void TBaseMainForm::CheckUserTables() {}

// Returns null when the right is missing, after telling the user, and also when a form of the same
// class is already embedded; callers then simply stop. A missing class or a failed creation
// throws. A mdlID of -1 skips the rights check.
QWidget *TBaseMainForm::CreateForm(TFormClass cls, int mdlID, const QString &refusal)
{
    if (mdlID != -1 && (ActiveUser().ModulRight(mdlID) & TUserRightList::OpenRight) == 0) {
        Error(QStringLiteral("Yetki Hatası"), refusal);
        return nullptr;
    }
    cls = GetFormClass(cls);
    if (!cls)
        throw KvError(QStringLiteral("Açılacak form sınıfı yok"));
    // The form already embedded stays as it is.
    if (FCurrent && FCurrent->metaObject() == cls)
        return nullptr;
    // newInstance() gives null when the class has no invokable constructor taking a QWidget
    // pointer; the cast below then fails too, and deleting null does nothing.
    QObject *created = cls->newInstance(Q_ARG(QWidget *, this));
    auto *form = qobject_cast<QWidget *>(created);
    if (!form) {
        delete created;
        throw KvError(QStringLiteral("%1 formu oluşturulamadı").arg(QLatin1String(cls->className())));
    }
    return form;
}

void TBaseMainForm::ShowDialog(int mdlID, TFormClass FormClass)
{
    QWidget *form = CreateForm(FormClass, mdlID,
                               QStringLiteral("Bu Modülü Görmeye Yetkili Değilsiniz\r\r\r\nLütfen Sistem Yöneticinize Başvurun\r\n"));
    if (!form)
        return;
    const QVariant modul = form->property("ModulID");
    // Here -1 means the form has not chosen a module itself. A form that has set another number
    // keeps it, and one without the property is left as it is.
    if (modul.isValid() && modul.toInt() == -1)
        form->setProperty("ModulID", mdlID);
    SetCurrentForm(form);
}

void TBaseMainForm::ShowDialogModal(int mdlID, TFormClass FormClass, bool FIsList, int headerImageIndex)
{
    QWidget *created = CreateForm(FormClass, mdlID,
                                  QStringLiteral("Bu Modülü Görmeye Yetkili Değilsiniz\r\nLütfen Sistem Yöneticinize Başvurun"));
    if (!created)
        return;
    // The form's parent is the main window, which would keep it until the program ends. The
    // pointer frees it after the dialog closes and also on the throw below, so the form must not
    // delete itself on closing.
    std::unique_ptr<QWidget> form(created);
    // Unlike ShowDialog(), this overwrites a number the form has already set.
    if (FIsList)
        form->setProperty("ModulID", mdlID);
    if (headerImageIndex >= 0 && form->inherits("TminiDialog"))
        form->setProperty("HeaderImageIndex", headerImageIndex);
    if (auto *dialog = qobject_cast<QDialog *>(form.get())) {
        Tools::ExecModal(dialog);
        return;
    }
    throw KvError(QStringLiteral("%1 bir pencere formu değil").arg(QLatin1String(form->metaObject()->className())));
}

void TBaseMainForm::SetCurrentForm(QWidget *Form)
{
    if (Form && Form == FCurrent)
        return; // already the current form: freeing it first would show a dead form
    if (Form)
        Form->hide();
    if (QWidget *old = FCurrent) {
        FCurrent = nullptr;
        // The deletion is immediate, so code running inside the old form must not touch its own
        // members after opening another form. Passing null ends here with nothing embedded.
        delete old;
    }
    if (!Form)
        return;
    formPanel->show();
    // Qt::Widget drops the window flags, so even a dialog becomes a plain child of the panel.
    // Changing the parent hides the widget, hence the show() below.
    Form->setParent(formPanel, Qt::Widget);
    FCurrent = Form;
    formPanel->layout()->addWidget(Form);
    Form->show();
    Form->setFocus();
}

void TBaseMainForm::ShowBelgeYazdir(int, int) {}

bool TBaseMainForm::AskForDelete()
{
    return MessageSink::current().AskForDelete(this);
}

bool TBaseMainForm::AskForQuit()
{
    return MessageSink::current().AskForQuit(this);
}

QString TBaseMainForm::GetRegistryRoot()
{
    return QStringLiteral("Software\\Korvane");
}

QString TBaseMainForm::GetIniFileName()
{
    // Every application names its own file; the base keeps the common one.
    return FileResolver::inProgramFolder(QStringLiteral("Korvane.Dat"));
}

// The root "Software\Korvane" becomes "Software/Korvane.ini" under the user's configuration
// folder, on Linux usually ~/.config. The folder is not created here; SaveOnClose() does that
// before writing.
QString TBaseMainForm::RegistryFileName()
{
    QString root = GetRegistryRoot();
    root.replace(u'\\', u'/');
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + root
           + QStringLiteral(".ini");
}

QString TBaseMainForm::GetWEBAddress()
{
    return Options().ReaderWriter().ReadString(QStringLiteral("GENEL"), QStringLiteral("WEBADRES"), QString());
}

std::unique_ptr<TBaseTable> TBaseMainForm::CreateDBToolsTable()
{
    // The leading :: selects the free function, which the member of the same name hides.
    return ::CreateDBToolsTable(Options().ServerType());
}

bool TBaseMainForm::isSaveLog()
{
    return false;
}

void TBaseMainForm::ShowMessageBox(const QString &sInst, const QString &sRemark, const QString &sMsg, int ImgIndex)
{
    MessageSink::current().ShowMessageBox(sInst, sRemark, sMsg, ImgIndex, this);
}

void TBaseMainForm::Error(const QString &Baslik, const QString &mesaj)
{
    MessageSink::current().Error(Baslik, mesaj, this);
}

bool TBaseMainForm::Info(const QString &Baslik, const QString &mesaj)
{
    return MessageSink::current().Info(Baslik, mesaj, this);
}

bool TBaseMainForm::AskFor(const QString &Baslik, const QString &Mesaj)
{
    return MessageSink::current().AskFor(Baslik, Mesaj, this);
}

bool TBaseMainForm::ShowHelp(int)
{
    if (HelpFileName.isEmpty())
        return false;
    return Tools::OpenWithShell(this, FileResolver::inProgramFolder(HelpFileName));
}

void TBaseMainForm::DisableAction(QAction *A)
{
    if (!A)
        return;
    A->setEnabled(false);
    A->setVisible(false);
    // Removes all receivers of the signal, wherever they were connected; enabling the action again
    // later would not bring them back.
    QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
}

void TBaseMainForm::ShowIslemlerLogForm(int, int) {}

namespace FileFilters {

// Ext comes without a dot. "xls" and an empty name give "xls Dosyaları(*.xls)|*.xls|Tüm
// Dosyalar(*.*)|*.*".
QString SaveFilter(const QString &Ext, const QString &FilterName)
{
    const QString name = FilterName.isEmpty() ? Ext : FilterName;
    return name + QStringLiteral(" Dosyaları(*.") + Ext + QStringLiteral(")|*.") + Ext
           + QStringLiteral("|Tüm Dosyalar(*.*)|*.*");
}

// A given Filter must already be a complete "description|patterns" string, since it is returned
// unchanged and Ext is then ignored.
QString OpenFilter(const QString &Ext, const QString &Filter)
{
    if (!Filter.isEmpty())
        return Filter;
    if (!Ext.isEmpty())
        return SaveFilter(Ext, QString());
    return QStringLiteral("Tüm Dosyalar(*.*)|*.*");
}

QStringList ToQt(const QString &filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Takes the parts in pairs; a last description without patterns is left out. "xls
    // Dosyaları(*.xls)|*.xls;*.xlsx" becomes "xls Dosyaları (*.xls *.xlsx)": the old bracket is
    // cut off so that the patterns do not appear twice.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns;
        for (QString p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        result << description.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

} // namespace FileFilters

namespace {
bool runFileDialog(QString &FileName, FileDialogs::Mode mode, const QString &title, const QString &Ext,
                   const QString &filter)
{
    // The incoming FileName is overwritten and not offered as a suggestion; an empty answer counts
    // as cancelled.
    FileName = FileDialogs::Ask(Tools::ApplicationMainWindow(), {mode, title, FileFilters::ToQt(filter), Ext});
    return !FileName.isEmpty();
}
} // namespace

bool SelectSaveFileName(QString &FileName, const QString &Ext, const QString &FilterName)
{
    return runFileDialog(FileName, FileDialogs::Mode::Save, QStringLiteral("Bilgilerin saklanacağı dosyayı seçin"), Ext,
                         FileFilters::SaveFilter(Ext, FilterName));
}

bool SelectOpenFileName(QString &FileName, const QString &Ext, const QString &Filter)
{
    return runFileDialog(FileName, FileDialogs::Mode::Open, QStringLiteral("Bilgilerin okunacağı dosyayı seçin"), Ext,
                         FileFilters::OpenFilter(Ext, Filter));
}
