#pragma once
// The tree the parser builds and the evaluator walks. Names are resolved while
// parsing: a local is a frame slot, a global a shared item, a routine a shared
// routine, so running a script never looks a name up except for members of
// objects, whose class is known only at run time.
#include "ScriptObjects.h"
#include "ScriptRef.h"
#include "ScriptTypes.h"

#include <memory>
#include <vector>

struct TScriptItem;
struct TScriptRoutine;

struct TScriptFrame {
    TScriptValue *Locals = nullptr;
    // The frame of the routine this one is declared in (nested routines read
    // its locals); none for routines declared at the outermost level.
    TScriptFrame *Outer = nullptr;
    // The routine's var parameters by parameter position (other positions unused).
    TScriptRef *Refs = nullptr;
};

enum class TScriptFlow : quint8 { Normal, Break, Continue, Exit };

struct TScriptExpr {
    int Line = 0;
    int Col = 0;
    // The declared type the value has, when the parser knows it (records,
    // arrays, classes, simple types); none when only the run shows it.
    TScriptTypeRef StaticType;
    virtual ~TScriptExpr() = default;
    virtual TScriptValue eval(TScriptFrame &f) const = 0;
    virtual bool assignable() const { return false; }
    virtual void assign(TScriptFrame &f, const TScriptValue &v) const;
    // The storage the value lives in, so that an element or field of it can
    // be changed in place; none when the value is computed. Index values are
    // evaluated before the storage is located, so no script code runs between
    // finding it and writing to it.
    virtual TScriptValue *ref(TScriptFrame &) const { return nullptr; }
    // Whether ref() can find storage at all (a variable, an element or field of one).
    virtual bool refable() const { return false; }
    // Binds a var parameter to what the expression designates. Index values
    // are evaluated here, once. An expression without storage of its own (a
    // property) hands the callee a copy that is assigned back after a normal
    // return.
    virtual void bindRef(TScriptFrame &f, TScriptRef &out) const;
    // The text a variable holds, to be appended to in place: only a variable
    // that holds a string now and keeps any text as it is; none otherwise.
    virtual QString *textSlot(TScriptFrame &) const { return nullptr; }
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
    TScriptTypeRef ResultType;             // none: Variant
    std::vector<TScriptTypeRef> ParamTypes; // by parameter; none: Variant
    std::vector<TScriptValue> SlotInit;    // Result (functions), parameters, locals: values at entry
    int ParamBase = 0;                     // slot of the first parameter (1 for functions)
    int VarParams = 0;                     // how many parameters are var (or out) parameters
    int Level = 1;                         // 1 at the outermost level, 2 inside one of those ...
    TScriptStmtPtr Body;                   // none while only declared forward
    std::vector<std::shared_ptr<TScriptRoutine>> Nested; // routines declared inside: owned here
};

// Calls a script routine with values already in parameter order. `refs`,
// when given, holds the var parameters by position; otherwise a var
// parameter is the value in `args` itself. `outer` is the frame of the
// routine that encloses a nested one.
TScriptValue scriptCallRoutine(const TScriptRoutine &r, TScriptValueList &args, TScriptFrame *outer = nullptr,
                               TScriptRef *refs = nullptr);

// ---- expressions --------------------------------------------------------

struct TConstExpr : TScriptExpr {
    TScriptValue Value;
    TScriptValue eval(TScriptFrame &) const override { return Value; }
};

struct TLocalExpr : TScriptExpr {
    int Slot = 0;
    TScriptValue eval(TScriptFrame &f) const override { return f.Locals[Slot]; }
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override
    {
        f.Locals[Slot] = scriptAssignTo(v, StaticType.get());
    }
    TScriptValue *ref(TScriptFrame &f) const override { return &f.Locals[Slot]; }
    bool refable() const override { return true; }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override { out.bindSlot(&f.Locals[Slot], StaticType); }
    QString *textSlot(TScriptFrame &f) const override
    {
        TScriptValue &v = f.Locals[Slot];
        return v.isString() && scriptHoldsAnyText(StaticType.get()) ? &v.rawStringRef() : nullptr;
    }
};

// A local of an enclosing routine, read by a nested one: `Hops` frames out.
struct TOuterLocalExpr : TScriptExpr {
    int Hops = 1;
    int Slot = 0;
    TScriptFrame &frame(TScriptFrame &f) const
    {
        TScriptFrame *p = &f;
        for (int i = 0; i < Hops; ++i)
            p = p->Outer;
        return *p;
    }
    TScriptValue eval(TScriptFrame &f) const override { return frame(f).Locals[Slot]; }
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override
    {
        frame(f).Locals[Slot] = scriptAssignTo(v, StaticType.get());
    }
    TScriptValue *ref(TScriptFrame &f) const override { return &frame(f).Locals[Slot]; }
    bool refable() const override { return true; }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override
    {
        out.bindSlot(&frame(f).Locals[Slot], StaticType);
    }
    QString *textSlot(TScriptFrame &f) const override
    {
        TScriptValue &v = frame(f).Locals[Slot];
        return v.isString() && scriptHoldsAnyText(StaticType.get()) ? &v.rawStringRef() : nullptr;
    }
};

// A var parameter of this routine (Hops 0) or of an enclosing one: the
// caller's variable, reached through the reference bound at the call.
struct TVarParamExpr : TScriptExpr {
    int Hops = 0;
    int Param = 0;
    TScriptRef &reference(TScriptFrame &f) const
    {
        TScriptFrame *p = &f;
        for (int i = 0; i < Hops; ++i)
            p = p->Outer;
        return p->Refs[Param];
    }
    TScriptValue eval(TScriptFrame &f) const override;
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
    TScriptValue *ref(TScriptFrame &f) const override { return reference(f).storage(); }
    bool refable() const override { return true; }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override { out = reference(f); }
    QString *textSlot(TScriptFrame &f) const override
    {
        return scriptHoldsAnyText(StaticType.get()) ? reference(f).textStorage() : nullptr;
    }
};

struct TGlobalExpr : TScriptExpr {
    std::shared_ptr<TScriptItem> Item;
    bool ReadOnly = false;
    TScriptValue eval(TScriptFrame &f) const override;
    bool assignable() const override { return !ReadOnly; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
    TScriptValue *ref(TScriptFrame &f) const override;
    bool refable() const override { return !ReadOnly; }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override;
    QString *textSlot(TScriptFrame &f) const override;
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
    // The base is an open-array parameter: its first index counts from 0,
    // while the storage written is the caller's array with its own bounds.
    bool OpenBase = false;
    TScriptValue eval(TScriptFrame &f) const override;
    // an object's default property takes assignments whatever the base is
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
    TScriptValue *ref(TScriptFrame &f) const override;
    bool refable() const override { return Base->refable(); }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override;
};

// obj.Name, obj.Name(args), obj.Name[index]: resolved by the object's class
// at run time; rec.Field of a record (by position when the parser knows the
// record's type, by name otherwise).
struct TMemberExpr : TScriptExpr {
    TScriptExprPtr Obj;
    QString Name, Upper;
    TScriptExprList Args;
    bool HasParens = false;
    bool HasBrackets = false;
    const TScriptTypeInfo *RecordType = nullptr; // the record type FieldIndex belongs to
    int FieldIndex = -1;
    TScriptValue eval(TScriptFrame &f) const override;
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override;
    TScriptValue *ref(TScriptFrame &f) const override;
    bool refable() const override { return !HasParens && Obj->refable(); }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override;
    int fieldOf(const TScriptValue &record) const; // raises when the record has no such field
};

// A call of a script routine; Target is filled at the end of compiling when
// the routine is declared further down. The engine owns its routines; a call
// refers to one weakly, as routines call each other (and themselves).
struct TRoutineCallExpr : TScriptExpr {
    std::weak_ptr<TScriptRoutine> Target;
    QString Name;
    TScriptExprList Args;
    int LinkHops = -1; // nested target: frames out from the caller to the target's enclosing routine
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

// Integer(x), TColor(2), TStringList(obj): converted and checked as an assignment would.
struct TCastExpr : TScriptExpr {
    TScriptExprPtr E;
    TScriptValue eval(TScriptFrame &f) const override { return scriptAssignSlow(E->eval(f), *StaticType); }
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

// The subject of a `with` that names a variable (or an element or field of
// one): read again at each use, so that fields of a record are changed in the
// variable itself. The with statement owns the subject.
struct TWithProxyExpr : TScriptExpr {
    const TScriptExpr *Subject = nullptr;
    TScriptValue eval(TScriptFrame &f) const override { return Subject->eval(f); }
    bool assignable() const override { return Subject->assignable(); }
    void assign(TScriptFrame &f, const TScriptValue &v) const override { Subject->assign(f, v); }
    TScriptValue *ref(TScriptFrame &f) const override { return Subject->ref(f); }
    bool refable() const override { return Subject->refable(); }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override { Subject->bindRef(f, out); }
};

// A name inside `with X do` where the parser cannot know X's type: a member
// of X when X has one by that name at run time, else what the name means
// outside the with.
struct TWithChoiceExpr : TScriptExpr {
    TScriptExprPtr Subject;
    QString Upper;
    TScriptExprPtr Member, Outside;
    const TScriptExpr &pick(TScriptFrame &f) const;
    TScriptValue eval(TScriptFrame &f) const override { return pick(f).eval(f); }
    bool assignable() const override { return true; }
    void assign(TScriptFrame &f, const TScriptValue &v) const override { pick(f).assign(f, v); }
    void bindRef(TScriptFrame &f, TScriptRef &out) const override { pick(f).bindRef(f, out); }
};

// True when the value (a record or a live object) has a field or member of that name.
bool scriptHasMember(const TScriptValue &v, const QString &upperName);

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

// Target := Target + a + b ...: the parts appended to the text in place, so
// that building a text piece by piece takes time in proportion to its length.
// Parts that are no text, or a target that holds none, are added as the
// assignment would add them.
struct TAppendStmt : TScriptStmt {
    TScriptExprPtr Target;
    TScriptExprPtr Value;                   // the whole right side
    std::vector<const TScriptExpr *> Parts; // the operands after the target, within Value
    bool PureParts = false;                 // no part can run script code or change a variable
    TScriptFlow exec(TScriptFrame &f) const override;
};
// The statement for `target := value`: an append when value adds to the target.
TScriptStmtPtr scriptAssignment(TScriptExprPtr target, TScriptExprPtr value);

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

// The subjects that are evaluated once are held in frame slots for the body.
struct TWithStmt : TScriptStmt {
    struct Subject {
        TScriptExprPtr E;
        int Slot = -1; // -1: a variable designator, read again at each use
    };
    std::vector<Subject> Subjects;
    TScriptStmtPtr Body;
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
