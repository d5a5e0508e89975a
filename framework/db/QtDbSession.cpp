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
    return FOpen;
}

void QtDbSession::close()
{
    dropConnection();
    FOpen = false;
    FLost = false;
    FLostMessage.clear();
}

void QtDbSession::dropConnection()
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
    FServerVersion = QString();
}

void QtDbSession::open(const DbConnectionSettings &settings)
{
    close();
    if (settings.serverType == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirtilmemiş"));
    const bool odbc = ServerDialect::of(settings.serverType).qtDriver() == QLatin1String("QODBC")
                      || !settings.odbcDriver.isEmpty();
    // Built before anything is registered, so bad settings leave no connection behind.
    const QString connectionString = odbc ? OdbcConnectionString::forSettings(settings) : QString();
    FSettings = settings;
    FOdbcConnectionString = connectionString;
    FOdbcLoginTimeout = settings.loginTimeoutSeconds;
    FType = settings.serverType;
    FPassword = settings.password;
    connectAnew();
    FOpen = true;
}

void QtDbSession::openOdbc(sserverType type, const QString &connectionString, int loginTimeoutSeconds)
{
    close();
    if (type == ssNone)
        throw KvConfigError(QStringLiteral("Sunucu türü belirtilmemiş"));
    FSettings = DbConnectionSettings();
    FOdbcConnectionString = connectionString;
    FOdbcLoginTimeout = loginTimeoutSeconds;
    FType = type;
    FPassword.clear();
    connectAnew();
    FOpen = true;
}

void QtDbSession::connectAnew()
{
    const ClientLocale clientLocale;
    dropConnection();
    FConnectionName = newConnectionName();
    if (!FOdbcConnectionString.isEmpty()) {
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FConnectionName);
        FDb.setDatabaseName(FOdbcConnectionString);
        FDb.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(qMax(1, FOdbcLoginTimeout)));
    } else {
        const ServerDialect &d = ServerDialect::of(FType);
        FDb = QSqlDatabase::addDatabase(d.qtDriver(), FConnectionName);
        FDb.setDatabaseName(FSettings.database);
        if (d.serverConnection()) {
            FDb.setHostName(d.host(FSettings.server));
            if (FSettings.port > 0)
                FDb.setPort(FSettings.port);
            FDb.setUserName(FSettings.user);
            FDb.setPassword(FSettings.password);
        }
        FDb.setConnectOptions(d.connectOptions(qMax(1, FSettings.loginTimeoutSeconds)));
    }
    if (!FDb.isValid()) {
        dropConnection();
        throw KvDatabaseError(QStringLiteral("Veritabanı sürücüsü yüklenemedi"));
    }
    if (!FDb.open()) {
        const QString message = clean(QStringLiteral("Veritabanına bağlanılamadı: ") + serverMessage(FDb.lastError()));
        dropConnection();
        throw KvDatabaseError(message);
    }
    // The Firebird client puts its own stop-signal handlers in place on
    // connecting; they would cut this connection under a running statement.
    TerminationSignals::reinstall();
    try {
        setUpSession();
    } catch (...) {
        dropConnection();
        throw;
    }
}

void QtDbSession::reconnect()
{
    // The new connection's own set-up runs on it as on any other.
    FLost = false;
    FLostMessage.clear();
    try {
        connectAnew();
    } catch (const KvError &e) {
        FLost = true;
        FLostMessage = e.message();
        throw KvConnectionLost(e.message());
    }
}

bool QtDbSession::beginWork()
{
    if (FInTransaction) {
        if (FLost)
            throw KvConnectionLost(FLostMessage);
        return false;
    }
    if (FLost)
        reconnect();
    return true;
}

bool QtDbSession::answers()
{
    if (!FDb.isValid() || !FDb.isOpen())
        return false;
    // Firebird's statement outside a transaction runs in one of the
    // driver's that is never released (see beginStatementTransaction).
    const bool own = ServerDialect::of(FType).ownStatementTransactions() && !FInTransaction;
    if (own && !FDb.transaction())
        return false;
    bool ok;
    {
        QSqlQuery query(FDb);
        query.setForwardOnly(true);
        ok = query.exec(ServerDialect::of(FType).pingSql()) && query.next();
    }
    if (own) {
        if (ok)
            ok = FDb.commit();
        else
            FDb.rollback();
    }
    return ok;
}

void QtDbSession::markLost(const QSqlError &error)
{
    FLost = true;
    FLostMessage = clean(serverMessage(error));
    if (FLostMessage.isEmpty())
        FLostMessage = QStringLiteral("Veritabanı bağlantısı koptu");
}

bool QtDbSession::stillAnswers()
{
    if (!FOpen || FLost)
        return false;
    const ClientLocale clientLocale;
    if (answers())
        return true;
    // Within a transaction a refused statement may be what keeps the server
    // from answering (PostgreSQL), so only outside one is the connection
    // taken for lost.
    if (!FInTransaction)
        markLost(FDb.isValid() ? FDb.lastError() : QSqlError());
    return false;
}

void QtDbSession::failStatement(const QSqlError &error, const QString &sql, bool alone)
{
    if (FLost || (alone && !answers())) {
        if (!FLost)
            markLost(error);
        QString message = clean(serverMessage(error));
        throw KvConnectionLost(message.isEmpty() ? FLostMessage : message, sql);
    }
    fail(error, sql);
}

QString QtDbSession::serverVersion()
{
    if (FServerVersion.isNull()) {
        const QString sql = ServerDialect::of(FType).serverVersionSql();
        const QString version = sql.isEmpty() ? QString() : select(sql).value(0, 0).toString().trimmed();
        FServerVersion = version.isNull() ? QStringLiteral("") : version;
    }
    return FServerVersion;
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
    if (d.endConnectionSql(0).isEmpty() || !error.isValid())
        return;
    const qint64 abandoned = FAttachmentId;
    try {
        reconnect();
        if (abandoned > 0)
            execute(d.endConnectionSql(abandoned));
    } catch (const KvError &) {
        // The statement's error is the one to report; a connection that
        // cannot be made now is made before the next piece of work.
    }
}

void QtDbSession::startTransaction()
{
    const ClientLocale clientLocale;
    if (FInTransaction)
        throw KvDatabaseError(QStringLiteral("Açık bir işlem varken yeni işlem başlatılamaz"));
    beginWork();
    if (!FDb.transaction()) {
        const QSqlError error = FDb.lastError();
        if (answers())
            fail(error, QString(), QStringLiteral("İşlem başlatılamadı"));
        // Nothing was asked of the server before: a connection that went
        // away while the session stood idle is opened again and the
        // transaction begun there.
        markLost(error);
        reconnect();
        if (!FDb.transaction())
            failStatement(FDb.lastError(), QString(), true);
    }
    FInTransaction = true;
}

void QtDbSession::commit()
{
    const ClientLocale clientLocale;
    if (!FInTransaction)
        return;
    if (FLost) {
        FInTransaction = false;
        throw KvConnectionLost(FLostMessage);
    }
    if (!FDb.commit()) {
        const QSqlError error = FDb.lastError();
        // A transaction that could not be committed is not left open for a
        // later commit to finish.
        FDb.rollback();
        FInTransaction = false;
        // A commit the server did not answer may have gone through or not;
        // one it answered with a refusal (a trigger on the commit) did not.
        // Asked on this connection, before any other is made.
        if (!answers()) {
            markLost(error);
            const QString message = clean(serverMessage(error));
            throw KvConnectionLost(message.isEmpty() ? FLostMessage : message);
        }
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
    // A lost connection took its transaction with it: the server keeps
    // nothing of it.
    if (FLost)
        return;
    if (!FDb.rollback()) {
        const QSqlError error = FDb.lastError();
        if (!answers()) {
            markLost(error);
            return;
        }
        fail(error, QString(), QStringLiteral("İşlem geri alınamadı"));
    }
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

bool QtDbSession::endStatementTransaction(bool own, bool ok)
{
    if (!own)
        return false;
    if (ok) {
        commit();
        return true;
    }
    FInTransaction = false;
    if (FLost)
        return false;
    if (FDb.rollback())
        return true;
    const QSqlError error = FDb.lastError();
    if (!answers()) {
        markLost(error);
        return false;
    }
    releaseAbandonedTransaction(error);
    return true;
}

bool QtDbSession::askedAgain(const QSqlError &error, bool alone, bool own, int attempt)
{
    // Only where the query itself was the first request of a piece of work
    // of its own: elsewhere the transaction begun first has found out.
    if (!alone || own || FLost)
        return false;
    if (answers())
        return false;
    markLost(error);
    if (attempt > 0)
        return false;
    reconnect();
    return true;
}

DbResult QtDbSession::select(const QString &sql)
{
    const ClientLocale clientLocale;
    const bool alone = beginWork();
    for (int attempt = 0;; ++attempt) {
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
        const bool answered = endStatementTransaction(own, ok);
        if (ok)
            return result;
        // A query does nothing: asked again once the connection that went
        // away while the session stood idle is opened again.
        if (askedAgain(error, alone, own, attempt))
            continue;
        failStatement(error, sql, alone && !answered);
    }
}

void QtDbSession::forEachRow(const QString &sql, const std::function<void(const DbRow &)> &each)
{
    const ClientLocale clientLocale;
    const bool alone = beginWork();
    for (int attempt = 0;; ++attempt) {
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
        const bool answered = endStatementTransaction(own, ok);
        if (ok)
            return;
        // Asked again only before any row reached the caller.
        if (row.number() < 0 && askedAgain(error, alone, own, attempt))
            continue;
        failStatement(error, sql, alone && !answered);
    }
}

void QtDbSession::execute(const QString &sql)
{
    const ClientLocale clientLocale;
    const bool alone = beginWork();
    const bool own = beginStatementTransaction();
    QSqlError error;
    bool ok;
    {
        QSqlQuery query(FDb);
        ok = runBatch(query, sql, error);
    }
    const bool answered = endStatementTransaction(own, ok);
    if (!ok)
        failStatement(error, sql, alone && !answered);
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
        } catch (const KvConnectionLost &) {
            throw;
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
    else
        beginWork();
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
                if (FLost)
                    throw KvConnectionLost(e.message(), statements.at(from));
                throw DbScriptError(e.message(), script, statements.at(from), int(from));
            }
        }
    }
    if (ownTransaction)
        commit();
}
