#include "ErrorFile.h"

#include "FileResolver.h"
#include "KvError.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace ErrorFile {

QString text(const QString &message, const QString &statement)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString result;
    const QStringList lines = message.split(lineBreak);
    for (const QString &line : lines)
        result += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
    result += statement;
    if (!statement.endsWith(u'\n'))
        result += QStringLiteral("\r\n");
    return result;
}

QString writeHata(const QString &message, const QString &statement, const ArchivePath::Clock &clock,
                  const QString &prefix)
{
    return ArchivePath::writeNewFile(ArchivePath::saveFileName(prefix, true, clock) + QStringLiteral(".SQL"),
                                     text(message, statement));
}

QString writeHataliSql(const QString &statement)
{
    const QString name = FileResolver::inProgramFolder(QStringLiteral("HATALI.SQL"));
    replaceFile(name, statement);
    return name;
}

void replaceFile(const QString &fileName, const QString &text)
{
    QSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened || file.write(bytes) != bytes.size() || !file.commit())
        throw KvIOError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(fileName, file.errorString()));
}

} // namespace ErrorFile
