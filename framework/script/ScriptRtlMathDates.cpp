// Numbers of the run-time library; the dates are installed with them.
#include "ScriptCurrency.h"
#include "ScriptRtl.h"

#include <QRandomGenerator>

#include <cmath>

namespace {
// Reads argument i as a double, in the order of the parameters in the signature. There is no size
// check, so i must stay below the declared number of parameters, and optional ones need their
// default already in the list.
double f0(const TScriptValueList &p, int i) { return p.at(i).toFloat(); }

// Takes the message first; the exception class the script sees is EInvalidOp. As it never returns,
// callers use it as a guard with no else branch.
[[noreturn]] void invalidOp(const QString &what)
{
    throw EScriptError(what, QStringLiteral("EInvalidOp"));
}

// Tests a result rather than an argument. Overflow shows up as infinity and a bad argument as NaN,
// so one test after the call covers both: Power(0, -1) gives infinity, ArcSin(2) gives NaN, and
// both raise.
double checked(double v)
{
    if (!std::isfinite(v))
        invalidOp(QStringLiteral("Invalid floating point operation"));
    return v;
}

// The range must be tested before the cast, because converting a double that does not fit in
// qint64 is undefined in C++. The limit 9.2e18 lies just below 2^63 (about 9.223e18). The fraction
// is dropped toward zero: -2.7 becomes -2.
qint64 truncChecked(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
        invalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<qint64>(std::trunc(v));
}

// A whole number of a float (Ceil, Floor), as Int64.
TScriptValue wholeOf(double v)
{
    // Ceil and Floor pass a value that is already whole, so only the range check matters here.
    return TScriptValue(truncChecked(v));
}

// The values of an open array of numbers; raises on an empty one where a value is needed.
QList<double> numbers(const TScriptValueList &p, bool needOne)
{
    QList<double> out;
    for (const TScriptValue &v : p.at(0).items())
        out.append(v.toFloat());
    // Sum accepts an empty array and gives 0. Mean would divide by zero and MaxValue and MinValue
    // would read past the end, so they ask for at least one value.
    if (needOne && out.isEmpty())
        invalidOp(QStringLiteral("The array is empty"));
    return out;
}

// Delphi's resolution of doubles for IsZero and SameValue without an epsilon.
constexpr double kDoubleResolution = 1e-15;

// Returns the chosen argument itself, not a converted number, so Min(2, 3.5) is still the Integer
// 2. When both compare equal, A is returned.
TScriptValue minMax(TScriptValueList &p, bool isMax)
{
    const TScriptValue &a = p.at(0), &b = p.at(1);
    const bool takeB = isMax ? scriptCompare(b, a) > 0 : scriptCompare(b, a) < 0;
    return takeB ? b : a;
}

} // namespace

// Each entry pairs a Pascal signature with a lambda. The lambda finds its arguments in p in
// signature order and returns the result; a procedure returns an empty TScriptValue.
void scriptInstallRtlMathDates(TScriptEngine &e)
{
    // a Currency rounds and truncates exactly, and keeps its type under Abs
    scriptRtl(e, "function Round(X: Variant): Int64", [](TScriptValueList &p) {
        if (p.at(0).isCurrency())
            return TScriptValue(ScriptCurrency::toInt(p.at(0).rawInt()));
        const double v = f0(p, 0);
        // The same limit as in truncChecked, which cannot be used here because it would drop the
        // fraction before rounding. Round(2.5) gives 2 and Round(3.5) gives 4.
        if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(static_cast<qint64>(std::nearbyint(v))); // halves to even, as Delphi
    });
    scriptRtl(e, "function Trunc(X: Variant): Int64", [](TScriptValueList &p) {
        // The raw value is the amount times kScale. Integer division in C++ cuts toward zero, so
        // negative amounts behave as on the double path.
        if (p.at(0).isCurrency())
            return TScriptValue(p.at(0).rawInt() / ScriptCurrency::kScale);
        return TScriptValue(truncChecked(f0(p, 0)));
    });
    // The result stays a float, so no Int64 range check is needed and 1e300 passes through.
    scriptRtl(e, "function Int(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::trunc(f0(p, 0))); });
    scriptRtl(e, "function Frac(X: Extended): Extended", [](TScriptValueList &p) {
        const double v = f0(p, 0);
        // The sign is kept: Frac(-2.75) is -0.75.
        return TScriptValue(v - std::trunc(v));
    });
    scriptRtl(e, "function Abs(X: Variant): Variant", [](TScriptValueList &p) {
        const TScriptValue &v = p.at(0);
        // Scaling does not change the sign, so one test of the raw integer serves both types.
        // Other values come back as a float.
        if (v.type() == TScriptType::Integer || v.isCurrency())
            return v.rawInt() < 0 ? scriptNegate(v) : v;
        return TScriptValue(std::fabs(v.toFloat()));
    });
    scriptRtl(e, "function Sqrt(X: Extended): Extended", [](TScriptValueList &p) {
        // std::sqrt would return NaN for a negative number instead of raising.
        if (f0(p, 0) < 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::sqrt(f0(p, 0)));
    });
    // Multiplies with the script's own operator, so the result type is that of X * X in a script.
    scriptRtl(e, "function Sqr(X: Variant): Variant",
              [](TScriptValueList &p) { return scriptBinary(TScriptOp::Mul, p.at(0), p.at(0)); });
    scriptRtl(e, "function Sin(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::sin(f0(p, 0))); });
    scriptRtl(e, "function Cos(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::cos(f0(p, 0))); });
    scriptRtl(e, "function Tan(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::tan(f0(p, 0)))); });
    scriptRtl(e, "function ArcTan(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(std::atan(f0(p, 0))); });
    // Exp(710) is already beyond the largest double and raises.
    scriptRtl(e, "function Exp(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::exp(f0(p, 0)))); });
    scriptRtl(e, "function Ln(X: Extended): Extended", [](TScriptValueList &p) {
        // Zero is refused too, since its logarithm is minus infinity. Log10 and Log2 have the same
        // guard.
        if (f0(p, 0) <= 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::log(f0(p, 0)));
    });
    scriptRtl(e, "function Power(Base, Exponent: Extended): Extended",
              [](TScriptValueList &p) { return TScriptValue(checked(std::pow(f0(p, 0), f0(p, 1)))); });
    scriptRtl(e, "function Pi: Extended", [](TScriptValueList &) { return TScriptValue(M_PI); });
    scriptRtl(e, "function Min(A, B: Variant): Variant", [](TScriptValueList &p) { return minMax(p, false); });
    scriptRtl(e, "function Max(A, B: Variant): Variant", [](TScriptValueList &p) { return minMax(p, true); });
    // The low bit also works for negative numbers: Odd(-3) is True, while -3 % 2 would be -1 in
    // C++.
    scriptRtl(e, "function Odd(X: Int64): Boolean", [](TScriptValueList &p) { return TScriptValue((p.at(0).toInt() & 1) != 0); });
    scriptRtl(e, "function Random(Range: Integer = 0): Variant", [](TScriptValueList &p) {
        const qint64 r = p.at(0).toInt();
        // Without a range, or with one that is not positive, the result is a float from 0 up to
        // but not including 1. Otherwise it is a whole number below the range: Random(6) gives 0
        // to 5.
        if (r <= 0)
            return TScriptValue(QRandomGenerator::global()->generateDouble());
        return TScriptValue(static_cast<qint64>(QRandomGenerator::global()->bounded(static_cast<quint64>(r))));
    });
    // Nothing to do: Qt seeds the global generator itself.
    scriptRtl(e, "procedure Randomize", [](TScriptValueList &) { return TScriptValue(); });
    scriptRtl(e, "function RoundTo(Value: Extended; Digits: Integer): Extended", [](TScriptValueList &p) {
        // Digits as in Delphi's RoundTo: -2 rounds to hundredths, halves to even
        const double scale = std::pow(10.0, -static_cast<double>(p.at(1).toInt()));
        // RoundTo(0.125, -2) scales to 12.5, rounds to 12 and gives 0.12. If the scale overflows
        // to infinity, the division yields NaN and checked raises.
        return TScriptValue(checked(std::nearbyint(f0(p, 0) * scale) / scale));
    });
    scriptRtl(e, "function Ceil(X: Extended): Int64", [](TScriptValueList &p) { return wholeOf(std::ceil(f0(p, 0))); });
    scriptRtl(e, "function Floor(X: Extended): Int64", [](TScriptValueList &p) { return wholeOf(std::floor(f0(p, 0))); });
    scriptRtl(e, "function Log10(X: Extended): Extended", [](TScriptValueList &p) {
        if (f0(p, 0) <= 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::log10(f0(p, 0)));
    });
    scriptRtl(e, "function Log2(X: Extended): Extended", [](TScriptValueList &p) {
        if (f0(p, 0) <= 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::log2(f0(p, 0)));
    });
    scriptRtl(e, "function LogN(Base, X: Extended): Extended", [](TScriptValueList &p) {
        // Base 1 is refused because its logarithm is 0 and would be the divisor.
        if (f0(p, 0) <= 0 || f0(p, 0) == 1 || f0(p, 1) <= 0)
            invalidOp(QStringLiteral("Invalid floating point operation"));
        return TScriptValue(std::log(f0(p, 1)) / std::log(f0(p, 0)));
    });
    scriptRtl(e, "function IntPower(Base: Extended; Exponent: Integer): Extended",
              [](TScriptValueList &p) { return TScriptValue(checked(std::pow(f0(p, 0), static_cast<double>(p.at(1).toInt())))); });
    scriptRtl(e, "function ArcSin(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::asin(f0(p, 0)))); });
    scriptRtl(e, "function ArcCos(X: Extended): Extended", [](TScriptValueList &p) { return TScriptValue(checked(std::acos(f0(p, 0)))); });
    // Y comes first, as in std::atan2, which also accepts zeros, so no check is needed.
    scriptRtl(e, "function ArcTan2(Y, X: Extended): Extended",
              [](TScriptValueList &p) { return TScriptValue(std::atan2(f0(p, 0), f0(p, 1))); });
    scriptRtl(e, "function Hypot(X, Y: Extended): Extended",
              [](TScriptValueList &p) { return TScriptValue(checked(std::hypot(f0(p, 0), f0(p, 1)))); });
    scriptRtl(e, "function Sign(X: Variant): Integer", [](TScriptValueList &p) {
        const double v = f0(p, 0);
        return TScriptValue(qint64(v > 0 ? 1 : (v < 0 ? -1 : 0)));
    });
    scriptRtl(e, "function SimpleRoundTo(Value: Extended; Digits: Integer = -2): Extended", [](TScriptValueList &p) {
        // halves round up, toward positive infinity, as Delphi's SimpleRoundTo does
        const double scale = std::pow(10.0, -static_cast<double>(p.at(1).toInt()));
        // 0.125 with -2 digits becomes floor(13.0) and gives 0.13, where RoundTo gives 0.12;
        // -0.125 gives -0.12.
        return TScriptValue(checked(std::floor(f0(p, 0) * scale + 0.5) / scale));
    });
    scriptRtl(e, "function IsZero(A: Extended; Epsilon: Extended = 0): Boolean", [](TScriptValueList &p) {
        // An epsilon of 0 counts as not given; the sign of a given one is ignored.
        const double eps = f0(p, 1) == 0 ? kDoubleResolution : std::fabs(f0(p, 1));
        return TScriptValue(std::fabs(f0(p, 0)) <= eps);
    });
    scriptRtl(e, "function SameValue(A, B: Extended; Epsilon: Extended = 0): Boolean", [](TScriptValueList &p) {
        const double a = f0(p, 0), b = f0(p, 1);
        // The default tolerance grows with the smaller of the two magnitudes but never falls below
        // 1e-15. Around 1000 it is 1e-12; when one value is 0, the lower limit applies.
        const double eps = f0(p, 2) == 0 ? qMax(qMin(std::fabs(a), std::fabs(b)) * kDoubleResolution, kDoubleResolution)
                                         : std::fabs(f0(p, 2));
        return TScriptValue(std::fabs(a - b) <= eps);
    });
    scriptRtl(e, "function InRange(AValue, AMin, AMax: Variant): Boolean", [](TScriptValueList &p) {
        // Both ends belong to the range.
        return TScriptValue(scriptCompare(p.at(0), p.at(1)) >= 0 && scriptCompare(p.at(0), p.at(2)) <= 0);
    });
    scriptRtl(e, "function EnsureRange(AValue, AMin, AMax: Variant): Variant", [](TScriptValueList &p) {
        // The lower bound is tested first, so it wins if the bounds are crossed: EnsureRange(5,
        // 10, 1) gives 10.
        if (scriptCompare(p.at(0), p.at(1)) < 0)
            return p.at(1);
        return scriptCompare(p.at(0), p.at(2)) > 0 ? p.at(2) : p.at(0);
    });
    scriptRtl(e, "function Sum(Data: array of Double): Extended", [](TScriptValueList &p) {
        double total = 0;
        for (double v : numbers(p, false))
            total += v;
        return TScriptValue(checked(total));
    });
    scriptRtl(e, "function Mean(Data: array of Double): Extended", [](TScriptValueList &p) {
        const QList<double> values = numbers(p, true);
        double total = 0;
        for (double v : values)
            total += v;
        return TScriptValue(checked(total / values.size()));
    });
    scriptRtl(e, "function MaxValue(Data: array of Double): Extended", [](TScriptValueList &p) {
        const QList<double> values = numbers(p, true);
        return TScriptValue(*std::max_element(values.begin(), values.end()));
    });
    scriptRtl(e, "function MinValue(Data: array of Double): Extended", [](TScriptValueList &p) {
        const QList<double> values = numbers(p, true);
        return TScriptValue(*std::min_element(values.begin(), values.end()));
    });
    scriptRtl(e, "procedure DivMod(Dividend, Divisor: Int64; var Result, Remainder: Int64)", [](TScriptValueList &p) {
        // Slots 2 and 3 are the var parameters; writing to p is how results leave through them.
        p[2] = scriptBinary(TScriptOp::IntDiv, p.at(0), p.at(1));
        p[3] = scriptBinary(TScriptOp::Mod, p.at(0), p.at(1));
        return TScriptValue();
    });
    scriptInstallRtlDates(e);
}
