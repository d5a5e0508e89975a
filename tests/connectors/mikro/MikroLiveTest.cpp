// The live layer: the generated statements on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "GeneratedStatements.h"
#include "MikroTestSupport.h"
#include "QtDbSession.h"

#include <gtest/gtest.h>

namespace {
TEST(MikroLive, ServerParsesEveryGeneratedStatement)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated statements on";
    testkit::expectServerParses(*server, mikrotest::generatedStatements());
}

// What the live layer sends is what the recording tests check: the
// connection, every export and every list of both key modes, each sound.
TEST(MikroStatements, TheLiveSetCoversEveryKindAndIsSound)
{
    const QStringList names = testkit::expectSoundCovering(
        mikrotest::generatedStatements(), mikrotest::schema(),
        {"guid connection", "code connection", "guid export", "code export", "guid list", "code list"});
    EXPECT_GE(names.count(QStringLiteral("guid list")), 12);
}
} // namespace

namespace {
// The catalogue the inserts are built from names only what the ERP has.
TEST(MikroSchema, TheColumnCatalogueIsInTheSchemaFixture)
{
    testkit::expectCatalogueInSchema(MikroTables::catalogue(), mikrotest::schema());
}
} // namespace
