// Saves a picture of each back-office form for the documentation:
//   FeatureFormsShot <folder>   (under a display, e.g. Xvfb; KORVANE_HOME holds Korvane.rcc)
// The forms run on a connector of this program's own over a small SQLite
// database; the region control, which needs SQL Server, on the Codes
// connector over a session that answers its statements.
#include "BaseMain.h"
#include "ConnectorForms.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "GridDelegates.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#include "RecordingSession.h"
#include "activityLists.h"
#include "bolgeKontrol.h"
#include "cxStrs.h"
#include "helperGrids.h"
#include "kvCodesDM.h"
#include "primList.h"
#include "primOdeme.h"
#include "settingsForms.h"
#include "talepler.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>

static void initActionIcons()
{
    Q_INIT_RESOURCE(ActionIcons);
}

namespace {
class ShotMainWindow : public TBaseMainForm {
public:
    ShotMainWindow()
    {
        FormCreate();
        for (int i = 0; i < 16; ++i)
            tbLarge.Add(QPixmap(QStringLiteral(":/mainform/action%1.png").arg(i)));
        TDLLHelper helper(FileResolver::inProgramFolder(QStringLiteral("Korvane.DLL")));
        helper.LoadImageListFromIcon(tbSmall, QStringLiteral("TBSMALL"));
    }
};

// The lists and lookups of the forms over the shot's own tables.
class ShotConnector : public TkvUniversalDataMod {
public:
    explicit ShotConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    QString database;
    void ConnectToDB() override
    {
        DbConnectionSettings s;
        s.serverType = ssSQLite;
        s.database = database;
        openConnection(s);
    }
    QString SelectPersonelSQL() override { return QStringLiteral("SELECT KARTNO, ADSOYAD FROM PERSONEL"); }
    QString SelectKasaSQL() override { return QStringLiteral("SELECT 1 AS IND, 'K01' AS SUBEADI, 'Merkez Kasa' AS KASAADI"); }
    QString SelectDepoSQL() override
    {
        return QStringLiteral("SELECT 1 AS IND, 'MERKEZ' AS DEPOKODU, 'Merkez Depo' AS DEPOADI UNION ALL "
                              "SELECT 2, 'ARAÇ1', 'Araç Deposu 1'");
    }
    QString SelectPersonelPrimSQL() override
    {
        return QStringLiteral("SELECT P.KARTNO, P.ADSOYAD, (SELECT SUM(PRIM * TUTAR / 100.0) FROM HAREKET H WHERE "
                              "H.PLASIYER = P.KARTNO) AS PRIMTUTARI, (SELECT SUM(ODEME) FROM TBLPRIMODEME O WHERE "
                              "O.PLASIYER = P.KARTNO) AS PRIMODENEN FROM PERSONEL P");
    }
    QString primListSQL(int, int) override
    {
        return QStringLiteral("SELECT ISLEM, BELGENO, TARIH, C.FIRMAKODU, C.FIRMAADI, TUTAR, PRIM, PRIM * TUTAR / 100.0 "
                              "AS PRIMTUTARI FROM HAREKET H LEFT OUTER JOIN CARI C ON C.KARTNO = H.CARIID WHERE "
                              "PLASIYER = :KARTNO");
    }
    QString talepBaslikSQL() override
    {
        return QStringLiteral("SELECT B.ID, B.SENDSERVER, B.TARIH, P.ADSOYAD FROM TBLTALEPBASLIK B LEFT OUTER JOIN "
                              "PERSONEL P ON P.KARTNO = B.PLASIYER");
    }
    QString talepDetaySQL() override
    {
        return QStringLiteral("SELECT S.CINSI, S.BIRIMADI, D.MIKTAR FROM TBLTALEPDETAY D LEFT OUTER JOIN STOK S ON "
                              "S.KARTNO = D.STOKID");
    }
    QString ziyaretSQL() override
    {
        return QStringLiteral("SELECT Z.ID, P.ADSOYAD, C.FIRMAADI, Z.ACIKLAMA, DATE(Z.TARIH) AS TARIH, TIME(Z.TARIH) AS "
                              "SAAT FROM TBLKVZIYARET Z LEFT OUTER JOIN PERSONEL P ON P.KARTNO = Z.PERSONEL LEFT OUTER "
                              "JOIN CARI C ON C.KARTNO = Z.CARIID ORDER BY Z.TARIH");
    }
    QString GPSDataSQL() override
    {
        return QStringLiteral("SELECT Z.ID, P.ADSOYAD, C.FIRMAADI, LONGITUDE, LATITUDE, DATE(Z.TARIH) AS TARIH, "
                              "TIME(Z.TARIH) AS SAAT FROM TBLGPSDATA Z LEFT OUTER JOIN PERSONEL P ON P.KARTNO = "
                              "Z.PLASIYER LEFT OUTER JOIN CARI C ON C.KARTNO = Z.CARIID");
    }
    QString LOGDataSQL() override
    {
        return QStringLiteral("SELECT CASE Z.MODUL WHEN 1 THEN 'SATIŞ FATURASI' WHEN 9 THEN 'TAHSİLAT' ELSE 'ZİYARET' "
                              "END AS ISLEMADI, Z.ID, P.ADSOYAD, C.FIRMAADI, LONGITUDE, LATITUDE, TOPLAMMIKTAR, "
                              "DATE(Z.TARIH) AS TARIH, TIME(Z.TARIH) AS SAAT, ISLEMTUTARI FROM TBLLOG Z LEFT OUTER "
                              "JOIN PERSONEL P ON P.KARTNO = Z.PLASIYER LEFT OUTER JOIN CARI C ON C.KARTNO = Z.CARIID");
    }
};

void fill(DbSession &db)
{
    const QStringList statements = {
        "CREATE TABLE PERSONEL (KARTNO INTEGER, ADSOYAD VARCHAR(60))",
        "INSERT INTO PERSONEL VALUES (5, 'Mehmet Öztürk'), (6, 'Ayşe Kaya'), (7, 'Ali Demir')",
        "CREATE TABLE CARI (KARTNO INTEGER, FIRMAKODU VARCHAR(20), FIRMAADI VARCHAR(60))",
        "INSERT INTO CARI VALUES (1, 'C001', 'Anadolu Gıda Ltd.'), (2, 'C002', 'Bakkal Ekspres'), "
        "(3, 'C003', 'Deniz Market'), (4, 'C004', 'Ege Toptan')",
        "CREATE TABLE STOK (KARTNO INTEGER, CINSI VARCHAR(60), BIRIMADI VARCHAR(20))",
        "INSERT INTO STOK VALUES (1, 'Çay 1 kg', 'KOLİ'), (2, 'Şeker 5 kg', 'ÇUVAL'), (3, 'Su 0,5 lt', 'PAKET')",
        "CREATE TABLE HAREKET (PLASIYER INTEGER, ISLEM VARCHAR(30), BELGENO VARCHAR(20), TARIH DATE, CARIID INTEGER, "
        "TUTAR DOUBLE, PRIM DOUBLE)",
        "INSERT INTO HAREKET VALUES (5, 'Satış Faturası', 'F-1041', '2026-12-02', 1, 12500, 2), "
        "(5, 'Satış Faturası', 'F-1057', '2026-12-09', 3, 4320.5, 2), (5, 'Nakit Tahsilat', 'T-220', '2026-12-11', 1, "
        "6000, 1), (6, 'Satış Faturası', 'F-1060', '2026-12-12', 2, 8100, 3)",
        "INSERT INTO TBLPRIMODEME (PLASIYER, AY, YIL, ODEME) VALUES (6, 10, 2026, 100)",
        "INSERT INTO TBLTALEPBASLIK (TARIH, PLASIYER, SENDSERVER) VALUES ('2026-12-15 09:10:00', 5, 1), "
        "('2026-12-16 08:45:00', 6, 0), ('2026-12-16 17:20:00', 7, 0)",
        "INSERT INTO TBLTALEPDETAY (BASLIKID, STOKID, MIKTAR) VALUES (2, 1, 12), (2, 2, 4), (2, 3, 30), (1, 1, 6)",
        "INSERT INTO TBLKVZIYARET (PERSONEL, CARIID, TARIH, ACIKLAMA) VALUES "
        "(5, 1, '2026-12-16 09:12:40', 'Raf düzenlendi.\nYeni ürünler için sipariş yarın verilecek.'), "
        "(5, 2, '2026-12-16 10:05:12', 'Ödeme sözü alındı.'), (6, 3, '2026-12-16 11:30:00', ''), "
        "(7, 4, '2026-12-16 14:02:55', 'Fiyat listesi bırakıldı.')",
        "INSERT INTO TBLGPSDATA (TARIH, PLASIYER, CARIID, LONGITUDE, LATITUDE) VALUES "
        "('2026-12-16 09:12:00', 5, 1, 28.9784, 41.0082), ('2026-12-16 10:05:00', 5, 2, 29.0123, 41.0255), "
        "('2026-12-16 11:30:00', 6, 3, 27.1428, 38.4237)",
        "INSERT INTO TBLLOG (TARIH, MODUL, PLASIYER, CARIID, ISLEMTUTARI, TOPLAMMIKTAR, LONGITUDE, LATITUDE) VALUES "
        "('2026-12-16 09:20:00', 1, 5, 1, 12500, 46, 28.9784, 41.0082), "
        "('2026-12-16 10:07:00', 9, 5, 2, 750.5, 0, 29.0123, 41.0255), "
        "('2026-12-16 11:31:00', 14, 6, 3, 0, 0, 27.1428, 38.4237)",
        "INSERT INTO TBLPERSONELHELPER (PERSONEL, KAPASITE, SUBE, FATURAKASA, FINANSMANKASA, DEPO, BELGEBASLIK, "
        "MAXISKONTO, SATISLIMITI, KKKOMISYONKULLAN, FIYATAKKKOMISYONEKLE) VALUES "
        "(5, 1500, 'Merkez', 'K01', 1, 2, 'ABC', 10, 50000, 1, 0), (6, 900, 'Merkez', 'K01', 1, 1, 'ABD', 5, 25000, 0, 0)",
        "INSERT INTO TBLODEMEKOMISYON (ODEMETIPI, FIELDNAME, URUNGRUBU, KOMISYON) VALUES (1, 0, 'GIDA', 2.5), "
        "(2, 0, 'İÇECEK', 1), (1, 0, 'TEMİZLİK', 3.75)",
        "INSERT INTO TBLURUNKISITLAMA (FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR) VALUES (0, 'SİGARA', 10), "
        "(2, 'KAMPANYA', 24)",
    };
    for (const QString &s : statements)
        db.execute(s);
}

void grab(QWidget *w, const QString &file)
{
    w->show();
    w->raise();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (!w->screen()->grabWindow(w->winId()).save(file))
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: FeatureFormsShot <folder>\n");
        return 2;
    }
    initActionIcons();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    cxStrs::SetTurkishStrings();
    ConsoleMessageSink messages;
    MessageSink::install(&messages);
    // A program folder of its own: the bundle, and the settings the Codes
    // connector connects with.
    QTemporaryDir dir;
    QFile::copy(FileResolver::inProgramFolder(QStringLiteral("Korvane.rcc")), dir.filePath(QStringLiteral("Korvane.rcc")));
    {
        QFile ini(dir.filePath(QStringLiteral("Korvane.Dat")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\nDONEMADI=2026\r\n");
    }
    ProgramFolder::setOverride(dir.path());
    ShotMainWindow main;

    std::unique_ptr<ShotConnector> dm(TkvUniversalDataMod::Create<ShotConnector>());
    dm->database = dir.filePath(QStringLiteral("shot.sqlite"));
    dm->ConnectToDB();
    dm->setCommandLineArguments({QStringLiteral("-U")});
    dm->checkExtraTable();
    fill(*dm->conn());
    kvUniversalDataMod = dm.get();

    {
        TtaleplerFrm f(&main);
        f.show();
        f.baslikQ->SetRecNo(1);
        grab(&f, folder + QStringLiteral("/requests-form.png"));
    }
    {
        TprimListForm f(&main);
        f.show();
        f.ayCombo->setCurrentIndex(11);
        f.yilEdit->setValue(2026);
        f.cxButton1->click();
        grab(&f, folder + QStringLiteral("/bonus-list.png"));
        TprimOdemeForm p(&main);
        p.FPlasiyer = 5;
        p.FPlasiyerAd = QStringLiteral("Mehmet Öztürk");
        p.FAlacak = 396.41;
        grab(&p, folder + QStringLiteral("/bonus-payment.png"));
    }
    for (const auto &[cls, file] : {std::pair{&TgenelAyarlarFrm::staticMetaObject, "general-settings"},
                                    std::pair{&TkrediKartForm::staticMetaObject, "credit-card-settings"},
                                    std::pair{&TBorcVadesiForm::staticMetaObject, "due-date-settings"},
                                    std::pair{&TziyaretForm::staticMetaObject, "visit-notes"},
                                    std::pair{&TGPSDataForm::staticMetaObject, "gps-positions"},
                                    std::pair{&TlogForm::staticMetaObject, "activity-history"},
                                    std::pair{&TaracKapasiteFrm::staticMetaObject, "helper-data"},
                                    std::pair{&TodemeKomisyonFrm::staticMetaObject, "payment-commissions"},
                                    std::pair{&TurunKisitlamaForm::staticMetaObject, "product-restrictions"}}) {
        std::unique_ptr<QObject> o(cls->newInstance(Q_ARG(QWidget *, &main)));
        auto *w = qobject_cast<QWidget *>(o.get());
        grab(w, folder + u'/' + QString::fromLatin1(file) + QStringLiteral(".png"));
    }

    // The region control on SQL Server: the Codes connector over answers.
    kvUniversalDataMod = nullptr;
    std::unique_ptr<TkvCodesDataMod> codes(TkvUniversalDataMod::Create<TkvCodesDataMod>());
    RecordingSession *db = nullptr;
    codes->setSessionOpener([&db](const DbConnectionSettings &) {
        auto session = std::make_unique<RecordingSession>(ssMSSQL);
        db = session.get();
        return std::unique_ptr<DbSession>(std::move(session));
    });
    codes->ConnectToDB();
    kvUniversalDataMod = codes.get();
    db->answer(QStringLiteral("Select * from (") + codes->SelectPersonelSQL()
                   + QStringLiteral(") AS A  WHERE KARTNO IN(SELECT PERSONEL FROM TBLKVONLINEDATA)"),
               {"KARTNO", "ADSOYAD"}, {{5, QStringLiteral("Mehmet Öztürk")}, {6, QStringLiteral("Ayşe Kaya")}});
    {
        TbolgeKontrolFrm f(&main);
        f.show();
        f.personel->setCurrentIndex(0);
        f.tarih->setDate(QDate(2026, 12, 16));
        db->answer(f.ListScript(5, QDate(2026, 12, 16)),
                   {"FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "SATIS", "TAHSILAT", "SIPARIS", "BOLGECARISI", "DURUM"},
                   {{"C001", "Anadolu Gıda Ltd.", "", 12500.0, 6000.0, QVariant(), "EVET", "ZİYARET EDİLDİ"},
                    {"C003", "Deniz Market", "", QVariant(), QVariant(), QVariant(), "EVET", "ZİYARET EDİLMEDİ"},
                    {"C002", "Bakkal Ekspres", "", 4320.5, QVariant(), QVariant(), "HAYIR", "ZİYARET EDİLDİ"}});
        f.cxButton1->click();
        grab(&f, folder + QStringLiteral("/region-control.png"));
    }
    kvUniversalDataMod = nullptr;
    MessageSink::install(nullptr);
    ProgramFolder::setOverride(QString());
    return 0;
}
