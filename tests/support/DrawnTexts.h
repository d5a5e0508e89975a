#pragma once
// What the widgets draw, for the tests that look at skins and forms: every
// text the style draws, as drawn (an elided caption arrives here elided), with
// its colour, the font's width of it and its place in the painter's device;
// and what a grabbed picture shows under a text or a mark.
#include "SkinStyle.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QProxyStyle>

class TextRecorder : public QProxyStyle {
public:
    struct Drawn {
        QString text;
        QColor colour;
        QRect rect;    // where it was drawn, in the device
        int width;     // what the text needs in the painter's font
        bool enabled;
        int flags;     // its alignment in `rect`
        QRect visible; // what the painter may draw on: the widget's part not hidden by its parents
    };
    // Over the program's own style, which the skins draw on.
    explicit TextRecorder(QList<Drawn> *out) : QProxyStyle(new TSkinStyle), FOut(out) {}
    void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled, const QString &text,
                      QPalette::ColorRole role) const override
    {
        const QColor colour = role == QPalette::NoRole ? p->pen().color() : pal.brush(role).color();
        QString shown = text;
        shown.replace(QChar::LineSeparator, u'\n');
        int width = 0;
        for (const QString &line : shown.split(u'\n'))
            width = qMax(width, p->fontMetrics().horizontalAdvance(QString(line).remove(u'&')));
        QRect visible;
        if (QPaintEngine *engine = p->paintEngine(); engine && !engine->systemClip().isEmpty())
            visible = engine->systemClip().boundingRect();
        FOut->append({shown, colour, p->deviceTransform().mapRect(QRectF(rect)).toRect(), width, enabled, flags, visible});
        QProxyStyle::drawItemText(p, rect, flags, pal, enabled, text, role);
    }

private:
    QList<Drawn> *FOut;
};

// The colour most pixels of `rect` in `image` have: what a text or mark stands on.
inline QColor dominantColour(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// A text drawn cut: elided ("…"), wider than its place, or partly where the
// widget is hidden by its parent (a control running past its panel's edge);
// why, or nothing when it is whole.
inline QString cutText(const TextRecorder::Drawn &d)
{
    if (d.text.contains(QChar(0x2026)))
        return QStringLiteral("elided");
    if (d.width > d.rect.width() + 1)
        return QStringLiteral("needs %1 pixels, has %2").arg(d.width).arg(d.rect.width());
    const QRect extent = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(d.flags) & Qt::AlignHorizontal_Mask,
                                             QSize(d.width, 1), QRect(d.rect.left(), d.rect.top(), d.rect.width(), 1));
    // A text wholly outside (a grid's column scrolled out of sight) is not shown at all.
    if (d.visible.isValid() && extent.left() <= d.visible.right() && extent.right() >= d.visible.left()
        && (extent.left() < d.visible.left() || extent.right() > d.visible.right() + 1))
        return QStringLiteral("runs past its panel (%1..%2 in %3..%4)")
            .arg(extent.left())
            .arg(extent.right())
            .arg(d.visible.left())
            .arg(d.visible.right());
    return QString();
}
