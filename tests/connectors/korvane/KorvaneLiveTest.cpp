// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "GeneratedStatements.h"
#include "KorvaneTestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(KorvaneLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on";
    testkit::expectServerParses(*server, korvanetest::generatedScripts());
}

// What the live layer sends is the set the recording tests check too: every
// document kind and every export query, each structurally sound.
TEST(KorvaneScripts, TheLiveSetCoversEveryKindAndIsSound)
{
    const std::vector<testkit::GeneratedScript> scripts = korvanetest::generatedScripts();
    testkit::expectSoundCovering(scripts, korvanetest::schema(),
                                 {"invoice 0", "invoice 5", "invoice 8", "transfer 0", "transfer 1", "transfer 2",
                                  "collection", "bank transfer", "cards", "export"});
    for (const testkit::GeneratedScript &g : scripts) {
        if (g.name == QLatin1String("collection") && g.sql.startsWith(QLatin1String("Set DateFormat"))) {
            for (const char *table : {"INSERT INTO TBLCEKGIRIS", "INSERT INTO TBLSENETGIRIS", "INSERT INTO TBLVISAGIRIS"})
                EXPECT_TRUE(g.sql.contains(QLatin1String(table))) << table;
        }
    }
}
} // namespace

namespace {
// The catalogue the inserts are built from names only what the ERP has.
TEST(KorvaneSchema, TheColumnCatalogueIsInTheSchemaFixture)
{
    testkit::expectCatalogueInSchema(KorvaneTables::catalogue(), korvanetest::schema());
}
} // namespace
