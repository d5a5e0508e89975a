// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "KorvaneTestSupport.h"
#include "KvError.h"
#include "QtDbSession.h"

#include <gtest/gtest.h>

namespace {
std::unique_ptr<QtDbSession> liveServer()
{
    const QString cs = qEnvironmentVariable("KORVANE_TEST_MSSQL");
    if (cs.isEmpty())
        return nullptr;
    auto session = std::make_unique<QtDbSession>();
    session->openOdbc(ssMSSQL, cs);
    return session;
}

// The server compiles each script without running it (PARSEONLY): the
// Korvane tables need not exist for the syntax to be judged by the server.
TEST(KorvaneLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = liveServer();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on";
    const std::vector<korvanetest::Generated> scripts = korvanetest::generatedScripts();
    ASSERT_FALSE(scripts.empty());
    server->execute(QStringLiteral("SET PARSEONLY ON"));
    for (const korvanetest::Generated &g : scripts) {
        SCOPED_TRACE(g.name.toStdString());
        try {
            server->execute(g.sql);
        } catch (const KvError &e) {
            ADD_FAILURE() << e.message().toStdString() << "\n" << g.sql.toStdString();
        }
    }
    server->execute(QStringLiteral("SET PARSEONLY OFF"));
}

// What the live layer sends is the set the recording tests check too: every
// document kind and every export query, each structurally sound.
TEST(KorvaneScripts, TheLiveSetCoversEveryKindAndIsSound)
{
    const std::vector<korvanetest::Generated> scripts = korvanetest::generatedScripts();
    QSet<QString> names;
    for (const korvanetest::Generated &g : scripts) {
        names << g.name;
        const QStringList problems = TsqlStructure::problems(g.sql, &korvanetest::schema());
        EXPECT_TRUE(problems.isEmpty()) << g.name.toStdString() << ": " << problems.join(u'\n').toStdString();
    }
    for (const char *kind : {"invoice 0", "invoice 5", "invoice 8", "transfer 0", "transfer 1", "transfer 2",
                             "collection", "bank transfer", "cards", "export"})
        EXPECT_TRUE(names.contains(QLatin1String(kind))) << kind;
    for (const korvanetest::Generated &g : scripts)
        if (g.name == QLatin1String("collection") && g.sql.startsWith(QLatin1String("Set DateFormat")))
            for (const char *table : {"INSERT INTO TBLCEKGIRIS", "INSERT INTO TBLSENETGIRIS", "INSERT INTO TBLVISAGIRIS"})
                EXPECT_TRUE(g.sql.contains(QLatin1String(table))) << table;
}
} // namespace
