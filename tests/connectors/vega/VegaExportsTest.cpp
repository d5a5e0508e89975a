// The VEGA exports and lists: rows answered by the test -> record bytes,
// paging keys, the settings that change a statement, and the list texts the
// office forms run.
#include "ConnectorRecords.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "RecordErrors.h"
#include "VegaRecords.h"
#include "VegaTestSupport.h"

using namespace vegatest;

namespace {
// Checks each export from both ends: the SQL it sends, and the fixed-size records it writes to a
// stream from the rows it gets back. Since an answer is tied to the exact statement text, a test
// with a long query runs the export once to learn that text, sets the rows for it and runs it
// again. Paged exports take the last key the caller holds and return what lies above it, while
// whole exports write all their rows in one go. The list texts at the end are compared as strings
// and not run.
class VegaExports : public VegaTest {
protected:
    // Runs `exporting` once to learn its statement, answers that statement
    // with `rows`, and runs it again into a fresh stream.
    template <class Run>
    MemoryStream answered(Run exporting, const QStringList &fields, const QList<QVariantList> &rows)
    {
        // This run has no rows prepared and its stream is thrown away; it serves to make the
        // connector send its statement.
        MemoryStream first;
        exporting(first);
        EXPECT_FALSE(c->sent().isEmpty());
        // The last statement is the one to answer, because an export may ask a preliminary
        // question first, as StartSend does. `exporting` has to produce the same SQL on both runs,
        // or the second one would not find these rows.
        c->db->answer(c->sent().last(), fields, rows);
        c->db->statements.clear();
        MemoryStream S;
        exporting(S);
        return S;
    }
};

TEST_F(VegaExports, SendSummaryCountsWithTheFiltersAndTheCardAgreements)
{
    // The commission is written with a decimal comma here and has to arrive as 2.5.
    Vega &k = make("[CARIFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=C1\r\n[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=2,5\r\n"
                   "KREDIKARTTAHSILATFIYATDEGISTIR=1\r\nKREDIKARTTAHSILATFIYATGRUBU=3\r\nGPSDOGRULAMA=2\r\n");
    // The card agreement table may be absent from a database, so its existence is asked first and
    // the summary is built from the reply.
    const QString exists = QStringLiteral(
        "Select Count(*) AS SAYAC From SYSOBJECTS WHERE NAME = N'F0001TBLBNKKARTANLASMABASLIK'");
    // This answer is set before the export runs because it shapes the next statement: 1 brings in
    // a count of the table, 0 puts a constant 0 in its place.
    k.db->answer(exists, {"SAYAC"}, {{1}});
    MemoryStream S = answered([&](MemoryStream &s) { k.dm->StartSend(s); },
                              {"CARI", "STOK", "PICTURE", "BIRIM", "PERSONEL", "DEPO", "KASA", "BANKA", "KARTANLASMA"},
                              {{10, 20, 3, 40, 5, 6, 7, 8, 9}});
    // answered() cleared the list before its second run, so these two statements belong to one
    // StartSend.
    ASSERT_EQ(k.sent().size(), 2);
    EXPECT_EQ(k.sent()[0], exists);
    // The customer filter is added behind the fixed conditions, so it can narrow the count but not
    // bring back ids up to 99. OP 4 is equality and FIELD 0 is FIRMAKODU.
    EXPECT_TRUE(k.sent()[1].contains(" Where IND > 99 AND ISNULL(STATUS, 1) = 1  AND FIRMAKODU  = 'C1') AS CARI"))
        << k.sent()[1].toStdString();
    EXPECT_TRUE(k.sent()[1].endsWith("(Select Count(*) From F0001TBLBNKKARTANLASMABASLIK) AS KARTANLASMA "));
    ASSERT_EQ(S.Size(), qint64(sizeof(TStartSendRec)));
    const TStartSendRec r = recordAt<TStartSendRec>(S, 0);
    // The answered counts all differ, so a value that landed in the wrong field would show.
    EXPECT_EQ(r.CARI, 10);
    EXPECT_EQ(r.PICTURE, 3);
    EXPECT_EQ(r.BANKA, 8);
    EXPECT_EQ(r.cardAgreements, 9);
    EXPECT_EQ(r.connectorFlag, 1);
    EXPECT_EQ(r.cardCommission, 2.5);
    EXPECT_EQ(r.cardPriceChange, 1);
    EXPECT_EQ(r.cardPriceGroup, 3);
    EXPECT_EQ(r.gpsCheck, 2);
    EXPECT_EQ(r.flagCodes, 3); // no BAYRAKKOD.TXT

    k.db->statements.clear();
    k.db->answer(exists, {"SAYAC"}, {{0}});
    // A rate kept with "." decimals, as the settings are kept: one and a half per cent.
    k.dm->FKrediKartKomisyon = QStringLiteral("1.500");
    MemoryStream T;
    k.dm->StartSend(T);
    EXPECT_TRUE(k.sent().last().endsWith("   0 AS KARTANLASMA ")) << k.sent().last().toStdString();
    // The summary text has changed with the missing table, so the row prepared earlier no longer
    // matches it. A full record is still written.
    ASSERT_EQ(T.Size(), qint64(sizeof(TStartSendRec)));
    EXPECT_EQ(recordAt<TStartSendRec>(T, 0).cardCommission, 1.5);
}

TEST_F(VegaExports, CustomersArePagedByKeyAboveTheReservedIds)
{
    Vega &k = make();
    // No rows are needed: this test is about the statement and about what an empty page looks
    // like.
    MemoryStream S = answered([&](MemoryStream &s) { k.dm->CreateCariStream(s, QStringLiteral("250")); },
                              {}, {});
    const QString sql = k.sent().last();
    // A page is the first 128 customers above the given key. The balance is summed from the
    // period's movement table, while the customers themselves live in a table of the firm.
    EXPECT_TRUE(sql.startsWith("Select TOP 128 A.* FROM(Select D.IND AS KARTNO, ISNULL((Select SUM(BORC - ALACAK) "
                               "FROM F0001D0001TBLCARIHAREKETLERI WHERE FIRMANO = D.IND), 0) AS BAKIYE, "))
        << sql.toStdString();
    // The key is compared with > and the page is sorted by the same column, so passing the last
    // KARTNO received continues without repeating or skipping a row. Without the ORDER BY, TOP 128
    // could return an arbitrary set.
    EXPECT_TRUE(sql.contains(" FROM F0001TBLCARI D LEFT OUTER JOIN F0001TBLKREMUSCUZDAN C ON C.MUSTERINO = D.IND  "
                             "WHERE D.IND > 99 AND ISNULL(STATUS, 1) = 1 AND FIRMAKODU IS NOT NULL AND "
                             "ISNULL(DELETED, 0) = 0 ) AS A WHERE A.KARTNO > 250 ORDER BY A.KARTNO"));
    // An empty page writes no bytes at all.
    EXPECT_EQ(S.Size(), 0);

    // A paging key is a number or nothing is asked.
    k.db->statements.clear();
    MemoryStream T;
    // The key is checked before the SQL is sent, so the bad text raises an error and the statement
    // list stays empty.
    EXPECT_THROW(k.dm->CreateCariStream(T, QStringLiteral("0 OR 1=1")), KvHandheldKeyError);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(VegaExports, CustomerRowsFillTheRecord)
{
    Vega &k = make();
    // Every column the query names, with the values a customer row holds.
    MemoryStream probe;
    // Run to capture the statement; the rows can be prepared once its text is known.
    k.dm->CreateCariStream(probe, QStringLiteral("0"));
    QStringList fields;
    QVariantList row;
    // The columns are taken from the record's own field table, so a field added to TCariRec gets a
    // value here without an edit. Gaps are skipped, as they take no column.
    for (const TRecordField &f : RecordFields<TCariRec>()) {
        if (f.kind == TRecordFieldKind::Gap)
            continue;
        fields << QLatin1String(f.name);
        // Text fields start as an empty string and the others as 0, so each column has a value of
        // a fitting type before the interesting ones are set.
        row << (f.kind == TRecordFieldKind::Wide || f.kind == TRecordFieldKind::Short ? QVariant(QString())
                                                                                       : QVariant(0));
    }
    // indexOf gives -1 for a name the record does not have, which would index outside the row;
    // these four names have to match fields of TCariRec.
    row[fields.indexOf("KARTNO")] = 101;
    row[fields.indexOf("FIRMAUNVANI")] = QStringLiteral("Ünvan A.Ş.");
    row[fields.indexOf("BAKIYE")] = 12.5;
    row[fields.indexOf("FIYATGRUBU")] = 2;
    // The prepared columns come from the record and not from the SELECT, so filling the record
    // proves nothing about the query. That is why some of its column names are checked in the text
    // at the end.
    k.db->answer(k.sent().last(), fields, {row});
    MemoryStream S;
    // The key has to be "0" again: another key would change the statement and miss the prepared
    // row.
    k.dm->CreateCariStream(S, QStringLiteral("0"));
    ASSERT_EQ(S.Size(), qint64(sizeof(TCariRec)));
    EXPECT_EQ(S.Position(), 0); // paged streams are rewound
    const TCariRec r = recordAt<TCariRec>(S, 0);
    EXPECT_EQ(r.KARTNO, 101);
    EXPECT_EQ(WideArrayToStr(r.FIRMAUNVANI), "Ünvan A.Ş.");
    EXPECT_EQ(r.BAKIYE, 12.5);
    EXPECT_EQ(r.FIYATGRUBU, 2);
    // The query itself names every field the filler reads.
    for (const char *name : {"FIRMATIPI", "DELETED", "DOVIZID", "SEHIR", "EFATURACARI", "TLBAKIYE"})
        EXPECT_TRUE(k.sent().last().contains(QStringLiteral(" AS ") + QLatin1String(name))) << name;
}

TEST_F(VegaExports, ProductsAndUnitsFollowFiltersPriceNameAndEdition)
{
    // Three settings act on these queries: FIYATADI limits the units to one price name, ARCTOS
    // takes the discount from S.ISK, and the product filter applies to products and units alike.
    Vega &k = make("[DATABASE]\r\nFIYATADI=Perakende\r\n[VEGA]\r\nARCTOS=1\r\n[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\n"
                   "VALUE=A\r\n");
    MemoryStream S;
    k.dm->CreateStokStream(S, QStringLiteral("0"));
    const QString stok = k.sent().last();
    // The stock level is split by sign. A level of 5 gives GIREN 5 and CIKAN 0; a level of -3
    // gives GIREN 0 and CIKAN -3, with the minus sign kept.
    EXPECT_TRUE(stok.startsWith("Select TOP 128 A.*, CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,  "
                                "CASE WHEN A.ENVANTER > 0 THEN 0 ELSE A.ENVANTER END AS CIKAN FROM( Select S.IND AS "
                                "KARTNO, "));
    // GIREN and CIKAN come from the outer select only.
    EXPECT_EQ(stok.count(" AS GIREN"), 1);
    // The level is the sum over the warehouses, 0 when there are no rows, multiplied by the unit's
    // CARPAN.
    EXPECT_TRUE(stok.contains("ISNULL((SELECT SUM(ISNULL(ENVANTER, 0)) FROM F0001D0001TBLDEPOENVANTER WHERE "
                              "STOKNO=S.IND), 0) * B.CARPAN AS ENVANTER"));
    // The filter sits in the inner select and the paging key in the outer one, so the 128 rows of
    // a page are counted after filtering.
    EXPECT_TRUE(stok.contains(" WHERE S.IND > 99 AND ISNULL(STATUS, 1) = 1  AND STOKKODU  LIKE 'A%') AS A  WHERE "
                              "A.KARTNO > 0 ORDER BY A.KARTNO"));

    k.dm->CreateBirimStream(S, QStringLiteral("7"));
    const QString birim = k.sent().last();
    EXPECT_TRUE(birim.contains(", S.ISK AS SATISINDIRIM FROM F0001TBLBIRIMLEREX B"));
    // The same filter names its column as S.STOKKODU here, where the product query leaves the
    // alias out.
    EXPECT_TRUE(birim.contains(" AND B.ACIKLAMA = N'Perakende' AND S.STOKKODU  LIKE 'A%') AS A    WHERE A.KARTNO > 7 "
                               "ORDER BY KARTNO"));
    // A price with VAT in it is sent without, to four decimals: 118 at 18 % is 100.0000.
    EXPECT_TRUE(birim.contains("ROUND(CASE KDVDAHIL WHEN 0 THEN SATISFIYATI1 ELSE SATISFIYATI1 / ((100.00 + KDV) / "
                               "100) END, 4) AS SATISFIYATI1"));
    // Source and target numbers do not run in step: SATISFIYATI4 is computed from the column
    // SATISFIYATI3.
    EXPECT_TRUE(birim.contains("ROUND(CASE KDVDAHIL WHEN 0 THEN SATISFIYATI3 ELSE SATISFIYATI3 / ((100.00 + KDV) / "
                               "100) END, 4) AS SATISFIYATI4"));
    // A product without a currency is joined as 'TL'. The currency table carries no firm prefix.
    EXPECT_TRUE(birim.contains(" LEFT OUTER JOIN TBLDOVIZLER AD4 ON AD4.DOVIZSEMBOLU = ISNULL(S.APB, 'TL')"));

    Vega &plain = make();
    plain.dm->CreateBirimStream(S, QStringLiteral("0"));
    // Without the two settings the discount is a constant 0, which keeps the column in the result,
    // and the price name condition disappears.
    EXPECT_TRUE(plain.sent().last().contains(", 0 AS SATISINDIRIM FROM "));
    EXPECT_FALSE(plain.sent().last().contains("ACIKLAMA ="));
}

TEST_F(VegaExports, PicturesComeOneByOneInKeyOrder)
{
    Vega &k = make();
    // One picture travels per call. The caller passes the last product key it received, here 41,
    // and gets the next product that has a picture.
    const QString sql = QStringLiteral("Select TOP 1 IND, RESIM FROM F0001TBLSTOKLAR WHERE IND > 41 AND RESIM IS NOT "
                                       "NULL AND ISNULL(STATUS, 1) = 1 ORDER BY IND");
    MemoryStream none;
    // With no product left the stream stays empty, which is how a caller can tell the end.
    k.dm->CreatePictureStream(none, QStringLiteral("41"));
    EXPECT_EQ(k.sent(), QStringList{sql});
    EXPECT_EQ(none.Size(), 0); // after the last product with a picture

    k.db->answer(sql, {"IND", "RESIM"}, {{42, QByteArray("\x89PNG", 4)}});
    MemoryStream S;
    k.dm->CreatePictureStream(S, QStringLiteral("41"));
    // The 8 bytes are a 4-byte product key and the 4 picture bytes. No length is written, so the
    // picture's size is the stream size less 4.
    ASSERT_EQ(S.Size(), 8);
    EXPECT_EQ(recordAt<qint32>(S, 0), 42);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(S.Memory()) + 4, 4), QByteArray("\x89PNG", 4));
}

TEST_F(VegaExports, WholeExportsMapTheirColumns)
{
    Vega &k = make();
    MemoryStream kasa = answered([&](MemoryStream &s) { k.dm->CreateKasalarStream(s); }, {"IND", "KASAADI"},
                                 {{2, QStringLiteral("Merkez - Ana Kasa")}});
    // The branch and cash desk names are joined by the database, so the answered row already holds
    // the finished text.
    EXPECT_EQ(k.sent().last(), "Select IND, SUBEADI + ' - ' + KASAADI AS KASAADI from F0001TBLKRDKASALAR");
    const TKasaRec kr = recordAt<TKasaRec>(kasa, 0);
    EXPECT_EQ(kr.KARTNO, 2);
    EXPECT_EQ(WideArrayToStr(kr.KASAADI), "Merkez - Ana Kasa");
    // The answer has no such column: the date is filled in by the connector and matches the day of
    // kNow.
    EXPECT_EQ(kr.KAYITTARIHI, DateTimeConv::fromDate(kNow.date()));
    // Unlike a paged export, this one leaves the position at the end, so whoever reads from the
    // current position has to seek back first.
    EXPECT_EQ(kasa.Position(), kasa.Size()); // not rewound

    MemoryStream env = answered([&](MemoryStream &s) { k.dm->CreateEnvanterStream(s); },
                                {"STOKID", "DEPO", "ENVANTER"}, {{300, 4, 12.5}});
    const TEnvanterRec er = recordAt<TEnvanterRec>(env, 0);
    // The names cross over: the query's DEPO is the warehouse key and goes to DEPOID, while the
    // record's DEPO holds the quantity from ENVANTER.
    EXPECT_EQ(er.DEPOID, 4);
    EXPECT_EQ(er.STOKID, 300);
    EXPECT_EQ(er.DEPO, 12.5);

    MemoryStream ekstre = answered([&](MemoryStream &s) { k.dm->CreateEkstreStream(77, s); },
                                   {"TARIH", "ISLEMNO", "ISLEMINT", "ACIKLAMA", "BORC", "ALACAK"},
                                   {{QDateTime(QDate(2026, 12, 1), QTime()), 9, 2, QStringLiteral("SATIŞ FATURASI"),
                                     100.25, 0}});
    // The movement type is translated inside the SQL by a CASE, so the row arrives with the final
    // number in ISLEMINT.
    EXPECT_TRUE(k.sent().last().contains("  WHEN 10 THEN 167  WHEN 11 THEN 0"));
    EXPECT_TRUE(k.sent().last().endsWith(" from F0001D0001TBLCARIHAREKETLERI WHERE FIRMANO = 77"));
    const TEkstreRec xr = recordAt<TEkstreRec>(ekstre, 0);
    // Here too the names differ between query and record: ISLEMNO fills KARTNO, ISLEMINT fills
    // ISLEMTIPI and ACIKLAMA fills ISLEM.
    EXPECT_EQ(xr.KARTNO, 9);
    EXPECT_EQ(xr.ISLEMTIPI, 2);
    // 100.25 has an exact binary form, so comparing it with a float literal is reliable; a value
    // such as 100.1 would be rounded in single precision.
    EXPECT_EQ(xr.BORC, 100.25f);
    EXPECT_EQ(WideArrayToStr(xr.ISLEM), "SATIŞ FATURASI");

    // The 2 is not a VEGA module number. It leads to TBLALFATHAREKET, whereas module 2 in the
    // duplicate lookup leads to the TBLSATFATBASLIK table.
    MemoryStream detay = answered([&](MemoryStream &s) { k.dm->CreateFaturaDetayStream(2, 55, s); },
                                  {"STOKKODU", "MALINCINSI", "MIKTAR", "BIRIM", "FIYATI", "TUTARI", "ISK1", "ISK2",
                                   "ISK3", "ISK4"},
                                  {{"S1", "Un", 2, "KG", 10.5, 21, 1, 2, 3, 4}});
    EXPECT_TRUE(k.sent().last().endsWith("FROM F0001D0001TBLALFATHAREKET  WHERE EVRAKNO = 55"));
    const TFaturaDetayRec fr = recordAt<TFaturaDetayRec>(detay, 0);
    EXPECT_EQ(WideArrayToStr(fr.CINSI), "Un");
    EXPECT_EQ(ShortWideArrayToStr(fr.BIRIMADI), "KG");
    EXPECT_EQ(fr.TUTARI, 21);
    EXPECT_EQ(fr.ISKONTO4, 4);
    // The unused bytes are part of the record that is sent, so they have to be zero and not
    // whatever the memory held.
    EXPECT_EQ(fr.reserved0, decltype(fr.reserved0){});
}

TEST_F(VegaExports, SalesmenTakeTheWarehouseAndCashDeskSettings)
{
    Vega &k = make("[GENEL]\r\nDEPOID=5\r\nKASAID=2\r\n");
    MemoryStream S;
    k.dm->CreatePersonelStream(S);
    const QString sql = k.sent().last();
    // The two settings work differently. DEPOID is put in as a constant for the whole list, while
    // KASAID is a fallback used when the helper table has no cash desk for the salesman.
    EXPECT_TRUE(sql.contains("5 AS DEPOKARTNO, ISNULL((SELECT FINANSMANKASA FROM F0001D0001TBLPERSONELHELPER WHERE "
                             "PERSONEL = P.IND), 2) AS KASAKARTNO"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("P.SOYAD AS PASSWORD"));
    EXPECT_TRUE(sql.contains("N'İSLAM' AS DINI"));
    EXPECT_FALSE(sql.contains("AS EARSIVBELGEBASLIK"));
    // The outer join keeps a salesman who has no row in the helper table.
    EXPECT_TRUE(sql.endsWith(" from F0001TBLPERSONEL P  LEFT OUTER JOIN F0001D0001TBLPERSONELHELPER PH ON "
                             "PH.PERSONEL = P.IND "));

    Vega &own = make();
    own.dm->CreatePersonelStream(S);
    // Without DEPOID the warehouse comes from the salesman's own row.
    EXPECT_TRUE(own.sent().last().contains("P.DEPOIND AS DEPOKARTNO"));

    Vega &bad = make("[GENEL]\r\nKASAID=1) OR (1\r\n");
    // Connecting accepts the setting; it is checked when the export builds its SQL, where it would
    // stand as a bare number. The error comes before anything is sent.
    EXPECT_THROW(bad.dm->CreatePersonelStream(S), KvConfigError);
    EXPECT_TRUE(bad.sent().isEmpty());
}

TEST_F(VegaExports, CurrenciesAndCardAgreementsOnlyWhenThereAreAny)
{
    Vega &k = make();
    MemoryStream S;
    // Sends nothing at all, so the one statement expected below belongs to the card agreement
    // export.
    k.dm->CreateDovizStream(S);
    const QString exists = QStringLiteral(
        "Select Count(*) AS SAYAC From SYSOBJECTS WHERE NAME = N'F0001TBLBNKKARTANLASMABASLIK'");
    k.db->answer(exists, {"SAYAC"}, {{0}});
    // A missing table ends the export after the existence check; querying it would fail on the
    // server.
    k.dm->CreateVISAKartStream(S);
    EXPECT_EQ(k.sent(), QStringList{exists}); // SENDDOVIZ is 0
    EXPECT_EQ(S.Size(), 0);

    Vega &d = make("[GENEL]\r\nSENDDOVIZ=1\r\n[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n");
    MemoryStream dv = answered([&](MemoryStream &s) { d.dm->CreateDovizStream(s); },
                               {"ID", "SEMBOL", "ACIKLAMA", "SATISKURU", "ALISKURU"}, {{2, "USD", "$", 1, 1}});
    // The rates are sorted by date from the newest down, and the 1 stands in when no rate is
    // found.
    EXPECT_TRUE(d.sent().last().contains("ORDER BY TARIH DESC), 1) AS SATISKURU"));
    const TDovizRec r = recordAt<TDovizRec>(dv, 0);
    EXPECT_EQ(r.ID, 2);
    EXPECT_EQ(ShortWideArrayToStr(r.SEMBOL), "USD");
    EXPECT_EQ(r.ALISKURU, 1); // no rate: 1
    // With the table present the agreements are read too. Their bank filter is applied to BN, the
    // joined bank table, where FIELD 0 is KOD.
    d.db->answer(exists, {"SAYAC"}, {{1}});
    d.dm->CreateVISAKartStream(S);
    EXPECT_TRUE(d.sent().last().endsWith(" BN ON B.BANKANO = BN.IND  WHERE BN.KOD  = 'GAR'")) << d.sent().last().toStdString();
}

TEST_F(VegaExports, VehicleLoadingInvoiceIsAHeaderAndTheLinesLeftToLoad)
{
    // The record sizes are fixed at compile time, so a changed field or alignment breaks the build
    // before it can shift the bytes a reader expects.
    static_assert(sizeof(TYuklemeFaturaBaslikRec) == 516 && sizeof(TYuklemeFaturaSatirRec) == 1296);
    // MIKTAR starts at 1288 and the record ends at 1296, so the quantity takes the last 8 bytes.
    static_assert(offsetof(TYuklemeFaturaSatirRec, BARKOD) == 1028 && offsetof(TYuklemeFaturaSatirRec, MIKTAR) == 1288);
    Vega &k = make();
    MemoryStream empty;
    // The document number is text and may hold a quote, which is doubled in the SQL: F'1 becomes
    // N'F''1'.
    k.dm->CreateFaturaStream(empty, QStringLiteral("F'1"));
    const QString sql = k.sent().last();
    // The index hint is built from the prefixed table name. SQL Server rejects a query that names
    // an index it does not find, so each period's table needs its index under this pattern.
    EXPECT_TRUE(sql.contains("from F0001D0001TBLARACYUKLEMEDETAY WITH(INDEX=F0001D0001TBLARACYUKLEMEDETAY_EXTERNALIDY)"));
    EXPECT_TRUE(sql.endsWith(" WHERE B.BELGENO = N'F''1') AS A  WHERE MIKTAR > 0.000"));
    EXPECT_EQ(empty.Size(), 0); // every line loaded: not even the header

    // Both rows repeat the header's columns, as a join returns them; the header is still written
    // once.
    k.db->answer(sql, {"BASLIKID", "DETAYID", "FIRMAADI", "STOKKODU", "CINSI", "MIKTAR", "BIRIMADI", "BARKOD"},
                 {{900, 1, "Bakkal", "S1", "Un", 3.5, "KG", "869"}, {900, 2, "Bakkal", "S2", "Şeker", 1, "AD", ""}});
    MemoryStream S;
    k.dm->CreateFaturaStream(S, QStringLiteral("F'1"));
    // 516 + 2 * 1296 = 3108 bytes: one header and two lines, with no count stored.
    ASSERT_EQ(S.Size(), 516 + 2 * 1296);
    const auto h = recordAt<TYuklemeFaturaBaslikRec>(S, 0);
    EXPECT_EQ(h.BASLIKID, 900);
    EXPECT_EQ(WideArrayToStr(h.FIRMAADI), "Bakkal");
    // The first line starts at 516, so the second starts at 516 + 1296 = 1812.
    const auto l2 = recordAt<TYuklemeFaturaSatirRec>(S, 516 + 1296);
    EXPECT_EQ(l2.DETAYID, 2);
    EXPECT_EQ(WideArrayToStr(l2.CINSI), "Şeker");
    EXPECT_EQ(ShortWideArrayToStr(l2.BIRIMADI), "AD");
    EXPECT_EQ(l2.MIKTAR, 1);
}

TEST_F(VegaExports, DetailedStatementSplitsDocumentsIntoStockLines)
{
    Vega &k = make();
    MemoryStream S = answered([&](MemoryStream &s) { k.dm->CreateDetayEkstreStream(77, s); },
                              {"TARIH", "ISLEMADI", "HAREKETADI", "BELGENO", "BORC", "ALACAK", "MIKTAR", "BIRIMADI",
                               "BIRIMFIYATI", "STOKKODU", "MALINCINSI"},
                              {{QDateTime(QDate(2026, 12, 1), QTime()), "SATIŞ FATURASI", "", "F1", 118, 0, 2, "AD",
                                59, "S1", "Un"}});
    // The statement stays readable here because answered() ends with a run of the same export.
    const QString sql = k.sent().last();
    // A stock line of type 14, and of type 13 in a VAT-inclusive document, is 0.
    EXPECT_TRUE(sql.contains("DBO.ROUNDYTL(CASE WHEN SH.STOKTIPI = 14 OR (SH.STOKTIPI = 13 AND ISNULL(VB.KDVDAHIL, 0) "
                             "<> 0) THEN 0 WHEN SH.STOKTIPI = 13 THEN "));
    // The customer condition is applied to the combined result and the rows are sorted by
    // SIRALAMATARIHI, so the order is settled in the SQL.
    EXPECT_TRUE(sql.endsWith(" AND A.FIRMANO = 77 ORDER BY A.SIRALAMATARIHI "));
    const TDetayEkstreRec r = recordAt<TDetayEkstreRec>(S, 0);
    // ISLEM is filled from ISLEMADI. It is a short text here, while the plain statement's record
    // holds it as a wide one.
    EXPECT_EQ(ShortWideArrayToStr(r.ISLEM), "SATIŞ FATURASI");
    EXPECT_EQ(ShortWideArrayToStr(r.BELGENO), "F1");
    EXPECT_EQ(r.BORC, 118);
    EXPECT_EQ(r.BIRIMFIYATI, 59);
    EXPECT_EQ(WideArrayToStr(r.MALINCINSI), "Un");
}

// --- list texts

TEST_F(VegaExports, ListTexts)
{
    Vega &k = make("[GENEL]\r\nSUBETABLENAME=MAGAZALAR\r\n");
    // The list "3, 5" comes out as IN(3,5) without the blank, so it is rebuilt from its numbers
    // and not pasted in. ISSEL is a constant 0, which gives each row a selection mark that starts
    // unset.
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("3, 5"), true),
              "SELECT IND AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, FIRMAKODU, FIRMAADI, UNVAN As FIRMAUNVANI, KOD1, "
              "KOD2, KOD3, KOD4, KOD5  FROM F0001TBLCARI WHERE IND > 99 AND ISNULL(STATUS, 1) = 1 AND FIRMAKODU IS NOT "
              "NULL AND ISNULL(DELETED, 0) = 0 AND IND NOT IN(3,5)");
    // The whole list is refused when one part is not a number, with the same error a bad paging
    // key gives.
    EXPECT_THROW(k.dm->SelectCariSQL(QStringLiteral("3) OR (1=1"), false), KvHandheldKeyError);
    // With no condition passed there is no WHERE at all, so this text also lists the reserved and
    // deleted customers that SelectCariSQL leaves out.
    EXPECT_EQ(k.dm->ReadCariSQL(QString()), "SELECT IND AS KARTNO, FIRMAKODU, FIRMAADI, UNVAN AS FIRMAUNVANI FROM "
                                            "F0001TBLCARI");
    EXPECT_EQ(k.dm->subeSQL(), "SELECT IND AS ID, SUBEADI FROM F0001MAGAZALAR");
    // The renamed branch table has to be followed in joins as well as in the branch list itself.
    EXPECT_TRUE(k.dm->SelectSubePersonelSQL().endsWith(" LEFT OUTER JOIN F0001MAGAZALAR S ON S.IND = P.SUBEID"));
    EXPECT_EQ(k.dm->kasaAdiSQL(4), "SELECT KASAADI FROM F0001TBLKRDKASALAR WHERE IND = 4");
    // This table is named without a firm prefix, unlike the cash desks above.
    EXPECT_EQ(k.dm->KasaIslemlerSQL(), "Select IND AS ID, ACIKLAMA AS ISLEMADI From TBLKASATANIMLARI");
    EXPECT_EQ(k.dm->talepBaslikSQL(), "Select    B.ID, B.SENDSERVER, TARIH, AD + ' ' + SOYAD AS ADSOYAD  from "
                                      "F0001D0001TBLTALEPBASLIK B  LEFT OUTER JOIN F0001TBLPERSONEL P ON P.IND = "
                                      "B.PLASIYER");
    // The lists of visits, GPS points and the activity log name each row's ID.
    EXPECT_TRUE(k.dm->ziyaretSQL().startsWith("SET DATEFORMAT DMY  Select    Z.ID, PERSONEL, "));
    EXPECT_TRUE(k.dm->GPSDataSQL().startsWith("SET DATEFORMAT DMY  Select    Z.ID, "));
    EXPECT_TRUE(k.dm->LOGDataSQL().contains(" WHEN 999 THEN N'GÜN KAPATMA KM' ELSE N'BİLİNMİYOR' END AS ISLEMADI,   "
                                            "Z.ID, "));
    EXPECT_TRUE(k.dm->ziyaretSQL().contains(" from F0001D0001TBLKVZIYARET Z "));
    // A date lists that day's invoices; 0 lists every date.
    EXPECT_FALSE(k.dm->listFaturaBaslikSQL(0).contains("WHERE"));
    // The time of day, 15:00, does not matter: style 104 turns the stored date into dd.mm.yyyy and
    // the two texts are compared.
    EXPECT_TRUE(k.dm->listFaturaBaslikSQL(at(2026, 12, 16, 15)).endsWith(
        " WHERE CONVERT(VarChar, B.TARIH, 104) = '16.12.2026'"));
    // The second argument picks the product column for the package name, so 2 reads KOD2, just as
    // 3 reads KOD3 in the package list below.
    EXPECT_TRUE(k.dm->listFaturaDetaySQL(0, 2).contains("S.KOD2 AS KOLIADI"));
    EXPECT_TRUE(k.dm->listFaturaDetaySQL(8, 2).endsWith(" WHERE EVRAKNO = 8"));
    QStringList koli;
    // The lines are added to the caller's list and read from @KoliTable. A table variable lives
    // within one batch, so its declaration has to be sent together with this text.
    k.dm->addKoliListSQL(koli, 3);
    EXPECT_EQ(koli, (QStringList{"Select", " KOLINO, S.KOD3 AS KOLIADI, MALINCINSI AS CINSI, SIRANO, ADET",
                                 "from @KoliTable K", "LEFT OUTER JOIN F0001TBLSTOKLAR S ON S.IND = K.STOKID"}));
    EXPECT_TRUE(k.dm->SelectSubeSQL(6).endsWith(" WHERE S.IND = 6"));
}
} // namespace
