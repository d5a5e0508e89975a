// The Korvane invoice and transfer imports: lookups answered by the test ->
// the exact script sent, the key reservation around it -> the outcome
// (archive files, raised or not).
#include "ImportScript.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"

using namespace korvanetest;

namespace {
// Month is mm and minute is nn here, with the milliseconds after a colon, so a stamp reads like
// 15.12.2026 08:00:07:000, the shape the transfer tests below spell out in their log rows.
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");

// An empty fixture that gives these tests a suite name of their own; make() and the builders for
// headers, lines and expected SQL come from the support header.
class KorvaneImports : public KorvaneTest {};

// The line of a script that starts with `start`, and the one after it.
QStringList lineAfter(const QString &script, const QString &start)
{
    // Splitting on CRLF means a script written with bare LF would be one long line and match at
    // most at its very start.
    const QStringList lines = script.split(QStringLiteral("\r\n"));
    // The bound keeps lines[i + 1] valid. A script that ends in CRLF splits into a last empty
    // element, so its final real line can still match and gets an empty follower. The first match
    // wins, so a repeated prefix shows its earliest line.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return {lines[i], lines[i + 1]};
    // No match gives an empty list, so callers read it with value(n), which yields an empty string
    // where an index would run past the end.
    return {};
}

// Hands back the script when exactly one was run. With none or several it returns an empty string,
// so a check that expects some text in it fails instead of looking at the wrong script.
QString scriptOf(const Korvane &k)
{
    const QStringList s = k.scripts();
    return s.size() == 1 ? s.first() : QString();
}

// --- invoices

const QStringList kSalesWaybill = {
    "Set DateFormat DMY",
    "Declare @BelgeNo nVarChar(32), @KartNo Int",
    "",
    "Set @KartNo = 13",
    "Set @BelgeNo = N'FT-0042'",
    "INSERT INTO TBLSATIRSBASLIK(CARIID, TUTARI, BELGENO, ACIKLAMA, TARIH, ISKONTOTIP, ALTISKONTO1Y, ALTISKONTO2Y, "
    "ALTISKONTO1, ALTISKONTO2, SATIRISKONTOSU, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, DOVIZID, KUR, DEPOID, "
    "PERSONELID, CARIDOVIZTUTARI, KDV, AY, YIL, DELETED, KAYITTARIHI, KARTNO, VADE, MASRAF, ENTEGRE, OTVTUTARI, "
    "FATURALASTI, NAKLIYECI, SOFORAD, SOFORSOYAD, SOFORTC, PLAKA, DORSEPLAKA, SEVKADRESI, POSTAKODU, ILCE, SEHIR, "
    "SUBEID)",
    "VALUES(501, 118.5000, @BelgeNo, N'O''Brien teslim', '16.12.2026', 0, 5.0000, 2.5000, 6.2500, 0.0000, 1.5000, "
    "N'BÖLGE1', N'', N'KAMPANYA', N'', N'', 0, 1, 3, 12, 118.5000, 18.5000, 12, 2026, 0, '16.12.2026 09:30:15', "
    "@KartNo, '26.12.2026', 0, 0, 0.0000, 0, N'Aras', N'Ali', N'', N'', N'06 ABC 12', N'', N'', N'', N'Kızılay', N'', "
    "4)",
    "",
    "INSERT INTO TBLSATIRSHAREKET(FATURAID, STOKID, BIRIMID, MIKTARI, KDV, KDVTUTARI, ISKONTO1, ISKONTO2, ISKONTO3, "
    "ISKONTO4, FIYATI, DOVIZID, KUR, ISKONTOTOPLAMI, SIRANO, SERINO, DEPOID, PERSONEL, MALIYET, RENKID, DESEN, BEDENID, "
    "OTVYUZDE, OTVTUTARI, PRIM, SIPARISID)",
    "SELECT @KartNo, 30, 31, 2.0000, 18, 18.0000, 10.0000, 0.0000, 0.0000, 0.0000, 120.0000, 0, 1, 1.5000, 0, N'', 3, "
    "12, (Select MALIYET From TBLSTOKLAR WITH(INDEX=TBLSTOKLAR_KARTNO) WHERE KARTNO = 30), 2, 3, 4, 0.0000, 0.0000, "
    "(SELECT PRIMORANI FROM TBLPERSONEL WHERE KARTNO = 12), 7",
    "UNION ALL SELECT @KartNo, 40, 41, 1.0000, 18, 18.0000, 10.0000, 0.0000, 0.0000, 0.0000, 3.5000, 0, 1, 1.5000, 1, "
    "N'', 3, 12, (Select MALIYET From TBLSTOKLAR WITH(INDEX=TBLSTOKLAR_KARTNO) WHERE KARTNO = 40), 2, 3, 4, 0.0000, "
    "0.0000, (SELECT PRIMORANI FROM TBLPERSONEL WHERE KARTNO = 12), 0",
    "",
    "UPDATE TBLSTOKLAR SET SATF4DTARIH = '16.12.2026' WHERE KARTNO = 30",
    "UPDATE TBLRESERVE SET MIKTAR = COALESCE(MIKTAR, 0) - 2.0000 WHERE CARIID = 501 AND BIRIMID IN(SELECT KARTNO FROM "
    "TBLBIRIMLEREX WHERE STOKID = 30)  AND RENKID = 2 AND DESENID = 3",
    "UPDATE TBLSTOKLAR SET SATF4DTARIH = '16.12.2026' WHERE KARTNO = 40",
    "UPDATE TBLRESERVE SET MIKTAR = COALESCE(MIKTAR, 0) - 1.0000 WHERE CARIID = 501 AND BIRIMID IN(SELECT KARTNO FROM "
    "TBLBIRIMLEREX WHERE STOKID = 40)  AND RENKID = 2 AND DESENID = 3",
    "Update TBLSTOKLAR SET  GIREN = (Select SUM(GIREN) FROM STOKDURUMU WHERE STOKKARTNO = TBLSTOKLAR.KARTNO),  CIKAN = "
    "(Select SUM(CIKAN) FROM STOKDURUMU WHERE STOKKARTNO = TBLSTOKLAR.KARTNO)",
    "UPDATE TBLCARI SET  BAKIYE = (SELECT SUM(CARIBORC - CARIALACAK) FROM CARIDOKUM WHERE CARIID = TBLCARI.KARTNO),  "
    "TLBAKIYE = (SELECT SUM(TLBORC - TLALACAK) FROM CARIDOKUM WHERE CARIID = TBLCARI.KARTNO)",
};

// The customer 501 and the RENKID 2 and DESENID 3 belong to the invoice the tests build; view and
// stock number vary. The view tells the direction: sales look in BEKLEYENALINANSIPARIS, purchases
// in BEKLEYENVERILENSIPARIS. COALESCE turns "no pending order" into 0, which then stands as
// SIPARISID in the line.
QString pendingSql(const char *view, int stok)
{
    return QStringLiteral("SELECT COALESCE((Select TOP 1 SIPARISID from %1 S WHERE CARIID = 501 AND STOKID = %2 AND "
                          "RENKID = 2 AND DESENID = 3 ORDER BY SIPARISID), 0)")
        .arg(QLatin1String(view))
        .arg(stok);
}
// A NULL FIATGRUBU counts as group 1. The number read here picks a column name in the follow-up
// updates, which is why its range matters in the clamping test.
const QString kFiyatGrubu = QStringLiteral("Select COALESCE(FIATGRUBU, 1) From TBLPERSONEL WHERE KARTNO = 12");

// Key 13 (reservations up to 12, headers up to 10), price group 7 (the
// fourth), a pending order for the first line, the salesman's commission:
// the whole run, in order.
TEST_F(KorvaneImports, SalesWaybillIsTheExactScriptBetweenItsReservation)
{
    Korvane &k = make("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nPRIMTIPI=2\r\n" + kDatabase);
    // The new key is one above the higher of the two maxima: reservations give 12 and headers 10,
    // so the script sets @KartNo to 13, and the reservation and its release both name 13 under
    // module 72.
    answerKartNo(*k.db, 72, "TBLSATIRSBASLIK", 12, 10);
    // Group 7 lies above the four that exist and is brought down to 4, hence SATF4DTARIH in the
    // expected script.
    k.db->answer(kFiyatGrubu, {"G"}, {{7}});
    // Stock 30 has order 7 pending and stock 40 gets no answer, so the first line of the expected
    // script ends in 7 and the second in 0.
    k.db->answer(pendingSql("BEKLEYENALINANSIPARIS", 30), {"S"}, {{7}});
    // The position in this list becomes SIRANO, counted from 0, and each line also brings its own
    // pair of follow-up updates in the same order.
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120), faturaSatir(40, 41, 1, 3.5)});
    k.dm->ReadFatura(ftSatisIrsaliye, S);

    // The same default header that fatura() used above, needed here for its registration time.
    const TFaturaBaslikRec h = faturaBaslik();
    // The expected log row is built by the module's own function, so this test pins where the row
    // goes and not its wording. The wording is spelled out literally in the transfer tests.
    const QString row = k.dm->saveKVDataSQL(72, 12, 501, h.KAYITTARIHI, 118.5, 0, true, kLogFormat);
    // The order matters. The key is reserved before the slower lookups, because later keys are
    // computed from the reservations too and would otherwise come out as 13 again. Both duplicate
    // checks come before the script, and the release comes last, once the header itself holds the
    // key. The log check compares to the minute (09:30), the document check to the second
    // (09:30:15).
    EXPECT_EQ(k.sent(), (QStringList{kartNoSql(72, "TBLSATIRSBASLIK"), reserveSql(13, 72), kFiyatGrubu,
                                     pendingSql("BEKLEYENALINANSIPARIS", 30), pendingSql("BEKLEYENALINANSIPARIS", 40),
                                     testkit::logCountSql(QString(), 72, 12, 501, "16.12.2026 09:30", "118.5000"),
                                     belgeExistSql("TBLSATIRSBASLIK", 501, "16.12.2026 09:30:15"),
                                     ScriptText(kSalesWaybill) + row + QStringLiteral("\r\n"), releaseSql(13, 72)}));
    // Folder and time come from the test clock, 17.12.2026 14:05:09, not from the document's date
    // of the 16th. The leading 12 is not the module, which is 72 here; transfers of module 18 get
    // the same prefix.
    const QString archived = QStringLiteral("SQL/RUN/20261217/12_140509.SQL");
    EXPECT_EQ(k.files(), QStringList{archived});
    // The log row travels with the script that is sent but is left out of the archived copy.
    EXPECT_EQ(k.text(archived), ScriptText(kSalesWaybill));
    EXPECT_TRUE(ownerOnly(k.home.file(archived)));
    // After the import the module still holds the document number and the customer of the invoice
    // it just read.
    EXPECT_EQ(k.dm->FCurrentFaturaBelgeNo, QStringLiteral("FT-0042"));
    EXPECT_EQ(k.dm->FCurrentCariID, 501);
}

// A handheld text reaches the ERP's columns with every character its field
// holds: U+FEFF at the start of a text is a character, not a byte-order mark.
TEST_F(KorvaneImports, TextsBeginningWithUFEFFReachTheErpWhole)
{
    Korvane &k = make("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nPRIMTIPI=2\r\n" + kDatabase);
    answerKartNo(*k.db, 72, "TBLSATIRSBASLIK", 12, 10);
    k.db->answer(kFiyatGrubu, {"G"}, {{7}});
    TFaturaBaslikRec h = faturaBaslik();
    // The escape takes exactly four hex digits, so the F that follows it is the first letter of
    // FT-0042 and not part of the code point. The same goes for the A of Aras below.
    StrToWideArray(u"\uFEFFFT-0042", h.BELGENO);
    // Two rules meet in this text: the leading character must survive and the apostrophe must
    // still be doubled for SQL.
    StrToWideArray(u"\uFEFFO'Brien teslim", h.ACIKLAMA);
    StrToShortWideArray(u"\uFEFFAras", h.NAKLIYECI);
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)}, h);
    k.dm->ReadFatura(ftSatisIrsaliye, S);

    const QString script = scriptOf(k);
    EXPECT_TRUE(script.contains(QStringLiteral("Set @BelgeNo = N'\uFEFFFT-0042'\r\n"))) << script.toStdString();
    // The column list and the VALUES each take one line of the script, so the follower of the
    // INSERT line is the row of values.
    const QString values = lineAfter(script, QStringLiteral("INSERT INTO TBLSATIRSBASLIK(")).value(1);
    EXPECT_TRUE(values.startsWith(QStringLiteral("VALUES(501, 118.5000, @BelgeNo, N'\uFEFFO''Brien teslim', ")))
        << values.toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral(", N'\uFEFFAras', N'Ali', "))) << values.toStdString();
    // The number kept in the module must carry the character as well, not just the one written to
    // the script.
    EXPECT_EQ(k.dm->FCurrentFaturaBelgeNo, QStringLiteral("\uFEFFFT-0042"));
}

// Which own columns and which follow-up statements each kind has.
TEST_F(KorvaneImports, EachKindWritesItsOwnColumnsAndStatements)
{
    // baslik is the header table, from which the name of the line table is derived below. carrier
    // stands for the NAKLIYECI and SOFORAD columns, branch for a closing SUBEID in the header, and
    // order for a closing SIPARISID in the lines.
    struct Case {
        TFaturaTip tip;
        const char *baslik;
        bool carrier, branch, order;
        const char *post; // the first statement after the lines
    };
    // The sales waybill is absent because the exact script above covers it. Returns and orders
    // touch no prices or dates per line, so the first statement after their lines is already the
    // recount of stock totals. The texts are compared with case and spacing: "Update" with two
    // spaces before GIREN is the recount, "UPDATE" a statement for one line.
    const Case cases[] = {
        {ftSatis, "TBLSATFATBASLIK", false, true, true, "UPDATE TBLSTOKLAR SET SATF1DTARIH"},
        {ftStokCikis, "TBLSATFATBASLIK", false, true, true, "UPDATE TBLSTOKLAR SET SATF1DTARIH"},
        {ftAlis, "TBLALFATBASLIK", false, false, true,
         "UPDATE TBLSTOKLAR SET MALIYET = 120.0000 / (SELECT COALESCE(CARPAN, 1) FROM TBLBIRIMLEREX WHERE KARTNO = 31)  "
         "WHERE KARTNO = 30"},
        {ftAlisIrsaliye, "TBLALIRSBASLIK", true, false, true, "UPDATE TBLSTOKLAR SET MALIYET"},
        {ftAlisIade, "TBLALFATIADEBASLIK", false, false, false, "Update TBLSTOKLAR SET  GIREN"},
        {ftSatisIade, "TBLSATFATIADEBASLIK", false, false, false, "Update TBLSTOKLAR SET  GIREN"},
        {ftAlinanSiparis, "TBLALSIPBASLIK", false, false, false, "Update TBLSTOKLAR SET  GIREN"},
        {ftVerilenSiparis, "TBLVERSIPBASLIK", false, false, false, "Update TBLSTOKLAR SET  GIREN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baslik);
        // A fresh Korvane for each kind, since scriptOf() answers only when a single script was
        // run.
        Korvane &k = make();
        MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
        k.dm->ReadFatura(c.tip, S);
        const QString script = scriptOf(k);
        const QString header = lineAfter(script, QStringLiteral("INSERT INTO ") + QLatin1String(c.baslik)).value(0);
        ASSERT_FALSE(header.isEmpty()) << script.toStdString();
        EXPECT_EQ(header.contains(QLatin1String("NAKLIYECI, SOFORAD")), c.carrier);
        EXPECT_EQ(header.endsWith(QLatin1String(", SUBEID)")), c.branch);
        QString infix = QLatin1String(c.baslik);
        // Drops the six letters of BASLIK: TBLSATFATBASLIK becomes TBLSATFAT, and with HAREKET
        // appended it names the line table.
        infix.chop(6);
        const QString lines = lineAfter(script, QStringLiteral("INSERT INTO ") + infix + QStringLiteral("HAREKET(")).value(0);
        EXPECT_EQ(lines.endsWith(QLatin1String(", SIPARISID)")), c.order) << lines.toStdString();
        const QStringList after = lineAfter(script, QStringLiteral("SELECT @KartNo"));
        ASSERT_EQ(after.size(), 2);
        // The invoice has one line, so the SELECT must be followed by the blank line that closes
        // the block. A UNION ALL here would mean a line that was never delivered.
        EXPECT_EQ(lineAfter(script, QStringLiteral("SELECT @KartNo")).value(1), QString()) << script.toStdString();
        // The blank line is part of the search, which ties the statement to the start of the block
        // instead of finding it somewhere in the middle.
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n\r\n") + QLatin1String(c.post))) << script.toStdString();
        // Purchases link to the orders they were given.
        EXPECT_EQ(k.sent().contains(pendingSql("BEKLEYENVERILENSIPARIS", 30)), c.tip == ftAlis || c.tip == ftAlisIrsaliye);
    }
}

TEST_F(KorvaneImports, PriceGroupOfTheSalesmanIsClampedToTheFourGroups)
{
    // The first element is written as std::pair so that the braces after it take its type. Values
    // below 1 end at 1 and values above 4 end at 4, while 2 stays 2. Without the clamp, 9 would
    // name a column SATF9DTARIH.
    for (const auto &[stored, group] : {std::pair{0, 1}, {-3, 1}, {2, 2}, {9, 4}}) {
        Korvane &k = make();
        k.db->answer(kFiyatGrubu, {"G"}, {{stored}});
        MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
        k.dm->ReadFatura(ftSatis, S);
        // A sale stamps the date of the group's price on the stock card, so the group shows up in
        // the middle of the column name.
        EXPECT_TRUE(scriptOf(k).contains(QStringLiteral("UPDATE TBLSTOKLAR SET SATF%1DTARIH = '16.12.2026'").arg(group)))
            << stored;
        // Purchases read the same group but use it elsewhere: it selects which ALISFIYATI column
        // of unit 31 receives the new price of 120.
        Korvane &p = make();
        p.db->answer(kFiyatGrubu, {"G"}, {{stored}});
        MemoryStream A = fatura({faturaSatir(30, 31, 2, 120)});
        p.dm->ReadFatura(ftAlis, A);
        EXPECT_TRUE(scriptOf(p).contains(
            QStringLiteral("UPDATE TBLBIRIMLEREX SET ALISFIYATI%1 = 120.0000 WHERE KARTNO = 31").arg(group)))
            << stored;
    }
}

// Turns conversion on. Under the other settings used here a line keeps the unit it was entered in,
// as the waybill shows with unit 31 and quantity 2.0000.
const QByteArray kConvert = kDirect + "BIRIMDONUSTUR=1\r\n";

// Answers the chain of lookups a conversion needs: unit 31 leads to stock 30, the stock to its
// main unit 35, and then both units are asked for their factor. factor belongs to the unit of the
// line, mainFactor to the main unit.
void answerUnits(RecordingSession &db, double factor, double mainFactor)
{
    db.answer(QStringLiteral("SELECT STOKID FROM TBLBIRIMLEREX WHERE KARTNO = 31"), {"STOKID"}, {{30}});
    db.answer(QStringLiteral("SELECT ANABIRIM FROM TBLSTOKLAR WHERE KARTNO = 30"), {"ANABIRIM"}, {{35}});
    db.answer(QStringLiteral("SELECT CARPAN FROM TBLBIRIMLEREX WHERE KARTNO = 31"), {"CARPAN"}, {{factor}});
    db.answer(QStringLiteral("SELECT CARPAN FROM TBLBIRIMLEREX WHERE KARTNO = 35"), {"CARPAN"}, {{mainFactor}});
}

// Two boxes of twelve at 120 are 24 pieces at 10.
TEST_F(KorvaneImports, UnitConversionWritesTheMainUnit)
{
    Korvane &k = make(kConvert);
    answerUnits(*k.db, 12, 1);
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    k.dm->ReadFatura(ftSatis, S);
    // Unit, quantity and price must change together so that the value of the line stays the same:
    // 2 at 120 and 24 at 10 are both 240. The KDV amount and the discount percentages pass through
    // unchanged.
    EXPECT_TRUE(lineAfter(scriptOf(k), QStringLiteral("INSERT INTO TBLSATFATHAREKET"))
                    .value(1)
                    .startsWith(QLatin1String("SELECT @KartNo, 30, 35, 24.0000, 18, 18.0000, 10.0000, 0.0000, 0.0000, "
                                              "0.0000, 10.0000,")))
        << scriptOf(k).toStdString();
    // The reserved quantity is reduced by the converted 24, not by the 2 that were entered;
    // otherwise the two would be counted in different units.
    EXPECT_TRUE(scriptOf(k).contains(QLatin1String("SET MIKTAR = COALESCE(MIKTAR, 0) - 24.0000 WHERE")));
}

// A factor of 0 or less would divide by zero or turn the quantity round:
// the document is refused, nothing runs and the key is given back.
TEST_F(KorvaneImports, UnitFactorNotAboveZeroIsRefusedAndTheKeyReleased)
{
    // The first pair has a zero on the unit of the line, the second a negative on the main unit.
    // One bad factor is enough, whichever side it is on.
    for (const auto &[factor, mainFactor] : {std::pair{0.0, 1.0}, {12.0, -1.0}}) {
        Korvane &k = make(kConvert);
        answerUnits(*k.db, factor, mainFactor);
        MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
        // Written as try and catch because the message is checked too; the explicit failure covers
        // the case where the import simply returns.
        try {
            k.dm->ReadFatura(ftSatis, S);
            ADD_FAILURE() << "imported with factor " << factor << "/" << mainFactor;
        } catch (const KvError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Birim çarpanı sıfır ya da eksi"))) << e.message().toStdString();
        }
        EXPECT_TRUE(k.scripts().isEmpty());
        // With no maxima answered the key is 1, and 12 is the module of sales invoices. That the
        // last statement is a release shows the refusal comes after the reservation, so leaving
        // early must still go through the clean-up.
        EXPECT_EQ(k.sent().last(), releaseSql(1, 12));
        // Nothing of it filed: no half script that books a header without its lines.
        EXPECT_TRUE(k.files().isEmpty()) << k.files().join(u' ').toStdString();
    }
}

TEST_F(KorvaneImports, KindsWithoutAKorvaneDocumentAreRefusedBeforeAnySql)
{
    // One instance serves the whole loop, so the two checks after it cover the four kinds
    // together: not even a key lookup may have gone out.
    Korvane &k = make();
    for (const TFaturaTip tip : {ftGelir, ftGider, ftAlisIadeIrsaliye, ftSatisIadeIrsaliye}) {
        MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
        EXPECT_THROW(k.dm->ReadFatura(tip, S), KvError) << int(tip);
    }
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty());
}

TEST_F(KorvaneImports, ShortStreamIsNoDocument)
{
    Korvane &k = make();
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    const QByteArray whole = S.ToByteArray();
    MemoryStream shortOne;
    // One byte short of the full length is enough to be rejected.
    shortOne.Write(whole.constData(), whole.size() - 1);
    // A short stream is skipped quietly: no exception, and no key asked for.
    k.dm->ReadFatura(ftSatis, shortOne);
    EXPECT_TRUE(k.sent().isEmpty());
    // The control run: the same bytes, complete, are imported, so the missing byte was the reason
    // above.
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_EQ(k.scripts().size(), 1);
}

TEST_F(KorvaneImports, DocumentTheErpHasIsSetAsideAndItsKeyReleased)
{
    Korvane &k = make();
    // A count of 1 for this customer and registration time marks the invoice as already booked.
    k.db->answer(belgeExistSql("TBLSATFATBASLIK", 501, "16.12.2026 09:30:15"), {"N"}, {{1}});
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_TRUE(k.scripts().isEmpty());
    // A duplicate is found after the key was reserved, so this way out has to return the key as
    // well.
    EXPECT_EQ(k.sent().last(), releaseSql(1, 12));
    EXPECT_FALSE(k.file(QStringLiteral("12_140509_MUKERRER_FATURA.SQL")).isEmpty()) << k.files().join(u' ');

    // Without CHECKBELGE nothing is looked up and no log row is written.
    Korvane &off = make(kDirect + "CHECKBELGE=0\r\n");
    // The ERP would still report a duplicate if asked, so the script that runs next proves the
    // question was not put.
    off.db->answer(belgeExistSql("TBLSATFATBASLIK", 501, "16.12.2026 09:30:15"), {"N"}, {{1}});
    MemoryStream A = fatura({faturaSatir(30, 31, 2, 120)});
    off.dm->ReadFatura(ftSatis, A);
    ASSERT_EQ(off.scripts().size(), 1);
    // For invoices the switch drops the log row together with the lookup. Transfers differ and
    // keep theirs, as a test further down shows.
    EXPECT_FALSE(off.scripts()[0].contains(QLatin1String("TBLKVONLINEDATA")));
    EXPECT_FALSE(off.sent().join(u'\n').contains(QLatin1String("SELECT COUNT(*) FROM TBLSATFATBASLIK")));
}

TEST_F(KorvaneImports, FailedInvoiceIsFiledRaisedAndItsKeyReleased)
{
    Korvane &k = make();
    // A returned text becomes the error of that statement. The prefix is matched with case and
    // fits the import script, so the key lookup, the reservation and the release still go through.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat DMY")) ? QStringLiteral("Invalid column name 'OTVTUTARI'")
                                                                   : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    EXPECT_THROW(k.dm->ReadFatura(ftSatis, S), KvError);
    // The release follows even though the script failed; a key left reserved would push later
    // numbers up for no document.
    EXPECT_EQ(k.sent().last(), releaseSql(1, 12));
    // Failed scripts go under HATA and successful ones under RUN, with the same day folder and
    // file name.
    const QString filed = QStringLiteral("SQL/HATA/20261217/12_140509.SQL");
    ASSERT_TRUE(k.files().contains(filed)) << k.files().join(u' ').toStdString();
    // Time and error are written as SQL comment lines, so the file stays a script that can be run
    // as it is.
    EXPECT_TRUE(k.text(filed).startsWith(QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- Invalid column name 'OTVTUTARI'")));
    EXPECT_TRUE(k.text(filed).contains(QLatin1String("INSERT INTO TBLSATFATBASLIK")));
}

// A reservation that cannot be written or removed stops nothing: the row
// stays until someone deletes it and later keys step over it.
TEST_F(KorvaneImports, ReservationThatFailsIsLoggedNotRaised)
{
    Korvane &k = make();
    // Fails both writes to the reservation table, the insert and the delete, and leaves the other
    // statements alone.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("IDRESERV(")) || sql.startsWith(QLatin1String("DELETE FROM IDRESERV"))
                   ? QStringLiteral("permission denied")
                   : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 2, 120)});
    EXPECT_NO_THROW(k.dm->ReadFatura(ftSatis, S));
    EXPECT_EQ(k.scripts().size(), 1);
    // The release is attempted although the reservation was never written, and it appears in
    // sent() although it fails.
    EXPECT_EQ(k.sent().last(), releaseSql(1, 12));
}

// --- transfers

const QStringList kTransfer = {
    "Set DateFormat DMY",
    "Declare @BelgeNo nVarChar(32), @KartNo Int, @Giris Int",
    "",
    "Set @KartNo = (SELECT MAX(A1) + 1 FROM( Select COALESCE(MAX(KARTNO), 0) AS A1 FROM TBLDEPOHAREKETBASLIK  UNION ALL "
    "Select COALESCE(MAX(KARTNO), 0) FROM IDRESERV WHERE MODULID = 18) AS A)",
    "Set @BelgeNo = (Select COALESCE(MAX(CAST(RIGHT(BELGENO, LEN(BELGENO) - 1) AS INTEGER)), 0) + 1",
    "   From TBLDEPOHAREKETBASLIK WHERE BELGENO LIKE 'B%')",
    "Set @BelgeNo = 'B' + Replicate('0', 8 - Len(@BelgeNo)) + @BelgeNo",
    "",
    "INSERT INTO TBLDEPOHAREKETBASLIK(CARIID, TUTARI, BELGENO, ACIKLAMA, TARIH, ISKONTOTIP, ALTISKONTO1Y, ALTISKONTO2Y, "
    "ALTISKONTO1, ALTISKONTO2, SATIRISKONTOSU, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, DOVIZID, KUR, DEPOID, "
    "GIRDEPOID, PERSONELID, CARIDOVIZTUTARI, KDV, AY, YIL, DELETED, KAYITTARIHI, KARTNO, VADE, MASRAF, KAPANDI, "
    "ENTEGRE)",
    "VALUES(0, 0.0, @BelgeNo, N'', '15.12.2026', 0, 0, 0, 0, 0, 0, N'', N'', N'', N'', N'', 0, 1, 1, 4, 12, 0, 0, 12, "
    "2026, 0, '15.12.2026 08:00:07', @KartNo, '15.12.2026', 0, 0, 0)",
    "",
    "INSERT INTO TBLDEPOHAREKETHAREKET(FATURAID, STOKID, BIRIMID, MIKTARI, KDV, KDVTUTARI, ISKONTO1, ISKONTO2, "
    "ISKONTO3, ISKONTO4, FIYATI, DOVIZID, KUR, ISKONTOTOPLAMI, SIRANO, SERINO, TESLIMALINAN, RENKID, DESEN, BEDENID)",
    "SELECT @KartNo, 30, 31, 4.0000, (SELECT KDV FROM TBLSTOKLAR WHERE KARTNO = 30), 0, 0, 0, 0, 0, (SELECT SATISFIYATI1 "
    "FROM TBLBIRIMLEREX WHERE KARTNO = 31), 0, 1, 0, 0, N'', 0, 0, 0, 0",
    "UNION ALL SELECT @KartNo, 50, 51, 1.5000, (SELECT KDV FROM TBLSTOKLAR WHERE KARTNO = 50), 0, 0, 0, 0, 0, (SELECT "
    "SATISFIYATI1 FROM TBLBIRIMLEREX WHERE KARTNO = 51), 0, 1, 0, 1, N'', 0, 0, 0, 0",
};

// Key and document number are worked out by the server inside the script, so no reservation is
// needed. The number drops the leading B, adds one and pads to eight digits: if the highest is
// B00000041, the next is B00000042, and with no transfers yet the first is B00000001.
TEST_F(KorvaneImports, TransferNumbersItselfInTheScriptAndReservesNothing)
{
    Korvane &k = make();
    // Counts calls of the installed executor, to show that the transfer goes through the direct
    // connection instead.
    int executed = 0;
    k.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { ++executed; });
    MemoryStream S = depo({depoSatir(30, 31, 4), depoSatir(50, 51, 1.5)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    // The log row: module 18, the salesman, customer 0, the registration
    // time, amount 0, wish flag 0.
    const QString row = QStringLiteral("SET DATEFORMAT DMY  INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, "
                                       "TUTAR, ISTIYOR)  VALUES(18,12,0,'15.12.2026 08:00:07:000',0.0000,0)");
    // Two statements in total: the duplicate lookup, with customer 0 because a transfer has none,
    // and the script with its log row attached.
    EXPECT_EQ(k.sent(), (QStringList{belgeExistSql("TBLDEPOHAREKETBASLIK", 0, "15.12.2026 08:00:07"),
                                     ScriptText(kTransfer) + row + QStringLiteral("\r\n")}));
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509_DEPOHAREKET.SQL"});
    // Transfers run here, and the transport's executor is kept for the others.
    EXPECT_EQ(executed, 0);
    EXPECT_TRUE(bool(k.dm->OnExecuteSQL()));
}

// Acceptances and stock movements: their own tables, their own module, in
// the lookup as in the log row.
TEST_F(KorvaneImports, AcceptanceAndStockMovementAreLookedUpInTheirOwnTables)
{
    // Each kind comes with its header table and its module number, 70 or 110, in place of the
    // transfer's 18.
    for (const auto &[tip, baslik, modul] :
         {std::tuple{dhtDepoKabul, "TBLDEPOKABULBASLIK", 70}, {dhtStokHareket, "TBLSTOKHAREKETBASLIK", 110}}) {
        Korvane &k = make();
        MemoryStream S = depo({depoSatir(30, 31, 4)});
        k.dm->ReadDepoHareket(tip, S);
        // Stops here if the count is off, since the checks below index into the list.
        ASSERT_EQ(k.sent().size(), 2);
        EXPECT_EQ(k.sent()[0], belgeExistSql(QLatin1String(baslik), 0, "15.12.2026 08:00:07"));
        EXPECT_TRUE(k.sent()[1].contains(QStringLiteral("VALUES(%1,12,0,'15.12.2026 08:00:07:000'").arg(modul)));
        // The key subquery has to ask for the reservations of the same module; with another
        // module's number it could hand out a key already reserved here.
        EXPECT_TRUE(k.sent()[1].contains(QStringLiteral("IDRESERV WHERE MODULID = %1)").arg(modul)));
    }
}

TEST_F(KorvaneImports, StockMovementBooksEveryLineByItsKind)
{
    Korvane &k = make();
    MemoryStream S = depo({depoSatir(30, 31, 4), depoSatir(50, 51, 1.5)});
    k.dm->ReadDepoHareket(dhtStokHareket, S);
    const QString script = scriptOf(k);
    // The direction is read from the movement's definition, ID 5 in this record, and must be set
    // before the updates that test it.
    EXPECT_TRUE(script.contains(QLatin1String("\r\n\r\nSet @Giris = (SELECT GIRIS FROM TBLSTOKHAREKETTANIMLAR WHERE "
                                              "ID = 5)\r\nINSERT INTO TBLSTOKHAREKETBASLIK(")));
    // The movement kind needs a column of its own: ISLEMTIPI closes the list where a transfer's
    // ends with ENTEGRE.
    EXPECT_TRUE(lineAfter(script, QStringLiteral("INSERT INTO TBLSTOKHAREKETBASLIK"))
                    .value(0)
                    .endsWith(QLatin1String("KAPANDI, ENTEGRE, ISLEMTIPI)")));
    // One statement per line, decided on the server: @Giris = 1 adds the quantity to GIREN and
    // anything else adds it to CIKAN. A NULL, when the definition is not found, also takes the
    // ELSE branch.
    EXPECT_TRUE(script.contains(
        QLatin1String("\r\nif @Giris = 1 BEGIN UPDATE TBLSTOKLAR SET GIREN = COALESCE(GIREN, 0) + 4.0000 WHERE KARTNO = 30 "
                      "END  ELSE BEGIN UPDATE TBLSTOKLAR SET CIKAN = COALESCE(CIKAN, 0) + 4.0000 WHERE KARTNO = 30 END"
                      "\r\nif @Giris = 1 BEGIN UPDATE TBLSTOKLAR SET GIREN = COALESCE(GIREN, 0) + 1.5000 WHERE KARTNO = "
                      "50 END  ELSE BEGIN UPDATE TBLSTOKLAR SET CIKAN = COALESCE(CIKAN, 0) + 1.5000 WHERE KARTNO = 50 "
                      "END\r\n")))
        << script.toStdString();
    // A transfer leaves the stock totals to the ERP.
    Korvane &t = make();
    MemoryStream T = depo({depoSatir(30, 31, 4)});
    t.dm->ReadDepoHareket(dhtDepoHareket, T);
    // The search is for the comparison and not for the bare name, because a transfer's script
    // declares @Giris too without using it.
    EXPECT_FALSE(scriptOf(t).contains(QLatin1String("@Giris = 1")));
}

TEST_F(KorvaneImports, TransferDuplicateAndFailure)
{
    Korvane &k = make();
    // Duplicates are recognised by customer 0 and the registration time to the second.
    k.db->answer(belgeExistSql("TBLDEPOHAREKETBASLIK", 0, "15.12.2026 08:00:07"), {"N"}, {{1}});
    MemoryStream S = depo({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    EXPECT_TRUE(k.scripts().isEmpty());
    // A duplicate transfer is kept under RUN with MUKERRER in its name, and the exact list shows
    // nothing else was filed.
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509_MUKERRER_DEPOHAREKET.SQL"});

    // A failure of the handheld's transfer is filed and goes no further.
    Korvane &f = make();
    f.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream F = depo({depoSatir(30, 31, 4)});
    // Unlike a failed invoice, which raises KvError, this one returns normally; the file under
    // HATA is what remains of the failure.
    EXPECT_NO_THROW(f.dm->ReadDepoHareket(dhtDepoHareket, F));
    const QString filed = QStringLiteral("SQL/HATA/20261217/12_140509_DEPOHAREKET.SQL");
    ASSERT_TRUE(f.files().contains(filed)) << f.files().join(u' ').toStdString();
    EXPECT_TRUE(f.text(filed).startsWith(QLatin1String("-- Tarih: 17.12.2026 14:05\r\n-- deadlock\r\n")));
}

// Without CHECKBELGE nothing is looked up; the log row is still written.
TEST_F(KorvaneImports, TransferWithCheckBelgeOffIsNotLookedUpButLogged)
{
    Korvane &k = make(kDirect + "CHECKBELGE=0\r\n");
    ASSERT_FALSE(k.dm->FCheckBelge);
    // Any count would now report a match, so a lookup made in spite of the setting would stop the
    // script and fail the test.
    k.everyCountFindsOne();
    MemoryStream S = depo({depoSatir(30, 31, 4), depoSatir(50, 51, 1.5)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    // The script is the very same as with the check on; the lookup in front of it is the one thing
    // missing.
    EXPECT_EQ(k.sent(), QStringList{ScriptText(kTransfer)
                                    + QStringLiteral("SET DATEFORMAT DMY  INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, "
                                                     "CARIID, TARIH, TUTAR, ISTIYOR)  VALUES(18,12,0,'15.12.2026 "
                                                     "08:00:07:000',0.0000,0)\r\n")});
}

// --- staff requests

const QString kTalep = QStringLiteral(
    "Select  B.ID, TARIH, B.PLASIYER, P.DEPO AS DEPO,  (Select SUM(T.MIKTAR * BX.SATISFIYATI1) from TBLTALEPDETAY T     "
    "LEFT OUTER JOIN TBLBIRIMLEREX BX ON BX.KARTNO = T.BIRIMID WHERE T.BASLIKID = B.ID) AS TUTAR  from TBLTALEPBASLIK B  "
    "LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = B.PLASIYER  WHERE B.ID = 5");
const QString kTalepDetay = QStringLiteral("Select T.*, T.STOKID AS STOKID  from TBLTALEPDETAY T  LEFT OUTER JOIN "
                                           "TBLBIRIMLEREX B ON B.KARTNO = T.BIRIMID  WHERE BASLIKID = 5");

TEST_F(KorvaneImports, RequestBecomesATransferToTheSalesmansWarehouse)
{
    Korvane &k = make();
    // The request brings its date, the salesman and his warehouse 7. The total of 99.5 is there to
    // show that it is not carried over: header and log row both book 0.
    k.db->answer(kTalep, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{5, QDateTime(QDate(2026, 12, 10), QTime(11, 0)), 12, 7, 99.5}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"},
                 {{1, 5, 30, 31, 2}, {2, 5, 40, 41, 3}, {3, 5, 50, 51, 4.5}});
    k.dm->talepToDepoHareket(5);
    const QString script = scriptOf(k);
    // Two dates meet in this row. The document date is the request's, 10.12.2026, while
    // registration time and VADE come from the clock on the 17th. The goods go from warehouse 1 to
    // warehouse 7, and 12 is the salesman.
    EXPECT_EQ(lineAfter(script, QStringLiteral("INSERT INTO TBLDEPOHAREKETBASLIK")).value(1),
              QStringLiteral("VALUES(0, 0.0, @BelgeNo, N'', '10.12.2026', 0, 0, 0, 0, 0, 0, N'', N'', N'', N'', N'', 0, "
                             "1, 1, 7, 12, 0, 0, 12, 2026, 0, '17.12.2026 14:05:09', @KartNo, '17.12.2026', 0, 0, 0)"));
    // The first line opens the SELECT and the later ones are joined with UNION ALL, with the
    // quantities of the request in four decimals.
    for (const char *line : {"SELECT @KartNo, 30, 31, 2.0000, ", "UNION ALL SELECT @KartNo, 40, 41, 3.0000, ",
                             "UNION ALL SELECT @KartNo, 50, 51, 4.5000, "})
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n") + QLatin1String(line))) << line;
    // The first number in each text is SIRANO, running 0, 1, 2 in the order the request lists its
    // lines.
    for (const char *sira : {", 0, N'', 0, 0, 0, 0\r\n", ", 1, N'', 0, 0, 0, 0\r\n", ", 2, N'', 0, 0, 0, 0\r\n"})
        EXPECT_TRUE(script.contains(QLatin1String(sira))) << sira;

    // No duplicate lookup: the request's own "sent" flag guards it.
    EXPECT_TRUE(k.sent().filter(QStringLiteral("COUNT(*)")).isEmpty()) << k.sent().join(u'\n').toStdString();
    EXPECT_TRUE(script.endsWith(QStringLiteral("SET DATEFORMAT DMY  INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, "
                                               "TARIH, TUTAR, ISTIYOR)  VALUES(18,12,0,'17.12.2026 14:05:09:000',0.0000,"
                                               "0)\r\n")))
        << script.toStdString();

    // No such request: nothing to transfer, and the form must not mark it sent.
    Korvane &none = make();
    // No answer is set up for the request here, which stands for an unknown ID.
    EXPECT_THROW(none.dm->talepToDepoHareket(5), KvError);
    EXPECT_TRUE(none.scripts().isEmpty());
}

// Two requests of one salesman converted within a second with the same
// total are two transfers, even when the ERP holds a transfer like them.
TEST_F(KorvaneImports, RequestsAreNeverTakenForDuplicatesOfOneAnother)
{
    Korvane &k = make();
    // If a duplicate lookup were made, it would find a match and the second transfer, or even the
    // first, would be set aside.
    k.everyCountFindsOne();
    for (int id : {5, 6}) {
        // Works on a copy because replace() edits in place. The replaced text occurs once in the
        // query, so the joins stay as they are.
        k.db->answer(QString(kTalep).replace(QStringLiteral("B.ID = 5"), QStringLiteral("B.ID = %1").arg(id)),
                     {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{id, QDateTime(QDate(2026, 12, 10), QTime(11, 0)), 12, 7, 0.0}});
        k.db->answer(QString(kTalepDetay).replace(QStringLiteral("= 5"), QStringLiteral("= %1").arg(id)),
                     {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"}, {{1, id, 30, 31, 2}});
        // Both conversions run on one instance with the same salesman, total and lines, and differ
        // only in the request's ID.
        ASSERT_NO_THROW(k.dm->talepToDepoHareket(id));
    }
    EXPECT_EQ(k.scripts().size(), 2) << "both booked";
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
}

// A staff request's transfer that fails is filed and raised: the form
// leaves the request unsent.
TEST_F(KorvaneImports, AFailedRequestTransferIsFiledAndRaised)
{
    Korvane &k = make();
    k.db->answer(kTalep, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{5, QDateTime(QDate(2026, 12, 10), QTime(11, 0)), 12, 7, 99.5}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"}, {{1, 5, 30, 31, 2}});
    // Hits the transfer script alone; the two request queries start with Select and are answered
    // as usual.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("deadlock") : QString();
    };
    // The same failure from a handheld is swallowed. Here the caller has to learn of it, since it
    // decides whether the request counts as sent.
    EXPECT_THROW(k.dm->talepToDepoHareket(5), KvError);
    const QString filed = QStringLiteral("SQL/HATA/20261217/12_140509_DEPOHAREKET.SQL");
    ASSERT_TRUE(k.files().contains(filed)) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(k.text(filed).startsWith(QLatin1String("-- Tarih: 17.12.2026 14:05\r\n-- deadlock\r\n")));
}

TEST_F(KorvaneImports, RequestListsAndSoldQuantities)
{
    Korvane &k = make();
    EXPECT_EQ(k.dm->talepBaslikSQL(),
              QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, AD + ' ' + SOYAD AS ADSOYAD  from TBLTALEPBASLIK B  "
                             "LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO = B.PLASIYER"));
    // The three queries below differ in their date condition alone, which takes the place of %1;
    // warehouse 3 and salesman 12 are fixed to the arguments passed in.
    const QString sold = QStringLiteral(
        "SET DATEFORMAT DMY Select BIRIMID, STOKID, SUM(MIKTARI) AS MIKTAR  from TBLSATFATHAREKET H  LEFT OUTER JOIN "
        "TBLSATFATBASLIK B WITH(INDEX=TBLSATFATBASLIK_KARTNO) ON B.KARTNO = H.FATURAID  WHERE COALESCE(B.DELETED, 0) = "
        "0 %1 AND H.DEPOID = 3 AND H.PERSONEL = 12 GROUP BY BIRIMID,  STOKID ");
    // The test clock stands on Thursday the 17th, so six days back is Friday the 11th. Style 104
    // is dd.mm.yyyy without a time, so the condition picks that single day. The day itself comes
    // from the server's GETDATE(), the offset from the module's clock.
    const QString thursday = sold.arg(QStringLiteral("AND TARIH = CONVERT(VARCHAR, GETDATE() - 6, 104)"));
    k.db->answer(thursday, {"BIRIMID", "STOKID", "MIKTAR"}, {{31, 30, 4.5}, {41, 40, 1}});
    MemoryStream S;
    k.dm->createTalepFatura(3, 12, S);
    EXPECT_EQ(k.sent(), QStringList{thursday});
    // The stream holds bare records one after another with no count in front, so its size alone
    // tells how many there are.
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TStokMiktarRec)));
    TStokMiktarRec r;
    // Copied out instead of cast, because the byte buffer promises neither the alignment nor the
    // type of the record.
    std::memcpy(&r, S.Memory(), sizeof r);
    EXPECT_EQ(r.STOKID, 30);
    EXPECT_EQ(r.BIRIMID, 31);
    EXPECT_EQ(r.MIKTAR, 4.5);

    // A Saturday looks five days back.
    k.dm->setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(9, 0)); });
    MemoryStream Sat;
    k.dm->createTalepFatura(3, 12, Sat);
    // Five days back from Saturday the 19th is Monday the 14th.
    EXPECT_EQ(k.sent().last(), sold.arg(QStringLiteral("AND TARIH = CONVERT(VARCHAR, GETDATE() - 5, 104)")));

    MemoryStream R;
    // The end is given with a time of 18:00, but the query carries the date alone.
    k.dm->createSatisRaporu(at(2026, 12, 1), at(2026, 12, 15, 18), 3, 12, R);
    EXPECT_EQ(k.sent().last(), sold.arg(QStringLiteral("AND  (TARIH BETWEEN CONVERT(VARCHAR, '01.12.2026', 104) AND  "
                                                       "CONVERT(VARCHAR, '15.12.2026', 104)) ")));
    // A failed query is reported, not answered with what was read so far.
    k.db->failWhen = [](const QString &) { return QStringLiteral("timeout"); };
    MemoryStream E;
    // An empty stream would look like "nothing sold", so the error has to reach the caller as an
    // exception.
    EXPECT_THROW(k.dm->createTalepFatura(3, 12, E), KvError);
    EXPECT_THROW(k.dm->createSatisRaporu(at(2026, 12, 1), at(2026, 12, 15), 3, 12, E), KvError);
}
} // namespace
