/*
 * Fills a script form from the tree of a form file. run() applies the root to the form itself,
 * then children() goes down the tree: it finds or makes a component, applies its properties,
 * collects its event handlers and descends. Most properties go through the setters of the script
 * classes; apply() handles the special ones. What depends on other properties or components is
 * queued in Later and runs in order once the whole tree exists. The loading functions read the
 * tree first and build a damaged file as far as it was read.
 */
#include "ScriptFormBuilder.h"

#include "DateTime.h"
#include "InputDialogs.h"
#include "ScriptUiInternal.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace {
using namespace ScriptUi;

bool isEvent(const QString &propertyName)
{
    // The last part of a dotted name decides: Properties.OnButtonClick gives OnButtonClick and is
    // an event. The capital after On keeps out ordinary words, so Only is none.
    const QString last = propertyName.section(u'.', -1);
    return last.size() > 2 && last.startsWith(QLatin1String("On"), Qt::CaseInsensitive) && last.at(2).isUpper();
}

// A value of the file as scripts see it: identifiers of the window library's
// enumerations become their numbers.
TScriptValue scriptValue(const TFormFileValue &v)
{
    switch (v.Type) {
    case TFormFileValue::Integer: return TScriptValue(v.Int);
    case TFormFileValue::Float: return TScriptValue(v.Number);
    case TFormFileValue::String: return TScriptValue(v.Text);
    case TFormFileValue::True: return TScriptValue(true);
    case TFormFileValue::False: return TScriptValue(false);
    case TFormFileValue::Nil: return TScriptValue::object(0);
    case TFormFileValue::Ident: {
        // A name that is no constant of the global unit is passed on as its text, which leaves it
        // to the setter to make sense of it.
        const TScriptItem *item = TScriptEngine::GlobalUnit()->FindLocal(v.Text);
        if (item && item->Kind == TScriptItemKind::Constant)
            return item->Value;
        return TScriptValue(v.Text);
    }
    case TFormFileValue::Set: {
        TScriptValueList members;
        for (const QString &n : v.Names) {
            const TScriptItem *item = TScriptEngine::GlobalUnit()->FindLocal(n);
            members << (item && item->Kind == TScriptItemKind::Constant ? item->Value : TScriptValue(n));
        }
        return TScriptValue::array(members);
    }
    // Lists, collections and binary data have no script value here and give the empty one; apply()
    // takes the lists and collections it knows before it gets this far.
    default: return TScriptValue();
    }
}

QStringList texts(const TFormFileValue &v)
{
    QStringList out;
    // An item that is no text still adds an empty line, so the positions stay those of the file
    // and an ItemIndex applied later meets the right item.
    for (const TFormFileValue &i : v.Items)
        out << (i.Type == TFormFileValue::String || i.Type == TFormFileValue::Ident ? i.Text : QString());
    return out;
}

// The captions of a collection's items (the grid suite's radio and check groups).
QStringList captions(const TFormFileValue &v)
{
    QStringList out;
    for (const QList<TFormFileProperty> &item : v.CollectionItems) {
        QString caption;
        for (const TFormFileProperty &p : item)
            if (p.Name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
                caption = p.Value.Text;
        // An item without a caption adds an empty one, for the same reason as in texts(): the
        // positions must not shift.
        out << caption;
    }
    return out;
}

// Sets a property through the script class of the object (or of its
// Properties or Font); a property the class does not have is left alone, as
// the form file describes much that has no meaning here.
void setThroughClass(QObject *o, const QString &name, const TScriptValue &value)
{
    qint64 handle = HandleOf(o);
    QString member = name;
    // The prefix picks the sub-object's handle and is cut off, 5 characters for the font and 11
    // for Properties: Font.Name becomes Name on the font. One level is followed, so
    // Properties.Font.Name leaves Font.Name, still dotted, and is dropped below.
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) {
        handle = fontHandle(o);
        member = name.mid(5);
    } else if (name.startsWith(QLatin1String("Properties."), Qt::CaseInsensitive)) {
        handle = propertiesHandle(o);
        member = name.mid(11);
    }
    if (member.contains(u'.'))
        return;
    TScriptClass *cls = TScriptObjects::classOf(handle);
    const TScriptProperty *p = cls->findProperty(member.toUpper());
    // Properties without a setter and indexed ones are passed over too, as a single value from the
    // file cannot be given to them.
    if (!p || !p->Setter || p->IndexCount > 0)
        return;
    p->Setter(TScriptObjects::get(handle), cls, p->Name, {}, value);
}

struct Builder {
    TScriptForm *Form;
    // May be null when the caller does not want the handlers; events() then does nothing.
    QStringList *Events;
    // what waits until a component's properties are all read
    QList<std::function<void()>> Later;

    void events(const TFormFileObject &o, const QString &prefix)
    {
        if (!Events)
            return;
        // Gives entries such as Button1.OnClick=Button1Click, and OnShow=FormShow for the form
        // itself, whose prefix is empty. A value that is no identifier names no handler and is
        // skipped.
        for (const TFormFileProperty &p : o.Properties)
            if (isEvent(p.Name) && p.Value.Type == TFormFileValue::Ident)
                Events->append(prefix + p.Name + u'=' + p.Value.Text);
    }

    void buttonEditButtons(QObject *o, const TFormFileValue *buttons)
    {
        auto *edit = qobject_cast<QLineEdit *>(o);
        if (!edit)
            return;
        // Without a Buttons property the edit gets one default button, while an empty Buttons
        // collection gives it none.
        const int count = buttons ? int(buttons->CollectionItems.size()) : 1;
        for (int i = 0; i < count; ++i) {
            QString text = QStringLiteral("…");
            if (buttons)
                for (const TFormFileProperty &p : buttons->CollectionItems[i]) {
                    // The entry read last wins: bkDown followed by the caption OK shows OK, the
                    // other order shows the arrow.
                    if (p.Name.compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0 && p.Value.Text == u"bkDown")
                        text = QStringLiteral("▾");
                    if (p.Name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0 && !p.Value.Text.isEmpty())
                        text = p.Value.Text;
                }
            auto *action = new QAction(text, edit);
            action->setObjectName(QStringLiteral("qt_button%1").arg(i));
            edit->addAction(action, QLineEdit::TrailingPosition);
            // The edit is the context object, so the connection ends with it. Its value is read at
            // the time of the click, and i is the button's position from 0.
            QObject::connect(action, &QAction::triggered, edit, [edit, i] {
                TScriptValueList p{ValueOf(edit), TScriptValue(qint64(i))};
                FireProperties(edit, QStringLiteral("OnButtonClick"), p);
            });
        }
    }

    void apply(QObject *o, const TFormFileObject &def, bool root)
    {
        const Kind kind = root ? Kind::Form : kindOfClass(def.ClassName);
        auto *w = qobject_cast<QWidget *>(o);
        const TFormFileValue *buttons = nullptr;
        // Form files leave out properties that have their default value, so these start from what
        // holds when nothing is said: labels size themselves, timers run, panels have a frame.
        bool autoSize = kind == Kind::Label, timerEnabled = true, frame = true;
        int clientWidth = -1, clientHeight = -1;
        for (const TFormFileProperty &p : def.Properties) {
            const QString &n = p.Name;
            const TFormFileValue &v = p.Value;
            auto is = [&n](const char *name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
            if (isEvent(n))
                continue;
            if (is("Items.Strings") || is("Lines.Strings") || is("Properties.Items.Strings")) {
                TWidgetStrings::write(o, texts(v));
            } else if (is("Properties.Items") && v.Type == TFormFileValue::Collection) {
                TWidgetStrings::write(o, captions(v));
            } else if (is("Properties.Items") && v.Type == TFormFileValue::List) {
                TWidgetStrings::write(o, texts(v));
            } else if (is("Properties.Buttons")) {
                buttons = &v;
            } else if (is("ItemIndex") || is("Properties.ItemIndex") || is("ActivePage") || is("Text")
                       || is("EditValue") || is("Checked") || is("State") || is("Date")) {
                // after the items, whatever order the file wrote them in
                const QString name = n.startsWith(QLatin1String("Properties."), Qt::CaseInsensitive) ? n.mid(11) : n;
                const TFormFileValue value = v;
                Later << [this, o, name, value] {
                    // The page named here is a child of the tab control, and children() makes it
                    // after apply() has handled the parent, so the name can be looked up no
                    // earlier than in Later.
                    if (name.compare(QLatin1String("ActivePage"), Qt::CaseInsensitive) == 0) {
                        if (auto *tabs = qobject_cast<QTabWidget *>(o))
                            if (auto *page = qobject_cast<QWidget *>(Form->FindComponent(value.Text)))
                                tabs->setCurrentWidget(page);
                        return;
                    }
                    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 && value.Type == TFormFileValue::Float
                        && value.Number == 0)
                        return; // a date edit left empty in the designer shows today
                    setThroughClass(o, name, scriptValue(value));
                };
            } else if (is("ClientWidth")) {
                clientWidth = int(v.Int);
            } else if (is("ClientHeight")) {
                clientHeight = int(v.Int);
            } else if ((is("Width") || is("Height")) && root) {
                // A client size wins over Width and Height in either order. With Width 400 and
                // ClientWidth 384 the form ends 384 wide: a Width read second is skipped here, one
                // read first is replaced after the loop. The clamp also keeps the 64-bit number
                // within int before the cast.
                if (is("Width") && clientWidth < 0)
                    Form->resize(int(std::clamp<qint64>(v.Int, 0, 10000)), Form->height());
                else if (is("Height") && clientHeight < 0)
                    Form->resize(Form->width(), int(std::clamp<qint64>(v.Int, 0, 10000)));
            } else if ((is("Left") || is("Top")) && root) {
                // the runner places the form
            } else if ((is("Left") || is("Top") || is("Width") || is("Height")) && kind == Kind::TabSheet) {
                // the page control places its pages
            } else if (is("Align")) {
                const TScriptValue align = scriptValue(v);
                // Aligning waits until the siblings exist and have their sizes, and the queue
                // keeps the components in file order.
                Later << [o, align] { setThroughClass(o, QStringLiteral("Align"), align); };
            } else if (is("AutoSize")) {
                autoSize = v.Type == TFormFileValue::True;
            } else if (is("WordWrap")) {
                if (auto *l = qobject_cast<QLabel *>(o))
                    l->setWordWrap(v.Type == TFormFileValue::True);
                if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                    m->setLineWrapMode(v.Type == TFormFileValue::True ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            } else if (is("BevelOuter") || is("BorderStyle")) {
                // The flag is used after the loop, for panels; the form gets the property through
                // its class instead.
                if (v.Text == u"bvNone" || v.Text == u"bsNone")
                    frame = false;
                if (root)
                    setThroughClass(o, n, scriptValue(v));
            } else if (is("Enabled") && kind == Kind::Timer) {
                timerEnabled = v.Type == TFormFileValue::True;
            } else if (is("Visible")) {
                if (w && !root) {
                    w->setVisible(v.Type != TFormFileValue::False);
                    // isVisible() is also false for a widget whose parent is not shown, so this
                    // property records what the file itself asked for.
                    w->setProperty("kvHidden", v.Type == TFormFileValue::False);
                }
            } else if (is("Kind") && kind == Kind::DateEdit && v.Text == u"dtkTime") {
                if (auto *d = qobject_cast<QDateTimeEdit *>(o))
                    d->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            } else if (is("Font.Height")) {
                setThroughClass(o, n, TScriptValue(v.Int));
            } else if (is("Font.Color") || is("Color")) {
                // A colour identifier is passed on by name, without the constant lookup of
                // scriptValue(); a number goes on as a number.
                setThroughClass(o, n, v.Type == TFormFileValue::Ident ? TScriptValue(v.Text) : scriptValue(v));
            } else {
                setThroughClass(o, n, scriptValue(v));
            }
        }
        // If one of the two client sizes is missing, the form keeps its present size in that
        // direction.
        if (root && (clientWidth >= 0 || clientHeight >= 0))
            Form->resize(clientWidth >= 0 ? clientWidth : Form->width(), clientHeight >= 0 ? clientHeight : Form->height());
        if (kind == Kind::ButtonEdit)
            buttonEditButtons(o, buttons);
        if (kind == Kind::Panel && !frame)
            if (auto *l = qobject_cast<QLabel *>(o))
                l->setFrameStyle(QFrame::NoFrame);
        // The start is queued so that the timer is not running while components are still being
        // made and filled.
        if (auto *t = qobject_cast<QTimer *>(o); t && timerEnabled)
            Later << [t] { t->start(); };
        // This is decided after the loop, since AutoSize, WordWrap and the caption may come in any
        // order. A label 40 wide whose text needs 52 becomes 52; one that is 80 wide stays 80.
        // Wrapped labels keep the size from the file.
        if (autoSize)
            if (auto *l = qobject_cast<QLabel *>(o); l && !l->wordWrap()) {
                // the window system's fonts are not the designer's: grow to the text, never shrink
                const QSize hint = l->sizeHint();
                l->resize(qMax(l->width(), hint.width()), qMax(l->height(), hint.height()));
            }
    }

    QObject *component(const TFormFileObject &def, QObject *parent)
    {
        // a component the form already has under that name and class is filled again
        QObject *existing = def.Name.isEmpty() ? nullptr : Form->FindComponent(def.Name);
        // A component of the same name but another class is not reused; a new one is made beside
        // it. A reused one stays under the parent it already has.
        if (existing && ClassNameOf(existing).compare(def.ClassName, Qt::CaseInsensitive) == 0)
            return existing;
        QObject *owner = parent;
        // a control inside a non-visual component shows on the nearest control
        while (owner && !owner->isWidgetType() && owner != Form)
            owner = owner->parent();
        Kind kind = kindOfClass(def.ClassName);
        if (kind == Kind::Component && !def.Children.isEmpty()) {
            // an unknown container still holds its controls
            for (const TFormFileProperty &p : def.Properties)
                if (p.Name.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
                    kind = Kind::Panel;
        }
        // Non-visual components hang on their direct parent in the tree; controls need a widget
        // and get the owner found above.
        QObject *made = createComponent(kind, kind == Kind::Component || kind == Kind::Timer ? parent : owner);
        // The page joins its tab control before its properties are applied, with an empty title
        // for the time being.
        if (auto *tabs = qobject_cast<QTabWidget *>(owner); tabs && kind == Kind::TabSheet)
            tabs->addTab(static_cast<QWidget *>(made), QString());
        made->setObjectName(def.Name);
        SetClassName(made, def.ClassName);
        Form->Components << made;
        return made;
    }

    void children(const TFormFileObject &def, QObject *parent)
    {
        // The steps keep this order because a child needs its parent made first, and events are
        // gathered parent before child. For a tree that was read from a file, FormFile::MaxDepth
        // bounds the recursion.
        for (const TFormFileObject &child : def.Children) {
            QObject *o = component(child, parent);
            HandleOf(o); // its signals reach the script from now on
            apply(o, child, false);
            // The prefix is the component's own name and not its path: Button1 on Panel1 gives
            // Button1.OnClick.
            events(child, child.Name + u'.');
            children(child, o);
        }
    }

    void run(const TFormFileObject &root)
    {
        if (!root.Name.isEmpty())
            Form->setObjectName(root.Name);
        SetClassName(Form, root.ClassName);
        HandleOf(Form);
        apply(Form, root, true);
        events(root, QString());
        children(root, Form);
        // Some closures capture this builder, so they run here, while it still exists. None of
        // them may add to Later, as that would change the list during the loop.
        for (const auto &fn : std::as_const(Later))
            fn();
    }
};
} // namespace

namespace ScriptFormBuilder {
void Build(const TFormFileObject &root, TScriptForm *Form, QStringList *Events)
{
    // Entries from an earlier load must not mix with those of this form, so the list starts empty.
    if (Events)
        Events->clear();
    Builder b{Form, Events, {}};
    b.run(root);
}

void LoadFormFromStream(const QByteArray &Stream, TScriptForm *Form, QStringList *Events)
{
    TFormFileObject root;
    // The root is filled as the reader goes. An empty class name means the damage came before the
    // root was known; the form is then left as it was and just the event list is emptied.
    try {
        FormFile::Read(Stream, root);
    } catch (const EFormFileError &) {
        // what was read is built and its events collected before the error goes on
        if (!root.ClassName.isEmpty())
            Build(root, Form, Events);
        else if (Events)
            Events->clear();
        // Passes on the reader's own error, so the caller learns of the damage although a partial
        // form may now stand. An error thrown by Build() would take its place.
        throw;
    }
    Build(root, Form, Events);
}

void LoadFormFromFile(const QString &AFileName, TScriptForm *Form, QStringList *Events)
{
    // Failing to open the file and refusing its size both come before the form or the event list
    // is touched. A file of exactly 67108864 bytes is still read.
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    // a form file is small; a file far beyond any form is refused before it is read
    if (file.size() > 64 * 1024 * 1024)
        throw EFormFileError(QStringLiteral("Form file too large: %1").arg(AFileName));
    LoadFormFromStream(file.readAll(), Form, Events);
}
} // namespace ScriptFormBuilder
