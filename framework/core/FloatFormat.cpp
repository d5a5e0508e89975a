#include "FloatFormat.h"

#include "FormatSettings.h"

#include <QStringList>
#include <QVarLengthArray>

#include <cmath>

namespace FloatFormat {

namespace {
using Digits = QVarLengthArray<QChar, 32>;

double tenTo(int k)
{
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return k >= 0 && k <= 22 ? exact[k] : std::pow(10.0, k);
}

// The whole number n as digits, the last `decimals` of them (after `zeros`
// more written after n) the fraction. Written by hand into buffers: every
// number a report or a grid shows passes here.
void splitDigits(quint64 n, int zeros, int decimals, Digits &intPart, Digits &fracPart)
{
    QVarLengthArray<char, 32> reversed;
    for (int k = 0; k < zeros; ++k)
        reversed.append('0');
    do {
        reversed.append(char('0' + n % 10));
        n /= 10;
    } while (n);
    while (reversed.size() < decimals + 1)
        reversed.append('0');
    const int len = int(reversed.size());
    intPart.resize(len - decimals);
    fracPart.resize(decimals);
    for (int i = 0; i < len - decimals; ++i)
        intPart[i] = QLatin1Char(reversed[len - 1 - i]);
    for (int i = 0; i < decimals; ++i)
        fracPart[i] = QLatin1Char(reversed[decimals - 1 - i]);
}

void digitsOf(double value, int decimals, Digits &intPart, Digits &fracPart)
{
    const double a = std::fabs(value);
    if (a * tenTo(decimals) < 9.0e15) {
        splitDigits(static_cast<quint64>(std::round(a * tenTo(decimals))), 0, decimals, intPart, fracPart);
    } else {
        const QString s = QString::number(a, 'f', decimals);
        const qsizetype dot = s.indexOf(u'.');
        intPart.append(s.constData(), dot < 0 ? s.size() : dot);
        if (dot >= 0)
            fracPart.append(s.constData() + dot + 1, s.size() - dot - 1);
    }
}

// A value held exactly as scaled / 10^scale.
struct Exact {
    qint64 Scaled;
    int Scale;
};

void exactDigitsOf(const Exact &x, int decimals, Digits &intPart, Digits &fracPart)
{
    // |scaled| as unsigned, so that the smallest value has a magnitude too
    quint64 n = x.Scaled < 0 ? 0 - quint64(x.Scaled) : quint64(x.Scaled);
    int scale = x.Scale;
    if (decimals < scale) { // rounded half away from zero
        quint64 div = 1;
        for (int k = decimals; k < scale; ++k)
            div *= 10;
        n = n / div + (2 * (n % div) >= div ? 1 : 0);
        scale = decimals;
    }
    splitDigits(n, decimals - scale, decimals, intPart, fracPart);
}
} // namespace

// Digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart)
{
    Digits ip, fp;
    digitsOf(value, decimals, ip, fp);
    intPart = QString(ip.constData(), ip.size());
    fracPart = QString(fp.constData(), fp.size());
}

void roundedDigits(qint64 scaled, int scale, int decimals, QString &intPart, QString &fracPart)
{
    Digits ip, fp;
    exactDigitsOf(Exact{scaled, scale}, decimals, ip, fp);
    intPart = QString(ip.constData(), ip.size());
    fracPart = QString(fp.constData(), fp.size());
}

QString groupDigits(const QString &digits, QChar sep)
{
    if (sep.isNull())
        return digits;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        const qsizetype rest = digits.size() - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            out += sep;
    }
    return out;
}

static QStringList splitSections(const QString &fmt)
{
    QStringList out{QString()};
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    return out;
}

static QString formatSection(const QString &fmt, double value, const FormatSettings &separators, const Exact *exact)
{
    // first pass: placeholders and flags
    int intPh = 0, firstZero = -1, fracPh = 0, lastFracZero = 0, expDigits = 0, zerosAfterLastComma = 0;
    bool seenDot = false, grouping = false, sci = false;
    QString expSign;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            i = end < 0 ? fmt.size() : end;
        } else if ((c == u'E' || c == u'e') && i + 1 < fmt.size() && (fmt.at(i + 1) == u'+' || fmt.at(i + 1) == u'-')
                   && !sci) {
            sci = true;
            expSign = fmt.at(i + 1);
            i += 2;
            while (i < fmt.size() && fmt.at(i) == u'0') {
                ++expDigits;
                ++i;
            }
            --i;
        } else if (sci) {
        } else if (c == u'0' || c == u'#') {
            if (seenDot) {
                ++fracPh;
                if (c == u'0')
                    lastFracZero = fracPh;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = intPh;
                ++intPh;
            }
        } else if (c == u'.' && !seenDot) {
            seenDot = true;
        } else if (c == u',') {
            grouping = true;
            if (!seenDot)
                zerosAfterLastComma = 0;
        }
        if (!seenDot && !sci && c == u'0')
            ++zerosAfterLastComma;
    }
    int exponent = 0;
    double v = std::fabs(value);
    if (sci && v != 0) {
        const int lead = qMax(intPh, 1);
        exponent = static_cast<int>(std::floor(std::log10(v))) - (lead - 1);
        v /= std::pow(10.0, exponent);
        if (std::round(v * tenTo(fracPh)) >= tenTo(lead + fracPh)) {
            v /= 10;
            ++exponent;
        }
    }
    Digits ip, fp;
    if (exact && !sci)
        exactDigitsOf(*exact, fracPh, ip, fp);
    else
        digitsOf(v, fracPh, ip, fp);
    if (ip.size() == 1 && ip[0] == u'0')
        ip.clear();
    int minInt = firstZero < 0 ? 0 : intPh - firstZero;
    if (grouping)
        minInt = qMin(minInt, zerosAfterLastComma); // "0,0" writes zero as "0": the comma marks grouping only
    if (ip.size() < minInt)
        ip.insert(ip.cbegin(), minInt - ip.size(), u'0');
    while (fp.size() > lastFracZero && !fp.isEmpty() && fp.back() == u'0')
        fp.removeLast();
    const QChar sep = grouping ? separators.ThousandSeparator : QChar();

    // Built in place and made a string once.
    QVarLengthArray<QChar, 64> out;
    auto add = [&out](QStringView text) { out.append(text.data(), text.size()); };
    const qsizetype L = ip.size();
    int k = 0, j = 0;
    bool dotDone = false;
    auto emitInt = [&](qsizetype i) {
        out.append(ip.at(i));
        const qsizetype rest = L - 1 - i;
        if (!sep.isNull() && rest > 0 && rest % 3 == 0)
            out.append(sep);
    };
    bool sciDone = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            add(QStringView(fmt).mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1));
            i = end < 0 ? fmt.size() : end;
        } else if (sci && !sciDone && (c == u'E' || c == u'e') && i + 1 < fmt.size()
                   && (fmt.at(i + 1) == u'+' || fmt.at(i + 1) == u'-')) {
            sciDone = true;
            out.append(c);
            if (exponent < 0)
                out.append(u'-');
            else if (expSign == u"+")
                out.append(u'+');
            add(QString::number(std::abs(exponent)).rightJustified(expDigits, u'0'));
            i += 2;
            while (i < fmt.size() && fmt.at(i) == u'0')
                ++i;
            --i;
        } else if ((c == u'0' || c == u'#') && !dotDone) {
            if (k == 0)
                for (qsizetype x = 0; x < L - intPh; ++x)
                    emitInt(x);
            const qsizetype idx = L - intPh + k;
            if (idx >= 0)
                emitInt(idx);
            ++k;
        } else if ((c == u'0' || c == u'#') && dotDone) {
            if (j < fp.size())
                out.append(fp.at(j));
            ++j;
        } else if (c == u'.' && !dotDone) {
            dotDone = true;
            if (k == 0) // ".00": the integer digits have no placeholder
                for (qsizetype x = 0; x < L; ++x)
                    emitInt(x);
            if (!fp.isEmpty())
                out.append(separators.DecimalSeparator);
        } else if (c == u',') {
        } else {
            out.append(c);
        }
    }
    return out.isEmpty() ? QString() : QString(out.constData(), out.size());
}

static QString formatValue(const QString &format, double value, const FormatSettings &separators, const Exact *exact)
{
    // Most patterns have a single section: nothing to split.
    const QStringList sections = format.contains(u';') ? splitSections(format) : QStringList();
    QString sec = sections.isEmpty() ? format : sections.at(0);
    bool minus = false;
    if (value < 0) {
        if (sections.size() > 1 && !sections.at(1).isEmpty())
            sec = sections.at(1);
        else
            minus = true;
    }
    if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        sec = sections.at(2);
    QString out = formatSection(sec, value, separators, exact);
    if (minus) {
        // "-0" is not written when the value rounds to zero
        bool anyNonZero = false;
        for (QChar c : out)
            if (c.isDigit() && c != u'0')
                anyNonZero = true;
        if (anyNonZero)
            out.prepend(u'-');
    }
    return out;
}

QString formatPattern(const QString &format, double value)
{
    return formatValue(format, value, FormatSettings::global(), nullptr);
}

QString formatPattern(const QString &format, double value, const FormatSettings &separators)
{
    return formatValue(format, value, separators, nullptr);
}

QString formatPattern(const QString &format, qint64 scaled, int scale)
{
    const Exact exact{scaled, scale};
    return formatValue(format, static_cast<double>(scaled) / std::pow(10.0, scale), FormatSettings::global(), &exact);
}

} // namespace FloatFormat
