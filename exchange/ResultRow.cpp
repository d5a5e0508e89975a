#include "ResultRow.h"

#include "KvError.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

ResultRow::ResultRow(const DbResult &result) : FResult(&result), FColumnsId(newColumnsId()) {}

ResultRow::ResultRow(const DbRow &row) : FCurrent(&row), FColumnsId(newColumnsId()) {}

int ResultRow::lookUp(const char *name) const
{
    for (std::size_t i = 0; i < FLookedUp.size(); ++i)
        if (FLookedUp[i].first == name) {
            FNext = i + 1;
            return FLookedUp[i].second;
        }
    for (std::size_t i = 0; i < FLookedUp.size(); ++i)
        if (std::strcmp(FLookedUp[i].first, name) == 0) {
            FNext = i + 1;
            return FLookedUp[i].second;
        }
    const int index = columns().fieldIndex(QLatin1String(name));
    if (index < 0)
        throw KvError(QStringLiteral("Sorguda %1 alanı yok").arg(QLatin1String(name)));
    FLookedUp.emplace_back(name, index);
    FNext = FLookedUp.size();
    return index;
}

// The reads below take the kinds the drivers deliver directly and leave the
// rest to QVariant's conversions: an export reads every field of every row.

QString ResultRow::text(int column) const
{
    const QVariant &v = cell(column);
    if (RecordValue::typeId(v) == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    return otherText(v);
}

QString ResultRow::otherText(const QVariant &v)
{
    return RecordValue::isNull(v) ? QString() : v.toString();
}

double ResultRow::number(int column) const
{
    const QVariant &v = cell(column);
    switch (RecordValue::typeId(v)) {
    case QMetaType::Double: return *static_cast<const double *>(v.constData());
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(v.constData()));
    default: return v.toDouble();
    }
}

int ResultRow::integer(int column) const
{
    const QVariant &v = cell(column);
    switch (RecordValue::typeId(v)) {
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: return int(*static_cast<const qlonglong *>(v.constData()));
    default: return RecordValue::isNull(v) ? 0 : int(qRound64(v.toDouble()));
    }
}

namespace {
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (SQLite keeps dates as such text);
// false for anything else.
bool isoText(const QString &s, QDate &outDate, QTime &outTime)
{
    const auto digits = [&](qsizetype at, int count, int &value) {
        value = 0;
        for (int k = 0; k < count; ++k) {
            const char16_t c = s.at(at + k).unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y, m, d, h = 0, n = 0, sec = 0;
    if (s.size() != 10 && s.size() != 19)
        return false;
    if (!digits(0, 4, y) || s.at(4) != u'-' || !digits(5, 2, m) || s.at(7) != u'-' || !digits(8, 2, d))
        return false;
    if (s.size() == 19
        && (s.at(10) != u' ' || !digits(11, 2, h) || s.at(13) != u':' || !digits(14, 2, n) || s.at(16) != u':'
            || !digits(17, 2, sec)))
        return false;
    const QDate date(y, m, d);
    const QTime time(h, n, sec);
    if (!date.isValid() || !time.isValid())
        return false;
    outDate = date;
    outTime = time;
    return true;
}
} // namespace

TDateTime ResultRow::dateTime(int column) const
{
    const QVariant &v = cell(column);
    if (RecordValue::isNull(v))
        return 0;
    switch (RecordValue::typeId(v)) {
    case QMetaType::QDate: return DateTimeConv::fromDate(*static_cast<const QDate *>(v.constData()));
    case QMetaType::QDateTime: return DateTimeConv::fromDateTime(*static_cast<const QDateTime *>(v.constData()));
    case QMetaType::QString: {
        QDate d;
        QTime t;
        if (isoText(*static_cast<const QString *>(v.constData()), d, t))
            return DateTimeConv::fromDateTime(d, t);
        break;
    }
    default: break;
    }
    return DateTimeConv::fromDateTime(v.toDateTime());
}
