#include "ScriptParserInternal.h"

TScriptParser::TScriptParser(TScriptEngine &engine, const QString &text)
    : E(engine), T(scriptTokenize(text, engine.ExtendedCharsInIdentifiers))
{
}

bool TScriptParser::isSym(const char *s) const
{
    return cur().Kind == TTokKind::Sym && cur().Text == QLatin1String(s);
}

bool TScriptParser::isKw(const char *kw) const
{
    return cur().Kind == TTokKind::Ident && cur().Upper == QLatin1String(kw);
}

bool TScriptParser::acceptSym(const char *s)
{
    if (!isSym(s))
        return false;
    ++P;
    return true;
}

bool TScriptParser::acceptKw(const char *kw)
{
    if (!isKw(kw))
        return false;
    ++P;
    return true;
}

void TScriptParser::expectSym(const char *s)
{
    if (!acceptSym(s))
        fail(QStringLiteral("'%1' expected").arg(QLatin1String(s)));
}

void TScriptParser::expectKw(const char *kw)
{
    if (!acceptKw(kw))
        fail(QStringLiteral("'%1' expected").arg(QString::fromLatin1(kw).toLower()));
}

std::vector<TScriptToken> TScriptParser::identList()
{
    std::vector<TScriptToken> names{cur()};
    expectIdent();
    while (acceptSym(",")) {
        names.push_back(cur());
        expectIdent();
    }
    return names;
}

QString TScriptParser::expectIdent()
{
    if (cur().Kind != TTokKind::Ident || reserved().contains(cur().Upper))
        fail(QStringLiteral("Identifier expected"));
    return T.at(P++).Text;
}

void TScriptParser::fail(const QString &msg) const
{
    failAt(msg, cur().Line, cur().Col);
}

void TScriptParser::failAt(const QString &msg, int line, int col) const
{
    throw TScriptCompileError{msg, line, col};
}


// ---- declarations -------------------------------------------------------

std::shared_ptr<TScriptRoutine> TScriptParser::parseProgram()
{
    auto main = std::make_shared<TScriptRoutine>();
    main->Name = QStringLiteral("main");
    main->Level = 0;
    Scopes.push_back(Scope{main.get(), true, {}, {}, {}});
    if (acceptKw("PROGRAM")) {
        expectIdent();
        expectSym(";");
    }
    if (acceptKw("USES")) {
        expectIdent();
        while (acceptSym(","))
            expectIdent();
        expectSym(";");
    }
    declarations();
    const TScriptToken &at = cur();
    if (isKw("BEGIN")) {
        ++P;
        auto body = statementList({"END"});
        body->Line = at.Line;
        body->Col = at.Col;
        expectKw("END");
        expectSym(".");
        main->Body = std::move(body);
    } else {
        // a script of declarations only (templates, binders of handlers)
        if (cur().Kind != TTokKind::End)
            fail(QStringLiteral("'begin' expected"));
        main->Body = node<TBlockStmt>(at);
    }
    // text after "end." is ignored, as Pascal compilers do
    resolvePending();
    checkForwards(Scopes.front());
    return main;
}

void TScriptParser::checkForwards(const Scope &s) const
{
    for (auto it = s.Routines.cbegin(); it != s.Routines.cend(); ++it)
        if (!it.value()->Body)
            failAt(QStringLiteral("Unsatisfied forward or external declaration: '%1'").arg(it.value()->Name), 1, 1);
}

void TScriptParser::declarations()
{
    for (;;) {
        if (acceptKw("VAR"))
            varSection();
        else if (acceptKw("CONST"))
            constSection();
        else if (acceptKw("TYPE"))
            typeSection();
        else if (isKw("PROCEDURE") || isKw("FUNCTION"))
            routineDecl();
        else
            return;
    }
}

void TScriptParser::declareName(const QString &upper, const TScriptToken &at)
{
    const Scope &s = scope();
    if (s.Locals.contains(upper) || s.Types.contains(upper) || s.Routines.contains(upper)
        || (s.IsMain && E.FProgramNames.contains(upper)))
        failAt(QStringLiteral("Identifier redeclared: '%1'").arg(at.Text), at.Line, at.Col);
}

int TScriptParser::newSlot(const TScriptValue &init)
{
    std::vector<TScriptValue> &initial = curRoutine()->SlotInit;
    initial.push_back(init);
    return static_cast<int>(initial.size()) - 1;
}

TScriptValue TScriptParser::constExpression(bool simple)
{
    const bool saved = InConstExpr;
    InConstExpr = true;
    TScriptExprPtr e = simple ? simpleExpr() : expression();
    InConstExpr = saved;
    return constValue(std::move(e));
}

TScriptValue TScriptParser::constValue(TScriptExprPtr e)
{
    try {
        // no variable is read while compiling (the parser refuses them); the frame is for safety
        std::vector<TScriptValue> frameValues = curRoutine()->SlotInit;
        frameValues.resize(frameValues.size() + 1);
        TScriptFrame f{frameValues.data(), nullptr};
        return e->eval(f);
    } catch (const EScriptError &err) {
        failAt(QStringLiteral("Constant expression expected: %1").arg(err.message()), e->Line, e->Col);
    }
}

TScriptValue TScriptParser::aggregateConst(const TScriptTypeRef &type)
{
    DepthGuard guard(*this);
    const TScriptToken at = cur();
    expectSym("(");
    if (type->TypeKind == TScriptTypeInfo::Kind::Record) {
        TScriptValue rec = scriptTypeDefault(type.get());
        while (!isSym(")")) {
            const TScriptToken ft = cur();
            expectIdent();
            const int k = type->fieldIndex(ft.Upper);
            if (k < 0)
                failAt(QStringLiteral("Undeclared identifier: '%1'").arg(ft.Text), ft.Line, ft.Col);
            expectSym(":");
            rec.itemsForWrite()[k] = initialValue(type->FieldTypes[static_cast<size_t>(k)]);
            if (!acceptSym(";"))
                break;
        }
        expectSym(")");
        return rec;
    }
    TScriptValueList items;
    do
        items.append(initialValue(type->Elem));
    while (acceptSym(","));
    expectSym(")");
    if (type->Static && items.size() != type->High - type->Low + 1)
        failAt(QStringLiteral("Number of elements (%1) differs from declaration (%2)")
                   .arg(items.size())
                   .arg(type->High - type->Low + 1),
               at.Line, at.Col);
    if (!type->Static && items.size() > kScriptMaxCells)
        failAt(QStringLiteral("Array type too large"), at.Line, at.Col);
    return TScriptValue::array(std::move(items), type->Static ? type->Low : 0, type->Elem);
}

TScriptValue TScriptParser::initialValue(const TScriptTypeRef &type)
{
    if (type && isSym("(")
        && (type->TypeKind == TScriptTypeInfo::Kind::Record || type->TypeKind == TScriptTypeInfo::Kind::Array))
        return aggregateConst(type);
    const TScriptToken &at = cur();
    const TScriptValue v = constExpression();
    try {
        return scriptAssignTo(v, type.get());
    } catch (const EScriptError &err) {
        failAt(err.message(), at.Line, at.Col);
    }
}

void TScriptParser::varSection()
{
    while (cur().Kind == TTokKind::Ident && !reserved().contains(cur().Upper)) {
        const std::vector<TScriptToken> names = identList();
        expectSym(":");
        QString typeName;
        const TScriptTypeRef type = typeSpec(&typeName);
        TScriptValue init = scriptTypeDefault(type.get());
        if (acceptSym("="))
            init = initialValue(type);
        expectSym(";");
        for (const TScriptToken &n : names) {
            declareName(n.Upper, n);
            if (!atMain()) {
                scope().Locals.insert(n.Upper, Local{newSlot(init), type});
                continue;
            }
            // a variable the host added before compiling keeps its value
            if (TScriptItem *existing = E.FindLocal(n.Text); existing && existing->Kind == TScriptItemKind::Variable)
                continue;
            addProgramItem(TScriptItemKind::Variable, n, init, type, typeName);
        }
    }
}

void TScriptParser::declareConstant(const TScriptToken &n, const TScriptValue &value, const TScriptTypeRef &type,
                                    const QString &typeName)
{
    declareName(n.Upper, n);
    if (!atMain()) {
        // a local constant is a slot nobody can assign to: the parser refuses it
        scope().Locals.insert(n.Upper, Local{-1 - newSlot(value), type});
        return;
    }
    addProgramItem(TScriptItemKind::Constant, n, value, type, typeName);
}

void TScriptParser::addProgramItem(TScriptItemKind kind, const TScriptToken &n, const TScriptValue &value,
                                   const TScriptTypeRef &type, const QString &typeName)
{
    auto item = std::make_shared<TScriptItem>();
    item->Kind = kind;
    item->Name = n.Text;
    item->TypeName = typeName;
    item->VarType = type ? type->Var : TScriptVarType::Variant;
    item->Info = type;
    item->Value = value;
    E.addItem(item);
    E.FProgramNames << n.Upper;
}

void TScriptParser::constSection()
{
    while (cur().Kind == TTokKind::Ident && !reserved().contains(cur().Upper)) {
        const TScriptToken n = cur();
        expectIdent();
        TScriptTypeRef type;
        QString typeName;
        if (acceptSym(":"))
            type = typeSpec(&typeName);
        expectSym("=");
        const TScriptValue v = initialValue(type);
        expectSym(";");
        declareConstant(n, v, type, typeName);
    }
}

void TScriptParser::typeSection()
{
    while (cur().Kind == TTokKind::Ident && !reserved().contains(cur().Upper)) {
        const TScriptToken n = cur();
        expectIdent();
        expectSym("=");
        declareName(n.Upper, n);
        const TScriptTypeRef type = typeSpec(nullptr, n.Text);
        expectSym(";");
        if (!type)
            failAt(QStringLiteral("Variant cannot be renamed"), n.Line, n.Col);
        scope().Types.insert(n.Upper, type);
    }
}

void TScriptParser::routineParams(TScriptRoutine &routine, TScriptSignature &sig)
{
    if (!acceptSym("("))
        return;
    while (!isSym(")")) {
        TScriptParam proto;
        if (isKw("VAR") || isKw("OUT")) {
            proto.IsVar = true;
            ++P;
        } else if (isKw("CONST")) {
            proto.IsConst = true;
            ++P;
        }
        const std::vector<TScriptToken> names = identList();
        TScriptTypeRef type;
        if (acceptSym(":")) {
            if (isKw("ARRAY") && peek().Kind == TTokKind::Ident && peek().Upper == u"OF") {
                // an open array: any array (or [a, b] list), elements of the given type
                P += 2;
                proto.IsOpenArray = true;
                auto open = std::make_shared<TScriptTypeInfo>();
                open->TypeKind = TScriptTypeInfo::Kind::Array;
                open->Var = TScriptVarType::Array;
                open->Open = true;
                if (!acceptKw("CONST"))
                    open->Elem = typeSpec();
                open->Name = QStringLiteral("array of %1").arg(open->Elem ? open->Elem->Name : QStringLiteral("const"));
                type = open;
                proto.TypeName = open->Name;
            } else {
                type = typeSpec(&proto.TypeName);
            }
        }
        proto.Type = type ? type->Var : TScriptVarType::Variant;
        if (acceptSym("=")) {
            proto.HasDefault = true;
            proto.Default = initialValue(type);
        } else if (!sig.Params.isEmpty() && sig.Params.last().HasDefault) {
            fail(QStringLiteral("Default value required for '%1'").arg(names.front().Text));
        }
        for (const TScriptToken &n : names) {
            if (scope().Locals.contains(n.Upper))
                failAt(QStringLiteral("Identifier redeclared: '%1'").arg(n.Text), n.Line, n.Col);
            TScriptParam p = proto;
            p.Name = n.Text;
            sig.Params.append(p);
            routine.ParamTypes.push_back(type);
            const int position = static_cast<int>(sig.Params.size()) - 1;
            scope().Locals.insert(n.Upper, Local{newSlot(scriptTypeDefault(type.get())), type, p.IsVar ? position : -1});
            if (p.IsVar)
                ++routine.VarParams;
        }
        if (!acceptSym(";") && !isSym(")"))
            fail(QStringLiteral("')' expected"));
    }
    expectSym(")");
}

void TScriptParser::routineDecl()
{
    const bool isFunction = isKw("FUNCTION");
    ++P;
    const TScriptToken nameTok = cur();
    const QString name = expectIdent();
    const size_t outer = Scopes.size() - 1;
    const bool global = Scopes[outer].IsMain;
    TScriptSignature sig;
    sig.Name = name;
    sig.IsFunction = isFunction;
    auto routine = std::make_shared<TScriptRoutine>();
    routine->Name = name;
    routine->Level = static_cast<int>(Scopes.size());
    Scopes.push_back(Scope{routine.get(), false, {}, {}, {}});
    if (isFunction)
        newSlot(TScriptValue()); // Result
    routine->ParamBase = isFunction ? 1 : 0;
    routineParams(*routine, sig);
    if (isFunction && acceptSym(":")) {
        routine->ResultType = typeSpec(&sig.ResultType);
        routine->SlotInit[0] = scriptTypeDefault(routine->ResultType.get());
    }
    expectSym(";");
    routine->Sig = sig;
    const QString upper = name.toUpper();
    Scope &home = Scopes[outer];
    std::shared_ptr<TScriptRoutine> declared = home.Routines.value(upper);
    const bool taken = home.Locals.contains(upper) || home.Types.contains(upper)
        || (global && E.FProgramNames.contains(upper));
    const bool isForward = acceptKw("FORWARD");
    if (isForward)
        expectSym(";");
    if ((isForward && (declared || taken)) || (!isForward && declared && declared->Body) || (!declared && taken))
        failAt(QStringLiteral("Identifier redeclared: '%1'").arg(name), nameTok.Line, nameTok.Col);
    // the routine object that calls already point to is the one that gets the body
    std::shared_ptr<TScriptRoutine> target = declared ? declared : routine;
    if (!declared) {
        home.Routines.insert(upper, target);
        if (global) {
            auto item = std::make_shared<TScriptItem>();
            item->Kind = TScriptItemKind::Routine;
            item->Name = name;
            item->Routine = target;
            item->Sig = sig;
            E.addItem(item);
            E.FProgramNames << upper;
        } else {
            home.Routine->Nested.push_back(target); // the enclosing routine keeps it alive
        }
    }
    if (!isForward) {
        routineBody(*routine);
        if (target != routine) {
            target->Sig = routine->Sig;
            target->ResultType = routine->ResultType;
            target->ParamTypes = std::move(routine->ParamTypes);
            target->SlotInit = std::move(routine->SlotInit);
            target->ParamBase = routine->ParamBase;
            target->VarParams = routine->VarParams;
            target->Nested = std::move(routine->Nested);
            target->Body = std::move(routine->Body);
        }
    }
    Scopes.pop_back();
}

void TScriptParser::routineBody(TScriptRoutine &routine)
{
    declarations();
    checkForwards(scope());
    const TScriptToken &at = cur();
    expectKw("BEGIN");
    auto body = statementList({"END"});
    body->Line = at.Line;
    body->Col = at.Col;
    expectKw("END");
    expectSym(";");
    routine.Body = std::move(body);
}
