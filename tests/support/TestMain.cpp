// Test entry: a Qt application object, the process locale from the
// environment (the suite also runs under tr_TR.UTF-8), a private
// configuration folder so that no test touches the user's password key, the
// process-wide separators the program's code runs with, and the check that no
// test leaves the process changed for the tests after it.
#include "FreshProcess.h"
#include "LeftBehind.h"
#if __has_include("FormatSettings.h")
#include "FormatSettings.h"
#endif

#include <gtest/gtest.h>

#include <QTemporaryDir>
#ifdef KV_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <clocale>

int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
#ifdef KV_TEST_GUI
    // Widget tests run headless (also while CTest lists them); screenshots
    // under Xvfb are taken by hand, not asserted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
#if __has_include("FormatSettings.h")
    // The process-wide pair starts as the system locale's, but the program's
    // main window sets "," and "." before any of its other code runs, and
    // only what switches them around its work changes them after. Every test
    // starts from that pair, under any locale: a test that makes a main
    // window then changes nothing, and one that runs scripts or reports
    // without a window sees the pair the program would give them.
    FormatSettings::global() = FormatSettings{u',', u'.'};
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // A test's process of its own ends with it.
    if (!FreshProcess::inside())
        ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehind::Check);
    return RUN_ALL_TESTS();
}
