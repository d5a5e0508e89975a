#pragma once
// What the widgets draw, for the tests that look at skins and forms: every
// text the style draws, as drawn (an elided caption arrives here elided), with
// its colour, the font's width of it and its place in the painter's device;
// and what a grabbed picture shows under a text or a mark.
#include "SkinStyle.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>

class TextRecorder : public QProxyStyle {
public:
    struct Drawn {
        QString text;
        QColor colour;
        QRect rect;   // where it was drawn, in the device
        int width;    // what the text needs in the painter's font
        bool enabled;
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
        FOut->append({shown, colour, p->deviceTransform().mapRect(QRectF(rect)).toRect(), width, enabled});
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
