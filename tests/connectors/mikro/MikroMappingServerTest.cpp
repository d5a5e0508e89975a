// The id mapping on a real server: the fill statements are plain SQL, so they
// run on PostgreSQL as the connector sends them. An id, once given, stays
// with its ERP record; a new record gets the next id; filling again adds
// nothing; in both key modes.
#include "DbTestSupport.h"
#include "MikroTestSupport.h"
#include "QtDbSession.h"

#include <QRandomGenerator>

using MikroSql::Keys;
using MikroSql::Kind;

namespace {

class MikroMappingOnPostgres : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Not configured here: skipped with the reason. Under CI, or when a
        // setting is there but unusable, a fatal failure: the test body never
        // runs without its server.
        const QString missing = serverNotConfigured(ssPostgre);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        DbConnectionSettings s;
        ASSERT_TRUE(serverSettings(ssPostgre, s));
        auto session = std::make_unique<QtDbSession>();
        session->open(s);
        db = session.get();
        // A schema of this test's own: the mapping tables keep their real names.
        schema = QStringLiteral("kvmikro_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1u << 20), 0, 36);
        db->execute(QStringLiteral("CREATE SCHEMA ") + schema);
        db->execute(QStringLiteral("SET search_path TO ") + schema);
        for (const Kind kind : {Kind::Cari, Kind::Personel, Kind::Depo, Kind::Stok, Kind::Kasa, Kind::Banka})
            db->execute(QStringLiteral("CREATE TABLE %1 (ID SERIAL PRIMARY KEY, DATA VARCHAR(64))").arg(Keys::table(kind)));
        db->execute(QStringLiteral("CREATE TABLE CARI_HESAPLAR (cari_kod VARCHAR(25), cari_Guid VARCHAR(64))"));
        db->execute(QStringLiteral("CREATE TABLE BANKALAR (ban_kod VARCHAR(25), ban_Guid VARCHAR(64))"));
        dm = std::make_unique<mikrotest::Mikro>(mikrotest::settingsFor(GetParam() ? "16" : "15"));
        dm->dm->setConn(std::move(session));
    }
    void TearDown() override
    {
        if (db && !schema.isEmpty())
            db->execute(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
    }
    // The key -> id pairs of a mapping table.
    QMap<QString, int> ids(Kind kind) const
    {
        QMap<QString, int> out;
        const DbResult r = db->select(QStringLiteral("SELECT ID, DATA FROM ") + Keys::table(kind));
        for (int i = 0; i < r.rowCount(); ++i)
            out.insert(r.value(i, 1).toString(), r.value(i, 0).toInt());
        return out;
    }
    void fill(Kind kind) { dm->dm->ExecQuery(dm->dm->keys().fill(kind), false); }

    std::unique_ptr<mikrotest::Mikro> dm;
    DbSession *db = nullptr;
    QString schema;
};

TEST_P(MikroMappingOnPostgres, AnIdNeverChangesOnceGiven)
{
    const bool guid = GetParam();
    const auto key = [&](const char *code, const char *g) { return QLatin1String(guid ? g : code); };
    db->execute(QStringLiteral("INSERT INTO CARI_HESAPLAR VALUES ('120.01', 'A1'), ('120.02', 'B2'), ('120.03', 'C3')"));
    fill(Kind::Cari);
    const QMap<QString, int> first = ids(Kind::Cari);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.value(key("120.01", "A1")), 1);
    EXPECT_EQ(first.value(key("120.03", "C3")), 3);

    // A customer leaves the ERP, another comes: the others keep their ids,
    // the new one gets the next, the one that left keeps its row.
    db->execute(QStringLiteral("DELETE FROM CARI_HESAPLAR WHERE cari_kod = '120.01'"));
    db->execute(QStringLiteral("INSERT INTO CARI_HESAPLAR VALUES ('120.04', 'D4')"));
    fill(Kind::Cari);
    fill(Kind::Cari);
    const QMap<QString, int> second = ids(Kind::Cari);
    EXPECT_EQ(second.size(), 4);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(second.value(key("120.04", "D4")), 4);
}

// The bank fill wrote codes and compared GUIDs: every export added every bank again.
TEST_P(MikroMappingOnPostgres, BanksAreMappedOnce)
{
    db->execute(QStringLiteral("INSERT INTO BANKALAR VALUES ('B01', 'G-1'), ('B02', 'G-2')"));
    for (int run = 0; run < 3; ++run)
        fill(Kind::Banka);
    const QMap<QString, int> banks = ids(Kind::Banka);
    EXPECT_EQ(banks.size(), 2);
    EXPECT_TRUE(banks.contains(GetParam() ? QStringLiteral("G-2") : QStringLiteral("B02")));
}

INSTANTIATE_TEST_SUITE_P(KeyModes, MikroMappingOnPostgres, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Guid" : "Code");
                         });

} // namespace
