#pragma once
// The proxies between the grid model and its view: TGridFilterProxy filters
// (filter row, filter conditions, find box, quick search) and sorts, always
// on the client; TGridGroupProxy groups the filtered rows by one column into
// expandable group rows with an optional group footer.
#include "GridColumn.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <functional>
#include <vector>

class TGridModel;

enum class TGridFilterOperator {
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, BeginsWith, EndsWith,
    Contains, NotContains, Between, NotBetween, IsNull, IsNotNull,
};

struct TGridFilterCondition {
    TGridFilterCondition() = default;
    TGridFilterCondition(const QString &field, TGridFilterOperator op, const QString &value,
                         const QString &value2 = QString())
        : FieldName(field), Operator(op), Value(value), Value2(value2) {}
    QString FieldName;
    TGridFilterOperator Operator = TGridFilterOperator::Equal;
    QString Value;
    QString Value2; // Between and NotBetween
};

namespace GridFilter {
// The operator's caption from the component texts.
QString OperatorCaption(TGridFilterOperator op);
QList<TGridFilterOperator> Operators();
// Stored form of an operator (its number) and back.
QString OperatorCode(TGridFilterOperator op);
TGridFilterOperator OperatorFromCode(const QString &code);
// A LIKE pattern ("%" any run, "_" one character) as an expression, and
// whether a text matches it without regard to case (the Turkish way).
QRegularExpression LikePattern(const QString &pattern);
bool MatchesLike(const QRegularExpression &likePattern, const QString &text);
// The column shows another text than its value (a lookup, a value combo).
bool ShowsOtherText(const TGridColumn &column);
// The operator compares a number column's cells with its value as a number;
// the patterns and "contains" go by the text the cell shows.
bool ComparesNumbers(TGridFilterOperator op);
// A filter value a date column can compare with ("31.12.2024", with a time
// or as "2024-12-31"), and the message refusing one it cannot.
bool ReadsAsDate(const QString &text);
QString NotADate(const QString &text);
} // namespace GridFilter

class TGridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TGridFilterProxy(QObject *parent = nullptr);
    void setSourceModel(QAbstractItemModel *model) override;
    TGridModel *GridModel() const { return FModel; }

    // Filter row: the column's display text must contain the text (no case).
    void SetColumnFilter(int column, const QString &text);
    QString ColumnFilter(int column) const;
    void ClearColumnFilters();
    // Filter conditions (the filter dialog), joined by AND or OR.
    void SetConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr);
    const QList<TGridFilterCondition> &Conditions() const { return FConditions; }
    bool ConditionsJoinedWithOr() const { return FOr; }
    // Find box: some visible column's text contains it.
    void SetFindText(const QString &text, const QList<int> &columns);
    QString FindText() const { return FFindText; }
    // Quick search: one of the columns matches the LIKE pattern; an empty
    // pattern switches it off.
    void SetQuickSearch(const QList<int> &columns, const QString &likePattern);
    // A filter of the form's own over source rows.
    void SetRowFilter(std::function<bool(int sourceRow)> filter);
    bool IsFiltered() const;

signals:
    // The filter row or the filter conditions changed.
    void FilterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool conditionHolds(int row, const TGridFilterCondition &c) const;

    TGridModel *FModel = nullptr;
    QList<QPair<int, QString>> FColumnFilters;
    QList<TGridFilterCondition> FConditions;
    bool FOr = false;
    QString FFindText;
    QList<int> FFindColumns;
    QList<int> FQuickColumns;
    QRegularExpression FQuickPattern;
    bool FQuick = false;
    std::function<bool(int)> FRowFilter;
};

class TGridGroupProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum RowKind { DataRow, GroupRow, GroupFooterRow };
    enum Roles { RowKindRole = Qt::UserRole + 10, GroupExpandedRole };

    explicit TGridGroupProxy(QObject *parent = nullptr);
    void setSourceModel(QAbstractItemModel *model) override;

    // The column grouped by; -1 ungroups.
    void SetGroupColumn(int column);
    int GroupColumn() const { return FGroupColumn; }
    void SetShowGroupFooters(bool value);
    bool ShowGroupFooters() const { return FGroupFooters; }
    // The summaries of a group footer's column; set by the view.
    std::function<QString(const std::vector<int> &sourceRows, int column)> GroupSummary;
    // The caption of a grouped column (the group row shows "caption : value (count)").
    std::function<QString(int column)> ColumnCaption;
    // The source row that must stay in sight (the row being typed), -1 for
    // none: its group opens whenever the groups are built.
    std::function<int()> RowInSight;

    RowKind KindOf(int row) const;
    bool IsExpanded(int row) const;
    void SetExpanded(int row, bool expanded);
    void ExpandAll(bool expanded);
    int GroupCount() const { return int(FGroups.size()); }
    // The group rows and data rows with every group expanded, for exports:
    // (group caption, -1) or (empty, source row).
    QList<QPair<QString, int>> ExpandedRows() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // After every rebuild: the rows that stand for groups changed.
    void groupsRebuilt();

private:
    struct Group {
        QString Text;
        std::vector<int> Rows; // source rows, in the source's order
        bool Expanded = false;
    };
    struct Entry {
        RowKind Kind;
        int Group;
        int SourceRow;
    };
    void rebuild();
    QString groupCaption(const Group &g) const;

    int FGroupColumn = -1;
    bool FGroupFooters = false;
    bool FRebuildPending = false;
    std::vector<Group> FGroups;
    std::vector<Entry> FEntries;
    std::vector<int> FSourceToProxy;
    QHash<QString, bool> FExpandedTexts; // kept over rebuilds
};
