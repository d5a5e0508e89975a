#pragma once
// A query of a form: its SQL, its fetched rows and its current record, as the
// forms' queries with their data sources are. A grid view bound to it shows
// the rows (without copying them) and decides the current record; editors
// bound to its fields show the current record and write into it.
#include "DBTools.h"
#include "DbResult.h"
#include "DbSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class TGridView;
class QWidget;

class TFormQuery : public QObject {
    Q_OBJECT
public:
    explicit TFormQuery(QObject *parent = nullptr, const QString &name = QString());

    QString SQL;

    // The connection it opens on (the data module's); none: opening fails.
    void SetConnection(DbSession *session);
    DbSession *Connection() const { return FSession; }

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

    // The grid view showing the rows; its focused record is the current one.
    void BindView(TGridView *view);
    TGridView *View() const { return FView; }
    // An editor showing a field of the current record and writing into it:
    // line edits, plain text edits, check boxes, spin boxes, date edits, combo boxes.
    void BindEditor(QWidget *editor, const QString &field);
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

    DbSession *FSession = nullptr;
    std::shared_ptr<DbResult> FRows;
    bool FActive = false;
    int FRow = -1;
    QPointer<TGridView> FView;
    QList<QPair<QPointer<QWidget>, QString>> FEditors;
    bool FLoading = false;
};
