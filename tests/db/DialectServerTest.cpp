// Each server dialect on its real server: what it writes is what its server
// reads. The texts themselves are one table of cases in the sql tests.
#include "DbTestSupport.h"
#include "QtDbSession.h"
#include "RecordingSession.h"
#include "ServerDialect.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace {
class DialectOnServer : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        DbConnectionSettings s;
        ASSERT_TRUE(testServerSettings(GetParam(), FDir.filePath(QStringLiteral("d.sqlite")), s));
        ASSERT_NO_THROW(FSession.open(s));
        FTable = uniqueTableName("dl");
        executeDdl(FSession, QStringLiteral("CREATE TABLE %1 (ID INTEGER, NOTE VARCHAR(40), GUN DATE)").arg(FTable));
        FCreated = true;
    }
    void TearDown() override
    {
        if (FSession.isOpen() && FCreated)
            executeDdl(FSession, QStringLiteral("DROP TABLE ") + FTable);
    }
    const ServerDialect &d() const { return GetParam().dialect(); }

    QTemporaryDir FDir;
    QtDbSession FSession;
    QString FTable;
    bool FCreated = false;
};
} // namespace

TEST_P(DialectOnServer, ItsServerReadsWhatItWrites)
{
    for (int id = 1; id <= 3; ++id)
        FSession.execute(QStringLiteral("INSERT INTO %1 (ID, NOTE, GUN) VALUES (%2, %3, %4)")
                             .arg(FTable)
                             .arg(id)
                             .arg(d().joinedWithCR({d().text(QStringLiteral("a'\\b")), d().text(QStringLiteral("ç"))}))
                             .arg(d().date(QDate(2024, 2, 29))));
    const DbResult r = FSession.select(d().limitedSelect(QStringLiteral("SELECT ID, NOTE, GUN FROM %1 ORDER BY ID").arg(FTable), 2));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("a'\\b\rç"));
    EXPECT_EQ(r.value(0, 2).toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(FSession.select(QStringLiteral("SELECT ") + d().localNow() + d().selectTail()).value(0, 0).isValid());
    EXPECT_TRUE(FSession.stillAnswers());

    const QString index = QStringLiteral("IX") + FTable.right(20);
    executeDdl(FSession, QStringLiteral("CREATE INDEX %1 ON %2 (ID)").arg(index, FTable));
    const auto indexed = [&] {
        for (const DbIndex &ix : FSession.indexes(FTable))
            if (ix.name.compare(index, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(indexed());
    if (!d().indexExists(index).isEmpty()) {
        EXPECT_EQ(FSession.select(d().indexExists(index)).value(0, 0).toInt(), 1);
    }
    executeDdl(FSession, d().dropIndex(index, FTable));
    EXPECT_FALSE(indexed());
}

// What a document goes back to when the server refuses one of its
// statements: going back to the savepoint undoes what followed it, the
// refused statement included, keeps what ran before it, and the transaction
// goes on to its commit.
TEST_P(DialectOnServer, GoingBackToASavepointUndoesWhatFollowedItAlone)
{
    const auto insert = [&](int id) {
        FSession.execute(QStringLiteral("INSERT INTO %1 (ID, NOTE) VALUES (%2, 'n')").arg(FTable).arg(id));
    };
    FSession.startTransaction();
    insert(1);
    FSession.savepoint(QStringLiteral("KV_BELGE"));
    insert(2);
    EXPECT_THROW(FSession.execute(QStringLiteral("INSERT INTO %1 (ID, YOK) VALUES (3, 0)").arg(FTable)),
                 KvDatabaseError);
    FSession.rollbackToSavepoint(QStringLiteral("KV_BELGE"));
    EXPECT_TRUE(FSession.inTransaction());
    insert(4);
    FSession.commit();
    const DbResult r = FSession.select(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(FTable));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toInt(), 1);
    EXPECT_EQ(r.value(1, 0).toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Servers, DialectOnServer, ::testing::ValuesIn(kTestServers), testServerName);

// SQL Server, which does not run here, is sent its own words for the same.
TEST(DialectSession, SavepointsAreWrittenInTheServersOwnWords)
{
    struct Case {
        sserverType type;
        const char *set, *back;
    };
    const Case cases[] = {{ssMSSQL, "SAVE TRANSACTION KV_BELGE", "ROLLBACK TRANSACTION KV_BELGE"},
                          {ssFirebird, "SAVEPOINT KV_BELGE", "ROLLBACK TO SAVEPOINT KV_BELGE"}};
    for (const Case &c : cases) {
        RecordingSession session(c.type);
        session.savepoint(QStringLiteral("KV_BELGE"));
        session.rollbackToSavepoint(QStringLiteral("KV_BELGE"));
        EXPECT_EQ(session.statements, (QStringList{QLatin1String(c.set), QLatin1String(c.back)}));
    }
}

// The MySQL kind serves MariaDB and MySQL, and only MariaDB from 10.6 on has
// the catalog's column of ignored indexes: the session reads the server's
// version, the catalog of this MariaDB tells an ignored index, and the query
// for a server without the column runs here as well.
TEST(IndexCatalog, TheMysqlKindsQueryFollowsTheServersVersion)
{
    DbConnectionSettings s;
    ASSERT_TRUE(serverSettings(ssMYSQL, s));
    QtDbSession session;
    ASSERT_NO_THROW(session.open(s));
    const QString table = uniqueTableName("ix");
    const QString index = QStringLiteral("IX") + table.right(20);
    session.execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, NOTE VARCHAR(10))").arg(table));
    struct Dropped {
        QtDbSession &session;
        QString table;
        ~Dropped() { session.execute(QStringLiteral("DROP TABLE ") + table); }
    } dropped{session, table};
    session.execute(QStringLiteral("CREATE INDEX %1 ON %2 (ID)").arg(index, table));
    session.execute(QStringLiteral("ALTER TABLE %1 ALTER INDEX %2 IGNORED").arg(table, index));

    const QString version = session.serverVersion();
    EXPECT_TRUE(version.contains(QLatin1String("MariaDB"))) << version.toStdString();
    ASSERT_TRUE(MariaDbIgnoresIndexes(version)) << version.toStdString();
    const QList<DbIndex> indexes = session.indexes(table);
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_FALSE(indexes.first().active) << "read from the column where the server has it";

    const ServerDialect &d = ServerDialect::of(ssMYSQL);
    for (const char *older : {"10.5.27-MariaDB", "8.0.36"}) {
        const DbResult r = session.select(d.indexesSql(table, QLatin1String(older)));
        ASSERT_EQ(r.rowCount(), 1) << older;
        EXPECT_EQ(r.value(0, QStringLiteral("INDEX_NAME")).toString(), index) << older;
        EXPECT_EQ(r.value(0, QStringLiteral("IS_ACTIVE")).toInt(), 1) << older;
    }
}
