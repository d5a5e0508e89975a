/*
 * Shows a database result as a table that can be sorted, filtered, grouped, edited and exported.
 * Data passes from TGridModel through the filter proxy and then the group proxy to the view, so
 * three row numbers exist: the record in the model, the filter row, and the view row, which also
 * counts group rows. Public methods speak in records, and RecordOfRow and viewIndexOfRecord
 * translate at the border. Footer texts are computed from the filtered records, cached in the view
 * and painted by TGridFooter. TGrid is the frame that stacks the group panel, find panel, filter
 * row, view, footer and filter bar, and the view reaches back into it to update them.
 */
#include "Grid.h"

#include "FloatFormat.h"
#include "FormatSettings.h"
#include "GridDelegates.h"
#include "GridFilterBar.h"
#include "GridFilterDialog.h"
#include "KvError.h"
#include "MessageSink.h"
#include "cxStrs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

// Moving to another row first posts the row being edited; a refused post
// keeps the current row where it is.
class TGridSelectionModel : public QItemSelectionModel {
public:
    // The view is the parent and so deletes this object; it is also asked for the pending row on
    // each move.
    TGridSelectionModel(QAbstractItemModel *model, TGridView *view) : QItemSelectionModel(model, view), FView(view) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // A cell whose typed text is refused keeps the user, as Enter and Tab
        // do: the message asks for Escape, which needs the cell's editor open.
        if (index != currentIndex() && !FView->CommitEditor())
            return;
        // Moves within the row being edited, and moves while no row is pending, need no post and
        // go straight to Qt.
        if (!leavesPendingRow(index)) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        // The target is noted as a record before posting, because the post may take rows away and
        // leave the view index pointing at another row.
        const int record = FView->RecordOfRow(index.row());
        const int rows = model()->rowCount();
        if (!FView->PostEditedRow())
            return;
        // A new row left empty went away: the target may have moved up.
        QItemSelectionModel::setCurrentIndex(
            model()->rowCount() == rows ? index : FView->viewIndexOfRecord(record, index.column()), command);
    }
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        // Views also change the selection apart from the current cell. While a post is running, a
        // selection that starts in another row is dropped, so the highlight does not leave the row
        // whose post may still be refused.
        if (!selection.isEmpty() && leavesPendingRow(selection.indexes().constFirst()) && FView->FEditing->Posting())
            return;
        QItemSelectionModel::select(selection, command);
    }
    using QItemSelectionModel::select;

private:
    // Compares records, not view rows, since sorting and group rows shift the latter. A group row
    // has record -1 and therefore counts as leaving the pending row.
    bool leavesPendingRow(const QModelIndex &index) const
    {
        const int pending = FView->GridModel()->PendingRow();
        if (pending < 0)
            return false;
        return FView->RecordOfRow(index.row()) != pending;
    }
    TGridView *FView;
};

QString TGridView::NoDataText()
{
    return cxStrs::GetResourceString(QStringLiteral("scxGridNoDataInfoText"));
}

TGridView::TGridView(TGrid *grid) : QTableView(grid), FGrid(grid)
{
    FModel = new TGridModel(this);
    FEditing = new TGridEditing(this);
    FFilter = new TGridFilterProxy(this);
    FFilter->setSourceModel(FModel);
    FGroup = new TGridGroupProxy(this);
    FGroup->setSourceModel(FFilter);
    FGroup->ColumnCaption = [this](int column) { return FModel->Column(column).Caption; };
    // Tells the group proxy which filter row holds the row being typed into. It answers -1 when no
    // row is pending, the filter hides it or there are no columns to build an index with.
    FGroup->RowInSight = [this] {
        const int pending = FModel->PendingRow();
        if (pending < 0 || FModel->ColumnCount() == 0)
            return -1;
        const QModelIndex f = FFilter->mapFromSource(FModel->index(pending, 0));
        return f.isValid() ? f.row() : -1;
    };
    // The group proxy hands over filter rows, while SummaryText reads the model, so each row is
    // mapped to its record first. Group footers thereby share the kind and format of the grid's
    // own footer.
    FGroup->GroupSummary = [this](const std::vector<int> &filterRows, int column) {
        if (FModel->Column(column).FooterKind == skNone)
            return QString();
        std::vector<int> records;
        records.reserve(filterRows.size());
        for (int r : filterRows)
            records.push_back(FFilter->mapToSource(FFilter->index(r, 0)).row());
        return SummaryText(column, records);
    };
    setModel(FGroup);
    // Must follow setModel, which installs a selection model of its own, and must be built on the
    // same model, or Qt refuses it.
    setSelectionModel(new TGridSelectionModel(FGroup, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: the view never measures the rows of a long result.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // Has to come before setSortingEnabled, which at once sorts by the column the indicator stands
    // on; -1 keeps the records in the order of the result.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    setSortingEnabled(true);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &TGridView::showHeaderMenu);

    // The footer listens to the filter proxy and not to the group proxy: folding a group changes
    // the view rows but no total. A posted row is connected separately, as its values may change
    // without any row coming or going.
    auto footerChanged = [this] { updateFooter(); };
    connect(FFilter, &QAbstractItemModel::modelReset, this, footerChanged);
    connect(FFilter, &QAbstractItemModel::layoutChanged, this, footerChanged);
    connect(FFilter, &QAbstractItemModel::rowsInserted, this, footerChanged);
    connect(FFilter, &QAbstractItemModel::rowsRemoved, this, footerChanged);
    connect(FModel, &TGridModel::rowPosted, this, footerChanged);
    // The cell in focus survives sorting, filtering and grouping. A row
    // being typed into is where the user is, even when the rows were built
    // again because it was added: going back to the row focused before would
    // post it, and the next keys would edit that other row.
    connect(FGroup, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Set before the editor is closed below, because hiding a focused editor makes Qt call
        // focusNextPrevChild, which holds the focus still while this is true.
        FResetting = true;
        const QWidget *focus = QApplication::focusWidget();
        FFocusInside = focus && (focus == this || isAncestorOf(focus));
        // Its cell is known only now: after the reset the view could not
        // take the editor back from its column's delegate.
        if (QWidget *editor = FEditing->Editor(); editor && state() == EditingState)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Indexes do not survive a reset, so the place is kept as record and column. The result's
        // pointer is kept too, as record 7 of another result would be a different row.
        FRememberedRecord = FocusedRecord();
        FRememberedColumn = currentIndex().column();
        FRememberedResult = FModel->Result();
    });
    connect(FGroup, &QAbstractItemModel::modelReset, this, [this] {
        const int pending = FModel->PendingRow();
        // The pending row comes first, then the remembered record if the result is still the same
        // one. After a change of result the record is -1, the index below is invalid and no cell
        // is focused here.
        const int record = pending >= 0 ? pending : FRememberedResult == FModel->Result() ? FRememberedRecord : -1;
        const QModelIndex i = viewIndexOfRecord(record, FRememberedColumn >= 0 ? FRememberedColumn
                                                                               : qMax(0, VisibleColumnsInOrder().value(0)));
        FRememberedRecord = -1;
        FRememberedColumn = -1;
        // Cleared before the cell is set again, so that focus moves work normally from here on.
        FResetting = false;
        if (i.isValid()) {
            setCurrentIndex(i);
            scrollTo(i);
        }
        // An editor the rebuild closed leaves the focus with the grid.
        if (FFocusInside && !hasFocus())
            setFocus(Qt::OtherFocusReason);
        FFocusInside = false;
    });
    connect(FGroup, &TGridGroupProxy::groupsRebuilt, this, &TGridView::updateSpans);
}

TGridView::~TGridView() = default;

// Focuses the first record in the filter's order, which need not be record 0. If the filter hides
// everything, -1 is passed on and SetFocusedRecord ignores it.
void TGridView::SetResult(std::shared_ptr<DbResult> result)
{
    FModel->SetResult(std::move(result));
    if (FModel->rowCount() > 0)
        SetFocusedRecord(FFilter->rowCount() > 0 ? FFilter->mapToSource(FFilter->index(0, 0)).row() : -1);
}

void TGridView::SetResultView(DbResult *result)
{
    // The empty deleter leaves ownership with the caller, who has to keep the result alive as long
    // as the grid shows it.
    SetResult(std::shared_ptr<DbResult>(result, [](DbResult *) {}));
}

void TGridView::installDelegate(int column)
{
    // Qt views do not own their delegates, so the old one is deleted here, and only after the new
    // one has taken its place. For a new column it is null, which delete accepts.
    QAbstractItemDelegate *old = itemDelegateForColumn(column);
    TGridDelegate *d = nullptr;
    switch (FModel->Column(column).Kind) {
    case TGridColumnKind::Number:
        d = new TGridNumberDelegate(this);
        break;
    case TGridColumnKind::Date:
    case TGridColumnKind::DateTime:
        d = new TGridDateDelegate(this);
        break;
    case TGridColumnKind::Check:
        d = new TGridCheckDelegate(this);
        break;
    case TGridColumnKind::Combo:
        d = new TGridComboDelegate(this);
        break;
    case TGridColumnKind::Lookup:
        d = new TGridLookupDelegate(this);
        break;
    default:
        d = new TGridTextDelegate(this);
    }
    setItemDelegateForColumn(column, d);
    delete old;
}

int TGridView::AddColumn(const TGridColumn &column)
{
    // The model comes first, because the header has no section to hide or size until the column
    // exists. A width of 0 or less keeps the header's default width.
    const int c = FModel->AddColumn(column);
    installDelegate(c);
    horizontalHeader()->setSectionHidden(c, !column.Visible);
    if (column.Width > 0)
        setColumnWidth(c, column.Width);
    if (FFilterRowVisible)
        FGrid->FFilterRow->Rebuild();
    updateFooter();
    return c;
}

int TGridView::AddColumn(const QString &field, const QString &caption, TGridColumnKind kind,
                         const QString &displayFormat)
{
    TGridColumn c;
    c.FieldName = field;
    c.Caption = caption;
    c.Kind = kind;
    c.DisplayFormat = displayFormat;
    return AddColumn(c);
}

void TGridView::CreateColumnsFromResult()
{
    const DbResult *r = FModel->Result();
    if (!r)
        return;
    // Existing columns are not cleared, so calling this on a grid that already has columns adds
    // the result's fields after them.
    for (int f = 0; f < r->columnCount(); ++f) {
        TGridColumn c;
        c.FieldName = r->fieldName(f);
        c.Caption = c.FieldName;
        c.Kind = GridColumnKindFor(GridFieldType(*r, f));
        AddColumn(c);
    }
}

void TGridView::ClearColumns()
{
    // The delegates go first, while the model still knows how many columns there are; afterwards
    // the count would be zero and they would stay behind.
    for (int c = 0; c < FModel->ColumnCount(); ++c) {
        QAbstractItemDelegate *d = itemDelegateForColumn(c);
        setItemDelegateForColumn(c, nullptr);
        delete d;
    }
    FModel->ClearColumns();
    FGrid->FFilterRow->Rebuild();
    updateFooter();
}

void TGridView::UpdateColumn(int column, const std::function<void(TGridColumn &)> &change)
{
    // Noted before the change, to see whether the column needs another delegate. An unchanged kind
    // keeps its delegate.
    const TGridColumnKind kind = FModel->Column(column).Kind;
    FModel->UpdateColumn(column, change);
    if (FModel->Column(column).Kind != kind)
        installDelegate(column);
    horizontalHeader()->setSectionHidden(column, !FModel->Column(column).Visible);
    updateFooter();
}

void TGridView::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // The flag lives twice: IsColumnVisible reads the header, while UpdateColumn copies the
    // model's flag to the header. Setting only the header would bring a hidden column back at its
    // next UpdateColumn.
    FModel->UpdateColumn(column, [visible](TGridColumn &c) { c.Visible = visible; });
    horizontalHeader()->setSectionHidden(column, !visible);
    FGrid->FFilterRow->Place();
    FGrid->FFooter->update();
}

bool TGridView::IsColumnVisible(int column) const
{
    return column >= 0 && column < ColumnCount() && !horizontalHeader()->isSectionHidden(column);
}

void TGridView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    FModel->UpdateColumn(column, [width](TGridColumn &c) { c.Width = width; });
    setColumnWidth(column, width);
}

QList<int> TGridView::VisibleColumnsInOrder() const
{
    QList<int> list;
    const QHeaderView *h = horizontalHeader();
    // Walks the positions on screen and returns the model's column numbers. With columns 0, 1, 2,
    // column 2 dragged to the front and column 1 hidden, the list is 2, 0.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            list << logical;
    }
    return list;
}

int TGridView::RecordCount() const
{
    // Counts the records that pass the filter, without group rows and whether or not their group
    // is folded.
    return FFilter->rowCount();
}

QList<int> TGridView::FilteredRecords() const
{
    QList<int> list;
    const int n = FFilter->rowCount();
    list.reserve(n);
    for (int r = 0; r < n; ++r)
        list << FFilter->mapToSource(FFilter->index(r, 0)).row();
    return list;
}

int TGridView::RecordOfRow(int viewRow) const
{
    // Without columns no index can be built, so there is no record to find either. A group row
    // maps to no filter row and gives -1 as well.
    if (viewRow < 0 || viewRow >= FGroup->rowCount() || FModel->ColumnCount() == 0)
        return -1;
    const QModelIndex f = FGroup->mapToSource(FGroup->index(viewRow, 0));
    if (!f.isValid())
        return -1;
    return FFilter->mapToSource(f).row();
}

int TGridView::FocusedRecord() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? RecordOfRow(i.row()) : -1;
}

QModelIndex TGridView::viewIndexOfRecord(int record, int column) const
{
    // The way back from RecordOfRow. The result is invalid for a record out of range or hidden by
    // the filter, and callers have to test it.
    if (record < 0 || record >= FModel->rowCount() || FModel->ColumnCount() == 0)
        return QModelIndex();
    const QModelIndex f = FFilter->mapFromSource(FModel->index(record, column));
    return f.isValid() ? FGroup->mapFromSource(f) : QModelIndex();
}

void TGridView::SetFocusedRecord(int record)
{
    // Stays in the current column, or takes the first visible one; value(0) gives 0 when no column
    // is visible.
    const int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, VisibleColumnsInOrder().value(0));
    const QModelIndex i = viewIndexOfRecord(record, column);
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

QVariant TGridView::FocusedValue(const QString &field) const
{
    const int record = FocusedRecord();
    return record < 0 ? QVariant() : FModel->FieldValue(record, field);
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a row is no change of record. The first cell ever focused has no
    // previous one and is reported even so; a group row is reported as -1.
    if (current.row() != previous.row() || !previous.isValid())
        emit FocusedRecordChanged(current.isValid() ? RecordOfRow(current.row()) : -1);
}

// ---------------------------------------------------------------- footer

void TGridView::SetFooterVisible(bool visible)
{
    FFooterVisible = visible;
    FGrid->FFooter->setVisible(visible);
    updateFooter();
}

void TGridView::SetColumnSummary(int column, int kind, const QString &format)
{
    FModel->UpdateColumn(column, [kind, format](TGridColumn &c) {
        c.FooterKind = kind;
        c.FooterFormat = format;
    });
    updateFooter();
}

// Nothing to see here until the records are walked once; the same function serves the grid footer
// and each group's footer.
QString TGridView::SummaryText(int column, const std::vector<int> &records) const
{
    const TGridColumn &c = FModel->Column(column);
    if (c.FooterKind == skNone)
        return QString();
    const QString format = !c.FooterFormat.isEmpty() ? c.FooterFormat
                           : c.FooterKind == skCount ? QStringLiteral("#,#0")
                                                     : QStringLiteral("#,#0.#0");
    // A count takes every record, including those whose value is null, and so needs no look at the
    // values.
    if (c.FooterKind == skCount)
        return FloatFormat::formatPattern(format, double(records.size()), FormatSettings::display());
    double sum = 0, min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    int n = 0;
    for (int r : records) {
        const QVariant v = FModel->Value(r, column);
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A typed null may convert to 0, so it is tested apart from the conversion. For 10, null
        // and 20 the sum is 30, the average 15 and the minimum 10, while the count above gives 3.
        if (v.isNull() || !ok)
            continue;
        sum += d;
        min = qMin(min, d);
        max = qMax(max, d);
        ++n;
    }
    double value = 0;
    switch (c.FooterKind) {
    case skSum:
        value = sum;
        break;
    case skAverage:
        // Without a single number the average, minimum and maximum are shown as 0; otherwise this
        // would divide by zero, and the other two would show infinity.
        value = n ? sum / n : 0;
        break;
    case skMin:
        value = n ? min : 0;
        break;
    case skMax:
        value = n ? max : 0;
        break;
    default:
        break;
    }
    return FloatFormat::formatPattern(format, value, FormatSettings::display());
}

void TGridView::updateFooter()
{
    FFooterTexts.clear();
    bool any = false;
    for (int c = 0; c < FModel->ColumnCount(); ++c)
        any |= FModel->Column(c).FooterKind != skNone;
    // The records are gathered only if some column has a summary. Then the list gets one text per
    // column, empty ones included, so that its position is the column number; otherwise it stays
    // empty and FooterText returns an empty string.
    if (any) {
        const QList<int> records = FilteredRecords();
        const std::vector<int> rows(records.cbegin(), records.cend());
        for (int c = 0; c < FModel->ColumnCount(); ++c)
            FFooterTexts << SummaryText(c, rows);
    }
    // TGrid creates the view before the footer, so an update may come when there is no footer to
    // repaint.
    if (FGrid && FGrid->FFooter)
        FGrid->FFooter->update();
    emit FooterChanged();
}

QString TGridView::FooterText(int column) const
{
    return FFooterTexts.value(column);
}

void TGridView::RefreshDisplay()
{
    updateFooter();
    viewport()->update();
}

void TGridView::SetShowGroupFooters(bool value)
{
    FGroup->SetShowGroupFooters(value);
}

// --------------------------------------------------------------- filtering

void TGridView::SetFilterRowVisible(bool visible)
{
    // Hiding the row also clears its filters, since records would otherwise stay hidden by text
    // the user no longer sees.
    FFilterRowVisible = visible;
    FGrid->FFilterRow->setVisible(visible);
    if (visible)
        FGrid->FFilterRow->Rebuild();
    else
        FFilter->ClearColumnFilters();
}

void TGridView::SetFilterConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr)
{
    FFilter->SetConditions(conditions, joinWithOr);
}

bool TGridView::ShowFilterDialog()
{
    TGridFilterDialog dialog(this);
    // The dialog works on its own copy of the conditions, and the filter changes only after it is
    // accepted.
    dialog.SetConditions(FFilter->Conditions(), FFilter->ConditionsJoinedWithOr());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetFilterConditions(dialog.Conditions(), dialog.JoinWithOr());
    return true;
}

void TGridView::SetFindText(const QString &text)
{
    // The search covers the columns visible at this moment, so text in a hidden column does not
    // make a record match.
    FFilter->SetFindText(text, VisibleColumnsInOrder());
}

void TGridView::SetQuickSearch(const QStringList &fields, const QString &likePattern)
{
    QList<int> columns;
    for (const QString &f : fields) {
        // Names are trimmed because lists are often written with a blank after the comma. A name
        // without a column is skipped, and the others still count.
        const int c = ColumnOfField(f.trimmed());
        if (c >= 0)
            columns << c;
    }
    FFilter->SetQuickSearch(columns, likePattern);
}

// -------------------------------------------------------- sorting, groups

void TGridView::SortByColumn(int column, Qt::SortOrder order)
{
    sortByColumn(column, order);
}

void TGridView::ClearSorting()
{
    // The arrow is taken off the header first, then the filter proxy, which holds the record
    // order, is told to sort by -1, Qt's number for no column.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FFilter->sort(-1);
}

void TGridView::SetGroupColumn(int column)
{
    // A negative column ends the grouping and hides the panel that names the grouped column.
    FGroup->SetGroupColumn(column);
    QLabel *panel = FGrid->FGroupPanel;
    if (column >= 0) {
        panel->setText(FModel->Column(column).Caption);
        panel->show();
    } else {
        panel->hide();
    }
}

void TGridView::updateSpans()
{
    // Runs after each rebuild of the groups, since spans belong to row numbers and the old ones
    // would now cover data rows.
    clearSpans();
    if (FGroup->GroupColumn() < 0 || ColumnCount() == 0)
        return;
    const int rows = FGroup->rowCount();
    int spans = 0;
    // The limit bounds the work on results with very many groups. Group rows after the 5000th are
    // shown without a span, in their first cell only.
    for (int r = 0; r < rows && spans < 5000; ++r)
        if (FGroup->KindOf(r) == TGridGroupProxy::GroupRow) {
            setSpan(r, 0, 1, ColumnCount());
            ++spans;
        }
}

// ------------------------------------------------------------------ widths

void TGridView::SetColumnsFitWidth(bool fit)
{
    FFitWidth = fit;
    // Stretch shares out the whole width and takes resizing from the user; Interactive gives it
    // back.
    horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TGridView::BestFit(int column)
{
    // A negative column stands for all visible columns.
    if (column >= 0) {
        resizeColumnToContents(column);
        return;
    }
    for (int c = 0; c < ColumnCount(); ++c)
        if (IsColumnVisible(c))
            resizeColumnToContents(c);
}

// ------------------------------------------------------------------ layout

namespace {
// A stored condition that compares a number column reads its values as they
// were read when the layout was saved, not through the refusal of what a
// person types: "1.000", typed before that refusal, was one. Each value is
// rewritten as the user would type that number now; false when a value is no
// number at all, which the condition could only compare with nothing, and
// likewise for a date column's value that is no date and for a field the
// view no longer has.
bool readStoredCondition(const TGridView &view, TGridFilterCondition &c)
{
    // While the view has no columns at all, nothing can be checked and the condition is kept. Once
    // it has some, an unknown field makes the condition unreadable.
    const int column = view.ColumnOfField(c.FieldName);
    // A field the view no longer shows has no value to compare.
    if (column < 0)
        return view.ColumnCount() == 0;
    const TGridColumnKind kind = view.Column(column).Kind;
    // Only the two range operators use the second value, so whatever the others carry there is
    // neither checked nor rewritten.
    const bool between = c.Operator == TGridFilterOperator::Between || c.Operator == TGridFilterOperator::NotBetween;
    // Dates are only checked and keep their text, unlike numbers, which are rewritten below.
    if ((kind == TGridColumnKind::Date || kind == TGridColumnKind::DateTime) && GridFilter::ComparesNumbers(c.Operator))
        return GridFilter::ReadsAsDate(c.Value) && (!between || GridFilter::ReadsAsDate(c.Value2));
    if (kind != TGridColumnKind::Number || !GridFilter::ComparesNumbers(c.Operator))
        return true;
    const FormatSettings &typed = FormatSettings::display();
    // Goes over pointers so that the rewriting lands in the caller's condition. Text that passes
    // as an entry stays untouched; "1.500", refused as typed, reads as one and a half in the
    // written form and becomes "1,5" where the display format uses a comma.
    for (QString *value : {&c.Value, &c.Value2}) {
        if (value == &c.Value2 && !between)
            continue;
        double number = 0;
        if (typed.tryParseEntry(*value, number))
            continue;
        if (!typed.tryParseWritten(*value, number))
            return false;
        *value = typed.entryText(number);
    }
    return true;
}

QString settingsKey(const QString &key)
{
    QString k = key;
    k.replace(u'\\', u'/');
    while (k.endsWith(u'/'))
        k.chop(1);
    return k;
}
} // namespace

void TGridView::StoreLayout(QSettings &settings, const QString &key) const
{
    settings.beginGroup(settingsKey(key));
    // An empty key inside a group removes everything in it, so no entry of an earlier layout is
    // mixed with this one.
    settings.remove(QString());
    QStringList fields, footer, filters, conditions;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TGridColumn &col = Column(c);
        fields << col.FieldName;
        // Only the kind of summary is stored. The number format stays with the program, and
        // RestoreLayout leaves it alone.
        if (col.FooterKind != skNone)
            footer << col.FieldName + u'=' + QString::number(col.FooterKind);
        const QString f = FFilter->ColumnFilter(c);
        if (!f.isEmpty())
            filters << col.FieldName + u'=' + f;
    }
    // The four parts are joined by a control character that is hardly ever typed, so values may
    // hold commas, blanks or equal signs. RestoreLayout splits at the same character.
    for (const TGridFilterCondition &c : FFilter->Conditions())
        conditions << QStringList{c.FieldName, GridFilter::OperatorCode(c.Operator), c.Value, c.Value2}.join(u'\x1f');
    settings.setValue(QStringLiteral("Columns"), fields);
    // Qt's own state holds the order, widths, hidden sections and sort arrow by position, which is
    // why the field names are stored beside it for comparison.
    settings.setValue(QStringLiteral("Header"), horizontalHeader()->saveState());
    settings.setValue(QStringLiteral("Footer"), footer);
    settings.setValue(QStringLiteral("FooterVisible"), FFooterVisible);
    settings.setValue(QStringLiteral("ColumnFilters"), filters);
    settings.setValue(QStringLiteral("Filter"), conditions);
    settings.setValue(QStringLiteral("FilterOr"), FFilter->ConditionsJoinedWithOr());
    settings.setValue(QStringLiteral("FilterRow"), FFilterRowVisible);
    settings.setValue(QStringLiteral("FindPanel"), FGrid->FindPanelVisible());
    settings.setValue(QStringLiteral("FitWidth"), FFitWidth);
    // Stored by field name, so the grouping still finds its column when the program has changed
    // the order of its columns.
    settings.setValue(QStringLiteral("Group"), GroupColumn() >= 0 ? Column(GroupColumn()).FieldName : QString());
    settings.setValue(QStringLiteral("GroupFooters"), FGroup->ShowGroupFooters());
    settings.endGroup();
    settings.sync();
}

bool TGridView::RestoreLayout(QSettings &settings, const QString &key)
{
    settings.beginGroup(settingsKey(key));
    // StoreLayout writes this key each time, so its absence means that nothing was stored. The
    // view is then left untouched and the caller gets false.
    const bool stored = settings.contains(QStringLiteral("Columns"));
    if (!stored) {
        settings.endGroup();
        return false;
    }
    QStringList fields;
    for (int c = 0; c < ColumnCount(); ++c)
        fields << Column(c).FieldName;
    // The header's state describes these very columns only when they are the
    // ones it was stored with.
    if (settings.value(QStringLiteral("Columns")).toStringList() == fields) {
        // restoreState hides sections in the header only. The loop below brings the model's flags
        // in line, or a later UpdateColumn would show those columns again.
        horizontalHeader()->restoreState(settings.value(QStringLiteral("Header")).toByteArray());
        for (int c = 0; c < ColumnCount(); ++c) {
            const bool visible = !horizontalHeader()->isSectionHidden(c);
            FModel->UpdateColumn(c, [visible](TGridColumn &col) { col.Visible = visible; });
        }
    }
    // The stored list names only columns with a summary, so all the others have to be cleared
    // first to lose one set by the program.
    for (int c = 0; c < ColumnCount(); ++c)
        FModel->UpdateColumn(c, [](TGridColumn &col) { col.FooterKind = skNone; });
    for (const QString &item : settings.value(QStringLiteral("Footer")).toStringList()) {
        const int c = ColumnOfField(item.section(u'=', 0, 0));
        if (c >= 0)
            FModel->UpdateColumn(c, [&item](TGridColumn &col) { col.FooterKind = item.section(u'=', 1).toInt(); });
    }
    SetFooterVisible(settings.value(QStringLiteral("FooterVisible"), FFooterVisible).toBool());
    // Has to come before the column filters are read: when the filter row is hidden, this call
    // clears them, and filters restored earlier would be lost.
    SetFilterRowVisible(settings.value(QStringLiteral("FilterRow"), false).toBool());
    FFilter->ClearColumnFilters();
    for (const QString &item : settings.value(QStringLiteral("ColumnFilters")).toStringList()) {
        // Only the first equal sign divides field and text, so the entry CODE==5 gives the field
        // CODE and the filter "=5".
        const int c = ColumnOfField(item.section(u'=', 0, 0));
        if (c >= 0)
            FFilter->SetColumnFilter(c, item.section(u'=', 1));
    }
    QList<TGridFilterCondition> conditions;
    QStringList unread;
    for (const QString &item : settings.value(QStringLiteral("Filter")).toStringList()) {
        const QStringList p = item.split(u'\x1f');
        // An entry with fewer than four parts is passed over without a message, unlike one whose
        // values cannot be read.
        if (p.size() < 4)
            continue;
        TGridFilterCondition c{p[0], GridFilter::OperatorFromCode(p[1]), p[2], p[3]};
        // readStoredCondition may change the values in c, so it has to run before the condition is
        // added to the list.
        if (readStoredCondition(*this, c))
            conditions << c;
        else
            unread << u'"' + TGridFilterBar::ConditionText(*this, c).trimmed() + u'"';
    }
    SetFilterConditions(conditions, settings.value(QStringLiteral("FilterOr"), false).toBool());
    // Hiding the find panel also empties its text, so a search left over from before does not
    // narrow the restored view.
    FGrid->SetFindPanelVisible(settings.value(QStringLiteral("FindPanel"), false).toBool());
    SetColumnsFitWidth(settings.value(QStringLiteral("FitWidth"), false).toBool());
    SetShowGroupFooters(settings.value(QStringLiteral("GroupFooters"), false).toBool());
    // A field the view does not have gives a negative column, which leaves the rows ungrouped.
    SetGroupColumn(ColumnOfField(settings.value(QStringLiteral("Group")).toString()));
    settings.endGroup();
    // The filters were set directly on the proxy, so the filter row is built anew to match them
    // and the restored columns.
    FGrid->FFilterRow->Rebuild();
    updateFooter();
    emit LayoutChanged();
    // A filter that hid every row without a word is left out, and said so.
    if (!unread.isEmpty())
        MessageSink::current().ShowMessageBox(
            cxStrs::GetResourceString(QStringLiteral("cxSFilterDialogCaption")), QString(),
            (unread.size() == 1 ? QStringLiteral("Kayıtlı görünümün %1 filtresi okunamadı; görünüm bu filtre olmadan açıldı.")
                                : QStringLiteral("Kayıtlı görünümün %1 filtreleri okunamadı; görünüm bu filtreler olmadan açıldı."))
                .arg(unread.join(QStringLiteral(", "))),
            -1, this);
    return true;
}

// ----------------------------------------------------------------- editing

void TGridView::SetEditable(bool editable)
{
    FModel->SetEditable(editable);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    // Editing needs single cells to be selected; a grid for reading marks whole rows.
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TGridView::SetEntryMode(bool value)
{
    // Entry mode opens an editor on every trigger, also when a cell merely becomes current.
    // SetEditable sets the triggers as well, so it has to be called before this and not after.
    // Switching the mode off leaves the triggers as they are.
    FEntryMode = value;
    if (value)
        setEditTriggers(QAbstractItemView::AllEditTriggers);
}

// ------------------------------------------------------------------ events

void TGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Drawn over the empty view after Qt has painted it. The view's model is tested, so the text
    // also appears when a filter hides every record.
    if (model()->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop, NoDataText());
    }
}

void TGridView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    // On a group row these keys fold and unfold: plus and Right open, minus and Left close, Enter
    // switches. It comes before the Enter handling below, so a group row is not reported as an
    // activated record.
    if (current.isValid() && FGroup->KindOf(current.row()) == TGridGroupProxy::GroupRow
        && (enter || event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus || event->key() == Qt::Key_Right
            || event->key() == Qt::Key_Left)) {
        const bool expand = event->key() == Qt::Key_Plus || event->key() == Qt::Key_Right
                            || (enter && !FGroup->IsExpanded(current.row()));
        FGroup->SetExpanded(current.row(), expand);
        return;
    }
    if (enter && FEntryMode) {
        // Entry grids: Enter takes the value and moves to the next cell.
        if (!CommitEditor())
            return;
        const QList<int> columns = VisibleColumnsInOrder();
        int next = -1;
        // Searches to the right in screen order for a cell that takes input. From column 0, with
        // column 1 read only, Enter goes to column 2. If the current column is hidden, indexOf
        // gives -1 and the search starts at the first one.
        for (int i = columns.indexOf(current.column()) + 1; i < columns.size(); ++i)
            if (FModel->Column(columns[i]).Focusable && !FModel->Column(columns[i]).ReadOnly) {
                next = columns[i];
                break;
            }
        QModelIndex target;
        // With no cell left in this row, the first one that takes input in the row below is used.
        // In the last row the target stays invalid and the cursor does not move.
        if (next >= 0) {
            target = model()->index(current.row(), next);
        } else if (current.row() + 1 < model()->rowCount()) {
            for (int c : columns)
                if (FModel->Column(c).Focusable && !FModel->Column(c).ReadOnly) {
                    target = model()->index(current.row() + 1, c);
                    break;
                }
        }
        if (target.isValid())
            setCurrentIndex(target);
        return;
    }
    // Outside an editor Enter chooses the record. While a cell is being edited the key goes on to
    // Qt.
    if (enter && state() != QAbstractItemView::EditingState) {
        if (current.isValid())
            emit RecordActivated(RecordOfRow(current.row()));
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TGridView::focusNextPrevChild(bool next)
{
    // An editor hidden while the rows are built again hands the focus on as
    // a Tab would: that would move the user off the row being typed into.
    if (FResetting)
        return true;
    return QTableView::focusNextPrevChild(next);
}

void TGridView::mousePressEvent(QMouseEvent *event)
{
    // Found before the base class handles the press, which may scroll the view and bring another
    // row under the pointer.
    const QModelIndex i = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (i.isValid() && FGroup->KindOf(i.row()) == TGridGroupProxy::GroupRow && event->button() == Qt::LeftButton)
        FGroup->SetExpanded(i.row(), !FGroup->IsExpanded(i.row()));
}

void TGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    // The state is tested after the base class has run: if the double click opened an editor, it
    // was meant for editing and does not activate the record.
    if (i.isValid() && FGroup->KindOf(i.row()) == TGridGroupProxy::DataRow && state() != QAbstractItemView::EditingState)
        emit RecordActivated(RecordOfRow(i.row()));
}

void TGridView::contextMenuEvent(QContextMenuEvent *event)
{
    emit CellMenuRequested(event->globalPos());
}

// ------------------------------------------------------------------- menus

QMenu *TGridView::CreateHeaderMenu(int column, QWidget *parent)
{
    // The menu belongs to its parent. A caller that shows it once should delete it after use, as
    // showHeaderMenu does, or the menus pile up until the parent goes.
    auto *menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("gridColumnMenu"));
    auto text = [](const char *id) { return cxStrs::GetResourceString(QLatin1String(id)); };
    // A click beyond the last column gives -1. The entries for one column are then greyed out,
    // while those for the whole grid still work.
    const bool valid = column >= 0 && column < ColumnCount();
    QAction *a = menu->addAction(text("cxSGridSortColumnAsc"), this, [this, column] { SortByColumn(column, Qt::AscendingOrder); });
    a->setEnabled(valid);
    a = menu->addAction(text("cxSGridSortColumnDesc"), this, [this, column] { SortByColumn(column, Qt::DescendingOrder); });
    a->setEnabled(valid);
    menu->addAction(text("cxSGridClearSorting"), this, [this] { ClearSorting(); });
    menu->addSeparator();
    if (valid && GroupColumn() == column)
        menu->addAction(text("cxSGridRemoveThisGroupItem"), this, [this] { SetGroupColumn(-1); });
    else
        menu->addAction(text("cxSGridGroupByThisField"), this, [this, column] { SetGroupColumn(column); })->setEnabled(valid);
    menu->addSeparator();
    // The lambda is connected to triggered, which setChecked does not emit, so setting the initial
    // mark below does not switch the footer.
    a = menu->addAction(text("cxSGridShowFooter"), this, [this](bool on) { SetFooterVisible(on); });
    a->setCheckable(true);
    a->setChecked(FFooterVisible);
    a = menu->addAction(text("cxSGridShowGroupFooter"), this, [this](bool on) { SetShowGroupFooters(on); });
    a->setCheckable(true);
    a->setChecked(FGroup->ShowGroupFooters());
    menu->addSeparator();
    menu->addAction(text("cxSGridRemoveColumn"), this, [this, column] { SetColumnVisible(column, false); })->setEnabled(valid);
    menu->addAction(text("cxSGridFieldChooser"), this, [this] { showFieldChooser(); });
    menu->addSeparator();
    QMenu *align = menu->addMenu(text("cxSGridAlignmentSubMenu"));
    align->setEnabled(valid);
    const struct {
        const char *id;
        Qt::Alignment a;
    } aligns[] = {{"cxSGridAlignLeft", Qt::AlignLeft}, {"cxSGridAlignRight", Qt::AlignRight}, {"cxSGridAlignCenter", Qt::AlignHCenter}};
    for (const auto &x : aligns) {
        // Copied into a local for the lambda, which runs after the loop and its array are gone.
        const Qt::Alignment al = x.a;
        align->addAction(text(x.id), this, [this, column, al] {
            UpdateColumn(column, [al](TGridColumn &c) { c.Alignment = al; });
        });
    }
    menu->addAction(text("cxSGridBestFit"), this, [this, column] { BestFit(column); })->setEnabled(valid);
    menu->addAction(text("cxSGridBestFitAllColumns"), this, [this] { BestFit(-1); });
    // Listeners may add or change entries here, with the standard ones already in place and the
    // menu not yet shown.
    emit HeaderMenuBuilding(menu, column);
    return menu;
}

void TGridView::showHeaderMenu(const QPoint &pos)
{
    QMenu *menu = CreateHeaderMenu(horizontalHeader()->logicalIndexAt(pos));
    // popup returns at once while the menu is still open, so it must delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(horizontalHeader()->mapToGlobal(pos));
}

void TGridView::showFieldChooser()
{
    QDialog dialog(this);
    dialog.setWindowTitle(cxStrs::GetResourceString(QStringLiteral("scxGridCustomizationFormCaption")));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    // Every column is listed, hidden ones too, in the model's order. List row and column number
    // are therefore the same, which the loop after the dialog relies on.
    for (int c = 0; c < ColumnCount(); ++c) {
        auto *item = new QListWidgetItem(Column(c).Caption, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(IsColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int c = 0; c < ColumnCount(); ++c)
        SetColumnVisible(c, list->item(c)->checkState() == Qt::Checked);
}

// ------------------------------------------------------------------ export

TExportTable TGridView::ExportTable() const
{
    TExportTable t;
    // The form's caption says what the file holds; a grid without a captioned
    // window of its own gives its name.
    const QWidget *window = FGrid ? FGrid->window() : nullptr;
    t.Title = window && window != FGrid && !window->windowTitle().isEmpty() ? window->windowTitle()
              : FGrid                                                        ? FGrid->objectName()
                                                                             : QString();
    const QList<int> columns = VisibleColumnsInOrder();
    for (int c : columns) {
        const TGridColumn &col = Column(c);
        TExportColumn e;
        e.Caption = col.Caption;
        e.Width = columnWidth(c);
        // The alignment is asked of the first row, as the model decides it, and stripped of its
        // vertical part. If nothing remains, numbers go right and everything else left.
        e.Alignment = Qt::Alignment(FModel->data(FModel->index(0, c), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        if (!e.Alignment)
            e.Alignment = col.Kind == TGridColumnKind::Number ? Qt::AlignRight : Qt::AlignLeft;
        e.DisplayFormat = col.DisplayFormat;
        t.Columns << e;
    }
    // Every record the filter lets through, with the groups expanded.
    auto rows = std::make_shared<QList<QPair<QString, int>>>(FGroup->ExpandedRows());
    // Runs parallel to the rows: each entry is a record, or -1 for a group line. For rows with the
    // filter rows -1, 0 and 4 it holds -1 and the records behind filter rows 0 and 4. Both lists
    // are shared, so the functions below keep them alive after this method returns.
    auto records = std::make_shared<QList<int>>();
    records->reserve(rows->size());
    for (const auto &r : *rows)
        records->append(r.second < 0 ? -1 : FFilter->mapToSource(FFilter->index(r.second, 0)).row());
    t.RowCount = int(rows->size());
    // The functions read the model when a cell is asked for, not now. The table must be used while
    // the view exists and before its records change.
    const TGridModel *m = FModel;
    t.GroupCaption = [rows](int r) { return rows->at(r).first; };
    // Gives values with their type, so that a writer can tell numbers and dates from text. Here c
    // counts the exported columns, and columns[c] turns it into the model's number. Lookup and
    // combo columns give the text shown instead of the stored key, and check columns a bool.
    t.Value = [m, records, columns](int r, int c) -> QVariant {
        const int record = records->at(r);
        if (record < 0)
            return QVariant();
        const TGridColumn &col = m->Column(columns[c]);
        if (col.Kind == TGridColumnKind::Lookup || col.Kind == TGridColumnKind::Combo)
            return m->DisplayText(record, columns[c]);
        if (col.Kind == TGridColumnKind::Check)
            return m->data(m->index(record, columns[c]), Qt::CheckStateRole).toInt() == Qt::Checked;
        return m->Value(record, columns[c]);
    };
    // The same cell as readable text: checks become the translated words for true and false, and
    // group lines stay empty.
    t.Text = [m, records, columns](int r, int c) -> QString {
        const int record = records->at(r);
        if (record < 0)
            return QString();
        if (m->Column(columns[c]).Kind == TGridColumnKind::Check)
            return m->data(m->index(record, columns[c]), Qt::CheckStateRole).toInt() == Qt::Checked
                       ? cxStrs::GetResourceString(QStringLiteral("cxSTextTrue"))
                       : cxStrs::GetResourceString(QStringLiteral("cxSTextFalse"));
        return m->DisplayText(record, columns[c]);
    };
    // Exported only when the footer is on screen, with one text per exported column so that they
    // line up with t.Columns.
    if (FFooterVisible && !FFooterTexts.isEmpty())
        for (int c : columns)
            t.Footer << FFooterTexts.value(c);
    return t;
}

void TGridView::Export(TGridExportKind kind, const QString &fileName) const
{
    // The table is taken fresh for each export and used up within this call, before the records
    // can change.
    const TExportTable t = ExportTable();
    switch (kind) {
    case TGridExportKind::Xlsx:
        TableExport::ToXlsx(t, fileName);
        break;
    case TGridExportKind::Html:
        TableExport::ToHtml(t, fileName);
        break;
    case TGridExportKind::Xml:
        TableExport::ToXml(t, fileName);
        break;
    case TGridExportKind::Text:
        TableExport::ToText(t, fileName);
        break;
    }
}

// -------------------------------------------------------------------- TGrid

TGrid::TGrid(QWidget *parent, const QString &name, const QString &viewName) : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The widgets are added from top to bottom, and this order is the one on screen. Only the view
    // stretches; the others keep their own height.
    FGroupPanel = new QLabel(this);
    FGroupPanel->setObjectName(QStringLiteral("groupByBox"));
    FGroupPanel->setMargin(4);
    FGroupPanel->hide();
    layout->addWidget(FGroupPanel);

    FFindPanel = new QWidget(this);
    FFindPanel->setObjectName(QStringLiteral("findPanel"));
    auto *find = new QHBoxLayout(FFindPanel);
    find->setContentsMargins(4, 4, 4, 4);
    auto *findLabel = new QLabel(cxStrs::TranslateText(QStringLiteral("Find")), FFindPanel);
    FFindEdit = new QLineEdit(FFindPanel);
    FFindEdit->setObjectName(QStringLiteral("findEdit"));
    FFindEdit->setPlaceholderText(cxStrs::TranslateText(QStringLiteral("Enter text to search...")));
    FFindEdit->setClearButtonEnabled(true);
    find->addWidget(findLabel);
    find->addWidget(FFindEdit, 1);
    FFindPanel->hide();
    layout->addWidget(FFindPanel);

    FView = new TGridView(this);
    // The view gets a name derived from the grid's if none is given: a grid called list has the
    // view listDBTableView1.
    FView->setObjectName(viewName.isEmpty() ? name + QStringLiteral("DBTableView1") : viewName);
    // The filter row, footer and filter bar take the view in their constructors, the footer even
    // connects to its header, so the view has to exist before them.
    FFilterRow = new TGridFilterRow(FView);
    FFilterRow->hide();
    layout->addWidget(FFilterRow);
    layout->addWidget(FView, 1);
    FFooter = new TGridFooter(FView);
    FFooter->hide();
    layout->addWidget(FFooter);
    FFilterBar = new TGridFilterBar(FView);
    layout->addWidget(FFilterBar);
    connect(FFindEdit, &QLineEdit::textChanged, FView, &TGridView::SetFindText);
}

void TGrid::SetFindPanelVisible(bool visible)
{
    FFindPanel->setVisible(visible);
    // Clearing sends textChanged, and SetFindText then lifts the search. Otherwise records would
    // stay hidden by a text that is out of sight.
    if (!visible)
        FFindEdit->clear();
}

bool TGrid::FindPanelVisible() const
{
    // isHidden tells what was asked for, while isVisible would also be false as long as the window
    // is not shown, and StoreLayout would save the wrong state.
    return !FFindPanel->isHidden();
}

// -------------------------------------------------------------- TGridFooter

TGridFooter::TGridFooter(TGridView *view) : QWidget(view->Grid()), FView(view)
{
    setObjectName(QStringLiteral("gridFooter"));
    QHeaderView *h = view->horizontalHeader();
    // The cells are painted at the header's positions, so every resize, move or sideways scroll
    // has to repaint them. qOverload picks the update without arguments, which drops the numbers
    // these signals carry.
    connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TGridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

QRect TGridFooter::CellRect(int column) const
{
    const QHeaderView *h = FView->horizontalHeader();
    if (h->isSectionHidden(column))
        return QRect();
    // The header's position already takes scrolling into account but counts from the viewport's
    // edge, so the viewport's offset in the view is added. A section at 70 with the viewport at 1
    // is painted at 71.
    const int x = FView->viewport()->geometry().x() + h->sectionViewportPosition(column);
    return QRect(x, 0, h->sectionSize(column), height());
}

void TGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = 0; c < FView->ColumnCount(); ++c) {
        const QString text = FView->FooterText(c);
        if (text.isEmpty())
            continue;
        // The margin of 3 on both sides leaves nothing of a column up to 6 pixels wide, and a
        // hidden column's rectangle is empty to begin with; both are skipped.
        const QRect r = CellRect(c).adjusted(3, 1, -3, -1);
        if (r.isEmpty())
            continue;
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
