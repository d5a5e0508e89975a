// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "CodesTestSupport.h"
#include "GeneratedStatements.h"
#include "KvError.h"
#include "QtDbSession.h"

#include <gtest/gtest.h>

namespace {
TEST(CodesLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on";
    testkit::expectServerParses(*server, codestest::generatedScripts());
}
} // namespace

namespace {
// What the live layer sends is the set the recording tests check too: every
// import of both editions and every export query, each structurally sound.
TEST(CodesScripts, TheLiveSetCoversEveryKindAndIsSound)
{
    const std::vector<codestest::Generated> scripts = codestest::generatedScripts();
    testkit::expectSoundCovering(scripts, codestest::schema(),
                                 {"market invoice", "standard invoice", "market transfer", "standard transfer",
                                  "market collection", "standard collection", "market export", "standard export"});
    // The collection holds a cheque, a note and a card block.
    for (const codestest::Generated &g : scripts) {
        if (g.name.endsWith(QLatin1String("collection")) && g.sql.startsWith(QLatin1String("Set DateFormat"))) {
            for (const char *table : {"INSERT INTO Cekler", "INSERT INTO Senetler", "INSERT INTO Visalar"})
                EXPECT_TRUE(g.sql.contains(QLatin1String(table))) << g.name.toStdString() << " " << table;
        }
    }
}
} // namespace

namespace {
// The catalogue the inserts are built from names only what the ERP has.
TEST(CodesSchema, TheColumnCatalogueIsInTheSchemaFixture)
{
    testkit::expectCatalogueInSchema(CodesTables::catalogue(), codestest::schema());
}
} // namespace
