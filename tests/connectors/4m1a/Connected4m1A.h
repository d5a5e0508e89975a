#pragma once
// The 4M1A connector in a temporary program folder, connected through its own
// settings file to a fresh fixture database whose extra tables the "-U" path
// created.
#include "ConnectorTestKit.h"
#include "Documents4m1A.h"
#include "FixtureDatabase.h"
#include "StreamTestSupport.h"
#include "kv4m1ADM.h"

#include <QRegularExpression>

#include <functional>

namespace fourm1atest {

using testkit::kNow;

using streamtest::dt;
using streamtest::streamOf;

// The statements of a copy as the tables they write, in order ("UPDATE T"
// for an update), with "-- Tarih" where the two comment lines stand; the
// message lines after "-- Tarih: " are checked to be comments.
inline QStringList outline(const QString &copy, const QString &tarih)
{
    static const QRegularExpression head(QStringLiteral("^(INSERT INTO|UPDATE) ([A-Z0-9_$]+)"));
    QStringList out;
    bool inComment = false;
    for (const QString &line : copy.split(QStringLiteral("\r\n"))) {
        if (line == QStringLiteral("-- Tarih: ") + tarih) {
            out << QStringLiteral("-- Tarih");
            inComment = true;
        } else if (line.startsWith(QLatin1String("-- "))) {
            if (!inComment)
                out << QStringLiteral("a comment line out of place: ") + line;
        } else if (const QRegularExpressionMatch m = head.match(line); m.hasMatch()) {
            out << (m.captured(1) == QLatin1String("UPDATE") ? QStringLiteral("UPDATE ") : QString()) + m.captured(2);
            inComment = false;
        }
    }
    return out;
}

// How many statements of a copy are ended by ";".
inline qsizetype endedStatements(const QString &copy)
{
    return copy.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral(";$"))).size();
}
class Connected4m1A : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running.
        if (!createFixture())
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
    // The fixture database on its server, and the port the connector reaches
    // that server by: the shared test server's unless a test has its own.
    virtual bool createFixture() { return fixture.create(); }
    virtual int connectorPort() const { return fixture.settings().port; }
    void writeSettings(const QByteArray &extra) const
    {
        const DbConnectionSettings &s = fixture.settings();
        home.write(QStringLiteral("Korvane.Dat"),
                   "[GENEL]\r\nERPTIPI=4M1A\r\n" + extra + "\r\n[DATABASE]\r\nSERVER=" + s.server.toUtf8()
                       + "\r\nPORT=" + QByteArray::number(connectorPort()) + "\r\nDATABASE=" + fixture.path().toUtf8()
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
    qint64 rows(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }
    QStringList files() const { return testkit::programFiles(home); }
    QStringList filesUnder(const QString &folder) const { return files().filter(u'/' + folder + u'/'); }
    // The ERP refuses the rows `condition` names on `table`, with `message`,
    // until allow() (a trigger raising an exception of its own, as an ERP's
    // own checks do).
    void refuse(const char *table, const char *condition, const char *message)
    {
        const QString n = QString::number(++FRefusals);
        db().execute(QStringLiteral("CREATE EXCEPTION KV_RED%1 '%2'").arg(n, QLatin1String(message)));
        db().execute(QStringLiteral("CREATE TRIGGER KV_RED%1_T FOR %2 BEFORE INSERT AS BEGIN IF (%3) THEN "
                                    "EXCEPTION KV_RED%1; END")
                         .arg(n, QLatin1String(table), QLatin1String(condition)));
    }
    // What refuse() refused is taken again.
    void allow()
    {
        for (; FAllowed < FRefusals; ++FAllowed)
            db().execute(QStringLiteral("ALTER TRIGGER KV_RED%1_T INACTIVE").arg(FAllowed + 1));
    }

    TempProgramFolder home;
    testkit::FixtureDatabase fixture{"4m1a"};
    std::unique_ptr<Tkv4m1ADM> dm;
    QStringList logLines;

private:
    int FRefusals = 0, FAllowed = 0;
};

} // namespace fourm1atest
