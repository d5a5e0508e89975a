#pragma once
// ZIP archives through libzip: adding files to an archive (made when it is
// missing) and reading the entries of one, with every entry's size checked
// against a limit before it is read.
#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;

namespace ZipArchive {
// Adds each listed file that exists, under its name without the folder; a
// file that does not exist is skipped, one listed twice is added once. An
// entry of the same name is replaced. Returns the entry names added. Throws
// KvConfigError, naming both, for two files of one name from different
// folders, and KvIOError when the archive cannot be opened or written; the
// archive is then left as it was.
QStringList AddFiles(const QString &archive, const QStringList &files);
} // namespace ZipArchive

class ZipReader {
public:
    // Throws KvIOError when the file is missing or no ZIP archive.
    explicit ZipReader(const QString &fileName);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    QStringList Names() const;
    bool Contains(const QString &name) const;
    // The entry's bytes; KvIOError when it is missing, larger than maxSize or
    // damaged.
    QByteArray Read(const QString &name, qint64 maxSize = 256 * 1024 * 1024) const;

private:
    QString FFileName;
    zip_t *FZip = nullptr;
};
