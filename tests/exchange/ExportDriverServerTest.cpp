// The export driver on the real servers: the records it writes compared byte
// for byte with records built here by hand from the rows the test stored,
// page by page as the transport asks for them and whole, under a Turkish
// locale; a failing query leaves the stream as it was and its error file, a
// failing filler ends the export, and the session goes on either way.
#include "DbTestSupport.h"
#include "ExportDriver.h"
#include "ImportTestSupport.h"
#include "SqlLiteral.h"

#include <limits>
#include <string_view>

using namespace importtest;

namespace {

// A text field as the handheld reads it: the UTF-16 units, then zeros; a text
// too long for the field leaves it all zero.
template <std::size_t N>
std::array<char16_t, N> field(std::u16string_view text)
{
    std::array<char16_t, N> f{};
    if (text.size() <= N - 2)
        for (std::size_t i = 0; i < text.size(); ++i)
            f[i] = text[i];
    return f;
}

// Days since 30 December 1899, the handheld's dates.
double day(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

template <class R>
QByteArray bytesOf(std::initializer_list<R> records)
{
    QByteArray b;
    for (const R &r : records)
        b.append(reinterpret_cast<const char *>(&r), sizeof(R));
    return b;
}

// The offset of the first byte where two streams differ, or -1: a failure
// names the place in the record.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k])
            return k;
    return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

const std::u16string kLongest(254, u'ı');   // the most a wide field keeps
const std::u16string kTooLong(255, u'x');   // one more: the field stays empty

class ExportDriverOnServer : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        if (!e.connectTo(GetParam()))
            GTEST_SKIP() << "no server settings"; // the failure is recorded
        e.dm->MAXSENDRECCOUNT = 2;
        table = uniqueTableName("x");
        const bool textDates = GetParam().type == ssSQLite;
        executeDdl(db(), QStringLiteral("CREATE TABLE %1 (KARTNO INTEGER NOT NULL PRIMARY KEY, FIRMAKODU VARCHAR(30), "
                                        "FIRMAADI VARCHAR(300), KOD1 CHAR(10), BAKIYE NUMERIC(14,2), RISK DOUBLE "
                                        "PRECISION, ISKONTO DOUBLE PRECISION, OPSIYON INTEGER, KAYIT %2)")
                             .arg(table, textDates ? QStringLiteral("TEXT") : QStringLiteral("DATE")));
        const SqlDialect d = SqlDialectFor(GetParam().type);
        const auto text = [&](std::u16string_view t) {
            return SqlLiteral::text(d, QString::fromUtf16(t.data(), qsizetype(t.size())));
        };
        const QString date = SqlLiteral::date(d, QDate(2026, 12, 17));
        db().executeScript(
            QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3, %4, 1234.56, 0.1, 2.5, 30, %5);"
                           "INSERT INTO %1 VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                           "INSERT INTO %1 VALUES (3, 'C3', %6, 'K', 0, 0, 0, 0, %5);"
                           "INSERT INTO %1 VALUES (4, 'C4', %7, '', -0.13, -98765.4321, 12, -1, %5);"
                           "INSERT INTO %1 VALUES (5, 'C5', 'Ege', 'İ', 7, 1e-7, 0.125, 7, %5)")
                .arg(table, text(u"C'1"), text(u"Şişli Gıda Ltd. Şti."), text(u"BÖLGE"), date, text(kTooLong),
                     text(kLongest)));
    }
    void TearDown() override
    {
        if (!e.dm->conn() || table.isEmpty())
            return;
        if (db().inTransaction())
            db().rollback();
        // Also shows that no export left the table in use.
        EXPECT_NO_THROW(executeDdl(db(), QStringLiteral("DROP TABLE ") + table));
    }
    DbSession &db() { return *e.dm->conn(); }

    QString pageSql(int pageSize, const QString &afterKey) const
    {
        return GetParam().dialect().limitedSelect(
            QStringLiteral("SELECT * FROM %1 WHERE KARTNO > %2 ORDER BY KARTNO").arg(table, afterKey), pageSize);
    }
    static void fill(const ResultRow &row, TCariRec &rec)
    {
        rec.KARTNO = row.integer("KARTNO");
        row.textInto("FIRMAKODU", rec.FIRMAKODU);
        row.textInto("FIRMAADI", rec.FIRMAADI);
        row.textInto("KOD1", rec.KOD1);
        rec.BAKIYE = row.number("BAKIYE");
        rec.RISKLIMITI = row.number("RISK");
        row.textInto("ISKONTO", rec.SATISISKONTO); // a number into a text field
        rec.OPSIYONGUN = row.integer("OPSIYON");
        rec.KAYITTARIHI = row.dateTime("KAYIT");
        rec.FIRMATIPI = 2;
    }
    // The customers as stored above, built field by field.
    static TCariRec customer(int id)
    {
        TCariRec r{};
        r.KARTNO = id;
        r.FIRMATIPI = 2;
        switch (id) {
        case 1:
            r.FIRMAKODU = field<65>(u"C'1");
            r.FIRMAADI = field<256>(u"Şişli Gıda Ltd. Şti.");
            r.KOD1 = field<65>(u"BÖLGE");
            r.BAKIYE = 1234.56;
            r.RISKLIMITI = 0.1;
            r.SATISISKONTO = field<65>(u"2.5");
            r.OPSIYONGUN = 30;
            break;
        case 2: // nulls: empty texts, zeros, the zero date
            return r;
        case 3:
            r.FIRMAKODU = field<65>(u"C3");
            r.KOD1 = field<65>(u"K");
            r.SATISISKONTO = field<65>(u"0");
            break;
        case 4:
            r.FIRMAKODU = field<65>(u"C4");
            r.FIRMAADI = field<256>(kLongest);
            r.BAKIYE = -0.13;
            r.RISKLIMITI = -98765.4321;
            r.SATISISKONTO = field<65>(u"12");
            r.OPSIYONGUN = -1;
            break;
        case 5:
            r.FIRMAKODU = field<65>(u"C5");
            r.FIRMAADI = field<256>(u"Ege");
            r.KOD1 = field<65>(u"İ");
            r.BAKIYE = 7;
            r.RISKLIMITI = 1e-7;
            r.SATISISKONTO = field<65>(u"0.125");
            r.OPSIYONGUN = 7;
            break;
        }
        r.KAYITTARIHI = day(2026, 12, 17);
        return r;
    }

    Engine e;
    QString table;
};

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(firstDifference(actual, expected), -1)

TEST_P(ExportDriverOnServer, PagesAndWholeExportsMatchTheRowsByteForByte)
{
    TurkishLocale turkish;
    ASSERT_EQ(QLocale().toString(2.5), QStringLiteral("2,5")); // the locale really is Turkish
    const auto sql = [this](int pageSize, const QString &afterKey) { return pageSql(pageSize, afterKey); };

    // As the transport asks: from key 0, then above the last key it received,
    // until a page comes back empty.
    const std::vector<std::vector<int>> pages = {{1, 2}, {3, 4}, {5}, {}};
    QString key = QStringLiteral("0");
    for (const std::vector<int> &ids : pages) {
        SCOPED_TRACE(key.toStdString());
        TStream page;
        EXPECT_EQ(ExportDriver(*e.dm).page<TCariRec>(key, sql, page, fill), int(ids.size()));
        EXPECT_EQ(page.Position(), 0) << "paged streams are rewound";
        QByteArray expected;
        for (int id : ids)
            expected += bytesOf({customer(id)});
        EXPECT_BYTES(page.ToByteArray(), expected);
        if (!ids.empty())
            key = QString::number(ids.back());
    }
    EXPECT_FALSE(db().inTransaction());

    // A whole export after what the stream already holds, by the record's own
    // filler.
    TStream whole;
    whole.Write("head", 4);
    const QString depoSql = QStringLiteral("SELECT KOD1 AS KOD, FIRMAADI AS ACIKLAMA, OPSIYON AS DELETED, KAYIT AS "
                                           "KAYITTARIHI, KARTNO FROM %1 WHERE KARTNO <> 4 ORDER BY KARTNO")
                                .arg(table);
    EXPECT_EQ(ExportDriver(*e.dm).rows<TDepoRec>(depoSql, whole, Rewind::No), 4);
    EXPECT_EQ(whole.Position(), whole.Size()) << "left after the last record";
    QByteArray expected = "head";
    for (int id : {1, 2, 3, 5}) {
        const TCariRec c = customer(id);
        TDepoRec r{};
        r.KOD = field<256>(std::u16string_view(reinterpret_cast<const char16_t *>(c.KOD1.data())));
        r.ACIKLAMA = c.FIRMAADI;
        r.DELETED = c.OPSIYONGUN;
        r.KAYITTARIHI = c.KAYITTARIHI;
        r.KARTNO = id;
        expected += bytesOf({r});
    }
    EXPECT_BYTES(whole.ToByteArray(), expected);
    EXPECT_TRUE(e.files().filter(QStringLiteral("HATA")).isEmpty()) << e.files().join(u' ').toStdString();
}

TEST_P(ExportDriverOnServer, AFailingQueryLeavesTheStreamAsItWasAndItsErrorFile)
{
    TStream s;
    s.Write("held", 4);
    s.SetPosition(2);
    const QString bad = QStringLiteral("SELECT KARTNO, NO_SUCH_COLUMN FROM %1 ORDER BY KARTNO").arg(table);
    try {
        ExportDriver(*e.dm).rows<TCariRec>(bad, s, Rewind::Yes, fill);
        ADD_FAILURE() << "no error";
    } catch (const KvDatabaseError &err) {
        EXPECT_EQ(err.statement(), bad);
    }
    EXPECT_EQ(s.ToByteArray(), QByteArray("held"));
    EXPECT_EQ(s.Position(), 2);
    const QString filed = e.file(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL"));
    ASSERT_FALSE(filed.isEmpty()) << e.files().join(u' ').toStdString();
    EXPECT_TRUE(e.text(filed).startsWith(QStringLiteral("-- "))) << e.text(filed).toStdString();
    EXPECT_TRUE(e.text(filed).contains(bad));
    EXPECT_FALSE(db().inTransaction());
    TStream after;
    EXPECT_EQ(ExportDriver(*e.dm).rows<TCariRec>(pageSql(9, QStringLiteral("4")), after, Rewind::Yes, fill), 1);
    EXPECT_EQ(firstDifference(after.ToByteArray(), bytesOf({customer(5)})), -1);
}

TEST_P(ExportDriverOnServer, AQueryFailingHalfwayHandsNoRecordsOn)
{
    // The third row divides by zero: a server that raises it has sent the
    // first two rows already when it does.
    const QString failing =
        QStringLiteral("SELECT K.*, 1 / (K.KARTNO - 3) AS BOLUM FROM %1 K ORDER BY K.KARTNO").arg(table);
    TStream s;
    s.Write("held", 4);
    int filled = 0;
    const auto counting = [&](const ResultRow &row, TCariRec &rec) {
        fill(row, rec);
        ++filled;
    };
    if (!GetParam().divisionByZeroRaises()) {
        EXPECT_EQ(ExportDriver(*e.dm).rows<TCariRec>(failing, s, Rewind::No, counting), 5);
        return;
    }
    EXPECT_THROW(ExportDriver(*e.dm).rows<TCariRec>(failing, s, Rewind::No, counting), KvDatabaseError);
    EXPECT_LE(filled, 2);
    EXPECT_EQ(s.ToByteArray(), QByteArray("held")) << filled << " records written before the failure";
    EXPECT_EQ(s.Position(), 4);
    EXPECT_FALSE(e.file(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL")).isEmpty())
        << e.files().join(u' ').toStdString();
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(ExportDriverOnServer, AFailingFillerEndsTheExportWithoutAnErrorFile)
{
    int filled = 0;
    TStream s;
    EXPECT_THROW(ExportDriver(*e.dm).rows<TCariRec>(pageSql(9, QStringLiteral("0")), s, Rewind::No,
                                                    [&](const ResultRow &row, TCariRec &rec) {
                                                        fill(row, rec);
                                                        if (++filled == 2)
                                                            row.text("YOK");
                                                    }),
                 KvError);
    EXPECT_EQ(filled, 2) << "no row after the failure";
    EXPECT_TRUE(e.files().filter(QStringLiteral("HATA")).isEmpty()) << e.files().join(u' ').toStdString();
    EXPECT_FALSE(db().inTransaction());
    TStream again;
    EXPECT_EQ(ExportDriver(*e.dm).page<TCariRec>(QStringLiteral("0"), [this](int n, const QString &k) {
        return pageSql(n, k);
    }, again, fill), 2);
}

TEST_P(ExportDriverOnServer, ATransactionLeftOpenIsCommittedBeforeTheExportReads)
{
    db().startTransaction();
    db().execute(QStringLiteral("UPDATE %1 SET FIRMAADI = 'Yeni' WHERE KARTNO = 5").arg(table));
    TStream s;
    EXPECT_EQ(ExportDriver(*e.dm).rows<TCariRec>(pageSql(9, QStringLiteral("4")), s, Rewind::Yes, fill), 1);
    TCariRec expected = customer(5);
    expected.FIRMAADI = field<256>(u"Yeni");
    EXPECT_EQ(firstDifference(s.ToByteArray(), bytesOf({expected})), -1);
    EXPECT_FALSE(db().inTransaction());
    db().rollback(); // nothing left to roll back: the change stays
    EXPECT_EQ(db().select(QStringLiteral("SELECT FIRMAADI FROM %1 WHERE KARTNO = 5").arg(table)).value(0, 0).toString(),
              QStringLiteral("Yeni"));
}

} // namespace

TEST_P(ExportDriverOnServer, EachPageTakesRoomAtOnceForTheRowsTheLastPageReturned)
{
    // The transport hands every page a stream of its own. Each record is
    // filled where it lies in the stream: when the room for the page was
    // taken before its first record, the stream's buffer is still where that
    // record was filled.
    const auto sql = [this](int pageSize, const QString &afterKey) { return pageSql(pageSize, afterKey); };
    struct Page {
        const char *afterKey;
        int pageSize, rows;
        qint64 roomRows; // the room taken before the first record, in records; -1: none
    };
    const int huge = std::numeric_limits<int>::max();
    const Page pages[] = {
        {"0", 2, 2, -1}, // the first page: no page before it to go by
        {"2", 2, 2, 2},
        {"4", 2, 1, 2},  // room for the two the page before returned
        {"5", 2, 0, 1},  // the empty page that ends the export
        {"0", 2, 2, -1}, // after an empty page no room is taken
        // A page size far beyond the rows there are: room for the rows the
        // page before returned, never for the setting.
        {"3", huge, 2, 2},
        {"0", huge, 5, 2},
        {"0", huge, 5, 5},
        {"0", 3, 3, 3},  // never more than a page
    };
    for (const Page &p : pages) {
        SCOPED_TRACE(std::string(p.afterKey) + " page size " + std::to_string(p.pageSize));
        e.dm->MAXSENDRECCOUNT = p.pageSize;
        TStream page;
        const void *first = nullptr;
        const int written = ExportDriver(*e.dm).page<TCariRec>(
            QString::fromLatin1(p.afterKey), sql, page, [&](const ResultRow &row, TCariRec &rec) {
                if (!first)
                    first = &rec;
                fill(row, rec);
            });
        ASSERT_EQ(written, p.rows);
        EXPECT_EQ(page.Size(), written * qint64(sizeof(TCariRec)));
        if (p.roomRows >= written) {
            EXPECT_EQ(page.Capacity(), p.roomRows * qint64(sizeof(TCariRec)));
            if (written > 0) {
                EXPECT_EQ(static_cast<const void *>(page.Memory()), first) << "the buffer moved within the page";
            }
        } else {
            // Grown record by record beyond the room taken.
            EXPECT_GE(page.Capacity(), written * qint64(sizeof(TCariRec)));
        }
    }
}

TEST_P(ExportDriverOnServer, APageTakesRoomForTheRowsItReturnsNotForThePageSizeSet)
{
    const auto sql = [this](int pageSize, const QString &afterKey) { return pageSql(pageSize, afterKey); };
    // A page size far beyond any page: the five rows there are, and no room
    // kept for two thousand million records.
    e.dm->MAXSENDRECCOUNT = std::numeric_limits<int>::max();
    TStream page;
    EXPECT_EQ(ExportDriver(*e.dm).page<TCariRec>(QStringLiteral("0"), sql, page, fill), 5);
    EXPECT_EQ(page.Size(), 5 * qint64(sizeof(TCariRec)));
    EXPECT_EQ(firstDifference(page.ToByteArray(), bytesOf({customer(1), customer(2), customer(3), customer(4),
                                                            customer(5)})),
              -1);

    // A negative one reaches the server as it stands: a server that refuses
    // it fails the page through the engine, with its error file; one that
    // reads it as no limit gives every row. Never a failure outside the
    // engine's errors.
    e.dm->MAXSENDRECCOUNT = -1;
    TStream negative;
    negative.Write("held", 4);
    try {
        const int written = ExportDriver(*e.dm).page<TCariRec>(QStringLiteral("0"), sql, negative, fill);
        EXPECT_EQ(written, 5);
    } catch (const KvDatabaseError &err) {
        EXPECT_EQ(err.statement(), pageSql(-1, QStringLiteral("0")));
        EXPECT_EQ(negative.ToByteArray(), QByteArray("held"));
        EXPECT_FALSE(e.file(QStringLiteral("SQL/HATA/20261217/EXEC_140509.SQL")).isEmpty())
            << e.files().join(u' ').toStdString();
    }
    EXPECT_FALSE(db().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Servers, ExportDriverOnServer, ::testing::ValuesIn(kServers), serverName);
