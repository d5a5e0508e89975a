#pragma once
// The user-interface classes of scripts: the form (TForm) and the common
// controls of the window library and of the grid suite (labels, edits, button
// edits, memos, buttons, check and radio boxes and groups, combo and list
// boxes, panels, group boxes, page controls, date edits, the grid, timers),
// with their properties and events, the string lists behind Items and Lines,
// and ShowMessage, MessageDlg and InputBox. Components cross into scripts as
// handles made on first use and freed with the widget, so a script holding a
// closed form's control gets a script error, never a dangling widget. An
// event runs the script procedure bound to it; an error in that procedure is
// shown in the standard error box, since it cannot travel through the window
// system's event loop.
#include "ScriptEngine.h"

#include <QDialog>
#include <QPointer>

#include <functional>

// The window of a script form, and the empty form non-report scripts see as
// Self.
class TScriptForm : public QDialog {
    Q_OBJECT
public:
    explicit TScriptForm(QWidget *parent = nullptr);
    ~TScriptForm() override;

    // The components the form owns in the order they were made; a component
    // is found by name without regard to case.
    QList<QPointer<QObject>> Components;
    QObject *FindComponent(const QString &name) const;

    int ModalResult() const { return FModalResult; }
    // A result other than 0 closes a form shown modally with that result.
    void SetModalResult(int value);
    // Shows the form modally (through the modal hook) and returns its result.
    int ShowModal();
    bool IsModalShowing() const { return FModal; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    int FModalResult = 0;
    bool FModal = false;
};

namespace ScriptUi {
// The modal result values of the window library.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
             mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11 };


// The dialog functions and constants (ShowMessage, MessageDlg, InputBox,
// mrOk, mtError, mbYes, …) and the Application and Screen objects, put once
// into the global unit.
void InstallGlobals();
// Puts back the cursor scripts set through Screen.Cursor.
void ResetScreenCursor();
// Registers the component classes in the engine, each unless the engine
// already knows its name.
void InstallClasses(TScriptEngine &engine);
// The script class of a window-library class name (TButton, TcxButton, …);
// none when there is no such class.
std::shared_ptr<TScriptClass> ScriptClass(const QString &className);

// The window-library class name a component was made as (kept on the object),
// else the one its widget type stands for.
QString ClassNameOf(const QObject *object);
void SetClassName(QObject *object, const QString &className);

// The handle of a component, made on first use; it is freed with the object.
qint64 HandleOf(QObject *object);
TScriptValue ValueOf(QObject *object);
// The component of a handle; a script error when the handle is no live component.
QObject *ObjectOf(qint64 handle);

// Every named component below `owner` (its own components first for a
// script form) as a named object of the engine.
void AddComponents(TScriptEngine &engine, QObject *owner);

// Runs the script procedure bound to the component's event (or to the event
// of its sub-object "Properties"), with the var parameters written back into
// `params`. False when nothing is bound or its engine is gone. An error of
// the procedure is shown, not raised.
bool Fire(QObject *object, const QString &event, TScriptValueList &params);
bool Fire(QObject *object, const QString &event);
bool FireProperties(QObject *object, const QString &event, TScriptValueList &params);
// Whether a procedure is bound to the event.
bool IsBound(QObject *object, const QString &event);
} // namespace ScriptUi
