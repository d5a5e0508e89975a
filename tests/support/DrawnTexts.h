#pragma once
// What the widgets draw, for the tests that look at skins and forms: every
// text the style draws, as drawn (an elided caption arrives here elided), with
// its colour, the font's width of it and its place in the painter's device;
// and what a grabbed picture shows under a text or a mark.
#include "SkinStyle.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QProxyStyle>

// The application's style sheet (the skin) as it was, again when the scope
// ends: for a test that applies skins, or shows a main window that applies
// its saved one.
class KeptSkin {
public:
    KeptSkin() : FSheet(qApp->styleSheet()) {}
    ~KeptSkin() { qApp->setStyleSheet(FSheet); }
    KeptSkin(const KeptSkin &) = delete;
    KeptSkin &operator=(const KeptSkin &) = delete;

private:
    QString FSheet;
};

// Records every text the application's style draws while it lives, over the
// program's own style (which the skins draw on). Its style is the
// application's for its lifetime only: the style and the style sheet (the
// skin) in force before are put back when it ends, so that no later test
// draws into a list that has ended.
class TextRecorder {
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
    QList<Drawn> drawn;

    TextRecorder() : FSheet(qApp->styleSheet())
    {
        // Without a sheet the application's style is the plain one, which is
        // kept: QApplication deletes a style of its own when it is replaced.
        qApp->setStyleSheet(QString());
        FBefore = QApplication::style();
        FBefore->setParent(nullptr);
        FStyle = new Style(this);
        QApplication::setStyle(FStyle);
        qApp->setStyleSheet(FSheet);
    }
    ~TextRecorder()
    {
        // A skin applied meanwhile goes with the recording.
        qApp->setStyleSheet(QString());
        QApplication::setStyle(FBefore); // deletes the recording style, the application's own
        delete FStyle.data();
        qApp->setStyleSheet(FSheet);
    }
    TextRecorder(const TextRecorder &) = delete;
    TextRecorder &operator=(const TextRecorder &) = delete;

private:
    class Style : public QProxyStyle {
    public:
        explicit Style(TextRecorder *owner) : QProxyStyle(new TSkinStyle), FOwner(owner) {}
        void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                          const QString &text, QPalette::ColorRole role) const override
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
            FOwner->drawn.append(
                {shown, colour, p->deviceTransform().mapRect(QRectF(rect)).toRect(), width, enabled, flags, visible});
            QProxyStyle::drawItemText(p, rect, flags, pal, enabled, text, role);
        }

    private:
        TextRecorder *FOwner;
    };

    QString FSheet;
    QStyle *FBefore = nullptr;
    QPointer<Style> FStyle;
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
