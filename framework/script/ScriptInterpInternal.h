#pragma once
// Shared by the evaluator's files: the run-time state of the thread that runs
// scripts, and the helpers for elements, default properties and host calls.
#include "ScriptItems.h"

namespace scriptInterp {
constexpr std::ptrdiff_t kMaxStackBytes = 2 * 1024 * 1024; // a quarter of the usual 8 MB thread stack

// An exception being handled: the error, and the object that an "on E:"
// handler holds (0 for none), whose message a `raise;` carries on.
struct THandling {
    EScriptError Error;
    qint64 Object = 0;
};

struct RuntimeState {
    int Depth = 0;
    int MaxDepth = 1000;
    const char *StackBase = nullptr; // where the outermost entry into a script started
    qint64 StepsLeft = -1;           // statements and loop turns left; -1: no limit
    QList<THandling> Handling;
};

inline RuntimeState &rt()
{
    thread_local RuntimeState state;
    return state;
}

// One statement or loop turn; stops a run that has used up its allowance.
inline void step(RuntimeState &state)
{
    if (state.StepsLeft >= 0 && --state.StepsLeft < 0) {
        state.StepsLeft = 0; // the handlers that catch this error stop at their first statement too
        throw EScriptError(QStringLiteral("The script ran longer than allowed"), QStringLiteral("EAbort"));
    }
}

[[noreturn]] void rangeError(const QString &what);
TScriptValueList evalArgs(const TScriptExprList &args, TScriptFrame &f);
// The position of `index` in a list of `size` values starting at `low`; a range error outside.
qint64 checkedIndex(qint64 index, qint64 low, qsizetype size, const char *what);
// Calls a host handler; var parameters are the arguments' storage, written when the handler returns.
TScriptValue callHost(const TScriptSignature &sig, const TScriptCallHandler &handler, TScriptObject *inst,
                      TScriptClass *cls, const QString &name, const TScriptExprList &args, TScriptFrame &f);

// Sets the element that `idx` names (outermost index first) of the array or
// string held in `container`, in place; an element of a typed array takes
// the array's element type.
void assignElement(TScriptValue &container, const TScriptValueList &idx, const TScriptValue &v);
// The storage of the element that `idx` names, when every level is an array.
TScriptValue *elementRef(TScriptValue *cur, const TScriptValueList &idx);
// A character written into a string: one character, or its code.
QChar charToStore(const TScriptValue &v);

bool holdsHandle(const TScriptValue &v);
// The object a handle names and its class's default property, for `obj[i]`.
struct DefaultProperty {
    TScriptObject *obj;
    TScriptClass *cls;
    const TScriptProperty *prop;
};
DefaultProperty defaultPropertyOf(const TScriptValue &handle);
void setDefaultProperty(const TScriptValue &handle, const TScriptValueList &idx, const TScriptValue &v);
} // namespace scriptInterp
