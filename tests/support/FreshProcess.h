#pragma once
// What the program does once, at its start, for the whole process (Qt's
// translation installed, the locale set), is tested in a process of its own:
// the test starts this test binary again for itself alone, with the
// environment changed as asked, and does its work there (inside() is true).
// No other test sees what it installed, and it sees nothing of theirs. Such a
// test uses no Firebird server: the test process that started it may hold
// that server's lock (DbTestSupport.h) until it ends.
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace FreshProcess {
inline constexpr char kMarker[] = "KV_TEST_FRESH_PROCESS";

// Whether this process is the one started for the test.
inline bool inside()
{
    return qEnvironmentVariableIsSet(kMarker);
}

// Runs the current test alone in a new process of this binary, with the
// variables given set (an empty value removes one) and no gtest flag from the
// environment (a repeat or a filter of the caller's); its failure or its
// absence fails the test here, with what it wrote.
inline void runAlone(std::initializer_list<std::pair<const char *, const char *>> variables = {})
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            env.remove(name);
    for (const auto &[name, value] : variables) {
        if (*value)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        else
            env.remove(QString::fromLatin1(name));
    }
    env.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(120000)) << "the test's own process did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.contains(QLatin1String("[  PASSED  ] 1 test.")))
        << "in a process of its own:\n" << output.toStdString();
}
} // namespace FreshProcess
