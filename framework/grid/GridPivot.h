#pragma once
// The grid kit's pivot grid: the fields of a result placed in a row, column,
// data or filter area; the data fields summed (or counted, averaged, their
// minimum or maximum taken) for every combination of row and column values,
// with grand totals for rows and columns. A bar above the table shows the
// areas; its context menu moves a field from one area to another.
#include "DbResult.h"
#include "GridColumn.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTableView;
class TPivotModel;

enum class TPivotArea { Filter, Row, Column, Data };

struct TPivotField {
    QString FieldName;
    QString Caption;
    TPivotArea Area = TPivotArea::Filter;
    int SummaryKind = skSum; // data fields: skSum … skMax
    int AreaIndex = 0;       // the position within its area
};

class TPivotGrid : public QWidget {
    Q_OBJECT
public:
    explicit TPivotGrid(QWidget *parent = nullptr);
    ~TPivotGrid() override;

    void SetResult(std::shared_ptr<DbResult> result);
    DbResult *Result() const;

    // --- fields
    void DeleteAllFields();
    // One field per field of the result, all in the filter area.
    void CreateAllFields();
    int AddField(const QString &fieldName, const QString &caption = QString());
    int FieldCount() const;
    const TPivotField &Field(int index) const;
    // The first field bound to that name (without regard to case); -1 when none.
    int FieldOfName(const QString &fieldName) const;
    // Moves the field to the end of the area.
    void SetArea(int field, TPivotArea area);
    void SetSummaryKind(int field, int kind);
    // The fields of an area in their order.
    QList<int> AreaFields(TPivotArea area) const;

    // --- what the table shows (after the last change)
    int RowCount() const;
    int ColumnCount() const;
    QString RowHeader(int row) const;
    QString ColumnHeader(int column) const;
    QString CellText(int row, int column) const;
    // The number behind a cell; NaN for an empty cell.
    double CellValue(int row, int column) const;

    QTableView *View() const { return FView; }
    // Rows and columns as wide as their texts.
    void BestFit();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void recalculate();
    void updateBar();

    std::shared_ptr<DbResult> FResult;
    QList<TPivotField> FFields;
    QLabel *FBar;
    QTableView *FView;
    TPivotModel *FModel;
};
