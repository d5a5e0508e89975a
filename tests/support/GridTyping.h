#pragma once
// Typing into a grid as a user does, for the tests of forms: keys go where
// the focus is, and the first key typed on a cell opens its editor. The
// form's window must be the active one (QApplication::setActiveWindow).
#include "Grid.h"
#include "TypeText.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// A key where the focus is (an open editor, or the grid), and what it set off.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
    QCoreApplication::processEvents();
}

// Focuses a view row's cell of a field and types into it (in an entry grid,
// whose cells open their editors as they get the focus, over what it shows).
inline void typeIntoCell(TGridView *view, int row, const QString &field, const QString &text)
{
    const int column = view->ColumnOfField(field);
    ASSERT_GE(column, 0) << field.toStdString();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, column));
    if (QWidget *open = QApplication::focusWidget(); open && open != view) {
        if (auto *edit = qobject_cast<QLineEdit *>(open))
            edit->selectAll();
        typeText(open, text);
        return;
    }
    typeText(view, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, view) << "the first key opens the cell's editor";
    typeText(editor, text.mid(1));
}
