/*
 * Turns a table read through callbacks into an .xlsx workbook, an HTML page, an XML document or
 * tab-separated text. The four writers share one shape: captions first, then the rows in order,
 * where a row with a group caption gives one group line instead of its cells, then the footer if
 * there is one. HTML, XML and text go through a QSaveFile, so the target name changes only at the
 * final commit. The workbook writer asks for typed values and builds its formats per column; plain
 * rows are wrapped in a table and sent the same way.
 */
#include "TableExport.h"

#include "KvError.h"
#include "XlsxWriting.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

namespace {
using namespace XlsxWriting;

// A source may leave out either callback: without Text the typed value is turned into a string,
// and without both the cell is empty. The test comes first because calling an empty std::function
// throws.
QString textOf(const TExportTable &t, int row, int column)
{
    if (t.Text)
        return t.Text(row, column);
    return t.Value ? t.Value(row, column).toString() : QString();
}

// An empty result marks a data row, so a source without the callback has no group rows at all.
QString groupOf(const TExportTable &t, int row)
{
    return t.GroupCaption ? t.GroupCaption(row) : QString();
}

// Excel's number format for a display pattern: grouping and the count of
// decimals carry over; the optional places keep Excel's "#".
QByteArray excelNumberFormat(const QString &pattern)
{
    // An empty result tells ToXlsx to make no format for the column.
    if (pattern.isEmpty())
        return QByteArray();
    // Only the part before the first ";" counts; sections for negative or zero values are not
    // carried over.
    const QString first = pattern.section(u';', 0, 0);
    const bool grouping = first.contains(u',');
    const qsizetype dot = first.indexOf(u'.');
    int mandatory = 0, optional = 0;
    if (dot >= 0) {
        // Each place up to the last "0" becomes mandatory, even where the pattern has "#", and
        // those after it stay optional. "#,#0.#0" has two places with the last zero at 2, so it
        // gives "#,##0.00"; "0.0##" has the last zero at 1 and two places after it, so it stays
        // "0.0##".
        const QString fraction = first.mid(dot + 1);
        int lastZero = 0, count = 0;
        for (QChar c : fraction) {
            if (c == u'0' || c == u'#') {
                ++count;
                if (c == u'0')
                    lastZero = count;
            }
        }
        mandatory = lastZero;
        optional = count - lastZero;
    }
    QString out = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (mandatory + optional > 0)
        out += u'.' + QString(mandatory, u'0') + QString(optional, u'#');
    return out.toLatin1();
}

QString htmlEscape(const QString &text)
{
    // Escaping comes first; the other way round the "<" of the inserted <br> would be escaped too
    // and show as text.
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// QSaveFile remembers a failed write and reports it here, which is why the writers do not test
// each write. Until this succeeds the old file under the name stays as it was.
void commit(QSaveFile &file)
{
    if (!file.commit())
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(file.fileName(), file.errorString()));
}

// Opens a temporary file beside the target. An exception thrown before commit() destroys the
// QSaveFile, which discards that temporary file.
void open(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

namespace TableExport {

void ToXlsx(const TExportTable &table, const QString &fileName)
{
    // Declared before the workbook, so it is still in place while the workbook is written and is
    // destroyed after it.
    const CNumericLocale numbers;
    File wb(fileName);
    lxw_worksheet *sheet = workbook_add_worksheet(wb.book(), sheetName(table.Title).constData());
    lxw_format *bold = workbook_add_format(wb.book());
    format_set_bold(bold);
    lxw_format *dateFormat = workbook_add_format(wb.book());
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(wb.book());
    format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm");
    // Holds one entry per column, null where the column has no pattern, so that the row loop can
    // index it by column.
    QList<lxw_format *> numberFormats;
    for (int c = 0; c < table.Columns.size(); ++c) {
        const TExportColumn &col = table.Columns[c];
        const QByteArray excel = excelNumberFormat(col.DisplayFormat);
        lxw_format *f = nullptr;
        if (!excel.isEmpty()) {
            f = workbook_add_format(wb.book());
            format_set_num_format(f, excel.constData());
        }
        numberFormats << f;
        worksheet_write_string(sheet, 0, c, col.Caption.toUtf8().constData(), bold);
        // Pixels become character widths at seven pixels a character: 140 gives 20. Without a
        // width, the caption decides with a fifth to spare but never below 10: 5 letters give 10,
        // 20 letters give 24.
        const double width = col.Width > 0 ? col.Width / 7.0 : qMax(10.0, col.Caption.size() * 1.2);
        worksheet_set_column(sheet, c, c, width, nullptr);
    }
    // Sheet row 0 holds the captions. A group line takes a sheet row too, so out stays r + 1 and
    // ends on the row where the footer belongs.
    int out = 1;
    for (int r = 0; r < table.RowCount; ++r, ++out) {
        const QString group = groupOf(table, r);
        if (!group.isEmpty()) {
            worksheet_write_string(sheet, out, 0, group.toUtf8().constData(), bold);
            continue;
        }
        for (int c = 0; c < table.Columns.size(); ++c) {
            // Without a Value callback the displayed text is written, and numbers then reach the
            // workbook as strings.
            const QVariant v = table.Value ? table.Value(r, c) : QVariant(textOf(table, r, c));
            writeCell(sheet, out, c, v, numberFormats[c], dateFormat, dateTimeFormat);
        }
    }
    if (!table.Footer.isEmpty()) {
        // Footer texts beyond the last column are left out, and empty ones write no cell.
        for (int c = 0; c < table.Footer.size() && c < table.Columns.size(); ++c)
            if (!table.Footer[c].isEmpty())
                worksheet_write_string(sheet, out, c, table.Footer[c].toUtf8().constData(), bold);
    }
    wb.close();
}

void WriteXlsx(const QString &fileName, const QStringList &headers, const QList<QVariantList> &rows,
               const QString &sheet)
{
    TExportTable t;
    t.Title = sheet;
    // Width 0 lets ToXlsx size the column from its header. The headers also fix the column count:
    // values beyond them in a row are not written.
    for (const QString &h : headers)
        t.Columns << TExportColumn{h, 0, Qt::AlignLeft, QString()};
    t.RowCount = int(rows.size());
    // The lambda refers to the caller's rows without copying them, which holds because ToXlsx
    // finishes before this function returns. value(c) gives an invalid QVariant where a row is
    // shorter than the headers.
    t.Value = [&rows](int r, int c) { return rows[r].value(c); };
    ToXlsx(t, fileName);
}

void ToHtml(const TExportTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    open(file);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << htmlEscape(table.Title)
        << "</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (const TExportColumn &c : table.Columns)
        out << "<th>" << htmlEscape(c.Caption) << "</th>";
    out << "</tr>\n";
    for (int r = 0; r < table.RowCount; ++r) {
        const QString group = groupOf(table, r);
        if (!group.isEmpty()) {
            out << "<tr><td colspan=\"" << table.Columns.size() << "\"><b>" << htmlEscape(group) << "</b></td></tr>\n";
            continue;
        }
        out << "<tr>";
        for (int c = 0; c < table.Columns.size(); ++c) {
            const Qt::Alignment a = table.Columns[c].Alignment;
            // Alignment is a set of flags, so each is tested by its bit; a column neither right
            // nor centred gets a plain cell.
            out << (a & Qt::AlignRight ? "<td align=\"right\">" : a & Qt::AlignHCenter ? "<td align=\"center\">" : "<td>")
                << htmlEscape(textOf(table, r, c)) << "</td>";
        }
        out << "</tr>\n";
    }
    if (!table.Footer.isEmpty()) {
        out << "<tr>";
        // value(c) gives an empty string past the end of the footer, so a short footer still fills
        // all columns.
        for (int c = 0; c < table.Columns.size(); ++c)
            out << "<td><b>" << htmlEscape(table.Footer.value(c)) << "</b></td>";
        out << "</tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    // The stream keeps text in its own buffer; without the flush, commit() could finish the file
    // before the last part reached it.
    out.flush();
    commit(file);
}

void ToXml(const TExportTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    open(file);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("TABLE"));
    if (!table.Title.isEmpty())
        xml.writeAttribute(QStringLiteral("TITLE"), table.Title);
    xml.writeStartElement(QStringLiteral("COLUMNS"));
    for (const TExportColumn &c : table.Columns) {
        xml.writeStartElement(QStringLiteral("COLUMN"));
        xml.writeAttribute(QStringLiteral("CAPTION"), c.Caption);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWS"));
    for (int r = 0; r < table.RowCount; ++r) {
        const QString group = groupOf(table, r);
        if (!group.isEmpty()) {
            // Groups stand beside the ROW elements in reading order, not around them; a row
            // belongs to the nearest GROUP before it.
            xml.writeTextElement(QStringLiteral("GROUP"), group);
            continue;
        }
        xml.writeStartElement(QStringLiteral("ROW"));
        for (int c = 0; c < table.Columns.size(); ++c) {
            xml.writeStartElement(QStringLiteral("FIELD"));
            // The caption is repeated on each field, so a row can be read without counting back to
            // COLUMNS.
            xml.writeAttribute(QStringLiteral("CAPTION"), table.Columns[c].Caption);
            xml.writeCharacters(textOf(table, r, c));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (!table.Footer.isEmpty()) {
        xml.writeStartElement(QStringLiteral("FOOTER"));
        for (int c = 0; c < table.Columns.size(); ++c)
            xml.writeTextElement(QStringLiteral("FIELD"), table.Footer.value(c));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    commit(file);
}

void ToText(const TExportTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    open(file);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // Tabs separate the cells; a tab or line break inside a value would
    // shift the columns, so it is written as a blank.
    auto cell = [](QString text) {
        text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        return text;
    };
    QStringList line;
    for (const TExportColumn &c : table.Columns)
        line << cell(c.Caption);
    out << line.join(u'\t') << "\r\n";
    for (int r = 0; r < table.RowCount; ++r) {
        const QString group = groupOf(table, r);
        if (!group.isEmpty()) {
            // A group line is a single cell without tabs, whatever the number of columns.
            out << cell(group) << "\r\n";
            continue;
        }
        line.clear();
        for (int c = 0; c < table.Columns.size(); ++c)
            line << cell(textOf(table, r, c));
        out << line.join(u'\t') << "\r\n";
    }
    if (!table.Footer.isEmpty()) {
        line.clear();
        for (int c = 0; c < table.Columns.size(); ++c)
            line << cell(table.Footer.value(c));
        out << line.join(u'\t') << "\r\n";
    }
    out.flush();
    commit(file);
}

} // namespace TableExport
