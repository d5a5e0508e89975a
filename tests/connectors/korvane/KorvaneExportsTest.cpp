// The Korvane exports and lists: rows answered by the test -> exact
// statements, record fields, paging and the rewind rule of each export.
#include "ConnectorRecords.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"
#include "RecordErrors.h"

#include <cstring>

using namespace korvanetest;

namespace {
// Adds nothing to KorvaneTest; it gives these tests a suite name of their own, and make() reaches
// them from the base fixture.
class KorvaneExports : public KorvaneTest {};

// Reads the record at a zero-based index straight from the stream's memory, so the stream's
// position has no influence and is left alone. The size is not checked here: the stream must hold
// at least (index + 1) * sizeof(R) bytes, which is why tests assert Size() before reading.
template <class R>
R recordAt(const MemoryStream &S, int index)
{
    R r;
    // The bytes are copied, not cast to R*, because the stream's buffer promises no alignment for
    // R. R has to be trivially copyable for this.
    std::memcpy(&r, S.Memory() + index * sizeof(R), sizeof(R));
    return r;
}

// One customer filter and one stock filter, picked so that two operators show up in the SQL: OP=4
// on FIELD=3 becomes GRUPADI = 'Toptan', and OP=0 on FIELD=4 becomes KOD1 LIKE 'A%'. The text
// opens with its own section header, so it can follow any settings that end with a line break.
const QByteArray kFilters =
    "[CARIFILTRE]\r\nOP=4\r\nFIELD=3\r\nVALUE=Toptan\r\n[STOKFILTRE]\r\nOP=0\r\nFIELD=4\r\nVALUE=A\r\n";
const QByteArray kFiltered = kDirect + kFilters;

// Registers an answer for each expected statement before the exports run, then compares the
// statements sent and the records written. The three calls use different keys (10, 0 and 5), so a
// key that reached the wrong statement would show.
TEST_F(KorvaneExports, PagedExportsAskForThePageAfterTheLastKeyWithTheFilters)
{
    Korvane &k = make(kFiltered);
    // This limit is the TOP 2 in all three statements below.
    k.dm->MAXSENDRECCOUNT = 2;
    // The spacing belongs to the expectation, double blanks included, since the whole text is
    // compared. ORDER BY KARTNO is what makes paging work: the last key of one page can be the
    // "greater than" bound of the next without skipping or repeating a card.
    const QString cari = QStringLiteral("Select TOP 2 C.*, 0 AS EFATURACARI from TBLCARI C WHERE DELETED = 0  AND "
                                        "GRUPADI  = 'Toptan' AND KARTNO > 10 ORDER BY KARTNO");
    const QString stok = QStringLiteral("Select TOP 2 * from TBLSTOKLAR WHERE  COALESCE(AKTIF, 1) = 1 AND "
                                        "COALESCE(DELETED, 0) = 0 AND KARTNO > 0 AND KOD1  LIKE 'A%' ORDER BY KARTNO");
    // Units have no filter of their own. The stock filter reaches them through the sub-select on
    // STOKID, so units of cards outside the filter stay out.
    const QString birim = QStringLiteral(
        "Select TOP 2 B.KARTNO AS EXTERNALDBIND,  B.* from TBLBIRIMLEREX B WHERE STOKID IN(SELECT KARTNO FROM "
        "TBLSTOKLAR WHERE DELETED = 0  AND KOD1  LIKE 'A%')  AND KARTNO > 5 ORDER BY KARTNO");
    answerRecords<TCariRec>(*k.db, cari, {{{"KARTNO", 11}, {"FIRMAKODU", "C-11"}, {"BAKIYE", 12.5}},
                                         {{"KARTNO", 14}, {"FIRMAADI", "Şahin"}}});
    answerRecords<TStokRec>(*k.db, stok, {{{"KARTNO", 3}, {"CINSI", "Çay"}}});
    answerRecords<TBirimRec>(*k.db, birim, {{{"KARTNO", 6}, {"STOKID", 3}, {"EXTERNALDBIND", 6}}});

    MemoryStream C, S, B;
    k.dm->CreateCariStream(C, QStringLiteral("10"));
    k.dm->CreateStokStream(S, QStringLiteral("0"));
    k.dm->CreateBirimStream(B, QStringLiteral("5"));
    // The list also fixes the order and shows that one call sends one statement, with no extra
    // query for a count.
    EXPECT_EQ(k.sent(), (QStringList{cari, stok, birim}));
    // An assertion that stops the test, because the reads of records 0 and 1 below would otherwise
    // run past the end of a shorter stream.
    ASSERT_EQ(C.Size(), qint64(2 * sizeof(TCariRec)));
    EXPECT_EQ(C.Position(), 0);
    EXPECT_EQ(recordAt<TCariRec>(C, 0).KARTNO, 11);
    EXPECT_EQ(ShortWideArrayToStr(recordAt<TCariRec>(C, 0).FIRMAKODU), QStringLiteral("C-11"));
    // Exact comparison of a floating value works here because 12.5 has an exact binary form; keep
    // such values when changing the rows.
    EXPECT_EQ(recordAt<TCariRec>(C, 0).BAKIYE, 12.5);
    // A name with a letter outside ASCII shows that the text survives the way from the row into
    // the wide character field.
    EXPECT_EQ(WideArrayToStr(recordAt<TCariRec>(C, 1).FIRMAADI), QStringLiteral("Şahin"));
    ASSERT_EQ(S.Size(), qint64(sizeof(TStokRec)));
    EXPECT_EQ(WideArrayToStr(recordAt<TStokRec>(S, 0).CINSI), QStringLiteral("Çay"));
    ASSERT_EQ(B.Size(), qint64(sizeof(TBirimRec)));
    EXPECT_EQ(recordAt<TBirimRec>(B, 0).STOKID, 3);
    // The paging key becomes SQL only as an integer.
    EXPECT_THROW(k.dm->CreateCariStream(C, QStringLiteral("0 OR 1=1")), KvError);
}

// The picture export sends one picture per call. The caller passes the last key it received and
// gets the next card that has a picture, until a call leaves the stream empty.
TEST_F(KorvaneExports, PictureIsTheNextOneInKeyOrder)
{
    Korvane &k = make();
    // DATALENGTH(RESIM) > 0 sits in the WHERE clause, so TOP 1 lands on the next card with a
    // picture and not merely on the next card. Here key 7 leads to card 9, and the gap costs no
    // extra call.
    const QString sql = QStringLiteral(
        "Select TOP 1 KARTNO, RESIM FROM TBLSTOKLAR WHERE KARTNO > 7 AND DATALENGTH(RESIM) > 0 AND COALESCE(AKTIF, 1) "
        "= 1 AND COALESCE(DELETED, 0) = 0 ORDER BY KARTNO");
    k.db->answer(sql, {"KARTNO", "RESIM"}, {{9, QByteArray("\x89PNG", 4)}});
    MemoryStream S;
    k.dm->CreatePictureStream(S, QStringLiteral("7"));
    EXPECT_EQ(k.sent(), QStringList{sql});
    // Four bytes of key plus the four picture bytes. No length is written between them, so a
    // reader has to take it from the stream size: 8 - 4 = 4.
    ASSERT_EQ(S.Size(), 8);
    EXPECT_EQ(S.Position(), 8); // not rewound
    // The key is a 32-bit integer in the machine's byte order, copied out with memcpy like the
    // records.
    qint32 key = 0;
    std::memcpy(&key, S.Memory(), 4);
    EXPECT_EQ(key, 9);
    EXPECT_EQ(S.ToByteArray().mid(4), QByteArray("\x89PNG", 4));
    // No further picture: not even the key.
    MemoryStream none;
    // Key 9 gives a different statement from the one answered above, so this call finds no row.
    k.dm->CreatePictureStream(none, QStringLiteral("9"));
    EXPECT_EQ(none.Size(), 0);
}

// Works in two passes: the first run, with nothing answered, yields the long statement, whose
// parts are then checked; the second run gets rows for that same text. This avoids spelling out
// the full SQL while still tying the answer to it.
TEST_F(KorvaneExports, SalesmanCarriesHisWarehouseInBothFields)
{
    Korvane &k = make();
    MemoryStream probe;
    k.dm->CreatePersonelStream(probe);
    // Guards the access to sent()[0] on the next line.
    ASSERT_EQ(k.sent().size(), 1);
    const QString sql = k.sent()[0];
    // Checks fragments, not their order. The CHARINDEX(...) = 1 condition is a prefix test: with
    // prefix 'B' the number 'B12' gives 1 and counts, while 'AB1' gives 2 and does not. A salesman
    // without a prefix falls back to 'B'.
    for (const char *part :
         {"Select P.*, PH.MAXISKONTO, PH.FIYATAKKKOMISYONEKLE, PH.KKKOMISYONKULLAN, PH.SATISLIMITI, PH.KAPASITE, "
          "COALESCE(PH.BELGEBASLIK, 'B') AS BELGEBASLIK",
          "from TBLPERSONEL P LEFT OUTER JOIN TBLPERSONELHELPER PH ON PH.PERSONEL = P.KARTNO WHERE "
          "COALESCE(P.DELETED, 0) = 0",
          "FROM TBLSATFATBASLIK B LEFT OUTER JOIN TBLPERSONELHELPER PH2 ON PH2.ID = PH.ID WHERE "
          "CHARINDEX(COALESCE(PH2.EARSIVBELGEBASLIK, 'B'), B.BELGENO) = 1",
          "AS EARSIVFATURANO", "AS FATURANO", "FROM TBLSATIRSBASLIK B", "AS EIRSALIYENO",
          "FROM TBLCARIGIRIS B", "AS THSILATNO"})
        EXPECT_TRUE(sql.contains(QLatin1String(part))) << part;
    // One row for each case of the two warehouse fields: the first empty (0), the second empty
    // (-1), and both filled.
    answerRecords<TPersonelRec>(*k.db, sql, {{{"KARTNO", 1}, {"DEPOKARTNO", 0}, {"DEPO", 5}},
                                            {{"KARTNO", 2}, {"DEPOKARTNO", 6}, {"DEPO", -1}},
                                            {{"KARTNO", 3}, {"DEPOKARTNO", 7}, {"DEPO", 8}}});
    MemoryStream S;
    k.dm->CreatePersonelStream(S);
    ASSERT_EQ(S.Size(), qint64(3 * sizeof(TPersonelRec)));
    EXPECT_EQ(S.Position(), 0);
    // Pairs are DEPOKARTNO, then DEPO. A filled field is copied over an empty one, so 0/5 becomes
    // 5/5 and 6/-1 becomes 6/6; when both are filled they stay as they are, 7/8.
    const std::pair<int, int> expected[] = {{5, 5}, {6, 6}, {7, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recordAt<TPersonelRec>(S, i).DEPOKARTNO, expected[i].first) << i;
        EXPECT_EQ(recordAt<TPersonelRec>(S, i).DEPO, expected[i].second) << i;
    }
}

// Each whole export's statement, its record count and whether it rewinds.
TEST_F(KorvaneExports, WholeExportsAndTheirRewindRules)
{
    // One connector serves the entire table of cases, so the loop below has to clear the statement
    // log between them.
    Korvane &k = make("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nSENDDOVIZ=1\r\n" + kDatabase);
    // The answer is a function of its own because some cases need named columns and values, while
    // for the others a single default row is enough. The name goes into the failure trace.
    struct Case {
        const char *name;
        QString sql;
        std::function<void(MemoryStream &)> run;
        std::function<void(RecordingSession &, const QString &)> answer;
        bool rewound;
    };
    // Makes the answer function for a record type. The argument is used for its type alone, and
    // the returned function answers one row that sets no field, which is enough to test size and
    // position.
    const auto one = [](auto tag) {
        using R = decltype(tag);
        return [](RecordingSession &db, const QString &sql) { answerRecords<R>(db, sql, {{}}); };
    };
    TkvKorvaneDataMod &dm = *k.dm;
    // The lambdas capture dm by reference, so the table must not outlive the connector. A new
    // export needs its exact statement, a row to answer and its rewind rule.
    const Case cases[] = {
        {"depo", "Select * from TBLDEPOLAR WHERE DELETED = 0", [&](MemoryStream &S) { dm.CreateDepoStream(S); },
         one(TDepoRec{}), true},
        {"banka", "Select * from TBLBANKALAR WHERE COALESCE(DELETED, 0) = 0 ",
         [&](MemoryStream &S) { dm.CreateBankalarStream(S); }, one(TBankaRec{}), true},
        {"kasa", "Select * from TBLKASALAR", [&](MemoryStream &S) { dm.CreateKasalarStream(S); },
         [](RecordingSession &db, const QString &sql) {
             // The table calls its key ID, while the record field is KARTNO. DELETED is answered
             // as 1 on purpose, so that the 0 checked after the loop cannot simply come from the
             // row.
             db.answer(sql, {"ID", "KASAADI", "ACIKLAMA", "DELETED", "KAYITTARIHI"},
                       {{4, "Merkez", "Ana kasa", 1, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))}});
         },
         false},
        {"bayrak", "Select * from TBLBAYRAKKODLARI", [&](MemoryStream &S) { dm.CreateBayrakKodStream(S); },
         one(TBayrakKodRec{}), true},
        {"cari sube", "Select * from TBLCARISUBELER", [&](MemoryStream &S) { dm.CreateCariSubelerStream(S); },
         one(TCariSubeRec{}), false},
        {"muadil", "Select * from TBLBIRIMMUADILKOD", [&](MemoryStream &S) { dm.CreateMuadilKodStream(S); },
         one(TMuadilKodRec{}), true},
        {"hareket tanim", "Select * from TBLSTOKHAREKETTANIMLAR",
         [&](MemoryStream &S) { dm.CreateStokHareketTanimStream(S); }, one(TStokHareketTanimRec{}), true},
        {"renk", "Select ID, KOD, ACIKLAMA from TBLRENKLER", [&](MemoryStream &S) { dm.CreateRenkStream(S); },
         one(TRenkDesenRec{}), true},
        {"desen", "Select ID, KOD, ACIKLAMA from TBLHALIDESENLER", [&](MemoryStream &S) { dm.CreateDesenStream(S); },
         one(TRenkDesenRec{}), true},
        {"envanter", "Select DEPOID, STOKID, SUM(DEPO) AS DEPO from DEPOSTOKDURUMU GROUP BY DEPOID, STOKID",
         [&](MemoryStream &S) { dm.CreateEnvanterStream(S); }, one(TEnvanterRec{}), false},
        {"borc vadesi",
         "Select KARTNO, BAKIYE, dbo.VADELIBAKIYE(KARTNO) AS ORTALAMAVADE from TBLCARI WHERE ROUND(BAKIYE, 2) > 0.00",
         [&](MemoryStream &S) { dm.BorcVadesiStream(S); }, one(TBorcVadesiRec{}), true},
        {"ekstre", "Select TARIH, ISLEMTIPI, KARTNO, ISLEM, BORC, ALACAK FROM CARIDOKUM WHERE CARIID = 5 ORDER BY TARIH",
         [&](MemoryStream &S) { dm.CreateEkstreStream(5, S); },
         [](RecordingSession &db, const QString &sql) {
             // QTime() is an invalid time, which Qt turns into midnight when it is combined with a
             // valid date.
             db.answer(sql, {"TARIH", "ISLEMTIPI", "KARTNO", "ISLEM", "BORC", "ALACAK"},
                       {{QDateTime(QDate(2026, 3, 4), QTime()), 2, 17, "Satış", 10.5, 0}});
         },
         false},
        {"satis fiyatlari",
         "Select BELGENO, TARIH, MIKTARI, FIYATI from STOKHAREKET WHERE BIRIMID = 8 AND CARIID = 5 AND ISLEMTIPI = 2",
         [&](MemoryStream &S) { dm.createStokSatisFiyatlariStream(5, 8, S); }, one(TStokSatisFiyatRec{}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.answer(*k.db, c.sql);
        // Without this the statements of earlier cases would still be in the log and the
        // comparison with a single statement would fail from the second case on.
        k.db->statements.clear();
        MemoryStream S;
        c.run(S);
        EXPECT_EQ(k.sent(), QStringList{c.sql});
        // Also needed for the next check: in an empty stream position 0 and position Size() are
        // the same, and both rewind rules would pass.
        EXPECT_GT(S.Size(), 0);
        // Exports marked false leave the position at the end, so whoever reads such a stream from
        // its start must rewind it first. Changing the rule of an export changes what its readers
        // see.
        EXPECT_EQ(S.Position(), c.rewound ? 0 : S.Size());
    }
    // The cash desk's own fields; deleted desks are sent as undeleted.
    MemoryStream K;
    // The answers registered in the loop still stand, so this call gets the same cash desk row
    // again.
    dm.CreateKasalarStream(K);
    const TKasaRec kasa = recordAt<TKasaRec>(K, 0);
    EXPECT_EQ(kasa.KARTNO, 4);
    EXPECT_EQ(WideArrayToStr(kasa.ACIKLAMA), QStringLiteral("Ana kasa"));
    EXPECT_EQ(kasa.DELETED, 0);
    MemoryStream E;
    dm.CreateEkstreStream(5, E);
    const TEkstreRec ekstre = recordAt<TEkstreRec>(E, 0);
    EXPECT_EQ(ekstre.KARTNO, 17);
    EXPECT_EQ(ekstre.ISLEMTIPI, 2);
    // 10.5 is exact in single precision too, so the float comparison needs no tolerance.
    EXPECT_EQ(ekstre.BORC, 10.5f);
    EXPECT_EQ(WideArrayToStr(ekstre.ISLEM), QStringLiteral("Satış"));
}

// Two exports that send no SQL for different reasons: one is switched off and returns quietly, the
// other meets a setting it cannot honour and throws.
TEST_F(KorvaneExports, CurrenciesOnlyWhenSentAndBankFilterRefused)
{
    Korvane &k = make();
    MemoryStream S;
    // Under these settings the currency export leaves the stream empty and raises no error, so a
    // caller cannot tell it from an empty currency table.
    k.dm->CreateDovizStream(S);
    EXPECT_EQ(S.Size(), 0);
    EXPECT_TRUE(k.sent().isEmpty());

    // A separate connector, because the filter comes from the settings text handed to make().
    Korvane &f = make(kDirect + "[BANKAFILTRE]\r\nOP=0\r\nFIELD=1\r\nVALUE=Z\r\n");
    EXPECT_THROW(f.dm->CreateBankalarStream(S), KvConfigError);
    // The refusal comes before the database is asked, so no unfiltered bank list is read.
    EXPECT_TRUE(f.sent().isEmpty());
}

TEST_F(KorvaneExports, DocumentLinesAndStatementLines)
{
    Korvane &k = make();
    MemoryStream S;
    // The first argument picks the line table and its index hint, here TBLALFATHAREKET for 2; the
    // second is the document key, 31 in the WHERE clause. No row is answered, as the statement
    // alone is under test.
    k.dm->CreateFaturaDetayStream(2, 31, S);
    EXPECT_EQ(k.sent().last(),
              QStringLiteral("SELECT    STOKKODU, CINSI, MIKTARI, BIRIMADI, FIYATI, FIYATI * MIKTARI AS TUTARI,    "
                             "ISKONTO1, H.ISKONTO2, H.ISKONTO3, H.ISKONTO4  FROM TBLALFATHAREKET H "
                             "WITH(INDEX=TBLALFATHAREKET_FATURAID)  LEFT OUTER JOIN TBLSTOKLAR S "
                             "WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = H.STOKID  LEFT OUTER JOIN TBLBIRIMLEREX B "
                             "WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON B.KARTNO = H.BIRIMID  WHERE FATURAID = 31"));
    // Type 4 has no lines to export and is refused with an exception, not with an empty stream.
    EXPECT_THROW(k.dm->CreateFaturaDetayStream(4, 31, S), KvError);

    // ISLEM is selected twice, the second time as ISLEMADI, so both record fields carry the same
    // text. This statement is checked through the answer registered under it: with other wording,
    // the fields below would not be filled.
    const QString detay = QStringLiteral(
        "Select  TARIH, ISLEM, ISLEM AS ISLEMADI, BELGENO, BIRIMADI, CINSI  AS MALINCINSI,  STOKKODU, BORC, ALACAK, "
        "MIKTARI AS MIKTAR, FIYATI AS BIRIMFIYATI  from DETAYCARIDOKUM  WHERE CARIID = 5");
    k.db->answer(detay, {"TARIH", "ISLEM", "ISLEMADI", "BELGENO", "BIRIMADI", "MALINCINSI", "STOKKODU", "BORC",
                         "ALACAK", "MIKTAR", "BIRIMFIYATI"},
                 {{QDateTime(QDate(2026, 3, 4), QTime()), "Fatura", "Fatura", "B1", "Adet", "Çay", "S1", 20, 0, 2, 10}});
    MemoryStream D;
    k.dm->CreateDetayEkstreStream(5, D);
    const auto r = recordAt<TDetayEkstreRec>(D, 0);
    EXPECT_EQ(ShortWideArrayToStr(r.ISLEM), QStringLiteral("Fatura"));
    EXPECT_EQ(ShortWideArrayToStr(r.ISLEMADI), QStringLiteral("Fatura"));
    EXPECT_EQ(WideArrayToStr(r.MALINCINSI), QStringLiteral("Çay"));
    EXPECT_EQ(r.BIRIMFIYATI, 10);
    // Left at the end, as with the shorter statement export; recordAt reads from memory and is not
    // affected.
    EXPECT_EQ(D.Position(), D.Size());
}

// Takes the statement from a first, unanswered run, checks its start, its end and the parts of its
// sub-select, then answers it for the record check.
TEST_F(KorvaneExports, OverdueInvoicesOfACustomer)
{
    Korvane &k = make();
    MemoryStream S;
    k.dm->createVadesiGecenFaturaStream(77, S);
    ASSERT_EQ(k.sent().size(), 1);
    const QString sql = k.sent()[0];
    EXPECT_TRUE(sql.startsWith(QLatin1String(" Select   ACIKLAMA, KARTNO, TUTARI, BELGENO, TARIH, VADE,   ODENEN, "
                                             "TUTARI - ODENEN AS KALAN, CAST(GETDATE() - VADE AS INT) AS GUN  From (")));
    // The customer, the open balance and the due date are tested outside the sub-select, so they
    // hold for all its sources alike. Rounding to two places keeps remainders below half a cent
    // out: 100.004 - 100 rounds to 0.
    EXPECT_TRUE(sql.endsWith(QLatin1String(")  AS A  WHERE CARIID = 77 AND Round(TUTARI - ODENEN, 2) > 0 AND VADE < "
                                           "GETDATE()  Order By VADE ")));
    // Payments are matched by FATURAID together with an ISLEM code: 2, -1 or 0, depending on the
    // table. The code is needed because the tables number their rows separately, and the same
    // KARTNO may occur in more than one. The fragments are decoded as UTF-8 because of the İ in
    // DEVİR.
    for (const char *part : {"From TBLURETIMSATFATBASLIK U WHERE COALESCE(U.DELETED, 0) = 0 AND U.CARIID <> -1",
                             "K.FATURAID = U.KARTNO AND K.ISLEM = 2", "'DEVİR' AS ACIKLAMA",
                             "K.FATURAID = D.KARTNO AND K.ISLEM = -1", "From TBLDEVIR D WHERE D.MODULID = 1",
                             "Select TOP 1 YIL From TBLDEVIR WHERE MODULID = -99999",
                             "K.FATURAID = S.KARTNO AND K.ISLEM = 0", "From TBLSATFATBASLIK S"})
        EXPECT_TRUE(sql.contains(QString::fromUtf8(part))) << part;
    // TUTARI and ODENEN are not given, so GUN and KALAN must be taken from the row as the database
    // computed them.
    answerRecords<TVadesiGecenFaturaRec>(*k.db, sql, {{{"BELGENO", "B9"}, {"GUN", 12}, {"KALAN", 40.5}}});
    // The stream of the first call is used again. The row is expected at index 0, so the
    // unanswered call must leave no record in front of it.
    k.dm->createVadesiGecenFaturaStream(77, S);
    const auto r = recordAt<TVadesiGecenFaturaRec>(S, 0);
    EXPECT_EQ(ShortWideArrayToStr(r.BELGENO), QStringLiteral("B9"));
    EXPECT_EQ(r.GUN, 12);
    EXPECT_EQ(r.KALAN, 40.5);
}

TEST_F(KorvaneExports, SendHeaderCountsWithTheFilters)
{
    // The commission is written with a decimal comma, 2,5, and must arrive in the header as 2.5.
    // The other keys return as flags and numbers, such as BORCVADEGUNU=30 in dueDateDays.
    Korvane &k = make("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\n"
                      "KREDIKARTKOMISYONYUZDESI=2,5\r\nKREDIKARTTAHSILATFIYATDEGISTIR=1\r\n"
                      "KREDIKARTTAHSILATFIYATGRUBU=3\r\nGPSDOGRULAMA=1\r\nBORCVADESI=1\r\nBORCVADEGUNU=30\r\n"
                      + kDatabase + kFilters);
    // A single statement collects all eight counts. The customer filter is applied to CARI and the
    // stock filter to STOK and, through the sub-select, to BIRIM; the remaining counts are
    // unfiltered.
    const QString sql = QStringLiteral(
        "Select  (Select Count(*) From TBLCARI Where COALESCE(DELETED, 0) = 0  AND GRUPADI  = 'Toptan') AS CARI,  "
        "(Select Count(*) From TBLSTOKLAR Where COALESCE(DELETED, 0) = 0  AND KOD1  LIKE 'A%') AS STOK,  (Select "
        "Count(*) From TBLSTOKLAR Where COALESCE(DELETED, 0) = 0 AND DATALENGTH(RESIM) > 0) AS PICTURE,  (Select "
        "Count(*) From TBLBIRIMLEREX WHERE STOKID IN(SELECT KARTNO From TBLSTOKLAR Where COALESCE(DELETED, 0) = 0  AND "
        "KOD1  LIKE 'A%')) AS BIRIM,  (Select Count(*) From TBLPERSONEL Where COALESCE(DELETED, 0) = 0) PERSONEL,  "
        "(Select Count(*) From TBLDEPOLAR Where COALESCE(DELETED, 0) = 0) AS DEPO,  (Select Count(*) From TBLKASALAR "
        "Where COALESCE(DELETED, 0) = 0) KASA,  (Select Count(*) From TBLBANKALAR Where COALESCE(DELETED, 0) = 0) AS "
        "BANKA");
    // Eight different values, so that two swapped columns cannot go unnoticed.
    k.db->answer(sql, {"CARI", "STOK", "PICTURE", "BIRIM", "PERSONEL", "DEPO", "KASA", "BANKA"},
                 {{1, 2, 3, 4, 5, 6, 7, 8}});
    MemoryStream S;
    k.dm->StartSend(S);
    EXPECT_EQ(k.sent(), QStringList{sql});
    ASSERT_EQ(S.Size(), qint64(sizeof(TStartSendRec)));
    const TStartSendRec r = recordAt<TStartSendRec>(S, 0);
    EXPECT_EQ(r.CARI, 1);
    EXPECT_EQ(r.BANKA, 8);
    EXPECT_EQ(r.KASA, 7);
    EXPECT_EQ(r.flagCodes, 3); // no BAYRAKKOD.TXT
    EXPECT_EQ(r.cardAgreements, 0);
    EXPECT_EQ(r.connectorFlag, 1);
    EXPECT_EQ(r.cardPriceChange, 1);
    EXPECT_EQ(r.cardPriceGroup, 3);
    EXPECT_EQ(r.gpsCheck, 1);
    EXPECT_EQ(r.dueDateCheck, 1);
    EXPECT_EQ(r.dueDateDays, 30);
    EXPECT_EQ(r.cardCommission, 2.5);

    // A rate kept with "." decimals, as the settings are kept: one and a half per cent.
    k.dm->FKrediKartKomisyon = QStringLiteral("1.500");
    // A fresh stream, so that the size check below measures one header and not two.
    MemoryStream again;
    k.dm->StartSend(again);
    ASSERT_EQ(again.Size(), qint64(sizeof(TStartSendRec)));
    // The dot is a decimal point here: "1.500" gives 1.5, where reading it as a thousands mark
    // would give 1500.
    EXPECT_EQ(recordAt<TStartSendRec>(again, 0).cardCommission, 1.5);
}

// --- lists and lookups

TEST_F(KorvaneExports, CustomerPickListKeysAndGroup)
{
    // Most of this test calls functions that return SQL text, so the results are compared directly
    // and nothing has to be answered.
    Korvane &k = make();
    // The first SELECT is a fixed row with key 0 for the cash customer. Conditions added at the
    // end belong to the second SELECT, so this row stays in the list whatever keys or group are
    // chosen.
    const QString base = QStringLiteral(
        "SELECT 0 AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, 'PEŞİN' AS FIRMAKODU, 'PEŞİN' AS FIRMAADI, 'PEŞİN' AS "
        "FIRMAUNVANI,  '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5, ROUND(0.000, 2) AS BAKIYE, '' AS "
        "TELEFON  UNION ALL  SELECT KARTNO, CAST(0 AS SMALLINT) AS ISSEL, FIRMAKODU, FIRMAADI, FIRMAUNVANI, KOD1, KOD2, "
        "KOD3, KOD4, KOD5, ROUND(BAKIYE, 2) AS BAKIYE, TELEFON1  FROM TBLCARI WHERE COALESCE(DELETED, 0) = 0");
    EXPECT_EQ(k.dm->SelectCariSQL(QString(), false), base);
    // The flag turns the list into an exclusion. The blank in "3, 5" is gone from the SQL because
    // the keys are converted to integers and joined again.
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("3, 5"), true), base + QStringLiteral(" AND KARTNO NOT IN(3,5)"));
    // Field 2 selects the column KOD2. The value holds a quote to show that it is doubled in the
    // literal.
    k.dm->FCarifilterField = 2;
    k.dm->FCariFilterFldValue = QStringLiteral("O'Neil");
    EXPECT_EQ(k.dm->SelectCariSQL(QStringLiteral("3"), false),
              base + QStringLiteral(" AND KARTNO IN(3) AND  COALESCE(KOD2, '') = N'O''Neil'"));
    // Switches the group condition off although its field and value are still set.
    k.dm->FTumCariler = true;
    EXPECT_EQ(k.dm->SelectCariSQL(QString(), false), base);
    // Key lists are checked even when no group applies; text that is not a list of integers throws
    // and yields no SQL.
    EXPECT_THROW(k.dm->SelectCariSQL(QStringLiteral("1) OR (1=1"), false), KvError);
    EXPECT_EQ(k.dm->ReadCariSQL(QStringLiteral("4")),
              QStringLiteral("SELECT KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGINO FROM TBLCARI WHERE "
                             "COALESCE(DELETED, 0) = 0 AND KARTNO IN(4)"));
    EXPECT_EQ(k.dm->ReadStokSQL(QString()),
              QStringLiteral("SELECT KARTNO, STOKKODU, CINSI FROM TBLSTOKLAR WHERE COALESCE(DELETED, 0) = 0"));
    // -1 stands for all warehouses: the quantity is then GIREN - CIKAN from the card itself. With
    // a real key it comes from a sub-select, which gives NULL for a card without a row in that
    // warehouse.
    EXPECT_EQ(k.dm->SelectStokSQL(-1), QStringLiteral("SELECT KARTNO, ANABIRIM, STOKKODU, CINSI, GIREN - CIKAN AS DEPO "
                                                      "FROM TBLSTOKLAR WHERE COALESCE(DELETED, 0) = 0"));
    EXPECT_EQ(k.dm->SelectStokSQL(3),
              QStringLiteral("SELECT KARTNO, ANABIRIM, STOKKODU, CINSI,  (SELECT DEPO From DEPOSTOKDURUMU WHERE STOKID "
                             "= S.KARTNO AND DEPOID = 3) AS DEPO  FROM TBLSTOKLAR S WHERE COALESCE(DELETED, 0) = 0"));
    EXPECT_TRUE(k.dm->LOGDataSQL().contains(QStringLiteral("WHEN 14 THEN N'MÜŞTERİ ZİYARETİ'")));
    EXPECT_TRUE(k.dm->LOGDataSQL().contains(QStringLiteral("ELSE N'BİLİNMİYOR' END AS ISLEMADI, Z.ID")));
    EXPECT_THROW(k.dm->FindCariSQL(QStringLiteral("1 OR 1=1")), KvError);
    EXPECT_TRUE(k.dm->FindCariSQL(12).endsWith(QLatin1String("FROM TBLCARI C WHERE COALESCE(DELETED, 0) = 0 AND "
                                                             "KARTNO = 12")));
}

// No statement is answered, so each call shows what it returns when nothing is found. The defaults
// differ, 0 for some and -1 or an empty string for others, so callers must test for the value of
// the function they use.
TEST_F(KorvaneExports, LookupsAnswerTheirDefaults)
{
    Korvane &k = make();
    EXPECT_EQ(k.dm->findCariID(QStringLiteral("C'1")), 0);
    EXPECT_EQ(k.dm->FindCariKartWithFirmaKodu(QStringLiteral("C1")), -1);
    EXPECT_EQ(k.dm->FindCariKartWithTel(QStringLiteral("555")), -1);
    // The argument is the key of a unit, not of a stock card: the statement looks up STOKID in
    // TBLBIRIMLEREX.
    EXPECT_EQ(k.dm->FindStokKartNo(8), -1);
    EXPECT_EQ(k.dm->FindBirimID(QStringLiteral("3"), QStringLiteral("Koli")).toInt(), 0);
    EXPECT_EQ(k.dm->BankaAdi(2), QString());
    EXPECT_EQ(k.dm->BankaKodu(2), QString());
    // One statement per call, in call order. The quote in C'1 appears doubled, and the phone
    // number is compared with four columns.
    EXPECT_EQ(k.sent(),
              (QStringList{"SELECT TOP 1 KARTNO FROM TBLCARI WHERE FIRMAKODU  = N'C''1'",
                           "Select    KARTNO  from TBLCARI  WHERE COALESCE(DELETED, 0) = 0 AND  FIRMAKODU = N'C1'",
                           "Select    KARTNO  from TBLCARI  WHERE COALESCE(DELETED, 0) = 0 AND  (TELEFON1 = N'555' or "
                           "  TELEFON2 = N'555' or   TELEFON3 = N'555' or   FAKS = N'555')",
                           "Select STOKID From TBLBIRIMLEREX WHERE KARTNO = 8",
                           "SELECT KARTNO FROM TBLBIRIMLEREX WHERE STOKID = 3 AND BIRIMADI = N'Koli'",
                           "Select BANKAADI FROM TBLBANKALAR WHERE KARTNO = 2",
                           "Select BANKAKODU FROM TBLBANKALAR WHERE KARTNO = 2"}));
    // The stock key goes into the SQL unquoted and must therefore be an integer; the unit name is
    // quoted instead.
    EXPECT_THROW(k.dm->FindBirimID(QStringLiteral("3 OR 1=1"), QStringLiteral("Koli")), KvError);

    const QString card = QStringLiteral("Select    KARTNO, TELEFON1, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGIDAIRESI, "
                                        "VERGINO, ADRES, SEHIR, ILCE  from TBLCARI  WHERE KARTNO =  9");
    k.db->answer(card, {"KARTNO", "TELEFON1", "FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "VERGIDAIRESI", "VERGINO", "ADRES",
                        "SEHIR", "ILCE"},
                 {{9, "555", "C9", "Ad", "Unvan", "VD", "123", "Adres", "Ankara", "Çankaya"}});
    TCariKart K;
    // A leftover value from an earlier use of the card. KOD1 is not among the selected columns, so
    // it can become empty only if readCariData clears the fields it does not read.
    K.FKod1 = QStringLiteral("eski");
    k.dm->readCariData(9, K);
    EXPECT_EQ(K.FFirmaKodu, QStringLiteral("C9"));
    EXPECT_EQ(K.FIlce, QStringLiteral("Çankaya"));
    EXPECT_EQ(K.FTelefon, QStringLiteral("555"));
    EXPECT_TRUE(K.FKod1.isEmpty());
}
} // namespace
