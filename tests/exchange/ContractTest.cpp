// The base bodies of the connector contract: neutral answers, empty hooks and
// the abstract-call errors of the operations a connector must supply.
#include "ImportTestSupport.h"
#include "ModuleNumbers.h"

#include <functional>

using namespace importtest;

namespace {
// Checks how TkvUniversalDataMod behaves when a subclass overrides nothing, which is why Bare adds
// only a constructor. Each test builds its own BareEngine, so no state passes from one test to the
// next. Operations without a base body must throw an error carrying their own name, while the rest
// must give a fixed neutral result. Out parameters and streams are filled with recognisable values
// before a call, so that a reset can be told from a body that leaves its arguments alone. The last
// two tests pin number-to-number and number-to-name tables, including values outside them.
class Bare : public TkvUniversalDataMod {
public:
    explicit Bare(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
};
// Member order matters: home is constructed before dm and destroyed after it, so the folder object
// exists for the module's whole lifetime.
struct BareEngine {
    TempProgramFolder home;
    std::unique_ptr<Bare> dm{TkvUniversalDataMod::Create<Bare>()};
};

// Turns the outcome of a call into text that can be compared. Only KvAbstractCallError is caught;
// another exception type leaves the function and fails the running test. A call that returns
// normally yields the marker text, which cannot equal an expected message.
QString abstractName(const std::function<void()> &call)
{
    try {
        call();
    } catch (const KvAbstractCallError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST(Contract, AbstractOperationsRaiseNamingThemselves)
{
    BareEngine b;
    TkvUniversalDataMod &dm = *b.dm;
    TStream s;
    QString a, c, d;
    int i = 0;
    double x = 0;
    // The lambdas capture by reference, so the calls share s and the output variables declared
    // above. Each name must match the one the base puts in its message, including case, as in
    // teraziSQL against ConnectToDB.
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"teraziSQL", [&] { dm.teraziSQL(QStringLiteral("G"), 0, a, c, d); }},
        {"ConnectToDB", [&] { dm.ConnectToDB(); }},
        {"CreateCariStream", [&] { dm.CreateCariStream(s, QStringLiteral("0")); }},
        {"ReadFatura", [&] { dm.ReadFatura(ftSatis, s); }},
        {"ReadDepoHareket", [&] { dm.ReadDepoHareket(dhtDepoKabul, s); }},
        {"StartSend", [&] { dm.StartSend(s); }},
        {"SelectCariSQL", [&] { dm.SelectCariSQL(QStringLiteral("1"), true); }},
        {"FindBirimKartNo", [&] { dm.FindBirimKartNo(QStringLiteral("869"), i, x); }},
        {"FindBirimID", [&] { dm.FindBirimID(QStringLiteral("1"), QStringLiteral("2")); }},
        {"createEFAtSQLS", [&] { dm.createEFAtSQLS(QString(), 1, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"updateEfaturaField", [&] { dm.updateEfaturaField(DbResult()); }},
        {"changeBirimFiyat", [&] { dm.changeBirimFiyat(1, 2.5); }},
    };
    for (const auto &[name, call] : calls)
        EXPECT_EQ(abstractName(call), QStringLiteral("Abstract operation called: %1").arg(QLatin1String(name)));
    // Several calls received s, so a size of zero shows that none of them left bytes in it before
    // throwing.
    EXPECT_TRUE(s.Size() == 0);
}

TEST(Contract, NeutralAnswersOfTheBase)
{
    BareEngine b;
    TkvUniversalDataMod &dm = *b.dm;
    EXPECT_EQ(dm.serverType(), 0);
    EXPECT_TRUE(dm.GetTablePrefix(true, true).isEmpty());
    EXPECT_TRUE(dm.GetTablePrefixForAracYukleme().isEmpty());
    EXPECT_FALSE(dm.HaveSube());
    EXPECT_FALSE(dm.HaveLogin());
    EXPECT_FALSE(dm.Login());
    EXPECT_FALSE(dm.isMuadilBarkod(QStringLiteral("1")));
    EXPECT_FALSE(dm.haveNewCari());
    EXPECT_FALSE(dm.HaveKasaIslem());
    EXPECT_EQ(dm.siraNo(), 1);
    EXPECT_EQ(dm.FindStokKartNo(5), -1);
    EXPECT_EQ(dm.FindCariKartWithTel(QStringLiteral("0555")), -1);
    EXPECT_EQ(dm.FindCariKartWithFirmaKodu(QStringLiteral("K")), -1);
    EXPECT_EQ(dm.uygulamaTutar(QString()), 0);
    EXPECT_TRUE(dm.ROLVAOzetSQL(1, 2).isEmpty());
    EXPECT_TRUE(dm.listFaturaBaslikSQL(1).isEmpty());
    EXPECT_TRUE(dm.faturaBaslikSQL(ftAlis, 1, 2).isEmpty());
    EXPECT_TRUE(dm.checkKVBelgeExist(12, 1, 1, 0, 0, QString())) << "the base holds every document";
    EXPECT_EQ(dm.formatDateTimeStr(true), QStringLiteral("dd.mm.yyyy hh:nn:ss"));

    // Nonzero starting values prove that the base writes both discounts to zero instead of leaving
    // them alone.
    double i1 = 5, i2 = 6;
    dm.FindCariIskonto(1, i1, i2);
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 0);
    // The opposite rule holds here: the caller's 3 and 4 must survive the call.
    int puan = 3;
    double tutar = 4;
    dm.uygulamaKalanPuan(1, puan, tutar);
    EXPECT_EQ(puan, 3);
    EXPECT_EQ(tutar, 4);
    QString q1 = QStringLiteral("a"), q2 = QStringLiteral("b"), q3, q4, q5, q6, q7 = QStringLiteral("g");
    dm.XZRaporuSQL(q1, q2, q3, q4, q5, q6, q7);
    EXPECT_EQ(q1 + q2 + q7, QStringLiteral("abg"));
    TCariKart kart;
    kart.FFirmaAdi = QStringLiteral("x");
    dm.readCariData(1, kart);
    EXPECT_TRUE(kart.FFirmaAdi.isEmpty());
}

TEST(Contract, NewCardRepliesAndUntouchedStreams)
{
    BareEngine b;
    TkvUniversalDataMod &dm = *b.dm;
    TStream in, out;
    // Five bytes are one more than the four-byte reply, so a body that merely overwrote from the
    // start would leave the "!" behind. The reply is four 0xff bytes, the pattern of a 32-bit -1,
    // with the position at its end.
    out.Write("junk!", 5);
    dm.ReadYeniCari(in, out);
    EXPECT_EQ(out.ToByteArray(), QByteArray("\xff\xff\xff\xff"));
    EXPECT_EQ(out.Position(), 4);
    // Writing at position 4 grows the stream to eight bytes; ReadYeniStok must bring it back to
    // four.
    out.Write("more", 4);
    dm.ReadYeniStok(in, out);
    EXPECT_EQ(out.Size(), 4);
    EXPECT_EQ(out.Position(), 4);
    qint64 stok = 1, birim = 2;
    dm.ReadYeniStokLocal(in, stok, birim);
    EXPECT_EQ(stok, -1);
    EXPECT_EQ(birim, -1);

    // One stream goes through all these hooks. Checking the position as well as the bytes also
    // catches a hook that only rewinds or reads.
    TStream s;
    s.Write("abc", 3);
    dm.CreateMuadilKodStream(s);
    dm.CreatePictureStream(s, QStringLiteral("0"));
    dm.CreateEnvanterStream(s);
    dm.CreateFaturaDetayStream(1, 2, s);
    dm.createSatisRaporu(1, 2, 3, 4, s);
    dm.readStokHareketFromStream(shFire, s);
    dm.ReadGelenHavale(s);
    dm.stokFiyatDegistir(1, 2, s);
    EXPECT_EQ(s.ToByteArray(), QByteArray("abc"));
    EXPECT_EQ(s.Position(), 3);
}

TEST(Contract, EndOfDayKindsToModuleNumbers)
{
    BareEngine b;
    // Kinds 1 and 10 share module 12. The values 0, 11 and -3 lie just outside or below the range
    // 1 to 10 and must give -1.
    const std::pair<int, int> table[] = {{1, 12}, {10, 12}, {2, 14}, {3, 72}, {4, 13}, {5, 15}, {6, 73},
                                         {7, 43}, {8, 44},  {9, 9},  {0, -1}, {11, -1}, {-3, -1}};
    for (const auto &[kind, modul] : table)
        EXPECT_EQ(b.dm->GunSOnuToModul(kind), modul) << kind;
}

TEST(Contract, HandheldModuleNames)
{
    // 0 and 15 border the run 1 to 14 and must give the fallback name, while 998 and 999 are
    // separate entries far above it.
    const std::pair<int, const char16_t *> table[] = {
        {1, u"SATIŞ"},           {2, u"STOK ÇIKIŞ"},       {3, u"ALIŞ"},
        {4, u"SATIŞ İRSALİYESİ"}, {5, u"ALIŞ İRSALİYESİ"},  {6, u"SATIŞ İADE"},
        {7, u"ALIŞ İADE"},        {8, u"ALINAN SİPARİŞ"},   {9, u"VERİLEN SİPARİŞ"},
        {10, u"CARİ GİRİŞ"},      {11, u"SAYIM"},           {12, u"TALEP"},
        {13, u"DEPO HAREKET"},    {14, u"MÜŞTERİ ZİYARETİ"}, {998, u"GÜN BAŞLAMA KM"},
        {999, u"GÜN KAPATMA KM"}, {0, u"BİLİNMİYOR"},       {15, u"BİLİNMİYOR"}};
    for (const auto &[modul, name] : table)
        EXPECT_EQ(HandheldModulAdi(modul), QString::fromUtf16(name)) << modul;
    // The kinds of the day records map onto the document modules of the log.
    BareEngine b;
    EXPECT_EQ(b.dm->GunSOnuToModul(1), KVModul::SatisFatura);
    EXPECT_EQ(b.dm->GunSOnuToModul(9), KVModul::Tahsilat);
    // The expected value is read from the instance, so together with the table in the previous
    // test, where kind 7 gives 43, this ties the field's initial value to 43.
    EXPECT_EQ(b.dm->GunSOnuToModul(7), b.dm->FSiparisModulID);
}
