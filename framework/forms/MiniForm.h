#pragma once
// TminiForm: the base of every secondary window. It gives each form uniform
// fonts, Enter and Shift+Enter movement, its grids' stored layouts and
// context-menu commands (filter, find box, fit, save layout, export), window
// position and action shortcuts in the settings file, report and template
// menus from the settings file, report variables, document-number reservation
// and grid column set-up. It reaches the application through the main window.
#include "AppOptions.h"
#include "FormQuery.h"
#include "Grid.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TBaseDataModule;
class TBaseMainForm;
class TBaseTable;
class TActiveUser;
class Report;
class TScriptEngine;

class TminiForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int HelpID READ HelpID WRITE SetHelpID)
public:
    Q_INVOKABLE explicit TminiForm(QWidget *owner = nullptr);
    ~TminiForm() override;

    // What the script library and tests plug in; empty: the command does nothing.
    struct Hooks {
        // Installs the script library into a report before it runs.
        std::function<void(TminiForm *form, Report &report)> InstallReportLibrary;
        // The modifier keys held while a report menu item is chosen (the keyboard's unless tests set it).
        std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
        std::function<void(TminiForm *form, const QString &fileName)> RunTemplateFile;
        std::function<void(TminiForm *form)> RunTemplateForm;
        // The report-list editor on a section: (form, title, section, kind 0 reports / 1 templates).
        std::function<void(TminiForm *form, const QString &title, const QString &section, int kind)> EditMenuList;
        // The save-file question of the exports (SelectSaveFileName unless tests set it).
        std::function<bool(QString &fileName, const QString &ext, const QString &filterName)> SelectSaveFile;
    };
    static Hooks &hooks();

    TAppOptions &Options() const;
    TActiveUser &ActiveUser() const;
    QString RegistryRoot() const { return FRegistryRoot; }
    int HelpID() const { return FHelpID; }
    void SetHelpID(int value) { FHelpID = value; }

    // Runs the creation steps that need the derived form's components (fonts,
    // grid menus, stored shortcuts); the first showing runs them when the
    // derived constructor did not.
    void FinishCreate();

    // --- actions of ActionList1
    QList<QAction *> ActionList1() const { return FActions; }
    QAction *FindAction(const QString &name) const;
    // Adds an action to the form's list (shortcut texts in Qt's portable form).
    QAction *AddAction(const QString &name, const QString &caption, const QList<QKeySequence> &shortcuts = {},
                       int imageIndex = -1);

    QAction *cmdSonraki = nullptr;
    QAction *cmdOnceki = nullptr;
    QAction *cmdHelp = nullptr;
    QAction *cmdShowLog = nullptr;
    QAction *cmdSaveExcel = nullptr;
    QAction *cmdSaveXML = nullptr;
    QAction *cmdSaveText = nullptr;
    QAction *cmdSaveHTML = nullptr;
    QAction *cmdEditRaporList = nullptr;
    QAction *cmdRunTemplate = nullptr;
    QAction *cmdEditTemplateMenu = nullptr;
    QAction *cmdMainMenu = nullptr;
    QAction *cmdEditActionList = nullptr;

    QMenu *rbPopup = nullptr;
    QMenu *printMenu = nullptr;
    QMenu *templateMenu = nullptr;
    QMenu *mainMenu = nullptr;

    // --- the operations a derived form may replace
    virtual void RestoreFormLayout();
    virtual void OnReportMenuClick(QAction *item);
    virtual void RunReport(const QString &FileName);
    virtual void BuildReportMenu();
    virtual void OnTemplateMenuClick(QAction *item);
    virtual void RunTemplateFile(const QString &FileName);
    virtual void BuildTemplateMenu();
    virtual TBaseDataModule *GetDataModule() const;
    virtual TBaseMainForm *GetMainForm() const;
    virtual void ShowLog();
    virtual void SetConnection(TFormQuery *DataSet);
    // The data module's ExecQuery in execute mode; false when it failed (shown there).
    virtual bool ExecuteSQL(const QString &SQL);
    virtual QString SetTempTable(const QString &Name);
    virtual int NextDocumentNumber(const QString &DocTable, const QString &Field, const QString &ReserveTable,
                                   int ModulID);
    // False (after the error box) when the number could not be reserved.
    [[nodiscard]] virtual bool ReserveDocumentNumber(int ModulID, const QString &Field, const QString &ModulField,
                                                     const QString &ReserveTable, qint64 Number, const QString &BelgeNo);
    [[nodiscard]] virtual bool ReleaseDocumentNumber(qint64 Number, int ModulID, const QString &Field,
                                                     const QString &ModulField, const QString &ReserveTable);
    virtual void AddGridColumns(TGridView *View, const QString &Fields, bool Force, const QString &Captions);
    virtual void SetFooterSummary(TGridView *View, const QString &Field, int Kind);
    virtual void SetColumnReadOnly(TGridView *View, const QString &Field);
    virtual void SetLookupColumn(TGridView *View, const QString &Field, int Width,
                                 std::shared_ptr<const DbResult> ListSource, const QString &ListFields,
                                 const QString &KeyFields);
    virtual void AddGridMenuItems(QMenu *PopupMenu, int Index);
    virtual void SetColumnWidth(TGridView *View, const QString &Field, int Width);
    virtual void GetReportVariable(int Kind, QVariant &Value);
    virtual QString GetRegistryFormName() const;
    // Called with a template's engine before it is compiled.
    virtual void PrepareTemplateScript(TScriptEngine &Script);
    virtual QString findDataChanges(const TFormQuery &oldDS, const TFormQuery &newDS);

    // --- grids
    QList<TGrid *> Grids() const;
    // The registry key of a grid's layout: root + "GRID\" + form + "\" + grid.
    QString GridLayoutKey(const TGrid *grid) const;
    void SaveGridLayout(TGrid *grid);
    void RestoreGridLayouts();
    // Exports the grid under the context menu (or the first grid): asks for the
    // file, then writes it. Kinds: 0 Excel, 1 XML, 2 text, 3 HTML (the actions' tags).
    void ExportGrid(TGrid *grid, TGridExportKind kind);
    TGrid *PopupGrid() const { return FPopupGrid; }
    // Gives a grid made after the form's creation the form's grid menus.
    void AttachGridMenus(TGrid *grid) { extendGridMenus(grid); }

    // A name for a temporary table that no other table of this process (nor a
    // nested dialog's) has.
    static QString UniqueTempTableName(const QString &stem);

    // A text through the main window's language file (itself when untranslated).
    QString Translate(const QString &text) const;

    // --- Enter and Shift+Enter
    void NextControl();
    void PreviousControl();

    bool FUseRaporMenu = false;
    bool FUseTemplateMenu = false;
    int FTemplateSmallImageIndex = 7;
    int FRaporSmallImageIndex = 40;
    QString FIniCaption;
    TFormQuery *FRaporMenuQ = nullptr;
    TFormQuery *FTemplateMenuQ = nullptr;
    TFormQuery *FTemplateMenuDetailQ = nullptr;
    TFormQuery *FRaporMenuDetailQ = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Closes unless a grid's row being typed is refused or kept by the user.
    void done(int result) override;
    // Whether the window position is kept (forms with a sizeable border).
    virtual bool IsSizeable() const { return FSizeable; }
    void SetSizeable(bool value) { FSizeable = value; }
    // The first showing.
    virtual void FormShow();
    // The closing steps: position, form state, the open transaction's commit
    // (its error shown), shortcuts. Runs once, when the form closes.
    virtual void FormClose();

    std::unique_ptr<TBaseTable> FTable;
    QString FRegistryRoot;
    int FHelpID = -1;

private:
    void extendGridMenus(TGrid *grid);
    void buildMenu(QMenu *menu, const QString &section, int imageIndex, bool report);
    // The report's variables and query parameters from the form's records.
    void fillReportVariables(Report &report);
    void loadShortcuts();
    void saveShortcuts();

    QList<QAction *> FActions;
    QList<QPointer<TGrid>> FExtended;
    QPointer<TGrid> FPopupGrid;
    bool FCreated = false;
    bool FShown = false;
    bool FClosed = false;
    bool FSizeable = true;
};
