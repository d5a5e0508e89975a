#pragma once
// Typing into a grid as a user does, for the tests of forms: keys go where
// the focus is, and the first key typed on a cell opens its editor. The
// form's window must be the active one (QApplication::setActiveWindow).
#include "Grid.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// Types text as key presses, letters outside ASCII ("İ", "Ş") included.
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A key where the focus is (an open editor, or the grid), and what it set off.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
    QCoreApplication::processEvents();
}

// Focuses a view row's cell of a field and types into it.
inline void typeIntoCell(TGridView *view, int row, const QString &field, const QString &text)
{
    const int column = view->ColumnOfField(field);
    ASSERT_GE(column, 0) << field.toStdString();
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
    typeKeys(view, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, view) << "the first key opens the cell's editor";
    typeKeys(editor, text.mid(1));
}
