// The members of the component classes: their properties and methods.
#include "DateTime.h"
#include "FormatSettings.h"
#include "Grid.h"
#include "InputDialogs.h"
#include "ScriptUiMembers.h"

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
namespace Members {
QString textOf(QObject *obj)
{
    // The text is read from what the widget shows, so what a person typed is seen too. The types
    // are tried from specific to general, and kvCaption answers for those without a text of their
    // own, such as panels.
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
        // A page of a tab widget sits in an inner stack, so the tab widget is its grandparent and
        // not its parent. The caption of a page is the text on its tab.
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int i = tabs->indexOf(w);
            if (i >= 0)
                return tabs->tabText(i);
        }
    }
    return obj->property("kvCaption").toString();
}

namespace {
// What a script (or the form file) last wrote into an editor.
const char kWrittenText[] = "kvWrittenText";
// The separators in force when the text was written. They are needed to read it back correctly
// after the process has switched to another pair.
const char kWrittenDecimal[] = "kvWrittenDecimal";
const char kWrittenThousand[] = "kvWrittenThousand";
// The number behind the text when setNumberOf() wrote it; invalid when only a text was written.
const char kWrittenNumber[] = "kvWrittenNumber";

// The widgets a person can type into and for which the written text is remembered. Combo boxes are
// not among them.
bool isEditor(const QObject *obj)
{
    return qobject_cast<const QLineEdit *>(obj) || qobject_cast<const QPlainTextEdit *>(obj);
}
} // namespace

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
        // In a combo with a fixed list a text that is not among the items gives -1, which clears
        // the selection.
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
    // Kept for every object, also where the widget shows the text itself. A page captioned before
    // it has a page control gets its tab text from here when the Parent setter calls addTab().
    obj->setProperty("kvCaption", text);
    if (isEditor(obj)) {
        // Written with the process's separators of this moment, which a
        // template run switches: Value reads the text back with them.
        const FormatSettings &fs = FormatSettings::global();
        obj->setProperty(kWrittenText, text);
        obj->setProperty(kWrittenDecimal, fs.DecimalSeparator);
        obj->setProperty(kWrittenThousand, fs.ThousandSeparator);
        // A plain text cancels the number of an earlier write. Otherwise readWrittenNumber() would
        // answer with the old number for the new text.
        obj->setProperty(kWrittenNumber, QVariant());
    }
}

void setNumberOf(QObject *obj, double value, const QString &text)
{
    // The text must be set first, because setTextOf() clears the stored number. With both stored,
    // a third shown as "0,33" reads back as the full 0.3333… and not as 0.33.
    setTextOf(obj, text);
    if (isEditor(obj))
        obj->setProperty(kWrittenNumber, value);
}

// Has three answers: no value when the text is not the one last written, true with `value` filled
// when it could be read, and false when it was written by the program but is not a number.
std::optional<bool> readWrittenNumber(QObject *obj, const QString &text, double &value)
{
    const QVariant written = obj->property(kWrittenText);
    const auto *edit = qobject_cast<QLineEdit *>(obj);
    // The text must be unchanged, and a line edit must not be marked as modified. setText() resets
    // that mark, so typing the same digits again over a written text still counts as typed.
    if (!written.isValid() || written.toString() != text || (edit && edit->isModified()))
        return std::nullopt; // a person typed it
    const QVariant number = obj->property(kWrittenNumber);
    // The exact number comes before any parsing, so digits that the display rounded away are not
    // lost.
    if (number.isValid()) {
        value = number.toDouble();
        return true;
    }
    const FormatSettings then{obj->property(kWrittenDecimal).value<QChar>(), obj->property(kWrittenThousand).value<QChar>()};
    // The engine's own texts of then (FloatToStr writes "1E20") read as its
    // StrToFloat reads them; a text the script wrote with the program's own
    // pair ("2,5") reads as well.
    return then.tryParseWritten(text, value) || scriptTryStrToFloat(text, value, then)
           || FormatSettings::display().tryParseWritten(text, value);
}

void prop(const std::shared_ptr<C> &cls, const char *name, const char *type, std::function<TScriptValue(QObject *)> get,
          std::function<void(QObject *, const TScriptValue &)> set)
{
    // Stays empty for a read-only property such as Owner or Font. Wrapping an empty function would
    // give a setter that looks usable and fails when it is called.
    TScriptSetHandler setter;
    if (set)
        setter = [set](O *o, C *, const N &, const P &, const TScriptValue &v) { set(componentOf(o), v); };
    // componentOf() runs before `get`, so a freed component raises its script error there and the
    // getters are handed an existing object. The functions are captured by value because they are
    // called long after this one has returned.
    cls->addProperty(QString::fromLatin1(name), QString::fromLatin1(type),
                     [get](O *o, C *, const N &, const P &) { return get(componentOf(o)); }, setter);
}

void method(const std::shared_ptr<C> &cls, const char *signature, std::function<TScriptValue(QObject *, P &)> fn)
{
    // The parameters go to `fn` by reference, so a method can also write to them.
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

// Aligned children (alTop … alClient) fill their parent in the window
// library's order whenever it changes size.
class AlignFilter : public QObject {
public:
    using QObject::QObject;
    static void arrange(QWidget *parent)
    {
        // The room still free. The aligned children cut their strips from it one after another,
        // and the passes below decide who comes first.
        QRect free = parent->contentsRect();
        // The contents rectangle of a group box includes its title, so one line of text is left
        // out at the top.
        if (auto *box = qobject_cast<QGroupBox *>(parent))
            free.setTop(free.top() + box->fontMetrics().height());
        const QObjectList children = parent->children();
        // Top and bottom are placed in pass 1, left and right in pass 3 and the filling ones in
        // pass 5; passes 2 and 4 match nothing. In a 200 by 100 parent, a top child 20 high and a
        // left child 50 wide leave 150 by 80 at (50, 20) for the client.
        for (int pass : {1, 2, 3, 4, 5}) {
            for (QObject *c : children) {
                auto *w = qobject_cast<QWidget *>(c);
                // Hidden children take no room, and windows that merely have this parent are not
                // laid out in it.
                if (!w || w->isHidden() || w->isWindow())
                    continue;
                const int align = w->property("kvAlign").toInt();
                // An unaligned child gets 0, which equals no pass, so it keeps its place.
                const int order = align == 1 || align == 2 ? 1 : align == 3 || align == 4 ? 3 : align == 5 ? 5 : 0;
                if (order != pass)
                    continue;
                const int h = w->height(), wd = w->width();
                switch (align) {
                case 1: w->setGeometry(free.left(), free.top(), free.width(), h); free.setTop(free.top() + h); break;
                // QRect::bottom() is the last row inside, not the one after it, hence the + 1.
                // With rows 0 to 99 and a height of 20 the child starts at 80, and the free room
                // then ends at 79. The right side below works the same way.
                case 2: w->setGeometry(free.left(), free.bottom() - h + 1, free.width(), h); free.setBottom(free.bottom() - h); break;
                case 3: w->setGeometry(free.left(), free.top(), wd, free.height()); free.setLeft(free.left() + wd); break;
                case 4: w->setGeometry(free.right() - wd + 1, free.top(), wd, free.height()); free.setRight(free.right() - wd); break;
                // The free room is not reduced here, so several children with alignment 5 lie on
                // top of each other in the same rectangle.
                case 5: w->setGeometry(free); break;
                default: break;
                }
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because setAlign() installs the filter on widgets only. Returning false
        // lets the parent handle the event as usual.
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
    // One filter serves all aligned children of a parent, and the mark keeps a second one from
    // being installed. The filter is a child of the parent and is deleted with it.
    if (!parent->property("kvAlignFilter").toBool()) {
        parent->setProperty("kvAlignFilter", true);
        parent->installEventFilter(new AlignFilter(parent));
    }
    // Laid out at once, since a new alignment does not by itself resize the parent and so would
    // not reach the filter.
    AlignFilter::arrange(parent);
}

TScriptValue dateValue(const QDateTime &dt)
{
    return TScriptValue::date(DateTimeConv::fromDateTime(dt));
}

QDateTime dateTimeOf(const TScriptValue &v)
{
    // A string in the form "31.12.2024" becomes that day at midnight. Other strings, and all
    // numbers, go through toFloat() as a date number.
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
    // Items 0 and 2 checked give 2 + 8 = 10. Bit 0 is never used, so no set of items can be
    // mistaken for -1. Position 62 already takes the highest of the 64 bits, so the loop stops
    // there.
    for (int i = 0; i < group->Count() && i < 63; ++i)
        if (group->Button(i)->isChecked())
            bits |= quint64(2) << i;
    return bits == 0 ? -1 : qint64(bits);
}

} // namespace Members

using namespace Members;


// ---- classes ---------------------------------------------------------------------------

namespace {
// Registered on TComponent and inherited from there, so a procedure can be bound to any of these
// names on any component, also where the widget has no such event.
const char *const kEvents[] = {"OnClick", "OnDblClick", "OnEnter", "OnExit", "OnChange", "OnKeyPress", "OnKeyDown",
                               "OnKeyUp", "OnMouseDown", "OnMouseUp", "OnMouseMove", "OnResize", "OnShow", "OnClose",
                               "OnCloseQuery", "OnCreate", "OnDestroy", "OnActivate", "OnDeactivate", "OnPaint",
                               "OnTimer", "OnSelect", "OnCloseUp", "OnDropDown", "OnHide"};

using ClassMap = QHash<QString, std::shared_ptr<C>>;

std::shared_ptr<C> make(ClassMap &map, const QString &name, const QString &ancestor)
{
    // Looks first among the classes made so far and then in the global unit, where TObject comes
    // from. The keys are upper case because class names are compared without regard to case; the
    // new class is entered at once for its own descendants.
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
        // A form is its own result here and so has no owner; it answers with the empty object, as
        // does a component that is on no form.
        QWidget *f = formOf(o);
        return f && f != o ? ValueOf(f) : TScriptValue::object(0);
    });
    // The one list behind ComponentCount, Components, FindComponent and the member lookup, so
    // count and index agree. A form answers with the components it owns, at whatever depth they
    // sit; other objects answer with their direct named children, without Qt's inner widgets.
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
                                // Indexes start at 0. The check is done on the 64-bit value,
                                // before it is used as a list position.
                                if (k < 0 || k >= list.size())
                                    outOfBounds(k);
                                return ValueOf(list.at(k));
                            });
    // the components a component owns are its members too ("Self.Button1")
    cls->setMemberResolver([components](O *o, const QString &name, TScriptValue &out) {
        // Does not go through componentOf(), which would raise. A part or a freed component just
        // leaves the name unresolved.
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
        // A name that is not found gives the empty object, not an error, so a script can test the
        // result.
        return TScriptValue::object(0);
    });
    // a component a script frees goes with its window
    method(cls, "procedure Free", [](QObject *o, P &) {
        // Hidden right away, because deleteLater() leaves the object in place until control is
        // back in the event loop. That delay lets a button's handler free the button itself.
        if (auto *w = qobject_cast<QWidget *>(o))
            w->hide();
        o->deleteLater();
        // The handle dies at once, so further use by the script raises an error although the
        // widget still exists. When the widget is destroyed later, release() finds the handle dead
        // and skips it.
        TScriptObjects::free(HandleOf(o));
        return none();
    });
}

void controlMembers(const std::shared_ptr<C> &cls)
{
    // `cls` is captured by reference, which is fine only because this helper is used within the
    // function. The handlers it registers stay on and capture just `which`.
    auto geometry = [&cls](const char *name, int which) {
        prop(cls, name, "Integer",
             [which](QObject *o) {
                 auto *w = qobject_cast<QWidget *>(o);
                 if (!w)
                     return TScriptValue(qint64(0));
                 // A window is measured with its frame, a child without one and relative to its
                 // parent.
                 const QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
                 return TScriptValue(qint64(which == 0 ? g.x() : which == 1 ? g.y() : which == 2 ? g.width() : g.height()));
             },
             [which](QObject *o, const TScriptValue &v) {
                 auto *w = qobject_cast<QWidget *>(o);
                 if (!w)
                     return;
                 // Limited while still a 64-bit number, so that a huge value from a script cannot
                 // wrap around when it becomes an int.
                 const int n = int(std::clamp<qint64>(v.toInt(), -100000, 100000));
                 // resize() sets the size without the frame, so for a window the frame is taken
                 // off first. If it is 400 wide inside and 416 with its frame, Width = 500 resizes
                 // the inside to 484. move() already counts the frame, so positions need no
                 // correction.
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
    // The width without the frame, also for windows. For a child control it equals Width.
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
             // A control on a form that is not shown yet counts as visible unless it was hidden
             // itself; isVisible() would say no until the form appears. For a window the question
             // is whether it is on screen.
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
             // A timer has no widget state, so Enabled means running. Setting it to true on a
             // running timer starts its interval over.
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
    // The same text as Caption, through the same two functions, so a control answers to both
    // names.
    prop(cls, "Text", "String", [](QObject *o) { return TScriptValue(textOf(o)); },
         [](QObject *o, const TScriptValue &v) { setTextOf(o, v.toString()); });
    prop(cls, "Color", "TColor", [](QObject *o) { return TScriptValue(o->property("kvColor").toLongLong()); },
         [](QObject *o, const TScriptValue &v) {
             o->setProperty("kvColor", v.isString() ? 0 : v.toInt());
             auto *w = qobject_cast<QWidget *>(o);
             const QColor c = colorFromValue(v);
             // System colours and unknown names come out invalid and leave the look alone. Window
             // colours panels and labels, Base the text area of editors. A child widget does not
             // normally paint its own background, so it is told to fill it.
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
             // Handle 0 takes the control out of its parent. A handle of something that is not a
             // widget is refused before anything has changed.
             auto *parent = h ? qobject_cast<QWidget *>(ObjectOf(h)) : nullptr;
             if (h && !parent)
                 throw EScriptError(QStringLiteral("Parent must be a control"), QStringLiteral("EInvalidCast"));
             if (auto *tabs = parent ? qobject_cast<QTabWidget *>(parent) : nullptr) {
                 // addTab() puts the page into the tab widget's inner stack by itself and needs
                 // the tab text now, so the caption set earlier is passed along.
                 tabs->addTab(w, textOf(w));
             } else {
                 // setParent() moves the widget to the corner of its new parent and hides it, so
                 // the position is saved and restored and the widget shown again. This is also
                 // where a control made by a script first appears, unless it is marked kvHidden.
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
    // All four only ask for a repaint, which Qt carries out when control returns to the event loop
    // and not during the call.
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
             // ClickFocus takes the control out of the tab order while a mouse click can still
             // give it the focus.
             if (auto *w = qobject_cast<QWidget *>(o); w && !v.toBool())
                 w->setFocusPolicy(Qt::ClickFocus);
         });
    auto controls = [](QObject *o) {
        QList<QWidget *> out;
        if (auto *w = qobject_cast<QWidget *>(o)) {
            QWidget *holder = w;
            // The pages of a tab widget are children of its inner stack, so they are taken from
            // the widget itself, in tab order.
            if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    out << tabs->widget(i);
                return out;
            }
            // Only direct children with a name count. Windows that have this control as their
            // parent and Qt's inner widgets are left out.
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
    // classFor() can give TForm to a parentless widget that is no TScriptForm, so members that
    // need the real form go through this checked cast. Close and Release also work on a plain
    // widget.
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
        // Unlike Free, this leaves the handle valid until the form is really deleted, so the rest
        // of the running handler can still use it.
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
             // The values 4 to 7 centre the window at once, with the size it has now; a later
             // change of size does not centre it again. On a free area of 1920 by 1040 starting at
             // 0, a 400 by 300 form goes to (759, 369).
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
             // focusWidget() remembers the child that last got the focus, so there is an answer
             // even while the window is not active.
             QWidget *f = w ? w->focusWidget() : nullptr;
             return f ? ValueOf(f) : TScriptValue::object(0);
         },
         [](QObject *, const TScriptValue &v) {
             if (const qint64 h = v.toHandle())
                 if (auto *w = qobject_cast<QWidget *>(ObjectOf(h)))
                     w->setFocus(Qt::OtherFocusReason);
         });
}

// Holds the script classes once for all engines. Classes finds them by upper-case name, Ordered
// keeps ancestors before their descendants for registration, and Properties finds the options
// class of an editor by its kind.
struct Library {
    ClassMap Classes;
    QList<std::shared_ptr<C>> Ordered;
    QHash<int, std::shared_ptr<C>> Properties; // by kind
};

const Library &library()
{
    // Built on the first call. ScriptClass() must not be used while this runs, because it would
    // enter the same initialisation again; lookups in here go to l.Classes instead.
    static const Library lib = [] {
        InstallGlobals(); // the enumerations' names come first
        Library l;
        auto add = [&l](const std::shared_ptr<C> &c) { l.Ordered << c; };
        add(stringsClass());
        // TStrings does not come from make(), so it is entered into the map by hand. Without this
        // ScriptClass() would not find it when itemsHandle() asks.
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
        // The members sit on the common base class. These descendants add a name of their own and
        // the link from a kind to its class.
        for (const auto &pc : propertyClasses) {
            auto c = make(l.Classes, QString::fromLatin1(pc.name), QStringLiteral("TcxCustomEditProperties"));
            l.Properties.insert(int(pc.kind), c);
            add(c);
        }
        for (const ClassEntry &e : classTable()) {
            const QString name = QString::fromLatin1(e.Name);
            auto cls = make(l.Classes, name, QString::fromLatin1(e.Ancestor));
            add(cls);
            // Whatever goes on TComponent and TControl is inherited by the classes further down
            // the table, so these two are filled once.
            if (name == u"TComponent")
                componentMembers(cls);
            else if (name == u"TControl")
                controlMembers(cls);
            // True for the first class of a kind on its branch. TcxTextEdit is an edit below a
            // plain component and gets the edit members; TcxMaskEdit below it is skipped.
            // TcxButtonEdit passes, since its kind differs from its ancestor's, but has no case
            // below and lives on the inherited edit members.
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
            // Memos share their case with the single-line edits, so what they have beyond them is
            // added here.
            if (e.ComponentKind == Kind::Memo)
                stringsMembers(cls, "Lines");
            // Check boxes share their case with radio buttons, which do not get this member.
            if (e.ComponentKind == Kind::CheckBox)
                propertiesMember(cls);
        }
        auto pages = l.Classes.value(QStringLiteral("TPAGECONTROL")), cxPages = l.Classes.value(QStringLiteral("TCXPAGECONTROL"));
        auto sheet = l.Classes.value(QStringLiteral("TTABSHEET")), cxSheet = l.Classes.value(QStringLiteral("TCXTABSHEET"));
        // Done after the loop because a page control and its sheet class need each other, and both
        // exist only now.
        pageMembers(pages, sheet);
        pageMembers(cxPages, cxSheet);
        // constructors: a component made by a script, owned by AOwner
        for (const ClassEntry &e : classTable()) {
            // Each class gets a constructor of its own, not an inherited one, because kind and
            // class name are fixed in the handler. With that of TEdit, a TMaskEdit would be made
            // under the wrong name.
            auto cls = l.Classes.value(QString::fromLatin1(e.Name).toUpper());
            const Kind kind = e.ComponentKind;
            const QString className = QString::fromLatin1(e.Name);
            const std::weak_ptr<C> weak = cls;
            cls->addConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                                [kind, className, weak](O *, C *, const N &, P &p) {
                                    const qint64 h = p.value(0).toHandle();
                                    QObject *owner = h ? ObjectOf(h) : nullptr;
                                    QObject *made = createComponent(kind, owner);
                                    // Has to come before ValueOf() below, since the class of a new
                                    // handle is chosen by this name.
                                    SetClassName(made, className);
                                    if (auto *w = qobject_cast<QWidget *>(made); w && !w->isWindow())
                                        w->hide(); // shown once it has a parent of its own choosing
                                    // Listed with the form the owner belongs to, so a control
                                    // created with a panel as its owner is still found by the
                                    // form's FindComponent.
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
    // An unknown name gives a null pointer; classFor() relies on that to fall back to TForm or
    // TComponent.
    return library().Classes.value(className.toUpper());
}

std::shared_ptr<TScriptClass> propertiesClassFor(Kind kind)
{
    const Library &l = library();
    // Kinds without an entry, such as the time edit, use the properties class of the text edit.
    return l.Properties.value(int(kind), l.Properties.value(int(Kind::Edit)));
}

void InstallClasses(TScriptEngine &engine)
{
    InstallGlobals();
    // Registered with ancestors first. A class the engine already has under the same name stays in
    // place, but descendants registered here keep the ancestor they were built with.
    for (const std::shared_ptr<C> &cls : library().Ordered)
        if (!engine.Find(cls->name()))
            engine.AddClass(cls);
}

} // namespace ScriptUi
