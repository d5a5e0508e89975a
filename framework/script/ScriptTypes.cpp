/*
 * Supplies the types that scripts can name, the starting value of each type, and the conversion of
 * a value on assignment. Names are looked up in upper case, first in a fixed table and then among
 * types the host added. Defaults are built recursively through record fields and array elements.
 * Assignment branches on the kind of the target type: ranges are checked, records must have the
 * identical type, and arrays are converted element by element. A value that does not fit raises a
 * script error.
 */
#include "ScriptTypes.h"

#include "ScriptError.h"
#include "ScriptObjects.h"

#include <limits>

namespace {
TScriptTypeRef simple(const char *name, TScriptVarType var)
{
    auto t = std::make_shared<TScriptTypeInfo>();
    t->Name = QString::fromLatin1(name);
    t->Var = var;
    return t;
}

// Both limits belong to the range; scriptAssignSlow rejects only what lies below Min or above Max.
TScriptTypeRef ranged(const char *name, TScriptVarType var, qint64 min, qint64 max)
{
    auto t = std::make_shared<TScriptTypeInfo>();
    t->Name = QString::fromLatin1(name);
    t->Var = var;
    t->Ranged = true;
    t->Min = min;
    t->Max = max;
    return t;
}

const QHash<QString, TScriptTypeRef> &builtins()
{
    // Filled once, on the first call, and constant from then on. Keys must be in upper case
    // because scriptBuiltinType converts the name before looking it up.
    static const QHash<QString, TScriptTypeRef> map = [] {
        QHash<QString, TScriptTypeRef> m;
        // Names that mean the same share one type object, so comparing element types by pointer
        // treats Integer and LongInt arrays alike. Messages show the shared name, Integer.
        const auto integer = ranged("Integer", TScriptVarType::Integer, std::numeric_limits<qint32>::min(),
                                    std::numeric_limits<qint32>::max());
        m.insert(QStringLiteral("INTEGER"), integer);
        m.insert(QStringLiteral("LONGINT"), integer);
        const auto int64 = simple("Int64", TScriptVarType::Int64);
        m.insert(QStringLiteral("INT64"), int64);
        // Held as Int64 because its upper limit, 4294967295, does not fit a signed 32-bit integer.
        const auto cardinal = ranged("Cardinal", TScriptVarType::Int64, 0, std::numeric_limits<quint32>::max());
        m.insert(QStringLiteral("CARDINAL"), cardinal);
        m.insert(QStringLiteral("LONGWORD"), cardinal);
        m.insert(QStringLiteral("WORD"), ranged("Word", TScriptVarType::Integer, 0, 65535));
        m.insert(QStringLiteral("SMALLINT"), ranged("SmallInt", TScriptVarType::Integer, -32768, 32767));
        m.insert(QStringLiteral("SHORTINT"), ranged("ShortInt", TScriptVarType::Integer, -128, 127));
        m.insert(QStringLiteral("BYTE"), ranged("Byte", TScriptVarType::Integer, 0, 255));
        const auto dbl = simple("Double", TScriptVarType::Float);
        for (const char *n : {"DOUBLE", "SINGLE", "EXTENDED", "REAL"})
            m.insert(QString::fromLatin1(n), dbl);
        m.insert(QStringLiteral("CURRENCY"), simple("Currency", TScriptVarType::Currency));
        const auto str = simple("String", TScriptVarType::String);
        for (const char *n : {"STRING", "WIDESTRING", "ANSISTRING", "UNICODESTRING", "SHORTSTRING"})
            m.insert(QString::fromLatin1(n), str);
        const auto chr = simple("Char", TScriptVarType::Char);
        for (const char *n : {"CHAR", "WIDECHAR", "ANSICHAR"})
            m.insert(QString::fromLatin1(n), chr);
        const auto boolean = simple("Boolean", TScriptVarType::Boolean);
        for (const char *n : {"BOOLEAN", "BOOL", "WORDBOOL", "LONGBOOL"})
            m.insert(QString::fromLatin1(n), boolean);
        const auto date = simple("TDateTime", TScriptVarType::Date);
        for (const char *n : {"TDATETIME", "TDATE", "TTIME"})
            m.insert(QString::fromLatin1(n), date);
        // The untyped array: no element type is set.
        auto array = std::make_shared<TScriptTypeInfo>();
        array->TypeKind = TScriptTypeInfo::Kind::Array;
        array->Name = QStringLiteral("array");
        array->Var = TScriptVarType::Array;
        m.insert(QStringLiteral("ARRAY"), array);
        return m;
    }();
    return map;
}

// A record is called by the name of its own type, which tells two record types apart in a message;
// other values use their general type name.
QString typeLabel(const TScriptValue &v)
{
    if (v.isRecord() && v.recordType())
        return v.recordType()->Name;
    return v.typeName();
}

[[noreturn]] void incompatible(const TScriptValue &v, const TScriptTypeInfo &t)
{
    // The target type comes first in the message and the value's type second.
    throw EScriptError(QStringLiteral("Incompatible types: '%1' and '%2'").arg(t.Name, typeLabel(v)),
                       QStringLiteral("EInvalidCast"));
}

// Returns v itself when it already fits, otherwise a new array with the target's element type and
// lower bound.
TScriptValue toArray(const TScriptValue &v, const TScriptTypeInfo &t)
{
    if (!v.isArray()) {
        // nil empties a dynamic array, as in Pascal
        if (!t.Static && (v.isEmpty() || (v.isObject() && v.rawInt() == 0)))
            return scriptTypeDefault(&t);
        incompatible(v, t);
    }
    const qint64 n = v.items().size();
    // Bounds are inclusive, so 1..3 has 3 - 1 + 1 = 3 elements and a value with four is refused. A
    // dynamic array takes any length.
    if (t.Static && n != t.High - t.Low + 1)
        throw EScriptError(QStringLiteral("Incompatible types: '%1' has %2 elements, the value %3")
                               .arg(t.Name).arg(t.High - t.Low + 1).arg(n),
                           QStringLiteral("EInvalidCast"));
    const qint64 low = t.Static ? t.Low : 0;
    // The length has been checked by now, so the same element type, compared by pointer, and the
    // same lower bound are enough to skip converting.
    if (v.elemType() == t.Elem.get() && v.arrayLow() == low)
        return v;
    // an open array ([1, 2, 3]) or one of another element type takes this
    // type's elements and bounds
    TScriptValueList items;
    items.reserve(n);
    // Each element goes through its own assignment, so one that does not fit throws before a new
    // array exists.
    for (const TScriptValue &item : v.items())
        items.append(scriptAssignTo(item, t.Elem.get()));
    return TScriptValue::array(std::move(items), low, t.Elem);
}
} // namespace

void scriptRangeError(qint64 value, const QString &typeName)
{
    throw EScriptError(QStringLiteral("Range check error: %1 is out of the range of %2").arg(value).arg(typeName),
                       QStringLiteral("ERangeError"));
}

namespace {
QHash<QString, TScriptTypeRef> &hostTypes()
{
    // Created on first use and returned by reference, as scriptAddHostType writes into it.
    static QHash<QString, TScriptTypeRef> types;
    return types;
}
} // namespace

// Blanks around the name and its case do not matter. The built-in table is asked first, and an
// unknown name gives a null reference.
TScriptTypeRef scriptBuiltinType(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    if (TScriptTypeRef t = builtins().value(upper))
        return t;
    return hostTypes().value(upper);
}

void scriptAddHostType(const QString &name, TScriptVarType var, qint64 min, qint64 max)
{
    // A host cannot redefine a built-in name; the call is then ignored without an error.
    if (builtins().contains(name.toUpper()))
        return;
    auto t = std::make_shared<TScriptTypeInfo>();
    t->Name = name;
    t->Var = var;
    // Passing min greater than max, such as 1 and 0, declares a type without range checks.
    t->Ranged = min <= max;
    t->Min = min;
    t->Max = max;
    // Adding a name again replaces the entry, while code that already holds the earlier type keeps
    // it through its shared pointer.
    hostTypes().insert(name.toUpper(), t);
}

// Makes a new type object on each call, so two results for one class are not the same pointer.
TScriptTypeRef scriptClassType(const std::shared_ptr<TScriptClass> &cls)
{
    auto t = std::make_shared<TScriptTypeInfo>();
    t->TypeKind = TScriptTypeInfo::Kind::Class;
    t->Name = cls->name();
    t->Var = TScriptVarType::Object;
    t->Class = cls;
    return t;
}

// A null type gives an empty value, which also covers elements of an array without an element
// type.
TScriptValue scriptTypeDefault(const TScriptTypeInfo *t)
{
    if (!t)
        return TScriptValue();
    switch (t->TypeKind) {
    case TScriptTypeInfo::Kind::Simple:
    case TScriptTypeInfo::Kind::Enum:
        // For 3..9 the default is 3 and for -9..-3 it is -9; a range containing 0 uses the
        // ordinary default of its kind.
        if (t->Ranged && (t->Min > 0 || t->Max < 0))
            return TScriptValue(t->Min); // a subrange that leaves out 0 starts at its first value
        return scriptDefaultValue(t->Var);
    case TScriptTypeInfo::Kind::Record: {
        TScriptValueList fields;
        fields.reserve(static_cast<qsizetype>(t->FieldTypes.size()));
        // Fields are filled in declaration order and recursively, so nested records and fixed
        // arrays start complete.
        for (const TScriptTypeRef &ft : t->FieldTypes)
            fields.append(scriptTypeDefault(ft.get()));
        // the value keeps its type alive: it may outlive the program that declared it
        return TScriptValue::record(std::move(fields), t->shared_from_this());
    }
    case TScriptTypeInfo::Kind::Array: {
        if (!t->Static)
            return TScriptValue::array({}, 0, t->Elem);
        const TScriptValue elem = scriptTypeDefault(t->Elem.get());
        // The element default is built once and repeated: bounds 1 and 3 give three of them,
        // numbered from 1. Low must not exceed High + 1, or the count would be negative.
        return TScriptValue::array(TScriptValueList(t->High - t->Low + 1, elem), t->Low, t->Elem);
    }
    case TScriptTypeInfo::Kind::Class: return TScriptValue::object(0);
    }
    return TScriptValue();
}

TScriptValue scriptAssignSlow(const TScriptValue &v, const TScriptTypeInfo &t)
{
    switch (t.TypeKind) {
    case TScriptTypeInfo::Kind::Simple:
    case TScriptTypeInfo::Kind::Enum: {
        if (!t.Ranged)
            return scriptConvert(v, t.Var);
        // Converted to 64 bits before the range test, so 300 for a Byte raises an error instead of
        // being cut to 44. The converted value is also what is returned.
        const TScriptValue r = scriptConvert(v, TScriptVarType::Int64);
        if (r.rawInt() < t.Min || r.rawInt() > t.Max)
            scriptRangeError(r.rawInt(), t.Name);
        return r;
    }
    case TScriptTypeInfo::Kind::Record:
        // Records match by type identity, not by layout: two types with the same fields are still
        // incompatible.
        if (!v.isRecord() || v.recordType() != &t)
            incompatible(v, t);
        return v;
    case TScriptTypeInfo::Kind::Array: return toArray(v, t);
    case TScriptTypeInfo::Kind::Class: return scriptConvert(v, TScriptVarType::Object);
    }
    return v;
}
