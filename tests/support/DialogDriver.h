#pragma once
// Drives a modal dialog from a timer, so that no test blocks on it: the action
// runs once the dialog is shown, and a second timer closes whatever is still
// open so a failing action cannot hang the suite. Both end with the test.
#include "TestScope.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

inline QDialog *openTaskDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("KVTaskDialogForm") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

// Schedules `action` on the task dialog that the next call opens.
inline void whenDialogShows(std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, TestScope::object(), [action] {
        if (QDialog *d = openTaskDialog())
            action(d);
    });
    QTimer::singleShot(3000, TestScope::object(), [] {
        if (QDialog *d = openTaskDialog())
            d->reject();
    });
}
