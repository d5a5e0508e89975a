#include "ReportPdf.h"

#include "KvError.h"
#include "PdfDeflater.h"
#include "ReportText.h"

#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPtPerMm = 72.0 / 25.4;

void hex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(v >> 12) & 15];
    out += digits[(v >> 8) & 15];
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
}

// A text string of the document (titles, outline): UTF-16BE with its mark.
QByteArray textString(const QString &s)
{
    QByteArray out("<FEFF");
    for (QChar c : s)
        hex4(out, c.unicode());
    out += '>';
    return out;
}


// std::llround without the call into the maths library: the integer part
// and the rest are exact below 2^52, so the result is the same.
inline qint64 roundHalfAway(double v)
{
    if (!(std::fabs(v) < 4.5e15))
        return std::llround(v);
    qint64 r = static_cast<qint64>(v);
    const double rest = v - double(r);
    if (rest >= 0.5)
        ++r;
    else if (rest <= -0.5)
        --r;
    return r;
}

// A glyph number as the two bytes of a string, escaped where a string would
// read them otherwise: half the size of hexadecimal. Returns the length.
int glyphCode(quint32 g, char (&out)[4])
{
    int n = 0;
    for (const char b : {char(g >> 8), char(g & 0xFF)}) {
        switch (b) {
        case '(': case ')': case '\\':
            out[n++] = '\\';
            out[n++] = b;
            break;
        case '\r':
            out[n++] = '\\';
            out[n++] = 'r';
            break;
        case '\n':
            out[n++] = '\\';
            out[n++] = 'n';
            break;
        default:
            out[n++] = b;
        }
    }
    return n;
}
} // namespace

// A page's drawing as it is written: a growing buffer written through a
// pointer, since a page holds some ten thousand small pieces.
class PdfContent {
public:
    explicit PdfContent(qsizetype capacity = 64) { grow(capacity); }
    // Written into a buffer used before, which keeps its room.
    PdfContent(QByteArray &&buffer, qsizetype capacity) : FData(std::move(buffer))
    {
        grow(qMax(capacity, FData.capacity()));
    }
    void need(qsizetype n)
    {
        if (FLen + n > FData.size())
            grow(qMax(FData.size() * 2, FLen + n));
    }
    void put(char c)
    {
        need(1);
        FBuf[FLen++] = c;
    }
    void put(const char *s, qsizetype n)
    {
        need(n);
        std::memcpy(FBuf + FLen, s, size_t(n));
        FLen += n;
    }
    template <size_t N>
    void put(const char (&s)[N])
    {
        put(s, qsizetype(N - 1));
    }
    void put(const char *s) { put(s, qsizetype(std::strlen(s))); }
    void integer(qint64 v)
    {
        const QByteArray b = QByteArray::number(v);
        put(b.constData(), b.size());
    }
    // Two decimals of a point, without the locale.
    void num(double v)
    {
        need(24);
        hundredths(roundHalfAway(v * 100));
    }
    // The caller has made room for 24 bytes.
    void hundredths(qint64 n)
    {
        // Two digits at a time from a table: a page holds thousands of these.
        static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                        "8081828384858687888990919293949596979899";
        char *o = FBuf + FLen;
        if (n < 0) {
            *o++ = '-';
            n = -n;
        }
        quint64 whole = quint64(n) / 100;
        const unsigned frac = unsigned(quint64(n) % 100);
        if (whole < 10) {
            *o++ = char('0' + whole);
        } else if (whole < 100) {
            std::memcpy(o, pairs + 2 * whole, 2);
            o += 2;
        } else if (whole < 1000) {
            // Positions on a page: at most three digits before the point.
            *o++ = char('0' + whole / 100);
            std::memcpy(o, pairs + 2 * (whole % 100), 2);
            o += 2;
        } else {
            char digits[24];
            int len = 0;
            do {
                digits[len++] = char('0' + whole % 10);
                whole /= 10;
            } while (whole);
            while (len)
                *o++ = digits[--len];
        }
        if (frac) {
            *o++ = '.';
            *o++ = pairs[2 * frac];
            if (frac % 10)
                *o++ = pairs[2 * frac + 1];
        }
        FLen = o - FBuf;
    }
    // Written through a pointer kept in a register: a byte stored through the
    // buffer's own pointer could be its length, which would be read again
    // after every character. The caller has made room.
    char *cursor() { return FBuf + FLen; }
    void moveTo(char *end) { FLen = end - FBuf; }
    void color(const QColor &c, const char *op)
    {
        num(c.redF());
        put(' ');
        num(c.greenF());
        put(' ');
        num(c.blueF());
        put(' ');
        put(op);
        put('\n');
    }
    QByteArray take()
    {
        FData.resize(FLen);
        return std::move(FData);
    }

private:
    void grow(qsizetype size)
    {
        FData.resize(size);
        FBuf = FData.data();
    }
    QByteArray FData;
    char *FBuf = nullptr;
    qsizetype FLen = 0;
};

namespace {
QByteArray num(double v)
{
    PdfContent c;
    c.num(v);
    return c.take();
}

quint16 u16(const QByteArray &b, int at)
{
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}
qint16 s16(const QByteArray &b, int at)
{
    return qint16(u16(b, at));
}
quint32 u32(const QByteArray &b, int at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}
void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

quint32 tableChecksum(const QByteArray &t)
{
    quint32 sum = 0;
    QByteArray padded = t;
    while (padded.size() % 4)
        padded += '\0';
    for (int i = 0; i < padded.size(); i += 4)
        sum += u32(padded, i);
    return sum;
}

// The places of the component glyph numbers in the composite glyph that
// lies at [start, end) of `glyf`; none for a simple glyph.
template <typename F>
void forEachComponent(const QByteArray &glyf, quint32 start, quint32 end, F &&f)
{
    if (end <= start + 10 || end > quint32(glyf.size()) || s16(glyf, int(start)) >= 0)
        return;
    int at = int(start) + 10;
    for (;;) {
        const quint16 flags = u16(glyf, at);
        f(at + 2);
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            at += 2;
        else if (flags & 0x0040)
            at += 4;
        else if (flags & 0x0080)
            at += 8;
        if (!(flags & 0x0020) || at + 4 > int(end))
            break;
    }
}

// The face's TrueType tables with the outlines of the glyphs used only,
// numbered anew: `order` holds the face's glyph numbers in the order the text
// names them (0 first), so that the text's glyph numbers are the positions
// in it. The glyphs that composite glyphs draw come after them.
QByteArray subsetTrueType(ReportFace &face, const std::vector<quint32> &order)
{
    const QByteArray &head = face.table("head");
    const QByteArray &maxp = face.table("maxp");
    const QByteArray &loca = face.table("loca");
    const QByteArray &glyf = face.table("glyf");
    const quint32 numGlyphs = u16(maxp, 4);
    const bool longLoca = s16(head, 50) == 1;
    auto offset = [&](quint32 g) -> quint32 {
        return longLoca ? u32(loca, int(g) * 4) : quint32(u16(loca, int(g) * 2)) * 2;
    };
    std::vector<int> number(qMax<quint32>(numGlyphs, 1), -1); // by the face's glyph: its number here
    std::vector<quint32> glyphs;                                // by number here: the face's glyph
    auto keep = [&](quint32 g) {
        if (g < numGlyphs && number[g] < 0) {
            number[g] = int(glyphs.size());
            glyphs.push_back(g);
        }
    };
    keep(0);
    for (const quint32 g : order)
        keep(g);
    // Composite glyphs draw other glyphs: keep those too (the list grows as it is read).
    for (size_t i = 0; i < glyphs.size(); ++i)
        forEachComponent(glyf, offset(glyphs[i]), offset(glyphs[i] + 1),
                         [&](int at) { keep(u16(glyf, at)); });
    const int kept = int(glyphs.size());

    // Written through pointers: a subset may still have thousands of glyphs.
    QByteArray newGlyf, newLoca(qsizetype(kept + 1) * 4, Qt::Uninitialized);
    char *locaOut = newLoca.data();
    for (int i = 0; i < kept; ++i) {
        qToBigEndian<quint32>(quint32(newGlyf.size()), locaOut + qsizetype(i) * 4);
        const quint32 start = offset(glyphs[i]), end = offset(glyphs[i] + 1);
        if (end > start && end <= quint32(glyf.size())) {
            const qsizetype at = newGlyf.size();
            newGlyf.append(glyf.constData() + start, qsizetype(end - start));
            // The components by their numbers here.
            forEachComponent(glyf, start, end, [&](int place) {
                const quint16 component = u16(glyf, place);
                if (component < numGlyphs && number[component] >= 0)
                    qToBigEndian<quint16>(quint16(number[component]), newGlyf.data() + at + (place - int(start)));
            });
        }
        while (newGlyf.size() % 4)
            newGlyf += '\0';
    }
    qToBigEndian<quint32>(quint32(newGlyf.size()), locaOut + qsizetype(kept) * 4);
    QByteArray newHead = head;
    if (newHead.size() >= 54) {
        qToBigEndian<quint32>(0, newHead.data() + 8);   // checksum adjustment: not checked in PDF
        qToBigEndian<qint16>(1, newHead.data() + 50);   // long offsets
    }
    QByteArray newMaxp = maxp;
    if (newMaxp.size() >= 6)
        qToBigEndian<quint16>(quint16(kept), newMaxp.data() + 4);

    // Every glyph kept with its own advance and left side bearing.
    const QByteArray &hmtx = face.table("hmtx");
    QByteArray newHhea = face.table("hhea");
    const int longMetrics = u16(newHhea, 34);
    QByteArray newHmtx;
    if (longMetrics > 0 && !hmtx.isEmpty()) {
        newHmtx.resize(qsizetype(kept) * 4);
        char *out = newHmtx.data();
        for (int i = 0; i < kept; ++i) {
            const int g = int(glyphs[i]);
            const quint16 advance = u16(hmtx, (qMin(g, longMetrics - 1)) * 4);
            const quint16 bearing = g < longMetrics ? u16(hmtx, g * 4 + 2) : u16(hmtx, longMetrics * 4 + (g - longMetrics) * 2);
            qToBigEndian<quint16>(advance, out + qsizetype(i) * 4);
            qToBigEndian<quint16>(bearing, out + qsizetype(i) * 4 + 2);
        }
        if (newHhea.size() >= 36)
            qToBigEndian<quint16>(quint16(kept), newHhea.data() + 34);
    }

    QList<QPair<QByteArray, QByteArray>> tables;
    tables << qMakePair(QByteArray("glyf"), newGlyf) << qMakePair(QByteArray("head"), newHead)
           << qMakePair(QByteArray("loca"), newLoca);
    if (!newHmtx.isEmpty())
        tables << qMakePair(QByteArray("hmtx"), newHmtx);
    if (!newHhea.isEmpty())
        tables << qMakePair(QByteArray("hhea"), newHhea);
    if (!newMaxp.isEmpty())
        tables << qMakePair(QByteArray("maxp"), newMaxp);
    for (const char *tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray &t = face.table(tag);
        if (!t.isEmpty())
            tables << qMakePair(QByteArray(tag), t);
    }
    std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const int n = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint16(n));
    put16(out, quint16(power * 16));
    put16(out, quint16(log2));
    put16(out, quint16(n * 16 - power * 16));
    quint32 at = quint32(12 + 16 * n);
    for (const auto &[tag, data] : tables) {
        out += tag;
        put32(out, tableChecksum(data));
        put32(out, at);
        put32(out, quint32(data.size()));
        at += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto &[tag, data] : tables) {
        out += data;
        while (out.size() % 4)
            out += '\0';
    }
    return out;
}

QByteArray postScriptName(const ReportFace &face)
{
    QByteArray name;
    for (QChar c : face.family())
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += char(c.unicode());
    if (name.isEmpty())
        name = "Font";
    if (face.bold() || face.italic())
        name += QByteArray("-") + (face.bold() ? "Bold" : "") + (face.italic() ? "Italic" : "");
    // Six capitals mark an embedded subset.
    QByteArray tag;
    int id = face.id();
    for (int i = 0; i < 6; ++i) {
        tag.prepend(char('A' + id % 26));
        id /= 26;
    }
    return tag + '+' + name;
}

// The file's buffer, kept for the next export: freed last, it lies at the
// top of the heap and is handed back to the system, and the next export
// takes it again page by page. One larger than this (a big image went
// through it) is not kept.
constexpr qsizetype kKeptBufferMost = 1 << 18;

PdfKeptOne<QByteArray> &keptBuffer()
{
    static PdfKeptOne<QByteArray> kept;
    return kept;
}
} // namespace

ReportPdfExport::ReportPdfExport(const QString &fileName) : FFile(fileName)
{
    // Written in pieces of its own size (see write()). A file there already
    // is written over and cut to the new length at the end rather than
    // emptied first: emptied, the file system hands its blocks back at once,
    // takes new ones, and writes the whole file out as it is closed, which
    // costs a small report more than its drawings. A file that cannot be
    // read back is emptied as before.
    if (!FFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered)
        && !FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw KvIOError(QStringLiteral("%1 yazılamıyor: %2").arg(fileName, FFile.errorString()));
    FOffsets << 0 << -1 << -1; // object 0 is the free list head; 1 catalog, 2 page tree
    if (std::unique_ptr<QByteArray> kept = keptBuffer().take([] { return std::unique_ptr<QByteArray>(); }))
        FPending = std::move(*kept);
}

int ReportPdfExport::reserve()
{
    FOffsets << -1;
    return int(FOffsets.size()) - 1;
}

void ReportPdfExport::startObject(int number)
{
    FOffsets[number] = FPos;
    write(QByteArray::number(number) + " 0 obj\n");
}

void ReportPdfExport::writeObject(int number, const QByteArray &body)
{
    startObject(number);
    write(body);
    write("\nendobj\n");
}

void ReportPdfExport::writeStream(int number, const QByteArray &dict, const QByteArray &data, qint64 length1)
{
    startObject(number);
    QByteArray h = "<< /Length " + QByteArray::number(data.size()) + " /Filter /FlateDecode";
    if (length1 >= 0)
        h += " /Length1 " + QByteArray::number(length1);
    h += dict + " >>\nstream\n";
    write(h);
    write(data);
    write("\nendstream\nendobj\n");
}

void ReportPdfExport::write(const char *data, qsizetype size)
{
    FPending.append(data, size);
    FPos += size;
    if (FPending.size() >= kWriteAt)
        flush();
}

void ReportPdfExport::flush()
{
    if (FPending.isEmpty())
        return;
    FFile.write(FPending);
    FPending.resize(0); // keeps its room
}

void ReportPdfExport::cut()
{
    // What was written is the whole file, as if it had been emptied first.
    const qint64 written = FPos - FPending.size();
    if (FFile.isOpen() && FFile.size() > written)
        FFile.resize(written);
}

void ReportPdfExport::check()
{
    if (FFile.error() != QFileDevice::NoError)
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(FFile.fileName(), FFile.errorString()));
}

void ReportPdfExport::begin(const QString &title)
{
    FTitle = title;
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int ReportPdfExport::imageObject(const QImage &image)
{
    auto it = FImages.constFind(image.cacheKey());
    if (it != FImages.constEnd())
        return it.value();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    const QByteArray size = " /Width " + QByteArray::number(rgb.width()) + " /Height " + QByteArray::number(rgb.height())
                            + " /BitsPerComponent 8";
    int mask = 0;
    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
        QByteArray a;
        a.reserve(alpha.width() * alpha.height());
        for (int y = 0; y < alpha.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
            for (int x = 0; x < alpha.width(); ++x)
                a += char(qAlpha(line[x]));
        }
        mask = reserve();
        writeStream(mask, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, compressed(a));
    }
    const int number = reserve();
    QByteArray dict = " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size;
    if (mask)
        dict += " /SMask " + QByteArray::number(mask) + " 0 R";
    writeStream(number, dict, compressed(pixels));
    FImages.insert(image.cacheKey(), number);
    return number;
}

ReportPdfExport::Code ReportPdfExport::code(FontUse &use, char32_t c)
{
    quint32 g = use.Face->glyph(c).Index;
    if (g >= use.Glyphs.size())
        g = 0;
    // The first character drawn with a glyph is the one its text stands for.
    if (!use.Glyphs[g])
        use.Glyphs[g] = c;
    // Glyphs are numbered in the order the text first draws them.
    if (g && !use.Number[g]) {
        use.Number[g] = quint16(use.Order.size());
        use.Order.push_back(g);
    }
    Code k;
    k.Length = quint8(glyphCode(use.Number[g], k.Bytes));
    if (c < kLowCodes)
        use.Low[c] = k;
    return k;
}

void ReportPdfExport::endText(PdfContent &out)
{
    if (FInText) {
        out.put("ET\n");
        FInText = false;
    }
}

void ReportPdfExport::text(PdfContent &out, const PreparedItem &item, double pageHeight, QSet<int> &fonts)
{
    ReportFace &face = item.Face ? *item.Face : ReportFace::get(*item.Font);
    if (&face != FLastFace) {
        FontUse &use = FFonts[face.id()];
        if (!use.Face) {
            use.Face = &face;
            use.Object = reserve();
            use.Glyphs.assign(qMax(1, int(u16(face.table("maxp"), 4))), 0);
            use.Number.assign(use.Glyphs.size(), 0);
            use.Order.assign(1, 0);
            use.Low.assign(kLowCodes, Code());
        }
        fonts.insert(face.id());
        FLastFace = &face;
        FLastUse = &use;
    }
    FontUse &use = *FLastUse;
    const bool own = item.Clip || item.Font->Underline;
    if (own)
        endText(out);
    if (item.Clip) {
        // The clip ends with Q, which also forgets colour and font.
        out.put("q ");
        out.num(item.Box.left() * kPtPerMm);
        out.put(' ');
        out.num(pageHeight - item.Box.bottom() * kPtPerMm);
        out.put(' ');
        out.num(item.Box.width() * kPtPerMm);
        out.put(' ');
        out.num(item.Box.height() * kPtPerMm);
        out.put(" re W n\n");
    }
    // Texts that follow one another share one text object; colour and font
    // stay set between them, lines move relative to the one before.
    if (!FInText) {
        out.put("BT\n");
        FInText = true;
        FLineX = FLineY = 0;
    }
    // Fonts are shared for the whole process: the same one has the same colour.
    if (item.Font != FColorFont) {
        if (FTextColor != item.Font->Color) {
            out.color(item.Font->Color, "rg");
            FTextColor = item.Font->Color;
        }
        FColorFont = item.Font;
    }
    if (FTextFace != face.id() || FTextSize != item.Font->Size) {
        out.put("/F");
        out.integer(face.id());
        out.put(' ');
        out.num(item.Font->Size);
        out.put(" Tf\n");
        FTextFace = face.id();
        FTextSize = item.Font->Size;
    }
    for (const PreparedLine &line : item.Lines) {
        if (line.Text.isEmpty())
            continue;
        // Positions in hundredths of a point, each line relative to the one before.
        const qint64 x = roundHalfAway(line.X * kPtPerMm * 100);
        const qint64 y = roundHalfAway((pageHeight - line.Baseline * kPtPerMm) * 100);
        const QString &t = line.Text;
        const qsizetype n = t.size();
        const QChar *chars = t.constData();
        // Room for the whole line at once: two positions, the operators, four bytes a character.
        out.need(64 + n * 4);
        out.hundredths(x - FLineX);
        out.put(' ');
        out.hundredths(y - FLineY);
        out.put(" Td(");
        FLineX = x;
        FLineY = y;
        const Code *low = use.Low.data();
        char *o = out.cursor();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = chars[i].unicode();
            // Most characters were written before: their bytes are ready.
            if (c < kLowCodes) {
                const Code k = low[c];
                if (k.Length) {
                    std::memcpy(o, k.Bytes, 4);
                    o += k.Length;
                    continue;
                }
            }
            if (QChar::isHighSurrogate(c) && i + 1 < n && chars[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(chars[i].unicode(), chars[i + 1].unicode());
                ++i;
            }
            const Code k = code(use, c);
            std::memcpy(o, k.Bytes, 4);
            o += k.Length;
        }
        out.moveTo(o);
        out.put(")Tj\n");
    }
    if (!own)
        return;
    endText(out);
    if (item.Font->Underline) {
        out.color(item.Font->Color, "RG");
        out.num(qMax(0.5, item.Font->Size / 18.0));
        out.put(" w\n");
        for (const PreparedLine &line : item.Lines) {
            const double y = pageHeight - line.Baseline * kPtPerMm - item.Font->Size * 0.08;
            out.num(line.X * kPtPerMm);
            out.put(' ');
            out.num(y);
            out.put(" m ");
            out.num((line.X + line.Width) * kPtPerMm);
            out.put(' ');
            out.num(y);
            out.put(" l S\n");
        }
    }
    if (item.Clip) {
        out.put("Q\n");
        FTextColor = QColor();
        FColorFont = nullptr;
        FTextFace = -1;
    }
}

ReportPdfExport::~ReportPdfExport()
{
    cut();
    if (FPending.capacity() <= kKeptBufferMost) {
        FPending.resize(0);
        keptBuffer().put(std::make_unique<QByteArray>(std::move(FPending)));
    }
    PdfDeflater::release(std::move(FDeflater));
    PdfCompressor::release(std::move(FCompressor));
}

PdfCompressor &ReportPdfExport::compressor()
{
    // The fastest level: the zeros and repeated offsets of a subset font
    // shrink as well, and the more thorough levels go over them byte by byte.
    if (!FCompressor)
        FCompressor = PdfCompressor::acquire();
    return *FCompressor;
}

QByteArray ReportPdfExport::compressed(const QByteArray &data)
{
    return compressor().compress(data);
}

void ReportPdfExport::writeCompressed(bool all)
{
    if (!FDeflater)
        return;
    for (const PdfDeflater::Done &d : FDeflater->take(all ? &compressor() : nullptr))
        writeStream(d.Object, QByteArray(), d.Data, FLength1.value(d.Object, -1));
}

void ReportPdfExport::submit(int object, QByteArray data, bool length1)
{
    if (!FDeflater)
        FDeflater = PdfDeflater::acquire();
    if (length1)
        FLength1.insert(object, data.size());
    FDeflater->submit(object, std::move(data), &compressor());
}

void ReportPdfExport::page(const PreparedPage &page)
{
    const double w = page.Size.width() * kPtPerMm, h = page.Size.height() * kPtPerMm;
    if (!FDeflater)
        FDeflater = PdfDeflater::acquire();
    PdfContent out(FDeflater->spare(), 1 << 14);
    FTextColor = QColor();
    FColorFont = nullptr;
    FTextFace = -1;
    FTextSize = -1;
    FInText = false;
    FLastFace = nullptr; // the page's font resources start empty
    QSet<int> fonts;
    QMap<int, int> images; // resource number -> object
    for (const PreparedItem &item : page.Items) {
        const QRectF &b = item.Box;
        if (item.kind != PreparedItem::Text)
            endText(out);
        switch (item.kind) {
        case PreparedItem::Rect: {
            const bool stroke = item.Color.isValid(), fill = item.Fill.isValid();
            if (!stroke && !fill)
                break;
            if (fill) {
                out.color(item.Fill, "rg");
                FTextColor = QColor();
                FColorFont = nullptr;
            }
            if (stroke) {
                out.color(item.Color, "RG");
                out.num(item.LineWidth * kPtPerMm);
                out.put(" w\n");
            }
            out.num(b.left() * kPtPerMm);
            out.put(' ');
            out.num(h - b.bottom() * kPtPerMm);
            out.put(' ');
            out.num(b.width() * kPtPerMm);
            out.put(' ');
            out.num(b.height() * kPtPerMm);
            out.put(fill && stroke ? " re B\n" : fill ? " re f\n" : " re S\n");
            break;
        }
        case PreparedItem::Line:
            out.color(item.Color, "RG");
            out.num(item.LineWidth * kPtPerMm);
            out.put(" w 0 J\n");
            out.num(b.left() * kPtPerMm);
            out.put(' ');
            out.num(h - b.top() * kPtPerMm);
            out.put(" m ");
            out.num(b.right() * kPtPerMm);
            out.put(' ');
            out.num(h - b.bottom() * kPtPerMm);
            out.put(" l S\n");
            break;
        case PreparedItem::Image: {
            if (!item.Picture || item.Picture->isNull())
                break;
            const int object = imageObject(*item.Picture);
            const int resource = int(images.size());
            images.insert(resource, object);
            out.put("q ");
            out.num(b.width() * kPtPerMm);
            out.put(" 0 0 ");
            out.num(b.height() * kPtPerMm);
            out.put(' ');
            out.num(b.left() * kPtPerMm);
            out.put(' ');
            out.num(h - b.bottom() * kPtPerMm);
            out.put(" cm /Im");
            out.integer(resource);
            out.put(" Do Q\n");
            break;
        }
        case PreparedItem::Text:
            text(out, item, h, fonts);
            break;
        }
    }
    endText(out);
    // The page's drawing is compressed while the next pages are laid out.
    const int content = reserve();
    submit(content, out.take());
    writeCompressed(false);
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC]";
    if (!fonts.isEmpty()) {
        resources += " /Font <<";
        QList<int> ids(fonts.begin(), fonts.end());
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            resources += " /F" + QByteArray::number(id) + ' ' + QByteArray::number(FFonts[id].Object) + " 0 R";
        resources += " >>";
    }
    if (!images.isEmpty()) {
        resources += " /XObject <<";
        for (auto it = images.cbegin(); it != images.cend(); ++it)
            resources += " /Im" + QByteArray::number(it.key()) + ' ' + QByteArray::number(it.value()) + " 0 R";
        resources += " >>";
    }
    resources += " >>";
    const int pageObject = reserve();
    writeObject(pageObject, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(w) + ' ' + num(h)
                                + "] /Contents " + QByteArray::number(content) + " 0 R /Resources " + resources + " >>");
    FPageObjects << pageObject;
    FPageHeights << h;
    check();
}

void ReportPdfExport::writeFont(FontUse &use)
{
    ReportFace &face = *use.Face;
    const QByteArray name = postScriptName(face);
    const QByteArray &head = face.table("head");
    const double unitsPerEm = qMax<quint16>(1, u16(head, 18));
    auto scaled = [unitsPerEm](int v) { return QByteArray::number(qRound(v * 1000.0 / unitsPerEm)); };

    const QByteArray program = subsetTrueType(face, use.Order);
    const int file = reserve();
    submit(file, program, true);

    const int descriptor = reserve();
    writeObject(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + QByteArray(face.italic() ? "96" : "32")
                                + " /FontBBox [" + scaled(s16(head, 36)) + ' ' + scaled(s16(head, 38)) + ' '
                                + scaled(s16(head, 40)) + ' ' + scaled(s16(head, 42)) + "] /ItalicAngle "
                                + QByteArray(face.italic() ? "-12" : "0") + " /Ascent " + num(face.ascent())
                                + " /Descent -" + num(face.descent()) + " /CapHeight " + num(face.ascent())
                                + " /StemV " + QByteArray(face.bold() ? "120" : "80") + " /FontFile2 "
                                + QByteArray::number(file) + " 0 R >>");

    // By the numbers the text uses.
    QByteArray widths = "[";
    qint64 previous = -2;
    for (quint32 n = 0; n < use.Order.size(); ++n) {
        const char32_t c = use.Glyphs[use.Order[n]];
        if (!c)
            continue;
        if (qint64(n) != previous + 1) {
            if (previous >= 0)
                widths += "] ";
            widths += QByteArray::number(n) + " [";
        } else {
            widths += ' ';
        }
        widths += num(face.glyph(c).Advance);
        previous = n;
    }
    if (previous >= 0)
        widths += ']';
    widths += ']';
    const int cid = reserve();
    writeObject(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                         + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                         + QByteArray::number(descriptor) + " 0 R /DW 1000 /W " + widths + " /CIDToGIDMap /Identity >>");

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<QPair<quint32, char32_t>> entries;
    for (quint32 n = 1; n < use.Order.size(); ++n)
        if (const char32_t c = use.Glyphs[use.Order[n]])
            entries << qMakePair(n, c);
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const qsizetype n = qMin<qsizetype>(100, entries.size() - i);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k) {
            cmap += '<';
            hex4(cmap, entries[k].first);
            cmap += "> <";
            const char32_t c = entries[k].second;
            if (QChar::requiresSurrogates(c)) {
                hex4(cmap, QChar::highSurrogate(c));
                hex4(cmap, QChar::lowSurrogate(c));
            } else {
                hex4(cmap, c);
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = reserve();
    submit(toUnicode, cmap);

    writeObject(use.Object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                                + QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
}

int ReportPdfExport::writeOutline(const QList<ReportOutlineEntry> &outline, const QList<double> &pageHeights)
{
    // Each entry's parent is the nearest entry before it with a lower level.
    struct Node {
        int Object = 0;
        int Parent = -1;
        QList<int> Children;
        int Descendants = 0;
    };
    const int n = int(outline.size());
    QList<Node> nodes(n);
    QList<int> roots;
    QList<int> stack;
    for (int i = 0; i < n; ++i) {
        nodes[i].Object = reserve();
        while (!stack.isEmpty() && outline[stack.last()].Level >= outline[i].Level)
            stack.removeLast();
        nodes[i].Parent = stack.isEmpty() ? -1 : stack.last();
        (stack.isEmpty() ? roots : nodes[stack.last()].Children) << i;
        stack << i;
    }
    for (int i = n - 1; i >= 0; --i)
        if (nodes[i].Parent >= 0)
            nodes[nodes[i].Parent].Descendants += 1 + nodes[i].Descendants;
    const int root = reserve();
    auto siblings = [&](const QList<int> &list, int parentObject) {
        for (int k = 0; k < list.size(); ++k) {
            const int i = list[k];
            const ReportOutlineEntry &e = outline[i];
            const int page = qBound(0, e.Page, int(FPageObjects.size()) - 1);
            QByteArray d = "<< /Title " + textString(e.Text) + " /Parent " + QByteArray::number(parentObject)
                           + " 0 R /Dest [" + QByteArray::number(FPageObjects[page]) + " 0 R /XYZ 0 "
                           + num(pageHeights[page] - e.Y * kPtPerMm) + " 0]";
            if (k > 0)
                d += " /Prev " + QByteArray::number(nodes[list[k - 1]].Object) + " 0 R";
            if (k + 1 < list.size())
                d += " /Next " + QByteArray::number(nodes[list[k + 1]].Object) + " 0 R";
            if (!nodes[i].Children.isEmpty())
                d += " /First " + QByteArray::number(nodes[nodes[i].Children.first()].Object) + " 0 R /Last "
                     + QByteArray::number(nodes[nodes[i].Children.last()].Object) + " 0 R /Count -"
                     + QByteArray::number(nodes[i].Descendants);
            writeObject(nodes[i].Object, d + " >>");
        }
    };
    siblings(roots, root);
    for (int i = 0; i < n; ++i)
        if (!nodes[i].Children.isEmpty())
            siblings(nodes[i].Children, nodes[i].Object);
    writeObject(root, "<< /Type /Outlines /First " + QByteArray::number(nodes[roots.first()].Object) + " 0 R /Last "
                          + QByteArray::number(nodes[roots.last()].Object) + " 0 R /Count " + QByteArray::number(roots.size())
                          + " >>");
    return root;
}

void ReportPdfExport::end(const QList<ReportOutlineEntry> &outline)
{
    if (FPageObjects.isEmpty()) {
        // A report without pages is still a valid document: one empty A4 page.
        PreparedPage blank;
        page(blank);
    }
    // The fonts' programs and maps are compressed with the last pages, by the
    // thread and the writer alike, rather than by the writer after them.
    for (FontUse &use : FFonts)
        writeFont(use);
    writeCompressed(true);
    QByteArray kids;
    for (int p : std::as_const(FPageObjects))
        kids += QByteArray::number(p) + " 0 R ";
    writeObject(2, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(FPageObjects.size()) + " >>");
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (!outline.isEmpty())
        catalog += " /Outlines " + QByteArray::number(writeOutline(outline, FPageHeights)) + " 0 R";
    writeObject(1, catalog + " >>");
    const int info = reserve();
    writeObject(info, "<< /Producer (Korvane) /Title " + textString(FTitle) + " >>");

    const qint64 xref = FPos;
    QByteArray x = "xref\n0 " + QByteArray::number(FOffsets.size()) + "\n0000000000 65535 f \n";
    for (qsizetype i = 1; i < FOffsets.size(); ++i)
        x += QByteArray::number(FOffsets[i]).rightJustified(10, '0') + " 00000 n \n";
    x += "trailer\n<< /Size " + QByteArray::number(FOffsets.size()) + " /Root 1 0 R /Info " + QByteArray::number(info)
         + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(x);
    flush();
    check();
    cut();
    FFile.close();
    check();
}
