#include "ScriptCurrency.h"

#include "FloatFormat.h"
#include "FormatSettings.h"
#include "ScriptError.h"
#include "ScriptValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
[[noreturn]] void outOfRange()
{
    throw EScriptError(QStringLiteral("Invalid floating point operation"), QStringLiteral("EInvalidOp"));
}

qint64 checked(__int128 v)
{
    if (v < std::numeric_limits<qint64>::min() || v > std::numeric_limits<qint64>::max())
        outOfRange();
    return static_cast<qint64>(v);
}

// n / d rounded half to even (d > 0).
__int128 divRoundEven(__int128 n, __int128 d)
{
    __int128 q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return q;
}

// Decimal text with "." before the fraction and an optional exponent, as
// ten-thousandths rounded half to even; false when no number.
bool readDecimal(const QString &t, qint64 &out)
{
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        neg = t.at(i++) == u'-';
    __int128 digits = 0;
    int fraction = 0, count = 0;
    bool dot = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            if (digits < (__int128(1) << 100)) { // further digits cannot change four decimals of a Currency
                digits = digits * 10 + (c.unicode() - u'0');
                if (dot)
                    ++fraction;
            } else if (!dot) {
                return false;
            }
            ++count;
        } else if (!dot && c == u'.') {
            dot = true;
        } else {
            break;
        }
    }
    if (count == 0)
        return false;
    int exponent = 0;
    if (i < t.size()) {
        if (t.at(i) != u'e' && t.at(i) != u'E')
            return false;
        bool ok = false;
        const qint64 written = t.mid(i + 1).toLongLong(&ok);
        if (!ok || written > 40)
            return false;
        // The digits kept stay below 2^104, so from 1e-40 down every amount is
        // less than half a ten-thousandth: 0, as a float that small (a
        // denormal one too) is.
        exponent = static_cast<int>(std::max<qint64>(written, -40));
    }
    // digits * 10^(exponent - fraction) as ten-thousandths
    int shift = exponent - fraction + ScriptCurrency::kDecimals;
    __int128 v = digits;
    for (; shift > 0; --shift) {
        v *= 10;
        if (v > std::numeric_limits<qint64>::max())
            return false;
    }
    __int128 div = 1;
    for (; shift < 0; ++shift) {
        div *= 10;
        if (div > (__int128(1) << 110))
            break;
    }
    if (shift < 0)
        v = 0;
    else if (div > 1)
        v = divRoundEven(v, div);
    if (neg)
        v = -v;
    if (v < std::numeric_limits<qint64>::min() || v > std::numeric_limits<qint64>::max())
        return false;
    out = static_cast<qint64>(v);
    return true;
}
} // namespace

namespace ScriptCurrency {

qint64 fromInt(qint64 v)
{
    return checked(__int128(v) * kScale);
}

qint64 fromFloat(double v)
{
    if (!std::isfinite(v) || std::fabs(v) * static_cast<double>(kScale) >= 9.2233720368547758e18)
        outOfRange();
    // The shortest text that reads back as the same double, taken digit by
    // digit: 0.00015 is a half ten-thousandth as written, as Pascal reads the
    // literal, though the nearest double lies just below it.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    qint64 c = 0;
    if (!readDecimal(QString::fromLatin1(buf, end - buf), c))
        outOfRange();
    return c;
}

bool tryFromText(const QString &text, qint64 &out)
{
    QString plain;
    return scriptNumberText(text, FormatSettings::global(), plain) && readDecimal(plain, out);
}

double toFloat(qint64 c)
{
    return static_cast<double>(c) / static_cast<double>(kScale);
}

qint64 toInt(qint64 c)
{
    return static_cast<qint64>(divRoundEven(c, kScale));
}

QString toText(qint64 c)
{
    QString ip, fp;
    FloatFormat::roundedDigits(c, kDecimals, kDecimals, ip, fp);
    while (fp.endsWith(u'0'))
        fp.chop(1);
    QString s = c < 0 ? QStringLiteral("-") + ip : ip;
    if (!fp.isEmpty())
        s += FormatSettings::global().DecimalSeparator + fp;
    return s;
}

qint64 add(qint64 a, qint64 b)
{
    return checked(__int128(a) + b);
}

qint64 sub(qint64 a, qint64 b)
{
    return checked(__int128(a) - b);
}

qint64 mulInt(qint64 c, qint64 i)
{
    return checked(__int128(c) * i);
}

qint64 mul(qint64 a, qint64 b)
{
    return checked(divRoundEven(__int128(a) * b, kScale));
}

qint64 negate(qint64 c)
{
    return checked(-__int128(c));
}

} // namespace ScriptCurrency
