// Numbers and dates of the run-time library. Dates are TDateTime values.
#include "DateTime.h"
#include "ScriptRtl.h"

#include <QRandomGenerator>

#include <cmath>

namespace {
double f0(const TScriptValueList &p, int i) { return p.at(i).toFloat(); }

[[noreturn]] void invalidOp(const QString &what)
{
    throw EScriptError(what, QStringLiteral("EInvalidOp"));
}

double checked(double v)
{
    if (!std::isfinite(v))
        invalidOp(QStringLiteral("Invalid floating point operation"));
    return v;
}

qint64 truncChecked(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
        invalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<qint64>(std::trunc(v));
}

QDate dateOf(const TScriptValueList &p, int i)
{
    return DateTimeConv::toDate(p.at(i).toFloat());
}

TScriptValue encodeDate(TScriptValueList &p)
{
    const QDate d(static_cast<int>(p.at(0).toInt()), static_cast<int>(p.at(1).toInt()), static_cast<int>(p.at(2).toInt()));
    if (!d.isValid() || d.year() < 1)
        throw EScriptError(QStringLiteral("Invalid argument to date encode"), QStringLiteral("EConvertError"));
    return TScriptValue::date(DateTimeConv::fromDate(d));
}

TScriptValue encodeTime(TScriptValueList &p)
{
    const QTime t(static_cast<int>(p.at(0).toInt()), static_cast<int>(p.at(1).toInt()),
                  static_cast<int>(p.at(2).toInt()), static_cast<int>(p.at(3).toInt()));
    if (!t.isValid())
        throw EScriptError(QStringLiteral("Invalid argument to time encode"), QStringLiteral("EConvertError"));
    return TScriptValue::date(t.msecsSinceStartOfDay() / 86400000.0);
}

TScriptValue decodeDate(TScriptValueList &p)
{
    const QDate d = dateOf(p, 0);
    p[1] = TScriptValue(qint64(d.year()));
    p[2] = TScriptValue(qint64(d.month()));
    p[3] = TScriptValue(qint64(d.day()));
    return TScriptValue();
}

TScriptValue decodeTime(TScriptValueList &p)
{
    const QTime t = DateTimeConv::toDateTime(p.at(0).toFloat()).time();
    p[1] = TScriptValue(qint64(t.hour()));
    p[2] = TScriptValue(qint64(t.minute()));
    p[3] = TScriptValue(qint64(t.second()));
    p[4] = TScriptValue(qint64(t.msec()));
    return TScriptValue();
}

TScriptValue minMax(TScriptValueList &p, bool isMax)
{
    const TScriptValue &a = p.at(0), &b = p.at(1);
    const bool takeB = isMax ? scriptCompare(b, a) > 0 : scriptCompare(b, a) < 0;
    return takeB ? b : a;
}

TScriptValue incMonth(TScriptValueList &p)
{
    const double v = p.at(0).toFloat();
    const QDateTime dt = DateTimeConv::toDateTime(v);
    const QDate d = dt.date().addMonths(static_cast<int>(p.at(1).toInt()));
    return TScriptValue::date(DateTimeConv::fromDateTime(QDateTime(d, dt.time())));
}
} // namespace

void scriptInstallRtlMathDates(TScriptEngine &e)
{
    scriptRtl(e, "function Round(X: Extended): Int64", [](TScriptValueList &p) {
        const double v = f0(p, 0);
        if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(static_cast<qint64>(std::nearbyint(v))); // halves to even, as Delphi
    });
    scriptRtl(e, "function Trunc(X: Extended): Int64", [](TScriptValueList &p) { return TScriptValue(truncChecked(f0(p, 0))); });
    scriptRtl(e, "function Int(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::trunc(f0(p, 0))); });
    scriptRtl(e, "function Frac(X: Extended): Extended", [](TScriptValueList &p) {
        const double v = f0(p, 0);
        return TScriptValue(v - std::trunc(v));
    });
    scriptRtl(e, "function Abs(X: Variant): Variant", [](TScriptValueList &p) {
        const TScriptValue &v = p.at(0);
        if (v.type() == TScriptType::Integer)
            return v.rawInt() < 0 ? scriptNegate(v) : v;
        return TScriptValue(std::fabs(v.toFloat()));
    });
    scriptRtl(e, "function Sqrt(X: Extended): Extended", [](TScriptValueList &p) {
        if (f0(p, 0) < 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::sqrt(f0(p, 0)));
    });
    scriptRtl(e, "function Sqr(X: Variant): Variant",
              [](TScriptValueList &p) { return scriptBinary(TScriptOp::Mul, p.at(0), p.at(0)); });
    scriptRtl(e, "function Sin(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::sin(f0(p, 0))); });
    scriptRtl(e, "function Cos(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::cos(f0(p, 0))); });
    scriptRtl(e, "function Tan(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::tan(f0(p, 0)))); });
    scriptRtl(e, "function ArcTan(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::atan(f0(p, 0))); });
    scriptRtl(e, "function Exp(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::exp(f0(p, 0)))); });
    scriptRtl(e, "function Ln(X: Extended): Extended", [](TScriptValueList &p) {
        if (f0(p, 0) <= 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::log(f0(p, 0)));
    });
    scriptRtl(e, "function Power(Base, Exponent: Extended): Extended",
              [](TScriptValueList &p) { return TScriptValue(checked(std::pow(f0(p, 0), f0(p, 1)))); });
    scriptRtl(e, "function Pi: Extended", [](TScriptValueList &) { return TScriptValue(M_PI); });
    scriptRtl(e, "function Min(A, B: Variant): Variant", [](TScriptValueList &p) { return minMax(p, false); });
    scriptRtl(e, "function Max(A, B: Variant): Variant", [](TScriptValueList &p) { return minMax(p, true); });
    scriptRtl(e, "function Odd(X: Int64): Boolean", [](TScriptValueList &p) { return TScriptValue((p.at(0).toInt() & 1) != 0); });
    scriptRtl(e, "function Random(Range: Integer = 0): Variant", [](TScriptValueList &p) {
        const qint64 r = p.at(0).toInt();
        if (r <= 0)
            return TScriptValue(QRandomGenerator::global()->generateDouble());
        return TScriptValue(static_cast<qint64>(QRandomGenerator::global()->bounded(static_cast<quint64>(r))));
    });
    scriptRtl(e, "procedure Randomize", [](TScriptValueList &) { return TScriptValue(); });
    scriptRtl(e, "function RoundTo(Value: Extended; Digits: Integer): Extended", [](TScriptValueList &p) {
        // Digits as in Delphi's RoundTo: -2 rounds to hundredths, halves to even
        const double scale = std::pow(10.0, -static_cast<double>(p.at(1).toInt()));
        return TScriptValue(checked(std::nearbyint(f0(p, 0) * scale) / scale));
    });

    scriptRtl(e, "function Date: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDate(QDate::currentDate()));
    });
    scriptRtl(e, "function Time: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
    });
    scriptRtl(e, "function Now: TDateTime", [](TScriptValueList &) {
        return TScriptValue::date(DateTimeConv::fromDateTime(QDateTime::currentDateTime()));
    });
    scriptRtl(e, "function EncodeDate(Year, Month, Day: Integer): TDateTime", encodeDate);
    scriptRtl(e, "function EncodeTime(Hour, Min, Sec, MSec: Integer): TDateTime", encodeTime);
    scriptRtl(e, "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Integer)", decodeDate);
    scriptRtl(e, "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Integer)", decodeTime);
    scriptRtl(e, "function DayOfWeek(Date: TDateTime): Integer", [](TScriptValueList &p) {
        return TScriptValue(qint64(dateOf(p, 0).dayOfWeek() % 7 + 1)); // Sunday = 1
    });
    scriptRtl(e, "function IsLeapYear(Year: Integer): Boolean",
              [](TScriptValueList &p) { return TScriptValue(QDate::isLeapYear(static_cast<int>(p.at(0).toInt()))); });
    scriptRtl(e, "function DaysInMonth(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).daysInMonth())); });
    scriptRtl(e, "function IncMonth(Date: TDateTime; NumberOfMonths: Integer = 1): TDateTime", incMonth);
    scriptRtl(e, "function IncDay(Date: TDateTime; NumberOfDays: Integer = 1): TDateTime",
              [](TScriptValueList &p) { return TScriptValue::date(f0(p, 0) + p.at(1).toInt()); });
    scriptRtl(e, "function YearOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).year())); });
    scriptRtl(e, "function MonthOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).month())); });
    scriptRtl(e, "function DayOf(Date: TDateTime): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(dateOf(p, 0).day())); });
    scriptRtl(e, "function DaysBetween(ANow, AThen: TDateTime): Integer", [](TScriptValueList &p) {
        return TScriptValue(truncChecked(std::fabs(f0(p, 0) - f0(p, 1)) + 1e-9));
    });
    scriptRtl(e, "function StartOfTheMonth(Date: TDateTime): TDateTime", [](TScriptValueList &p) {
        const QDate d = dateOf(p, 0);
        return TScriptValue::date(DateTimeConv::fromDate(QDate(d.year(), d.month(), 1)));
    });
    scriptRtl(e, "function EndOfTheMonth(Date: TDateTime): TDateTime", [](TScriptValueList &p) {
        const QDate d = dateOf(p, 0);
        return TScriptValue::date(DateTimeConv::fromDate(QDate(d.year(), d.month(), d.daysInMonth())) + 86399999.0 / 86400000.0);
    });
}
