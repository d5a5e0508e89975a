// The live layer: the generated statements on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "GeneratedStatements.h"
#include "LogoTestSupport.h"
#include "QtDbSession.h"

#include <gtest/gtest.h>

namespace {
TEST(LogoLive, ServerParsesEveryGeneratedStatement)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated statements on";
    testkit::expectServerParses(*server, logotest::generatedScripts());
}

// What the live layer sends is the set the recording tests check too: every
// export, lookup, list, invoice kind, transfer and order of both layouts, each structurally sound against
// the LOGO schema fixture, reads included.
TEST(LogoScripts, TheLiveSetCoversEveryKindAndIsSound)
{
    const QStringList names = testkit::expectSoundCovering(
        logotest::generatedScripts(), logotest::schema(),
        {"export", "lookup", "barcode check", "list", "invoice", "transfer", "order", "export (older layout)",
         "lookup (older layout)", "barcode check (older layout)", "list (older layout)", "invoice (older layout)",
         "transfer (older layout)", "order (older layout)"});
    EXPECT_GE(names.count(QStringLiteral("list")), 33);
    EXPECT_GE(names.count(QStringLiteral("export")), 12);
}
} // namespace

namespace {
// The catalogue the inserts are built from names only what the ERP has.
TEST(LogoSchema, TheColumnCatalogueIsInTheSchemaFixture)
{
    testkit::expectCatalogueInSchema(LogoTables::catalogue(), logotest::schema());
}
} // namespace
