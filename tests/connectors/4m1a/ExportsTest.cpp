// The 4M1A connection and master-data exports against a fresh fixture
// database: every record compared byte for byte with the record built here.
#include "Connected4m1A.h"

#include "ConnectorRecords.h"
#include "FixedText.h"
#include "OutgoingRecords.h"
#include "RecordErrors.h"

#include <cstring>

using namespace fourm1atest;

namespace {
// The offset of the first byte where two streams differ, or -1: a failure
// then names the field's place in the record.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    // Only the shared length is walked, so neither stream is read past its end when one holds
    // fewer records than the other.
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k])
            return k;
    // When all shared bytes agree, the streams part where the shorter one ends. Two records
    // against three of the same type give 2 * sizeof(record), so an offset that is a whole
    // multiple of the record size can mean a missing or surplus record.
    return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

// A failure prints one offset instead of two binary dumps. Divided by the record size it gives the
// index of the record, and the remainder is the place inside that record.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(firstDifference(actual, expected), -1)

// The raw memory is copied, so fields a test never sets and the unused tails of text fields take
// part in the comparison too. The expected records therefore start from {} before anything is
// filled in.
template <class R>
QByteArray bytesOf(const std::vector<R> &records)
{
    QByteArray b;
    for (const R &r : records)
        b.append(reinterpret_cast<const char *>(&r), sizeof(R));
    return b;
}

TDateTime today()
{
    // Midnight of the machine's current date: the records that use it carry a day without a time.
    // The cash desk further down expects kNow instead.
    return dt(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// Customer 1 of the fixture, as the handheld receives it.
TCariRec customerOne()
{
    TCariRec r{};
    StrToShortWideArray(u"C001", r.FIRMAKODU);
    StrToWideArray(u"Şişli Gıda Ltd. Şti.", r.FIRMAADI);
    StrToWideArray(u"Şişli Gıda Ltd. Şti.", r.FIRMAUNVANI);
    StrToShortWideArray(u"Ayşe Yılmaz", r.YETKILI);
    r.FIRMATIPI = 2;
    r.KAYITTARIHI = today();
    // Debits less credits: 300 - 120 - 10 + 7 = 177. These are the four amounts the statement test
    // below expects for customer 1, so a change to the fixture's account rows has to be followed
    // in both places.
    r.BAKIYE = r.TLBAKIYE = 300 - 120 - 10 + 7;
    StrToShortWideArray(u"Şişli", r.VERGIDAIRESI);
    StrToShortWideArray(u"1234567890", r.VERGINO);
    StrToShortWideArray(u"BÖLGE1", r.KOD1);
    StrToShortWideArray(u"MARKET", r.KOD2);
    StrToShortWideArray(u"K3", r.KOD3);
    StrToShortWideArray(u"K4", r.KOD4);
    StrToShortWideArray(u"info@sisli.example", r.EMAIL);
    StrToShortWideArray(u"www.sisli.example", r.URL);
    StrToShortWideArray(u"0212 111 11 11", r.TELEFON1);
    StrToShortWideArray(u"0212 111 11 12", r.TELEFON2);
    StrToShortWideArray(u"0532 111 11 11", r.TELEFON3);
    StrToShortWideArray(u"0212 111 11 13", r.FAKS);
    r.RISKLIMITI = 5000;
    // The two discounts travel as text, unlike the risk limit above them, so the way the number is
    // formatted matters: 5 has to arrive as "5".
    StrToShortWideArray(u"5", r.SATISISKONTO);
    StrToShortWideArray(u"2", r.ALISISKONTO);
    r.KARTNO = 1;
    r.OPSIYONGUN = 30;
    StrToShortWideArray(u"İstanbul", r.SEHIR);
    StrToShortWideArray(u"Şişli", r.ILCE);
    r.FIYATGRUBU = 1;
    // Street, district and city are run together without a separator, which is why the words touch
    // here.
    StrToShortWideArray(u"Halaskargazi Cd. 10Şişliİstanbul", r.ADRES);
    return r;
}

// Builds a customer that has little more than a name. Balance, discounts, codes and phone numbers
// stay zero or empty, so the comparison also fails if the export puts something into a field for
// which the customer has no value.
TCariRec plainCustomer(int id, const char16_t *code, const char16_t *name, const char16_t *address,
                       const char16_t *city, int priceGroup)
{
    TCariRec r{};
    StrToShortWideArray(code, r.FIRMAKODU);
    StrToWideArray(name, r.FIRMAADI);
    StrToWideArray(name, r.FIRMAUNVANI);
    r.FIRMATIPI = 2;
    r.KAYITTARIHI = today();
    r.KARTNO = id;
    StrToShortWideArray(city, r.SEHIR);
    r.FIYATGRUBU = priceGroup;
    StrToShortWideArray(address, r.ADRES);
    return r;
}

class Exports : public Connected4m1A {
protected:
    // A page size of two makes three customers and four units need a second page, which the paging
    // tests depend on. VENDORLIB is there for the connection test, which looks for its value and
    // its log line.
    QByteArray extraSettings() const override { return "MAXSENDRECORD=2\r\nVENDORLIB=/opt/firebird/lib/libfbclient.so\r\n"; }
};
} // namespace

TEST_F(Exports, ConnectsThroughTheServerAndCreatesTheExtraTablesWithoutPrefix)
{
    // The fixture has connected before a test body starts. The test stops here if it has not,
    // since the lines below query that connection.
    ASSERT_NE(dm->conn(), nullptr);
    EXPECT_EQ(db().serverType(), ssFirebird);
    EXPECT_EQ(dm->GetTablePrefix(true, true), QString());
    const QStringList tables = db().tables();
    for (const char *t : {"TBLKVONLINEDATA", "TBLKVZIYARET", "TBLGPSDATA", "TBLLOG", "TBLPRIMODEME"})
        EXPECT_TRUE(tables.contains(QLatin1String(t), Qt::CaseInsensitive)) << t;
    // The client library is the driver's own: the setting is read and said to be unused.
    EXPECT_EQ(dm->VendorLib(), QStringLiteral("/opt/firebird/lib/libfbclient.so"));
    // An assertion rather than an expectation, because first() on the next line needs a list that
    // is not empty. It also pins that the setting is reported once.
    ASSERT_EQ(logLines.filter(QStringLiteral("VENDORLIB")).size(), 1);
    EXPECT_TRUE(logLines.filter(QStringLiteral("VENDORLIB")).first().contains(QStringLiteral("kullanılmıyor")));
}

TEST_F(Exports, AnEmptyDatabaseNameLeavesTheConnectionClosed)
{
    // The connection opened by the fixture is still there at this point, so ConnectToDB has to
    // drop it and not merely decline to open a new one. An export called afterwards raises instead
    // of sending an empty answer.
    dm->FDatabaseName.clear();
    dm->ConnectToDB();
    EXPECT_EQ(dm->conn(), nullptr);
    TStream s;
    EXPECT_THROW(dm->StartSend(s), KvDatabaseError);
}

TEST_F(Exports, StartSendCountsWhatTheExportsSend)
{
    TStream s;
    dm->StartSend(s);
    TStartSendRec expected{};
    expected.CARI = 3;      // a salesman's own account and a closed one are left out
    expected.STOK = 2;      // the passive product is left out
    expected.PICTURE = 0;
    // The passive product's unit 4 is included in this count: the unit test below receives four
    // records, units 1, 2, 3 and 5, while 5 is expected here.
    expected.BIRIM = 5;
    expected.PERSONEL = 2;
    expected.DEPO = 2;
    expected.KASA = 1;
    expected.BANKA = 2;
    expected.flagCodes = 3; // no BAYRAKKOD.TXT
    // Taken from the module itself, so this test does not fix the number of designs; it only
    // requires StartSend to report the same one.
    expected.designs = dm->readDizaynCount();
    expected.connectorFlag = 1;
    EXPECT_BYTES(s.ToByteArray(), bytesOf(std::vector<TStartSendRec>{expected}));

    // Written between two calls on the same connection: the second StartSend has to look at the
    // file again. Its five lines replace the count of 3 that holds without the file, and all other
    // counts stay as they were.
    home.write(QStringLiteral("bayrakkod.txt"), "21\r\n22\r\n23\r\n24\r\n25\r\n");
    TStream again;
    dm->StartSend(again);
    expected.flagCodes = 5;
    EXPECT_BYTES(again.ToByteArray(), bytesOf(std::vector<TStartSendRec>{expected}));
}

TEST_F(Exports, CustomersArePagedByKeyWithTheirPriceGroup)
{
    // The pages below are laid out for two records each, so with another page size their failures
    // would say nothing about the export.
    ASSERT_EQ(dm->MAXSENDRECCOUNT, 2);
    TStream first;
    dm->CreateCariStream(first, QStringLiteral("0"));
    EXPECT_EQ(first.Position(), 0);
    // Price setting '0' gives group 1, '3' gives 3, anything else 1; a null
    // address part becomes one blank.
    EXPECT_BYTES(first.ToByteArray(),
              bytesOf(std::vector<TCariRec>{customerOne(),
                                            plainCustomer(2, u"C002", u"Çankaya Bakkal", u"  Ankara", u"Ankara", 3)}));
    TStream second;
    // The key is the KARTNO of the last customer received and is itself excluded: 0 gives
    // customers 1 and 2, 2 gives customer 3.
    dm->CreateCariStream(second, QStringLiteral("2"));
    EXPECT_BYTES(second.ToByteArray(),
              bytesOf(std::vector<TCariRec>{plainCustomer(3, u"C003", u"Ege Market", u"   ", u"", 1)}));
    TStream last;
    // An empty stream marks the end of the paging. Nothing after key 3 also shows that the
    // salesman's own account, number 4, is held back.
    dm->CreateCariStream(last, QStringLiteral("3"));
    EXPECT_EQ(last.Size(), 0);
}

TEST_F(Exports, APagingKeyThatIsNoIntegerBuildsNoStatement)
{
    TStream s;
    // The key arrives as text from the handheld and must be an integer as a whole: a valid number
    // with something behind it is refused just like an empty string. All three calls share one
    // stream, which has to be still empty at the end.
    EXPECT_THROW(dm->CreateCariStream(s, QStringLiteral("0 OR 1=1")), KvHandheldKeyError);
    EXPECT_THROW(dm->CreateStokStream(s, QStringLiteral("1;")), KvHandheldKeyError);
    EXPECT_THROW(dm->CreateBirimStream(s, QString()), KvHandheldKeyError);
    EXPECT_EQ(s.Size(), 0);
}

TEST_F(Exports, ProductsCarryTheirBalanceAsInOrOut)
{
    TStream s;
    dm->CreateStokStream(s, QStringLiteral("0"));
    std::vector<TStokRec> expected(2);
    for (TStokRec &r : expected) {
        r = TStokRec{};
        // The registration date and the four price dates share one value; the loop sets them for
        // both products before their own fields are filled.
        r.KAYITTARIHI = r.SATF1DTARIH = r.SATF2DTARIH = r.SATF3DTARIH = r.SATF4DTARIH = today();
    }
    StrToWideArray(u"Çay 1 kg", expected[0].CINSI);
    StrToShortWideArray(u"S001", expected[0].STOKKODU);
    // The stock test below finds 2 in warehouse 1 and -5 in warehouse 2, so the balance over both
    // is 2 - 5 = -3. A negative balance goes into CIKAN without its sign, and GIREN stays 0.
    expected[0].GIREN = 0; // a balance of -3
    expected[0].CIKAN = 3;
    StrToShortWideArray(u"İÇECEK", expected[0].KOD1);
    StrToShortWideArray(u"KURU", expected[0].KOD2);
    expected[0].ANABIRIM = 1; // the first of the two ADET rows
    expected[0].KDV = 18;
    expected[0].KDVDAHIL = 1;
    expected[0].KARTNO = 1;
    expected[0].MALIYET = 42.5;
    StrToWideArray(u"Şeker 5 kg", expected[1].CINSI);
    StrToShortWideArray(u"S002", expected[1].STOKKODU);
    // A positive balance goes the other way: 4 into GIREN, nothing into CIKAN.
    expected[1].GIREN = 4;
    expected[1].CIKAN = 0;
    expected[1].ANABIRIM = 3;
    expected[1].KDV = 8;
    expected[1].KARTNO = 2;
    expected[1].MALIYET = 80;
    EXPECT_BYTES(s.ToByteArray(), bytesOf(expected));
}

TEST_F(Exports, UnitsTakeOneBarcodeAndArePaged)
{
    // The arguments follow the order product, unit, barcode, name, four sale prices, purchase
    // price, multiplier. The unit's id fills both EXTERNALDBIND and KARTNO, and KARTNO is the key
    // the next page starts from.
    const auto unit = [](int stok, int id, const char16_t *barcode, const char16_t *name, double s1, double s2,
                         double s3, double s4, double a1, double carpan) {
        TBirimRec r{};
        r.STOKID = stok;
        r.KAYITTARIHI = today();
        StrToShortWideArray(barcode, r.BARKOD);
        StrToShortWideArray(name, r.BIRIMADI);
        r.SATISFIYATI1 = s1;
        r.SATISFIYATI2 = s2;
        r.SATISFIYATI3 = s3;
        r.SATISFIYATI4 = s4;
        r.ALISFIYATI1 = a1;
        r.CARPAN = carpan;
        r.EXTERNALDBIND = r.KARTNO = id;
        return r;
    };
    TStream first, second, third;
    dm->CreateBirimStream(first, QStringLiteral("0"));
    // After key 2 come units 3 and 5. The page is still full although unit 4 is skipped, so
    // passive products have to be filtered out before the page limit is applied; otherwise unit 3
    // would come alone.
    dm->CreateBirimStream(second, QStringLiteral("2"));
    dm->CreateBirimStream(third, QStringLiteral("5"));
    EXPECT_BYTES(first.ToByteArray(),
              bytesOf(std::vector<TBirimRec>{unit(1, 1, u"8690001000011", u"ADET", 100, 95, 90, 85, 60, 1),
                                             unit(1, 2, u"8690001000035", u"KOLI", 1150, 1100, 1050, 1000, 700, 12)}));
    // The passive product's unit (4) is not sent.
    EXPECT_BYTES(second.ToByteArray(),
              bytesOf(std::vector<TBirimRec>{unit(2, 3, u"8690002000010", u"ADET", 250, 240, 230, 220, 180, 1),
                                             unit(1, 5, u"8690001000011", u"ADET", 100, 0, 0, 0, 60, 1)}));
    EXPECT_EQ(third.Size(), 0);
}

TEST_F(Exports, WarehousesSalesmenBanksAndCashDesks)
{
    TStream depo;
    dm->CreateDepoStream(depo);
    std::vector<TDepoRec> depots(2);
    depots[0] = TDepoRec{};
    StrToWideArray(u"MERKEZ", depots[0].KOD);
    StrToWideArray(u"Merkez Depo", depots[0].ACIKLAMA);
    depots[0].KAYITTARIHI = today();
    depots[0].KARTNO = 1;
    depots[1] = TDepoRec{};
    StrToWideArray(u"ARAÇ1", depots[1].KOD);
    StrToWideArray(u"Araç Deposu 1", depots[1].ACIKLAMA);
    depots[1].KAYITTARIHI = today();
    depots[1].KARTNO = 2;
    EXPECT_BYTES(depo.ToByteArray(), bytesOf(depots));

    TStream personel;
    dm->CreatePersonelStream(personel);
    ASSERT_EQ(personel.Size(), qint64(2 * sizeof(TPersonelRec)));
    // Read without rewinding, so this export must leave its stream at the start. Only the first of
    // the two salesmen is compared; for the second the size check above is all there is.
    const TPersonelRec p = personel.ReadRecord<TPersonelRec>();
    TPersonelRec e{};
    StrToWideArray(u"mehmet", e.AD);
    StrToWideArray(u"mehmet", e.KULLANICIADI);
    StrToWideArray(u"gizli", e.PASSWORD);
    StrToWideArray(u"TC", e.UYRUGU);
    StrToWideArray(u"İSLAM", e.DINI);
    e.ISEGIRISTARIHI = e.ISTENCIKISTARIHI = e.DOGUMTARIHI = e.VERTARIH = e.KAYITTARIHI = today();
    e.ASKERLIKYAPTI = e.AKTIF = 1;
    e.KARTNO = 5;
    // The salesman's own warehouse is ARAÇ1, number 2, and it is expected in two fields. Returns
    // go to MERKEZ, number 1.
    e.DEPOKARTNO = e.DEPO = 2;
    e.IADEDEPOKARTNO = 1;
    e.KASAKARTNO = 1;
    e.FIATGRUBU = 1;
    EXPECT_EQ(std::memcmp(&p, &e, sizeof e), 0);

    TStream banks;
    dm->CreateBankalarStream(banks);
    ASSERT_EQ(banks.Size(), qint64(2 * sizeof(TBankaRec)));
    EXPECT_EQ(banks.Position(), banks.Size()); // left after the last record
    // Needed because the bank export leaves the stream at its end, where there is no record left
    // to read.
    banks.SetPosition(0);
    const TBankaRec b = banks.ReadRecord<TBankaRec>();
    EXPECT_EQ(WideArrayToStr(b.BANKAKODU), QStringLiteral("ZB"));
    EXPECT_EQ(WideArrayToStr(b.BANKAADI), QStringLiteral("Ziraat Bankası"));
    EXPECT_EQ(WideArrayToStr(b.TELEFON), QStringLiteral("0212 222 22 22"));
    EXPECT_EQ(WideArrayToStr(b.SUBE), QStringLiteral("Şişli"));
    EXPECT_EQ(b.KARTNO, 1);

    TStream kasa;
    dm->CreateKasalarStream(kasa);
    TKasaRec k{};
    k.KARTNO = 1;
    StrToWideArray(u"Merkez Kasa", k.KASAADI);
    StrToWideArray(u"K01", k.ACIKLAMA);
    // The one date in this test that is not today at midnight: the cash desk gets the fixture's
    // kNow, with its time of day.
    k.KAYITTARIHI = dt(kNow);
    EXPECT_BYTES(kasa.ToByteArray(), bytesOf(std::vector<TKasaRec>{k}));
}

TEST_F(Exports, StockPerWarehouseAndAlternativeBarcodes)
{
    TStream env;
    dm->CreateEnvanterStream(env);
    // Guards the numbers below, which hold only for the three stock movements the fixture starts
    // with.
    const DbResult rows = select(QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET"));
    ASSERT_EQ(rows.value(0, 0).toInt(), 3);
    std::vector<TEnvanterRec> got;
    env.SetPosition(0);
    while (env.Remaining() > 0)
        got.push_back(env.ReadRecord<TEnvanterRec>());
    ASSERT_EQ(got.size(), 3u);
    // The order of the records is not part of the expectation, so they are sorted by product and
    // then warehouse before they are checked by index.
    std::sort(got.begin(), got.end(), [](const TEnvanterRec &a, const TEnvanterRec &b) {
        return std::pair(a.STOKID, a.DEPOID) < std::pair(b.STOKID, b.DEPOID);
    });
    EXPECT_EQ(got[0].STOKID, 1);
    EXPECT_EQ(got[0].DEPOID, 1);
    EXPECT_EQ(got[0].DEPO, 2);
    EXPECT_EQ(got[1].DEPOID, 2);
    EXPECT_EQ(got[1].DEPO, -5);
    EXPECT_EQ(got[2].STOKID, 2);
    EXPECT_EQ(got[2].DEPO, 4);

    TStream muadil;
    // Product 1 has two barcodes for ADET and two unit rows of that name, 1 and 5, which alone
    // makes four of the six records expected.
    dm->CreateMuadilKodStream(muadil);
    EXPECT_EQ(muadil.Position(), 0);
    // Each barcode once per unit row of its unit name.
    EXPECT_EQ(muadil.Size(), qint64(6 * sizeof(TMuadilKodRec)));
}

TEST_F(Exports, StatementMapsTheOperationKinds)
{
    TStream s;
    dm->CreateEkstreStream(1, s);
    // Builds one statement line with its date at midnight. Debit and credit are floats here, and
    // one of the two is 0 in each line below.
    const auto line = [](int day, int kind, int id, float borc, float alacak, const char16_t *name) {
        TEkstreRec r{};
        r.TARIH = dt(QDateTime(QDate(2026, 12, day), QTime(0, 0)));
        r.ISLEMTIPI = kind;
        r.KARTNO = id;
        r.BORC = borc;
        r.ALACAK = alacak;
        StrToWideArray(name, r.ISLEM);
        return r;
    };
    // The last line has kind -1 and no name, yet its 7 is kept. Without it the lines would add up
    // to 170 and not to the 177 that customer 1 carries as balance.
    EXPECT_BYTES(s.ToByteArray(), bytesOf(std::vector<TEkstreRec>{line(1, 2, 1, 300, 0, u"Satış Faturası"),
                                                              line(3, 1, 2, 0, 120, u"Nakit Tahsilat"),
                                                              line(4, 167, 3, 0, 10, u"Virman"),
                                                              line(5, -1, 4, 7, 0, u"")}));
}

TEST_F(Exports, PicturesAreNeverSent)
{
    TStream s;
    // Agrees with the PICTURE count of 0 that StartSend announces.
    dm->CreatePictureStream(s, QStringLiteral("0"));
    EXPECT_EQ(s.Size(), 0);
}

TEST_F(Exports, ListsRunOnTheErp)
{
    // The module only returns the text of these statements; running them on the fixture database
    // shows that the server accepts them. Three rows match the CARI count of StartSend.
    EXPECT_EQ(select(dm->SelectCariSQL(QString(), false)).rowCount(), 3);
    const DbResult some = select(dm->ReadCariSQL(QStringLiteral("1,2,4")));
    EXPECT_EQ(some.rowCount(), 2); // the salesman's own account (4) is not listed
    // The list of keys is checked as a whole, so one that closes the bracket early is refused
    // before a statement is returned.
    EXPECT_THROW(dm->ReadCariSQL(QStringLiteral("1) OR (1=1")), KvHandheldKeyError);
    EXPECT_EQ(select(dm->SelectPersonelSQL()).value(0, QStringLiteral("ADSOYAD")).toString().isEmpty(), false);
    EXPECT_EQ(select(dm->SelectDepoSQL()).rowCount(), 2);
    EXPECT_EQ(select(dm->SelectKasaSQL()).rowCount(), 1);
    const DbResult stok = select(dm->SelectStokSQL(0));
    ASSERT_EQ(stok.rowCount(), 2);
    // With argument 0 the balance covers both warehouses, 2 - 5 = -3, and is shown with its sign,
    // not split as in the product export.
    EXPECT_EQ(stok.value(0, QStringLiteral("DEPO")).toDouble(), -3);
    EXPECT_EQ(select(dm->ziyaretSQL()).rowCount(), 0);
    EXPECT_EQ(select(dm->GPSDataSQL()).rowCount(), 0);
    EXPECT_EQ(select(dm->LOGDataSQL()).rowCount(), 0);
}

TEST_F(Exports, OperationsWithoutABodyRaiseTheAbstractError)
{
    // The error is raised by the call itself, before there is any statement to run.
    EXPECT_THROW(dm->ReadStokSQL(QString()), KvAbstractCallError);
    EXPECT_THROW(dm->YeniSatisBelgeNo(), KvAbstractCallError);
    EXPECT_THROW(dm->SelectBankaSQL(), KvAbstractCallError);
}
