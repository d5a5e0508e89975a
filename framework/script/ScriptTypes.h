#pragma once
// Declared types of scripts: the simple types with their ranges (Integer is
// 32-bit, Byte 0..255, ...), enumerations, subranges, records, arrays and
// classes. A variable of a declared type starts at the type's default value
// and every assignment to it converts and range-checks the value. Records and
// arrays carry their type inside the value, so that copies, var parameters
// and SetLength keep it.
#include "ScriptValue.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class TScriptClass;

struct TScriptTypeInfo : std::enable_shared_from_this<TScriptTypeInfo> {
    enum class Kind : quint8 { Simple, Enum, Record, Array, Class };
    Kind TypeKind = Kind::Simple;
    QString Name;
    TScriptVarType Var = TScriptVarType::Variant;
    // Ordinal bounds, checked on assignment. Every type with Var == Integer is ranged.
    bool Ranged = false;
    qint64 Min = 0, Max = 0;
    QStringList Members;                    // enumeration: the names in order
    QStringList FieldNames;                 // record: the fields as written
    QHash<QString, int> FieldIndex;         // record: upper-case name to position
    std::vector<TScriptTypeRef> FieldTypes; // record: none for a Variant field
    TScriptTypeRef Elem;                    // array: element type, none for Variant
    bool Static = false;                    // array: fixed bounds Low..High
    // array: an open-array parameter, indexed from 0 whatever the bounds of
    // the array it is given
    bool Open = false;
    qint64 Low = 0, High = -1;
    std::shared_ptr<TScriptClass> Class;    // class
    qint64 Cells = 1;                       // values one variable of the type holds

    int fieldIndex(const QString &upperName) const { return FieldIndex.value(upperName, -1); }
    bool isOrdinal() const { return Ranged; }
};

// Values one variable may hold at most (all elements of nested arrays and
// records together), so that a declaration cannot take all memory.
constexpr qint64 kScriptMaxCells = 10000000;

// The predeclared types by name ("Integer", "Byte", "String", "TDateTime",
// "array" ...); none for Variant and for names that are no simple type.
TScriptTypeRef scriptBuiltinType(const QString &name);
// Adds a type name of the host's (the window library's enumerations and
// sets), known to every script from then on like the predeclared ones; a
// range is checked when min <= max.
void scriptAddHostType(const QString &name, TScriptVarType var, qint64 min = 0, qint64 max = -1);
// A class type over a registered class.
TScriptTypeRef scriptClassType(const std::shared_ptr<TScriptClass> &cls);
// The value a variable of the type starts with (Empty for none).
TScriptValue scriptTypeDefault(const TScriptTypeInfo *type);
// The value converted for a variable of the type; raises on a value that
// does not convert, is out of range or is a record of another type.
TScriptValue scriptAssignSlow(const TScriptValue &v, const TScriptTypeInfo &type);
inline TScriptValue scriptAssignTo(const TScriptValue &v, const TScriptTypeInfo *type)
{
    if (!type)
        return v;
    if (v.type() == TScriptType::Integer && type->Var == TScriptVarType::Integer && v.rawInt() >= type->Min
        && v.rawInt() <= type->Max)
        return v;
    return scriptAssignSlow(v, *type);
}
[[noreturn]] void scriptRangeError(qint64 value, const QString &typeName);
// Whether a variable of the type keeps any text as it is (String, or Variant: none).
inline bool scriptHoldsAnyText(const TScriptTypeInfo *type)
{
    return !type || (type->TypeKind == TScriptTypeInfo::Kind::Simple && type->Var == TScriptVarType::String);
}
