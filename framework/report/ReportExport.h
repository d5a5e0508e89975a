#pragma once
// The text-like exports of prepared pages, each written page by page:
//   CSV   one line per row of texts on a page (texts whose boxes start at the
//         same height), cells in order from the left, ";" between them;
//   text  the lines of every page on a grid of characters, pages separated
//         by a form feed;
//   HTML  every page as a drawing (SVG) of its texts, lines, boxes and
//         images, so the page looks as printed and its text can be found.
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
