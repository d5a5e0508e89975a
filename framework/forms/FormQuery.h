#pragma once
// A query of a form: its SQL, its fetched rows and its current record, as the
// forms' queries with their data sources are. A grid view bound to it shows
// the rows (without copying them) and decides the current record; editors
// bound to its fields show the current record and write into it. A detail
// query follows its master's current record through parameters; a query
// with an update table writes the rows its editable grid posts.
#include "DBTools.h"
#include "DbResult.h"
#include "DbSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TGridView;
struct TGridRowChange;
class QWidget;

class TFormQuery : public QObject {
    Q_OBJECT
public:
    explicit TFormQuery(QObject *parent = nullptr, const QString &name = QString());

    QString SQL;

    // The connection it opens on (the data module's); none: opening fails.
    void SetConnection(DbSession *session);
    DbSession *Connection() const { return FSession; }

    // How Open fetches a statement: the connection's select unless set (the
    // forms over the ERP connector open through its openQ, which files a
    // failing statement).
    std::function<DbResult(const QString &sql)> Opener;

    // Fetches SQL completely; errors reach the caller. Bound views and editors follow.
    void Open();
    // Opens on the given rows (already fetched elsewhere).
    void OpenWith(std::shared_ptr<DbResult> rows);
    void Close();
    bool Active() const { return FActive; }
    // Close and open again on the same SQL, keeping the current record number when it still exists.
    void Refresh();

    std::shared_ptr<DbResult> Rows() const { return FRows; }
    int RecordCount() const { return FActive && FRows ? FRows->rowCount() : 0; }
    bool HasField(const QString &field) const { return FRows && FRows->hasField(field); }

    // The current record; -1 when there is none.
    int RecNo() const;
    void SetRecNo(int row);
    void First() { SetRecNo(0); }
    void Last() { SetRecNo(RecordCount() - 1); }
    // Moves to the first record whose field's text begins with the value.
    bool LocatePrefix(const QString &field, const QVariant &value);

    QVariant FieldValue(const QString &field) const;
    QVariant Value(int row, const QString &field) const;
    // Writes into the current record (an edit buffer: nothing goes to the database).
    void SetFieldValue(const QString &field, const QVariant &value);
    // Appends a record of nulls and makes it current.
    int Append();
    // The current record as the table definitions read it.
    TDataRecord CurrentRecord() const;

    // --- master and detail
    // Follows master's current record: every parameter ":NAME" of SQL takes
    // the literal of the master's field NAME (NULL without a current master
    // record), and an open query opens again when the master's record changes.
    void SetMasterSource(TFormQuery *master);
    TFormQuery *MasterSource() const { return FMaster; }
    // SQL with its parameters replaced (SQL itself without a master).
    QString SqlWithParams() const;

    // --- writing the rows of an editable grid
    // The table the rows are written to and its key column. A changed row is
    // written with an UPDATE on its key; a new row with an INSERT, after which
    // a row without a key value takes the key the database assigned.
    void SetUpdateTable(const QString &table, const QString &keyField);
    QString UpdateTable() const { return FUpdateTable; }
    QString KeyField() const { return FKeyField; }
    // The first values of a new row, by field name (a key where the form draws it).
    std::function<void(QVariantMap &values)> OnNewRecord;
    // Writes one posted row; a KvError refuses it (the grid keeps the edits).
    void PostRow(TGridRowChange &change);
    // Deletes a row from the table by its key; a KvError refuses it (the grid keeps the row).
    void DeleteRow(int row);
    // The statements PostRow or DeleteRow ran last, for the record.
    QStringList LastPostStatements() const { return FLastPost; }

    // The grid view showing the rows; its focused record is the current one.
    // With an update table, the view's posted rows go through PostRow.
    void BindView(TGridView *view);
    TGridView *View() const { return FView; }
    // An editor showing a field of the current record and writing into it:
    // line edits, plain text edits, check boxes, spin boxes, date edits, combo
    // boxes; a label only shows it, dates and numbers by `displayFormat`
    // ("hh:nn:ss", "#,#0.#0") when one is given.
    void BindEditor(QWidget *editor, const QString &field, const QString &displayFormat = QString());
    // Loads the bound editors from the current record.
    void LoadEditors();

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    // A record was appended (it is the current one).
    void appended(int row);

private:
    void editorChanged(QWidget *editor);
    void connectView();

    DbSession *FSession = nullptr;
    QPointer<TFormQuery> FMaster;
    // The master record the detail was opened for: a refresh of the master
    // that lands on the same record opens it once, not once per signal.
    quint64 FMasterOpening = 0;
    int FMasterRow = -1;
    quint64 FOpenings = 0; // how often this query opened
    QString FUpdateTable;
    QString FKeyField;
    QStringList FLastPost;
    std::shared_ptr<DbResult> FRows;
    bool FActive = false;
    int FRow = -1;
    QPointer<TGridView> FView;
    QList<QPair<QPointer<QWidget>, QString>> FEditors;
    QHash<QWidget *, QString> FDisplayFormats;
    bool FLoading = false;
};
