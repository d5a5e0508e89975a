// The 4M1A collection, bank-transfer and transfer imports against a fresh
// fixture database.
#include "Connected4m1A.h"

#include "ConnectorRecords.h"
#include "FixedText.h"
#include "HandheldDocuments.h"
#include "IncomingRecords.h"

#include <QDir>
#include <QFile>

using namespace fourm1atest;
using testkit::documents::stream;

namespace {
class Collections : public Connected4m1A {
protected:
    // Cash rows take their key inside their statement, after the keys drawn
    // for cheques and cards: the rows are ordered by kind and amount.
    DbResult newAccountRows()
    {
        return select(
            QStringLiteral("SELECT * FROM CARIHAREKETLER WHERE IDCARIHAREKET > 4 ORDER BY IDISLEM, ALACAK"));
    }
};

} // namespace

TEST_F(Collections, CashAndTwoChequesMakeThreeAccountRowsAndTheirPortfolio)
{
    dm->FPrimType = 1;
    TStream s;
    s.WriteRecord(collectionHeader(3, 350));
    s.WriteRecord(payment(0, 50));
    s.WriteRecord(payment(1, 100));
    s.WriteRecord(payment(1, 200));
    s.WriteRecord(cheque(u"CK1", 100));
    s.WriteRecord(cheque(u"CK2", 200));
    s.SetPosition(0);
    dm->ReadCariIslem(0, s);

    const DbResult acc = newAccountRows();
    ASSERT_EQ(acc.rowCount(), 3);
    const int kinds[] = {1, 8, 8};
    const double amounts[] = {50, 100, 200};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(acc.value(r, QStringLiteral("IDISLEM")).toInt(), kinds[r]);
        EXPECT_EQ(acc.value(r, QStringLiteral("ALACAK")).toDouble(), amounts[r]);
        EXPECT_EQ(acc.value(r, QStringLiteral("OZELKOD1")).toString(), QStringLiteral("Mehmet Öztürk"));
        EXPECT_EQ(acc.value(r, QStringLiteral("OZELKOD5")).toString(), QStringLiteral("KORVANE TAHSİLAT"));
        EXPECT_EQ(acc.value(r, QStringLiteral("PRIM")).toDouble(), 2.5); // bonus from collections
        EXPECT_EQ(acc.value(r, QStringLiteral("SAAT")).toTime(), QTime(9, 10, 30));
    }
    EXPECT_EQ(acc.value(0, QStringLiteral("BELGENO")).toString(), QStringLiteral("T-7"));
    EXPECT_EQ(acc.value(1, QStringLiteral("BELGENO")).toString(), QStringLiteral("CK1"));
    EXPECT_EQ(acc.value(1, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Portfoye Giris"));

    const DbResult entries = select(QStringLiteral("SELECT * FROM CEKSENET ORDER BY IDCEKSENET"));
    const DbResult moves = select(QStringLiteral("SELECT * FROM CEKSENETHAREKET ORDER BY IDCEKSENETHAREKET"));
    ASSERT_EQ(entries.rowCount(), 2);
    ASSERT_EQ(moves.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(entries.value(r, QStringLiteral("IDCARIHAREKET")).toInt(),
                  acc.value(r + 1, QStringLiteral("IDCARIHAREKET")).toInt());
        EXPECT_EQ(entries.value(r, QStringLiteral("IDCEKSENETONCEKI")).toInt(),
                  moves.value(r, QStringLiteral("IDCEKSENETHAREKET")).toInt());
        // The cheque's account row points at its portfolio movement.
        EXPECT_EQ(acc.value(r + 1, QStringLiteral("IDCEKSENETHAREKET")).toInt(),
                  moves.value(r, QStringLiteral("IDCEKSENETHAREKET")).toInt());
        EXPECT_EQ(entries.value(r, QStringLiteral("DURUMU")).toString(), QStringLiteral("Portfoyde"));
        EXPECT_EQ(entries.value(r, QStringLiteral("MUSTERIBANKA")).toString(), QStringLiteral("Ziraat"));
        EXPECT_EQ(entries.value(r, QStringLiteral("VADETARIHI")).toDate(), QDate(2027, 2, 1));
        EXPECT_EQ(moves.value(r, QStringLiteral("IDISLEM")).toInt(), 8);
        EXPECT_EQ(moves.value(r, QStringLiteral("OZELKOD1")).toString(), QStringLiteral("Mehmet Öztürk"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 1")), 1);

    // The same collection again writes nothing.
    s.SetPosition(0);
    dm->ReadCariIslem(0, s);
    EXPECT_EQ(newAccountRows().rowCount(), 3);
    EXPECT_EQ(rows("CEKSENET"), 2);
}

TEST_F(Collections, CardsAreBookedWithTheBankOfTheirTextOrNone)
{
    dm->FPrimType = 0; // bonus from sales only: no column on a collection
    TStream s;
    s.WriteRecord(collectionHeader(2, 300));
    s.WriteRecord(payment(3, 100));
    s.WriteRecord(payment(3, 200));
    s.WriteRecord(card(u"Bilinmeyen Banka", 100));
    s.WriteRecord(card(u"Ziraat Bankası", 200));
    s.SetPosition(0);
    dm->ReadCariIslem(0, s);

    const DbResult cards = select(QStringLiteral("SELECT * FROM KREDIKARTIHAREKET ORDER BY IDKREDIKARTI"));
    ASSERT_EQ(cards.rowCount(), 2);
    EXPECT_EQ(cards.value(0, QStringLiteral("IDBANKA")).toInt(), 0);
    EXPECT_EQ(cards.value(0, QStringLiteral("IDISLEM")).toInt(), 2);
    EXPECT_EQ(cards.value(1, QStringLiteral("IDBANKA")).toInt(), 1);
    EXPECT_EQ(cards.value(1, QStringLiteral("IDISLEM")).toInt(), 31);
    const DbResult acc = newAccountRows();
    ASSERT_EQ(acc.rowCount(), 2);
    EXPECT_EQ(acc.value(0, QStringLiteral("IDISLEM")).toInt(), 2);
    EXPECT_EQ(acc.value(1, QStringLiteral("IDISLEM")).toInt(), 31);
    EXPECT_EQ(cards.value(1, QStringLiteral("IDCARIHAREKET")).toInt(), acc.value(1, QStringLiteral("IDCARIHAREKET")).toInt());
    EXPECT_TRUE(acc.isNull(0, QStringLiteral("PRIM")));
    EXPECT_TRUE(acc.isNull(0, QStringLiteral("IDCEKSENETHAREKET")));
}

TEST_F(Collections, AHeaderWithoutAPositiveTotalWritesNothing)
{
    for (const double total : {0.0, -5.0}) {
        TStream s;
        s.WriteRecord(collectionHeader(1, total));
        s.WriteRecord(payment(0, 50));
        s.SetPosition(0);
        dm->ReadCariIslem(0, s);
    }
    EXPECT_EQ(newAccountRows().rowCount(), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
}

TEST_F(Collections, BankTransfersAreNumberedFromTheFirst)
{
    dm->FPrimType = 1; // bonus from collections only: no column on a transfer
    for (int n = 0; n < 2; ++n) {
        TStream s = streamOf(bankTransfer(20 + n, 500 + n));
        dm->ReadGelenHavale(s);
        if (n == 0) {
            s.SetPosition(0);
            dm->ReadGelenHavale(s); // a copy: nothing more
        }
    }
    const DbResult bank = select(QStringLiteral("SELECT * FROM BANKAHAREKETLERI ORDER BY IDBANKAHAREKET"));
    ASSERT_EQ(bank.rowCount(), 2);
    EXPECT_EQ(bank.value(0, QStringLiteral("BELGENO")).toString(), QStringLiteral("B00000001"));
    EXPECT_EQ(bank.value(1, QStringLiteral("BELGENO")).toString(), QStringLiteral("B00000002"));
    EXPECT_EQ(bank.value(0, QStringLiteral("BORC")).toDouble(), 500);
    EXPECT_EQ(bank.value(0, QStringLiteral("OZELKOD1")).toString(), QStringLiteral("Mehmet Öztürk"));
    const DbResult acc = newAccountRows();
    ASSERT_EQ(acc.rowCount(), 2);
    EXPECT_EQ(acc.value(0, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("( Havale Giren ) ZB\\Fatura ödemesi"));
    EXPECT_EQ(acc.value(0, QStringLiteral("IDBANKAHAREKET")).toInt(), bank.value(0, QStringLiteral("IDBANKAHAREKET")).toInt());
    EXPECT_EQ(acc.value(0, QStringLiteral("IDISLEM")).toInt(), 10);
    EXPECT_EQ(acc.value(0, QStringLiteral("ALACAK")).toDouble(), 500);
    EXPECT_EQ(acc.value(0, QStringLiteral("OZELKOD5")).toString(), QStringLiteral("BANKA"));
    EXPECT_TRUE(acc.isNull(0, QStringLiteral("PRIM")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 39")), 2);
}

TEST_F(Collections, ATransferOfThreeLinesWritesSixRowsEachTimeItIsSent)
{
    TStream s;
    s.WriteRecord(transferHeader());
    for (int n = 0; n < 3; ++n) {
        TDepoHareketSatirRec l{};
        l.STOKID = n == 2 ? 2 : 1;
        l.BIRIMID = n == 2 ? 3 : 1;
        l.MIKTAR = n + 1;
        l.KDV = 18;
        StrToShortWideArray(u"ADET", l.BIRIM);
        s.WriteRecord(l);
    }
    s.SetPosition(0);
    dm->ReadDepoHareket(dhtDepoHareket, s);

    const DbResult moved = select(QStringLiteral("SELECT * FROM STOKHAREKET WHERE DEPOTRANSFER = 1 ORDER BY IDSTOKHAREKET"));
    ASSERT_EQ(moved.rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        const bool incoming = r % 2 == 0;
        EXPECT_EQ(moved.value(r, QStringLiteral("DEPOTRANSFERNO")).toInt(), 1);
        EXPECT_EQ(moved.value(r, QStringLiteral("IDDEPO")).toInt(), incoming ? 2 : 1);
        EXPECT_EQ(moved.value(r, QStringLiteral("GIREN")).toDouble(), incoming ? r / 2 + 1 : 0);
        EXPECT_EQ(moved.value(r, QStringLiteral("CIKAN")).toDouble(), incoming ? 0 : r / 2 + 1);
        EXPECT_EQ(moved.value(r, QStringLiteral("ACIKLAMA")).toString(),
                  incoming ? QStringLiteral("( MERKEZ ) Depodan Transfer Gelen Miktar")
                           : QStringLiteral("( ARAÇ1 ) Depoya Transfer Edilen Miktar"));
        EXPECT_EQ(moved.value(r, QStringLiteral("BIRIM")).toString(), QStringLiteral("ADET"));
    }
    // Product 1 has two ADET rows and two ADET barcodes: one of each is taken.
    EXPECT_EQ(moved.value(0, QStringLiteral("BARKODAGIRLIK")).toString(), QStringLiteral("8690001000011"));
    EXPECT_EQ(moved.value(0, QStringLiteral("BIRIM2CARPAN")).toDouble(), 1);
    EXPECT_EQ(moved.value(0, QStringLiteral("TAKIPALISFIYATI")).toDouble(), 60);

    // No duplicate test and no log row, with CHECKBELGE on or off: delivered
    // again, the transfer writes six more rows under the next number.
    for (const bool checkBelge : {true, false}) {
        dm->FCheckBelge = checkBelge;
        s.SetPosition(0);
        dm->ReadDepoHareket(dhtDepoHareket, s);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1")), 18);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT DEPOTRANSFERNO) FROM STOKHAREKET WHERE DEPOTRANSFER = 1")), 3);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
}

TEST_F(Collections, EachDocumentIsOneTransactionWithItsLookUps)
{
    // Bonus on collections and transfers, so that the exemption is asked too.
    dm->FPrimType = 2;
    dm->FPrimDisiCariField = QStringLiteral("OZELKOD3");
    dm->FPrimDisiCariValue = QStringLiteral("MARKET");
    // Cash, a cheque and a card: the salesman's name, the cheque's three
    // keys, the card's bank, operation and key.
    TStream collection = stream(collectionHeader(3, 350), payment(0, 50), payment(1, 100), payment(3, 200),
                                cheque(u"CK1", 100), card(u"Ziraat Bankası", 200));
    // An incoming bank transfer: the bank's code, the next number, the
    // salesman's name and the movement's key.
    TStream incoming = streamOf(bankTransfer(20, 500));
    // A warehouse transfer of one line: its transfer number.
    TDepoHareketSatirRec l{};
    l.STOKID = 1;
    l.BIRIMID = 1;
    l.MIKTAR = 1;
    StrToShortWideArray(u"ADET", l.BIRIM);
    TStream transfer = stream(transferHeader(), l);

    struct Case {
        const char *name;
        std::function<void()> import;
        const char *written; // the rows the document adds
        qint64 rows[2];      // after the first and the second round
    };
    const Case cases[] = {
        {"collection", [&] { collection.SetPosition(0), dm->ReadCariIslem(0, collection); },
         "SELECT COUNT(*) FROM CARIHAREKETLER WHERE OZELKOD5 = 'KORVANE TAHSİLAT'", {3, 3}},
        {"bank transfer", [&] { incoming.SetPosition(0), dm->ReadGelenHavale(incoming); },
         "SELECT COUNT(*) FROM BANKAHAREKETLERI", {1, 1}},
        {"warehouse transfer", [&] { transfer.SetPosition(0), dm->ReadDepoHareket(dhtDepoHareket, transfer); },
         "SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1", {2, 4}},
    };
    // Sent twice: the second time the duplicate test alone, except for the
    // warehouse transfer, which is never tested.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            EXPECT_EQ(transactionsDuring(c.import), 1) << c.name << " " << round;
            EXPECT_EQ(count(QString::fromUtf8(c.written)), c.rows[round]) << c.name << " " << round;
            EXPECT_FALSE(db().inTransaction()) << c.name;
        }
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);
    EXPECT_EQ(rows("CEKSENET"), 1);
    EXPECT_EQ(rows("KREDIKARTIHAREKET"), 1);
}

TEST_F(Collections, TheErpLookupFindsAnAccountRowByKindAndTime)
{
    const TDateTime at = dt(QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));
    EXPECT_TRUE(dm->checkKVBelgeExist(12, 0, 0, at, 0, QString()));  // sales, IDISLEM 4
    EXPECT_FALSE(dm->checkKVBelgeExist(13, 0, 0, at, 0, QString())); // purchases, IDISLEM 5
    EXPECT_FALSE(dm->checkKVBelgeExist(43, 0, 0, at, 0, QString()));
    EXPECT_TRUE(dm->checkKVBelgeExist(1, 0, 0, dt(QDateTime(QDate(2026, 12, 3), QTime(9, 30, 0))), 0, QString()));
}

// The stock of a refused transfer never moves: the transport must hear of it,
// or the handheld takes it for sent and never sends it again. It comes again,
// so nothing of it is left to run: no copy of the import's own, and the
// engine's error file a record.
TEST_F(Collections, ARefusedTransferIsRaisedWithNothingOfItLeftToRun)
{
    refuse("STOKHAREKET", "NEW.IDSTOK = 2 AND NEW.DEPOTRANSFER = 1", "Stok 2 depolar arasi tasinamaz");
    // Two lines go in before the third is refused.
    TStream s = stream(transferHeader(), transferLine(1, 1, 1), transferLine(1, 1, 2), transferLine(2, 3, 3));
    try {
        dm->ReadDepoHareket(dhtDepoHareket, s);
        ADD_FAILURE() << "the refused transfer returned as if booked";
    } catch (const KvError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Stok 2 depolar arasi tasinamaz"))) << e.message();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1")), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
    EXPECT_EQ(filesUnder(QStringLiteral("HATA")).filter(QStringLiteral("/5_")), QStringList()) << files().join(u' ');
    const QStringList records = filesUnder(QStringLiteral("HATA"));
    ASSERT_FALSE(records.isEmpty()) << "the engine keeps what failed";
    for (const QString &f : records) {
        const QString record = QString::fromUtf8(home.read(f));
        EXPECT_TRUE(record.contains(QLatin1String("Stok 2 depolar arasi tasinamaz"))) << record;
        EXPECT_EQ(testkit::runnableLines(record), QStringList()) << record;
    }
}

// Two loads of one salesman from two warehouses within one minute, both
// without prices (total 0): two transfers, both booked, neither tested nor
// logged.
TEST_F(Collections, TwoTransfersOfOneSalesmanInOneMinuteAreBothBooked)
{
    ASSERT_TRUE(dm->FCheckBelge);
    TDepoHareketBaslikRec fromCentre = transferHeader(); // 1 -> 2
    TDepoHareketBaslikRec fromVan = transferHeader();
    fromVan.DEPOID = 2;
    fromVan.GIRDEPOID = 1;
    fromVan.KAYITTARIHI = dt(QDateTime(kDay, QTime(16, 0, 40)));
    ASSERT_EQ(fromCentre.TUTARI, 0);
    ASSERT_EQ(fromVan.TUTARI, 0);
    TStream first = stream(fromCentre, transferLine(1, 1, 4));
    TStream second = stream(fromVan, transferLine(2, 3, 6));
    dm->ReadDepoHareket(dhtDepoHareket, first);
    dm->ReadDepoHareket(dhtDepoHareket, second);

    const DbResult moved =
        select(QStringLiteral("SELECT IDSTOK, IDDEPO, GIREN, CIKAN FROM STOKHAREKET WHERE DEPOTRANSFER = 1 "
                              "ORDER BY IDSTOKHAREKET"));
    ASSERT_EQ(moved.rowCount(), 4);
    const int expected[4][4] = {{1, 2, 4, 0}, {1, 1, 0, 4}, {2, 1, 6, 0}, {2, 2, 0, 6}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(moved.value(r, c).toDouble(), expected[r][c]) << r << " " << c;
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
    EXPECT_TRUE(files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << files().join(u' ');
}

// Operators look a document's scripts up by these names.
TEST_F(Collections, BankTransferStatementsAreKeptUnderTheirOwnNames)
{
    TStream s = streamOf(bankTransfer(20, 500));
    dm->ReadGelenHavale(s);
    ASSERT_EQ(filesUnder(QStringLiteral("RUN")),
              (QStringList{"SQL/RUN/20261217/5_140509_BANKAHAREKET.SQL", "SQL/RUN/20261217/5_140509_CARIHAREKET.SQL"}));
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("SQL/RUN/20261217/5_140509_BANKAHAREKET.SQL")))
                    .startsWith(QLatin1String("INSERT INTO BANKAHAREKETLERI")));
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("SQL/RUN/20261217/5_140509_CARIHAREKET.SQL")))
                    .startsWith(QLatin1String("INSERT INTO CARIHAREKETLER")));

    // The account row refused: both statements filed, each under its own
    // name, and not raised.
    refuse("CARIHAREKETLER", "NEW.IDISLEM = 10", "Havale hesabi kapali");
    TStream refused = streamOf(bankTransfer(21, 600));
    ASSERT_NO_THROW(dm->ReadGelenHavale(refused));
    EXPECT_EQ(rows("BANKAHAREKETLERI"), 1);
    EXPECT_EQ(filesUnder(QStringLiteral("HATA")).filter(QStringLiteral("/5_")),
              (QStringList{"SQL/HATA/20261217/5_140509_BANKAHAREKET.SQL", "SQL/HATA/20261217/5_140509_CARIHAREKET.SQL"}));
    const QString filed = QString::fromUtf8(home.read(QStringLiteral("SQL/HATA/20261217/5_140509_CARIHAREKET.SQL")));
    EXPECT_TRUE(filed.startsWith(QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- "))) << filed;
    EXPECT_TRUE(filed.contains(QLatin1String("Havale hesabi kapali"))) << filed;
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("SQL/HATA/20261217/5_140509_BANKAHAREKET.SQL")))
                    .startsWith(QLatin1String("INSERT INTO BANKAHAREKETLERI")));
}

// A cheque's three statements are kept in the program folder under fixed
// names, the next cheque's replacing them; a note's and the transfer's are
// kept nowhere; cash lines keep their archive copy.
TEST_F(Collections, ChequeCopiesLieInTheProgramFolderUnderFixedNames)
{
    TSenetRec note{};
    StrToWideArray(u"SN1", note.BELGENO);
    note.TUTARI = 25;
    note.VADE = dt(QDateTime(QDate(2027, 3, 1), QTime(0, 0)));
    TStream s = stream(collectionHeader(4, 375), payment(0, 50), payment(1, 100), payment(1, 200), payment(2, 25),
                       cheque(u"CK1", 100), cheque(u"CK2", 200), note);
    dm->ReadCariIslem(0, s);
    ASSERT_EQ(rows("CEKSENET"), 3);

    const struct {
        const char *file, *table;
    } fixed[] = {{"_CEK_CARIHAREKETLER.SQL", "INSERT INTO CARIHAREKETLER"},
                 {"_CEKSENET.SQL", "INSERT INTO CEKSENET("},
                 {"_CEK_CEKSENETHAREKET.SQL", "INSERT INTO CEKSENETHAREKET"}};
    for (const auto &f : fixed) {
        const QString text = QString::fromUtf8(home.read(QLatin1String(f.file)));
        EXPECT_TRUE(text.startsWith(QLatin1String(f.table))) << f.file << ": " << text;
        EXPECT_TRUE(text.contains(QLatin1String("'CK2'"))) << f.file << ": the last cheque's";
        EXPECT_FALSE(text.contains(QLatin1String("'CK1'"))) << f.file;
        EXPECT_FALSE(text.contains(QLatin1String("'SN1'"))) << f.file;
    }
    // The cash line alone in the archive.
    const QStringList run = filesUnder(QStringLiteral("RUN"));
    ASSERT_EQ(run, QStringList{"SQL/RUN/20261217/5_140509.SQL"});
    EXPECT_TRUE(QString::fromUtf8(home.read(run.first())).contains(QLatin1String("50.0000")));

    // A transfer keeps no copy.
    TStream transfer = stream(transferHeader(), transferLine(1, 1, 1));
    dm->ReadDepoHareket(dhtDepoHareket, transfer);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1")), 2);
    EXPECT_EQ(filesUnder(QStringLiteral("RUN")), run);
}

// A duplicate-log row the server refuses: for an invoice, an order, a
// collection and a bank transfer the error reaches the caller (the engine has
// filed its own error file), for a visit it is filed and not raised; either
// way nothing of the document stays.
TEST_F(Collections, ALogRowThatCannotBeWrittenRaisesExceptForActivities)
{
    refuse("TBLKVONLINEDATA", "NEW.PERSONEL = 5", "Kayit defteri kilitli");
    TFaturaBaslikRec invoice{};
    invoice.CARIID = 1;
    invoice.PERSONELID = 5;
    invoice.TUTARI = 10;
    invoice.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    invoice.KAYITTARIHI = dt(QDateTime(kDay, QTime(10, 0, 0)));
    TFaturaSatirRec line{};
    line.STOKID = 1;
    line.BIRIMID = 1;
    line.MIKTARI = 1;
    line.FIYATI = 10;
    StrToShortWideArray(u"ADET", line.BIRIM);
    TZiyaretRec visit{};
    visit.PERSONEL = 5;
    visit.CARIID = 1;
    visit.TARIH = dt(QDateTime(kDay, QTime(10, 5, 0)));
    StrToWideArray(u"Ziyaret notu", visit.ACIKLAMA);
    TStream sale = stream(invoice, line), order = stream(invoice, line);
    TStream collection = stream(collectionHeader(1, 50), payment(0, 50));
    TStream incoming = streamOf(bankTransfer(20, 500));
    TStream call = streamOf(visit);

    struct Case {
        const char *name;
        std::function<void()> import;
        bool raises;
    };
    const Case cases[] = {
        {"sales invoice", [&] { dm->ReadFatura(ftSatis, sale); }, true},
        {"order", [&] { dm->ReadFatura(ftAlinanSiparis, order); }, true},
        {"collection", [&] { dm->ReadCariIslem(0, collection); }, true},
        {"bank transfer", [&] { dm->ReadGelenHavale(incoming); }, true},
        {"visit", [&] { dm->ReadZiyaret(call); }, false},
    };
    for (const Case &c : cases) {
        const qsizetype copiesBefore = files().filter(QStringLiteral("/HATA/")).filter(QStringLiteral("/5_")).size();
        QString message;
        try {
            c.import();
        } catch (const KvError &e) {
            message = e.message();
        }
        EXPECT_EQ(message.contains(QLatin1String("Kayit defteri kilitli")), c.raises) << c.name << ": " << message;
        EXPECT_EQ(files().filter(QStringLiteral("/HATA/")).filter(QStringLiteral("/5_")).size() - copiesBefore,
                  c.raises ? 0 : 1)
            << c.name << ": " << files().join(u' ');
        EXPECT_FALSE(db().inTransaction()) << c.name;
    }
    EXPECT_EQ(rows("ALISSATIS"), 0);
    EXPECT_EQ(rows("BANKAHAREKETLERI"), 0);
    EXPECT_EQ(rows("TBLKVZIYARET"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDCARIHAREKET > 4")), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
}

// A statement the ERP refuses while a copy cannot be written either, the
// archive copy that runs or the failure copy for the operator: the user is
// told both, the server's reason and the file's, and nothing of the document
// stays, its log row included: it is not filed, so it must come again.
TEST_F(Collections, ARefusedStatementWhoseCopyCannotBeWrittenReportsBothReasons)
{
    refuse("CARIHAREKETLER", "NEW.IDISLEM = 10", "Havale hesabi kapali");
    for (const char *folder : {"SQL/RUN", "SQL/HATA"}) {
        SCOPED_TRACE(folder);
        // Today's folder is one where no file can be made, even by the
        // system's administrator.
        const QString today = home.file(QLatin1String(folder) + QStringLiteral("/20261217"));
        ASSERT_TRUE(QDir().mkpath(home.file(QLatin1String(folder))));
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), today));
        TStream s = streamOf(bankTransfer(20, 500));
        QString message;
        try {
            dm->ReadGelenHavale(s);
            ADD_FAILURE() << "returned as if booked";
        } catch (const KvError &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QLatin1String("Havale hesabi kapali"))) << message;
        EXPECT_TRUE(message.contains(QStringLiteral("Dosya yazılamadı"))) << message;
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(rows("BANKAHAREKETLERI"), 0);
        EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
        ASSERT_TRUE(QFile::remove(today));
    }
}
