// What the member groups of the component classes share: the wrappers that
// turn a widget's property or method into a script member, and the value
// conversions of the window library's components.
#pragma once

#include "ScriptUiInternal.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class TOptionGroup;

namespace ScriptUi::Members {
using O = TScriptObject;
using C = TScriptClass;
using N = QString;
using P = TScriptValueList;

inline constexpr const char *kPropertyEvents[] = {"OnChange", "OnEditValueChanged", "OnValidate", "OnButtonClick",
                                       "OnInitPopup", "OnCloseUp", "OnPopup"};

// The component of the script object as a widget of that kind; a script error otherwise.
template <class W>
W *as(O *o)
{
    QObject *obj = componentOf(o);
    if (auto *w = qobject_cast<W *>(obj))
        return w;
    throw EScriptError(QStringLiteral("%1 has no such member").arg(obj->objectName()), QStringLiteral("EInvalidCast"));
}

// The widget of a component of the kind a member needs; a script error otherwise.
template <class W>
W *must(QObject *o, const char *what)
{
    if (auto *w = qobject_cast<W *>(o))
        return w;
    throw EScriptError(QStringLiteral("%1 is no %2").arg(o->objectName(), QString::fromLatin1(what)), QStringLiteral("EInvalidCast"));
}

QString textOf(QObject *obj);
// A script (or the form file) writes a component's text; an editor remembers
// it with the process's separators in force, so that it reads back as written.
void setTextOf(QObject *obj, const QString &text);
// The same for a number the script wrote, shown as `text`: read back exactly.
void setNumberOf(QObject *obj, double value, const QString &text);
// An editor's text as a number as the script wrote it: the number itself, or
// the text read with the separators it was written with (false when it is no
// number); nothing when a person has typed the text since.
std::optional<bool> readWrittenNumber(QObject *obj, const QString &text, double &value);
void prop(const std::shared_ptr<C> &cls, const char *name, const char *type, std::function<TScriptValue(QObject *)> get,
          std::function<void(QObject *, const TScriptValue &)> set = {});
void method(const std::shared_ptr<C> &cls, const char *signature, std::function<TScriptValue(QObject *, P &)> fn);
TScriptValue none();
[[noreturn]] void outOfBounds(qint64 k);
void propertiesMember(const std::shared_ptr<C> &cls);
TScriptValue dateValue(const QDateTime &dt);
QDateTime dateTimeOf(const TScriptValue &v);
qint64 checkedSet(const TOptionGroup *group);

// The member groups of the editors, lists, pages, dates, option groups,
// timers, progress bars, fonts and the editors' Properties.
void editMembers(const std::shared_ptr<C> &cls);
void stringsMembers(const std::shared_ptr<C> &cls, const char *name);
void itemIndexMember(const std::shared_ptr<C> &cls);
void buttonMembers(const std::shared_ptr<C> &cls);
void checkMembers(const std::shared_ptr<C> &cls);
void pageMembers(const std::shared_ptr<C> &pages, const std::shared_ptr<C> &sheet);
void dateMembers(const std::shared_ptr<C> &cls);
void listBoxMembers(const std::shared_ptr<C> &cls);
void optionGroupMembers(const std::shared_ptr<C> &cls, bool check);
void timerMembers(const std::shared_ptr<C> &cls);
void progressMembers(const std::shared_ptr<C> &cls);
void fontMembers(const std::shared_ptr<C> &cls);
void propertiesMembers(const std::shared_ptr<C> &cls);
std::shared_ptr<C> stringsClass();

} // namespace ScriptUi::Members
