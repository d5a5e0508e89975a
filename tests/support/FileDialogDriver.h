#pragma once
// Drives the file dialogs and their questions as a user does: an action runs
// from a timer once a window of the kind asked for is the active modal one,
// so the test goes on while the dialog's own event loop runs. An action that
// never finds its window gives up after a while (the caller's checks then
// fail), at the latest when its test ends; an action leaves no dialog of its
// open.
#include "FileDialogs.h"
#include "TestScope.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

template <class Window>
void whenModal(std::function<void(Window *)> action, int timeoutMs = 5000)
{
    auto *timer = new QTimer(TestScope::object());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The folder a file dialog shows.
inline QString shownFolder(QFileDialog *dialog)
{
    return QDir::cleanPath(dialog->directory().absolutePath());
}

// Types a name into the dialog's file-name box and presses Enter.
inline void typeFileName(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return;
    // The dialog reads its folder in the background; an Enter pressed while it
    // does can go to the folder's list instead of the name.
    QTest::qWait(200);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, name);
    // The completion list offered while typing (the folder is read in the
    // background) would take the Enter.
    QTest::qWait(50);
    if (QCompleter *completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

// What a save dialog did when a name was typed into it and the question
// about an existing file was answered.
struct SaveDialogAnswer {
    QString shownFolder; // where the dialog opened
    QString question;    // the question asked, empty when none was
    bool stillOpen = false;
};

// Answers the next file dialog: types the name, answers the question about an
// existing file with the button, and closes a dialog left open afterwards.
inline void answerSaveDialog(SaveDialogAnswer &answer, const QString &name, QMessageBox::StandardButton button)
{
    whenModal<QFileDialog>([&answer, name, button](QFileDialog *d) {
        answer.shownFolder = shownFolder(d);
        whenModal<QMessageBox>([&answer, button](QMessageBox *box) {
            answer.question = box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        typeFileName(d, name);
        answer.stillOpen = d->isVisible();
        if (d->isVisible())
            d->reject();
    });
}

// A home folder and a working folder of the test's own, and no folder used
// last; the process's are put back afterwards.
class DialogFolders {
public:
    DialogFolders() : FOldHome(qgetenv("HOME")), FOldCurrent(QDir::currentPath())
    {
        qputenv("HOME", FHome.path().toLocal8Bit());
        QDir::setCurrent(FWork.path());
        FileDialogs::ForgetLastFolder();
    }
    ~DialogFolders()
    {
        QDir::setCurrent(FOldCurrent);
        qputenv("HOME", FOldHome);
        FileDialogs::ForgetLastFolder();
    }
    DialogFolders(const DialogFolders &) = delete;
    DialogFolders &operator=(const DialogFolders &) = delete;
    QString home() const { return QDir::cleanPath(FHome.path()); }
    QString work() const { return QDir::cleanPath(FWork.path()); }

private:
    QTemporaryDir FHome, FWork;
    QByteArray FOldHome;
    QString FOldCurrent;
};
