// The row adapter's reads of the kinds the drivers deliver, taken in place,
// against the general conversions (QVariant's) and against values worked out
// by hand, on the edges where the two could part: Turkish letters, empty and
// null values of every kind, texts one unit too long for their field,
// negative and large numbers, dates on the calendar's edges and texts that
// only look like dates. Each value is read both from the current row of a
// query being read and from a held result.
#include "DbResult.h"
#include "DbRow.h"
#include "DateTime.h"
#include "FixedText.h"
#include "KvError.h"
#include "ResultRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {
const QString kTurkish = QStringLiteral("ĞüŞİıÖç Şişli İstanbul");

// One value as the only column V, both as the current row of a query and as
// the first row of a held result; `read` is asked with each in turn.
void eachWay(const QVariant &value, const std::function<void(const ResultRow &, const char *way)> &read)
{
    DbResult held(QStringList{QStringLiteral("V")});
    held.appendRow({value});
    DbRow current(held.withoutRows());
    current.setValue(0, QVariant(value));
    current.setNumber(0);
    read(ResultRow(current), "current row");
    read(ResultRow(held), "held result");
}

// The bytes of a text field as the handheld expects them, unit by unit:
// the text and zeros when it fits (at most N - 2 units), only zeros when not.
template <std::size_t N>
QByteArray fieldBytes(const QString &text)
{
    QByteArray bytes(int(N * 2), '\0');
    if (text.size() <= qsizetype(N) - 2)
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            bytes[int(2 * i)] = char(u & 0xFF);
            bytes[int(2 * i + 1)] = char(u >> 8);
        }
    return bytes;
}

template <std::size_t N>
QByteArray bytesOf(const std::array<char16_t, N> &field)
{
    return QByteArray(reinterpret_cast<const char *>(field.data()), int(sizeof field));
}

template <std::size_t N>
QByteArray readInto(const ResultRow &row)
{
    std::array<char16_t, N> field;
    std::memset(field.data(), 0xA5, sizeof field); // what was there before goes
    row.textInto("V", field);
    return bytesOf(field);
}

// The general path: QVariant's text, then the field.
template <std::size_t N>
QByteArray general(const QVariant &v)
{
    std::array<char16_t, N> field;
    std::memset(field.data(), 0xA5, sizeof field);
    const QString text = v.isNull() ? QString() : v.toString();
    if constexpr (N == 65)
        StrToShortWideArray(text, field);
    else
        StrToWideArray(text, field);
    return bytesOf(field);
}
} // namespace

TEST(ResultRowReads, TextsIntoFieldsAsTheGeneralPathStoresThem)
{
    struct Case {
        const char *what;
        QVariant value;
        QString shown; // the field's text, by hand; empty where it does not fit
    };
    const std::vector<Case> cases = {
        {"Turkish letters", kTurkish, kTurkish},
        {"empty text", QString(QLatin1String("")), QString()},
        {"null text", QVariant(QMetaType::fromType<QString>()), QString()},
        {"null of no kind", QVariant(), QString()},
        {"null number", QVariant(QMetaType::fromType<double>()), QString()},
        {"null date", QVariant(QMetaType::fromType<QDate>()), QString()},
        {"63 units", QString(63, u'ş'), QString(63, u'ş')},
        {"64 units", QString(64, u'ş'), QString(64, u'ş')},
        {"254 units", QString(254, u'İ'), QString(254, u'İ')},
        {"255 units", QString(255, u'İ'), QString(255, u'İ')},
        {"integer", 42, QStringLiteral("42")},
        {"negative large integer", qlonglong(-9007199254740993LL), QStringLiteral("-9007199254740993")},
        {"decimal, never with a comma", 2.5, QStringLiteral("2.5")},
        {"very large number", -1e21, QStringLiteral("-1e+21")},
        {"date", QDate(2026, 12, 17), QStringLiteral("2026-12-17")},
    };
    for (const Case &c : cases)
        eachWay(c.value, [&](const ResultRow &row, const char *way) {
            EXPECT_EQ(readInto<65>(row), fieldBytes<65>(c.shown)) << c.what << ", short field, " << way;
            EXPECT_EQ(readInto<65>(row), general<65>(c.value)) << c.what << ", short field, " << way;
            EXPECT_EQ(readInto<256>(row), fieldBytes<256>(c.shown)) << c.what << ", wide field, " << way;
            EXPECT_EQ(readInto<256>(row), general<256>(c.value)) << c.what << ", wide field, " << way;
            EXPECT_EQ(row.text("V"), c.value.isNull() ? QString() : c.shown) << c.what << ", " << way;
        });
}

TEST(ResultRowReads, NumbersAsTheGeneralPathConvertsThem)
{
    struct Case {
        const char *what;
        QVariant value;
        double number;
        std::optional<int> integer; // rounded half away from zero, as the record fillers read keys
    };
    const std::vector<Case> cases = {
        {"smallest integer", int(-2147483647 - 1), -2147483648.0, -2147483647 - 1},
        {"largest integer", 2147483647, 2147483647.0, 2147483647},
        {"negative 64-bit", qlonglong(-5), -5.0, -5},
        {"64-bit integer at the 32-bit edge", qlonglong(-2147483647LL - 1), -2147483648.0, -2147483647 - 1},
        {"64-bit beyond doubles' integers", qlonglong(9007199254740993LL), 9007199254740992.0, std::nullopt},
        {"decimal", 30.6, 30.6, 31},
        {"negative half", -2.5, -2.5, -3},
        {"number as text", QStringLiteral("12.5"), 12.5, 13},
        {"text that is no number", kTurkish, 0.0, 0},
        {"null of no kind", QVariant(), 0.0, 0},
        {"null number", QVariant(QMetaType::fromType<double>()), 0.0, 0},
        {"null integer", QVariant(QMetaType::fromType<int>()), 0.0, 0},
        {"null text", QVariant(QMetaType::fromType<QString>()), 0.0, 0},
    };
    for (const Case &c : cases)
        eachWay(c.value, [&](const ResultRow &row, const char *way) {
            EXPECT_EQ(row.number("V"), c.number) << c.what << ", " << way;
            if (c.integer) {
                EXPECT_EQ(row.integer("V"), *c.integer) << c.what << ", " << way;
            }
            EXPECT_EQ(row.number("V"), c.value.toDouble()) << c.what << ", general path, " << way;
        });
}

TEST(ResultRowReads, DatesAsTheGeneralPathConvertsThem)
{
    // Days since 30.12.1899, the time of day as the fraction (counted forward
    // from midnight before the epoch too); a value that is no date reads as 0.
    struct Case {
        const char *what;
        QVariant value;
        double days;
    };
    const std::vector<Case> cases = {
        {"ISO date", QStringLiteral("2026-12-17"), 46373},
        {"ISO date and time", QStringLiteral("2026-12-17 13:45:30"), 46373 + 49530.0 / 86400},
        {"the day before the epoch", QStringLiteral("1899-12-29 06:00:00"), -1.25},
        {"the epoch", QStringLiteral("1899-12-30"), 0},
        {"29 February of a leap year", QStringLiteral("2024-02-29"), 45351},
        {"29 February 2000", QStringLiteral("2000-02-29"), 36585},
        {"29 February 1900, no such day", QStringLiteral("1900-02-29"), 0},
        {"month 13", QStringLiteral("2026-13-01"), 0},
        {"day 0", QStringLiteral("2026-12-00"), 0},
        {"year 0", QStringLiteral("0000-01-01"), 0},
        {"first day of year 1", QStringLiteral("0001-01-01 12:00:00"), -693593.5},
        {"last second of 9999", QStringLiteral("9999-12-31 23:59:59"), 2958465 + 86399.0 / 86400},
        {"24:00 is the next midnight", QStringLiteral("2026-12-17 24:00:00"), 46374},
        {"minute 60", QStringLiteral("2026-12-17 10:60:00"), 0},
        {"Turkish order", QStringLiteral("17.12.2026"), 0},
        {"Turkish digits elsewhere", kTurkish, 0},
        {"empty text", QString(QLatin1String("")), 0},
        {"null text", QVariant(QMetaType::fromType<QString>()), 0},
        {"null date", QVariant(QMetaType::fromType<QDate>()), 0},
        {"null of no kind", QVariant(), 0},
        {"date", QDate(2024, 2, 29), 45351},
        {"date and time", QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case &c : cases)
        eachWay(c.value, [&](const ResultRow &row, const char *way) {
            EXPECT_EQ(row.dateTime("V"), c.days) << c.what << ", " << way;
            const double general = c.value.isNull() ? 0 : DateTimeConv::fromDateTime(c.value.toDateTime());
            EXPECT_EQ(row.dateTime("V"), general) << c.what << ", general path, " << way;
        });
}

// Adapters one after another over results of the same column names start
// from the names the last one looked up (an export's pages); each must still
// find every name in its own columns: through a buffer that now holds
// another name, over the same names in another order, read in another order.
TEST(ResultRowReads, AdaptersOneAfterAnotherFindEachNameInTheirOwnColumns)
{
    DbResult abc(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    abc.appendRow({1, 2, 3});
    DbResult cba(QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")});
    cba.appendRow({3, 2, 1});
    char buffer[2] = "B";
    {
        const ResultRow first(abc);
        EXPECT_EQ(first.integer("A"), 1);
        EXPECT_EQ(first.integer(buffer), 2);
        EXPECT_EQ(first.integer("C"), 3);
    }
    {
        const ResultRow second(abc);
        buffer[0] = 'C';
        EXPECT_EQ(second.integer("A"), 1);
        EXPECT_EQ(second.integer(buffer), 3) << "the name the buffer holds now";
        EXPECT_EQ(second.integer("B"), 2);
    }
    {
        const ResultRow third(cba);
        EXPECT_EQ(third.integer("A"), 1) << "the same names in another order";
        EXPECT_EQ(third.integer("B"), 2);
        EXPECT_EQ(third.integer("C"), 3);
    }
    {
        const ResultRow fourth(cba);
        EXPECT_EQ(fourth.integer("C"), 3) << "read in another order";
        EXPECT_EQ(fourth.integer("A"), 1);
        EXPECT_EQ(fourth.integer("B"), 2);
        EXPECT_THROW(fourth.integer("D"), KvError);
    }
}
