#include "ScriptFormat.h"

#include "DateTime.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "ScriptCurrency.h"
#include "ScriptError.h"

#include <QRegularExpression>

#include <cmath>

namespace {
const char16_t *const kShortMonths[] = {u"Oca", u"Şub", u"Mar", u"Nis", u"May", u"Haz",
                                        u"Tem", u"Ağu", u"Eyl", u"Eki", u"Kas", u"Ara"};
const char16_t *const kLongMonths[] = {u"Ocak",    u"Şubat",  u"Mart",   u"Nisan", u"Mayıs", u"Haziran",
                                       u"Temmuz",  u"Ağustos", u"Eylül", u"Ekim",  u"Kasım", u"Aralık"};
// Sunday first, as DayOfWeek counts
const char16_t *const kShortDays[] = {u"Paz", u"Pzt", u"Sal", u"Çar", u"Per", u"Cum", u"Cmt"};
// the texts of the locale for "ampm"
const char16_t *const kTimeAm = u"ÖÖ";
const char16_t *const kTimePm = u"ÖS";
const char16_t *const kLongDays[] = {u"Pazar", u"Pazartesi", u"Salı", u"Çarşamba", u"Perşembe", u"Cuma", u"Cumartesi"};

QChar decimalSep() { return FormatSettings::global().DecimalSeparator; }
QChar thousandSep() { return FormatSettings::global().ThousandSeparator; }

int weekday(const QDate &d) { return d.dayOfWeek() % 7; } // Sunday = 0

} // namespace

QString TScriptFloatFormat::operator()(double value) const
{
    if (!std::isfinite(value) || FEmpty)
        return scriptFloatToStr(value);
    return FPattern.format(value);
}

void TScriptFloatFormat::operator()(double value, QString &out) const
{
    if (!std::isfinite(value) || FEmpty)
        out = scriptFloatToStr(value);
    else
        FPattern.format(value, out);
}

QString scriptFormatFloat(const QString &format, double value)
{
    return TScriptFloatFormat(format)(value);
}

QString scriptFormatFloat(const QString &format, const TScriptValue &value)
{
    if (value.isCurrency() && !format.isEmpty())
        return FloatFormat::formatPattern(format, value.rawInt(), ScriptCurrency::kDecimals);
    return scriptFormatFloat(format, value.toFloat());
}

QString scriptFormatDateTime(const QString &format, double value)
{
    const QDateTime dt = DateTimeConv::toDateTime(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString fmt = format.isEmpty() ? QStringLiteral("c") : format;
    QString out;
    bool lastWasHour = false;
    auto count = [&](qsizetype i, QChar c) {
        qsizetype n = 0;
        while (i + n < fmt.size() && fmt.at(i + n).toUpper() == c)
            ++n;
        return n;
    };
    const bool hasAmPm = fmt.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || fmt.contains(QLatin1String("a/p"), Qt::CaseInsensitive) || fmt.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < fmt.size();) {
        const QChar c = fmt.at(i);
        const QChar u = c.toUpper();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = fmt.indexOf(c, i + 1);
            out += fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        // "am/pm" and "a/p" write their own letters, in the case the format gives
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? fmt.mid(i, 2) : fmt.mid(i + 3, 2);
            i += 5;
            continue;
        }
        if (fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? fmt.at(i) : fmt.at(i + 2);
            i += 3;
            continue;
        }
        if (fmt.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += QString::fromUtf16(t.hour() < 12 ? kTimeAm : kTimePm);
            i += 4;
            continue;
        }
        if (u == u'C') {
            out += d.toString(QStringLiteral("dd.MM.yyyy"));
            if (t.msecsSinceStartOfDay() != 0)
                out += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
            ++i;
            continue;
        }
        const qsizetype n = count(i, u);
        if (u == u'D') {
            switch (n) {
            case 1: out += QString::number(d.day()); break;
            case 2: out += QString::number(d.day()).rightJustified(2, u'0'); break;
            case 3: out += QString::fromUtf16(kShortDays[weekday(d)]); break;
            case 4: out += QString::fromUtf16(kLongDays[weekday(d)]); break;
            case 5: out += d.toString(QStringLiteral("dd.MM.yyyy")); break;
            default:
                out += QStringLiteral("%1 %2 %3 %4").arg(d.day()).arg(QString::fromUtf16(kLongMonths[d.month() - 1]))
                           .arg(d.year()).arg(QString::fromUtf16(kLongDays[weekday(d)]));
            }
            i += qMin<qsizetype>(n, 6);
            lastWasHour = false;
        } else if (u == u'M') {
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
            } else {
                switch (n) {
                case 1: out += QString::number(d.month()); break;
                case 2: out += QString::number(d.month()).rightJustified(2, u'0'); break;
                case 3: out += QString::fromUtf16(kShortMonths[d.month() - 1]); break;
                default: out += QString::fromUtf16(kLongMonths[d.month() - 1]);
                }
            }
            i += qMin<qsizetype>(n, 4);
            lastWasHour = false;
        } else if (u == u'Y') {
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0')
                          : QString::number(d.year()).rightJustified(4, u'0');
            i += n;
            lastWasHour = false;
        } else if (u == u'H') {
            int h = t.hour();
            if (hasAmPm) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : QString::number(h).rightJustified(2, u'0');
            i += qMin<qsizetype>(n, 2);
            lastWasHour = true;
        } else if (u == u'N') {
            out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
            i += qMin<qsizetype>(n, 2);
            lastWasHour = false;
        } else if (u == u'S') {
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
            i += qMin<qsizetype>(n, 2);
            lastWasHour = false;
        } else if (u == u'Z') {
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            i += qMin<qsizetype>(n, 3);
        } else if (u == u'T') {
            out += t.toString(n >= 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
            i += qMin<qsizetype>(n, 2);
        } else if (c == u'/') {
            out += u'.';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool scriptTryStrToDateTime(const QString &text, double &out)
{
    const QString s = text.trimmed();
    const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    const QStringList dp = parts.at(0).split(QRegularExpression(QStringLiteral("[./-]")));
    QDate date;
    int firstTime = 0;
    if (dp.size() == 3) {
        bool ok1, ok2, ok3;
        int dd = dp.at(0).toInt(&ok1), mm = dp.at(1).toInt(&ok2), yy = dp.at(2).toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (dp.at(2).size() <= 2)
            yy += yy < 50 ? 2000 : 1900;
        date = QDate(yy, mm, dd);
        if (!date.isValid())
            return false;
        firstTime = 1;
    } else if (parts.size() == 1 && parts.at(0).contains(u':')) {
        date = QDate(1899, 12, 30);
    } else {
        return false;
    }
    QTime time(0, 0);
    if (firstTime < parts.size()) {
        const QStringList tp = parts.at(firstTime).split(u':');
        if (tp.size() < 2 || tp.size() > 3)
            return false;
        bool ok1, ok2, ok3 = true;
        const int h = tp.at(0).toInt(&ok1), m = tp.at(1).toInt(&ok2), sec = tp.size() > 2 ? tp.at(2).toInt(&ok3) : 0;
        time = QTime(h, m, sec);
        if (!ok1 || !ok2 || !ok3 || !time.isValid())
            return false;
    }
    out = DateTimeConv::fromDateTime(QDateTime(date, time));
    return true;
}

QString scriptFormat(const QString &format, const TScriptValueList &args)
{
    QString out;
    qsizetype argIndex = 0;
    auto nextArg = [&]() -> const TScriptValue & {
        if (argIndex >= args.size())
            throw EScriptError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format),
                               QStringLiteral("EConvertError"));
        return args.at(argIndex++);
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        ++i;
        if (i < format.size() && format.at(i) == u'%') {
            out += u'%';
            continue;
        }
        auto readNum = [&](int &v) {
            if (i < format.size() && format.at(i) == u'*') {
                v = static_cast<int>(nextArg().toInt());
                ++i;
                return true;
            }
            const qsizetype s = i;
            while (i < format.size() && format.at(i).isDigit())
                ++i;
            if (i == s)
                return false;
            v = format.mid(s, i - s).toInt();
            return true;
        };
        bool left = false;
        int width = -1, prec = -1, num = -1;
        const qsizetype save = i;
        if (readNum(num) && i < format.size() && format.at(i) == u':') {
            argIndex = num;
            ++i;
        } else {
            i = save;
        }
        if (i < format.size() && format.at(i) == u'-') {
            left = true;
            ++i;
        }
        readNum(width);
        if (i < format.size() && format.at(i) == u'.') {
            ++i;
            if (!readNum(prec))
                prec = 0;
        }
        if (i >= format.size())
            throw EScriptError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format),
                               QStringLiteral("EConvertError"));
        const QChar conv = format.at(i).toLower();
        const TScriptValue &a = nextArg();
        QString s;
        auto badArg = [&]() {
            throw EScriptError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format),
                               QStringLiteral("EConvertError"));
        };
        if (conv == u'd' || conv == u'u') {
            if (a.type() != TScriptType::Integer && a.type() != TScriptType::Boolean && !a.isObject())
                badArg();
            const qint64 v = a.toInt();
            s = QString::number(v < 0 ? -v : v);
            if (prec > 0)
                s = s.rightJustified(prec, u'0');
            if (v < 0)
                s.prepend(u'-');
        } else if (conv == u'x') {
            if (a.type() != TScriptType::Integer)
                badArg();
            s = QString::number(static_cast<quint64>(a.toInt()), 16).toUpper();
            if (prec > 0)
                s = s.rightJustified(prec, u'0');
        } else if (conv == u'f' || conv == u'n' || conv == u'm' || conv == u'e' || conv == u'g') {
            if (!a.isNumeric())
                badArg();
            const double v = a.toFloat();
            if (conv == u'e') {
                s = QString::number(v, 'E', prec < 0 ? 15 : qMax(prec - 1, 0));
                const qsizetype e = s.indexOf(u'E');
                if (e >= 0) {
                    const QString mant = s.left(e), ex = s.mid(e + 1);
                    const QChar sign = ex.at(0);
                    s = mant + u'E' + sign + ex.mid(1).rightJustified(3, u'0');
                }
                s.replace(u'.', decimalSep());
            } else if (conv == u'g') {
                s = scriptFloatToStr(v);
            } else {
                QString ip, fp;
                if (a.isCurrency()) // its exact digits
                    FloatFormat::roundedDigits(a.rawInt(), ScriptCurrency::kDecimals, prec < 0 ? 2 : prec, ip, fp);
                else
                    FloatFormat::roundedDigits(v, prec < 0 ? 2 : prec, ip, fp);
                if (conv != u'f')
                    ip = FloatFormat::groupDigits(ip, thousandSep());
                s = ip + (fp.isEmpty() ? QString() : QString(decimalSep()) + fp);
                if (v < 0 && (ip.contains(QRegularExpression(QStringLiteral("[1-9]")))
                              || fp.contains(QRegularExpression(QStringLiteral("[1-9]")))))
                    s.prepend(u'-');
            }
        } else if (conv == u's') {
            if (!a.isString() && a.type() != TScriptType::Empty)
                badArg();
            s = a.toString();
            if (prec >= 0)
                s = s.left(prec);
        } else if (conv == u'p') {
            s = QString::number(a.toHandle(), 16).toUpper().rightJustified(8, u'0');
        } else {
            badArg();
        }
        if (width > s.size())
            s = left ? s.leftJustified(width) : s.rightJustified(width);
        out += s;
    }
    return out;
}
