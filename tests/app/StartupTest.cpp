#include "ConnectorFactory.h"
#include "FixtureDatabase.h"
#include "LoopbackRelay.h"
#include "Main.h"
#include "MessageSink.h"
#include "QtDbSession.h"
#include "TableSchemas.h"
#include "ProgramProcess.h"
#include "TestSupport.h"
#include "kvUniDM.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString errors;
};

// Starts the real program in `home`; waits until it ends or until its
// standard error holds `waitFor`, then ends it.
// The real program in `home`, headless, its messages on standard error.
// With `dialogs` its messages are the real boxes, drawn offscreen; they stay
// open until something ends them.
// `platform` "xcb" puts its window on the X server that DISPLAY names.
bool startProgram(QProcess &p, const TempProgramFolder &home, const QStringList &args, bool dialogs = false,
                  const QString &platform = QStringLiteral("offscreen"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_HOME"), home.path());
    if (!dialogs)
        env.insert(QStringLiteral("KORVANE_MESSAGES"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVANE_EXE), args);
    return p.waitForStarted(kProgramWaitMs);
}

ProgramRun runProgram(const TempProgramFolder &home, const QStringList &args, const QString &waitFor = QString())
{
    QProcess p;
    ProgramRun run;
    if (!startProgram(p, home, args))
        return run;
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kProgramWaitMs) {
        if (p.waitForFinished(100)) {
            run.finished = true;
            break;
        }
        err += p.readAllStandardError();
        if (!waitFor.isEmpty() && QString::fromLocal8Bit(err).contains(waitFor))
            break;
    }
    if (!run.finished) {
        p.kill();
        p.waitForFinished(kProgramWaitMs);
    } else {
        run.exitCode = p.exitCode();
    }
    err += p.readAllStandardError();
    run.errors = QString::fromLocal8Bit(err);
    return run;
}

// The settings file of a 4M1A program on the fixture database, reached at
// `port` (the server's own, or a relay's in front of it).
QByteArray settings4m1A(const testkit::FixtureDatabase &fixture, int port, const QByteArray &more = QByteArray())
{
    const DbConnectionSettings &fb = fixture.settings();
    return "[GENEL]\r\nERPTIPI=4M1A\r\n[DATABASE]\r\nSERVER=" + fb.server.toUtf8() + "\r\nPORT="
           + QByteArray::number(port) + "\r\nDATABASE=" + fixture.path().toUtf8() + "\r\nUSER=" + fb.user.toUtf8()
           + "\r\nPASSWORD=" + fb.password.toUtf8() + "\r\n" + more;
}
} // namespace

TEST(Startup, KindsAndTheirConnectorClasses)
{
    TempProgramFolder home;
    const std::pair<const char *, const char *> table[] = {
        {"KORVANE", "TkvKorvaneDataMod"}, {"VEGA", "TkvVEGADataMod"}, {"CODES", "TkvCodesDataMod"},
        {"LOGO", "TkvLOGODataMod"},       {"logo", "TkvLOGODataMod"}, {"Mikro", "TkvMikroDataMod"},
        {"4m1a", "Tkv4m1ADM"},            {"LOGO2", ""},              {"", ""},
        {" LOGO", ""},                    {"4M1", ""}};
    for (const auto &[kind, className] : table) {
        const QString k = QString::fromLatin1(kind);
        EXPECT_EQ(ConnectorClassForKind(k), QString::fromLatin1(className)) << kind;
        std::unique_ptr<TkvUniversalDataMod> connector(CreateConnectorForKind(k, nullptr));
        if (*className)
            EXPECT_STREQ(connector->metaObject()->className(), className);
        else
            EXPECT_EQ(connector, nullptr) << kind;
    }
}

TEST(Startup, FailedConnectionIsShownAndTheWindowStillOpens)
{
    TempProgramFolder home;
    // The kind is read without regard to case, the file name too.
    home.write(QStringLiteral("KORVANE.DAT"), QByteArray(kUnreachableErpSettings).replace("CODES", "codes"));
    RecordingMessages messages;
    {
        TmainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("KORVANE"));
        EXPECT_TRUE(form.HasConnectorKind());
        ASSERT_NE(kvUniversalDataMod, nullptr);
        EXPECT_STREQ(kvUniversalDataMod->metaObject()->className(), "TkvCodesDataMod");
        EXPECT_EQ(kvUniversalDataMod->parent(), &form);
        EXPECT_EQ(form.GetIniFileName(), home.file(QStringLiteral("KORVANE.DAT")));
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_TRUE(messages.sink.errors[0].contains(QString::fromUtf8(kUnreachableErpError))) << messages.sink.errors[0];
        // The log is named like the program: here the test executable.
        EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("app_tests.log")))
                        .contains(QStringLiteral("]Error>Hata: >") + QString::fromUtf8(kUnreachableErpError)));
    }
    EXPECT_EQ(kvUniversalDataMod, nullptr) << "the window owns the connector";
}

TEST(Startup, NoKindMeansNoConnector)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nERPTIPI=LOGO2\n");
    RecordingMessages messages;
    TmainForm form;
    EXPECT_FALSE(form.HasConnectorKind());
    EXPECT_EQ(kvUniversalDataMod, nullptr);
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << "no message: the program just ends";
}

TEST(Startup, ProgramEndsAtOnceWithoutAValidKind)
{
    for (const QByteArray &settings : {QByteArray("[GENEL]\nERPTIPI=LOGO2\n"), QByteArray("[GENEL]\nFIRMA=1\n")}) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), settings);
        const QDateTime before = QFileInfo(home.file(QStringLiteral("Korvane.Dat"))).lastModified();
        const ProgramRun run = runProgram(home, {});
        ASSERT_TRUE(run.finished) << "the program must end by itself";
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(QLatin1String("GENEL/ERPTIPI"))) << run.errors;
        EXPECT_TRUE(run.errors.contains(home.file(QStringLiteral("Korvane.Dat")))) << run.errors;
        EXPECT_EQ(home.read(QStringLiteral("Korvane.Dat")), settings);
        EXPECT_EQ(QFileInfo(home.file(QStringLiteral("Korvane.Dat"))).lastModified(), before);
    }
}

TEST(Startup, AProgramFolderThatIsNotThereIsNamed)
{
    TempProgramFolder parent;
    const QString missing = parent.file(QStringLiteral("yok/korvane"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_HOME"), missing);
    env.insert(QStringLiteral("KORVANE_MESSAGES"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVANE_EXE), {});
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "the program must end by itself";
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("Program klasörü bulunamadı: ") + missing + QStringLiteral("/ (KORVANE_HOME)")))
        << errors;
    EXPECT_FALSE(errors.contains(QLatin1String("ERPTIPI"))) << errors;
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing is made in its place";
}

TEST(Startup, ProgramCreatesTheConfiguredConnector)
{
    TempProgramFolder home;
    home.write(QStringLiteral("korvane.dat"), QByteArray(kUnreachableErpSettings).toLower());
    const ProgramRun run = runProgram(home, {QStringLiteral("-U")}, QStringLiteral("bağlanılamadı"));
    EXPECT_FALSE(run.finished) << "the window stays open after a failed connection: " << run.errors;
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(kUnreachableErpError))) << run.errors;
    // The error also reached the program's log.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("korvane.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >") + QString::fromUtf8(kUnreachableErpError))) << log;
}

TEST(Startup, AFailedConnectionSaysWhatFailedToConnect)
{
    // Nothing listens on port 1: both drivers give up at once.
    struct Case {
        const char *kind, *database, *driverText;
    };
    const Case cases[] = {{"CODES", "KORVANE", "Adaptive Server"}, {"4M1A", "/srv/erp/demo.fdb", "network request"}};
    for (const Case &c : cases) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), QByteArray("[GENEL]\r\nERPTIPI=") + c.kind
                                                      + "\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT=1\r\nDATABASE="
                                                      + c.database + "\r\nUSER=sa\r\nPASSWORD=gizli-123\r\n");
        const ProgramRun run = runProgram(home, {}, QString::fromLatin1(c.driverText));
        const QString expected = QStringLiteral("%1 ERP veritabanına bağlanılamadı (sunucu 127.0.0.1:1, veritabanı %2, "
                                                "kullanıcı sa).\n")
                                     .arg(QLatin1String(c.kind), QLatin1String(c.database));
        const qsizetype head = run.errors.indexOf(expected);
        EXPECT_GE(head, 0) << run.errors;
        EXPECT_GT(run.errors.indexOf(QLatin1String(c.driverText)), head) << "the driver's text comes below";
        EXPECT_FALSE(run.errors.contains(QLatin1String("gizli-123"))) << run.errors;
        EXPECT_FALSE(QString::fromUtf8(home.read(QStringLiteral("korvane.log"))).contains(QLatin1String("gizli-123")));
    }
}

TEST(Startup, APortThatIsNoNumberIsRefusedByNameBeforeAnyConnection)
{
    // Were it read as the default port, whatever server listens there would
    // be used. Every kind connects through the same settings.
    for (const char *kind : {"CODES", "LOGO", "MIKRO", "KORVANE", "VEGA", "4M1A"}) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), QByteArray("[GENEL]\r\nERPTIPI=") + kind
                                                      + "\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT=3050a\r\n"
                                                        "DATABASE=/srv/erp/demo.fdb\r\nUSER=sa\r\n");
        const ProgramRun run = runProgram(home, {}, QStringLiteral("DATABASE/PORT"));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("DATABASE/PORT ayarı bir sayı değil: '3050a'"))) << kind << run.errors;
        EXPECT_TRUE(run.errors.contains(home.file(QStringLiteral("Korvane.Dat")))) << kind << run.errors;
        EXPECT_FALSE(run.errors.contains(QStringLiteral("bağlanılamadı"))) << kind << ": nothing is connected to";
        EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("korvane.log"))).contains(QStringLiteral("DATABASE/PORT")))
            << kind;
    }
}

TEST(Startup, StopSignalKeepsTheSettingsAndEndsNormally)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), QByteArray(kUnreachableErpSettings) + "[SERVER]\r\nPASSWORD=açık\r\n");
    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {}));
    // The window is up once the failed connection has been reported.
    QByteArray err = readErrorsUntil(p, "bağlanılamadı");
    ASSERT_EQ(p.state(), QProcess::Running) << err.constData();
    p.terminate(); // SIGTERM
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "SIGTERM must end the program";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // What closing the window keeps was kept, without a question: the
    // settings were saved, the clear password now protected.
    const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
    EXPECT_FALSE(settings.contains(QStringLiteral("açık"))) << settings;
    EXPECT_TRUE(settings.contains(QStringLiteral("PASSWORD=ENC1:"))) << settings;
    EXPECT_FALSE(QString::fromUtf8(err + p.readAllStandardError()).contains(QStringLiteral("Program Sonlanacaktır")))
        << "no question on the way out";
}

TEST(Startup, StopSignalWhileAStartupErrorBoxIsOpenEndsTheProgram)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), QByteArray(kUnreachableErpSettings) + "[SERVER]\r\nPASSWORD=açık\r\n");
    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {}, true));
    // The error line is logged just before its box opens.
    QElapsedTimer timer;
    timer.start();
    while (!home.read(QStringLiteral("korvane.log")).contains(QByteArray("]Error>Hata: >") + kUnreachableErpError) && timer.elapsed() < kProgramWaitMs
           && p.state() == QProcess::Running)
        p.waitForFinished(50);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().constData();
    p.waitForFinished(300); // the box is up
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "the stop must end the program, not only its box";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(home.read(QStringLiteral("Korvane.Dat")).contains("PASSWORD=ENC1:")) << "what a close saves was saved";
}

TEST(Startup, StopSignalDuringTheTableCheckEndsItBetweenStatements)
{
    testkit::FixtureDatabase fixture("4m1a");
    ASSERT_TRUE(fixture.create());
    const DbConnectionSettings &fb = fixture.settings();
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), settings4m1A(fixture, fb.port));
    DbConnectionSettings watchSettings = fb;
    watchSettings.database = fixture.path();
    QtDbSession watch;
    watch.open(watchSettings);
    const QString ours = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'TBL'");

    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {QStringLiteral("-U")}));
    // Stopped once the check has created its first tables.
    QElapsedTimer timer;
    timer.start();
    qint64 created = 0;
    while (p.state() == QProcess::Running && timer.elapsed() < kProgramWaitMs) {
        created = watch.select(ours).value(0, 0).toLongLong();
        if (created >= 3)
            break;
        p.waitForFinished(10);
    }
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().constData();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "SIGTERM must end the program during the table check";
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0) << "a check that did not finish is no success: " << errors;
    EXPECT_FALSE(errors.contains(QLatin1String("shutdown"), Qt::CaseInsensitive)) << errors;
    const QString log = QString::fromUtf8(home.read(QStringLiteral("korvane.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Eksik tablo kontrolü tamamlanmadı"))) << log;
    const qint64 atTheEnd = watch.select(ours).value(0, 0).toLongLong();
    EXPECT_LT(atTheEnd, qint64(ExtraTables().size())) << "the check ended half way";
    watch.close();
}

namespace {
// A database server that takes every connection on a loopback port and never
// says a word: a client's connection attempt waits there until its driver
// gives up.
class SilentServer {
public:
    SilentServer()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (FListen >= 0 && ::bind(FListen, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::listen(FListen, 8) == 0 && ::getsockname(FListen, reinterpret_cast<sockaddr *>(&a), &size) == 0)
            FPort = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        for (const int c : FTaken)
            ::close(c);
        ::close(FListen);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int port() const { return FPort; }
    // Waits until a client connects, while `p` runs, and keeps that
    // connection open without answering; false when none came.
    bool waitForClient(QProcess &p)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kProgramWaitMs && p.state() == QProcess::Running) {
            pollfd pending{FListen, POLLIN, 0};
            if (::poll(&pending, 1, 100) == 1) {
                const int c = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    FTaken << c;
                    return true;
                }
            }
        }
        return false;
    }

private:
    int FListen = -1;
    int FPort = 0;
    QList<int> FTaken;
};
} // namespace

// A connection attempt blocks with no event loop running, for as long as the
// driver's timeout (the SQL Server driver's login timeout, the Firebird
// client's connect timeout): a stop asked meanwhile ends the program there,
// and the start-up is said not to have finished.
TEST(Startup, StopSignalDuringAConnectionThatWaitsEndsTheProgramAtOnce)
{
    struct Case {
        const char *kind, *database;
    };
    for (const Case &c : {Case{"CODES", "KORVANE"}, Case{"4M1A", "/srv/erp/demo.fdb"}}) {
        SilentServer server;
        ASSERT_GT(server.port(), 0);
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), QByteArray("[GENEL]\r\nERPTIPI=") + c.kind
                                                      + "\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT="
                                                      + QByteArray::number(server.port()) + "\r\nDATABASE="
                                                      + c.database + "\r\nUSER=sa\r\nPASSWORD=gizli-123\r\n");
        QProcess p;
        ASSERT_TRUE(startProgram(p, home, {QStringLiteral("-U")}));
        ASSERT_TRUE(server.waitForClient(p)) << c.kind << ": " << p.readAllStandardError().constData();
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << c.kind << ": SIGTERM must end the program";
        const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.kind;
        EXPECT_NE(p.exitCode(), 0) << c.kind << ": a start that did not finish is no success: " << errors;
        EXPECT_TRUE(errors.contains(QStringLiteral("Başlangıç tamamlanmadı: program durduruldu."))) << c.kind << errors;
        EXPECT_FALSE(errors.contains(QStringLiteral("bağlanılamadı"))) << c.kind << ": the stop ended it, not the driver: "
                                                                        << errors;
        EXPECT_FALSE(errors.contains(QLatin1String("gizli-123"))) << c.kind << errors;
    }
}

// The report data module's connection is made while the window first shows,
// still before the event loop runs: a stop while it waits ends the program
// there too.
TEST(Startup, StopSignalWhileTheReportConnectionWaitsEndsTheProgramAtOnce)
{
    testkit::FixtureDatabase fixture("4m1a");
    ASSERT_TRUE(fixture.create());
    const DbConnectionSettings &fb = fixture.settings();
    // The connector's connection goes through; the next one, the report data
    // module's, meets a server that does not answer.
    LoopbackRelay relay(fb.server.toStdString(), fb.port);
    relay.holdConnectionsFrom(2);
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), settings4m1A(fixture, relay.port()));
    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {}));
    QElapsedTimer timer;
    timer.start();
    while (relay.held() == 0 && timer.elapsed() < kProgramWaitMs && p.state() == QProcess::Running)
        p.waitForFinished(50);
    ASSERT_EQ(relay.held(), 1) << p.readAllStandardError().constData();
    ASSERT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "SIGTERM must end the program";
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0) << errors;
    EXPECT_TRUE(errors.contains(QStringLiteral("Başlangıç tamamlanmadı: program durduruldu."))) << errors;
    EXPECT_FALSE(errors.contains(QStringLiteral("bağlanılamadı"))) << errors;
}

// A box of the window's first showing (the report data module could not
// connect) runs its own loop before the program's: a stop heard there ends
// the program, not the box alone.
TEST(Startup, StopSignalWhileABoxOfTheFirstShowingIsOpenEndsTheProgram)
{
    testkit::FixtureDatabase fixture("4m1a");
    ASSERT_TRUE(fixture.create());
    const DbConnectionSettings &fb = fixture.settings();
    LoopbackRelay relay(fb.server.toStdString(), fb.port);
    relay.refuseConnectionsFrom(2);
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), settings4m1A(fixture, relay.port(), "[SERVER]\r\nPASSWORD=açık\r\n"));
    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {}, true));
    // The error line is logged just before its box opens.
    QElapsedTimer timer;
    timer.start();
    while (!home.read(QStringLiteral("korvane.log")).contains("]Error>Hata: >") && timer.elapsed() < kProgramWaitMs
           && p.state() == QProcess::Running)
        p.waitForFinished(50);
    ASSERT_EQ(relay.held(), 1);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().constData();
    p.waitForFinished(300); // the box is up
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "the stop must end the program, not only its box";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(home.read(QStringLiteral("Korvane.Dat")).contains("PASSWORD=ENC1:")) << "what a close saves was saved";
}

namespace {
// Place and size of an X window as xwininfo reports them; invalid when
// there is none.
QRect xWindow(const QStringList &which)
{
    QProcess x;
    x.start(QStringLiteral("xwininfo"), which);
    if (!x.waitForFinished(kProgramWaitMs) || x.exitCode() != 0)
        return QRect();
    int values[4] = {-1, -1, -1, -1};
    const char *keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QString &line : QString::fromLocal8Bit(x.readAllStandardOutput()).split(u'\n'))
        for (int i = 0; i < 4; ++i)
            if (line.trimmed().startsWith(QLatin1String(keys[i])))
                values[i] = line.section(u':', 1).trimmed().toInt();
    return QRect(values[0], values[1], values[2], values[3]);
}
} // namespace

TEST(Startup, WithoutAWindowManagerTheWindowFillsTheScreenOrTakesItsSavedPlace)
{
    // The virtual screen of the test run, which has no window manager.
    const QRect screen = xWindow({QStringLiteral("-root")});
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !screen.isValid())
        GTEST_SKIP() << "no X server (DISPLAY) or no xwininfo";
    const QString registry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/Software/Korvane/TELVASTRA.ini");
    QFile::remove(registry);
    const QRect saved(60, 40, 900, 640);
    for (const QRect &expected : {screen, saved}) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\r\nERPTIPI=LOGO\r\n");
        QProcess p;
        ASSERT_TRUE(startProgram(p, home, {}, false, QStringLiteral("xcb")));
        // A loaded machine may map the window before it takes its place: wait
        // for the expected place, and compare whatever stands at the end.
        // The test run's X server, which every test shares, may turn a
        // connection away while it is busy; the program then ends at once,
        // before it has read anything, and is started again.
        QRect shown;
        QElapsedTimer timer;
        timer.start();
        QByteArray turnedAway;
        while (timer.elapsed() < kProgramWaitMs) {
            if (p.state() != QProcess::Running) {
                const QByteArray err = p.readAllStandardError();
                if (!err.contains("could not connect to display"))
                    break;
                turnedAway += err;
                ASSERT_TRUE(startProgram(p, home, {}, false, QStringLiteral("xcb")));
            }
            shown = xWindow({QStringLiteral("-name"), QStringLiteral("KORVANE")});
            if (shown == expected)
                break;
            p.waitForFinished(100);
        }
        p.waitForFinished(300); // it stays there
        shown = xWindow({QStringLiteral("-name"), QStringLiteral("KORVANE")});
        ASSERT_EQ(p.state(), QProcess::Running) << "the program ended before it was stopped, status " << p.exitCode()
                                                << ": " << turnedAway.constData()
                                                << p.readAllStandardError().constData();
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "SIGTERM must end the program";
        const auto text = [](const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
        EXPECT_EQ(text(shown), text(expected)) << p.readAllStandardError().constData();
        if (expected == screen) {
            // The place is kept when the program ends; the next start takes
            // the one written here.
            EXPECT_TRUE(QFile::exists(registry));
            QFile::remove(registry);
            QDir().mkpath(QFileInfo(registry).absolutePath());
            QFile f(registry);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Placement]\r\nmainForm=60,40,900,640\r\n");
        }
    }
}
