// LOGO warehouse transfers and the staff requests that become them.
#include "HandheldDocuments.h"
#include "ImportScript.h"
#include "KvError.h"
#include "LogoTestSupport.h"

using namespace logotest;
using namespace testkit::documents;

namespace {

MemoryStream transfer(std::initializer_list<TDepoHareketSatirRec> lines, TDepoHareketBaslikRec h = depoBaslik())
{
    return document(h, lines);
}

const QString kTalepBaslik = QStringLiteral(
    "Select    B.ID, TARIH, B.PLASIYER, P.DEPO AS DEPO,    (Select SUM(T.MIKTAR * Fiat1.PRICE) from "
    "LG_001_03_TBLTALEPDETAY T  \t   Left Outer Join  LG_001_ITEMS STOK ON (Stok.LOGICALREF = T.STOKID)      Left "
    "Outer Join  LG_001_UNITSETL BX ON (Stok.UNITSETREF = BX.UNITSETREF AND MAINUNIT = 1)  \t   Left Outer Join "
    "LG_001_PRCLIST Fiat1 ON (Stok.LOGICALREF = Fiat1.CARDREF and          Fiat1.UOMREF = BX.LOGICALREF and "
    "Fiat1.PTYPE = 2  And Fiat1.PRIORITY = 0)      WHERE T.BASLIKID = B.ID) AS TUTAR  from LG_001_03_TBLTALEPBASLIK B  "
    "LEFT OUTER JOIN LG_001_03_TBLPERSONELHELPER P ON P.PERSONEL = B.PLASIYER  WHERE B.ID = 9");
const QString kTalepDetay = QStringLiteral("Select T.*  from LG_001_03_TBLTALEPDETAY T  WHERE BASLIKID = 9");

class LogoTransfer : public LogoTest {};

TEST_F(LogoTransfer, TwoProductsMakeOneFicheWithFourLinesLinkedByItsOwnKey)
{
    Logo &k = make();
    TDepoHareketSatirRec a = depoSatir(30, 31, 4);
    a.FIYATI = 2.5;
    a.KDV = 18;
    MemoryStream S = transfer({a, depoSatir(40, 41, 1.5)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);

    // No duplicate test before it.
    ASSERT_EQ(k.sent().size(), 1);
    const QStringList lines = k.sent()[0].split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Set @BelgeNo = 'KV' + REPLICATE('0', 14 - DataLength (Convert(VarChar(14), @LogicalRef) )) + "
        "Convert(VarChar(14), @LogicalRef)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FaturaTarihi = '15.12.2026 08:00:00'")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FaturaTarihi = '15.12.2026'")));
    EXPECT_EQ(lines.filter(QStringLiteral("Set @FisRef")), QStringList{"Set @FisRef = SCOPE_IDENTITY()"});
    EXPECT_TRUE(lines.filter(QStringLiteral("Max(LOGICALREF)")).size() == 1) << "only the number's series";
    EXPECT_TRUE(lines.filter(QStringLiteral("MAX(LOGICALREF)")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @Miktar = 4.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @Fiat = 2.500")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @KDVMatrah = @Miktar * @Fiat * @KDV / 100")));

    const QList<QStringList> fiche = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STFICHE("));
    const QList<QStringList> stlines = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STLINE("));
    ASSERT_EQ(fiche.size(), 1);
    ASSERT_EQ(stlines.size(), 4);
    EXPECT_EQ(columnCount(fiche[0][0]), 159);
    EXPECT_EQ(columnCount(stlines[0][0]), 291);
    // Out of the source (IOCODE 2), into the target (3), both under one line number.
    EXPECT_TRUE(stlines[0][1].contains(QLatin1String(", 2, @FisRef, @SiraNo,")));
    EXPECT_TRUE(stlines[1][1].contains(QLatin1String(", 3, @FisRef, @SiraNo,")));
    EXPECT_EQ(lines.filter(QStringLiteral("Set @SiraNo")),
              (QStringList{"Set @SiraNo = 1", "Set @SiraNo = @SiraNo + 1", "Set @SiraNo = @SiraNo + 1"}));
    EXPECT_FALSE(k.sent()[0].contains(QLatin1String("TBLKVONLINEDATA"))) << "no log row";
    EXPECT_FALSE(k.file(QStringLiteral("12_140509_DEPOHAREKET.SQL")).isEmpty()) << k.files().join(u' ').toStdString();
}

// The transfer runs directly, never through the transport's handler; with
// CHECKBELGE off it is neither tested nor logged.
TEST_F(LogoTransfer, RunsHereAndWithCheckBelgeOffIsNeitherTestedNorLogged)
{
    Logo &k = make();
    int handed = 0;
    k.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { ++handed; });
    k.dm->FCheckBelge = false;
    k.everyCountFindsOne();
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    EXPECT_EQ(handed, 0);
    ASSERT_EQ(k.sent().size(), 1);
    EXPECT_TRUE(k.sent()[0].startsWith(QLatin1String("Set DateFormat DMY\r\n"))) << k.sent()[0];
    EXPECT_FALSE(k.sent()[0].contains(QLatin1String("TBLKVONLINEDATA")));
    EXPECT_TRUE(bool(k.dm->OnExecuteSQL())) << "the transport's handler stays set";
}

TEST_F(LogoTransfer, OlderLayoutDrawsItsKeysUnderLock)
{
    Logo &k = make("[DATABASE]\r\nLOGOGO2=1\r\n");
    MemoryStream S = transfer({depoSatir(30, 31, 4)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    const QStringList lines = k.sent().last().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.filter(QStringLiteral("WITH (UPDLOCK, HOLDLOCK)")).size(), 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FisRef = @LogicalRef")));
    const QList<QStringList> fiche = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STFICHE("));
    const QList<QStringList> stlines = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STLINE("));
    ASSERT_EQ(fiche.size(), 1);
    ASSERT_EQ(stlines.size(), 2);
    EXPECT_EQ(columnCount(fiche[0][0]), 1 + 119);
    EXPECT_EQ(columnCount(stlines[0][0]), 1 + 224);
    EXPECT_TRUE(fiche[0][0].startsWith(QLatin1String("INSERT INTO LG_001_03_STFICHE(LOGICALREF, GRPCODE,")));
    EXPECT_TRUE(fiche[0][1].startsWith(QLatin1String("VALUES(@LogicalRef, 3, 25, 2,")));
}

// Two loads of one salesman from two warehouses within one minute, both
// without prices (total 0), are two transfers: both booked, even when the
// duplicate log holds one like them. A failure reaches the caller.
TEST_F(LogoTransfer, TwoTransfersOfOneSalesmanInOneMinuteAreBothBookedAndAFailureReachesTheCaller)
{
    Logo &k = make();
    ASSERT_TRUE(k.dm->FCheckBelge);
    k.everyCountFindsOne();
    TDepoHareketBaslikRec fromCentre = depoBaslik(1, 4), fromVan = depoBaslik(4, 1);
    fromCentre.TUTARI = fromVan.TUTARI = 0;
    fromVan.KAYITTARIHI = testkit::documents::at(2026, 12, 15, 8, 0, 40);
    MemoryStream first = transfer({depoSatir(30, 31, 4)}, fromCentre);
    MemoryStream second = transfer({depoSatir(30, 31, 4)}, fromVan);
    k.dm->ReadDepoHareket(dhtDepoHareket, first);
    k.dm->ReadDepoHareket(dhtDepoHareket, second);
    ASSERT_EQ(k.sent().size(), 2) << k.sent().join(u'\n').toStdString();
    // The two scripts differ in their warehouses and their record time alone.
    QString back = k.sent()[0];
    back.replace(QStringLiteral("\r\nSet @CikisDepo = 1\r\nSet @GirisDepo = 4\r\n"),
                 QStringLiteral("\r\nSet @CikisDepo = 4\r\nSet @GirisDepo = 1\r\n"));
    back.replace(QStringLiteral("Set @FaturaTarihi = '15.12.2026 08:00:00'"),
                 QStringLiteral("Set @FaturaTarihi = '15.12.2026 08:00:40'"));
    ASSERT_NE(back, k.sent()[0]);
    EXPECT_EQ(k.sent()[1], back);
    EXPECT_TRUE(k.sent()[0].startsWith(QLatin1String("Set DateFormat DMY\r\n")));
    EXPECT_FALSE(k.sent().join(u'\n').contains(QLatin1String("TBLKVONLINEDATA")));
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
    EXPECT_EQ(k.files().filter(QStringLiteral("/12_140509_DEPOHAREKET")).size(), 2) << k.files().join(u' ').toStdString();

    Logo &f = make();
    f.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("timeout") : QString();
    };
    MemoryStream S2 = transfer({depoSatir(30, 31, 4)});
    EXPECT_THROW(f.dm->ReadDepoHareket(dhtDepoHareket, S2), KvDatabaseError);
}

TEST_F(LogoTransfer, RequestBecomesATransferIntoTheSalesmansWarehouse)
{
    Logo &k = make();
    k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 40.0}});
    k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"},
                 {{1, 9, 30, 31, 4.0}, {2, 9, 40, 41, 2.0}});
    k.dm->talepToDepoHareket(9);
    // No duplicate test: the request's own "sent" flag guards it.
    ASSERT_EQ(k.sent().size(), 3);
    EXPECT_EQ(k.sent()[0], kTalepBaslik);
    EXPECT_EQ(k.sent()[1], kTalepDetay);
    EXPECT_FALSE(k.sent()[2].contains(QLatin1String("TBLKVONLINEDATA"))) << k.sent()[2];
    const QStringList lines = k.sent()[2].split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @CikisDepo = 0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @GirisDepo = 4")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @NetTutar = 40.000")));
    EXPECT_EQ(insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STLINE(")).size(), 4);
}

// Two requests of one salesman converted within a minute with the same
// total (often 0: products without a price) are two transfers, even when
// the duplicate log already holds one like them.
TEST_F(LogoTransfer, RequestsAreNeverTakenForDuplicatesOfOneAnother)
{
    Logo &k = make();
    k.everyCountFindsOne();
    for (int id : {9, 10}) {
        k.db->answer(QString(kTalepBaslik).replace(QStringLiteral("B.ID = 9"), QStringLiteral("B.ID = %1").arg(id)),
                     {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{id, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 0.0}});
        k.db->answer(QString(kTalepDetay).replace(QStringLiteral("= 9"), QStringLiteral("= %1").arg(id)),
                     {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"}, {{1, id, 30, 31, 4.0}});
        ASSERT_NO_THROW(k.dm->talepToDepoHareket(id));
    }
    EXPECT_EQ(k.sent().filter(QStringLiteral("INSERT INTO LG_001_03_STFICHE(")).size(), 2) << "both booked";
    EXPECT_TRUE(k.sent().filter(QStringLiteral("Count(*)")).isEmpty());
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(LogoTransfer, RequestThatCannotBeBookedRaises)
{
    {
        Logo &k = make(); // no such request
        EXPECT_THROW(k.dm->talepToDepoHareket(9), KvError);
        EXPECT_EQ(k.sent(), QStringList{kTalepBaslik});
    }
    {
        Logo &k = make(); // a request without lines
        k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, QVariant()}});
        EXPECT_THROW(k.dm->talepToDepoHareket(9), KvError);
        EXPECT_TRUE(k.files().filter(QStringLiteral("SQL/")).isEmpty());
    }
    {
        Logo &k = make(); // the script fails
        k.db->answer(kTalepBaslik, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                     {{9, QDateTime(QDate(2026, 12, 15), QTime(11, 0)), 12, 4, 40.0}});
        k.db->answer(kTalepDetay, {"ID", "BASLIKID", "STOKID", "BIRIMID", "MIKTAR"}, {{1, 9, 30, 31, 4.0}});
        k.db->failWhen = [](const QString &sql) {
            return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("timeout") : QString();
        };
        EXPECT_THROW(k.dm->talepToDepoHareket(9), KvDatabaseError);
    }
}

TEST_F(LogoTransfer, RequestTexts)
{
    Logo &k = make();
    EXPECT_EQ(k.dm->talepBaslikSQL(),
              "Select    B.ID, B.SENDSERVER, TARIH, CODE + ' ' + DEFINITION_ AS ADSOYAD  from LG_001_03_TBLTALEPBASLIK "
              "B  LEFT OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = B.PLASIYER");
    EXPECT_EQ(k.dm->talepDetaySQL(),
              "Select    S.NAME AS CINSI, B.CODE AS  BIRIMADI, T.MIKTAR  from LG_001_03_TBLTALEPDETAY T  LEFT OUTER "
              "JOIN LG_001_UNITSETL B ON B.LOGICALREF = T.BIRIMID  LEFT OUTER JOIN LG_001_ITEMS S ON S.LOGICALREF = "
              "T.STOKID");
    // Both go to the server as they stand: into the parse check.
    k.dm->openQ(k.dm->talepBaslikSQL(), &k.dm->tempQ);
    k.dm->openQ(k.dm->talepDetaySQL() + QStringLiteral(" WHERE BASLIKID = 9"), &k.dm->tempQ);
}

TEST_F(LogoTransfer, SoldQuantitiesOfAWarehouseAndSalesman)
{
    Logo &k = make();
    const QString sold = QStringLiteral(
        "SET DATEFORMAT DMY  Select    UOMREF AS BIRIMID, STOCKREF AS STOKID, SUM(AMOUNT) AS MIKTAR  from "
        "LG_001_03_STLINE H  WHERE TRCODE = 8 AND IOCODE = 3 AND %1AND H.SOURCEINDEX = 3 AND H.SALESMANREF = 12 "
        "GROUP BY UOMREF, STOCKREF");
    // A Thursday looks six days back.
    const QString thursday =
        sold.arg(QStringLiteral("CONVERT(VARCHAR, DATE_, 104) = CONVERT(VARCHAR, GETDATE() - 6, 104) "));
    k.db->answer(thursday, {"BIRIMID", "STOKID", "MIKTAR"}, {{31, 30, 4.5}, {41, 40, 1}});
    MemoryStream S;
    put(S, TStokMiktarRec{}); // what the stream held is kept
    k.dm->createTalepFatura(3, 12, S);
    EXPECT_EQ(k.sent(), QStringList{thursday});
    ASSERT_EQ(S.Size(), qint64(3 * sizeof(TStokMiktarRec)));
    TStokMiktarRec r;
    std::memcpy(&r, reinterpret_cast<const char *>(S.Memory()) + sizeof r, sizeof r);
    EXPECT_EQ(r.STOKID, 30);
    EXPECT_EQ(r.BIRIMID, 31);
    EXPECT_EQ(r.MIKTAR, 4.5);

    // A Saturday looks five days back.
    k.dm->setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(9, 0)); });
    MemoryStream Sat;
    k.dm->createTalepFatura(3, 12, Sat);
    EXPECT_EQ(k.sent().last(),
              sold.arg(QStringLiteral("CONVERT(VARCHAR, DATE_, 104) = CONVERT(VARCHAR, GETDATE() - 5, 104) ")));

    MemoryStream R;
    k.dm->createSatisRaporu(logotest::at(2026, 12, 1), logotest::at(2026, 12, 15, 18), 3, 12, R);
    EXPECT_EQ(k.sent().last(), sold.arg(QStringLiteral("  (DATE_ BETWEEN CONVERT(VARCHAR, '01.12.2026', 104) AND   "
                                                       "CONVERT(VARCHAR, '15.12.2026', 104))   ")));

    // A failed query is reported, not answered with what was read so far.
    k.db->failWhen = [](const QString &) { return QStringLiteral("timeout"); };
    MemoryStream E;
    EXPECT_THROW(k.dm->createTalepFatura(3, 12, E), KvError);
    EXPECT_THROW(k.dm->createSatisRaporu(logotest::at(2026, 12, 1), logotest::at(2026, 12, 15), 3, 12, E), KvError);
    EXPECT_EQ(E.Size(), 0);
}
} // namespace
