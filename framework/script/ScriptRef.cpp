#include "ScriptRef.h"

#include "ScriptInterpInternal.h"
#include "ScriptItems.h"

using namespace scriptInterp;

namespace {
[[noreturn]] void changedUnderReference()
{
    throw EScriptError(QStringLiteral("The variable of a var parameter no longer has that element or field"),
                       QStringLiteral("ERangeError"));
}

// The same elements counted from `low`; the elements are shared, not copied.
TScriptValue withLow(const TScriptValue &array, qint64 low)
{
    if (!array.isArray() || array.arrayLow() == low)
        return array;
    return TScriptValue::array(array.items(), low, array.elemTypeRef());
}
} // namespace

void TScriptRef::bindSlot(TScriptValue *slot, TScriptTypeRef type)
{
    *this = TScriptRef();
    FRoot = slot;
    FRootType = std::move(type);
}

void TScriptRef::bindItem(std::shared_ptr<TScriptItem> item)
{
    *this = TScriptRef();
    FRoot = &item->Value;
    FItem = std::move(item);
}

void TScriptRef::bindCopy(const TScriptValue &value, std::function<void(const TScriptValue &)> writeBack)
{
    *this = TScriptRef();
    FCopy = std::make_shared<TScriptValue>(value);
    FRoot = FCopy.get();
    FWriteBack = std::move(writeBack);
}

// The value after the first `steps` steps; the path is walked again at each
// use, so that a resized array or a replaced record is found as it is now.
const TScriptValue *TScriptRef::walk(qsizetype steps) const
{
    const TScriptValue *cur = FRoot;
    for (qsizetype k = 0; k < steps; ++k) {
        const Step &s = FPath.at(k);
        if (s.Kind == StepKind::Element) {
            if (!cur->isArray())
                changedUnderReference();
            cur = &cur->items().at(checkedIndex(s.Index, cur->arrayLow(), cur->items().size(), "Array"));
        } else if (s.Kind == StepKind::Field) {
            if (!cur->isRecord() || cur->recordType() != s.Record)
                changedUnderReference();
            cur = &cur->items().at(s.Index);
        } else {
            return nullptr;
        }
    }
    return cur;
}

TScriptValue *TScriptRef::walkForWrite(qsizetype steps)
{
    TScriptValue *cur = FRoot;
    for (qsizetype k = 0; k < steps; ++k) {
        const Step &s = FPath.at(k);
        if (s.Kind == StepKind::Element) {
            if (!cur->isArray())
                changedUnderReference();
            const qint64 i = checkedIndex(s.Index, cur->arrayLow(), cur->items().size(), "Array");
            cur = &cur->itemsForWrite()[i];
        } else if (s.Kind == StepKind::Field) {
            if (!cur->isRecord() || cur->recordType() != s.Record)
                changedUnderReference();
            cur = &cur->itemsForWrite()[s.Index];
        } else {
            return nullptr;
        }
    }
    return cur;
}

void TScriptRef::addIndex(const TScriptValue &index)
{
    const TScriptValue *cur = current();
    if (!cur)
        throw EScriptError(QStringLiteral("Wrong number of indexes"));
    const qint64 i = index.toInt();
    if (cur->isString() || cur->isEmpty()) {
        checkedIndex(i, 1, cur->rawString().size(), "String");
        FPath.append(Step{StepKind::Char, i, nullptr});
        return;
    }
    if (!cur->isArray())
        throw EScriptError(QStringLiteral("Array type required"));
    if (FPath.size() == FOpenAt) {
        // the array's bounds are fixed for the whole call, so the element is
        // found by its own index from here on
        const qint64 k = checkedIndex(i, 0, cur->items().size(), "Array");
        FPath.append(Step{StepKind::Element, k + cur->arrayLow(), nullptr});
        return;
    }
    checkedIndex(i, cur->arrayLow(), cur->items().size(), "Array");
    FPath.append(Step{StepKind::Element, i, nullptr});
}

void TScriptRef::addField(int field)
{
    const TScriptValue *cur = current();
    if (!cur || !cur->isRecord() || field < 0 || field >= cur->items().size())
        changedUnderReference();
    FPath.append(Step{StepKind::Field, field, cur->recordType()});
}

const TScriptValue *TScriptRef::current() const
{
    return walk(FPath.size());
}

bool TScriptRef::holdsAnyText(const TScriptValue *parent) const
{
    if (FPath.isEmpty())
        return FItem ? scriptItemHoldsAnyText(*FItem) : scriptHoldsAnyText(FRootType.get());
    const Step &last = FPath.last();
    if (last.Kind == StepKind::Element)
        return parent->isArray() && scriptHoldsAnyText(parent->elemType());
    return last.Kind == StepKind::Field && parent->isRecord() && parent->recordType() == last.Record
        && scriptHoldsAnyText(last.Record->FieldTypes[static_cast<size_t>(last.Index)].get());
}

QString *TScriptRef::textStorage()
{
    if (!FPath.isEmpty() && FPath.last().Kind == StepKind::Char)
        return nullptr;
    if (!holdsAnyText(FPath.isEmpty() ? nullptr : walk(FPath.size() - 1)))
        return nullptr;
    TScriptValue *v = walkForWrite(FPath.size());
    return v->isString() ? &v->rawStringRef() : nullptr;
}

TScriptValue TScriptRef::get() const
{
    if (FPath.size() == FOpenAt)
        return withLow(*walk(FPath.size()), 0);
    if (FPath.isEmpty() || FPath.last().Kind != StepKind::Char)
        return *walk(FPath.size());
    const TScriptValue *text = walk(FPath.size() - 1);
    if (!text->isString() && !text->isEmpty())
        changedUnderReference();
    const qint64 i = checkedIndex(FPath.last().Index, 1, text->rawString().size(), "String");
    return TScriptValue(QString(text->rawString().at(i)));
}

void TScriptRef::set(const TScriptValue &given)
{
    // an open array written whole keeps the bounds of the array it stands for
    const TScriptValue *now = FPath.size() == FOpenAt ? current() : nullptr;
    const TScriptValue &v = now && now->isArray() && given.isArray() ? withLow(given, now->arrayLow()) : given;
    if (FPath.isEmpty()) {
        *FRoot = FItem ? scriptItemValue(*FItem, v) : scriptAssignTo(v, FRootType.get());
        return;
    }
    TScriptValue *parent = walkForWrite(FPath.size() - 1);
    const Step &last = FPath.last();
    if (last.Kind == StepKind::Char) {
        if (!parent->isString() && !parent->isEmpty())
            changedUnderReference();
        QString &s = parent->rawStringRef();
        const qint64 i = checkedIndex(last.Index, 1, s.size(), "String");
        s[i] = charToStore(v);
        return;
    }
    const TScriptTypeInfo *type = nullptr;
    if (last.Kind == StepKind::Element) {
        if (!parent->isArray())
            changedUnderReference();
        type = parent->elemType();
    } else {
        if (!parent->isRecord() || parent->recordType() != last.Record)
            changedUnderReference();
        type = last.Record->FieldTypes[static_cast<size_t>(last.Index)].get();
    }
    TScriptValue converted = scriptAssignTo(v, type);
    *walkForWrite(FPath.size()) = std::move(converted);
}

TScriptValue *TScriptRef::storage()
{
    if (!FPath.isEmpty() && FPath.last().Kind == StepKind::Char)
        return nullptr;
    return walkForWrite(FPath.size());
}

void TScriptRef::finish()
{
    if (FWriteBack)
        FWriteBack(*FCopy);
}

// ---- binding the designators of the tree ----------------------------------

void TScriptExpr::bindRef(TScriptFrame &f, TScriptRef &out) const
{
    if (!assignable())
        throw EScriptError(QStringLiteral("Variable required"));
    out.bindCopy(eval(f), [this, &f](const TScriptValue &v) { assign(f, v); });
}

void TGlobalExpr::bindRef(TScriptFrame &f, TScriptRef &out) const
{
    if (ReadOnly)
        TScriptExpr::bindRef(f, out);
    else
        out.bindItem(Item);
}

void TIndexExpr::bindRef(TScriptFrame &f, TScriptRef &out) const
{
    if (!Base->refable()) {
        TScriptExpr::bindRef(f, out);
        return;
    }
    Base->bindRef(f, out);
    const TScriptValueList idx = evalArgs(Index, f);
    if (const TScriptValue *cur = out.current(); cur && holdsHandle(*cur)) {
        // an object's default property: the callee works on its value
        const TScriptValue handle = *cur;
        const DefaultProperty d = defaultPropertyOf(handle);
        out.bindCopy(d.prop->Getter(d.obj, d.cls, d.prop->Name, idx),
                     [handle, idx](const TScriptValue &v) { setDefaultProperty(handle, idx, v); });
        return;
    }
    for (const TScriptValue &i : idx)
        out.addIndex(i);
}

void TMemberExpr::bindRef(TScriptFrame &f, TScriptRef &out) const
{
    if (refable()) {
        Obj->bindRef(f, out);
        if (const TScriptValue *cur = out.current(); cur && cur->isRecord()) {
            out.addField(fieldOf(*cur));
            if (HasBrackets)
                for (const TScriptValue &i : evalArgs(Args, f))
                    out.addIndex(i);
            return;
        }
    }
    TScriptExpr::bindRef(f, out); // a property of an object
}

namespace {
// A var parameter reads and writes as its declared simple type, whatever the
// caller's variable holds.
bool convertsOnRead(const TScriptTypeInfo *t)
{
    return t && (t->TypeKind == TScriptTypeInfo::Kind::Simple || t->TypeKind == TScriptTypeInfo::Kind::Enum);
}
} // namespace

TScriptValue TVarParamExpr::eval(TScriptFrame &f) const
{
    TScriptValue v = reference(f).get();
    return convertsOnRead(StaticType.get()) ? scriptAssignTo(v, StaticType.get()) : v;
}

void TVarParamExpr::assign(TScriptFrame &f, const TScriptValue &v) const
{
    reference(f).set(scriptAssignTo(v, StaticType.get()));
}
