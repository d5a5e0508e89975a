// The 4M1A collection, bank-transfer and transfer imports against a fresh
// fixture database.
#include "Connected4m1A.h"

#include "ConnectorRecords.h"
#include "FixedText.h"
#include "HandheldDocuments.h"
#include "IncomingRecords.h"

using namespace fourm1atest;
using testkit::documents::stream;

namespace {
const QDate kDay(2026, 12, 16);

TCariIslemBaslikRec collectionHeader(int lines, double total, int minute = 10)
{
    TCariIslemBaslikRec h{};
    h.lineCount = lines;
    StrToWideArray(u"Tahsilat notu", h.ACIKLAMA);
    StrToWideArray(u"T-7", h.BELGENO);
    h.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    h.CARIID = 1;
    h.PERSONELID = 5;
    h.TUTAR = total;
    StrToWideArray(u"handheld name", h.OZELKOD1);
    StrToWideArray(u"OK2", h.OZELKOD2);
    StrToWideArray(u"OK3", h.OZELKOD3);
    StrToWideArray(u"OK4", h.OZELKOD4);
    StrToWideArray(u"OK5", h.ISLEMOZELKOD);
    h.KAYITTARIHI = dt(QDateTime(kDay, QTime(9, minute, 30)));
    h.KASAID = 1;
    return h;
}

TCariIslemSatirRec payment(int kind, double amount)
{
    TCariIslemSatirRec l{};
    l.lineKind = kind;
    l.TUTAR = amount;
    return l;
}

TCekRec cheque(const char16_t *no, double amount)
{
    TCekRec c{};
    StrToWideArray(u"Ziraat", c.BANKA);
    StrToWideArray(u"Şişli", c.SUBE);
    StrToWideArray(u"HS-1", c.HESAPNO);
    StrToWideArray(no, c.BELGENO);
    c.TUTARI = amount;
    c.VADE = dt(QDateTime(QDate(2027, 2, 1), QTime(0, 0)));
    return c;
}

TVisaTahsilatRec card(const char16_t *bank, double amount)
{
    TVisaTahsilatRec v{};
    StrToWideArray(bank, v.BANKAKODU);
    v.TUTARI = amount;
    return v;
}

TGelenHavaleRec bankTransfer(int minute, double amount)
{
    TGelenHavaleRec t{};
    t.CARIID = 1;
    t.PERSONELID = 5;
    t.BANKA = 1;
    t.TARIH = dt(QDateTime(kDay, QTime(11, minute, 0)));
    StrToWideArray(u"Fatura ödemesi", t.ACIKLAMA);
    t.TUTAR = amount;
    return t;
}

// From warehouse 1 to warehouse 2.
TDepoHareketBaslikRec transferHeader()
{
    TDepoHareketBaslikRec h{};
    h.TARIH = dt(QDateTime(kDay, QTime(0, 0)));
    h.DEPOID = 1;
    h.GIRDEPOID = 2;
    h.PERSONELID = 5;
    h.KAYITTARIHI = dt(QDateTime(kDay, QTime(16, 0, 0)));
    return h;
}

class Collections : public Connected4m1A {
protected:
    // Cash rows take their key inside their statement, after the keys drawn
    // for cheques and cards: the rows are ordered by kind and amount.
    DbResult newAccountRows()
    {
        return select(
            QStringLiteral("SELECT * FROM CARIHAREKETLER WHERE IDCARIHAREKET > 4 ORDER BY IDISLEM, ALACAK"));
    }
    qint64 rows(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }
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

TEST_F(Collections, ATransferOfThreeLinesWritesSixRowsOnce)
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
    s.SetPosition(0);
    dm->ReadDepoHareket(dhtDepoHareket, s); // delivered again: the stock moves once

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
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 18")), 1);
    // The salesman, the record time and the total; no customer (a warehouse
    // is none, and the region control counts every row's customer as visited).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 18 AND PERSONEL = 5 AND CARIID = 0 "
                                   "AND TUTAR = 0 AND TARIH = '2026-12-16 16:00:00' AND ISTIYOR = 0")),
              1);

    // Without CHECKBELGE nothing is asked and nothing logged: delivered again,
    // the transfer moves the stock again.
    dm->FCheckBelge = false;
    s.SetPosition(0);
    dm->ReadDepoHareket(dhtDepoHareket, s);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1")), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 18")), 1);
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
        qint64 rows;
    };
    const Case cases[] = {
        {"collection", [&] { collection.SetPosition(0), dm->ReadCariIslem(0, collection); },
         "SELECT COUNT(*) FROM CARIHAREKETLER WHERE OZELKOD5 = 'KORVANE TAHSİLAT'", 3},
        {"bank transfer", [&] { incoming.SetPosition(0), dm->ReadGelenHavale(incoming); },
         "SELECT COUNT(*) FROM BANKAHAREKETLERI", 1},
        {"warehouse transfer", [&] { transfer.SetPosition(0), dm->ReadDepoHareket(dhtDepoHareket, transfer); },
         "SELECT COUNT(*) FROM STOKHAREKET WHERE DEPOTRANSFER = 1", 2},
    };
    // Sent twice: the second time the duplicate test alone.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            EXPECT_EQ(transactionsDuring(c.import), 1) << c.name << " " << round;
            EXPECT_EQ(count(QString::fromUtf8(c.written)), c.rows) << c.name << " " << round;
            EXPECT_FALSE(db().inTransaction()) << c.name;
        }
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 3);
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
