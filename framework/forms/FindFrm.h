#pragma once
// TFindForm: the user builds a record filter without writing SQL. The filter
// tab lists the searchable columns with an operator and a value, the advanced
// tab matches free parameters against every listed column, the SQL tab shows
// the statement. In ftWhere mode the form returns the condition; in ftAll it
// runs the search and lets the user pick the record.
#include "FindCondition.h"
#include "MiniDialog.h"

#include <QVariant>

class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class TselectForm;

enum TFindType { ftAll = 0, ftWhere = 1 };

class TFindForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFindForm(QWidget *owner = nullptr);
    ~TFindForm() override;

    TFindType FindType = ftAll;
    QString TableName;
    QString SelectSQL;
    QString FilteredFields;
    QString FilteredCaptions;
    QString SelectListFields;
    QString SelectListCaptions;
    QString IndexField;
    QString SearchFilter;
    QString SearchOrderBy;
    bool AddNewValue = false;
    const QMetaObject *EditFormClass = nullptr;
    bool NewValueAdded() const { return false; }
    QVariant Result() const { return FResult; }
    QString GeneratedSQL() const { return FGeneratedSQL; }

    QTabWidget *optionsPage = nullptr;
    TGrid *filterGrid = nullptr;
    QComboBox *fopCombo = nullptr;
    QPlainTextEdit *paramMemo = nullptr;
    QComboBox *opCombo = nullptr;
    QWidget *sqlMemo = nullptr; // the SQL editor (line numbers, highlighting)
    TFormQuery *selectQuery = nullptr;
    TFormQuery *filterQuery = nullptr;

    // The SQL editor's text.
    QString SqlText() const;
    void SetSqlText(const QString &text);
    // The filter rows as the form keeps them: (field, operator code, value).
    void SetFilterValue(const QString &field, TFindOperator op, const QString &value);
    // The statement of the active tab; GeneratedSQL follows. Empty: nothing to search.
    // Throws KvConfigError for a value a number column cannot take.
    QString BuildStatement();
    QString SearchStatement() const { return FSearchSQL; }
    QString FilterTableName() const;
    QString DataTableName() const;

    // The values of a text column offered in its value cell.
    QStringList DistinctValues(const QString &field);
    // Runs OK: builds the statement and closes or picks the record.
    void RunOK();

protected:
    void OnOK() override;
    void FormShow() override;
    void FormClose() override;
    // Shows the selection form of several found records (tests answer it).
    virtual int ShowSelection(TselectForm *form);

private:
    void prepare();
    QString buildFilter();
    QString buildAdvanced();
    void dropTables();
    TFieldType typeOf(const QString &field) const;

    std::unique_ptr<TBaseTable> dbt;
    std::unique_ptr<TBaseTable> ddbt;
    bool FDataCreated = false;
    bool FFilterCreated = false;
    bool FPrepared = false;
    QString FDataSQL;
    QString FSearchSQL;
    QString FGeneratedSQL;
    QVariant FResult;
    QHash<QString, TFieldType> FTypes; // by field name in upper case
    QString FListedField;
    QStringList FSearchFields;
    QList<TFieldType> FSearchTypes;
};

// Opens the form in ftWhere mode; true with the condition in Filter when it
// closed with OK. Fields and Captions are taken and not used.
bool ReadSQLFilter(const QString &TableName, const QString &SQL, const QString &SearchFilter, const QString &Fields,
                   const QString &Captions, const QString &SelectListFields, const QString &FilteredFields,
                   const QString &FilteredCaptions, const QString &OrderBy, const QString &IndexField, QString &Filter);
