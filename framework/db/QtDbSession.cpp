#include "QtDbSession.h"

#include "MssqlScript.h"
#include "OdbcConnectionString.h"
#include "ScriptSplitter.h"
#include "TerminationSignals.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include <atomic>

#include <clocale>
#include <locale.h>

namespace {
QString newConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kv_db_session_%1").arg(++counter);
}

// The database client libraries read their configuration and connection
// strings with the C library's case rules, and under a Turkish locale "i" and
// "I" are not the same letter: unixODBC then finds no "Driver" keyword and
// libfbclient rejects its own databases.conf. Every call into a driver runs
// with the C.UTF-8 rules of this thread and gives the locale back afterwards.
class ClientLocale {
public:
    ClientLocale()
    {
        static const locale_t client = [] {
            locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
            return l ? l : newlocale(LC_ALL_MASK, "C", locale_t(0));
        }();
        if (client)
            FPrevious = uselocale(client);
    }
    ~ClientLocale()
    {
        if (FPrevious)
            uselocale(FPrevious);
    }
    ClientLocale(const ClientLocale &) = delete;
    ClientLocale &operator=(const ClientLocale &) = delete;

    // The locale of before back for one scope inside a ClientLocale's.
    class Suspended {
    public:
        explicit Suspended(const ClientLocale &outer)
        {
            if (outer.FPrevious)
                FClient = uselocale(outer.FPrevious);
        }
        ~Suspended()
        {
            if (FClient)
                uselocale(FClient);
        }
        Suspended(const Suspended &) = delete;
        Suspended &operator=(const Suspended &) = delete;

    private:
        locale_t FClient = locale_t(0);
    };

private:
    locale_t FPrevious = locale_t(0);
};

QString serverMessage(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}
} // namespace

QtDbSession::QtDbSession() = default;

QtDbSession::~QtDbSession()
{
    close();
}

bool QtDbSession::isOpen() const
{
    return FDb.isValid() && FDb.isOpen();
}

void QtDbSession::close()
{
    const ClientLocale clientLocale;
    if (FDb.isValid())
        FDb.close();
    FDb = QSqlDatabase();
    if (!FConnectionName.isEmpty())
        QSqlDatabase::removeDatabase(FConnectionName);
    FConnectionName.clear();
    FInTransaction = false;
    FAttachmentId = 0;
}

void QtDbSession::open(const DbConnectionSettings &settings)
{
    const ClientLocale clientLocale;
    close();
    FSettings = settings;
    FFromSettings = true;
    if (settings.serverType == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirtilmemiş"));
    const bool odbc = ServerDialect::of(settings.serverType).qtDriver() == QLatin1String("QODBC")
                      || !settings.odbcDriver.isEmpty();
    if (odbc) {
        // Built before anything is registered, so bad settings leave no connection behind.
        const QString connectionString = OdbcConnectionString::forSettings(settings);
        FType = settings.serverType;
        FConnectionName = newConnectionName();
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FConnectionName);
        FDb.setDatabaseName(connectionString);
        FDb.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=")
                              + QString::number(qMax(1, settings.loginTimeoutSeconds)));
        openPrepared(settings.password);
        return;
    }
    FType = settings.serverType;
    FConnectionName = newConnectionName();
    const ServerDialect &d = ServerDialect::of(FType);
    FDb = QSqlDatabase::addDatabase(d.qtDriver(), FConnectionName);
    FDb.setDatabaseName(settings.database);
    if (d.serverConnection()) {
        FDb.setHostName(d.host(settings.server));
        if (settings.port > 0)
            FDb.setPort(settings.port);
        FDb.setUserName(settings.user);
        FDb.setPassword(settings.password);
    }
    FDb.setConnectOptions(d.connectOptions(qMax(1, settings.loginTimeoutSeconds)));
    openPrepared(settings.password);
}

void QtDbSession::openOdbc(sserverType type, const QString &connectionString, int loginTimeoutSeconds)
{
    const ClientLocale clientLocale;
    close();
    FFromSettings = false;
    if (type == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirtilmemiş"));
    FType = type;
    FConnectionName = newConnectionName();
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FConnectionName);
    FDb.setDatabaseName(connectionString);
    FDb.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(qMax(1, loginTimeoutSeconds)));
    openPrepared(QString());
}

void QtDbSession::openPrepared(const QString &password)
{
    FPassword = password;
    if (!FDb.isValid()) {
        close();
        throw KvDatabaseError(QStringLiteral("Veritabanı sürücüsü yüklenemedi"));
    }
    if (!FDb.open()) {
        const QString message = clean(QStringLiteral("Veritabanına bağlanılamadı: ") + serverMessage(FDb.lastError()));
        close();
        throw KvDatabaseError(message);
    }
    // The Firebird client puts its own stop-signal handlers in place on
    // connecting; they would cut this connection under a running statement.
    TerminationSignals::reinstall();
    try {
        setUpSession();
    } catch (...) {
        close();
        throw;
    }
}

void QtDbSession::setUpSession()
{
    const ServerDialect &d = ServerDialect::of(FType);
    for (const QString &statement : d.sessionSetup())
        execute(statement);
    const QString connectionId = d.connectionIdSql();
    if (!connectionId.isEmpty())
        FAttachmentId = select(connectionId).value(0, 0).toLongLong();
}

QString QtDbSession::clean(const QString &text) const
{
    QString result = text;
    if (FPassword.size() >= 3)
        result.replace(FPassword, QStringLiteral("***"));
    return result;
}

void QtDbSession::fail(const QSqlError &error, const QString &sql, const QString &what) const
{
    QString message = clean(serverMessage(error));
    if (message.isEmpty())
        message = what.isEmpty() ? QStringLiteral("Veritabanı hatası") : what;
    throw KvDatabaseError(message, sql);
}

void QtDbSession::releaseAbandonedTransaction(const QSqlError &error)
{
    // When Firebird refuses a commit (an update conflict on the system tables
    // between two schema changes, for example), QIBASE forgets the transaction
    // handle without rolling the transaction back. The transaction stays open
    // on the server with its locks, the connection can no longer be detached,
    // and the next statement that needs those locks waits for ever. The session
    // connects anew and ends the old attachment through the monitoring tables,
    // which rolls its transaction back.
    const ServerDialect &d = ServerDialect::of(FType);
    if (d.endConnectionSql(0).isEmpty() || !error.isValid() || !FFromSettings)
        return;
    const qint64 abandoned = FAttachmentId;
    const DbConnectionSettings settings = FSettings;
    close();
    try {
        open(settings);
        if (abandoned > 0)
            execute(d.endConnectionSql(abandoned));
    } catch (const KvError &) {
        // The statement's error is the one to report.
    }
}

void QtDbSession::startTransaction()
{
    const ClientLocale clientLocale;
    if (FInTransaction)
        throw KvDatabaseError(QStringLiteral("Açık bir işlem varken yeni işlem başlatılamaz"));
    if (!FDb.transaction())
        fail(FDb.lastError(), QString(), QStringLiteral("İşlem başlatılamadı"));
    FInTransaction = true;
}

void QtDbSession::commit()
{
    const ClientLocale clientLocale;
    if (!FInTransaction)
        return;
    if (!FDb.commit()) {
        const QSqlError error = FDb.lastError();
        // A transaction that could not be committed is not left open for a
        // later commit to finish.
        FDb.rollback();
        FInTransaction = false;
        releaseAbandonedTransaction(error);
        fail(error, QString(), QStringLiteral("İşlem onaylanamadı"));
    }
    FInTransaction = false;
}

void QtDbSession::rollback()
{
    const ClientLocale clientLocale;
    if (!FInTransaction)
        return;
    FInTransaction = false;
    if (!FDb.rollback())
        fail(FDb.lastError(), QString(), QStringLiteral("İşlem geri alınamadı"));
}

bool QtDbSession::runBatch(QSqlQuery &query, const QString &sql, QSqlError &error)
{
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        error = query.lastError();
        return false;
    }
    // QtSql reports success for a batch whose later statement failed unless
    // every result is read: a failing statement's error arrives with its result.
    do {
        if (query.isSelect()) {
            while (query.next()) {
            }
        }
        if (query.lastError().isValid()) {
            error = query.lastError();
            return false;
        }
    } while (query.nextResult());
    error = query.lastError();
    return !error.isValid();
}

namespace {
// Whether a result column of the driver's type is fixed-length text (CHAR),
// whose values come padded with blanks that are no part of the value.
bool padsText(const QString &driver, int type)
{
    if (driver == QLatin1String("QIBASE"))
        return (type & ~1) == 452; // SQL_TEXT (the low bit: nullable); also a CASE of text literals,
                                   // padded to its length in bytes
    if (driver == QLatin1String("QPSQL"))
        return type == 1042; // bpchar
    if (driver == QLatin1String("QODBC"))
        return type == 1 || type == -8; // SQL_CHAR, SQL_WCHAR
    return false;                       // MariaDB and SQLite give CHAR without the blanks
}
} // namespace

bool QtDbSession::readRows(const QString &sql, DbRow &row, const std::function<void(DbRow &)> &each,
                           QSqlError &error)
{
    QSqlQuery query(FDb);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        error = query.lastError();
        return false;
    }
    // A batch that writes before its SELECT answers row counts first (SQL
    // Server does unless NOCOUNT is on): the rows asked for are those of the
    // first result that has columns.
    bool more = true;
    while (more && !query.isSelect()) {
        if (query.lastError().isValid()) {
            error = query.lastError();
            return false;
        }
        more = query.nextResult();
    }
    const QSqlRecord record = query.record();
    QStringList names;
    QList<QMetaType> types;
    QList<int> lengths;
    std::vector<bool> padded;
    names.reserve(record.count());
    types.reserve(record.count());
    lengths.reserve(record.count());
    const QString driver = FDb.driverName();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        names << field.name();
        types << field.metaType();
        lengths << field.length();
        padded.push_back(padsText(driver, field.typeID()));
    }
    DbResult columns = names == FLastColumns.fieldNames() ? FLastColumns : DbResult(names);
    columns.setFieldTypes(types);
    columns.setFieldLengths(lengths);
    FLastColumns = columns;
    row = DbRow(std::move(columns));
    const int count = int(names.size());
    for (int number = 0; more && query.next(); ++number) {
        for (int i = 0; i < count; ++i) {
            QVariant value = query.value(i);
            // A fixed-length text reaches its readers as stored, without the
            // blanks that only fill it up to its length.
            if (padded[size_t(i)] && value.typeId() == QMetaType::QString) {
                QString text = value.toString();
                qsizetype end = text.size();
                while (end > 0 && text.at(end - 1) == u' ')
                    --end;
                if (end < text.size()) {
                    text.truncate(end);
                    value = text;
                }
            }
            row.swapValue(i, value);
        }
        row.setNumber(number);
        each(row);
    }
    // The rest of a batch is read too, so that a later failure is not lost.
    while (more) {
        if (query.lastError().isValid()) {
            error = query.lastError();
            return false;
        }
        if (query.isSelect()) {
            while (query.next()) {
            }
        }
        more = query.nextResult();
    }
    error = query.lastError();
    return !error.isValid();
}

// QIBASE runs a statement outside a transaction in one of its own that it
// neither rolls back when the statement fails nor releases when the commit
// fails: the transaction stays open with its locks, and the next statement's
// wait on them never ends. On Firebird the session therefore runs each such
// statement in a transaction it commits or rolls back itself.
bool QtDbSession::beginStatementTransaction()
{
    if (!ServerDialect::of(FType).ownStatementTransactions() || FInTransaction)
        return false;
    startTransaction();
    return true;
}

void QtDbSession::endStatementTransaction(bool own, bool ok)
{
    if (!own)
        return;
    if (ok) {
        commit();
        return;
    }
    FInTransaction = false;
    if (!FDb.rollback())
        releaseAbandonedTransaction(FDb.lastError());
}

DbResult QtDbSession::select(const QString &sql)
{
    const ClientLocale clientLocale;
    const bool own = beginStatementTransaction();
    DbResult result;
    QSqlError error;
    DbRow row;
    const bool ok = readRows(
        sql, row,
        [&result](DbRow &r) {
            if (r.number() == 0)
                result = r.columns();
            for (int i = 0; i < r.columnCount(); ++i)
                result.append(r.takeValue(i));
        },
        error);
    if (row.number() < 0)
        result = row.columns();
    endStatementTransaction(own, ok);
    if (!ok)
        fail(error, sql);
    return result;
}

void QtDbSession::forEachRow(const QString &sql, const std::function<void(const DbRow &)> &each)
{
    const ClientLocale clientLocale;
    const bool own = beginStatementTransaction();
    QSqlError error;
    DbRow row;
    bool ok = false;
    try {
        ok = readRows(
            sql, row,
            [&](DbRow &r) {
                // The caller's own work runs under the caller's locale.
                const ClientLocale::Suspended callers(clientLocale);
                each(r);
            },
            error);
    } catch (...) {
        // The reading ended early: the query is freed, its transaction ended.
        endStatementTransaction(own, false);
        throw;
    }
    endStatementTransaction(own, ok);
    if (!ok)
        fail(error, sql);
}

void QtDbSession::execute(const QString &sql)
{
    const ClientLocale clientLocale;
    const bool own = beginStatementTransaction();
    QSqlError error;
    bool ok;
    {
        QSqlQuery query(FDb);
        ok = runBatch(query, sql, error);
    }
    endStatementTransaction(own, ok);
    if (!ok)
        fail(error, sql);
}

QStringList QtDbSession::scriptStatements(const QString &script) const
{
    if (script.trimmed().isEmpty())
        return {};
    if (sendsWhole())
        return {FType == ssMSSQL ? MssqlScript::wrap(script) : script};
    return ScriptSplitter::split(script, dialect());
}

bool QtDbSession::sendsWhole() const
{
    return FScriptMode == ScriptMode::Whole || (FScriptMode == ScriptMode::Auto && FType == ssMSSQL);
}

void QtDbSession::executeStatements(const QString &script, const QStringList &statements)
{
    if (sendsWhole()) {
        executeScript(script);
        return;
    }
    const ClientLocale clientLocale;
    runStatements(script, statements, FType == ssFirebird);
}

qsizetype QtDbSession::blockEnd(const QStringList &statements, qsizetype from)
{
    // Blocks stay small: the server's work to compile one grows faster than
    // its statements (a 10-line invoice went in fastest in blocks of two to
    // eight), and far inside its limit of 256 tables named a request.
    constexpr qsizetype kStatementsABlock = 4;
    constexpr qsizetype kCharactersABlock = 16000;
    qsizetype to = from + 1;
    qsizetype characters = statements.at(from).size();
    while (to < statements.size() && to - from < kStatementsABlock
           && characters + statements.at(to).size() <= kCharactersABlock)
        characters += statements.at(to++).size();
    return to;
}

bool QtDbSession::runBlock(const QStringList &statements, qsizetype from, qsizetype to)
{
    // Each statement ends on a line of its own: a comment at its end cannot
    // take the terminator with it.
    QString block = QStringLiteral("EXECUTE BLOCK AS BEGIN\n");
    for (qsizetype i = from; i < to; ++i)
        block += statements.at(i) + QStringLiteral("\n;\n");
    block += QStringLiteral("END");
    // A block answers nothing to read: QIBASE takes it for a procedure with
    // a result and must not be asked for rows.
    QSqlQuery query(FDb);
    query.setForwardOnly(true);
    return query.exec(block);
}

void QtDbSession::executeScript(const QString &script)
{
    const ClientLocale clientLocale;
    const QStringList statements = scriptStatements(script);
    if (statements.isEmpty())
        return;
    const bool wrapped = FType == ssMSSQL && FScriptMode != ScriptMode::Split;
    if (wrapped) {
        const QString batch = statements.first();
        try {
            execute(batch);
        } catch (const KvDatabaseError &e) {
            // Errors that end the batch before its CATCH runs leave the
            // wrapper's transaction open; it must not be committed later.
            try {
                execute(MssqlScript::rollbackOpenTransaction());
            } catch (const KvError &) {
                // The batch's own error is the one to report.
            }
            throw DbScriptError(e.message(), batch, batch, -1);
        }
        return;
    }
    runStatements(script, statements);
}

void QtDbSession::runStatements(const QString &script, const QStringList &statements, bool inBlocks)
{
    if (statements.isEmpty())
        return;
    const bool ownTransaction = !FInTransaction;
    if (ownTransaction)
        startTransaction();
    // With `inBlocks` (Firebird, which takes one statement a request, each
    // costing a prepare and an execute), runs of statements go as one
    // EXECUTE BLOCK: the same statements in the same order and transaction,
    // in two round trips. A block is all or nothing (the server undoes a
    // failed request), so when one fails its statements run again one by
    // one: the statement that fails alone is reported with its own error, as
    // if they had never been joined, and a block the server refuses as a
    // whole (a statement no block may hold, a name taken for a variable)
    // costs time, not rows.
    for (qsizetype from = 0; from < statements.size();) {
        const qsizetype to = inBlocks ? blockEnd(statements, from) : from + 1;
        if (to - from > 1 && runBlock(statements, from, to)) {
            from = to;
            continue;
        }
        for (; from < to; ++from) {
            try {
                execute(statements.at(from));
            } catch (const KvDatabaseError &e) {
                if (ownTransaction) {
                    try {
                        rollback();
                    } catch (const KvError &) {
                        // The statement's error is the one to report.
                    }
                }
                throw DbScriptError(e.message(), script, statements.at(from), int(from));
            }
        }
    }
    if (ownTransaction)
        commit();
}
