// The evaluator: expressions and statements of the tree.
#include "ScriptInterpInternal.h"

namespace scriptInterp {
[[noreturn]] void rangeError(const QString &what)
{
    throw EScriptError(what, QStringLiteral("ERangeError"));
}

TScriptValueList evalArgs(const TScriptExprList &args, TScriptFrame &f)
{
    TScriptValueList out;
    out.reserve(static_cast<qsizetype>(args.size()));
    for (const auto &a : args)
        out.append(a->eval(f));
    return out;
}

qint64 checkedIndex(qint64 index, qint64 low, qsizetype size, const char *what)
{
    const qint64 i = index - low;
    if (i < 0 || i >= size)
        rangeError(QStringLiteral("%1 index out of bounds (%2)").arg(QLatin1String(what)).arg(index));
    return i;
}
} // namespace scriptInterp

using namespace scriptInterp;

namespace {
TScriptValue readMember(const TScriptValue &objVal, const TMemberExpr &m, TScriptFrame &f);
} // namespace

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

TScriptValue TGlobalExpr::eval(TScriptFrame &) const
{
    return Item->Value;
}

void TGlobalExpr::assign(TScriptFrame &, const TScriptValue &v) const
{
    Item->Value = scriptItemValue(*Item, v);
}

QString *TGlobalExpr::textSlot(TScriptFrame &) const
{
    return !ReadOnly && Item->Value.isString() && scriptItemHoldsAnyText(*Item) ? &Item->Value.rawStringRef() : nullptr;
}

TScriptValue *TGlobalExpr::ref(TScriptFrame &) const
{
    return ReadOnly ? nullptr : &Item->Value;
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
        qint64 r = 0;
        switch (Op) {
        case TScriptOp::Add:
            if (!__builtin_add_overflow(x, y, &r))
                return TScriptValue(r);
            break;
        case TScriptOp::Sub:
            if (!__builtin_sub_overflow(x, y, &r))
                return TScriptValue(r);
            break;
        case TScriptOp::Mul:
            if (!__builtin_mul_overflow(x, y, &r))
                return TScriptValue(r);
            break;
        case TScriptOp::Mod:
            if (y > 0)
                return TScriptValue(x % y);
            break;
        case TScriptOp::Lt: return TScriptValue(x < y);
        case TScriptOp::Le: return TScriptValue(x <= y);
        case TScriptOp::Gt: return TScriptValue(x > y);
        case TScriptOp::Ge: return TScriptValue(x >= y);
        case TScriptOp::Eq: return TScriptValue(x == y);
        case TScriptOp::Ne: return TScriptValue(x != y);
        default: break;
        }
    }
    if (Op == TScriptOp::Shr)
        return scriptShr(a, b, L->StaticType && L->StaticType->Var == TScriptVarType::Int64);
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

namespace scriptInterp {
DefaultProperty defaultPropertyOf(const TScriptValue &handle)
{
    const qint64 h = handle.toHandle();
    DefaultProperty d{TScriptObjects::get(h), TScriptObjects::classOf(h), nullptr};
    d.prop = d.cls->defaultProperty();
    if (!d.prop)
        throw EScriptError(QStringLiteral("Class %1 has no default property").arg(d.cls->name()));
    return d;
}
} // namespace scriptInterp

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

namespace scriptInterp {
QChar charToStore(const TScriptValue &v)
{
    const QString c = v.type() == TScriptType::Integer ? QString(QChar(static_cast<char16_t>(v.rawInt()))) : v.toString();
    if (c.size() != 1)
        throw EScriptError(QStringLiteral("Incompatible types: 'Char' and 'String'"), QStringLiteral("EConvertError"));
    return c.at(0);
}

void assignElement(TScriptValue &container, const TScriptValueList &idx, const TScriptValue &v)
{
    TScriptValue *cur = &container;
    for (qsizetype k = 0; k < idx.size(); ++k) {
        if (cur->isString() || cur->isEmpty()) {
            if (k + 1 != idx.size())
                throw EScriptError(QStringLiteral("Wrong number of indexes"));
            QString &s = cur->rawStringRef();
            const qint64 i = checkedIndex(idx.at(k).toInt(), 1, s.size(), "String");
            s[i] = charToStore(v);
            return;
        }
        if (!cur->isArray())
            throw EScriptError(QStringLiteral("Array type required"));
        const qint64 i = checkedIndex(idx.at(k).toInt(), cur->arrayLow(), cur->items().size(), "Array");
        const TScriptTypeInfo *elem = cur->elemType(); // the detached copy shares it
        TScriptValue &slot = cur->itemsForWrite()[i];
        if (k + 1 == idx.size()) {
            slot = scriptAssignTo(v, elem);
            return;
        }
        cur = &slot;
    }
}

TScriptValue *elementRef(TScriptValue *cur, const TScriptValueList &idx)
{
    for (const TScriptValue &ix : idx) {
        if (!cur->isArray())
            return nullptr;
        const qint64 i = checkedIndex(ix.toInt(), cur->arrayLow(), cur->items().size(), "Array");
        cur = &cur->itemsForWrite()[i];
    }
    return cur;
}

void setDefaultProperty(const TScriptValue &handle, const TScriptValueList &idx, const TScriptValue &v)
{
    const DefaultProperty d = defaultPropertyOf(handle);
    if (!d.prop->Setter)
        throw EScriptError(QStringLiteral("Property %1 is read-only").arg(d.prop->Name));
    d.prop->Setter(d.obj, d.cls, d.prop->Name, idx, v);
}

bool holdsHandle(const TScriptValue &v)
{
    return v.isObject() || v.type() == TScriptType::Integer;
}
} // namespace scriptInterp

namespace {
// An open array's first index, counted from 0, as the index of the array
// that is stored (a caller's array[1..4] through a var parameter).
void storedIndexOfOpen(const TScriptValue &stored, TScriptValueList &idx)
{
    if (!stored.isArray() || idx.isEmpty())
        return;
    const qint64 k = checkedIndex(idx.at(0).toInt(), 0, stored.items().size(), "Array");
    idx[0] = TScriptValue(k + stored.arrayLow());
}
} // namespace

void TIndexExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    TScriptValueList idx = evalArgs(Index, f);
    if (TScriptValue *slot = Base->refable() ? Base->ref(f) : nullptr) {
        if (holdsHandle(*slot)) {
            setDefaultProperty(*slot, idx, v);
            return;
        }
        if (OpenBase)
            storedIndexOfOpen(*slot, idx);
        assignElement(*slot, idx, v);
        return;
    }
    TScriptValue base = Base->eval(f);
    if (holdsHandle(base)) {
        setDefaultProperty(base, idx, v);
        return;
    }
    if (!Base->assignable())
        throw EScriptError(QStringLiteral("Left side cannot be assigned to"));
    if (!base.isString() && !base.isEmpty() && !base.isArray())
        throw EScriptError(QStringLiteral("Cannot index a value of type %1").arg(base.typeName()));
    assignElement(base, idx, v);
    Base->assign(f, base);
}

TScriptValue *TIndexExpr::ref(TScriptFrame &f) const
{
    if (!Base->refable())
        return nullptr;
    TScriptValueList idx = evalArgs(Index, f);
    TScriptValue *slot = Base->ref(f);
    if (slot && OpenBase)
        storedIndexOfOpen(*slot, idx);
    return slot ? elementRef(slot, idx) : nullptr;
}

int TMemberExpr::fieldOf(const TScriptValue &record) const
{
    const TScriptTypeInfo *t = record.recordType();
    if (t == RecordType && FieldIndex >= 0)
        return FieldIndex;
    const int k = t ? t->fieldIndex(Upper) : -1;
    if (k < 0)
        throw EScriptError(QStringLiteral("Undeclared identifier: '%1' (record %2)").arg(Name, t ? t->Name : QString()));
    return k;
}

namespace {
// A value indexed by values already computed: Text[1] of a property's text, a field's array.
TScriptValue indexed(const TScriptValue &v, const TScriptExprList &args, TScriptFrame &f)
{
    TIndexExpr ix;
    auto c = std::make_unique<TConstExpr>();
    c->Value = v;
    ix.Base = std::move(c);
    for (const auto &a : args) {
        auto k = std::make_unique<TConstExpr>();
        k->Value = a->eval(f);
        ix.Index.push_back(std::move(k));
    }
    return ix.eval(f);
}

TScriptValue readMember(const TScriptValue &objVal, const TMemberExpr &m, TScriptFrame &f)
{
    if (objVal.isRecord()) {
        if (m.HasParens)
            throw EScriptError(QStringLiteral("'%1' is a field, not a method").arg(m.Name));
        const TScriptValue &field = objVal.items().at(m.fieldOf(objVal));
        return m.HasBrackets ? indexed(field, m.Args, f) : field;
    }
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
        // an index on a plain property's value: Text[1], Items[0] of a list value
        return m.HasBrackets ? indexed(v, m.Args, f) : v;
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

namespace {
void writeField(const TMemberExpr &m, TScriptValue &record, const TScriptValueList &idx, const TScriptValue &v)
{
    if (m.HasParens)
        throw EScriptError(QStringLiteral("Left side cannot be assigned to"));
    const int k = m.fieldOf(record);
    const TScriptTypeInfo *type = record.recordType()->FieldTypes[static_cast<size_t>(k)].get();
    TScriptValue &field = record.itemsForWrite()[k];
    if (m.HasBrackets)
        assignElement(field, idx, v);
    else
        field = scriptAssignTo(v, type);
}
} // namespace

void TMemberExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    const TScriptValueList idx = HasBrackets ? evalArgs(Args, f) : TScriptValueList();
    TScriptValue base;
    // a class-typed subject never holds a record: no need to look for storage
    const bool maybeRecord = !Obj->StaticType || Obj->StaticType->TypeKind == TScriptTypeInfo::Kind::Record;
    if (TScriptValue *slot = maybeRecord && Obj->refable() ? Obj->ref(f) : nullptr) {
        if (slot->isRecord()) {
            writeField(*this, *slot, idx, v);
            return;
        }
        base = *slot;
    } else {
        base = Obj->eval(f);
        if (base.isRecord()) {
            if (!Obj->assignable())
                throw EScriptError(QStringLiteral("Left side cannot be assigned to"));
            writeField(*this, base, idx, v);
            Obj->assign(f, base);
            return;
        }
    }
    const qint64 h = base.toHandle();
    TScriptObject *obj = TScriptObjects::get(h);
    TScriptClass *cls = TScriptObjects::classOf(h);
    if (const TScriptProperty *p = cls->findProperty(Upper)) {
        if (!p->Setter)
            throw EScriptError(QStringLiteral("Property %1 is read-only").arg(p->Name));
        if (p->IndexCount > 0 && (!HasBrackets || static_cast<int>(Args.size()) != p->IndexCount))
            throw EScriptError(QStringLiteral("Property %1 needs %2 index(es)").arg(p->Name).arg(p->IndexCount));
        p->Setter(obj, cls, p->Name, idx, v);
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

TScriptValue *TMemberExpr::ref(TScriptFrame &f) const
{
    if (!refable())
        return nullptr;
    const TScriptValueList idx = HasBrackets ? evalArgs(Args, f) : TScriptValueList();
    TScriptValue *slot = Obj->ref(f);
    if (!slot || !slot->isRecord())
        return nullptr;
    TScriptValue *field = &slot->itemsForWrite()[fieldOf(*slot)];
    return HasBrackets ? elementRef(field, idx) : field;
}

bool scriptHasMember(const TScriptValue &v, const QString &name)
{
    const QString upper = name.toUpper();
    if (v.isRecord())
        return v.recordType() && v.recordType()->fieldIndex(upper) >= 0;
    if (!holdsHandle(v) || !TScriptObjects::isAlive(v.rawInt()))
        return false;
    const TScriptClass *cls = TScriptObjects::classOf(v.rawInt());
    TScriptValue sub;
    return cls->findMethod(upper) || cls->findProperty(upper) || cls->hasEvent(upper) || upper == u"CLASSNAME"
        || upper == u"FREE" || cls->resolveMember(TScriptObjects::get(v.rawInt()), name, sub);
}

const TScriptExpr &TWithChoiceExpr::pick(TScriptFrame &f) const
{
    return scriptHasMember(Subject->eval(f), Upper) ? *Member : *Outside;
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
    } else if (Target->StaticType && Target->StaticType->Var == TScriptVarType::Char) {
        // a Char moves by its code
        const qint64 code = cur.rawString().isEmpty() ? 0 : cur.rawString().at(0).unicode();
        const qint64 r = Dec ? code - by : code + by;
        if (r < 0 || r > 0xFFFF)
            scriptRangeError(r, QStringLiteral("Char"));
        Target->assign(f, TScriptValue(QString(QChar(static_cast<char16_t>(r)))));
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

TScriptFlow TWithStmt::exec(TScriptFrame &f) const
{
    for (const Subject &s : Subjects)
        if (s.Slot >= 0)
            f.Locals[s.Slot] = s.E->eval(f);
    const TScriptFlow fl = Body ? scriptRun(Body.get(), f) : TScriptFlow::Normal;
    for (const Subject &s : Subjects)
        if (s.Slot >= 0)
            f.Locals[s.Slot] = TScriptValue();
    return fl;
}

namespace {
bool isChar(const TScriptValue &v)
{
    return v.isString() && v.rawString().size() == 1;
}
} // namespace

TScriptFlow TForStmt::exec(TScriptFrame &f) const
{
    const TScriptValue fromValue = From->eval(f), toValue = To->eval(f);
    // for c := 'a' to 'z' counts characters
    const bool chars = isChar(fromValue) && isChar(toValue);
    const qint64 from = chars ? fromValue.rawString().at(0).unicode() : fromValue.toInt();
    const qint64 to = chars ? toValue.rawString().at(0).unicode() : toValue.toInt();
    if (Down ? from < to : from > to)
        return TScriptFlow::Normal;
    RuntimeState &state = rt();
    for (qint64 i = from;; Down ? --i : ++i) {
        step(state);
        Var->assign(f, chars ? TScriptValue(QString(QChar(static_cast<char16_t>(i)))) : TScriptValue(i));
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

