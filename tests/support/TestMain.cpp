// Test entry: a Qt application object, the process locale from the
// environment (the suite also runs under tr_TR.UTF-8), a private
// configuration folder so that no test touches the user's password key, and
// the check that no test leaves the process changed for the tests after it.
#include "FreshProcess.h"
#include "LeftBehind.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    // A test's process of its own ends with it.
    if (!FreshProcess::inside())
        ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehind::Check);
    return RUN_ALL_TESTS();
}
