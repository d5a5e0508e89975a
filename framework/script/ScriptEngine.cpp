/*
 * Compiles a script's lines into a runnable main routine and runs it, or one named routine, on
 * behalf of the host. Host items and the program's own declarations share one table keyed by
 * upper-case name, and lookups go from an engine up its parent chain, so a nearer item hides a
 * farther one. Host items have to be in place before compiling, since the parser resolves names
 * against this engine. Both ways of running set up the thread's limits first and turn whatever is
 * thrown into an EScriptError.
 */
#include "ScriptEngine.h"

#include "ScriptParser.h"

namespace {
// Keeps the thread's call-depth limit for the duration of one entry into an engine.
struct RunScope {
    int savedMax;
    const char *savedBase;
    qint64 savedSteps;
    RunScope(int max, qint64 maxSteps)
        : savedMax(TScriptRuntime::maxDepth()), savedBase(TScriptRuntime::stackBase()),
          savedSteps(TScriptRuntime::stepsLeft())
    {
        // The step budget is set by the outermost entry alone, so a nested entry spends from what
        // the outer run has left. -1 stands for no limit.
        if (TScriptRuntime::depth() == 0)
            TScriptRuntime::stepsLeft() = maxSteps > 0 ? maxSteps : -1;
        // an inner entry (an event fired from a handler) never widens the outer limit
        if (TScriptRuntime::depth() == 0 || max < savedMax)
            TScriptRuntime::maxDepth() = max;
        // A nested entry keeps the outer mark, so stack use is still counted from where the whole
        // run began.
        if (TScriptRuntime::depth() == 0) {
            const char here = 0;
            TScriptRuntime::stackBase() = &here;
        }
    }
    // The depth limit and stack base go back at every level: with 1000 outside and 200 inside, 200
    // holds for the inner entry and 1000 afterwards. Steps go back only at depth 0, or steps spent
    // by a nested entry would be handed back to the outer run.
    ~RunScope()
    {
        if (TScriptRuntime::depth() == 0)
            TScriptRuntime::stepsLeft() = savedSteps;
        TScriptRuntime::maxDepth() = savedMax;
        TScriptRuntime::stackBase() = savedBase;
    }
};

} // namespace

TScriptEngine::TScriptEngine() : TScriptEngine(GlobalUnit()) {}

TScriptEngine::TScriptEngine(TScriptEngine *parent)
    : FParent(parent), FToken(std::make_shared<TScriptEngine *>(this))
{
}

TScriptEngine::~TScriptEngine() = default;

TScriptEngine *TScriptEngine::GlobalUnit()
{
    static TScriptEngine *unit = [] {
        // The null parent is passed explicitly because the default constructor calls GlobalUnit()
        // and would re-enter this static while it is being initialised. For the same reason
        // scriptInstallRtl must work on the engine it is given and not ask for the global unit.
        auto *e = new TScriptEngine(nullptr); // lives for the whole process
        e->ExtendedCharsInIdentifiers = true;
        scriptInstallRtl(*e);
        return e;
    }();
    return unit;
}

// Walks up from the proposed parent; meeting this engine means the link would close a loop, and
// Find would then never end for an unknown name. If B's parent is A, A.SetParent(B) visits B, then
// A, and throws with the old parent still set. Null is accepted and cuts the chain. The pointer is
// not owned, so a parent must outlive the engines that look through it.
void TScriptEngine::SetParent(TScriptEngine *parent)
{
    for (TScriptEngine *p = parent; p; p = p->FParent)
        if (p == this)
            throw EScriptError(QStringLiteral("An engine cannot be its own parent"));
    FParent = parent;
}

// An item of the same name in this engine is replaced, whatever its kind. Name keeps the spelling
// given; just the key is folded.
void TScriptEngine::addItem(const std::shared_ptr<TScriptItem> &item)
{
    FItems.insert(item->Name.toUpper(), item);
}

void TScriptEngine::removeProgram()
{
    // The recorded names are used as keys unchanged, so they must be in upper case like those
    // addItem makes. Host items stay.
    for (const QString &n : std::as_const(FProgramNames))
        FItems.remove(n);
    FProgramNames.clear();
    FMain.reset();
}

bool TScriptEngine::Compile()
{
    // The previous program goes first, so its declarations cannot be found while the new text is
    // parsed.
    removeProgram();
    FErrorMsg.clear();
    FErrorPos.clear();
    try {
        TScriptParser parser(*this, Lines.join(u'\n'));
        FMain = parser.parseProgram();
        return true;
    } catch (const TScriptCompileError &e) {
        FErrorMsg = e.Message;
        FErrorPos = QStringLiteral("%1:%2").arg(e.Line).arg(e.Col);
    } catch (const EScriptError &e) {
        FErrorMsg = e.message();
        FErrorPos = QStringLiteral("1:1");
    }
    // Reached only after a caught error: drops what the parser declared before it failed, and
    // leaves IsCompiled() false.
    removeProgram();
    return false;
}

void TScriptEngine::Execute()
{
    // Compiles only when there is no program, so a change to Lines after a successful compile
    // takes effect only after another Compile(). A failure is reported as "3:7: message".
    if (!FMain && !Compile())
        throw EScriptError(QStringLiteral("%1: %2").arg(FErrorPos, FErrorMsg));
    std::shared_ptr<TScriptRoutine> main = FMain; // the program may be cleared while it runs
    RunScope scope(MaxCallDepth, MaxSteps);
    try {
        TScriptValueList none;
        scriptCallRoutine(*main, none);
    } catch (...) {
        throw ToScriptError(std::current_exception());
    }
}

// Unlike Execute, this does not compile, so a script routine is found only after a successful
// Compile(). The list is the caller's own and may come back longer, as missing defaults are
// appended to it.
TScriptValue TScriptEngine::CallFunction(const QString &name, TScriptValueList &params)
{
    TScriptItem *item = Find(name);
    if (!item || (item->Kind != TScriptItemKind::Routine && item->Kind != TScriptItemKind::Function))
        throw EScriptError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
    RunScope scope(MaxCallDepth, MaxSteps);
    try {
        if (item->Kind == TScriptItemKind::Routine) {
            // Shared ownership keeps the routine alive if the call clears or recompiles the
            // program.
            std::shared_ptr<TScriptRoutine> r = item->Routine;
            if (params.size() > r->Sig.Params.size())
                throw EScriptError(QStringLiteral("Too many actual parameters for '%1'").arg(r->Name));
            return scriptCallRoutine(*r, params);
        }
        // Handler and signature are copied because the call may replace or remove the item they
        // came from.
        TScriptCallHandler handler = item->Handler;
        const TScriptSignature sig = item->Sig;
        // With three parameters, the last two having defaults, and one value given, the defaults
        // at index 1 and 2 are appended. The loop stops at the first missing parameter without a
        // default, and the handler then gets the shorter list.
        while (params.size() < sig.Params.size() && sig.Params.at(params.size()).HasDefault)
            params.append(sig.Params.at(params.size()).Default);
        return handler(nullptr, nullptr, sig.Name, params);
    } catch (...) {
        throw ToScriptError(std::current_exception());
    }
}

TScriptValue TScriptEngine::CallFunction(const QString &name, const TScriptValueList &params)
{
    TScriptValueList copy = params;
    return CallFunction(name, copy);
}

void TScriptEngine::Clear()
{
    removeProgram();
    FItems.clear();
    Lines.clear();
    FErrorMsg.clear();
    FErrorPos.clear();
}

TScriptItem *TScriptEngine::FindLocal(const QString &name) const
{
    auto it = FItems.constFind(name.toUpper());
    return it == FItems.constEnd() ? nullptr : it.value().get();
}

TScriptItem *TScriptEngine::Find(const QString &name) const
{
    const QString u = name.toUpper();
    for (const TScriptEngine *e = this; e; e = e->FParent) {
        auto it = e->FItems.constFind(u);
        if (it != e->FItems.constEnd())
            return it.value().get();
    }
    return nullptr;
}

TScriptEngine *TScriptEngine::OwnerOf(const QString &name) const
{
    const QString u = name.toUpper();
    for (const TScriptEngine *e = this; e; e = e->FParent)
        if (e->FItems.contains(u))
            return const_cast<TScriptEngine *>(e);
    return nullptr;
}

TScriptValue TScriptEngine::Variable(const QString &name) const
{
    TScriptItem *item = Find(name);
    if (!item || (item->Kind != TScriptItemKind::Variable && item->Kind != TScriptItemKind::Constant
                  && item->Kind != TScriptItemKind::Object))
        return TScriptValue();
    return item->Value;
}

// The search includes the parents, so a variable found there is changed in place and every engine
// sharing that parent sees it. A constant, object, routine or class of that name is an error, not
// something to shadow.
void TScriptEngine::SetVariable(const QString &name, const TScriptValue &value)
{
    TScriptItem *item = Find(name);
    if (item && item->Kind == TScriptItemKind::Variable) {
        item->Value = scriptItemValue(*item, value);
        return;
    }
    if (item && item->Kind != TScriptItemKind::Variable)
        throw EScriptError(QStringLiteral("'%1' is not a variable").arg(name));
    AddVariable(name, QStringLiteral("Variant"), value);
}

void TScriptEngine::AddVariable(const QString &name, const QString &typeName, const TScriptValue &value)
{
    // Only this engine is searched, so a parent's variable of the same name is hidden, not
    // changed.
    if (TScriptItem *own = FindLocal(name); own && own->Kind == TScriptItemKind::Variable) {
        // the same variable again: it keeps its identity (compiled code refers to it)
        own->TypeName = typeName;
        own->VarType = scriptVarTypeFromName(typeName);
        own->Info = scriptBuiltinType(typeName);
        own->Value = scriptItemValue(*own, value);
        return;
    }
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Variable;
    item->Name = name;
    item->TypeName = typeName;
    item->VarType = scriptVarTypeFromName(typeName);
    // A class has to be registered before a variable of its type, or the variable becomes a
    // Variant here. This must come before Value is set, as scriptItemValue is given the item with
    // its type.
    if (item->VarType == TScriptVarType::Object && !FindClass(typeName))
        item->VarType = TScriptVarType::Variant; // an unknown type name holds any value
    item->Info = scriptBuiltinType(typeName);
    item->Value = scriptItemValue(*item, value);
    addItem(item);
}

void TScriptEngine::AddConst(const QString &name, const QString &typeName, const TScriptValue &value)
{
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Constant;
    item->Name = name;
    item->TypeName = typeName;
    item->VarType = scriptVarTypeFromName(typeName);
    if (item->VarType == TScriptVarType::Object)
        item->VarType = TScriptVarType::Variant;
    item->Value = scriptConvert(value, item->VarType);
    addItem(item);
}

void TScriptEngine::AddObject(const QString &name, const TScriptValue &handle)
{
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Object;
    item->Name = name;
    item->VarType = TScriptVarType::Object;
    item->Value = TScriptValue::object(handle.toHandle());
    addItem(item);
}

TScriptValue TScriptEngine::AddObject(const QString &name, std::shared_ptr<TScriptObject> object,
                                      std::shared_ptr<TScriptClass> cls)
{
    const TScriptValue v = TScriptObjects::addValue(std::move(object), std::move(cls));
    AddObject(name, v);
    return v;
}

std::shared_ptr<TScriptClass> TScriptEngine::AddClass(const QString &name, const QString &ancestorName)
{
    // Looked up before the new item is added, so a class named like its ancestor still finds the
    // older one.
    std::shared_ptr<TScriptClass> ancestor = FindClass(ancestorName);
    auto cls = std::make_shared<TScriptClass>(name, ancestor);
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Class;
    item->Name = name;
    item->Class = cls;
    addItem(item);
    return cls;
}

void TScriptEngine::AddClass(std::shared_ptr<TScriptClass> cls)
{
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Class;
    item->Name = cls->name();
    item->Class = std::move(cls);
    addItem(item);
}

std::shared_ptr<TScriptClass> TScriptEngine::FindClass(const QString &name) const
{
    // exceptionClass takes an empty name to mean Exception, so without this test a class
    // registered with no ancestor would inherit from it.
    if (name.isEmpty())
        return nullptr;
    TScriptItem *item = Find(name);
    if (item && item->Kind == TScriptItemKind::Class)
        return item->Class;
    // Also reached when the name belongs to an item that is not a class, so such an item does not
    // hide a built-in exception class.
    return TScriptRuntime::exceptionClass(name);
}

void TScriptEngine::AddMethod(const QString &signature, TScriptCallHandler handler, const QString &category,
                              const QString &description)
{
    auto item = std::make_shared<TScriptItem>();
    item->Kind = TScriptItemKind::Function;
    item->Sig = scriptParseSignature(signature);
    item->Name = item->Sig.Name;
    item->Handler = std::move(handler);
    item->Category = category;
    item->Description = description;
    addItem(item);
}

void TScriptEngine::AddRTTI()
{
    for (const TScriptEngine *e = this; e; e = e->FParent)
        if (e == GlobalUnit())
            return;
    scriptInstallRtl(*this);
}
