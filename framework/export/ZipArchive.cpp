/*
 * Adds files to a ZIP archive in one step and reads entries back into memory. AddFiles first
 * settles which files go in, then queues them in libzip, which writes the archive only at
 * zip_close; a failure before that discards the queue. ZipReader holds one read-only handle from
 * constructor to destructor, and its methods rely on the constructor having thrown if that handle
 * could not be opened.
 */
#include "ZipArchive.h"

#include "KvError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

namespace {
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}
} // namespace

namespace ZipArchive {
QStringList AddFiles(const QString &archive, const QStringList &files)
{
    // Entries are named without their folder: two files of one name would
    // leave one of them out of the archive unseen.
    QStringList existing;
    // Used for lookup only; a QHash has no fixed order, so the list existing keeps the caller's
    // order.
    QHash<QString, QString> byName; // entry name -> the file listed for it
    for (const QString &f : files) {
        const QFileInfo info(f);
        if (f.isEmpty() || !info.isFile())
            continue;
        const auto it = byName.constFind(info.fileName());
        if (it != byName.cend()) {
            // Canonical paths resolve links and "..": /a/x.pdf and /a/b/../x.pdf are one file,
            // while /a/x.pdf and /b/x.pdf clash over "x.pdf".
            if (QFileInfo(*it).canonicalFilePath() == info.canonicalFilePath())
                continue; // the same file listed twice
            throw KvConfigError(QStringLiteral("%1 ve %2 arşivde aynı adı alır; ikisi birden arşive eklenemez")
                                    .arg(*it, f));
        }
        byName.insert(info.fileName(), f);
        existing << f;
    }
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
    if (!zip)
        throw KvIOError(QStringLiteral("%1 açılamadı: %2").arg(archive, zipErrorText(code)));
    QStringList added;
    for (const QString &f : std::as_const(existing)) {
        // Offset 0 and length -1 take the whole file. Its data is read at zip_close, so the file
        // must stay in place until then.
        zip_source_t *source = zip_source_file(zip, QFile::encodeName(f).constData(), 0, -1);
        const QByteArray name = QFileInfo(f).fileName().toUtf8();
        if (!source || zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The text is copied before zip_discard frees the handle that holds it.
            const QString why = QString::fromUtf8(zip_strerror(zip));
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            throw KvIOError(QStringLiteral("%1 arşive eklenemedi: %2").arg(f, why));
        }
        added << QString::fromUtf8(name);
    }
    if (zip_close(zip) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(zip));
        // A failed zip_close leaves the handle open, so it has to be discarded here.
        zip_discard(zip);
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(archive, why));
    }
    return added;
}
} // namespace ZipArchive

ZipReader::ZipReader(const QString &fileName) : FFileName(fileName)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse an
    // inconsistent file at once.
    FZip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!FZip)
        throw KvIOError(QStringLiteral("%1 okunamadı: %2").arg(fileName, zipErrorText(code)));
}

ZipReader::~ZipReader()
{
    if (FZip)
        zip_discard(FZip);
}

QStringList ZipReader::Names() const
{
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *name = zip_get_name(FZip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    return names;
}

bool ZipReader::Contains(const QString &name) const
{
    return zip_name_locate(FZip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::Read(const QString &name, qint64 maxSize) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose size libzip cannot tell is reported as missing too, since the limit and the
    // buffer below depend on it.
    if (zip_stat(FZip, name.toUtf8().constData(), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
        throw KvIOError(QStringLiteral("%1 içinde %2 yok").arg(FFileName, name));
    if (st.size > zip_uint64_t(maxSize))
        throw KvIOError(QStringLiteral("%1 içinde %2 çok büyük").arg(FFileName, name));
    zip_file_t *file = zip_fopen(FZip, name.toUtf8().constData(), 0);
    if (!file)
        throw KvIOError(QStringLiteral("%1 içinde %2 okunamadı: %3").arg(FFileName, name, QString::fromUtf8(zip_strerror(FZip))));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = 0;
    // zip_fread may return fewer bytes than asked for, so reading goes on until st.size is
    // reached; 0 or a negative result ends it early and counts as a failure. An empty entry skips
    // the loop and gives an empty array.
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(file, data.data() + got, st.size - zip_uint64_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    const bool failed = got != zip_int64_t(st.size);
    // Taken before zip_fclose, which frees the error text along with the file.
    const QString why = QString::fromUtf8(zip_file_strerror(file));
    zip_fclose(file);
    if (failed)
        throw KvIOError(QStringLiteral("%1 içinde %2 okunamadı: %3").arg(FFileName, name, why));
    return data;
}
