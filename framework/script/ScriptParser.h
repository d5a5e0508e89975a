#pragma once
// Parses a script into the tree and resolves its names against the engine.
// Throws TScriptCompileError with the position of the first fault.
#include "ScriptEngine.h"
#include "ScriptLexer.h"

class TScriptParser {
public:
    TScriptParser(TScriptEngine &engine, const QString &text);
    // The main block as a routine; declarations become items of the engine.
    std::shared_ptr<TScriptRoutine> parseProgram();

private:
    struct Local {
        int Slot; // < 0: a constant, its value in the routine's SlotInit[-1 - Slot]
        TScriptTypeRef Type;
        int VarParam = -1; // a var parameter: its position among the parameters
    };
    // A routine being compiled (the main block outermost) and what it declares.
    struct Scope {
        TScriptRoutine *Routine = nullptr;
        bool IsMain = false;
        QHash<QString, Local> Locals;
        QHash<QString, std::shared_ptr<TScriptRoutine>> Routines;
        QHash<QString, TScriptTypeRef> Types;
    };
    // The subject of an enclosing `with`.
    struct WithScope {
        TScriptTypeRef Type;                  // record or class type, when known while compiling
        const TScriptClass *Class = nullptr;  // the class of a named object
        TScriptObject *Instance = nullptr;    // a named object: its own members are known now
        const TScriptExpr *Subject = nullptr; // a variable, read again at each use
        int Slot = -1;                        // else the frame slot that holds the evaluated subject
    };
    enum class TWithHas : quint8 { No, Yes, Maybe };
    struct Pending {
        TRoutineCallExpr *Call = nullptr;
        TProcRefExpr *Ref = nullptr;
        QString Name;
        int Line, Col;
    };

    TScriptEngine &E;
    QList<TScriptToken> T;
    qsizetype P = 0;
    std::vector<Scope> Scopes; // outermost (the main block) first
    std::vector<WithScope> Withs;
    std::vector<Pending> PendingRefs;
    QHash<const TScriptClass *, TScriptTypeRef> ClassTypes;
    int LoopDepth = 0, ExceptDepth = 0, Nesting = 0;
    int WithChoiceBudget = 4096; // names compiled both ways inside `with`; bounds the work

    Scope &scope() { return Scopes.back(); }
    TScriptRoutine *curRoutine() { return Scopes.back().Routine; }
    bool atMain() const { return Scopes.back().IsMain; }
    const TScriptToken &cur() const { return T.at(P); }
    const TScriptToken &peek(int n = 1) const { return T.at(qMin(P + n, T.size() - 1)); }
    bool isSym(const char *s) const;
    bool isKw(const char *kw) const;
    bool acceptSym(const char *s);
    bool acceptKw(const char *kw);
    void expectSym(const char *s);
    void expectKw(const char *kw);
    QString expectIdent();
    std::vector<TScriptToken> identList(); // a, b, c
    [[noreturn]] void fail(const QString &msg) const;
    [[noreturn]] void failAt(const QString &msg, int line, int col) const;
    template <class N> std::unique_ptr<N> node(const TScriptToken &at);
    struct DepthGuard;

    // declarations (ScriptParser.cpp)
    void declarations();
    void varSection();
    void constSection();
    void typeSection();
    void routineDecl();
    void routineParams(TScriptRoutine &routine, TScriptSignature &sig);
    void routineBody(TScriptRoutine &routine);
    void checkForwards(const Scope &s) const;
    void declareConstant(const TScriptToken &name, const TScriptValue &value, const TScriptTypeRef &type,
                         const QString &typeName);
    void addProgramItem(TScriptItemKind kind, const TScriptToken &name, const TScriptValue &value,
                        const TScriptTypeRef &type, const QString &typeName);
    TScriptValue constValue(TScriptExprPtr e);
    // A constant expression: no objects are made and no routine runs while compiling.
    TScriptValue constExpression(bool simple = false);
    // (1, 2, 3) for an array, (X: 1; Y: 2) for a record.
    TScriptValue aggregateConst(const TScriptTypeRef &type);
    TScriptValue initialValue(const TScriptTypeRef &type);
    bool InConstExpr = false;
    void declareName(const QString &upper, const TScriptToken &at);
    int newSlot(const TScriptValue &init);

    // types (ScriptParserTypes.cpp)
    // A type as written after ':' or '=' (`declName` names a type made here); none is Variant.
    TScriptTypeRef typeSpec(QString *typeName = nullptr, const QString &declName = QString());
    TScriptTypeRef arrayType(const TScriptToken &at, const QString &declName);
    TScriptTypeRef recordType(const TScriptToken &at, const QString &declName);
    TScriptTypeRef enumType(const TScriptToken &at, const QString &declName);
    TScriptTypeRef subrangeType(const TScriptToken &at, const QString &declName);
    TScriptTypeRef findType(const QString &upper) const; // declared in a scope or predeclared
    TScriptTypeRef classType(const std::shared_ptr<TScriptClass> &cls);
    TScriptTypeRef classTypeByName(const QString &name);
    TScriptExprPtr typeBound(const TScriptToken &at); // Low(TType) / High(TType), or none

    TScriptStmtPtr statement();
    std::unique_ptr<TBlockStmt> statementList(std::initializer_list<const char *> enders);
    TScriptStmtPtr ifStmt();
    TScriptStmtPtr caseStmt();
    TScriptStmtPtr forStmt();
    TScriptStmtPtr whileStmt();
    TScriptStmtPtr repeatStmt();
    TScriptStmtPtr tryStmt();
    TScriptStmtPtr raiseStmt();
    TScriptStmtPtr withStmt();
    TScriptStmtPtr simpleStmt();
    // The result slot of the innermost routine that is the function `upper`
    // (FunctionName := value), as an assignable expression; none otherwise.
    TScriptExprPtr functionResult(const TScriptToken &at, const QString &upper);

    TScriptExprPtr expression();
    TScriptExprPtr simpleExpr();
    TScriptExprPtr term();
    TScriptExprPtr factor();
    TScriptExprPtr binary(const TScriptToken &at, TScriptOp op, TScriptExprPtr left, TScriptExprPtr right);
    // The class named after IS or AS; an unknown name fails at its position.
    std::shared_ptr<TScriptClass> classOperand();
    TScriptExprPtr designator();
    TScriptExprPtr identifier();
    TScriptExprPtr plainName();
    TScriptExprPtr localName(const TScriptToken &at, int scopeIndex, const Local &l);
    bool declaredOutsideWith(const TScriptToken &at, int withLevel) const;
    TScriptExprPtr postfix(TScriptExprPtr base);
    void memberTail(TMemberExpr &n);
    std::unique_ptr<TSetExpr> setConstructor();
    TScriptExprList callArgs();
    void checkArgs(const TScriptSignature &sig, const TScriptExprList &args, const TScriptToken &at);
    TScriptExprPtr procRef();
    void resolvePending();

    // with (ScriptParserWith.cpp)
    TScriptExprPtr nameInWith(int withLevel);
    TWithHas withHas(const WithScope &w, const TScriptToken &at) const;
    TScriptExprPtr withSubject(const WithScope &w);
    TScriptExprPtr withMember(const WithScope &w, const TScriptToken &at);
    TScriptExprPtr withChoice(int withIndex, const TScriptToken &at);
    static bool isVariable(const TScriptExpr *e);
};
