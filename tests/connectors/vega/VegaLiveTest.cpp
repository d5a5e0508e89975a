// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "GeneratedStatements.h"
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
    const QStringList names = testkit::expectSoundCovering(
        vegatest::generatedScripts(), vegatest::schema(),
        {"invoice 0", "invoice 1", "invoice 2", "invoice 3", "invoice 4", "invoice 5", "invoice 6", "invoice 7",
         "invoice 8", "transfer 0", "transfer 1", "collection", "cash desk and cards", "export", "list"});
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
