#pragma once
// The bar under a filtered grid: it says which filter holds back rows (the
// filter row's texts and the filter conditions, in words) and offers to clear
// it or to change it, so that a filtered grid never just looks empty.
#include <QWidget>

class QLabel;
class QToolButton;
class TGridView;
struct TGridFilterCondition;

class TGridFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TGridFilterBar(TGridView *view);

    // The filter in words ("Plasiyer eşittir Ali Kaya ve Tutar büyüktür 100");
    // empty when nothing is filtered.
    QString FilterText() const;
    // One condition in words ("Tutar büyüktür 100").
    static QString ConditionText(const TGridView &view, const TGridFilterCondition &condition);
    // Drops the filter row's texts and the filter conditions.
    void ClearFilter();

    QLabel *TextLabel() const { return FText; }
    QToolButton *ClearButton() const { return FClear; }
    QToolButton *CustomizeButton() const { return FCustomize; }

private:
    void refresh();

    TGridView *FView;
    QToolButton *FClear;
    QLabel *FText;
    QToolButton *FCustomize;
};
