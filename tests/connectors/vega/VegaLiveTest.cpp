// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "KvError.h"
#include "QtDbSession.h"
#include "VegaTestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(VegaLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on";
    testkit::expectServerParses(*server, vegatest::generatedScripts());
}

// What the live layer sends is the set the recording tests check too: every
// import kind and every export and list query, each structurally sound.
TEST(VegaScripts, TheLiveSetCoversEveryKindAndIsSound)
{
    const std::vector<vegatest::Generated> scripts = vegatest::generatedScripts();
    QStringList names;
    for (const vegatest::Generated &g : scripts) {
        names << g.name;
        const QStringList problems = TsqlStructure::problems(g.sql, &vegatest::schema());
        EXPECT_TRUE(problems.isEmpty()) << g.name.toStdString() << ": " << problems.join(u'\n').toStdString() << "\n"
                                        << g.sql.toStdString();
    }
    for (int tip = 0; tip <= 8; ++tip)
        EXPECT_TRUE(names.contains(QStringLiteral("invoice %1").arg(tip))) << tip;
    for (const char *kind : {"transfer 0", "transfer 1", "collection", "cash desk and cards", "export", "list"})
        EXPECT_TRUE(names.contains(QLatin1String(kind))) << kind;
    EXPECT_GE(names.count(QStringLiteral("list")), 29);
}
} // namespace

namespace {
// The catalogue the inserts are built from names only what the ERP has.
TEST(VegaSchema, TheColumnCatalogueIsInTheSchemaFixture)
{
    testkit::expectCatalogueInSchema(VegaTables::catalogue(), vegatest::schema());
}
} // namespace
