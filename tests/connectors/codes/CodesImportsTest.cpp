// The Codes document imports: lookups answered by the test -> the exact
// script sent -> the outcome (archive files, raised or not).
#include "CodesTestSupport.h"
#include "ImportScript.h"
#include "KvError.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace codestest;

namespace {
// Handed to the data module's own log-statement builders when a test works out the statements it
// expects. It has to produce the same date text as the import does, or the exact comparison fails.
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");

// Puts the header first and the lines after it, the layout ReadFatura reads. The default header is
// the one the expected scripts are written from, so a test passes its own only to vary a field.
MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, TFaturaBaslikRec h = faturaBaslik())
{
    return document(h, lines);
}

// The statements of one run: the duplicate test, then the script with the
// duplicate-log row after it.
QString lastScript(const Codes &c)
{
    // QStringList::last() must not be called on an empty list. A run that sent nothing gives an
    // empty string, so the caller's expectation fails instead of the whole process.
    return c.sent().isEmpty() ? QString() : c.sent().last();
}

class CodesImports : public CodesTest {};

// --- invoices

const QStringList kStandardInvoice = {
    "Set DateFormat DMY",
    "DECLARE @KasaId Int, @SubeId Int, @KullaniciId Int, @OK1 Int, @OK2 Int, @BaslikID Int",
    "Set @KullaniciId = (Select PersonelKullaniciId From Personel Where Id = 12)",
    "Set @SubeId = 3",
    "Set @KasaId = (Select VarsayilanKasaId From vtmaster.dbo.Kullanicilar Where Id = @KullaniciId)",
    "Set @OK1 = ISNULL((Select Id From OzelKodlar Where KodNo = 1 And  Tip = 23 And  Kod = N'BÖLGE1'), -1)",
    "if @OK1 = -1",
    "Begin",
    "  Insert Into OzelKodlar(Durum, KodNo, Tip, Kod) Values(0, 1, 23,N'BÖLGE1')",
    "  Set @OK1 = ISNULL((Select Id From OzelKodlar Where KodNo = 1 And  Tip = 23 And  Kod = N'BÖLGE1'), 0)",
    "End",
    "Set @OK2 = 0",
    "INSERT INTO FaturaBaslik(Durum, KasaId, KDVDahil, SubeId, Kur, PB, KullaniciId, AlinanPara, OlusturmaTarihi, "
    "Vade, Tarih, CariId, BelgeTipi, BelgeNo, Aciklama, Iskonto1, Iskonto2, OzelKod1, OzelKod2, OzelKod3, Aciklama2, "
    "SonBelgeDurum, OnaylayanKullaniciId, Mustahsil_BagkurOrani, TeslimatAdresi, SonKullaniciId, SevkCariId, "
    "AnakayitId, Tevkifat_Pay, Tevkifat_Payda, Mustahsil_BorsaOrani, Mustahsil_StopajOrani, Mustahsil_MeraOrani, "
    "Mustahsil_SSDFOrani)",
    "SELECT 0, @KasaId, 0, @SubeId, 1, N'TL', @KullaniciId, 0, GetDate(), GetDate(), '16.12.2026', 501, 23, "
    "N'FT-0042', N'O''Brien teslim', 5.0000, 2.5000, @OK1, @OK2, 0, N'', 0, @KullaniciId, 0, N'', @KullaniciId, 0, "
    "0, 0, 1, 0, 0, 0, 0",
    "Set @BaslikID = SCOPE_IDENTITY()",
    "INSERT INTO FaturaHareket(BaslikId, BirimId, BarkodId, StokAdi, Fiyat, ParaBirimi, Kur, Miktar, KDV, Iskonto1, "
    "Iskonto2, Iskonto3, Iskonto4, Opsiyon, Durum, Termin, Personel, TransferMiktari, SevkDeposu, Prim, SatisSekli, "
    "ProtokolId, SeriMalId, Aciklama, EkVergi, Bandrol, SonkullaniciId, AnaHareketId, EskiId, Olcu, LotNo)",
    "SELECT @BaslikID, 31, (Select BarkodId From Birimler Where Id = 31), (Select StokAdi From Stoklar Where Id = 30), "
    "100.0000, N'TL', 1, 1.0000, 18, 10.0000, 0.0000, 0.0000, 0.0000, 0, 0, NULL, @KullaniciId, 0, @SubeId, 0, 0, 0, "
    "0, N'', 0, 0, @KullaniciId, 0, 0, 0, 0",
    "UNION ALL SELECT @BaslikID, 41, (Select BarkodId From Birimler Where Id = 41), (Select StokAdi From Stoklar Where "
    "Id = 40), 2.5000, N'TL', 1, 7.2500, 18, 10.0000, 0.0000, 0.0000, 0.0000, 0, 0, NULL, @KullaniciId, 0, @SubeId, 0, "
    "0, 0, 0, N'', 0, 0, @KullaniciId, 0, 0, 0, 0",
};

// Pins the whole standard-edition text: any change in the wording, column order or number format
// of the script has to be made in kStandardInvoice too.
TEST_F(CodesImports, StandardInvoiceIsTheExactScriptWithItsLogRow)
{
    Codes &k = make("[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    // The arguments are product, unit, quantity and price, while the insert lists price before
    // quantity: 7.25 and 2.5 must come out as 2.5000 for Fiyat and 7.2500 for Miktar. A swap of
    // the two would show in both lines.
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 7.25, 2.5)});
    k.dm->ReadFatura(ftSatis, S);

    const TFaturaBaslikRec h = faturaBaslik();
    // The expected duplicate test and log row come from the module's own builders, so this proves
    // their arguments and their place in the run, not their wording. The amount 118.5 is not the
    // sum of the lines, which is 100 + 7.25 * 2.5 = 118.125; a document with a single line of 100
    // is looked up under 118.5 as well.
    const QString check = k.dm->checkKVDataSQL(23, 12, 501, h.KAYITTARIHI, 118.5, true, kLogFormat);
    const QString row = k.dm->saveKVDataSQL(23, 12, 501, h.KAYITTARIHI, 118.5, 0, true, kLogFormat);
    ASSERT_EQ(k.sent().size(), 2);
    EXPECT_EQ(k.sent()[0], check);
    // The log row travels in the same statement text as the invoice, directly after its last line,
    // and not as a third statement.
    EXPECT_EQ(k.sent()[1], ScriptText(kStandardInvoice) + row + QStringLiteral("\r\n"));
    // The archive holds the script as run.
    const QString archived = k.file(QStringLiteral("/12_140509.SQL"));
    ASSERT_FALSE(archived.isEmpty()) << k.files().join(u' ');
    // The folder is the day of the run, 17.12.2026, and not the invoice date 16.12.2026. The file
    // name joins the salesman's number 12 and the time of the run, 14:05:09.
    EXPECT_TRUE(archived.startsWith(QLatin1String("SQL/RUN/20261217/")));
    // The archived text stops before the log row that the sent script carries at its end.
    EXPECT_EQ(k.text(archived), ScriptText(kStandardInvoice));
    EXPECT_TRUE(ownerOnly(k.home.file(archived)));
}

// Checks only the two inserts, since those are where the column lists of the editions differ. A
// purchase is used here, so BelgeTipi is 22 where the standard invoice above has 23.
TEST_F(CodesImports, MarketEditionWritesItsOwnColumns)
{
    Codes &k = make(); // MARKET missing: the market edition
    ASSERT_TRUE(k.dm->Market());
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftAlis, S);
    const QStringList lines = lastScript(k).split(QStringLiteral("\r\n"));
    // Returns the first line with the given start together with the line after it, because the
    // column list and the SELECT that fills it are separate lines. The bound i + 1 keeps the
    // second index in range, and an insert that is not found gives an empty list, which fails the
    // comparison.
    const auto lineAfter = [&](const QString &start) {
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return QStringList{lines[i], lines[i + 1]};
        return QStringList();
    };
    // Names and values pair up by position, so a column added to one line needs its value at the
    // same place in the other. This edition starts with four columns of its own, each filled with
    // 0, and leaves out OzelKod3, TeslimatAdresi and the Mustahsil and Tevkifat columns of the
    // standard list.
    EXPECT_EQ(lineAfter(QStringLiteral("INSERT INTO FaturaBaslik")),
              (QStringList{"INSERT INTO FaturaBaslik(EntegrasyonId, BesiId, Agirlik, KdvIskontosu, Durum, KasaId, "
                           "KDVDahil, SubeId, Kur, PB, KullaniciId, AlinanPara, OlusturmaTarihi, Vade, Tarih, CariId, "
                           "BelgeTipi, BelgeNo, Aciklama, Iskonto1, Iskonto2, OzelKod1, OzelKod2, SonBelgeDurum, "
                           "OnaylayanKullaniciId, SonKullaniciId)",
                           "SELECT 0, 0, 0, 0, 0, @KasaId, 0, @SubeId, 1, N'TL', @KullaniciId, 0, GetDate(), "
                           "GetDate(), '16.12.2026', 501, 22, N'FT-0042', N'O''Brien teslim', 5.0000, 2.5000, @OK1, "
                           "@OK2, 0, @KullaniciId, @KullaniciId"}));
    // The two editions share the columns up to Aciklama and part after it. Here seven columns
    // follow, from KayitliEnvanter to RusumOrani, and take the seven zeros after N''.
    EXPECT_EQ(lineAfter(QStringLiteral("INSERT INTO FaturaHareket")),
              (QStringList{"INSERT INTO FaturaHareket(BaslikId, BirimId, BarkodId, StokAdi, Fiyat, ParaBirimi, Kur, "
                           "Miktar, KDV, Iskonto1, Iskonto2, Iskonto3, Iskonto4, Opsiyon, Durum, Termin, Personel, "
                           "TransferMiktari, SevkDeposu, Prim, SatisSekli, ProtokolId, SeriMalId, Aciklama, "
                           "KayitliEnvanter, OnaylayanKullaniciId, BesiId, ParcaId, SatisMiktari, PromosyonTipi, "
                           "RusumOrani)",
                           "SELECT @BaslikID, 31, (Select BarkodId From Birimler Where Id = 31), (Select StokAdi From "
                           "Stoklar Where Id = 30), 100.0000, N'TL', 1, 1.0000, 18, 10.0000, 0.0000, 0.0000, 0.0000, "
                           "0, 0, NULL, @KullaniciId, 0, @SubeId, 0, 0, 0, 0, N'', 0, 0, 0, 0, 0, 0, 0"}));
}

// A result of 0 means that there is no such document in Codes. The five kinds mapped to 0 here are
// the same five that ReadFatura must refuse further down, so a kind that gains a number has to
// leave that list as well.
TEST_F(CodesImports, DocumentKindsMapToCodesKinds)
{
    const std::pair<TFaturaTip, int> kinds[] = {{ftAlis, 22},          {ftSatis, 23},         {ftAlisIade, 28},
                                                {ftSatisIade, 29},     {ftAlisIrsaliye, 32},  {ftSatisIrsaliye, 33},
                                                {ftAlinanSiparis, 26}, {ftVerilenSiparis, 27}, {ftStokCikis, 0},
                                                {ftGelir, 0},          {ftGider, 0},          {ftAlisIadeIrsaliye, 0},
                                                {ftSatisIadeIrsaliye, 0}};
    for (const auto &[tip, belgeTipi] : kinds)
        EXPECT_EQ(TkvCodesDataMod::BelgeTipiOf(tip), belgeTipi) << int(tip);
}

// With OZELKOD1 empty, the branch code of salesman 12 is looked up and takes its place in the
// OzelKodlar block of the script, so N'IST' stands where the standard invoice has N'BÖLGE1'.
TEST_F(CodesImports, EmptyFirstCodeTakesTheSalesmansBranchCode)
{
    Codes &k = make();
    TFaturaBaslikRec h = faturaBaslik();
    h.OZELKOD1 = {};
    const QString branch = QStringLiteral("Select S.Kodu AS SUBE from Personel P LEFT OUTER JOIN  VTMASTER.dbo.Subeler "
                                          "S ON S.ID = P.SubeId WHERE P.Id = 12");
    k.db->answer(branch, {QStringLiteral("SUBE")}, {{QStringLiteral("IST")}});
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)}, h);
    k.dm->ReadFatura(ftSatis, S);
    // The branch lookup comes first, then the duplicate test, then the script. An invoice that
    // brings its own first code sends only the last two.
    ASSERT_EQ(k.sent().size(), 3);
    EXPECT_EQ(k.sent()[0], branch);
    EXPECT_TRUE(lastScript(k).contains(
        "  Insert Into OzelKodlar(Durum, KodNo, Tip, Kod) Values(0, 1, 23,N'IST')\r\n"));
    // The fallback is for the first code alone: the second stays at 0 and does not receive the
    // branch code.
    EXPECT_TRUE(lastScript(k).contains("\r\nSet @OK2 = 0\r\n"));
}

TEST_F(CodesImports, InvoiceNeedsAHeaderAndOneWholeLine)
{
    Codes &k = make();
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    // The size of one header and one line together. It is asserted first so that the cut below is
    // certain to be one byte short of a whole line, even if a record layout changes.
    ASSERT_EQ(S.Size(), 11544);
    S.SetSize(11543);
    // A stream that is too short is dropped without an exception, before the duplicate test, so
    // there is neither a statement nor a file to find afterwards.
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty());
    // SetSize has cut the last byte off, so the stream is built anew. At exactly 11544 bytes the
    // import goes ahead and sends its duplicate test and its script.
    S = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_EQ(k.sent().size(), 2);
}

TEST_F(CodesImports, DuplicateInvoiceIsSetAsideAndNotRun)
{
    Codes &k = make();
    // The query is written out in full here, which pins its wording. Style 100 of CONVERT renders
    // a date only down to the minute, so two invoices count as the same when kind, salesman,
    // customer and amount agree and their times fall in the same minute. The answer 1 stands for
    // one such row in the log.
    k.db->answer(QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' Select Count(*) "
                                "from TBLKVONLINEDATA WHERE  MODUL = 23 AND  PERSONEL = 12 AND  CARIID = 501 AND  "
                                "CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) AND  TUTAR = 118.5000"),
                 {QStringLiteral("N")}, {{1}});
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftSatis, S);
    // Only the duplicate test was sent; the script went to a file instead of the server.
    EXPECT_EQ(k.sent().size(), 1);
    EXPECT_FALSE(k.file(QStringLiteral("12_140509_MUKERRER_FATURA.SQL")).isEmpty()) << k.files().join(u' ');

    // The log is asked whatever CHECKBELGE says: switched off, the copy is
    // still set aside.
    k.dm->FCheckBelge = false;
    // The first import has read the stream to its end, so it must be rewound or the second would
    // find no header.
    S.SetPosition(0);
    k.dm->ReadFatura(ftSatis, S);
    ASSERT_EQ(k.sent().size(), 2);
    EXPECT_EQ(k.sent()[1], k.sent()[0]);
    // Both copies must remain on disk: the second import of the same document may not overwrite
    // the file of the first.
    EXPECT_EQ(k.files().filter(QStringLiteral("_MUKERRER_FATURA")).size(), 2) << k.files().join(u' ').toStdString();
}

// A kind Codes has no document for is the program's own failure: raised,
// with nothing sent or filed.
TEST_F(CodesImports, KindsWithoutACodesDocumentAreRefusedAndRaised)
{
    for (TFaturaTip tip : {ftStokCikis, ftGelir, ftGider, ftAlisIadeIrsaliye, ftSatisIadeIrsaliye}) {
        Codes &k = make();
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
        // The exception is caught by hand because its message is checked too. A normal return is
        // reported by ADD_FAILURE, and an exception of another type leaves the test and fails it.
        try {
            k.dm->ReadFatura(tip, S);
            ADD_FAILURE() << "returned normally: " << int(tip);
        } catch (const KvConfigError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("karşılığı yok"))) << e.message().toStdString();
        }
        EXPECT_TRUE(k.sent().isEmpty()) << int(tip);
        EXPECT_TRUE(k.files().isEmpty()) << int(tip) << ": " << k.files().join(u' ').toStdString();
    }
}

// A database error on an invoice ends in a file under SQL/HATA and not with the caller, unlike a
// transfer, whose error is raised.
TEST_F(CodesImports, FailingInvoiceIsFiledWithMessageAndTimeAndNotRaised)
{
    Codes &k = make();
    // The comparison is case-sensitive, and that matters: the script begins with "Set DateFormat",
    // the duplicate test with "SET DATEFORMAT". So the test before it succeeds and only the script
    // itself fails.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Invalid column name 'X'") : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    EXPECT_NO_THROW(k.dm->ReadFatura(ftSatis, S));
    const QString filed = QStringLiteral("SQL/HATA/20261217/12_140509.SQL");
    // Time and message are written as SQL comments above the script, so the filed text still runs
    // as it is.
    EXPECT_TRUE(k.text(filed).startsWith(
        QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- Invalid column name 'X'\r\nSet DateFormat DMY\r\n")));
}

// Here the duplicate test fails, before the script is run. The invoice must still be kept under
// the same SQL/HATA name as one whose script failed, so it is not lost to a failing lookup.
TEST_F(CodesImports, FailingLookupOfAnInvoiceIsFiledNotRaised)
{
    Codes &k = make();
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("Count(*) from TBLKVONLINEDATA"))
                   ? QStringLiteral("Invalid object name 'TBLKVONLINEDATA'")
                   : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    EXPECT_NO_THROW(k.dm->ReadFatura(ftSatis, S));
    EXPECT_TRUE(k.files().contains("SQL/HATA/20261217/12_140509.SQL")) << k.files().join(u' ').toStdString();
}

// --- transfers

const QStringList kStandardTransfer = {
    "Set DateFormat DMY",
    "DECLARE @KasaId Int, @SubeId Int, @KullaniciId Int, @BaslikID Int",
    "Set @KullaniciId = 7",
    "Set @SubeId = 1",
    "Set @KasaId = (Select VarsayilanKasaId From vtmaster.dbo.Kullanicilar Where Id = @KullaniciId)",
    "INSERT INTO FaturaBaslik(Durum, KasaId, KDVDahil, SubeId, Kur, PB, KullaniciId, AlinanPara, OlusturmaTarihi, "
    "Vade, Tarih, CariId, BelgeTipi, BelgeNo, Aciklama, Iskonto1, Iskonto2, OzelKod1, OzelKod2, OzelKod3, Aciklama2, "
    "SonBelgeDurum, OnaylayanKullaniciId, Mustahsil_BagkurOrani, TeslimatAdresi, SonKullaniciId, SevkCariId, "
    "AnakayitId, Tevkifat_Pay, Tevkifat_Payda, Mustahsil_BorsaOrani, Mustahsil_StopajOrani, Mustahsil_MeraOrani, "
    "Mustahsil_SSDFOrani)",
    "SELECT 0, @KasaId, 0, @SubeId, 1, N'TL', @KullaniciId, 0, GetDate(), GetDate(), '15.12.2026', 4, 41, N'DH-7', "
    "N'', 0, 0, 0, 0, 0, N'', 0, @KullaniciId, 0, N'', @KullaniciId, 0, 0, 0, 1, 0, 0, 0, 0",
    "Set @BaslikID = SCOPE_IDENTITY()",
    "INSERT INTO FaturaHareket(BaslikId, BirimId, BarkodId, StokAdi, Fiyat, ParaBirimi, Kur, Miktar, KDV, Iskonto1, "
    "Iskonto2, Iskonto3, Iskonto4, Opsiyon, Durum, Termin, Personel, TransferMiktari, SevkDeposu, Prim, SatisSekli, "
    "ProtokolId, SeriMalId, Aciklama, EkVergi, Bandrol, SonkullaniciId, AnaHareketId, EskiId, Olcu, LotNo, "
    "TaksitSayisi, secili, Yazdirildi, YazdirmaTarihi)",
    "SELECT @BaslikID, 31, (Select BarkodId From Birimler Where Id = 31), (Select StokAdi From Stoklar Where Id = 30), "
    "(Select Fiyat1 From Birimler Where Id = 31), N'TL', 1, 4.0000, (SELECT K.Orani From Birimler B LEFT OUTER JOIN "
    "KDVGruplari K On B.KDVGrubu = K.Id  Where B.Id = 31), 0, 0, 0, 0, 0, 0, NULL, @KullaniciId, 0, @SubeId, 0, 0, 0, "
    "0, N'', 0, 0, @KullaniciId, 0, 0, 0, 0, 0, 0, 0, null",
};

// The default header moves goods from warehouse 1 to warehouse 4. In kStandardTransfer the first
// becomes @SubeId and the second the CariId of the document.
MemoryStream transfer(std::initializer_list<TDepoHareketSatirRec> lines)
{
    return document(depoBaslik(), lines);
}

// A transfer is run as it is built: no duplicate test before it, no log row
// in it, no archive file of its own.
TEST_F(CodesImports, StandardTransferIsTheExactScriptAlone)
{
    Codes &k = make("[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    // CHECKBELGE must be on for this to mean anything; otherwise the missing duplicate test could
    // be put down to the switch.
    ASSERT_TRUE(k.dm->FCheckBelge);
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    // Compares the whole list of statements, so one extra lookup before or after the script is
    // enough to fail.
    EXPECT_EQ(k.sent(), QStringList{ScriptText(kStandardTransfer)});
    EXPECT_TRUE(k.files().isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(CodesImports, TransferWithCheckBelgeOffIsNeitherTestedNorLogged)
{
    Codes &k = make("[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    k.dm->FCheckBelge = false;
    // From here a count query would report a match. A duplicate test that crept into the transfer
    // would therefore show both as an extra statement and as a hit.
    k.everyCountFindsOne();
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    EXPECT_EQ(k.sent(), QStringList{ScriptText(kStandardTransfer)});
}

// Installs a handler that only counts its calls and then imports a transfer and an invoice.
// Neither may pass its statements to the handler; both must reach the database of this module.
TEST_F(CodesImports, TransferRunsHereWhateverHandlerTheTransportSet)
{
    Codes &k = make();
    int handed = 0;
    k.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { ++handed; });
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    MemoryStream F = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftSatis, F);
    EXPECT_EQ(handed, 0);
    // The pattern is case-sensitive, so it counts the two scripts and skips the invoice's
    // duplicate test, which begins with "SET DATEFORMAT" in capitals.
    EXPECT_EQ(k.sent().filter(QRegularExpression(QStringLiteral("^Set DateFormat DMY"))).size(), 2);
}

// The market list for transfers ends at PromosyonTipi. The market invoice line has RusumOrani as a
// seventh column after it, so the two lists cannot be exchanged.
TEST_F(CodesImports, MarketTransferLinesListSixColumnsOfTheirOwn)
{
    Codes &k = make();
    MemoryStream S = transfer({depoSatir(30, 31, 4), depoSatir(50, 51, 1)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    EXPECT_TRUE(lastScript(k).contains(
        "SeriMalId, Aciklama, KayitliEnvanter, OnaylayanKullaniciId, BesiId, ParcaId, SatisMiktari, PromosyonTipi)\r\n"));
    // Further lines join the same INSERT through UNION ALL, so each SELECT has to yield the same
    // number of columns as the first.
    EXPECT_TRUE(lastScript(k).contains("\r\nUNION ALL SELECT @BaslikID, 51, "));
}

TEST_F(CodesImports, TransferNeedsAHeaderAndOneWholeLine)
{
    Codes &k = make();
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    // One header and one line, as in the invoice test; a single byte less and nothing is sent.
    ASSERT_EQ(S.Size(), 8128);
    S.SetSize(8127);
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    EXPECT_TRUE(k.sent().isEmpty());
}

// Two loads of one salesman from two warehouses within one minute, both
// without prices (total 0), are two transfers: both booked, even when the
// duplicate log holds one like them.
TEST_F(CodesImports, TwoTransfersOfOneSalesmanInOneMinuteAreBothBooked)
{
    Codes &k = make("[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    ASSERT_TRUE(k.dm->FCheckBelge);
    // Makes the duplicate log appear to hold a match for whatever is counted, the worst case for
    // the second transfer.
    k.everyCountFindsOne();
    TDepoHareketBaslikRec fromCentre = depoBaslik(1, 4), fromVan = depoBaslik(4, 1);
    // Equal totals of 0 take away the amount as a means of telling the two apart.
    fromCentre.TUTARI = fromVan.TUTARI = 0;
    fromVan.KAYITTARIHI = testkit::documents::at(2026, 12, 15, 8, 0, 40);
    MemoryStream first = document(fromCentre, {depoSatir(30, 31, 4)});
    MemoryStream second = document(fromVan, {depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, first);
    k.dm->ReadDepoHareket(dhtDepoHareket, second);
    // From warehouse 4 into 1: the branch and the receiving warehouse swap.
    QStringList back = kStandardTransfer;
    back.replaceInStrings(QStringLiteral("Set @SubeId = 1"), QStringLiteral("Set @SubeId = 4"));
    back.replaceInStrings(QStringLiteral("'15.12.2026', 4, 41,"), QStringLiteral("'15.12.2026', 1, 41,"));
    // replaceInStrings changes nothing, and says nothing, when its text is not found. This guards
    // against a reworded kStandardTransfer that would leave both expected scripts the same.
    ASSERT_NE(back, kStandardTransfer);
    EXPECT_EQ(k.sent(), (QStringList{ScriptText(kStandardTransfer), ScriptText(back)}));
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ');
}

// The caller gets the KvDatabaseError, and the failed script is still filed, under a name that
// starts with EXEC_ and not with the salesman's number as for an invoice.
TEST_F(CodesImports, FailingTransferRaisesToTheCallerAfterTheEnginesFiles)
{
    Codes &k = make();
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    EXPECT_THROW(k.dm->ReadDepoHareket(dhtDepoHareket, S), KvDatabaseError);
    EXPECT_FALSE(k.file(QStringLiteral("EXEC_140509.SQL")).isEmpty()) << k.files().join(u' ');
}

// --- staff requests

const QString kTalepBaslik = QStringLiteral(
    "Select  B.ID, TARIH, B.PLASIYER, P.SubeId AS DEPO,  (Select SUM(T.MIKTAR * BX.Fiyat1) from TBLTALEPDETAY T     "
    "LEFT OUTER JOIN Birimler BX ON BX.Id = T.BIRIMID WHERE T.BASLIKID = B.ID) AS TUTAR  from TBLTALEPBASLIK B  LEFT "
    "OUTER JOIN Personel P ON P.Id = B.PLASIYER  WHERE B.ID = 9");
// STOKID2 is the product that the unit belongs to, read from Birimler, next to the STOKID stored
// in the request line itself.
const QString kTalepDetay = QStringLiteral("Select T.*, B.StokId AS STOKID2  from TBLTALEPDETAY T  LEFT OUTER JOIN "
                                           "Birimler B ON B.ID = T.BIRIMID  WHERE BASLIKID = 9");

TEST_F(CodesImports, RequestBecomesATransferFromTheRequestWarehouse)
{
    Codes &k = make("[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    // The sending warehouse comes from this setting and the receiving one from the salesman's
    // branch, DEPO in the answer below. With 1 and 4 the result has the same direction as
    // kStandardTransfer.
    k.dm->FTalepDepo = 1;
    k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 40.0}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR", "STOKID2"}, {{1, 9, 30, 31, 4.0, 30}});
    k.dm->talepToDepoHareket(9);
    // No duplicate test: the request's own "sent" flag guards it.
    ASSERT_EQ(k.sent().size(), 3);
    EXPECT_EQ(k.sent()[0], kTalepBaslik);
    EXPECT_EQ(k.sent()[1], kTalepDetay);
    QStringList expected = kStandardTransfer;
    // A request brings no document number, so BelgeNo is empty. Everything else must equal a
    // transfer read from a stream: date 15.12.2026, unit 31, quantity 4.
    expected.replaceInStrings(QStringLiteral("N'DH-7'"), QStringLiteral("N''"));
    EXPECT_EQ(k.sent()[2], ScriptText(expected));
}

// Two requests of one salesman converted within a minute with the same
// total (often 0: products without a price) are two transfers, even when
// the duplicate log already holds one like them.
TEST_F(CodesImports, RequestsAreNeverTakenForDuplicatesOfOneAnother)
{
    Codes &k = make();
    k.everyCountFindsOne();
    for (int id : {9, 10}) {
        // Answers are registered by query text, so each request needs the texts with its own
        // number in them. For 9 the replacement changes nothing; for 10 it gives "B.ID = 10".
        const QString head = QString(kTalepBaslik).replace(QStringLiteral("B.ID = 9"), QStringLiteral("B.ID = %1").arg(id));
        k.db->answer(head, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{id, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 0.0}});
        k.db->answer(QString(kTalepDetay).replace(QStringLiteral("= 9"), QStringLiteral("= %1").arg(id)),
                     {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR", "STOKID2"}, {{1, id, 30, 31, 4.0, 30}});
        ASSERT_NO_THROW(k.dm->talepToDepoHareket(id));
    }
    EXPECT_EQ(k.sent().filter(QRegularExpression(QStringLiteral("^Set DateFormat DMY"))).size(), 2) << "both booked";
    // The answer prepared for counts must never be asked for: no duplicate test may be sent at
    // all, not merely one whose result is ignored.
    EXPECT_TRUE(k.sent().filter(QStringLiteral("Count(*)")).isEmpty()) << k.sent().join(u'\n');
    EXPECT_TRUE(k.file(QStringLiteral("_MUKERRER_DEPOHAREKET.SQL")).isEmpty()) << k.files().join(u' ');

    // Nor is a transfer from the handheld.
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    // Two requests and the transfer just read make three scripts in the same session.
    EXPECT_EQ(k.sent().filter(QRegularExpression(QStringLiteral("^Set DateFormat DMY"))).size(), 3);
    EXPECT_TRUE(k.sent().filter(QStringLiteral("Count(*)")).isEmpty()) << k.sent().join(u'\n');
    EXPECT_TRUE(k.file(QStringLiteral("_MUKERRER_DEPOHAREKET.SQL")).isEmpty()) << k.files().join(u' ');
}

TEST_F(CodesImports, RequestWithoutLinesDoesNothing)
{
    Codes &k = make();
    // SUM over no rows is NULL in SQL, so a request without lines arrives with a null TUTAR, which
    // must not cause an error.
    k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, QVariant()}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR", "STOKID2"}, {});
    k.dm->talepToDepoHareket(9);
    // Both queries are still sent, since only the second shows that there are no lines. The
    // conversion stops there, before a script is built.
    EXPECT_EQ(k.sent(), (QStringList{kTalepBaslik, kTalepDetay}));
    EXPECT_TRUE(k.files().isEmpty());
}

// The error of the script must get through talepToDepoHareket to its caller, just as it gets
// through ReadDepoHareket. Both lookups are answered, so it is the script that fails and not the
// reading of the request.
TEST_F(CodesImports, FailingRequestTransferRaises)
{
    Codes &k = make();
    k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 40.0}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR", "STOKID2"}, {{1, 9, 30, 31, 4.0, 30}});
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("timeout") : QString();
    };
    EXPECT_THROW(k.dm->talepToDepoHareket(9), KvDatabaseError);
}

TEST_F(CodesImports, RequestTexts)
{
    Codes &k = make();
    // Neither text has a WHERE clause, which leaves the caller free to append a condition.
    EXPECT_EQ(k.dm->talepBaslikSQL(),
              "Select    B.ID, B.SENDSERVER, TARIH, Adi + ' ' + SoyAdi AS ADSOYAD  from TBLTALEPBASLIK B  LEFT OUTER "
              "JOIN Personel P ON P.Id = B.PLASIYER");
    EXPECT_EQ(k.dm->talepDetaySQL(),
              "Select    StokAdi AS CINSI, B.Adi As BIRIMADI, MIKTAR  from TBLTALEPDETAY D  LEFT OUTER JOIN Birimler B "
              "ON B.Id = D.BIRIMID  LEFT OUTER JOIN Stoklar S  ON S.Id = B.StokID");
    // Both go to the server as they stand: into the parse check.
    k.dm->openQ(k.dm->talepBaslikSQL(), &k.dm->tempQ);
    // The blank before WHERE is needed: the text ends in B.StokID, and without it the two words
    // would run together.
    k.dm->openQ(k.dm->talepDetaySQL() + QStringLiteral(" WHERE D.BASLIKID = 9"), &k.dm->tempQ);
}
} // namespace
