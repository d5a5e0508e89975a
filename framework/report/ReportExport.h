#pragma once
// The text-like exports of prepared pages, each written page by page:
//   CSV   one line per row of texts on a page (texts whose boxes start at the
//         same height), cells in order from the left, ";" between them;
//   text  the lines of every page on a grid of characters, pages separated
//         by a form feed;
//   HTML  every page as a drawing (SVG) of its texts, lines, boxes and
//         images, so the page looks as printed and its text can be found;
//   xlsx  the rows as CSV has them in one sheet, a column for every left
//         edge texts start at, numbers and dates as such; the first row
//         heads the columns. The rows are kept (as values) until the end.
#include "PreparedPage.h"

#include <QFile>
#include <QTextStream>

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
    using ReportFileSink::ReportFileSink;
    void begin(const QString &title) override;
    void page(const PreparedPage &page) override;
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
    explicit ReportXlsxExport(const QString &fileName) : FFileName(fileName) {}
    void begin(const QString &title) override { FTitle = title; }
    void page(const PreparedPage &page) override;
    // Throws KvIOError when the workbook cannot be written.
    void end(const QList<ReportOutlineEntry> &outline) override;

private:
    struct Cell {
        double Left;
        QVariant Value;
    };
    QString FFileName, FTitle;
    QList<QList<Cell>> FRows;
};
