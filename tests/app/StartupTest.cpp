#include "ConnectorFactory.h"
#include "Main.h"
#include "MessageSink.h"
#include "TestSupport.h"
#include "kvUniDM.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>

namespace {
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString errors;
};

// Starts the real program in `home`; waits until it ends or until its
// standard error holds `waitFor`, then ends it.
// The real program in `home`, headless, its messages on standard error.
bool startProgram(QProcess &p, const TempProgramFolder &home, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_HOME"), home.path());
    env.insert(QStringLiteral("KORVANE_MESSAGES"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVANE_EXE), args);
    return p.waitForStarted(10000);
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
    while (timer.elapsed() < 20000) {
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
        p.waitForFinished(5000);
    } else {
        run.exitCode = p.exitCode();
    }
    err += p.readAllStandardError();
    run.errors = QString::fromLocal8Bit(err);
    return run;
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
    home.write(QStringLiteral("KORVANE.DAT"), "[GENEL]\nERPTIPI=logo\n");
    RecordingMessages messages;
    {
        TmainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("KORVANE"));
        EXPECT_TRUE(form.HasConnectorKind());
        ASSERT_NE(kvUniversalDataMod, nullptr);
        EXPECT_STREQ(kvUniversalDataMod->metaObject()->className(), "TkvLOGODataMod");
        EXPECT_EQ(kvUniversalDataMod->parent(), &form);
        EXPECT_EQ(form.GetIniFileName(), home.file(QStringLiteral("KORVANE.DAT")));
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_TRUE(messages.sink.errors[0].contains(QLatin1String("LOGO")));
        // The log is named like the program: here the test executable.
        EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("app_tests.log"))).contains(QStringLiteral("]Error>Hata: >LOGO")));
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

TEST(Startup, ProgramCreatesTheConfiguredConnector)
{
    TempProgramFolder home;
    home.write(QStringLiteral("korvane.dat"), "[genel]\nerptipi=logo\n");
    const ProgramRun run = runProgram(home, {QStringLiteral("-U")}, QStringLiteral("bağlantısı"));
    EXPECT_FALSE(run.finished) << "the window stays open after a failed connection: " << run.errors;
    EXPECT_TRUE(run.errors.contains(QStringLiteral("LOGO ERP bağlantısı"))) << run.errors;
    // The error also reached the program's log.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("korvane.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >LOGO ERP bağlantısı"))) << log;
}

TEST(Startup, StopSignalKeepsTheSettingsAndEndsNormally)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nERPTIPI=LOGO\n[SERVER]\nPASSWORD=açık\n");
    QProcess p;
    ASSERT_TRUE(startProgram(p, home, {}));
    // The window is up once the failed connection has been reported.
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains("bağlantısı") && timer.elapsed() < 20000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    ASSERT_EQ(p.state(), QProcess::Running) << err.constData();
    p.terminate(); // SIGTERM
    ASSERT_TRUE(p.waitForFinished(10000)) << "SIGTERM must end the program";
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
