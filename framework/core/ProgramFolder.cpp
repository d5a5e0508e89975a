/*
 * Finds the folder below which the program's files are named, asking in turn the forced folder,
 * KORVANE_HOME and the executable's place. The result is worked out at each call, so a change
 * takes effect at once.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(QDir(folder).absolutePath());
    // The root folder already ends in "/", hence the test.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (plain tests) /proc names the executable.
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}
} // namespace

namespace ProgramFolder {
QString path()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString home = qEnvironmentVariable("KORVANE_HOME");
    if (!home.isEmpty())
        return withSlash(home);
    return withSlash(executableFolder());
}

QString setOverride(const QString &folder)
{
    // Empty must stay empty: withSlash would turn it into the current folder, which path() would
    // then take as forced.
    return std::exchange(overrideFolder(), folder.isEmpty() ? QString() : withSlash(folder));
}
} // namespace ProgramFolder
