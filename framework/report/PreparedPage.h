#pragma once
// A printed page as the engine hands it to an output: positioned texts,
// lines, rectangles and images in millimetres from the paper's top-left.
// Outputs only draw what they get; all layout is done before.
#include "ReportModel.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QVarLengthArray>
#include <QVariant>

#include <atomic>
#include <memory>

class ReportFace;

struct PreparedLine {
    QString Text;
    double X = 0;        // mm
    double Baseline = 0; // mm
    double Width = 0;    // mm
};

// The number or date a memo of one expression shows, as plain data: a page
// holds thousands of them.
struct PreparedNumber {
    enum Kind : quint8 { None, Integer, Float, Date };
    Kind kind = None;
    qint64 Int = 0;  // Integer
    double Real = 0; // Float; Date as a TDateTime
};

struct PreparedItem {
    // Provided, so that a new item in a page's list is not first cleared to zeros.
    PreparedItem() noexcept {}
    enum Kind : quint8 { Text, Line, Rect, Image };
    Kind kind = Text;
    // Text: the memo's box; Line: from the top-left to the bottom-right corner
    // (either may be the larger coordinate); Rect and Image: the area.
    QRectF Box;
    QColor Color; // text colour, line colour or outline (invalid: no outline)
    QColor Fill;  // Rect: the fill (invalid: none)
    double LineWidth = 0;
    const ReportFont *Font = nullptr; // Text: one of the fonts kept for the whole process
    ReportFace *Face = nullptr;       // Text: the font's face, when known (faces live as long)
    QVarLengthArray<PreparedLine, 1> Lines;
    // Text: the memo's whole text, where it is not its one line (most texts
    // are, and the page then holds them once). Read it with fullText().
    QString FullText;
    PreparedNumber Number; // Text: the number or date a memo of one expression shows (spreadsheets keep it)
    bool Clip = false; // Text: some line is wider than the box
    std::shared_ptr<const QImage> Picture;

    // Text: the memo's whole text, for the text-like exports.
    const QString &fullText() const
    {
        return FullText.isNull() && Lines.size() == 1 ? Lines.front().Text : FullText;
    }
    // Text: Number as a script value turns into a variant; invalid when none.
    QVariant value() const;
};

// Counts the pages alive, so that a run can show that an export keeps at most
// one page's drawing in memory.
class PreparedPage {
public:
    PreparedPage() { track(); }
    PreparedPage(const PreparedPage &o) : Size(o.Size), Items(o.Items) { track(); }
    PreparedPage &operator=(const PreparedPage &) = default;
    ~PreparedPage() { --alive(); }

    QSizeF Size{210, 297}; // mm
    QList<PreparedItem> Items;

    static int Alive() { return alive(); }
    static int MostAlive() { return most(); }
    static void ResetMostAlive() { most().store(alive().load()); }

private:
    static std::atomic<int> &alive()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int> &most()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static void track()
    {
        const int now = ++alive();
        int seen = most();
        while (now > seen && !most().compare_exchange_weak(seen, now)) {
        }
    }
};

// An outline entry: a text at a place of the report, nested by level.
struct ReportOutlineEntry {
    QString Text;
    int Page = 0; // 0-based
    double Y = 0; // mm
    int Level = 0;
};

// Where prepared pages go. The engine calls begin once, page for every page in
// order (the page is gone after the call) and end with the outline.
class ReportPageSink {
public:
    virtual ~ReportPageSink() = default;
    virtual void begin(const QString &title) { (void)title; }
    virtual void page(const PreparedPage &page) = 0;
    virtual void end(const QList<ReportOutlineEntry> &outline) { (void)outline; }
};

// Keeps every page, for the preview and for printing.
struct PreparedReport : ReportPageSink {
    QString Title;
    QList<PreparedPage> Pages;
    QList<ReportOutlineEntry> Outline;
    void begin(const QString &title) override
    {
        Title = title;
        Pages.clear();
        Outline.clear();
    }
    void page(const PreparedPage &p) override { Pages.append(p); }
    void end(const QList<ReportOutlineEntry> &outline) override { Outline = outline; }
};

class QPainter;
// Draws the page on a painter whose device has `dpi` pixels per inch, the
// paper's top-left corner at `origin` (device pixels).
void reportPaintPage(QPainter &painter, const PreparedPage &page, double dpiX, double dpiY,
                     QPointF origin = QPointF());
// The page as an image at `dpi`, white paper.
QImage reportPageImage(const PreparedPage &page, double dpi);
