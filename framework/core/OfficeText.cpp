/*
 * Reads hand-written text files into lines: the bytes are decoded as a whole, then line ends are
 * unified and split. UTF-8 is tried first, because text in the Turkish code page rarely happens to
 * be valid UTF-8.
 */
#include "OfficeText.h"

#include "KvError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
// Windows-1254 differs from Latin-1 in 0x80-0x9F and in six Turkish letters.
const char16_t kCp1254High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

char16_t cp1254(unsigned char c)
{
    // The table is indexed from 0x80, so 0x85 reads entry 5. Bytes outside it and the six letters
    // keep their number, as Latin-1 matches the first 256 code points.
    if (c >= 0x80 && c <= 0x9F)
        return kCp1254High[c - 0x80];
    switch (c) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return c;
    }
}
} // namespace

namespace OfficeText {

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    // One invalid sequence sends the whole text to the 1254 path; the two encodings are never
    // mixed.
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (char c : std::as_const(data))
        text.append(QChar(cp1254(static_cast<unsigned char>(c))));
    return text;
}

QStringList splitLines(const QString &text)
{
    QString t = text;
    // Pairs go first; otherwise "a\r\nb" would gain an empty line between a and b.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // "a\nb\n" gives two lines, and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QStringList> readLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(path, file.errorString()));
    return splitLines(decode(file.readAll()));
}

} // namespace OfficeText
