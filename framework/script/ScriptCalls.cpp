// Calls: script routines with their frames and var parameters, host
// functions, constructors, and the class tests is/as.
#include "ScriptInterpInternal.h"

namespace scriptInterp {
TScriptValue callHost(const TScriptSignature &sig, const TScriptCallHandler &handler, TScriptObject *inst,
                      TScriptClass *cls, const QString &name, const TScriptExprList &args, TScriptFrame &f)
{
    TScriptValueList params;
    const qsizetype n = sig.Params.size();
    if (static_cast<qsizetype>(args.size()) > n)
        throw EScriptError(QStringLiteral("Too many actual parameters for '%1'").arg(sig.Name));
    params.reserve(n);
    std::vector<std::pair<qsizetype, TScriptRef>> refs; // the var parameters' arguments
    for (qsizetype i = 0; i < n; ++i) {
        const TScriptParam &p = sig.Params.at(i);
        if (i < static_cast<qsizetype>(args.size())) {
            const TScriptExpr &arg = *args[static_cast<size_t>(i)];
            if (p.IsVar) {
                refs.emplace_back(i, TScriptRef());
                arg.bindRef(f, refs.back().second);
                refs.back().second.viewAsOpenArray(p.IsOpenArray);
                params.append(refs.back().second.get());
                continue;
            }
            TScriptValue v = arg.eval(f);
            if (!p.IsOpenArray && p.Type != TScriptVarType::Variant && p.Type != TScriptVarType::Object)
                v = scriptConvert(v, p.Type);
            params.append(std::move(v));
        } else if (p.HasDefault) {
            params.append(p.Default);
        } else {
            throw EScriptError(QStringLiteral("Not enough actual parameters for '%1'").arg(sig.Name));
        }
    }
    TScriptValue result = handler(inst, cls, name, params);
    for (auto &[i, ref] : refs) {
        ref.set(params.at(i));
        ref.finish();
    }
    return result;
}
} // namespace scriptInterp

using namespace scriptInterp;

TScriptValue scriptCallRoutine(const TScriptRoutine &r, TScriptValueList &args, TScriptFrame *outer, TScriptRef *refs)
{
    if (!r.Body)
        throw EScriptError(QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r.Name));
    RuntimeState &state = rt();
    // The call count bounds ordinary recursion; the bytes of machine stack in
    // use bound recursion through deeply nested statements, which costs more
    // per call, so that neither can exhaust the thread's stack.
    const char probe = 0;
    const bool deepStack = state.StackBase && state.StackBase - &probe > kMaxStackBytes;
    if (state.Depth >= state.MaxDepth || deepStack)
        throw EScriptError(QStringLiteral("Stack overflow: more than %1 nested calls").arg(deepStack ? state.Depth : state.MaxDepth),
                           QStringLiteral("EStackOverflow"));
    std::vector<TScriptValue> frameValues(r.SlotInit);
    const qsizetype n = r.Sig.Params.size();
    std::vector<TScriptRef> ownRefs; // a host's call: its values are the var parameters' variables
    if (!refs && r.VarParams > 0) {
        ownRefs.resize(static_cast<size_t>(n));
        refs = ownRefs.data();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const TScriptParam &p = r.Sig.Params.at(i);
        const size_t slot = static_cast<size_t>(r.ParamBase + i);
        const TScriptTypeInfo *type = static_cast<size_t>(i) < r.ParamTypes.size() ? r.ParamTypes[static_cast<size_t>(i)].get() : nullptr;
        if (p.IsVar) {
            if (!ownRefs.empty())
                ownRefs[static_cast<size_t>(i)].bindSlot(i < args.size() ? &args[i] : &frameValues[slot], nullptr);
            else if (i >= args.size())
                refs[i].bindSlot(&frameValues[slot], nullptr);
            if (p.IsOpenArray)
                refs[i].viewAsOpenArray();
        } else if (i < args.size()) {
            frameValues[slot] = type ? scriptAssignTo(args.at(i), type)
                                     : (p.Type == TScriptVarType::Variant ? args.at(i) : scriptConvert(args.at(i), p.Type));
        } else if (p.HasDefault) {
            frameValues[slot] = p.Default;
        }
        // else: only the host calls with fewer values (the script's own calls
        // are checked when compiling); an event handler "FormShow(Sender)"
        // called with none gets nil, as the slot starts out
    }
    TScriptFrame frame{frameValues.data(), outer, refs};
    ++state.Depth;
    struct Guard {
        RuntimeState &s;
        ~Guard() { --s.Depth; }
    } guard{state};
    r.Body->exec(frame);
    return r.Sig.IsFunction ? frameValues[0] : TScriptValue();
}

TScriptValue TRoutineCallExpr::eval(TScriptFrame &f) const
{
    const std::shared_ptr<TScriptRoutine> target = Target.lock();
    if (!target)
        throw EScriptError(QStringLiteral("Routine '%1' no longer exists").arg(Name));
    const TScriptRoutine &r = *target;
    const qsizetype n = r.Sig.Params.size();
    if (static_cast<qsizetype>(Args.size()) > n)
        throw EScriptError(QStringLiteral("Too many actual parameters for '%1'").arg(r.Name));
    // arguments in order, each var parameter bound to its variable once
    TScriptValueList args;
    args.reserve(static_cast<qsizetype>(Args.size()));
    std::vector<TScriptRef> refs(r.VarParams > 0 ? static_cast<size_t>(n) : 0);
    for (size_t i = 0; i < Args.size(); ++i) {
        const TScriptParam &p = r.Sig.Params.at(static_cast<qsizetype>(i));
        if (p.IsVar) {
            Args[i]->bindRef(f, refs[i]);
            refs[i].viewAsOpenArray(p.IsOpenArray);
            args.append(TScriptValue());
        } else {
            args.append(Args[i]->eval(f));
        }
    }
    TScriptFrame *outer = nullptr;
    if (LinkHops >= 0) {
        outer = &f;
        for (int i = 0; i < LinkHops; ++i)
            outer = outer->Outer;
    }
    TScriptValue result = scriptCallRoutine(r, args, outer, refs.empty() ? nullptr : refs.data());
    for (TScriptRef &ref : refs)
        ref.finish();
    return result;
}

TScriptValue THostCallExpr::eval(TScriptFrame &f) const
{
    return callHost(Item->Sig, Item->Handler, nullptr, nullptr, Item->Sig.Name, Args, f);
}

TScriptValue TConstructorExpr::eval(TScriptFrame &f) const
{
    const TScriptMethod *m = Class->findMethod(Name.toUpper());
    if (!m || !m->Sig.IsConstructor)
        throw EScriptError(QStringLiteral("Class %1 has no constructor %2").arg(Class->name(), Name));
    return callHost(m->Sig, m->Handler, nullptr, Class.get(), m->Sig.Name, Args, f);
}

TScriptValue TIsExpr::eval(TScriptFrame &f) const
{
    const qint64 h = E->eval(f).toHandle();
    if (h == 0 || !TScriptObjects::isAlive(h))
        return TScriptValue(false);
    return TScriptValue(TScriptObjects::classOf(h)->inheritsFrom(Class.get()));
}

TScriptValue TAsExpr::eval(TScriptFrame &f) const
{
    const qint64 h = E->eval(f).toHandle();
    if (h != 0 && !TScriptObjects::classOf(h)->inheritsFrom(Class.get()))
        throw EScriptError(QStringLiteral("Invalid class typecast"), QStringLiteral("EInvalidCast"));
    return TScriptValue::object(h);
}
