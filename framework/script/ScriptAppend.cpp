// Appending to a text variable in place. `S := S + x` would otherwise copy
// the whole text on every turn, and building a file line by line would take
// time in the square of its length.
#include "ScriptInterpInternal.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {
// The same variable, named the same way, on both sides of the assignment.
bool sameVariable(const TScriptExpr *a, const TScriptExpr *b)
{
    if (auto *x = dynamic_cast<const TLocalExpr *>(a)) {
        auto *y = dynamic_cast<const TLocalExpr *>(b);
        return y && x->Slot == y->Slot;
    }
    if (auto *x = dynamic_cast<const TOuterLocalExpr *>(a)) {
        auto *y = dynamic_cast<const TOuterLocalExpr *>(b);
        return y && x->Hops == y->Hops && x->Slot == y->Slot;
    }
    if (auto *x = dynamic_cast<const TGlobalExpr *>(a)) {
        auto *y = dynamic_cast<const TGlobalExpr *>(b);
        return y && x->Item == y->Item;
    }
    if (auto *x = dynamic_cast<const TVarParamExpr *>(a)) {
        auto *y = dynamic_cast<const TVarParamExpr *>(b);
        return y && x->Hops == y->Hops && x->Param == y->Param;
    }
    return false;
}

// An expression that runs no script code and changes no variable, so the
// text may be found before it is evaluated and appended to after.
bool isPure(const TScriptExpr *e)
{
    if (dynamic_cast<const TConstExpr *>(e) || dynamic_cast<const TLocalExpr *>(e)
        || dynamic_cast<const TOuterLocalExpr *>(e) || dynamic_cast<const TGlobalExpr *>(e)
        || dynamic_cast<const TVarParamExpr *>(e))
        return true;
    if (auto *b = dynamic_cast<const TBinaryExpr *>(e))
        return isPure(b->L.get()) && isPure(b->R.get());
    if (auto *u = dynamic_cast<const TUnaryExpr *>(e))
        return isPure(u->E.get());
    if (auto *ix = dynamic_cast<const TIndexExpr *>(e)) {
        if (!isPure(ix->Base.get()))
            return false;
        for (const auto &a : ix->Index)
            if (!isPure(a.get()))
                return false;
        // a string's character or an array's element; an object's default property may be anything
        return ix->Base->StaticType && ix->Base->StaticType->TypeKind != TScriptTypeInfo::Kind::Class;
    }
    return false;
}
} // namespace

TScriptStmtPtr scriptAssignment(TScriptExprPtr target, TScriptExprPtr value)
{
    // the right side as target + a + b ...: the additions down its left edge
    std::vector<const TScriptExpr *> parts;
    const TScriptExpr *left = value.get();
    while (auto *b = dynamic_cast<const TBinaryExpr *>(left)) {
        if (b->Op != TScriptOp::Add)
            break;
        parts.push_back(b->R.get());
        left = b->L.get();
    }
    if (parts.empty() || !sameVariable(target.get(), left)) {
        auto s = std::make_unique<TAssignStmt>();
        s->Target = std::move(target);
        s->Value = std::move(value);
        return s;
    }
    auto s = std::make_unique<TAppendStmt>();
    s->Parts.assign(parts.rbegin(), parts.rend());
    s->PureParts = std::all_of(parts.begin(), parts.end(), isPure);
    s->Target = std::move(target);
    s->Value = std::move(value);
    return s;
}

TScriptFlow TAppendStmt::exec(TScriptFrame &f) const
{
    QString *text = Target->textSlot(f);
    if (!text) {
        Target->assign(f, Value->eval(f));
        return TScriptFlow::Normal;
    }
    // Parts that may change the variable see it, and the sum uses it, as it
    // was: its text is held until they are done.
    QString held;
    if (!PureParts)
        held = *text;
    QVarLengthArray<TScriptValue, 4> values;
    bool allText = true;
    for (const TScriptExpr *p : Parts) {
        values.append(p->eval(f));
        allText = allText && values.last().isString();
    }
    if (!PureParts) {
        QString *now = Target->textSlot(f);
        if (now != text || now->constData() != held.constData() || now->size() != held.size())
            allText = false; // the variable changed meanwhile
    }
    if (!allText) {
        TScriptValue sum = PureParts ? TScriptValue(*text) : TScriptValue(held);
        for (const TScriptValue &v : values)
            sum = scriptBinary(TScriptOp::Add, sum, v);
        Target->assign(f, sum);
        return TScriptFlow::Normal;
    }
    held = QString(); // the variable's text is its own again, so it grows in place
    for (const TScriptValue &v : values)
        text->append(v.rawString());
    return TScriptFlow::Normal;
}
