#pragma once
// Writes a table of rows under captioned columns to a file: an .xlsx workbook,
// an HTML page, an XML document or tab-separated text. The source is read
// through callbacks, so a grid hands over what its user sees and the report
// engine its rows, without copying them into a table first.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct TExportColumn {
    QString Caption;
    int Width = 0; // pixels on screen; 0: a width from the caption
    Qt::Alignment Alignment = Qt::AlignLeft;
    // The display pattern of numbers ("#,#0.#0"); empty: the value as it stands.
    QString DisplayFormat;
};

struct TExportTable {
    QString Title; // the sheet name and the page title
    QList<TExportColumn> Columns;
    int RowCount = 0;
    // The value of a cell (numbers and dates keep their type in a workbook)
    // and its text as the screen shows it (HTML, XML and text write that).
    std::function<QVariant(int row, int column)> Value;
    std::function<QString(int row, int column)> Text;
    // A row that stands for a group: its caption; empty for a data row.
    std::function<QString(int row)> GroupCaption;
    // The footer's texts under the columns; empty: no footer line.
    QStringList Footer;
};

namespace TableExport {
// Each throws KvIOError when the file cannot be written, leaving no half file
// under the name.
void ToXlsx(const TExportTable &table, const QString &fileName);
void ToHtml(const TExportTable &table, const QString &fileName);
void ToXml(const TExportTable &table, const QString &fileName);
void ToText(const TExportTable &table, const QString &fileName);

// A workbook of plain rows: the first row the headers, then the rows as they
// are (numbers stay numbers, dates dates).
void WriteXlsx(const QString &fileName, const QStringList &headers, const QList<QVariantList> &rows,
               const QString &sheetName = QString());
} // namespace TableExport
