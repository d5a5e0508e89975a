#pragma once
// The real program started by a test: what it writes on standard error.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>

// How long a test waits for the program or a script it started to get where
// it is going (its window up, its end): the bound of a failure, never a time
// that passes on a good run, and with room for a machine busy with other work.
inline constexpr int kProgramWaitMs = 120000;

// Reads the program's standard error until it holds `text`, the program ends
// or kProgramWaitMs pass; returns what was read.
inline QByteArray readErrorsUntil(QProcess &p, const char *text)
{
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains(text) && timer.elapsed() < kProgramWaitMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    return err;
}
