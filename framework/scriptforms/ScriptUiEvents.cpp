// The widgets the component classes make, and the wiring of their signals to
// the script events.
#include "DateTime.h"
#include "FormatSettings.h"
#include "Grid.h"
#include "InputDialogs.h"
#include "ScriptUiInternal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ScriptUi {

// Turns script component kinds into Qt objects and passes their signals and events back to script
// handlers by event name. createComponent makes the object for a kind, and wireEvents then reads
// the kind back from that object to pick what to connect. Focus, key, double-click and plain-click
// events come through an EventFilter that belongs to the component, while value changes come
// through Qt signals. Handlers get their arguments in a list whose slots they can change, and the
// key events read that list back to see whether the key was taken. formOf climbs the parent chain
// so that a button can hand its modal result to its form.
QWidget *formOf(QObject *obj)
{
    // The search starts at the object itself, so a form is its own answer. A null object, or a
    // chain without a form, gives nullptr.
    for (QObject *o = obj; o; o = o->parent())
        if (auto *f = qobject_cast<TScriptForm *>(o))
            return f;
    return nullptr;
}


// The widget a class makes when a script creates one.
QObject *createComponent(Kind kind, QObject *owner)
{
    // The owner may be a plain QObject, in which case this is null. The timer and the bare
    // component take the owner itself as parent, because they are no widgets and can belong to
    // either.
    QWidget *parentWidget = qobject_cast<QWidget *>(owner);
    QObject *made = nullptr;
    // The result is used after the switch without a null test, so a new Kind needs a case here
    // that sets it.
    switch (kind) {
    // A form hangs on the owner's top-level window, not on the control that happens to own it.
    case Kind::Form: made = new TScriptForm(parentWidget ? parentWidget->window() : nullptr); break;
    case Kind::Label: made = new QLabel(parentWidget); break;
    case Kind::Edit:
    case Kind::ButtonEdit: made = new QLineEdit(parentWidget); break;
    case Kind::Memo: made = new QPlainTextEdit(parentWidget); break;
    case Kind::Button: made = new QPushButton(parentWidget); break;
    case Kind::CheckBox: made = new QCheckBox(parentWidget); break;
    case Kind::RadioButton: made = new QRadioButton(parentWidget); break;
    // One class serves both kinds of group; the flag is all that tells the radio group from the
    // check group here.
    case Kind::RadioGroup: made = new TOptionGroup(true, parentWidget); break;
    case Kind::CheckGroup: made = new TOptionGroup(false, parentWidget); break;
    case Kind::ComboBox: {
        auto *c = new QComboBox(parentWidget);
        // An editable combo box has an inner line edit. wireEvents relies on it to see the keys
        // typed there.
        c->setEditable(true);
        made = c;
        break;
    }
    case Kind::ListBox: made = new QListWidget(parentWidget); break;
    case Kind::Panel: {
        auto *l = new QLabel(parentWidget);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
        made = l;
        break;
    }
    case Kind::GroupBox: made = new QGroupBox(parentWidget); break;
    case Kind::PageControl: made = new QTabWidget(parentWidget); break;
    case Kind::TabSheet: made = new QWidget(parentWidget); break;
    case Kind::DateEdit: {
        auto *d = new QDateEdit(QDate::currentDate(), parentWidget);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        made = d;
        break;
    }
    case Kind::TimeEdit: made = new QTimeEdit(parentWidget); break;
    case Kind::Grid: made = new TGrid(parentWidget); break;
    case Kind::Timer: {
        auto *t = new QTimer(owner);
        // Only the interval is set, one second by default; the timer is not started here.
        t->setInterval(1000);
        made = t;
        break;
    }
    case Kind::Clock: {
        // The label gets the time at once, since the first tick comes a second later. The ticking
        // timer is the label's child and the label is also the connection's context, so both end
        // with the label.
        auto *l = new QLabel(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), parentWidget);
        auto *tick = new QTimer(l);
        QObject::connect(tick, &QTimer::timeout, l, [l] { l->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
        tick->start(1000);
        made = l;
        break;
    }
    case Kind::ProgressBar: made = new QProgressBar(parentWidget); break;
    case Kind::Component: made = new QObject(owner); break;
    }
    if (!made->parent() && owner && kind != Kind::Form)
        made->setParent(owner);
    return made;
}


namespace {
// Keys as the window library numbers them (virtual-key codes).
qint64 virtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    default: return 0;
    }
}

// Builds the set as an array of ordinals that must agree with ssShift, ssAlt and ssCtrl among the
// script constants. Ctrl+Shift gives [0, 2], and no modifier gives an empty array.
TScriptValue shiftState(Qt::KeyboardModifiers m)
{
    TScriptValueList set;
    if (m & Qt::ShiftModifier)
        set << TScriptValue(qint64(0));
    if (m & Qt::AltModifier)
        set << TScriptValue(qint64(1));
    if (m & Qt::ControlModifier)
        set << TScriptValue(qint64(2));
    return TScriptValue::array(set);
}

// Reports events on behalf of one component, whichever object they were caught on, since a combo
// box shares its filter with its line edit. Being a child of the component, it cannot outlive the
// pointer it holds.
class EventFilter : public QObject {
public:
    EventFilter(QObject *component, bool clicks) : QObject(component), FComponent(component), FClicks(clicks) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Opening a popup such as a context menu moves the focus only for a while. Without
            // this test, and its twin below, the script would see the control left and entered
            // again.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                Fire(FComponent, QStringLiteral("OnEnter"));
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                Fire(FComponent, QStringLiteral("OnExit"));
            break;
        case QEvent::MouseButtonDblClick: Fire(FComponent, QStringLiteral("OnDblClick")); break;
        case QEvent::MouseButtonRelease:
            // Limited to the kinds that have no click signal wired. Qt sends a release before and
            // after the double-click event, so a double click on such a widget gives OnClick,
            // OnDblClick, OnClick.
            if (FClicks)
                Fire(FComponent, QStringLiteral("OnClick"));
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // The arguments are built only for a bound handler; otherwise the key goes straight on
            // to the OnKeyPress test.
            if (IsBound(FComponent, QStringLiteral("OnKeyDown"))) {
                TScriptValueList p{ValueOf(FComponent), TScriptValue(virtualKey(key->key())), shiftState(key->modifiers())};
                Fire(FComponent, QStringLiteral("OnKeyDown"), p);
                // A handler takes the key by setting slot 1 to 0. Escape starts as 27, so a 0
                // afterwards means it was taken: the widget never sees it and OnKeyPress is not
                // fired. A key without a virtual code starts at 0, and the second test lets it
                // through.
                if (p.at(1).toInt() == 0 && virtualKey(key->key()) != 0)
                    return true; // the handler took the key
            }
            // Keys that produce no text, such as the arrows, raise OnKeyDown but not OnKeyPress.
            if (!key->text().isEmpty() && IsBound(FComponent, QStringLiteral("OnKeyPress"))) {
                // Enter reaches the handler as #13, as the window library sends it
                const QString text = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? QStringLiteral("\r") : key->text();
                TScriptValueList p{ValueOf(FComponent), TScriptValue(text)};
                Fire(FComponent, QStringLiteral("OnKeyPress"), p);
                // An empty string or a leading #0 swallows the key. After any other value the
                // original event goes on to the widget.
                const QString after = p.at(1).toString();
                if (after.isEmpty() || after.at(0).unicode() == 0)
                    return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            if (IsBound(FComponent, QStringLiteral("OnKeyUp"))) {
                auto *key = static_cast<QKeyEvent *>(event);
                // The list is not read back here, so a handler cannot hold back a key release.
                TScriptValueList p{ValueOf(FComponent), TScriptValue(virtualKey(key->key())), shiftState(key->modifiers())};
                Fire(FComponent, QStringLiteral("OnKeyUp"), p);
            }
            break;
        default: break;
        }
        // Returning false lets the widget handle the event as usual; only a key press taken by a
        // handler ends with true.
        return false;
    }

private:
    QObject *FComponent;
    bool FClicks;
};

// Each event gets a fresh list, so what an OnChange handler writes into its arguments does not
// reach OnEditValueChanged.
void firePropertiesChange(QObject *o)
{
    TScriptValueList p{ValueOf(o)};
    FireProperties(o, QStringLiteral("OnChange"), p);
    TScriptValueList q{ValueOf(o)};
    FireProperties(o, QStringLiteral("OnEditValueChanged"), q);
}
} // namespace

// Call this once per component: a second call would add another filter and another set of
// connections, and events would fire twice. The component is the context of the connections, so
// they go when it is destroyed.
void wireEvents(QObject *o)
{
    const Kind kind = kindOf(o);
    // Makes a slot that ignores the signal's arguments. It keeps the bare pointer to the event
    // name, so pass string literals only.
    auto fire = [o](const char *event) { return [o, event] { Fire(o, QString::fromLatin1(event)); }; };
    if (auto *w = qobject_cast<QWidget *>(o)) {
        // These kinds have no click signal connected in the switch below. Adding Button here would
        // fire its OnClick twice for one mouse click.
        const bool clicks = kind == Kind::Label || kind == Kind::Panel || kind == Kind::GroupBox || kind == Kind::Clock
            || kind == Kind::TabSheet;
        auto *filter = new EventFilter(o, clicks);
        w->installEventFilter(filter);
        // Typing in an editable combo box goes to its line edit, so the same filter watches that
        // too. A combo box that is not editable has none.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
    }
    switch (kind) {
    case Kind::Button: {
        auto *b = qobject_cast<QAbstractButton *>(o);
        if (b)
            QObject::connect(b, &QAbstractButton::clicked, o, [o] {
                TScriptValueList p{ValueOf(o), TScriptValue(qint64(0))};
                Fire(o, QStringLiteral("OnClick"), p);
                // a button with a modal result closes its modal form with it
                const int result = o->property("kvModalResult").toInt();
                // The modal result is read after OnClick has run, so a handler can still set or
                // clear it. Zero leaves the form as it is.
                if (auto *f = qobject_cast<TScriptForm *>(formOf(o)); f && result != 0)
                    f->SetModalResult(result);
            });
        break;
    }
    case Kind::CheckBox:
        // The toggled signal also comes when code changes the state, so a script that checks the
        // box sets off these events too.
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            QObject::connect(b, &QAbstractButton::toggled, o, [o] {
                Fire(o, QStringLiteral("OnClick"));
                Fire(o, QStringLiteral("OnChange"));
                firePropertiesChange(o);
            });
        break;
    case Kind::RadioButton:
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            QObject::connect(b, &QAbstractButton::toggled, o, [o](bool on) {
                // Choosing B while A is on toggles both buttons; only the one switched on reports
                // a click.
                if (on)
                    Fire(o, QStringLiteral("OnClick"));
            });
        break;
    case Kind::Edit:
    case Kind::ButtonEdit:
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            // This follows each change of the text, while OnEditValueChanged waits for
            // editingFinished, that is for Enter or the loss of focus. That is why
            // firePropertiesChange, which sends both at once, is not used here.
            QObject::connect(e, &QLineEdit::textChanged, o, [o] {
                Fire(o, QStringLiteral("OnChange"));
                TScriptValueList p{ValueOf(o)};
                FireProperties(o, QStringLiteral("OnChange"), p);
            });
            QObject::connect(e, &QLineEdit::editingFinished, o, [o] {
                TScriptValueList p{ValueOf(o)};
                FireProperties(o, QStringLiteral("OnEditValueChanged"), p);
            });
        }
        break;
    case Kind::Memo:
        if (auto *m = qobject_cast<QPlainTextEdit *>(o)) {
            // Qt runs slots in the order they were connected, so the component's own OnChange
            // comes before the one fired through FireProperties.
            QObject::connect(m, &QPlainTextEdit::textChanged, o, fire("OnChange"));
            QObject::connect(m, &QPlainTextEdit::textChanged, o, [o] {
                TScriptValueList p{ValueOf(o)};
                FireProperties(o, QStringLiteral("OnChange"), p);
            });
        }
        break;
    case Kind::ComboBox:
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            // Typed text and a picked item both arrive here. The activated signal comes only from
            // the user's choice, even of the item already current, so OnSelect and OnClick can
            // fire without OnChange.
            QObject::connect(c, &QComboBox::currentTextChanged, o, [o] {
                Fire(o, QStringLiteral("OnChange"));
                firePropertiesChange(o);
            });
            QObject::connect(c, &QComboBox::activated, o, fire("OnSelect"));
            QObject::connect(c, &QComboBox::activated, o, fire("OnClick"));
        }
        break;
    case Kind::ListBox:
        if (auto *l = qobject_cast<QListWidget *>(o)) {
            // Follows the current row, so moving with the arrow keys counts as a click, and
            // clicking the row that is already current does not.
            QObject::connect(l, &QListWidget::currentRowChanged, o, fire("OnClick"));
            QObject::connect(l, &QListWidget::itemDoubleClicked, o, fire("OnDblClick"));
        }
        break;
    case Kind::RadioGroup:
    case Kind::CheckGroup:
        if (auto *g = qobject_cast<TOptionGroup *>(o))
            QObject::connect(g, &TOptionGroup::Changed, o, [o] {
                Fire(o, QStringLiteral("OnClick"));
                firePropertiesChange(o);
            });
        break;
    case Kind::PageControl:
        if (auto *t = qobject_cast<QTabWidget *>(o))
            QObject::connect(t, &QTabWidget::currentChanged, o, fire("OnChange"));
        break;
    case Kind::DateEdit:
    case Kind::TimeEdit:
        // The date and time editors both derive from QDateTimeEdit, so one connection serves the
        // two kinds.
        if (auto *d = qobject_cast<QDateTimeEdit *>(o))
            QObject::connect(d, &QDateTimeEdit::dateTimeChanged, o, [o] {
                Fire(o, QStringLiteral("OnChange"));
                firePropertiesChange(o);
            });
        break;
    case Kind::Timer:
        if (auto *t = qobject_cast<QTimer *>(o))
            QObject::connect(t, &QTimer::timeout, o, fire("OnTimer"));
        break;
    default: break;
    }
}

} // namespace ScriptUi
