/*
 * Filters and sorts grid rows and can then fold them under group rows, in two proxy layers that
 * each rest on their source model. In the filter proxy a setter stores its criterion and
 * invalidates, which makes Qt ask filterAcceptsRow about each source row and lessThan about their
 * order. The group proxy keeps no cell data; rebuild() derives a flat list of group, data and
 * footer rows, and the index mapping and data() read that list. That list must change only between
 * beginResetModel and endResetModel, or views would hold indexes to rows that moved. Typed values
 * and cells meet in compareWith, which picks number, date or Turkish text comparison.
 */
#include "GridProxy.h"

#include "FormatSettings.h"
#include "GridModel.h"
#include "TurkishText.h"
#include "cxStrs.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QSet>

#include <algorithm>
#include <map>

namespace GridFilter {

namespace {
struct OperatorText {
    TGridFilterOperator op;
    const char *id;
};
// The table order is the order Operators() returns. An operator absent from it would have an empty
// caption and could not be listed.
const OperatorText kOperators[] = {
    {TGridFilterOperator::Equal, "cxSFilterOperatorEqual"},
    {TGridFilterOperator::NotEqual, "cxSFilterOperatorNotEqual"},
    {TGridFilterOperator::Less, "cxSFilterOperatorLess"},
    {TGridFilterOperator::LessEqual, "cxSFilterOperatorLessEqual"},
    {TGridFilterOperator::Greater, "cxSFilterOperatorGreater"},
    {TGridFilterOperator::GreaterEqual, "cxSFilterOperatorGreaterEqual"},
    {TGridFilterOperator::Like, "cxSFilterOperatorLike"},
    {TGridFilterOperator::NotLike, "cxSFilterOperatorNotLike"},
    {TGridFilterOperator::BeginsWith, "cxSFilterOperatorBeginsWith"},
    {TGridFilterOperator::EndsWith, "cxSFilterOperatorEndsWith"},
    {TGridFilterOperator::Contains, "cxSFilterOperatorContains"},
    {TGridFilterOperator::NotContains, "cxSFilterOperatorDoesNotContain"},
    {TGridFilterOperator::Between, "cxSFilterOperatorBetween"},
    {TGridFilterOperator::NotBetween, "cxSFilterOperatorNotBetween"},
    {TGridFilterOperator::IsNull, "cxSFilterOperatorIsNull"},
    {TGridFilterOperator::IsNotNull, "cxSFilterOperatorIsNotNull"},
};
} // namespace

QString OperatorCaption(TGridFilterOperator op)
{
    for (const OperatorText &o : kOperators)
        if (o.op == op)
            return cxStrs::GetResourceString(QLatin1String(o.id));
    return QString();
}

QList<TGridFilterOperator> Operators()
{
    QList<TGridFilterOperator> list;
    for (const OperatorText &o : kOperators)
        list << o.op;
    return list;
}

// The code is the enum's position, so BeginsWith is stored as "8". Inserting or reordering enum
// members would change what stored codes mean.
QString OperatorCode(TGridFilterOperator op)
{
    return QString::number(int(op));
}

// Text that is no number converts to 0, which is Equal, and so does a number outside the enum:
// "15" gives IsNotNull, "16" gives Equal.
TGridFilterOperator OperatorFromCode(const QString &code)
{
    const int n = code.toInt();
    return n >= 0 && n <= int(TGridFilterOperator::IsNotNull) ? TGridFilterOperator(n) : TGridFilterOperator::Equal;
}

// Builds an anchored expression from the folded pattern, so the whole text must match: "a%b_"
// becomes "^a.*b.$". Other characters are escaped one by one, so a typed "." or "(" stands for
// itself.
QRegularExpression LikePattern(const QString &pattern)
{
    QString rx = QStringLiteral("^");
    for (QChar c : TurkishText::Fold(pattern)) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += u'$';
    // Without this option "." stops at a line break, and "%" could not span a text of several
    // lines.
    return QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
}

// The expression must come from LikePattern: both sides are folded the same way, which is what
// makes the match ignore case.
bool MatchesLike(const QRegularExpression &likePattern, const QString &text)
{
    return likePattern.match(TurkishText::Fold(text)).hasMatch();
}

// A combo without ComboValues counts as showing its own value. Conditions and sorting both ask
// here, so that they treat a column alike.
bool ShowsOtherText(const TGridColumn &column)
{
    return column.Kind == TGridColumnKind::Lookup
           || (column.Kind == TGridColumnKind::Combo && !column.ComboValues.isEmpty());
}

// These are the operators conditionHolds hands on to compareWith; the others are settled there by
// text or by null before any comparison. Keep the two in step when adding an operator.
bool ComparesNumbers(TGridFilterOperator op)
{
    using Op = TGridFilterOperator;
    return op == Op::Equal || op == Op::NotEqual || op == Op::Less || op == Op::LessEqual || op == Op::Greater
           || op == Op::GreaterEqual || op == Op::Between || op == Op::NotBetween;
}

} // namespace GridFilter

namespace {

// Bool counts as a number, so a true cell compares as 1 and a false one as 0.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Reads what a user typed; compareWith reads a cell's own text with tryParseWritten instead.
bool parseNumber(const QString &text, double &value)
{
    return FormatSettings::display().tryParseEntry(text, value);
}

// A format must fit the whole text, so "31.12.2024" fails the two formats with a time and is read
// by the third, as midnight. An invalid result means that no format fitted.
QDateTime parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

// -1, 0, 1 comparing a cell with a typed value; `ok` false when they cannot be compared.
// A number column compares numbers whatever the driver handed a cell over as.
int compareWith(const QVariant &cell, const QString &cellText, const QString &value, bool numberColumn, bool &ok)
{
    ok = true;
    if (isNumber(cell) || numberColumn) {
        double v = 0, c = 0;
        // The typed value is parsed first, then the cell: a numeric cell is converted directly,
        // while a text cell in a number column is parsed. The comma expression assigns c and
        // yields true, so that the conversion can stand as a condition.
        if (!parseNumber(value, v)
            || !(isNumber(cell) ? (c = cell.toDouble(), true)
                                : FormatSettings::display().tryParseWritten(cell.toString(), c))) {
            ok = false;
            return 0;
        }
        return c < v ? -1 : c > v ? 1 : 0;
    }
    if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime) {
        const QDateTime v = parseDate(value);
        if (!v.isValid()) {
            ok = false;
            return 0;
        }
        // A plain date is raised to midnight so that it compares with the typed value, which
        // always carries a time.
        const QDateTime c = cell.typeId() == QMetaType::QDate ? QDateTime(cell.toDate(), QTime(0, 0)) : cell.toDateTime();
        return c < v ? -1 : c > v ? 1 : 0;
    }
    // Only texts that SameText accepts give 0. Should Collate call two other texts equal, the
    // folded order decides between them, so Equal never holds by collation alone.
    if (TurkishText::SameText(cellText, value))
        return 0;
    const int r = TurkishText::Collate(cellText, value);
    return r < 0 ? -1 : r > 0 ? 1 : TurkishText::Fold(cellText) < TurkishText::Fold(value) ? -1 : 1;
}

} // namespace

// ------------------------------------------------------- TGridFilterProxy

TGridFilterProxy::TGridFilterProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(TGridModel::RawValueRole);
    // An edited cell does not move or hide its row at once; filtering and sorting wait for an
    // explicit call. This is why each setter below calls invalidate().
    setDynamicSortFilter(false);
}

void TGridFilterProxy::setSourceModel(QAbstractItemModel *model)
{
    // Must be set before the base class resets, because views then ask for rows and
    // filterAcceptsRow reads FModel. With a model of another type it is null and each row is
    // accepted.
    FModel = qobject_cast<TGridModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

// A column has at most one entry: the old one is removed first, and an empty text adds none, which
// clears the filter of that column.
void TGridFilterProxy::SetColumnFilter(int column, const QString &text)
{
    for (int i = 0; i < FColumnFilters.size(); ++i)
        if (FColumnFilters[i].first == column) {
            FColumnFilters.removeAt(i);
            break;
        }
    if (!text.isEmpty())
        FColumnFilters << qMakePair(column, text);
    invalidate();
    emit FilterChanged();
}

QString TGridFilterProxy::ColumnFilter(int column) const
{
    for (const auto &f : FColumnFilters)
        if (f.first == column)
            return f.second;
    return QString();
}

void TGridFilterProxy::ClearColumnFilters()
{
    FColumnFilters.clear();
    invalidate();
    emit FilterChanged();
}

void TGridFilterProxy::SetConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr)
{
    FConditions = conditions;
    FOr = joinWithOr;
    invalidate();
    emit FilterChanged();
}

// Unlike the filter row and the conditions, the find text, quick search and row filter change
// without emitting FilterChanged.
void TGridFilterProxy::SetFindText(const QString &text, const QList<int> &columns)
{
    FFindText = text.trimmed();
    FFindColumns = columns;
    invalidate();
}

void TGridFilterProxy::SetQuickSearch(const QList<int> &columns, const QString &likePattern)
{
    // Both parts are needed: an active search with no columns could match nothing and would hide
    // the ordinary rows.
    FQuick = !likePattern.isEmpty() && !columns.isEmpty();
    FQuickColumns = columns;
    // Compiled once here, since the pattern is then matched against many cells.
    FQuickPattern = FQuick ? GridFilter::LikePattern(likePattern) : QRegularExpression();
    invalidate();
}

// The function receives source rows, not rows of this proxy. An empty function removes the filter.
void TGridFilterProxy::SetRowFilter(std::function<bool(int)> filter)
{
    FRowFilter = std::move(filter);
    invalidate();
}

bool TGridFilterProxy::IsFiltered() const
{
    return !FColumnFilters.isEmpty() || !FConditions.isEmpty() || !FFindText.isEmpty() || FQuick || FRowFilter;
}

// Uses the same parser as compareWith, so a value accepted here is one a date cell can be compared
// with.
bool GridFilter::ReadsAsDate(const QString &text)
{
    return parseDate(text).isValid();
}

QString GridFilter::NotADate(const QString &text)
{
    return QStringLiteral("\"%1\" bir tarih değil. Tarihi \"31.12.2024\" gibi yazın.").arg(text.trimmed());
}

// Settles one condition in three stages: operators that look at text or emptiness return first,
// then null cells are decided, and only then are values compared.
bool TGridFilterProxy::conditionHolds(int row, const TGridFilterCondition &c) const
{
    // A field without a column is still filtered, through its stored value, whose plain string
    // form then serves as its text.
    const int column = FModel->ColumnOfField(c.FieldName);
    QVariant cell = column >= 0 ? FModel->Value(row, column) : FModel->FieldValue(row, c.FieldName);
    const QString text = column >= 0 ? FModel->DisplayText(row, column) : cell.toString();
    // A column that shows another text than its value (a lookup's name for a
    // key, a combo's item for a code) is compared by what the user sees.
    if (column >= 0 && GridFilter::ShowsOtherText(FModel->Column(column)) && !cell.isNull())
        cell = text;
    using Op = TGridFilterOperator;
    // These cases come before the null check, so an empty cell is tested as empty text: NotLike
    // "A%" holds for it. A cell with a value but no visible text counts as null.
    switch (c.Operator) {
    case Op::IsNull:
        return cell.isNull() || text.isEmpty();
    case Op::IsNotNull:
        return !cell.isNull() && !text.isEmpty();
    case Op::Like:
        return GridFilter::MatchesLike(GridFilter::LikePattern(c.Value), text);
    case Op::NotLike:
        return !GridFilter::MatchesLike(GridFilter::LikePattern(c.Value), text);
    case Op::BeginsWith:
        return TurkishText::StartsText(text, c.Value);
    case Op::EndsWith:
        return TurkishText::EndsText(text, c.Value);
    case Op::Contains:
        return TurkishText::ContainsText(text, c.Value);
    case Op::NotContains:
        return !TurkishText::ContainsText(text, c.Value);
    default:
        break;
    }
    // A null cell differs from any value, so NotEqual and NotBetween hold; the other comparisons
    // fail, Less among them.
    if (cell.isNull())
        return c.Operator == Op::NotEqual || c.Operator == Op::NotBetween;
    const bool numberColumn = column >= 0 && FModel->Column(column).Kind == TGridColumnKind::Number
                              && !GridFilter::ShowsOtherText(FModel->Column(column));
    bool ok = false;
    const int r = compareWith(cell, text, c.Value, numberColumn, ok);
    // When the first value cannot be compared with the cell the condition fails, even for
    // NotEqual: "abc" on a number column finds no row.
    if (!ok)
        return false;
    switch (c.Operator) {
    case Op::Equal:
        return r == 0;
    case Op::NotEqual:
        return r != 0;
    case Op::Less:
        return r < 0;
    case Op::LessEqual:
        return r <= 0;
    case Op::Greater:
        return r > 0;
    case Op::GreaterEqual:
        return r >= 0;
    case Op::Between:
    case Op::NotBetween: {
        bool ok2 = false;
        const int r2 = compareWith(cell, text, c.Value2, numberColumn, ok2);
        // Both bounds are included. For a cell of 15 between 10 and 20, r is 1 and r2 is -1, so it
        // is inside; with numeric bounds swapped to 20 and 10 nothing is.
        const bool inside = ok2 && r >= 0 && r2 <= 0;
        return c.Operator == Op::Between ? inside : !inside;
    }
    default:
        return false;
    }
}

// The kinds of filter are joined by AND, and a row leaves at the first that rejects it. Only the
// conditions among themselves may be joined by OR.
bool TGridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!FModel)
        return true;
    // Comes before the filters because a row still being filled in would often fail them and
    // vanish under the user's hands.
    if (FModel->IsNewRow(sourceRow) || sourceRow == FModel->PendingRow())
        return true; // a row being added or typed into stays in sight
    if (FRowFilter && !FRowFilter(sourceRow))
        return false;
    for (const auto &f : FColumnFilters) {
        // A filter on a column the model no longer has is ignored rather than hiding rows.
        if (f.first >= FModel->ColumnCount())
            continue;
        if (TurkishText::ContainsText(FModel->DisplayText(sourceRow, f.first), f.second))
            continue;
        // An amount shown grouped ("1.250,50") is found as it is typed too ("1250,5").
        const QVariant v = FModel->Value(sourceRow, f.first);
        if (FModel->Column(f.first).Kind == TGridColumnKind::Number && isNumber(v)
            && TurkishText::ContainsText(FormatSettings::display().entryText(v.toDouble()), f.second))
            continue;
        return false;
    }
    // One matching column is enough here and for the find text below; columns beyond the model's
    // count are skipped.
    if (FQuick) {
        bool any = false;
        for (int column : FQuickColumns)
            if (column < FModel->ColumnCount()
                && GridFilter::MatchesLike(FQuickPattern, FModel->DisplayText(sourceRow, column))) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    if (!FFindText.isEmpty()) {
        bool any = false;
        for (int column : FFindColumns)
            if (column < FModel->ColumnCount()
                && TurkishText::ContainsText(FModel->DisplayText(sourceRow, column), FFindText)) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    if (!FConditions.isEmpty()) {
        // Starts with the answer that stands if no condition ends the loop: true for AND, false
        // for OR. An empty list has to skip this block, since under OR it would reject the row.
        bool result = !FOr;
        for (const TGridFilterCondition &c : FConditions) {
            const bool holds = conditionHolds(sourceRow, c);
            if (FOr && holds) {
                result = true;
                break;
            }
            if (!FOr && !holds) {
                result = false;
                break;
            }
        }
        if (!result)
            return false;
    }
    return true;
}

// Decides in turn by null, number, shown text and native value. For two nulls it returns false
// both ways, which makes them equal as sorting requires.
bool TGridFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant l = left.data(TGridModel::RawValueRole);
    const QVariant r = right.data(TGridModel::RawValueRole);
    if (l.isNull() || r.isNull())
        return l.isNull() && !r.isNull(); // empty cells first
    // A lookup with numeric keys sorts by the names the user sees, so this has to overrule the
    // number test.
    const bool byText = FModel && left.column() < FModel->ColumnCount()
                        && GridFilter::ShowsOtherText(FModel->Column(left.column()));
    // Going through double lets cells of different numeric types, such as int and double, compare
    // with each other.
    if (isNumber(l) && isNumber(r) && !byText)
        return l.toDouble() < r.toDouble();
    if (byText || l.typeId() == QMetaType::QString || r.typeId() == QMetaType::QString)
        return TurkishText::Collate(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString(),
                                    Qt::CaseSensitive)
               < 0;
    // Values that cannot be ordered are not less in either direction, so they count as equal.
    return QVariant::compare(l, r) == QPartialOrdering::Less;
}

// -------------------------------------------------------- TGridGroupProxy

TGridGroupProxy::TGridGroupProxy(QObject *parent) : QAbstractProxyModel(parent) {}

void TGridGroupProxy::setSourceModel(QAbstractItemModel *model)
{
    // Otherwise changes in the old model would still reset this proxy, and setting the same model
    // twice would run each handler twice.
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(model);
    rebuild();
    endResetModel();
    if (!model)
        return;
    // Ungrouped the rows map one to one and row changes pass through as they
    // are, so the view keeps its current row; grouped, any change rebuilds.
    auto begin = [this] { beginResetModel(); };
    // The second half of a reset opened by begin. The rows are rebuilt before endResetModel
    // because views read them as soon as it signals, and listeners of groupsRebuilt then find the
    // new rows in place.
    auto end = [this] {
        rebuild();
        endResetModel();
        emit groupsRebuilt();
    };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(model, &QAbstractItemModel::modelReset, this, end);
    // A layout change, such as a new sort or filter in the source, is passed on as a full reset,
    // so views lose their current index and selection here.
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(model, &QAbstractItemModel::layoutChanged, this, end);
    // Both halves of a row change test FGroupColumn to choose between a row signal and a reset, so
    // the grouping must not change between them or the begin and end calls would not match.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
        if (FGroupColumn < 0)
            beginInsertRows(QModelIndex(), first, last);
        else
            beginResetModel();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, end] {
        if (FGroupColumn < 0)
            endInsertRows();
        else
            end();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (FGroupColumn < 0)
            beginRemoveRows(QModelIndex(), first, last);
        else
            beginResetModel();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, end] {
        if (FGroupColumn < 0)
            endRemoveRows();
        else
            end();
    });
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
    connect(model, &QAbstractItemModel::columnsInserted, this, end);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
    connect(model, &QAbstractItemModel::columnsRemoved, this, end);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                if (FGroupColumn >= 0) {
                    // An edited group value may move its row to another group.
                    // The groups are built again once the view has done with
                    // the cell (the value arrives while its editor commits,
                    // and Tab then moves on from that cell).
                    if (tl.column() <= FGroupColumn && br.column() >= FGroupColumn) {
                        // Several edits before the event loop runs share one queued rebuild.
                        if (!FRebuildPending) {
                            FRebuildPending = true;
                            QMetaObject::invokeMethod(this, [this] {
                                // rebuild() clears the flag, so if the groups were rebuilt for
                                // another reason in the meantime this call has nothing left to do.
                                if (!FRebuildPending)
                                    return;
                                beginResetModel();
                                rebuild();
                                endResetModel();
                                emit groupsRebuilt();
                            }, Qt::QueuedConnection);
                        }
                    }
                }
                // A source row in a closed group has no proxy row. If either corner is hidden this
                // way, the changed columns are reported for all the rows shown.
                const QModelIndex a = mapFromSource(tl), b = mapFromSource(br);
                if (a.isValid() && b.isValid())
                    emit dataChanged(a, b, roles);
                else if (rowCount() > 0)
                    emit dataChanged(index(0, tl.column()), index(rowCount() - 1, br.column()), roles);
            });
}

void TGridGroupProxy::SetGroupColumn(int column)
{
    if (column == FGroupColumn)
        return;
    beginResetModel();
    FGroupColumn = column;
    // The remembered texts are values of the previous column and would open unrelated groups in
    // the new one.
    FExpandedTexts.clear();
    rebuild();
    endResetModel();
    emit groupsRebuilt();
}

void TGridGroupProxy::SetShowGroupFooters(bool value)
{
    if (value == FGroupFooters)
        return;
    beginResetModel();
    FGroupFooters = value;
    rebuild();
    endResetModel();
    emit groupsRebuilt();
}

// Derives all row lists afresh; callers must wrap it in a model reset. With source texts B, A, B,
// only A open and footers on, the entries are group A, source row 1, footer A, group B, and
// FSourceToProxy is {-1, 1, -1}. Ungrouped, without a source or with a column the source lacks,
// the lists stay empty.
void TGridGroupProxy::rebuild()
{
    FRebuildPending = false;
    FGroups.clear();
    FEntries.clear();
    FSourceToProxy.clear();
    QAbstractItemModel *src = sourceModel();
    if (!src || FGroupColumn < 0 || FGroupColumn >= src->columnCount())
        return;
    const int rows = src->rowCount();
    FSourceToProxy.assign(size_t(rows), -1);
    // Groups in the order of their raw values; rows keep the source's order.
    std::map<QString, int> byText;
    // Runs parallel to FGroups. Rows are grouped by shown text, so different raw values with the
    // same text share a group, and the first row's raw value sets the group's place.
    std::vector<QVariant> raws;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = src->index(r, FGroupColumn);
        const QString text = i.data(Qt::DisplayRole).toString();
        auto it = byText.find(text);
        if (it == byText.end()) {
            // The map holds positions, not pointers, because FGroups may move its elements as it
            // grows.
            it = byText.emplace(text, int(FGroups.size())).first;
            Group g;
            g.Text = text;
            // A group not seen before starts closed; others get back the state stored under their
            // text.
            g.Expanded = FExpandedTexts.value(text, false);
            FGroups.push_back(std::move(g));
            raws.push_back(i.data(TGridModel::RawValueRole));
        }
        FGroups[size_t(it->second)].Rows.push_back(r);
    }
    // Positions are sorted instead of the groups because the comparison looks up raws and FGroups
    // by their original position.
    std::vector<int> order(FGroups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Follows lessThan in outline: nulls first, numbers by value, so 9 comes before 10, and text
    // by collation. Being stable, it leaves groups that compare equal in order of first
    // appearance.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariant &l = raws[size_t(a)], &r = raws[size_t(b)];
        if (l.isNull() || r.isNull())
            return l.isNull() && !r.isNull();
        if (isNumber(l) && isNumber(r))
            return l.toDouble() < r.toDouble();
        if (l.typeId() == QMetaType::QString)
            return TurkishText::Collate(FGroups[size_t(a)].Text, FGroups[size_t(b)].Text, Qt::CaseSensitive) < 0;
        return QVariant::compare(l, r) == QPartialOrdering::Less;
    });
    // Groups are moved only once sorting is over, as a moved group would have lost the text the
    // comparison reads.
    std::vector<Group> sorted;
    sorted.reserve(FGroups.size());
    for (int i : order)
        sorted.push_back(std::move(FGroups[size_t(i)]));
    FGroups = std::move(sorted);
    // The row the user is typing into is never hidden in a closed group:
    // what is typed next would go to the row the focus fell back to.
    if (const int inSight = RowInSight ? RowInSight() : -1; inSight >= 0 && inSight < rows)
        for (Group &g : FGroups)
            if (std::find(g.Rows.cbegin(), g.Rows.cend(), inSight) != g.Rows.cend()) {
                g.Expanded = true;
                // Remembered as well, so the group stays open on later rebuilds when the row is no
                // longer being typed into.
                FExpandedTexts.insert(g.Text, true);
                break;
            }
    for (int g = 0; g < int(FGroups.size()); ++g) {
        FEntries.push_back({GroupRow, g, -1});
        // A closed group contributes its group row alone, without a footer, and its source rows
        // keep -1.
        if (!FGroups[size_t(g)].Expanded)
            continue;
        for (int r : FGroups[size_t(g)].Rows) {
            // The size before the push is the proxy row the entry is about to take, so this must
            // come first.
            FSourceToProxy[size_t(r)] = int(FEntries.size());
            FEntries.push_back({DataRow, g, r});
        }
        if (FGroupFooters)
            FEntries.push_back({GroupFooterRow, g, -1});
    }
}

// Ungrouped or out-of-range rows count as data rows, which sends data() and flags() to the base
// class for them.
TGridGroupProxy::RowKind TGridGroupProxy::KindOf(int row) const
{
    if (FGroupColumn < 0 || row < 0 || row >= int(FEntries.size()))
        return DataRow;
    return FEntries[size_t(row)].Kind;
}

// A data or footer row answers for the group it belongs to.
bool TGridGroupProxy::IsExpanded(int row) const
{
    if (FGroupColumn < 0 || row < 0 || row >= int(FEntries.size()))
        return true;
    return FGroups[size_t(FEntries[size_t(row)].Group)].Expanded;
}

// Accepts any row of the group. The state is stored by text and takes effect through rebuild(),
// which may open the group again if it holds the row given by RowInSight.
void TGridGroupProxy::SetExpanded(int row, bool expanded)
{
    if (FGroupColumn < 0 || row < 0 || row >= int(FEntries.size()))
        return;
    Group &g = FGroups[size_t(FEntries[size_t(row)].Group)];
    if (g.Expanded == expanded)
        return;
    // Has to happen before rebuild(), which reads this state and replaces FGroups, leaving g
    // dangling.
    FExpandedTexts.insert(g.Text, expanded);
    beginResetModel();
    rebuild();
    endResetModel();
    emit groupsRebuilt();
}

void TGridGroupProxy::ExpandAll(bool expanded)
{
    if (FGroupColumn < 0)
        return;
    // Groups the filter currently hides are not in FGroups and keep their earlier state.
    for (const Group &g : FGroups)
        FExpandedTexts.insert(g.Text, expanded);
    beginResetModel();
    rebuild();
    endResetModel();
    emit groupsRebuilt();
}

// Joins the caption, the shown value and the row count, as in "Şehir : Ankara (3)". Without a
// ColumnCaption function or with an empty caption, the part up to the colon is dropped.
QString TGridGroupProxy::groupCaption(const Group &g) const
{
    const QString caption = ColumnCaption ? ColumnCaption(FGroupColumn) : QString();
    // The rows without a value make a group of their own: "Arama Alanı : (4)".
    return (caption.isEmpty() ? QString() : caption + QStringLiteral(" : "))
           + (g.Text.isEmpty() ? QString() : g.Text + u' ') + QStringLiteral("(%1)").arg(g.Rows.size());
}

// Walks FGroups rather than FEntries, so closed groups are included and footers left out. The row
// numbers are those of sourceModel(), not of this proxy.
QList<QPair<QString, int>> TGridGroupProxy::ExpandedRows() const
{
    QList<QPair<QString, int>> rows;
    QAbstractItemModel *src = sourceModel();
    if (!src)
        return rows;
    if (FGroupColumn < 0) {
        for (int r = 0; r < src->rowCount(); ++r)
            rows << qMakePair(QString(), r);
        return rows;
    }
    for (const Group &g : FGroups) {
        rows << qMakePair(groupCaption(g), -1);
        for (int r : g.Rows)
            rows << qMakePair(QString(), r);
    }
    return rows;
}

QModelIndex TGridGroupProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

// The rows form a flat list: a group row is not the parent of its data rows, it merely precedes
// them.
QModelIndex TGridGroupProxy::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TGridGroupProxy::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return FGroupColumn < 0 ? sourceModel()->rowCount() : int(FEntries.size());
}

int TGridGroupProxy::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

// Group and footer rows have no source cell and give an invalid index. Columns map one to one
// whether grouped or not.
QModelIndex TGridGroupProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    if (FGroupColumn < 0)
        return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
    const Entry &e = FEntries[size_t(proxyIndex.row())];
    return e.Kind == DataRow ? sourceModel()->index(e.SourceRow, proxyIndex.column()) : QModelIndex();
}

// An invalid result for a valid source index means that its group is closed.
QModelIndex TGridGroupProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    if (FGroupColumn < 0)
        return index(sourceIndex.row(), sourceIndex.column());
    const size_t r = size_t(sourceIndex.row());
    if (r >= FSourceToProxy.size() || FSourceToProxy[r] < 0)
        return QModelIndex();
    return index(FSourceToProxy[r], sourceIndex.column());
}

QVariant TGridGroupProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const RowKind kind = KindOf(index.row());
    // Answered ahead of the data row branch so that views can ask it of any row, grouped or not.
    if (role == RowKindRole)
        return int(kind);
    // Only data rows may go to the base class, which fetches the value through mapToSource.
    if (kind == DataRow)
        return QAbstractProxyModel::data(index, role);
    const Entry &e = FEntries[size_t(index.row())];
    const Group &g = FGroups[size_t(e.Group)];
    if (role == GroupExpandedRole)
        return g.Expanded;
    if (kind == GroupRow) {
        // The caption sits in the first column only; the other cells of a group row are blank.
        if (role == Qt::DisplayRole && index.column() == 0)
            return groupCaption(g);
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    }
    // group footer
    if (role == Qt::DisplayRole)
        return GroupSummary ? GroupSummary(g.Rows, index.column()) : QString();
    // The footer aligns like the data above it, taken from the first source row. That row exists,
    // because a group has at least one row.
    if (role == Qt::TextAlignmentRole)
        return sourceModel()->index(0, index.column()).data(role);
    if (role == Qt::FontRole) {
        QFont f;
        f.setItalic(true);
        return f;
    }
    return QVariant();
}

// Group and footer rows can be selected but not edited, since no source cell could take the value.
Qt::ItemFlags TGridGroupProxy::flags(const QModelIndex &index) const
{
    if (KindOf(index.row()) != DataRow)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

QVariant TGridGroupProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered from 1 as shown here, so group and footer rows are counted too.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}
