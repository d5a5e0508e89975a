// Conversions and formatting of the run-time library.
#include "ScriptFormat.h"
#include "ScriptRtl.h"

#include <cmath>

namespace {
[[noreturn]] void convertError(const QString &msg)
{
    throw EScriptError(msg, QStringLiteral("EConvertError"));
}

qint64 strToInt(const QString &s)
{
    qint64 v = 0;
    if (!scriptTryStrToInt(s.trimmed().isEmpty() ? QString() : s, v) || s.endsWith(u' '))
        convertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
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
        return TScriptValue(QString::number(static_cast<quint64>(p.at(0).toInt()), 16).toUpper().rightJustified(digits, u'0'));
    });
    scriptRtl(e, "function FloatToStr(Value: Extended): String",
              [](TScriptValueList &p) { return TScriptValue(scriptFloatToStr(p.at(0).toFloat())); });
    scriptRtl(e, "function CurrToStr(Value: Currency): String",
              [](TScriptValueList &p) { return TScriptValue(scriptFloatToStr(std::round(p.at(0).toFloat() * 10000) / 10000)); });
    scriptRtl(e, "function StrToInt(S: String): Int64",
              [](TScriptValueList &p) { return TScriptValue(strToInt(p.at(0).toString())); });
    scriptRtl(e, "function StrToIntDef(S: String; Default: Int64): Int64", [](TScriptValueList &p) {
        qint64 v = 0;
        const QString s = p.at(0).toString();
        return scriptTryStrToInt(s, v) && !s.endsWith(u' ') ? TScriptValue(v) : TScriptValue(p.at(1).toInt());
    });
    scriptRtl(e, "function StrToFloat(S: String): Extended",
              [](TScriptValueList &p) { return TScriptValue(strToFloat(p.at(0).toString())); });
    scriptRtl(e, "function StrToCurr(S: String): Currency",
              [](TScriptValueList &p) { return TScriptValue(strToFloat(p.at(0).toString())); });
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
    scriptRtl(e, "function FormatFloat(Fmt: String; Value: Extended): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatFloat(p.at(0).toString(), p.at(1).toFloat()));
    });
    scriptRtl(e, "function FormatCurr(Fmt: String; Value: Currency): String", [](TScriptValueList &p) {
        return TScriptValue(scriptFormatFloat(p.at(0).toString(), p.at(1).toFloat()));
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
    e.AddConst(QStringLiteral("Null"), QStringLiteral("Variant"), TScriptValue::null());
    e.AddConst(QStringLiteral("Unassigned"), QStringLiteral("Variant"), TScriptValue());
}
