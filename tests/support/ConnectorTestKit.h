#pragma once
// The test kit of the connectors: one engine fixture for any connector (a
// temporary program folder with its settings file, a fixed clock, no sleeps
// and a recording session as the ERP), the files it leaves, and the
// structural check of what it sent against the ERP's schema fixture
// (tests/fixtures/<erp>/<erp>-schema.txt), which the connector's own column
// catalogue is checked against. A connector's tests get it, the recording
// session, the T-SQL corpus of the parser step and the list of real servers
// by linking kv_testkit.
#include "ColumnCatalogue.h"
#include "DbTestSupport.h"
#include "KvError.h"
#include "QtDbSession.h"
#include "RecordingSession.h"
#include "TestSupport.h"
#include "TsqlStructure.h"
#include "kvUniDM.h"

#include <QDateTime>
#include <QDirIterator>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace testkit {

// The clock of every connector under test.
inline const QDateTime kNow(QDate(2026, 12, 17), QTime(14, 5, 9));

// The schema of an ERP: its fixture, written from the ERP's table lists, the
// tables the connector reads as well as those it writes, and the product's
// own tables that every ERP database holds; what the statements read is
// checked too.
inline TsqlSchema erpSchema(const char *erp)
{
    const QString name = QLatin1String(erp);
    return TsqlSchema::load(QStringLiteral(KV_TEST_FIXTURES "/") + name + u'/' + name + QStringLiteral("-schema.txt"))
        .add(ColumnCatalogue::load(QStringLiteral(KV_TEST_FIXTURES "/extra-tables.txt")))
        .checkingReads();
}

// The connector's column catalogue names only tables and columns the ERP's
// schema fixture has: a column the catalogue misspells is found here, not
// taken for the ERP's.
inline void expectCatalogueInSchema(const ColumnCatalogue &catalogue, const TsqlSchema &schema)
{
    const QStringList lacking = schema.lacking(catalogue);
    EXPECT_TRUE(lacking.isEmpty()) << "not in the schema fixture: " << lacking.join(QStringLiteral(", ")).toStdString();
}

// A settings-file text with `database` (a "[DATABASE]\r\n…" section naming
// the ERP's database): added to a DATABASE section that names no database,
// or as a section of its own; a text that names one stays as it is.
inline QByteArray withDatabase(QByteArray settings, const QByteArray &database)
{
    if (settings.contains("\nDATABASE="))
        return settings;
    if (settings.contains("[DATABASE]\r\n"))
        return settings.replace("[DATABASE]\r\n", database);
    return settings + "\r\n" + database;
}

// Files below a program folder, relative, sorted: the settings file and the
// local stores left out.
inline QStringList programFiles(const TempProgramFolder &home)
{
    QStringList found;
    QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next().mid(home.path().size());
        if (f.compare(QLatin1String("KORVANE.DAT"), Qt::CaseInsensitive) != 0
            && !f.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)
            && !f.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive))
            found << f;
    }
    found.sort();
    return found;
}

// The lines of a script that run: neither blank nor a "--" comment.
inline QStringList runnableLines(const QString &script)
{
    QStringList out;
    for (const QString &line : script.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--")))
            out << line;
    return out;
}

// The files of a program folder's "HATA" folders that hold a line that runs.
inline QStringList runnableInHata(const TempProgramFolder &home)
{
    QStringList out;
    for (const QString &f : programFiles(home).filter(QStringLiteral("SQL/HATA/")))
        if (!runnableLines(QString::fromUtf8(home.read(f))).isEmpty())
            out << f;
    return out;
}

// A session to a real test server as the connector's connection (SQLite in
// the program folder); false after a recorded failure.
inline bool connectToTestServer(TkvUniversalDataMod &dm, const TempProgramFolder &home, const TestServer &server)
{
    DbConnectionSettings s;
    if (!testServerSettings(server, home.file(QStringLiteral("erp.sqlite")), s))
        return false;
    auto session = std::make_unique<QtDbSession>();
    session->open(s);
    dm.setConn(std::move(session));
    return true;
}

// A file that exists, readable and writable by its owner and by nobody else
// (the archive of a document holding card numbers, the failure copies).
inline bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && (p & QFileDevice::ReadOwner) && !(p & others);
}

// The duplicate log's count of a document in the SQL Server form: the
// record time to the minute ("dd.mm.yyyy hh:nn"), the amount as the log
// writes it; `prefix` is the connector's company-level table prefix.
inline QString logCountSql(const QString &prefix, int modul, int personel, int cari, const QString &minute,
                           const QString &tutar)
{
    return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '") + minute
           + QStringLiteral("' Select Count(*) from ") + prefix + QStringLiteral("TBLKVONLINEDATA WHERE  MODUL = ")
           + QString::number(modul) + QStringLiteral(" AND  PERSONEL = ") + QString::number(personel)
           + QStringLiteral(" AND  CARIID = ") + QString::number(cari)
           + QStringLiteral(" AND  CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) AND  TUTAR = ") + tutar;
}

// The row the duplicate log writes of a document in the SQL Server form,
// `values` as the log gives them; `prefix` as for logCountSql.
inline QString logRowSql(const char *prefix, const char *values)
{
    return QStringLiteral("SET DATEFORMAT DMY  INSERT INTO ") + QLatin1String(prefix)
           + QStringLiteral("TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR)  VALUES(")
           + QLatin1String(values) + u')';
}

// A connector in a temporary program folder.
template <class Connector>
struct ConnectorUnderTest {
    TempProgramFolder home;
    std::unique_ptr<Connector> dm;
    RecordingSession *db = nullptr;
    // What the connector opened its session with.
    DbConnectionSettings opened;

    // `settings`: the text of the settings file "KORVANE.DAT" (none when empty).
    // ConnectToDB then gets a recording session of `erp`'s server kind.
    explicit ConnectorUnderTest(const QByteArray &settings = QByteArray(), sserverType erp = ssMSSQL)
    {
        if (!settings.isEmpty())
            home.write(QStringLiteral("KORVANE.DAT"), settings);
        dm.reset(TkvUniversalDataMod::Create<Connector>());
        dm->setClock([] { return kNow; });
        dm->setSleep([](int) {});
        dm->setSessionOpener([this, erp](const DbConnectionSettings &s) {
            opened = s;
            auto session = std::make_unique<RecordingSession>(erp);
            db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
    // ConnectToDB; the recording starts empty after what connecting asked.
    void connect()
    {
        dm->ConnectToDB();
        ASSERT_NE(db, nullptr) << "the connector opened no session";
        db->statements.clear();
    }
    // A recording session as the connection, without ConnectToDB.
    RecordingSession *record(sserverType type = ssMSSQL)
    {
        auto owned = std::make_unique<RecordingSession>(type);
        db = owned.get();
        dm->setConn(std::move(owned));
        return db;
    }

    // A session to a real test server as the connection.
    bool connectTo(const TestServer &server) { return connectToTestServer(*dm, home, server); }

    // The statements sent, without the session's transaction markers.
    QStringList sent() const
    {
        QStringList out;
        if (db)
            for (const QString &s : db->statements)
                if (!s.startsWith(u'<'))
                    out << s;
        return out;
    }
    QStringList files() const { return programFiles(home); }
    // The texts of the failure copies an import filed in "HATA" (they begin
    // with the date line at the fixed clock's time), not the bare statement
    // a failed ExecQuery leaves there too.
    QStringList failureCopies() const
    {
        QStringList out;
        for (const QString &f : files().filter(QStringLiteral("HATA/")))
            if (text(f).startsWith(QStringLiteral("-- Tarih: ") + kNow.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                   + QStringLiteral("\r\n-- ")))
                out << text(f);
        return out;
    }
    QString text(const QString &relative) const { return QString::fromUtf8(home.read(relative)); }
    // The files of "HATA" whose running would run anything.
    QStringList runnableInHata() const { return testkit::runnableInHata(home); }
    // The one file whose name ends with `suffix`; empty when there is not exactly one.
    QString file(const QString &suffix) const
    {
        QStringList hits;
        for (const QString &f : files())
            if (f.endsWith(suffix))
                hits << f;
        return hits.size() == 1 ? hits.first() : QString();
    }
    // Every count the connector asks (the duplicate log's and the ERP's
    // duplicate lookups) answers 1: every document looks imported already.
    void everyCountFindsOne() const
    {
        db->answerWhen = [](const QString &sql) -> std::optional<DbResult> {
            if (!sql.contains(QLatin1String("COUNT(*)"), Qt::CaseInsensitive))
                return std::nullopt;
            DbResult one(QStringList{QStringLiteral("N")});
            one.appendRow({1});
            return one;
        };
    }
    // The structural check of everything sent.
    void expectSound(const TsqlSchema &schema) const
    {
        for (const QString &s : sent()) {
            const QStringList problems = TsqlStructure::problems(s, &schema);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString() << "\n---\n" << s.toStdString();
        }
    }
};

// A test of a connector C (its ConnectorUnderTest): make() connects a fresh
// one, with C's own default settings or the ones given, and whatever the
// last one sent passes the structural check against its ERP's schema when
// the test ends.
template <class C>
class ConnectorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (c)
            c->expectSound();
    }
    template <class... Settings>
    C &make(const Settings &...settings)
    {
        c.reset(); // its program folder is given up before the next one is taken
        c = std::make_unique<C>(settings...);
        c->connect();
        return *c;
    }
    std::unique_ptr<C> c;
};

// One connector under test, whatever its kind, and the document it imports:
// the rows of a table of cases that spans connectors each make a fresh one.
struct ConnectorHarness {
    virtual ~ConnectorHarness() = default;
    virtual RecordingSession &db() = 0;
    // CHECKBELGE as the connector read it from its settings.
    virtual bool checkBelge() const = 0;
    virtual QStringList sent() const = 0;
    virtual QStringList files() const = 0;
    virtual QStringList failureCopies() const = 0;
    virtual QString text(const QString &relative) const = 0;
    // A path below the program folder.
    virtual QString path(const QString &relative) const = 0;
    // The files of "HATA" whose running would run anything.
    virtual QStringList runnableInHata() const = 0;
    // The document, delivered once more.
    virtual void deliver() = 0;
};

// The harness of connector K (its ConnectorUnderTest), connected; what it
// sent passes the structural check when it goes.
template <class K>
struct ConnectorHarnessOf : ConnectorHarness {
    K k;
    std::function<void(K &)> document;
    template <class... Settings>
    explicit ConnectorHarnessOf(std::function<void(K &)> d, const Settings &...settings)
        : k(settings...), document(std::move(d))
    {
        k.connect();
    }
    ~ConnectorHarnessOf() override { k.expectSound(); }
    RecordingSession &db() override { return *k.db; }
    bool checkBelge() const override { return k.dm->FCheckBelge; }
    QStringList sent() const override { return k.sent(); }
    QStringList files() const override { return k.files(); }
    QStringList failureCopies() const override { return k.failureCopies(); }
    QString text(const QString &relative) const override { return k.text(relative); }
    QString path(const QString &relative) const override { return k.home.file(relative); }
    QStringList runnableInHata() const override { return k.runnableInHata(); }
    void deliver() override { document(k); }
};

using HarnessMaker = std::function<std::unique_ptr<ConnectorHarness>()>;

// A maker of fresh harnesses of K with its own default settings.
template <class K>
HarnessMaker harness(std::function<void(K &)> document)
{
    return [document] { return std::make_unique<ConnectorHarnessOf<K>>(document); };
}

// The same, K's settings file holding `settings`.
template <class K>
HarnessMaker harness(const QByteArray &settings, std::function<void(K &)> document)
{
    return [settings, document] { return std::make_unique<ConnectorHarnessOf<K>>(document, settings); };
}

// A script a connector generated, named for the live layer.
struct GeneratedScript {
    QString name;
    QString sql;
};

// The SQL Server that KORVANE_TEST_MSSQL names by an ODBC connection string;
// null without one (the live tests then report themselves skipped).
inline std::unique_ptr<QtDbSession> liveMssql()
{
    const QString cs = qEnvironmentVariable("KORVANE_TEST_MSSQL");
    if (cs.isEmpty())
        return nullptr;
    auto session = std::make_unique<QtDbSession>();
    session->openOdbc(ssMSSQL, cs);
    return session;
}

// The server compiles each script without running it (PARSEONLY): the ERP's
// tables need not exist for the syntax to be judged by the server itself.
inline void expectServerParses(QtDbSession &server, const std::vector<GeneratedScript> &scripts)
{
    ASSERT_FALSE(scripts.empty());
    // A connection setting: it holds for the batches that follow.
    server.execute(QStringLiteral("SET PARSEONLY ON"));
    for (const GeneratedScript &g : scripts) {
        SCOPED_TRACE(g.name.toStdString());
        try {
            server.execute(g.sql);
        } catch (const KvError &e) {
            ADD_FAILURE() << e.message().toStdString() << "\n" << g.sql.toStdString();
        }
    }
    server.execute(QStringLiteral("SET PARSEONLY OFF"));
}

// Record `index` of an export's stream, as the handheld reads it.
template <class R>
R recordAt(const MemoryStream &S, int index)
{
    R r;
    std::memcpy(&r, S.Memory() + index * sizeof(R), sizeof(R));
    return r;
}

} // namespace testkit
