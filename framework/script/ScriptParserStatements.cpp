// Statements of the parser.
#include "ScriptParserInternal.h"

// ---- statements ---------------------------------------------------------

std::unique_ptr<TBlockStmt> TScriptParser::statementList(std::initializer_list<const char *> enders)
{
    auto block = node<TBlockStmt>(cur());
    auto atEnd = [&] {
        for (const char *e : enders)
            if (isKw(e))
                return true;
        return false;
    };
    for (;;) {
        if (atEnd())
            return block;
        if (cur().Kind == TTokKind::End)
            fail(QStringLiteral("'%1' expected").arg(QString::fromLatin1(*enders.begin()).toLower()));
        if (auto s = statement())
            block->Body.push_back(std::move(s));
        if (atEnd())
            return block;
        expectSym(";");
    }
}

TScriptStmtPtr TScriptParser::statement()
{
    DepthGuard guard(*this);
    if (isSym(";"))
        return nullptr;
    if (isKw("BEGIN")) {
        const TScriptToken &at = cur();
        ++P;
        auto b = statementList({"END"});
        b->Line = at.Line;
        b->Col = at.Col;
        expectKw("END");
        return b;
    }
    if (isKw("IF"))
        return ifStmt();
    if (isKw("CASE"))
        return caseStmt();
    if (isKw("FOR"))
        return forStmt();
    if (isKw("WHILE"))
        return whileStmt();
    if (isKw("REPEAT"))
        return repeatStmt();
    if (isKw("TRY"))
        return tryStmt();
    if (isKw("RAISE"))
        return raiseStmt();
    if (isKw("WITH"))
        return withStmt();
    if (isKw("END") || isKw("ELSE") || isKw("UNTIL") || isKw("EXCEPT") || isKw("FINALLY"))
        return nullptr; // empty statement
    return simpleStmt();
}

TScriptStmtPtr TScriptParser::ifStmt()
{
    auto s = node<TIfStmt>(cur());
    ++P;
    s->Cond = expression();
    expectKw("THEN");
    s->Then = statement();
    if (acceptKw("ELSE"))
        s->Else = statement();
    return s;
}

TScriptStmtPtr TScriptParser::caseStmt()
{
    auto s = node<TCaseStmt>(cur());
    ++P;
    s->Selector = expression();
    expectKw("OF");
    while (!isKw("ELSE") && !isKw("END")) {
        TCaseStmt::Branch b;
        do {
            TSetExpr::Elem e;
            e.Lo = expression();
            if (acceptSym(".."))
                e.Hi = expression();
            b.Labels.push_back(std::move(e));
        } while (acceptSym(","));
        expectSym(":");
        b.Body = statement();
        s->Branches.push_back(std::move(b));
        if (!acceptSym(";"))
            break;
    }
    if (acceptKw("ELSE"))
        s->Else = statementList({"END"});
    expectKw("END");
    return s;
}

TScriptStmtPtr TScriptParser::forStmt()
{
    auto s = node<TForStmt>(cur());
    ++P;
    const TScriptToken &vt = cur();
    s->Var = designator();
    if (!dynamic_cast<TLocalExpr *>(s->Var.get()) && !dynamic_cast<TOuterLocalExpr *>(s->Var.get())
        && !dynamic_cast<TGlobalExpr *>(s->Var.get()))
        failAt(QStringLiteral("For loop control variable must be a simple variable"), vt.Line, vt.Col);
    if (!s->Var->assignable())
        failAt(QStringLiteral("Left side cannot be assigned to"), vt.Line, vt.Col);
    expectSym(":=");
    s->From = expression();
    if (acceptKw("DOWNTO"))
        s->Down = true;
    else
        expectKw("TO");
    s->To = expression();
    expectKw("DO");
    ++LoopDepth;
    s->Body = statement();
    --LoopDepth;
    return s;
}

TScriptStmtPtr TScriptParser::whileStmt()
{
    auto s = node<TWhileStmt>(cur());
    ++P;
    s->Cond = expression();
    expectKw("DO");
    ++LoopDepth;
    s->Body = statement();
    --LoopDepth;
    return s;
}

TScriptStmtPtr TScriptParser::repeatStmt()
{
    auto s = node<TRepeatStmt>(cur());
    ++P;
    ++LoopDepth;
    auto body = statementList({"UNTIL"});
    --LoopDepth;
    s->Body = std::move(body->Body);
    expectKw("UNTIL");
    s->Cond = expression();
    return s;
}

TScriptStmtPtr TScriptParser::tryStmt()
{
    const TScriptToken &at = cur();
    ++P;
    auto body = statementList({"EXCEPT", "FINALLY"});
    if (acceptKw("FINALLY")) {
        auto s = node<TTryFinallyStmt>(at);
        s->Body = std::move(body);
        s->Finally = statementList({"END"});
        expectKw("END");
        return s;
    }
    expectKw("EXCEPT");
    auto s = node<TTryExceptStmt>(at);
    s->Body = std::move(body);
    ++ExceptDepth;
    if (isKw("ON")) {
        while (acceptKw("ON")) {
            TTryExceptStmt::Handler h;
            QString varName;
            TScriptToken varTok;
            if (peek().Kind == TTokKind::Sym && peek().Text == u":") {
                varTok = cur();
                varName = expectIdent();
                ++P;
            }
            const TScriptToken clsTok = cur();
            const QString clsName = expectIdent();
            h.Class = E.FindClass(clsName);
            if (!h.Class)
                failAt(QStringLiteral("Undeclared identifier: '%1'").arg(clsName), clsTok.Line, clsTok.Col);
            expectKw("DO");
            Local saved{0, nullptr};
            bool hadSaved = false;
            if (!varName.isEmpty()) {
                h.Slot = newSlot(TScriptValue::object(0));
                hadSaved = scope().Locals.contains(varTok.Upper);
                if (hadSaved)
                    saved = scope().Locals.value(varTok.Upper);
                scope().Locals.insert(varTok.Upper, Local{h.Slot, classType(h.Class)});
            }
            h.Body = statement();
            if (!varName.isEmpty()) {
                if (hadSaved)
                    scope().Locals.insert(varTok.Upper, saved);
                else
                    scope().Locals.remove(varTok.Upper);
            }
            s->Handlers.push_back(std::move(h));
            acceptSym(";");
        }
        if (acceptKw("ELSE"))
            s->ExceptBody = statementList({"END"});
    } else {
        s->ExceptBody = statementList({"END"});
    }
    --ExceptDepth;
    expectKw("END");
    return s;
}

TScriptStmtPtr TScriptParser::raiseStmt()
{
    auto s = node<TRaiseStmt>(cur());
    ++P;
    if (isSym(";") || isKw("END") || isKw("ELSE") || isKw("EXCEPT") || isKw("FINALLY") || isKw("UNTIL")
        || cur().Kind == TTokKind::End) {
        if (ExceptDepth == 0)
            failAt(QStringLiteral("Re-raising an exception only allowed in exception handler"), s->Line, s->Col);
        return s;
    }
    s->E = expression();
    return s;
}

TScriptStmtPtr TScriptParser::simpleStmt()
{
    const TScriptToken at = cur();
    if (at.Kind == TTokKind::Ident) {
        const QString &u = at.Upper;
        const bool shadowed = declaredOutsideWith(at, 0);
        if (!shadowed && (u == u"BREAK" || u == u"CONTINUE")) {
            if (LoopDepth == 0)
                fail(QStringLiteral("BREAK or CONTINUE outside of loop"));
            ++P;
            auto s = node<TFlowStmt>(at);
            s->Flow = u == u"BREAK" ? TScriptFlow::Break : TScriptFlow::Continue;
            return s;
        }
        if (!shadowed && u == u"EXIT") {
            ++P;
            auto s = node<TFlowStmt>(at);
            s->Flow = TScriptFlow::Exit;
            if (acceptSym("(")) {
                if (atMain() || !curRoutine()->Sig.IsFunction)
                    failAt(QStringLiteral("Exit with a value only in a function"), at.Line, at.Col);
                s->ExitValue = expression();
                s->ResultSlot = 0;
                expectSym(")");
            }
            return s;
        }
        if (!shadowed && (u == u"INC" || u == u"DEC") && peek().Kind == TTokKind::Sym && peek().Text == u"(") {
            P += 2;
            auto s = node<TIncStmt>(at);
            s->Dec = u == u"DEC";
            const TScriptToken &vt = cur();
            s->Target = designator();
            if (!s->Target->assignable())
                failAt(QStringLiteral("Variable required"), vt.Line, vt.Col);
            if (acceptSym(","))
                s->By = expression();
            expectSym(")");
            return s;
        }
        // FunctionName := value sets the result
        if (peek().Kind == TTokKind::Sym && peek().Text == u":=") {
            if (TScriptExprPtr target = functionResult(at, u)) {
                P += 2;
                auto s = node<TAssignStmt>(at);
                s->Target = std::move(target);
                s->Value = expression();
                return s;
            }
        }
    }
    // "(Sender as TButton).Caption := ..." starts with a parenthesis
    TScriptExprPtr target = isSym("(") ? factor() : designator();
    if (isSym(":=")) {
        ++P;
        if (!target->assignable())
            failAt(QStringLiteral("Left side cannot be assigned to"), at.Line, at.Col);
        TScriptStmtPtr s = scriptAssignment(std::move(target), expression());
        s->Line = at.Line;
        s->Col = at.Col;
        return s;
    }
    TScriptExpr *raw = target.get();
    if (!dynamic_cast<TRoutineCallExpr *>(raw) && !dynamic_cast<THostCallExpr *>(raw)
        && !dynamic_cast<TMemberExpr *>(raw) && !dynamic_cast<TConstructorExpr *>(raw)
        && !dynamic_cast<TWithChoiceExpr *>(raw))
        fail(QStringLiteral("Statement expected"));
    auto s = node<TExprStmt>(at);
    s->E = std::move(target);
    return s;
}


TScriptExprPtr TScriptParser::functionResult(const TScriptToken &at, const QString &upper)
{
    for (const WithScope &w : Withs)
        if (withHas(w, at) == TWithHas::Yes)
            return nullptr; // a member of a with subject
    for (size_t s = Scopes.size(); s-- > 1;) {
        const Scope &sc = Scopes[s];
        if (sc.Locals.contains(upper))
            return nullptr;
        if (sc.Routine->Sig.IsFunction && sc.Routine->Name.compare(upper, Qt::CaseInsensitive) == 0)
            return localName(at, static_cast<int>(s), Local{0, sc.Routine->ResultType});
    }
    return nullptr;
}

TScriptStmtPtr TScriptParser::withStmt()
{
    auto s = node<TWithStmt>(cur());
    ++P;
    const size_t outerWiths = Withs.size();
    do {
        TScriptExprPtr e = expression();
        WithScope w;
        if (e->StaticType && (e->StaticType->TypeKind == TScriptTypeInfo::Kind::Record
                              || e->StaticType->TypeKind == TScriptTypeInfo::Kind::Class))
            w.Type = e->StaticType;
        if (auto *g = dynamic_cast<TGlobalExpr *>(e.get()); g && g->Item->Kind == TScriptItemKind::Object) {
            // a named object (Self, a form's component): its class and own members are known now
            const qint64 h = g->Item->Value.rawInt();
            if (TScriptObjects::isAlive(h)) {
                w.Class = TScriptObjects::classOf(h);
                w.Instance = TScriptObjects::get(h);
            }
        }
        TWithStmt::Subject subject;
        if (isVariable(e.get()))
            w.Subject = e.get();
        else
            subject.Slot = w.Slot = newSlot(TScriptValue());
        subject.E = std::move(e);
        s->Subjects.push_back(std::move(subject));
        Withs.push_back(w);
    } while (acceptSym(","));
    expectKw("DO");
    s->Body = statement();
    Withs.resize(outerWiths);
    return s;
}
