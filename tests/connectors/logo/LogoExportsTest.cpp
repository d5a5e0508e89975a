// The LOGO exports, lists and lookups: exact statements for the examples,
// rows answered by the test -> record bytes, the open-order record, the
// stock-count file and the barcode check in both table layouts.
#include "DbTestSupport.h"
#include "IncomingRecords.h"
#include "KvError.h"
#include "LogoRecords.h"
#include "LogoTestSupport.h"
#include "OutgoingRecords.h"
#include "QtDbSession.h"
#include "RecordErrors.h"

#include <QDir>

using namespace logotest;

namespace {
// Checks the statements and record bytes of the LOGO exports, the lookup and list texts, the
// stock-count file and the barcode check. The export tests share one path: LogoSql builds the
// expected statement, rows are registered for that exact text, a stream method is run, and the
// records in the stream are compared field by field. The rows therefore have to be registered
// before the stream method runs. Each make() gives a Logo with its own settings and statement log,
// so both table layouts can be tried side by side. Lookups with no registered answer show what
// happens when LOGO finds nothing.
class LogoExports : public LogoTest {};

// A row with a column for every field of R (0, '' or a date), `values`
// taking the place of the defaults, as the export's select list gives them.
template <class R>
void answerRecords(RecordingSession &db, const QString &sql, const QList<QVariantMap> &rows)
{
    // The two lists grow in step, so an index found in fields addresses the same column in a row
    // copied from defaults.
    QStringList fields;
    QVariantList defaults;
    for (const TRecordField &f : RecordFields<R>()) {
        // A gap has no column in the statement. It is left out of both lists together, otherwise
        // every later default would sit under the wrong name.
        if (f.kind == TRecordFieldKind::Gap)
            continue;
        fields << QString::fromLatin1(f.name);
        switch (f.kind) {
        case TRecordFieldKind::Wide:
        case TRecordFieldKind::Short: defaults << QString(); break;
        case TRecordFieldKind::DateTime: defaults << QDateTime(QDate(2026, 1, 2), QTime(3, 4)); break;
        // Whole and floating-point fields share the integer 0 here; a test that cares about a
        // fraction passes its own value.
        default: defaults << 0; break;
        }
    }
    QList<QVariantList> out;
    for (const QVariantMap &values : rows) {
        // Each row starts from a fresh copy of the defaults, so a value given for one row does not
        // carry over to the next.
        QVariantList row = defaults;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // A key that is no field of R gives -1. EXPECT_GE only records the failure and goes
            // on, so the separate check below is what keeps row[at] inside the list.
            const qsizetype at = fields.indexOf(it.key());
            EXPECT_GE(at, 0) << it.key().toStdString();
            if (at >= 0)
                row[at] = it.value();
        }
        out << row;
    }
    db.answer(sql, fields, out);
}

// Every field of R is a column of the statement's select list.
template <class R>
void expectEveryField(const QString &sql)
{
    for (const TRecordField &f : RecordFields<R>()) {
        if (f.kind != TRecordFieldKind::Gap) {
            // The comma or space after the name stops a shorter name from matching a longer one,
            // as KOD1 would match KOD10. The search covers the whole text, so a column named only
            // in an inner select passes as well.
            EXPECT_TRUE(sql.contains(QStringLiteral(" AS ") + QLatin1String(f.name) + QLatin1String(",")) ||
                        sql.contains(QStringLiteral(" AS ") + QLatin1String(f.name) + QLatin1String(" ")))
                << f.name;
        }
    }
}

TEST_F(LogoExports, CustomerPageFromTheCardsWithBalanceAndRisk)
{
    Logo &k = make();
    // The text is built with the same page size and start key that CreateCariStream(S, "0") has to
    // use. The rows below are registered under it, and the comparison with sent() at the end of
    // this half proves that both agree.
    const QString sql = LogoSql(k.dm->names()).cari(128, QStringLiteral("0"), QString());
    expectEveryField<TCariRec>(sql);
    EXPECT_TRUE(sql.startsWith(QLatin1String("Select  TOP 128 DEFINITION_ AS FIRMAADI, DEFINITION_ AS FIRMAUNVANI, "
                                             "CODE AS FIRMAKODU, INCHARGE AS YETKILI, 2 AS FIRMATIPI, ")));
    // Filter and order use the same column: rows come by rising LOGICALREF above the given key, so
    // the last key of one page can start the next without gaps or repeats.
    EXPECT_TRUE(sql.endsWith(QLatin1String(
        " from LG_001_CLCARD C  LEFT OUTER JOIN LV_001_03_GNTOTCL BAKIYE ON BAKIYE.CARDREF = C.LOGICALREF and "
        "BAKIYE.TOTTYP = 1  LEFT OUTER JOIN LG_001_03_CLRNUMS CLRNUM ON CLRNUM.CLCARDREF = C.LOGICALREF  WHERE "
        "C.CARDTYPE <> 22 AND C.ACTIVE = 0 AND C.LOGICALREF > 0 ORDER BY C.LOGICALREF")))
        << sql.toStdString();
    // The price group is the special code's last character only when it is a digit.
    EXPECT_TRUE(sql.contains(
        QLatin1String("CASE WHEN RIGHT(SPECODE, 1) LIKE '[0-9]' THEN RIGHT(SPECODE, 1) ELSE 1 END AS FIYATGRUBU")));

    answerRecords<TCariRec>(*k.db, sql,
                            {{{"KARTNO", 7}, {"FIRMAKODU", "C7"}, {"FIRMAADI", "Bakkal"}, {"BAKIYE", 12.5}, {"FIYATGRUBU", 3}}});
    MemoryStream S;
    k.dm->CreateCariStream(S, QStringLiteral("0"));
    // ASSERT, not EXPECT: with an empty stream there would be no record for recordAt to read, so
    // the test has to stop here.
    ASSERT_EQ(S.Size(), qint64(sizeof(TCariRec)));
    // The record goes out as raw bytes, so its size is part of the format. An added field or
    // changed padding shows up here first.
    EXPECT_EQ(sizeof(TCariRec), 4240u);
    EXPECT_EQ(S.Position(), 0) << "a page is rewound";
    const auto r = recordAt<TCariRec>(S, 0);
    EXPECT_EQ(r.KARTNO, 7);
    EXPECT_EQ(ShortWideArrayToStr(r.FIRMAKODU), "C7");
    EXPECT_EQ(r.BAKIYE, 12.5);
    EXPECT_EQ(k.sent(), QStringList{sql});

    // The older layout reads the balance table instead of the view; keys stay integers.
    Logo &older = make("[DATABASE]\r\nLOGOGO2=1\r\n");
    // No rows are registered for the older layout, so only its statement is looked at, not the
    // content of the stream.
    MemoryStream O;
    older.dm->CreateCariStream(O, QStringLiteral("40"));
    ASSERT_EQ(older.sent().size(), 1);
    EXPECT_TRUE(older.sent()[0].contains(QLatin1String("LEFT OUTER JOIN LG_001_03_GNTOTCL BAKIYE")));
    EXPECT_TRUE(older.sent()[0].contains(QLatin1String("C.LOGICALREF > 40 ORDER BY")));
    // The key arrives as text and ends up in the statement without quotes, so anything other than
    // an integer has to be refused before a statement is built.
    EXPECT_THROW(older.dm->CreateCariStream(O, QStringLiteral("1 OR 1=1")), KvHandheldKeyError);
}

TEST_F(LogoExports, ProductAndUnitPages)
{
    // OP 0 on FIELD 0 with the value A turns into CODE LIKE 'A%', a match on the start of the
    // code. Both pages below carry the same condition.
    Logo &k = make("[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=A\r\n");
    const LogoSql sql(k.dm->names());
    const QString stok = sql.stok(128, QStringLiteral("0"), k.dm->FReadStokFilter);
    expectEveryField<TStokRec>(stok);
    // Only rows with a negative INVENNO are summed, and ISNULL turns the missing sum of a product
    // without such rows into 0.
    EXPECT_TRUE(stok.contains(QLatin1String(
        "ISNULL((SELECT SUM(ONHAND) from LG_001_03_STINVTOT WHERE STOCKREF = Stok.LOGICALREF AND INVENNO < 0), 0) AS "
        "ENVANTER")));
    EXPECT_TRUE(stok.contains(QLatin1String(
        " From LG_001_ITEMS Stok  Left Outer Join  LG_001_UNITSETL Birim ON (Stok.UNITSETREF = Birim.UNITSETREF AND "
        "MAINUNIT = 1) WHERE Stok.CLASSTYPE = 0 AND Stok.ACTIVE = 0 AND Stok.LOGICALREF > 0 AND Stok.CODE LIKE 'A%' "
        "ORDER BY Stok.LOGICALREF) AS A")))
        << stok.toStdString();
    EXPECT_FALSE(stok.contains(QLatin1String("AS GIREN, 0 AS GIREN"))) << "the outer select gives GIREN";

    // Unit pages run on EXTERNALDBIND, not on KARTNO. The product filter stands inside the derived
    // table A while the key condition and the order stand outside, so TOP 128 counts rows that
    // have already passed the filter.
    const QString birim = sql.birim(128, QStringLiteral("256"), k.dm->FReadStokFilter);
    expectEveryField<TBirimRec>(birim);
    EXPECT_TRUE(birim.startsWith(QLatin1String("Declare @FirmaNo VarChar(16) Set @FirmaNo = N'001' Select TOP 128 * FROM(")));
    EXPECT_TRUE(birim.endsWith(QLatin1String(" WHERE Stok.CODE LIKE 'A%' )    AS A   WHERE STOKID IS NOT NULL AND "
                                             "A.EXTERNALDBIND > 256 ORDER BY A.EXTERNALDBIND")))
        << birim.toStdString();
    // PRIORITY counts from 0 while the price columns count from 1, so the fourth price joins on
    // PRIORITY = 3. Each price has its own currency join as well, as AFiat2 and APB2 show.
    EXPECT_TRUE(birim.contains(QLatin1String(
        " LEFT OUTER JOIN LG_001_PRCLIST AFiat4 ON (Stok.LOGICALREF = AFiat4.CARDREF and AFiat4.UOMREF = "
        "Birim.LOGICALREF and AFiat4.PTYPE = 1  And AFiat4.PRIORITY = 3) ")));
    EXPECT_TRUE(birim.contains(QLatin1String(
        " LEFT OUTER JOIN L_CURRENCYLIST APB2 ON (AFiat2.CURRENCY = APB2.CURTYPE and APB2.FIRMNR = @FirmaNo) ")));

    // Both statements are answered before either stream is made, and each stream finds its rows by
    // its own text.
    answerRecords<TStokRec>(*k.db, stok, {{{"KARTNO", 3}, {"STOKKODU", "A1"}, {"GIREN", 5.0}}});
    answerRecords<TBirimRec>(*k.db, birim, {{{"KARTNO", 30}, {"STOKID", 3}, {"SATISFIYATI1", 100.0}}});
    MemoryStream S, B;
    k.dm->CreateStokStream(S, QStringLiteral("0"));
    k.dm->CreateBirimStream(B, QStringLiteral("256"));
    ASSERT_EQ(S.Size(), qint64(sizeof(TStokRec)));
    ASSERT_EQ(B.Size(), qint64(sizeof(TBirimRec)));
    EXPECT_EQ(recordAt<TStokRec>(S, 0).KARTNO, 3);
    EXPECT_EQ(recordAt<TBirimRec>(B, 0).SATISFIYATI1, 100.0);
}

// The net price divides by (100 + VAT) / 100.0: with whole numbers the
// division would be by 1 and the price sent with its VAT. SQLite divides
// integers the way SQL Server does, so it shows the difference for real.
TEST(LogoNetPrice, APriceWithVatIsSentWithout)
{
    // A missing VAT counts as 1 and a missing price as 0. Both branches round to two decimals, and
    // only a price marked INCVAT = 1 is divided.
    EXPECT_EQ(LogoSql::netPrice(QStringLiteral("Fiat1")),
              "CASE WHEN Fiat1.INCVAT = 1 THEN Round(ISNULL(Fiat1.PRICE, 0) / ((100 + ISNULL(Stok.VAT, 1)) / 100.0), 2) "
              "ELSE Round(ISNULL(Fiat1.PRICE, 0), 2) END");
    // Declared before db and so destroyed after it: the folder with the SQLite file outlives the
    // session that has the file open.
    TempProgramFolder home;
    DbConnectionSettings s;
    ASSERT_TRUE(testServerSettings(kTestServers[0], home.file(QStringLiteral("net.sqlite")), s));
    QtDbSession db;
    db.open(s);
    // Evaluates the expression without any tables: two one-row subqueries named Fiat1 and Stok
    // supply the columns it refers to. SQLite has no two-argument ISNULL function, so IFNULL takes
    // its place. The arg() calls bind to the last literal only, so the expression itself is not
    // searched for place markers. A stored price of 118.0 is written as 118, a whole number, which
    // the last check of this test depends on.
    const auto price = [&](const QString &expr, int incvat, double stored, int vat) {
        const QString sql = QStringLiteral("SELECT ") + QString(expr).replace(QLatin1String("ISNULL"), QLatin1String("IFNULL"))
                            + QStringLiteral(" AS P FROM (SELECT %1 AS INCVAT, %2 AS PRICE) Fiat1, (SELECT %3 AS VAT) Stok")
                                  .arg(incvat)
                                  .arg(stored)
                                  .arg(vat);
        return db.select(sql).value(0, QStringLiteral("P")).toDouble();
    };
    // 118 / ((100 + 18) / 100.0) = 118 / 1.18 = 100.
    EXPECT_DOUBLE_EQ(price(LogoSql::netPrice(QStringLiteral("Fiat1")), 1, 118, 18), 100.0);
    // With INCVAT = 0 the VAT of 18 plays no part and 118.456 is only rounded to 118.46.
    EXPECT_DOUBLE_EQ(price(LogoSql::netPrice(QStringLiteral("Fiat1")), 0, 118.456, 18), 118.46);
    // Taking the ".0" away makes (100 + 18) / 100 a whole-number division with the result 1, so
    // 118 stays 118. This shows that the first check really depends on the decimal point.
    QString whole = LogoSql::netPrice(QStringLiteral("Fiat1"));
    whole.replace(QLatin1String("100.0)"), QLatin1String("100)"));
    EXPECT_DOUBLE_EQ(price(whole, 1, 118, 18), 118.0) << "the whole-number form keeps the VAT in";
}

TEST_F(LogoExports, SalesmenWithTheirLastInvoiceNumber)
{
    Logo &k = make();
    // The invoice number is the text after the prefix BELGEBASLIK: with the prefix AL, AL000041
    // gives 41. NOT LIKE '%[^0-9]%' also lets an empty tail through, so the length has to be at
    // least 1. The limit of 9 digits keeps the cast within INT, which ends at 2147483647. A tail
    // that fails gives NULL, because the CASE has no ELSE, and MAX ignores it.
    const QString sql = LogoSql(k.dm->names()).personel();
    expectEveryField<TPersonelRec>(sql);
    EXPECT_TRUE(sql.endsWith(QLatin1String(" From LG_SLSMAN P  INNER JOIN LG_001_03_TBLPERSONELHELPER PH ON "
                                           "PH.PERSONEL = P.LOGICALREF  WHERE FIRMNR = 001")));
    // An invoice number whose tail is no plain number is passed over, not cast.
    EXPECT_TRUE(sql.contains(QLatin1String(
        "ISNULL((Select    MAX(CASE WHEN SUBSTRING(B.FICHENO, LEN(PH2.BELGEBASLIK) + 1, LEN(B.FICHENO) - "
        "LEN(PH2.BELGEBASLIK)) NOT LIKE '%[^0-9]%' AND LEN(SUBSTRING(B.FICHENO, LEN(PH2.BELGEBASLIK) + 1, "
        "LEN(B.FICHENO) - LEN(PH2.BELGEBASLIK))) BETWEEN 1 AND 9 THEN CAST(SUBSTRING(B.FICHENO, "
        "LEN(PH2.BELGEBASLIK) + 1, LEN(B.FICHENO) - LEN(PH2.BELGEBASLIK)) AS INT) END)  FROM LG_001_03_INVOICE B ")))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("  FROM LG_001_03_INVOICE B  INNER JOIN LG_001_03_TBLPERSONELHELPER PH2 ON "
                                           "PH2.ID = PH.ID ")));
    EXPECT_TRUE(sql.contains(QLatin1String("  FROM LG_001_03_STFICHE B ")));

    // THSILATNO is answered with 9 and FATURANO with 41 on purpose. Equal values could not show
    // which of the two columns ends up in the record's THSILATNO.
    answerRecords<TPersonelRec>(*k.db, sql,
                                {{{"KARTNO", 4}, {"KULLANICIADI", "ali"}, {"PASSWORD", "s3cret-pw"},
                                  {"FATURANO", 41}, {"THSILATNO", 9}, {"BELGEBASLIK", "AL"}}});
    MemoryStream S;
    k.dm->CreatePersonelStream(S);
    ASSERT_EQ(S.Size(), qint64(sizeof(TPersonelRec)));
    EXPECT_EQ(sizeof(TPersonelRec), 27648u);
    EXPECT_EQ(S.Position(), 0);
    const auto r = recordAt<TPersonelRec>(S, 0);
    EXPECT_EQ(r.FATURANO, 41);
    EXPECT_EQ(r.THSILATNO, 41) << "the collection number follows the invoice number";
    // The password reaches the record and nothing the program writes.
    for (const QString &f : k.files())
        EXPECT_FALSE(k.text(f).contains(QLatin1String("s3cret-pw"))) << f.toStdString();
}

TEST_F(LogoExports, WarehousesBanksCashDesksAndStock)
{
    // OP 4 compares for equality, giving CODE = 'GAR', where OP 0 in the product test gives a
    // match on the start of the code.
    Logo &k = make("[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n");
    const LogoSql sql(k.dm->names());
    EXPECT_EQ(sql.depo(), "Declare @FirmaNo VarChar(16) Set @FirmaNo = N'001' Select NR AS KARTNO, NAME AS KOD, NAME AS "
                          "ACIKLAMA, 0 AS DELETED, GETDATE() AS KAYITTARIHI  from L_CAPIWHOUSE WHERE FIRMNR = @FirmaNo");
    const QString banks = QStringLiteral("Select * from LG_001_BANKACC   WHERE CARDTYPE = 5 AND CODE = 'GAR'");
    EXPECT_EQ(sql.bankalar(k.dm->FReadBankaFilter), banks);
    EXPECT_EQ(sql.envanter(), "Select D.STOCKREF AS STOKID, D.INVENNO AS DEPOID, SUM(D.ONHAND) AS DEPO from "
                              "LV_001_03_STINVTOT D GROUP BY STOCKREF, INVENNO");
    k.db->answer(banks, {"LOGICALREF", "CODE", "DEFINITION_", "CARDTYPE"}, {{6, "GAR", "Garanti", 5}});
    k.db->answer(sql.kasalar(), {"LOGICALREF", "CODE", "NAME"}, {{2, "K1", "Merkez kasa"}});
    // The same product in two warehouses, so the stream has to hold one record for each pair of
    // product and warehouse.
    k.db->answer(sql.envanter(), {"STOKID", "DEPOID", "DEPO"}, {{3, -1, 12.5}, {3, 0, 2.0}});
    MemoryStream banka, kasa, envanter;
    k.dm->CreateBankalarStream(banka);
    k.dm->CreateKasalarStream(kasa);
    k.dm->CreateEnvanterStream(envanter);
    ASSERT_EQ(banka.Size(), qint64(sizeof(TBankaRec)));
    // The position stays behind the last record, unlike in the customer and salesman streams. Code
    // that reads on from the current position has to go back to the start first.
    EXPECT_EQ(banka.Position(), banka.Size()) << "the bank stream is not rewound";
    const auto b = recordAt<TBankaRec>(banka, 0);
    EXPECT_EQ(WideArrayToStr(b.BANKAKODU), "GAR");
    EXPECT_EQ(WideArrayToStr(b.BANKAADI), "Garanti");
    EXPECT_EQ(b.KARTNO, 6);
    // The desk's CODE goes into KASAADI and its NAME into ACIKLAMA. No date column is answered, so
    // KAYITTARIHI has to come from the fixed test time.
    const auto c = recordAt<TKasaRec>(kasa, 0);
    EXPECT_EQ(c.KARTNO, 2);
    EXPECT_EQ(WideArrayToStr(c.KASAADI), "K1");
    EXPECT_EQ(WideArrayToStr(c.ACIKLAMA), "Merkez kasa");
    EXPECT_EQ(c.KAYITTARIHI, DateTimeConv::fromDateTime(kNow));
    ASSERT_EQ(envanter.Size(), qint64(2 * sizeof(TEnvanterRec)));
    EXPECT_EQ(recordAt<TEnvanterRec>(envanter, 1).DEPO, 2.0);

    // The older layout has no card type, and its bank filter stands alone.
    Logo &older = make("[DATABASE]\r\nLOGOGO2=1\r\n[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n");
    // Without the card type condition there is nothing to join with AND, so the filter has to
    // bring its own WHERE. The stock statement changes in another way: it reads the LG_ table in
    // place of the LV_ view.
    EXPECT_EQ(LogoSql(older.dm->names()).bankalar(older.dm->FReadBankaFilter),
              "Select * from LG_001_BANKACC  WHERE CODE = 'GAR'");
    EXPECT_EQ(LogoSql(older.dm->names()).envanter(), "Select D.STOCKREF AS STOKID, D.INVENNO AS DEPOID, SUM(D.ONHAND) "
                                                     "AS DEPO from LG_001_03_STINVTOT D GROUP BY STOCKREF, INVENNO");
}

TEST_F(LogoExports, StatementLinesWithTheirKindText)
{
    Logo &k = make();
    const QString sql = LogoSql(k.dm->names()).ekstre(5);
    // Each kind of line is translated twice, once to a text for ISLEM and once to a number for
    // ISLEMTIPI. Kind 505 gives 'Virman İşlemi' and 167, so a new kind needs an entry in both
    // lists.
    EXPECT_TRUE(sql.contains(QStringLiteral(" WHEN 505 THEN N'Virman İşlemi'")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" WHEN 505 THEN 167")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" WHEN 6104 THEN N'Alacak Dekontu (Çek)'")));
    EXPECT_TRUE(sql.endsWith(QLatin1String(" from LG_001_03_CLFLINE  WHERE CLIENTREF = 5 ORDER BY DATE_, FTIME")));
    // The second row has NULL for text and number, as a CASE without a matching entry gives. The
    // record then holds an empty text and 0, and the line is still sent.
    k.db->answer(sql, {"TARIH", "ISLEM", "ISLEMTIPI", "BORC", "ALACAK", "KARTNO"},
                 {{QDateTime(QDate(2026, 3, 4), QTime()), QStringLiteral("Virman İşlemi"), 167, 0.0, 250.5, 77},
                  {QDateTime(QDate(2026, 3, 5), QTime()), QVariant(), QVariant(), 10.0, 0.0, 78}});
    MemoryStream S;
    k.dm->CreateEkstreStream(5, S);
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TEkstreRec)));
    const auto r = recordAt<TEkstreRec>(S, 0);
    EXPECT_EQ(WideArrayToStr(r.ISLEM), "Virman İşlemi");
    EXPECT_EQ(r.ISLEMTIPI, 167);
    // 250.5 can be held exactly in a float, so comparing for equality is sound here.
    EXPECT_EQ(r.ALACAK, 250.5f);
    EXPECT_EQ(r.KARTNO, 77);
    const auto unknown = recordAt<TEkstreRec>(S, 1);
    EXPECT_EQ(WideArrayToStr(unknown.ISLEM), "") << "a kind outside the table";
    EXPECT_EQ(unknown.ISLEMTIPI, 0);
}

TEST_F(LogoExports, OpenOrdersIntoTheirRecord)
{
    // Size and offsets are checked at compile time, because the record is sent as it lies in
    // memory. KALAN at 176 fills the last 8 of the 184 bytes.
    static_assert(sizeof(TBekleyenSiparisRec) == 184);
    static_assert(offsetof(TBekleyenSiparisRec, BELGENO) == 32 && offsetof(TBekleyenSiparisRec, FIYAT) == 168
                  && offsetof(TBekleyenSiparisRec, KALAN) == 176);
    {
        Logo &off = make();
        MemoryStream O;
        // The three old bytes are there so that a size of 0 proves the stream was cleared and not
        // merely left alone. With the setting missing, no statement is sent either.
        O.Write("old", 3);
        off.dm->createBekleyenSiparis(O);
        EXPECT_EQ(O.Size(), 0) << "cleared, and nothing more without GENEL/SENDSIPARIS";
        EXPECT_TRUE(off.sent().isEmpty());
    }
    Logo &k = make("[GENEL]\r\nSENDSIPARIS=1\r\n");
    const QString sql = LogoSql(k.dm->names()).bekleyenSiparis();
    EXPECT_TRUE(sql.contains(QLatin1String("  FROM LG_001_03_ORFICHE ORFIC, LG_001_ITEMS ITMSC, LG_001_03_ORFLINE OTRNS ")));
    // Three lines for three cases of the remaining quantity: 10 - 4 = 6 is sent, 10 - 10 = 0 is
    // left out, and 2.6 is rounded to 3 before 0.5 is taken off, which leaves 2.5.
    k.db->answer(sql, {"SIPARISID", "MUSTERIID", "TARIH", "BELGENO", "SATIRID", "STOKID", "FIYAT", "MIKTAR", "GIDEN", "KDV", "BIRIMID"},
                 {{11, 22, QDateTime(QDate(2026, 12, 1), QTime()), QStringLiteral("SIP-1"), 33, 44, 84.7458, 10.0, 4.0, 18, 55},
                  {12, 22, QDateTime(QDate(2026, 12, 1), QTime()), QStringLiteral("SIP-2"), 34, 45, 1.0, 10.0, 10.0, 8, 56},
                  {13, 22, QDateTime(QDate(2026, 12, 2), QTime()), QStringLiteral("SIP-3"), 35, 46, 2.0, 2.6, 0.5, 8, 57}});
    MemoryStream O;
    k.dm->createBekleyenSiparis(O);
    ASSERT_EQ(O.Size(), qint64(2 * 184)) << "a fully delivered line is not sent";
    const auto r = recordAt<TBekleyenSiparisRec>(O, 0);
    // Starting from a zeroed record lets memcmp check the bytes that are not set below too, such
    // as the rest of BELGENO behind its five letters.
    TBekleyenSiparisRec want{};
    want.SIPARISID = 11;
    want.MUSTERIID = 22;
    want.SATIRID = 33;
    want.STOKID = 44;
    want.BIRIMID = 55;
    want.KDV = 18;
    want.TARIH = at(2026, 12, 1);
    StrToShortWideArray(u"SIP-1", want.BELGENO);
    want.FIYAT = 84.7458;
    want.KALAN = 6;
    EXPECT_EQ(std::memcmp(&r, &want, sizeof want), 0) << "every byte, the reserved ones zero";
    EXPECT_EQ(recordAt<TBekleyenSiparisRec>(O, 1).KALAN, 2.5) << "the ordered quantity is rounded, the delivered not";
}

TEST_F(LogoExports, SendSummaryCountsWithTheFilters)
{
    // Customers and banks have a filter and products have none, so the STOK count should carry no
    // more than its own CLASSTYPE condition. The commission is written with a decimal comma and
    // has to arrive as 2.5.
    Logo &k = make("[CARIFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=C\r\n[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n"
                   "[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=2,5\r\n");
    const QString sql = LogoSql(k.dm->names()).startSend(k.dm->FReadCariFilter, k.dm->FReadStokFilter, k.dm->FReadBankaFilter);
    // The full text is compared because the rows are registered under it, and because the filters
    // have to join an existing WHERE for customers but open a new one for banks.
    EXPECT_EQ(sql, "Declare @FirmNr Int  Set @FirmNr = 001 Select    (Select COUNT(*) from LG_001_CLCARD WHERE CARDTYPE <> "
                   "22 AND CODE LIKE 'C%') AS CARI,    0 AS PICTURE,    (Select COUNT(*) from LG_001_ITEMS WHERE CLASSTYPE "
                   "= 0) AS STOK,    (Select COUNT(*) from LG_001_UNITSETL Birim  Left Outer Join LG_001_ITEMS Stok ON "
                   "(Stok.UNITSETREF = Birim.UNITSETREF) WHERE ISNULL(Stok.LOGICALREF, 0) > 0) AS BIRIM,    (Select "
                   "COUNT(*) from LG_SLSMAN WHERE FIRMNR = @FirmNr) AS PERSONEL,    (Select COUNT(*) from L_CAPIWHOUSE "
                   "WHERE FIRMNR = @FirmNr) AS DEPO,    (Select COUNT(*) from LG_001_KSCARD) AS KASA,    (Select COUNT(*) "
                   "from LG_001_BNCARD  WHERE CODE = 'GAR') AS BANKA");
    // All eight counts differ, so a value that lands in the wrong field cannot go unnoticed.
    k.db->answer(sql, {"CARI", "PICTURE", "STOK", "BIRIM", "PERSONEL", "DEPO", "KASA", "BANKA"}, {{5, 0, 6, 7, 2, 3, 1, 4}});
    MemoryStream S;
    k.dm->StartSend(S);
    ASSERT_EQ(S.Size(), qint64(sizeof(TStartSendRec)));
    const auto r = recordAt<TStartSendRec>(S, 0);
    EXPECT_EQ(r.CARI, 5);
    EXPECT_EQ(r.BIRIM, 7);
    EXPECT_EQ(r.BANKA, 4);
    EXPECT_EQ(r.flagCodes, 3);
    EXPECT_EQ(r.cardCommission, 2.5);

    // A rate kept with "." decimals, as the settings are kept: one and a half per cent.
    k.dm->FKrediKartKomisyon = QStringLiteral("1.500");
    // Reading the point as a thousands separator would make 1500 out of "1.500". The statement is
    // unchanged, so the rows registered above answer this second run too.
    MemoryStream again;
    k.dm->StartSend(again);
    ASSERT_EQ(again.Size(), qint64(sizeof(TStartSendRec)));
    EXPECT_EQ(recordAt<TStartSendRec>(again, 0).cardCommission, 1.5);
}

TEST_F(LogoExports, PickListsTakeOnlyIntegerIdsAndLiteralFilterValues)
{
    Logo &k = make();
    // Field 2 selects SPECODE2. The quote in the value is there to show that it is doubled inside
    // the literal: O'Neil becomes N'O''Neil'.
    k.dm->FCarifilterField = 2;
    k.dm->FCariFilterFldValue = QStringLiteral("O'Neil");
    const QString base = QStringLiteral(
        "SELECT C.LOGICALREF AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, CODE AS FIRMAKODU, DEFINITION_ AS FIRMAUNVANI,  "
        "DEFINITION_ FIRMAADI, SPECODE AS KOD1, SPECODE2 AS KOD2, SPECODE3 AS KOD3,  SPECODE4 AS  KOD4, SPECODE5 AS "
        "KOD5, ROUND((ISNULL(BAKIYE.DEBIT, 0) - ISNULL(BAKIYE.CREDIT, 0)), 2) AS BAKIYE  from LG_001_CLCARD C  LEFT "
        "OUTER JOIN LG_001_03_GNTOTCL BAKIYE ON BAKIYE.CARDREF = C.LOGICALREF and BAKIYE.TOTTYP = 1  WHERE "
        "C.CARDTYPE <> 22 AND C.ACTIVE = 0 AND C.LOGICALREF > 1");
    // The second argument decides between NOT IN and IN. The ids are read one by one and written
    // again, which is why "4, 9" comes out as 4,9 without its space.
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("4, 9"), true),
              base + " AND C.LOGICALREF NOT IN(4,9) AND  ISNULL(SPECODE2, '') = N'O''Neil'");
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("4"), false), base + " AND C.LOGICALREF IN(4) AND  ISNULL(SPECODE2, '') = N'O''Neil'");
    // With all customers chosen, both the id list and the filter drop out, although the filter
    // fields are still set.
    k.dm->FTumCariler = true;
    EXPECT_EQ(k.dm->SelectCariSQL(QString(), false), base);
    // Each text breaks the rule differently: one closes the bracket, one has a letter among the
    // numbers, and one puts quotes around a number.
    for (const char *bad : {"4) OR (1=1", "4,x", "'4'"})
        EXPECT_THROW(k.dm->SelectCariSQL(QString::fromLatin1(bad), false), KvHandheldKeyError) << bad;
    EXPECT_THROW(k.dm->ReadStokSQL(QStringLiteral("1;DROP")), KvHandheldKeyError);
    EXPECT_TRUE(k.dm->ReadStokSQL(QStringLiteral("3,4")).endsWith(QLatin1String(" FROM LG_001_ITEMS Stok WHERE LOGICALREF IN(3,4)")));
    // A text that is not an integer throws, while the number 7 goes into the condition as it is.
    EXPECT_THROW(k.dm->FindCariSQL(QStringLiteral("7 OR 1=1")), KvError);
    EXPECT_TRUE(k.dm->FindCariSQL(7).endsWith(QLatin1String(" where C.LOGICALREF = 7")));

    // The point of sale's groups: columns by number, values as literals.
    k.dm->FFilterFld = 0;
    // The numbers select columns: filter field 0 is SPECODE, group field 4 is SPECODE3 and
    // subgroup field 6 is SPECODE5. A number without a column, such as the 7 set at the end of
    // this test, throws instead of giving a statement.
    k.dm->FGrupFld = 4;
    k.dm->FAltGrupFld = 6;
    k.dm->FFilterFldValue = QStringLiteral("MARKET");
    k.dm->FFiyatGrubu = 2;
    EXPECT_EQ(k.dm->CreateStokListSQL(), "Select DISTINCT(SPECODE3) AS GRUPADI FROM LG_001_ITEMS WHERE SPECODE = N'MARKET' "
                                         "ORDER BY SPECODE3");
    // The value ends in a quote. Doubled and followed by the closing one, it gives the three
    // quotes after İçecek.
    EXPECT_EQ(k.dm->CreateStokAltGrupSQL(QStringLiteral("İçecek'")),
              "Select DISTINCT(SPECODE5) AS GRUPADI FROM LG_001_ITEMS  WHERE SPECODE = N'MARKET' AND SPECODE3 = "
              "N'İçecek''' ORDER BY SPECODE5");
    const QString stoklar = k.dm->CreateStoklarSQL(QStringLiteral("Su"));
    // Price group 2 becomes PRIORITY 1, one less than the group, as with the price columns of the
    // unit page.
    EXPECT_TRUE(stoklar.contains(QLatin1String("SFiat.PTYPE = 2  And SFiat.PRIORITY = 1) ")));
    EXPECT_TRUE(stoklar.endsWith(QLatin1String(" WHERE SPECODE = N'MARKET' AND SPECODE5 = N'Su' ORDER BY SPECODE5")));
    k.dm->FGrupFld = 7;
    EXPECT_THROW(k.dm->CreateStokListSQL(), KvConfigError);
}

TEST_F(LogoExports, ScaleBarcodesAndKeyLookups)
{
    Logo &k = make();
    const LogoSql sql(k.dm->names());
    // The 13 digits 2712345012340 split into 2712345, the barcode that is looked up, then 01234,
    // the quantity in thousandths, and a last digit that is not used. So 01234 gives 1.234.
    k.db->answer(sql.birimByBarkod(QStringLiteral("2712345")), {"BIRIMKARTNO", "BARKOD", "ITEMREF"}, {{31, "2712345", 30}});
    int stok = 0;
    double miktar = 0;
    EXPECT_EQ(k.dm->FindBirimKartNo(QStringLiteral("2712345012340"), stok, miktar), 31);
    EXPECT_EQ(stok, 30);
    EXPECT_DOUBLE_EQ(miktar, 1.234);
    // An ordinary barcode keeps its quantity; one that LOGO does not know gives -1.
    stok = 5;
    // Both variables are set first, so the checks can show that a barcode not found leaves them as
    // they were.
    miktar = 3;
    EXPECT_EQ(k.dm->FindBirimKartNo(QStringLiteral("8690000000001"), stok, miktar), -1);
    EXPECT_EQ(stok, 5);
    EXPECT_EQ(miktar, 3);
    EXPECT_EQ(k.dm->FindBirimKartNo(QStringLiteral("8"), stok, miktar), -1);
    // Three barcodes were tried after the answer was set, but only two statements went out: the
    // one-character barcode gives -1 without asking the database.
    EXPECT_EQ(k.sent(), (QStringList{sql.birimByBarkod(QStringLiteral("2712345")),
                                     sql.birimByBarkod(QStringLiteral("8690000000001"))}));
    EXPECT_TRUE(k.sent()[0].endsWith(QLatin1String(") AS A  WHERE BARKOD = N'2712345'")));

    // The unit lookup by a list of barcodes, each written as a literal.
    const QString byList = QStringLiteral("Select TOP 1 UNITLINEREF, ITEMREF from LG_001_UNITBARCODE WHERE BARCODE "
                                          "IN(N'8690000000001',N'2712345')");
    // The columns cross over to the results: ITEMREF goes to S and UNITLINEREF to B. The list
    // mixes a quoted and a plain barcode, and both end up as the same kind of literal. No answer
    // is registered for the unit code KOLİ, which forces the fallback to the barcode's unit line.
    k.db->answer(byList, {"UNITLINEREF", "ITEMREF"}, {{31, 30}});
    int S = 0, B = 0;
    k.dm->findStokBirimID(QStringLiteral("'8690000000001', 2712345"), QStringLiteral("KOLİ"), S, B);
    EXPECT_EQ(S, 30);
    EXPECT_EQ(B, 31) << "no unit of that code: the barcode's own unit line";
    EXPECT_TRUE(k.sent().contains(QStringLiteral("SELECT TOP 1 LOGICALREF FROM LG_001_UNITSETL WHERE CODE = N'KOLİ'")));

    k.db->answer(sql.personelByCode(QStringLiteral("P'1")), {"LOGICALREF"}, {{12}});
    EXPECT_EQ(k.dm->FindPersonelID(QStringLiteral("P'1")).toInt(), 12);
    // Nothing is registered for these lookups, so they show that a search without a result gives
    // -1. An id that is not an integer is a different matter and throws.
    EXPECT_EQ(k.dm->FindDepoID(QStringLiteral("Merkez")).toInt(), -1);
    EXPECT_EQ(k.dm->FindBirimID(QStringLiteral("30"), QStringLiteral("ADET")).toInt(), -1);
    EXPECT_THROW(k.dm->FindBirimID(QStringLiteral("30 OR 1=1"), QStringLiteral("ADET")), KvHandheldKeyError);
    EXPECT_EQ(k.dm->findCariID(QStringLiteral("C1")), -1);
    k.db->answer(sql.sonFatura(), {"M"}, {{90}});
    // The first argument decides which table is asked. 12 leads to the invoice statement answered
    // above, while 9 and 2 ask other ones, get no row and give -1.
    EXPECT_EQ(k.dm->SonBelgeKartNo(12, 0), 90);
    EXPECT_EQ(k.dm->SonBelgeKartNo(9, 0), -1);
    EXPECT_EQ(k.dm->SonBelgeKartNo(2, 0), -1);
    EXPECT_TRUE(k.sent().contains(QStringLiteral("Select LOGICALREF from LG_SLSMAN WHERE FIRMNR = 001 AND CODE = N'P''1'")));
    EXPECT_TRUE(k.sent().contains(QStringLiteral("SELECT MAX(LOGICALREF) FROM LG_001_03_KSLINES")));
}

// Barcodes are text: leading zeros and letters are kept, a barcode quoted in
// the list is unquoted once, and whatever a barcode holds stays inside its
// literal.
TEST_F(LogoExports, UnitLookupTakesBarcodesAsText)
{
    struct Case {
        const char *list;
        const char *in; // the IN list LOGO is asked
    };
    // In the fifth case a comma inside quotes does not split the list, and the doubled quote is
    // read as one and then doubled again on writing. The last case is not a properly quoted
    // element, so the whole text, its first quote included, becomes a single literal.
    const Case cases[] = {
        {"0012345678905", "N'0012345678905'"},
        {"ABC123", "N'ABC123'"},
        {"'0012345678905', 'ABC123'", "N'0012345678905',N'ABC123'"},
        {" 0012345678905 ,ABC123", "N'0012345678905',N'ABC123'"},
        {"'AB,C', 'O''NEIL'", "N'AB,C',N'O''NEIL'"},
        {"'1') OR ('1'='1", "N'''1'') OR (''1''=''1'"},
    };
    Logo &k = make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // One Logo serves all the cases, so the log is emptied each time. Otherwise first() would
        // still return the statement of the first case.
        k.db->statements.clear();
        const QString byList = QStringLiteral("Select TOP 1 UNITLINEREF, ITEMREF from LG_001_UNITBARCODE WHERE BARCODE IN(")
                               + QString::fromUtf8(c.in) + u')';
        k.db->answer(byList, {"UNITLINEREF", "ITEMREF"}, {{41, 40}});
        int S = 0, B = 0;
        EXPECT_NO_THROW(k.dm->findStokBirimID(QString::fromUtf8(c.list), QStringLiteral("ADET"), S, B));
        ASSERT_FALSE(k.sent().isEmpty());
        // Only the first statement is compared, because the lookup of the unit code ADET follows
        // it.
        EXPECT_EQ(k.sent().first(), byList);
        EXPECT_EQ(S, 40);
        EXPECT_EQ(B, 41);
    }
}

TEST_F(LogoExports, StockCountFileInsideSayimlar)
{
    Logo &k = make("[SAYIM]\r\nSEPERATOR=;\r\n");
    MemoryStream S;
    for (const auto &[stokId, miktar] : {std::pair{30, 2.5}, std::pair{31, 10.0}}) {
        TSayimRec r{};
        // The product id is copied over the first bytes of the record, so this relies on TSayimRec
        // beginning with an int-sized id.
        std::memcpy(&r, &stokId, sizeof stokId);
        r.MIKTAR = miktar;
        S.WriteRecord(r);
    }
    // Writing leaves the position at the end, and ReadSayim is meant to find the records from the
    // start.
    S.SetPosition(0);
    // Only product 30 gets a code. Product 31 stays unanswered and gives the line with an empty
    // code.
    k.db->answer(QStringLiteral("Select CODE from LG_001_ITEMS WHERE LOGICALREF = 30"), {"CODE"}, {{"A-30"}});
    k.dm->ReadSayim(QStringLiteral("../Depo 1"), S);
    ASSERT_EQ(k.files().size(), 1) << k.files().join(u' ').toStdString();
    const QString file = k.files().first();
    EXPECT_TRUE(file.startsWith(QLatin1String("/SAYIMLAR/")) || file.startsWith(QLatin1String("SAYIMLAR/")))
        << file.toStdString();
    EXPECT_FALSE(file.contains(QLatin1String(".."))) << "the count's name is one file-name component";
    // The end of the name is the fixed test time as day, month, year, hour and minute, so two
    // counts with the same name in different minutes get different files.
    EXPECT_TRUE(file.endsWith(QLatin1String("_17_12_2026_14_05"))) << file.toStdString();
    // The separator comes from the settings, the quantity has four decimals, and every line ends
    // in CR LF, the last one included.
    EXPECT_EQ(k.text(file), "A-30;2.5000\r\n;10.0000\r\n") << "an unknown product gives an empty code";

    // A stream shorter than one record writes nothing but the folder.
    MemoryStream shortStream;
    shortStream.Write("abc", 3);
    k.dm->ReadSayim(QStringLiteral("Bos"), shortStream);
    // Still the one file from the first count: the three bytes did not lead to a second one.
    EXPECT_EQ(k.files().size(), 1);
}

TEST_F(LogoExports, BarcodeCheckCreatesTheUnitAndItsSetInBothLayouts)
{
    for (const bool older : {false, true}) {
        Logo &k = make(older ? "[DATABASE]\r\nLOGOGO2=1\r\n" : "");
        k.dm->checkBarkod(QStringLiteral("869"), QStringLiteral("KOLİ'"), QStringLiteral("S1"), QStringLiteral("Çay"), 12,
                          true);
        // No count is answered, so each one reads as "not there". That gives the order checked
        // below: barcode, unit, insert unit, unit set, insert unit set, product.
        const QStringList sent = k.sent();
        ASSERT_EQ(sent.size(), 6) << sent.join(u'\n').toStdString();
        EXPECT_EQ(sent[0], "Select COUNT(*) AS SAYAC from LG_001_UNITBARCODE WHERE BARCODE = N'869'");
        EXPECT_EQ(sent[1], "Select COUNT(*) AS SAYAC from LG_001_UNITSETL WHERE CODE = N'KOLİ'''");
        // The older layout has to supply LOGICALREF itself, while the newer statement leaves the
        // column out. The same prefix is expected in both inserts.
        const QString key = older ? QStringLiteral("LOGICALREF, ") : QString();
        EXPECT_TRUE(sent[2].startsWith(QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO LG_001_UNITSETL(") + key
                                       + QStringLiteral("CODE, NAME, UNITSETREF, LINENR, MAINUNIT")))
            << sent[2].toStdString();
        // The unit set is looked up under the name 'M2', as it always was.
        EXPECT_TRUE(sent[2].contains(
            QStringLiteral("N'KOLİ''', N'KOLİ''', (SELECT LOGICALREF FROM LG_001_UNITSETF WHERE NAME = 'M2'), 1, 1, 1, 1")))
            << sent[2].toStdString();
        // Comparing with older checks both directions: the key subquery has to be present in the
        // older layout and absent in the newer one. It takes the highest key plus 1, and an empty
        // table gives 1 + 1 = 2.
        EXPECT_EQ(sent[2].contains(QLatin1String("(SELECT ISNULL(MAX(LOGICALREF), 1) + 1 FROM LG_001_UNITSETL)")), older);
        EXPECT_EQ(sent[3], "Select COUNT(*) AS SAYAC from LG_001_UNITSETF WHERE NAME = N'KOLİ'''");
        EXPECT_TRUE(sent[4].startsWith(QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO LG_001_UNITSETF(") + key));
        EXPECT_EQ(sent[5], "Select COUNT(*) AS SAYAC from LG_001_ITEMS WHERE CODE = N'S1'");
    }
    // A known barcode changes nothing.
    Logo &k = make();
    k.db->answer(QStringLiteral("Select COUNT(*) AS SAYAC from LG_001_UNITBARCODE WHERE BARCODE = N'869'"), {"SAYAC"}, {{1}});
    k.dm->checkBarkod(QStringLiteral("869"), QStringLiteral("KOLİ"), QStringLiteral("S1"), QString(), 1, false);
    // The count of 1 ends the check after its first statement, so neither the unit nor the product
    // is looked up.
    EXPECT_EQ(k.sent().size(), 1);
}

TEST_F(LogoExports, ListTextsOfTheForms)
{
    Logo &k = make();
    EXPECT_EQ(k.dm->SelectDepoSQL(), "SELECT NR AS IND, NAME AS DEPOADI, NAME AS DEPOKODU FROM L_CAPIWHOUSE WHERE FIRMNR = 001");
    EXPECT_EQ(k.dm->UserNamesSQL(), "SELECT LOGICALREF AS ID, SPECODE AS USERNAME, CYPHCODE AS PASS, SPECODE AS FULLNAME "
                                    "FROM LG_SLSMAN");
    // The argument has no influence: the list of a branch is the same text as the general one.
    EXPECT_EQ(k.dm->SubeUserNamesSQL(QStringLiteral("x")), k.dm->UserNamesSQL());
    // The kind of invoice decides how the text ends: a condition on TRCODE for ftAlis and ftSatis,
    // and no WHERE behind the last join for ftAlisIade. The header and detail texts have different
    // TRCODE lists for ftSatis.
    const QString baslik = k.dm->faturaBaslikSQL(ftAlis, 1, 3);
    EXPECT_TRUE(baslik.endsWith(QLatin1String(" LEFT OUTER JOIN L_CAPIWHOUSE D ON D.NR = F.SOURCEINDEX AND FIRMNR = 1 LEFT "
                                              "OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = F.SALESMANREF AND P.FIRMNR = 1 "
                                              "WHERE TRCODE = 1")))
        << baslik.toStdString();
    EXPECT_TRUE(k.dm->faturaBaslikSQL(ftSatis, 1, 3).endsWith(QLatin1String(" WHERE TRCODE IN(8)")));
    EXPECT_TRUE(k.dm->faturaBaslikSQL(ftAlisIade, 1, 3).endsWith(QLatin1String("P.FIRMNR = 1")));
    // The firm number stands in the joins without quotes, so a text that is not an integer is
    // refused.
    EXPECT_THROW(k.dm->faturaBaslikSQL(ftAlis, QStringLiteral("1 --"), 3), KvError);
    EXPECT_TRUE(k.dm->faturaDetaySQL(ftSatis, 1, 3).endsWith(QLatin1String(" WHERE TRCODE IN(7, 8)")));
    const QString log = k.dm->LOGDataSQL();
    EXPECT_TRUE(log.startsWith(QStringLiteral("SET DATEFORMAT DMY  Select  CASE Z.MODUL WHEN 1 THEN N'SATIŞ' WHEN 2")));
    // The ELSE gives module numbers outside the list a readable name, so their log rows do not
    // show an empty one.
    EXPECT_TRUE(log.contains(QStringLiteral("WHEN 999 THEN N'GÜN KAPATMA KM' ELSE N'BİLİNMİYOR' END AS ISLEMADI,")));
    EXPECT_TRUE(log.endsWith(QLatin1String(" from LG_001_03_TBLLOG Z  LEFT OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = "
                                           "Z.PLASIYER  LEFT OUTER JOIN LG_001_CLCARD C ON C.LOGICALREF = Z.CARIID  "
                                           "ORDER BY Z.TARIH")));
    EXPECT_TRUE(k.dm->ziyaretSQL().contains(QLatin1String(" from LG_001_03_TBLKVZIYARET Z ")));
    EXPECT_TRUE(k.dm->GPSDataSQL().contains(QLatin1String(" from LG_001_03_TBLGPSDATA Z ")));
    // Own prices of a customer first, then the general ones of the products without.
    const QString mini = k.dm->miniStokSQL(7, true);
    EXPECT_TRUE(mini.contains(QLatin1String(" FROM LG_001_03_TBLKVFIRMASTOKFIYATLAR F ")));
    // The general prices leave out each product that already has a price of its own for customer
    // 7, so no product comes from both halves.
    EXPECT_TRUE(mini.endsWith(QLatin1String("     WHERE NOT STOKID IN(SELECT STOKID FROM LG_001_03_TBLKVFIRMASTOKFIYATLAR "
                                            "         WHERE CARIID = 7) ) ")))
        << mini.toStdString();
    // Customer 0 has no prices of its own to put first, so the text ends with the products that
    // have a general price.
    EXPECT_TRUE(k.dm->miniStokSQL(0, true).endsWith(
        QLatin1String(" WHERE Stok.LOGICALREF IN (SELECT STOKID FROM LG_001_03_TBLKVSTOKFIYATLAR)")));
    k.dm->FFiyatGrubu = 3;
    // With false the prices come from LOGO's price list, and group 3 is again looked up as
    // PRIORITY 2.
    EXPECT_TRUE(k.dm->miniStokSQL(7, false).contains(QLatin1String("SFiat.PTYPE = 2 And SFiat.PRIORITY = 2)")));
    EXPECT_TRUE(k.dm->FindROLVAStokSQL(31, 30, 9).endsWith(QLatin1String(" WHERE BIRIMKARTNO = 31 AND STOKKARTNO = 30")));
    EXPECT_TRUE(k.dm->FiyatGorSQL(31, 30, 2).contains(QLatin1String("INVENNO = 2), 0) AS DEPO")));
}
} // namespace
