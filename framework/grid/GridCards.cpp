/*
 * Shows each record of a result as a card of "Caption: value" lines that flow and wrap inside a
 * list view. The view keeps its state in the model: the result, the rows and the card width, which
 * the delegate reads straight from the model's fields while it measures and paints. A change to
 * that state runs inside a model reset. Whoever alters the rows or the result must rebind before
 * the reset ends, because the lines of a card are built by walking the rows and their field
 * indexes side by side.
 */
#include "GridCards.h"

#include "GridColumn.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>

class TGridCardModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    std::shared_ptr<DbResult> Result;
    QList<TGridCardView::Row> Rows;
    // the record's field index per row, -1 for a field the result lacks
    QList<int> Columns;
    // In pixels, the same for every card; BestFit replaces it with a width between 120 and 600.
    int CardWidth = 220;

    // The fields are public and raise no signals, so the reset is what makes the view drop its old
    // layout and ask for row count and sizes again. It also clears the selection and the current
    // card.
    void change(const std::function<void()> &fn)
    {
        beginResetModel();
        fn();
        endResetModel();
    }

    void rebind()
    {
        // Rebuilt whole, one entry per row, hidden rows included, so that Columns[i] belongs to
        // Rows[i]. Without a result every entry is -1, which lets rows be added before a result is
        // set.
        Columns.clear();
        for (const TGridCardView::Row &r : std::as_const(Rows))
            Columns << (Result ? Result->fieldIndex(r.FieldName) : -1);
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() || !Result ? 0 : Result->rowCount();
    }
    QList<std::pair<QString, QString>> lines(int record) const
    {
        QList<std::pair<QString, QString>> out;
        for (int i = 0; i < Rows.size(); ++i) {
            if (!Rows[i].Visible)
                continue;
            // A row whose field the result lacks keeps its caption and shows an empty value. For
            // indexes 0, -1, 1 the second line has a caption alone.
            const QString value = Columns[i] >= 0 ? GridValueText(Result->value(record, Columns[i])) : QString();
            out.append({Rows[i].Caption, value});
        }
        return out;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !Result)
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            QStringList text;
            for (const auto &l : lines(index.row()))
                text << l.first + QStringLiteral(": ") + l.second;
            return text.join(u'\n');
        }
        return QVariant();
    }
};

namespace {
class CardDelegate : public QStyledItemDelegate {
public:
    CardDelegate(TGridCardModel *model, QObject *parent) : QStyledItemDelegate(parent), FModel(model) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        int visible = 0;
        for (const TGridCardView::Row &r : std::as_const(FModel->Rows))
            visible += r.Visible ? 1 : 0;
        // Depends on the rows and the font, not on the record, as the view's uniform item sizes
        // require. With three visible rows and a font height of 16 this gives 10 + 48 + 6 = 64;
        // paint takes 3 off each side, starts the text 5 below the card's top and so leaves 5
        // under it. With no visible row the card keeps the height of one line.
        return QSize(FModel->CardWidth, 10 + qMax(1, visible) * option.fontMetrics.height() + 6);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect card = option.rect.adjusted(3, 3, -3, -3);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(selected ? option.palette.color(QPalette::Highlight).lighter(170) : option.palette.color(QPalette::Base));
        painter->drawRoundedRect(card, 4, 4);
        const QFontMetrics fm = option.fontMetrics;
        // The widest caption is found before anything is drawn, so that all values of the card
        // start at the same x.
        int captionWidth = 0;
        const auto lines = FModel->lines(index.row());
        for (const auto &l : lines)
            captionWidth = qMax(captionWidth, fm.horizontalAdvance(l.first + QStringLiteral(": ")));
        QFont bold = option.font;
        bold.setBold(true);
        int y = card.top() + 5;
        painter->setPen(option.palette.color(QPalette::Text));
        for (const auto &l : lines) {
            const QRect captionRect(card.left() + 6, y, captionWidth, fm.height());
            painter->setFont(bold);
            painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter, l.first + QStringLiteral(":"));
            painter->setFont(option.font);
            // For an item 220 wide at x 0 and captions 60 wide, the card spans 3 to 216 and the
            // captions 9 to 68; the value starts at 72 and is 216 - 68 - 10 = 138 wide. Longer
            // values are cut with an ellipsis.
            const QRect valueRect(captionRect.right() + 4, y, card.right() - captionRect.right() - 10, fm.height());
            painter->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(l.second, Qt::ElideRight, valueRect.width()));
            y += fm.height();
        }
        painter->restore();
    }

private:
    TGridCardModel *FModel;
};
} // namespace

TGridCardView::TGridCardView(QWidget *parent) : QListView(parent), FModel(new TGridCardModel(this))
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let the user drag the cards about.
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(2);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(FModel);
    setItemDelegate(new CardDelegate(FModel, this));
}

void TGridCardView::SetResult(std::shared_ptr<DbResult> result)
{
    FModel->change([&] {
        FModel->Result = std::move(result);
        // Must follow the assignment, since the indexes are looked up in the new result, and must
        // stay within the same reset, so that no index of the old result is used on the new one.
        FModel->rebind();
    });
}

DbResult *TGridCardView::Result() const
{
    // The model keeps the ownership; the pointer is null until a result is set.
    return FModel->Result.get();
}

int TGridCardView::AddRow(const QString &fieldName, const QString &caption, bool visible)
{
    FModel->change([&] {
        FModel->Rows.append({fieldName, caption.isEmpty() ? fieldName : caption, visible});
        FModel->rebind();
    });
    return int(FModel->Rows.size()) - 1;
}

int TGridCardView::RowCount() const
{
    return int(FModel->Rows.size());
}

const TGridCardView::Row &TGridCardView::RowAt(int row) const
{
    // The index must be in range. The reference points into the list, so it should not be held
    // across AddRow.
    return FModel->Rows.at(row);
}

int TGridCardView::RowOfField(const QString &fieldName) const
{
    for (int i = 0; i < FModel->Rows.size(); ++i)
        if (FModel->Rows[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TGridCardView::RecordCount() const
{
    return FModel->rowCount(QModelIndex());
}

QStringList TGridCardView::CardLines(int record) const
{
    QStringList out;
    for (const auto &l : FModel->lines(record))
        out << l.first + QStringLiteral(": ") + l.second;
    return out;
}

void TGridCardView::BestFit()
{
    const QFontMetrics fm = fontMetrics();
    int captions = 0, values = 0;
    const int records = qMin(RecordCount(), 1000); // a sample is enough for a width
    for (int r = 0; r < records; ++r)
        for (const auto &l : FModel->lines(r)) {
            captions = qMax(captions, fm.horizontalAdvance(l.first + QStringLiteral(": ")));
            values = qMax(values, fm.horizontalAdvance(l.second));
        }
    // Painting leaves a value the card width less the caption width less 22, so 24 is just enough.
    // Captions of 80 and values of 150 give 254. Without records both widths are 0 and the lower
    // bound of 120 applies.
    FModel->change([&] { FModel->CardWidth = qBound(120, captions + values + 24, 600); });
}
