#pragma once
// The engine on a real server with the extra tables the imports write into,
// created under a table prefix of this process so that tests running at the
// same time on the shared servers never meet.
#include "ConnectorTestKit.h"
#include "DBTools.h"
#include "DbTestSupport.h"
#include "QtDbSession.h"
#include "TablolarDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace importtest {

using testkit::kNow;

// A connector of the tests: the company-level prefix names the duplicate log,
// the period-level one the data tables (the same unless told otherwise).
class Connector : public TkvUniversalDataMod {
public:
    explicit Connector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    QString GetTablePrefix(bool addDonem, bool) override { return addDonem ? donemPrefix : prefix; }
    QString GetTablePrefixForAracYukleme() override { return prefix; }
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override
    {
        if (!erpLookup)
            return TkvUniversalDataMod::checkKVBelgeExist(modul, personel, Cari, Tarih, Tutar, BelgeNo);
        return erpLookup(modul, personel, Cari, Tarih, Tutar);
    }
    QString prefix, donemPrefix;
    std::function<bool(int, int, int, TDateTime, double)> erpLookup;
};


using ServerCase = TestServer;
inline const auto &kServers = kTestServers;

// The tables the imports, exports and the duplicate log use.
inline const char *const kTables[] = {
    "TBLKVONLINEDATA",     "TBLTALEPBASLIK",        "TBLTALEPDETAY",  "TBLKVZIYARET",     "TBLGPSDATA",
    "TBLLOG",              "TBLFATURAODEMEKOMISYON", "TBLARACYUKLEMEBASLIK", "TBLARACYUKLEMEDETAY",
    "TBLODEMEKOMISYON",    "TBLURUNKISITLAMA",      "TBLKVSIPARISBASLIK"};

// The engine in a temporary program folder with a fixed clock.
using Engine = testkit::ConnectorUnderTest<Connector>;

// The engine connected to a real server, with the tables created under a
// prefix of this process; the tables are dropped at the end.
class OnServer : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        if (!e.connectTo(GetParam()))
            GTEST_SKIP() << "no server settings"; // the failure is recorded
        // Short enough for Firebird's 31-character names.
        prefix = QStringLiteral("I%1%2_")
                     .arg(QCoreApplication::applicationPid() % 100000)
                     .arg(QRandomGenerator::global()->bounded(26 * 26), 0, 36)
                     .toUpper();
        e.dm->prefix = prefix;
        e.dm->donemPrefix = prefix;
        createTables(prefix);
    }
    void TearDown() override
    {
        if (e.dm->conn())
            for (const char *t : kTables)
                try {
                    db().execute(QStringLiteral("DROP TABLE ") + prefix + QLatin1String(t));
                } catch (const KvError &) {
                }
    }
    void createTables(const QString &tablePrefix, const QStringList &only = {})
    {
        const sserverType type = db().serverType();
        std::unique_ptr<TBaseTable> def = CreateDBToolsTable(type);
        std::unique_ptr<TTablolarDatabase> schema = CreateExtraTablesSchema(type);
        schema->FTablePrefix = tablePrefix;
        schema->ReadSchemaName(db());
        for (const SchemaTable &t : ExtraTables()) {
            bool wanted = false;
            for (const char *name : kTables)
                wanted = wanted || t.name == QLatin1String(name);
            if (wanted && (only.isEmpty() || only.contains(t.name)))
                schema->CheckTable(db(), *def, t);
        }
    }
    DbSession &db() { return *e.dm->conn(); }
    QString t(const char *name) const { return prefix + QLatin1String(name); }
    qint64 count(const QString &sql) { return db().select(sql).value(0, 0).toLongLong(); }
    qint64 rows(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + t(table)); }

    Engine e;
    QString prefix;
};

inline std::string serverName(const ::testing::TestParamInfo<ServerCase> &info)
{
    return testServerName(info);
}

} // namespace importtest
