#pragma once
// The 4M1A connector in a temporary program folder, connected through its own
// settings file to a fresh fixture database whose extra tables the "-U" path
// created.
#include "ConnectorTestKit.h"
#include "FixtureDatabase.h"
#include "StreamTestSupport.h"
#include "kv4m1ADM.h"

#include <functional>

namespace fourm1atest {

using testkit::kNow;

using streamtest::dt;
using streamtest::streamOf;

class Connected4m1A : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running.
        if (!fixture.create())
            FAIL() << "no fixture database";
        writeSettings(extraSettings());
        dm.reset(TkvUniversalDataMod::Create<Tkv4m1ADM>());
        dm->setClock([] { return kNow; });
        dm->setSleep([](int) {});
        dm->setOnLOG([this](TkvUniversalDataMod *, const QString &line) { logLines << line; });
        dm->ConnectToDB();
        dm->setCommandLineArguments({QStringLiteral("-U")});
        dm->checkExtraTable();
    }
    void TearDown() override
    {
        dm.reset();
        fixture.drop();
    }
    // More lines of the settings file, for a test that needs them.
    virtual QByteArray extraSettings() const { return {}; }
    void writeSettings(const QByteArray &extra) const
    {
        const DbConnectionSettings &s = fixture.settings();
        home.write(QStringLiteral("Korvane.Dat"),
                   "[GENEL]\r\nERPTIPI=4M1A\r\n" + extra + "\r\n[DATABASE]\r\nSERVER=" + s.server.toUtf8()
                       + "\r\nPORT=" + QByteArray::number(s.port) + "\r\nDATABASE=" + fixture.path().toUtf8()
                       + "\r\nUSER=" + s.user.toUtf8() + "\r\nPASSWORD=" + s.password.toUtf8() + "\r\n");
    }
    DbSession &db() { return *dm->conn(); }
    DbResult select(const QString &sql) { return db().select(sql); }
    qint64 count(const QString &sql) { return select(sql).value(0, 0).toLongLong(); }
    // The transactions the server began while `work` ran, told by the
    // server's own transaction numbers (each read below is one of its own).
    qint64 transactionsDuring(const std::function<void()> &work)
    {
        const QString current = QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
        const qint64 before = count(current);
        work();
        return count(current) - before - 1;
    }
    QStringList files() const { return testkit::programFiles(home); }

    TempProgramFolder home;
    testkit::FixtureDatabase fixture{"4m1a"};
    std::unique_ptr<Tkv4m1ADM> dm;
    QStringList logLines;
};

} // namespace fourm1atest
