#pragma once
// Host objects as scripts see them: classes with ancestors, constructors,
// methods, (indexed, default) properties and events, and the process-wide
// handle table through which every object crosses into a script as an
// integer. A handle is never an address and is never reused, so a freed or
// made-up handle is reported as a script error instead of touching memory.
#include "ScriptError.h"
#include "ScriptValue.h"

#include <QHash>

#include <functional>
#include <memory>

class TScriptEngine;
class TScriptClass;

// Base of every object a script can hold. Host classes derive from it (or wrap
// their object in a small derived adapter).
class TScriptObject {
public:
    virtual ~TScriptObject() = default;
};

// A call handler receives the member or function name as registered, the
// instance (none for functions and constructors) and the parameters by
// position; values written into `params` reach the script's var parameters.
using TScriptCallHandler = std::function<TScriptValue(TScriptObject *instance, TScriptClass *cls,
                                                      const QString &name, TScriptValueList &params)>;
// Property handlers; `index` holds the index values of an indexed property.
using TScriptGetHandler = std::function<TScriptValue(TScriptObject *instance, TScriptClass *cls,
                                                     const QString &name, const TScriptValueList &index)>;
using TScriptSetHandler = std::function<void(TScriptObject *instance, TScriptClass *cls, const QString &name,
                                             const TScriptValueList &index, const TScriptValue &value)>;

struct TScriptParam {
    QString Name;
    QString TypeName;
    TScriptVarType Type = TScriptVarType::Variant;
    bool IsVar = false; // var and out: written back
    bool IsConst = false;
    bool HasDefault = false;
    TScriptValue Default;
    bool IsOpenArray = false;
};

// A routine's declaration as read from a signature text.
struct TScriptSignature {
    QString Name;
    QList<TScriptParam> Params;
    QString ResultType;
    bool IsFunction = false;
    bool IsConstructor = false;
    int requiredCount() const;
};

// Parses "function Name(a, b: Integer; var c: String = 'x'): Boolean;". Text
// after the result type (a stray ")" or ";") is ignored. Throws EScriptError
// on a text that is no signature.
TScriptSignature scriptParseSignature(const QString &text);

struct TScriptMethod {
    TScriptSignature Sig;
    TScriptCallHandler Handler;
};

struct TScriptProperty {
    QString Name;
    QString TypeName;
    int IndexCount = 0;
    TScriptGetHandler Getter;
    TScriptSetHandler Setter; // empty: read-only
};

class TScriptClass {
public:
    TScriptClass(const QString &name, std::shared_ptr<TScriptClass> ancestor)
        : FName(name), FAncestor(ancestor.get()), FAncestorKeep(std::move(ancestor)) {}

    const QString &name() const { return FName; }
    TScriptClass *ancestor() const { return FAncestor; }
    bool inheritsFrom(const TScriptClass *other) const;

    void addConstructor(const QString &signature, TScriptCallHandler handler);
    void addMethod(const QString &signature, TScriptCallHandler handler);
    void addMethod(const TScriptSignature &signature, TScriptCallHandler handler);
    void addProperty(const QString &name, const QString &typeName, TScriptGetHandler getter,
                     TScriptSetHandler setter = {});
    void addIndexedProperty(const QString &name, int indexCount, const QString &typeName, TScriptGetHandler getter,
                            TScriptSetHandler setter = {}, bool isDefault = false);
    void addEvent(const QString &name);
    // Members known only per object, such as the components a form owns
    // ("Self.Button1"): asked when no registered member matches; returns
    // false when the object has no such member.
    using TMemberResolver = std::function<bool(TScriptObject *instance, const QString &name, TScriptValue &out)>;
    void setMemberResolver(TMemberResolver resolver) { FResolver = std::move(resolver); }
    bool resolveMember(TScriptObject *instance, const QString &name, TScriptValue &out) const;
    bool hasMemberResolver() const;

    // Found here or in an ancestor, without regard to case.
    const TScriptMethod *findMethod(const QString &upperName) const;
    const TScriptProperty *findProperty(const QString &upperName) const;
    const TScriptProperty *defaultProperty() const;
    bool hasEvent(const QString &upperName) const;
    // The members registered on this class itself (not its ancestors), for
    // hosts that wrap another class's members.
    QList<TScriptMethod> ownMethods() const { return FMethods.values(); }
    QList<TScriptProperty> ownProperties() const { return FProperties.values(); }
    bool isDefaultProperty(const QString &upperName) const { return FDefaultProperty == upperName; }

private:
    QString FName;
    TScriptClass *FAncestor;
    std::shared_ptr<TScriptClass> FAncestorKeep;
    QHash<QString, TScriptMethod> FMethods;
    QHash<QString, TScriptProperty> FProperties;
    QString FDefaultProperty;
    QHash<QString, QString> FEvents;
    TMemberResolver FResolver;
};

// A procedure of a script as a value (`@Proc`), for events. It refers to its
// engine weakly: once the engine is gone the reference is dead, not dangling.
struct TScriptProcRef {
    std::weak_ptr<TScriptEngine *> Engine;
    QString Name;
};

namespace TScriptObjects {
// Adds an object to the table; the table keeps it alive until freed.
qint64 add(std::shared_ptr<TScriptObject> object, std::shared_ptr<TScriptClass> cls);
TScriptValue addValue(std::shared_ptr<TScriptObject> object, std::shared_ptr<TScriptClass> cls);
// The object of a handle; raises EScriptError for nil, freed or unknown handles.
TScriptObject *get(qint64 handle);
TScriptClass *classOf(qint64 handle);
// The handle under which `object` is known, 0 when it is not in the table.
qint64 handleOf(const TScriptObject *object);
bool isAlive(qint64 handle);
// Removes the object; the object itself is destroyed once nobody else holds it.
// Freeing nil does nothing (like Free); a freed or unknown handle raises.
void free(qint64 handle);
// Events bound by scripts (`Obj.OnClick := @Proc`).
void setEvent(qint64 handle, const QString &eventName, const TScriptValue &proc);
TScriptValue event(qint64 handle, const QString &eventName);
// Calls the procedure bound to the event; false when none is bound or its engine is gone.
bool fireEvent(qint64 handle, const QString &eventName, TScriptValueList params = {});
int count();
} // namespace TScriptObjects

// Convenience for handlers: the instance as the expected host type, or a script error.
template <class T>
T *scriptInstance(TScriptObject *instance)
{
    T *obj = dynamic_cast<T *>(instance);
    if (!obj)
        throw EScriptError(QStringLiteral("Object is not of the expected class"), QStringLiteral("EInvalidCast"));
    return obj;
}
