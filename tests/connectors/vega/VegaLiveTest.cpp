// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "KvError.h"
#include "QtDbSession.h"
#include "VegaTestSupport.h"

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

// The server compiles each script without running it (PARSEONLY): the VEGA
// tables need not exist for the syntax to be judged by the server itself.
TEST(VegaLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = liveServer();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on";
    const std::vector<vegatest::Generated> scripts = vegatest::generatedScripts();
    ASSERT_FALSE(scripts.empty());
    server->execute(QStringLiteral("SET PARSEONLY ON"));
    for (const vegatest::Generated &g : scripts) {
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
