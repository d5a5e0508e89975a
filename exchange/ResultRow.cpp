#include "ResultRow.h"

#include "KvError.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <optional>

namespace {
// Per thread: the names the last adapter looked up and the columns it had.
struct LastLookUps {
    QStringList columns;
    std::vector<ResultRow::KnownName> names;
};
LastLookUps &lastLookUps()
{
    thread_local LastLookUps last;
    return last;
}
} // namespace

ResultRow::ResultRow(const DbResult &result) : FResult(&result), FColumnsId(newColumnsId())
{
    takeKnownNames();
}

ResultRow::ResultRow(const DbRow &row) : FCurrent(&row), FColumnsId(newColumnsId())
{
    takeKnownNames();
}

ResultRow::~ResultRow()
{
    if (FLearned.empty())
        return;
    LastLookUps &last = lastLookUps();
    last.columns = FNames;
    last.names = std::move(FLearned);
}

void ResultRow::takeKnownNames()
{
    FNames = columns().fieldNames();
    FLookedUp.reserve(size_t(FNames.size()));
    FLearned.reserve(size_t(FNames.size()));
    LastLookUps &last = lastLookUps();
    // A name's column depends on the column names alone.
    if (!last.names.empty() && last.columns == FNames)
        FKnown = std::move(last.names);
}

int ResultRow::lookUp(const char *name) const
{
    for (std::size_t i = 0; i < FLookedUp.size(); ++i)
        if (FLookedUp[i].first == name) {
            FNext = i + 1;
            return FLookedUp[i].second;
        }
    if (FKnownNext < FKnown.size() && FKnown[FKnownNext].name == name) {
        KnownName &known = FKnown[FKnownNext++];
        FLookedUp.emplace_back(name, known.index);
        FNext = FLookedUp.size();
        FLearned.push_back(std::move(known));
        return FLookedUp.back().second;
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
    FLearned.push_back({name, index});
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

double ResultRow::otherNumber(const QVariant &v)
{
    return v.toDouble();
}

int ResultRow::otherInteger(const QVariant &v)
{
    return RecordValue::isNull(v) ? 0 : int(qRound64(v.toDouble()));
}

namespace {
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (SQLite keeps dates as such text) as
// the moment it names; nothing for any other text or a day or time that is
// not in the calendar.
std::optional<TDateTime> isoText(const QString &s)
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
        return std::nullopt;
    if (!digits(0, 4, y) || s.at(4) != u'-' || !digits(5, 2, m) || s.at(7) != u'-' || !digits(8, 2, d))
        return std::nullopt;
    if (s.size() == 19
        && (s.at(10) != u' ' || !digits(11, 2, h) || s.at(13) != u':' || !digits(14, 2, n) || s.at(16) != u':'
            || !digits(17, 2, sec)))
        return std::nullopt;
    return DateTimeConv::fromParts(y, m, d, h, n, sec);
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
    case QMetaType::QString:
        if (const std::optional<TDateTime> t = isoText(*static_cast<const QString *>(v.constData())))
            return *t;
        break;
    default: break;
    }
    return DateTimeConv::fromDateTime(v.toDateTime());
}
