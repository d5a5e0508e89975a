/*
 * Ties widgets to the objects scripts see. A class table maps script class names to widget kinds,
 * and one registry keyed by object holds the handles of a component and of its items, properties
 * and font; they are made on demand and freed when the object is destroyed. Events travel the
 * other way: a Fire function looks up the procedure bound to a handle and calls it in its engine,
 * and an error goes to the message sink. The string lists copy between widget and script with
 * pull() and push(). The form class fires its own events from Qt's show, close and resize
 * handlers.
 */
#include "ScriptUi.h"

#include "Grid.h"
#include "InputDialogs.h"
#include "MessageSink.h"
#include "ScriptUiInternal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace ScriptUi {

// ---- classes and kinds -----------------------------------------------------

const QList<ClassEntry> &classTable()
{
    // An ancestor must stand above its descendants, because library() creates the classes in this
    // order and looks for the ancestor among those already made: TcxTextEdit has to come before
    // TcxMaskEdit. The kind matters for inheritance too. An entry with the same kind as its
    // ancestor gets no members of its own and lives on the inherited ones.
    static const QList<ClassEntry> table = {
        {"TComponent", Kind::Component, "TObject"},
        {"TControl", Kind::Component, "TComponent"},
        {"TWinControl", Kind::Component, "TControl"},
        {"TForm", Kind::Form, "TWinControl"},
        {"TLabel", Kind::Label, "TControl"},
        {"TcxLabel", Kind::Label, "TControl"},
        {"TStaticText", Kind::Label, "TWinControl"},
        {"TEdit", Kind::Edit, "TWinControl"},
        {"TMaskEdit", Kind::Edit, "TEdit"},
        {"TSpinEdit", Kind::Edit, "TEdit"},
        {"TcxTextEdit", Kind::Edit, "TWinControl"},
        {"TcxMaskEdit", Kind::Edit, "TcxTextEdit"},
        {"TcxCurrencyEdit", Kind::Edit, "TcxTextEdit"},
        {"TcxCalcEdit", Kind::Edit, "TcxTextEdit"},
        {"TcxSpinEdit", Kind::Edit, "TcxTextEdit"},
        {"TcxButtonEdit", Kind::ButtonEdit, "TcxTextEdit"},
        {"TMemo", Kind::Memo, "TWinControl"},
        {"TRichEdit", Kind::Memo, "TMemo"},
        {"TcxMemo", Kind::Memo, "TWinControl"},
        {"TButton", Kind::Button, "TWinControl"},
        {"TBitBtn", Kind::Button, "TButton"},
        {"TSpeedButton", Kind::Button, "TControl"},
        {"TcxButton", Kind::Button, "TWinControl"},
        {"TCheckBox", Kind::CheckBox, "TWinControl"},
        {"TcxCheckBox", Kind::CheckBox, "TWinControl"},
        {"TRadioButton", Kind::RadioButton, "TWinControl"},
        {"TcxRadioButton", Kind::RadioButton, "TWinControl"},
        {"TRadioGroup", Kind::RadioGroup, "TWinControl"},
        {"TcxRadioGroup", Kind::RadioGroup, "TWinControl"},
        {"TcxCheckGroup", Kind::CheckGroup, "TWinControl"},
        {"TComboBox", Kind::ComboBox, "TWinControl"},
        {"TcxComboBox", Kind::ComboBox, "TWinControl"},
        {"TcxImageComboBox", Kind::ComboBox, "TcxComboBox"},
        {"TListBox", Kind::ListBox, "TWinControl"},
        {"TCheckListBox", Kind::ListBox, "TListBox"},
        {"TcxListBox", Kind::ListBox, "TWinControl"},
        {"TPanel", Kind::Panel, "TWinControl"},
        {"TScrollBox", Kind::Panel, "TWinControl"},
        {"TBevel", Kind::Panel, "TControl"},
        {"TImage", Kind::Panel, "TControl"},
        {"TShape", Kind::Panel, "TControl"},
        {"TGroupBox", Kind::GroupBox, "TWinControl"},
        {"TcxGroupBox", Kind::GroupBox, "TWinControl"},
        {"TPageControl", Kind::PageControl, "TWinControl"},
        {"TcxPageControl", Kind::PageControl, "TWinControl"},
        {"TTabSheet", Kind::TabSheet, "TWinControl"},
        {"TcxTabSheet", Kind::TabSheet, "TWinControl"},
        {"TDateTimePicker", Kind::DateEdit, "TWinControl"},
        {"TcxDateEdit", Kind::DateEdit, "TWinControl"},
        {"TcxTimeEdit", Kind::TimeEdit, "TWinControl"},
        {"TcxGrid", Kind::Grid, "TWinControl"},
        {"TTimer", Kind::Timer, "TComponent"},
        {"TcxClock", Kind::Clock, "TControl"},
        {"TProgressBar", Kind::ProgressBar, "TWinControl"},
        {"TcxProgressBar", Kind::ProgressBar, "TWinControl"},
    };
    return table;
}

Kind kindOfClass(const QString &className)
{
    for (const ClassEntry &c : classTable())
        if (className.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.ComponentKind;
    // A name that is not in the table, such as the own class of a form file, counts as a plain
    // component. The result alone therefore does not tell an unknown class from TComponent.
    return Kind::Component;
}

QString ClassNameOf(const QObject *object)
{
    if (!object)
        return QString();
    // The stored name wins because the widget type is not enough to recover it: TLabel, TcxLabel
    // and TStaticText are all of the label kind. The tests below serve objects nobody named and
    // yield one typical class for each widget type.
    const QVariant stored = object->property("kvClass");
    if (stored.isValid())
        return stored.toString();
    if (qobject_cast<const QDialog *>(object))
        return QStringLiteral("TForm");
    if (qobject_cast<const TGrid *>(object))
        return QStringLiteral("TcxGrid");
    if (qobject_cast<const TOptionGroup *>(object))
        return QStringLiteral("TRadioGroup");
    if (qobject_cast<const QLabel *>(object))
        return QStringLiteral("TLabel");
    if (qobject_cast<const QLineEdit *>(object))
        return QStringLiteral("TEdit");
    if (qobject_cast<const QPlainTextEdit *>(object))
        return QStringLiteral("TMemo");
    if (qobject_cast<const QPushButton *>(object))
        return QStringLiteral("TButton");
    if (qobject_cast<const QCheckBox *>(object))
        return QStringLiteral("TCheckBox");
    if (qobject_cast<const QRadioButton *>(object))
        return QStringLiteral("TRadioButton");
    if (qobject_cast<const QComboBox *>(object))
        return QStringLiteral("TComboBox");
    if (qobject_cast<const QListWidget *>(object))
        return QStringLiteral("TListBox");
    if (qobject_cast<const QGroupBox *>(object))
        return QStringLiteral("TGroupBox");
    if (qobject_cast<const QTabWidget *>(object))
        return QStringLiteral("TPageControl");
    if (qobject_cast<const QTimeEdit *>(object))
        return QStringLiteral("TcxTimeEdit");
    if (qobject_cast<const QDateEdit *>(object))
        return QStringLiteral("TDateTimePicker");
    if (qobject_cast<const QProgressBar *>(object))
        return QStringLiteral("TProgressBar");
    if (qobject_cast<const QTimer *>(object))
        return QStringLiteral("TTimer");
    // This test has to come after the specific ones. Dialogs, labels and edits are widgets as well
    // and would all be named TPanel if it stood higher.
    if (object->isWidgetType())
        return QStringLiteral("TPanel");
    return QStringLiteral("TComponent");
}

void SetClassName(QObject *object, const QString &className)
{
    object->setProperty("kvClass", className);
}

Kind kindOf(const QObject *object)
{
    // A form is recognised by its type before its name is asked, since a form may carry a class
    // name of its own, which kindOfClass() would turn into Component.
    if (qobject_cast<const TScriptForm *>(object))
        return Kind::Form;
    return kindOfClass(ClassNameOf(object));
}

// ---- handles -------------------------------------------------------------------

namespace {
// The handles given out for one object: the component itself and its three sub-objects. 0 means
// that the handle has not been made yet.
struct Handles {
    qint64 Self = 0, Items = 0, Properties = 0, Font = 0;
};

QHash<const QObject *, Handles> &registry()
{
    static QHash<const QObject *, Handles> *r = new QHash<const QObject *, Handles>; // outlives every widget
    return *r;
}

void release(const QObject *object)
{
    // The entry leaves the registry first, then the sub-objects are freed before the component
    // itself. The isAlive() test is needed because a script may have freed a handle earlier, as
    // Free does, while the widget was still waiting for its deletion.
    const Handles h = registry().take(object);
    for (qint64 handle : {h.Items, h.Properties, h.Font, h.Self})
        if (handle && TScriptObjects::isAlive(handle))
            TScriptObjects::free(handle);
}

Handles &handlesOf(QObject *object)
{
    auto it = registry().find(object);
    if (it == registry().end()) {
        it = registry().insert(object, Handles{});
        // Connected when the entry is inserted, so once per object. When the signal arrives the
        // object is already being destroyed; release() uses the pointer as a key for the lookup
        // and does not touch what it points to.
        QObject::connect(object, &QObject::destroyed, [object] { release(object); });
    }
    return it.value();
}

std::shared_ptr<TScriptClass> classFor(const QObject *object)
{
    if (qobject_cast<const TScriptForm *>(object))
        return ScriptClass(QStringLiteral("TForm"));
    // Looks for the class by the name the component was made as, so a TcxButton gets the members
    // of TcxButton and not those of the first class of its kind.
    if (auto cls = ScriptClass(ClassNameOf(object)))
        return cls;
    // a form class of the form file's own ("TMusteriForm") is a form
    return ScriptClass(object->isWidgetType() && !object->parent() ? QStringLiteral("TForm") : QStringLiteral("TComponent"));
}
} // namespace

qint64 HandleOf(QObject *object)
{
    // No object gives handle 0, so ValueOf(nullptr) is the empty object value that scripts can
    // compare and pass on.
    if (!object)
        return 0;
    Handles &h = handlesOf(object);
    // The same handle is returned as long as it lives, so two references to one component are
    // equal in a script. If a script freed the handle but the widget still exists, a new one is
    // made here.
    if (h.Self && TScriptObjects::isAlive(h.Self))
        return h.Self;
    auto o = std::make_shared<TComponentObject>();
    o->Object = object;
    h.Self = TScriptObjects::add(o, classFor(object));
    // The mark sits on the widget and not on the handle. A second handle for the same widget must
    // not wire it again, or one click would run its handler twice.
    if (!object->property("kvWired").toBool()) {
        object->setProperty("kvWired", true);
        wireEvents(object);
    }
    return h.Self;
}

TScriptValue ValueOf(QObject *object)
{
    return TScriptValue::object(HandleOf(object));
}

QObject *ObjectOf(qint64 handle)
{
    return componentOf(TScriptObjects::get(handle));
}

QObject *componentOf(TScriptObject *o)
{
    // Accepts a component or one of its parts and answers with the widget for both, so members
    // registered through prop() and method() work on a Properties or Font object too. A widget
    // that is gone and an object of another sort raise different script errors.
    if (auto *c = dynamic_cast<TComponentObject *>(o)) {
        if (!c->Object)
            throw EScriptError(QStringLiteral("The component has been freed"), QStringLiteral("EAccessViolation"));
        return c->Object;
    }
    if (auto *p = dynamic_cast<TComponentPart *>(o)) {
        if (!p->Owner)
            throw EScriptError(QStringLiteral("The component has been freed"), QStringLiteral("EAccessViolation"));
        return p->Owner;
    }
    throw EScriptError(QStringLiteral("Object is not a component"), QStringLiteral("EInvalidCast"));
}

namespace {
// Returns the cached handle that `slot` selects and calls make() only when there is none or a
// script has freed it. The registry entry is created on the way if the object had none.
template <class Part>
qint64 partHandle(QObject *object, qint64 Handles::*slot, const std::function<std::shared_ptr<TScriptObject>()> &make,
                  const std::shared_ptr<TScriptClass> &cls)
{
    Handles &h = handlesOf(object);
    qint64 &handle = h.*slot;
    if (handle && TScriptObjects::isAlive(handle))
        return handle;
    handle = TScriptObjects::add(make(), cls);
    return handle;
}
} // namespace

qint64 itemsHandle(QObject *object)
{
    return partHandle<TWidgetStrings>(
        object, &Handles::Items,
        [object] {
            auto s = std::make_shared<TWidgetStrings>();
            s->Owner = object;
            // Filled before the script gets the list, so the first read already shows the items
            // the widget holds.
            s->pull();
            return s;
        },
        ScriptClass(QStringLiteral("TStrings")));
}

qint64 propertiesHandle(QObject *object)
{
    return partHandle<TComponentPart>(
        object, &Handles::Properties,
        [object] {
            auto p = std::make_shared<TComponentPart>();
            p->Owner = object;
            p->Which = TComponentPart::Properties;
            // The class depends on the kind of the component, so a combo box and a button edit
            // answer with different properties classes; a kind without one of its own gets that of
            // the text edit.
            return p;
        },
        propertiesClassFor(kindOf(object)));
}

qint64 fontHandle(QObject *object)
{
    return partHandle<TComponentPart>(
        object, &Handles::Font,
        [object] {
            auto p = std::make_shared<TComponentPart>();
            p->Owner = object;
            p->Which = TComponentPart::Font;
            return p;
        },
        ScriptClass(QStringLiteral("TFont")));
}

// ---- events ----------------------------------------------------------------

void guarded(QObject *where, const std::function<void()> &fn)
{
    // Finds the window the error box belongs to. The sender may be a timer, which is no widget, so
    // the search climbs the parents to the first widget and takes its window. With no widget on
    // the way it stays null.
    QWidget *window = nullptr;
    for (QObject *o = where; o && !window; o = o->parent())
        if (o->isWidgetType())
            window = static_cast<QWidget *>(o)->window();
    try {
        fn();
    } catch (const KvError &e) {
        MessageSink::current().Error(window, e.message());
    } catch (const std::exception &e) {
        MessageSink::current().Error(window, QString::fromLocal8Bit(e.what()));
    }
}

namespace {
// Runs the procedure bound to the event and reports whether one was run. An error inside it still
// gives true, because guarded() has already shown it; callers judge the outcome by the values left
// in `params`.
bool fireOn(qint64 handle, QObject *where, const QString &event, TScriptValueList &params)
{
    if (!handle || !TScriptObjects::isAlive(handle))
        return false;
    const TScriptValue proc = TScriptObjects::event(handle, event);
    const TScriptProcRef *ref = proc.procRef();
    if (!ref)
        return false;
    // The binding refers to its engine weakly, since a form can outlive the script that bound its
    // events. After the engine is gone the event simply does nothing.
    const std::shared_ptr<TScriptEngine *> engine = ref->Engine.lock();
    if (!engine)
        return false;
    TScriptEngine *e = *engine;
    const QString name = ref->Name;
    guarded(where, [&] {
        // a handler may declare fewer parameters than the event hands over
        if (const TScriptItem *item = e->Find(name); item && item->Routine
            && params.size() > item->Routine->Sig.Params.size()) {
            // The handler gets the leading parameters, and what it changed in them is copied back;
            // the rest keep their values. An OnClose handler that declares only Sender leaves the
            // second value at 1, so the form closes.
            TScriptValueList fewer = params.mid(0, item->Routine->Sig.Params.size());
            e->CallFunction(name, fewer);
            for (qsizetype i = 0; i < fewer.size(); ++i)
                params[i] = fewer[i];
            return;
        }
        e->CallFunction(name, params);
    });
    return true;
}

// Looks without creating anything. Events are bound to a handle, so an object without one cannot
// have a handler, and 0 makes fireOn() return at once.
qint64 existingHandle(const QObject *object, qint64 Handles::*slot)
{
    auto it = registry().constFind(object);
    return it == registry().constEnd() ? 0 : it.value().*slot;
}
} // namespace

bool Fire(QObject *object, const QString &event, TScriptValueList &params)
{
    return fireOn(existingHandle(object, &Handles::Self), object, event, params);
}

bool Fire(QObject *object, const QString &event)
{
    // The sender is the only parameter. Building it makes the component's handle if there was none
    // yet.
    TScriptValueList params{ValueOf(object)};
    return Fire(object, event, params);
}

bool FireProperties(QObject *object, const QString &event, TScriptValueList &params)
{
    return fireOn(existingHandle(object, &Handles::Properties), object, event, params);
}

bool IsBound(QObject *object, const QString &event)
{
    // Tells only that a procedure is bound. It does not ask whether the engine still exists, so
    // Fire() can return false where this returns true.
    const qint64 h = existingHandle(object, &Handles::Self);
    return h && TScriptObjects::isAlive(h) && TScriptObjects::event(h, event).procRef();
}

void AddComponents(TScriptEngine &engine, QObject *owner)
{
    // Order decides between equal names: the form's own components come first in the order they
    // were made, then everything else below the owner. A name the engine already knows locally is
    // passed over, so the first component with a name keeps it.
    QList<QObject *> components;
    if (auto *form = qobject_cast<TScriptForm *>(owner)) {
        for (const QPointer<QObject> &c : std::as_const(form->Components))
            if (c)
                components << c;
    }
    for (QObject *c : owner->findChildren<QObject *>())
        if (!components.contains(c))
            components << c;
    for (QObject *c : std::as_const(components)) {
        const QString name = c->objectName();
        // Qt's own inner widgets carry names starting with "qt_"
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || engine.FindLocal(name))
            continue;
        engine.AddObject(name, ValueOf(c));
    }
}

// ---- string lists behind widgets --------------------------------------------------

QStringList TWidgetStrings::read(const QObject *owner)
{
    QStringList out;
    if (auto *combo = qobject_cast<const QComboBox *>(owner)) {
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    } else if (auto *list = qobject_cast<const QListWidget *>(owner)) {
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
    } else if (auto *group = qobject_cast<const TOptionGroup *>(owner)) {
        for (int i = 0; i < group->Count(); ++i)
            out << group->Button(i)->text();
    } else if (auto *memo = qobject_cast<const QPlainTextEdit *>(owner)) {
        const QString text = memo->toPlainText();
        // Splitting an empty text would give one empty item, so an empty memo is kept at no items.
        // A text ending in a line break keeps its last empty line: "a", break gives "a" and "".
        if (!text.isEmpty())
            out = text.split(u'\n');
    }
    return out;
}

void TWidgetStrings::write(QObject *owner, const QStringList &items)
{
    const QSignalBlocker block(owner); // changing a list is no change of the user's choice
    if (auto *combo = qobject_cast<QComboBox *>(owner)) {
        // clear() also empties the edit line, so the typed text of an editable combo is saved
        // before it and put back afterwards. In a combo with a fixed list Qt selects the first
        // added item by itself, hence the reset to -1.
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(-1);
    } else if (auto *list = qobject_cast<QListWidget *>(owner)) {
        list->clear();
        list->addItems(items);
    } else if (auto *group = qobject_cast<TOptionGroup *>(owner)) {
        // The marks are kept by position, not by text. With A, B and C where B is checked, a new
        // list X, Y ends up with Y checked; marks past the end of a shorter list are dropped.
        QList<bool> checked;
        for (int i = 0; i < group->Count(); ++i)
            checked << group->Button(i)->isChecked();
        group->SetItems(items);
        for (int i = 0; i < group->Count() && i < checked.size(); ++i)
            group->Button(i)->setChecked(checked[i]);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(owner)) {
        memo->setPlainText(items.join(u'\n'));
    }
}

void TWidgetStrings::pull()
{
    if (!Owner)
        throw EScriptError(QStringLiteral("The component has been freed"), QStringLiteral("EAccessViolation"));
    // Takes over what the widget shows now, which a person may have changed since the last call.
    // Objects belongs to the items by position, so it is kept while the texts are the same and
    // emptied once they differ.
    const QStringList now = read(Owner);
    if (now != Items) {
        Items = now;
        Objects.clear();
    }
}

void TWidgetStrings::push()
{
    // Writes only when something differs, because write() drops the selection of a fixed combo
    // even for an equal list. Unlike pull() it does nothing when the widget is gone.
    if (Owner && read(Owner) != Items)
        write(Owner, Items);
}

// ---- colours ---------------------------------------------------------------------

QColor colorFromName(const QString &name)
{
    // The keys are upper case to match the lookup below. Qt::green is the full green and so stands
    // under clLime, while clGreen is the half-bright one. An unknown name gives an invalid colour,
    // which callers test for.
    static const QHash<QString, QColor> named = {
        {QStringLiteral("CLBLACK"), Qt::black},       {QStringLiteral("CLMAROON"), QColor(128, 0, 0)},
        {QStringLiteral("CLGREEN"), QColor(0, 128, 0)}, {QStringLiteral("CLOLIVE"), QColor(128, 128, 0)},
        {QStringLiteral("CLNAVY"), QColor(0, 0, 128)},  {QStringLiteral("CLPURPLE"), QColor(128, 0, 128)},
        {QStringLiteral("CLTEAL"), QColor(0, 128, 128)}, {QStringLiteral("CLGRAY"), QColor(128, 128, 128)},
        {QStringLiteral("CLSILVER"), QColor(192, 192, 192)}, {QStringLiteral("CLRED"), Qt::red},
        {QStringLiteral("CLLIME"), Qt::green},        {QStringLiteral("CLYELLOW"), Qt::yellow},
        {QStringLiteral("CLBLUE"), Qt::blue},         {QStringLiteral("CLFUCHSIA"), Qt::magenta},
        {QStringLiteral("CLAQUA"), Qt::cyan},         {QStringLiteral("CLWHITE"), Qt::white},
    };
    return named.value(name.toUpper());
}

QColor colorFromValue(const TScriptValue &v)
{
    if (v.isString())
        return colorFromName(v.rawString());
    // Red is in the lowest byte and blue in the highest, the reverse of the usual RRGGBB writing:
    // 255 is red, and 16711680 (0xFF0000) is blue.
    const qint64 n = v.toInt();
    if (n < 0 || n > 0xFFFFFF)
        return QColor(); // system colours keep the style's own
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

} // namespace ScriptUi

// ---- the form ----------------------------------------------------------------------

TScriptForm::TScriptForm(QWidget *parent) : QDialog(parent)
{
    // A closed form must stay alive, since the script goes on to read ModalResult and the controls
    // after ShowModal returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TScriptForm::~TScriptForm() = default;

QObject *TScriptForm::FindComponent(const QString &name) const
{
    // Entries of deleted components stay in the list as null pointers, hence the test. With equal
    // names the component made first is found.
    for (const QPointer<QObject> &c : Components)
        if (c && c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TScriptForm::SetModalResult(int value)
{
    FModalResult = value;
    // While the form is shown modally, a result other than 0 ends it through done(). In the other
    // cases the value is just stored.
    if (value != 0 && FModal && isVisible())
        done(value);
}

int TScriptForm::ShowModal()
{
    FModalResult = 0;
    FModal = true;
    // Clears the flag on every way out, an exception included. Left set, it would make a later
    // SetModalResult() close a form that is merely shown.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FModal};
    const int result = Tools::ExecModal(this);
    // Stored again so that ModalResult() and the returned value agree, whatever was stored while
    // the form was up.
    FModalResult = result;
    return result;
}

void TScriptForm::done(int result)
{
    // Stored before the base class hides the form, so code that runs during the closing already
    // sees the result.
    FModalResult = result;
    QDialog::done(result);
}

void TScriptForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // OnShow comes before OnActivate. Qt also sends a show event when a minimised window is
    // restored, so both can run more than once for one form.
    ScriptUi::Fire(this, QStringLiteral("OnShow"));
    ScriptUi::Fire(this, QStringLiteral("OnActivate"));
}

void TScriptForm::closeEvent(QCloseEvent *event)
{
    // Handlers change the second value, which fireOn() writes back. With no handler, or one that
    // takes only the sender, it stays true and the closing goes on to OnClose.
    TScriptValueList query{ScriptUi::ValueOf(this), TScriptValue(true)};
    if (ScriptUi::Fire(this, QStringLiteral("OnCloseQuery"), query) && !query.at(1).toBool()) {
        event->ignore();
        return;
    }
    // caNone (0) keeps the form open; caHide, caFree and caMinimize close it
    TScriptValueList close{ScriptUi::ValueOf(this), TScriptValue(qint64(1))};
    if (ScriptUi::Fire(this, QStringLiteral("OnClose"), close) && close.at(1).toInt() == 0) {
        event->ignore();
        return;
    }
    // Reached when neither handler refused. For a visible dialog Qt's handler calls reject(), so
    // the form goes through done() with result 0.
    QDialog::closeEvent(event);
}

void TScriptForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ScriptUi::Fire(this, QStringLiteral("OnResize"));
}
