// Reading an .xlsx file into a TWorkbook: what the writer can carry is read,
// everything else the file holds is named in Unkept, so that saving never
// drops it unnoticed.
#include "Workbook.h"

#include "DateTime.h"
#include "KvError.h"
#include "ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {
// Excel's built-in number formats that show dates or times.
bool builtinDateFormat(int id)
{
    // Both ranges include their ends. An id outside them counts as a date through customDateFormat
    // alone, when the file defines a code for it.
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// A custom format shows a date or time when, outside quoted texts and
// bracketed sections, it uses the letters of dates and times.
bool customDateFormat(const QString &code)
{
    // One pass with two states. In `0" days"` the d and y lie in quotes, so the format is numeric;
    // in `[Red]0.00` the bracket hides the d; `dd.mm.yyyy` answers true at its first letter.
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
        // A backslash makes the next character literal and an underscore leaves a space as wide as
        // it, so both swallow that character: the d in `0\d` is no day.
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

// "C12" (and "$C$12") -> row 12, column 3; false for anything else.
bool cellPosition(QStringView ref, int &row, int &column)
{
    // Reads optional `$`, letters, optional `$`, digits, and insists on reaching the end of the
    // text. "AB7" gives column 1*26 + 2 = 28 and row 7.
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    // Remembers where the letters should start, so that "$12" or "12", with none, is refused
    // below.
    const qsizetype letters = i;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
        // Testing inside the loop stops long input before the number can overflow. "XFD" comes to
        // 24*676 + 6*26 + 4 = 16384 and passes; "XFE" does not.
        if (c > TWorkbook::MaxColumn)
            return false;
    }
    if (i == letters || i == ref.size())
        return false;
    if (ref[i] == u'$')
        ++i;
    if (i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > TWorkbook::MaxRow)
            return false;
    }
    // Rows count from 1, so "A0" is refused here; the digits loop checks the upper limit alone.
    if (r < 1)
        return false;
    // The results are written after the last check, so a refused text leaves the caller's row and
    // column as they were.
    row = int(r);
    column = int(c);
    return true;
}

// "A1:C3" or "B2" -> a range; false for anything else.
bool rangePosition(QStringView ref, TWorkbook::Range &range)
{
    // Without a colon both corners are read from the same text, so "B2" becomes a range of one
    // cell. Corners the wrong way round ("C3:A1") are refused. A failure in the second half leaves
    // the first corner filled in, so a caller must not use the range after false.
    const qsizetype colon = ref.indexOf(u':');
    const QStringView first = colon < 0 ? ref : ref.left(colon), last = colon < 0 ? ref : ref.mid(colon + 1);
    return cellPosition(first, range.FirstRow, range.FirstColumn) && cellPosition(last, range.LastRow, range.LastColumn)
           && range.FirstRow <= range.LastRow && range.FirstColumn <= range.LastColumn;
}

// Column numbers are base 26 with digits 1 to 26 and no zero, hence the minus 1 in both steps. For
// 28: 27 % 26 = 1 gives "B", then 27 / 26 = 1 gives "A" in front, so "AB". Zero or a negative
// number gives an empty name.
QString columnName(int column)
{
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// The inverse of columnName: "AB" gives 1*26 + 2 = 28, in either letter case. It checks nothing,
// so the text must be letters and short; the patterns in shiftedFormula allow three at most.
int columnNumber(QStringView letters)
{
    int c = 0;
    for (QChar l : letters)
        c = c * 26 + (l.toUpper().unicode() - 'A' + 1);
    return c;
}

// The formula of a cell that shares the formula of the cell `rows` and
// `columns` away from it: every relative reference moves by as much, as
// Excel copies it. Texts in quotes and quoted sheet names stay.
QString shiftedFormula(const QString &formula, int rows, int columns)
{
    // The patterns are anchored at both ends and tried on whole tokens, so a name that merely
    // contains something like a cell, such as "Rate_A1", does not match.
    static const QRegularExpression cell(QStringLiteral("^(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]+)$"));
    static const QRegularExpression wholeColumn(QStringLiteral("^(\\$?)([A-Za-z]{1,3})$"));
    static const QRegularExpression wholeRow(QStringLiteral("^(\\$?)([0-9]+)$"));
    // Dot and underscore belong to a token so that names stay in one piece, and `$` so that the
    // mark of an absolute reference arrives together with its letters or digits.
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$'; };
    QString out;
    // The loop has no step of its own: each of the three branches below moves i past what it
    // copied.
    for (qsizetype i = 0; i < formula.size();) {
        const QChar c = formula.at(i);
        if (c == u'"' || c == u'\'') {
            // Finds the closing quote of the same kind. A text that is never closed runs to the
            // end of the formula and is copied as it is.
            qsizetype j = i + 1;
            for (; j < formula.size(); ++j)
                if (formula.at(j) == c) {
                    // A doubled quote stands for one quote inside the text. Stepping over the
                    // second keeps `"a""b"` a single text; otherwise `b` would be taken for a part
                    // of the formula.
                    if (j + 1 < formula.size() && formula.at(j + 1) == c)
                        ++j;
                    else
                        break;
                }
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (!word(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < formula.size() && word(formula.at(j)))
            ++j;
        const QString token = formula.mid(i, j - i);
        // A bare "A" or "5" can be a name or a number. It counts as a whole column or row just
        // beside a colon: moved one row down, `SUM(2:3)+5` becomes `SUM(3:4)+5`.
        const bool beforeColon = j < formula.size() && formula.at(j) == u':';
        const bool afterColon = i > 0 && formula.at(i - 1) == u':';
        // A function such as `LOG10(` has the shape of a cell; the bracket after it tells them
        // apart.
        const bool call = j < formula.size() && formula.at(j) == u'(';
        QRegularExpressionMatch m;
        if (!call && (m = cell.match(token)).hasMatch()) {
            // Column and row move independently, and `$` holds its own part still. Moved by 2 rows
            // and 1 column, `B3` becomes `C5`, `$B3` becomes `$B5` and `B$3` becomes `C$3`.
            int col = columnNumber(m.captured(2)), row = m.captured(4).toInt();
            if (m.captured(1).isEmpty())
                col += columns;
            if (m.captured(3).isEmpty())
                row += rows;
            out += m.captured(1) + columnName(col) + m.captured(3) + QString::number(row);
        } else if ((beforeColon || afterColon) && (m = wholeColumn.match(token)).hasMatch()) {
            const int col = columnNumber(m.captured(2)) + (m.captured(1).isEmpty() ? columns : 0);
            out += m.captured(1) + columnName(col);
        } else if ((beforeColon || afterColon) && (m = wholeRow.match(token)).hasMatch()) {
            out += m.captured(1) + QString::number(m.captured(2).toInt() + (m.captured(1).isEmpty() ? rows : 0));
        } else {
            out += token;
        }
        i = j;
    }
    return out;
}

// Throws in place of returning, and `noreturn` tells the compiler so. Code after a guard that
// calls it may rely on the tested condition, such as an index being in range.
[[noreturn]] void damaged(const QString &file, const QString &part, const QString &why)
{
    throw KvIOError(QStringLiteral("%1 okunamadı (%2): %3").arg(file, part, why));
}

// The texts of every <t> below the current element, up to its end; `rich`
// is set when runs of it carry a format of their own.
QString textsUntilEnd(QXmlStreamReader &xml, bool *rich = nullptr)
{
    // The reader must stand on the start tag of the element, which is why the depth begins at 1.
    // The loop ends when that element's end tag brings it to 0, leaving the reader there.
    QString out;
    int depth = 1;
    // A phonetic guide (`rPh`) has a `t` of its own that spells out the reading of the text.
    // Adding it would put characters into the cell that it does not show.
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t" && !phonetic) {
                // This call consumes the end tag of `t` as well, so the depth is not touched for
                // it. A `t` inside a phonetic guide goes the other way and is counted in and out.
                out += xml.readElementText(QXmlStreamReader::IncludeChildElements); // up to its end
                continue;
            }
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            else if (xml.name() == u"rPr" && rich)
                *rich = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
        }
    }
    return out;
}

// A whole serial has no time of day and becomes a date; a fraction is the part of the day that has
// passed, so 45000.5, noon, becomes a date with a time.
QVariant dateValue(double serial)
{
    if (serial == std::floor(serial))
        return DateTimeConv::toDate(serial);
    return DateTimeConv::toDateTime(serial);
}

// `absent` is the answer for a missing attribute, since the defaults of the format differ: `<b/>`
// alone means bold, while a missing `hidden` means visible. An attribute that is present counts as
// on for "1" and "true", and as off for other text.
bool flag(const QXmlStreamAttributes &a, QLatin1String name, bool absent = false)
{
    if (!a.hasAttribute(name))
        return absent;
    const QStringView v = a.value(name);
    return v == u"1" || v == u"true";
}

// The palette of colours older files give by number.
constexpr TWorkbook::Color kPalette[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 0-7
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56-63
};

// A colour lightened (tint > 0) or darkened by the tint, as Excel applies it
// to the luminance of the colour in HLS.
TWorkbook::Color tinted(TWorkbook::Color rgb, double tint)
{
    // Without a tint the colour is returned exactly, with no trip through floating point.
    if (tint == 0)
        return rgb;
    double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // For a grey the three channels are equal, so hue and saturation stay 0 and the division by
    // the difference below is avoided.
    double h = 0, s = 0, l = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is found in sixths of the circle, starting from the strongest channel, and then
        // scaled to 0..1. Adding 6 when red leads and green is below blue keeps it from going
        // negative.
        h = mx == r ? (g - b) / d + (g < b ? 6 : 0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
        h /= 6;
    }
    // A negative tint scales the luminance towards 0, a positive one moves it towards 1: 0.5
    // becomes 0.375 with -0.25 and 0.7 with 0.4. White at -0.25 has luminance 0.75 and ends as
    // 0xBFBFBF.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    // Gives one channel from the hue, between the lowest value p and the highest q. The callers
    // shift the hue by a third for red and blue, so t can leave 0..1 by less than one turn and is
    // wrapped once.
    const auto hue = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    if (s == 0) {
        r = g = b = l;
    } else {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        r = hue(p, q, h + 1.0 / 3);
        g = hue(p, q, h);
        b = hue(p, q, h - 1.0 / 3);
    }
    // The clamp keeps a channel within its 8 bits even when the tint lies outside -1..1; otherwise
    // it would spill into its neighbour in the packed colour.
    const auto byte = [](double v) { return TWorkbook::Color(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Reads one package into Book. The parts depend on one another: colours need Theme, and cells need
// Shared and DateStyles, so those are filled before the first sheet is read. Sub-readers share one
// XML reader and each leaves it at the end tag of its element, which is what lets the caller's
// loop go on to the next sibling.
struct Reader {
    // A reference, used for error messages: the string passed in has to outlive the reader. The
    // same goes for Book below, which is filled directly as the parts are read.
    const QString &File;
    ZipReader Zip;
    TWorkbook &Book;
    // In file order, as cells of type "s" give the position in this list and not the text.
    QStringList Shared;
    // Parallel to Book.CellFormats: readStyles appends to both once for each cell format, so one
    // style number serves for both.
    QList<bool> DateStyles;      // by cell format
    // Stays empty when the package has no theme part; color() then reports a theme colour instead
    // of looking it up.
    QList<TWorkbook::Color> Theme; // by the file's theme colour number

    Reader(const QString &file, TWorkbook &book) : File(file), Zip(file), Book(book) {}

    // An XML error does not throw by itself; it makes the reading loops stop as if the part had
    // ended. Without this call after a loop, a part cut short would pass for a complete one with
    // fewer cells.
    void checked(QXmlStreamReader &xml, const QString &part)
    {
        if (xml.hasError())
            damaged(File, part, xml.errorString());
    }

    void unkept(const QString &what, const QString &where)
    {
        // The opening bracket is part of the comparison, so "açıklama" is not mistaken for
        // "açıklama veya denetim". One entry gathers the places of its kind: "grafik
        // (xl/charts/chart1.xml, xl/charts/chart2.xml)".
        const QString prefix = what + QStringLiteral(" (");
        for (QString &u : Book.Unkept)
            if (u.startsWith(prefix)) {
                // The place goes in before the closing bracket. One that is already there is not
                // added again, so many formatted texts on one sheet give a single mention.
                if (!u.contains(where))
                    u.insert(u.size() - 1, QStringLiteral(", ") + where);
                return;
            }
        Book.Unkept << prefix + where + u')';
    }

    // Skips the current element with everything in it.
    static void skip(QXmlStreamReader &xml) { xml.skipCurrentElement(); }

    // Parts of the package beyond cells and their formats.
    void classifyParts()
    {
        struct Kind {
            const char *Prefix, *What;
        };
        // Prefixes ending in a slash cover a folder, those without one also cover numbered parts:
        // "xl/comments" matches "xl/comments1.xml". The words on the right end up in Unkept, and
        // so in the message with which Save refuses.
        static const Kind kinds[] = {
            {"xl/charts/", "grafik"},
            {"xl/chartsheets/", "grafik sayfası"},
            {"xl/comments", "açıklama"},
            {"xl/threadedComments/", "açıklama"},
            {"xl/persons/", "açıklama"},
            {"xl/drawings/", "çizim veya resim"},
            {"xl/media/", "resim"},
            {"xl/pivotTables/", "özet tablo"},
            {"xl/pivotCache/", "özet tablo"},
            {"xl/tables/", "tablo"},
            {"xl/queryTables/", "veri bağlantısı"},
            {"xl/connections.xml", "veri bağlantısı"},
            {"xl/externalLinks/", "dış bağlantı"},
            {"xl/vbaProject.bin", "makro"},
            {"xl/slicers/", "dilimleyici"},
            {"xl/slicerCaches/", "dilimleyici"},
            {"xl/timelines/", "zaman çizelgesi"},
            {"xl/timelineCaches/", "zaman çizelgesi"},
            {"xl/embeddings/", "gömülü nesne"},
            {"xl/activeX/", "denetim"},
            {"xl/ctrlProps/", "denetim"},
            {"xl/customProperty", "özel özellik"},
            {"customXml/", "özel XML"},
            {"docProps/custom.xml", "özel belge özelliği"},
        };
        // Parts rewritten from what is read, and parts of no consequence to
        // what the workbook holds (printer details, the calculation order,
        // document properties, the theme whose colours the formats take).
        static const QRegularExpression kept(QStringLiteral(
            "^(\\[Content_Types\\]\\.xml|_rels/\\.rels|docProps/(app|core)\\.xml|docProps/thumbnail\\.[a-z]+|"
            "xl/workbook\\.xml|xl/_rels/workbook\\.xml\\.rels|"
            "xl/worksheets/sheet[0-9]+\\.xml|xl/worksheets/_rels/sheet[0-9]+\\.xml\\.rels|xl/styles\\.xml|"
            "xl/sharedStrings\\.xml|xl/theme/theme[0-9]+\\.xml|xl/calcChain\\.xml|xl/printerSettings/[^/]+)$"),
            QRegularExpression::CaseInsensitiveOption);
        // A part is passed over just when it is a folder, a relationship list or matched by
        // `kept`. One that no prefix knows is still reported, as "bölüm", so a kind of part that
        // is new to this code blocks saving rather than vanishing.
        for (const QString &name : Zip.Names()) {
            // a part's relationships go with it
            if (name.endsWith(u'/') || name.contains(QLatin1String("_rels/")) || kept.match(name).hasMatch())
                continue;
            const Kind *kind = std::find_if(std::begin(kinds), std::end(kinds), [&name](const Kind &k) {
                return name.startsWith(QLatin1String(k.Prefix), Qt::CaseInsensitive);
            });
            unkept(kind != std::end(kinds) ? QString::fromUtf8(kind->What) : QStringLiteral("bölüm"), name);
        }
    }

    // Has to run before the styles and the sheets, because color() turns theme numbers into
    // colours at the moment it meets them. A package without the part leaves Theme empty.
    void readTheme()
    {
        const QString part = QStringLiteral("xl/theme/theme1.xml");
        if (!Zip.Contains(part))
            return;
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        bool inScheme = false;
        QList<TWorkbook::Color> colours; // dk1, lt1, dk2, lt2, accents, links
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"clrScheme")
                    inScheme = true;
                else if (inScheme && (xml.name() == u"srgbClr" || xml.name() == u"sysClr")) {
                    // A system colour has the name of a system setting in `val`; the colour it
                    // last had is in `lastClr`.
                    const QStringView v = xml.name() == u"srgbClr" ? xml.attributes().value(QLatin1String("val"))
                                                                  : xml.attributes().value(QLatin1String("lastClr"));
                    // A value that cannot be read still adds an entry, as 0. Leaving it out would
                    // shift the numbers of the colours after it.
                    colours << TWorkbook::Color(v.toUInt(nullptr, 16) & 0xFFFFFF);
                }
            } else if (xml.isEndElement() && xml.name() == u"clrScheme") {
                // The colours are complete here. The rest of the theme can use the same colour
                // elements for effects and backgrounds, which must not join the list.
                break;
            }
        }
        checked(xml, part);
        // the cells number them light first: lt1, dk1, lt2, dk2, ...
        if (colours.size() >= 4) {
            // The size check keeps both swaps within the list; the colours from position 4 on
            // already stand where the cells expect them.
            colours.swapItemsAt(0, 1);
            colours.swapItemsAt(2, 3);
        }
        Theme = colours;
    }

    // Takes the first that is present of `rgb`, `theme` and `indexed`, then applies the tint. With
    // none of them, as in an automatic colour, the answer is -1. The -1 cases return early, since
    // tinted() would take the bits of -1 for channels.
    TWorkbook::Color color(const QXmlStreamAttributes &a, const QString &where)
    {
        TWorkbook::Color c = -1;
        if (a.hasAttribute(QLatin1String("rgb"))) {
            // The file writes alpha in front, so "FF3366CC" is masked down to 0x3366CC.
            c = TWorkbook::Color(a.value(QLatin1String("rgb")).toUInt(nullptr, 16) & 0xFFFFFF);
        } else if (a.hasAttribute(QLatin1String("theme"))) {
            const int t = a.value(QLatin1String("theme")).toInt();
            // A number beyond the theme is reported, since turning it into the automatic colour
            // unnoticed would change the look on saving.
            if (t < 0 || t >= Theme.size()) {
                unkept(QStringLiteral("tema rengi"), where);
                return -1;
            }
            c = Theme.at(t);
        } else if (a.hasAttribute(QLatin1String("indexed"))) {
            // beyond the palette lie the system's own colours (text, background, tooltip): automatic
            const int i = a.value(QLatin1String("indexed")).toInt();
            if (i < 0 || i >= int(std::size(kPalette)))
                return -1;
            c = kPalette[i];
        } else {
            return -1;
        }
        // A missing tint reads as 0, which tinted() passes through unchanged.
        return tinted(c, a.value(QLatin1String("tint")).toDouble());
    }

    void readShared()
    {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        if (!Zip.Contains(part))
            return;
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        // One flag serves for the whole part, so formatted runs are reported once for the file,
        // without telling which cells use them.
        bool rich = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // The helper consumes the whole `si`, joining its runs into one text. An empty `si`
            // adds an empty string, which keeps the later positions right.
            if (xml.isStartElement() && xml.name() == u"si")
                Shared << textsUntilEnd(xml, &rich);
        }
        checked(xml, part);
        if (rich)
            unkept(QStringLiteral("hücre içinde biçimli metin"), part);
    }

    // Fonts, fills and borders are collected into lists first, and a cell format then picks from
    // them by number. This relies on the order the file format prescribes, with `cellXfs` after
    // the lists it refers to.
    void readStyles()
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (!Zip.Contains(part))
            return;
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        QHash<int, QString> codes;
        QList<TWorkbook::CellFormat> fonts, fills, borders; // each holds its own part
        // The list being read. The same element names occur elsewhere in the part, `font` in
        // differential formats and `xf` in `cellStyleXfs`; counting those would shift the numbers
        // the cells use.
        QString section;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && (xml.name() == u"fonts" || xml.name() == u"fills" || xml.name() == u"borders"
                                       || xml.name() == u"cellXfs" || xml.name() == u"cellStyleXfs"))
                section.clear();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView name = xml.name();
            if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs") {
                section = name.toString();
            } else if (name == u"numFmt") {
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (name == u"font" && section == u"fonts") {
                // An entry is added for each element, even one that sets nothing, because its
                // position is its number. The same holds for fills and borders.
                fonts << readFont(xml, part);
            } else if (name == u"fill" && section == u"fills") {
                fills << readFill(xml, part);
            } else if (name == u"border" && section == u"borders") {
                borders << readBorder(xml, part);
            } else if (name == u"xf" && section == u"cellXfs") {
                TWorkbook::CellFormat f;
                const int numFmt = a.value(QLatin1String("numFmtId")).toInt();
                // A missing number reads as 0, the first entry, and one beyond the list yields a
                // default CellFormat instead of an error.
                const TWorkbook::CellFormat font = fonts.value(a.value(QLatin1String("fontId")).toInt());
                const TWorkbook::CellFormat fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                const TWorkbook::CellFormat border = borders.value(a.value(QLatin1String("borderId")).toInt());
                // The font's format is copied whole and the other parts are laid over it, so this
                // assignment has to come first: later it would wipe the fill, borders and number
                // format.
                f = font;
                f.Pattern = fill.Pattern;
                f.PatternColor = fill.PatternColor;
                f.BackColor = fill.BackColor;
                f.Left = border.Left;
                f.Right = border.Right;
                f.Top = border.Top;
                f.Bottom = border.Bottom;
                f.NumberFormatId = numFmt;
                // Empty for an id without a code in the file, which is how CellFormat marks a
                // built-in format.
                f.NumberFormat = codes.value(numFmt);
                // With id 14 the built-in test answers. An id such as 165 is a date when its own
                // code is one: "dd.mm.yyyy" gives true, "0.00" false.
                DateStyles << (builtinDateFormat(numFmt) || (codes.contains(numFmt) && customDateFormat(codes.value(numFmt))));
                readXfBody(xml, f);
                Book.CellFormats << f;
            }
        }
        checked(xml, part);
    }

    // Fills in just the font fields; readStyles adds the rest. Effects that CellFormat has no
    // field for, such as superscript, outline and shadow, are reported unless they are switched
    // off.
    TWorkbook::CellFormat readFont(QXmlStreamReader &xml, const QString &part)
    {
        TWorkbook::CellFormat f;
        while (xml.readNextStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView n = xml.name();
            const QString val = a.value(QLatin1String("val")).toString();
            // The element alone switches the property on, and `val` can switch it off again:
            // `<b/>` is bold, `<b val="0"/>` is not. Likewise `<u/>` means a single underline, and
            // "none" gives an empty one.
            if (n == u"b")
                f.Bold = flag(a, QLatin1String("val"), true);
            else if (n == u"i")
                f.Italic = flag(a, QLatin1String("val"), true);
            else if (n == u"strike")
                f.Strike = flag(a, QLatin1String("val"), true);
            else if (n == u"u")
                f.Underline = val.isEmpty() ? QStringLiteral("single") : val == u"none" ? QString() : val;
            else if (n == u"sz")
                f.FontSize = val.toDouble();
            else if (n == u"name")
                f.FontName = val;
            else if (n == u"color")
                f.FontColor = color(a, part);
            else if (n == u"vertAlign" && val != u"baseline")
                unkept(QStringLiteral("üst veya alt simge"), part);
            else if ((n == u"outline" || n == u"shadow") && flag(a, QLatin1String("val"), true))
                unkept(QStringLiteral("yazı tipi efekti"), part);
            // readNextStartElement goes down into an element that has not been finished. Skipping
            // to its end tag makes the next call find the sibling, and return false at the end of
            // the font.
            skip(xml);
        }
        return f;
    }

    TWorkbook::CellFormat readFill(QXmlStreamReader &xml, const QString &part)
    {
        TWorkbook::CellFormat f;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"patternFill") {
                const QString type = xml.attributes().value(QLatin1String("patternType")).toString();
                // "none" becomes empty, so that an explicit lack of fill equals one that is not
                // given when formats are compared.
                f.Pattern = type == u"none" ? QString() : type;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"fgColor")
                        f.PatternColor = color(xml.attributes(), part);
                    else if (xml.name() == u"bgColor")
                        f.BackColor = color(xml.attributes(), part);
                    skip(xml);
                }
            } else {
                // A gradient has no place in CellFormat, so it is reported and the fill stays
                // empty; readStyles still gives it its number.
                unkept(QStringLiteral("renk geçişli dolgu"), part);
                skip(xml);
            }
        }
        return f;
    }

    TWorkbook::CellFormat readBorder(QXmlStreamReader &xml, const QString &part)
    {
        TWorkbook::CellFormat f;
        while (xml.readNextStartElement()) {
            const QStringView n = xml.name();
            TWorkbook::CellFormat::Side side;
            // "none" is cleared just below, so an empty style is the one sign of a missing line,
            // and the test at the end of the loop can rely on it.
            side.Style = xml.attributes().value(QLatin1String("style")).toString();
            if (side.Style == u"none")
                side.Style.clear();
            while (xml.readNextStartElement()) {
                if (xml.name() == u"color")
                    side.SideColor = color(xml.attributes(), part);
                skip(xml);
            }
            // `start` and `end` are other names for the left and right sides. Another side, such
            // as a diagonal, is reported when it has a style; an empty `<diagonal/>` passes
            // without a word.
            if (n == u"left" || n == u"start")
                f.Left = side;
            else if (n == u"right" || n == u"end")
                f.Right = side;
            else if (n == u"top")
                f.Top = side;
            else if (n == u"bottom")
                f.Bottom = side;
            else if (!side.Style.isEmpty())
                unkept(QStringLiteral("çapraz kenarlık"), part);
        }
        return f;
    }

    // Adds alignment and protection to a format that readStyles has put together. When a child is
    // missing, the defaults of CellFormat stand.
    static void readXfBody(QXmlStreamReader &xml, TWorkbook::CellFormat &f)
    {
        while (xml.readNextStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"alignment") {
                f.HAlign = a.value(QLatin1String("horizontal")).toString();
                f.VAlign = a.value(QLatin1String("vertical")).toString();
                f.Wrap = flag(a, QLatin1String("wrapText"));
                f.Shrink = flag(a, QLatin1String("shrinkToFit"));
                f.Indent = a.value(QLatin1String("indent")).toInt();
                f.Rotation = a.value(QLatin1String("textRotation")).toInt();
            } else if (xml.name() == u"protection") {
                // Cells are locked unless the file says otherwise, hence `true` for a missing
                // attribute; hidden formulas are the exception and default to off.
                f.Locked = flag(a, QLatin1String("locked"), true);
                f.Hidden = flag(a, QLatin1String("hidden"));
            }
            skip(xml);
        }
    }

    // One tab as workbook.xml lists it: its name, the package path of its contents (empty when its
    // relationship is not found), and whether it is hidden, which takes in "veryHidden" as well.
    struct SheetPart {
        QString Name, Part;
        bool Hidden = false;
    };

    // Joins two parts: the relationships turn an id into a package path, and workbook.xml gives
    // the tabs in order with their ids. Print areas go into `names` under the sheet's number, and
    // other defined names straight into Book.Names. Load finishes both once the sheets exist.
    QList<SheetPart> sheets(int &active, QList<std::pair<QString, QString>> &names)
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
                    // A target is relative to the folder of the workbook unless it starts with a
                    // slash, and entries in the ZIP have no leading slash. "worksheets/sheet1.xml"
                    // and "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml".
                    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
                }
            }
            checked(xml, relsPart);
        }
        // This part is indispensable, unlike the relationships. Without those the paths stay
        // empty, and readSheet refuses the first sheet.
        const QString bookPart = QStringLiteral("xl/workbook.xml");
        if (!Zip.Contains(bookPart))
            damaged(File, bookPart, QStringLiteral("eksik"));
        const QByteArray book = Zip.Read(bookPart);
        QXmlStreamReader xml(book);
        QList<SheetPart> out;
        active = 0;
        // Parts of the workbook's description that hold nothing a save would lose.
        static const QStringList harmless{QStringLiteral("fileVersion"), QStringLiteral("workbookPr"),
                                          QStringLiteral("bookViews"), QStringLiteral("sheets"),
                                          QStringLiteral("definedNames"), QStringLiteral("calcPr"),
                                          QStringLiteral("extLst"), QStringLiteral("AlternateContent"),
                                          QStringLiteral("fileRecoveryPr"), QStringLiteral("oleSize")};
        // Tells the direct children of `workbook` (depth 2) from what is nested in them; just the
        // direct ones are compared with the harmless list.
        int depth = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                --depth;
            if (!xml.isStartElement())
                continue;
            ++depth;
            const QXmlStreamAttributes a = xml.attributes();
            if (depth == 2 && !harmless.contains(xml.name().toString())) {
                unkept(xml.name() == u"workbookProtection" ? QStringLiteral("çalışma kitabı koruması")
                                                           : xml.name() == u"fileSharing" ? QStringLiteral("yazma koruması")
                                                                                          : xml.name().toString(),
                       bookPart);
            } else if (xml.name() == u"workbookPr" && flag(a, QLatin1String("date1904"))) {
                // Date serials count from another day in this system, while dateValue is given the
                // bare number. Reporting it keeps a save from moving the dates.
                unkept(QStringLiteral("1904 tarih sistemi"), bookPart);
            } else if (xml.name() == u"workbookView") {
                // Taken as the file gives it; Load checks it once the number of sheets is known.
                active = a.value(QLatin1String("activeTab")).toInt();
            } else if (xml.name() == u"sheet") {
                QString id;
                // The attribute is written with a namespace prefix, usually `r:id`, so it is
                // searched by its local name. `sheetId` has a different local name and is not
                // confused with it.
                for (const QXmlStreamAttribute &at : a)
                    if (at.name() == u"id")
                        id = at.value().toString();
                out.append({a.value(QLatin1String("name")).toString(), targets.value(id),
                            a.value(QLatin1String("state")) == u"hidden" || a.value(QLatin1String("state")) == u"veryHidden"});
            } else if (xml.name() == u"definedName") {
                QString name = a.value(QLatin1String("name")).toString();
                // A name with `localSheetId` belongs to one sheet, given by its position in the
                // sheet list from 0.
                const bool local = a.hasAttribute(QLatin1String("localSheetId"));
                const int sheet = a.value(QLatin1String("localSheetId")).toInt();
                const QString formula = xml.readElementText();
                // readElementText has consumed the end tag, which the loop will therefore not see.
                // Without this step the depth would stay one too high after each name, and unknown
                // children of `workbook` would no longer be noticed.
                --depth;
                // The range of a filter is passed over, as an `autoFilter` element is reported by
                // readSheet. Print titles and the rest are reported without their prefix:
                // "_xlnm.Print_Titles" as "Print_Titles". So is a print area that names no sheet.
                if (name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive)) {
                    // the print area is carried; the other names of the program belong to parts not carried
                    if (name.compare(QLatin1String("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0 && local)
                        names.append({QString::number(sheet), formula});
                    else if (name.compare(QLatin1String("_xlnm._FilterDatabase"), Qt::CaseInsensitive) != 0)
                        unkept(QStringLiteral("yazdırma ayarı"), name.mid(6));
                    continue;
                }
                // A sheet's own name gets a temporary form with the sheet's number, such as
                // "#2!Rate". Load replaces the part before the exclamation mark with the sheet's
                // name.
                Book.Names.append({local ? QStringLiteral("#%1!%2").arg(sheet).arg(name) : name, formula});
            }
        }
        checked(xml, bookPart);
        return out;
    }

    // The print area "Sayfa1!$A$1:$F$40" of a sheet.
    void printArea(TWorkbook::Sheet &sheet, const QString &formula)
    {
        // The last exclamation mark is the separator, since a quoted sheet name may contain one
        // itself. For the example above the rest gives rows 1 to 40 and columns 1 to 6. An area in
        // several pieces, joined by commas, does not fit in one Range and is reported.
        const qsizetype bang = formula.lastIndexOf(u'!');
        if (bang < 0 || formula.contains(u',') || !rangePosition(QStringView(formula).mid(bang + 1), sheet.PrintArea)) {
            // rangePosition may have filled in one corner before it failed; clearing brings back
            // FirstRow 0, the sign for no print area.
            sheet.PrintArea = {};
            unkept(QStringLiteral("yazdırma alanı"), sheet.Name);
        }
    }

    // Goes through the children of `worksheet` one after the other. A branch has to consume its
    // element up to the end tag, by skip, by a loop over its children or by readElementText;
    // otherwise the outer loop would end early or take inner elements for siblings.
    void readSheet(const QString &part, TWorkbook::Sheet &sheet)
    {
        if (part.isEmpty() || !Zip.Contains(part))
            damaged(File, sheet.Name, QStringLiteral("sayfa bulunamadı"));
        const QByteArray data = Zip.Read(part);
        QXmlStreamReader xml(data);
        // The root is checked because the workbook can list other kinds of sheet, such as chart
        // sheets, whose contents would read as an empty sheet.
        if (!xml.readNextStartElement() || xml.name() != u"worksheet")
            damaged(File, part, QStringLiteral("çalışma sayfası değil"));
        while (xml.readNextStartElement()) {
            const QStringView n = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            if (n == u"sheetData") {
                readCells(xml, part, sheet);
            } else if (n == u"sheetPr") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"tabColor")
                        sheet.TabColor = color(xml.attributes(), sheet.Name);
                    else if (xml.name() == u"pageSetUpPr")
                        sheet.Setup.Fit = flag(xml.attributes(), QLatin1String("fitToPage"));
                    skip(xml);
                }
            } else if (n == u"sheetViews") {
                readViews(xml, sheet);
            } else if (n == u"sheetFormatPr") {
                // The file gives a default height even when nobody set one; it counts when marked
                // as custom and otherwise stays 0, the program's default.
                if (flag(a, QLatin1String("customHeight")))
                    sheet.DefaultRowHeight = a.value(QLatin1String("defaultRowHeight")).toDouble();
                if (a.hasAttribute(QLatin1String("defaultColWidth")))
                    unkept(QStringLiteral("varsayılan sütun genişliği"), sheet.Name);
                if (flag(a, QLatin1String("zeroHeight")))
                    unkept(QStringLiteral("gizli boş satırlar"), sheet.Name);
                skip(xml);
            } else if (n == u"cols") {
                while (xml.readNextStartElement()) {
                    const QXmlStreamAttributes c = xml.attributes();
                    TWorkbook::Columns col;
                    col.First = c.value(QLatin1String("min")).toInt();
                    col.Last = c.value(QLatin1String("max")).toInt();
                    col.Width = c.value(QLatin1String("width")).toDouble();
                    col.Hidden = flag(c, QLatin1String("hidden"));
                    col.Collapsed = flag(c, QLatin1String("collapsed"));
                    col.Level = c.value(QLatin1String("outlineLevel")).toInt();
                    // -1 and 0 differ: 0 is the first entry of CellFormats, -1 means that the
                    // columns have no format of their own.
                    col.Format = c.hasAttribute(QLatin1String("style")) ? c.value(QLatin1String("style")).toInt() : -1;
                    // A missing `min` or `max` reads as 0 and is refused here too. What gets into
                    // ColumnLooks thus satisfies 1 <= First <= Last <= MaxColumn.
                    if (col.First < 1 || col.Last < col.First || col.Last > TWorkbook::MaxColumn)
                        damaged(File, part, QStringLiteral("geçersiz sütun aralığı"));
                    sheet.ColumnLooks << col;
                    skip(xml);
                }
            } else if (n == u"mergeCells") {
                while (xml.readNextStartElement()) {
                    TWorkbook::Range r;
                    if (!rangePosition(xml.attributes().value(QLatin1String("ref")), r))
                        damaged(File, part, QStringLiteral("geçersiz birleşik hücre aralığı"));
                    sheet.Merged << r;
                    skip(xml);
                }
            } else if (n == u"pageMargins") {
                const char *sides[] = {"left", "right", "top", "bottom"};
                // A side that is not given keeps its -1, which tells it from a margin of 0.
                for (int i = 0; i < 4; ++i)
                    if (a.hasAttribute(QLatin1String(sides[i])))
                        sheet.Setup.Margins[i] = a.value(QLatin1String(sides[i])).toDouble();
                skip(xml);
            } else if (n == u"pageSetup") {
                sheet.Setup.Landscape = a.value(QLatin1String("orientation")) == u"landscape";
                sheet.Setup.Paper = a.value(QLatin1String("paperSize")).toInt();
                sheet.Setup.Scale = a.value(QLatin1String("scale")).toInt();
                // The test keeps the default of 1 when the attribute is missing; converting the
                // empty text would give 0, which the format uses for as many pages as needed.
                if (a.hasAttribute(QLatin1String("fitToWidth")))
                    sheet.Setup.FitWidth = a.value(QLatin1String("fitToWidth")).toInt();
                if (a.hasAttribute(QLatin1String("fitToHeight")))
                    sheet.Setup.FitHeight = a.value(QLatin1String("fitToHeight")).toInt();
                sheet.Setup.AcrossFirst = a.value(QLatin1String("pageOrder")) == u"overThenDown";
                // The number can be in the file without being in use, so it is read when its
                // switch is on; otherwise FirstPage stays 0, automatic.
                if (flag(a, QLatin1String("useFirstPageNumber")))
                    sheet.Setup.FirstPage = a.value(QLatin1String("firstPageNumber")).toInt();
                skip(xml);
            } else if (n == u"printOptions") {
                sheet.Setup.Gridlines = flag(a, QLatin1String("gridLines"));
                sheet.Setup.Headings = flag(a, QLatin1String("headings"));
                sheet.Setup.CenterH = flag(a, QLatin1String("horizontalCentered"));
                sheet.Setup.CenterV = flag(a, QLatin1String("verticalCentered"));
                skip(xml);
            } else if (n == u"headerFooter") {
                if (flag(a, QLatin1String("differentOddEven")) || flag(a, QLatin1String("differentFirst")))
                    unkept(QStringLiteral("ilk ya da çift sayfaya özel üst bilgi"), sheet.Name);
                while (xml.readNextStartElement()) {
                    // readElementText already stands at the end tag, so skip is kept for the other
                    // children. Calling it after a text as well would swallow the rest of
                    // `headerFooter`.
                    if (xml.name() == u"oddHeader")
                        sheet.Setup.Header = xml.readElementText();
                    else if (xml.name() == u"oddFooter")
                        sheet.Setup.Footer = xml.readElementText();
                    else
                        skip(xml);
                }
            } else if (n == u"rowBreaks" || n == u"colBreaks") {
                QList<int> &breaks = n == u"rowBreaks" ? sheet.RowBreaks : sheet.ColumnBreaks;
                while (xml.readNextStartElement()) {
                    // A missing or unreadable id reads as 0 and is dropped, as there is no row or
                    // column 0 to break after.
                    if (const int id = xml.attributes().value(QLatin1String("id")).toInt(); id > 0)
                        breaks << id;
                    skip(xml);
                }
            } else if (n == u"ignoredErrors") {
                while (xml.readNextStartElement()) {
                    const QXmlStreamAttributes e = xml.attributes();
                    // Each kind of warning is an attribute of its own beside the cells in `sqref`.
                    // An element with `sqref="A1:A9"` and two kinds set to "1" gives two entries
                    // with the same cells.
                    for (const QXmlStreamAttribute &at : e)
                        if (at.name() != u"sqref" && at.value() == u"1")
                            sheet.IgnoredErrors.append({at.name().toString(), e.value(QLatin1String("sqref")).toString()});
                    skip(xml);
                }
            } else if (n == u"dimension" || n == u"phoneticPr") {
                skip(xml);
            } else {
                static const QHash<QString, QString> what{
                    {QStringLiteral("conditionalFormatting"), QStringLiteral("koşullu biçimlendirme")},
                    {QStringLiteral("dataValidations"), QStringLiteral("veri doğrulama")},
                    {QStringLiteral("hyperlinks"), QStringLiteral("köprü")},
                    {QStringLiteral("autoFilter"), QStringLiteral("otomatik süzgeç")},
                    {QStringLiteral("sortState"), QStringLiteral("sıralama")},
                    {QStringLiteral("sheetProtection"), QStringLiteral("sayfa koruması")},
                    {QStringLiteral("protectedRanges"), QStringLiteral("korumalı aralık")},
                    {QStringLiteral("drawing"), QStringLiteral("çizim veya resim")},
                    {QStringLiteral("legacyDrawing"), QStringLiteral("açıklama veya denetim")},
                    {QStringLiteral("legacyDrawingHF"), QStringLiteral("üst bilgi resmi")},
                    {QStringLiteral("picture"), QStringLiteral("arka plan resmi")},
                    {QStringLiteral("tableParts"), QStringLiteral("tablo")},
                    {QStringLiteral("oleObjects"), QStringLiteral("gömülü nesne")},
                    {QStringLiteral("controls"), QStringLiteral("denetim")},
                    {QStringLiteral("extLst"), QStringLiteral("Excel uzantısı")},
                };
                // An element that the table does not list is reported under its own name, so that
                // it too stops a save.
                unkept(what.value(n.toString(), n.toString()), sheet.Name);
                skip(xml);
            }
        }
        checked(xml, part);
    }

    void readViews(QXmlStreamReader &xml, TWorkbook::Sheet &sheet)
    {
        while (xml.readNextStartElement()) {
            if (xml.name() != u"sheetView") {
                skip(xml);
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            // 0 when the file gives no zoom. With several views the last one read decides.
            sheet.Zoom = a.value(QLatin1String("zoomScale")).toInt();
            // Gridlines show by default, so they are hidden just when the attribute is there and
            // off.
            sheet.HideGridlines = a.hasAttribute(QLatin1String("showGridLines")) && !flag(a, QLatin1String("showGridLines"));
            sheet.RightToLeft = flag(a, QLatin1String("rightToLeft"));
            while (xml.readNextStartElement()) {
                if (xml.name() == u"pane") {
                    const QXmlStreamAttributes p = xml.attributes();
                    // The prefix takes in "frozenSplit" as well as "frozen". In these states the
                    // splits count rows and columns; in a plain split they are distances on the
                    // screen, which would make no sense as counts.
                    if (p.value(QLatin1String("state")).startsWith(u"frozen")) {
                        sheet.FrozenRows = p.value(QLatin1String("ySplit")).toInt();
                        sheet.FrozenColumns = p.value(QLatin1String("xSplit")).toInt();
                    } else {
                        unkept(QStringLiteral("bölünmüş pencere"), sheet.Name);
                    }
                }
                skip(xml);
            }
        }
    }

    void readCells(QXmlStreamReader &xml, const QString &part, TWorkbook::Sheet &sheet)
    {
        struct Master {
            int Row, Column;
            QString Text;
        };
        // Shared formulas by their number, which is unique within a sheet, hence a new table for
        // each one. The cells are read in one pass, so the cell holding the text has to come
        // before those that refer to it.
        QHash<QString, Master> shared;
        int row = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"row") {
                skip(xml);
                continue;
            }
            const QXmlStreamAttributes ra = xml.attributes();
            const int r = ra.value(QLatin1String("r")).toInt();
            // The row number may be left out and then follows the previous row: after row 5 comes
            // 6. The same applies when the number is out of range.
            row = r > 0 && r <= TWorkbook::MaxRow ? r : row + 1;
            TWorkbook::RowLook look;
            if (flag(ra, QLatin1String("customHeight")))
                look.Height = ra.value(QLatin1String("ht")).toDouble();
            look.Hidden = flag(ra, QLatin1String("hidden"));
            look.Collapsed = flag(ra, QLatin1String("collapsed"));
            look.Level = ra.value(QLatin1String("outlineLevel")).toInt();
            if (flag(ra, QLatin1String("customFormat")))
                look.Format = ra.value(QLatin1String("s")).toInt();
            // A row without a look of its own gets no entry, so Rows stays small even for a sheet
            // with many rows.
            if (look.Height > 0 || look.Hidden || look.Level || look.Format >= 0)
                sheet.Rows[row] = look;
            int column = 0;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"c") {
                    skip(xml);
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                // The position for a cell without a reference: this row, one column after the last
                // cell read. cellPosition overwrites both when a reference is given.
                int cr = row, c = column + 1;
                if (!ref.isEmpty() && !cellPosition(ref, cr, c))
                    damaged(File, part, QStringLiteral("geçersiz hücre %1").arg(ref.toString().left(20)));
                // cellPosition has checked positions that were written out; this catches the
                // counted ones, such as a cell that follows column 16384.
                if (cr < 1 || cr > TWorkbook::MaxRow || c > TWorkbook::MaxColumn)
                    damaged(File, part, QStringLiteral("sayfanın dışında bir hücre"));
                column = c;
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                // Format 0 is what a cell has without an entry, so it is not stored. This happens
                // before the value is looked at, which is how empty cells keep their format.
                if (style > 0)
                    sheet.Formats[{cr, c}] = style;
                QString raw;
                bool haveValue = false;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") {
                        raw = xml.readElementText();
                        haveValue = true;
                    } else if (xml.name() == u"is") {
                        bool rich = false;
                        // An inline text has the same structure as a shared one and is reported in
                        // the same way, but under the name of its sheet.
                        raw = textsUntilEnd(xml, &rich);
                        if (rich)
                            unkept(QStringLiteral("hücre içinde biçimli metin"), sheet.Name);
                        haveValue = true;
                    } else if (xml.name() == u"f") {
                        readFormula(xml, part, sheet, cr, c, shared);
                    } else {
                        skip(xml);
                    }
                }
                // A cell with just a format or a formula has been recorded already; it gets no
                // entry in Cells, so it reads as empty.
                if (!haveValue)
                    continue;
                QVariant value;
                if (type == u"s") {
                    bool ok = false;
                    const int k = raw.toInt(&ok);
                    // The number comes from the file and must be checked before it is used as a
                    // position. Text that is no number is refused as well.
                    if (!ok || k < 0 || k >= Shared.size())
                        damaged(File, part, QStringLiteral("geçersiz metin numarası %1").arg(raw.left(20)));
                    value = Shared.at(k);
                } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
                    // The result of a formula and an inline text stand here directly. An error
                    // such as "#DIV/0!" is kept as its text too.
                    value = raw;
                } else if (type == u"b") {
                    value = raw.trimmed() == u"1";
                } else {
                    bool ok = false;
                    // Text that is no number is kept as it stands. A number becomes a date when
                    // its style is one of DateStyles and it lies in the range below; a negative
                    // number in a date format stays a number.
                    const double d = raw.toDouble(&ok);
                    if (!ok)
                        value = raw;
                    else if (style >= 0 && style < DateStyles.size() && DateStyles.at(style) && d >= 0 && d < 2958466)
                        value = dateValue(d);
                    else
                        value = d;
                }
                sheet.Cells[{cr, c}] = value;
            }
        }
    }

    // A template because the type of the shared formulas is local to readCells and cannot be named
    // here.
    template <class Masters>
    void readFormula(QXmlStreamReader &xml, const QString &part, TWorkbook::Sheet &sheet, int row, int column,
                     Masters &shared)
    {
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        const QString si = a.value(QLatin1String("si")).toString();
        const QString ref = a.value(QLatin1String("ref")).toString();
        // Moves the reader past the end tag, so the early return below needs no skip, and the
        // attributes had to be taken before it.
        QString text = xml.readElementText();
        TWorkbook::Formula f;
        if (type == u"shared") {
            if (!text.isEmpty()) {
                // The cell that carries the text is the master. Its position is kept with it,
                // since the others are worked out from their distance to it.
                shared.insert(si, {row, column, text});
            } else {
                const auto m = shared.constFind(si);
                if (m == shared.constEnd())
                    damaged(File, part, QStringLiteral("paylaşılan formül %1 bulunamadı").arg(si.left(20)));
                // With the master `B2*C2` in D2, the cell D5 lies 3 rows and 0 columns away and
                // gets `B5*C5`. Each cell thus ends up with a full formula of its own, and the
                // sharing is gone from the workbook.
                text = shiftedFormula(m->Text, row - m->Row, column - m->Column);
            }
        } else if (type == u"array") {
            if (!rangePosition(ref, f.Array))
                damaged(File, part, QStringLiteral("geçersiz dizi formülü aralığı"));
        } else if (type == u"dataTable") {
            // Nothing is stored in Formulas, but readCells goes on to keep the value that the file
            // holds for the cell.
            unkept(QStringLiteral("veri tablosu"), sheet.Name);
            return;
        }
        f.Text = text;
        sheet.Formulas[{row, column}] = f;
    }
};
} // namespace

// Runs the reader's steps in the order they depend on one another, then settles what needs the
// finished list of sheets: print areas, names that belong to a sheet, and the active sheet. An
// exception on the way leaves no half-read workbook, as the result is a local value.
TWorkbook TWorkbook::Load(const QString &fileName)
{
    TWorkbook book;
    // Starts from no sheets, so that the position in Sheets equals the number that print areas,
    // names and the active tab use.
    book.Sheets.clear();
    Reader reader(fileName, book);
    reader.classifyParts();
    reader.readTheme();
    reader.readShared();
    reader.readStyles();
    int active = 0;
    QList<std::pair<QString, QString>> printAreas; // (sheet number, area)
    const auto parts = reader.sheets(active, printAreas);
    if (parts.isEmpty())
        damaged(fileName, QStringLiteral("xl/workbook.xml"), QStringLiteral("sayfa yok"));
    // A sheet is filled completely before it is appended. One that cannot be read ends the whole
    // load, which also keeps the positions in step with the file.
    for (const auto &p : parts) {
        Sheet s;
        s.Name = p.Name;
        s.Hidden = p.Hidden;
        reader.readSheet(p.Part, s);
        book.Sheets.append(std::move(s));
    }
    for (const auto &[sheet, area] : printAreas) {
        const int i = sheet.toInt();
        if (i >= 0 && i < book.Sheets.size())
            reader.printArea(book.Sheets[i], area);
    }
    // a sheet's own name is written with its sheet's name, which only now is known
    for (auto &[name, formula] : book.Names)
        if (name.startsWith(u'#')) {
            // For "#2!Rate" the mark is at 2, so the number is the text between: "2". The part
            // from the mark on is kept for the new name.
            const qsizetype bang = name.indexOf(u'!');
            const int i = name.mid(1, bang - 1).toInt();
            if (i < 0 || i >= book.Sheets.size())
                damaged(fileName, QStringLiteral("xl/workbook.xml"), QStringLiteral("geçersiz ad %1").arg(name.mid(bang + 1)));
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
            // A name of plain letters, digits, dots and underscores goes in as it is; another is
            // quoted with its apostrophes doubled. "Data" gives "Data!Rate", "Year end" gives
            // "'Year end'!Rate".
            const QString sheet = book.Sheets[i].Name;
            name = (plain.match(sheet).hasMatch() ? sheet : u'\'' + QString(sheet).replace(u'\'', QLatin1String("''")) + u'\'')
                   + name.mid(bang);
        }
    // A tab number outside the list falls back to the first sheet, which exists because an empty
    // list was refused above.
    book.ActiveSheet = active >= 0 && active < book.Sheets.size() ? active : 0;
    return book;
}
