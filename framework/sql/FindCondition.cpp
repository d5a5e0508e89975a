#include "FindCondition.h"

#include "FormatSettings.h"
#include "KvError.h"

#include <QRegularExpression>

#include <cmath>

int FindFieldKind(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString:
        return 0;
    case ftMemo: case ftFmtMemo: case ftWideMemo:
        return 1;
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd:
        return 2;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return 3;
    case ftBoolean:
        return 4;
    default:
        return -1;
    }
}

namespace {
struct OperatorText {
    TFindOperator op;
    const char *code;
    const char *caption;
};
const OperatorText kOperators[] = {
    {TFindOperator::BeginsWith, "BEGINS", "Başlar"},   {TFindOperator::EndsWith, "ENDS", "Biter"},
    {TFindOperator::Contains, "CONTAINS", "İçerir"},    {TFindOperator::NotContains, "NOTCONTAINS", "İçermez"},
    {TFindOperator::Equal, "EQUAL", "Eşittir"},          {TFindOperator::NotEqual, "NOTEQUAL", "Farklıdır"},
    {TFindOperator::IsNull, "NULL", "Boş"},              {TFindOperator::IsNotNull, "NOTNULL", "Dolu"},
    {TFindOperator::Greater, "GREATER", "Büyük"},        {TFindOperator::Less, "LESS", "Küçük"},
};

bool isTextual(TFieldType type)
{
    switch (type) {
    case ftString: case ftDate: case ftTime: case ftDateTime: case ftMemo: case ftFmtMemo: case ftFixedChar:
    case ftWideString: case ftTimeStamp: case ftWideMemo:
        return true;
    default:
        return false;
    }
}

bool isNumber(TFieldType type)
{
    return FindFieldKind(type) == 2;
}

bool isTrue(const QString &value)
{
    const QString v = value.trimmed();
    return v == QLatin1String("1") || v.startsWith(u'T') || v.startsWith(u't');
}
} // namespace

namespace FindCondition {

QString Code(TFindOperator op)
{
    for (const OperatorText &o : kOperators)
        if (o.op == op)
            return QString::fromLatin1(o.code);
    return QString();
}

TFindOperator FromCode(const QString &code)
{
    for (const OperatorText &o : kOperators)
        if (code.compare(QLatin1String(o.code), Qt::CaseInsensitive) == 0)
            return o.op;
    return TFindOperator::Equal;
}

QString Caption(TFindOperator op)
{
    for (const OperatorText &o : kOperators)
        if (o.op == op)
            return QString::fromUtf8(o.caption);
    return QString();
}

QList<TFindOperator> Operators()
{
    QList<TFindOperator> list;
    for (const OperatorText &o : kOperators)
        list << o.op;
    return list;
}

bool NumberLiteral(const QString &typed, QString &sql)
{
    // As every number is typed: "1250,5", "1.250,5" or "1250.5".
    double v = 0;
    if (!FormatSettings::display().tryParseEntry(typed, v))
        return false;
    const bool whole = v == std::trunc(v) && std::fabs(v) < 9.0e15;
    sql = whole ? SqlLiteral::integer(qint64(v)) : SqlLiteral::number(v);
    return true;
}

QString Row(SqlDialect dialect, const QString &like, const QString &field, TFieldType type, TFindOperator op,
            const QString &value)
{
    using Op = TFindOperator;
    if (value.isEmpty() || op == Op::IsNull || op == Op::IsNotNull) {
        if (op == Op::IsNull)
            return field + QStringLiteral(" IS NULL");
        if (op == Op::IsNotNull)
            return field + QStringLiteral(" IS NOT NULL");
        return QString();
    }
    if (isTextual(type)) {
        const QString l = u' ' + like + u' ';
        switch (op) {
        case Op::BeginsWith:
            return field + l + SqlLiteral::text(dialect, value + u'%');
        case Op::EndsWith:
            return field + l + SqlLiteral::text(dialect, u'%' + value);
        case Op::Contains:
            return field + l + SqlLiteral::text(dialect, u'%' + value + u'%');
        case Op::NotContains:
            return field + QStringLiteral(" Not ") + like + u' ' + SqlLiteral::text(dialect, u'%' + value + u'%');
        case Op::NotEqual:
            return field + QStringLiteral(" <> ") + SqlLiteral::text(dialect, value);
        case Op::Greater:
            return field + QStringLiteral(" > ") + SqlLiteral::text(dialect, value);
        case Op::Less:
            return field + QStringLiteral(" < ") + SqlLiteral::text(dialect, value);
        default:
            return field + QStringLiteral(" = ") + SqlLiteral::text(dialect, value);
        }
    }
    if (isNumber(type)) {
        QString number;
        if (!NumberLiteral(value, number))
            throw KvConfigError(FormatSettings::display().entryRefusal(value));
        switch (op) {
        case Op::BeginsWith:
        case Op::Less:
            return field + QStringLiteral(" < ") + number;
        case Op::EndsWith:
        case Op::Greater:
            return field + QStringLiteral(" > ") + number;
        case Op::NotContains:
        case Op::NotEqual:
            return field + QStringLiteral(" <> ") + number;
        default:
            return field + QStringLiteral(" = ") + number;
        }
    }
    if (type == ftBoolean)
        return field + QStringLiteral(" = ") + SqlLiteral::boolean(dialect, isTrue(value));
    return QString();
}

QString Parameter(SqlDialect dialect, const QString &like, TFieldType type, const QString &line)
{
    if (isTextual(type))
        return like + u' ' + SqlLiteral::text(dialect, u'%' + line + u'%');
    if (isNumber(type)) {
        static const QRegularExpression comparison(QStringLiteral("^\\s*(<=|>=|<>|=|<|>)?\\s*(.*)$"));
        const QRegularExpressionMatch m = comparison.match(line);
        QString number;
        if (!NumberLiteral(m.captured(2), number))
            throw KvConfigError(FormatSettings::display().readsTwoWays(m.captured(2))
                                    ? FormatSettings::display().entryRefusal(m.captured(2))
                                    : FormatSettings::display().notANumber(line));
        const QString op = m.captured(1).isEmpty() ? QStringLiteral("=") : m.captured(1);
        return op + u' ' + number;
    }
    if (type == ftBoolean)
        return QStringLiteral(" = ") + SqlLiteral::boolean(dialect, isTrue(line));
    // No other type takes free text: it would go into the statement as it stands.
    return QString();
}

} // namespace FindCondition
