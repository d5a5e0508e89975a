#include "FileResolver.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString baseFolder(const QString &base)
{
    const QString current = QDir::fromNativeSeparators(base);
    return current.isEmpty() ? QStringLiteral(".") : current;
}

QStringList segments(const QString &relative)
{
    return QDir::fromNativeSeparators(relative).split(u'/', Qt::SkipEmptyParts);
}
} // namespace

namespace FileResolver {
QString resolve(const QString &base, const QString &relative)
{
    // A path that exists as it is spelt has every segment under the name
    // asked for, which is what the segment-by-segment search returns: one
    // look-up instead of one or more a segment (the archive asks for its
    // day's folder for every file it writes).
    QString spelt = baseFolder(base);
    for (const QString &part : segments(relative)) {
        if (!spelt.endsWith(u'/'))
            spelt += u'/';
        spelt += part;
    }
    if (QFileInfo::exists(spelt))
        return spelt;
    return resolveEachSegment(base, relative);
}

QString resolveEachSegment(const QString &base, const QString &relative)
{
    QString current = baseFolder(base);
    const QStringList parts = segments(relative);
    bool missing = false;
    for (const QString &part : parts) {
        QString chosen = part;
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..")) {
            QDir dir(current);
            if (!dir.exists(part)) {
                // Prefer an exact match; otherwise the first entry equal without case,
                // in name order so the choice does not depend on the file system.
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot,
                                                          QDir::Name);
                bool found = false;
                for (const QString &entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = entry;
                        found = true;
                        break;
                    }
                }
                missing = !found;
            }
        }
        if (!current.endsWith(u'/'))
            current += u'/';
        current += chosen;
    }
    return current;
}

QString inProgramFolder(const QString &relative)
{
    return resolve(ProgramFolder::path(), relative);
}
} // namespace FileResolver
