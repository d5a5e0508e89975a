/*
 * Turns a page laid out in millimetres into paint calls. reportPaintPage scales each item by the
 * given dots per inch and draws the items in list order, so a later one covers an earlier one.
 * reportPageImage makes a white bitmap of the paper's size and paints into it through the same
 * function. value() stands apart: it passes an item's number through the script value conversion.
 */
#include "PreparedPage.h"

#include "ReportText.h"
#include "ScriptDb.h"

#include <QPainter>
#include <QPen>

QVariant PreparedItem::value() const
{
    switch (Number.kind) {
    case PreparedNumber::None: return QVariant();
    case PreparedNumber::Integer: return scriptValueToVariant(TScriptValue(Number.Int));
    case PreparedNumber::Float: return scriptValueToVariant(TScriptValue(Number.Real));
    // Real holds both floats and dates, so only the kind keeps a date from coming out as a plain
    // number.
    case PreparedNumber::Date: return scriptValueToVariant(TScriptValue::date(Number.Real));
    }
    return QVariant();
}

void reportPaintPage(QPainter &painter, const PreparedPage &page, double dpiX, double dpiY, QPointF origin)
{
    // An inch is 25.4 mm: at 300 dpi a paper width of 210 mm spans about 2480 pixels.
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    auto pt = [&](double x, double y) { return QPointF(origin.x() + x * sx, origin.y() + y * sy); };
    auto rect = [&](const QRectF &r) { return QRectF(pt(r.left(), r.top()), pt(r.right(), r.bottom())); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem &item : page.Items) {
        switch (item.kind) {
        case PreparedItem::Rect:
            // At least one pixel wide: 0.1 mm at 96 dpi would be only 0.38. No outline needs an
            // explicit NoPen, as the painter still holds the previous item's pen.
            painter.setPen(item.Color.isValid() ? QPen(item.Color, qMax(1.0, item.LineWidth * sx)) : QPen(Qt::NoPen));
            painter.setBrush(item.Fill.isValid() ? QBrush(item.Fill) : QBrush(Qt::NoBrush));
            painter.drawRect(rect(item.Box));
            break;
        case PreparedItem::Line:
            // The flat cap ends the line at its end points; QPen's default square cap would
            // lengthen it by half its width at both ends.
            painter.setPen(QPen(item.Color, qMax(1.0, item.LineWidth * sx), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(pt(item.Box.left(), item.Box.top()), pt(item.Box.right(), item.Box.bottom()));
            break;
        case PreparedItem::Image:
            if (item.Picture)
                painter.drawImage(rect(item.Box), *item.Picture);
            break;
        case PreparedItem::Text: {
            QFont font(ReportFace::get(*item.Font).family());
            font.setBold(item.Font->Bold);
            font.setItalic(item.Font->Italic);
            font.setUnderline(item.Font->Underline);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            // Points of the paper: the painter's device turns them into pixels.
            font.setPointSizeF(item.Font->Size * dpiY / painter.device()->logicalDpiY());
            painter.setFont(font);
            painter.setPen(item.Font->Color);
            if (item.Clip) {
                // Saved around this text alone, so that its clip does not cut off the items after
                // it.
                painter.save();
                painter.setClipRect(rect(item.Box), Qt::IntersectClip);
            }
            for (const PreparedLine &line : item.Lines)
                painter.drawText(pt(line.X, line.Baseline), line.Text);
            if (item.Clip)
                painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage reportPageImage(const PreparedPage &page, double dpi)
{
    // A4 at 96 dpi gives 794 x 1123 pixels.
    QImage image(qRound(page.Size.width() / 25.4 * dpi), qRound(page.Size.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage's pixels are uninitialized, and the page paints no background of its own.
    image.fill(Qt::white);
    QPainter painter(&image);
    reportPaintPage(painter, page, dpi, dpi);
    return image;
}
