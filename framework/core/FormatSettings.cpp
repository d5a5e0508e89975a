#include "FormatSettings.h"

#include <QLocale>

#include <cmath>

FormatSettings &FormatSettings::global()
{
    static FormatSettings settings = [] {
        const QLocale locale = QLocale::system();
        FormatSettings s;
        s.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
        s.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
        return s;
    }();
    return settings;
}

FormatSettings &FormatSettings::display()
{
    static FormatSettings settings{u',', u'.'};
    return settings;
}

QString FormatSettings::formatFloat(double value, int decimals) const
{
    QString text = QString::number(value, 'f', decimals);
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    if (!ThousandSeparator.isNull()) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, ThousandSeparator);
    }
    return sign + whole + (fraction.isEmpty() ? QString() : QString(DecimalSeparator) + fraction);
}

bool FormatSettings::tryParseFloat(const QString &text, double &value) const
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (DecimalSeparator != u'.') {
        // A "." in text meant for another separator is not a number here.
        if (t.contains(u'.') && DecimalSeparator != u'.')
            return false;
        t.replace(DecimalSeparator, u'.');
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

namespace {
// Digits, grouped in threes by `group` when it is not null: the digits alone;
// empty when the text is not of that form.
QString wholeDigits(QStringView text, QChar group)
{
    QString digits;
    int run = 0;
    bool grouped = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
            ++run;
        } else if (!group.isNull() && c == group) {
            // The first group holds one to three digits, every later one three.
            if (run == 0 || (grouped ? run != 3 : run > 3))
                return QString();
            grouped = true;
            run = 0;
        } else {
            return QString();
        }
    }
    if (grouped && run != 3)
        return QString();
    return digits.isEmpty() && !text.isEmpty() ? QString() : digits;
}

bool onlyDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The parts of a typed text that reads two ways; false for any other text.
bool twoWays(const FormatSettings &fs, QStringView text, bool &negative, QStringView &whole, QStringView &fraction)
{
    const QChar own = fs.DecimalSeparator.isNull() ? QChar(u'.') : fs.DecimalSeparator;
    // Where "." groups no thousands, or is the decimal separator itself, it
    // has one meaning.
    if (own == u'.' || fs.ThousandSeparator != u'.')
        return false;
    QStringView t = text.trimmed();
    negative = !t.isEmpty() && t.front() == u'-';
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.mid(1);
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0 || t.contains(own) || t.lastIndexOf(u'.') != dot)
        return false;
    whole = t.left(dot);
    fraction = t.mid(dot + 1);
    // "0.500" and ".500" group nothing: a first group is never 0 or empty.
    return whole.size() >= 1 && whole.size() <= 3 && whole.front() != u'0' && onlyDigits(whole)
           && fraction.size() == 3 && onlyDigits(fraction);
}
} // namespace

bool FormatSettings::readsTwoWays(const QString &text) const
{
    bool negative = false;
    QStringView whole, fraction;
    return twoWays(*this, text, negative, whole, fraction);
}

QString FormatSettings::entryRefusal(const QString &text) const
{
    bool negative = false;
    QStringView whole, fraction;
    if (!twoWays(*this, text, negative, whole, fraction))
        return notANumber(text);
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString first = sign + whole.toString();
    const QString thousands = first + fraction.toString();
    const QString grouped = first + ThousandSeparator + fraction.toString() + DecimalSeparator + QStringLiteral("00");
    QString decimals = fraction.toString();
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    const QString point = decimals.isEmpty() ? first : first + DecimalSeparator + decimals;
    return QStringLiteral("\"%1\" iki ayrı tutar olarak okunabilir: %2 ya da %3. "
                          "%2 için \"%2\" veya \"%4\", %3 için \"%3\" yazın.")
        .arg(text.trimmed(), thousands, point, grouped);
}

QString FormatSettings::notANumber(const QString &typed) const
{
    const QChar own = DecimalSeparator.isNull() ? QChar(u'.') : DecimalSeparator;
    const QString plain = u'"' + QStringLiteral("1234") + own + QStringLiteral("56") + u'"';
    const QString example = ThousandSeparator.isNull() || ThousandSeparator == own
                                ? plain
                                : plain + QStringLiteral(" ya da \"1") + ThousandSeparator + QStringLiteral("234") + own
                                      + QStringLiteral("56\"");
    return QStringLiteral("\"%1\" bir sayı değil. Tutarı rakamlarla, %2 gibi yazın.").arg(typed.trimmed(), example);
}

bool FormatSettings::tryParseEntry(const QString &text, double &value) const
{
    if (readsTwoWays(text))
        return false;
    // Two groups or more of a whole amount have one reading, whichever
    // separator the person writes the point with: "1.234.567".
    QStringView t = QStringView(text).trimmed();
    const bool negative = !t.isEmpty() && t.front() == u'-';
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.mid(1);
    const QChar own = DecimalSeparator.isNull() ? QChar(u'.') : DecimalSeparator;
    if (!ThousandSeparator.isNull() && ThousandSeparator != own && !t.contains(own) && t.count(ThousandSeparator) >= 2) {
        // No first group is 0: "0.123.456" groups nothing.
        const QString whole = t.front() == u'0' ? QString() : wholeDigits(t, ThousandSeparator);
        bool ok = false;
        const double v = QLocale::c().toDouble(whole, &ok);
        if (whole.isEmpty() || !ok || !std::isfinite(v))
            return false;
        value = negative ? -v : v;
        return true;
    }
    return tryParseWritten(text, value);
}

bool FormatSettings::tryParseWritten(const QString &text, double &value) const
{
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    const QChar own = DecimalSeparator.isNull() ? QChar(u'.') : DecimalSeparator;
    // The program's own decimal separator, with grouping; otherwise "." as
    // the decimal point, and then no grouping, since "." may be the
    // thousands separator itself.
    const QChar point = t.contains(own) ? own : QChar(u'.');
    const QChar group = point == own && ThousandSeparator != point ? ThousandSeparator : QChar();
    const qsizetype at = t.indexOf(point);
    const QStringView wholeText = at < 0 ? t : t.left(at);
    const QStringView fraction = at < 0 ? QStringView() : t.mid(at + 1);
    const QString whole = wholeDigits(wholeText, group);
    if ((whole.isEmpty() && !wholeText.isEmpty()) || !onlyDigits(fraction) || whole.size() + fraction.size() == 0)
        return false;
    bool ok = false;
    const QString number = (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.'
                           + (fraction.isEmpty() ? QStringLiteral("0") : fraction.toString());
    const double v = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

QString FormatSettings::entryText(double value) const
{
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) {
        // Very large or very small: written out, since no exponent is read back.
        text = QString::number(value, 'f', 15);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    text.replace(u'.', DecimalSeparator.isNull() ? QChar(u'.') : DecimalSeparator);
    return text;
}

void SwitchToDotSeparators(bool &changed, QChar &thousand, QChar &decimal)
{
    if (changed)
        return;
    FormatSettings &fs = FormatSettings::global();
    thousand = fs.ThousandSeparator;
    decimal = fs.DecimalSeparator;
    fs.ThousandSeparator = QChar();
    fs.DecimalSeparator = u'.';
    changed = true;
}

void RestoreSeparators(bool &changed, QChar thousand, QChar decimal)
{
    if (!changed)
        return;
    FormatSettings &fs = FormatSettings::global();
    fs.ThousandSeparator = thousand;
    fs.DecimalSeparator = decimal;
    changed = false;
}
