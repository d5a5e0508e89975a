#pragma once
// The grid kit: TGrid is the grid control (find box, filter row, table, footer)
// and TGridView its table view over the session's rows. The model reads the
// result in place; a filter-and-sort proxy and a grouping proxy stand between
// it and the view; the footer follows the columns' widths and order and sums
// what the filter lets through; layouts are stored from the header's own
// state; exports write what the user sees. Forms use these and keep no grid
// logic of their own.
#include "GridColumn.h"
#include "GridEditing.h"
#include "GridModel.h"
#include "GridProxy.h"
#include "TableExport.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QSettings;
class TGrid;
class TGridFooter;
class TGridFilterBar;
class TGridFilterRow;

// The export kinds of the grid's save commands.
enum class TGridExportKind { Xlsx, Html, Xml, Text };

class TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(TGrid *grid);
    ~TGridView() override;

    TGrid *Grid() const { return FGrid; }
    TGridModel *GridModel() const { return FModel; }
    TGridFilterProxy *FilterProxy() const { return FFilter; }
    TGridGroupProxy *GroupProxy() const { return FGroup; }

    // --- rows
    void SetResult(std::shared_ptr<DbResult> result);
    void SetResultView(DbResult *result);
    DbResult *Result() const { return FModel->Result(); }

    // --- columns (a column is found by its field name, without regard to case)
    int AddColumn(const TGridColumn &column);
    // A column of a field with its caption, kind and display format.
    int AddColumn(const QString &field, const QString &caption, TGridColumnKind kind = TGridColumnKind::Text,
                  const QString &displayFormat = QString());
    // One column per field of the result, kinds by the fields' types.
    void CreateColumnsFromResult();
    void ClearColumns();
    int ColumnCount() const { return FModel->ColumnCount(); }
    const TGridColumn &Column(int column) const { return FModel->Column(column); }
    int ColumnOfField(const QString &field) const { return FModel->ColumnOfField(field); }
    void UpdateColumn(int column, const std::function<void(TGridColumn &)> &change);
    void SetColumnVisible(int column, bool visible);
    bool IsColumnVisible(int column) const;
    void SetColumnWidth(int column, int width);
    // The visible columns in the order the user sees them.
    QList<int> VisibleColumnsInOrder() const;

    // --- records (source rows of the result)
    // The rows the filter lets through, in the order shown (groups aside).
    int RecordCount() const;
    QList<int> FilteredRecords() const;
    int FocusedRecord() const;
    void SetFocusedRecord(int record);
    QVariant FocusedValue(const QString &field) const;
    // The record shown on a view row; -1 for a group row.
    int RecordOfRow(int viewRow) const;

    // --- footer and summaries
    void SetFooterVisible(bool visible);
    bool FooterVisible() const { return FFooterVisible; }
    // The footer summary of a column; skNone removes it.
    void SetColumnSummary(int column, int kind, const QString &format);
    QString FooterText(int column) const;
    // A summary over some records; NaN-free: an empty set sums to 0.
    QString SummaryText(int column, const std::vector<int> &records) const;
    void SetShowGroupFooters(bool value);
    // Writes the cells and the footer again (after the display separators changed).
    void RefreshDisplay();

    // --- filtering and searching (client-side)
    void SetFilterRowVisible(bool visible);
    bool FilterRowVisible() const { return FFilterRowVisible; }
    void SetFilterConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr);
    // The filter dialog on the current conditions; true when applied.
    bool ShowFilterDialog();
    void SetFindText(const QString &text);
    // Quick search over fields with a LIKE pattern ("%" any run).
    void SetQuickSearch(const QStringList &fields, const QString &likePattern);

    // --- sorting and grouping
    void SortByColumn(int column, Qt::SortOrder order);
    void ClearSorting();
    void SetGroupColumn(int column);
    int GroupColumn() const { return FGroup->GroupColumn(); }

    // --- widths
    void SetColumnsFitWidth(bool fit);
    bool ColumnsFitWidth() const { return FFitWidth; }
    // Best fit of one column, or of all (-1).
    void BestFit(int column = -1);

    // --- stored layouts
    void StoreLayout(QSettings &settings, const QString &key) const;
    // False when nothing was stored under the key.
    bool RestoreLayout(QSettings &settings, const QString &key);

    // --- editing (the rules live in Editing())
    void SetEditable(bool editable);
    // Enter moves to the next cell and every cell shows its editor (entry grids).
    void SetEntryMode(bool value);
    TGridEditing *Editing() const { return FEditing; }
    // Commits the open editor and posts the edited row; on refusal shows the
    // message and returns false, staying on the row.
    bool PostEditedRow() { return FEditing->PostEditedRow(); }
    // New rows at the end of an editable grid: Insert, or Down on the last row.
    void SetAllowAppend(bool value) { FEditing->SetAllowAppend(value); }
    bool AllowAppend() const { return FEditing->AllowAppend(); }
    // Ctrl+Delete deletes the focused row after the grid's question.
    void SetAllowDelete(bool value) { FEditing->SetAllowDelete(value); }
    // Posts the row being edited, then starts a new row at the end and
    // focuses its first editable cell; -1 when the post was refused.
    int AppendRecord() { return FEditing->AppendRecord(); }
    void EditorOpened(QWidget *editor) { FEditing->EditorOpened(editor); }
    // Commits the open editor's value into the model; false when the cell refused it.
    bool CommitEditor() { return FEditing->CommitEditor(); }

    // --- menus
    // The column-header menu with the grid's commands, extended by whoever
    // listens to HeaderMenuBuilding; the caller owns it.
    QMenu *CreateHeaderMenu(int column, QWidget *parent = nullptr);

    // --- export
    TExportTable ExportTable() const;
    void Export(TGridExportKind kind, const QString &fileName) const;

    // The text an empty grid shows.
    static QString NoDataText();

signals:
    void HeaderMenuBuilding(QMenu *menu, int column);
    void CellMenuRequested(const QPoint &globalPos);
    void FocusedRecordChanged(int record);
    void RecordActivated(int record);
    void FooterChanged();
    void LayoutChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TGridSelectionModel;
    friend class TGridEditing;
    void installDelegate(int column);
    void updateFooter();
    void updateSpans();
    void showHeaderMenu(const QPoint &pos);
    void showFieldChooser();
    QModelIndex viewIndexOfRecord(int record, int column) const;

    TGrid *FGrid;
    TGridModel *FModel;
    TGridFilterProxy *FFilter;
    TGridGroupProxy *FGroup;
    QStringList FFooterTexts;
    bool FFooterVisible = false;
    bool FFilterRowVisible = false;
    bool FFitWidth = false;
    bool FEntryMode = false;
    TGridEditing *FEditing;
    int FRememberedRecord = -1;
    int FRememberedColumn = -1;
    bool FResetting = false;
    bool FFocusInside = false;
    const DbResult *FRememberedResult = nullptr;
};

// The grid control. Its object name is the grid's component name; its view's
// the view's (for stored layouts and language files).
class TGrid : public QWidget {
    Q_OBJECT
public:
    explicit TGrid(QWidget *parent = nullptr, const QString &name = QString(), const QString &viewName = QString());

    TGridView *View() const { return FView; }
    void SetFindPanelVisible(bool visible);
    bool FindPanelVisible() const;
    QLineEdit *FindEdit() const { return FFindEdit; }
    TGridFooter *Footer() const { return FFooter; }
    TGridFilterRow *FilterRow() const { return FFilterRow; }
    TGridFilterBar *FilterBar() const { return FFilterBar; }
    QLabel *GroupPanel() const { return FGroupPanel; }

private:
    friend class TGridView;
    TGridView *FView;
    QWidget *FFindPanel;
    QLineEdit *FFindEdit;
    QLabel *FGroupPanel;
    TGridFilterRow *FFilterRow;
    TGridFooter *FFooter;
    TGridFilterBar *FFilterBar;
};

// The footer line under the view: one cell per visible column, at the
// column's place and width.
class TGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TGridFooter(TGridView *view);
    QSize sizeHint() const override;
    // The rectangle of a column's cell, in the footer's coordinates.
    QRect CellRect(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TGridView *FView;
};

// The filter row above the view: an edit per visible column at its place.
class TGridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit TGridFilterRow(TGridView *view);
    QLineEdit *Editor(int column) const;
    void Rebuild();
    void Place();
    QSize sizeHint() const override;

private:
    TGridView *FView;
    QList<QLineEdit *> FEdits;
};
