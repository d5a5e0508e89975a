#pragma once
// The text-like exports of prepared pages:
//   CSV   one line per row of texts (texts whose boxes start at the same
//         height), ";" between the cells, a column for every place texts
//         start at in the whole report (left edges a hair apart are one
//         place), so that a cell stands under its column also in a row where
//         a text before it is empty or missing;
//   text  the lines of every page on a grid of characters, pages separated
//         by a form feed; texts side by side share a line whatever their
//         font sizes;
//   HTML  every page as a drawing (SVG) of its texts, lines, boxes and
//         images, so the page looks as printed and its text can be found;
//   xlsx  the rows and columns as CSV has them in one sheet, numbers and
//         dates as such; the first row heads the columns.
// CSV and xlsx know their columns only when the last page is done: they keep
// the rows (as texts or values) until the end.
#include "PreparedPage.h"

#include <QFile>
#include <QTextStream>

#include <functional>

// The rows of a report's texts in columns, as CSV and xlsx write them.
class ReportColumns {
public:
    // What a text puts in its cell.
    using CellValue = std::function<QVariant(const PreparedItem &text)>;
    explicit ReportColumns(CellValue cell) : FCell(std::move(cell)) {}
    void addPage(const PreparedPage &page);
    // Every row with a cell for every column; a cell no text stands in is
    // invalid. A column takes the left edges less than 1.5 mm right of its
    // first one, so that a heading placed by hand a little off its data stays
    // over it; where one row has several texts in one column, the column is
    // split into as many, so that every text keeps a cell of its own (and a
    // number stays a number).
    QList<QVariantList> rows() const;

private:
    struct Cell {
        double Left; // mm
        QVariant Value;
    };
    CellValue FCell;
    QList<QList<Cell>> FRows;
};

class ReportFileSink : public ReportPageSink {
public:
    // Throws KvIOError naming the file.
    explicit ReportFileSink(const QString &fileName);
    void end(const QList<ReportOutlineEntry> &outline) override;

protected:
    QFile FFile;
    QTextStream FOut;
};

class ReportCsvExport : public ReportFileSink {
public:
    explicit ReportCsvExport(const QString &fileName);
    void begin(const QString &title) override;
    void page(const PreparedPage &page) override { FColumns.addPage(page); }
    void end(const QList<ReportOutlineEntry> &outline) override;

private:
    ReportColumns FColumns;
};

class ReportTextExport : public ReportFileSink {
public:
    using ReportFileSink::ReportFileSink;
    void page(const PreparedPage &page) override;

private:
    int FPages = 0;
};

class ReportHtmlExport : public ReportFileSink {
public:
    using ReportFileSink::ReportFileSink;
    void begin(const QString &title) override;
    void page(const PreparedPage &page) override;
    void end(const QList<ReportOutlineEntry> &outline) override;
};

class ReportXlsxExport : public ReportPageSink {
public:
    explicit ReportXlsxExport(const QString &fileName);
    void begin(const QString &title) override { FTitle = title; }
    void page(const PreparedPage &page) override { FColumns.addPage(page); }
    // Throws KvIOError when the workbook cannot be written.
    void end(const QList<ReportOutlineEntry> &outline) override;

private:
    QString FFileName, FTitle;
    ReportColumns FColumns;
};
