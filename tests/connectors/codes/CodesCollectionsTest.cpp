// The Codes collection import: cash, cheque, note and card lines in their
// order, banks created in the catalog, and failures filed, never raised.
#include "CodesTestSupport.h"
#include "ImportScript.h"
#include "RecordErrors.h"

#include <QFileInfo>

using namespace codestest;

namespace {
// Builds binary collections (a header record, line records, then detail blocks), hands them to
// ReadCariIslem and compares the SQL the recording session received, and the files left in the
// home folder, with text assembled here. kStart, payment, chequeBlock, noteBlock and cardBlock
// make up the expected script, while collection() makes the stream that should produce it, so an
// amount, name or date changed on one side must change on the other. A test calls make() first and
// sets k.db->failWhen before the read when it wants the server to refuse a statement.
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");

class CodesCollections : public CodesTest {};

// Expected opening of the script, one entry per line. @OK1 serves twice: first as the next
// OdemeBaslik number (a highest Id of 41 gives 42 and the document number B-42), then as the Id of
// code T1. @BelgeNo must therefore be built before the code lookup overwrites @OK1. A missing code
// is inserted and looked up again. @BaslikID is taken straight after the header insert, before
// another insert can change SCOPE_IDENTITY().
const QStringList kStart = {
    "Set DateFormat DMY",
    "DECLARE @OK1 INT, @OK2 INT, @BelgeID INT, @Kod VARCHAR(16),",
    "  @KasaId Int, @SubeId Int, @KullaniciId Int, @BaslikID Int, @BelgeNo nVarChar(30),",
    "  @BankaID Int, @Adi VarChar(64), @Sube VarChar(64), @HesapNo VarChar(64), @KesideEden VarChar(64),",
    "  @KesideYeri VarChar(64), @KesideTarihi DateTime, @Vade DateTime, @AnlasmaId Int",
    "Set @KullaniciId = (Select PersonelKullaniciId From Personel Where Id = 12)",
    "Set @KasaId = 2",
    "Set @OK1 = ISNULL((Select Max(Id) From OdemeBaslik), 0) + 1",
    "Set @BelgeNo = 'B-' + Cast(@OK1 As nVarChar(28))",
    "Set @OK1 = ISNULL((Select Id From OzelKodlar Where KodNo = 1 And  Tip = 101 And  Kod = N'T1'), -1)",
    "if @OK1 = -1",
    "Begin",
    "  Insert Into OzelKodlar(Durum, KodNo, Tip, Kod) Values(0, 1,  101,N'T1')",
    "  Set @OK1 = ISNULL((Select Id From OzelKodlar Where KodNo = 1 And  Tip = 101 And  Kod = N'T1'), 0)",
    "End",
    "Set @OK2 = 0",
    "INSERT INTO OdemeBaslik(BelgeNo, Tarih, CariId, Durum, KasaId, KullaniciId, BelgeTipi, Kur, OzelKod1, OzelKod2, "
    "OlusturmaTarihi, Aciklama, FaturaId)",
    "SELECT @BelgeNo, '14.12.2026', 77, 0, @KasaId, @KullaniciId, 101, 1, @OK1, @OK2, GetDate(), N'', 0",
    "Set @BaslikID = SCOPE_IDENTITY()",
};

// Gives the two lines of one payment row. The standard edition adds VcKur and a matching 1, so
// names and values stay level at 13; the market edition has 12 of each.
QStringList payment(const QString &kind, const QString &id, const QString &vade, const QString &tutar, bool market)
{
    // The arguments go into the SQL as they stand, so the caller brings any quotes: a cash line
    // passes '14.12.2026' with its quotes, while a cheque passes the variable @Vade.
    return {QStringLiteral("INSERT INTO OdemeHareket(Durum, BaslikId, OdemeTipi, BelgeId, Vade, ParaBirimi, Kur, "
                           "Tutar, Aciklama, Komisyon, IslemTipi, Yansima")
                + (market ? QString() : QStringLiteral(", VcKur")) + u')',
            QStringLiteral("SELECT 0, @BaslikID, %1, %2, %3, N'TL', 1, %4, N'', 0, 0, 0").arg(kind, id, vade, tutar)
                + (market ? QString() : QStringLiteral(", 1"))};
}

// Expected lines for one cheque: find or create its bank, insert the cheque, then pay with its new
// Id. Only the payment row depends on the edition.
QStringList chequeBlock(bool market)
{
    // The bank is sought by its full name, then by its first 20 characters, because a created bank
    // is stored cut to 20. This 28-character name is stored as "Ziraat Bankası Ankar", which the
    // second search finds next time. For a new bank @BankaID briefly holds the next code: a
    // highest code of 0000000041 gives 42, padded with eight zeros to 0000000042. The row's real
    // Id then replaces it.
    return QStringList{
               "Set @Adi = N'Ziraat Bankası Ankara Şubesi'",
               "Set @Sube = N'Merkez'",
               "Set @HesapNo = N'123-4'",
               "Set @BelgeNo = N'C-99'",
               "Set @KesideEden = N'Ali Veli'",
               "Set @KesideYeri = N'Ankara'",
               "Set @KesideTarihi = CAST('01.12.2026' AS DATETIME)",
               "Set @Vade = CAST('31.01.2027' AS DATETIME)",
               "Set @BankaID = ISNULL((Select TOP 1 ID From vtmaster.dbo.Bankalar Where Adi = @Adi), (Select TOP 1 ID "
               "From vtmaster.dbo.Bankalar Where Adi = Convert(VarChar(20), @Adi)))",
               "if @BankaID Is Null",
               "BEGIN",
               "  Set @BankaID = IsNull((Select MAX(CASE WHEN Kodu Not Like '%[^0-9]%' And LEN(Kodu) Between 1 And 18 "
               "THEN Convert(BigInt, Kodu) END) From vtmaster.dbo.Bankalar Where Kodu Like '0%'), 0) + 1",
               "  Set @Kod = REPLICATE('0', 10 - DATALENGTH(CAST(@BankaID As VarChar))) + CAST(@BankaID As VarChar)",
               "  INSERT INTO vtmaster.dbo.Bankalar(Kodu, Adi) VALUES(Convert(VarChar(10), @Kod), Convert(VarChar(20), "
               "@Adi))",
               "  Set @BankaID = SCOPE_IDENTITY()",
               "END",
               "INSERT INTO Cekler(BankaId, Sube, HesapNumarasi, BelgeNo, KesideEden, KesideYeri, KesideTarihi)",
               "VALUES(@BankaID, @Sube, @HesapNo, @BelgeNo, @KesideEden, @KesideYeri, @KesideTarihi)",
               "Set @BelgeID = SCOPE_IDENTITY()",
           }
           + payment("3", "@BelgeID", "@Vade", "250.0000", market);
}

// Expected lines for one note. It borrows the cheque's variables for other columns: @Adi goes to
// VergiDairesi, @Sube to VergiNumarasi and @HesapNo to Adres. Each is set again here, so nothing
// left by a cheque before it reaches Senetler.
QStringList noteBlock(bool market)
{
    // The line break inside the address is written as Char(13) joined between two literals, which
    // keeps the Set statement on one script line.
    return QStringList{
               "Set @BelgeNo = N'S-5'",
               "Set @KesideEden = N'Ayşe'",
               "Set @KesideYeri = N'İzmir'",
               "Set @KesideTarihi = CAST('02.12.2026' AS DATETIME)",
               "Set @Adi = N'Konak'",
               "Set @Sube = N'1234567890'",
               "Set @HesapNo = N'Cad. 1' + Char(13) + N'No 2'",
               "Set @Vade = CAST('28.02.2027' AS DATETIME)",
               "INSERT INTO Senetler(BelgeNo, KesideEden, KesideYeri, KesideTarihi, VergiDairesi, VergiNumarasi, Adres)",
               "VALUES(@BelgeNo, @KesideEden, @KesideYeri, @KesideTarihi, @Adi, @Sube, @HesapNo)",
               "Set @BelgeID = SCOPE_IDENTITY()",
           }
           + payment("4", "@BelgeID", "@Vade", "60.0000", market);
}

// Expected lines for one card payment. The editions differ in two places and in opposite
// directions: market has two more columns in Visalar, standard has one more in the payment row.
QStringList cardBlock(bool market)
{
    // The agreement is found by card name and POS name together; when no row matches, ISNULL falls
    // back to agreement 1.
    QStringList l{
        "-- Kart Anlaşma Nosu",
        "Set @AnlasmaId = ISNULL((Select A.Id from KartAnlasmaHareket H Left Outer Join KartAnlasmaBaslik A On A.Id = "
        "H.BaslikId Left Outer Join vtmaster.dbo.BankaPoslari P On A.BankaPosId = P.Id Where H.Aciklama = N'Bonus' And "
        "P.Aciklama = N'POS-1'), 1)",
        "Set @Adi = N'4111********1111'",
        "Set @Sube = N'778899'",
        "Set @BelgeNo = N'ONAY1'",
        "Set @Vade = '14.12.2026'",
        "INSERT INTO Visalar(BelgeNo, IslemTarihi, KartNumarasi, OnayKodu, KartAnlasmaId, IslemTipi, AktarimNo",
    };
    // These two columns need the two values added below under the same condition, making nine of
    // each instead of seven.
    if (market)
        l << "  , EntegrasyonId, Aciklama";
    // The closing bracket stands on its own line because the optional columns come before it.
    l << ")" << "VALUES(@BelgeNo, @Vade, @Adi, @Sube, @AnlasmaId, 0, 0";
    if (market)
        l << "  , 0, ''";
    l << ")" << "Set @BelgeID = SCOPE_IDENTITY()";
    // The payment comes last because it refers to the @BelgeID taken from the Visalar insert just
    // above.
    return l + payment("2", "@BelgeID", "@Vade", "90.0000", market);
}

// The lines add up to the default total: 70 + 250 + 40 + 90 = 450, and the header's 4 is the
// number of line records. A cheque stands between the two cash lines on purpose, so that the
// script's order can be told from the stream's.
MemoryStream collection(double total = 450)
{
    // Cash, cheque, cash and card, then the cheque and card blocks.
    TCariIslemBaslikRec h = tahsilatBaslik(4, total);
    // This code is what makes the script look up, and if need be insert, T1 in OzelKodlar as
    // kStart expects.
    StrToWideArray(u"T1", h.OZELKOD1);
    MemoryStream S;
    put(S, h);
    put(S, tahsilatSatir(CollectionLineKind::Cash, 70));
    put(S, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(S, tahsilatSatir(CollectionLineKind::Cash, 40));
    put(S, tahsilatSatir(CollectionLineKind::Card, 90));
    put(S, cek(u"Ziraat Bankası Ankara Şubesi", 250));
    put(S, visa(90));
    return S;
}

// The parameter is the edition: true for market, false for standard.
class CollectionEdition : public CodesCollections, public ::testing::WithParamInterface<bool> {};

TEST_P(CollectionEdition, CashLinesFirstThenChequeThenCard)
{
    const bool market = GetParam();
    // Market is what a missing MARKET key means; the standard edition has to be asked for with
    // MARKET=0.
    Codes &k = make(market ? "[CODES]\r\nUSER=7\r\n" : "[CODES]\r\nMARKET=0\r\nUSER=7\r\n");
    MemoryStream S = collection();
    k.dm->ReadCariIslem(0, S);
    const TCariIslemBaslikRec h = tahsilatBaslik(4, 450);
    // Both cash rows, 70 and 40, come before the cheque, though the stream has the cheque between
    // them.
    const QStringList script = kStart + payment("1", "0", "'14.12.2026'", "70.0000", market)
                               + payment("1", "0", "'14.12.2026'", "40.0000", market) + chequeBlock(market)
                               + cardBlock(market);
    // Two statements in all: the duplicate check, then one batch with everything else.
    ASSERT_EQ(k.sent().size(), 2);
    EXPECT_EQ(k.sent()[0], k.dm->checkKVDataSQL(1, 12, 77, h.KAYITTARIHI, 450, true, kLogFormat));
    // The row that marks this collection as received travels in the same batch as the script, and
    // it is what a later duplicate check looks for.
    EXPECT_EQ(k.sent()[1], ScriptText(script) + k.dm->saveKVDataSQL(1, 12, 77, h.KAYITTARIHI, 450, 0, true, kLogFormat)
                               + QStringLiteral("\r\n"));
    const QString archived = k.file(QStringLiteral("12_140509.SQL"));
    ASSERT_TRUE(archived.startsWith(QLatin1String("SQL/RUN/"))) << k.files().join(u' ').toStdString();
    // It holds the card number: its owner alone may read it.
    EXPECT_TRUE(ownerOnly(k.home.file(archived)));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, CollectionEdition, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? std::string("Market") : std::string("Standard"); });

// The note line comes before the cheque line here, but the detail blocks and the script have the
// cheque first. 60 + 250 gives the header's 310.
TEST_F(CodesCollections, NoteBlocksFollowTheCheques)
{
    Codes &k = make();
    TCariIslemBaslikRec h = tahsilatBaslik(2, 310);
    MemoryStream S;
    put(S, h);
    put(S, tahsilatSatir(CollectionLineKind::Note, 60));
    put(S, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(S, cek(u"Ziraat Bankası Ankara Şubesi", 250));
    put(S, senet(60));
    k.dm->ReadCariIslem(0, S);
    const QString script = k.sent().last();
    // The two blocks are searched for as one text, so this also proves that nothing comes between
    // them.
    EXPECT_TRUE(script.contains(ScriptText(chequeBlock(true) + noteBlock(true))));
}

// Input that is too short or has no positive total is passed over quietly: no statement, no file
// and no exception.
TEST_F(CodesCollections, ThresholdAndTotal)
{
    Codes &k = make();
    MemoryStream S;
    put(S, tahsilatBaslik(1, 70));
    put(S, tahsilatSatir(CollectionLineKind::Cash, 70));
    // One header and one line record make the smallest collection that is read; the next step
    // takes a single byte away.
    ASSERT_EQ(S.Size(), 5264);
    MemoryStream shortOne(S.ToByteArray().left(5263));
    k.dm->ReadCariIslem(0, shortOne);
    EXPECT_TRUE(k.sent().isEmpty());
    for (double total : {0.0, -5.0}) {
        MemoryStream Z;
        put(Z, tahsilatBaslik(1, total));
        put(Z, tahsilatSatir(CollectionLineKind::Cash, 70));
        k.dm->ReadCariIslem(0, Z);
        EXPECT_TRUE(k.sent().isEmpty()) << total;
    }
    // Checked before the valid import below, since a successful import archives its script.
    EXPECT_TRUE(k.files().isEmpty());
    // The full stream goes through at last, which shows that the missing byte and the totals were
    // what stopped the others.
    k.dm->ReadCariIslem(0, S);
    EXPECT_EQ(k.sent().size(), 2);
}

TEST_F(CodesCollections, FailureLeavesBothErrorFilesAndIsNotRaised)
{
    Codes &k = make();
    // A non-empty text makes the statement fail with that message, and an empty one lets it pass.
    // Here the duplicate check succeeds and the script fails.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Cannot insert NULL") : QString();
    };
    MemoryStream S = collection();
    EXPECT_NO_THROW(k.dm->ReadCariIslem(0, S));
    // The time and the server's message are put in front as SQL comments, with the script that
    // failed after them.
    const QString expectedStart = QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- Cannot insert NULL\r\nSet DateFormat DMY\r\n");
    EXPECT_TRUE(k.text(QStringLiteral("KORVANE_HATA.SQL")).startsWith(expectedStart));
    // This copy sits in a folder named after the day, apart from the one in the home folder that
    // the next failure overwrites.
    const QString dated = QStringLiteral("SQL/HATA/20261217/12_140509.SQL");
    EXPECT_TRUE(k.text(dated).startsWith(expectedStart));
    EXPECT_TRUE(ownerOnly(k.home.file(QStringLiteral("KORVANE_HATA.SQL"))));
    EXPECT_TRUE(ownerOnly(k.home.file(dated)));

    // The next failure replaces KORVANE_HATA.SQL.
    k.db->failWhen = [](const QString &sql) {
        // This text is looked for anywhere in the statement, because the count query does not have
        // to begin with it.
        return sql.contains(QLatin1String("Count(*) from TBLKVONLINEDATA")) ? QStringLiteral("login lost") : QString();
    };
    MemoryStream again = collection();
    EXPECT_NO_THROW(k.dm->ReadCariIslem(0, again));
    EXPECT_TRUE(k.text(QStringLiteral("KORVANE_HATA.SQL")).contains(QStringLiteral("-- login lost\r\n")));
    // The old message must be gone: the file is written anew, not added to.
    EXPECT_FALSE(k.text(QStringLiteral("KORVANE_HATA.SQL")).contains(QStringLiteral("Cannot insert NULL")));
}

TEST_F(CodesCollections, AFailureCopyThatCannotBeWrittenIsRaisedNotLost)
{
    Codes &k = make();
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Cannot insert NULL") : QString();
    };
    // A folder where the copy should go: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(k.home.file(QStringLiteral("KORVANE_HATA.SQL"))));
    MemoryStream S = collection();
    // The server's error alone would have been filed without an exception; being unable to file it
    // is what gets raised.
    EXPECT_THROW(k.dm->ReadCariIslem(0, S), KvIOError);
    EXPECT_TRUE(k.text(QStringLiteral("SQL/HATA/20261217/12_140509.SQL")).contains(QLatin1String("Cannot insert NULL")))
        << "the dated copy is there all the same";
}

// A collection the program cannot read is no failure of the server's: it is
// raised, with nothing sent or filed, so that the transport keeps it.
TEST_F(CodesCollections, BrokenStreamIsRaisedWithNothingKept)
{
    Codes &k = make();
    MemoryStream S = collection();
    // The header, the lines and the cheque are still whole, yet nothing may be sent. The stream
    // therefore has to be read to its end before the first statement goes out.
    S.SetSize(S.Size() - 10); // the card block cut short
    EXPECT_THROW(k.dm->ReadCariIslem(0, S), KvRecordStreamError);
    EXPECT_TRUE(k.sent().isEmpty()) << k.sent().join(u'\n').toStdString();
    EXPECT_TRUE(k.files().isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(CodesCollections, DuplicateIsSetAside)
{
    Codes &k = make();
    const TCariIslemBaslikRec h = tahsilatBaslik(4, 450);
    // The answer is tied to the exact SQL text, so firm, date, amount and log format must equal
    // what the import builds. A count of 2 means the collection is already recorded.
    k.db->answer(k.dm->checkKVDataSQL(1, 12, 77, h.KAYITTARIHI, 450, true, kLogFormat), {QStringLiteral("N")}, {{2}});
    MemoryStream S = collection();
    k.dm->ReadCariIslem(0, S);
    // The check is the one statement sent; the script goes to a file with its own suffix instead
    // of the server.
    EXPECT_EQ(k.sent().size(), 1);
    EXPECT_FALSE(k.file(QStringLiteral("12_140509_MUKERRER_TAHSILAT.SQL")).isEmpty()) << k.files().join(u' ');
}
} // namespace
