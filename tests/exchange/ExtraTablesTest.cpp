// The extra tables checked and created on real servers through the "-U" path.
#include "DbTestSupport.h"
#include "QtDbSession.h"
#include "ServerDialect.h"
#include "SqlLiteral.h"
#include "TablolarDatabase.h"
#include "TestSupport.h"
#include "kvUniDM.h"
#include "sqliteDataMod.h"

#include <QSet>

#include <optional>

namespace {
// Stands in for a real connector: the test chooses the table prefix, and the check of the extra
// fields is replaced by a counter, so that the table check runs alone and its call can be proved.
class PrefixConnector : public TkvUniversalDataMod {
public:
    explicit PrefixConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    // The period prefix is the plain one with "D_" added: k42_ becomes k42_D_, and an empty prefix
    // becomes D_. The second argument makes no difference here.
    QString GetTablePrefix(bool addDonem, bool) override { return addDonem ? prefix + QStringLiteral("D_") : prefix; }
    void checkExtraFields() override { ++extraFieldChecks; }
    QString prefix;
    int extraFieldChecks = 0;
};

using ServerCase = TestServer;

// The duplicate log's index on these servers: the salesman and the time the
// duplicate test seeks by, then the columns it compares besides.
const QStringList kLogIndexColumns{QStringLiteral("PERSONEL"), QStringLiteral("TARIH"), QStringLiteral("CARIID"),
                                   QStringLiteral("MODUL"), QStringLiteral("TUTAR")};

// Each test starts and ends without the extra tables. SetUp opens the session, gives it to the
// connector and then drops what is there, an order dropAll() depends on because it works through
// that connection.
class ExtraTableServers : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        DbConnectionSettings s;
        // A skip leaves SetUp before the connector exists, and TearDown still runs. That is why
        // TearDown tests dm before it touches the database.
        if (!testServerSettings(GetParam(), home.file(QStringLiteral("erp.sqlite")), s))
            GTEST_SKIP() << "no server settings"; // serverSettings recorded the failure
        auto session = std::make_unique<QtDbSession>();
        session->open(s);
        dm.reset(TkvUniversalDataMod::Create<PrefixConnector>());
        // Firebird 3 names are at most 31 characters and the index names
        // already use them all: its tables carry no prefix, as with 4M1A.
        dm->prefix = GetParam().type == ssFirebird
                         ? QString()
                         : QStringLiteral("k%1_").arg(QCoreApplication::applicationPid());
        dm->setConn(std::move(session));
        // Clears what an interrupted run may have left behind. That matters most on Firebird,
        // where the names carry no process number and are the same in every run.
        dropAll();
    }
    void TearDown() override
    {
        if (dm && dm->conn())
            dropAll();
    }
    void dropAll()
    {
        // The "-D" switch makes a second set of tables under the period prefix, so both sets have
        // to go.
        for (const QString &prefix : {dm->prefix, dm->prefix + QStringLiteral("D_")}) {
            for (const SchemaTable &t : ExtraTables()) {
                // Each drop has its own try, so a table that does not exist does not keep the
                // following ones from being dropped.
                try {
                    db().execute(QStringLiteral("DROP TABLE ") + prefix + t.name);
                } catch (const KvError &) {
                }
            }
        }
        // On Firebird a generator outlives the table it numbers. One left over would go on from
        // its old value, and the first numbers expected below would be wrong.
        if (GetParam().type == ssFirebird) {
            for (const SchemaGenerator &g : ExtraTableGenerators()) {
                try {
                    db().execute(QStringLiteral("DROP SEQUENCE ") + g.name);
                } catch (const KvError &) {
                }
            }
        }
    }
    qint64 value(const QString &sql) { return db().select(sql).value(0, 0).toLongLong(); }
    // The columns of the table's index of that name, in key order and in
    // capitals; empty when the table has no such index.
    QStringList indexColumns(const QString &table, const QString &index)
    {
        // Names are trimmed because Firebird's catalog pads them with blanks, and compared without
        // case because servers fold unquoted names differently. Joining and splitting again is
        // just a way to put the whole list in capitals.
        for (const DbIndex &i : db().indexes(table))
            if (i.name.trimmed().compare(index, Qt::CaseInsensitive) == 0)
                return i.columns.join(u',').toUpper().split(u',');
        return {};
    }
    DbSession &db() { return *dm->conn(); }
    // The names come back without the prefix and in capitals. A plain prefix such as k42_ also
    // matches the period tables of k42_D_, so the plain set has to be compared before the "-D" run
    // creates the others.
    QStringList tablesWith(const QString &prefix)
    {
        QStringList found;
        for (const QString &t : db().tables()) {
            if (t.startsWith(prefix, Qt::CaseInsensitive))
                found << t.mid(prefix.size()).toUpper();
        }
        found.sort();
        return found;
    }
    // The pointer leads into the caller's list and is good only while that list lives, so keep the
    // list in a variable and don't pass a temporary. Null means that there is no such column.
    const DbColumn *column(const QList<DbColumn> &cols, const char *name)
    {
        for (const DbColumn &c : cols)
            if (c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }

    // Declared before the connector so that it outlives it: the SQLite database lies in this
    // folder and must be closed before the folder is removed.
    TempProgramFolder home;
    std::unique_ptr<PrefixConnector> dm;
};
} // namespace

TEST_P(ExtraTableServers, CreatedWidenedAndIndexedByTheStartupSwitch)
{
    const sserverType type = GetParam().type;
    const QString p = dm->prefix;
    // An older installation: the visit table without most columns and with a
    // short note column.
    db().execute(QStringLiteral("CREATE TABLE %1TBLKVZIYARET (ID INTEGER, ACIKLAMA VARCHAR(64))").arg(p));
    if (type == ssFirebird) {
        // GPS points up to key 7 and no generator; the activity log's
        // generator is there already and further along.
        db().execute(QStringLiteral("CREATE TABLE TBLGPSDATA (ID INTEGER NOT NULL PRIMARY KEY, TARIH TIMESTAMP)"));
        // The keys leave a gap on purpose: the new generator must go by the largest key, 7, and
        // not by the number of rows, 2.
        for (int id : {3, 7})
            db().execute(QStringLiteral("INSERT INTO TBLGPSDATA (ID) VALUES (%1)").arg(id));
        db().execute(QStringLiteral("CREATE SEQUENCE TBLLOG_ID"));
        // Moves the generator on by 40. The draw near the end of the test must then give 41; a
        // generator made anew would start low again.
        db().execute(QStringLiteral("SELECT GEN_ID(TBLLOG_ID, 40) FROM RDB$DATABASE"));
    }

    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    // The startup check calls the extra field check once; the connector's override counted it.
    EXPECT_EQ(dm->extraFieldChecks, 1);
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');

    QStringList expected;
    for (const SchemaTable &t : ExtraTables())
        expected << t.name;
    expected.sort();
    // Without a prefix the list holds whatever else is in the database too, so each expected table
    // is looked up in it. With a prefix the two lists must be equal, which also shows up a table
    // too many.
    if (p.isEmpty()) {
        const QStringList all = tablesWith(QString());
        const QSet<QString> have(all.begin(), all.end());
        for (const QString &t : expected)
            EXPECT_TRUE(have.contains(t)) << t;
    } else {
        EXPECT_EQ(tablesWith(p), expected);
    }

    // Every column of every definition is there.
    for (const SchemaTable &t : ExtraTables()) {
        const QList<DbColumn> cols = db().columns(p + t.name);
        // A definition is a list of columns separated by semicolons, and the part of each before
        // its first colon is the name.
        for (const QString &c : t.columns.split(u';'))
            EXPECT_NE(column(cols, c.section(u':', 0, 0).toLatin1().constData()), nullptr) << t.name << " " << c;
    }
    const QList<DbColumn> visit = db().columns(p + QStringLiteral("TBLKVZIYARET"));
    ASSERT_NE(column(visit, "ACIKLAMA"), nullptr);
    if (type != ssSQLite) { // SQLite cannot change a column; its lengths do not limit text
        // The note column was made with 64 characters above, so 255 shows that an existing column
        // was widened.
        EXPECT_EQ(column(visit, "ACIKLAMA")->charLength, 255);
    }
    // The old table had no such column; the check added it to the table already there.
    EXPECT_NE(column(visit, "TARIH"), nullptr);

    const QList<DbIndex> ix = db().indexes(p + QStringLiteral("TBLKVPERSONELIADE"));
    bool found = false;
    for (const DbIndex &i : ix) {
        // The index name carries the prefix as well as the table name does. The column order is
        // part of the check, because it decides which searches the index can serve.
        if (i.name.trimmed().compare(p + QStringLiteral("TBLKVPERSONELIADE_PERSONEL"), Qt::CaseInsensitive) == 0) {
            found = true;
            EXPECT_EQ(i.columns.join(u',').toUpper(), QStringLiteral("TARIH,PERSONEL"));
        }
    }
    EXPECT_TRUE(found) << "index with the prefix";
    EXPECT_EQ(indexColumns(p + QStringLiteral("TBLKVONLINEDATA"), p + QStringLiteral("KVIX_TBLKVONLINEDATA")),
              kLogIndexColumns)
        << "the duplicate log's index on a new database";

    // A table created by the check takes rows and numbers them itself.
    db().execute(QStringLiteral("INSERT INTO %1TBLLOG (ISLEM, MODUL, PLASIYER, CARIID, LONGITUDE, LATITUDE, ISLEMTUTARI, "
                                "TOPLAMMIKTAR) VALUES (1, 12, 3, 4, 29.1234, 41.5678, 10.5, 2)")
                     .arg(p));
    // The insert named neither ID nor TARIH, so a value in either comes from the table's own
    // numbering or default.
    const DbResult row = db().select(QStringLiteral("SELECT ID, TARIH, LATITUDE FROM %1TBLLOG").arg(p));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_FALSE(row.isNull(0, QStringLiteral("ID")));
    if (type != ssFirebird && type != ssSQLite) { // no current-time default there
        EXPECT_FALSE(row.isNull(0, QStringLiteral("TARIH")));
    }
    EXPECT_DOUBLE_EQ(row.value(0, QStringLiteral("LATITUDE")).toDouble(), 41.5678);

    if (type == ssFirebird) {
        // The generators that the GPS import, the bonus payment and the log
        // name: a missing one starts past its table's largest key.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME IN "
                                       "('TBLGPSDATA_GEN', 'TBLPRIMODEME_GEN', 'TBLLOG_ID')")),
                  3);
        // The largest key in the table is 7, so the first number drawn is 8 and cannot collide
        // with a stored row.
        EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(TBLGPSDATA_GEN, 1) FROM RDB$DATABASE")), 8);
        // No rows were stored for this one, so its first number is 1.
        EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(TBLPRIMODEME_GEN, 1) FROM RDB$DATABASE")), 1);
        EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(TBLLOG_ID, 1) FROM RDB$DATABASE")), 41) << "an existing one is kept";
    }

    // A second check finds nothing to change and rebuilds the indexes.
    dm->checkExtraTable();
    if (type == ssFirebird) {
        // The draw above took 1. A second check that made the generator again would give 1 once
        // more, where 2 is expected.
        EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(TBLPRIMODEME_GEN, 1) FROM RDB$DATABASE")), 2)
            << "a second check leaves the generators alone";
    }
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');
    // The row stored before the second check is still there, so the table was not dropped and made
    // again.
    EXPECT_EQ(db().select(QStringLiteral("SELECT COUNT(*) FROM %1TBLLOG").arg(p)).value(0, 0).toInt(), 1);

    // Left out where the prefix is empty, as on Firebird: "D_" would lengthen index names that
    // already fill the limit.
    if (!p.isEmpty()) {
        dm->setCommandLineArguments({QStringLiteral("-U"), QStringLiteral("-D")});
        dm->checkExtraTable();
        EXPECT_EQ(tablesWith(p + QStringLiteral("D_")), expected) << "period prefix";
    }
}

TEST_P(ExtraTableServers, TheDuplicateLogOfAnExistingDatabaseGetsItsIndexOnce)
{
    const sserverType type = GetParam().type;
    const QString p = dm->prefix;
    const QString log = p + QStringLiteral("TBLKVONLINEDATA");
    const QString index = p + QStringLiteral("KVIX_TBLKVONLINEDATA");
    // A customer's database: the log as an older check made it, with rows,
    // and without the index.
    db().execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, MODUL INTEGER, PERSONEL INTEGER, "
                                "CARIID INTEGER, TARIH TIMESTAMP, TUTAR DECIMAL(18, 4), ISTIYOR INTEGER)")
                     .arg(log));
    db().execute(QStringLiteral("INSERT INTO %1 (ID, MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR) VALUES "
                                "(1, 2, 5, 40, '2026-03-02 10:15:00', 1250.5, 0)")
                     .arg(log));
    db().execute(QStringLiteral("INSERT INTO %1 (ID, MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR) VALUES "
                                "(2, 3, 5, 41, '2026-03-02 11:40:00', 0, 1)")
                     .arg(log));
    // The old table must really lack the index, or the checks after the startup switch would prove
    // nothing.
    ASSERT_TRUE(indexColumns(log, index).isEmpty());

    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');
    EXPECT_EQ(indexColumns(log, index), kLogIndexColumns);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)), 2);

    // A second check finds the index and leaves it as it is.
    dm->checkExtraTable();
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');
    // Counts the entries of that name instead of stopping at the first, so a second index beside
    // the old one would be noticed.
    int named = 0;
    for (const DbIndex &i : db().indexes(log))
        named += i.name.trimmed().compare(index, Qt::CaseInsensitive) == 0 ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(indexColumns(log, index), kLogIndexColumns);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)), 2);

    // One of the name over other columns, as a hand could have left it, is
    // made again over the right ones.
    db().execute(ServerDialect::of(type).dropIndex(index, log));
    db().execute(QStringLiteral("CREATE INDEX %1 ON %2 (MODUL)").arg(index, log));
    // Confirms the wrong index is in place. An index check that went by name alone would leave it
    // so.
    ASSERT_EQ(indexColumns(log, index), QStringList{QStringLiteral("MODUL")});
    dm->checkExtraTable();
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');
    EXPECT_EQ(indexColumns(log, index), kLogIndexColumns);

    // The duplicate test seeks the index by the salesman and the minute.
    const QString test = dm->checkKVDataSQL(2, 5, 40, DateTimeConv::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30))),
                                            1250.5, false, QString());
    EXPECT_EQ(value(test), 1) << test.toStdString();
    if (type == ssSQLite) {
        const DbResult plan = db().select(QStringLiteral("EXPLAIN QUERY PLAN ") + test);
        ASSERT_EQ(plan.rowCount(), 1);
        // The plan must seek by equality on the salesman and by a range on the time. A condition
        // wrapped around the TARIH column, or an index in another order, would shorten this text
        // and fail the test.
        EXPECT_TRUE(plan.value(0, QStringLiteral("detail"))
                        .toString()
                        .endsWith(QStringLiteral("INDEX %1 (PERSONEL=? AND TARIH>? AND TARIH<?)").arg(index)))
            << plan.value(0, QStringLiteral("detail")).toString().toStdString();
    } else if (type == ssPostgre) {
        // With two rows PostgreSQL would rather read the whole table, whatever indexes there are.
        // Turning that off shows whether the index can serve the query; the setting belongs to the
        // session and is put back after the plan is read.
        db().execute(QStringLiteral("SET enable_seqscan = off"));
        const DbResult plan = db().select(QStringLiteral("EXPLAIN ") + test);
        QStringList lines;
        for (int r = 0; r < plan.rowCount(); ++r)
            lines << plan.value(r, 0).toString().trimmed();
        db().execute(QStringLiteral("SET enable_seqscan = on"));
        const QString text = lines.join(u'\n');
        // An index scan or a bitmap scan of the index, either way a seek.
        EXPECT_TRUE(text.contains(QStringLiteral(" ") + index.toLower())) << text.toStdString();
        // Without such a line value(0) gives an empty string, so the checks below fail with the
        // plan in their message instead of reading past the end of the list.
        const QString cond = lines.filter(QStringLiteral("Index Cond:")).value(0);
        for (const char *c : {"(personel = 5)", "(tarih >= ", "(tarih < "})
            EXPECT_TRUE(cond.contains(QLatin1String(c))) << c << " in " << text.toStdString();
    }
}

TEST_P(ExtraTableServers, AnInactiveLogIndexIsMadeActiveAgain)
{
    const sserverType type = GetParam().type;
    const QString p = dm->prefix;
    const QString log = p + QStringLiteral("TBLKVONLINEDATA");
    const QString index = p + QStringLiteral("KVIX_TBLKVONLINEDATA");
    // Reads the catalog anew at each call, so it sees the state after every change. The entry is
    // returned as a copy because the list it comes from lasts no longer than the loop.
    const auto logIndex = [&]() -> std::optional<DbIndex> {
        for (const DbIndex &i : db().indexes(log))
            if (i.name.trimmed().compare(index, Qt::CaseInsensitive) == 0)
                return i;
        return std::nullopt;
    };
    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    // One row is stored, so that the index is repaired over data and the count at the end can show
    // the data was kept.
    db().execute(QStringLiteral("INSERT INTO %1 (MODUL, PERSONEL, CARIID, TUTAR, ISTIYOR) VALUES (12, 5, 40, 10, 0)")
                     .arg(log));
    // The index must exist and be active to begin with, so that its later state can come only from
    // the step below.
    ASSERT_TRUE(logIndex().has_value());
    EXPECT_TRUE(logIndex()->active);

    // Put out of use in the server's own way, as a restore or a hand can
    // leave it; SQLite keeps every index in use.
    switch (type) {
    case ssFirebird: db().execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index)); break;
    case ssPostgre:
        // PostgreSQL has no statement to switch an index off, so its flag is changed in the
        // catalog itself, which takes a superuser. The name is in lower case, as the server stores
        // unquoted names.
        db().execute(QStringLiteral("UPDATE pg_index SET indisvalid = false WHERE indexrelid = %1::regclass")
                         .arg(SqlLiteral::text(SqlDialect::PostgreSQL, index.toLower())));
        break;
    // IGNORED is MariaDB's word; the index is still kept up to date, but queries no longer use it.
    case ssMYSQL: db().execute(QStringLiteral("ALTER TABLE %1 ALTER INDEX %2 IGNORED").arg(log, index)); break;
    default: break;
    }
    if (type != ssSQLite) {
        ASSERT_TRUE(logIndex().has_value());
        // Without this the rest could pass on an index that had never been out of use.
        ASSERT_FALSE(logIndex()->active) << "the catalog tells an index out of use";
    }

    dm->checkExtraTable();
    EXPECT_TRUE(dm->ExtraTableFailures().isEmpty()) << dm->ExtraTableFailures().join(u'\n');
    const std::optional<DbIndex> after = logIndex();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->active);
    // Making the index active again must not change its columns or their order.
    EXPECT_EQ(after->columns.join(u',').toUpper().split(u','), kLogIndexColumns);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)), 1);
    if (type == ssFirebird) {
        // The flag can be null as well as 0 for an active index, hence the COALESCE. The name can
        // be written out because the Firebird tables have no prefix.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE "
                                       "RDB$INDEX_NAME = 'KVIX_TBLKVONLINEDATA'")),
                  0);
    } else if (type == ssPostgre) {
        // Asks the catalog directly, so the answer does not rest on how the session reads the
        // flag. The index must be both valid for queries and kept up by writes.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pg_index WHERE indisvalid AND indisready AND indexrelid = "
                                       "%1::regclass")
                            .arg(SqlLiteral::text(SqlDialect::PostgreSQL, index.toLower()))),
                  1);
    } else if (type == ssMYSQL) {
        // This view has one row for each column of an index, so the five key columns give 5 when
        // the index is in use again.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                       "DATABASE() AND INDEX_NAME = %1 AND IGNORED = 'NO'")
                            .arg(SqlLiteral::text(SqlDialect::MySQL, index))),
                  5);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ExtraTableServers,
                         ::testing::ValuesIn(kTestServers), testServerName);

TEST(ExtraTablesCheck, NeedsAConnection)
{
    TempProgramFolder home;
    std::unique_ptr<PrefixConnector> dm(TkvUniversalDataMod::Create<PrefixConnector>());
    dm->setCommandLineArguments({QStringLiteral("-U")});
    // No session has been set yet, and the check must say so with the engine's database error.
    EXPECT_THROW(dm->checkExtraTable(), KvDatabaseError);
    // The prefix is pasted into statements as part of a table name, where no quoting protects it.
    // This one would bring a statement of its own, so the check has to refuse it with a value
    // error before using it.
    dm->prefix = QStringLiteral("x; DROP TABLE y --");
    auto session = std::make_unique<QtDbSession>();
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = home.file(QStringLiteral("p.sqlite"));
    session->open(s);
    dm->setConn(std::move(session));
    EXPECT_THROW(dm->checkExtraTable(), KvSqlValueError) << "a prefix from the settings must stay a name";
}

TEST(LocalStore, CreatedWithItsTablesAndRead)
{
    TempProgramFolder home;
    {
        // The inner block closes this store before the connector below opens the same file.
        TsqliteDM store;
        store.ConnectToDB(home.file(QStringLiteral("KORVANE.DB")));
        QStringList tables = store.conn().tables();
        tables.sort();
        EXPECT_EQ(tables, (QStringList{"TBLBOLGELER", "TBLBOLGELERDETAY", "TBLKVFIRMALAR", "TBLPRINTER", "TBLPROTOKOLBASLIK",
                                       "TBLPROTOKOLCARI", "TBLPROTOKOLKAMPANYA", "TBLPROTOKOLSTOK", "TBLYETKILER"}));
        EXPECT_TRUE(store.FailedStatements.isEmpty()) << store.FailedStatements.join(u'\n');
        EXPECT_EQ(store.DizaynCount(), 0);
        int depo = 0, kasa = 0;
        store.ReadDepoKasa(5, depo, kasa);
        // There is no row for person 5 yet. Both numbers then become 1, although the variables
        // held 0.
        EXPECT_EQ(depo, 1);
        EXPECT_EQ(kasa, 1);
        store.conn().execute(QStringLiteral("INSERT INTO TBLYETKILER (PERSONELID, DEPOID, KASAID) VALUES (5, 3, 4)"));
        store.conn().execute(QStringLiteral("INSERT INTO TBLPRINTER (PRNTYPE) VALUES (1)"));
        // The first row of the empty table gets ID 1, the key that the reads and the save below
        // use.
        store.conn().execute(QStringLiteral("INSERT INTO TBLKVFIRMALAR (FIRMAADI, SIFRE) VALUES ('A', 'düz')"));
        EXPECT_EQ(store.ReadFirmaSifre(1), QStringLiteral("düz")) << "a clear value stored earlier is read";
        store.SaveFirmaSifre(1, QStringLiteral("entegratör"));
        const QString stored = store.conn().select(QStringLiteral("SELECT SIFRE FROM TBLKVFIRMALAR")).value(0, 0).toString();
        // A saved value carries the mark ENC1:, which the clear value stored by hand lacks. Both
        // forms must read back as plain text.
        EXPECT_TRUE(stored.startsWith(QLatin1String("ENC1:")));
        EXPECT_EQ(store.ReadFirmaSifre(1), QStringLiteral("entegratör"));
    }
    // The connector asks through a store of its own each time.
    std::unique_ptr<PrefixConnector> dm(TkvUniversalDataMod::Create<PrefixConnector>());
    // Starts from 0 again, so 3 and 4 can come only from the row stored above, through a store the
    // connector opens by itself in the program folder.
    int depo = 0, kasa = 0;
    dm->ReadDepoKasa(5, depo, kasa);
    EXPECT_EQ(depo, 3);
    EXPECT_EQ(kasa, 4);
    // The one row put in the printer table; it was 0 before that insert.
    EXPECT_EQ(dm->readDizaynCount(), 1);
}

TEST(LocalStore, OlderStoreGetsMissingColumns)
{
    TempProgramFolder home;
    {
        QtDbSession s;
        DbConnectionSettings settings;
        settings.serverType = ssSQLite;
        settings.database = home.file(QStringLiteral("KORVANE.DB"));
        s.open(settings);
        // An older store: this single table, with two columns and a row, and none of the others.
        s.execute(QStringLiteral("CREATE TABLE TBLYETKILER (ID INTEGER PRIMARY KEY AUTOINCREMENT, PERSONELID INTEGER)"));
        s.execute(QStringLiteral("INSERT INTO TBLYETKILER (PERSONELID) VALUES (9)"));
    }
    TsqliteDM store;
    store.ConnectToDB(home.file(QStringLiteral("KORVANE.DB")));
    int depo = 0, kasa = 0;
    store.ReadDepoKasa(9, depo, kasa);
    // The person has a row here, so the answer is the empty column's 0. The 1 seen in the test
    // before is for a person without any row.
    EXPECT_EQ(depo, 0) << "the added column is empty, read as 0";
    // The two columns made above and fourteen that opening the store added.
    EXPECT_EQ(store.conn().columns(QStringLiteral("TBLYETKILER")).size(), 16);
}
