/*
 * Creates, fills and reads back the cell editors of a grid, one delegate per kind of column, and
 * paints and toggles check boxes without an editor. An editor is made by makeEditor and reported
 * to the view, filled from the model's raw value in setEditorData, and written back by
 * setModelData. Key events pass through the delegates' event filters first, so that the grid's
 * editing object can claim its keys before the editor or Qt's own handling sees them. A delegate
 * that cannot use what was typed leaves the model untouched; for numbers it also reports a refusal
 * to the editing object, which makes the commit count as failed.
 */
#include "GridDelegates.h"

#include "FormatSettings.h"
#include "Grid.h"
#include "GridModel.h"
#include "TurkishText.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

TGridDelegate::TGridDelegate(TGridView *view) : QStyledItemDelegate(view), FView(view) {}

// Null when the view has no model or the column lies past its end, so callers test it. The pointer
// leads into the model's own column and is meant for immediate use.
const TGridColumn *TGridDelegate::columnOf(const QModelIndex &index) const
{
    TGridModel *m = FView->GridModel();
    return m && index.column() < m->ColumnCount() ? &m->Column(index.column()) : nullptr;
}

QWidget *TGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Subclasses override makeEditor, not createEditor, so that the editor of every kind reaches
    // EditorOpened. Commit and cancel work on that recorded editor.
    QWidget *editor = makeEditor(parent, option, index);
    FView->EditorOpened(editor);
    return editor;
}

bool TGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Qt sends ShortcutOverride before the KeyPress. Claiming the first keeps a form shortcut from
    // swallowing the key, and the KeyPress that follows does the work. Both are QKeyEvents, which
    // makes the cast valid.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && object->isWidgetType()
        && FView->Editing()->EditorKey(static_cast<QWidget *>(object), static_cast<QKeyEvent *>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget *TGridDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::createEditor(parent, option, index);
}

bool TGridDelegate::takeTypedNumber(const QString &text, double &value) const
{
    if (FormatSettings::display().tryParseEntry(text, value))
        return true;
    // setModelData has no return value. RefuseEntry raises a counter that CommitEditor compares
    // before and after commitData, and that is how a refused text stops the row from being posted.
    FView->Editing()->RefuseEntry(FormatSettings::display().entryRefusal(text));
    return false;
}

std::optional<bool> TGridDelegate::refusedNumberEvent(QLineEdit *edit, QEvent *event) const
{
    double value = 0;
    // An empty text passes as well as a number: it stands for null, which setModelData stores.
    if (!edit || edit->text().trimmed().isEmpty() || FormatSettings::display().tryParseEntry(edit->text(), value))
        return std::nullopt;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            FView->Editing()->RefuseEntry(FormatSettings::display().entryRefusal(edit->text()));
            // Consumed here, because the base filter would commit and close the editor on these
            // keys and the typed text would be lost.
            return true;
        }
    }
    // Losing the focus (to the dialog's button, another window) neither
    // takes nor drops the text: the editor stays for the commit to refuse it.
    if (event->type() == QEvent::FocusOut)
        return false;
    return std::nullopt;
}

// ----------------------------------------------------------------- number

QWidget *TGridNumberDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void TGridNumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QVariant v = index.data(TGridModel::RawValueRole);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Tested before the conversion result, since a null of a numeric type converts to 0
    // successfully and would open as a zero.
    if (v.isNull())
        edit->clear();
    else if (ok)
        edit->setText(FormatSettings::display().entryText(d));
    else
        edit->setText(v.toString());
}

void TGridNumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QLineEdit *>(editor)->text().trimmed();
    // Comes before the parsing, so that an emptied cell is stored as null and not refused as a bad
    // number.
    if (text.isEmpty()) {
        model->setData(index, QVariant(), Qt::EditRole);
        return;
    }
    double value = 0;
    if (!takeTypedNumber(text, value))
        return;
    const QVariant old = index.data(TGridModel::RawValueRole);
    const bool integral = old.typeId() == QMetaType::Int || old.typeId() == QMetaType::LongLong;
    // A whole number typed over an integer stays an integer: 5 changed to 7 is stored as a qint64
    // 7, while 7.5 is stored as a double. If the old value was not an integer, 7 is stored as a
    // double too.
    model->setData(index, integral && value == qint64(value) ? QVariant(qint64(value)) : QVariant(value), Qt::EditRole);
}

bool TGridNumberDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Asked before the base filter, which would otherwise act on the same event. An answer of
    // false still counts as an answer: the event goes on to the editor but skips the base filter,
    // whose reaction to a lost focus is to commit and close.
    if (const std::optional<bool> taken = refusedNumberEvent(qobject_cast<QLineEdit *>(object), event))
        return *taken;
    return TGridDelegate::eventFilter(object, event);
}

// ------------------------------------------------------------------- date

QWidget *TGridDateDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TGridColumn *c = columnOf(index);
    auto *edit = new QDateTimeEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(c && c->Kind == TGridColumnKind::DateTime ? QStringLiteral("dd.MM.yyyy HH:mm")
                                                                     : QStringLiteral("dd.MM.yyyy"));
    return edit;
}

void TGridDateDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(TGridModel::RawValueRole);
    auto *edit = static_cast<QDateTimeEdit *>(editor);
    // The editor has no empty state, so a null cell opens at today, 00:00, and a commit writes
    // whatever the editor then holds.
    edit->setDateTime(v.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : v.toDateTime());
}

void TGridDateDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const TGridColumn *c = columnOf(index);
    auto *edit = static_cast<QDateTimeEdit *>(editor);
    // Only a date-time column gets a QDateTime; the others get a plain QDate, so no hidden time of
    // day reaches the model.
    if (c && c->Kind == TGridColumnKind::DateTime)
        model->setData(index, edit->dateTime(), Qt::EditRole);
    else
        model->setData(index, edit->date(), Qt::EditRole);
}

// ------------------------------------------------------------------ check

void TGridCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style first draws just the cell's background, selection and focus. Text and check
    // indicator are taken out because the style would put its own box at the left edge, beside the
    // centred one drawn below.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return;
    QStyleOptionButton box;
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, opt.widget);
    // Centred in the cell: an indicator of 16 in a cell whose centre is at x 50 starts at 42.
    box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
    box.state = QStyle::State_Enabled | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
}

bool TGridCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                     const QModelIndex &index)
{
    // Without the checkable flag the event is left to the view and the value cannot be toggled
    // here.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease)
        toggle = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    else if (event->type() == QEvent::KeyPress)
        toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    // The double click is claimed without toggling, so that the view does not take it as a request
    // to edit. The button releases around it do the toggling, one each.
    if (!toggle)
        return event->type() == QEvent::MouseButtonDblClick;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Written under the check state role, unlike the other delegates, which hand over a finished
    // value under the edit role.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// ------------------------------------------------------------------ combo

QWidget *TGridComboDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *combo = new QComboBox(parent);
    // The items keep the column's order, since the chosen position is later used as an index into
    // ComboValues.
    if (const TGridColumn *c = columnOf(index))
        combo->addItems(c->ComboItems);
    return combo;
}

void TGridComboDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const TGridColumn *c = columnOf(index);
    // A value that matches no item leaves the combo without a choice.
    combo->setCurrentIndex(c ? GridComboIndex(*c, index.data(TGridModel::RawValueRole)) : -1);
}

void TGridComboDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const TGridColumn *c = columnOf(index);
    const int item = combo->currentIndex();
    // With no item chosen nothing is written, so a value outside the list survives an edit that
    // picks nothing.
    if (item < 0 || !c)
        return;
    // With items "Open" and "Closed" and values 10 and 20, choosing "Closed" is position 1 and
    // stores 20; without values it stores the text "Closed". A value list shorter than the item
    // list gives an invalid variant for the items past its end.
    model->setData(index, c->ComboValues.isEmpty() ? QVariant(combo->currentText()) : c->ComboValues.value(item),
                   Qt::EditRole);
}

// ----------------------------------------------------------------- lookup

namespace {
// Keeps the list rows of which some column holds the typed text, without
// regard to case the Turkish way.
class LookupListFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetText(const QString &text)
    {
        FText = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (FText.isEmpty())
            return true;
        // Reads the source's columns, so a match in any list field keeps the row, not just one in
        // the field shown in the cell.
        const QAbstractItemModel *m = sourceModel();
        for (int c = 0; c < m->columnCount(parent); ++c)
            if (TurkishText::ContainsText(m->index(row, c, parent).data().toString(), FText))
                return true;
        return false;
    }

private:
    QString FText;
};
} // namespace

TLookupComboBox::TLookupComboBox(const TGridLookup &lookup, QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Enter on a typed text must not add that text to the list as a new row.
    setInsertPolicy(QComboBox::NoInsert);
    FItems = new QStandardItemModel(this);
    FFilter = new LookupListFilter(this);
    FFilter->setSourceModel(FItems);
    // The combo sits on the filter, so its current index counts filtered rows. Keys and counts are
    // therefore read through FFilter, not FItems.
    setModel(FFilter);
    auto *popup = new QTableView(this);
    popup->horizontalHeader()->hide();
    popup->verticalHeader()->hide();
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->horizontalHeader()->setStretchLastSection(true);
    setView(popup);
    setCompleter(nullptr); // the list itself filters; no second completion list
    // textEdited comes from the user's typing alone, not from setText, so FilterList can restore
    // the text without calling itself again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { FilterList(text); });
    // Last, because it needs both models and the popup view in place.
    SetLookup(lookup);
}

void TLookupComboBox::SetLookup(const TGridLookup &lookup)
{
    static_cast<LookupListFilter *>(FFilter)->SetText(QString());
    FItems->clear();
    const int columns = int(lookup.ListFields.size());
    FItems->setColumnCount(qMax(columns, 1));
    if (lookup.ListSource) {
        const DbResult &list = *lookup.ListSource;
        // Field positions are looked up once, before the rows are walked. A name the list lacks
        // gives blank cells, or null keys if it is the key field.
        const int key = list.fieldIndex(lookup.KeyField);
        QList<int> fields;
        for (const QString &f : lookup.ListFields)
            fields << list.fieldIndex(f);
        for (int r = 0; r < list.rowCount(); ++r) {
            QList<QStandardItem *> row;
            for (int f : fields)
                row << new QStandardItem(f >= 0 ? list.value(r, f).toString() : QString());
            // A lookup without list fields still needs one cell per row, as the key is stored on
            // the first.
            if (row.isEmpty())
                row << new QStandardItem();
            // The key travels with the row as user data of its first cell, so it stays right
            // however the filter renumbers the rows.
            row[0]->setData(key >= 0 ? list.value(r, key) : QVariant(), Qt::UserRole);
            FItems->appendRow(row);
        }
    }
    FDropDownWidth = lookup.DropDownWidth;
    if (lookup.DropDownWidth > 0)
        view()->setMinimumWidth(lookup.DropDownWidth);
    // A combo that was empty chooses its first row by itself once rows arrive; this takes that
    // choice back.
    setCurrentIndex(-1);
}

void TLookupComboBox::showPopup()
{
    auto *list = static_cast<QTableView *>(view());
    // The widths summed below are read after this. With a frame of 1, columns of 120 and 80 and a
    // scroll bar of 16, the list needs 2 + 200 + 16 = 218; a lookup width of 300 would win over
    // that.
    list->resizeColumnsToContents();
    int columns = 2 * list->frameWidth();
    for (int c = 0; c < list->model()->columnCount(); ++c)
        columns += list->columnWidth(c);
    if (FFilter->rowCount() > maxVisibleItems())
        columns += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(qMax(FDropDownWidth, columns));
    QComboBox::showPopup();
}

void TLookupComboBox::FilterList(const QString &text)
{
    // A copy, because the steps below rewrite the box's text and the typed text must outlast them.
    const QString typed = text;
    static_cast<LookupListFilter *>(FFilter)->SetText(typed);
    if (FFilter->rowCount() > 0) {
        // The first match is a provisional choice while typing, so listeners of the combo are not
        // told of it. With Ankara, Antalya and Bursa, typing "an" keeps the first two and chooses
        // Ankara, whose key Key then returns while the box still reads "an".
        const QSignalBlocker block(this);
        setCurrentIndex(0);
    }
    // Choosing a row writes its text into the box; the user's text stays.
    if (lineEdit()->text() != typed)
        lineEdit()->setText(typed);
}

int TLookupComboBox::VisibleCount() const
{
    return FFilter->rowCount();
}

QVariant TLookupComboBox::Key() const
{
    const int row = currentIndex();
    if (row < 0)
        return QVariant();
    return FFilter->index(row, 0).data(Qt::UserRole);
}

void TLookupComboBox::SetKey(const QVariant &key)
{
    // The filter is lifted first, or a row hidden by earlier typing could not be found.
    static_cast<LookupListFilter *>(FFilter)->SetText(QString());
    for (int r = 0; r < FFilter->rowCount(); ++r)
        if (!key.isNull() && FFilter->index(r, 0).data(Qt::UserRole).toString() == key.toString()) {
            setCurrentIndex(r);
            return;
        }
    setCurrentIndex(-1);
}

QWidget *TGridLookupDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TGridColumn *c = columnOf(index);
    // The list is copied into a new combo each time a cell is opened. Without a column the lookup
    // is empty, and so is the list.
    return new TLookupComboBox(c ? c->Lookup : TGridLookup(), parent);
}

void TGridLookupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<TLookupComboBox *>(editor)->SetKey(index.data(TGridModel::RawValueRole));
}

void TGridLookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<TLookupComboBox *>(editor);
    const QVariant key = combo->Key();
    // With no row chosen the key is null, and it is written only if the box is empty. A typed text
    // that matches no row therefore leaves the cell as it was.
    if (combo->currentIndex() >= 0 || combo->currentText().isEmpty())
        model->setData(index, key, Qt::EditRole);
}
