/*
 * Builds a connector whose query overrides supply hand-written SQLite text in place of the
 * inherited versions, and fills the tables those queries read. SampleDatabase drives that path: it
 * connects to the file, has the extra tables made, then passes the open session to fillSampleData.
 * SampleRegionConnector takes another path, putting a recording session under a real connector and
 * preparing an answer in it. The main window is independent of both and just loads its two image
 * lists when constructed.
 */
#pragma once
// The back-office forms over a small SQLite database of sample rows (salesmen,
// customers, products, requests, visits, helper data, ...) on a connector of
// the tests' own, and a main window holding the forms' pictures: what the
// documentation's pictures show and what the forms' text checks look at.
// Needs the resource bundle (Korvane.rcc) in the program folder.
#include "BaseMain.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "RecordingSession.h"
#include "kvCodesDM.h"
#include "kvUniDM.h"

#include <QPixmap>

// Q_INIT_RESOURCE has to be expanded in a function outside any namespace, so keep this one at
// global scope. Until the resource is registered, the ":/mainform/" paths may not resolve when it
// is linked from a static library.
inline void initSampleActionIcons()
{
    Q_INIT_RESOURCE(ActionIcons);
}

class SampleMainWindow : public TBaseMainForm {
public:
    SampleMainWindow()
    {
        FormCreate();
        initSampleActionIcons();
        // Adds action0 to action15 in number order, so the order of the list follows the file
        // numbers. A picture that can't be found gives a null QPixmap and no error here.
        for (int i = 0; i < 16; ++i)
            tbLarge.Add(QPixmap(QStringLiteral(":/mainform/action%1.png").arg(i)));
        TDLLHelper helper(FileResolver::inProgramFolder(QStringLiteral("Korvane.DLL")));
        helper.LoadImageListFromIcon(tbSmall, QStringLiteral("TBSMALL"));
    }
};

// The lists and lookups of the forms over the sample tables.
class SampleConnector : public TkvUniversalDataMod {
public:
    explicit SampleConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    // Set this before ConnectToDB, which copies it into the connection settings; a later change
    // does not move a connection already open.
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
    // Constant rows, so no depot table is needed. The second SELECT takes its column names from
    // the first.
    QString SelectDepoSQL() override
    {
        return QStringLiteral("SELECT 1 AS IND, 'MERKEZ' AS DEPOKODU, 'Merkez Depo' AS DEPOADI UNION ALL "
                              "SELECT 2, 'ARAÇ1', 'Araç Deposu 1'");
    }
    // The inner sums run once per salesman. From the sample rows, salesman 5 earns 12500 * 2 / 100
    // + 4320.5 * 2 / 100 + 6000 * 1 / 100 = 396.41 and has NULL as paid, while salesman 6 earns
    // 243 and has 100 paid. Salesman 7 has no rows in either table, so both sums are NULL, not 0.
    QString SelectPersonelPrimSQL() override
    {
        return QStringLiteral("SELECT P.KARTNO, P.ADSOYAD, (SELECT SUM(PRIM * TUTAR / 100.0) FROM HAREKET H WHERE "
                              "H.PLASIYER = P.KARTNO) AS PRIMTUTARI, (SELECT SUM(ODEME) FROM TBLPRIMODEME O WHERE "
                              "O.PLASIYER = P.KARTNO) AS PRIMODENEN FROM PERSONEL P");
    }
    // Both arguments are ignored, so the list isn't narrowed by them; whoever runs the query must
    // bind :KARTNO. The outer join keeps a movement whose customer is missing, with empty name
    // columns.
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
    // SQLite's DATE and TIME split one stored value: '2026-12-16 09:12:40' gives 2026-12-16 and
    // 09:12:40. The sort names Z.TARIH because a bare TARIH would mean the date-only result column
    // and lose the order within a day.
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
    // The sample rows carry MODUL 1, 9 and 14, so each branch of the CASE is shown, 14 through the
    // ELSE.
    QString LOGDataSQL() override
    {
        return QStringLiteral("SELECT CASE Z.MODUL WHEN 1 THEN 'SATIŞ FATURASI' WHEN 9 THEN 'TAHSİLAT' ELSE 'ZİYARET' "
                              "END AS ISLEMADI, Z.ID, P.ADSOYAD, C.FIRMAADI, LONGITUDE, LATITUDE, TOPLAMMIKTAR, "
                              "DATE(Z.TARIH) AS TARIH, TIME(Z.TARIH) AS SAAT, ISLEMTUTARI FROM TBLLOG Z LEFT OUTER "
                              "JOIN PERSONEL P ON P.KARTNO = Z.PLASIYER LEFT OUTER JOIN CARI C ON C.KARTNO = Z.CARIID");
    }
};

// Needs a fresh database in which the TBL tables already exist: PERSONEL, CARI, STOK and HAREKET
// are created here without IF NOT EXISTS, so a second call on the same file would clash.
inline void fillSampleData(DbSession &db)
{
    // Adjacent literals join into one statement; a comma after the closing quote starts the next.
    // Request headers are inserted without an ID while their lines name 1 and 2, which relies on
    // numbering from 1. One visit note holds a line break and another is empty.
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

// The sample connector over a new SQLite database `file`: the extra tables
// made and the sample rows in them.
inline std::unique_ptr<SampleConnector> SampleDatabase(const QString &file)
{
    std::unique_ptr<SampleConnector> dm(TkvUniversalDataMod::Create<SampleConnector>());
    dm->database = file;
    dm->ConnectToDB();
    dm->setCommandLineArguments({QStringLiteral("-U")});
    // Must come after connecting and before the fill, which inserts into TBL tables it does not
    // create itself.
    dm->checkExtraTable();
    fillSampleData(*dm->conn());
    return dm;
}

// The region control needs SQL Server: the Codes connector over a session that
// answers the salesmen's list (its settings name the connection: a DATABASE
// section in the settings file). `db` is the session, none when it did not connect.
inline std::unique_ptr<TkvCodesDataMod> SampleRegionConnector(RecordingSession *&db)
{
    std::unique_ptr<TkvCodesDataMod> codes(TkvUniversalDataMod::Create<TkvCodesDataMod>());
    // Cleared first, so the caller sees null if the opener below never runs.
    db = nullptr;
    // The capture refers to the caller's own pointer variable, which must therefore outlive any
    // later call of this opener. Ownership of the session goes out with the return value; db
    // merely observes it and must not be deleted.
    codes->setSessionOpener([&db](const DbConnectionSettings &) {
        auto session = std::make_unique<RecordingSession>(ssMSSQL);
        db = session.get();
        return std::unique_ptr<DbSession>(std::move(session));
    });
    codes->ConnectToDB();
    // The key embeds the connector's own SelectPersonelSQL, so a change there is followed, but the
    // text wrapped around it is fixed here. Without a session this step is skipped and the
    // connector is still returned.
    if (db)
        db->answer(QStringLiteral("Select * from (") + codes->SelectPersonelSQL()
                       + QStringLiteral(") AS A  WHERE KARTNO IN(SELECT PERSONEL FROM TBLKVONLINEDATA)"),
                   {"KARTNO", "ADSOYAD"}, {{5, QStringLiteral("Mehmet Öztürk")}, {6, QStringLiteral("Ayşe Kaya")}});
    return codes;
}
