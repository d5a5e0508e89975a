#include "ArchivePath.h"

#include "ErrorFile.h"
#include "FileResolver.h"
#include "KvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {
// name_<n>.ext for a file name; the extension is what follows the last "." of
// the last path segment.
QString numbered(const QString &fileName, int n)
{
    if (n == 0)
        return fileName;
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString suffix = QStringLiteral("_%1").arg(n);
    if (dot <= slash + 1) // no extension (or a name that is only one)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}
// The number after the last file written under each name in this process:
// a burst of files of one name within one second (4M1A archives every
// statement) then costs one look-up each instead of one per file before it.
// The memory is only a place to start: a name taken meanwhile is still
// skipped, and the open stays exclusive.
class NextNumbers {
public:
    int next(const QString &fileName)
    {
        const QMutexLocker lock(&FMutex);
        return FNext.value(fileName, 0);
    }
    void taken(const QString &fileName, int n)
    {
        const QMutexLocker lock(&FMutex);
        // Names carry the second they were made in: old ones are not asked
        // for again, so the memory is dropped rather than kept growing.
        if (FNext.size() >= 4096)
            FNext.clear();
        FNext.insert(fileName, n + 1);
    }

private:
    QMutex FMutex;
    QHash<QString, int> FNext;
};

NextNumbers &nextNumbers()
{
    static NextNumbers numbers;
    return numbers;
}
} // namespace

namespace ArchivePath {

QString saveFileName(const QString &prefix, bool err, const Clock &clock)
{
    if (prefix.contains(u'/') || prefix.contains(u'\\') || prefix.contains(QChar(0)))
        throw KvConfigError(QStringLiteral("Arşiv dosyası öneki geçersiz: \"%1\"").arg(prefix));
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    const QString folder = FileResolver::inProgramFolder(QStringLiteral("SQL/") + (err ? QStringLiteral("HATA")
                                                                                         : QStringLiteral("RUN"))
                                                         + u'/' + now.date().toString(QStringLiteral("yyyyMMdd")));
    // Asked for every file archived: a folder that is there costs one look-up.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw KvIOError(QStringLiteral("Arşiv klasörü oluşturulamadı: %1").arg(folder));
    return folder + u'/' + prefix + u'_' + now.time().toString(QStringLiteral("HHmmss"));
}

QString freeFileName(const QString &fileName)
{
    for (int n = 0;; ++n) {
        const QString candidate = numbered(fileName, n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString writeNewFile(const QString &fileName, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (int n = nextNumbers().next(fileName);; ++n) {
        const QString candidate = numbered(fileName, n);
        QFile file(candidate);
        // Scripts can hold card numbers and names: their owner alone reads
        // them. The open is exclusive, so a name already taken is found by
        // the open itself rather than by a look before it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (QFileInfo::exists(candidate))
                continue; // taken
            throw KvIOError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(candidate, file.errorString()));
        }
        nextNumbers().taken(fileName, n);
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw KvIOError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(candidate, file.errorString()));
        return candidate;
    }
}

Copies::~Copies()
{
    if (FThread.joinable())
        FThread.join();
}

void Copies::add(const QString &fileName, const QString &text, Write how)
{
    FFiles.append({fileName, text, how});
}

void Copies::start()
{
    if (!FWritten && !FThread.joinable())
        FThread = std::thread([this] { write(); });
}

void Copies::write()
{
    try {
        for (const File &f : FFiles) {
            if (f.how == Replace) {
                ErrorFile::replaceFile(f.name, f.text);
                FLast = f.name;
            } else {
                FLast = writeNewFile(f.name, f.text);
            }
        }
    } catch (...) {
        FFailure = std::current_exception();
    }
}

void Copies::finish()
{
    if (FThread.joinable())
        FThread.join();
    else if (!FWritten)
        write();
    FWritten = true;
    if (FFailure)
        std::rethrow_exception(FFailure);
}

} // namespace ArchivePath
