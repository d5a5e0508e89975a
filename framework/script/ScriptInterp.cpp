// The evaluator: expressions and statements of the tree.
#include "ScriptItems.h"

#include <QHash>

namespace {
constexpr std::ptrdiff_t kMaxStackBytes = 2 * 1024 * 1024; // a quarter of the usual 8 MB thread stack

struct RuntimeState {
    int Depth = 0;
    int MaxDepth = 1000;
    const char *StackBase = nullptr; // where the outermost entry into a script started
    qint64 StepsLeft = -1;           // statements and loop turns left; -1: no limit
    QList<EScriptError> Handling;
};
RuntimeState &rt()
{
    thread_local RuntimeState state;
    return state;
}

class ExceptionObject : public TScriptObject {
public:
    QString Message;
};

QHash<QString, std::shared_ptr<TScriptClass>> &exceptionClasses()
{
    static QHash<QString, std::shared_ptr<TScriptClass>> classes = [] {
        QHash<QString, std::shared_ptr<TScriptClass>> map;
        auto base = std::make_shared<TScriptClass>(QStringLiteral("Exception"), nullptr);
        base->addConstructor(QStringLiteral("constructor Create(Msg: String)"),
                             [](TScriptObject *, TScriptClass *cls, const QString &, TScriptValueList &p) {
                                 auto obj = std::make_shared<ExceptionObject>();
                                 obj->Message = p.value(0).toString();
                                 return TScriptObjects::addValue(obj, exceptionClasses().value(cls->name().toUpper()));
                             });
        base->addProperty(QStringLiteral("Message"), QStringLiteral("String"),
                          [](TScriptObject *i, TScriptClass *, const QString &, const TScriptValueList &) {
                              return TScriptValue(scriptInstance<ExceptionObject>(i)->Message);
                          },
                          [](TScriptObject *i, TScriptClass *, const QString &, const TScriptValueList &,
                             const TScriptValue &v) { scriptInstance<ExceptionObject>(i)->Message = v.toString(); });
        map.insert(QStringLiteral("EXCEPTION"), base);
        const struct {
            const char *name, *parent;
        } derived[] = {{"EAbort", "Exception"},
                       {"EConvertError", "Exception"},
                       {"EVariantError", "Exception"},
                       {"EVariantTypeCastError", "EVariantError"},
                       {"EVariantInvalidOpError", "EVariantError"},
                       {"EMathError", "Exception"},
                       {"EZeroDivide", "EMathError"},
                       {"EInvalidOp", "EMathError"},
                       {"EIntError", "Exception"},
                       {"EDivByZero", "EIntError"},
                       {"EIntOverflow", "EIntError"},
                       {"ERangeError", "EIntError"},
                       {"EStackOverflow", "Exception"},
                       {"EInvalidCast", "Exception"},
                       {"EListError", "Exception"},
                       {"EStringListError", "EListError"},
                       {"EDatabaseError", "Exception"},
                       {"EInOutError", "Exception"}};
        for (const auto &d : derived)
            map.insert(QString::fromLatin1(d.name).toUpper(),
                       std::make_shared<TScriptClass>(QString::fromLatin1(d.name),
                                                      map.value(QString::fromLatin1(d.parent).toUpper())));
        return map;
    }();
    return classes;
}

[[noreturn]] void rangeError(const QString &what)
{
    throw EScriptError(what, QStringLiteral("ERangeError"));
}

TScriptValue readMember(const TScriptValue &objVal, const TMemberExpr &m, TScriptFrame &f);

TScriptValueList evalArgs(const TScriptExprList &args, TScriptFrame &f)
{
    TScriptValueList out;
    out.reserve(static_cast<qsizetype>(args.size()));
    for (const auto &a : args)
        out.append(a->eval(f));
    return out;
}

// Calls a host handler and writes var parameters back into their arguments.
TScriptValue callHost(const TScriptSignature &sig, const TScriptCallHandler &handler, TScriptObject *inst,
                      TScriptClass *cls, const QString &name, const TScriptExprList &args, TScriptFrame &f)
{
    TScriptValueList params;
    const qsizetype n = sig.Params.size();
    params.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const TScriptParam &p = sig.Params.at(i);
        if (i < static_cast<qsizetype>(args.size())) {
            TScriptValue v = args[static_cast<size_t>(i)]->eval(f);
            if (!p.IsVar && !p.IsOpenArray && p.Type != TScriptVarType::Variant && p.Type != TScriptVarType::Object)
                v = scriptConvert(v, p.Type);
            params.append(std::move(v));
        } else if (p.HasDefault) {
            params.append(p.Default);
        } else {
            throw EScriptError(QStringLiteral("Not enough actual parameters for '%1'").arg(sig.Name));
        }
    }
    if (static_cast<qsizetype>(args.size()) > n)
        throw EScriptError(QStringLiteral("Too many actual parameters for '%1'").arg(sig.Name));
    TScriptValue result = handler(inst, cls, name, params);
    for (qsizetype i = 0; i < n && i < static_cast<qsizetype>(args.size()); ++i)
        if (sig.Params.at(i).IsVar)
            args[static_cast<size_t>(i)]->assign(f, params.at(i));
    return result;
}

qint64 checkedIndex(qint64 index, qint64 low, qsizetype size, const char *what)
{
    const qint64 i = index - low;
    if (i < 0 || i >= size)
        rangeError(QStringLiteral("%1 index out of bounds (%2)").arg(QLatin1String(what)).arg(index));
    return i;
}
} // namespace

// One statement or loop turn; stops a run that has used up its allowance.
inline void step(RuntimeState &state)
{
    if (state.StepsLeft >= 0 && --state.StepsLeft < 0) {
        state.StepsLeft = 0; // the handlers that catch this error stop at their first statement too
        throw EScriptError(QStringLiteral("The script ran longer than allowed"), QStringLiteral("EAbort"));
    }
}

namespace TScriptRuntime {
qint64 &stepsLeft() { return rt().StepsLeft; }
int &depth() { return rt().Depth; }
const char *&stackBase() { return rt().StackBase; }
int &maxDepth() { return rt().MaxDepth; }
const EScriptError *currentException() { return rt().Handling.isEmpty() ? nullptr : &rt().Handling.last(); }
std::shared_ptr<TScriptClass> exceptionClass(const QString &className)
{
    auto &map = exceptionClasses();
    if (className.isEmpty())
        return map.value(QStringLiteral("EXCEPTION"));
    return map.value(className.toUpper());
}
TScriptValue makeExceptionObject(const EScriptError &e)
{
    auto obj = std::make_shared<ExceptionObject>();
    obj->Message = e.message();
    auto cls = exceptionClass(e.className());
    if (!cls)
        cls = exceptionClass();
    return TScriptObjects::addValue(obj, cls);
}
} // namespace TScriptRuntime

TScriptFlow scriptRun(const TScriptStmt *s, TScriptFrame &f)
{
    try {
        step(rt());
        return s->exec(f);
    } catch (EScriptError &e) {
        if (!e.hasPosition())
            e.setPosition(s->Line, s->Col);
        throw;
    } catch (const KvError &e) {
        EScriptError err(e.message());
        err.setPosition(s->Line, s->Col);
        throw err;
    } catch (const std::bad_alloc &) {
        EScriptError err(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
        err.setPosition(s->Line, s->Col);
        throw err;
    } catch (const std::exception &e) {
        EScriptError err(QString::fromUtf8(e.what()));
        err.setPosition(s->Line, s->Col);
        throw err;
    }
}

void TScriptExpr::assign(TScriptFrame &, const TScriptValue &) const
{
    throw EScriptError(QStringLiteral("Left side cannot be assigned to"));
}

void TLocalExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    f.Locals[Slot] = Type == TScriptVarType::Variant ? v : scriptConvert(v, Type);
}

TScriptValue TGlobalExpr::eval(TScriptFrame &) const
{
    return Item->Value;
}

void TGlobalExpr::assign(TScriptFrame &, const TScriptValue &v) const
{
    Item->Value = Item->VarType == TScriptVarType::Variant ? v : scriptConvert(v, Item->VarType);
}

TScriptValue TBinaryExpr::eval(TScriptFrame &f) const
{
    TScriptValue a = L->eval(f);
    if (a.type() == TScriptType::Boolean) {
        // Boolean and/or short-circuit, as compiled Pascal does by default
        if (Op == TScriptOp::And && !a.rawBool())
            return a;
        if (Op == TScriptOp::Or && a.rawBool())
            return a;
    }
    const TScriptValue b = R->eval(f);
    if (a.type() == TScriptType::Integer && b.type() == TScriptType::Integer) {
        const qint64 x = a.rawInt(), y = b.rawInt();
        switch (Op) {
        case TScriptOp::Lt: return TScriptValue(x < y);
        case TScriptOp::Le: return TScriptValue(x <= y);
        case TScriptOp::Gt: return TScriptValue(x > y);
        case TScriptOp::Ge: return TScriptValue(x >= y);
        case TScriptOp::Eq: return TScriptValue(x == y);
        case TScriptOp::Ne: return TScriptValue(x != y);
        default: break;
        }
    }
    if (Op == TScriptOp::Add && a.type() == TScriptType::String && b.type() == TScriptType::String) {
        a.rawStringRef() += b.rawString();
        return a;
    }
    return scriptBinary(Op, a, b);
}

TScriptValue TUnaryExpr::eval(TScriptFrame &f) const
{
    return Not ? scriptNot(E->eval(f)) : scriptNegate(E->eval(f));
}

TScriptValue TSetExpr::eval(TScriptFrame &f) const
{
    TScriptValueList out;
    for (const Elem &e : Elems) {
        TScriptValue lo = e.Lo->eval(f);
        if (!e.Hi) {
            out.append(std::move(lo));
            continue;
        }
        const TScriptValue hi = e.Hi->eval(f);
        const bool chars = lo.isString() && hi.isString();
        const qint64 a = chars ? (lo.rawString().isEmpty() ? 0 : lo.rawString().at(0).unicode()) : lo.toInt();
        const qint64 b = chars ? (hi.rawString().isEmpty() ? 0 : hi.rawString().at(0).unicode()) : hi.toInt();
        if (b - a > 65536)
            rangeError(QStringLiteral("Set range too large"));
        for (qint64 i = a; i <= b; ++i)
            out.append(chars ? TScriptValue(QString(QChar(static_cast<char16_t>(i)))) : TScriptValue(i));
    }
    return TScriptValue::array(std::move(out));
}

bool TSetExpr::contains(TScriptFrame &f, const TScriptValue &v) const
{
    for (const Elem &e : Elems) {
        const TScriptValue lo = e.Lo->eval(f);
        if (!e.Hi) {
            if (scriptEquals(v, lo))
                return true;
            continue;
        }
        const TScriptValue hi = e.Hi->eval(f);
        if (v.isNull())
            continue;
        if (scriptCompare(v, lo) >= 0 && scriptCompare(v, hi) <= 0)
            return true;
    }
    return false;
}

namespace {
// The object a handle names and its class's default property, for `obj[i]`.
struct DefaultProperty {
    TScriptObject *obj;
    TScriptClass *cls;
    const TScriptProperty *prop;
};

DefaultProperty defaultPropertyOf(const TScriptValue &handle)
{
    const qint64 h = handle.toHandle();
    DefaultProperty d{TScriptObjects::get(h), TScriptObjects::classOf(h), nullptr};
    d.prop = d.cls->defaultProperty();
    if (!d.prop)
        throw EScriptError(QStringLiteral("Class %1 has no default property").arg(d.cls->name()));
    return d;
}
} // namespace

TScriptValue TIndexExpr::eval(TScriptFrame &f) const
{
    const TScriptValue base = Base->eval(f);
    if (base.isString() || base.isEmpty()) {
        if (Index.size() != 1)
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        const qint64 i = Index[0]->eval(f).toInt();
        const QString &s = base.rawString();
        checkedIndex(i, 1, s.size(), "String");
        return TScriptValue(QString(s.at(i - 1)));
    }
    if (base.isArray()) {
        TScriptValue cur = base;
        for (const auto &ix : Index) {
            if (!cur.isArray())
                throw EScriptError(QStringLiteral("Array type required"));
            const qint64 i = checkedIndex(ix->eval(f).toInt(), cur.arrayLow(), cur.items().size(), "Array");
            TScriptValue next = cur.items().at(i);
            cur = std::move(next);
        }
        return cur;
    }
    if (base.isObject() || base.type() == TScriptType::Integer) {
        const DefaultProperty d = defaultPropertyOf(base);
        return d.prop->Getter(d.obj, d.cls, d.prop->Name, evalArgs(Index, f));
    }
    throw EScriptError(QStringLiteral("Cannot index a value of type %1").arg(base.typeName()));
}

void TIndexExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    TScriptValue base = Base->eval(f);
    if (base.isObject() || base.type() == TScriptType::Integer) {
        const DefaultProperty d = defaultPropertyOf(base);
        if (!d.prop->Setter)
            throw EScriptError(QStringLiteral("Property %1 is read-only").arg(d.prop->Name));
        d.prop->Setter(d.obj, d.cls, d.prop->Name, evalArgs(Index, f), v);
        return;
    }
    if (!Base->assignable())
        throw EScriptError(QStringLiteral("Left side cannot be assigned to"));
    if (base.isString() || base.isEmpty()) {
        if (Index.size() != 1)
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        const qint64 i = Index[0]->eval(f).toInt();
        QString s = base.rawString();
        base = TScriptValue(); // drop our reference so the text is not copied
        checkedIndex(i, 1, s.size(), "String");
        const QString c = v.type() == TScriptType::Integer ? QString(QChar(static_cast<char16_t>(v.rawInt()))) : v.toString();
        if (c.size() != 1)
            throw EScriptError(QStringLiteral("Incompatible types: 'Char' and 'String'"), QStringLiteral("EConvertError"));
        s[i - 1] = c.at(0);
        Base->assign(f, TScriptValue(std::move(s)));
        return;
    }
    if (base.isArray()) {
        // copy-on-write array: change the element, store the array back
        std::vector<TScriptValue> chain{base};
        std::vector<qint64> pos;
        for (size_t k = 0; k < Index.size(); ++k) {
            const TScriptValue &cur = chain.back();
            if (!cur.isArray())
                throw EScriptError(QStringLiteral("Array type required"));
            const qint64 i = checkedIndex(Index[k]->eval(f).toInt(), cur.arrayLow(), cur.items().size(), "Array");
            pos.push_back(i);
            if (k + 1 < Index.size())
                chain.push_back(cur.items().at(i));
        }
        TScriptValue carry = v;
        for (size_t k = chain.size(); k-- > 0;) {
            TScriptValue arr = chain[k];
            chain[k] = TScriptValue();
            if (k == 0)
                base = TScriptValue();
            arr.itemsForWrite()[pos[k]] = carry;
            carry = std::move(arr);
        }
        Base->assign(f, carry);
        return;
    }
    throw EScriptError(QStringLiteral("Cannot index a value of type %1").arg(base.typeName()));
}

namespace {
TScriptValue readMember(const TScriptValue &objVal, const TMemberExpr &m, TScriptFrame &f)
{
    const qint64 h = objVal.toHandle();
    TScriptObject *obj = TScriptObjects::get(h);
    TScriptClass *cls = TScriptObjects::classOf(h);
    if (!m.HasBrackets) {
        if (const TScriptMethod *meth = cls->findMethod(m.Upper))
            return callHost(meth->Sig, meth->Handler, obj, cls, meth->Sig.Name, m.Args, f);
    }
    if (const TScriptProperty *p = cls->findProperty(m.Upper)) {
        if (m.HasParens)
            throw EScriptError(QStringLiteral("'%1' is a property, not a method").arg(p->Name));
        if (p->IndexCount > 0) {
            if (!m.HasBrackets || static_cast<int>(m.Args.size()) != p->IndexCount)
                throw EScriptError(QStringLiteral("Property %1 needs %2 index(es)").arg(p->Name).arg(p->IndexCount));
            return p->Getter(obj, cls, p->Name, evalArgs(m.Args, f));
        }
        TScriptValue v = p->Getter(obj, cls, p->Name, {});
        if (m.HasBrackets) {
            // an index on a plain property's value: Text[1], Items[0] of a list value
            TIndexExpr ix;
            auto c = std::make_unique<TConstExpr>();
            c->Value = v;
            ix.Base = std::move(c);
            for (const auto &a : m.Args) {
                auto k = std::make_unique<TConstExpr>();
                k->Value = a->eval(f);
                ix.Index.push_back(std::move(k));
            }
            return ix.eval(f);
        }
        return v;
    }
    if (cls->hasEvent(m.Upper))
        return TScriptObjects::event(h, m.Name);
    if (m.Upper == u"CLASSNAME")
        return TScriptValue(cls->name());
    if (TScriptValue sub; !m.HasParens && !m.HasBrackets && cls->resolveMember(obj, m.Name, sub))
        return sub;
    if (m.Upper == u"FREE") {
        TScriptObjects::free(h);
        return TScriptValue();
    }
    throw EScriptError(QStringLiteral("Undeclared identifier: '%1' (class %2)").arg(m.Name, cls->name()));
}
} // namespace

TScriptValue TMemberExpr::eval(TScriptFrame &f) const
{
    return readMember(Obj->eval(f), *this, f);
}

void TMemberExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    const qint64 h = Obj->eval(f).toHandle();
    TScriptObject *obj = TScriptObjects::get(h);
    TScriptClass *cls = TScriptObjects::classOf(h);
    if (const TScriptProperty *p = cls->findProperty(Upper)) {
        if (!p->Setter)
            throw EScriptError(QStringLiteral("Property %1 is read-only").arg(p->Name));
        if (p->IndexCount > 0 && (!HasBrackets || static_cast<int>(Args.size()) != p->IndexCount))
            throw EScriptError(QStringLiteral("Property %1 needs %2 index(es)").arg(p->Name).arg(p->IndexCount));
        p->Setter(obj, cls, p->Name, HasBrackets ? evalArgs(Args, f) : TScriptValueList(), v);
        return;
    }
    if (cls->hasEvent(Upper)) {
        if (v.type() != TScriptType::Proc && v.toHandle() != 0)
            throw EScriptError(QStringLiteral("Event %1 needs a procedure (@Name) or nil").arg(Name));
        TScriptObjects::setEvent(h, Name, v);
        return;
    }
    throw EScriptError(QStringLiteral("Undeclared identifier: '%1' (class %2)").arg(Name, cls->name()));
}

TScriptValue scriptCallRoutine(const TScriptRoutine &r, TScriptValueList &args)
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
    for (qsizetype i = 0; i < n; ++i) {
        const TScriptParam &p = r.Sig.Params.at(i);
        const size_t slot = static_cast<size_t>(r.ParamBase + i);
        if (i < args.size())
            frameValues[slot] = p.Type == TScriptVarType::Variant ? args.at(i) : scriptConvert(args.at(i), p.Type);
        else if (p.HasDefault)
            frameValues[slot] = p.Default;
        // else: only the host calls with fewer values (the script's own calls
        // are checked when compiling); an event handler "FormShow(Sender)"
        // called with none gets nil, as the slot starts out
    }
    TScriptFrame frame{frameValues.data()};
    ++state.Depth;
    struct Guard {
        RuntimeState &s;
        ~Guard() { --s.Depth; }
    } guard{state};
    r.Body->exec(frame);
    for (qsizetype i = 0; i < n && i < args.size(); ++i)
        if (r.Sig.Params.at(i).IsVar)
            args[i] = frameValues[static_cast<size_t>(r.ParamBase + i)];
    return r.Sig.IsFunction ? frameValues[0] : TScriptValue();
}

TScriptValue TRoutineCallExpr::eval(TScriptFrame &f) const
{
    const std::shared_ptr<TScriptRoutine> target = Target.lock();
    if (!target)
        throw EScriptError(QStringLiteral("Routine '%1' no longer exists").arg(Name));
    const TScriptRoutine &r = *target;
    TScriptValueList args = evalArgs(Args, f);
    if (args.size() > r.Sig.Params.size())
        throw EScriptError(QStringLiteral("Too many actual parameters for '%1'").arg(r.Name));
    TScriptValue result = scriptCallRoutine(r, args);
    for (qsizetype i = 0; i < args.size(); ++i)
        if (r.Sig.Params.at(i).IsVar)
            Args[static_cast<size_t>(i)]->assign(f, args.at(i));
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

// ---- statements ---------------------------------------------------------

TScriptFlow TExprStmt::exec(TScriptFrame &f) const
{
    E->eval(f);
    return TScriptFlow::Normal;
}

TScriptFlow TAssignStmt::exec(TScriptFrame &f) const
{
    Target->assign(f, Value->eval(f));
    return TScriptFlow::Normal;
}

TScriptFlow TIncStmt::exec(TScriptFrame &f) const
{
    const TScriptValue cur = Target->eval(f);
    const qint64 by = By ? By->eval(f).toInt() : 1;
    if (cur.type() == TScriptType::Integer || cur.isEmpty()) {
        qint64 r = 0;
        if (Dec ? __builtin_sub_overflow(cur.rawInt(), by, &r) : __builtin_add_overflow(cur.rawInt(), by, &r))
            throw EScriptError(QStringLiteral("Integer overflow"), QStringLiteral("EIntOverflow"));
        Target->assign(f, TScriptValue(r));
    } else {
        Target->assign(f, scriptBinary(Dec ? TScriptOp::Sub : TScriptOp::Add, cur, TScriptValue(by)));
    }
    return TScriptFlow::Normal;
}

TScriptFlow TBlockStmt::exec(TScriptFrame &f) const
{
    for (const auto &s : Body) {
        const TScriptFlow fl = scriptRun(s.get(), f);
        if (fl != TScriptFlow::Normal)
            return fl;
    }
    return TScriptFlow::Normal;
}

TScriptFlow TIfStmt::exec(TScriptFrame &f) const
{
    if (Cond->eval(f).toBool())
        return Then ? scriptRun(Then.get(), f) : TScriptFlow::Normal;
    return Else ? scriptRun(Else.get(), f) : TScriptFlow::Normal;
}

TScriptFlow TCaseStmt::exec(TScriptFrame &f) const
{
    const TScriptValue v = Selector->eval(f);
    for (const Branch &b : Branches) {
        for (const TSetExpr::Elem &e : b.Labels) {
            const TScriptValue lo = e.Lo->eval(f);
            const bool hit = e.Hi ? (scriptCompare(v, lo) >= 0 && scriptCompare(v, e.Hi->eval(f)) <= 0)
                                  : scriptEquals(v, lo);
            if (hit)
                return b.Body ? scriptRun(b.Body.get(), f) : TScriptFlow::Normal;
        }
    }
    return Else ? scriptRun(Else.get(), f) : TScriptFlow::Normal;
}

TScriptFlow TForStmt::exec(TScriptFrame &f) const
{
    const qint64 from = From->eval(f).toInt();
    const qint64 to = To->eval(f).toInt();
    if (Down ? from < to : from > to)
        return TScriptFlow::Normal;
    RuntimeState &state = rt();
    for (qint64 i = from;; Down ? --i : ++i) {
        step(state);
        Var->assign(f, TScriptValue(i));
        if (Body) {
            const TScriptFlow fl = scriptRun(Body.get(), f);
            if (fl == TScriptFlow::Break)
                break;
            if (fl == TScriptFlow::Exit)
                return fl;
        }
        if (i == to)
            break;
    }
    return TScriptFlow::Normal;
}

TScriptFlow TWhileStmt::exec(TScriptFrame &f) const
{
    RuntimeState &state = rt();
    while (Cond->eval(f).toBool()) {
        step(state);
        if (!Body)
            continue;
        const TScriptFlow fl = scriptRun(Body.get(), f);
        if (fl == TScriptFlow::Break)
            break;
        if (fl == TScriptFlow::Exit)
            return fl;
    }
    return TScriptFlow::Normal;
}

TScriptFlow TRepeatStmt::exec(TScriptFrame &f) const
{
    RuntimeState &state = rt();
    for (;;) {
        step(state);
        TScriptFlow fl = TScriptFlow::Normal;
        for (const auto &s : Body) {
            fl = scriptRun(s.get(), f);
            if (fl != TScriptFlow::Normal)
                break;
        }
        if (fl == TScriptFlow::Break)
            break;
        if (fl == TScriptFlow::Exit)
            return fl;
        if (Cond->eval(f).toBool())
            break;
    }
    return TScriptFlow::Normal;
}

TScriptFlow TFlowStmt::exec(TScriptFrame &f) const
{
    if (ExitValue)
        f.Locals[ResultSlot] = ExitValue->eval(f);
    return Flow;
}

EScriptError ToScriptError(std::exception_ptr p)
{
    try {
        std::rethrow_exception(p);
    } catch (const EScriptError &e) {
        return e;
    } catch (const KvError &e) {
        return EScriptError(e.message());
    } catch (const std::bad_alloc &) {
        return EScriptError(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
    } catch (const std::exception &e) {
        return EScriptError(QString::fromUtf8(e.what()));
    }
}

namespace {
struct HandlingGuard {
    explicit HandlingGuard(const EScriptError &e) { rt().Handling.append(e); }
    ~HandlingGuard() { rt().Handling.removeLast(); }
};
} // namespace

TScriptFlow TTryExceptStmt::exec(TScriptFrame &f) const
{
    std::exception_ptr caught;
    try {
        return scriptRun(Body.get(), f);
    } catch (const std::exception &) {
        caught = std::current_exception();
    }
    const EScriptError err = ToScriptError(caught);
    HandlingGuard guard(err);
    if (Handlers.empty())
        return ExceptBody ? scriptRun(ExceptBody.get(), f) : TScriptFlow::Normal;
    std::shared_ptr<TScriptClass> errClass = TScriptRuntime::exceptionClass(err.className());
    if (!errClass)
        errClass = TScriptRuntime::exceptionClass();
    for (const Handler &h : Handlers) {
        if (h.Class && !errClass->inheritsFrom(h.Class.get()))
            continue;
        if (h.Slot < 0)
            return h.Body ? scriptRun(h.Body.get(), f) : TScriptFlow::Normal;
        const TScriptValue obj = TScriptRuntime::makeExceptionObject(err);
        f.Locals[h.Slot] = obj;
        struct FreeGuard {
            qint64 handle;
            ~FreeGuard()
            {
                if (TScriptObjects::isAlive(handle))
                    TScriptObjects::free(handle);
            }
        } freeGuard{obj.toHandle()};
        return h.Body ? scriptRun(h.Body.get(), f) : TScriptFlow::Normal;
    }
    if (ExceptBody)
        return scriptRun(ExceptBody.get(), f);
    throw err;
}

TScriptFlow TTryFinallyStmt::exec(TScriptFrame &f) const
{
    TScriptFlow fl;
    try {
        fl = scriptRun(Body.get(), f);
    } catch (...) {
        if (Finally)
            scriptRun(Finally.get(), f);
        throw;
    }
    if (Finally) {
        const TScriptFlow ff = scriptRun(Finally.get(), f);
        if (ff != TScriptFlow::Normal)
            return ff;
    }
    return fl;
}

TScriptFlow TRaiseStmt::exec(TScriptFrame &f) const
{
    if (!E) {
        const EScriptError *cur = TScriptRuntime::currentException();
        if (!cur)
            throw EScriptError(QStringLiteral("Re-raising an exception only allowed in exception handler"));
        throw EScriptError(*cur);
    }
    const TScriptValue v = E->eval(f);
    if (v.isString())
        throw EScriptError(v.rawString());
    const qint64 h = v.toHandle();
    TScriptObject *obj = TScriptObjects::get(h);
    auto *ex = dynamic_cast<ExceptionObject *>(obj);
    if (!ex)
        throw EScriptError(QStringLiteral("Only exception objects can be raised"));
    EScriptError err(ex->Message, TScriptObjects::classOf(h)->name());
    TScriptObjects::free(h); // the exception owns its object, as in Pascal
    throw err;
}
