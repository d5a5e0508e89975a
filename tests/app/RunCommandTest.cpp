// The run command for real: the protected password it writes, the private
// virtual screen it starts the program on, and the whole command with its
// demo server.
#include "KvError.h"
#include "ProtectedPassword.h"
#include "ProgramProcess.h"
#include "QtDbSession.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(RunCommand, ThePasswordGoesIntoTheSettingsFileProtected)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\r\nERPTIPI=4M1A\r\n[DATABASE]\r\nUSER=SYSDBA\r\n");
    QProcess p;
    p.start(QStringLiteral(KORVANE_PASSWORD_EXE),
            {home.file(QStringLiteral("Korvane.Dat")), QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")});
    ASSERT_TRUE(p.waitForStarted(kProgramWaitMs));
    p.write("gizli 'şifre'\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
    EXPECT_FALSE(settings.contains(QStringLiteral("gizli"))) << settings;
    const QString stored = settings.section(QStringLiteral("PASSWORD="), 1).section(QStringLiteral("\r\n"), 0, 0);
    ASSERT_TRUE(ProtectedPassword::isProtected(stored)) << settings;
    const ProtectedPassword::Unprotected back = ProtectedPassword::unprotect(stored);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.value, QStringLiteral("gizli 'şifre'"));
    EXPECT_TRUE(settings.startsWith(QStringLiteral("[GENEL]\r\nERPTIPI=4M1A\r\n[DATABASE]\r\nUSER=SYSDBA\r\n")))
        << "the other lines stay as they were";
}

namespace {
// Sends `stop` to the run, or to its process group as Ctrl+C does. A run that
// has already ended has no process id: signalling "-0" would reach the test's
// own process group, the test runner with it.
void signalRun(QProcess &run, int stop, bool wholeGroup)
{
    const auto pid = static_cast<pid_t>(run.processId());
    ASSERT_GT(pid, 0) << "the run has ended before it was stopped";
    ::kill(wholeGroup ? -pid : pid, stop);
}
} // namespace

namespace {
// Every process still running with this environment entry (a process's
// children inherit it, through setsid and every script): what a run left.
QStringList processesWith(const QByteArray &entry)
{
    QStringList left;
    if (!entry.contains('='))
        return left;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(entry))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        cmdline.open(QIODevice::ReadOnly);
        left << pid + u' ' + QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
    }
    return left;
}

// Reads what the run command says (both channels) until it holds `text`, the
// command ends or `seconds` pass.
QByteArray readUntil(QProcess &p, QByteArray &said, const char *text, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!said.contains(text) && timer.elapsed() < seconds * 1000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        said += p.readAll();
    }
    return said;
}

// True once the window named `title` on `display` sits in a window manager's
// frame (its parent is not the root window): it has a title bar.
bool framedWindow(const QString &display, const QString &title)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-name"), title,
                                            QStringLiteral("-tree")});
    if (!info.waitForFinished(kProgramWaitMs) || info.exitCode() != 0)
        return false;
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    const QRegularExpression root(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
    const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    const auto r = root.match(out), q = parent.match(out);
    return r.hasMatch() && q.hasMatch() && r.captured(1) != q.captured(1);
}

// A loopback port nothing listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

} // namespace

TEST(RunCommand, CtrlCEndsTheProgramCleanlyOnItsVirtualScreen)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), QByteArray(kUnreachableErpSettings) + "[SERVER]\r\nPASSWORD=açık\r\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KORVANE_HOME"), home.path());
    env.insert(QStringLiteral("KORVANE_MESSAGES"), QStringLiteral("stderr"));
    p.setProcessEnvironment(env);
    // The terminal's process group: Ctrl+C goes to every process in it.
    p.setChildProcessModifier([] { ::setsid(); });
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(KV_VIRTUAL_SCREEN), QStringLiteral(KORVANE_EXE)});
    ASSERT_TRUE(p.waitForStarted(kProgramWaitMs));
    QByteArray err;
    readUntil(p, err, "bağlanılamadı", kProgramWaitMs / 1000);
    const QRegularExpressionMatch screen =
        QRegularExpression(QStringLiteral("running on the virtual screen (:[0-9]+) ")).match(QString::fromLocal8Bit(err));
    ASSERT_TRUE(screen.hasMatch()) << err.constData();
    // The window is up.
    QElapsedTimer timer;
    timer.start();
    while (!framedWindow(screen.captured(1), QStringLiteral("KORVANE")) && timer.elapsed() < kProgramWaitMs
           && p.state() == QProcess::Running)
        QThread::msleep(200);
    ASSERT_EQ(p.state(), QProcess::Running) << err.constData();
    ASSERT_TRUE(framedWindow(screen.captured(1), QStringLiteral("KORVANE"))) << err.constData();
    signalRun(p, SIGINT, true);
    ASSERT_TRUE(p.waitForFinished(kProgramWaitMs)) << "Ctrl+C must end the run";
    err += p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
    EXPECT_TRUE(settings.contains(QStringLiteral("PASSWORD=ENC1:"))) << "what a close keeps was kept: " << settings;
}

namespace {
// One run of the command. A run that a failed check leaves behind is ended
// as a terminal would end it, and whatever it left is stopped, so that no
// server outlives the test.
struct DemoRun {
    QProcess p;
    QByteArray said;
    QString display;
    QByteArray mark;
    ~DemoRun()
    {
        if (p.state() == QProcess::Running) {
            ::kill(-static_cast<pid_t>(p.processId()), SIGTERM);
            p.waitForFinished(kProgramWaitMs);
        }
        for (const QString &left : processesWith(mark))
            ::kill(static_cast<pid_t>(left.section(u' ', 0, 0).toLongLong()), SIGKILL);
    }
};

// Starts the real run command on the program this build made, in a terminal
// session of its own.
void launchRunCommand(DemoRun &run, const TempProgramFolder &home, int port)
{
    run.mark = "KORVANE_HOME=" + home.path().toLocal8Bit();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KORVANE_HOME"), home.path());
    env.insert(QStringLiteral("KORVANE_DEMO_FB_PORT"), QString::number(port));
    env.insert(QStringLiteral("KORVANE_PROGRAM_DIR"), QFileInfo(QStringLiteral(KORVANE_EXE)).absolutePath());
    env.insert(QStringLiteral("KORVANE_MESSAGES"), QStringLiteral("stderr"));
    // The terminal's locale: the Firebird server must start under it as well.
    env.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("tr_TR.UTF-8"));
    run.p.setProcessEnvironment(env);
    run.p.setProcessChannelMode(QProcess::MergedChannels);
    run.p.setChildProcessModifier([] { ::setsid(); });
    run.p.start(QStringLiteral("bash"), {QStringLiteral(KV_RUN_COMMAND)});
    ASSERT_TRUE(run.p.waitForStarted(kProgramWaitMs));
}

// The same, and waits until its main window is up in a frame.
void startRunCommand(DemoRun &run, const TempProgramFolder &home, int port)
{
    launchRunCommand(run, home, port);
    if (::testing::Test::HasFatalFailure())
        return;
    readUntil(run.p, run.said, "To stop it", kProgramWaitMs / 1000);
    const QRegularExpressionMatch screen =
        QRegularExpression(QStringLiteral("running on the virtual screen (:[0-9]+) \\(Xvfb [0-9x]+, window manager blackbox\\)"))
            .match(QString::fromLocal8Bit(run.said));
    ASSERT_TRUE(screen.hasMatch()) << run.said.constData();
    run.display = screen.captured(1);
    EXPECT_TRUE(run.said.contains("press Ctrl+C here or run: kill ")) << run.said.constData();
    QElapsedTimer timer;
    timer.start();
    while (!framedWindow(run.display, QStringLiteral("KORVANE")) && timer.elapsed() < kProgramWaitMs
           && run.p.state() == QProcess::Running)
        QThread::msleep(200);
    ASSERT_TRUE(framedWindow(run.display, QStringLiteral("KORVANE"))) << run.said.constData();
}
} // namespace

// The run command as a user meets it, twice: it starts the demo server, says
// where the program runs and how to stop it, the window has a title bar, and
// SIGTERM and then Ctrl+C end the program, the window manager, the screen and
// the server. Runs the program this build made: nothing is built here.
TEST(RunCommand, OwnsTheDemoServerAndSaysWhereTheProgramRuns)
{
    TempProgramFolder home;
    const int port = freePort();
    const QByteArray mark = "KORVANE_HOME=" + home.path().toLocal8Bit();
    const QString pidFile = home.file(QStringLiteral("demo-firebird/firebird.pid"));
    for (const int stop : {SIGTERM, SIGINT}) {
        DemoRun run;
        startRunCommand(run, home, port);
        if (HasFailure())
            return;
        EXPECT_TRUE(run.said.contains("Starting the demo Firebird server (127.0.0.1:" + QByteArray::number(port)))
            << "each run starts the server it stopped last time: " << run.said.constData();
        QFile pid(pidFile);
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        const qint64 server = pid.readAll().trimmed().toLongLong();
        EXPECT_EQ(::kill(static_cast<pid_t>(server), 0), 0) << "the demo server runs";
        EXPECT_FALSE(run.said.contains("Hata")) << run.said.constData();

        // SIGTERM to the script alone; SIGINT as Ctrl+C, to the terminal's process group.
        signalRun(run.p, stop, stop == SIGINT);
        ASSERT_TRUE(run.p.waitForFinished(kProgramWaitMs)) << "signal " << stop << ": " << run.said.constData();
        run.said += run.p.readAll();
        EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.p.exitCode(), 0) << "signal " << stop << ": " << run.said.constData();
        EXPECT_TRUE(run.said.contains("The demo Firebird server has stopped.")) << run.said.constData();
        EXPECT_FALSE(QFile::exists(pidFile));
        // The server, the window manager and the screen have gone (a process
        // that ended but was not collected yet counts as gone).
        QStringList left;
        QElapsedTimer timer;
        timer.start();
        while (!(left = processesWith(mark)).isEmpty() && timer.elapsed() < kProgramWaitMs)
            QThread::msleep(100);
        EXPECT_TRUE(left.isEmpty()) << "signal " << stop << " left: " << left.join(u'\n').toStdString();
        const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
        EXPECT_TRUE(settings.contains(QStringLiteral("ERPTIPI=4M1A"))) << settings;
        EXPECT_TRUE(settings.contains(QStringLiteral("PASSWORD=ENC1:"))) << settings;
    }
}

// A second run on the folder of a run still open, as a new user tries it from
// a second terminal: it says that the program runs already and ends by
// itself, and the first run's program and demo server go on; were it to run
// a program of its own, it is ended as Ctrl+C ends it, and the first one's
// server must still answer then too. The first run then ends as before.
TEST(RunCommand, ASecondRunOnTheSameFolderLeavesTheFirstOnesServerAlone)
{
    TempProgramFolder home;
    const int port = freePort();
    DemoRun first;
    startRunCommand(first, home, port);
    if (HasFailure())
        return;
    QFile pid(home.file(QStringLiteral("demo-firebird/firebird.pid")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 server = pid.readAll().trimmed().toLongLong();

    DemoRun second;
    launchRunCommand(second, home, port);
    if (HasFailure())
        return;
    const bool endedByItself = second.p.waitForFinished(kProgramWaitMs);
    if (!endedByItself) {
        signalRun(second.p, SIGINT, true);
        ASSERT_TRUE(second.p.waitForFinished(kProgramWaitMs)) << second.said.constData();
    }
    second.said += second.p.readAll();
    EXPECT_TRUE(endedByItself) << "the second run must not start a program of its own: " << second.said.constData();
    EXPECT_NE(second.p.exitCode(), 0) << "no program was started: " << second.said.constData();
    EXPECT_TRUE(second.said.contains("The program already runs for the folder " + home.path().toLocal8Bit()
                                     + " (the run command with process id "
                                     + QByteArray::number(first.p.processId()) + ")."))
        << second.said.constData();
    EXPECT_FALSE(second.said.contains("The demo Firebird server has stopped.")) << second.said.constData();

    // The first run goes on: its program in its frame, its server answering.
    EXPECT_EQ(first.p.state(), QProcess::Running) << first.said.constData();
    EXPECT_TRUE(framedWindow(first.display, QStringLiteral("KORVANE")));
    EXPECT_EQ(::kill(static_cast<pid_t>(server), 0), 0) << "the demo server runs";
    DbConnectionSettings demo;
    demo.serverType = ssFirebird;
    demo.server = QStringLiteral("127.0.0.1");
    demo.port = port;
    demo.database = home.file(QStringLiteral("demo-firebird/data/demo4m1a.fdb"));
    demo.user = QStringLiteral("SYSDBA");
    demo.password = QStringLiteral("masterkey"); // the run command's default
    QtDbSession session;
    try {
        session.open(demo);
        EXPECT_EQ(session.select(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).value(0, 0).toInt(), 1);
    } catch (const KvError &e) {
        ADD_FAILURE() << "the first run's server does not answer: " << e.message().toStdString();
    }
    session.close();

    signalRun(first.p, SIGTERM, false);
    ASSERT_TRUE(first.p.waitForFinished(kProgramWaitMs)) << first.said.constData();
    first.said += first.p.readAll();
    EXPECT_EQ(first.p.exitCode(), 0) << first.said.constData();
    EXPECT_TRUE(first.said.contains("The demo Firebird server has stopped.")) << first.said.constData();
}
