// The live layer: the generated scripts on a real SQL Server, only when
// KORVANE_TEST_MSSQL holds an ODBC connection string. Without one these
// tests are reported as skipped, never as passed.
#include "CodesTestSupport.h"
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

#define KV_NEED_MSSQL(session)                                                                                \
    if (!(session))                                                                                           \
    GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the generated scripts on"

// The server compiles each script without running it (PARSEONLY): the
// Codes tables need not exist for the syntax to be judged by the server itself.
TEST(CodesLive, ServerParsesEveryGeneratedScript)
{
    const std::unique_ptr<QtDbSession> server = liveServer();
    KV_NEED_MSSQL(server);
    for (const codestest::Generated &g : codestest::generatedScripts()) {
        SCOPED_TRACE(g.name.toStdString());
        EXPECT_NO_THROW(server->execute(QStringLiteral("SET PARSEONLY ON\r\n") + g.sql
                                        + QStringLiteral("\r\nSET PARSEONLY OFF")));
    }
}
} // namespace
