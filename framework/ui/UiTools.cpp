/*
 * Passes messages to the current message sink, shows dialogs modally, opens links and documents,
 * and discards keystrokes that are still waiting. ExecModal and ScopedModalAnswer share one stored
 * function: while it is set, it answers dialogs in place of exec().
 */
#include "UiTools.h"

#include "MessageSink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

namespace Tools {

void kvShowMessageBox(const QString &remark, const QString &message, int imageIndex)
{
    MessageSink::current().ShowMessageBox(QStringLiteral("Bilgi"), remark, message, imageIndex);
}

void Error(const QString &header, const QString &message)
{
    MessageSink::current().Error(header, message);
}

bool Info(const QString &header, const QString &message)
{
    return MessageSink::current().Info(header, message);
}

bool AskFor(const QString &header, const QString &message)
{
    return MessageSink::current().AskFor(header, message);
}

namespace {
// Empty means that dialogs really run; kept inside a function so that it exists at first use.
std::function<int(QDialog *)> &modalAnswer()
{
    static std::function<int(QDialog *)> answer;
    return answer;
}
} // namespace

int ExecModal(QDialog *dialog)
{
    // Called through a copy, since the answer may itself set or restore a ScopedModalAnswer while
    // it runs.
    if (const std::function<int(QDialog *)> answer = modalAnswer())
        return answer(dialog);
    return dialog->exec();
}

// The former answer is saved before it is replaced, so nested scopes work if they end in reverse
// order.
ScopedModalAnswer::ScopedModalAnswer(std::function<int(QDialog *)> answer) : FPrevious(modalAnswer())
{
    modalAnswer() = std::move(answer);
}

ScopedModalAnswer::~ScopedModalAnswer()
{
    modalAnswer() = std::move(FPrevious);
}

bool OpenWithShell(QWidget *, const QString &fileOrLink)
{
    const QString target = fileOrLink.trimmed();
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid()
        && !url.host().isEmpty())
        return QDesktopServices::openUrl(url);
    // Anything else must be a document that exists; a program is never started.
    const QFileInfo info(scheme == QLatin1String("file") ? url.toLocalFile() : target);
    if (target.isEmpty() || !info.isFile() || info.isExecutable())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool ShowOnScreenKeyboard()
{
    const QString onboard = QStandardPaths::findExecutable(QStringLiteral("onboard"));
    if (onboard.isEmpty())
        return false;
    // The keyboard runs on as a process of its own; true only means that it started.
    return QProcess::startDetached(onboard, {});
}

namespace {
// Swallows the key events meant for one window while pending events are
// delivered: the window system's key presses are not posted events, so they
// can only be dropped on their way in.
class KeyDropper : public QObject {
public:
    explicit KeyDropper(QWidget *window) : FWindow(window), FHandle(window->windowHandle()) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
        }
        // A key press reaches the native window first and is then passed on to a widget, so both
        // are watched. The handle is null while no native window exists.
        if (FHandle && watched == FHandle)
            return true;
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        return w == FWindow || FWindow->isAncestorOf(w);
    }

private:
    QWidget *FWindow;
    QObject *FHandle;
};
} // namespace

// Other pending events, such as timers and repaints, are delivered here, so the caller's slots may
// run before this returns.
void FlushKeyboardMessages(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    KeyDropper dropper(window);
    qApp->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&dropper);
}

// A main window that is not hidden comes first; a hidden one serves only when there is no other.
QWidget *ApplicationMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && !w->isHidden())
            return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

} // namespace Tools
