#include "ImportScript.h"

#include "KvError.h"
#include "ServerDialect.h"
#include "SqlLiteral.h"

#include <cmath>

namespace {
// 01.01.0001 and 31.12.9999 23:59:59.999 as day numbers.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;
} // namespace

namespace ImportSql {

QDateTime checkedDateTime(TDateTime value, const QString &what)
{
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay)
        throw KvSqlValueError(QStringLiteral("Geçersiz tarih (%1): %2").arg(what).arg(value));
    return DateTimeConv::toDateTime(value);
}

QString checkedDay(TDateTime value, const QString &what)
{
    return SqlLiteral::date(checkedDateTime(value, what).date());
}

QString formatDateTime(const QString &format, const QDateTime &t)
{
    struct Token {
        const char *text;
        QString (*make)(const QDateTime &);
    };
    static const Token tokens[] = {
        {"yyyy", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.date().year(), 4, 10, QChar(u'0')); }},
        {"zzz", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.time().msec(), 3, 10, QChar(u'0')); }},
        {"dd", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.date().day(), 2, 10, QChar(u'0')); }},
        {"mm", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.date().month(), 2, 10, QChar(u'0')); }},
        {"hh", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.time().hour(), 2, 10, QChar(u'0')); }},
        {"nn", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.time().minute(), 2, 10, QChar(u'0')); }},
        {"ss", [](const QDateTime &v) { return QStringLiteral("%1").arg(v.time().second(), 2, 10, QChar(u'0')); }},
    };
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        bool matched = false;
        for (const Token &token : tokens) {
            const QLatin1String text(token.text);
            if (format.mid(i, text.size()).compare(text, Qt::CaseInsensitive) == 0) {
                out += token.make(t);
                i += text.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += format.at(i++);
    }
    return out;
}

QString dateTime(SqlDialect dialect, const QDateTime &t, const QString &mssqlFormat)
{
    if (dialect == SqlDialect::MSSQL)
        return u'\'' + formatDateTime(mssqlFormat, t) + u'\'';
    return SqlLiteral::dateTime(dialect, QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second())));
}

QDateTime toMinute(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

InsertLayout compactLayout(InsertLayout::Form form)
{
    InsertLayout l;
    l.form = form;
    l.select = QStringLiteral("  SELECT ");
    l.values = QStringLiteral("  VALUES(");
    l.valueSeparator = QStringLiteral(",");
    return l;
}

QStringList CursorBlock::lines() const
{
    const QString cursor = SqlLiteral::identifier(name);
    QStringList out;
    out << QStringLiteral("Declare ") + cursor + QStringLiteral(" CURSOR READ_ONLY FAST_FORWARD")
        << QStringLiteral("  FOR") << query << QStringLiteral("Open ") + cursor
        << QStringLiteral("FETCH NEXT FROM ") + cursor + QStringLiteral(" INTO ") + into.join(QStringLiteral(", "))
        << QStringLiteral("IF @@fetch_status = 0") << QStringLiteral("BEGIN") << found << QStringLiteral("END")
        << QStringLiteral("CLOSE ") + cursor << QStringLiteral("DEALLOCATE ") + cursor;
    return out;
}

} // namespace ImportSql

void ImportScript::dateFormat(const QString &line)
{
    if (mssql())
        FLines << line;
}

void ImportScript::mssqlOnly(const QString &line)
{
    if (mssql())
        FLines << line;
}

void ImportScript::statement(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        FLines << (!mssql() && i == lines.size() - 1 ? lines.at(i) + u';' : lines.at(i));
}

QString ImportScript::ownText(const QString &value) const
{
    return text(ServerDialect::of(FDialect).ownTableText(value));
}

QString ScriptText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString SafeFileNameComponent(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) ? QChar(u'_') : c;
    // No ".." anywhere and no name made only of dots: the name stays one
    // entry of its folder.
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (out == QStringLiteral("."))
        out = QStringLiteral("_");
    if (out.trimmed().isEmpty())
        out = QStringLiteral("SAYIM");
    return out;
}
