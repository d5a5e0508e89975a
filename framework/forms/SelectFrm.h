#pragma once
// TselectForm: shows the result of a SELECT and returns the key of the chosen
// record, or the keys of the marked records ("3, 7"); with a quick search box
// and an optional button that adds a record. The rows are copied into a
// temporary table of its own first.
#include "MiniDialog.h"

#include <QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TselectForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TselectForm(QWidget *owner = nullptr);
    ~TselectForm() override;

    QString SelectSQL;
    QString OrderBy;
    QString IndexField;
    QString SelectListFields;
    QString SelectListCaptions;
    bool MultiSelect = false;
    bool QuickSearch = false;
    QString QuickSearchFields;
    QString QuickSearchCaption;
    bool AddNewValue = false;
    const QMetaObject *EditFormClass = nullptr;
    QString InsertIndexName;
    QVariant IndexValue;
    int ModulID = -1;
    std::function<void(TGridView *gridView)> OnCheckColumns;
    std::function<void(QDialog *dialog)> OnCreateEditDialog;

    QVariant Result() const { return FResult; }
    // The temporary table's full name.
    QString TempTableName() const;
    QString InsertColumnList() const { return FInsertColumns; }

    QLabel *quickSearchLabel = nullptr;
    QLineEdit *quickSearchEdit = nullptr;
    TGrid *selectGrid = nullptr;
    QWidget *buttonPanel = nullptr;
    QPushButton *addnewBtn = nullptr;
    QPushButton *keybButton = nullptr;
    QPushButton *selAllBtn = nullptr;
    QPushButton *SelNoneBtn = nullptr;
    QAction *cmdCancel = nullptr;
    TFormQuery *selectQuery = nullptr;

    // Fills the temporary table from SelectSQL and opens it (once).
    void FillTempTable();
    void BuildColumns();
    // Chooses: sets Result from the current or the marked rows.
    void OnOk();
    // Marks or unmarks every row the grid's filter lets through.
    void SelectAll(bool selected);
    // Toggles the mark of the focused row.
    void ToggleFocused();
    // The quick search as typed into the box.
    void ApplyQuickSearch(const QString &text);
    // "Kayıt Ekle": the edit dialog, then the new source rows join the table.
    void AddNewRecord();

    // The sort order of the temporary table: every item without its table alias.
    static QString OrderWithoutAliases(const QString &orderBy);
    // The switch that shows the keyboard button (off unless a program turns it on).
    static bool &ShowKeyboardButton();
    void PlaceButtons() override;

protected:
    void OnOK() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropTempTable();

    QVariant FResult;
    QString FInsertColumns;
    std::unique_ptr<TBaseTable> dbt;
    bool FFilled = false;
    bool FCreated = false;
};
