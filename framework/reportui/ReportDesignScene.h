#pragma once
// The designer's page: bands as strips one under the other, each object a
// item of its band that is moved and resized with the mouse on a grid of one
// millimetre. Scene units are millimetres. The scene shows one page of a
// template and reports every finished gesture to the designer, which turns
// it into an undoable change and rebuilds the scene from the template.
#include "ReportModel.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cmath>
#include <functional>

class ReportDesignScene;

// The strip of a band: its caption above, its area below.
class DesignBandItem : public QGraphicsRectItem {
public:
    DesignBandItem(ReportDesignScene *scene, int band, const ReportBand &model, double width, const QString &caption);
    int band() const { return FBand; }
    static constexpr double CaptionHeight = 5;
    enum { Type = UserType + 1 };
    int type() const override { return Type; }

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool nearBottom(const QPointF &p) const;
    ReportDesignScene *FScene;
    int FBand;
    QString FCaption;
    bool FResizing = false;
};

class DesignObjectItem : public QGraphicsRectItem {
public:
    DesignObjectItem(ReportDesignScene *scene, int band, int object, const ReportObject &model, QGraphicsItem *parent);
    int band() const { return FBand; }
    int object() const { return FObject; }
    const ReportObject &model() const { return FModel; }
    enum { Type = UserType + 2 };
    int type() const override { return Type; }

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool nearCorner(const QPointF &p) const;
    ReportDesignScene *FScene;
    int FBand, FObject;
    ReportObject FModel;
    bool FResizing = false;
};

class ReportDesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr double Grid = 1; // mm
    static double snap(double v) { return std::round(v / Grid) * Grid; }

    explicit ReportDesignScene(QObject *parent = nullptr);
    // Rebuilds the items from the page; the objects named stay selected.
    void show(const ReportPage &page, const QStringList &selected);
    DesignBandItem *bandAt(const QPointF &scenePos) const;
    DesignBandItem *bandItem(int band) const;
    QList<DesignObjectItem *> objectItems() const;
    QStringList selectedNames() const;

    // What the gestures ask of the designer.
    std::function<void(const QList<DesignObjectItem *> &moved)> OnMoved;
    std::function<void(DesignObjectItem *item, const QSizeF &size)> OnResized;
    std::function<void(int band, double height)> OnBandResized;
    std::function<void(int band, const QPointF &at)> OnBandClicked; // at: mm within the band

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QList<DesignBandItem *> FBands;
};

// The view: zoom, and fields dropped from the data tree onto a band.
class ReportDesignView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ReportDesignView(ReportDesignScene *scene, QWidget *parent = nullptr);
    static QString mimeType() { return QStringLiteral("application/x-korvane-report-field"); }
    void setZoom(double factor);
    double zoom() const { return FZoom; }

    // text: what the new memo shows; band and position in millimetres within it.
    std::function<void(const QString &text, int band, const QPointF &at)> OnDropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ReportDesignScene *FScene;
    double FZoom = 1;
};
