// The live layer: the generated statements on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "KvError.h"
#include "MikroTestSupport.h"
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

// The server compiles each statement without running it (PARSEONLY): the
// Mikro tables need not exist for the syntax to be judged by the server itself.
TEST(MikroLive, ServerParsesEveryGeneratedStatement)
{
    const std::unique_ptr<QtDbSession> server = liveServer();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated statements on";
    const std::vector<mikrotest::Generated> statements = mikrotest::generatedStatements();
    ASSERT_FALSE(statements.empty());
    server->execute(QStringLiteral("SET PARSEONLY ON"));
    for (const mikrotest::Generated &g : statements) {
        SCOPED_TRACE(g.name.toStdString());
        try {
            server->execute(g.sql);
        } catch (const KvError &e) {
            ADD_FAILURE() << e.message().toStdString() << "\n" << g.sql.toStdString();
        }
    }
    server->execute(QStringLiteral("SET PARSEONLY OFF"));
}

// What the live layer sends is what the recording tests check: the
// connection, every export and every list of both key modes, each sound.
TEST(MikroStatements, TheLiveSetCoversEveryKindAndIsSound)
{
    QStringList names;
    for (const mikrotest::Generated &g : mikrotest::generatedStatements()) {
        names << g.name;
        const QStringList problems = TsqlStructure::problems(g.sql, &mikrotest::schema());
        EXPECT_TRUE(problems.isEmpty()) << g.name.toStdString() << ": " << problems.join(u'\n').toStdString();
    }
    for (const char *kind : {"guid connection", "code connection", "guid export", "code export", "guid list",
                             "code list"})
        EXPECT_TRUE(names.contains(QLatin1String(kind))) << kind;
    EXPECT_GE(names.count(QStringLiteral("guid list")), 12);
}
} // namespace
