// Query rows into master-data records, checked byte by byte at the offsets
// the handhelds read.
#include "ConnectorRecords.h"
#include "MemoryStream.h"
#include "RecordErrors.h"
#include "RecordFillers.h"
#include "RecordTestBytes.h"

#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

#include <limits>

using testbytes::allZero;
using testbytes::at;
using testbytes::textAt;

namespace {
// A row from column/value pairs, as a query result would hand it over.
VariantRow makeRow(const QList<std::pair<QString, QVariant>> &columns)
{
    // Names and values are collected side by side: a value belongs to the name at the same index.
    // Each call creates its own column set, even when the names are equal.
    QStringList names;
    QList<QVariant> values;
    for (const auto &[name, value] : columns) {
        names << name;
        values << value;
    }
    return VariantRow(std::make_shared<RowColumns>(names), values);
}

// Every column of record R, each with a value: the text "T" + name for text
// fields, an integer or double per position, overridden by `given`.
template <HandheldRecord R>
QList<std::pair<QString, QVariant>> fullRow(const QList<std::pair<QString, QVariant>> &given = {},
                                            const QStringList &leaveOut = {})
{
    // The given columns go in first and the remaining ones follow in record order. Column order
    // therefore differs from field order, and a filler has to go by name.
    QList<std::pair<QString, QVariant>> cols = given;
    int n = 0;
    for (const TRecordField &f : RecordFields<R>()) {
        const QString name = QString::fromLatin1(f.name);
        // Counts every field, also gaps, fields left out and fields given by the caller, so
        // leaving one out does not shift the numbers of the others.
        ++n;
        if (f.kind == TRecordFieldKind::Gap || leaveOut.contains(name))
            continue;
        bool present = false;
        for (const auto &c : given)
            present = present || c.first == name;
        if (present)
            continue;
        switch (f.kind) {
        case TRecordFieldKind::Wide:
        case TRecordFieldKind::Short:
            cols.append({name, QStringLiteral("T") + name});
            break;
        case TRecordFieldKind::Int32:
        case TRecordFieldKind::Bool:
            cols.append({name, n});
            break;
        default:
            // A quarter is exact in binary, so these doubles can be compared without a tolerance.
            cols.append({name, n + 0.25});
            break;
        }
    }
    return cols;
}

// The longest texts that are still sent, and the first that are not: 254 against 255 units for the
// 256-unit field, 63 against 64 for the 65-unit field.
const QString k254 = QStringLiteral("ş").repeated(254);
const QString k255 = QStringLiteral("ş").repeated(255);
const QString k63 = QStringLiteral("Ğ").repeated(63);
const QString k64 = QStringLiteral("Ğ").repeated(64);
// The last millisecond of a day. An error of one millisecond upwards in the conversion would move
// it to the next date.
const QDateTime kRecorded(QDate(2023, 10, 29), QTime(23, 59, 59, 999));
} // namespace

// Fills one customer record from a row with edge values and checks the bytes: texts at and over
// their limits, nulls, a 64-bit key that fits 32 bits, and the padding between fields.
TEST(RecordFillers, CustomerRowLandsAtItsOffsets)
{
    const VariantRow row = makeRow(fullRow<TCariRec>({
        {QStringLiteral("FIRMAKODU"), k63},
        {QStringLiteral("FIRMAADI"), k254},
        {QStringLiteral("FIRMAUNVANI"), k255},
        {QStringLiteral("YETKILI"), k64},
        {QStringLiteral("KAYITTARIHI"), kRecorded},
        {QStringLiteral("DELETED"), 1},
        {QStringLiteral("BAKIYE"), -1500.75},
        {QStringLiteral("VERGIDAIRESI"), QStringLiteral("Kadıköy")},
        {QStringLiteral("SATISISKONTO"), QStringLiteral("%5")},
        {QStringLiteral("KARTNO"), qlonglong(123456)},
        {QStringLiteral("ILCE"), QVariant(QMetaType(QMetaType::QString))}, // null
        {QStringLiteral("FIYATGRUBU"), QVariant(QMetaType(QMetaType::Int))}, // null
        {QStringLiteral("ADRES"), QStringLiteral("Bağdat Cad. ") + QString::fromUtf8("\xF0\x9F\x8F\xA0")},
        {QStringLiteral("EFATURACARI"), true},
    }));
    TCariRec rec{};
    FillCariRec(row, rec);
    MemoryStream s;
    s.WriteRecord(rec);
    const QByteArray b = s.ToByteArray();
    ASSERT_EQ(b.size(), 4240);

    EXPECT_EQ(textAt(b, 0, 65), k63);
    EXPECT_EQ(at<char16_t>(b, 126), u'\0'); // zero after the 63rd unit
    EXPECT_EQ(textAt(b, 130, 256), k254);
    // 254 units take 508 bytes, so the last four of the 512 must be zero, up to where the next
    // field starts at 642.
    EXPECT_TRUE(allZero(b, 130 + 508, 4));
    EXPECT_TRUE(allZero(b, 642, 512)) << "a 255-unit title is sent empty";
    EXPECT_TRUE(allZero(b, 1154, 130)) << "a 64-unit contact is sent empty";
    // This column was not given, so fullRow numbered it by position. The expected value is looked
    // up in the row, not written out here.
    EXPECT_EQ(at<std::int32_t>(b, 1284), row.value(row.indexOf(QStringLiteral("FIRMATIPI"))).toInt());
    EXPECT_EQ(DateTimeConv::toDateTime(at<double>(b, 1288)), kRecorded);
    EXPECT_EQ(at<std::int32_t>(b, 1296), 1);
    // The integer at 1296 ends at 1300, and the double after it starts at 1304, a multiple of
    // eight. The four bytes between belong to no field and are sent as zero.
    EXPECT_TRUE(allZero(b, 1300, 4));
    EXPECT_EQ(at<double>(b, 1304), -1500.75);
    EXPECT_EQ(textAt(b, 1312, 65), QStringLiteral("Kadıköy"));
    EXPECT_EQ(textAt(b, 1572, 65), QStringLiteral("TKOD1"));
    EXPECT_EQ(textAt(b, 2872, 65), QStringLiteral("TFAKS"));
    // The text at 2872 ends at 2872 + 130 = 3002; the six bytes behind it are padding.
    EXPECT_TRUE(allZero(b, 3002, 6));
    EXPECT_EQ(textAt(b, 3020, 65), QStringLiteral("%5"));
    EXPECT_TRUE(allZero(b, 3150, 2));
    EXPECT_EQ(at<std::int32_t>(b, 3172), 123456);
    EXPECT_TRUE(allZero(b, 3440, 130)) << "a null text is empty";
    EXPECT_TRUE(allZero(b, 3570, 2));
    EXPECT_EQ(at<std::int32_t>(b, 3708), 0) << "a null integer is 0";
    // The last character needs two UTF-16 units, and both must reach the field.
    EXPECT_EQ(textAt(b, 4102, 65), QStringLiteral("Bağdat Cad. ") + QString::fromUtf8("\xF0\x9F\x8F\xA0"));
    // A true value in the row becomes the integer 1.
    EXPECT_EQ(at<std::int32_t>(b, 4232), 1);
    EXPECT_TRUE(allZero(b, 4236, 4));
}

// All column names are turned to lower case while the record's field names are not, yet each value
// must still find its field.
TEST(RecordFillers, ColumnsAreFoundWithoutRegardToCase)
{
    QList<std::pair<QString, QVariant>> cols = fullRow<TDepoRec>();
    for (auto &c : cols)
        c.first = c.first.toLower();
    TDepoRec rec{};
    FillDepoRec(makeRow(cols), rec);
    EXPECT_EQ(WideArrayToStr(rec.KOD), QStringLiteral("TKOD"));
    EXPECT_EQ(WideArrayToStr(rec.ACIKLAMA), QStringLiteral("TACIKLAMA"));
}

// In each case one column is left out of an otherwise full row. The filler must throw, not send a
// zero or an empty text in its place.
TEST(RecordFillers, AMissingColumnEndsTheExport)
{
    TCariRec cari{};
    EXPECT_THROW(FillCariRec(makeRow(fullRow<TCariRec>({}, {QStringLiteral("ULKE")})), cari),
                 KvRecordFieldError);
    TStokRec stok{};
    EXPECT_THROW(FillStokRec(makeRow(fullRow<TStokRec>({}, {QStringLiteral("MALIYET")})), stok),
                 KvRecordFieldError);
    TBankaRec banka{};
    EXPECT_THROW(FillBankaRec(makeRow(fullRow<TBankaRec>({}, {QStringLiteral("IBANNO")})), banka),
                 KvRecordFieldError);
}

// Values are converted only when nothing is lost. A value that has no exact place in a 32-bit
// integer ends in an exception instead of a changed number.
TEST(RecordFillers, ValuesThatDoNotFitTheFieldAreRefused)
{
    struct Case {
        const char *what;
        QVariant value;
    };
    // 1 << 33 is 8589934592, whose low 32 bits are all zero. Plain truncation would turn this key
    // into 0 without any sign of it.
    const std::vector<Case> cases = {
        {"key beyond 32 bits", QVariant(qlonglong(1) << 33)},
        {"text that is no number", QVariant(QStringLiteral("on iki"))},
    };
    for (const Case &c : cases) {
        TEnvanterRec rec{};
        const VariantRow row = makeRow({{QStringLiteral("DEPOID"), c.value},
                                        {QStringLiteral("STOKID"), 1},
                                        {QStringLiteral("DEPO"), 1.0}});
        EXPECT_THROW(FillRecord(row, rec), KvRecordFieldError) << c.what;
    }
    // Numbers that arrive as text or as whole doubles are taken.
    TEnvanterRec rec{};
    // The text 42 and the double 7.0 are both whole numbers in range, so integer fields take them;
    // a double field takes the text 3.5.
    FillRecord(makeRow({{QStringLiteral("DEPOID"), QStringLiteral("42")},
                        {QStringLiteral("STOKID"), 7.0},
                        {QStringLiteral("DEPO"), QStringLiteral("3.5")}}),
               rec);
    EXPECT_EQ(rec.DEPOID, 42);
    EXPECT_EQ(rec.STOKID, 7);
    EXPECT_DOUBLE_EQ(rec.DEPO, 3.5);
}

TEST(RecordFillers, UnitRowWithoutTheFifthPricesLeavesZeros)
{
    // These four columns may be absent from a unit row, unlike those of the test above, where one
    // missing column throws.
    const QStringList fifth = {QStringLiteral("SATISFIYATI5"), QStringLiteral("SATISFIYATIPB5"),
                               QStringLiteral("ALISFIYATI5"), QStringLiteral("ALISFIYATIPB5")};
    TBirimRec rec;
    std::memset(&rec, 0x5A, sizeof rec); // the filler zeroes the record itself
    FillBirimRec(makeRow(fullRow<TBirimRec>({{QStringLiteral("SATISFIYATI1"), 9.5}}, fifth)), rec);
    const QByteArray b = testbytes::bytesOf(rec);
    EXPECT_EQ(at<double>(b, 280), 9.5);
    // The fifth sales price sits four doubles after the first, 280 + 4 * 8 = 312. It and the three
    // fields checked next would still hold 0x5A if the filler skipped them without zeroing.
    EXPECT_TRUE(allZero(b, 312, 8));
    EXPECT_TRUE(allZero(b, 336, 4));
    EXPECT_TRUE(allZero(b, 376, 8));
    EXPECT_TRUE(allZero(b, 400, 4));
    // The padding bytes must be zero as well, since the whole record is sent, gaps included.
    for (int gap : {4, 276, 340, 404, 420, 452, 468})
        EXPECT_TRUE(allZero(b, gap, 4)) << gap;
    EXPECT_EQ(textAt(b, 146, 65), QStringLiteral("TBIRIMADI"));

    // Present but null: also zero. Present with a value: taken.
    TBirimRec withNull;
    // Starts from a record without initial values, so the zero expected for the null price can
    // only come from the filler.
    FillBirimRec(makeRow(fullRow<TBirimRec>({{QStringLiteral("SATISFIYATI5"), QVariant()},
                                             {QStringLiteral("ALISFIYATIPB5"), 3}})),
                 withNull);
    EXPECT_EQ(withNull.SATISFIYATI5, 0.0);
    EXPECT_EQ(withNull.ALISFIYATIPB5, 3);
}

TEST(RecordFillers, SalesmanWithoutEArchiveColumnsCopiesTheInvoiceSeries)
{
    // Columns a salesman row may lack. For the two e-archive ones the filler falls back on the
    // invoice series and number; the fields of the others keep what the record held.
    const QStringList absent = {QStringLiteral("EARSIVBELGEBASLIK"), QStringLiteral("EARSIVFATURANO"),
                                QStringLiteral("NAKLIYECI"), QStringLiteral("PLAKA"),
                                QStringLiteral("DORSEPLAKA"), QStringLiteral("EIRSALIYEBELGEBASLIK"),
                                QStringLiteral("EIRSALIYENO")};
    // Unlike the unit filler, this one leaves fields of absent columns alone, so the record must
    // be zeroed before the call or old bytes would be sent.
    TPersonelRec rec{};
    rec.EIRSALIYENO = 17; // set by the caller; an absent column leaves it
    FillPersonelRec(makeRow(fullRow<TPersonelRec>({{QStringLiteral("BELGEBASLIK"), QStringLiteral("ABC")},
                                                   {QStringLiteral("FATURANO"), 4711},
                                                   {QStringLiteral("PASSWORD"), QStringLiteral("gizli")}},
                                                  absent)),
                    rec);
    const QByteArray b = testbytes::bytesOf(rec);
    // The invoice series at 26832 and, 130 bytes further, the e-archive series copied from it. The
    // two numbers at 27092 and 27096 repeat the pattern with 4711.
    EXPECT_EQ(textAt(b, 26832, 65), QStringLiteral("ABC"));
    EXPECT_EQ(textAt(b, 26962, 65), QStringLiteral("ABC"));
    EXPECT_EQ(at<std::int32_t>(b, 27092), 4711);
    EXPECT_EQ(at<std::int32_t>(b, 27096), 4711);
    // Four 130-byte texts in a row, 27120 to 27639, empty because the record started as zeros;
    // EIRSALIYENO follows directly at 27640.
    EXPECT_TRUE(allZero(b, 27120, 4 * 130));
    EXPECT_EQ(at<std::int32_t>(b, 27640), 17);
    EXPECT_EQ(textAt(b, 26276, 256), QStringLiteral("gizli"));
    EXPECT_EQ(textAt(b, 0, 256), QStringLiteral("TAD"));
    EXPECT_EQ(textAt(b, 22600, 256), QStringLiteral("TDEPARTMAN"));
    for (int gap : {10252, 20020, 27644})
        EXPECT_TRUE(allZero(b, gap, 4)) << gap;

    // With its own columns, the salesman's e-archive and e-waybill values win.
    TPersonelRec own{};
    FillPersonelRec(makeRow(fullRow<TPersonelRec>({{QStringLiteral("EARSIVBELGEBASLIK"), QStringLiteral("EAR")},
                                                   {QStringLiteral("EARSIVFATURANO"), 9},
                                                   {QStringLiteral("PLAKA"), QStringLiteral("06 XY 42")}})),
                    own);
    EXPECT_EQ(ShortWideArrayToStr(own.EARSIVBELGEBASLIK), QStringLiteral("EAR"));
    EXPECT_EQ(own.EARSIVFATURANO, 9);
    EXPECT_EQ(ShortWideArrayToStr(own.PLAKA), QStringLiteral("06 XY 42"));
}

// Passes Qt's own record type through RowAdapter to the filler, first with values, then with
// nulls.
TEST(RecordFillers, DatabaseRowsComeThroughTheRowAdapter)
{
    QSqlRecord sql;
    // Builds a typed field with its value and appends it, so the columns stand in the order of the
    // calls.
    const auto add = [&](const QString &name, QMetaType::Type type, const QVariant &value) {
        QSqlField f(name, QMetaType(type));
        f.setValue(value);
        sql.append(f);
    };
    // Firebird answers in upper case, PostgreSQL in lower case.
    add(QStringLiteral("kod"), QMetaType::Int, 1);
    add(QStringLiteral("BIRIMADI"), QMetaType::QString, QStringLiteral("Kilogram"));
    TBayrakKodRec rec{};
    FillBayrakKodRec(RowAdapter<QSqlRecord>(sql), rec);
    const QByteArray b = testbytes::bytesOf(rec);
    EXPECT_EQ(at<std::int32_t>(b, 0), 1);
    EXPECT_EQ(textAt(b, 4, 256), QStringLiteral("Kilogram"));

    QSqlRecord nulls;
    QSqlField f(QStringLiteral("KOD"), QMetaType(QMetaType::Int));
    // clear() makes the field null while it keeps its type, the form in which a database null
    // arrives.
    f.clear();
    nulls.append(f);
    QSqlField t(QStringLiteral("BIRIMADI"), QMetaType(QMetaType::QString));
    t.clear();
    nulls.append(t);
    TBayrakKodRec empty;
    // With 0x11 in every byte beforehand, the zeros checked below show that nulls are written as 0
    // and as empty text, not skipped. 516 is the four-byte key plus the 512-byte text.
    std::memset(&empty, 0x11, sizeof empty);
    FillBayrakKodRec(RowAdapter<QSqlRecord>(nulls), empty);
    EXPECT_TRUE(allZero(testbytes::bytesOf(empty), 0, 516));
}

// FillRecord works from the field list of the record type, so types without a filler function of
// their own are served too. Three of them are checked by their bytes.
TEST(RecordFillers, GenericFillerServesConnectorRecords)
{
    TFaturaDetayRec detay;
    std::memset(&detay, 0, sizeof detay);
    FillRecord(makeRow(fullRow<TFaturaDetayRec>({{QStringLiteral("CINSI"), QStringLiteral("Süt 1 L")},
                                                 {QStringLiteral("MIKTARI"), 12.0}})),
               detay);
    const QByteArray b = testbytes::bytesOf(detay);
    EXPECT_TRUE(allZero(b, 0, 512)) << "the first 512 bytes stay zero";
    EXPECT_EQ(textAt(b, 512, 256), QStringLiteral("TSTOKKODU"));
    EXPECT_EQ(textAt(b, 1024, 256), QStringLiteral("Süt 1 L"));
    EXPECT_TRUE(allZero(b, 1666, 6));
    EXPECT_EQ(at<double>(b, 1720), 12.0);

    TBorcVadesiRec borc{};
    FillRecord(makeRow({{QStringLiteral("KARTNO"), 5},
                        {QStringLiteral("ORTALAMAVADE"), QDate(2024, 1, 1)},
                        {QStringLiteral("BAKIYE"), 250.0}}),
               borc);
    const QByteArray bb = testbytes::bytesOf(borc);
    EXPECT_EQ(at<std::int32_t>(bb, 0), 5);
    // A date without a time gives a whole number; day 0 of this count is 30 December 1899.
    EXPECT_EQ(at<double>(bb, 8), 45292.0); // 1 January 2024 as a day count
    EXPECT_EQ(at<double>(bb, 16), 250.0);

    TEkstreRec ekstre{};
    // The date is already a day count here and is taken as it is; the .5 stands for noon.
    FillRecord(makeRow({{QStringLiteral("TARIH"), 45292.5},
                        {QStringLiteral("ISLEMTIPI"), 1},
                        {QStringLiteral("KARTNO"), 2},
                        {QStringLiteral("BORC"), 10.5},
                        {QStringLiteral("ALACAK"), 0.25},
                        {QStringLiteral("ISLEM"), QStringLiteral("Satış Faturası")}}),
               ekstre);
    const QByteArray eb = testbytes::bytesOf(ekstre);
    EXPECT_EQ(at<double>(eb, 0), 45292.5);
    // These two amounts are four-byte floats, 16 and 20, not doubles. 10.5 and 0.25 are exact in
    // that type, so plain equality holds.
    EXPECT_EQ(at<float>(eb, 16), 10.5f);
    EXPECT_EQ(at<float>(eb, 20), 0.25f);
    EXPECT_EQ(textAt(eb, 24, 256), QStringLiteral("Satış Faturası"));
}

TEST(RecordFillers, SendHeaderBytes)
{
    TStartSendRec rec{};
    rec.CARI = 1200;
    rec.flagCodes = 3;
    rec.connectorFlag = 1;
    rec.cardCommission = 2.5;
    const QByteArray b = testbytes::bytesOf(rec);
    EXPECT_EQ(at<std::int32_t>(b, 0), 1200);
    EXPECT_EQ(at<std::int32_t>(b, 24), 3);
    EXPECT_EQ(at<std::int32_t>(b, 44), 1);
    // Fields that are not set stay zero from the braces above. The 20 bytes reach 68, four bytes
    // of padding follow, and the commission at 72 ends the record at 80.
    EXPECT_TRUE(allZero(b, 48, 20)) << "no card settings from this connector";
    EXPECT_TRUE(allZero(b, 68, 4));
    EXPECT_EQ(at<double>(b, 72), 2.5);
}

TEST(RecordFillers, RowsOfDifferentResultsAreNotConfused)
{
    // Column positions are looked up once per result; a second result with
    // the same names in another order must not reuse the first one's.
    const VariantRow first = makeRow({{QStringLiteral("KOD"), 1}, {QStringLiteral("BIRIMADI"), QStringLiteral("Adet")}});
    const VariantRow second = makeRow({{QStringLiteral("BIRIMADI"), QStringLiteral("Koli")}, {QStringLiteral("KOD"), 2}});
    // The second round uses both column sets again after each has been seen once, so positions
    // kept from one row and applied to the other would put a name where the key belongs.
    for (int round = 0; round < 2; ++round) {
        TBayrakKodRec a{}, b{};
        FillBayrakKodRec(first, a);
        FillBayrakKodRec(second, b);
        EXPECT_EQ(a.KOD, 1);
        EXPECT_EQ(WideArrayToStr(a.BIRIMADI), QStringLiteral("Adet"));
        EXPECT_EQ(b.KOD, 2);
        EXPECT_EQ(WideArrayToStr(b.BIRIMADI), QStringLiteral("Koli"));
    }

    // Query rows sharing one id, as the rows of one result do.
    const quint64 id = RecordRow::newColumnsId();
    QSqlRecord r1, r2;
    for (QSqlRecord *r : {&r1, &r2}) {
        r->append(QSqlField(QStringLiteral("KOD"), QMetaType(QMetaType::Int)));
        r->append(QSqlField(QStringLiteral("BIRIMADI"), QMetaType(QMetaType::QString)));
    }
    r1.setValue(0, 10);
    r1.setValue(1, QStringLiteral("Kilo"));
    r2.setValue(0, 20);
    r2.setValue(1, QStringLiteral("Litre"));
    TBayrakKodRec x{}, y{};
    FillBayrakKodRec(RowAdapter<QSqlRecord>(r1, id), x);
    // The positions may come from the first row, but the values must be the second row's own, 20
    // and Litre.
    FillBayrakKodRec(RowAdapter<QSqlRecord>(r2, id), y);
    EXPECT_EQ(x.KOD, 10);
    EXPECT_EQ(WideArrayToStr(x.BIRIMADI), QStringLiteral("Kilo"));
    EXPECT_EQ(y.KOD, 20);
    EXPECT_EQ(WideArrayToStr(y.BIRIMADI), QStringLiteral("Litre"));
}
