/*
 * Turns a workbook into a table of texts in two steps. The unzip function unpacks the archive's
 * entries into memory, and readSheet parses two of them: the shared strings first, because cells
 * refer to them by index, then the sheet itself. The table grows as cells arrive, placed by
 * cellPosition. A file that cannot be opened gives an empty table.
 */
#pragma once
// Reads back the first sheet of an .xlsx workbook for tests: a small ZIP
// reader (stored and deflated entries, through zlib) and the sheet's cells as
// texts by row and column, shared strings resolved. Independent of the writer.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>

namespace XlsxReader {

inline quint32 le32(const QByteArray &b, qsizetype at)
{
    // Copied rather than read through a cast pointer: ZIP fields fall on odd offsets, where such a
    // read could be misaligned. The caller ensures that four bytes follow.
    quint32 v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
inline quint16 le16(const QByteArray &b, qsizetype at)
{
    quint16 v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

// The entries of a ZIP file by name; empty when it is no ZIP file.
inline QHash<QString, QByteArray> unzip(const QString &fileName)
{
    QHash<QString, QByteArray> entries;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray zip = f.readAll();
    // The end record closes the archive, so the search runs backwards. It holds the number of
    // entries at offset 10 and the start of the central directory at 16.
    qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0)
        return entries;
    const int count = le16(zip, eocd + 10);
    qsizetype at = le32(zip, eocd + 16);
    for (int i = 0; i < count && at + 46 <= zip.size(); ++i) {
        const quint16 method = le16(zip, at + 10);
        const quint32 compressed = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const quint16 nameLen = le16(zip, at + 28), extraLen = le16(zip, at + 30), commentLen = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        // The local header repeats the name and extra field with lengths of its own, which may
        // differ from the directory's, so they are read again here. With local = 100, a name of 10
        // and no extra field, the data starts at 140.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        QByteArray out;
        if (method == 0) {
            out = zip.mid(data, compressed);
        } else if (method == 8) {
            out.resize(size);
            z_stream s{};
            // Negative window bits select raw deflate: ZIP entries carry no zlib header or
            // checksum.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            s.avail_in = compressed;
            s.next_out = reinterpret_cast<Bytef *>(out.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        entries.insert(name, out);
        at += 46 + nameLen + extraLen + commentLen;
    }
    return entries;
}

// "C12" -> column 2 (0-based), row 11.
inline void cellPosition(const QString &ref, int &row, int &column)
{
    column = 0;
    qsizetype i = 0;
    // Letters are digits in base 26 with A = 1: "AB12" gives 1 * 26 + 2 = 28, so column 27, and
    // row 11.
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].unicode() - 'A' + 1);
    --column;
    row = ref.mid(i).toInt() - 1;
}

// The first sheet's cells as texts: rows of columns, missing cells empty.
inline QList<QStringList> readSheet(const QString &fileName)
{
    const QHash<QString, QByteArray> zip = unzip(fileName);
    QStringList shared;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // A formatted string is split into several runs, each with its own text element;
                // they are joined until the item ends.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    QList<QStringList> rows;
    QXmlStreamReader x(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    int row = 0, column = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            cellPosition(x.attributes().value(QLatin1String("r")).toString(), row, column);
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            QString text = x.readElementText();
            if (type == QLatin1String("s"))
                text = shared.value(text.toInt());
            // Sheets leave out empty cells and rows, so the table is padded up to this position.
            // Rows can therefore differ in length.
            while (rows.size() <= row)
                rows << QStringList();
            while (rows[row].size() <= column)
                rows[row] << QString();
            rows[row][column] = text;
        }
    }
    return rows;
}

} // namespace XlsxReader
