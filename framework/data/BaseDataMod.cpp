/*
 * Runs SQL on the one session this module owns and feeds the results to queries, value lists and
 * reports. setConn must have supplied an open session before a statement runs. openQuery and
 * GetDBValue go through ExecQuery, which shows a failed statement and saves it to the error file;
 * ReadAndFillQuery selects directly instead. Calls that name no query share tempQuery, so each
 * replaces the result of the one before. The report setters look up queries and objects by name in
 * the current template and skip unknown names, so the report has to be loaded before them.
 */
#include "BaseDataMod.h"

#include "ErrorFile.h"
#include "FileResolver.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "ReportWindows.h"
#include "ScriptDb.h"

#include <QFileInfo>

namespace {
const QString kCaption = QStringLiteral("Hatalı SQL Cümlesi");

QString errorText(const QString &path, const QString &message)
{
    return QStringLiteral("SQL Cümlesinde Hata\r\n\r\nSQL Dosyası ") + path + QStringLiteral(" Olarak Saklanacak\r\n\r\n")
           + QStringLiteral("Hata:") + message;
}

// The failing statement goes to "HATALI.SQL"; a file that cannot be written
// must not hide the database's error, so it is only noted in the log.
void saveErrorFile(const QString &text)
{
    try {
        ErrorFile::writeHataliSql(text);
    } catch (const KvError &e) {
        LogFile::diagnostic(e.message());
    }
}

// The empty value of a column's kind, as the lists and forms expect it.
QVariant emptyValueOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return false;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Double:
    case QMetaType::Float: case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return 0;
    // Text columns end here, and so does the invalid type that GetDBValue passes for a result
    // without columns.
    default:
        return QString();
    }
}
} // namespace

TBaseDataModule::TBaseDataModule(QObject *owner) : QObject(owner)
{
    // Asked through a function instead of a stored pointer, because setConn supplies or replaces
    // the session after construction; null stands for no open connection.
    report.SetSession([this] { return FConn && FConn->isOpen() ? FConn.get() : nullptr; });
    // The position decides the report name. FDQuery6 stands before FDQuery5, so "frxDBDataset5"
    // reads FDQuery6 and "frxDBDataset6" reads FDQuery5; reordering would swap the data of reports
    // that use these names.
    TBaseQuery *const queries[] = {&FDQuery1, &FDQuery2, &FDQuery3, &FDQuery4, &FDQuery6, &FDQuery5};
    for (int i = 0; i < 6; ++i) {
        // Every one of them answered to "frxDBDataset1" once, which left five
        // unreachable; each answers to its own name now, the first still to that one.
        report.AddDataSet(QStringLiteral("frxDBDataset%1").arg(i + 1), queries[i], [this](DbQuery &q) {
            if (!q.SQL.trimmed().isEmpty())
                openQuery(q.SQL, &q);
        });
    }
}

TBaseDataModule::~TBaseDataModule()
{
    if (FConn && FConn->isOpen())
        FConn->close();
}

void TBaseDataModule::setConn(std::unique_ptr<DbSession> session)
{
    // Takes ownership and destroys the former session, so references obtained from session()
    // before this call are no longer valid.
    FConn = std::move(session);
    // SQL Server reads the statements' date literals day first.
    if (FConn && FConn->isOpen() && FConn->serverType() == ssMSSQL)
        FConn->execute(QStringLiteral("Set DateFormat DMY"));
}

DbSession &TBaseDataModule::session() const
{
    if (!FConn || !FConn->isOpen())
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
    return *FConn;
}

QString TBaseDataModule::ErrorFileName()
{
    return FileResolver::inProgramFolder(QStringLiteral("HATALI.SQL"));
}

sserverType TBaseDataModule::GetServerType()
{
    return FServerType;
}

void TBaseDataModule::AfterCreate() {}

bool TBaseDataModule::TableExists(const QString &tName)
{
    for (const QString &t : session().tables()) {
        if (t.compare(tName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TBaseDataModule::IndexExists(const QString &TN)
{
    // TN names an index; the catalog lists indexes per table.
    for (const QString &t : session().tables()) {
        for (const DbIndex &ix : session().indexes(t)) {
            if (ix.name.trimmed().compare(TN.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

int TBaseDataModule::ReadModulRight(int)
{
    return 15;
}

void TBaseDataModule::openQuery(const QString &SQL, TBaseQuery *Qry)
{
    (void)ExecQuery(SQL, true, Qry);
}

// With openExecute the statement is a select whose rows go to AQuery, and a failure is thrown
// again after being reported. Without it the text runs as a script, AQuery is not used, and a
// failure only returns false, so the caller has to test the result. A missing connection throws
// from session() in both cases, before any message or file.
bool TBaseDataModule::ExecQuery(const QString &statement, bool openExecute, TBaseQuery *AQuery)
{
    // A copy: the text may be the query's own SQL, which opening clears.
    const QString SQLStr = statement;
    TBaseQuery *query = AQuery ? AQuery : &tempQuery;
    DbSession &db = session();
    const bool mssql = FServerType == ssMSSQL;
    if (openExecute) {
        query->Close();
        query->SQL.clear();
        try {
            if (mssql && FInsertDateFormat)
                db.execute(QStringLiteral("Set DateFormat DMY"));
            query->SQL = SQLStr;
            query->Result = db.select(SQLStr);
            // Set only once the rows have arrived, so AssignFloatFieldFormat can rely on it before
            // reading the column types.
            query->Active = true;
        } catch (const KvError &e) {
            // A failed select gives up the whole open transaction, including earlier changes not
            // yet committed.
            if (db.inTransaction())
                db.rollback();
            // The failing statement is left in tempQuery even when another query was being opened.
            tempQuery.Close();
            tempQuery.SQL = SQLStr;
            MessageSink::current().Error(kCaption, SQLStr + QStringLiteral("\r\n\r\n") + errorText(ErrorFileName(), e.message()));
            saveErrorFile(SQLStr);
            throw;
        }
        return true;
    }
    try {
        if (mssql)
            db.execute(QStringLiteral("Set DateFormat DMY"));
        db.executeScript(SQLStr);
    } catch (const KvError &e) {
        tempQuery.Close();
        // Every line of the message is commented, so the file stays a script.
        tempQuery.SQL = ErrorFile::text(e.message(), SQLStr);
        MessageSink::current().Error(kCaption, errorText(ErrorFileName(), e.message()));
        saveErrorFile(tempQuery.SQL);
        return false;
    }
    return true;
}

// Returns the first column of the first row. No row or a null gives the empty value of the
// column's type: "Select Max(ID) from T" on an empty table yields 0 when the column is an integer.
// The query's own SQL and result are gone afterwards, so Q should not be one whose rows are still
// needed.
QVariant TBaseDataModule::GetDBValue(const QString &SQL, TBaseQuery *Q)
{
    TBaseQuery *query = Q ? Q : &tempQuery;
    openQuery(SQL, query);
    QVariant value;
    const DbResult &r = query->Result;
    if (r.rowCount() > 0 && r.columnCount() > 0 && !r.isNull(0, 0))
        value = r.value(0, 0);
    else
        value = emptyValueOf(r.columnCount() > 0 ? r.fieldType(0) : QMetaType());
    closeQ(query);
    return value;
}

void TBaseDataModule::closeQ(TBaseQuery *Q)
{
    TBaseQuery *query = Q ? Q : &tempQuery;
    query->Close();
    query->SQL.clear();
}

void TBaseDataModule::ReadAndFill(const QString &FTableName, const QString &FFieldName, TValueList &strs,
                                  const QString &sWhere, bool bClear, bool bAddIDObject, const QString &sObjectFldName)
{
    // Distinct covers the whole row, so with an object column one value can come back several
    // times: ("A", 1) and ("A", 2) are two rows.
    QString sql = bAddIDObject && !sObjectFldName.isEmpty()
                      ? QStringLiteral("Select Distinct(%1), %2 from %3").arg(FFieldName, sObjectFldName, FTableName)
                      : QStringLiteral("Select Distinct(%1) from %2").arg(FFieldName, FTableName);
    if (!sWhere.isEmpty())
        sql += QStringLiteral(" Where ") + sWhere;
    // The condition is already part of sql, and ReadAndFillQuery ignores its own condition
    // argument, so an empty one is passed.
    ReadAndFillQuery(sql, FFieldName, strs, QString(), bClear, bAddIDObject, sObjectFldName);
}

void TBaseDataModule::ReadAndFillQuery(const QString &Query, const QString &FFieldName, TValueList &strs,
                                       const QString &, bool bClear, bool bAddIDObject, const QString &sObjectFldName)
{
    // Opened directly: errors reach the caller without a file or a message.
    tempQuery.Close();
    tempQuery.SQL = Query;
    tempQuery.Result = session().select(Query);
    tempQuery.Active = true;
    ReadAndFillDataSet(tempQuery.Result, FFieldName, strs, bClear, bAddIDObject, sObjectFldName);
    closeQ(&tempQuery);
}

void TBaseDataModule::ReadAndFillDataSet(const DbResult &DataSet, const QString &FFieldName, TValueList &strs,
                                         bool bClear, bool bAddIDObject, const QString &sObjectFldName)
{
    FillDistinctValues(DataSet, FFieldName, strs, bClear, bAddIDObject ? sObjectFldName : QString());
}

void TBaseDataModule::SaveLog(int, int, int) {}

void TBaseDataModule::SaveLog(int, int, int, const QString &) {}

QString TBaseDataModule::ConnectionString()
{
    throw KvAbstractCallError(QStringLiteral("ConnectionString"));
}

void TBaseDataModule::CommitToDB()
{
    if (!FConn || !FConn->isOpen() || !FConn->inTransaction())
        return;
    try {
        FConn->commit();
    } catch (const KvError &) {
        // Ends the failed transaction so the session is not left inside it. The pending changes
        // are lost, and the caller sees a fixed text instead of the database's message.
        FConn->rollback();
        throw KvDatabaseError(QStringLiteral("Transaction Hatası"));
    }
}

QString TBaseDataModule::ReportFileName(const QString &FName) const
{
    QString name = FName.trimmed();
    // Any suffix counts: "liste" becomes "liste.fr3", while "liste.v2" stays as it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".fr3");
    if (!name.contains(u'/') && !name.contains(u'\\')) {
        if (sReportdir.isEmpty())
            return FileResolver::inProgramFolder(name);
        return FileResolver::resolve(sReportdir, name);
    }
    // A relative path is taken from the process's working folder, not from sReportdir.
    const QFileInfo info(name);
    return FileResolver::resolve(info.absolutePath(), info.fileName());
}

bool TBaseDataModule::LoadReport(const QString &FName)
{
    const QString file = ReportFileName(FName);
    if (!QFileInfo(file).isFile()) {
        // Emptied so that a later preview cannot show the report loaded before.
        report.Clear();
        return false;
    }
    report.LoadFromFile(file);
    return true;
}

void TBaseDataModule::PreviewReport(bool fOutline, bool viewInForm, const QString &FCaption)
{
    // Shown either way; in a form the report's own outline option holds, so
    // that a script's SetRaporOutLine before ShowReport is kept.
    if (!viewInForm)
        report.OutlineVisible = fOutline;
    ReportWindows::preview(report, FCaption);
}

void TBaseDataModule::DesignReport()
{
    ReportWindows::design(report);
}

// Only adds: parameters already there keep their values, and those the new text no longer names
// stay.
void TBaseDataModule::syncParams(ReportQuery &q)
{
    // A placeholder of the text without a parameter gets one, as the query
    // component made them from its SQL.
    for (const QString &name : scriptParameterNames(q.SQL))
        if (!q.param(name))
            q.Params << ReportParam{name, QString(), QVariant()};
}

void TBaseDataModule::SetQueryParam(const QString &qName, const QString &paramName, const QVariant &paramValue)
{
    // The value is set as a report variable even when no query has the given name. The query's
    // parameters are then synchronised first, so a placeholder not seen before can take the value
    // too.
    AddVariableToReport(paramName, paramValue);
    if (ReportQuery *q = report.Template.query(qName)) {
        syncParams(*q);
        if (ReportParam *p = q->param(paramName))
            p->Value = paramValue;
    }
}

void TBaseDataModule::SetQuerySQL(const QString &qName, const QString &SQL)
{
    if (ReportQuery *q = report.Template.query(qName)) {
        q->SQL = SQL;
        syncParams(*q);
    }
}

void TBaseDataModule::AddQuerySQL(const QString &qName, const QString &SQL)
{
    if (ReportQuery *q = report.Template.query(qName)) {
        // Joined by a line break, so the last word of one piece and the first of the next stay
        // apart and a trailing "--" comment ends with its line.
        q->SQL = q->SQL.isEmpty() ? SQL : q->SQL + u'\n' + SQL;
        syncParams(*q);
    }
}

void TBaseDataModule::SetViewCaption(const QString &vwName, const QString &cp)
{
    ReportObject *o = report.Template.object(vwName);
    if (!o)
        return;
    // A barcode takes its content from an expression, so the caption becomes a quoted literal with
    // inner quotes doubled: A'1 turns into 'A''1'.
    if (o->Kind == ReportObjectKind::Barcode)
        o->Expression = u'\'' + QString(cp).replace(QLatin1String("'"), QLatin1String("''")) + u'\'';
    else
        o->Text = cp;
}

void TBaseDataModule::AddVariableToReport(const QString &paramName, const QVariant &paramValue)
{
    report.SetVariable(paramName, paramValue);
}

void TBaseDataModule::AssignFloatFieldFormat(TBaseQuery *Q, const QString &fmt)
{
    TBaseQuery *query = Q ? Q : &tempQuery;
    if (!query->Active)
        return;
    const DbResult &r = query->Result;
    for (int c = 0; c < r.columnCount(); ++c) {
        const int type = r.fieldType(c).id();
        // Integer columns keep their display. The key is the case-folded field name, so a lookup
        // must fold the name the same way.
        if (type == QMetaType::Double || type == QMetaType::Float)
            query->DisplayFormats.insert(r.fieldName(c).toCaseFolded(), fmt);
    }
}
