#pragma once
// PDF output of prepared pages, written page by page as they come: each
// page's drawing goes to the file at once, only the fonts (subset TrueType
// with their Unicode maps, so text can be searched and extracted) and the
// page tree wait for the end.
#include "PreparedPage.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <memory>
#include <vector>

class ReportFace;
class PdfContent;
class PdfDeflater;
class PdfCompressor;

class ReportPdfExport : public ReportPageSink {
public:
    // Opens the file for writing; throws KvIOError naming it.
    explicit ReportPdfExport(const QString &fileName);
    ~ReportPdfExport() override;

    void begin(const QString &title) override;
    void page(const PreparedPage &page) override;
    // Writes fonts, page tree, outline and trailer; throws KvIOError when the
    // file could not be written.
    void end(const QList<ReportOutlineEntry> &outline) override;

private:
    // A character as the bytes of a text string: its glyph number, escaped.
    // Eight bytes, so that a character's code is one aligned read.
    struct alignas(8) Code {
        char Bytes[4] = {};
        quint8 Length = 0; // 0: not written yet in this file
    };
    struct FontUse {
        ReportFace *Face = nullptr;
        int Object = 0;
        std::vector<char32_t> Glyphs; // by the face's glyph: the character it was used for, 0 when unused
        // The embedded font holds only the glyphs used, numbered in the order
        // the text first draws them: the text writes these numbers.
        std::vector<quint16> Number; // by the face's glyph, 0 when not numbered yet (glyph 0 is 0)
        std::vector<quint32> Order;  // by number: the face's glyph
        std::vector<Code> Low;       // by character below kLowCodes, made on first use
    };
    static constexpr char32_t kLowCodes = 0x800;
    static Code code(FontUse &use, char32_t c);

    int reserve();
    void startObject(int number);
    void writeObject(int number, const QByteArray &body);
    void writeStream(int number, const QByteArray &dict, const QByteArray &data, qint64 length1 = -1);
    int imageObject(const QImage &image);
    void text(PdfContent &out, const PreparedItem &item, double pageHeight, QSet<int> &fonts);
    void endText(PdfContent &out);
    PdfCompressor &compressor();
    QByteArray compressed(const QByteArray &data);
    // Writes the drawings compressed by now; with `all`, every one.
    void writeCompressed(bool all);
    // Hands a stream over to be compressed (on the thread, or by the writer
    // when the thread is behind) and written by writeCompressed(); `length1`:
    // its dictionary states the length before compressing, as a font's does.
    void submit(int object, QByteArray data, bool length1 = false);
    void writeFont(FontUse &use);
    int writeOutline(const QList<ReportOutlineEntry> &outline, const QList<double> &pageHeights);
    // The file is written a few pages at a time: a page is some ten pieces,
    // each of which would otherwise be a write of its own.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    template <size_t N>
    void write(const char (&s)[N])
    {
        write(s, qsizetype(N - 1));
    }
    void flush();
    // Cuts the file after what was written of it.
    void cut();
    // Throws KvIOError when what was written so far could not be.
    void check();

    static constexpr qsizetype kWriteAt = 1 << 16;
    QFile FFile;
    QByteArray FPending; // written to the file from kWriteAt bytes on
    qint64 FPos = 0;     // where the next byte goes in the file
    QList<qint64> FOffsets; // by object number; -1 while reserved
    QList<int> FPageObjects;
    QList<double> FPageHeights;
    QHash<int, FontUse> FFonts; // by face id
    QHash<qint64, int> FImages; // by image cache key
    QString FTitle;
    // The text state of the page being written.
    QColor FTextColor;
    const ReportFont *FColorFont = nullptr; // the font FTextColor was set from
    int FTextFace = -1;
    double FTextSize = -1;
    bool FInText = false;
    ReportFace *FLastFace = nullptr;
    FontUse *FLastUse = nullptr;
    qint64 FLineX = 0, FLineY = 0; // hundredths of a point
    // The drawings of the pages before, being compressed on a thread of its own.
    std::unique_ptr<PdfDeflater> FDeflater;
    // Images, and the pages and fonts the writer compresses itself.
    std::unique_ptr<PdfCompressor> FCompressor;
    QHash<int, qint64> FLength1; // by object number, of the streams handed over that state it
};
