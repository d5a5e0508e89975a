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

#include <utility>
#include <vector>

namespace FreshProcess {
inline constexpr char kMarker[] = "KV_TEST_FRESH_PROCESS";

// Whether this process is the one started for the test.
inline bool inside()
{
    return qEnvironmentVariableIsSet(kMarker);
}

// What a new process of this test binary wrote, and how it ended.
struct Outcome {
    bool ended = false;
    int exitCode = -1;
    QString output;
};

// Starts this test binary again with `arguments`, the variables given set (an
// empty value removes one) and no gtest flag from the environment (a repeat
// or a filter of the caller's), and waits for it.
using Variables = std::vector<std::pair<const char *, const char *>>;
inline Outcome runBinary(const QStringList &arguments, const Variables &variables)
{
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
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    Outcome outcome;
    outcome.ended = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = child.exitCode();
    outcome.output = QString::fromLocal8Bit(child.readAll());
    return outcome;
}

// The filter that names the running test alone.
inline QString currentTestFilter()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2")
        .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
}

// Runs the current test alone in a new process of this binary, with the
// variables given; its failure or its absence fails the test here, with what
// it wrote.
inline void runAlone(Variables variables = {})
{
    variables.emplace_back(kMarker, "1");
    const Outcome child = runBinary({currentTestFilter()}, variables);
    EXPECT_TRUE(child.ended && child.exitCode == 0 && child.output.contains(QLatin1String("[  PASSED  ] 1 test.")))
        << "in a process of its own:\n" << child.output.toStdString();
}
} // namespace FreshProcess
