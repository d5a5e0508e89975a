#pragma once
// The routines of the framework that need a window system: message wrappers
// over the message sink, opening links and documents, the on-screen keyboard,
// keyboard flushing and showing a form modally.
#include <QDialog>
#include <QString>

class QWidget;

namespace Tools {

// ShowMessageBox with the instruction "Bilgi".
void kvShowMessageBox(const QString &remark, const QString &message, int imageIndex);
void Error(const QString &header, const QString &message);
bool Info(const QString &header, const QString &message);
bool AskFor(const QString &header, const QString &message);

// Opens an http(s) address in the browser or an existing document file with
// its application; never runs a program or a shell. False when refused or
// when nothing could open it.
bool OpenWithShell(QWidget *window, const QString &fileOrLink);
// Starts the on-screen keyboard ("onboard") when it is installed.
bool ShowOnScreenKeyboard();
// Drops the key presses still waiting for the window.
void FlushKeyboardMessages(QWidget *window);

// The application's main window (the first main window shown), or none.
QWidget *ApplicationMainWindow();

// Creates the form with the main window as owner, shows it modally, frees it
// and returns its result, also when showing it throws.
template <class Form>
int ShowModalForm()
{
    Form *form = new Form(ApplicationMainWindow());
    struct Free {
        Form *f;
        ~Free() { delete f; }
    } free{form};
    return form->exec();
}

} // namespace Tools
