// The test entry's promises (TestMain.cpp, LeftBehind.h), seen in a process
// of this binary that runs one test twice, as a whole run runs many tests in
// one process.
#include "FreshProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The user's files the first run writes are not there for the second, and the
// first run, which leaves the default locale changed, fails and says so.
TEST(TestKit, EachTestHasItsOwnConfigurationFolderAndLeavesNothingBehind)
{
    static int run = 0;
    if (qEnvironmentVariableIsSet("KV_TEST_KIT_CHILD")) {
        const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/Software/Korvane.ini");
        EXPECT_FALSE(QFile::exists(file)) << "run " << run + 1 << " finds the file of the run before";
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Placement]\n");
        if (++run == 1)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return;
    }
    const FreshProcess::Outcome child =
        FreshProcess::runBinary({FreshProcess::currentTestFilter(), QStringLiteral("--gtest_repeat=2")},
                                {{"KV_TEST_KIT_CHILD", "1"}});
    ASSERT_TRUE(child.ended) << child.output.toStdString();
    const QString &output = child.output;
    const QString name = QStringLiteral("TestKit.EachTestHasItsOwnConfigurationFolderAndLeavesNothingBehind");
    EXPECT_NE(child.exitCode, 0) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("the test leaves the default locale (QLocale::setDefault) changed for the tests "
                                          "after it: \"")
                           + QLocale().name() + QStringLiteral("\" became \"de_DE\"")),
              1)
        << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("[  FAILED  ] ") + name + QStringLiteral(" (")), 1) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("[       OK ] ") + name), 1) << "the second run finds no file of the first";
}
