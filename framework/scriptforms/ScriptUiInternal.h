#pragma once
// What the parts of the script user-interface classes share: the kinds of
// components, the window-library class names that stand for them, the string
// lists behind Items and Lines, and the sub-objects (Properties, Font).
#include "ScriptStringList.h"
#include "ScriptUi.h"

#include <QColor>
#include <QPointer>

namespace ScriptUi {

enum class Kind {
    Component, // not shown: a placeholder for the form file's other components
    Form, Label, Edit, ButtonEdit, Memo, Button, CheckBox, RadioButton, RadioGroup, CheckGroup,
    ComboBox, ListBox, Panel, GroupBox, PageControl, TabSheet, DateEdit, TimeEdit, Grid, Timer, Clock,
    ProgressBar
};

struct ClassEntry {
    const char *Name;
    Kind ComponentKind;
    const char *Ancestor; // the script class it derives from
};
// Every class of the library, ancestors before descendants.
const QList<ClassEntry> &classTable();
// The kind a class name stands for; Component for an unknown name.
Kind kindOfClass(const QString &className);
Kind kindOf(const QObject *object);

// Items of a combo box, list box or option group, and Lines of a memo, as a
// TStringList that follows the widget: every call reads the widget's texts
// first and writes them back when they changed.
class TWidgetStrings : public TScriptStringList {
public:
    QPointer<QObject> Owner;
    void pull();
    void push();
    static QStringList read(const QObject *owner);
    static void write(QObject *owner, const QStringList &items);
};

// The script object of a component: the widget (or timer, or placeholder).
class TComponentObject : public TScriptObject {
public:
    QPointer<QObject> Object;
};

// The component a script object stands for (a component or one of its
// sub-objects); a script error when it has been freed.
QObject *componentOf(TScriptObject *instance);

// The widget (or timer, or placeholder) a component of that kind is made as.
QObject *createComponent(Kind kind, QObject *owner);

// The script form a component sits on, if any.
QWidget *formOf(QObject *obj);

// Connects the component's signals to its script events; done once, when its
// handle is made.
void wireEvents(QObject *object);

// The sub-objects of a component: its Properties (the grid suite's editors)
// and its Font.
class TComponentPart : public TScriptObject {
public:
    enum Part { Properties, Font };
    QPointer<QObject> Owner;
    Part Which = Properties;
};

// The handles of a component's sub-objects, made on first use.
qint64 itemsHandle(QObject *object);
qint64 propertiesHandle(QObject *object);
qint64 fontHandle(QObject *object);

// The script class of a component's sub-objects.
std::shared_ptr<TScriptClass> propertiesClassFor(Kind kind);

// Colours of the window library (clRed, or a BGR number).
QColor colorFromValue(const TScriptValue &v);
QColor colorFromName(const QString &name);

// Calls `fn` with the script error turned into the standard error box.
void guarded(QObject *where, const std::function<void()> &fn);

} // namespace ScriptUi
