/*
 * Groups the records of a result by the values of the row and column fields and shows one summary
 * per combination in a read-only table. Each change to the result or the fields ends in
 * recalculate(), which rebuilds the field bar, headers and cells from scratch; nothing is updated
 * incrementally. Sorted maps turn distinct keys into row and column positions, a hash of
 * accumulators gathers the values in one pass over the records, and the finished grid is handed to
 * the model in one reset. The public readers answer from that model, so they reflect the last
 * recalculation.
 */
#include "GridPivot.h"

#include "FormatSettings.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <map>

namespace {
using Key = QList<QVariant>;

// Values of a row or column area in their natural order: nulls first, then
// numbers, dates and texts as what they are.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Two nulls compare equal, so records without a value share one group instead of making a
    // group each.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const auto numeric = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Long: case QMetaType::ULong: return true;
        default: return false;
        }
    };
    // Numbers of different types meet as doubles, so an integer 1 and a double 1.0 fall into the
    // same group.
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    // Reached by texts and by pairs of unlike types. Values that compare equal here are merged
    // into one row or column, because the key maps use this order as their identity.
    return QString::localeAwareCompare(a.toString(), b.toString());
}

// Orders keys field by field; the first differing field decides. (2024, 5) comes before (2024, 7)
// and after (2023, 9). Two keys of which neither is less count as the same group.
struct KeyLess {
    bool operator()(const Key &a, const Key &b) const
    {
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
            if (const int c = compareValues(a[i], b[i]))
                return c < 0;
        return a.size() < b.size();
    }
};

// An empty key, made when the area has no fields, gives an empty text; the header building in
// recalculate() relies on that.
QString keyText(const Key &k)
{
    QStringList parts;
    for (const QVariant &v : k)
        parts << GridValueText(v);
    return parts.join(QStringLiteral(" / "));
}

// Running summary of one output cell and one data field. It gathers the figures for all kinds at
// once, so the kind is chosen only when the value is read.
struct Acc {
    double Sum = 0;
    double Min = std::numeric_limits<double>::infinity();
    double Max = -std::numeric_limits<double>::infinity();
    qint64 Count = 0;

    void add(const QVariant &v)
    {
        if (v.isNull() || !v.isValid())
            return;
        // Counted before the conversion to a number, so a text field can still be summarised by
        // count.
        ++Count;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return;
        Sum += d;
        Min = qMin(Min, d);
        Max = qMax(Max, d);
    }
    double value(int kind) const
    {
        if (kind == skCount)
            return double(Count);
        // NaN marks an empty cell, which text() shows as blank; a count has already returned its 0
        // above.
        if (Count == 0)
            return std::nan("");
        switch (kind) {
        case skAverage: return Sum / double(Count);
        case skMin: return Min;
        case skMax: return Max;
        default: return Sum;
        }
    }
};

// Besides being a header, this is the prefix by which the model recognises total columns for bold
// type.
const QString kGrandTotal = QStringLiteral("Genel Toplam");
} // namespace

// Holds the finished grid only and computes nothing. Cells must have exactly RowHeaders ×
// ColumnHeaders entries, and ColumnKinds one entry per column, since the lookups rely on those
// sizes.
class TPivotModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    QStringList RowHeaders, ColumnHeaders;
    QList<int> ColumnKinds;   // the summary kind of each column
    std::vector<double> Cells; // row after row, NaN for empty

    void set(QStringList rows, QStringList columns, QList<int> kinds, std::vector<double> cells)
    {
        // The reset makes the views drop their old indexes; all four parts must change between
        // begin and end so that no view sees headers and cells of different shapes.
        beginResetModel();
        RowHeaders = std::move(rows);
        ColumnHeaders = std::move(columns);
        ColumnKinds = std::move(kinds);
        Cells = std::move(cells);
        endResetModel();
    }
    double cell(int r, int c) const
    {
        if (r < 0 || c < 0 || r >= RowHeaders.size() || c >= ColumnHeaders.size())
            return std::nan("");
        // Row-major position: with 4 columns, row 2 and column 1 is entry 9.
        return Cells[size_t(r) * size_t(ColumnHeaders.size()) + size_t(c)];
    }
    QString text(int r, int c) const
    {
        const double v = cell(r, c);
        if (std::isnan(v))
            return QString();
        // the summaries' display format "#,#0.#0", counts "#,#0"
        return FormatSettings::display().formatFloat(v, ColumnKinds.value(c) == skCount ? 0 : 2);
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(RowHeaders.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(ColumnHeaders.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // The last row is the grand total whenever there are rows: either the added total row or,
        // without row fields, the single row. Columns are matched by prefix because with several
        // data fields the header continues with the field's caption.
        if (role == Qt::FontRole && (index.row() == RowHeaders.size() - 1 || ColumnHeaders.value(index.column()).startsWith(kGrandTotal))) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return orientation == Qt::Horizontal ? ColumnHeaders.value(section) : RowHeaders.value(section);
    }
};

TPivotGrid::TPivotGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FBar = new QLabel(this);
    FBar->setObjectName(QStringLiteral("fieldBar"));
    FBar->setWordWrap(true);
    FBar->setFrameStyle(QFrame::StyledPanel);
    FBar->setContentsMargins(4, 2, 4, 2);
    FView = new QTableView(this);
    FView->setObjectName(QStringLiteral("pivotView"));
    FModel = new TPivotModel(this);
    FView->setModel(FModel);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(FBar);
    layout->addWidget(FView, 1);
    // Needs FBar to exist already; it shows the area names before any field or result is set.
    updateBar();
}

TPivotGrid::~TPivotGrid() = default;

void TPivotGrid::SetResult(std::shared_ptr<DbResult> result)
{
    // The fields stay as they are; they are looked up by name again in the new result, so a layout
    // survives a refresh.
    FResult = std::move(result);
    recalculate();
}

DbResult *TPivotGrid::Result() const
{
    return FResult.get();
}

void TPivotGrid::DeleteAllFields()
{
    FFields.clear();
    recalculate();
}

void TPivotGrid::CreateAllFields()
{
    // Appends to the fields already there; call DeleteAllFields() first for a fresh list. Without
    // a result nothing is added.
    if (FResult)
        for (const QString &name : FResult->fieldNames())
            FFields.append({name, name, TPivotArea::Filter, skSum, int(FFields.size())});
    recalculate();
}

int TPivotGrid::AddField(const QString &fieldName, const QString &caption)
{
    // The size is read before the append, so it equals the new field's own index. AreaIndex is
    // used only for ordering, and gaps in it do no harm.
    FFields.append({fieldName, caption.isEmpty() ? fieldName : caption, TPivotArea::Filter, skSum, int(FFields.size())});
    recalculate();
    return int(FFields.size()) - 1;
}

int TPivotGrid::FieldCount() const
{
    return int(FFields.size());
}

const TPivotField &TPivotGrid::Field(int index) const
{
    return FFields.at(index);
}

int TPivotGrid::FieldOfName(const QString &fieldName) const
{
    for (int i = 0; i < FFields.size(); ++i)
        if (FFields[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TPivotGrid::AreaFields(TPivotArea area) const
{
    QList<int> out;
    for (int i = 0; i < FFields.size(); ++i)
        if (FFields[i].Area == area)
            out << i;
    // Stable, so fields with the same AreaIndex keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(), [this](int a, int b) { return FFields[a].AreaIndex < FFields[b].AreaIndex; });
    return out;
}

void TPivotGrid::SetArea(int field, TPivotArea area)
{
    if (field < 0 || field >= FFields.size())
        return;
    // The highest position is sought before the move and may be the field's own. With positions 0
    // and 1 taken the field gets 2, so choosing its present area again sends it to the end.
    int last = -1;
    for (const TPivotField &f : std::as_const(FFields))
        if (f.Area == area)
            last = qMax(last, f.AreaIndex);
    FFields[field].Area = area;
    FFields[field].AreaIndex = last + 1;
    recalculate();
}

void TPivotGrid::SetSummaryKind(int field, int kind)
{
    // The range test relies on skSum and skMax being the lowest and highest kinds.
    if (field < 0 || field >= FFields.size() || kind < skSum || kind > skMax)
        return;
    FFields[field].SummaryKind = kind;
    recalculate();
}

int TPivotGrid::RowCount() const
{
    return int(FModel->RowHeaders.size());
}

int TPivotGrid::ColumnCount() const
{
    return int(FModel->ColumnHeaders.size());
}

QString TPivotGrid::RowHeader(int row) const
{
    return FModel->RowHeaders.value(row);
}

QString TPivotGrid::ColumnHeader(int column) const
{
    return FModel->ColumnHeaders.value(column);
}

QString TPivotGrid::CellText(int row, int column) const
{
    return FModel->text(row, column);
}

double TPivotGrid::CellValue(int row, int column) const
{
    return FModel->cell(row, column);
}

void TPivotGrid::BestFit()
{
    FView->resizeColumnsToContents();
    FView->resizeRowsToContents();
    FView->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

void TPivotGrid::recalculate()
{
    // Done before the test for a result, so the bar lists the fields even when there is nothing to
    // calculate.
    updateBar();
    const QList<int> rowFields = AreaFields(TPivotArea::Row);
    const QList<int> columnFields = AreaFields(TPivotArea::Column);
    const QList<int> dataFields = AreaFields(TPivotArea::Data);
    if (!FResult) {
        FModel->set({}, {}, {}, {});
        return;
    }
    // Resolves names to result columns once, so the record loops below work with plain indexes.
    auto columnsOf = [this](const QList<int> &fields) {
        QList<int> out;
        for (int f : fields)
            out << FResult->fieldIndex(FFields[f].FieldName);
        return out;
    };
    const QList<int> rowCols = columnsOf(rowFields), colCols = columnsOf(columnFields), dataCols = columnsOf(dataFields);
    const int records = FResult->rowCount();
    // A field missing from the result (negative index) yields null for each record, which puts
    // them all in one group for that field instead of failing.
    auto keyOf = [this](int record, const QList<int> &cols) {
        Key k;
        k.reserve(cols.size());
        for (int c : cols)
            k << (c >= 0 ? FResult->value(record, c) : QVariant());
        return k;
    };
    // The first pass only collects the distinct keys; emplace ignores repeats. Without row fields
    // all records give the same empty key and so one row; without records there are no keys.
    std::map<Key, int, KeyLess> rowKeys, colKeys;
    for (int r = 0; r < records; ++r) {
        rowKeys.emplace(keyOf(r, rowCols), 0);
        colKeys.emplace(keyOf(r, colCols), 0);
    }
    int i = 0;
    // Numbers can be given only now that all keys are known: the map runs in sorted order, so the
    // number is the display position.
    for (auto &k : rowKeys)
        k.second = i++;
    i = 0;
    for (auto &k : colKeys)
        k.second = i++;
    // Real rows are 0 to R-1 and columns 0 to C-1; the indexes R and C themselves stand for the
    // totals.
    const int R = int(rowKeys.size()), C = int(colKeys.size()), D = int(dataFields.size());
    // a total row and column only where there is an area to total over
    const bool totalRow = !rowFields.isEmpty(), totalColumn = !columnFields.isEmpty();
    const int outRows = R + (totalRow ? 1 : 0);
    const int outCols = (C + (totalColumn ? 1 : 0)) * qMax(D, 1);
    QHash<qint64, Acc> accs;
    // One accumulator row has room for the total column even if it isn't shown, so slots never
    // collide. With C = 2 and D = 2 the width is 6, and row 1, total column, second data field is
    // slot 6 + 4 + 1 = 11.
    const qint64 width = qint64(C + 1) * qMax(D, 1);
    auto slot = [width, D](int row, int col, int d) { return qint64(row) * width + qint64(col) * qMax(D, 1) + d; };
    for (int r = 0; r < records && D > 0; ++r) {
        const int ri = rowKeys.at(keyOf(r, rowCols));
        const int ci = colKeys.at(keyOf(r, colCols));
        for (int d = 0; d < D; ++d) {
            const QVariant v = dataCols[d] >= 0 ? FResult->value(r, dataCols[d]) : QVariant();
            // Each value goes into four accumulators: its cell, its row's total, its column's
            // total and the grand total. Totals thus come from the records, not from the cells:
            // averages over 1, 1 in one cell and 4 in another total to 2, not 2.5.
            for (int row : {ri, R})
                for (int col : {ci, C})
                    accs[slot(row, col, d)].add(v);
        }
    }
    QStringList rowHeaders, columnHeaders;
    for (const auto &k : rowKeys)
        rowHeaders << (rowFields.isEmpty() ? kGrandTotal : keyText(k.first));
    if (totalRow)
        rowHeaders << kGrandTotal;
    QList<int> kinds;
    // Adds the headers and kinds for one column key, one per data field, in the same order as the
    // cells are laid out below.
    auto addColumns = [&](const QString &key, bool isTotal) {
        // Without data fields the key still gets one column, so the layout is visible with blank
        // cells; the kind is only a filler.
        if (D == 0) {
            columnHeaders << (isTotal ? kGrandTotal : key);
            kinds << skSum;
            return;
        }
        for (int d = 0; d < D; ++d) {
            const TPivotField &f = FFields[dataFields[d]];
            QString header = isTotal ? kGrandTotal : key;
            // No column key: the caption alone names the column. With a key the caption is added
            // only if several data fields need telling apart, as in "2024 - Amount".
            if (header.isEmpty())
                header = f.Caption;
            else if (D > 1)
                header += QStringLiteral(" - ") + f.Caption;
            columnHeaders << header;
            kinds << f.SummaryKind;
        }
    };
    for (const auto &k : colKeys)
        addColumns(keyText(k.first), false);
    if (totalColumn)
        addColumns(QString(), true);
    // Starts as all empty, and stays so when there are no data fields.
    std::vector<double> cells(size_t(outRows) * size_t(outCols), std::nan(""));
    for (int row = 0; row < outRows && D > 0; ++row) {
        const int sourceRow = row < R ? row : R;
        for (int col = 0; col < C + (totalColumn ? 1 : 0); ++col)
            for (int d = 0; d < D; ++d) {
                // without a row (column) area the only row (column) is the total
                const int accRow = rowFields.isEmpty() ? R : sourceRow;
                const int accCol = columnFields.isEmpty() ? C : col;
                const auto it = accs.constFind(slot(accRow, accCol, d));
                const int kind = FFields[dataFields[d]].SummaryKind;
                // No accumulator means no record has this combination: a count shows 0, the other
                // kinds stay blank.
                const double v = it == accs.constEnd() ? (kind == skCount ? 0.0 : std::nan("")) : it->value(kind);
                // Data fields lie side by side within a column key: with D = 2, key 1 and field 1
                // land in column 3.
                cells[size_t(row) * size_t(outCols) + size_t(col * D + d)] = v;
            }
    }
    FModel->set(rowHeaders, columnHeaders, kinds, std::move(cells));
}

void TPivotGrid::updateBar()
{
    auto names = [this](TPivotArea area) {
        QStringList out;
        for (int f : AreaFields(area)) {
            QString caption = FFields[f].Caption;
            if (area == TPivotArea::Data) {
                // Indexed by the summary kind, so the order of these labels must follow the kinds'
                // values; the bound keeps the index inside the array.
                static const char *const kinds[] = {"Toplam", "Adet", "Ortalama", "En Az", "En Çok"};
                caption = QString::fromUtf8(kinds[qBound(0, FFields[f].SummaryKind, 4)]) + u' ' + caption;
            }
            out << caption;
        }
        return out.join(QStringLiteral(", "));
    };
    // Captions are escaped because the label shows rich text. Passing all four to one arg() call
    // replaces the markers in a single pass, so a caption containing "%2" is left alone.
    FBar->setText(QStringLiteral("<b>Satırlar:</b> %1 &nbsp; <b>Sütunlar:</b> %2 &nbsp; <b>Veri:</b> %3 &nbsp; <b>Alanlar:</b> %4")
                      .arg(names(TPivotArea::Row).toHtmlEscaped(), names(TPivotArea::Column).toHtmlEscaped(),
                           names(TPivotArea::Data).toHtmlEscaped(), names(TPivotArea::Filter).toHtmlEscaped()));
}

void TPivotGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    for (int f = 0; f < FFields.size(); ++f) {
        QMenu *sub = menu.addMenu(FFields[f].Caption);
        const struct {
            const char *caption;
            TPivotArea area;
        } areas[] = {{"Satır Alanına", TPivotArea::Row}, {"Sütun Alanına", TPivotArea::Column},
                     {"Veri Alanına", TPivotArea::Data}, {"Alan Listesine", TPivotArea::Filter}};
        for (const auto &a : areas) {
            QAction *act = sub->addAction(QString::fromUtf8(a.caption));
            act->setEnabled(FFields[f].Area != a.area);
            // Copied because the lambda runs from menu.exec(), after this loop and its table of
            // areas are gone.
            const TPivotArea area = a.area;
            connect(act, &QAction::triggered, this, [this, f, area] { SetArea(f, area); });
        }
    }
    menu.exec(event->globalPos());
}
