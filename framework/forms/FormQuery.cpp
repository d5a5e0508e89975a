/*
 * Runs a SQL statement, keeps its rows in memory and tracks one current record that a grid, bound
 * editors and detail queries share. Opening replaces the rows, hands them to the view, loads the
 * editors and then signals, and a detail answers its master's signal by running its own statement
 * again with the master's values filled in. Editor changes go into the rows in memory only.
 * INSERT, UPDATE and DELETE are sent when the grid model calls the handlers set here, which takes
 * both a bound view and an update table.
 */
#include "FormQuery.h"

#include "DbRecord.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "Grid.h"
#include "KvError.h"
#include "ServerDialect.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>

TFormQuery::TFormQuery(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

void TFormQuery::SetConnection(DbSession *session)
{
    // The rows came from the old session, so they are dropped before the new one is set. The query
    // stays closed until Open is called.
    Close();
    FSession = session;
}

void TFormQuery::Open()
{
    // The master's position is noted before the statement runs, so a second currentChanged for the
    // same opening and row does not run it again.
    if (FMaster) {
        FMasterOpening = FMaster->FOpenings;
        FMasterRow = FMaster->RecNo();
    }
    const QString sql = SqlWithParams();
    // An Opener takes the place of the session, so a query that has one opens without a
    // connection.
    if (Opener) {
        OpenWith(std::make_shared<DbResult>(Opener(sql)));
        return;
    }
    if (!FSession)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."), sql);
    OpenWith(std::make_shared<DbResult>(FSession->select(sql)));
}

void TFormQuery::SetMasterSource(TFormQuery *master)
{
    // The old master has to be cut off first: the handler below reads FMaster, so a signal from
    // the old one would be judged by the new one's position.
    if (FMaster)
        disconnect(FMaster, nullptr, this, nullptr);
    FMaster = master;
    if (!master)
        return;
    // Only a detail that is open follows; errors of the new statement reach
    // the one who moved the master.
    connect(master, &TFormQuery::currentChanged, this, [this] {
        // Both numbers are needed: a reopened master may stand on row 0 again with other data, and
        // only FOpenings tells the two apart.
        if (!FActive || (FMaster->FOpenings == FMasterOpening && FMaster->RecNo() == FMasterRow))
            return;
        // If Open throws, the query is left closed and follows no further move of the master until
        // it is opened again.
        Close();
        Open();
    });
}

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

// Copies the statement from left to right and replaces each :name with the master's field value as
// a literal. Without a master the text is returned untouched, colons included.
QString TFormQuery::SqlWithParams() const
{
    if (!FMaster)
        return SQL;
    // The literals must suit the server that will read them: the query's own session decides, then
    // the master's, and plain ANSI when neither has one.
    const SqlDialect dialect = FSession ? FSession->dialect()
                               : FMaster->Connection() ? FMaster->Connection()->dialect()
                                                       : SqlDialect::Ansi;
    const bool hasRecord = FMaster->RecNo() >= 0;
    QString out;
    out.reserve(SQL.size() + 16);
    const qsizetype n = SQL.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = SQL[i];
        // Quoted texts and names, and comments, keep their colons.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            // A doubled quote belongs to the text, so the scan steps over both: in 'it''s' it
            // stops at the last quote, not the second. An unclosed quote runs to the end of the
            // statement.
            while (j < n && !(SQL[j] == c && (j + 1 >= n || SQL[j + 1] != c)))
                j += SQL[j] == c ? 2 : 1;
            out += SQL.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && SQL[i + 1] == u'-') {
            // The line break is left for the next round, which copies it like any other character.
            qsizetype j = SQL.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out += SQL.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && SQL[i + 1] == u'*') {
            qsizetype j = SQL.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += SQL.mid(i, j - i);
            i = j;
            continue;
        }
        // Both colons are copied at once. Taken singly, the second one in x::int would start a
        // parameter named int.
        if (c == u':' && i + 1 < n && SQL[i + 1] == u':') { // a PostgreSQL cast
            out += QStringLiteral("::");
            i += 2;
            continue;
        }
        // A parameter starts with a letter or underscore and does not follow a name character, so
        // the colons in 12:30 and a:b stay as they are.
        if (c == u':' && i + 1 < n && (SQL[i + 1].isLetter() || SQL[i + 1] == u'_')
            && (i == 0 || !isNameChar(SQL[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(SQL[j]))
                ++j;
            const QString name = SQL.mid(i + 1, j - i - 1);
            // A master without a current record gives a null value, so the detail still opens and
            // a condition such as ID = :ID matches nothing.
            out += SqlLiteral::value(dialect, hasRecord ? FMaster->FieldValue(name) : QVariant());
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void TFormQuery::OpenWith(std::shared_ptr<DbResult> rows)
{
    // Counted before any signal goes out, so that details comparing FOpenings see a new opening
    // even when the row number is unchanged.
    ++FOpenings;
    FRows = std::move(rows);
    FActive = true;
    FRow = FRows->rowCount() > 0 ? 0 : -1;
    if (FView)
        FView->SetResult(FRows);
    LoadEditors();
    emit opened();
    // Sent for an empty result too, with -1, so details reload and do not keep the rows of the
    // former master record.
    emit currentChanged(FRow);
}

// Closing twice is harmless and signals once. Only closed is emitted, not currentChanged, so an
// open detail keeps its rows when its master closes.
void TFormQuery::Close()
{
    if (!FActive && !FRows)
        return;
    FActive = false;
    FRow = -1;
    FRows.reset();
    if (FView)
        FView->SetResult(std::make_shared<DbResult>());
    emit closed();
}

void TFormQuery::Refresh()
{
    // Read before Close, which resets the row. The place is kept by position, not by key: on row 5
    // of a result that comes back with 4 rows, the query stays on the first record.
    const int row = RecNo();
    Close();
    Open();
    if (row >= 0 && row < RecordCount())
        SetRecNo(row);
}

int TFormQuery::RecNo() const
{
    if (!FActive || !FRows)
        return -1;
    // The view's focus wins over FRow, which serves only when there is no view or nothing in it is
    // focused.
    if (FView) {
        const int r = FView->FocusedRecord();
        if (r >= 0)
            return r;
    }
    return FRow >= 0 && FRow < FRows->rowCount() ? FRow : -1;
}

void TFormQuery::SetRecNo(int row)
{
    if (!FActive || !FRows || row < 0 || row >= FRows->rowCount())
        return;
    // FRow is set before the view moves, so handlers of the view's focus signal already find the
    // new row.
    FRow = row;
    if (FView)
        FView->SetFocusedRecord(row);
    LoadEditors();
    emit currentChanged(row);
}

// Compares the values as text, case sensitive, from the first row down: 12 stops at 120 if that
// row comes before 12. Without a match the current record stays.
bool TFormQuery::LocatePrefix(const QString &field, const QVariant &value)
{
    if (!FActive || !FRows || !HasField(field))
        return false;
    const QString prefix = value.toString();
    for (int r = 0; r < FRows->rowCount(); ++r)
        if (FRows->value(r, field).toString().startsWith(prefix)) {
            SetRecNo(r);
            return true;
        }
    return false;
}

QVariant TFormQuery::FieldValue(const QString &field) const
{
    const int row = RecNo();
    if (row < 0)
        return QVariant();
    // The row number fits the grid model only while the model holds this very result, hence the
    // comparison of pointers. Otherwise the rows are read directly.
    if (FView && FView->GridModel()->Result() == FRows.get())
        return FView->GridModel()->FieldValue(row, field);
    return Value(row, field);
}

QVariant TFormQuery::Value(int row, const QString &field) const
{
    if (!FActive || !FRows || row < 0 || row >= FRows->rowCount())
        return QVariant();
    return FRows->value(row, field);
}

void TFormQuery::SetFieldValue(const QString &field, const QVariant &value)
{
    const int row = RecNo();
    if (row < 0 || !FRows)
        throw KvError(QStringLiteral("Kayıt yok: %1 yazılamadı").arg(field));
    const int column = FRows->fieldIndex(field);
    if (column < 0)
        throw KvError(QStringLiteral("Field '%1' not found").arg(field));
    FRows->setValue(row, column, value);
    // During an edit FLoading is set, so the editor being typed in is not filled again under the
    // user's cursor.
    if (!FLoading)
        LoadEditors();
}

// Adds a row of nulls in memory and makes it current; nothing is sent to the server.
// currentChanged goes out before appended.
int TFormQuery::Append()
{
    if (!FRows)
        throw KvError(QStringLiteral("Sorgu açık değil"));
    QVariantList nulls;
    for (int c = 0; c < FRows->columnCount(); ++c)
        nulls << QVariant();
    FRows->appendRow(nulls);
    // Handing over the same result again lets the view take in the added row before it is asked to
    // focus it.
    if (FView)
        FView->SetResult(FRows);
    SetRecNo(FRows->rowCount() - 1);
    emit appended(FRow);
    return FRow;
}

TDataRecord TFormQuery::CurrentRecord() const
{
    if (!FRows)
        return TDataRecord();
    return DataRecordOf(*FRows, RecNo());
}

void TFormQuery::SetUpdateTable(const QString &table, const QString &keyField)
{
    // Both names are later joined into statements as plain text, so they pass through identifier
    // once, here.
    FUpdateTable = SqlLiteral::identifier(table);
    FKeyField = SqlLiteral::identifier(keyField);
    connectView();
}

void TFormQuery::connectView()
{
    // Called from SetUpdateTable and from BindView, so the two may come in either order; the
    // handlers are set once both parts are there.
    if (!FView || FUpdateTable.isEmpty())
        return;
    FView->GridModel()->OnPostRow = [this](TGridRowChange &change) { PostRow(change); };
    FView->GridModel()->OnDeleteRow = [this](int row) { DeleteRow(row); };
    FView->GridModel()->OnNewRow = [this](QVariantMap &values) {
        if (OnNewRecord)
            OnNewRecord(values);
    };
}

// Writes one changed grid row as an INSERT or UPDATE and leaves the statements in FLastPost. A key
// that the server or a generator supplied is put back into change for the caller.
void TFormQuery::PostRow(TGridRowChange &change)
{
    FLastPost.clear();
    if (FUpdateTable.isEmpty() || change.Values.isEmpty())
        return;
    if (!FSession)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
    const SqlDialect dialect = FSession->dialect();
    // A cleared cell is written as NULL, not as an empty text or a zero.
    QStringList columns, values;
    QVariant key;
    for (auto it = change.Values.cbegin(); it != change.Values.cend(); ++it) {
        // The key is set aside because it decides how a new row gets its number. Column names are
        // compared without regard to case.
        if (it.key().compare(FKeyField, Qt::CaseInsensitive) == 0) {
            key = *it;
            if (key.isNull())
                continue; // the server draws it
        }
        columns << SqlLiteral::identifier(it.key());
        values << SqlLiteral::value(dialect, *it);
    }
    if (change.IsNew) {
        const ServerDialect &server = ServerDialect::of(FSession->serverType());
        SqlInsert insert(FUpdateTable);
        // A new row gets its key in one of three ways: it carries one, a generator supplies it
        // before the insert, or this query reads it afterwards.
        QString lastKey = server.lastInsertKeySql();
        if (key.isNull() && lastKey.isEmpty()) {
            // Firebird answers no "last key": the key is drawn from the
            // identity column's own generator first and written with the row.
            const DbResult gen = FSession->select(
                QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ")
                + SqlLiteral::text(dialect, FUpdateTable.toUpper()) + QStringLiteral(" AND RDB$FIELD_NAME = ")
                + SqlLiteral::text(dialect, FKeyField.toUpper()));
            // Without an identity column the name stays empty, and the row is inserted with no key
            // and none read back.
            const QString generator = gen.rowCount() > 0 ? gen.value(0, 0).toString().trimmed() : QString();
            // The server's own names ("RDB$12") carry a "$".
            static const QRegularExpression systemName(QStringLiteral("^[A-Za-z0-9_$]+$"));
            // The name goes between double quotes in the next statement, so only characters that
            // cannot end the quotes are accepted.
            if (!generator.isEmpty() && systemName.match(generator).hasMatch()) {
                key = FSession->select(QStringLiteral("SELECT GEN_ID(\"") + generator
                                       + QStringLiteral("\", 1) FROM RDB$DATABASE"))
                          .value(0, 0)
                          .toLongLong();
                // If the generator returns 41, the row is inserted with key 41 and change carries
                // 41 back, so no query is needed after the insert.
                change.Values.insert(FKeyField, key);
                insert.add(FKeyField, SqlLiteral::value(dialect, key));
            }
        }
        if (!key.isNull())
            lastKey.clear(); // the row carries its key
        for (int i = 0; i < columns.size(); ++i)
            insert.add(columns[i], values[i]);
        const QString sql = insert.values();
        FLastPost << sql;
        FSession->execute(sql);
        if (lastKey.isEmpty())
            return;
        FLastPost << lastKey;
        // Has to follow the insert directly on the same session, before another statement can
        // change what counts as the last key.
        const DbResult r = FSession->select(lastKey);
        if (r.rowCount() > 0 && r.columnCount() > 0 && !r.isNull(0, 0))
            change.Values.insert(FKeyField, r.value(0, 0).toLongLong());
        return;
    }
    // The row is found by its old key, so the key itself can be edited: from 5 to 8 gives SET ID =
    // 8 WHERE ID = 5. With a null key the condition would match no row and the change would be
    // lost silently.
    const QVariant oldKey = change.OldValue(FKeyField);
    if (oldKey.isNull())
        throw KvDatabaseError(QStringLiteral("Kaydın %1 değeri yok: satır yazılamadı").arg(FKeyField));
    QStringList assignments;
    for (int i = 0; i < columns.size(); ++i)
        assignments << columns[i] + QStringLiteral(" = ") + values[i];
    const QString sql = QStringLiteral("UPDATE ") + FUpdateTable + QStringLiteral(" SET ")
                        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + FKeyField
                        + QStringLiteral(" = ") + SqlLiteral::value(dialect, oldKey);
    FLastPost << sql;
    FSession->execute(sql);
}

// Deletes on the server only; the row in FRows is not removed here. Unlike PostRow, a missing
// update table is an error and not a silent return.
void TFormQuery::DeleteRow(int row)
{
    FLastPost.clear();
    if (FUpdateTable.isEmpty())
        throw KvDatabaseError(QStringLiteral("Bu listenin satırları silinemez."));
    if (!FSession)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
    const QVariant key = Value(row, FKeyField);
    if (key.isNull())
        throw KvDatabaseError(QStringLiteral("Kaydın %1 değeri yok: satır silinemedi").arg(FKeyField));
    const QString sql = QStringLiteral("DELETE FROM ") + FUpdateTable + QStringLiteral(" WHERE ") + FKeyField
                        + QStringLiteral(" = ") + SqlLiteral::value(FSession->dialect(), key);
    FLastPost << sql;
    FSession->execute(sql);
}

void TFormQuery::BindView(TGridView *view)
{
    FView = view;
    if (!view)
        return;
    connectView();
    // Rows already open are shown before the signal is connected, so filling the view does not
    // come back as a move of the record.
    if (FActive)
        view->SetResult(FRows);
    connect(view, &TGridView::FocusedRecordChanged, this, [this](int record) {
        // A view that loses its focus, as when it is emptied, must not overwrite the current row.
        if (record < 0)
            return;
        FRow = record;
        LoadEditors();
        emit currentChanged(record);
    });
}

// Ties a widget to a field in both directions and shows the current value at once. A label matches
// none of the branches, so it only displays, and it alone uses displayFormat.
void TFormQuery::BindEditor(QWidget *editor, const QString &field, const QString &displayFormat)
{
    FEditors << qMakePair(QPointer<QWidget>(editor), field);
    if (!displayFormat.isEmpty())
        FDisplayFormats.insert(editor, displayFormat);
    auto changed = [this, editor] { editorChanged(editor); };
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        connect(e, &QLineEdit::textEdited, this, changed);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
        connect(p, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *c = qobject_cast<QCheckBox *>(editor))
        connect(c, &QCheckBox::toggled, this, changed);
    else if (auto *s = qobject_cast<QSpinBox *>(editor))
        connect(s, &QSpinBox::valueChanged, this, changed);
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(editor))
        connect(d, &QDoubleSpinBox::valueChanged, this, changed);
    else if (auto *t = qobject_cast<QDateTimeEdit *>(editor))
        connect(t, &QDateTimeEdit::dateTimeChanged, this, changed);
    else if (auto *b = qobject_cast<QComboBox *>(editor))
        connect(b, &QComboBox::currentTextChanged, this, changed);
    LoadEditors();
}

namespace {
// A value as a bound label shows it: by the label's pattern when it has one,
// else dates and times in the forms' formats.
QString displayText(const QVariant &v, const QString &format)
{
    if (!format.isEmpty() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::QTime:
            // The pattern function takes a date with a time, so a bare time is given a fixed day.
            return TBaseTable::FormatDatePattern(format, QDateTime(QDate(1899, 12, 30), v.toTime()));
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return TBaseTable::FormatDatePattern(format, v.toDateTime());
        default: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Text that looks like a number is not put through the number pattern: a code stored
            // as the text 007 keeps its zeros.
            if (ok && v.typeId() != QMetaType::QString)
                return FloatFormat::formatPattern(format, d, FormatSettings::display());
        }
        }
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}
} // namespace

void TFormQuery::LoadEditors()
{
    // Together with the signal blocker this keeps values loaded by the program from being written
    // back as if the user had typed them.
    FLoading = true;
    for (const auto &pair : FEditors) {
        QWidget *w = pair.first;
        // The editors are held by QPointer, so one destroyed since it was bound reads as null and
        // is skipped.
        if (!w)
            continue;
        const QVariant v = FieldValue(pair.second);
        const QSignalBlocker block(w);
        // A check box is ticked for 1, for text starting with T in either case and for a true
        // boolean; a 2 leaves it clear. A date editor cannot be blank, so a null shows today at
        // midnight.
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(displayText(v, FDisplayFormats.value(w)));
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v.toString());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(v.toString());
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(v.toString() == QLatin1String("1") || v.toString().startsWith(u'T', Qt::CaseInsensitive)
                          || (v.typeId() == QMetaType::Bool && v.toBool()));
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(v.toInt());
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(v.toDouble());
        else if (auto *t = qobject_cast<QDateTimeEdit *>(w))
            t->setDateTime(v.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : v.toDateTime());
        else if (auto *b = qobject_cast<QComboBox *>(w))
            b->setCurrentText(v.toString());
    }
    FLoading = false;
}

// Reads the widget in its own type and writes the value to the bound field of the current record.
// A check box gives 1 or 0, not a boolean.
void TFormQuery::editorChanged(QWidget *editor)
{
    if (FLoading)
        return;
    for (const auto &pair : FEditors) {
        if (pair.first != editor)
            continue;
        QVariant v;
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            v = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
            v = p->toPlainText();
        else if (auto *c = qobject_cast<QCheckBox *>(editor))
            v = c->isChecked() ? 1 : 0;
        else if (auto *s = qobject_cast<QSpinBox *>(editor))
            v = s->value();
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(editor))
            v = d->value();
        else if (auto *t = qobject_cast<QDateTimeEdit *>(editor))
            v = t->dateTime();
        else if (auto *b = qobject_cast<QComboBox *>(editor))
            v = b->currentText();
        // Stops SetFieldValue from reloading all editors while this one is in use. It is cleared
        // after the catch, so a failed write does not leave later edits ignored.
        FLoading = true;
        try {
            SetFieldValue(pair.second, v);
        } catch (const KvError &) {
            // no record to write into: the editor shows a value nothing keeps
        }
        FLoading = false;
    }
}
