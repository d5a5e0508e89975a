#pragma once
// The tree the parser builds and the evaluator walks. Names are resolved while
// parsing: a local is a frame slot, a global a shared item, a routine a shared
// routine, so running a script never looks a name up except for members of
// objects, whose class is known only at run time.
#include "ScriptObjects.h"

#include <memory>
#include <vector>

struct TScriptItem;
struct TScriptRoutine;

struct TScriptFrame {
    TScriptValue *Locals = nullptr;
};

enum class TScriptFlow : quint8 { Normal, Break, Continue, Exit };

struct TScriptExpr {
    int Line = 0;
    int Col = 0;
    virtual ~TScriptExpr() = default;
    virtual TScriptValue eval(TScriptFrame &f) const = 0;
    virtual bool assignable() const { return false; }
    virtual void assign(TScriptFrame &f, const TScriptValue &v) const;
};
using TScriptExprPtr = std::unique_ptr<TScriptExpr>;
using TScriptExprList = std::vector<TScriptExprPtr>;

struct TScriptStmt {
    int Line = 0;
    int Col = 0;
    virtual ~TScriptStmt() = default;
    virtual TScriptFlow exec(TScriptFrame &f) const = 0;
};
using TScriptStmtPtr = std::unique_ptr<TScriptStmt>;

// Runs a statement and stamps the position of the innermost failing statement
// on the error; host errors become EScriptError here.
TScriptFlow scriptRun(const TScriptStmt *s, TScriptFrame &f);

// A procedure or function declared in a script.
struct TScriptRoutine {
    QString Name;
    TScriptSignature Sig;
    TScriptVarType ResultType = TScriptVarType::Variant;
    std::vector<TScriptValue> SlotInit; // Result (functions), parameters, locals: values at entry
    int ParamBase = 0;                  // slot of the first parameter (1 for functions)
    TScriptStmtPtr Body;                // none while only declared forward
};

// Calls a script routine with values already in parameter order; var
// parameters are written back into `args`.
TScriptValue scriptCallRoutine(const TScriptRoutine &r, TScriptValueList &args);

// ---- expressions --------------------------------------------------------

struct TConstExpr : TScriptExpr {
    TScriptValue Value;
    TScriptValue eval(TScriptFrame &) const override { return Value; }
};

struct TLocalExpr : TScriptExpr {
    int Slot = 0;
    TScriptVarType Type = TScriptVarType::Variant;
    TScriptValue eval(TScriptFrame &f) const override { return f.Locals[Slot]; }
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
};

struct TGlobalExpr : TScriptExpr {
    std::shared_ptr<TScriptItem> Item;
    bool ReadOnly = false;
    TScriptValue eval(TScriptFrame &f) const override;
    bool assignable() const override { return !ReadOnly; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
};

struct TBinaryExpr : TScriptExpr {
    TScriptOp Op;
    TScriptExprPtr L, R;
    TScriptValue eval(TScriptFrame &f) const override;
};

struct TUnaryExpr : TScriptExpr {
    bool Not = false; // else negation
    TScriptExprPtr E;
    TScriptValue eval(TScriptFrame &f) const override;
};

// [a, b, c..d]: a set or an open array. Ranges expand to their members.
struct TSetExpr : TScriptExpr {
    struct Elem {
        TScriptExprPtr Lo, Hi; // Hi empty for a single member
    };
    std::vector<Elem> Elems;
    TScriptValue eval(TScriptFrame &f) const override;
    bool contains(TScriptFrame &f, const TScriptValue &v) const; // without building the set
};

struct TInSetExpr : TScriptExpr {
    TScriptExprPtr L;
    std::unique_ptr<TSetExpr> Set;
    TScriptValue eval(TScriptFrame &f) const override { return TScriptValue(Set->contains(f, L->eval(f))); }
};

// s[i] (1-based character), a[i] (array element), obj[i] (default property).
struct TIndexExpr : TScriptExpr {
    TScriptExprPtr Base;
    TScriptExprList Index;
    TScriptValue eval(TScriptFrame &f) const override;
    // an object's default property takes assignments whatever the base is
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
};

// obj.Name, obj.Name(args), obj.Name[index]: resolved by the object's class at run time.
struct TMemberExpr : TScriptExpr {
    TScriptExprPtr Obj;
    QString Name, Upper;
    TScriptExprList Args;
    bool HasParens = false;
    bool HasBrackets = false;
    TScriptValue eval(TScriptFrame &f) const override;
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
};

// A call of a script routine; Target is filled at the end of compiling when
// the routine is declared further down. The engine owns its routines; a call
// refers to one weakly, as routines call each other (and themselves).
struct TRoutineCallExpr : TScriptExpr {
    std::weak_ptr<TScriptRoutine> Target;
    QString Name;
    TScriptExprList Args;
    TScriptValue eval(TScriptFrame &f) const override;
};

// A call of a host function registered from a signature text.
struct THostCallExpr : TScriptExpr {
    std::shared_ptr<TScriptItem> Item;
    TScriptExprList Args;
    TScriptValue eval(TScriptFrame &f) const override;
};

struct TConstructorExpr : TScriptExpr {
    std::shared_ptr<TScriptClass> Class;
    QString Name;
    TScriptExprList Args;
    TScriptValue eval(TScriptFrame &f) const override;
};

struct TCastExpr : TScriptExpr {
    TScriptVarType Type;
    TScriptExprPtr E;
    TScriptValue eval(TScriptFrame &f) const override { return scriptConvert(E->eval(f), Type); }
};

struct TIsExpr : TScriptExpr {
    TScriptExprPtr E;
    std::shared_ptr<TScriptClass> Class;
    TScriptValue eval(TScriptFrame &f) const override;
};

// E as TClass: the same handle, once checked to be of the class (nil passes).
struct TAsExpr : TScriptExpr {
    TScriptExprPtr E;
    std::shared_ptr<TScriptClass> Class;
    TScriptValue eval(TScriptFrame &f) const override;
};

struct TProcRefExpr : TScriptExpr {
    std::shared_ptr<const TScriptProcRef> Ref;
    TScriptValue eval(TScriptFrame &) const override { return TScriptValue::proc(Ref); }
};

// ---- statements ---------------------------------------------------------

struct TExprStmt : TScriptStmt {
    TScriptExprPtr E;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TAssignStmt : TScriptStmt {
    TScriptExprPtr Target, Value;
    TScriptFlow exec(TScriptFrame &f) const override;
};

// Inc/Dec on a local integer without a call.
struct TIncStmt : TScriptStmt {
    TScriptExprPtr Target, By;
    bool Dec = false;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TBlockStmt : TScriptStmt {
    std::vector<TScriptStmtPtr> Body;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TIfStmt : TScriptStmt {
    TScriptExprPtr Cond;
    TScriptStmtPtr Then, Else;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TCaseStmt : TScriptStmt {
    struct Branch {
        std::vector<TSetExpr::Elem> Labels;
        TScriptStmtPtr Body;
    };
    TScriptExprPtr Selector;
    std::vector<Branch> Branches;
    TScriptStmtPtr Else;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TForStmt : TScriptStmt {
    TScriptExprPtr Var, From, To;
    bool Down = false;
    TScriptStmtPtr Body;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TWhileStmt : TScriptStmt {
    TScriptExprPtr Cond;
    TScriptStmtPtr Body;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TRepeatStmt : TScriptStmt {
    std::vector<TScriptStmtPtr> Body;
    TScriptExprPtr Cond;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TFlowStmt : TScriptStmt {
    TScriptFlow Flow;
    TScriptExprPtr ExitValue; // Exit(value)
    int ResultSlot = -1;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TTryExceptStmt : TScriptStmt {
    struct Handler {
        std::shared_ptr<TScriptClass> Class; // none: any exception
        int Slot = -1;                       // the "on E:" variable
        TScriptStmtPtr Body;
    };
    TScriptStmtPtr Body;
    std::vector<Handler> Handlers; // empty: ExceptBody catches everything
    TScriptStmtPtr ExceptBody;     // plain except part, or the else part after handlers
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TTryFinallyStmt : TScriptStmt {
    TScriptStmtPtr Body, Finally;
    TScriptFlow exec(TScriptFrame &f) const override;
};

struct TRaiseStmt : TScriptStmt {
    TScriptExprPtr E; // none: raise the exception being handled again
    TScriptFlow exec(TScriptFrame &f) const override;
};

// Run-time state of the thread that runs scripts: call depth and the
// exceptions being handled (for `raise;` and ExceptionMessage).
namespace TScriptRuntime {
int &depth();
int &maxDepth();
qint64 &stepsLeft();
const char *&stackBase();
const EScriptError *currentException();
// The exception class registered for script exceptions ("Exception").
std::shared_ptr<TScriptClass> exceptionClass(const QString &className = QString());
TScriptValue makeExceptionObject(const EScriptError &e);
} // namespace TScriptRuntime
