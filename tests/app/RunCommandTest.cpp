// The pieces of the run command that run for real: the protected password it
// writes and the private virtual screen it starts the program on.
#include "ProtectedPassword.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

TEST(RunCommand, ThePasswordGoesIntoTheSettingsFileProtected)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\r\nERPTIPI=4M1A\r\n[DATABASE]\r\nUSER=SYSDBA\r\n");
    QProcess p;
    p.start(QStringLiteral(KORVANE_PASSWORD_EXE),
            {home.file(QStringLiteral("Korvane.Dat")), QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write("gizli 'şifre'\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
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
    p.start(QStringLiteral("bash"), {QStringLiteral(KV_VIRTUAL_SCREEN), QStringLiteral(KORVANE_EXE)});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err = readErrorsUntil(p, "bağlanılamadı");
    ASSERT_EQ(p.state(), QProcess::Running) << err.constData();
    p.waitForFinished(300); // the window is up
    ::kill(-static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(15000)) << "Ctrl+C must end the run";
    err += p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    const QString settings = QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat")));
    EXPECT_TRUE(settings.contains(QStringLiteral("PASSWORD=ENC1:"))) << "what a close keeps was kept: " << settings;
}
