#include "FileResolver.h"

#include "ProgramFolder.h"

#include <QDir>

namespace FileResolver {
QString resolve(const QString &base, const QString &relative)
{
    QString current = QDir::fromNativeSeparators(base);
    if (current.isEmpty())
        current = QStringLiteral(".");
    const QStringList parts = QDir::fromNativeSeparators(relative).split(u'/', Qt::SkipEmptyParts);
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
