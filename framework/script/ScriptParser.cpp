#include "ScriptParser.h"

#include <QSet>

namespace {
const QSet<QString> &reserved()
{
    static const QSet<QString> words = {
        QStringLiteral("AND"), QStringLiteral("ARRAY"), QStringLiteral("AS"), QStringLiteral("BEGIN"),
        QStringLiteral("CASE"), QStringLiteral("CONST"), QStringLiteral("DIV"), QStringLiteral("DO"),
        QStringLiteral("DOWNTO"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("EXCEPT"),
        QStringLiteral("FINALLY"), QStringLiteral("FOR"), QStringLiteral("FUNCTION"), QStringLiteral("IF"),
        QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("MOD"), QStringLiteral("NIL"),
        QStringLiteral("NOT"), QStringLiteral("OF"), QStringLiteral("OR"), QStringLiteral("PROCEDURE"),
        QStringLiteral("PROGRAM"), QStringLiteral("RAISE"), QStringLiteral("REPEAT"), QStringLiteral("SHL"),
        QStringLiteral("SHR"), QStringLiteral("THEN"), QStringLiteral("TO"), QStringLiteral("TRY"),
        QStringLiteral("TYPE"), QStringLiteral("UNTIL"), QStringLiteral("USES"), QStringLiteral("VAR"),
        QStringLiteral("WHILE"), QStringLiteral("WITH"), QStringLiteral("XOR"), QStringLiteral("CONSTRUCTOR")};
    return words;
}

constexpr int kMaxNesting = 200; // deeper expressions or blocks are refused, not recursed into
} // namespace

struct TScriptParser::DepthGuard {
    TScriptParser &p;
    explicit DepthGuard(TScriptParser &parser) : p(parser)
    {
        if (++p.Nesting > kMaxNesting)
            p.fail(QStringLiteral("Expression or block nested too deeply"));
    }
    ~DepthGuard() { --p.Nesting; }
};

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

template <class N>
std::unique_ptr<N> TScriptParser::node(const TScriptToken &at)
{
    auto n = std::make_unique<N>();
    n->Line = at.Line;
    n->Col = at.Col;
    return n;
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

QString TScriptParser::typeSpec(TScriptValue &init, TScriptVarType &vt)
{
    const TScriptToken &at = cur();
    if (acceptKw("ARRAY")) {
        vt = TScriptVarType::Array;
        std::vector<std::pair<qint64, qint64>> dims;
        if (acceptSym("[")) {
            do {
                const qint64 lo = constValue(simpleExpr()).toInt();
                expectSym("..");
                const qint64 hi = constValue(simpleExpr()).toInt();
                if (hi < lo || hi - lo >= 1000000)
                    failAt(QStringLiteral("Invalid array bounds"), at.Line, at.Col);
                dims.emplace_back(lo, hi);
            } while (acceptSym(","));
            expectSym("]");
        }
        expectKw("OF");
        TScriptValue elemInit;
        TScriptVarType elemType;
        typeSpec(elemInit, elemType);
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
        constValue(expression()); // string[n]: the length is not enforced
        expectSym("]");
    }
    vt = scriptVarTypeFromName(name);
    if (vt == TScriptVarType::Object && !E.FindClass(name))
        failAt(QStringLiteral("Unknown type: '%1'").arg(name), at.Line, at.Col);
    init = scriptDefaultValue(vt);
    return name;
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
        const QString typeName = typeSpec(init, vt);
        if (acceptSym("="))
            init = scriptConvert(constValue(expression()), vt);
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
            typeName = typeSpec(dummy, vt);
        }
        expectSym("=");
        TScriptValue v = scriptConvert(constValue(expression()), vt);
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
                    proto.TypeName = typeSpec(init, proto.Type);
                }
            }
            if (acceptSym("=")) {
                proto.HasDefault = true;
                proto.Default = scriptConvert(constValue(expression()), proto.Type);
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
            sig.ResultType = typeSpec(init, routine->ResultType);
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
        fail(QStringLiteral("'with' is not supported"));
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
    if (!dynamic_cast<TLocalExpr *>(s->Var.get()) && !dynamic_cast<TGlobalExpr *>(s->Var.get()))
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
            Local saved{0, TScriptVarType::Variant};
            bool hadSaved = false;
            if (!varName.isEmpty()) {
                h.Slot = newSlot(TScriptValue::object(0));
                hadSaved = Locals.contains(varTok.Upper);
                if (hadSaved)
                    saved = Locals.value(varTok.Upper);
                Locals.insert(varTok.Upper, Local{h.Slot, TScriptVarType::Object});
            }
            h.Body = statement();
            if (!varName.isEmpty()) {
                if (hadSaved)
                    Locals.insert(varTok.Upper, saved);
                else
                    Locals.remove(varTok.Upper);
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
        const bool shadowed = Locals.contains(u) || E.Find(at.Text) || Routines.contains(u);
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
                if (CurIsMain || !Cur->Sig.IsFunction)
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
        if (!CurIsMain && Cur && Cur->Sig.IsFunction && u == Cur->Name.toUpper() && peek().Kind == TTokKind::Sym
            && peek().Text == u":=") {
            P += 2;
            auto s = node<TAssignStmt>(at);
            auto target = node<TLocalExpr>(at);
            target->Slot = 0;
            target->Type = Cur->ResultType;
            s->Target = std::move(target);
            s->Value = expression();
            return s;
        }
    }
    TScriptExprPtr target = designator();
    if (isSym(":=")) {
        const TScriptToken &op = cur();
        ++P;
        if (!target->assignable())
            failAt(QStringLiteral("Left side cannot be assigned to"), at.Line, at.Col);
        auto s = node<TAssignStmt>(op);
        s->Line = at.Line;
        s->Col = at.Col;
        s->Target = std::move(target);
        s->Value = expression();
        return s;
    }
    TScriptExpr *raw = target.get();
    if (!dynamic_cast<TRoutineCallExpr *>(raw) && !dynamic_cast<THostCallExpr *>(raw)
        && !dynamic_cast<TMemberExpr *>(raw) && !dynamic_cast<TConstructorExpr *>(raw))
        fail(QStringLiteral("Statement expected"));
    auto s = node<TExprStmt>(at);
    s->E = std::move(target);
    return s;
}

// ---- expressions --------------------------------------------------------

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
                auto n = node<TBinaryExpr>(at);
                n->Op = TScriptOp::In;
                n->L = std::move(left);
                n->R = simpleExpr();
                left = std::move(n);
            }
            continue;
        } else if (isKw("IS")) {
            ++P;
            const TScriptToken &ct = cur();
            const QString cls = expectIdent();
            auto n = node<TIsExpr>(at);
            n->Class = E.FindClass(cls);
            if (!n->Class)
                failAt(QStringLiteral("Undeclared identifier: '%1'").arg(cls), ct.Line, ct.Col);
            n->E = std::move(left);
            left = std::move(n);
            continue;
        } else
            return left;
        ++P;
        auto n = node<TBinaryExpr>(at);
        n->Op = op;
        n->L = std::move(left);
        n->R = simpleExpr();
        left = std::move(n);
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
        auto n = node<TBinaryExpr>(at);
        n->Op = op;
        n->L = std::move(left);
        n->R = term();
        left = std::move(n);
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
        else
            return left;
        ++P;
        auto n = node<TBinaryExpr>(at);
        n->Op = op;
        n->L = std::move(left);
        n->R = factor();
        left = std::move(n);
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
    const TScriptToken at = cur();
    const QString name = expectIdent();
    const QString &u = at.Upper;
    if (!CurIsMain && Cur && Cur->Sig.IsFunction && u == u"RESULT" && !Locals.contains(u)) {
        auto n = node<TLocalExpr>(at);
        n->Slot = 0;
        n->Type = Cur->ResultType;
        return n;
    }
    if (auto it = Locals.constFind(u); it != Locals.constEnd()) {
        if (it->Slot < 0) { // local constant
            auto n = node<TConstExpr>(at);
            n->Value = Cur->SlotInit[static_cast<size_t>(-1 - it->Slot)];
            return n;
        }
        auto n = node<TLocalExpr>(at);
        n->Slot = it->Slot;
        n->Type = it->Type;
        return n;
    }
    if (auto r = Routines.value(u)) {
        auto n = node<TRoutineCallExpr>(at);
        n->Target = r;
        n->Name = name;
        n->Args = callArgs();
        checkArgs(r->Sig, n->Args, at);
        return n;
    }
    std::shared_ptr<TScriptItem> item;
    for (const TScriptEngine *e = &E; e && !item; e = e->FParent)
        item = e->FItems.value(u);
    if (item) {
        switch (item->Kind) {
        case TScriptItemKind::Variable:
        case TScriptItemKind::Object: {
            auto n = node<TGlobalExpr>(at);
            n->Item = item;
            n->ReadOnly = item->Kind == TScriptItemKind::Object;
            return n;
        }
        case TScriptItemKind::Constant: {
            auto n = node<TConstExpr>(at);
            n->Value = item->Value;
            return n;
        }
        case TScriptItemKind::Function: {
            auto n = node<THostCallExpr>(at);
            n->Item = item;
            n->Args = callArgs();
            checkArgs(item->Sig, n->Args, at);
            return n;
        }
        case TScriptItemKind::Routine: {
            auto n = node<TRoutineCallExpr>(at);
            n->Target = item->Routine;
            n->Name = name;
            n->Args = callArgs();
            checkArgs(item->Routine->Sig, n->Args, at);
            return n;
        }
        case TScriptItemKind::Class: {
            if (acceptSym(".")) {
                const TScriptToken &mt = cur();
                const QString member = expectIdent();
                const TScriptMethod *m = item->Class->findMethod(mt.Upper);
                if (!m || !m->Sig.IsConstructor)
                    failAt(QStringLiteral("Undeclared identifier: '%1'").arg(member), mt.Line, mt.Col);
                auto n = node<TConstructorExpr>(at);
                n->Class = item->Class;
                n->Name = member;
                n->Args = callArgs();
                checkArgs(m->Sig, n->Args, mt);
                return n;
            }
            if (acceptSym("(")) { // a type cast: the handle stays as it is
                auto n = node<TCastExpr>(at);
                n->Type = TScriptVarType::Object;
                n->E = expression();
                expectSym(")");
                return n;
            }
            failAt(QStringLiteral("Class reference not allowed here: '%1'").arg(name), at.Line, at.Col);
        }
        }
    }
    // type casts to the simple types
    const TScriptVarType castType = scriptVarTypeFromName(name);
    if (castType != TScriptVarType::Object && castType != TScriptVarType::Array && isSym("(")) {
        ++P;
        auto n = node<TCastExpr>(at);
        n->Type = castType;
        n->E = expression();
        expectSym(")");
        return n;
    }
    // maybe a routine of this script declared further down
    if (CurIsMain || isSym(":=")) {
        // the main block comes last: nothing further down can declare it
        failAt(QStringLiteral("Undeclared identifier: '%1'").arg(name), at.Line, at.Col);
    }
    auto n = node<TRoutineCallExpr>(at);
    n->Name = name;
    n->Args = callArgs();
    PendingRefs.push_back(Pending{n.get(), nullptr, name, at.Line, at.Col});
    return n;
}

TScriptExprPtr TScriptParser::postfix(TScriptExprPtr base)
{
    for (;;) {
        const TScriptToken &at = cur();
        if (acceptSym(".")) {
            auto n = node<TMemberExpr>(at);
            n->Name = expectIdent();
            n->Upper = n->Name.toUpper();
            n->Obj = std::move(base);
            if (isSym("(")) {
                n->HasParens = true;
                n->Args = callArgs();
            } else if (acceptSym("[")) {
                n->HasBrackets = true;
                do
                    n->Args.push_back(expression());
                while (acceptSym(","));
                expectSym("]");
            }
            base = std::move(n);
        } else if (acceptSym("[")) {
            auto n = node<TIndexExpr>(at);
            n->Base = std::move(base);
            do
                n->Index.push_back(expression());
            while (acceptSym(","));
            expectSym("]");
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
    if (Routines.contains(nt.Upper)) {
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
        auto r = Routines.value(p.Name.toUpper());
        if (!r)
            failAt(QStringLiteral("Undeclared identifier: '%1'").arg(p.Name), p.Line, p.Col);
        if (p.Call) {
            p.Call->Target = r;
            checkArgs(r->Sig, p.Call->Args, TScriptToken{TTokKind::Ident, p.Name, p.Name.toUpper(), 0, 0, p.Line, p.Col});
        }
    }
}
