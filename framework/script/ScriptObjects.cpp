/*
 * Parses the declaration texts of host routines, keeps the members of script classes, and owns the
 * table that links numeric handles to live objects. Member names are stored in upper case and
 * searched from a class up through its ancestors, so the nearest declaration wins. Objects are
 * entered in one program-wide table together with their class and event handlers; scripts hold
 * only the handle, and calls such as get() and setEvent() resolve it through a common lookup that
 * throws on nil or freed handles. Firing an event goes from the handle to the stored procedure
 * reference and on to the engine that it names.
 */
#include "ScriptObjects.h"

#include "ScriptEngine.h"
#include "ScriptLexer.h"

#include <unordered_map>

// ---- signatures ---------------------------------------------------------

int TScriptSignature::requiredCount() const
{
    int n = 0;
    // Counts by the presence of a default, not by position: for (A: Integer; B: Integer = 5) the
    // result is 1.
    for (const TScriptParam &p : Params)
        if (!p.HasDefault)
            ++n;
    return n;
}

namespace {
// Recursive-descent parser for one declaration, such as "function Find(const A, B: String; N:
// Integer = 1): Boolean". It keeps a reference to the text for its error message, so the text has
// to outlive the parser.
class SigParser {
public:
    explicit SigParser(const QString &text) : FText(text), FToks(scriptTokenize(text, true)) {}

    TScriptSignature run()
    {
        TScriptSignature sig;
        const QString kind = ident();
        if (kind == u"FUNCTION")
            sig.IsFunction = true;
        else if (kind == u"CONSTRUCTOR")
            sig.IsConstructor = true;
        else if (kind != u"PROCEDURE")
            fail();
        // The name is copied before ident() is called, because ident() returns the upper-case form
        // and moves on. The parameter and type names below are taken the same way.
        sig.Name = cur().Text;
        ident();
        if (isSym("(")) {
            ++FPos;
            while (!isSym(")")) {
                // Collects what a group of names shares. In "const A, B: String" both parameters
                // get the same flag, type and default, and only the name differs.
                TScriptParam proto;
                const QString first = cur().Upper;
                // The word is a modifier only if another identifier follows; in "(Var: Integer)"
                // it is the parameter's own name. Looking one token ahead stays inside the list,
                // since an identifier is never the last token.
                if (cur().Kind == TTokKind::Ident && (first == u"VAR" || first == u"OUT" || first == u"CONST")
                    && FToks.at(FPos + 1).Kind == TTokKind::Ident) {
                    // OUT is handled exactly like VAR.
                    proto.IsVar = first != u"CONST";
                    proto.IsConst = first == u"CONST";
                    ++FPos;
                }
                QStringList names{cur().Text};
                ident();
                while (isSym(",")) {
                    ++FPos;
                    names << cur().Text;
                    ident();
                }
                if (isSym(":")) {
                    ++FPos;
                    proto.TypeName = typeName(proto);
                }
                proto.Type = scriptVarTypeFromName(proto.TypeName);
                if (isSym("=")) {
                    ++FPos;
                    proto.HasDefault = true;
                    proto.Default = constant();
                }
                for (const QString &n : names) {
                    TScriptParam p = proto;
                    p.Name = n;
                    sig.Params.append(p);
                }
                if (isSym(";"))
                    ++FPos;
                else if (!isSym(")"))
                    fail();
            }
            ++FPos;
        }
        if (isSym(":")) {
            ++FPos;
            // typeName() records an open array in a parameter; for a result only the returned text
            // is used, so this one is thrown away.
            TScriptParam dummy;
            sig.ResultType = typeName(dummy);
        }
        // Creating an object yields a value, so a constructor counts as a function too.
        if (sig.IsConstructor)
            sig.IsFunction = true;
        // whatever follows (";", a stray ")") is not part of the declaration
        return sig;
    }

private:
    const QString &FText;
    QList<TScriptToken> FToks;
    qsizetype FPos = 0;

    // Needs no bounds check: the list ends with an End token, on which isSym() is false and
    // ident() fails before moving.
    const TScriptToken &cur() const { return FToks.at(FPos); }
    bool isSym(const char *s) const { return cur().Kind == TTokKind::Sym && cur().Text == QLatin1String(s); }
    [[noreturn]] void fail() const { throw EScriptError(QStringLiteral("Invalid signature: %1").arg(FText)); }
    QString ident()
    {
        if (cur().Kind != TTokKind::Ident)
            fail();
        return FToks.at(FPos++).Upper;
    }
    // Returns the type as written and flags an open array, with or without an element type: "array
    // of Integer" comes back whole, with IsOpenArray set.
    QString typeName(TScriptParam &p)
    {
        QString t = cur().Text;
        if (ident() == u"ARRAY") {
            p.IsOpenArray = true;
            if (cur().Upper == u"OF") {
                ++FPos;
                t += QStringLiteral(" of ") + cur().Text;
                ident();
            }
        }
        return t;
    }
    // Reads a default value: a number with an optional minus, a text, or one of TRUE, FALSE, NIL
    // and NULL. Any other identifier makes the signature invalid, as named constants aren't looked
    // up.
    TScriptValue constant()
    {
        bool neg = false;
        if (isSym("-")) {
            neg = true;
            ++FPos;
        }
        const TScriptToken &t = FToks.at(FPos++);
        switch (t.Kind) {
        case TTokKind::Int: return TScriptValue(neg ? -t.IntVal : t.IntVal);
        case TTokKind::Float: return TScriptValue(neg ? -t.FloatVal : t.FloatVal);
        case TTokKind::Str: return TScriptValue(t.Text);
        case TTokKind::Ident:
            if (t.Upper == u"TRUE")
                return TScriptValue(true);
            if (t.Upper == u"FALSE")
                return TScriptValue(false);
            if (t.Upper == u"NIL")
                return TScriptValue::object(0);
            if (t.Upper == u"NULL")
                return TScriptValue::null();
            break;
        default: break;
        }
        fail();
    }
};
} // namespace

TScriptSignature scriptParseSignature(const QString &text)
{
    // The text is split in the parser's constructor, so that has to happen inside the try as well.
    // A lexer error then reaches callers as the same EScriptError that the parser throws.
    try {
        return SigParser(text).run();
    } catch (const TScriptCompileError &) {
        throw EScriptError(QStringLiteral("Invalid signature: %1").arg(text));
    }
}

// ---- classes ------------------------------------------------------------

bool TScriptClass::inheritsFrom(const TScriptClass *other) const
{
    // The class itself counts as well. Equal names are enough for a match, so two separate class
    // objects registered under one name are treated as the same class. `other` must not be null.
    for (const TScriptClass *c = this; c; c = c->FAncestor)
        if (c == other || c->FName.compare(other->FName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TScriptClass::addConstructor(const QString &signature, TScriptCallHandler handler)
{
    TScriptMethod m{scriptParseSignature(signature), std::move(handler)};
    // Both flags are forced, so a declaration that starts with "procedure" is a constructor here
    // too.
    m.Sig.IsConstructor = true;
    m.Sig.IsFunction = true;
    FMethods.insert(m.Sig.Name.toUpper(), m);
}

void TScriptClass::addMethod(const QString &signature, TScriptCallHandler handler)
{
    TScriptMethod m{scriptParseSignature(signature), std::move(handler)};
    // The upper-case name is the whole key: there are no overloads, and adding a name again
    // replaces the earlier method.
    FMethods.insert(m.Sig.Name.toUpper(), m);
}

void TScriptClass::addMethod(const TScriptSignature &signature, TScriptCallHandler handler)
{
    FMethods.insert(signature.Name.toUpper(), TScriptMethod{signature, std::move(handler)});
}

void TScriptClass::addProperty(const QString &name, const QString &typeName, TScriptGetHandler getter,
                               TScriptSetHandler setter)
{
    // An index count of 0 marks a plain property. Properties share one table with the indexed
    // ones, so a later one of the same name replaces it.
    FProperties.insert(name.toUpper(), TScriptProperty{name, typeName, 0, std::move(getter), std::move(setter)});
}

void TScriptClass::addIndexedProperty(const QString &name, int indexCount, const QString &typeName,
                                      TScriptGetHandler getter, TScriptSetHandler setter, bool isDefault)
{
    FProperties.insert(name.toUpper(),
                       TScriptProperty{name, typeName, indexCount, std::move(getter), std::move(setter)});
    if (isDefault)
        FDefaultProperty = name.toUpper();
}

void TScriptClass::addEvent(const QString &name)
{
    FEvents.insert(name.toUpper(), name);
}

// `upperName` has to be in upper case already; it isn't converted here. The result points into the
// class's own table, so it must not be kept beyond the class or across changes to its methods.
const TScriptMethod *TScriptClass::findMethod(const QString &upperName) const
{
    for (const TScriptClass *c = this; c; c = c->FAncestor) {
        auto it = c->FMethods.constFind(upperName);
        if (it != c->FMethods.constEnd())
            return &it.value();
    }
    return nullptr;
}

const TScriptProperty *TScriptClass::findProperty(const QString &upperName) const
{
    for (const TScriptClass *c = this; c; c = c->FAncestor) {
        auto it = c->FProperties.constFind(upperName);
        if (it != c->FProperties.constEnd())
            return &it.value();
    }
    return nullptr;
}

const TScriptProperty *TScriptClass::defaultProperty() const
{
    // The lookup starts at the class that declared the default, not at this one. A descendant that
    // adds a property of the same name therefore doesn't change what obj[i] means unless it is
    // marked as default itself.
    for (const TScriptClass *c = this; c; c = c->FAncestor)
        if (!c->FDefaultProperty.isEmpty())
            return c->findProperty(c->FDefaultProperty);
    return nullptr;
}

bool TScriptClass::resolveMember(TScriptObject *instance, const QString &name, TScriptValue &out) const
{
    // A resolver that returns false passes the name on to the next ancestor's, so a descendant's
    // resolver gets the first say. `out` counts only when the result is true.
    for (const TScriptClass *c = this; c; c = c->FAncestor)
        if (c->FResolver && c->FResolver(instance, name, out))
            return true;
    return false;
}

bool TScriptClass::hasMemberResolver() const
{
    for (const TScriptClass *c = this; c; c = c->FAncestor)
        if (c->FResolver)
            return true;
    return false;
}

bool TScriptClass::hasEvent(const QString &upperName) const
{
    for (const TScriptClass *c = this; c; c = c->FAncestor)
        if (c->FEvents.contains(upperName))
            return true;
    return false;
}

// ---- handle table -------------------------------------------------------

namespace {
// What one handle stands for. The shared pointers keep object and class alive while the entry
// exists, and Events maps upper-case event names to script procedures.
struct Entry {
    std::shared_ptr<TScriptObject> Object;
    std::shared_ptr<TScriptClass> Class;
    QHash<QString, TScriptValue> Events;
};

// The two maps mirror each other and have to change together: an address left in ByObject could
// later give a new object at that address a dead handle. Next only grows, so a freed handle isn't
// given out again and its use is reported as an error. It starts at 1 because 0 is nil.
struct Table {
    std::unordered_map<qint64, Entry> Entries;
    std::unordered_map<const TScriptObject *, qint64> ByObject;
    qint64 Next = 1;
};

// Never destroyed: objects a script did not free live until the program
// ends, and destroying them after main() could reach a table already gone
// (a query frees its fields through the table).
Table &table()
{
    static Table *t = new Table;
    return *t;
}

// The common lookup behind the functions that take a handle. Nil and unknown handles raise
// different exception classes, so a script can tell them apart. The reference is good until that
// entry is erased.
Entry &entry(qint64 handle)
{
    if (handle == 0)
        throw EScriptError(QStringLiteral("Access to a nil object"), QStringLiteral("EAccessViolation"));
    auto it = table().Entries.find(handle);
    if (it == table().Entries.end())
        throw EScriptError(QStringLiteral("Invalid object handle %1: the object does not exist or has been freed")
                               .arg(handle),
                           QStringLiteral("EInvalidPointer"));
    return it->second;
}
} // namespace

namespace TScriptObjects {
qint64 add(std::shared_ptr<TScriptObject> object, std::shared_ptr<TScriptClass> cls)
{
    if (!object || !cls)
        throw EScriptError(QStringLiteral("An object needs its class"));
    Table &t = table();
    // An object has one handle at most: adding it again returns the existing one and leaves the
    // class it was first added with.
    if (auto it = t.ByObject.find(object.get()); it != t.ByObject.end())
        return it->second;
    const qint64 h = t.Next++;
    // Has to come before the next line, which moves `object` away and leaves it empty.
    t.ByObject.emplace(object.get(), h);
    t.Entries.emplace(h, Entry{std::move(object), std::move(cls), {}});
    return h;
}

TScriptValue addValue(std::shared_ptr<TScriptObject> object, std::shared_ptr<TScriptClass> cls)
{
    return TScriptValue::object(add(std::move(object), std::move(cls)));
}

// The pointer is borrowed: the table keeps its share, so it may dangle once the handle is freed.
TScriptObject *get(qint64 handle) { return entry(handle).Object.get(); }
TScriptClass *classOf(qint64 handle) { return entry(handle).Class.get(); }

qint64 handleOf(const TScriptObject *object)
{
    // Gives 0 for an object that isn't in the table, and for null, which add() refuses.
    auto it = table().ByObject.find(object);
    return it == table().ByObject.end() ? 0 : it->second;
}

bool isAlive(qint64 handle) { return handle != 0 && table().Entries.count(handle) > 0; }

// Freeing nil does nothing, while freeing a handle twice throws, because entry() no longer finds
// it.
void free(qint64 handle)
{
    if (handle == 0)
        return;
    Entry &e = entry(handle);
    std::shared_ptr<TScriptObject> keep = std::move(e.Object); // destroyed after the table is consistent
    // The address is taken from `keep`, as the entry's own pointer was emptied by the move. When
    // `keep` goes at the end, a destructor that frees further objects finds both maps in step.
    table().ByObject.erase(keep.get());
    table().Entries.erase(handle);
}

void setEvent(qint64 handle, const QString &eventName, const TScriptValue &proc)
{
    Entry &e = entry(handle);
    // Anything that isn't a procedure, such as nil, clears the handler.
    if (proc.type() == TScriptType::Proc)
        e.Events.insert(eventName.toUpper(), proc);
    else
        e.Events.remove(eventName.toUpper());
}

TScriptValue event(qint64 handle, const QString &eventName)
{
    // An event without a handler reads as nil.
    return entry(handle).Events.value(eventName.toUpper(), TScriptValue::object(0));
}

// Returns whether a handler was called; false also covers a freed object and an engine that is
// gone, so callers needn't check first. Errors raised by the handler itself pass through. `params`
// is a copy, so values written to it don't come back to the caller.
bool fireEvent(qint64 handle, const QString &eventName, TScriptValueList params)
{
    // isAlive() is asked first because event() would throw on a dead handle. `proc` is a local
    // value that `ref` points into, so the handler may free the object or replace its own event
    // while it runs.
    const TScriptValue proc = isAlive(handle) ? event(handle, eventName) : TScriptValue();
    const TScriptProcRef *ref = proc.procRef();
    if (!ref)
        return false;
    auto engine = ref->Engine.lock();
    if (!engine)
        return false;
    (*engine)->CallFunction(ref->Name, params);
    return true;
}

int count() { return static_cast<int>(table().Entries.size()); }
} // namespace TScriptObjects
