#pragma once
// Fonts and line breaking of the engine. Every output (PDF, printer, preview,
// the text-like exports) draws the lines measured here, with unhinted
// advances and no kerning, so a line that fits in one fits in all of them.
#include "ReportModel.h"

#include <QRawFont>
#include <QString>
#include <QVarLengthArray>

#include <vector>

class ReportFace {
public:
    // The face of a family and style, made once per process (main thread).
    static ReportFace &get(const QString &family, bool bold, bool italic);
    static ReportFace &get(const ReportFont &font) { return get(font.Family, font.Bold, font.Italic); }

    struct Glyph {
        quint32 Index = 0;
        double Advance = 0; // thousandths of an em
    };
    Glyph glyph(char32_t c)
    {
        if (c < FLow.size() && FLow[c].Index != kUnknown)
            return FLow[c];
        return slowGlyph(c);
    }
    // Thousandths of an em, without kerning.
    double width(QStringView text);
    // The same for a text without line breaks; false when it has one.
    bool lineWidth(QStringView text, double &width);
    double widthMm(QStringView text, double sizePt) { return width(text) * sizePt / 1000.0 * 25.4 / 72.0; }

    const QRawFont &raw() const { return FRaw; }
    // A TrueType table of the face, read from the font once (an export
    // embeds the face's glyphs in every file).
    const QByteArray &table(const char *tag);
    int id() const { return FId; }
    QString family() const { return FRaw.familyName(); }
    bool bold() const { return FBold; }
    bool italic() const { return FItalic; }
    // Thousandths of an em.
    double ascent() const { return FAscent; }
    double descent() const { return FDescent; }
    double lineHeight() const { return FAscent + FDescent + FLeading; }
    double lineHeightMm(double sizePt) const { return lineHeight() * sizePt / 1000.0 * 25.4 / 72.0; }
    double ascentMm(double sizePt) const { return FAscent * sizePt / 1000.0 * 25.4 / 72.0; }

private:
    ReportFace(const QString &family, bool bold, bool italic, int id);
    static constexpr quint32 kUnknown = 0xFFFFFFFFu;
    Glyph lookup(char32_t c);
    Glyph slowGlyph(char32_t c);

    QRawFont FRaw;
    bool FBold, FItalic;
    int FId;
    double FAscent = 0, FDescent = 0, FLeading = 0;
    // Latin, Turkish and the common punctuation in a flat table; the rest hashed.
    std::vector<Glyph> FLow; // Index kUnknown until looked up
    QHash<char32_t, Glyph> FHigh;
    QHash<QByteArray, QByteArray> FTables;
};

// The font kept for the whole process that equals `font`: prepared pages
// point at it instead of carrying a copy in every text.
const ReportFont *reportSharedFont(const ReportFont &font);

struct ReportTextLine {
    QString Text;
    double Width = 0; // mm
};

// Most texts of a report are one line: that one is kept without allocating.
using ReportTextLines = QVarLengthArray<ReportTextLine, 1>;

// The width in mm of a text that stays one line as it is: it has no line
// break and, with `wrap`, fits `width` mm. Negative when it must be broken.
double reportOneLineWidth(const QString &text, ReportFace &face, double sizePt, double width, bool wrap);

// A face at a size with the measures of its texts worked out once, by the
// same arithmetic as the functions here and so to the same results: a memo
// lays out thousands of texts in one.
struct ReportFaceSize {
    ReportFaceSize() = default;
    ReportFaceSize(ReportFace &face, double sizePt);
    ReportFace *Face = nullptr;
    double SizePt = 0;
    double ToMm = 0; // mm per thousandth of an em
    double LineHeightMm = 0, AscentMm = 0;
    // The thousandths of an em in `width` mm.
    double limit(double width) const { return width / ToMm; }
    // reportOneLineWidth with the width as a limit().
    double oneLineWidth(const QString &text, double limit, bool wrap) const;
};

// The text broken into lines that fit `width` mm: at line breaks always, and
// with `wrap` also after words (a word wider than the line is cut between
// characters). Without `wrap` a line keeps its length and may be wider.
ReportTextLines reportBreakLines(const QString &text, ReportFace &face, double sizePt, double width, bool wrap);
