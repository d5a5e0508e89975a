#pragma once
// The program's widget style under every skin: Fusion, with the marks that a
// skin's colours could hide drawn in the colour of the text beside them,
// which every skin keeps readable on its background: the boxes and marks of
// check boxes and radio buttons (in forms and in grid cells) and the arrows
// of spin boxes, drop-downs and date fields.
#include <QProxyStyle>

class TSkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    TSkinStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // A drop-down's arrow as every other arrow (the platform look draws its own).
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
