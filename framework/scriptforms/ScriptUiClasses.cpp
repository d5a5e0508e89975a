// The members of the component classes: properties, methods and events, and
// the wiring of widget signals to script events.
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
namespace {
using O = TScriptObject;
using C = TScriptClass;
using N = QString;
using P = TScriptValueList;

template <class W>
W *as(O *o)
{
    QObject *obj = componentOf(o);
    if (auto *w = qobject_cast<W *>(obj))
        return w;
    throw EScriptError(QStringLiteral("%1 has no such member").arg(obj->objectName()), QStringLiteral("EInvalidCast"));
}

QString textOf(QObject *obj)
{
    if (auto *w = qobject_cast<QDialog *>(obj))
        return w->windowTitle();
    if (auto *w = qobject_cast<QLabel *>(obj))
        return w->text();
    if (auto *w = qobject_cast<QLineEdit *>(obj))
        return w->text();
    if (auto *w = qobject_cast<QPlainTextEdit *>(obj))
        return w->toPlainText();
    if (auto *w = qobject_cast<QAbstractButton *>(obj))
        return w->text();
    if (auto *w = qobject_cast<QGroupBox *>(obj))
        return w->title();
    if (auto *w = qobject_cast<QComboBox *>(obj))
        return w->currentText();
    if (auto *w = qobject_cast<QDateTimeEdit *>(obj))
        return w->text();
    if (auto *w = qobject_cast<QWidget *>(obj)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int i = tabs->indexOf(w);
            if (i >= 0)
                return tabs->tabText(i);
        }
    }
    return obj->property("kvCaption").toString();
}

void setTextOf(QObject *obj, const QString &text)
{
    if (auto *w = qobject_cast<QDialog *>(obj))
        w->setWindowTitle(text);
    else if (auto *w = qobject_cast<QLabel *>(obj))
        w->setText(text);
    else if (auto *w = qobject_cast<QLineEdit *>(obj))
        w->setText(text);
    else if (auto *w = qobject_cast<QPlainTextEdit *>(obj))
        w->setPlainText(text);
    else if (auto *w = qobject_cast<QAbstractButton *>(obj))
        w->setText(text);
    else if (auto *w = qobject_cast<QGroupBox *>(obj))
        w->setTitle(text);
    else if (auto *w = qobject_cast<QComboBox *>(obj)) {
        const int i = w->findText(text);
        if (w->isEditable())
            w->setEditText(text);
        else
            w->setCurrentIndex(i);
    } else if (auto *w = qobject_cast<QWidget *>(obj)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int i = tabs->indexOf(w);
            if (i >= 0)
                tabs->setTabText(i, text);
        }
    }
    obj->setProperty("kvCaption", text);
}

void prop(const std::shared_ptr<C> &cls, const char *name, const char *type, std::function<TScriptValue(QObject *)> get,
          std::function<void(QObject *, const TScriptValue &)> set = {})
{
    TScriptSetHandler setter;
    if (set)
        setter = [set](O *o, C *, const N &, const P &, const TScriptValue &v) { set(componentOf(o), v); };
    cls->addProperty(QString::fromLatin1(name), QString::fromLatin1(type),
                     [get](O *o, C *, const N &, const P &) { return get(componentOf(o)); }, setter);
}

void method(const std::shared_ptr<C> &cls, const char *signature, std::function<TScriptValue(QObject *, P &)> fn)
{
    cls->addMethod(QString::fromLatin1(signature), [fn](O *o, C *, const N &, P &p) { return fn(componentOf(o), p); });
}

TScriptValue none()
{
    return TScriptValue();
}

[[noreturn]] void outOfBounds(qint64 k)
{
    throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k), QStringLiteral("EListError"));
}

// The grid suite's editors keep their options in a sub-object.
void propertiesMember(const std::shared_ptr<C> &cls)
{
    prop(cls, "Properties", "TcxCustomEditProperties", [](QObject *o) { return TScriptValue::object(propertiesHandle(o)); });
}

// The widget of a component of the kind a member needs; a script error otherwise.
template <class W>
W *must(QObject *o, const char *what)
{
    if (auto *w = qobject_cast<W *>(o))
        return w;
    throw EScriptError(QStringLiteral("%1 is no %2").arg(o->objectName(), QString::fromLatin1(what)), QStringLiteral("EInvalidCast"));
}

// Aligned children (alTop … alClient) fill their parent in the window
// library's order whenever it changes size.
class AlignFilter : public QObject {
public:
    using QObject::QObject;
    static void arrange(QWidget *parent)
    {
        QRect free = parent->contentsRect();
        if (auto *box = qobject_cast<QGroupBox *>(parent))
            free.setTop(free.top() + box->fontMetrics().height());
        const QObjectList children = parent->children();
        for (int pass : {1, 2, 3, 4, 5}) {
            for (QObject *c : children) {
                auto *w = qobject_cast<QWidget *>(c);
                if (!w || w->isHidden() || w->isWindow())
                    continue;
                const int align = w->property("kvAlign").toInt();
                const int order = align == 1 || align == 2 ? 1 : align == 3 || align == 4 ? 3 : align == 5 ? 5 : 0;
                if (order != pass)
                    continue;
                const int h = w->height(), wd = w->width();
                switch (align) {
                case 1: w->setGeometry(free.left(), free.top(), free.width(), h); free.setTop(free.top() + h); break;
                case 2: w->setGeometry(free.left(), free.bottom() - h + 1, free.width(), h); free.setBottom(free.bottom() - h); break;
                case 3: w->setGeometry(free.left(), free.top(), wd, free.height()); free.setLeft(free.left() + wd); break;
                case 4: w->setGeometry(free.right() - wd + 1, free.top(), wd, free.height()); free.setRight(free.right() - wd); break;
                case 5: w->setGeometry(free); break;
                default: break;
                }
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            arrange(static_cast<QWidget *>(watched));
        return false;
    }
};

void setAlign(QWidget *w, int align)
{
    w->setProperty("kvAlign", align);
    QWidget *parent = w->parentWidget();
    if (!parent)
        return;
    if (!parent->property("kvAlignFilter").toBool()) {
        parent->setProperty("kvAlignFilter", true);
        parent->installEventFilter(new AlignFilter(parent));
    }
    AlignFilter::arrange(parent);
}

TScriptValue dateValue(const QDateTime &dt)
{
    return TScriptValue::date(DateTimeConv::fromDateTime(dt));
}

QDateTime dateTimeOf(const TScriptValue &v)
{
    if (v.isString()) {
        const QDate d = QDate::fromString(v.rawString(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return DateTimeConv::toDateTime(v.toFloat());
}

// A check group's checked items: -1 for none, else 2 shifted left by each
// checked item's position ORed together, in 64 bits.
qint64 checkedSet(const TOptionGroup *group)
{
    quint64 bits = 0;
    for (int i = 0; i < group->Count() && i < 63; ++i)
        if (group->Button(i)->isChecked())
            bits |= quint64(2) << i;
    return bits == 0 ? -1 : qint64(bits);
}

QWidget *formOf(QObject *obj)
{
    for (QObject *o = obj; o; o = o->parent())
        if (auto *f = qobject_cast<TScriptForm *>(o))
            return f;
    return nullptr;
}

} // namespace

// ---- events --------------------------------------------------------------------------

// The widget a class makes when a script creates one.
QObject *createComponent(Kind kind, QObject *owner)
{
    QWidget *parentWidget = qobject_cast<QWidget *>(owner);
    QObject *made = nullptr;
    switch (kind) {
    case Kind::Form: made = new TScriptForm(parentWidget ? parentWidget->window() : nullptr); break;
    case Kind::Label: made = new QLabel(parentWidget); break;
    case Kind::Edit:
    case Kind::ButtonEdit: made = new QLineEdit(parentWidget); break;
    case Kind::Memo: made = new QPlainTextEdit(parentWidget); break;
    case Kind::Button: made = new QPushButton(parentWidget); break;
    case Kind::CheckBox: made = new QCheckBox(parentWidget); break;
    case Kind::RadioButton: made = new QRadioButton(parentWidget); break;
    case Kind::RadioGroup: made = new TOptionGroup(true, parentWidget); break;
    case Kind::CheckGroup: made = new TOptionGroup(false, parentWidget); break;
    case Kind::ComboBox: {
        auto *c = new QComboBox(parentWidget);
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
        t->setInterval(1000);
        made = t;
        break;
    }
    case Kind::Clock: {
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

class EventFilter : public QObject {
public:
    EventFilter(QObject *component, bool clicks) : QObject(component), FComponent(component), FClicks(clicks) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                Fire(FComponent, QStringLiteral("OnEnter"));
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                Fire(FComponent, QStringLiteral("OnExit"));
            break;
        case QEvent::MouseButtonDblClick: Fire(FComponent, QStringLiteral("OnDblClick")); break;
        case QEvent::MouseButtonRelease:
            if (FClicks)
                Fire(FComponent, QStringLiteral("OnClick"));
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (IsBound(FComponent, QStringLiteral("OnKeyDown"))) {
                TScriptValueList p{ValueOf(FComponent), TScriptValue(virtualKey(key->key())), shiftState(key->modifiers())};
                Fire(FComponent, QStringLiteral("OnKeyDown"), p);
                if (p.at(1).toInt() == 0 && virtualKey(key->key()) != 0)
                    return true; // the handler took the key
            }
            if (!key->text().isEmpty() && IsBound(FComponent, QStringLiteral("OnKeyPress"))) {
                // Enter reaches the handler as #13, as the window library sends it
                const QString text = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? QStringLiteral("\r") : key->text();
                TScriptValueList p{ValueOf(FComponent), TScriptValue(text)};
                Fire(FComponent, QStringLiteral("OnKeyPress"), p);
                const QString after = p.at(1).toString();
                if (after.isEmpty() || after.at(0).unicode() == 0)
                    return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            if (IsBound(FComponent, QStringLiteral("OnKeyUp"))) {
                auto *key = static_cast<QKeyEvent *>(event);
                TScriptValueList p{ValueOf(FComponent), TScriptValue(virtualKey(key->key())), shiftState(key->modifiers())};
                Fire(FComponent, QStringLiteral("OnKeyUp"), p);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    QObject *FComponent;
    bool FClicks;
};

void firePropertiesChange(QObject *o)
{
    TScriptValueList p{ValueOf(o)};
    FireProperties(o, QStringLiteral("OnChange"), p);
    TScriptValueList q{ValueOf(o)};
    FireProperties(o, QStringLiteral("OnEditValueChanged"), q);
}
} // namespace

void wireEvents(QObject *o)
{
    const Kind kind = kindOf(o);
    auto fire = [o](const char *event) { return [o, event] { Fire(o, QString::fromLatin1(event)); }; };
    if (auto *w = qobject_cast<QWidget *>(o)) {
        const bool clicks = kind == Kind::Label || kind == Kind::Panel || kind == Kind::GroupBox || kind == Kind::Clock
            || kind == Kind::TabSheet;
        auto *filter = new EventFilter(o, clicks);
        w->installEventFilter(filter);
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
                if (auto *f = qobject_cast<TScriptForm *>(formOf(o)); f && result != 0)
                    f->SetModalResult(result);
            });
        break;
    }
    case Kind::CheckBox:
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
                if (on)
                    Fire(o, QStringLiteral("OnClick"));
            });
        break;
    case Kind::Edit:
    case Kind::ButtonEdit:
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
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
            QObject::connect(m, &QPlainTextEdit::textChanged, o, fire("OnChange"));
            QObject::connect(m, &QPlainTextEdit::textChanged, o, [o] {
                TScriptValueList p{ValueOf(o)};
                FireProperties(o, QStringLiteral("OnChange"), p);
            });
        }
        break;
    case Kind::ComboBox:
        if (auto *c = qobject_cast<QComboBox *>(o)) {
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

// ---- classes ---------------------------------------------------------------------------

namespace {
const char *const kEvents[] = {"OnClick", "OnDblClick", "OnEnter", "OnExit", "OnChange", "OnKeyPress", "OnKeyDown",
                               "OnKeyUp", "OnMouseDown", "OnMouseUp", "OnMouseMove", "OnResize", "OnShow", "OnClose",
                               "OnCloseQuery", "OnCreate", "OnDestroy", "OnActivate", "OnDeactivate", "OnPaint",
                               "OnTimer", "OnSelect", "OnCloseUp", "OnDropDown", "OnHide"};
const char *const kPropertyEvents[] = {"OnChange", "OnEditValueChanged", "OnValidate", "OnButtonClick",
                                       "OnInitPopup", "OnCloseUp", "OnPopup"};

using ClassMap = QHash<QString, std::shared_ptr<C>>;

std::shared_ptr<C> make(ClassMap &map, const QString &name, const QString &ancestor)
{
    std::shared_ptr<C> base = map.value(ancestor.toUpper());
    if (!base)
        base = TScriptEngine::GlobalUnit()->FindClass(ancestor);
    auto cls = std::make_shared<C>(name, base);
    map.insert(name.toUpper(), cls);
    return cls;
}

void componentMembers(const std::shared_ptr<C> &cls)
{
    for (const char *e : kEvents)
        cls->addEvent(QString::fromLatin1(e));
    prop(cls, "Name", "String", [](QObject *o) { return TScriptValue(o->objectName()); },
         [](QObject *o, const TScriptValue &v) { o->setObjectName(v.toString()); });
    prop(cls, "Tag", "Integer", [](QObject *o) { return TScriptValue(o->property("kvTag").toLongLong()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvTag", v.toInt()); });
    prop(cls, "Owner", "TComponent", [](QObject *o) {
        QWidget *f = formOf(o);
        return f && f != o ? ValueOf(f) : TScriptValue::object(0);
    });
    auto components = [](QObject *o) {
        QList<QObject *> out;
        if (auto *f = qobject_cast<TScriptForm *>(o)) {
            for (const QPointer<QObject> &c : std::as_const(f->Components))
                if (c)
                    out << c;
            return out;
        }
        for (QObject *c : o->children())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                out << c;
        return out;
    };
    prop(cls, "ComponentCount", "Integer", [components](QObject *o) { return TScriptValue(qint64(components(o).size())); });
    cls->addIndexedProperty(QStringLiteral("Components"), 1, QStringLiteral("TComponent"),
                            [components](O *o, C *, const N &, const P &i) {
                                const QList<QObject *> list = components(componentOf(o));
                                const qint64 k = i.at(0).toInt();
                                if (k < 0 || k >= list.size())
                                    outOfBounds(k);
                                return ValueOf(list.at(k));
                            });
    // the components a component owns are its members too ("Self.Button1")
    cls->setMemberResolver([components](O *o, const QString &name, TScriptValue &out) {
        auto *c = dynamic_cast<TComponentObject *>(o);
        if (!c || !c->Object)
            return false;
        for (QObject *owned : components(c->Object))
            if (owned->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                out = ValueOf(owned);
                return true;
            }
        return false;
    });
    method(cls, "function FindComponent(AName: String): TComponent", [components](QObject *o, P &p) {
        for (QObject *c : components(o))
            if (c->objectName().compare(p.value(0).toString(), Qt::CaseInsensitive) == 0)
                return ValueOf(c);
        return TScriptValue::object(0);
    });
    // a component a script frees goes with its window
    method(cls, "procedure Free", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->hide();
        o->deleteLater();
        TScriptObjects::free(HandleOf(o));
        return none();
    });
}

void controlMembers(const std::shared_ptr<C> &cls)
{
    auto geometry = [&cls](const char *name, int which) {
        prop(cls, name, "Integer",
             [which](QObject *o) {
                 auto *w = qobject_cast<QWidget *>(o);
                 if (!w)
                     return TScriptValue(qint64(0));
                 const QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
                 return TScriptValue(qint64(which == 0 ? g.x() : which == 1 ? g.y() : which == 2 ? g.width() : g.height()));
             },
             [which](QObject *o, const TScriptValue &v) {
                 auto *w = qobject_cast<QWidget *>(o);
                 if (!w)
                     return;
                 const int n = int(std::clamp<qint64>(v.toInt(), -100000, 100000));
                 if (which == 0)
                     w->move(n, w->y());
                 else if (which == 1)
                     w->move(w->x(), n);
                 else if (which == 2)
                     w->resize(qMax(0, n - (w->isWindow() ? w->frameGeometry().width() - w->width() : 0)), w->height());
                 else
                     w->resize(w->width(), qMax(0, n - (w->isWindow() ? w->frameGeometry().height() - w->height() : 0)));
             });
    };
    geometry("Left", 0);
    geometry("Top", 1);
    geometry("Width", 2);
    geometry("Height", 3);
    prop(cls, "ClientWidth", "Integer", [](QObject *o) { return TScriptValue(qint64(qobject_cast<QWidget *>(o) ? qobject_cast<QWidget *>(o)->width() : 0)); },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o))
                 w->resize(int(std::clamp<qint64>(v.toInt(), 0, 100000)), w->height());
         });
    prop(cls, "ClientHeight", "Integer", [](QObject *o) { return TScriptValue(qint64(qobject_cast<QWidget *>(o) ? qobject_cast<QWidget *>(o)->height() : 0)); },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o))
                 w->resize(w->width(), int(std::clamp<qint64>(v.toInt(), 0, 100000)));
         });
    prop(cls, "Visible", "Boolean",
         [](QObject *o) {
             auto *w = qobject_cast<QWidget *>(o);
             return TScriptValue(w ? (w->isWindow() ? w->isVisible() : !w->isHidden()) : false);
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o))
                 w->setVisible(v.toBool());
         });
    prop(cls, "Enabled", "Boolean",
         [](QObject *o) {
             if (auto *t = qobject_cast<QTimer *>(o))
                 return TScriptValue(t->isActive());
             auto *w = qobject_cast<QWidget *>(o);
             return TScriptValue(w && w->isEnabled());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *t = qobject_cast<QTimer *>(o)) {
                 if (v.toBool())
                     t->start();
                 else
                     t->stop();
             } else if (auto *w = qobject_cast<QWidget *>(o)) {
                 w->setEnabled(v.toBool());
             }
         });
    prop(cls, "Hint", "String", [](QObject *o) { return TScriptValue(qobject_cast<QWidget *>(o) ? qobject_cast<QWidget *>(o)->toolTip() : QString()); },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o))
                 w->setToolTip(v.toString());
         });
    prop(cls, "ShowHint", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvShowHint").toBool()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvShowHint", v.toBool()); });
    prop(cls, "Caption", "String", [](QObject *o) { return TScriptValue(textOf(o)); },
         [](QObject *o, const TScriptValue &v) { setTextOf(o, v.toString()); });
    prop(cls, "Text", "String", [](QObject *o) { return TScriptValue(textOf(o)); },
         [](QObject *o, const TScriptValue &v) { setTextOf(o, v.toString()); });
    prop(cls, "Color", "TColor", [](QObject *o) { return TScriptValue(o->property("kvColor").toLongLong()); },
         [](QObject *o, const TScriptValue &v) {
             o->setProperty("kvColor", v.isString() ? 0 : v.toInt());
             auto *w = qobject_cast<QWidget *>(o);
             const QColor c = colorFromValue(v);
             if (w && c.isValid()) {
                 QPalette pal = w->palette();
                 pal.setColor(QPalette::Window, c);
                 pal.setColor(QPalette::Base, c);
                 w->setPalette(pal);
                 w->setAutoFillBackground(true);
             }
         });
    prop(cls, "Font", "TFont", [](QObject *o) { return TScriptValue::object(fontHandle(o)); });
    prop(cls, "Align", "TAlign", [](QObject *o) { return TScriptValue(o->property("kvAlign").toLongLong()); },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o))
                 setAlign(w, int(v.toInt()));
         });
    prop(cls, "Parent", "TWinControl",
         [](QObject *o) {
             auto *w = qobject_cast<QWidget *>(o);
             return w && w->parentWidget() ? ValueOf(w->parentWidget()) : TScriptValue::object(0);
         },
         [](QObject *o, const TScriptValue &v) {
             auto *w = qobject_cast<QWidget *>(o);
             if (!w)
                 return;
             const qint64 h = v.toHandle();
             auto *parent = h ? qobject_cast<QWidget *>(ObjectOf(h)) : nullptr;
             if (h && !parent)
                 throw EScriptError(QStringLiteral("Parent must be a control"), QStringLiteral("EInvalidCast"));
             if (auto *tabs = parent ? qobject_cast<QTabWidget *>(parent) : nullptr) {
                 tabs->addTab(w, textOf(w));
             } else {
                 const QPoint at = w->pos();
                 w->setParent(parent);
                 w->move(at);
                 if (parent && !w->property("kvHidden").toBool())
                     w->show();
             }
         });
    method(cls, "procedure Show", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            w->show();
            if (w->isWindow())
                w->raise();
        }
        return none();
    });
    method(cls, "procedure Hide", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->hide();
        return none();
    });
    method(cls, "procedure SetFocus", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setFocus(Qt::OtherFocusReason);
        return none();
    });
    for (const char *sig : {"procedure Refresh", "procedure Repaint", "procedure Invalidate", "procedure Update"})
        method(cls, sig, [](QObject *o, P &) {
            if (auto *w = qobject_cast<QWidget *>(o))
                w->update();
            return none();
        });
    method(cls, "procedure BringToFront", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->raise();
        return none();
    });
    method(cls, "procedure SendToBack", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->lower();
        return none();
    });
    method(cls, "function Focused: Boolean", [](QObject *o, P &) {
        auto *w = qobject_cast<QWidget *>(o);
        return TScriptValue(w && w->hasFocus());
    });
    method(cls, "function CanFocus: Boolean", [](QObject *o, P &) {
        auto *w = qobject_cast<QWidget *>(o);
        return TScriptValue(w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus);
    });
    prop(cls, "TabOrder", "Integer", [](QObject *o) { return TScriptValue(o->property("kvTabOrder").toLongLong()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvTabOrder", v.toInt()); });
    prop(cls, "TabStop", "Boolean",
         [](QObject *o) {
             auto *w = qobject_cast<QWidget *>(o);
             return TScriptValue(w && (w->focusPolicy() & Qt::TabFocus));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(o); w && !v.toBool())
                 w->setFocusPolicy(Qt::ClickFocus);
         });
    auto controls = [](QObject *o) {
        QList<QWidget *> out;
        if (auto *w = qobject_cast<QWidget *>(o)) {
            QWidget *holder = w;
            if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    out << tabs->widget(i);
                return out;
            }
            for (QObject *c : holder->children())
                if (auto *cw = qobject_cast<QWidget *>(c); cw && !cw->isWindow() && !cw->objectName().isEmpty()
                                                           && !cw->objectName().startsWith(QLatin1String("qt_")))
                    out << cw;
        }
        return out;
    };
    prop(cls, "ControlCount", "Integer", [controls](QObject *o) { return TScriptValue(qint64(controls(o).size())); });
    cls->addIndexedProperty(QStringLiteral("Controls"), 1, QStringLiteral("TControl"), [controls](O *o, C *, const N &, const P &i) {
        const QList<QWidget *> list = controls(componentOf(o));
        const qint64 k = i.at(0).toInt();
        if (k < 0 || k >= list.size())
            outOfBounds(k);
        return ValueOf(list.at(k));
    });
}

void formMembers(const std::shared_ptr<C> &cls)
{
    auto form = [](QObject *o) { return must<TScriptForm>(o, "script form"); };
    method(cls, "function ShowModal: Integer", [form](QObject *o, P &) { return TScriptValue(qint64(form(o)->ShowModal())); });
    method(cls, "procedure Close", [](QObject *o, P &) {
        auto *f = qobject_cast<TScriptForm *>(o);
        if (f && f->IsModalShowing() && f->isVisible()) {
            // closing a modal form gives the cancel result unless the form refuses
            if (f->close() && f->ModalResult() == 0)
                f->SetModalResult(mrCancel);
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            w->close();
        }
        return none();
    });
    method(cls, "procedure Release", [](QObject *o, P &) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->hide();
        o->deleteLater();
        return none();
    });
    prop(cls, "ModalResult", "Integer", [form](QObject *o) { return TScriptValue(qint64(form(o)->ModalResult())); },
         [form](QObject *o, const TScriptValue &v) { form(o)->SetModalResult(int(v.toInt())); });
    prop(cls, "Position", "TPosition", [](QObject *o) { return TScriptValue(o->property("kvPosition").toLongLong()); },
         [](QObject *o, const TScriptValue &v) {
             o->setProperty("kvPosition", v.toInt());
             auto *w = qobject_cast<QWidget *>(o);
             if (w && (v.toInt() == 4 || v.toInt() == 5 || v.toInt() == 6 || v.toInt() == 7)) {
                 if (QScreen *s = w->screen())
                     w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
             }
         });
    prop(cls, "KeyPreview", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvKeyPreview").toBool()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvKeyPreview", v.toBool()); });
    prop(cls, "BorderStyle", "TFormBorderStyle", [](QObject *o) { return TScriptValue(o->property("kvBorderStyle").toLongLong()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvBorderStyle", v.toInt()); });
    prop(cls, "ActiveControl", "TWinControl",
         [](QObject *o) {
             auto *w = qobject_cast<QWidget *>(o);
             QWidget *f = w ? w->focusWidget() : nullptr;
             return f ? ValueOf(f) : TScriptValue::object(0);
         },
         [](QObject *, const TScriptValue &v) {
             if (const qint64 h = v.toHandle())
                 if (auto *w = qobject_cast<QWidget *>(ObjectOf(h)))
                     w->setFocus(Qt::OtherFocusReason);
         });
}

// ReadOnly and MaxLength, of an editor and of its Properties alike; a
// control that cannot be read-only is disabled instead.
void editOptions(const std::shared_ptr<C> &cls)
{
    prop(cls, "ReadOnly", "Boolean",
         [](QObject *o) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 return TScriptValue(e->isReadOnly());
             if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                 return TScriptValue(m->isReadOnly());
             auto *w = qobject_cast<QWidget *>(o);
             return TScriptValue(w && !w->isEnabled());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setReadOnly(v.toBool());
             else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                 m->setReadOnly(v.toBool());
             else if (auto *w = qobject_cast<QWidget *>(o))
                 w->setEnabled(!v.toBool());
         });
    prop(cls, "MaxLength", "Integer",
         [](QObject *o) {
             auto *e = qobject_cast<QLineEdit *>(o);
             return TScriptValue(qint64(e && e->maxLength() != 32767 ? e->maxLength() : 0));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setMaxLength(v.toInt() > 0 ? int(qMin<qint64>(v.toInt(), 32767)) : 32767);
         });
}

void editMembers(const std::shared_ptr<C> &cls)
{
    editOptions(cls);
    method(cls, "procedure Clear", [](QObject *o, P &) {
        setTextOf(o, QString());
        return none();
    });
    method(cls, "procedure SelectAll", [](QObject *o, P &) {
        if (auto *e = qobject_cast<QLineEdit *>(o))
            e->selectAll();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            m->selectAll();
        return none();
    });
    // the numeric editors' value, and every editor's value as a variant; the
    // user types numbers as everywhere in the program, and an empty editor is 0
    prop(cls, "Value", "Double",
         [](QObject *o) {
             const QString text = textOf(o);
             double d = 0;
             if (!text.trimmed().isEmpty() && !FormatSettings::display().tryParseEntry(text, d))
                 throw EScriptError(NotANumberMessage(text), QStringLiteral("EConvertError"));
             return TScriptValue(d);
         },
         [](QObject *o, const TScriptValue &v) { setTextOf(o, v.isNumeric() ? scriptFloatToStr(v.toFloat()) : v.toString()); });
    prop(cls, "EditValue", "Variant", [](QObject *o) { return TScriptValue(textOf(o)); },
         [](QObject *o, const TScriptValue &v) { setTextOf(o, v.toString()); });
    propertiesMember(cls);
    prop(cls, "PasswordChar", "Char",
         [](QObject *o) {
             auto *e = qobject_cast<QLineEdit *>(o);
             return TScriptValue(e && e->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setEchoMode(v.toString().isEmpty() || v.toString().at(0).unicode() == 0 ? QLineEdit::Normal : QLineEdit::Password);
         });
}

void stringsMembers(const std::shared_ptr<C> &cls, const char *name)
{
    prop(cls, name, "TStrings", [](QObject *o) { return TScriptValue::object(itemsHandle(o)); },
         [](QObject *o, const TScriptValue &v) {
             // Items := AList copies the texts
             TScriptObject *src = TScriptObjects::get(v.toHandle());
             auto *list = scriptInstance<TScriptStringList>(src);
             if (auto *ws = dynamic_cast<TWidgetStrings *>(list))
                 ws->pull();
             TWidgetStrings::write(o, list->Items);
         });
}

void itemIndexMember(const std::shared_ptr<C> &cls)
{
    prop(cls, "ItemIndex", "Integer",
         [](QObject *o) {
             if (auto *c = qobject_cast<QComboBox *>(o))
                 return TScriptValue(qint64(c->currentIndex()));
             if (auto *l = qobject_cast<QListWidget *>(o))
                 return TScriptValue(qint64(l->currentRow()));
             if (auto *g = qobject_cast<TOptionGroup *>(o))
                 return TScriptValue(qint64(g->ItemIndex()));
             return TScriptValue(qint64(-1));
         },
         [](QObject *o, const TScriptValue &v) {
             const int i = int(std::clamp<qint64>(v.toInt(), -1, 1 << 30));
             if (auto *c = qobject_cast<QComboBox *>(o)) {
                 if (i >= c->count())
                     outOfBounds(i);
                 c->setCurrentIndex(i);
             } else if (auto *l = qobject_cast<QListWidget *>(o)) {
                 l->setCurrentRow(i);
             } else if (auto *g = qobject_cast<TOptionGroup *>(o)) {
                 g->SetItemIndex(i);
             }
         });
}

void buttonMembers(const std::shared_ptr<C> &cls)
{
    prop(cls, "ModalResult", "Integer", [](QObject *o) { return TScriptValue(o->property("kvModalResult").toLongLong()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvModalResult", v.toInt()); });
    prop(cls, "Default", "Boolean",
         [](QObject *o) {
             auto *b = qobject_cast<QPushButton *>(o);
             return TScriptValue(b && b->isDefault());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QPushButton *>(o))
                 b->setDefault(v.toBool());
         });
    prop(cls, "Cancel", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvCancel").toBool()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvCancel", v.toBool()); });
    method(cls, "procedure Click", [](QObject *o, P &) {
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->click();
        return none();
    });
}

void checkMembers(const std::shared_ptr<C> &cls)
{
    prop(cls, "Checked", "Boolean",
         [](QObject *o) {
             auto *b = qobject_cast<QAbstractButton *>(o);
             return TScriptValue(b && b->isChecked());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QAbstractButton *>(o))
                 b->setChecked(v.toBool());
         });
    prop(cls, "State", "TCheckBoxState",
         [](QObject *o) {
             auto *b = qobject_cast<QCheckBox *>(o);
             return TScriptValue(qint64(!b ? 0 : b->checkState() == Qt::Checked ? 1 : b->checkState() == Qt::PartiallyChecked ? 2 : 0));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QCheckBox *>(o)) {
                 b->setTristate(v.toInt() == 2 || b->isTristate());
                 b->setCheckState(v.toInt() == 1 ? Qt::Checked : v.toInt() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
             }
         });
}

void pageMembers(const std::shared_ptr<C> &pages, const std::shared_ptr<C> &sheet)
{
    auto tabs = [](QObject *o) { return must<QTabWidget>(o, "page control"); };
    prop(pages, "ActivePageIndex", "Integer", [tabs](QObject *o) { return TScriptValue(qint64(tabs(o)->currentIndex())); },
         [tabs](QObject *o, const TScriptValue &v) { tabs(o)->setCurrentIndex(int(std::clamp<qint64>(v.toInt(), -1, 1 << 30))); });
    prop(pages, "PageCount", "Integer", [tabs](QObject *o) { return TScriptValue(qint64(tabs(o)->count())); });
    prop(pages, "ActivePage", "TTabSheet",
         [tabs](QObject *o) {
             QWidget *w = tabs(o)->currentWidget();
             return w ? ValueOf(w) : TScriptValue::object(0);
         },
         [tabs](QObject *o, const TScriptValue &v) {
             if (auto *w = qobject_cast<QWidget *>(ObjectOf(v.toHandle())))
                 tabs(o)->setCurrentWidget(w);
         });
    pages->addIndexedProperty(QStringLiteral("Pages"), 1, QStringLiteral("TTabSheet"), [tabs](O *o, C *, const N &, const P &i) {
        QTabWidget *t = tabs(componentOf(o));
        const qint64 k = i.at(0).toInt();
        if (k < 0 || k >= t->count())
            outOfBounds(k);
        return ValueOf(t->widget(int(k)));
    });
    auto owner = [](QObject *o) {
        auto *w = qobject_cast<QWidget *>(o);
        return w && w->parentWidget() ? qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()) : nullptr;
    };
    prop(sheet, "PageIndex", "Integer", [owner](QObject *o) {
        QTabWidget *t = owner(o);
        return TScriptValue(qint64(t ? t->indexOf(static_cast<QWidget *>(o)) : -1));
    });
    prop(sheet, "TabVisible", "Boolean",
         [owner](QObject *o) {
             QTabWidget *t = owner(o);
             return TScriptValue(t ? t->isTabVisible(t->indexOf(static_cast<QWidget *>(o))) : false);
         },
         [owner](QObject *o, const TScriptValue &v) {
             if (QTabWidget *t = owner(o))
                 t->setTabVisible(t->indexOf(static_cast<QWidget *>(o)), v.toBool());
         });
    prop(sheet, "PageControl", "TPageControl", [owner](QObject *o) {
        QTabWidget *t = owner(o);
        return t ? ValueOf(t) : TScriptValue::object(0);
    });
}

void dateMembers(const std::shared_ptr<C> &cls)
{
    auto edit = [](QObject *o) { return must<QDateTimeEdit>(o, "date edit"); };
    prop(cls, "Date", "TDateTime", [edit](QObject *o) { return TScriptValue::date(DateTimeConv::fromDate(edit(o)->date())); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDate(dateTimeOf(v).date()); });
    prop(cls, "Time", "TDateTime",
         [edit](QObject *o) { return TScriptValue::date(edit(o)->time().msecsSinceStartOfDay() / 86400000.0); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setTime(dateTimeOf(v).time()); });
    prop(cls, "DateTime", "TDateTime", [edit](QObject *o) { return dateValue(edit(o)->dateTime()); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDateTime(dateTimeOf(v)); });
    prop(cls, "EditValue", "Variant", [edit](QObject *o) { return dateValue(edit(o)->dateTime()); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDateTime(dateTimeOf(v)); });
    propertiesMember(cls);
}

void listBoxMembers(const std::shared_ptr<C> &cls)
{
    auto list = [](QObject *o) { return must<QListWidget>(o, "list box"); };
    prop(cls, "Count", "Integer", [list](QObject *o) { return TScriptValue(qint64(list(o)->count())); });
    prop(cls, "MultiSelect", "Boolean",
         [list](QObject *o) { return TScriptValue(list(o)->selectionMode() == QAbstractItemView::MultiSelection); },
         [list](QObject *o, const TScriptValue &v) {
             list(o)->setSelectionMode(v.toBool() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
         });
    prop(cls, "SelCount", "Integer", [list](QObject *o) { return TScriptValue(qint64(list(o)->selectedItems().size())); });
    cls->addIndexedProperty(
        QStringLiteral("Selected"), 1, QStringLiteral("Boolean"),
        [list](O *o, C *, const N &, const P &i) {
            QListWidgetItem *item = list(componentOf(o))->item(int(i.at(0).toInt()));
            if (!item)
                outOfBounds(i.at(0).toInt());
            return TScriptValue(item->isSelected());
        },
        [list](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            QListWidgetItem *item = list(componentOf(o))->item(int(i.at(0).toInt()));
            if (!item)
                outOfBounds(i.at(0).toInt());
            item->setSelected(v.toBool());
        });
    method(cls, "procedure Clear", [list](QObject *o, P &) {
        list(o)->clear();
        return none();
    });
}

void optionGroupMembers(const std::shared_ptr<C> &cls, bool check)
{
    auto group = [](QObject *o) { return must<TOptionGroup>(o, "option group"); };
    prop(cls, "Columns", "Integer", [group](QObject *o) { return TScriptValue(qint64(group(o)->Columns())); },
         [group](QObject *o, const TScriptValue &v) { group(o)->SetColumns(int(std::clamp<qint64>(v.toInt(), 1, 64))); });
    propertiesMember(cls);
    if (!check)
        return;
    // read only, as the check group's set of checked items
    prop(cls, "Checked", "integer", [group](QObject *o) { return TScriptValue(checkedSet(group(o))); });
    cls->addIndexedProperty(
        QStringLiteral("States"), 1, QStringLiteral("Integer"),
        [group](O *o, C *, const N &, const P &i) {
            QAbstractButton *b = group(componentOf(o))->Button(int(i.at(0).toInt()));
            if (!b)
                outOfBounds(i.at(0).toInt());
            return TScriptValue(qint64(b->isChecked() ? 1 : 0));
        },
        [group](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            QAbstractButton *b = group(componentOf(o))->Button(int(i.at(0).toInt()));
            if (!b)
                outOfBounds(i.at(0).toInt());
            b->setChecked(v.toInt() == 1);
        });
}

void timerMembers(const std::shared_ptr<C> &cls)
{
    prop(cls, "Interval", "Integer",
         [](QObject *o) { return TScriptValue(qint64(qobject_cast<QTimer *>(o) ? qobject_cast<QTimer *>(o)->interval() : 0)); },
         [](QObject *o, const TScriptValue &v) {
             if (auto *t = qobject_cast<QTimer *>(o))
                 t->setInterval(int(std::clamp<qint64>(v.toInt(), 0, 1 << 30)));
         });
}

void progressMembers(const std::shared_ptr<C> &cls)
{
    auto bar = [](QObject *o) { return must<QProgressBar>(o, "progress bar"); };
    prop(cls, "Position", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->value())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setValue(int(v.toInt())); });
    prop(cls, "Min", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->minimum())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setMinimum(int(v.toInt())); });
    prop(cls, "Max", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->maximum())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setMaximum(int(v.toInt())); });
}

void fontMembers(const std::shared_ptr<C> &cls)
{
    auto target = [](QObject *o) { return must<QWidget>(o, "control with a font"); };
    prop(cls, "Name", "String", [target](QObject *o) { return TScriptValue(target(o)->font().family()); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             f.setFamily(v.toString());
             target(o)->setFont(f);
         });
    prop(cls, "Size", "Integer", [target](QObject *o) { return TScriptValue(qint64(target(o)->font().pointSize())); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             f.setPointSize(int(std::clamp<qint64>(v.toInt(), 1, 200)));
             target(o)->setFont(f);
         });
    prop(cls, "Height", "Integer", [target](QObject *o) { return TScriptValue(qint64(-target(o)->font().pixelSize())); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             f.setPixelSize(int(std::clamp<qint64>(std::llabs(v.toInt()), 1, 200)));
             target(o)->setFont(f);
         });
    prop(cls, "Color", "TColor", [](QObject *o) { return TScriptValue(o->property("kvFontColor").toLongLong()); },
         [target](QObject *o, const TScriptValue &v) {
             o->setProperty("kvFontColor", v.isString() ? 0 : v.toInt());
             const QColor c = colorFromValue(v);
             if (!c.isValid())
                 return;
             QPalette pal = target(o)->palette();
             pal.setColor(QPalette::WindowText, c);
             pal.setColor(QPalette::Text, c);
             pal.setColor(QPalette::ButtonText, c);
             target(o)->setPalette(pal);
         });
    // a set of fsBold (0), fsItalic (1), fsUnderline (2), fsStrikeOut (3)
    prop(cls, "Style", "TFontStyles",
         [target](QObject *o) {
             const QFont f = target(o)->font();
             TScriptValueList set;
             if (f.bold())
                 set << TScriptValue(qint64(0));
             if (f.italic())
                 set << TScriptValue(qint64(1));
             if (f.underline())
                 set << TScriptValue(qint64(2));
             if (f.strikeOut())
                 set << TScriptValue(qint64(3));
             return TScriptValue::array(set);
         },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             QList<qint64> members;
             if (v.isArray())
                 for (const TScriptValue &m : v.items())
                     members << m.toInt();
             f.setBold(members.contains(0));
             f.setItalic(members.contains(1));
             f.setUnderline(members.contains(2));
             f.setStrikeOut(members.contains(3));
             target(o)->setFont(f);
         });
}

void propertiesMembers(const std::shared_ptr<C> &cls)
{
    for (const char *e : kPropertyEvents)
        cls->addEvent(QString::fromLatin1(e));
    editOptions(cls);
    prop(cls, "Items", "TStrings", [](QObject *o) { return TScriptValue::object(itemsHandle(o)); });
    prop(cls, "Columns", "Integer",
         [](QObject *o) {
             auto *g = qobject_cast<TOptionGroup *>(o);
             return TScriptValue(qint64(g ? g->Columns() : 1));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *g = qobject_cast<TOptionGroup *>(o))
                 g->SetColumns(int(std::clamp<qint64>(v.toInt(), 1, 64)));
         });
    prop(cls, "ShowTime", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvShowTime").toBool()); },
         [](QObject *o, const TScriptValue &v) {
             o->setProperty("kvShowTime", v.toBool());
             if (auto *d = qobject_cast<QDateEdit *>(o))
                 d->setDisplayFormat(v.toBool() ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
         });
}

// TStrings: TStringList's members, each reading the widget's texts first and
// writing them back afterwards.
std::shared_ptr<C> stringsClass()
{
    const std::shared_ptr<C> list = TScriptStringList::scriptClass();
    auto cls = std::make_shared<C>(QStringLiteral("TStrings"), list);
    auto pullAll = [](O *o, const P &params) {
        if (auto *ws = dynamic_cast<TWidgetStrings *>(o))
            ws->pull();
        for (const TScriptValue &v : params)
            if (v.isObject() && TScriptObjects::isAlive(v.rawInt()))
                if (auto *other = dynamic_cast<TWidgetStrings *>(TScriptObjects::get(v.rawInt())))
                    other->pull();
    };
    auto pushBack = [](O *o) {
        if (auto *ws = dynamic_cast<TWidgetStrings *>(o))
            ws->push();
    };
    for (const TScriptMethod &m : list->ownMethods()) {
        if (m.Sig.IsConstructor)
            continue;
        TScriptCallHandler h = m.Handler;
        cls->addMethod(m.Sig, [h, pullAll, pushBack](O *o, C *c, const N &n, P &p) {
            pullAll(o, p);
            TScriptValue r = h(o, c, n, p);
            pushBack(o);
            return r;
        });
    }
    for (const TScriptProperty &p : list->ownProperties()) {
        TScriptGetHandler get = p.Getter;
        TScriptSetHandler set;
        if (p.Setter) {
            TScriptSetHandler inner = p.Setter;
            set = [inner, pullAll, pushBack](O *o, C *c, const N &n, const P &i, const TScriptValue &v) {
                pullAll(o, {v});
                inner(o, c, n, i, v);
                pushBack(o);
            };
        }
        auto getter = [get, pullAll](O *o, C *c, const N &n, const P &i) {
            pullAll(o, {});
            return get(o, c, n, i);
        };
        if (p.IndexCount > 0)
            cls->addIndexedProperty(p.Name, p.IndexCount, p.TypeName, getter, set, list->isDefaultProperty(p.Name.toUpper()));
        else
            cls->addProperty(p.Name, p.TypeName, getter, set);
    }
    return cls;
}

struct Library {
    ClassMap Classes;
    QList<std::shared_ptr<C>> Ordered;
    QHash<int, std::shared_ptr<C>> Properties; // by kind
};

const Library &library()
{
    static const Library lib = [] {
        InstallGlobals(); // the enumerations' names come first
        Library l;
        auto add = [&l](const std::shared_ptr<C> &c) { l.Ordered << c; };
        add(stringsClass());
        l.Classes.insert(QStringLiteral("TSTRINGS"), l.Ordered.back());
        auto font = make(l.Classes, QStringLiteral("TFont"), QStringLiteral("TObject"));
        fontMembers(font);
        add(font);
        auto customProps = make(l.Classes, QStringLiteral("TcxCustomEditProperties"), QStringLiteral("TObject"));
        propertiesMembers(customProps);
        add(customProps);
        const struct {
            const char *name;
            Kind kind;
        } propertyClasses[] = {{"TcxTextEditProperties", Kind::Edit},       {"TcxButtonEditProperties", Kind::ButtonEdit},
                               {"TcxComboBoxProperties", Kind::ComboBox},   {"TcxRadioGroupProperties", Kind::RadioGroup},
                               {"TcxCheckGroupProperties", Kind::CheckGroup}, {"TcxDateEditProperties", Kind::DateEdit},
                               {"TcxCheckBoxProperties", Kind::CheckBox},   {"TcxMemoProperties", Kind::Memo}};
        for (const auto &pc : propertyClasses) {
            auto c = make(l.Classes, QString::fromLatin1(pc.name), QStringLiteral("TcxCustomEditProperties"));
            l.Properties.insert(int(pc.kind), c);
            add(c);
        }
        for (const ClassEntry &e : classTable()) {
            const QString name = QString::fromLatin1(e.Name);
            auto cls = make(l.Classes, name, QString::fromLatin1(e.Ancestor));
            add(cls);
            if (name == u"TComponent")
                componentMembers(cls);
            else if (name == u"TControl")
                controlMembers(cls);
            const bool root = QString::fromLatin1(e.Ancestor).startsWith(u'T')
                && kindOfClass(QString::fromLatin1(e.Ancestor)) != e.ComponentKind;
            if (!root)
                continue; // a descendant of a class of the same kind has its members already
            switch (e.ComponentKind) {
            case Kind::Form: formMembers(cls); break;
            case Kind::Edit:
            case Kind::Memo: editMembers(cls); break;
            case Kind::Button: buttonMembers(cls); break;
            case Kind::CheckBox:
            case Kind::RadioButton: checkMembers(cls); break;
            case Kind::ComboBox:
                stringsMembers(cls, "Items");
                itemIndexMember(cls);
                propertiesMember(cls);
                break;
            case Kind::ListBox:
                stringsMembers(cls, "Items");
                itemIndexMember(cls);
                listBoxMembers(cls);
                break;
            case Kind::RadioGroup:
            case Kind::CheckGroup:
                stringsMembers(cls, "Items");
                itemIndexMember(cls);
                optionGroupMembers(cls, e.ComponentKind == Kind::CheckGroup);
                break;
            case Kind::DateEdit:
            case Kind::TimeEdit: dateMembers(cls); break;
            case Kind::Timer: timerMembers(cls); break;
            case Kind::ProgressBar: progressMembers(cls); break;
            default: break;
            }
            if (e.ComponentKind == Kind::Memo)
                stringsMembers(cls, "Lines");
            if (e.ComponentKind == Kind::CheckBox)
                propertiesMember(cls);
        }
        auto pages = l.Classes.value(QStringLiteral("TPAGECONTROL")), cxPages = l.Classes.value(QStringLiteral("TCXPAGECONTROL"));
        auto sheet = l.Classes.value(QStringLiteral("TTABSHEET")), cxSheet = l.Classes.value(QStringLiteral("TCXTABSHEET"));
        pageMembers(pages, sheet);
        pageMembers(cxPages, cxSheet);
        // constructors: a component made by a script, owned by AOwner
        for (const ClassEntry &e : classTable()) {
            auto cls = l.Classes.value(QString::fromLatin1(e.Name).toUpper());
            const Kind kind = e.ComponentKind;
            const QString className = QString::fromLatin1(e.Name);
            const std::weak_ptr<C> weak = cls;
            cls->addConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                                [kind, className, weak](O *, C *, const N &, P &p) {
                                    const qint64 h = p.value(0).toHandle();
                                    QObject *owner = h ? ObjectOf(h) : nullptr;
                                    QObject *made = createComponent(kind, owner);
                                    SetClassName(made, className);
                                    if (auto *w = qobject_cast<QWidget *>(made); w && !w->isWindow())
                                        w->hide(); // shown once it has a parent of its own choosing
                                    if (auto *f = qobject_cast<TScriptForm *>(formOf(owner)))
                                        f->Components << made;
                                    return ValueOf(made);
                                });
        }
        return l;
    }();
    return lib;
}
} // namespace

std::shared_ptr<TScriptClass> ScriptClass(const QString &className)
{
    return library().Classes.value(className.toUpper());
}

std::shared_ptr<TScriptClass> propertiesClassFor(Kind kind)
{
    const Library &l = library();
    return l.Properties.value(int(kind), l.Properties.value(int(Kind::Edit)));
}

void InstallClasses(TScriptEngine &engine)
{
    InstallGlobals();
    for (const std::shared_ptr<C> &cls : library().Ordered)
        if (!engine.Find(cls->name()))
            engine.AddClass(cls);
}

} // namespace ScriptUi
