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
    Main = Cur = main.get();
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
    declarations(true);
    Cur = main.get();
    CurIsMain = true;
    Locals.clear();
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
    for (auto it = Routines.cbegin(); it != Routines.cend(); ++it)
        if (!it.value()->Body)
            failAt(QStringLiteral("Unsatisfied forward or external declaration: '%1'").arg(it.value()->Name), 1, 1);
    return main;
}

void TScriptParser::declarations(bool global)
{
    for (;;) {
        if (isKw("VAR")) {
            ++P;
            varSection(global);
        } else if (isKw("CONST")) {
            ++P;
            constSection(global);
        } else if (isKw("PROCEDURE") || isKw("FUNCTION")) {
            if (!global)
                fail(QStringLiteral("Nested routines are not supported"));
            routineDecl();
        } else if (isKw("TYPE")) {
            fail(QStringLiteral("Type declarations are not supported"));
        } else {
            return;
        }
    }
}

void TScriptParser::declareName(const QString &upper, const TScriptToken &at)
{
    if (Locals.contains(upper) || (CurIsMain && (E.FProgramNames.contains(upper) || Routines.contains(upper))))
        failAt(QStringLiteral("Identifier redeclared: '%1'").arg(at.Text), at.Line, at.Col);
}

int TScriptParser::newSlot(const TScriptValue &init)
{
    Cur->SlotInit.push_back(init);
    return static_cast<int>(Cur->SlotInit.size()) - 1;
}

QString TScriptParser::typeDeclaration(TScriptValue &init, TScriptVarType &vt)
{
    const TScriptToken &at = cur();
    if (acceptKw("ARRAY")) {
        vt = TScriptVarType::Array;
        std::vector<std::pair<qint64, qint64>> dims;
        if (acceptSym("[")) {
            do {
                const qint64 lo = constExpression(true).toInt();
                expectSym("..");
                const qint64 hi = constExpression(true).toInt();
                if (hi < lo || hi - lo >= 1000000)
                    failAt(QStringLiteral("Invalid array bounds"), at.Line, at.Col);
                dims.emplace_back(lo, hi);
            } while (acceptSym(","));
            expectSym("]");
        }
        expectKw("OF");
        TScriptValue elemInit;
        TScriptVarType elemType;
        typeDeclaration(elemInit, elemType);
        TScriptValue v = elemInit;
        for (size_t d = dims.size(); d-- > 0;) {
            TScriptValueList items(dims[d].second - dims[d].first + 1, v);
            v = TScriptValue::array(std::move(items), dims[d].first);
        }
        init = dims.empty() ? TScriptValue::array({}) : v;
        return QStringLiteral("array");
    }
    const QString name = expectIdent();
    if (name.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0 && acceptSym("[")) {
        constExpression(); // string[n]: the length is not enforced
        expectSym("]");
    }
    vt = scriptVarTypeFromName(name);
    if (vt == TScriptVarType::Object && !E.FindClass(name))
        failAt(QStringLiteral("Unknown type: '%1'").arg(name), at.Line, at.Col);
    init = scriptDefaultValue(vt);
    return name;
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
        // a frame of initial values, so that a stray local reads harmlessly
        std::vector<TScriptValue> frameValues = Cur ? Cur->SlotInit : std::vector<TScriptValue>();
        frameValues.resize(frameValues.size() + 1);
        TScriptFrame f{frameValues.data()};
        return e->eval(f);
    } catch (const EScriptError &err) {
        failAt(QStringLiteral("Constant expression expected: %1").arg(err.message()), e->Line, e->Col);
    }
}

void TScriptParser::varSection(bool global)
{
    while (cur().Kind == TTokKind::Ident && !reserved().contains(cur().Upper)) {
        std::vector<TScriptToken> names{cur()};
        expectIdent();
        while (acceptSym(",")) {
            names.push_back(cur());
            expectIdent();
        }
        expectSym(":");
        TScriptValue init;
        TScriptVarType vt;
        const QString typeName = typeDeclaration(init, vt);
        if (acceptSym("="))
            init = scriptConvert(constExpression(), vt);
        expectSym(";");
        for (const TScriptToken &n : names) {
            const bool isGlobal = global && CurIsMain;
            declareName(n.Upper, n);
            if (isGlobal) {
                // a variable the host added before compiling keeps its value
                if (TScriptItem *existing = E.FindLocal(n.Text);
                    existing && existing->Kind == TScriptItemKind::Variable) {
                    continue;
                }
                auto item = std::make_shared<TScriptItem>();
                item->Kind = TScriptItemKind::Variable;
                item->Name = n.Text;
                item->TypeName = typeName;
                item->VarType = vt;
                item->Value = init;
                E.addItem(item);
                E.FProgramNames << n.Upper;
            } else {
                Locals.insert(n.Upper, Local{newSlot(init), vt});
            }
        }
    }
}

void TScriptParser::constSection(bool global)
{
    while (cur().Kind == TTokKind::Ident && !reserved().contains(cur().Upper)) {
        const TScriptToken n = cur();
        expectIdent();
        TScriptVarType vt = TScriptVarType::Variant;
        QString typeName;
        if (acceptSym(":")) {
            TScriptValue dummy;
            typeName = typeDeclaration(dummy, vt);
        }
        expectSym("=");
        TScriptValue v = scriptConvert(constExpression(), vt);
        expectSym(";");
        declareName(n.Upper, n);
        if (global && CurIsMain) {
            auto item = std::make_shared<TScriptItem>();
            item->Kind = TScriptItemKind::Constant;
            item->Name = n.Text;
            item->TypeName = typeName;
            item->VarType = vt;
            item->Value = v;
            E.addItem(item);
            E.FProgramNames << n.Upper;
        } else {
            // a local constant is a slot nobody can assign to: the parser refuses it
            Locals.insert(n.Upper, Local{-1 - newSlot(v), vt});
        }
    }
}

void TScriptParser::routineDecl()
{
    const bool isFunction = isKw("FUNCTION");
    ++P;
    const TScriptToken nameTok = cur();
    const QString name = expectIdent();
    TScriptSignature sig;
    sig.Name = name;
    sig.IsFunction = isFunction;
    QHash<QString, Local> params;
    auto routine = std::make_shared<TScriptRoutine>();
    routine->Name = name;
    Cur = routine.get();
    CurIsMain = false;
    Locals.clear();
    if (isFunction)
        newSlot(TScriptValue()); // Result
    routine->ParamBase = isFunction ? 1 : 0;
    if (acceptSym("(")) {
        while (!isSym(")")) {
            TScriptParam proto;
            if (isKw("VAR") || isKw("OUT")) {
                proto.IsVar = true;
                ++P;
            } else if (isKw("CONST")) {
                proto.IsConst = true;
                ++P;
            }
            std::vector<TScriptToken> names{cur()};
            expectIdent();
            while (acceptSym(",")) {
                names.push_back(cur());
                expectIdent();
            }
            TScriptValue init;
            if (acceptSym(":")) {
                if (isKw("ARRAY")) {
                    ++P;
                    expectKw("OF");
                    proto.IsOpenArray = true;
                    if (!acceptKw("CONST"))
                        expectIdent();
                    proto.Type = TScriptVarType::Array;
                    init = TScriptValue::array({});
                } else {
                    proto.TypeName = typeDeclaration(init, proto.Type);
                }
            }
            if (acceptSym("=")) {
                proto.HasDefault = true;
                proto.Default = scriptConvert(constExpression(), proto.Type);
            } else if (!sig.Params.isEmpty() && sig.Params.last().HasDefault) {
                fail(QStringLiteral("Default value required for '%1'").arg(names.front().Text));
            }
            for (const TScriptToken &n : names) {
                if (Locals.contains(n.Upper))
                    failAt(QStringLiteral("Identifier redeclared: '%1'").arg(n.Text), n.Line, n.Col);
                TScriptParam p = proto;
                p.Name = n.Text;
                sig.Params.append(p);
                Locals.insert(n.Upper, Local{newSlot(init), p.Type});
            }
            if (!acceptSym(";") && !isSym(")"))
                fail(QStringLiteral("')' expected"));
        }
        expectSym(")");
    }
    if (isFunction) {
        if (acceptSym(":")) {
            TScriptValue init;
            sig.ResultType = typeDeclaration(init, routine->ResultType);
            routine->SlotInit[0] = init;
        }
    }
    expectSym(";");
    routine->Sig = sig;
    const QString upper = name.toUpper();
    std::shared_ptr<TScriptRoutine> declared = Routines.value(upper);
    const bool isForward = acceptKw("FORWARD");
    if (isForward) {
        expectSym(";");
        if (declared || E.FProgramNames.contains(upper))
            failAt(QStringLiteral("Identifier redeclared: '%1'").arg(name), nameTok.Line, nameTok.Col);
    } else {
        if (declared && declared->Body)
            failAt(QStringLiteral("Identifier redeclared: '%1'").arg(name), nameTok.Line, nameTok.Col);
        if (!declared && E.FProgramNames.contains(upper))
            failAt(QStringLiteral("Identifier redeclared: '%1'").arg(name), nameTok.Line, nameTok.Col);
    }
    // the routine object that calls already point to is the one that gets the body
    std::shared_ptr<TScriptRoutine> target = declared ? declared : routine;
    if (!declared) {
        Routines.insert(upper, target);
        auto item = std::make_shared<TScriptItem>();
        item->Kind = TScriptItemKind::Routine;
        item->Name = name;
        item->Routine = target;
        item->Sig = sig;
        E.addItem(item);
        E.FProgramNames << upper;
    }
    if (isForward) {
        backToGlobalScope();
        return;
    }
    declarations(false);
    const TScriptToken &at = cur();
    expectKw("BEGIN");
    auto body = statementList({"END"});
    body->Line = at.Line;
    body->Col = at.Col;
    expectKw("END");
    expectSym(";");
    if (target != routine) {
        target->Sig = routine->Sig;
        target->ResultType = routine->ResultType;
        target->SlotInit = std::move(routine->SlotInit);
        target->ParamBase = routine->ParamBase;
    }
    target->Body = std::move(body);
    backToGlobalScope();
}

void TScriptParser::backToGlobalScope()
{
    Cur = Main;
    CurIsMain = true;
    Locals.clear();
}

