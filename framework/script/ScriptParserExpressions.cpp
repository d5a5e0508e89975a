// Expressions and names of the parser.
#include "ScriptParserInternal.h"

// ---- expressions --------------------------------------------------------

TScriptExprPtr TScriptParser::binary(const TScriptToken &at, TScriptOp op, TScriptExprPtr left,
                                     TScriptExprPtr right)
{
    auto n = node<TBinaryExpr>(at);
    n->Op = op;
    n->L = std::move(left);
    n->R = std::move(right);
    return n;
}

std::shared_ptr<TScriptClass> TScriptParser::classOperand()
{
    const TScriptToken &ct = cur();
    const QString cls = expectIdent();
    std::shared_ptr<TScriptClass> c = E.FindClass(cls);
    if (!c)
        failAt(QStringLiteral("Undeclared identifier: '%1'").arg(cls), ct.Line, ct.Col);
    return c;
}

TScriptExprPtr TScriptParser::expression()
{
    DepthGuard guard(*this);
    TScriptExprPtr left = simpleExpr();
    for (;;) {
        const TScriptToken &at = cur();
        TScriptOp op;
        if (isSym("="))
            op = TScriptOp::Eq;
        else if (isSym("<>"))
            op = TScriptOp::Ne;
        else if (isSym("<"))
            op = TScriptOp::Lt;
        else if (isSym("<="))
            op = TScriptOp::Le;
        else if (isSym(">"))
            op = TScriptOp::Gt;
        else if (isSym(">="))
            op = TScriptOp::Ge;
        else if (isKw("IN")) {
            ++P;
            if (isSym("[")) {
                auto n = node<TInSetExpr>(at);
                n->L = std::move(left);
                n->Set = setConstructor();
                left = std::move(n);
            } else {
                left = binary(at, TScriptOp::In, std::move(left), simpleExpr());
            }
            continue;
        } else if (isKw("IS")) {
            ++P;
            auto n = node<TIsExpr>(at);
            n->Class = classOperand();
            n->E = std::move(left);
            left = std::move(n);
            continue;
        } else
            return left;
        ++P;
        left = binary(at, op, std::move(left), simpleExpr());
    }
}

TScriptExprPtr TScriptParser::simpleExpr()
{
    TScriptExprPtr left = term();
    for (;;) {
        const TScriptToken &at = cur();
        TScriptOp op;
        if (isSym("+"))
            op = TScriptOp::Add;
        else if (isSym("-"))
            op = TScriptOp::Sub;
        else if (isKw("OR"))
            op = TScriptOp::Or;
        else if (isKw("XOR"))
            op = TScriptOp::Xor;
        else
            return left;
        ++P;
        left = binary(at, op, std::move(left), term());
    }
}

TScriptExprPtr TScriptParser::term()
{
    TScriptExprPtr left = factor();
    for (;;) {
        const TScriptToken &at = cur();
        TScriptOp op;
        if (isSym("*"))
            op = TScriptOp::Mul;
        else if (isSym("/"))
            op = TScriptOp::Div;
        else if (isKw("DIV"))
            op = TScriptOp::IntDiv;
        else if (isKw("MOD"))
            op = TScriptOp::Mod;
        else if (isKw("AND"))
            op = TScriptOp::And;
        else if (isKw("SHL"))
            op = TScriptOp::Shl;
        else if (isKw("SHR"))
            op = TScriptOp::Shr;
        else if (isKw("AS")) {
            ++P;
            auto n = node<TAsExpr>(at);
            n->Class = classOperand();
            n->E = std::move(left);
            left = postfix(std::move(n));
            continue;
        } else
            return left;
        ++P;
        left = binary(at, op, std::move(left), factor());
    }
}

TScriptExprPtr TScriptParser::factor()
{
    DepthGuard guard(*this);
    const TScriptToken &at = cur();
    if (isKw("NOT") || isSym("-")) {
        const bool isNot = isKw("NOT");
        ++P;
        TScriptExprPtr operand = factor();
        if (auto *c = dynamic_cast<TConstExpr *>(operand.get()); c && !isNot && c->Value.isNumeric()) {
            c->Value = scriptNegate(c->Value); // a negative literal stays a constant
            return operand;
        }
        auto n = node<TUnaryExpr>(at);
        n->Not = isNot;
        n->E = std::move(operand);
        return n;
    }
    if (acceptSym("+"))
        return factor();
    if (isSym("@"))
        return procRef();
    if (acceptSym("(")) {
        TScriptExprPtr e = expression();
        expectSym(")");
        return postfix(std::move(e));
    }
    if (isSym("["))
        return setConstructor();
    switch (at.Kind) {
    case TTokKind::Int:
    case TTokKind::Float:
    case TTokKind::Str: {
        auto n = node<TConstExpr>(at);
        n->Value = at.Kind == TTokKind::Int ? TScriptValue(at.IntVal)
            : at.Kind == TTokKind::Float     ? TScriptValue(at.FloatVal)
                                             : TScriptValue(at.Text);
        ++P;
        if (at.Kind == TTokKind::Str)
            return postfix(std::move(n));
        return n;
    }
    case TTokKind::Ident:
        if (at.Upper == u"NIL" || at.Upper == u"TRUE" || at.Upper == u"FALSE") {
            auto n = node<TConstExpr>(at);
            n->Value = at.Upper == u"NIL" ? TScriptValue::object(0) : TScriptValue(at.Upper == u"TRUE");
            ++P;
            return n;
        }
        return designator();
    default: break;
    }
    fail(QStringLiteral("Expression expected"));
}

std::unique_ptr<TSetExpr> TScriptParser::setConstructor()
{
    auto n = node<TSetExpr>(cur());
    expectSym("[");
    if (!isSym("]")) {
        do {
            TSetExpr::Elem e;
            e.Lo = expression();
            if (acceptSym(".."))
                e.Hi = expression();
            n->Elems.push_back(std::move(e));
        } while (acceptSym(","));
    }
    expectSym("]");
    return n;
}

TScriptExprList TScriptParser::callArgs()
{
    TScriptExprList args;
    if (!acceptSym("("))
        return args;
    if (!isSym(")")) {
        do
            args.push_back(expression());
        while (acceptSym(","));
    }
    expectSym(")");
    return args;
}

void TScriptParser::checkArgs(const TScriptSignature &sig, const TScriptExprList &args, const TScriptToken &at)
{
    if (static_cast<qsizetype>(args.size()) > sig.Params.size())
        failAt(QStringLiteral("Too many actual parameters"), at.Line, at.Col);
    if (static_cast<int>(args.size()) < sig.requiredCount())
        failAt(QStringLiteral("Not enough actual parameters"), at.Line, at.Col);
    for (size_t i = 0; i < args.size(); ++i)
        if (sig.Params.at(static_cast<qsizetype>(i)).IsVar && !args[i]->assignable())
            failAt(QStringLiteral("Variable required"), args[i]->Line, args[i]->Col);
}

TScriptExprPtr TScriptParser::designator()
{
    return postfix(identifier());
}

TScriptExprPtr TScriptParser::identifier()
{
    return nameInWith(static_cast<int>(Withs.size()));
}

TScriptExprPtr TScriptParser::localName(const TScriptToken &at, int scopeIndex, const Local &l)
{
    const int hops = static_cast<int>(Scopes.size()) - 1 - scopeIndex;
    if (l.Slot < 0) { // local constant
        auto n = node<TConstExpr>(at);
        n->Value = Scopes[static_cast<size_t>(scopeIndex)].Routine->SlotInit[static_cast<size_t>(-1 - l.Slot)];
        n->StaticType = l.Type;
        return n;
    }
    if (InConstExpr)
        failAt(QStringLiteral("Constant expression expected"), at.Line, at.Col);
    if (l.VarParam >= 0) {
        auto n = node<TVarParamExpr>(at);
        n->Hops = hops;
        n->Param = l.VarParam;
        n->StaticType = l.Type;
        return n;
    }
    if (hops == 0) {
        auto n = node<TLocalExpr>(at);
        n->Slot = l.Slot;
        n->StaticType = l.Type;
        return n;
    }
    auto n = node<TOuterLocalExpr>(at);
    n->Hops = hops;
    n->Slot = l.Slot;
    n->StaticType = l.Type;
    return n;
}

bool TScriptParser::declaredOutsideWith(const TScriptToken &at, int withLevel) const
{
    const QString &u = at.Upper;
    for (int w = 0; w < withLevel; ++w)
        if (withHas(Withs[static_cast<size_t>(w)], at) != TWithHas::No)
            return true;
    for (size_t s = 0; s < Scopes.size(); ++s) {
        const Scope &sc = Scopes[s];
        if (sc.Locals.contains(u) || sc.Routines.contains(u) || sc.Types.contains(u))
            return true;
        if (!sc.IsMain && sc.Routine->Sig.IsFunction && u == u"RESULT")
            return true;
    }
    return E.Find(at.Text) || scriptBuiltinType(u) || u == u"VARIANT" || u == u"OLEVARIANT";
}

TScriptExprPtr TScriptParser::plainName()
{
    const TScriptToken at = cur();
    const QString &u = at.Upper;
    if ((u == u"LOW" || u == u"HIGH"))
        if (TScriptExprPtr bound = typeBound(at))
            return bound;
    const QString name = expectIdent();
    const int innermost = static_cast<int>(Scopes.size()) - 1;
    for (int s = innermost; s >= 0; --s) {
        const Scope &sc = Scopes[static_cast<size_t>(s)];
        // the main block's own slots (handler variables) are not seen from routines
        if (!sc.IsMain || s == innermost)
            if (auto it = sc.Locals.constFind(u); it != sc.Locals.constEnd())
                return localName(at, s, it.value());
        if (!sc.IsMain && sc.Routine->Sig.IsFunction && u == u"RESULT")
            return localName(at, s, Local{0, sc.Routine->ResultType});
        if (auto r = sc.Routines.value(u)) {
            if (InConstExpr)
                failAt(QStringLiteral("Constant expression expected"), at.Line, at.Col);
            auto n = node<TRoutineCallExpr>(at);
            n->Target = r;
            n->Name = name;
            n->LinkHops = r->Level > 1 ? innermost - s : -1;
            n->StaticType = r->ResultType;
            n->Args = callArgs();
            checkArgs(r->Sig, n->Args, at);
            return n;
        }
        if (auto t = sc.Types.value(u)) {
            if (!isSym("("))
                failAt(QStringLiteral("'%1' is a type, not a value").arg(name), at.Line, at.Col);
            ++P;
            auto n = node<TCastExpr>(at);
            n->StaticType = t;
            n->E = expression();
            expectSym(")");
            return n;
        }
    }
    std::shared_ptr<TScriptItem> item;
    for (const TScriptEngine *e = &E; e && !item; e = e->FParent)
        item = e->FItems.value(u);
    if (item) {
        switch (item->Kind) {
        case TScriptItemKind::Variable:
        case TScriptItemKind::Object: {
            if (InConstExpr)
                failAt(QStringLiteral("Constant expression expected"), at.Line, at.Col);
            auto n = node<TGlobalExpr>(at);
            n->Item = item;
            n->ReadOnly = item->Kind == TScriptItemKind::Object;
            n->StaticType = item->Info;
            if (!n->StaticType && item->VarType == TScriptVarType::Object)
                n->StaticType = classTypeByName(item->TypeName);
            return n;
        }
        case TScriptItemKind::Constant: {
            auto n = node<TConstExpr>(at);
            n->Value = item->Value;
            n->StaticType = item->Info;
            return n;
        }
        case TScriptItemKind::Function: {
            auto n = node<THostCallExpr>(at);
            n->Item = item;
            n->StaticType = classTypeByName(item->Sig.ResultType);
            n->Args = callArgs();
            checkArgs(item->Sig, n->Args, at);
            return n;
        }
        case TScriptItemKind::Routine: {
            if (InConstExpr)
                failAt(QStringLiteral("Constant expression expected"), at.Line, at.Col);
            auto n = node<TRoutineCallExpr>(at);
            n->Target = item->Routine;
            n->Name = name;
            n->StaticType = item->Routine->ResultType;
            n->Args = callArgs();
            checkArgs(item->Routine->Sig, n->Args, at);
            return n;
        }
        case TScriptItemKind::Class: {
            if (acceptSym(".")) {
                if (InConstExpr)
                    failAt(QStringLiteral("Constant expression expected"), at.Line, at.Col);
                const TScriptToken &mt = cur();
                const QString member = expectIdent();
                const TScriptMethod *m = item->Class->findMethod(mt.Upper);
                if (!m || !m->Sig.IsConstructor)
                    failAt(QStringLiteral("Undeclared identifier: '%1'").arg(member), mt.Line, mt.Col);
                auto n = node<TConstructorExpr>(at);
                n->Class = item->Class;
                n->Name = member;
                n->StaticType = classType(item->Class);
                n->Args = callArgs();
                checkArgs(m->Sig, n->Args, mt);
                return n;
            }
            if (acceptSym("(")) { // a type cast: the handle stays as it is
                auto n = node<TCastExpr>(at);
                n->StaticType = classType(item->Class);
                n->E = expression();
                expectSym(")");
                return n;
            }
            failAt(QStringLiteral("Class reference not allowed here: '%1'").arg(name), at.Line, at.Col);
        }
        }
    }
    // type casts to the simple types
    if (isSym("(")) {
        const TScriptTypeRef castType = scriptBuiltinType(u);
        if (u == u"VARIANT" || u == u"OLEVARIANT" || (castType && castType->TypeKind == TScriptTypeInfo::Kind::Simple)) {
            ++P;
            TScriptExprPtr inner = expression();
            expectSym(")");
            if (!castType)
                return inner;
            auto n = node<TCastExpr>(at);
            n->StaticType = castType;
            n->E = std::move(inner);
            return n;
        }
    }
    // maybe a routine of this script declared further down
    if (atMain() || isSym(":=") || InConstExpr) {
        // the main block comes last: nothing further down can declare it
        failAt(QStringLiteral("Undeclared identifier: '%1'").arg(name), at.Line, at.Col);
    }
    auto n = node<TRoutineCallExpr>(at);
    n->Name = name;
    n->Args = callArgs();
    PendingRefs.push_back(Pending{n.get(), nullptr, name, at.Line, at.Col});
    return n;
}

void TScriptParser::memberTail(TMemberExpr &n)
{
    if (isSym("(")) {
        n.HasParens = true;
        n.Args = callArgs();
    } else if (acceptSym("[")) {
        n.HasBrackets = true;
        do
            n.Args.push_back(expression());
        while (acceptSym(","));
        expectSym("]");
    }
    // the type of a property or method result that names a class, for `with` and chains
    if (const TScriptTypeInfo *t = n.Obj->StaticType.get(); t && t->TypeKind == TScriptTypeInfo::Kind::Class) {
        if (const TScriptProperty *p = t->Class->findProperty(n.Upper))
            n.StaticType = classTypeByName(p->TypeName);
        else if (const TScriptMethod *m = t->Class->findMethod(n.Upper))
            n.StaticType = classTypeByName(m->Sig.ResultType);
    }
}

TScriptExprPtr TScriptParser::postfix(TScriptExprPtr base)
{
    for (;;) {
        const TScriptToken &at = cur();
        if (acceptSym(".")) {
            auto n = node<TMemberExpr>(at);
            const TScriptToken &mt = cur();
            n->Name = expectIdent();
            n->Upper = n->Name.toUpper();
            n->Obj = std::move(base);
            if (const TScriptTypeInfo *t = n->Obj->StaticType.get(); t && t->TypeKind == TScriptTypeInfo::Kind::Record) {
                const int k = t->fieldIndex(n->Upper);
                if (k < 0)
                    failAt(QStringLiteral("Undeclared identifier: '%1'").arg(n->Name), mt.Line, mt.Col);
                n->RecordType = t;
                n->FieldIndex = k;
                n->StaticType = t->FieldTypes[static_cast<size_t>(k)];
            } else {
                memberTail(*n);
            }
            base = std::move(n);
        } else if (acceptSym("[")) {
            auto n = node<TIndexExpr>(at);
            TScriptTypeRef t = base->StaticType;
            n->OpenBase = t && t->Open;
            n->Base = std::move(base);
            do {
                n->Index.push_back(expression());
                t = t && t->TypeKind == TScriptTypeInfo::Kind::Array ? t->Elem : nullptr;
            } while (acceptSym(","));
            expectSym("]");
            n->StaticType = t;
            base = std::move(n);
        } else if (acceptSym("^")) {
            // dereference: objects are handles already
        } else {
            return base;
        }
    }
}

TScriptExprPtr TScriptParser::procRef()
{
    const TScriptToken &at = cur();
    expectSym("@");
    const TScriptToken nt = cur();
    const QString name = expectIdent();
    auto n = node<TProcRefExpr>(at);
    auto ref = std::make_shared<TScriptProcRef>();
    ref->Name = name;
    for (size_t sc = 1; sc < Scopes.size(); ++sc)
        if (Scopes[sc].Routines.contains(nt.Upper))
            failAt(QStringLiteral("A nested routine cannot be used as a procedure value: '%1'").arg(name), nt.Line, nt.Col);
    if (Scopes.front().Routines.contains(nt.Upper)) {
        ref->Engine = E.token();
    } else if (TScriptEngine *owner = E.OwnerOf(name); owner && owner->FItems.value(nt.Upper)->Kind == TScriptItemKind::Routine) {
        ref->Engine = owner->token();
    } else {
        ref->Engine = E.token();
        PendingRefs.push_back(Pending{nullptr, n.get(), name, nt.Line, nt.Col});
    }
    n->Ref = ref;
    return n;
}

void TScriptParser::resolvePending()
{
    for (const Pending &p : PendingRefs) {
        auto r = Scopes.front().Routines.value(p.Name.toUpper());
        if (!r)
            failAt(QStringLiteral("Undeclared identifier: '%1'").arg(p.Name), p.Line, p.Col);
        if (p.Call) {
            p.Call->Target = r;
            checkArgs(r->Sig, p.Call->Args, TScriptToken{TTokKind::Ident, p.Name, p.Name.toUpper(), 0, 0, p.Line, p.Col});
        }
    }
}
