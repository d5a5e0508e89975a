/*
 * Turns a failed statement and its message into SQL text and writes it to disk. The message is
 * commented in both forms; text() leaves the statement runnable, while record() comments it too,
 * and that is the form writeHata stores under a new name. HATALI.SQL takes the bare statement
 * through replaceFile, which swaps the whole file.
 */
#include "ErrorFile.h"

#include "FileResolver.h"
#include "KvError.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace ErrorFile {

namespace {
const QRegularExpression &lineBreak()
{
    // CR LF stands first among the alternatives, so that the pair counts as one break and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return breaks;
}

// Every line of a message, an empty last one included.
QString messageLines(const QString &message)
{
    QString result;
    // Splitting an empty message gives one empty piece, so even then one "-- " line is written.
    for (const QString &line : message.split(lineBreak()))
        result += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
    return result;
}
} // namespace

QString text(const QString &message, const QString &statement)
{
    QString result = messageLines(message);
    result += statement;
    if (!statement.endsWith(u'\n'))
        result += QStringLiteral("\r\n");
    return result;
}

QString commented(const QString &text)
{
    QString result;
    if (text.isEmpty())
        return result;
    // "a\nb\n" splits into "a", "b" and an empty piece; the last is dropped and two lines result.
    QStringList lines = text.split(lineBreak());
    // A text that ends its last line adds no empty line of its own.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines)
        result += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
    return result;
}

QString record(const QString &message, const QString &statement)
{
    return messageLines(message) + commented(statement);
}

QString writeHata(const QString &message, const QString &statement, const ArchivePath::Clock &clock,
                  const QString &prefix)
{
    return ArchivePath::writeNewFile(ArchivePath::saveFileName(prefix, true, clock) + QStringLiteral(".SQL"),
                                     record(message, statement));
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
    // Narrowed before any content is written, while the data still goes to QSaveFile's temporary
    // file.
    if (opened)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The old file is replaced only by commit(); after a failed open or a short write it is not
    // reached, and the old content stays.
    if (!opened || file.write(bytes) != bytes.size() || !file.commit())
        throw KvIOError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(fileName, file.errorString()));
}

} // namespace ErrorFile
