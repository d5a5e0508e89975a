#pragma once
// The framework's main window: it owns, for the whole run, the settings object,
// the signed-in user with its rights, the log, the language file, the image
// lists and the data module, and opens the other forms with a rights check.
// The application's main window derives from it and fills in its own values.
//
// Qt cannot call an overridden operation from a base constructor, so the most
// derived window's constructor calls FormCreate() once its widgets exist.
#include "AppOptions.h"
#include "ImageList.h"
#include "ReaderWriter.h"
#include "UserRights.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class TBaseDataModule;
class TBaseTable;
class TRibbon;
class TRibbonTab;
class TSkinController;
class TXMLConfig;
class TXMLForms;

// A form class that the main window can create: the form's meta-object; the
// form declares `Q_INVOKABLE explicit Form(QWidget *owner)`.
using TFormClass = const QMetaObject *;

class TBaseMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TBaseMainForm(QWidget *parent = nullptr);
    ~TBaseMainForm() override;

    // Created on first read, so that any code may read them during creation.
    TAppOptions &Options();
    TActiveUser &ActiveUser();
    TIslemler *Islemler() const { return FIslemler.get(); }
    // The data module; none until the derived window sets it. The window owns it.
    TBaseDataModule *DataMod() const { return FBaseDataMod; }
    void SetDataMod(TBaseDataModule *module);
    QWidget *CurrentForm() const { return FCurrent; }

    QString ReportsDir;
    QString AppName;
    QString HelpFileName;
    QString DLLName;
    const TImageList *MainImages16 = nullptr;
    const TImageList *MainImages32 = nullptr;
    const TImageList *DBNavigatorImageListNormal32 = nullptr;
    const TImageList *DBNavigatorImageListHot32 = nullptr;
    const TImageList *DBNavigatorImageListDisabled32 = nullptr;
    sReaderWriterType ReaderWriterType = scIniFile;
    bool HaveUserTables = false;
    bool HaveUserFields = false;
    bool HaveUserBelge = false;
    QString UserFieldsTableName;
    QString UserFieldsIndexName;
    QString UserFieldsDataTableName;
    QString UserFieldsDataIndexName;
    QString UserBelgeTableName;

    // The operations the application may replace, in their fixed order.
    virtual void CreateOptions();
    virtual void LoadSkinFromResourceDLL(const QString &Name);
    virtual void SetSkin(const QString &Name);
    virtual TIslemler *CreateIslemler();
    virtual void TrimWorkingSet();
    virtual void ApplyFontSize(QWidget *Component);
    virtual void ActiveFormChanged(QWidget *Sender);
    virtual TFormClass GetFormClass(TFormClass F);
    virtual void CheckUserTables();
    virtual void ShowDialog(int mdlID, TFormClass FormClass);
    virtual void ShowDialogModal(int mdlID, TFormClass FormClass, bool FIsList = false, int headerImageIndex = -1);
    virtual void ShowBelgeYazdir(int bTipi, int KartNo);
    virtual bool AskForDelete();
    virtual bool AskForQuit();
    virtual QString GetRegistryRoot();
    virtual QString GetIniFileName();
    virtual QString GetWEBAddress();
    virtual std::unique_ptr<TBaseTable> CreateDBToolsTable();
    virtual bool isSaveLog();
    // What closing keeps: the form state (when kept), the settings and the
    // window's place. Also run without the quit question when the system asks
    // the program to stop.
    void SaveOnClose();
    // Shows the window the first time, maximised. Without a window manager
    // (a virtual screen, a kiosk) maximising does nothing, so the window first
    // takes its saved place, or else the whole available area of its screen.
    void ShowMainWindow();

    // The registry of the original: a settings file in the user's configuration
    // folder, at the root key's path ("Software/Korvane/....ini").
    QString RegistryFileName();

    void ShowMessageBox(const QString &sInst, const QString &sRemark, const QString &sMsg, int ImgIndex);
    // Logs the error line, then shows the error box.
    void Error(const QString &Baslik, const QString &mesaj);
    bool Info(const QString &Baslik, const QString &mesaj);
    bool AskFor(const QString &Baslik, const QString &Mesaj);

    // Opens the help file in the program folder with the desktop's viewer;
    // false when there is none or it cannot be opened. Help files have no
    // contexts here, so helpID only selects nothing more than the file.
    bool ShowHelp(int helpID);
    // Embeds Form in the window as the current form (the window owns it).
    void SetCurrentForm(QWidget *Form);
    // Points both language-file objects at one file. Throws KvIOError for a
    // malformed file; both objects are then without a file.
    void SetXMLFileName(const QString &FName);
    void LoadCXStrings();
    // Disables and hides the action and drops its handlers.
    void DisableAction(QAction *A);
    void ShowIslemlerLogForm(int modID, int modulID);

    TXMLForms *XMLFormsFile() const { return FXMLFormsFile.get(); }
    TXMLConfig *XMLConfig() const { return FXMLConfig.get(); }
    bool SaveForms() const { return FSaveForms; }
    int FontSize() const { return FFontSize; }
    bool ChangeFont() const { return FChangeFont; }
    QString LogFileName() const { return FLogFileName; }

    QWidget *formPanel = nullptr;
    TRibbon *ribbon = nullptr;
    TRibbonTab *mainRibbonTab = nullptr;
    QStatusBar *mainstatusBar = nullptr;
    QLabel *statusPanel = nullptr;
    TSkinController *cxSkin = nullptr;

    TImageList DBNavDisabled{QSize(32, 32)};
    TImageList DBNAVHot{QSize(32, 32)};
    TImageList DBNavNormal{QSize(32, 32)};
    TImageList tbLarge{QSize(32, 32)};
    TImageList Skinimg16{QSize(16, 16)};
    TImageList tbSmall{QSize(16, 16)};
    TImageList Skinimg48{QSize(48, 48)};
    TImageList reportImages{QSize(32, 32)};

protected:
    // The window events; the derived window runs the base's first.
    virtual void FormCreate();
    virtual void FormShow();
    // False keeps the window open.
    virtual bool FormClose();
    void FormDestroy();

    // Hands the glyph indices, web address, image lists, language file and log
    // to the message dialogs; run again after changing any of them.
    void UpdateMessageSettings();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int FFontSize = 8;
    bool FChangeFont = false;
    int FAskImageIndex = 145;
    int FErrorImageIndex = 144;
    int FInfoImageIndex = 65;
    int FWebImageIndex = 19;
    int FAddExtraHeightForTaskDialog = 0;
    bool FSaveForms = false;

private:
    QWidget *CreateForm(TFormClass cls, int mdlID, const QString &refusal);

    std::unique_ptr<TAppOptions> FOptions;
    std::unique_ptr<TActiveUser> FActiveUser;
    std::unique_ptr<TIslemler> FIslemler;
    TBaseDataModule *FBaseDataMod = nullptr;
    QPointer<QWidget> FCurrent;
    std::unique_ptr<TXMLForms> FXMLFormsFile;
    std::unique_ptr<TXMLConfig> FXMLConfig;
    QString FLogFileName;
    bool FShown = false;
    bool FCreated = false;
};

// The dialog-file pickers: FileName is cleared, and set when the user confirms.
bool SelectSaveFileName(QString &FileName, const QString &Ext, const QString &FilterName);
bool SelectOpenFileName(QString &FileName, const QString &Ext, const QString &Filter);

namespace FileFilters {
// The filters in the system's own "description|patterns|..." form.
QString SaveFilter(const QString &Ext, const QString &FilterName);
QString OpenFilter(const QString &Ext, const QString &Filter);
// The same as Qt's name filters: "description (patterns)", "*.*" as "*".
QStringList ToQt(const QString &filter);
} // namespace FileFilters
