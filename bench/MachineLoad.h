#pragma once
// What the benches print beside their figures: the machine's load, since
// other work on a shared machine moves every time, and the page faults of
// this process, which it does not move.
#include <QFile>
#include <QString>
#include <QThread>

#include <sys/resource.h>

// The load averages of 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

inline QString machineLoad()
{
    return QStringLiteral("%1 cores, load %2").arg(QThread::idealThreadCount()).arg(loadAverage());
}

// The minor page faults of this process so far: memory the kernel had to map
// afresh.
inline long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
