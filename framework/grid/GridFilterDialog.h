#pragma once
// The grid's filter dialog: rows of (column, operator, value[, second value])
// joined by AND or OR; the grid applies them on the client.
#include "GridProxy.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class TGridView;

class TGridFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGridFilterDialog(TGridView *view);

    void SetConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr);
    QList<TGridFilterCondition> Conditions() const;
    bool JoinWithOr() const;
    // Adds an empty condition row; its index.
    int AddCondition();
    void RemoveCondition(int row);
    void ClearAll();
    int ConditionCount() const { return int(FRows.size()); }
    // The row's editors, for the tests.
    QComboBox *FieldCombo(int row) const { return FRows.value(row).field; }
    QComboBox *OperatorCombo(int row) const { return FRows.value(row).op; }
    QLineEdit *ValueEdit(int row) const { return FRows.value(row).value; }
    QLineEdit *Value2Edit(int row) const { return FRows.value(row).value2; }

    // Refuses, with the reason, a value compared with a number column that
    // is no number as the user types numbers, and keeps the dialog open.
    void accept() override;

private:
    struct Row {
        QWidget *box = nullptr;
        QComboBox *field = nullptr;
        QComboBox *op = nullptr;
        QLineEdit *value = nullptr;
        QLineEdit *value2 = nullptr;
    };
    TGridView *FView;
    QWidget *FRowsBox;
    QList<Row> FRows;
    QRadioButton *FAnd;
    QRadioButton *FOr;
};
