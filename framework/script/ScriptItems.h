#pragma once
// What a name stands for in an engine: a variable, a constant, a named object,
// a class, a host function or a routine of the script.
#include "ScriptAst.h"

enum class TScriptItemKind : quint8 { Variable, Constant, Object, Class, Function, Routine };

struct TScriptItem {
    TScriptItemKind Kind = TScriptItemKind::Variable;
    QString Name;
    QString TypeName;
    TScriptVarType VarType = TScriptVarType::Variant;
    TScriptTypeRef Info;                  // declared type of a variable; none: converted by VarType
    TScriptValue Value;                   // variables, constants, objects
    std::shared_ptr<TScriptClass> Class;  // classes
    TScriptSignature Sig;                 // functions
    TScriptCallHandler Handler;           // functions
    QString Category, Description;        // functions
    std::shared_ptr<TScriptRoutine> Routine;
};

// The value as a variable item stores it: converted to its declared type.
inline TScriptValue scriptItemValue(const TScriptItem &item, const TScriptValue &v)
{
    if (item.Info)
        return scriptAssignTo(v, item.Info.get());
    return item.VarType == TScriptVarType::Variant ? v : scriptConvert(v, item.VarType);
}

// Whether the variable item keeps any text as it is (declared String or Variant).
inline bool scriptItemHoldsAnyText(const TScriptItem &item)
{
    if (item.Info)
        return scriptHoldsAnyText(item.Info.get());
    return item.VarType == TScriptVarType::Variant || item.VarType == TScriptVarType::String;
}
