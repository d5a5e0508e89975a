#include "ReportExport.h"

#include "KvError.h"
#include "ReportText.h"
#include "TableExport.h"

#include <QBuffer>

#include <algorithm>
#include <map>

namespace {
// Texts whose tops lie within this of each other form one row.
constexpr double kRowTolerance = 1.0; // mm
// The width and the height of one character of the text export.
constexpr double kCharWidth = 2.0;  // mm
constexpr double kLineHeight = 4.0; // mm: about one line of 10-point text

QString csvCell(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    if (text.contains(u';') || text.contains(u'"') || text.startsWith(u' ') || text.endsWith(u' ')) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString mm(double v)
{
    return QString::number(v, 'f', 2);
}

QString xmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

QString colorAttr(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}
} // namespace

ReportFileSink::ReportFileSink(const QString &fileName) : FFile(fileName)
{
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw KvIOError(QStringLiteral("%1 yazılamıyor: %2").arg(fileName, FFile.errorString()));
    FOut.setDevice(&FFile);
    FOut.setEncoding(QStringConverter::Utf8);
}

void ReportFileSink::end(const QList<ReportOutlineEntry> &)
{
    FOut.flush();
    if (FOut.status() != QTextStream::Ok || FFile.error() != QFileDevice::NoError)
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(FFile.fileName(), FFile.errorString()));
    FFile.close();
}

void ReportCsvExport::begin(const QString &)
{
    // Spreadsheet programs read a UTF-8 file as such only with its mark.
    FOut.setGenerateByteOrderMark(true);
}

namespace {
// The texts of a page in rows (their boxes start at the same height), each row from the left.
QList<QList<const PreparedItem *>> pageRows(const PreparedPage &page)
{
    QList<const PreparedItem *> texts;
    for (const PreparedItem &item : page.Items)
        if (item.kind == PreparedItem::Text)
            texts << &item;
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->Box.top() < b->Box.top();
    });
    QList<QList<const PreparedItem *>> rows;
    for (qsizetype i = 0; i < texts.size();) {
        qsizetype j = i;
        while (j < texts.size() && texts[j]->Box.top() - texts[i]->Box.top() < kRowTolerance)
            ++j;
        QList<const PreparedItem *> row = texts.mid(i, j - i);
        std::stable_sort(row.begin(), row.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->Box.left() < b->Box.left();
        });
        rows << row;
        i = j;
    }
    return rows;
}
} // namespace

void ReportColumns::addPage(const PreparedPage &page)
{
    for (const QList<const PreparedItem *> &row : pageRows(page)) {
        QList<Cell> cells;
        cells.reserve(row.size());
        for (const PreparedItem *t : row)
            cells.append({std::lround(t->Box.left()), FCell(*t)});
        FRows << cells;
    }
}

QList<QVariantList> ReportColumns::rows() const
{
    // A column for every left edge (to the millimetre) a text starts at.
    QList<long> lefts;
    for (const QList<Cell> &row : FRows)
        for (const Cell &c : row)
            if (!lefts.contains(c.Left))
                lefts << c.Left;
    std::sort(lefts.begin(), lefts.end());
    QList<QVariantList> rows;
    rows.reserve(FRows.size());
    for (const QList<Cell> &row : FRows) {
        QVariantList values(lefts.size());
        for (const Cell &c : row) {
            QVariant &at = values[lefts.indexOf(c.Left)];
            at = at.isValid() ? QVariant(at.toString() + u' ' + c.Value.toString()) : c.Value;
        }
        rows << values;
    }
    return rows;
}

ReportCsvExport::ReportCsvExport(const QString &fileName)
    : ReportFileSink(fileName), FColumns([](const PreparedItem &t) { return QVariant(t.fullText()); })
{
}

void ReportCsvExport::end(const QList<ReportOutlineEntry> &outline)
{
    for (const QVariantList &row : FColumns.rows()) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &cell : row)
            cells << csvCell(cell.toString());
        FOut << cells.join(u';') << '\n';
    }
    ReportFileSink::end(outline);
}

ReportXlsxExport::ReportXlsxExport(const QString &fileName)
    : FFileName(fileName), FColumns([](const PreparedItem &t) {
          const QVariant value = t.value();
          return value.isValid() ? value : QVariant(t.fullText());
      })
{
}

void ReportXlsxExport::end(const QList<ReportOutlineEntry> &)
{
    QList<QVariantList> rows = FColumns.rows();
    QStringList headers;
    if (!rows.isEmpty())
        for (const QVariant &v : rows.takeFirst())
            headers << v.toString();
    TableExport::WriteXlsx(FFileName, headers, rows, FTitle);
}

void ReportTextExport::page(const PreparedPage &page)
{
    if (FPages++)
        FOut << '\f';
    // Lines whose baselines lie together form one line of text; each text
    // stands at the column its position gives, and one that would overwrite
    // its neighbour moves right.
    QList<const PreparedLine *> lines;
    for (const PreparedItem &item : page.Items)
        if (item.kind == PreparedItem::Text)
            for (const PreparedLine &l : item.Lines)
                lines << &l;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PreparedLine *a, const PreparedLine *b) { return a->Baseline < b->Baseline; });
    double previous = -1;
    for (qsizetype i = 0; i < lines.size();) {
        const double baseline = lines[i]->Baseline;
        qsizetype j = i;
        while (j < lines.size() && lines[j]->Baseline - baseline < kRowTolerance)
            ++j;
        QList<const PreparedLine *> row = lines.mid(i, j - i);
        i = j;
        // Blank lines only for empty space a whole line would fit in, so that
        // rows printed at the same distance are written at the same distance.
        if (previous >= 0)
            for (int blank = int((baseline - previous) / kLineHeight + 1e-6) - 1; blank > 0; --blank)
                FOut << '\n';
        previous = baseline;
        std::stable_sort(row.begin(), row.end(), [](const PreparedLine *a, const PreparedLine *b) { return a->X < b->X; });
        QString out;
        for (const PreparedLine *l : std::as_const(row)) {
            const int column = int(std::lround(l->X / kCharWidth));
            if (out.size() < column)
                out += QString(column - out.size(), u' ');
            else if (!out.isEmpty())
                out += u' ';
            out += l->Text;
        }
        while (out.endsWith(u' '))
            out.chop(1);
        FOut << out << '\n';
    }
}

void ReportHtmlExport::begin(const QString &title)
{
    FOut << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << xmlEscape(title)
         << "</title>\n<style>body{background:#808080;margin:0;padding:8px}"
            "svg.page{display:block;margin:8px auto;background:#fff;box-shadow:2px 2px 6px #404040}</style>\n"
            "</head>\n<body>\n";
}

void ReportHtmlExport::page(const PreparedPage &page)
{
    const double w = page.Size.width(), h = page.Size.height();
    FOut << "<svg class=\"page\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << mm(w) << "mm\" height=\"" << mm(h)
         << "mm\" viewBox=\"0 0 " << mm(w) << ' ' << mm(h) << "\">\n";
    int clip = 0;
    for (const PreparedItem &item : page.Items) {
        const QRectF &b = item.Box;
        switch (item.kind) {
        case PreparedItem::Rect:
            FOut << "<rect x=\"" << mm(b.left()) << "\" y=\"" << mm(b.top()) << "\" width=\"" << mm(b.width())
                 << "\" height=\"" << mm(b.height()) << "\" fill=\"" << colorAttr(item.Fill) << "\" stroke=\""
                 << colorAttr(item.Color) << "\" stroke-width=\"" << mm(item.LineWidth) << "\"/>\n";
            break;
        case PreparedItem::Line:
            FOut << "<line x1=\"" << mm(b.left()) << "\" y1=\"" << mm(b.top()) << "\" x2=\"" << mm(b.right())
                 << "\" y2=\"" << mm(b.bottom()) << "\" stroke=\"" << colorAttr(item.Color) << "\" stroke-width=\""
                 << mm(item.LineWidth) << "\"/>\n";
            break;
        case PreparedItem::Image: {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (item.Picture)
                item.Picture->save(&buffer, "PNG");
            FOut << "<image x=\"" << mm(b.left()) << "\" y=\"" << mm(b.top()) << "\" width=\"" << mm(b.width())
                 << "\" height=\"" << mm(b.height()) << "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64,"
                 << QString::fromLatin1(png.toBase64()) << "\"/>\n";
            break;
        }
        case PreparedItem::Text: {
            QString clipAttr;
            if (item.Clip) {
                FOut << "<clipPath id=\"c" << ++clip << "\"><rect x=\"" << mm(b.left()) << "\" y=\"" << mm(b.top())
                     << "\" width=\"" << mm(b.width()) << "\" height=\"" << mm(b.height()) << "\"/></clipPath>\n";
                clipAttr = QStringLiteral(" clip-path=\"url(#c%1)\"").arg(clip);
            }
            FOut << "<g font-family=\"" << xmlEscape(ReportFace::get(*item.Font).family()) << "\" font-size=\""
                 << mm(item.Font->Size * 25.4 / 72.0) << "\" fill=\"" << colorAttr(item.Font->Color) << '"'
                 << (item.Font->Bold ? " font-weight=\"bold\"" : "") << (item.Font->Italic ? " font-style=\"italic\"" : "")
                 << (item.Font->Underline ? " text-decoration=\"underline\"" : "") << clipAttr << ">\n";
            for (const PreparedLine &l : item.Lines)
                if (!l.Text.isEmpty())
                    FOut << "<text x=\"" << mm(l.X) << "\" y=\"" << mm(l.Baseline) << "\" textLength=\"" << mm(l.Width)
                     << "\" xml:space=\"preserve\">" << xmlEscape(l.Text) << "</text>\n";
            FOut << "</g>\n";
            break;
        }
        }
    }
    FOut << "</svg>\n";
}

void ReportHtmlExport::end(const QList<ReportOutlineEntry> &outline)
{
    FOut << "</body>\n</html>\n";
    ReportFileSink::end(outline);
}
