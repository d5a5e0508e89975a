// The Korvane collections, incoming bank transfers and cash-desk entries,
// and the new customers, stocks and prices: the exact statements sent, the
// replies and the files left.
#include "ImportScript.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"

#include <cstring>

using namespace korvanetest;

namespace {
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");

class KorvaneCollections : public KorvaneTest {};

// Gives the one script sent, or an empty text when there was none or more than one, so that a
// contains() which must be true then fails by itself.
QString scriptOf(const Korvane &k)
{
    const QStringList s = k.scripts();
    return s.size() == 1 ? s.first() : QString();
}

// DateFormat comes first because the dates further down are day-first texts: '14.12.2026' would
// fail to convert under a month-first setting. The variables are declared once here for the whole
// batch, cheque, note and card blocks included, since T-SQL variables live until the batch ends.
const QStringList kDeclare = {
    "Set DateFormat DMY",
    "Declare @BelgeNo nVarChar(32), @BNS nVarChar(64), @KartNo Int, @Kasa Int, @Aciklama varchar(64),",
    "@Tarih DateTime, @Tutar decimal(18,8), @PersonelID Int, @CariID Integer, @PN Integer,",
    "@PortfoyNo nVarChar(32), @KayitTarihi DateTime, @Banka Integer",
    "",
};
// Draws the document number on the server when the handheld gave none. The prefix is the one set
// for module 9, or 'B' when it is missing or empty; the number is the highest tail under that
// prefix in TBLCARIGIRIS and IDRESERV, plus one. For 42 the padding adds six zeros, giving
// B00000042. @KartNo serves as a scratch variable here, so the header must set the real key after
// this block.
const QStringList kNumbering = {
    "SET @BelgeNo = COALESCE((Select COALESCE(BASLIK, 'B') from TBLBELGEBASLIKLARI WHERE MODULID = 9), 'B')",
    "",
    "IF @BelgeNo = '' SET @BelgeNo = 'B'",
    "SET @BNS = @BelgeNo + '%'",
    "SET @KartNo = (  SELECT MAX(ID) FROM(Select  COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), "
    "LEN(BELGENO) - LEN(@BelgeNo)), 0) AS INTEGER)), 0) + 1 AS ID FROM TBLCARIGIRIS WHERE BELGENO LIKE @BNS UNION ALL "
    "Select  COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), LEN(BELGENO) - LEN(@BelgeNo)), 0) AS INTEGER)), "
    "0) + 1 AS ID FROM IDRESERV WHERE BELGENO LIKE @BNS AND MODULID = 9) AS A)",
    "SET @BelgeNo = @BelgeNo + REPLICATE('0', 8 - LEN(CAST(@KartNo As nVarChar))) + Cast(@KartNo As nVarChar)",
};
// The key 4 replaces the document counter left in @KartNo. @Tarih holds the day alone, while
// @KayitTarihi keeps the time to the second, which the lookup for an existing document also uses.
// The currency is 0 with rate 1, and the same @Tutar fills both amount columns.
const QStringList kHeader = {
    "Set @KartNo = 4",
    "",
    "Set @Aciklama = N'Tahsilat'",
    "Set @PersonelID = 12",
    "Set @CariID = 77",
    "Set @Tarih = '14.12.2026'",
    "Set @Tutar = 400.0000",
    "Set @Kasa = 2",
    "Set @KayitTarihi = '14.12.2026 10:00:33'",
    "INSERT INTO TBLCARIGIRIS(KARTNO, KASA, ACIKLAMA, BELGENO, TARIH, CARIID, PERSONELID, DOVIZID, KUR, TUTARI, "
    "CARIDOVIZTUTARI, OZELKOD1, OZELKOD2, OZELKOD3, OZELKOD4, OZELKOD5, KAYITTARIHI, DELETED, YIL, AY, ENTEGRE)",
    "SELECT @KartNo, @Kasa, @Aciklama, @BelgeNo, @Tarih, @CariID, @PersonelID, 0, 1, @Tutar, @Tutar, N'K1', N'', N'', "
    "N'', N'', @KayitTarihi, 0, YEAR(@Tarih), MONTH(@Tarih), 0",
};
// Shared head of the detail rows; the SELECT that follows must supply ten values in this order.
// The ninth is the running line number and the tenth the commission, 0 unless the settings ask for
// one.
const QString kDetay = QStringLiteral(
    "INSERT INTO TBLCARIGIRISDETAY(BASLIKID, ISLEM, PORTFOYNO, ACIKLAMA, VADE, TUTAR, DOVIZID, KUR, SIRANO, PRIM)");
// Draws the next portfolio number from the table the block inserts into. The first character is
// cut off and the rest read as a number: B00000041 gives 41, then 42, then B00000042. An empty
// table makes MAX null, which COALESCE turns into 0, so numbering starts at B00000001. The empty
// lines belong to the exact text compared.
QStringList portfoy(const char *table)
{
    return {"",
            QStringLiteral("SET @PN = COALESCE((SELECT MAX(CAST(SUBSTRING(PORTFOYNO, 2, LEN(PORTFOYNO) - 1) AS INT)) "
                           "FROM %1), 0) + 1")
                .arg(QLatin1String(table)),
            "SET @PortfoyNo = 'B' + REPLICATE('0', 8 - LEN(CAST(@PN As nVarChar))) + Cast(@PN As nVarChar)", "", ""};
}
// Works the balances out anew from CARIDOKUM rather than adding the amount to the old value, so
// running it twice gives the same result. It stands after the inserts, and the transfers end with
// it too.
const QString kBakiye = QStringLiteral(
    "UPDATE TBLCARI SET BAKIYE = (Select SUM(CARIBORC) - SUM(CARIALACAK) From CARIDOKUM WHERE CARIID = @CariID), "
    "TLBAKIYE= (Select SUM(TLBORC) - SUM(TLALACAK) From CARIDOKUM WHERE CARIID = @CariID)  WHERE KARTNO = @CariID");

// The line records come first and the cheque's own record after them, the order the connector
// reads. The amounts add up to the header's 400; a test can pass another header to change the
// total or the line count.
MemoryStream twoCashAndACheque(const TCariIslemBaslikRec &h = tahsilatBaslik(3, 400))
{
    MemoryStream S;
    put(S, h);
    put(S, tahsilatSatir(CollectionLineKind::Cash, 100));
    put(S, tahsilatSatir(CollectionLineKind::Cash, 50));
    put(S, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(S, cek(250));
    return S;
}

// Two cash lines and a cheque: detail rows 1, 2 and 3, the cheque's last,
// and the cheque itself with row 3; the number drawn by the script.
TEST_F(KorvaneCollections, CashAndChequeAreOneScriptWithRunningLineNumbers)
{
    Korvane &k = make();
    // The answers 3 and 2 make 4 the next free key, one above the larger, and that key is then
    // reserved, written in the script and released.
    answerKartNo(*k.db, 9, "TBLCARIGIRIS", 3, 2);
    MemoryStream S = twoCashAndACheque();
    k.dm->ReadCariIslem(0, S);

    // The cash lines take 0 as ISLEM and the collection's day as due date; the cheque takes 1, a
    // portfolio number and its own due date, 31.01.2027. The cheque row repeats line number 3,
    // which ties it to its detail row under the same @KartNo.
    const QStringList script = QStringList() << kDeclare << kNumbering << kHeader << "" << kDetay
                                             << "SELECT @KartNo, 0, N'', N'', '14.12.2026', 100.0000, 0, 1, 1, 0" << ""
                                             << kDetay
                                             << "SELECT @KartNo, 0, N'', N'', '14.12.2026', 50.0000, 0, 1, 2, 0"
                                             << portfoy("TBLCEKGIRIS") << kDetay
                                             << "SELECT @KartNo, 1, @PortfoyNo, N'', '31.01.2027', 250.0000, 0, 1, 3, 0"
                                             << ""
                                             << "INSERT INTO TBLCEKGIRIS(BANKA, SUBE, HESAPNO, BELGENO, PORTFOYNO, "
                                                "KESIDEYERI, KESIDEEDEN, KESIDETARIHI, CIROEDEN, TUTARI, VADE, KUR, "
                                                "DOVIZID, BASLIKID, STATUS, KAYITTARIHI, SIRANO, ODENEN)"
                                             << "SELECT N'Garanti', N'Merkez', N'123-4', N'C-99', @PortfoyNo, N'Ankara', "
                                                "N'Ali Veli', '01.12.2026', N'Ciro', 250.0000, '31.01.2027', 1, 0, "
                                                "@KartNo, 0, @KayitTarihi, 3, 0"
                                             << kBakiye;
    const TCariIslemBaslikRec h = tahsilatBaslik(3, 400);
    // The expected log row comes from the connector's own builder, so this test settles where the
    // row stands in the batch and with which values it is built, not the text of the row itself.
    const QString row = k.dm->saveKVDataSQL(9, 12, 77, h.KAYITTARIHI, 400, 0, true, kLogFormat);
    // The order matters: the key is reserved before the script uses it, both duplicate checks run
    // before the script, and the log row travels in the same batch as the booking. The key is
    // released last.
    EXPECT_EQ(k.sent(), (QStringList{kartNoSql(9, "TBLCARIGIRIS"), reserveSql(4, 9),
                                     testkit::logCountSql(QString(), 9, 12, 77, "14.12.2026 10:00", "400.0000"),
                                     belgeExistSql("TBLCARIGIRIS", 77, "14.12.2026 10:00:33"),
                                     ScriptText(script) + row + QStringLiteral("\r\n"), releaseSql(4, 9)}));
    // The script that ran is kept in a folder for the day, named after plasiyer 12 and the time
    // 14:05:09.
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509.SQL"});
    EXPECT_TRUE(k.dm->FCurrentTahsilatBelgeNo.isEmpty());
    EXPECT_EQ(k.dm->FCurrentCariID, 77);
}

TEST_F(KorvaneCollections, HandheldNumberIsKeptAndCommissionAdded)
{
    Korvane &k = make("[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\nPRIMTIPI=1\r\n" + kDatabase);
    TCariIslemBaslikRec h = tahsilatBaslik(1, 10);
    StrToWideArray(u"T'42", h.BELGENO);
    MemoryStream S;
    put(S, h);
    put(S, tahsilatSatir(CollectionLineKind::Other, 10));
    k.dm->ReadCariIslem(0, S);
    const QString script = scriptOf(k);
    // The number of the handheld is set as quoted text with its apostrophe doubled and takes the
    // place of the whole numbering block. No key query was answered, so the key falls back to 1.
    EXPECT_TRUE(script.contains(QLatin1String("\r\n\r\nSET @BelgeNo = N'T''42'\r\nSet @KartNo = 1\r\n")));
    EXPECT_FALSE(script.contains(QLatin1String("TBLBELGEBASLIKLARI")));
    EXPECT_TRUE(script.contains(kDetay + QStringLiteral("\r\nSELECT @KartNo, 7, N'', N'', '14.12.2026', 10.0000, 0, "
                                                        "1, 1, (SELECT PRIMORANI FROM TBLPERSONEL WHERE KARTNO = 12)")))
        << script.toStdString();
    EXPECT_EQ(k.dm->FCurrentTahsilatBelgeNo, QStringLiteral("T'42"));
}

// The blocks follow the lines in the order cheque, note, card whatever the
// lines' order; a card without a bank key finds its bank by code.
TEST_F(KorvaneCollections, NoteAndCardBlocks)
{
    Korvane &k = make();
    MemoryStream S;
    put(S, tahsilatBaslik(3, 160));
    // Card, note, card on purpose: the detail numbers follow the blocks, so the note gets 1 and
    // the cards 2 and 3, although a card came first. The three amounts make up the header's 160.
    put(S, tahsilatSatir(CollectionLineKind::Card, 80));
    put(S, tahsilatSatir(CollectionLineKind::Note, 60));
    put(S, tahsilatSatir(CollectionLineKind::Card, 20));
    put(S, senet(60));
    put(S, visa(80, 0));
    put(S, visa(20, 6));
    k.dm->ReadCariIslem(0, S);
    const QString script = scriptOf(k);
    const QString note = QStringLiteral(
        "INSERT INTO TBLSENETGIRIS(KESIDEYERI, KESIDEEDEN, KESIDETARIHI, SEHIR, VERGIDAIRESI, VERGINOSU, CIROEDEN, BELGENO, "
        "PORTFOYNO, ADRES1, ADRES2, TUTARI, VADE, KUR, DOVIZID, BASLIKID, STATUS, KAYITTARIHI, SIRANO, ODENEN)\r\nSELECT "
        "N'İzmir', N'Ayşe', '02.12.2026', N'İzmir', N'Konak', N'1234567890', N'', N'S-5', @PortfoyNo, N'Cad. 1', N'No 2', "
        "60.0000, '28.02.2027', 1, 0, @KartNo, 0, @KayitTarihi, 1, 0");
    const QString card = QStringLiteral(
        "INSERT INTO TBLVISAGIRIS(PORTFOYNO, BANKA, KARTADI, KARTNOSU, BELGENO, ONAYKODU, SONKULLANMATARIHI, ISLEMTARIHI, "
        "TUTARI, TAKSITSAYISI, BASLIKID, STATUS, KAYITTARIHI, SIRANO)\r\nSELECT @PortfoyNo, ");
    // indexOf gives -1 for a text that is not there, so the three comparisons below check presence
    // and order at once. A failing one means that a block is missing, differs or stands too early.
    const qsizetype notePos = script.indexOf(note);
    // The bank key 0 means none was given, so the bank is looked up by POS-1; the outer COALESCE
    // yields 0 when no bank has that code.
    const qsizetype byCode = script.indexOf(
        card + QStringLiteral("(Select COALESCE((Select COALESCE(KARTNO, 0) From TBLBANKALAR WHERE BANKAKODU = "
                              "N'POS-1'), 0)), N'Bonus', N'4111********1111', N'ONAY1', N'778899', '31.05.2028', "
                              "'14.12.2026', 80.0000, 3, @KartNo, 0, @KayitTarihi, 2"));
    const qsizetype byKey = script.indexOf(card + QStringLiteral("6, N'Bonus'"));
    EXPECT_GT(notePos, 0) << script.toStdString();
    EXPECT_GT(byCode, notePos);
    EXPECT_GT(byKey, byCode);
    EXPECT_TRUE(script.contains(QStringLiteral("FROM TBLSENETGIRIS), 0) + 1")));
    EXPECT_TRUE(script.contains(kDetay + QStringLiteral("\r\nSELECT @KartNo, 3, @PortfoyNo, N'', @Tarih, 20.0000, 0, 1, 3, 0")));
}

// The header's count decides how many lines are read: what follows is the
// first block.
TEST_F(KorvaneCollections, LineCountOfTheHeaderIsKept)
{
    Korvane &k = make();
    MemoryStream S;
    // One line, then the cheque. Were another line read, the cheque's bytes would be taken for it,
    // and the bank and branch checked below would not come out.
    put(S, tahsilatBaslik(1, 250));
    put(S, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(S, cek(250));
    k.dm->ReadCariIslem(0, S);
    const QString script = scriptOf(k);
    EXPECT_EQ(script.count(QLatin1String("INSERT INTO TBLCARIGIRISDETAY")), 1);
    EXPECT_TRUE(script.contains(QLatin1String("SELECT N'Garanti', N'Merkez'")));
}

TEST_F(KorvaneCollections, CollectionWithoutAPositiveTotalLeavesALogLineOnly)
{
    Korvane &k = make();
    QStringList log;
    k.dm->setOnLOG([&](TkvUniversalDataMod *, const QString &line) { log << line; });
    // The lines still hold 100, 50 and 250: the header's total alone decides, not the sum of the
    // lines.
    MemoryStream S = twoCashAndACheque(tahsilatBaslik(3, 0));
    k.dm->ReadCariIslem(0, S);
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().filter(QStringLiteral(".SQL")).isEmpty()) << k.files().join(u' ').toStdString();
    EXPECT_EQ(log, QStringList{"Tahsilat aktarılmadı: toplamı sıfırdan büyük değil (plasiyer 12, cari 77, tutar 0)"});
}

TEST_F(KorvaneCollections, DuplicateCollectionIsSetAside)
{
    Korvane &k = make();
    // The duplicate log is left unanswered, so it is the ERP's own lookup, with a count of 1, that
    // stops this document.
    k.db->answer(belgeExistSql("TBLCARIGIRIS", 77, "14.12.2026 10:00:33"), {"N"}, {{1}});
    MemoryStream S = twoCashAndACheque();
    k.dm->ReadCariIslem(0, S);
    EXPECT_TRUE(k.scripts().isEmpty());
    EXPECT_EQ(k.sent().last(), releaseSql(1, 9));
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509_MUKERRER_TAHSILAT.SQL"});
}

// A failed collection or transfer: the dated copy in "HATA", the last one
// beside the program as "KORVANE_HATA.SQL", the key released, the error raised.
// Raised, it comes again: both copies are records that book nothing.
TEST_F(KorvaneCollections, FailureLeavesBothCopiesAndReleasesTheKey)
{
    Korvane &k = make();
    // Matches the scripts and not the log query, which starts with SET DATEFORMAT in capitals:
    // startsWith compares case. The condition stays in force, so the transfer further down fails
    // too.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Arithmetic overflow") : QString();
    };
    MemoryStream S = twoCashAndACheque();
    EXPECT_THROW(k.dm->ReadCariIslem(0, S), KvError);
    EXPECT_EQ(k.sent().last(), releaseSql(1, 9));
    const QString expectedStart = QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- Arithmetic overflow\r\n-- Set DateFormat DMY");
    const QString dated = QStringLiteral("SQL/HATA/20261217/12_140509.SQL");
    EXPECT_TRUE(k.files().contains(QStringLiteral("KORVANE_HATA.SQL")));
    EXPECT_TRUE(k.files().contains(dated)) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(k.text(QStringLiteral("KORVANE_HATA.SQL")).startsWith(expectedStart));
    EXPECT_TRUE(k.text(dated).startsWith(expectedStart));
    EXPECT_TRUE(ownerOnly(k.home.file(QStringLiteral("KORVANE_HATA.SQL"))));
    EXPECT_EQ(testkit::runnableLines(k.text(QStringLiteral("KORVANE_HATA.SQL"))), QStringList());
    EXPECT_EQ(k.runnableInHata(), QStringList()) << k.files().join(u' ').toStdString();

    // The next failure, a bank transfer's, replaces it.
    MemoryStream H;
    put(H, havale(75));
    EXPECT_THROW(k.dm->ReadGelenHavale(H), KvError);
    EXPECT_TRUE(k.text(QStringLiteral("KORVANE_HATA.SQL")).contains(QLatin1String("INSERT INTO TBLBANKAGELENHAVALE(")));
    EXPECT_EQ(k.sent().last(), releaseSql(1, 39));
}

// --- incoming bank transfers

const QString kHavaleLog = QStringLiteral(
    "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '13.12.2026 00:00' Select Count(*) from TBLKVONLINEDATA WHERE  "
    "MODUL = 39 AND  PERSONEL = 12 AND  CARIID = 77 AND  CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) AND  "
    "TUTAR = 75.0000");

TEST_F(KorvaneCollections, BankTransferIsTheExactScript)
{
    Korvane &k = make();
    MemoryStream S;
    put(S, havale(75));
    k.dm->ReadGelenHavale(S);
    // Built like a collection, with two differences: the number comes from TBLBANKAGELENHAVALE
    // alone, without IDRESERV, and the customer stands in the detail row, not in the header.
    // @KayitTarihi joins the day of the transfer with the clock time of the import, 14:05:09, as
    // the record's own time is 00:00.
    const QStringList script = {
        "Set DateFormat DMY",
        "Declare @BelgeNo nVarChar(32), @KartNo Int, @Aciklama varchar(64),",
        "@Tarih DateTime, @Tutar decimal(18,8), @PersonelID Int, @CariID Integer,",
        "@Banka Integer, @BNS VarChar(64), @KayitTarihi DateTime",
        "",
        "SET @BelgeNo = COALESCE((Select COALESCE(BASLIK, 'B') from TBLBELGEBASLIKLARI WHERE MODULID = 39), 'B')",
        "",
        "IF @BelgeNo = '' SET @BelgeNo = 'B'",
        "SET @BNS = @BelgeNo + '%'",
        "SET @KartNo = (  SELECT MAX(ID) FROM(Select  COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), "
        "LEN(BELGENO) - LEN(@BelgeNo)), 0) AS INTEGER)), 0) + 1 AS ID FROM TBLBANKAGELENHAVALE WHERE BELGENO LIKE @BNS) "
        "AS A)",
        "SET @BelgeNo = @BelgeNo + REPLICATE('0', 8 - LEN(CAST(@KartNo As nVarChar))) + Cast(@KartNo As nVarChar)",
        "Set @KartNo = 1",
        "Set @Aciklama = N'EFT O''Neil'",
        "Set @Tarih = '13.12.2026'",
        "Set @KayitTarihi = '13.12.2026 14:05:09'",
        "Set @Tutar = 75.0000",
        "Set @PersonelID = 12",
        "Set @CariID = 77",
        "Set @Banka = 6",
        "",
        "INSERT INTO TBLBANKAGELENHAVALE(ACIKLAMA, BELGENO, TARIH, BANKAID, TUTARI, OZELKOD1, OZELKOD2, OZELKOD3, "
        "OZELKOD4, OZELKOD5, KAYITTARIHI, DELETED, YIL, AY, KARTNO, NOTLAR, BASLIKKURU, ENTEGRE)",
        "SELECT @Aciklama, @BelgeNo, @Tarih, @Banka, @Tutar, N'', N'', N'', N'', N'', @KayitTarihi, 0, DATEPART(YEAR, "
        "@Tarih), DATEPART(MONTH, @Tarih), @KartNo, N'', 1, 0",
        "INSERT INTO TBLBANKAGELENHAVALEDETAY(BASLIKID, CARIID, TUTAR, ACIKLAMA, KUR)",
        "SELECT @KartNo, @CariID, @Tutar, @Aciklama, 1",
        kBakiye,
    };
    const QString row = k.dm->saveKVDataSQL(39, 12, 77, havale(75).TARIH, 75, 0, true, kLogFormat);
    // No lookup in the ERP's tables comes between the log and the script: for transfers the log is
    // the sole check against a second booking.
    EXPECT_EQ(k.sent(), (QStringList{kartNoSql(39, "TBLBANKAGELENHAVALE"), reserveSql(1, 39), kHavaleLog,
                                     ScriptText(script) + row + QStringLiteral("\r\n"), releaseSql(1, 39)}));
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509.SQL"});
}

// A transfer sent again would credit the customer twice: the duplicate log
// sets it aside.
TEST_F(KorvaneCollections, BankTransferSentAgainIsSetAside)
{
    Korvane &k = make();
    // The log compares plasiyer, customer, minute and amount. With the record's time at 00:00, the
    // same amount from the same customer on the same day counts as the same transfer.
    k.db->answer(kHavaleLog, {"N"}, {{1}});
    MemoryStream S;
    put(S, havale(75));
    k.dm->ReadGelenHavale(S);
    EXPECT_TRUE(k.scripts().isEmpty());
    EXPECT_EQ(k.sent().last(), releaseSql(1, 39));
    EXPECT_EQ(k.files(), QStringList{"SQL/RUN/20261217/12_140509_MUKERRER_HAVALE.SQL"});

    MemoryStream zero;
    put(zero, havale(0));
    // Forgets what the first transfer sent, so that the empty list below speaks for the zero
    // amount alone. Such a transfer ends before a key is drawn.
    k.db->statements.clear();
    k.dm->ReadGelenHavale(zero);
    EXPECT_TRUE(k.sent().isEmpty());
}

// --- cash desk

TEST_F(KorvaneCollections, CashDeskEntryAndItsLists)
{
    Korvane &k = make();
    TKasaIslemRec r{};
    r.TARIH = at(2026, 12, 3, 5);
    r.KASA = 2;
    r.ISLEM = 3;
    r.PARABIRIMI = 1;
    r.TUTAR = 12.5;
    StrToShortWideArray(u"Yemek'e", r.ACIKLAMA);
    MemoryStream S;
    put(S, r);
    k.dm->ReadKasaIslem(S);
    EXPECT_EQ(k.sent(), QStringList{"SET DATEFORMAT DMY  INSERT INTO TBLKASAHAREKET(PARABIRIMI, TARIH, KASA, ISLEM, TUTAR, "
                                    "ACIKLAMA, ENTEGRE) VALUES(1,'03.12.2026',2,3,12.5000,N'Yemek''e',0)"});
    EXPECT_EQ(k.dm->KasaIslemlerSQL(),
              QStringLiteral("SELECT ID, ISLEMADI, ISLEMADI AS ISLEM From TBLKASAISLEMLER WHERE COALESCE(DELETED, 0) = 0"));
    EXPECT_EQ(k.dm->kasaAdiSQL(4), QStringLiteral("SELECT KASAADI FROM TBLKASALAR WHERE ID = 4"));
    EXPECT_EQ(k.dm->kasaSubeAdiSQL(4), QStringLiteral("Select NULL"));
}

// --- new cards and prices

const QString kCariColumns = QStringLiteral(
    "INSERT INTO TBLCARI(KAYITTARIHI, DELETED, BAKIYE, TLBAKIYE, SATISYAPILMASIN, KARTNO, DOVIZID, FIRMAKODU, FIRMAADI, "
    "FIRMAUNVANI, YETKILI, FIRMATIPI, VERGIDAIRESI, VERGINO, KOD1, KOD2, KOD3, KOD4, KOD5, URL, TELEFON1, TELEFON2, ADRES, "
    "RISKLIMITI, SATISISKONTO, ALISISKONTO, FIYATGRUBU, VADEFARKI, OPSIYONGUN, SEHIR, ILCE, GRUPADI)");
// The key is put in as SQL, not as a value: a variable in one use, a subquery in the other two.
// The remaining values are the same for a handheld's record and for a card, so the two ways must
// write equal rows.
QString cariValues(const QString &key)
{
    return QStringLiteral("VALUES(GETDATE(), 0, 0, 0, 0, ") + key
           + QStringLiteral(", 0, N'C-1', N'Öz''can', N'Ünvan', N'', 2, N'Konak', N'123', N'K1', N'K2', N'', N'', N'', "
                            "N'', N'555', N'', N'Adres', 0, N'', N'', 1, 0, 0, N'İzmir', N'Bornova', N'')");
}

// The key answered is the one the batch drew for its own insert.
TEST_F(KorvaneCollections, NewCustomerAnswersTheKeyItInserted)
{
    Korvane &k = make();
    TYeniCariRec c{};
    StrToShortWideArray(u"C-1", c.FIRMAKODU);
    StrToShortWideArray(u"Öz'can", c.FIRMAADI);
    StrToShortWideArray(u"Ünvan", c.FIRMAUNVANI);
    StrToShortWideArray(u"Konak", c.VERGIDAIRESI);
    StrToShortWideArray(u"123", c.VERGINO);
    StrToShortWideArray(u"K1", c.KOD1);
    StrToShortWideArray(u"K2", c.KOD2);
    StrToShortWideArray(u"K3", c.KOD3);
    StrToShortWideArray(u"555", c.TELEFON1);
    StrToShortWideArray(u"Adres", c.ADRES);
    StrToShortWideArray(u"İzmir", c.SEHIR);
    StrToShortWideArray(u"Bornova", c.ILCE);
    // NOCOUNT keeps the insert's row count from arriving ahead of the result that holds the key.
    // @K is worked out once and used for both the insert and the answer; asking for MAX(KARTNO)
    // afterwards could return a customer added by someone else meanwhile.
    const QString batch = ScriptText({"SET NOCOUNT ON", "Declare @K Int",
                                      "Set @K = COALESCE((SELECT MAX(KARTNO) + 1 FROM TBLCARI), 1)",
                                      kCariColumns + QStringLiteral("\r\n") + cariValues("@K"), "SELECT @K AS KARTNO"});
    k.db->answer(batch, {"KARTNO"}, {{1234}});
    MemoryStream S, O;
    put(S, c);
    k.dm->ReadYeniCari(S, O);
    EXPECT_EQ(k.sent(), QStringList{batch});
    ASSERT_EQ(O.Size(), 8);
    qint64 key = 0;
    std::memcpy(&key, O.Memory(), 8);
    EXPECT_EQ(key, 1234);

    // The customer of other operations, with the lowest negative key on request.
    TCariKart card;
    card.FFirmaKodu = QStringLiteral("C-1");
    card.FFirmaAdi = QStringLiteral("Öz'can");
    card.FFirmaUnvani = QStringLiteral("Ünvan");
    card.FVergiDairesi = QStringLiteral("Konak");
    card.FVergiNosu = QStringLiteral("123");
    card.FKod1 = QStringLiteral("K1");
    card.FKod2 = QStringLiteral("K2");
    card.FTelefon = QStringLiteral("555");
    card.FAdres = QStringLiteral("Adres");
    card.FSehir = QStringLiteral("İzmir");
    card.FIlce = QStringLiteral("Bornova");
    k.db->statements.clear();
    // true asks for a key below zero, -1 when there is none yet and otherwise one under the
    // lowest; false asks for one above the highest. Neither statement answers the key, so the
    // subquery can stand right in VALUES.
    k.dm->addNewCari(card, true);
    k.dm->addNewCari(card, false);
    EXPECT_EQ(k.sent(),
              (QStringList{kCariColumns + "\r\n"
                               + cariValues("COALESCE((SELECT MIN(KARTNO) - 1 FROM TBLCARI WHERE KARTNO < 0), -1)"),
                           kCariColumns + "\r\n" + cariValues("COALESCE((SELECT MAX(KARTNO) + 1 FROM TBLCARI), 1)")}));
    EXPECT_EQ(k.dm->YeniCariKartSQL(),
              QStringLiteral("SELECT    KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, VERGIDAIRESI, VERGINO, TELEFON1, ADRES, "
                             "ILCE, SEHIR, KOD1, KOD2  from TBLCARI  WHERE KARTNO < 0 "));

    // No key read back: an error, and the reply stays as it was. A connector
    // of its own: making it gives up the one above.
    Korvane &none = make();
    MemoryStream S2, O2;
    put(S2, c);
    // This session has no answer for the batch, so the result is empty and there is no key to
    // return. The error has to come before the reply is written: zero bytes, not a key of 0.
    EXPECT_THROW(none.dm->ReadYeniCari(S2, O2), KvError);
    EXPECT_EQ(O2.Size(), 0);
}

const QString kStokColumns = QStringLiteral(
    "INSERT INTO TBLSTOKLAR(CINSI, STOKKODU, KOD1, KOD2, KOD3, KOD4, KOD5, KDV, KDVDAHIL, ANABIRIM, KARTNO, ALTSEVIYE, "
    "USTSEVIYE, GIREN, CIKAN, ISTIHBARAT, KAYITTARIHI, DELETED, RESIM, STOKTIPI, SATF1DTARIH, SATF2DTARIH, SATF3DTARIH, "
    "SATF4DTARIH, ETKENMADDE, TEDARIKCI, MALIYET, GRUPADI, ISLEMUYARISI, UYARIACIKLAMA, KDVGRUBU)");
// Both keys are drawn before the first insert because the two rows refer to each other: the stock
// names its unit and the unit its stock. addNewStok reads nothing back and so leaves out the first
// line.
const QStringList kStokKeys = {"SET NOCOUNT ON", "Declare @SK Int, @BK Int",
                               "Set @SK = COALESCE((Select MAX(KARTNO) FROM TBLSTOKLAR), 0) + 1",
                               "Set @BK = COALESCE((Select MAX(KARTNO) FROM TBLBIRIMLEREX), 0) + 1"};

// The reply holds the stock's key, then the unit's: sixteen bytes.
TEST_F(KorvaneCollections, NewStockAnswersBothKeys)
{
    Korvane &k = make();
    TYeniStokRec s{};
    StrToShortWideArray(u"Çay", s.CINSI);
    StrToShortWideArray(u"S-1", s.STOKKODU);
    StrToShortWideArray(u"A", s.KOD1);
    StrToShortWideArray(u"E", s.KOD5);
    StrToShortWideArray(u"Etken", s.ETKENMADDE);
    StrToShortWideArray(u"Grup", s.GRUPADI);
    StrToShortWideArray(u"869", s.BARKOD);
    StrToShortWideArray(u"Koli", s.BIRIMADI);
    s.SATISFIYATI = 12.5;
    s.KDV = 8;
    s.KDVDAHIL = 1;
    const QString batch = ScriptText(
        QStringList(kStokKeys)
        << kStokColumns + QStringLiteral("\r\nSELECT CONVERT(NVARCHAR(50), N'Çay'), N'S-1', N'A', N'', N'', N'', N'E', 8, "
                                         "1, @BK, @SK, 0, 0, 0, 0, NULL, GETDATE(), 0, NULL, 0, GETDATE(), GETDATE(), "
                                         "GETDATE(), GETDATE(), N'Etken', 0, 0, N'Grup', N'', N'', 0")
        << QStringLiteral("INSERT INTO TBLBIRIMLEREX(KARTNO, STOKID, KAYITTARIHI, BARKOD, BIRIMADI, CARPAN, EN, BOY, "
                          "YUKSEKLIK, SATISFIYATI1, SATISFIYATI2, SATISFIYATI3, SATISFIYATIPB1, SATISFIYATIPB2, "
                          "SATISFIYATIPB3, ALISFIYATI1, ALISFIYATI2, ALISFIYATI3, ALISFIYATI4, ALISFIYATIPB1, "
                          "ALISFIYATIPB2, ALISFIYATIPB3, ALISFIYATIPB4)\r\nSELECT @BK, @SK, GETDATE(), N'869', N'Koli', 1, "
                          "0, 0, 0, 12.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0")
        << "Select @SK AS STOKNO, @BK AS BIRIMNO");
    k.db->answer(batch, {"STOKNO", "BIRIMNO"}, {{71, 95}});
    MemoryStream S, O;
    put(S, s);
    k.dm->ReadYeniStok(S, O);
    EXPECT_EQ(k.sent(), QStringList{batch});
    ASSERT_EQ(O.Size(), 16);
    qint64 keys[2] = {};
    std::memcpy(keys, O.Memory(), 16);
    EXPECT_EQ(keys[0], 71);
    EXPECT_EQ(keys[1], 95);
}

TEST_F(KorvaneCollections, StockOfTheHandheldAndCardsOfOtherOperations)
{
    Korvane &k = make();
    TYeniStokLocalRec l{};
    l.KDV = 18;
    l.ALISFIYATI = 3;
    l.SATISFIYATI = 4.25;
    StrToShortWideArray(u"Su", l.CINSI);
    MemoryStream S;
    put(S, l);
    qint64 stok = -5, birim = -5;
    // No keys read back: the out arguments keep their values.
    EXPECT_THROW(k.dm->ReadYeniStokLocal(S, stok, birim), KvError);
    EXPECT_EQ(stok, -5);
    // The text just sent becomes the one to answer: the second call must send the same batch again
    // to get 8 and 9. value(0) gives an empty text, not an access past the end, if nothing was
    // sent.
    const QString sent = k.sent().value(0);
    k.db->answer(sent, {"STOKNO", "BIRIMNO"}, {{8, 9}});
    k.dm->ReadYeniStokLocal(S, stok, birim);
    EXPECT_EQ(stok, 8);
    EXPECT_EQ(birim, 9);
    EXPECT_TRUE(sent.endsWith(QLatin1String("\r\nSELECT @SK As STOKNO, @BK As BIRIMNO\r\n")));
    // The last value is found through the VAT rate 18 of the record, where ReadYeniStok writes 0.
    EXPECT_TRUE(sent.contains(QLatin1String(
        ", 0, 0, N'', N'', N'', (SELECT TOP 1 ID FROM TBLYAZARKASAKDVDEPARTMANLAR WHERE KDV = 18)\r\n")));
    EXPECT_TRUE(sent.contains(QLatin1String("SATISFIYATI3, SATISFIYATI4, SATISFIYATIPB1")));
    EXPECT_TRUE(sent.contains(QLatin1String("SELECT @BK, @SK, GETDATE(), N'', N'', 1, 0, 0, 0, 4.2500, 0, 0, 0, 0, 0, 0, "
                                            "0, 3.0000, 0, 0, 0, 0, 0, 0, 0\r\n")));

    // Cut to the columns' lengths; no keys asked for.
    TStokKart card;
    card.FCinsi = QString(120, u'a');
    card.FStokKodu = QString(60, u'b');
    // Seventeen characters, one more than is kept, so the closing x is lost; the name of 120 is
    // cut to 100 and the code of 60 to 50.
    card.FBirimAdi = QStringLiteral("Koli-adet-paket-x");
    card.FSatisFiyati = 2.5;
    k.db->statements.clear();
    k.dm->addNewStok(card);
    ASSERT_EQ(k.sent().size(), 1);
    EXPECT_TRUE(k.sent()[0].startsWith(ScriptText(QStringList(kStokKeys.mid(1)) << kStokColumns)));
    EXPECT_TRUE(k.sent()[0].contains(QStringLiteral("SELECT CONVERT(NVARCHAR(100), N'") + QString(100, u'a')
                                     + QStringLiteral("'), N'") + QString(50, u'b') + QStringLiteral("', ")));
    EXPECT_TRUE(k.sent()[0].contains(QLatin1String("N'', N'Koli-adet-paket-', 1, 0, 0, 0, 2.5, ")));
    EXPECT_FALSE(k.sent()[0].contains(QLatin1String("STOKNO")));
}

TEST_F(KorvaneCollections, PricesOfAUnit)
{
    Korvane &k = make();
    TStokFiyatDegistirRec r{};
    r.SATISFIYATI1 = 10;
    r.SATISFIYATI2 = 9.5;
    r.SATISFIYATI3 = 9.25;
    r.SATISFIYATI4 = 0.125;
    MemoryStream S;
    put(S, r);
    k.dm->stokFiyatDegistir(1, 31, S);
    // Price group 0 (not set by the caller) is the first; above 4 the fourth.
    k.dm->FFiyatGrubu = 0;
    EXPECT_TRUE(k.dm->changeBirimFiyat(31, 7.5));
    k.dm->FFiyatGrubu = 3;
    k.dm->changeBirimFiyat(31, 7.5);
    k.dm->FFiyatGrubu = 6;
    k.dm->changeBirimFiyat(31, 7.5);
    // Writing all four prices also sets the four SATISFIYATIPB columns to 0 and leaves the
    // rounding to the server; changing a single price touches just its own column. The groups 0, 3
    // and 6 land in columns 1, 3 and 4.
    EXPECT_EQ(k.sent(), (QStringList{"UPDATE TBLBIRIMLEREX SET  SATISFIYATIPB1 = 0,  SATISFIYATIPB2 = 0,  "
                                     "SATISFIYATIPB3 = 0,  SATISFIYATIPB4 = 0,  SATISFIYATI1 = ROUND(10, 4),  "
                                     "SATISFIYATI2 = ROUND( 9.5, 4),  SATISFIYATI3 = ROUND( 9.25, 4),  SATISFIYATI4 = "
                                     "ROUND( 0.125, 4)  WHERE KARTNO = 31",
                                     "UPDATE TBLBIRIMLEREX SET SATISFIYATI1 = 7.5000 WHERE KARTNO = 31",
                                     "UPDATE TBLBIRIMLEREX SET SATISFIYATI3 = 7.5000 WHERE KARTNO = 31",
                                     "UPDATE TBLBIRIMLEREX SET SATISFIYATI4 = 7.5000 WHERE KARTNO = 31"}));
}
} // namespace
