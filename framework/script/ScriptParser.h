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
        int Slot;
        TScriptVarType Type;
    };
    struct Pending {
        TRoutineCallExpr *Call = nullptr;
        TProcRefExpr *Ref = nullptr;
        QString Name;
        int Line, Col;
    };

    TScriptEngine &E;
    QList<TScriptToken> T;
    qsizetype P = 0;
    TScriptRoutine *Main = nullptr; // the main block: owner of the global scope's slots
    TScriptRoutine *Cur = nullptr;  // routine being parsed (the main block too)
    bool CurIsMain = true;
    QHash<QString, Local> Locals;
    QHash<QString, std::shared_ptr<TScriptRoutine>> Routines;
    std::vector<Pending> PendingRefs;
    int LoopDepth = 0, ExceptDepth = 0, Nesting = 0;

    const TScriptToken &cur() const { return T.at(P); }
    const TScriptToken &peek(int n = 1) const { return T.at(qMin(P + n, T.size() - 1)); }
    bool isSym(const char *s) const;
    bool isKw(const char *kw) const;
    bool acceptSym(const char *s);
    bool acceptKw(const char *kw);
    void expectSym(const char *s);
    void expectKw(const char *kw);
    QString expectIdent();
    [[noreturn]] void fail(const QString &msg) const;
    [[noreturn]] void failAt(const QString &msg, int line, int col) const;
    template <class N> std::unique_ptr<N> node(const TScriptToken &at);
    struct DepthGuard;

    void declarations(bool global);
    void varSection(bool global);
    void constSection(bool global);
    void routineDecl();
    void backToGlobalScope();
    QString typeDeclaration(TScriptValue &init, TScriptVarType &vt);
    TScriptValue constValue(TScriptExprPtr e);
    // A constant expression: no objects are made and no routine runs while compiling.
    TScriptValue constExpression(bool simple = false);
    bool InConstExpr = false;
    void declareName(const QString &upper, const TScriptToken &at);
    int newSlot(const TScriptValue &init);

    TScriptStmtPtr statement();
    std::unique_ptr<TBlockStmt> statementList(std::initializer_list<const char *> enders);
    TScriptStmtPtr ifStmt();
    TScriptStmtPtr caseStmt();
    TScriptStmtPtr forStmt();
    TScriptStmtPtr whileStmt();
    TScriptStmtPtr repeatStmt();
    TScriptStmtPtr tryStmt();
    TScriptStmtPtr raiseStmt();
    TScriptStmtPtr simpleStmt();

    TScriptExprPtr expression();
    TScriptExprPtr simpleExpr();
    TScriptExprPtr term();
    TScriptExprPtr factor();
    TScriptExprPtr binary(const TScriptToken &at, TScriptOp op, TScriptExprPtr left, TScriptExprPtr right);
    // The class named after IS or AS; an unknown name fails at its position.
    std::shared_ptr<TScriptClass> classOperand();
    TScriptExprPtr designator();
    TScriptExprPtr identifier();
    TScriptExprPtr postfix(TScriptExprPtr base);
    std::unique_ptr<TSetExpr> setConstructor();
    TScriptExprList callArgs();
    void checkArgs(const TScriptSignature &sig, const TScriptExprList &args, const TScriptToken &at);
    TScriptExprPtr procRef();
    void resolvePending();
};
