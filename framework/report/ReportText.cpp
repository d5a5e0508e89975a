/*
 * Measures text with raw fonts and breaks it into lines, in thousandths of an em until a point
 * size turns the result into mm. ReportFace::get hands out one face per family and style, and a
 * face fills its glyph tables as characters are first asked for. lineWidth tells whether a text
 * has no line break and how wide it is; oneLineWidth adds the limit, and reportBreakLines walks
 * the text itself only when that test fails. The static tables and glyph caches have no lock, so
 * calls must stay on one thread.
 */
#include "ReportText.h"

#include <QFont>
#include <QHash>

#include <deque>
#include <memory>

namespace {
constexpr char32_t kLowLimit = 0x800;
constexpr int kEmPixels = 1000;

bool isBreakSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

namespace {
// At kEmPixels one pixel is a thousandth of an em, so an advance of 556 pixels means 0.556 em at
// any point size.
QRawFont rawFont(const QString &family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    font.setPixelSize(kEmPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(kEmPixels);
    return raw;
}
} // namespace

ReportFace::ReportFace(const QString &family, bool bold, bool italic, int id)
    : FBold(bold), FItalic(italic), FId(id), FLow(kLowLimit, Glyph{kUnknown, 0})
{
    FRaw = rawFont(family, bold, italic);
    // The PDF embeds TrueType outlines; a face drawn otherwise is replaced
    // everywhere, so every output measures the same face. (The outlines are
    // read once, for the check and for the PDFs.)
    if (!FRaw.isValid() || table("glyf").isEmpty()) {
        // The test above has just stored the rejected font's "glyf" table; left there, table()
        // would go on returning it for the replacement.
        FTables.clear();
        FRaw = rawFont(QStringLiteral("DejaVu Sans"), bold, italic);
    }
    FAscent = FRaw.ascent();
    FDescent = FRaw.descent();
    FLeading = FRaw.leading();
}

// Family case is ignored: "Arial" and "ARIAL" in bold share the key "arialB-". The id is the
// number of faces made before this one. Faces are held by pointer, so a returned reference stays
// good when the hash grows.
ReportFace &ReportFace::get(const QString &family, bool bold, bool italic)
{
    static QHash<QString, std::shared_ptr<ReportFace>> faces;
    const QString key = family.toLower() + (bold ? u'B' : u'-') + (italic ? u'I' : u'-');
    auto it = faces.find(key);
    if (it == faces.end())
        it = faces.insert(key, std::shared_ptr<ReportFace>(new ReportFace(family, bold, italic, int(faces.size()))));
    return *it.value();
}

// A table the font lacks is kept as an empty array. The reference points into FTables, so copy the
// array before asking for another tag: an insert may move the entries.
const QByteArray &ReportFace::table(const char *tag)
{
    const QByteArray key(tag);
    auto it = FTables.constFind(key);
    if (it == FTables.constEnd())
        it = FTables.insert(key, FRaw.fontTable(tag));
    return it.value();
}

// A character above U+FFFF goes in as its surrogate pair and must come back as one glyph. On
// failure the glyph keeps index 0 and advance 0, which is not kUnknown, so the failure is cached
// too.
ReportFace::Glyph ReportFace::lookup(char32_t c)
{
    Glyph g;
    QChar chars[2];
    int n = 1;
    if (QChar::requiresSurrogates(c)) {
        chars[0] = QChar(QChar::highSurrogate(c));
        chars[1] = QChar(QChar::lowSurrogate(c));
        n = 2;
    } else {
        chars[0] = QChar(char16_t(c));
    }
    quint32 index = 0;
    int count = 1;
    if (FRaw.glyphIndexesForChars(chars, n, &index, &count) && count == 1) {
        g.Index = index;
        QPointF advance;
        if (FRaw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::SeparateAdvances))
            g.Advance = advance.x();
    }
    return g;
}

ReportFace::Glyph ReportFace::slowGlyph(char32_t c)
{
    if (c < kLowLimit)
        return FLow[c] = lookup(c);
    auto it = FHigh.constFind(c);
    if (it != FHigh.constEnd())
        return it.value();
    return *FHigh.insert(c, lookup(c));
}

double ReportFace::width(QStringView text)
{
    double w = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        w += glyph(c).Advance;
    }
    return w;
}

bool ReportFace::lineWidth(QStringView text, double &width)
{
    // Measured and searched for line breaks in one walk: most texts are one
    // short line of characters from the flat table, which the first loop
    // takes without calling anything; the rest goes the long way.
    double w = 0;
    const QChar *chars = text.data();
    const qsizetype size = text.size();
    const Glyph *low = FLow.data();
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char32_t c = chars[i].unicode();
        // Control characters leave the fast loop so that the second can tell a line break from a
        // tab; a glyph not looked up yet leaves it to be filled by glyph(). The second loop goes
        // on from the same i and w.
        if (c >= kLowLimit || c < 0x20 || low[c].Index == kUnknown)
            break;
        w += low[c].Advance;
    }
    for (; i < size; ++i) {
        char32_t c = chars[i].unicode();
        if (c == u'\n' || c == u'\r')
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(chars[i].unicode(), chars[i + 1].unicode());
            ++i;
        }
        w += glyph(c).Advance;
    }
    width = w;
    return true;
}

namespace {
double oneLineWidth(const QString &text, ReportFace &face, double toMm, double limit, bool wrap)
{
    double w = 0;
    // An empty text gives 0, so a negative result means only that the text must be broken.
    if (!face.lineWidth(text, w) || (wrap && w > limit))
        return -1;
    return w * toMm;
}
} // namespace

double reportOneLineWidth(const QString &text, ReportFace &face, double sizePt, double width, bool wrap)
{
    // At 10 pt this is 10 / 1000 * 25.4 / 72 = 0.003528 mm, so 50 mm allow about 14173
    // thousandths.
    const double toMm = sizePt / 1000.0 * 25.4 / 72.0;
    const double limit = width / toMm; // thousandths of an em
    return oneLineWidth(text, face, toMm, limit, wrap);
}

ReportFaceSize::ReportFaceSize(ReportFace &face, double sizePt)
    : Face(&face), SizePt(sizePt), ToMm(sizePt / 1000.0 * 25.4 / 72.0), LineHeightMm(face.lineHeightMm(sizePt)),
      AscentMm(face.ascentMm(sizePt))
{
}

double ReportFaceSize::oneLineWidth(const QString &text, double limit, bool wrap) const
{
    return ::oneLineWidth(text, *Face, ToMm, limit, wrap);
}

ReportTextLines reportBreakLines(const QString &text, ReportFace &face, double sizePt, double width, bool wrap)
{
    ReportTextLines lines;
    const double toMm = sizePt / 1000.0 * 25.4 / 72.0;
    const double limit = width / toMm; // thousandths of an em
    // One line that fits: the text itself, shared.
    if (const double w = reportOneLineWidth(text, face, sizePt, width, wrap); w >= 0) {
        lines.append({text, w});
        return lines;
    }
    qsizetype start = 0;
    const qsizetype n = text.size();
    // start may equal n: a text ending in a line break still gets its empty last line.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        QStringView paragraph = QStringView(text).mid(start, end - start);
        if (!wrap) {
            lines.append({paragraph.toString(), face.width(paragraph) * toMm});
        } else {
            // Greedy: as many words as fit; the spaces at a break are dropped.
            qsizetype pos = 0;
            const qsizetype len = paragraph.size();
            do {
                double w = 0;
                qsizetype lineEnd = pos, lastBreak = -1;
                double widthAtBreak = 0;
                while (lineEnd < len) {
                    const QChar c = paragraph[lineEnd];
                    const double a = face.glyph(c.unicode()).Advance;
                    // A space never ends the line, even past the limit. With characters 2 wide and
                    // a limit of 9, "aaa bbb" notes a break at 3 with width 6, stops at the first
                    // b (8 + 2 > 9) and goes back to "aaa".
                    if (isBreakSpace(c)) {
                        lastBreak = lineEnd;
                        widthAtBreak = w;
                    } else if (w + a > limit && lineEnd > pos) {
                        break;
                    }
                    w += a;
                    ++lineEnd;
                }
                qsizetype next = lineEnd;
                // With no break after pos the word is cut here; the lineEnd > pos test above has
                // let at least one character through, so the loop moves on.
                if (lineEnd < len && lastBreak > pos) {
                    lineEnd = lastBreak;
                    w = widthAtBreak;
                    next = lastBreak;
                }
                QStringView piece = paragraph.mid(pos, lineEnd - pos);
                // Several spaces before the break leave some in the piece; their advances come off
                // the width too.
                while (!piece.isEmpty() && isBreakSpace(piece.back())) {
                    w -= face.glyph(piece.back().unicode()).Advance;
                    piece.chop(1);
                }
                lines.append({piece.toString(), w * toMm});
                pos = next;
                while (pos < len && isBreakSpace(paragraph[pos]))
                    ++pos;
            } while (pos < len);
        }
        if (end >= n)
            break;
        start = end + (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

const ReportFont *reportSharedFont(const ReportFont &font)
{
    // Reports use a handful of fonts; a deque never moves what it holds.
    static std::deque<ReportFont> fonts;
    for (const ReportFont &f : fonts)
        if (f == font)
            return &f;
    fonts.push_back(font);
    return &fonts.back();
}
