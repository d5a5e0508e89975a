#pragma once
// The routines of the framework that need a window system: message wrappers
// over the message sink, opening links and documents, the on-screen keyboard,
// keyboard flushing and showing a form modally.
#include <QDialog>
#include <QString>

#include <functional>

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

// Shows a form or dialog modally and returns its result: exec() unless a
// test answers in its place (no test ever blocks on a modal window).
int ExecModal(QDialog *dialog);
// Answers every modal window that ExecModal shows with `answer` for its
// lifetime (tests), then shows them modally again. The answer may show the
// window, work it and close it; what it returns is the window's result.
class ScopedModalAnswer {
public:
    explicit ScopedModalAnswer(std::function<int(QDialog *dialog)> answer);
    ~ScopedModalAnswer();
    ScopedModalAnswer(const ScopedModalAnswer &) = delete;
    ScopedModalAnswer &operator=(const ScopedModalAnswer &) = delete;

private:
    std::function<int(QDialog *)> FPrevious;
};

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
    return ExecModal(form);
}

} // namespace Tools
