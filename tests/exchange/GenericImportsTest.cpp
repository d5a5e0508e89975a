// The engine's own imports end to end from handheld streams built here: on
// real servers, and as exact SQL Server text through the recording session.
#include "ImportTestSupport.h"
#include "IncomingRecords.h"
#include "ServerDialect.h"
#include "SqlLiteral.h"
#include "StreamTestSupport.h"

using namespace importtest;

namespace {
const QDateTime kVisit(QDate(2026, 12, 16), QTime(15, 4, 5));
using streamtest::dt;
using streamtest::streamOf;

TZiyaretRec visit(const QString &note)
{
    TZiyaretRec r{};
    r.PERSONEL = 5;
    r.CARIID = 77;
    r.TARIH = dt(kVisit);
    StrToWideArray(note, r.ACIKLAMA);
    return r;
}

TGPSDataRec gps()
{
    TGPSDataRec r{};
    r.TARIH = dt(kVisit);
    r.PLASIYER = 5;
    r.CARIID = 77;
    r.LONGITUDE = 29.0123456;
    r.LATITUDE = -41.5;
    StrToWideArray(QStringLiteral("Bağdat Cd. No:5 'A'"), r.ADRES);
    return r;
}

TLOGRec logEntry()
{
    TLOGRec r{};
    r.TARIH = dt(kVisit);
    r.ISLEM = 2;
    r.MODUL = 11;
    r.PLASIYER = 5;
    r.CARIID = 77;
    r.ISLEMTUTARI = 12.345;
    r.LONGITUDE = 29.5;
    r.LATITUDE = 41.25;
    r.TOPLAMMIKTAR = 3;
    return r;
}

TStream talep(int lines)
{
    TStream s;
    TTalepBaslikRec h{};
    h.TARIH = dt(kVisit);
    h.PLASIYER = 5;
    s.WriteRecord(h);
    for (int i = 1; i <= lines; ++i) {
        TStokMiktarRec l{};
        l.STOKID = 100 + i;
        l.BIRIMID = 200 + i;
        l.MIKTAR = 1.5 * i;
        s.WriteRecord(l);
    }
    s.SetPosition(0);
    return s;
}

TStream arac(int lines, const QString &sofor = QStringLiteral("Ömer O'Bıçak"),
             const QString &plaka = QStringLiteral("34 ABC 12"))
{
    TStream s;
    TAracYuklemeBaslikRec h{};
    StrToWideArray(sofor, h.SOFOR);
    StrToWideArray(plaka, h.PLAKA);
    StrToShortWideArray(QStringLiteral("0555"), h.CEPTEL);
    h.CIKISTARIHI = dt(kVisit);
    s.WriteRecord(h);
    for (int i = 1; i <= lines; ++i) {
        TAracYuklemeSatirRec l{};
        l.EXTERNALID = 900 + i;
        l.MIKTAR = 2.25 * i;
        s.WriteRecord(l);
    }
    s.SetPosition(0);
    return s;
}

TFaturaOdemeKomisyonRec komisyon()
{
    TFaturaOdemeKomisyonRec r{};
    StrToShortWideArray(QStringLiteral("F-'1'"), r.BELGENO);
    r.TARIH = dt(kVisit);
    r.CARIID = 77;
    r.BELGETIPI = 1;
    r.PLASIYER = 5;
    r.KOMISYONTIPI = 2;
    r.KOMISYONTUTARI = 3.75;
    return r;
}

class Imports : public OnServer {};
} // namespace

TEST_P(Imports, VisitWithAThreeLineNoteIsStoredAndLogged)
{
    TStream s = streamOf(visit(QStringLiteral("Müşteri 'yok'\r\nİkinci satır\nüçüncü")));
    e.dm->ReadZiyaret(s);
    const DbResult r = db().select(QStringLiteral("SELECT PERSONEL, CARIID, ACIKLAMA FROM ") + t("TBLKVZIYARET"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 5);
    EXPECT_EQ(r.value(0, 1).toInt(), 77);
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("Müşteri 'yok'\rİkinci satır\rüçüncü"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                    + QStringLiteral(" WHERE MODUL = 9999 AND PERSONEL = 5 AND CARIID = 77 AND TUTAR = 0")),
              1);
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/RUN/20261217/5_140509.SQL"))) << e.files().join(u' ');

    TStream empty = streamOf(visit(QString()));
    e.dm->ReadZiyaret(empty);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVZIYARET") + QStringLiteral(" WHERE ACIKLAMA = ''")), 1);
}

TEST_P(Imports, GpsPointsAreNeverCheckedButAlwaysLogged)
{
    for (int i = 0; i < 2; ++i) {
        TStream s = streamOf(gps());
        e.dm->ReadGPSData(s);
    }
    EXPECT_EQ(rows("TBLGPSDATA"), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA") + QStringLiteral(" WHERE MODUL = 9998")), 2);
    const DbResult r = db().select(QStringLiteral("SELECT ADRES, LONGITUDE, LATITUDE FROM ") + t("TBLGPSDATA"));
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Bağdat Cd. No:5 'A'"));
    EXPECT_NEAR(r.value(0, 1).toDouble(), 29.0123, 1e-4) << "six decimals sent; SQLite keeps them all";
    EXPECT_NEAR(r.value(0, 2).toDouble(), -41.5, 1e-9);
}

TEST_P(Imports, LogEntryAndCommissionRows)
{
    TStream l = streamOf(logEntry());
    e.dm->ReadLOG(l);
    const DbResult r = db().select(QStringLiteral("SELECT ISLEM, MODUL, PLASIYER, CARIID, ISLEMTUTARI, TOPLAMMIKTAR FROM ")
                                   + t("TBLLOG"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 1).toInt(), 11);
    EXPECT_NEAR(r.value(0, 4).toDouble(), 12.35, 1e-9) << "two decimals";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA") + QStringLiteral(" WHERE MODUL = 9997")), 1);

    TStream k = streamOf(komisyon());
    e.dm->ReadOdemeKomisyon(k);
    const DbResult c = db().select(QStringLiteral("SELECT BELGENO, PLASIYER, CARIID, BELGETIPI, KOMISYONTIPI, KOMISYONTUTARI FROM ")
                                   + t("TBLFATURAODEMEKOMISYON"));
    ASSERT_EQ(c.rowCount(), 1);
    EXPECT_EQ(c.value(0, 0).toString(), QStringLiteral("F-'1'"));
    EXPECT_EQ(c.value(0, 4).toInt(), 2);
    EXPECT_NEAR(c.value(0, 5).toDouble(), 3.75, 1e-9);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1) << "commissions are not logged";
}

TEST_P(Imports, FailingSingleRecordImportIsFiledNotRaisedAndLeavesNoRow)
{
    e.dm->donemPrefix = prefix + QStringLiteral("X"); // the data tables are missing, the log is not
    TStream s = streamOf(gps());
    EXPECT_NO_THROW(e.dm->ReadGPSData(s));
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
    const QString hata = QStringLiteral("SQL/HATA/20261217/5_140509.SQL");
    ASSERT_TRUE(e.files().contains(hata)) << e.files().join(u' ');
    EXPECT_TRUE(e.text(hata).startsWith(QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- ")));
    EXPECT_TRUE(e.text(hata).contains(QLatin1String("TBLGPSDATA")));
}

TEST_P(Imports, RequestHeaderAndItsLines)
{
    TStream s = talep(2);
    e.dm->ReadTalep(s);
    const DbResult h = db().select(QStringLiteral("SELECT ID, PLASIYER, SENDSERVER FROM ") + t("TBLTALEPBASLIK"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.value(0, 1).toInt(), 5);
    const DbResult d = db().select(QStringLiteral("SELECT BASLIKID, STOKID, BIRIMID, MIKTAR FROM ") + t("TBLTALEPDETAY")
                                   + QStringLiteral(" ORDER BY STOKID"));
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.value(0, 0).toInt(), h.value(0, 0).toInt());
    EXPECT_EQ(d.value(1, 1).toInt(), 102);
    EXPECT_NEAR(d.value(1, 3).toDouble(), 3.0, 1e-9);
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/RUN/20261217/5_140509_TALEP.SQL")));
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
}

TEST_P(Imports, VehicleLoadingHeaderAndLines)
{
    TStream s = arac(2);
    e.dm->ReadAracYukleme(s);
    const DbResult h = db().select(QStringLiteral("SELECT ID, SOFOR, PLAKA, CEPTEL FROM ") + t("TBLARACYUKLEMEBASLIK"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.value(0, 1).toString(), QStringLiteral("Ömer O'Bıçak"));
    const DbResult d = db().select(QStringLiteral("SELECT BASLIKID, EXTERNALID, MIKTAR FROM ") + t("TBLARACYUKLEMEDETAY")
                                   + QStringLiteral(" ORDER BY EXTERNALID"));
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.value(1, 0).toInt(), h.value(0, 0).toInt());
    EXPECT_NEAR(d.value(1, 2).toDouble(), 4.5, 1e-9);
    EXPECT_TRUE(e.files().isEmpty()) << "loadings keep no archive copy: " << e.files().join(u' ');

    // A failing loading reaches the caller.
    e.dm->prefix = prefix + QStringLiteral("X");
    TStream again = arac(1);
    EXPECT_THROW(e.dm->ReadAracYukleme(again), KvDatabaseError);
}

TEST_P(Imports, TextsOfTheProductsOwnColumnsGoInAsTheColumnsKeepThem)
{
    // The emoji is one character of two UTF-16 units, the flag two
    // characters, the arrow a character of the first plane. Firebird's own
    // columns are WIN1254, which holds none of them: each becomes one "?".
    // MariaDB's are utf8 of three bytes, which holds the arrow but nothing
    // beyond the first plane. The euro sign and the Turkish letters are in
    // both.
    const sserverType server = db().serverType();
    const auto as = [server](const QString &text, const QString &onFirebird, const QString &onMariaDb) {
        return server == ssFirebird ? onFirebird : server == ssMYSQL ? onMariaDb : text;
    };
    TStream v = streamOf(visit(QStringLiteral("Müşteri 😀\r\nBayrak 🇹🇷 → 12 €")));
    e.dm->ReadZiyaret(v);
    TGPSDataRec g = gps();
    StrToWideArray(QStringLiteral("Bağdat Cd. 📍 No:5"), g.ADRES);
    TStream gs = streamOf(g);
    e.dm->ReadGPSData(gs);
    TFaturaOdemeKomisyonRec k = komisyon();
    StrToShortWideArray(QStringLiteral("F-😀"), k.BELGENO);
    TStream ks = streamOf(k);
    e.dm->ReadOdemeKomisyon(ks);
    TStream a = arac(1, QStringLiteral("Ömer 🚚"), QStringLiteral("34 🇹🇷 12"));
    e.dm->ReadAracYukleme(a);

    EXPECT_EQ(db().select(QStringLiteral("SELECT ACIKLAMA FROM ") + t("TBLKVZIYARET")).value(0, 0).toString(),
              as(QStringLiteral("Müşteri 😀\rBayrak 🇹🇷 → 12 €"), QStringLiteral("Müşteri ?\rBayrak ?? ? 12 €"),
                 QStringLiteral("Müşteri ?\rBayrak ?? → 12 €")));
    EXPECT_EQ(db().select(QStringLiteral("SELECT ADRES FROM ") + t("TBLGPSDATA")).value(0, 0).toString(),
              as(QStringLiteral("Bağdat Cd. 📍 No:5"), QStringLiteral("Bağdat Cd. ? No:5"), QStringLiteral("Bağdat Cd. ? No:5")));
    EXPECT_EQ(db().select(QStringLiteral("SELECT BELGENO FROM ") + t("TBLFATURAODEMEKOMISYON")).value(0, 0).toString(),
              as(QStringLiteral("F-😀"), QStringLiteral("F-?"), QStringLiteral("F-?")));
    const DbResult loading = db().select(QStringLiteral("SELECT SOFOR, PLAKA FROM ") + t("TBLARACYUKLEMEBASLIK"));
    EXPECT_EQ(loading.value(0, 0).toString(), as(QStringLiteral("Ömer 🚚"), QStringLiteral("Ömer ?"), QStringLiteral("Ömer ?")));
    EXPECT_EQ(loading.value(0, 1).toString(), as(QStringLiteral("34 🇹🇷 12"), QStringLiteral("34 ?? 12"), QStringLiteral("34 ?? 12")));
}

TEST_P(Imports, ANoteBeginningWithUFEFFKeepsItsFirstCharacter)
{
    // U+FEFF opening the handheld's text is the text's own character: the
    // columns keep it, except Firebird's WIN1254 ones, which hold no such
    // character and show where it stood. Compared by the server, and by
    // length too: the PostgreSQL and MariaDB drivers drop U+FEFF from the
    // start of a text they read, and MariaDB's collation passes over it.
    TStream v = streamOf(visit(QStringLiteral("\uFEFFKapı kapalı")));
    e.dm->ReadZiyaret(v);
    const sserverType type = db().serverType();
    const QString stored = type == ssFirebird ? QStringLiteral("?Kapı kapalı") : QStringLiteral("\uFEFFKapı kapalı");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVZIYARET") + QStringLiteral(" WHERE ACIKLAMA = ")
                    + SqlLiteral::text(ServerDialect::of(type).dialect(), stored)
                    + (type == ssSQLite ? QStringLiteral(" AND LENGTH(ACIKLAMA) = 12")
                                        : QStringLiteral(" AND CHAR_LENGTH(ACIKLAMA) = 12"))),
              1);
}

INSTANTIATE_TEST_SUITE_P(Servers, Imports, ::testing::ValuesIn(kServers), serverName);

TEST(GenericImports, StreamsTooShortDoNothing)
{
    Engine e;
    RecordingSession *db = e.record();
    TStream s;
    s.SetSize(10);
    e.dm->ReadTalep(s);
    e.dm->ReadZiyaret(s);
    e.dm->ReadGPSData(s);
    e.dm->ReadLOG(s);
    e.dm->ReadOdemeKomisyon(s);
    TStream oneHeader = arac(0);
    e.dm->ReadAracYukleme(oneHeader);
    EXPECT_TRUE(db->statements.isEmpty()) << db->statements.join(u'\n');
    EXPECT_TRUE(e.files().isEmpty());
    // A request whose last line is cut off is refused before anything runs.
    TStream cut = talep(2);
    cut.SetSize(cut.Size() - 3);
    EXPECT_THROW(e.dm->ReadTalep(cut), KvError);
    EXPECT_TRUE(db->statements.isEmpty());
}

// The engine's own imports run through ExecQuery, never through the
// handler the transport sets for the connectors' documents.
TEST(GenericImports, RunHereWhateverHandlerTheTransportSet)
{
    Engine e;
    RecordingSession *db = e.record();
    int handed = 0;
    e.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { ++handed; });
    TStream v = streamOf(visit(QStringLiteral("not")));
    e.dm->ReadZiyaret(v);
    TStream g = streamOf(gps());
    e.dm->ReadGPSData(g);
    TStream l = streamOf(logEntry());
    e.dm->ReadLOG(l);
    TStream k = streamOf(komisyon());
    e.dm->ReadOdemeKomisyon(k);
    TStream t = talep(1);
    e.dm->ReadTalep(t);
    TStream a = arac(1);
    e.dm->ReadAracYukleme(a);
    EXPECT_EQ(handed, 0);
    for (const char *table : {"INSERT INTO TBLKVZIYARET(", "INSERT INTO TBLGPSDATA(", "INSERT INTO TBLLOG(",
                              "INSERT INTO TBLFATURAODEMEKOMISYON(", "INSERT INTO TBLTALEPBASLIK(",
                              "INSERT INTO TBLARACYUKLEMEBASLIK("})
        EXPECT_EQ(db->statements.filter(QLatin1String(table)).size(), 1) << table;
}

TEST(GenericImports, SqlServerScriptsAsWritten)
{
    Engine e;
    RecordingSession *db = e.record();
    auto lastScript = [&] { return db->statements.filter(QStringLiteral("INSERT")).last(); };

    TStream v = streamOf(visit(QStringLiteral("a'b\r\nc\nd")));
    e.dm->ReadZiyaret(v);
    EXPECT_EQ(e.text(QStringLiteral("SQL/RUN/20261217/5_140509.SQL")),
              QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO TBLKVZIYARET(TARIH, PERSONEL, CARIID, ACIKLAMA)  SELECT "
                             "'16.12.2026 15:04:05',5,77,N'a''b' + Char(13) + N'c' + Char(13) + N'd'\r\n"));
    EXPECT_TRUE(lastScript().endsWith(QStringLiteral("SET DATEFORMAT DMY  INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, "
                                                     "CARIID, TARIH, TUTAR, ISTIYOR)  VALUES(9999,5,77,'16.12.2026 "
                                                     "15:04:05:000',0.0000,0)\r\n")));

    TStream l = streamOf(logEntry());
    e.dm->ReadLOG(l);
    EXPECT_TRUE(lastScript().startsWith(QStringLiteral(
        "SET DATEFORMAT DMY\r\nINSERT INTO TBLLOG(ISLEM, MODUL, TARIH, PLASIYER, CARIID, ISLEMTUTARI, LONGITUDE, "
        "LATITUDE, TOPLAMMIKTAR)  VALUES(2,11,'16.12.2026  15:04',5,77,12.35, 29.500000, 41.250000, 3.00)\r\n")))
        << lastScript();

    TStream g = streamOf(gps());
    e.dm->ReadGPSData(g);
    EXPECT_TRUE(lastScript().startsWith(QStringLiteral(
        "SET DATEFORMAT DMY\r\nINSERT INTO TBLGPSDATA(TARIH, PLASIYER, CARIID, LONGITUDE, LATITUDE, ADRES)  SELECT "
        "'16.12.2026 15:04:05',5,77,29.012346, -41.500000,N'Bağdat Cd. No:5 ''A'''\r\n")))
        << lastScript();

    TStream k = streamOf(komisyon());
    e.dm->ReadOdemeKomisyon(k);
    EXPECT_EQ(lastScript(),
              QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO TBLFATURAODEMEKOMISYON(\r\n   BELGENO, TARIH, PLASIYER, "
                             "CARIID, BELGETIPI, \r\n   KOMISYONTIPI, KOMISYONTUTARI) \r\n SELECT \r\nN'F-''1''',\r\n"
                             "'16.12.2026 15:04:05',\r\n5,\r\n77,\r\n1,\r\n2,\r\n3.750000\r\n"));

    TStream r = talep(2);
    e.dm->ReadTalep(r);
    EXPECT_EQ(lastScript(),
              QStringLiteral("SET DATEFORMAT DMY\r\nDECLARE @BASLIKID INT\r\n"
                             "INSERT INTO TBLTALEPBASLIK(TARIH, PLASIYER, SENDSERVER)  SELECT '16.12.2026',5, 0\r\n"
                             "SET @BASLIKID = SCOPE_IDENTITY()\r\n"
                             "INSERT INTO TBLTALEPDETAY(BASLIKID, STOKID, BIRIMID, MIKTAR)  SELECT @BASLIKID, 101,201,1.500\r\n"
                             "INSERT INTO TBLTALEPDETAY(BASLIKID, STOKID, BIRIMID, MIKTAR)  SELECT @BASLIKID, 102,202,3.000\r\n"));

    TStream a = arac(1);
    e.dm->ReadAracYukleme(a);
    EXPECT_EQ(lastScript(),
              QStringLiteral("Set DateFormat DMY\r\nDECLARE @BASLIKID INT\r\n"
                             "INSERT INTO TBLARACYUKLEMEBASLIK(SOFOR, PLAKA, CEPTEL, CIKISTARIHI)\r\n"
                             "VALUES(N'Ömer O''Bıçak',N'34 ABC 12',N'0555','16.12.2026 15:04')\r\n"
                             "SET @BASLIKID = SCOPE_IDENTITY()\r\n"
                             "INSERT INTO TBLARACYUKLEMEDETAY(BASLIKID, EXTERNALID, MIKTAR)\r\n"
                             "VALUES(@BASLIKID,901,2.2500)\r\n"));

    e.dm->saveGunSonu();
    EXPECT_EQ(db->statements.filter(QStringLiteral("TBLGUNSONU")).last(),
              QStringLiteral("INSERT INTO TBLGUNSONU(TARIH) SELECT GETDATE()"));
    EXPECT_EQ(e.dm->gunSonuSQL(), QStringLiteral("SELECT * FROM TBLGUNSONU"));
}

TEST(GenericImports, EndOfDayMarkOnSQLite)
{
    Engine e;
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = e.home.file(QStringLiteral("erp.sqlite"));
    auto session = std::make_unique<QtDbSession>();
    session->open(s);
    e.dm->setConn(std::move(session));
    e.dm->conn()->execute(QStringLiteral("CREATE TABLE TBLGUNSONU (ID INTEGER PRIMARY KEY, TARIH DATETIME)"));
    e.dm->saveGunSonu();
    const DbResult r = e.dm->conn()->select(e.dm->gunSonuSQL());
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_TRUE(QDateTime::fromString(r.value(0, QStringLiteral("TARIH")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
}

// --- stock counts

TEST(StockCount, FileLinesInTheCountFormat)
{
    Engine e;
    TStream s;
    const std::pair<const char16_t *, double> lines[] = {{u"123", 5}, {u"86901234567890", 2.5}, {u"ÇĞ", -1.23456}};
    for (const auto &[barcode, qty] : lines) {
        TSayimRec r{};
        StrToWideArray(QString::fromUtf16(barcode), r.BARKOD);
        r.MIKTAR = qty;
        s.WriteRecord(r);
    }
    e.dm->ReadSayim(QStringLiteral("Depo Sayımı"), s);
    EXPECT_EQ(e.files(), QStringList{QStringLiteral("SAYIMLAR/Depo Sayımı_17_12_2026_14_05")});
    EXPECT_EQ(e.text(QStringLiteral("SAYIMLAR/Depo Sayımı_17_12_2026_14_05")),
              QStringLiteral("123           5.0000\r\n86901234567890 2.5000\r\nÇĞ            -1.2346\r\n"));
    // A second count of the same name within the minute keeps the first.
    e.dm->ReadSayim(QStringLiteral("Depo Sayımı"), s);
    EXPECT_EQ(e.files().size(), 2);
}

TEST(StockCount, SeparatorsFromTheSettings)
{
    TempProgramFolder home;
    home.write(QStringLiteral("KORVANE.DAT"), "[SAYIM]\r\nSEPERATOR=;\r\nDECIMALSEPERATOR=,\r\n");
    std::unique_ptr<Connector> dm(TkvUniversalDataMod::Create<Connector>());
    dm->setClock([] { return kNow; });
    TSayimRec r{};
    StrToWideArray(u"42", r.BARKOD);
    r.MIKTAR = 7;
    TStream s;
    s.WriteRecord(r);
    dm->ReadSayim(QStringLiteral("a"), s);
    EXPECT_EQ(home.read(QStringLiteral("SAYIMLAR/a_17_12_2026_14_05")), QByteArray("42           ;7,0000\r\n"));
}

TEST(StockCount, NameBecomesOneSafeEntryOfTheFolder)
{
    struct Case {
        const char16_t *name;
        const char16_t *file;
    };
    const Case cases[] = {
        {u"../../etc/passwd", u"______etc_passwd"},
        {u"..", u"__"},
        {u".", u"_"},
        {u"a\\b\tc", u"a_b_c"},
        {u"", u"SAYIM"},
        {u"Şube İç", u"Şube İç"},
    };
    for (const Case &c : cases) {
        Engine e;
        TStream s;
        TSayimRec r{};
        s.WriteRecord(r);
        e.dm->ReadSayim(QString::fromUtf16(c.name), s);
        EXPECT_EQ(e.files(), QStringList{QStringLiteral("SAYIMLAR/") + QString::fromUtf16(c.file)
                                         + QStringLiteral("_17_12_2026_14_05")})
            << QString::fromUtf16(c.name);
    }
}

TEST(StockCount, ShortStreamMakesOnlyTheFolder)
{
    Engine e;
    TStream s;
    s.SetSize(527);
    e.dm->ReadSayim(QStringLiteral("x"), s);
    EXPECT_TRUE(e.files().isEmpty());
    EXPECT_TRUE(QFileInfo(e.home.file(QStringLiteral("SAYIMLAR"))).isDir());
}
