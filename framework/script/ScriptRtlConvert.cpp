// Conversions and formatting of the run-time library.
#include "FormatSettings.h"
#include "ScriptCurrency.h"
#include "ScriptFormat.h"
#include "ScriptRtl.h"
#include "ScriptTypes.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
[[noreturn]] void convertError(const QString &msg)
{
    throw EScriptError(msg, QStringLiteral("EConvertError"));
}

bool tryStrToIntText(const QString &s, qint64 &v)
{
    return scriptTryStrToInt(s, v) && !s.endsWith(u' ');
}

// StrToInt reads an Integer: a decimal text outside its range is no valid
// integer value; a hexadecimal one of up to 32 bits is the value's bits.
bool tryStrToInteger(const QString &s, qint64 &v)
{
    if (!tryStrToIntText(s, v))
        return false;
    const bool hex = s.contains(u'$') || s.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex && v > std::numeric_limits<qint32>::max() && v <= std::numeric_limits<quint32>::max())
        v = static_cast<qint32>(static_cast<quint32>(v));
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The text read by `reader`, or the convert error StrToInt raises.
TScriptValue readInteger(const QString &s, bool (*reader)(const QString &, qint64 &))
{
    qint64 v = 0;
    if (!reader(s, v))
        convertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return TScriptValue(v);
}

double strToFloat(const QString &s)
{
    double v = 0;
    if (!scriptTryStrToFloat(s, v))
        convertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

double strToDateTime(const QString &s)
{
    double v = 0;
    if (!scriptTryStrToDateTime(s, v))
        convertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return v;
}

// Succ and Pred of the ordinal values: integers (and enumeration members), characters, Booleans.
TScriptValue succPred(const TScriptValueList &p, int delta)
{
    const TScriptValue &v = p.at(0);
    if (v.isString()) {
        if (v.rawString().size() != 1)
            throw EScriptError(QStringLiteral("Ordinal type required"), QStringLiteral("EConvertError"));
        const qint64 c = v.rawString().at(0).unicode() + delta;
        if (c < 0 || c > 0xFFFF)
            scriptRangeError(c, QStringLiteral("Char"));
        return TScriptValue(QString(QChar(static_cast<char16_t>(c))));
    }
    if (v.type() == TScriptType::Boolean) {
        const qint64 n = (v.rawBool() ? 1 : 0) + delta;
        if (n < 0 || n > 1)
            scriptRangeError(n, QStringLiteral("Boolean"));
        return TScriptValue(n == 1);
    }
    if (v.type() != TScriptType::Integer && !v.isEmpty())
        throw EScriptError(QStringLiteral("Ordinal type required"), QStringLiteral("EConvertError"));
    qint64 r = 0;
    if (__builtin_add_overflow(v.rawInt(), qint64(delta), &r))
        throw EScriptError(QStringLiteral("Integer overflow"), QStringLiteral("EIntOverflow"));
    return TScriptValue(r);
}

// The Delphi variant type codes.
enum : qint64 {
    varEmpty = 0, varNull = 1, varSmallint = 2, varInteger = 3, varSingle = 4, varDouble = 5, varCurrency = 6,
    varDate = 7, varOleStr = 8, varDispatch = 9, varError = 10, varBoolean = 11, varVariant = 12, varUnknown = 13,
    varShortInt = 16, varByte = 17, varWord = 18, varLongWord = 19, varInt64 = 20, varRecord = 0x24,
    varString = 0x100, varUString = 0x102, varArray = 0x2000, varTypeMask = 0xFFF
};

qint64 varTypeOf(const TScriptValue &v)
{
    switch (v.type()) {
    case TScriptType::Empty: return varEmpty;
    case TScriptType::Null: return varNull;
    case TScriptType::Boolean: return varBoolean;
    case TScriptType::Integer:
    case TScriptType::Object: // objects cross into scripts as integers
        return v.rawInt() >= std::numeric_limits<qint32>::min() && v.rawInt() <= std::numeric_limits<qint32>::max()
            ? varInteger
            : varInt64;
    case TScriptType::Float: return varDouble;
    case TScriptType::Currency: return varCurrency;
    case TScriptType::Date: return varDate;
    case TScriptType::String: return varUString;
    case TScriptType::Array: return varArray | varVariant;
    case TScriptType::Record: return varRecord;
    case TScriptType::Proc: return varUnknown;
    }
    return varUnknown;
}

// The initial element of a variant array of the given element type code.
TScriptValue varDefault(qint64 code)
{
    switch (code & varTypeMask) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return TScriptValue(qint64(0));
    case varSingle: case varDouble: return TScriptValue(0.0);
    case varCurrency: return TScriptValue::currency(0);
    case varDate: return TScriptValue::date(0);
    case varOleStr: case varString: case varUString: return TScriptValue(QString());
    case varBoolean: return TScriptValue(false);
    default: return TScriptValue();
    }
}

// VarArrayCreate([Low1, High1, Low2, High2 ...], VarType): nested arrays, one level a dimension.
TScriptValue varArrayCreate(TScriptValueList &p)
{
    const TScriptValueList &bounds = p.at(0).items();
    if (bounds.isEmpty() || bounds.size() % 2 != 0)
        throw EScriptError(QStringLiteral("Invalid variant array bounds"), QStringLiteral("EVariantError"));
    qint64 cells = 1;
    for (qsizetype i = 0; i < bounds.size(); i += 2) {
        const qint64 n = bounds.at(i + 1).toInt() - bounds.at(i).toInt() + 1;
        if (n < 0 || n > kScriptMaxCells || (cells *= qMax<qint64>(n, 1)) > kScriptMaxCells)
            throw EScriptError(QStringLiteral("Invalid variant array bounds"), QStringLiteral("EVariantError"));
    }
    TScriptValue v = varDefault(p.at(1).toInt());
    for (qsizetype i = bounds.size() - 2; i >= 0; i -= 2) {
        const qint64 low = bounds.at(i).toInt(), n = bounds.at(i + 1).toInt() - low + 1;
        v = TScriptValue::array(TScriptValueList(n, v), low);
    }
    return v;
}

// The array at dimension `dim` (1 the outermost) of a variant array.
const TScriptValue &varArrayDim(const TScriptValueList &p)
{
    const TScriptValue *a = &p.at(0);
    const qint64 dim = p.at(1).toInt();
    for (qint64 d = 1; d < dim && a->isArray() && !a->items().isEmpty(); ++d)
        a = &a->items().at(0);
    if (!a->isArray() || dim < 1)
        throw EScriptError(QStringLiteral("Variant array index out of bounds"), QStringLiteral("EVariantError"));
    return *a;
}

// FloatToStrF's formats.
enum : qint64 { ffGeneral = 0, ffExponent = 1, ffFixed = 2, ffNumber = 3, ffCurrency = 4 };

TScriptValue floatToStrF(TScriptValueList &p)
{
    const double v = p.at(0).toFloat();
    const qint64 precision = qBound<qint64>(qint64(1), p.at(2).toInt(), qint64(18));
    const qint64 digits = qBound<qint64>(qint64(0), p.at(3).toInt(), qint64(18));
    switch (p.at(1).toInt()) {
    case ffExponent: {
        QString s = QString::number(v, 'E', static_cast<int>(precision - 1));
        const qsizetype e = s.indexOf(u'E');
        const QString exp = s.mid(e + 2).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
        s = s.left(e + 2) + exp.rightJustified(static_cast<int>(digits), u'0');
        return TScriptValue(s.replace(u'.', FormatSettings::global().DecimalSeparator));
    }
    case ffFixed:
        return TScriptValue(scriptFormat(QStringLiteral("%.*f"), {TScriptValue(digits), TScriptValue(v)}));
    case ffNumber:
    case ffCurrency:
        return TScriptValue(scriptFormat(QStringLiteral("%.*n"), {TScriptValue(digits), TScriptValue(v)}));
    default: return TScriptValue(scriptFloatToStr(v, static_cast<int>(precision)));
    }
}

TScriptValue exceptionMessage(TScriptValueList &)
{
    const EScriptError *e = TScriptRuntime::currentException();
    return TScriptValue(e ? e->message() : QString());
}
} // namespace

void scriptInstallRtlConvert(TScriptEngine &e)
{
    scriptRtl(e, "function IntToStr(I: Int64): String",
              [](TScriptValueList &p) { return TScriptValue(QString::number(p.at(0).toInt())); });
    scriptRtl(e, "function IntToHex(Value: Int64; Digits: Integer): String", [](TScriptValueList &p) {
        const qint64 digits = qBound<qint64>(qint64(0), p.at(1).toInt(), qint64(32));
        const qint64 v = p.at(0).toInt();
        // a negative value in Integer's range is an Integer's 32 bits
        const quint64 bits = v < 0 && v >= std::numeric_limits<qint32>::min() ? static_cast<quint32>(v) : static_cast<quint64>(v);
        return TScriptValue(QString::number(bits, 16).toUpper().rightJustified(digits, u'0'));
    });
    scriptRtl(e, "function FloatToStr(Value: Extended): String",
              [](TScriptValueList &p) { return TScriptValue(scriptFloatToStr(p.at(0).toFloat())); });
    scriptRtl(e, "function CurrToStr(Value: Currency): String",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).toString()); });
    scriptRtl(e, "function StrToInt(S: String): Integer",
              [](TScriptValueList &p) { return readInteger(p.at(0).toString(), tryStrToInteger); });
    scriptRtl(e, "function StrToIntDef(S: String; Default: Integer): Integer", [](TScriptValueList &p) {
        qint64 v = 0;
        return tryStrToInteger(p.at(0).toString(), v) ? TScriptValue(v) : TScriptValue(p.at(1).toInt());
    });
    scriptRtl(e, "function StrToFloat(S: String): Extended",
              [](TScriptValueList &p) { return TScriptValue(strToFloat(p.at(0).toString())); });
    scriptRtl(e, "function StrToCurr(S: String): Currency", [](TScriptValueList &p) {
        qint64 c = 0;
        const QString s = p.at(0).toString();
        if (!ScriptCurrency::tryFromText(s, c))
            convertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return TScriptValue::currency(c);
    });
    scriptRtl(e, "function StrToFloatDef(S: String; Default: Extended): Extended", [](TScriptValueList &p) {
        double v = 0;
        return scriptTryStrToFloat(p.at(0).toString(), v) ? TScriptValue(v) : TScriptValue(p.at(1).toFloat());
    });
    scriptRtl(e, "function ValidInt(S: String): Boolean", [](TScriptValueList &p) {
        qint64 v = 0;
        return TScriptValue(scriptTryStrToInt(p.at(0).toString(), v));
    });
    scriptRtl(e, "function ValidFloat(S: String): Boolean", [](TScriptValueList &p) {
        double v = 0;
        return TScriptValue(scriptTryStrToFloat(p.at(0).toString(), v));
    });
    scriptRtl(e, "function ValidDate(S: String): Boolean", [](TScriptValueList &p) {
        double v = 0;
        return TScriptValue(scriptTryStrToDateTime(p.at(0).toString(), v));
    });
    scriptRtl(e, "function VarToStr(V: Variant): String",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).toString()); });
    scriptRtl(e, "function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): String", [](TScriptValueList &p) {
        const bool b = p.at(0).toBool();
        if (p.at(1).toBool())
            return TScriptValue(b ? QStringLiteral("True") : QStringLiteral("False"));
        return TScriptValue(b ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    scriptRtl(e, "function StrToBool(S: String): Boolean", [](TScriptValueList &p) {
        const TScriptValue v(p.at(0).toString());
        try {
            return TScriptValue(v.toBool());
        } catch (const EScriptError &) {
            convertError(QStringLiteral("'%1' is not a valid boolean value").arg(v.rawString()));
        }
    });
    scriptRtl(e, "function Format(Fmt: String; Args: array of const): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormat(p.at(0).toString(), p.at(1).items()));
    });
    scriptRtl(e, "function FormatFloat(Fmt: String; Value: Variant): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatFloat(p.at(0).toString(), p.at(1)));
    });
    scriptRtl(e, "function FormatCurr(Fmt: String; Value: Currency): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatFloat(p.at(0).toString(), p.at(1)));
    });
    scriptRtl(e, "function FormatDateTime(Fmt: String; DateTime: TDateTime): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatDateTime(p.at(0).toString(), p.at(1).toFloat()));
    });
    scriptRtl(e, "function DateToStr(D: TDateTime): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatDateTime(QStringLiteral("dd.mm.yyyy"), p.at(0).toFloat()));
    });
    scriptRtl(e, "function TimeToStr(T: TDateTime): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatDateTime(QStringLiteral("hh:nn:ss"), p.at(0).toFloat()));
    });
    scriptRtl(e, "function DateTimeToStr(DT: TDateTime): String",
              [](TScriptValueList &p) { return TScriptValue(scriptDateTimeToStr(p.at(0).toFloat())); });
    scriptRtl(e, "function StrToDate(S: String): TDateTime", [](TScriptValueList &p) {
        return TScriptValue::date(std::trunc(strToDateTime(p.at(0).toString())));
    });
    scriptRtl(e, "function StrToDateTime(S: String): TDateTime",
              [](TScriptValueList &p) { return TScriptValue::date(strToDateTime(p.at(0).toString())); });
    scriptRtl(e, "function StrToTime(S: String): TDateTime", [](TScriptValueList &p) {
        const double v = strToDateTime(p.at(0).toString());
        return TScriptValue::date(v - std::trunc(v));
    });
    scriptRtl(e, "function VarIsNull(V: Variant): Boolean",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).isNull()); });
    scriptRtl(e, "function VarIsEmpty(V: Variant): Boolean",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).isEmpty()); });
    scriptRtl(e, "function VarIsClear(V: Variant): Boolean",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).isEmpty()); });
    scriptRtl(e, "function Assigned(Obj: Variant): Boolean",
              [](TScriptValueList &p) { return TScriptValue(p.at(0).type() == TScriptType::Proc || p.at(0).toHandle() != 0); });
    scriptRtl(e, "function ExceptionMessage: String", exceptionMessage);
    scriptRtl(e, "function ExceptionClassName: String", [](TScriptValueList &) {
        const EScriptError *e = TScriptRuntime::currentException();
        return TScriptValue(e ? e->className() : QString());
    });
    scriptRtl(e, "procedure RaiseException(Msg: String)",
              [](TScriptValueList &p) -> TScriptValue { throw EScriptError(p.at(0).toString()); });
    scriptRtl(e, "procedure Abort", [](TScriptValueList &) -> TScriptValue {
        throw EScriptError(QStringLiteral("Operation aborted"), QStringLiteral("EAbort"));
    });
    scriptRtl(e, "function Low(A: Variant): Integer", [](TScriptValueList &p) {
        return TScriptValue(p.at(0).isString() ? qint64(1) : p.at(0).arrayLow());
    });
    scriptRtl(e, "function High(A: Variant): Integer", [](TScriptValueList &p) {
        if (p.at(0).isString())
            return TScriptValue(qint64(p.at(0).rawString().size()));
        return TScriptValue(p.at(0).arrayLow() + p.at(0).items().size() - 1);
    });
    scriptRtl(e, "function VarArrayOf(Values: array of const): Variant",
              [](TScriptValueList &p) { return p.at(0); });
    scriptRtl(e, "function VarArrayCreate(Bounds: array of const; VarType: Integer): Variant", varArrayCreate);
    scriptRtl(e, "function VarArrayLowBound(A: Variant; Dim: Integer): Integer",
              [](TScriptValueList &p) { return TScriptValue(varArrayDim(p).arrayLow()); });
    scriptRtl(e, "function VarArrayHighBound(A: Variant; Dim: Integer): Integer", [](TScriptValueList &p) {
        const TScriptValue &a = varArrayDim(p);
        return TScriptValue(a.arrayLow() + a.items().size() - 1);
    });
    scriptRtl(e, "function VarArrayDimCount(A: Variant): Integer", [](TScriptValueList &p) {
        qint64 n = 0;
        for (const TScriptValue *a = &p.at(0); a->isArray(); a = &a->items().at(0)) {
            ++n;
            if (a->items().isEmpty())
                break;
        }
        return TScriptValue(n);
    });
    scriptRtl(e, "function VarIsArray(V: Variant): Boolean", [](TScriptValueList &p) { return TScriptValue(p.at(0).isArray()); });
    scriptRtl(e, "function VarType(V: Variant): Integer", [](TScriptValueList &p) { return TScriptValue(varTypeOf(p.at(0))); });
    scriptRtl(e, "function VarIsStr(V: Variant): Boolean", [](TScriptValueList &p) { return TScriptValue(p.at(0).isString()); });
    scriptRtl(e, "function VarIsNumeric(V: Variant): Boolean", [](TScriptValueList &p) {
        const TScriptType t = p.at(0).type();
        return TScriptValue(t == TScriptType::Integer || t == TScriptType::Float || t == TScriptType::Boolean);
    });
    scriptRtl(e, "function VarIsType(V: Variant; AVarType: Integer): Boolean",
              [](TScriptValueList &p) { return TScriptValue(varTypeOf(p.at(0)) == p.at(1).toInt()); });
    scriptRtl(e, "function VarToStrDef(V: Variant; ADefault: String): String", [](TScriptValueList &p) {
        return p.at(0).isNull() || p.at(0).isEmpty() ? TScriptValue(p.at(1).toString()) : TScriptValue(p.at(0).toString());
    });
    scriptRtl(e, "function VarToDateTime(V: Variant): TDateTime",
              [](TScriptValueList &p) { return scriptConvert(p.at(0), TScriptVarType::Date); });
    scriptRtl(e, "function Succ(X: Variant): Variant", [](TScriptValueList &p) { return succPred(p, 1); });
    scriptRtl(e, "function Pred(X: Variant): Variant", [](TScriptValueList &p) { return succPred(p, -1); });
    scriptRtl(e, "function StrToInt64(S: String): Int64",
              [](TScriptValueList &p) { return readInteger(p.at(0).toString(), tryStrToIntText); });
    scriptRtl(e, "function StrToInt64Def(S: String; Default: Int64): Int64", [](TScriptValueList &p) {
        qint64 v = 0;
        return tryStrToIntText(p.at(0).toString(), v) ? TScriptValue(v) : TScriptValue(p.at(1).toInt());
    });
    scriptRtl(e, "function TryStrToInt(S: String; var Value: Integer): Boolean", [](TScriptValueList &p) {
        qint64 v = 0;
        const bool ok = tryStrToInteger(p.at(0).toString(), v);
        if (ok)
            p[1] = TScriptValue(v);
        return TScriptValue(ok);
    });
    scriptRtl(e, "function TryStrToInt64(S: String; var Value: Int64): Boolean", [](TScriptValueList &p) {
        qint64 v = 0;
        const bool ok = tryStrToIntText(p.at(0).toString(), v);
        if (ok)
            p[1] = TScriptValue(v);
        return TScriptValue(ok);
    });
    scriptRtl(e, "function TryStrToFloat(S: String; var Value: Extended): Boolean", [](TScriptValueList &p) {
        double v = 0;
        const bool ok = scriptTryStrToFloat(p.at(0).toString(), v);
        if (ok)
            p[1] = TScriptValue(v);
        return TScriptValue(ok);
    });
    scriptRtl(e, "function TryStrToDate(S: String; var Value: TDateTime): Boolean", [](TScriptValueList &p) {
        double v = 0;
        const bool ok = scriptTryStrToDateTime(p.at(0).toString(), v);
        if (ok)
            p[1] = TScriptValue::date(std::trunc(v));
        return TScriptValue(ok);
    });
    scriptRtl(e, "function TryStrToDateTime(S: String; var Value: TDateTime): Boolean", [](TScriptValueList &p) {
        double v = 0;
        const bool ok = scriptTryStrToDateTime(p.at(0).toString(), v);
        if (ok)
            p[1] = TScriptValue::date(v);
        return TScriptValue(ok);
    });
    scriptRtl(e, "function StrToDateDef(S: String; Default: TDateTime): TDateTime", [](TScriptValueList &p) {
        double v = 0;
        return scriptTryStrToDateTime(p.at(0).toString(), v) ? TScriptValue::date(std::trunc(v))
                                                             : TScriptValue::date(p.at(1).toFloat());
    });
    scriptRtl(e, "function StrToDateTimeDef(S: String; Default: TDateTime): TDateTime", [](TScriptValueList &p) {
        double v = 0;
        return scriptTryStrToDateTime(p.at(0).toString(), v) ? TScriptValue::date(v) : TScriptValue::date(p.at(1).toFloat());
    });
    scriptRtl(e, "function StrToBoolDef(S: String; Default: Boolean): Boolean", [](TScriptValueList &p) {
        try {
            return TScriptValue(TScriptValue(p.at(0).toString()).toBool());
        } catch (const EScriptError &) {
            return TScriptValue(p.at(1).toBool());
        }
    });
    scriptRtl(e, "function FloatToStrF(Value: Extended; Format: Integer; Precision, Digits: Integer): String", floatToStrF);
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, qint64>>{
             {"ffGeneral", ffGeneral}, {"ffExponent", ffExponent}, {"ffFixed", ffFixed}, {"ffNumber", ffNumber},
             {"ffCurrency", ffCurrency}, {"varEmpty", varEmpty}, {"varNull", varNull}, {"varSmallint", varSmallint},
             {"varInteger", varInteger}, {"varSingle", varSingle}, {"varDouble", varDouble},
             {"varCurrency", varCurrency}, {"varDate", varDate}, {"varOleStr", varOleStr},
             {"varDispatch", varDispatch}, {"varError", varError}, {"varBoolean", varBoolean},
             {"varVariant", varVariant}, {"varUnknown", varUnknown}, {"varShortInt", varShortInt},
             {"varByte", varByte}, {"varWord", varWord}, {"varLongWord", varLongWord}, {"varInt64", varInt64},
             {"varRecord", varRecord}, {"varString", varString}, {"varUString", varUString},
             {"varArray", varArray}, {"varTypeMask", varTypeMask},
             {"MaxInt", std::numeric_limits<qint32>::max()}, {"MaxLongint", std::numeric_limits<qint32>::max()}})
        e.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), TScriptValue(value));
    e.AddConst(QStringLiteral("Null"), QStringLiteral("Variant"), TScriptValue::null());
    e.AddConst(QStringLiteral("Unassigned"), QStringLiteral("Variant"), TScriptValue());
}
