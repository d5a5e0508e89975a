#include "ReportDesignScene.h"

#include "ReportBarcode.h"
#include "ReportError.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {
constexpr double kHandle = 1.5; // mm: how near a corner or edge the mouse resizes

// A font of `points` drawn in millimetre units on a device of `dpi`.
QFont sceneFont(const ReportFont &f, QPainter *painter, double scale = 1)
{
    QFont font(f.Family);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    const double dpi = painter->device() ? painter->device()->logicalDpiY() : 96;
    font.setPointSizeF(qMax(0.1, f.Size * scale * 25.4 / dpi));
    return font;
}

Qt::Alignment alignment(const ReportObject &o)
{
    Qt::Alignment a = o.HAlign == ReportHAlign::Center  ? Qt::AlignHCenter
                      : o.HAlign == ReportHAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    a |= o.VAlign == ReportVAlign::Center ? Qt::AlignVCenter : o.VAlign == ReportVAlign::Bottom ? Qt::AlignBottom : Qt::AlignTop;
    return a;
}
} // namespace

DesignBandItem::DesignBandItem(ReportDesignScene *scene, int band, const ReportBand &model, double width,
                               const QString &caption)
    : QGraphicsRectItem(0, -CaptionHeight, width, model.Height + CaptionHeight), FScene(scene), FBand(band),
      FCaption(caption)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setPen(Qt::NoPen);
}

void DesignBandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF r = rect();
    const QRectF caption(r.left(), r.top(), r.width(), CaptionHeight);
    const QRectF area(r.left(), 0, r.width(), r.height() - CaptionHeight);
    const bool selected = option->state & QStyle::State_Selected;
    painter->fillRect(caption, selected ? QColor(255, 214, 120) : QColor(214, 226, 240));
    painter->fillRect(area, Qt::white);
    // The grid, every five millimetres.
    painter->setPen(QPen(QColor(215, 215, 215), 0));
    for (double x = 5; x < area.width(); x += 5)
        for (double y = 5; y < area.height(); y += 5)
            painter->drawPoint(QPointF(x, y));
    painter->setPen(QPen(QColor(120, 140, 170), 0));
    painter->drawRect(area);
    ReportFont f;
    f.Size = 7;
    painter->setFont(sceneFont(f, painter));
    painter->setPen(Qt::black);
    painter->drawText(caption.adjusted(1, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

bool DesignBandItem::nearBottom(const QPointF &p) const
{
    return std::abs(p.y() - (rect().bottom())) <= kHandle / 2 + 0.5;
}

void DesignBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(nearBottom(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void DesignBandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && nearBottom(event->pos())) {
        FResizing = true;
        event->accept();
        return;
    }
    QGraphicsRectItem::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && event->pos().y() >= 0 && FScene->OnBandClicked)
        FScene->OnBandClicked(FBand, QPointF(ReportDesignScene::snap(event->pos().x()),
                                             ReportDesignScene::snap(event->pos().y())));
}

void DesignBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!FResizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    const double height = qMax(0.0, ReportDesignScene::snap(event->pos().y()));
    QRectF r = rect();
    r.setBottom(height);
    setRect(r);
}

void DesignBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!FResizing)
        return QGraphicsRectItem::mouseReleaseEvent(event);
    FResizing = false;
    if (FScene->OnBandResized)
        FScene->OnBandResized(FBand, rect().bottom());
}

DesignObjectItem::DesignObjectItem(ReportDesignScene *scene, int band, int object, const ReportObject &model,
                                   QGraphicsItem *parent)
    : QGraphicsRectItem(0, 0, qMax(model.Width, 0.5), qMax(model.Height, 0.5), parent), FScene(scene), FBand(band),
      FObject(object), FModel(model)
{
    setPos(model.Left, model.Top);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setToolTip(model.Name);
}

QVariant DesignObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF();
        return QPointF(ReportDesignScene::snap(p.x()), qMax(0.0, ReportDesignScene::snap(p.y())));
    }
    return QGraphicsRectItem::itemChange(change, value);
}

bool DesignObjectItem::nearCorner(const QPointF &p) const
{
    const QPointF c = rect().bottomRight();
    return std::abs(p.x() - c.x()) <= kHandle && std::abs(p.y() - c.y()) <= kHandle;
}

void DesignObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(nearCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

void DesignObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && nearCorner(event->pos())) {
        FResizing = true;
        if (!isSelected()) {
            scene()->clearSelection();
            setSelected(true);
        }
        event->accept();
        return;
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!FResizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    const QPointF p = event->pos();
    setRect(QRectF(0, 0, qMax(ReportDesignScene::Grid, ReportDesignScene::snap(p.x())),
                   FModel.Kind == ReportObjectKind::Line ? qMax(0.0, ReportDesignScene::snap(p.y()))
                                                         : qMax(ReportDesignScene::Grid, ReportDesignScene::snap(p.y()))));
}

void DesignObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!FResizing)
        return QGraphicsRectItem::mouseReleaseEvent(event);
    FResizing = false;
    if (FScene->OnResized)
        FScene->OnResized(this, rect().size());
}

void DesignObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF r = rect();
    const ReportObject &o = FModel;
    painter->save();
    switch (o.Kind) {
    case ReportObjectKind::Memo: {
        if (o.Fill.isValid())
            painter->fillRect(r, o.Fill);
        if (o.Frame.any()) {
            painter->setPen(QPen(o.Frame.Color, o.Frame.Width));
            if (o.Frame.Top)
                painter->drawLine(r.topLeft(), r.topRight());
            if (o.Frame.Bottom)
                painter->drawLine(r.bottomLeft(), r.bottomRight());
            if (o.Frame.Left)
                painter->drawLine(r.topLeft(), r.bottomLeft());
            if (o.Frame.Right)
                painter->drawLine(r.topRight(), r.bottomRight());
        } else {
            painter->setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
            painter->drawRect(r);
        }
        painter->setFont(sceneFont(o.Font, painter));
        painter->setPen(o.Font.Color);
        painter->setClipRect(r);
        painter->drawText(r.adjusted(o.GapX, o.GapY, -o.GapX, -o.GapY),
                          int(alignment(o)) | (o.WordWrap ? Qt::TextWordWrap : 0), o.Text);
        break;
    }
    case ReportObjectKind::Line:
        painter->setPen(QPen(o.LineColor, qMax(0.1, o.LineWidth)));
        painter->drawLine(QPointF(0, 0), QPointF(r.width(), o.Height == 0 ? 0 : r.height()));
        break;
    case ReportObjectKind::Shape:
        painter->setPen(o.LineWidth > 0 ? QPen(o.LineColor, o.LineWidth) : QPen(Qt::NoPen));
        painter->setBrush(o.Fill.isValid() ? QBrush(o.Fill) : QBrush(Qt::NoBrush));
        painter->drawRect(r);
        break;
    case ReportObjectKind::Picture:
        if (!o.Image.isNull()) {
            QRectF area = r;
            if (o.KeepAspect) {
                const QSizeF s = QSizeF(o.Image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                area = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
            }
            painter->drawImage(area, o.Image);
        } else {
            painter->setPen(QPen(QColor(150, 150, 150), 0, Qt::DashLine));
            painter->drawRect(r);
            ReportFont f;
            f.Size = 7;
            painter->setFont(sceneFont(f, painter));
            painter->drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                              o.File.isEmpty() ? QStringLiteral("Resim") : o.File);
        }
        break;
    case ReportObjectKind::Barcode: {
        // A sample symbol of the kind, with the expression under it.
        const EanSymbol s = reportEanSymbol(o.BarType, o.BarType == ReportBarcodeType::EAN8 ? QStringLiteral("9638507")
                                                                                         : QStringLiteral("590123412345"));
        const double module = r.width() / (s.Modules.size() + 14);
        const double barBottom = r.height() * 0.8;
        for (int i = 0; i < s.Modules.size(); ++i)
            if (s.Modules[i] == u'1')
                painter->fillRect(QRectF(7 * module + i * module, 0, module, barBottom), o.LineColor);
        ReportFont f = o.Font;
        f.Size = qMin(f.Size, 8.0);
        painter->setFont(sceneFont(f, painter));
        painter->setPen(Qt::black);
        painter->drawText(QRectF(0, barBottom, r.width(), r.height() - barBottom), Qt::AlignCenter, o.Expression);
        break;
    }
    }
    painter->restore();
    if (option->state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor(0, 90, 220), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->fillRect(QRectF(r.right() - 1, r.bottom() - 1, 1.2, 1.2), QColor(0, 90, 220));
    }
}

ReportDesignScene::ReportDesignScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QColor(160, 160, 160));
}

void ReportDesignScene::show(const ReportPage &page, const QStringList &selected)
{
    clear();
    FBands.clear();
    const double width = page.PaperWidth - page.LeftMargin - page.RightMargin;
    double y = page.TopMargin;
    for (int b = 0; b < page.Bands.size(); ++b) {
        const ReportBand &band = page.Bands[b];
        QString caption = band.Name + QStringLiteral(": ") + reportBandKindName(band.Kind);
        if (!band.DataSet.isEmpty())
            caption += QStringLiteral(" (") + band.DataSet + u')';
        if (!band.Condition.isEmpty())
            caption += QStringLiteral(" [") + band.Condition + u']';
        y += DesignBandItem::CaptionHeight;
        auto *item = new DesignBandItem(this, b, band, width, caption);
        item->setPos(page.LeftMargin, y);
        addItem(item);
        FBands << item;
        for (int o = 0; o < band.Objects.size(); ++o) {
            auto *obj = new DesignObjectItem(this, b, o, band.Objects[o], item);
            if (!band.Objects[o].Name.isEmpty() && selected.contains(band.Objects[o].Name))
                obj->setSelected(true);
        }
        if (!band.Name.isEmpty() && selected.contains(band.Name))
            item->setSelected(true);
        y += band.Height + 2;
    }
    const double height = qMax(page.PaperHeight, y + page.BottomMargin);
    auto *paper = addRect(QRectF(0, 0, page.PaperWidth, height), QPen(Qt::NoPen), QBrush(QColor(245, 245, 245)));
    paper->setZValue(-1);
    setSceneRect(QRectF(-10, -10, page.PaperWidth + 20, height + 20));
}

DesignBandItem *ReportDesignScene::bandAt(const QPointF &scenePos) const
{
    for (DesignBandItem *b : FBands)
        if (b->sceneBoundingRect().contains(scenePos))
            return b;
    return nullptr;
}

DesignBandItem *ReportDesignScene::bandItem(int band) const
{
    return band >= 0 && band < FBands.size() ? FBands[band] : nullptr;
}

QList<DesignObjectItem *> ReportDesignScene::objectItems() const
{
    QList<DesignObjectItem *> out;
    for (QGraphicsItem *i : items())
        if (i->type() == DesignObjectItem::Type)
            out << static_cast<DesignObjectItem *>(i);
    return out;
}

QStringList ReportDesignScene::selectedNames() const
{
    QStringList names;
    for (QGraphicsItem *i : selectedItems()) {
        if (i->type() == DesignObjectItem::Type)
            names << static_cast<DesignObjectItem *>(i)->model().Name;
    }
    return names;
}

void ReportDesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    QList<DesignObjectItem *> moved;
    for (DesignObjectItem *o : objectItems())
        if (o->pos() != QPointF(o->model().Left, o->model().Top))
            moved << o;
    if (!moved.isEmpty() && OnMoved)
        OnMoved(moved);
}

ReportDesignView::ReportDesignView(ReportDesignScene *scene, QWidget *parent) : QGraphicsView(scene, parent), FScene(scene)
{
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setZoom(1);
}

void ReportDesignView::setZoom(double factor)
{
    FZoom = qBound(0.25, factor, 8.0);
    const double pxPerMm = logicalDpiX() / 25.4 * FZoom;
    setTransform(QTransform::fromScale(pxPerMm, pxPerMm));
}

void ReportDesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType()) || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void ReportDesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType()) || event->mimeData()->hasText()) {
        if (FScene->bandAt(mapToScene(event->position().toPoint())))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    QGraphicsView::dragMoveEvent(event);
}

void ReportDesignView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QString text = data->hasFormat(mimeType()) ? QString::fromUtf8(data->data(mimeType())) : data->text();
    const QPointF scenePos = mapToScene(event->position().toPoint());
    DesignBandItem *band = FScene->bandAt(scenePos);
    if (!band || text.isEmpty()) {
        event->ignore();
        return;
    }
    const QPointF at = band->mapFromScene(scenePos);
    event->acceptProposedAction();
    if (OnDropped)
        OnDropped(text, band->band(), QPointF(ReportDesignScene::snap(at.x()), qMax(0.0, ReportDesignScene::snap(at.y()))));
}
