#include "FloatFormat.h"

#include "FormatSettings.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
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
    // At most 20 digits; the zeros after them and the places asked for beyond them are zeros.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    const int len = qMax(zeros + count, decimals + 1);
    auto digit = [&](int fromRight) {
        const int k = fromRight - zeros;
        return QLatin1Char(k >= 0 && k < count ? digits[k] : '0');
    };
    intPart.resize(len - decimals);
    fracPart.resize(decimals);
    QChar *ip = intPart.data();
    for (int i = 0; i < len - decimals; ++i)
        ip[i] = digit(len - 1 - i);
    QChar *fp = fracPart.data();
    for (int i = 0; i < decimals; ++i)
        fp[i] = digit(decimals - 1 - i);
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

// The placeholders and flags of a section, read once.
Pattern::Section::Section(const QString &fmt) : Text(fmt)
{
    bool seenDot = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            i = end < 0 ? fmt.size() : end;
        } else if ((c == u'E' || c == u'e') && i + 1 < fmt.size() && (fmt.at(i + 1) == u'+' || fmt.at(i + 1) == u'-')
                   && !Sci) {
            Sci = true;
            ExpSign = fmt.at(i + 1);
            i += 2;
            while (i < fmt.size() && fmt.at(i) == u'0') {
                ++ExpDigits;
                ++i;
            }
            --i;
        } else if (Sci) {
        } else if (c == u'0' || c == u'#') {
            if (seenDot) {
                ++FracPh;
                if (c == u'0')
                    LastFracZero = FracPh;
            } else {
                if (c == u'0' && FirstZero < 0)
                    FirstZero = IntPh;
                ++IntPh;
            }
        } else if (c == u'.' && !seenDot) {
            seenDot = true;
        } else if (c == u',') {
            Grouping = true;
            if (!seenDot)
                ZerosAfterLastComma = 0;
        }
        if (!seenDot && !Sci && c == u'0')
            ++ZerosAfterLastComma;
    }
    // Placeholders, commas and one point only ("#,##0.00"): the digits are
    // written as they come, with no text between them.
    qsizetype dots = 0;
    Simple = true;
    for (const QChar c : fmt) {
        if (c == u'.')
            ++dots;
        else if (c != u'#' && c != u'0' && c != u',')
            Simple = false;
    }
    Simple = Simple && dots <= 1 && (IntPh > 0 || dots == 1);
}

void Pattern::Section::format(double value, const FormatSettings &separators, const Exact *exact, QString &out) const
{
    const QString &fmt = Text;
    int exponent = 0;
    double v = std::fabs(value);
    if (Sci && v != 0) {
        const int lead = qMax(IntPh, 1);
        exponent = static_cast<int>(std::floor(std::log10(v))) - (lead - 1);
        v /= std::pow(10.0, exponent);
        if (std::round(v * tenTo(FracPh)) >= tenTo(lead + FracPh)) {
            v /= 10;
            ++exponent;
        }
    }
    Digits ip, fp;
    if (exact && !Sci)
        exactDigitsOf(*exact, FracPh, ip, fp);
    else
        digitsOf(v, FracPh, ip, fp);
    if (ip.size() == 1 && ip[0] == u'0')
        ip.clear();
    int minInt = FirstZero < 0 ? 0 : IntPh - FirstZero;
    if (Grouping)
        minInt = qMin(minInt, ZerosAfterLastComma); // "0,0" writes zero as "0": the comma marks grouping only
    if (ip.size() < minInt)
        ip.insert(ip.cbegin(), minInt - ip.size(), u'0');
    while (fp.size() > LastFracZero && !fp.isEmpty() && fp.back() == u'0')
        fp.removeLast();
    const QChar sep = Grouping ? separators.ThousandSeparator : QChar();
    if (Simple) {
        const qsizetype L = ip.size(), groups = sep.isNull() || L == 0 ? 0 : (L - 1) / 3;
        if (L == 0 && fp.isEmpty()) {
            out = QString();
            return;
        }
        out.resize(L + groups + (fp.isEmpty() ? 0 : 1 + fp.size()));
        QChar *o = out.data();
        for (qsizetype i = 0; i < L; ++i) {
            *o++ = ip[i];
            const qsizetype rest = L - 1 - i;
            if (groups && rest > 0 && rest % 3 == 0)
                *o++ = sep;
        }
        if (!fp.isEmpty()) {
            *o++ = separators.DecimalSeparator;
            for (const QChar d : fp)
                *o++ = d;
        }
        return;
    }

    // Built in place and made a string once.
    QVarLengthArray<QChar, 64> text;
    auto add = [&text](QStringView part) { text.append(part.data(), part.size()); };
    const qsizetype L = ip.size();
    int k = 0, j = 0;
    bool dotDone = false;
    auto emitInt = [&](qsizetype i) {
        text.append(ip.at(i));
        const qsizetype rest = L - 1 - i;
        if (!sep.isNull() && rest > 0 && rest % 3 == 0)
            text.append(sep);
    };
    bool sciDone = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            add(QStringView(fmt).mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1));
            i = end < 0 ? fmt.size() : end;
        } else if (Sci && !sciDone && (c == u'E' || c == u'e') && i + 1 < fmt.size()
                   && (fmt.at(i + 1) == u'+' || fmt.at(i + 1) == u'-')) {
            sciDone = true;
            text.append(c);
            if (exponent < 0)
                text.append(u'-');
            else if (ExpSign == u'+')
                text.append(u'+');
            add(QString::number(std::abs(exponent)).rightJustified(ExpDigits, u'0'));
            i += 2;
            while (i < fmt.size() && fmt.at(i) == u'0')
                ++i;
            --i;
        } else if ((c == u'0' || c == u'#') && !dotDone) {
            if (k == 0)
                for (qsizetype x = 0; x < L - IntPh; ++x)
                    emitInt(x);
            const qsizetype idx = L - IntPh + k;
            if (idx >= 0)
                emitInt(idx);
            ++k;
        } else if ((c == u'0' || c == u'#') && dotDone) {
            if (j < fp.size())
                text.append(fp.at(j));
            ++j;
        } else if (c == u'.' && !dotDone) {
            dotDone = true;
            if (k == 0) // ".00": the integer digits have no placeholder
                for (qsizetype x = 0; x < L; ++x)
                    emitInt(x);
            if (!fp.isEmpty())
                text.append(separators.DecimalSeparator);
        } else if (c == u',') {
        } else {
            text.append(c);
        }
    }
    if (text.isEmpty()) {
        out = QString();
        return;
    }
    out.resize(text.size());
    std::copy(text.constData(), text.constData() + text.size(), out.data());
}

Pattern::Pattern(const QString &format)
{
    // Most patterns have a single section: nothing to split.
    if (!format.contains(u';')) {
        FSections.emplace_back(format);
        return;
    }
    const QStringList sections = splitSections(format);
    for (const QString &s : sections)
        FSections.emplace_back(s);
    FSplit = true;
}

QString Pattern::format(double value) const
{
    return format(value, FormatSettings::global(), nullptr);
}

QString Pattern::format(double value, const FormatSettings &separators) const
{
    return format(value, separators, nullptr);
}

QString Pattern::format(qint64 scaled, int scale) const
{
    const Exact exact{scaled, scale};
    return format(static_cast<double>(scaled) / std::pow(10.0, scale), FormatSettings::global(), &exact);
}

void Pattern::format(double value, QString &out) const
{
    format(value, FormatSettings::global(), nullptr, out);
}

QString Pattern::format(double value, const FormatSettings &separators, const Exact *exact) const
{
    QString out;
    format(value, separators, exact, out);
    return out;
}

void Pattern::format(double value, const FormatSettings &separators, const Exact *exact, QString &out) const
{
    const Section *sec = &FSections.front();
    bool minus = false;
    if (value < 0) {
        if (FSplit && FSections.size() > 1 && !FSections[1].Text.isEmpty())
            sec = &FSections[1];
        else
            minus = true;
    }
    if (value == 0 && FSplit && FSections.size() > 2 && !FSections[2].Text.isEmpty())
        sec = &FSections[2];
    sec->format(value, separators, exact, out);
    if (minus) {
        // "-0" is not written when the value rounds to zero
        bool anyNonZero = false;
        for (QChar c : out)
            if (c.isDigit() && c != u'0')
                anyNonZero = true;
        if (anyNonZero)
            out.prepend(u'-');
    }
}

QString formatPattern(const QString &format, double value)
{
    return Pattern(format).format(value);
}

QString formatPattern(const QString &format, double value, const FormatSettings &separators)
{
    return Pattern(format).format(value, separators);
}

QString formatPattern(const QString &format, qint64 scaled, int scale)
{
    return Pattern(format).format(scaled, scale);
}

} // namespace FloatFormat
