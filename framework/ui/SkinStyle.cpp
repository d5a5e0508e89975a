#include "SkinStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
QPalette::ColorGroup groupOf(const QStyleOption *option)
{
    return option->state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
}

// A check box or radio button: the box in the text's colour on the field's,
// and its mark (tick, dot or dash) in the text's colour.
void drawIndicator(QPainter *p, const QStyleOption *option, bool radio, QPalette::ColorRole ink)
{
    const QPalette::ColorGroup group = groupOf(option);
    const QColor pen = option->palette.color(group, ink);
    QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal s = qMin(r.width(), r.height());
    r = QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(pen, 1));
    p->setBrush(option->palette.color(group, QPalette::Base));
    if (radio)
        p->drawEllipse(r);
    else
        p->drawRoundedRect(r, 1.5, 1.5);
    if (option->state & QStyle::State_On) {
        if (radio) {
            p->setPen(Qt::NoPen);
            p->setBrush(pen);
            p->drawEllipse(r.adjusted(s * 0.28, s * 0.28, -s * 0.28, -s * 0.28));
        } else {
            QPen tick(pen, qMax<qreal>(1.5, s / 7));
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p->setPen(tick);
            p->setBrush(Qt::NoBrush);
            p->drawPolyline(QPolygonF{QPointF(r.left() + s * 0.22, r.top() + s * 0.52),
                                      QPointF(r.left() + s * 0.42, r.top() + s * 0.72),
                                      QPointF(r.left() + s * 0.78, r.top() + s * 0.28)});
        }
    } else if (option->state & QStyle::State_NoChange) {
        p->fillRect(QRectF(r.left() + s * 0.25, r.center().y() - 1, s * 0.5, 2), pen);
    }
    p->restore();
}

// An arrow filling as much of its place as it may, in the colour of the text
// of its control (a field, a drop-down, a menu button).
void drawArrow(QPainter *p, const QStyleOption *option, bool up)
{
    const QRectF r(option->rect);
    const qreal width = qMin(qMin(r.width(), r.height() * 2), 9.0);
    const qreal height = qMin(width * 0.55, r.height());
    const QPointF c = r.center();
    const qreal tip = up ? c.y() - height / 2 : c.y() + height / 2;
    const qreal base = up ? c.y() + height / 2 : c.y() - height / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(option->palette.color(groupOf(option), QPalette::ButtonText));
    p->drawPolygon(QPolygonF{QPointF(c.x() - width / 2, base), QPointF(c.x() + width / 2, base), QPointF(c.x(), tip)});
    p->restore();
}
} // namespace

TSkinStyle::TSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        drawIndicator(painter, option, false, QPalette::WindowText);
        return;
    case PE_IndicatorItemViewItemCheck:
        drawIndicator(painter, option, false, QPalette::Text);
        return;
    case PE_IndicatorRadioButton:
        drawIndicator(painter, option, true, QPalette::WindowText);
        return;
    case PE_IndicatorSpinUp:
    case PE_IndicatorSpinPlus:
    case PE_IndicatorArrowUp:
        drawArrow(painter, option, true);
        return;
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinMinus:
    case PE_IndicatorArrowDown:
        drawArrow(painter, option, false);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void TSkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (control != CC_ComboBox || !combo || !(combo->subControls & SC_ComboBoxArrow)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionComboBox rest(*combo);
    rest.subControls &= ~SC_ComboBoxArrow;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    QStyleOption arrow(*combo);
    arrow.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget).adjusted(3, 3, -3, -3);
    drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
}
