#pragma once
// One delegate per column kind: text and memo, number, date and date-time,
// check box, value combo and lookup combo. Each draws and edits the model's
// raw value; the view records the open editor so that it can post the row.
#include "GridColumn.h"

#include <QComboBox>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <optional>

class QLineEdit;
class TGridView;

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(TGridView *view);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The grid's own keys (Escape, Insert, Ctrl+Delete) before the editor's.
    bool eventFilter(QObject *object, QEvent *event) override;
    virtual QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    const TGridColumn *columnOf(const QModelIndex &index) const;
    // A number a person typed into a cell, read as every typed number is;
    // false when the grid refused the text (the message is shown and the
    // editor stays open with it).
    bool takeTypedNumber(const QString &text, double &value) const;
    // A number editor's keys and focus while it holds a text that is no
    // number: Enter and Tab show the refusal and stay in the cell, and losing
    // the focus leaves the editor open for the commit to refuse. The filter's
    // answer for those events, nothing for the others.
    std::optional<bool> refusedNumberEvent(QLineEdit *edit, QEvent *event) const;
    TGridView *FView;
};

class TGridTextDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
};

// Numbers are typed with the program's decimal separator or "."; any other
// text is refused with a message naming it, and the cell keeps its value.
class TGridNumberDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    // Enter and Tab do not leave a cell that holds no number.
    bool eventFilter(QObject *object, QEvent *event) override;
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TGridDateDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TGridCheckDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

class TGridComboDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The lookup editor: an editable combo over the list source; while the user
// types, the list keeps the rows of which some list column holds the text
// (no case), and the selection follows the first of them.
class TGridLookupDelegate : public TGridDelegate {
    Q_OBJECT
public:
    using TGridDelegate::TGridDelegate;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The editor of a lookup column: an editable combo box over the list source,
// one list column per list field, no header; typing filters the list.
class TLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    TLookupComboBox(const TGridLookup &lookup, QWidget *parent = nullptr);
    // Lists another source (a form's lookup whose list opens later); no row is chosen.
    void SetLookup(const TGridLookup &lookup);
    // The key of the chosen list row; null when none.
    QVariant Key() const;
    void SetKey(const QVariant &key);
    // Keeps the list rows of which some list column contains the text.
    void FilterList(const QString &text);
    int VisibleCount() const;
    QSortFilterProxyModel *FilterModel() const { return FFilter; }
    // The list drops down at least as wide as the lookup asks and as its
    // columns need: every column shows its whole texts.
    void showPopup() override;

private:
    QStandardItemModel *FItems;
    QSortFilterProxyModel *FFilter;
    int FDropDownWidth = 0;
};
