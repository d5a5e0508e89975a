#pragma once
// Currency as Pascal keeps it: a 64-bit count of ten-thousandths. Sums, and
// products with whole numbers, are exact; a product of two Currency values
// and a float stored into one round half to even; a value past the range
// raises EInvalidOp, as the floating-point unit does for Pascal.
#include <QString>

namespace ScriptCurrency {
constexpr int kDecimals = 4;
constexpr qint64 kScale = 10000;

qint64 fromInt(qint64 v);
qint64 fromFloat(double v);
// Decimal text as StrToCurr reads it under the process-wide pair (what
// scriptNumberText takes) with an optional exponent, read digit by digit;
// false when the text is no number.
bool tryFromText(const QString &text, qint64 &out);

double toFloat(qint64 c);
// Round: the nearest whole number, halves to the even one.
qint64 toInt(qint64 c);
// As CurrToStr writes it: the digits needed, the process-wide separator.
QString toText(qint64 c);

qint64 add(qint64 a, qint64 b);
qint64 sub(qint64 a, qint64 b);
qint64 mulInt(qint64 c, qint64 i);
qint64 mul(qint64 a, qint64 b);
qint64 negate(qint64 c);
} // namespace ScriptCurrency
