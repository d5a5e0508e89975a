#pragma once
// The real program started by a test: what it writes on standard error.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>

// Reads the program's standard error until it holds `text`, the program ends
// or 20 seconds pass; returns what was read.
inline QByteArray readErrorsUntil(QProcess &p, const char *text)
{
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains(text) && timer.elapsed() < 20000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    return err;
}
