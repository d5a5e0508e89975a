// The 4M1A activity imports, new cards, price changes and bonus against a
// fresh fixture database.
#include "Connected4m1A.h"

#include "CodePage1254.h"
#include "ConnectorRecords.h"
#include "FixedText.h"
#include "IncomingRecords.h"

#include <cstring>

using namespace fourm1atest;

namespace {
const QDateTime kVisit(QDate(2026, 12, 16), QTime(15, 4, 5));

// The second is fixed at 5, so minute 4 gives exactly kVisit and a stored time can be compared
// with that constant. The minute has to be from 0 to 59, because QTime is invalid outside that
// range.
TZiyaretRec visit(const QString &note, int minute)
{
    return visitAt(QDateTime(kVisit.date(), QTime(15, minute, 5)), note);
}

// The index counts eight-byte slots, not bytes: index 1 reads bytes 8 to 15. Nothing here checks
// the length, so callers assert the stream's size first. The copy through memcpy needs no
// alignment of the stream's memory.
qint64 int64At(const TStream &s, int index)
{
    qint64 v = 0;
    std::memcpy(&v, s.Memory() + index * 8, 8);
    return v;
}

using Activities = Connected4m1A;
} // namespace

TEST_F(Activities, VisitNotesKeepTheirLinesAndMayBeEmpty)
{
    // Two line breaks and a pair of quotes in one note: the breaks test how line ends are stored,
    // the quotes test that the text survives being put into an SQL statement.
    TStream three = streamOf(visit(QStringLiteral("Raf düzenlendi\r\nSipariş 'yarın'\r\nÖdeme sözü"), 4));
    dm->ReadZiyaret(three);
    TStream empty = streamOf(visit(QString(), 5));
    // Its number is asked in the transaction that writes it.
    EXPECT_EQ(transactionsDuring([&] { dm->ReadZiyaret(empty); }), 1);
    const DbResult r = select(QStringLiteral("SELECT * FROM TBLKVZIYARET ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("ID")).toInt(), 1);
    // The line feed of each CR LF pair is gone and the carriage return stays, so every break is
    // stored as one character.
    EXPECT_EQ(r.value(0, QStringLiteral("ACIKLAMA")).toString(),
              QStringLiteral("Raf düzenlendi\rSipariş 'yarın'\rÖdeme sözü"));
    EXPECT_EQ(r.value(0, QStringLiteral("TARIH")).toDateTime(), kVisit);
    EXPECT_EQ(r.value(1, QStringLiteral("ID")).toInt(), 2);
    // A NULL column would also read back as an empty string, so the comparison below cannot tell
    // the two apart. This check shows that an empty note is stored as text.
    EXPECT_FALSE(r.isNull(1, QStringLiteral("ACIKLAMA")));
    EXPECT_EQ(r.value(1, QStringLiteral("ACIKLAMA")).toString(), QString());
    // Each imported visit leaves one row of module 9999 here, the empty one included.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 9999")), 2);
    EXPECT_EQ(select(dm->ziyaretSQL()).value(0, QStringLiteral("ADSOYAD")).toString(), QStringLiteral("Mehmet Öztürk"));
}

TEST_F(Activities, GpsPointsAndLogEntries)
{
    TStream gs = streamOf(gpsPoint(kVisit, QStringLiteral("Bağdat Cd. No:5 'A'")));
    dm->ReadGPSData(gs);
    const DbResult gps = select(QStringLiteral("SELECT * FROM TBLGPSDATA"));
    ASSERT_EQ(gps.rowCount(), 1);
    EXPECT_EQ(gps.value(0, QStringLiteral("ID")).toInt(), 1); // from TBLGPSDATA_GEN
    EXPECT_EQ(gps.value(0, QStringLiteral("ADRES")).toString(), QStringLiteral("Bağdat Cd. No:5 'A'"));
    EXPECT_NEAR(gps.value(0, QStringLiteral("LONGITUDE")).toDouble(), 29.0123, 1e-9); // a four-decimal column

    TStream ls = streamOf(logEntry(kVisit));
    dm->ReadLOG(ls);
    const DbResult log = select(dm->LOGDataSQL());
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, QStringLiteral("ISLEMADI")).toString().trimmed(), QStringLiteral("ZİYARET")); // CHAR, padded
    EXPECT_EQ(log.value(0, QStringLiteral("ISLEMTUTARI")).toDouble(), 12.5);
    EXPECT_EQ(log.value(0, QStringLiteral("TARIH")).toDate(), kVisit.date());
    EXPECT_EQ(log.value(0, QStringLiteral("SAAT")).toTime(), QTime(15, 4)); // stored to the minute
    // One row from each import: 9998 belongs to the GPS point and 9997 to the log entry.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL IN (9997, 9998)")), 2);
}

namespace {
// The character set of a column, as the server names it.
QString characterSet(DbSession &db, const char *table, const char *column)
{
    // The character set hangs on the field definition behind a column, hence the join through
    // RDB$FIELDS. The system tables hold unquoted names in upper case, so table and column must be
    // passed that way. TRIM takes off the padding of the name, which would otherwise spoil the
    // comparison with a plain string.
    return db
        .select(QStringLiteral("SELECT TRIM(cs.RDB$CHARACTER_SET_NAME) FROM RDB$RELATION_FIELDS rf "
                               "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                               "JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
                               "WHERE rf.RDB$RELATION_NAME = '%1' AND rf.RDB$FIELD_NAME = '%2'")
                    .arg(QLatin1String(table), QLatin1String(column)))
        .value(0, 0)
        .toString();
}
} // namespace

TEST_F(Activities, AVisitAndAGpsPointGoInWithWhatTheirColumnsCannotHoldAsQuestionMarks)
{
    // The expected texts below hold only for these character sets. With a different one the
    // question marks would prove nothing, so the test stops here.
    ASSERT_EQ(characterSet(db(), "TBLKVZIYARET", "ACIKLAMA"), QStringLiteral("WIN1254"));
    ASSERT_EQ(characterSet(db(), "TBLGPSDATA", "ADRES"), QStringLiteral("WIN1254"));
    ASSERT_EQ(characterSet(db(), "FIRMALAR", "FIRMAADI"), QStringLiteral("UTF8"));

    // An emoji is one character of two UTF-16 units, a flag two characters;
    // the arrow is not in the code page, the euro sign and the Turkish
    // letters are.
    TStream v = streamOf(visit(QStringLiteral("Müşteri memnun 😀\r\nBayrak 🇹🇷 asıldı → 12 €"), 4));
    dm->ReadZiyaret(v);
    TStream gs = streamOf(gpsPoint(kVisit, QStringLiteral("Bağdat Cd. 📍 No:5 🇹🇷")));
    dm->ReadGPSData(gs);
    // The ERP's own columns are UTF8 and keep every character.
    TYeniCariRec c{};
    StrToShortWideArray(u"Y002", c.FIRMAKODU);
    StrToShortWideArray(u"Kafe 😀 🇹🇷 Şube", c.FIRMAADI);
    TStream in = streamOf(c);
    TStream out;
    dm->ReadYeniCari(in, out);

    // Replacement goes by character, not by UTF-16 unit: the emoji's two units become one mark,
    // the flag's four units become two, and the arrow becomes one. The euro sign and the Turkish
    // letters pass through unchanged.
    EXPECT_EQ(select(QStringLiteral("SELECT ACIKLAMA FROM TBLKVZIYARET")).value(0, 0).toString(),
              QStringLiteral("Müşteri memnun ?\rBayrak ?? asıldı ? 12 €"));
    EXPECT_EQ(select(QStringLiteral("SELECT ADRES FROM TBLGPSDATA")).value(0, 0).toString(),
              QStringLiteral("Bağdat Cd. ? No:5 ??"));
    EXPECT_EQ(select(QStringLiteral("SELECT FIRMAADI FROM FIRMALAR WHERE CARIKODU = 'Y002'")).value(0, 0).toString(),
              QStringLiteral("Kafe 😀 🇹🇷 Şube"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL IN (9998, 9999)")), 2);
    // A character that had to be replaced is not reported as an error: no name with HATA in it may
    // turn up. On failure the whole file list is printed.
    EXPECT_TRUE(files().filter(QStringLiteral("HATA")).isEmpty()) << files().join(u' ').toStdString();
}

TEST_F(Activities, TheCodePageIsTheOneTheServerKeeps)
{
    const auto q = [](const QString &text) { return SqlLiteral::text(SqlDialect::Firebird, text); };
    // Every character of the code page above ASCII goes into the column and
    // comes back as it was.
    QString held;
    // The counter is wider than 16 bits on purpose: a char16_t would wrap at 0xFFFF and the loop
    // would never end. Everything in this range fits one QChar, so the length of the string is
    // also the number of characters.
    for (char32_t c = 0x80; c <= 0xFFFF; ++c)
        if (CodePage1254::holds(c))
            held += QChar(char16_t(c));
    // The six missing from Latin-1 give their places to the Turkish letters Ğ, ğ, İ, ı, Ş and ş.
    // Those six and 25 signs and letters from 0x80 to 0x9F make the 31, and 90 + 31 = 121.
    ASSERT_EQ(held.size(), 121); // 96 of Latin-1 without six, and 31 more
    db().execute(QStringLiteral("INSERT INTO TBLKVZIYARET (ID, ACIKLAMA) VALUES (1, %1)").arg(q(held)));
    EXPECT_EQ(select(QStringLiteral("SELECT ACIKLAMA FROM TBLKVZIYARET WHERE ID = 1")).value(0, 0).toString(), held);
    // And the server refuses each of the others in the blocks where the
    // code page has its letters and signs.
    int refused = 0, lacking = 0;
    // Both ends of a block are included. The four hold 640, 112, 48 and 80 characters, 880
    // together. The 121 of the code page all lie inside them, which leaves 759 to be refused.
    const std::pair<char32_t, char32_t> blocks[] = {{0x80, 0x2FF}, {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x214F}};
    for (const auto &[from, to] : blocks) {
        for (char32_t c = from; c <= to; ++c) {
            if (CodePage1254::holds(c))
                continue;
            // Counted before the attempt, so a character that the server accepts leaves refused
            // behind lacking.
            ++lacking;
            try {
                db().execute(QStringLiteral("INSERT INTO TBLKVZIYARET (ID, ACIKLAMA) VALUES (2, %1)")
                                 .arg(q(QString(QChar(char16_t(c))))));
                // Reached only when the insert was accepted. The row is taken out again so that
                // the next character meets the same table.
                db().execute(QStringLiteral("DELETE FROM TBLKVZIYARET WHERE ID = 2"));
                ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " went in";
            } catch (const KvDatabaseError &) {
                ++refused;
            }
        }
    }
    EXPECT_EQ(refused, lacking);
    // Guards against an empty success: if holds() said yes to everything, both counters would be 0
    // and still equal.
    EXPECT_GT(lacking, 500);
}

TEST_F(Activities, NewCustomerRepliesWithItsKey)
{
    // The braces zero the whole record, so the fields not filled below arrive as empty strings and
    // zeros.
    TYeniCariRec c{};
    StrToShortWideArray(u"Y001", c.FIRMAKODU);
    StrToShortWideArray(u"Yeni 'Müşteri'", c.FIRMAADI);
    StrToShortWideArray(u"İzmir", c.SEHIR);
    StrToShortWideArray(u"Konak", c.ILCE);
    TStream in = streamOf(c);
    TStream out;
    // Old content in the reply stream must be replaced. Were the key appended, the size would be
    // 11 instead of 8.
    out.Write("old", 3);
    dm->ReadYeniCari(in, out);
    ASSERT_EQ(out.Size(), 8);
    EXPECT_EQ(int64At(out, 0), 101);
    const DbResult r = select(QStringLiteral("SELECT * FROM FIRMALAR WHERE IDFIRMALAR = 101"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("FIRMAADI")).toString(), QStringLiteral("Yeni 'Müşteri'"));
    EXPECT_EQ(r.value(0, QStringLiteral("IL")).toString(), QStringLiteral("İzmir"));
    // Neither this value nor the price list below is set in the record; the import supplies both.
    EXPECT_EQ(r.value(0, QStringLiteral("IDPERSONEL")).toInt(), -1);
    EXPECT_EQ(r.value(0, QStringLiteral("KULLANILANFIYAT")).toString(), QStringLiteral("1"));
    // The expected time has zero seconds, so a stored second would fail here.
    EXPECT_EQ(r.value(0, QStringLiteral("INSDATE")).toDateTime(), QDateTime(kNow.date(), QTime(14, 5)));
}

TEST_F(Activities, NewProductRepliesWithProductAndUnitKeys)
{
    TYeniStokRec s{};
    StrToShortWideArray(u"Y-S1", s.STOKKODU);
    StrToShortWideArray(u"Yeni Ürün", s.CINSI);
    StrToShortWideArray(u"PAKET", s.BIRIMADI);
    StrToShortWideArray(u"8690009000001", s.BARKOD);
    s.SATISFIYATI = 12.75;
    s.KDV = 8;
    s.KDVDAHIL = 1;
    TStream in = streamOf(s);
    TStream out;
    dm->ReadYeniStok(in, out);
    // Two keys of eight bytes each. Product and unit live in separate tables, so both can be 101.
    ASSERT_EQ(out.Size(), 16);
    EXPECT_EQ(int64At(out, 0), 101);
    EXPECT_EQ(int64At(out, 1), 101);
    const DbResult p = select(QStringLiteral("SELECT * FROM STOKLAR WHERE IDSTOK = 101"));
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.value(0, QStringLiteral("URUNADI")).toString(), QStringLiteral("Yeni Ürün"));
    EXPECT_EQ(p.value(0, QStringLiteral("SATISFIYATI")).toDouble(), 12.75);
    EXPECT_EQ(p.value(0, QStringLiteral("KDVDURUM")).toInt(), 1);
    const DbResult u = select(QStringLiteral("SELECT * FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = 101"));
    ASSERT_EQ(u.rowCount(), 1);
    // Ties the unit to the product written by the same call.
    EXPECT_EQ(u.value(0, QStringLiteral("IDSTOK")).toInt(), 101);
    EXPECT_EQ(u.value(0, QStringLiteral("BIRIM")).toString(), QStringLiteral("PAKET"));
    EXPECT_NEAR(u.value(0, QStringLiteral("ETTARIHSAAT")).toDouble(), dt(kNow), 1e-6);

    // A product whose unit cannot be written is not written either.
    StrToShortWideArray(u"Y-S2", s.STOKKODU);
    TStream bad = streamOf(s);
    dm->FPrimType = 0;
    ASSERT_NO_THROW(select(QStringLiteral("SELECT 1 FROM rdb$database")));
    // Firebird applies a new check only to later writes, so the PAKET row already stored does not
    // stand in the way. From here on STOKLAR still takes the product while STOKBIRIMLERI refuses
    // its unit.
    executeDdl(db(), QStringLiteral("ALTER TABLE STOKBIRIMLERI ADD CHECK (BIRIM <> 'PAKET')"));
    TStream out2;
    EXPECT_THROW(dm->ReadYeniStok(bad, out2), KvDatabaseError);
    // A failed import sends no key, so the caller cannot mistake it for a stored product.
    EXPECT_EQ(out2.Size(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOKLAR WHERE URUNKODU = 'Y-S2'")), 0);
}

TEST_F(Activities, NewPricesUpdateProductAndUnit)
{
    TStokFiyatDegistirRec r{};
    // Six decimals go in and four are kept, rounded: 111.123456 becomes 111.1235 in both tables.
    r.SATISFIYATI1 = 111.123456;
    r.SATISFIYATI2 = 110;
    r.SATISFIYATI3 = 109.5;
    r.SATISFIYATI4 = 108.25;
    TStream s = streamOf(r);
    // The first argument is the product's key and the second the unit's, as the two queries below
    // show.
    dm->stokFiyatDegistir(1, 2, s);
    const DbResult p = select(QStringLiteral("SELECT SATISFIYATI, SATISFIYATI4 FROM STOKLAR WHERE IDSTOK = 1"));
    EXPECT_DOUBLE_EQ(p.value(0, 0).toDouble(), 111.1235);
    EXPECT_DOUBLE_EQ(p.value(0, 1).toDouble(), 108.25);
    const DbResult u = select(QStringLiteral("SELECT SATISFIYATI, SATISFIYATI3 FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = 2"));
    EXPECT_DOUBLE_EQ(u.value(0, 0).toDouble(), 111.1235);
    EXPECT_DOUBLE_EQ(u.value(0, 1).toDouble(), 109.5);
    // Other units keep their prices.
    EXPECT_EQ(count(QStringLiteral("SELECT SATISFIYATI FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = 1")), 100);
    EXPECT_EQ(s.Size(), qint64(sizeof r)); // nothing written back
}

TEST_F(Activities, BonusPaymentAndLists)
{
    dm->primOdeme(5, 12, 2026, 100);
    const DbResult pay = select(QStringLiteral("SELECT * FROM TBLPRIMODEME"));
    ASSERT_EQ(pay.rowCount(), 1);
    EXPECT_EQ(pay.value(0, QStringLiteral("ODEME")).toDouble(), 100);
    EXPECT_EQ(pay.value(0, QStringLiteral("PLASIYER")).toInt(), 5);
    // The payment is also booked as an account movement. It belongs to no customer of the fixture
    // but carries -1 as its firm, which is how it is found here.
    const DbResult acc = select(QStringLiteral("SELECT * FROM CARIHAREKETLER WHERE IDFIRMA = -1"));
    ASSERT_EQ(acc.rowCount(), 1);
    EXPECT_EQ(acc.value(0, QStringLiteral("BORC")).toDouble(), 100);
    EXPECT_EQ(acc.value(0, QStringLiteral("OZELKOD1")).toString(), QStringLiteral("PRİM ÖDEME"));
    EXPECT_EQ(acc.value(0, QStringLiteral("OZELKOD2")).toString(), QStringLiteral("Mehmet Öztürk"));
    EXPECT_EQ(acc.value(0, QStringLiteral("KASAHAREKET")).toInt(), 1);
    EXPECT_EQ(acc.value(0, QStringLiteral("SAAT")).toTime(), QTime(14, 5));

    // A movement with a bonus rate, and one without.
    db().execute(QStringLiteral("UPDATE CARIHAREKETLER SET PRIM = 2, IDPLASIYER = 5 WHERE IDCARIHAREKET = 1"));
    db().execute(QStringLiteral("UPDATE CARIHAREKETLER SET IDPLASIYER = 5 WHERE IDCARIHAREKET = 2"));
    QString list = dm->primListSQL(12, 2026);
    // The list comes with a named placeholder for the staff number. It is filled in as text
    // because select() is given a finished statement.
    list.replace(QStringLiteral(":KARTNO"), QStringLiteral("5"));
    const DbResult month = select(list);
    // Only the movement with a rate is listed. The other one of the same salesman stays out, and
    // so does the payment booked above.
    ASSERT_EQ(month.rowCount(), 1);
    EXPECT_DOUBLE_EQ(month.value(0, QStringLiteral("PRIMTUTARI")).toDouble(), 6);
    const DbResult staff = select(dm->SelectPersonelPrimSQL());
    ASSERT_EQ(staff.rowCount(), 2);
    // The order of the two staff rows is not relied on; the one with number 5 is looked up.
    const int row = staff.value(0, QStringLiteral("KARTNO")).toInt() == 5 ? 0 : 1;
    EXPECT_DOUBLE_EQ(staff.value(row, QStringLiteral("PRIMTUTARI")).toDouble(), 6);
    // Earned and paid bonus are separate figures: the payment of 100 does not reduce the 6 earned.
    EXPECT_DOUBLE_EQ(staff.value(row, QStringLiteral("PRIMODENEN")).toDouble(), 100);
}
