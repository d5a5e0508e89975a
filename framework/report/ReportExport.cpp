#include "ReportExport.h"

#include "KvError.h"
#include "ReportText.h"
#include "TableExport.h"

#include <QBuffer>

#include <algorithm>
#include <map>
#include <vector>

namespace {
// Texts whose tops lie within this of each other form one row.
constexpr double kRowTolerance = 1.0; // mm
// Left edges within this of a column's first edge start in that column:
// templates written by hand or brought from elsewhere are not on the
// designer's millimetre grid.
constexpr double kColumnTolerance = 1.5; // mm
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
            cells.append({t->Box.left(), FCell(*t)});
        FRows << cells;
    }
}

QList<QVariantList> ReportColumns::rows() const
{
    // The places texts start at, from the left; each takes the edges up to
    // the tolerance from its first one.
    std::vector<double> edges;
    for (const QList<Cell> &row : FRows)
        for (const Cell &c : row)
            edges.push_back(c.Left);
    std::sort(edges.begin(), edges.end());
    std::vector<double> starts;
    for (double e : edges)
        if (starts.empty() || e - starts.back() >= kColumnTolerance)
            starts.push_back(e);
    const auto place = [&starts](double left) {
        return qsizetype(std::upper_bound(starts.begin(), starts.end(), left) - starts.begin()) - 1;
    };
    // A place is as many columns wide as the most texts one row starts there.
    std::vector<qsizetype> width(starts.size(), 1);
    for (const QList<Cell> &row : FRows) {
        std::vector<qsizetype> here(starts.size(), 0);
        for (const Cell &c : row) {
            const qsizetype p = place(c.Left);
            width[size_t(p)] = std::max(width[size_t(p)], ++here[size_t(p)]);
        }
    }
    std::vector<qsizetype> first(starts.size() + 1, 0);
    for (size_t p = 0; p < starts.size(); ++p)
        first[p + 1] = first[p] + width[p];
    QList<QVariantList> rows;
    rows.reserve(FRows.size());
    for (const QList<Cell> &row : FRows) {
        // a row's cells come from the left, so the texts of one place fill its columns in that order
        QVariantList values(first.back());
        std::vector<qsizetype> here(starts.size(), 0);
        for (const Cell &c : row) {
            const size_t p = size_t(place(c.Left));
            values[first[p] + here[p]++] = c.Value;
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
    // Lines that stand side by side form one line of text: a line joins the
    // one begun above when the heights their letters take overlap by more
    // than half of the smaller, so that a large text beside a small one at the
    // same top is one line although their baselines differ. A text's own
    // lines never share one. Each text stands at the column its position
    // gives, and one that would overwrite its neighbour moves right.
    struct Placed {
        const PreparedLine *Line;
        qsizetype Text;
        double Top, Bottom; // mm
    };
    std::vector<Placed> lines;
    for (qsizetype i = 0; i < page.Items.size(); ++i) {
        const PreparedItem &item = page.Items[i];
        if (item.kind != PreparedItem::Text)
            continue;
        ReportFace &face = item.Face ? *item.Face : ReportFace::get(*item.Font);
        const double ascent = face.ascentMm(item.Font->Size), height = face.lineHeightMm(item.Font->Size);
        for (const PreparedLine &l : item.Lines)
            lines.push_back({&l, i, l.Baseline - ascent, l.Baseline - ascent + height});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Placed &a, const Placed &b) { return a.Line->Baseline < b.Line->Baseline; });
    const auto together = [](const Placed &a, const Placed &b) {
        const double overlap = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
        return overlap > 0.5 * std::min(a.Bottom - a.Top, b.Bottom - b.Top);
    };
    double previous = -1;
    for (size_t i = 0; i < lines.size();) {
        const double baseline = lines[i].Line->Baseline;
        std::vector<const Placed *> row{&lines[i]};
        size_t j = i + 1;
        for (; j < lines.size() && together(lines[i], lines[j]); ++j) {
            if (std::any_of(row.begin(), row.end(), [&](const Placed *p) { return p->Text == lines[j].Text; }))
                break;
            row.push_back(&lines[j]);
        }
        i = j;
        // Blank lines only for empty space a whole line would fit in, so that
        // rows printed at the same distance are written at the same distance.
        if (previous >= 0)
            for (int blank = int((baseline - previous) / kLineHeight + 1e-6) - 1; blank > 0; --blank)
                FOut << '\n';
        previous = baseline;
        std::stable_sort(row.begin(), row.end(), [](const Placed *a, const Placed *b) { return a->Line->X < b->Line->X; });
        QString out;
        for (const Placed *p : std::as_const(row)) {
            const int column = int(std::lround(p->Line->X / kCharWidth));
            if (out.size() < column)
                out += QString(column - out.size(), u' ');
            else if (!out.isEmpty())
                out += u' ';
            out += p->Line->Text;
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
