/*
 * Spells amounts in English and Turkish words, adds EAN check digits, rounds doubles and cuts
 * text; nothing is kept between calls. The Turkish side converts a double once, in
 * CurrencyFromDouble, to int64 ten-thousandths and then stays in integers, so binary fractions
 * cannot shift a digit. TLYaziIle splits such an amount and sends both halves through
 * SayiYaziIleCurrency, which spells three digits at a time. The English side rounds to whole cents
 * and passes the whole part to NumberToWords.
 */
#include "Tools.h"

#include "KvError.h"

#include <cmath>
#include <cstdlib>

namespace Tools {

namespace {
const char *const EnUnits[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char *const EnTeens[] = {"ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen",
                               "sixteen", "seventeen", "eighteen", "nineteen"};
const char *const EnTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

const QString TrUnits[] = {QString(), QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç"),
                           QStringLiteral("Dört"), QStringLiteral("Beş"), QStringLiteral("Altı"),
                           QStringLiteral("Yedi"), QStringLiteral("Sekiz"), QStringLiteral("Dokuz")};
const QString TrTens[] = {QString(), QStringLiteral("On"), QStringLiteral("Yirmi"), QStringLiteral("Otuz"),
                          QStringLiteral("Kırk"), QStringLiteral("Elli"), QStringLiteral("Altmış"),
                          QStringLiteral("Yetmiş"), QStringLiteral("Seksen"), QStringLiteral("Doksan")};
// Index 0 is the group of ones, which has no scale word.
const QString TrScales[] = {QString(), QStringLiteral("Bin"), QStringLiteral("Milyon"), QStringLiteral("Milyar"),
                            QStringLiteral("Trilyon")};
constexpr int TrScaleCount = 5;

// The words of 0 <= b, recursive on the parts above a hundred. Works in 64 bits
// so that the magnitude of the smallest 32-bit integer is representable.
QString englishWords(int64_t b)
{
    struct Scale {
        int64_t value;
        const char *word;
    };
    // Largest first: each step spells how many times the scale fits and leaves the remainder. For
    // 2005 the thousand step adds "two thousand " and leaves 5.
    static const Scale scales[] = {
        {1000000000, " billion "}, {1000000, " million "}, {1000, " thousand "}, {100, " hundred "}};
    QString result;
    for (const Scale &s : scales) {
        if (b > s.value - 1) {
            result += englishWords(b / s.value) + QLatin1String(s.word);
            b %= s.value;
        }
    }
    if (b > 0 && !result.isEmpty())
        result = result.trimmed() + u' ';
    if (b > 19) {
        result += QLatin1String(EnTens[b / 10]) + u' ';
        b %= 10;
    }
    if (b > 9) {
        result += QLatin1String(EnTeens[b - 10]);
        b = 0;
    }
    if (b > 0)
        result += QLatin1String(EnUnits[b]);
    return result.trimmed();
}

// Spells one to three digits, leading zeros allowed: "005" gives "Beş", and "115" gives
// "YüzOnBeş", since one hundred is "Yüz" without "Bir".
QString turkishGroup(const QString &digits)
{
    auto two = [](int t, int u) { return t == 0 ? TrUnits[u] : TrTens[t] + TrUnits[u]; };
    const int n = digits.size();
    if (n == 1)
        return TrUnits[digits[0].digitValue()];
    if (n == 2)
        return two(digits[0].digitValue(), digits[1].digitValue());
    const int h = digits[0].digitValue();
    const QString rest = two(digits[1].digitValue(), digits[2].digitValue());
    if (h == 0)
        return rest;
    if (h == 1)
        return QStringLiteral("Yüz") + rest;
    return TrUnits[h] + QStringLiteral("Yüz") + rest;
}

// Rounds ten-thousandths to whole units, half away from zero; the magnitude.
int64_t roundedWholeMagnitude(int64_t tenThousandths)
{
    const int64_t m = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    return (m + 5000) / 10000;
}

// RoundToDecimals(2, ...) on the exact decimal value.
int64_t roundToCents(int64_t c)
{
    const int64_t whole = c / 10000;
    const int64_t frac4 = c % 10000;   // signed, like the fraction of a negative value
    int64_t k = frac4 / 100;
    // Only the third decimal decides; the fourth is dropped. 12.3449 arrives as 123449: k is 34,
    // next is 4, the result 123400. The parts of a negative amount are zero or negative, so next
    // never passes 4 and the value is cut toward zero.
    const int64_t next = (frac4 % 100) / 10;
    if (next > 4)
        ++k;
    // A carry into the whole part: 1.999 arrives as 19990, k goes from 99 to 100, and 20000 comes
    // back.
    if (k == 100)
        return (whole + 1) * 10000;
    return whole * 10000 + k * 100;
}
} // namespace

QString NumberToWords(int32_t n)
{
    // Widened first, because the smallest int32_t has no positive counterpart in 32 bits.
    const int64_t wide = n;
    QString result = wide < 0 ? QStringLiteral("minus ") : QString();
    const int64_t b = wide < 0 ? -wide : wide;
    if (b > 0) {
        if (!result.isEmpty())
            result = result.trimmed() + u' ';
        result += englishWords(b);
    }
    result = result.trimmed();
    return result.isEmpty() ? QStringLiteral("zero") : result;
}

QString MoneyToStr(double x, const QString &currency)
{
    // Checked before llround, whose result is unspecified for a value that does not fit. This
    // bound is coarse; the exact 32-bit check follows on the rounded cents, so 2147483647.999
    // passes here and fails there.
    if (!std::isfinite(x) || std::fabs(x) >= 4294967296.0)
        throw KvConfigError(QStringLiteral("MoneyToStr: amount out of range: %1").arg(x));
    const int64_t cents = std::llround(x * 100.0);
    const int64_t whole = cents / 100;
    if (whole > INT32_MAX || whole < INT32_MIN)
        throw KvConfigError(QStringLiteral("MoneyToStr: amount out of range: %1").arg(x));
    const int64_t rest = cents % 100;
    return NumberToWords(static_cast<int32_t>(whole)) + u' ' + currency + QStringLiteral(" %")
        + QString::number(rest) + QStringLiteral(" Cent");
}

int64_t CurrencyFromDouble(double amount)
{
    // The platform's currency type holds about 9.2e14; beyond it there is no exact form.
    if (!std::isfinite(amount) || std::fabs(amount) >= 922337203685477.0)
        throw KvConfigError(QStringLiteral("Amount out of range: %1").arg(amount));
    // Rounding to the nearest integer removes the binary error of the product: 0.29 becomes
    // exactly 2900.
    return std::llround(amount * 10000.0);
}

QString SayiYaziIleCurrency(int64_t tenThousandths)
{
    const int64_t whole = roundedWholeMagnitude(tenThousandths);
    if (whole == 0)
        return QString();
    const QString digits = QString::number(whole);
    const int d = digits.size();
    // The first group takes the digits left over by threes; later groups are full. 1234567 has d =
    // 7, so width is 1 and scale 2: "1" with Milyon, "234" with Bin, then "567".
    int width = d % 3 == 0 ? 3 : d % 3;
    int scale = (d - width) / 3;
    if (scale >= TrScaleCount)
        throw KvConfigError(QStringLiteral("SayiYaziIle: amount too large for words: %1").arg(whole));
    QString result;
    int pos = 0;
    while (pos < d) {
        const QString group = digits.mid(pos, width);
        pos += width;
        width = 3;
        const int value = group.toInt();
        if (value == 1 && scale == 1) {
            // One thousand is "Bin", never "BirBin" — also inside larger amounts.
            result += TrScales[1];
        } else if (value != 0) {
            // A group of zeros adds neither digits nor scale word: 1000000 is "BirMilyon".
            result += turkishGroup(group);
            if (scale > 0)
                result += TrScales[scale];
        }
        --scale;
    }
    return result;
}

QString SayiYaziIle(double amount)
{
    return SayiYaziIleCurrency(CurrencyFromDouble(amount));
}

QString TLYaziIle(double amount, const QString &mainUnit, const QString &fractionUnit)
{
    const int64_t rounded = roundToCents(CurrencyFromDouble(amount));
    const int64_t whole = rounded / 10000;
    const int64_t fraction = (rounded % 10000) / 100;
    const QString mainWords = SayiYaziIleCurrency(whole * 10000);
    const QString fractionWords = SayiYaziIleCurrency(fraction * 10000);
    QString result;
    // A zero part drops out with its unit: 0.50 gives only the fraction words, 0 an empty text.
    if (!mainWords.isEmpty())
        result = mainWords + u' ' + mainUnit + u' ';
    if (!fractionWords.isEmpty())
        result += fractionWords + u' ' + fractionUnit;
    return result;
}

QString EURYaziIle(double amount)
{
    return TLYaziIle(amount, QStringLiteral("Avro"), QStringLiteral("Sent"));
}

QString USDYaziIle(double amount)
{
    return TLYaziIle(amount, QStringLiteral("Dolar"), QStringLiteral("Sent"));
}

double RoundToDecimals(int n, double x)
{
    double ip = 0;
    const double frac = std::modf(x, &ip);
    if (frac == 0)
        return x;
    const double s = std::pow(10.0, n);
    const double f = frac * s;
    double kp = 0;
    const double ff = std::modf(f, &kp);
    double k = kp;
    const double next = std::trunc(ff * 10.0);
    if (next > 4)
        k += 1;
    // For 1.999 and n = 2, f is 99.9 and k goes from 99 to 100, which equals s, so the whole part
    // takes the carry.
    if (k == s)
        return ip + 1;
    return k / s + ip;
}

namespace {
QString addCheckDigit(const QString &text, int evenWeight, int oddWeight)
{
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            throw KvConfigError(QStringLiteral("'%1' is not a valid integer value").arg(QString(c)));
        const int position = i + 1;
        sum += (c.unicode() - u'0') * (position % 2 == 0 ? evenWeight : oddWeight);
    }
    // Fills the weighted sum up to a multiple of ten: "123456789012" with even weight 3 and odd
    // weight 1 sums to 92, so 8 is appended. The outer % 10 turns 10 into 0 when the sum is a
    // multiple already.
    return text + QString::number((10 - sum % 10) % 10);
}
} // namespace

QString AddEAN13CheckDigit(const QString &text)
{
    return addCheckDigit(text, 3, 1);
}

QString AddEAN8CheckDigit(const QString &text)
{
    // Weights swapped against EAN-13 because they count from the right: seven digits put weight 3
    // on the odd positions, twelve digits on the even ones.
    return addCheckDigit(text, 1, 3);
}

uint16_t YearOfDate(TDateTime date)
{
    return static_cast<uint16_t>(DateTimeConv::toDate(date).year());
}

uint16_t MonthOfDate(TDateTime date)
{
    return static_cast<uint16_t>(DateTimeConv::toDate(date).month());
}

uint16_t DayOfDate(TDateTime date)
{
    return static_cast<uint16_t>(DateTimeConv::toDate(date).day());
}

void CutToken(QString &S, const QString &Sep, QString &Token)
{
    // An empty Sep would be found at 0 and cut nothing off, so a loop running until S is empty
    // would never end; it counts as not found.
    const qsizetype p = Sep.isEmpty() ? -1 : S.indexOf(Sep);
    if (p < 0) {
        Token = S;
        S.clear();
        return;
    }
    Token = S.left(p).trimmed();
    S = S.mid(p + Sep.size()).trimmed();
}

QString AddTrailingBackslash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

} // namespace Tools
