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
