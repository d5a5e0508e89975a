#include "Workbook.h"

#include "DateTime.h"
#include "KvError.h"
#include "XlsxWriting.h"
#include "ZipArchive.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace {
// Excel's built-in number formats that show dates or times.
bool builtinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// A custom format shows a date or time when, outside quoted texts and
// bracketed sections, it uses the letters of dates and times.
bool customDateFormat(const QString &code)
{
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (bracket) {
            bracket = c != u']';
            continue;
        }
        if (c == u'"')
            quoted = true;
        else if (c == u'[')
            bracket = true;
        else if (c == u'\\' || c == u'_')
            ++i;
        else if (QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

// "C12" -> row 12, column 3; false for anything else.
bool cellPosition(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
        if (c > TWorkbook::MaxColumn)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > TWorkbook::MaxRow)
            return false;
    }
    if (r < 1)
        return false;
    row = int(r);
    column = int(c);
    return true;
}

[[noreturn]] void damaged(const QString &file, const QString &part, const QString &why)
{
    throw KvIOError(QStringLiteral("%1 okunamadı (%2): %3").arg(file, part, why));
}

// The texts of every <t> below the current element, up to its end.
QString textsUntilEnd(QXmlStreamReader &xml)
{
    QString out;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t" && !phonetic) {
                out += xml.readElementText(QXmlStreamReader::IncludeChildElements); // up to its end
                continue;
            }
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
        }
    }
    return out;
}

QVariant dateValue(double serial)
{
    if (serial == std::floor(serial))
        return DateTimeConv::toDate(serial);
    return DateTimeConv::toDateTime(serial);
}

struct Reader {
    const QString &File;
    ZipReader Zip;
    QStringList Shared;
    QList<bool> DateStyles; // by cell style index

    explicit Reader(const QString &file) : File(file), Zip(file) {}

    void checked(QXmlStreamReader &xml, const QString &part)
    {
        if (xml.hasError())
            damaged(File, part, xml.errorString());
    }

    void readShared()
    {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        if (!Zip.Contains(part))
            return;
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                Shared << textsUntilEnd(xml);
        }
        checked(xml, part);
    }

    void readStyles()
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (!Zip.Contains(part))
            return;
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        QHash<int, bool> customDates;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt")
                    customDates.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                       customDateFormat(xml.attributes().value(QLatin1String("formatCode")).toString()));
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    DateStyles << (builtinDateFormat(id) || customDates.value(id));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        checked(xml, part);
    }

    // (name, part) of each sheet in order, and the active one.
    QList<std::pair<QString, QString>> sheets(int &active)
    {
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QHash<QString, QString> targets;
        if (Zip.Contains(relsPart)) {
            const QByteArray rels = Zip.Read(relsPart);
            QXmlStreamReader xml(rels);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"Relationship") {
                    QString target = xml.attributes().value(QLatin1String("Target")).toString();
                    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
                }
            }
            checked(xml, relsPart);
        }
        const QString bookPart = QStringLiteral("xl/workbook.xml");
        if (!Zip.Contains(bookPart))
            damaged(File, bookPart, QStringLiteral("eksik"));
        const QByteArray book = Zip.Read(bookPart);
        QXmlStreamReader xml(book);
        QList<std::pair<QString, QString>> out;
        active = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookView") {
                active = xml.attributes().value(QLatin1String("activeTab")).toInt();
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                out.append(std::make_pair(xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)));
            }
        }
        checked(xml, bookPart);
        return out;
    }

    void readSheet(const QString &part, TWorkbook::Sheet &sheet)
    {
        if (part.isEmpty() || !Zip.Contains(part))
            damaged(File, sheet.Name, QStringLiteral("sayfa bulunamadı"));
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        int row = 0, column = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                row = r > 0 && r <= TWorkbook::MaxRow ? r : row + 1;
                column = 0;
                continue;
            }
            if (xml.name() != u"c")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            int r = row, c = column + 1;
            if (!ref.isEmpty() && !cellPosition(ref, r, c))
                damaged(File, part, QStringLiteral("geçersiz hücre %1").arg(ref.toString().left(20)));
            if (r < 1 || r > TWorkbook::MaxRow || c > TWorkbook::MaxColumn)
                damaged(File, part, QStringLiteral("sayfanın dışında bir hücre"));
            row = r;
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString raw;
            bool haveValue = false;
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"v") {
                        raw = xml.readElementText();
                        haveValue = true;
                    } else if (xml.name() == u"is") {
                        raw = textsUntilEnd(xml);
                        haveValue = true;
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            if (!haveValue)
                continue;
            QVariant value;
            if (type == u"s") {
                bool ok = false;
                const int k = raw.toInt(&ok);
                if (!ok || k < 0 || k >= Shared.size())
                    damaged(File, part, QStringLiteral("geçersiz metin numarası %1").arg(raw.left(20)));
                value = Shared.at(k);
            } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
                value = raw;
            } else if (type == u"b") {
                value = raw.trimmed() == u"1";
            } else {
                bool ok = false;
                const double d = raw.toDouble(&ok);
                if (!ok)
                    value = raw;
                else if (style >= 0 && style < DateStyles.size() && DateStyles.at(style) && d >= 0 && d < 2958466)
                    value = dateValue(d);
                else
                    value = d;
            }
            sheet.Cells[{r, c}] = value;
        }
        checked(xml, part);
    }
};
} // namespace

TWorkbook::TWorkbook()
{
    Sheets.append(Sheet{QStringLiteral("Sayfa1"), {}});
}

TWorkbook TWorkbook::Load(const QString &fileName)
{
    Reader reader(fileName);
    reader.readShared();
    reader.readStyles();
    int active = 0;
    const auto parts = reader.sheets(active);
    if (parts.isEmpty())
        damaged(fileName, QStringLiteral("xl/workbook.xml"), QStringLiteral("sayfa yok"));
    TWorkbook book;
    book.Sheets.clear();
    for (const auto &p : parts) {
        Sheet s;
        s.Name = p.first;
        reader.readSheet(p.second, s);
        book.Sheets.append(std::move(s));
    }
    book.ActiveSheet = active >= 0 && active < book.Sheets.size() ? active : 0;
    return book;
}

void TWorkbook::Save(const QString &fileName) const
{
    using namespace XlsxWriting;
    const CNumericLocale numbers;
    File wb(fileName);
    lxw_format *dateFormat = workbook_add_format(wb.book());
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(wb.book());
    format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm");
    QStringList used;
    for (int i = 0; i < Sheets.size(); ++i) {
        QString name = QString::fromUtf8(sheetName(Sheets[i].Name));
        // two sheets cannot share a name
        for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
            name = name.left(28) + QString::number(n);
        used << name;
        lxw_worksheet *sheet = workbook_add_worksheet(wb.book(), name.toUtf8().constData());
        if (!sheet)
            throw KvIOError(QStringLiteral("%1 yazılamadı: sayfa %2").arg(fileName, name));
        if (i == ActiveSheet)
            worksheet_activate(sheet);
        for (const auto &[pos, value] : Sheets[i].Cells)
            writeCell(sheet, pos.first - 1, lxw_col_t(pos.second - 1), value, nullptr, dateFormat, dateTimeFormat);
    }
    wb.close();
}

QVariant TWorkbook::Cell(int row, int column) const
{
    if (ActiveSheet < 0 || ActiveSheet >= Sheets.size())
        return QVariant();
    const auto &cells = Sheets[ActiveSheet].Cells;
    const auto it = cells.find({row, column});
    return it == cells.end() ? QVariant() : it->second;
}

void TWorkbook::SetCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > MaxRow || column < 1 || column > MaxColumn)
        throw KvError(QStringLiteral("Hücre sayfanın dışında: satır %1, sütun %2").arg(row).arg(column));
    if (Sheets.isEmpty())
        Sheets.append(Sheet{QStringLiteral("Sayfa1"), {}});
    if (ActiveSheet < 0 || ActiveSheet >= Sheets.size())
        ActiveSheet = 0;
    auto &cells = Sheets[ActiveSheet].Cells;
    if (!value.isValid() || value.isNull())
        cells.erase({row, column});
    else
        cells[{row, column}] = value;
}
