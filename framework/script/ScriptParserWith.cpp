// Names inside `with` statements. A name is first looked for among the
// members of the innermost subject, then outward, then as any other name.
// The member is decided while compiling when the subject's type is known (a
// declared record, a typed variable, a constructor, a named object); when it
// is not, a name that also means something outside the with is decided at
// run time by whether the subject has such a member.
#include "ScriptParserInternal.h"

bool TScriptParser::isVariable(const TScriptExpr *e)
{
    if (dynamic_cast<const TLocalExpr *>(e) || dynamic_cast<const TOuterLocalExpr *>(e)
        || dynamic_cast<const TGlobalExpr *>(e) || dynamic_cast<const TWithProxyExpr *>(e)
        || dynamic_cast<const TVarParamExpr *>(e))
        return true;
    if (auto *ix = dynamic_cast<const TIndexExpr *>(e))
        return ix->Base->StaticType && ix->Base->StaticType->TypeKind == TScriptTypeInfo::Kind::Array
            && isVariable(ix->Base.get());
    if (auto *m = dynamic_cast<const TMemberExpr *>(e))
        return m->FieldIndex >= 0 && isVariable(m->Obj.get());
    return false;
}

TScriptParser::TWithHas TScriptParser::withHas(const WithScope &w, const TScriptToken &at) const
{
    if (at.Kind != TTokKind::Ident)
        return TWithHas::No;
    const QString &u = at.Upper;
    if (w.Type && w.Type->TypeKind == TScriptTypeInfo::Kind::Record)
        return w.Type->fieldIndex(u) >= 0 ? TWithHas::Yes : TWithHas::No;
    const TScriptClass *cls = w.Type && w.Type->TypeKind == TScriptTypeInfo::Kind::Class ? w.Type->Class.get() : w.Class;
    if (!cls)
        return TWithHas::Maybe;
    if (cls->findMethod(u) || cls->findProperty(u) || cls->hasEvent(u) || u == u"CLASSNAME" || u == u"FREE")
        return TWithHas::Yes;
    if (w.Instance) {
        TScriptValue sub;
        return cls->resolveMember(w.Instance, at.Text, sub) ? TWithHas::Yes : TWithHas::No;
    }
    // members known per object (a form's components): only the run can tell
    return cls->hasMemberResolver() ? TWithHas::Maybe : TWithHas::No;
}

TScriptExprPtr TScriptParser::withSubject(const WithScope &w)
{
    if (w.Slot >= 0) {
        auto n = std::make_unique<TLocalExpr>();
        n->Slot = w.Slot;
        n->StaticType = w.Type;
        return n;
    }
    auto n = std::make_unique<TWithProxyExpr>();
    n->Subject = w.Subject;
    n->StaticType = w.Subject->StaticType;
    return n;
}

TScriptExprPtr TScriptParser::withMember(const WithScope &w, const TScriptToken &at)
{
    ++P;
    auto n = node<TMemberExpr>(at);
    n->Obj = withSubject(w);
    n->Obj->Line = at.Line;
    n->Obj->Col = at.Col;
    n->Name = at.Text;
    n->Upper = at.Upper;
    if (w.Type && w.Type->TypeKind == TScriptTypeInfo::Kind::Record) {
        n->RecordType = w.Type.get();
        n->FieldIndex = w.Type->fieldIndex(at.Upper);
        n->StaticType = w.Type->FieldTypes[static_cast<size_t>(n->FieldIndex)];
    } else {
        memberTail(*n);
    }
    return n;
}

TScriptExprPtr TScriptParser::nameInWith(int withLevel)
{
    const TScriptToken at = cur();
    if (at.Kind == TTokKind::Ident && !reserved().contains(at.Upper)) {
        for (int w = withLevel - 1; w >= 0; --w) {
            switch (withHas(Withs[static_cast<size_t>(w)], at)) {
            case TWithHas::Yes: return withMember(Withs[static_cast<size_t>(w)], at);
            case TWithHas::Maybe: return withChoice(w, at);
            case TWithHas::No: break;
            }
        }
    }
    return plainName();
}

TScriptExprPtr TScriptParser::withChoice(int w, const TScriptToken &at)
{
    const WithScope &scopeOfName = Withs[static_cast<size_t>(w)];
    if (!declaredOutsideWith(at, w))
        return postfix(withMember(scopeOfName, at));
    // the name means something outside too: compile it both ways and let the
    // run decide. A budget keeps nested names from compiling twice over and
    // over; past it a name keeps the meaning it has outside the with.
    if (WithChoiceBudget <= 0)
        return postfix(nameInWith(w));
    --WithChoiceBudget;
    const qsizetype start = P;
    TScriptExprPtr member = postfix(withMember(scopeOfName, at));
    const qsizetype end = P;
    const size_t pending = PendingRefs.size();
    P = start;
    TScriptExprPtr outside;
    try {
        outside = postfix(nameInWith(w));
    } catch (const TScriptCompileError &) {
        outside.reset();
    }
    if (!outside || P != end) { // the two readings disagree on the text: the member's wins
        PendingRefs.erase(PendingRefs.begin() + static_cast<std::ptrdiff_t>(pending), PendingRefs.end());
        P = end;
        return member;
    }
    auto n = node<TWithChoiceExpr>(at);
    n->Subject = withSubject(scopeOfName);
    n->Upper = at.Upper;
    n->Member = std::move(member);
    n->Outside = std::move(outside);
    return n;
}
