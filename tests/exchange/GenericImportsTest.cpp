// The engine's own imports end to end from handheld streams built here: on
// real servers, and as exact SQL Server text through the recording session.
#include "ImportTestSupport.h"
#include "IncomingRecords.h"
#include "LoopbackRelay.h"
#include "ServerDialect.h"
#include "SqlLiteral.h"
#include "StreamTestSupport.h"

#include <QFile>
#include <QRegularExpression>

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

// A visit, a GPS point and an activity-log entry the server refuses (their
// table is gone): filed, not raised, and their duplicate-log row kept (module
// 9999, 9998, 9997; the record's salesman, customer and time, amount 0, wish
// flag 0), as the row is written before the statement. The copy holds the
// statement alone: once the table is back, running it books the record once
// and the log keeps its one row. A commission has no log row to keep.
TEST_P(Imports, ARefusedActivityIsFiledKeepsItsLogRowAndItsCopyBooksItOnce)
{
    struct Case {
        const char *table;
        int modul; // 0: no log row
        std::function<void()> import;
    };
    const Case cases[] = {
        {"TBLKVZIYARET", 9999,
         [&] {
             TStream s = streamOf(visit(QStringLiteral("Kapı 'kapalı'\r\nyarın")));
             e.dm->ReadZiyaret(s);
         }},
        {"TBLGPSDATA", 9998, [&] { TStream s = streamOf(gps()); e.dm->ReadGPSData(s); }},
        {"TBLLOG", 9997, [&] { TStream s = streamOf(logEntry()); e.dm->ReadLOG(s); }},
        {"TBLFATURAODEMEKOMISYON", 0, [&] { TStream s = streamOf(komisyon()); e.dm->ReadOdemeKomisyon(s); }},
    };
    const ServerDialect &d = ServerDialect::of(db().serverType());
    int minute = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // A minute of its own, so that its copy has a name of its own.
        const QDateTime at = kNow.addSecs(60 * ++minute);
        e.dm->setClock([at] { return at; });
        const QString copy = QStringLiteral("SQL/HATA/20261217/5_") + at.toString(QStringLiteral("HHmmss"))
                             + QStringLiteral(".SQL");
        const QString logRow = QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                               + QStringLiteral(" WHERE MODUL = %1 AND PERSONEL = 5 AND CARIID = 77 AND TUTAR = 0 AND "
                                                "ISTIYOR = 0 AND TARIH = ")
                                     .arg(c.modul)
                               + d.dateTime(kVisit);
        const qint64 logRows = rows("TBLKVONLINEDATA");
        db().execute(QStringLiteral("DROP TABLE ") + t(c.table));

        ASSERT_NO_THROW(c.import());
        EXPECT_EQ(rows("TBLKVONLINEDATA"), logRows + (c.modul ? 1 : 0));
        if (c.modul) {
            EXPECT_EQ(count(logRow), 1);
        }
        EXPECT_FALSE(db().inTransaction());
        ASSERT_EQ(e.files().filter(QStringLiteral("HATA/20261217/5_")), QStringList{copy}) << e.files().join(u' ');
        const QString text = e.text(copy);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3) << text;
        EXPECT_EQ(lines.at(0), QStringLiteral("-- Tarih: 17.12.2026 ") + at.toString(QStringLiteral("HH:mm")));
        EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("-- "))) << text;
        // Below the server's message (which may quote it), the statement alone.
        const QString statements = lines.filter(QRegularExpression(QStringLiteral("^(?!-- )"))).join(u'\n');
        EXPECT_EQ(statements.count(QLatin1String("INSERT INTO ")), 1) << text;
        EXPECT_TRUE(statements.startsWith(QStringLiteral("INSERT INTO ") + t(c.table) + u'(')) << text;
        EXPECT_FALSE(text.contains(QLatin1String("TBLKVONLINEDATA"))) << text;

        // The cause mended, the operator runs the copy: booked once.
        createTables(prefix, {QLatin1String(c.table)});
        db().executeScript(text);
        EXPECT_EQ(rows(c.table), 1);
        EXPECT_EQ(rows("TBLKVONLINEDATA"), logRows + (c.modul ? 1 : 0));
        ASSERT_TRUE(QFile::remove(e.home.file(copy)));
    }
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

namespace {
// The engine reached through a relay that cuts its connection the way a
// broken network or a server gone away does; servers with a connection only.
class ThroughARelay : public OnServer {
protected:
    void connectThroughRelay()
    {
        DbConnectionSettings s;
        ASSERT_TRUE(testServerSettings(GetParam(), QString(), s));
        if (!relay)
            relay = std::make_unique<LoopbackRelay>(s.server.toStdString(), s.port);
        s.port = relay->port();
        auto session = std::make_unique<QtDbSession>();
        session->open(s);
        e.dm->setConn(std::move(session));
    }
    // Outlives TearDown, which drops the tables through it.
    std::unique_ptr<LoopbackRelay> relay;
};

std::vector<ServerCase> connectedServers()
{
    std::vector<ServerCase> out;
    for (const ServerCase &s : kServers)
        if (!s.embedded())
            out.push_back(s);
    return out;
}
} // namespace

// A visit whose connection is cut: the visit refused and the connection cut
// at its log row's commit, or cut at the visit's own statement. The server
// did not answer, so nothing of the visit stays, its log row included;
// nothing is filed for the operator, and the import raises, so that the
// transport sends the visit again, and then it is booked once.
TEST_P(ThroughARelay, AVisitWhoseConnectionBreaksRaisesKeepsNothingAndIsBookedWhenSentAgain)
{
    connectThroughRelay();
    // A note of 85 lines makes the visit's statement the one large request:
    // every other one (the log row, commits, look-ups) is small.
    constexpr std::int64_t kLarge = 1500;
    const QString note = QStringList(85, QStringLiteral("x")).join(QStringLiteral("\r\n"));
    const auto visitAt = [&](int minute) {
        TZiyaretRec r = visit(note);
        r.TARIH = dt(kVisit.addSecs(60 * minute));
        return r;
    };
    const auto logRows = [&](int minute) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                     + QStringLiteral(" WHERE MODUL = 9999 AND TARIH = ")
                     + ServerDialect::of(db().serverType()).dateTime(kVisit.addSecs(60 * minute)));
    };
    const auto copies = [&] { return e.files().filter(QStringLiteral("HATA/20261217/5_")); };
    db().execute(QStringLiteral("DROP TABLE ") + t("TBLKVZIYARET"));

    // Refused: filed and its log row kept; the turns the client takes after
    // the statement end with the row's commit.
    relay->watchRequestsOf(kLarge);
    TStream refused = streamOf(visitAt(1));
    ASSERT_NO_THROW(e.dm->ReadZiyaret(refused));
    const int toCommit = int(relay->turnsSinceWatched());
    ASSERT_GE(toCommit, 1);
    EXPECT_EQ(logRows(1), 1);
    ASSERT_EQ(copies().size(), 1) << e.files().join(u' ');
    const QStringList copiesBefore = copies();

    // Refused again, and the connection cut at its row's commit.
    relay->cutAfterRequestOf(kLarge, 1, toCommit);
    int cuts = relay->cuts();
    TStream cutAtRow = streamOf(visitAt(2));
    try {
        e.dm->ReadZiyaret(cutAtRow);
        ADD_FAILURE() << "returned as if filed";
    } catch (const KvConnectionLost &lost) {
        EXPECT_TRUE(lost.message().contains(QLatin1String("TBLKVZIYARET"), Qt::CaseInsensitive))
            << "the refusal's reason goes with it: " << lost.message();
    }
    EXPECT_EQ(relay->cuts(), cuts + 1);
    EXPECT_EQ(copies(), copiesBefore) << "nothing for the operator to run";
    connectThroughRelay();
    EXPECT_EQ(logRows(2), 0);

    // The cause mended, sent again: booked once.
    createTables(prefix, {QStringLiteral("TBLKVZIYARET")});
    TStream again = streamOf(visitAt(2));
    ASSERT_NO_THROW(e.dm->ReadZiyaret(again));
    EXPECT_EQ(rows("TBLKVZIYARET"), 1);
    EXPECT_EQ(logRows(2), 1);

    // Cut at the visit's statement: the same.
    relay->cutAtRequestOf(kLarge);
    cuts = relay->cuts();
    TStream cutAtVisit = streamOf(visitAt(3));
    EXPECT_THROW(e.dm->ReadZiyaret(cutAtVisit), KvConnectionLost);
    EXPECT_EQ(relay->cuts(), cuts + 1);
    EXPECT_EQ(copies(), copiesBefore);
    connectThroughRelay();
    EXPECT_EQ(rows("TBLKVZIYARET"), 1);
    EXPECT_EQ(logRows(3), 0);
    TStream sentAgain = streamOf(visitAt(3));
    ASSERT_NO_THROW(e.dm->ReadZiyaret(sentAgain));
    EXPECT_EQ(rows("TBLKVZIYARET"), 2);
    EXPECT_EQ(logRows(3), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, ThroughARelay, ::testing::ValuesIn(connectedServers()), serverName);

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

// On SQL Server the script runs whole, its log row after the statement, in a
// wrapper that undoes all of it on a refusal: the row is then written alone,
// as the duplicate log writes it, and the copy in "HATA" holds the script
// without it. The server refusing the row as well leaves a copy that books
// both; a server that did not answer leaves nothing.
TEST(GenericImports, ARefusedActivityOnSqlServerKeepsItsLogRowWrittenAlone)
{
    const QString copy = QStringLiteral("SQL/HATA/20261217/5_140509.SQL");
    const auto logRow = [](int modul) {
        return QStringLiteral("SET DATEFORMAT DMY  INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, TUTAR, "
                              "ISTIYOR)  VALUES(%1,5,77,'16.12.2026 15:04:05:000',0.0000,0)")
            .arg(modul);
    };
    struct Case {
        const char *table;
        int modul;
        std::function<void(Connector &)> import;
        const char *script; // the copy's script
    };
    const Case cases[] = {
        {"TBLKVZIYARET", 9999,
         [](Connector &dm) { TStream s = streamOf(visit(QStringLiteral("a'b\r\nc"))); dm.ReadZiyaret(s); },
         "SET DATEFORMAT DMY\r\nINSERT INTO TBLKVZIYARET(TARIH, PERSONEL, CARIID, ACIKLAMA)  SELECT "
         "'16.12.2026 15:04:05',5,77,N'a''b' + Char(13) + N'c'\r\n"},
        {"TBLGPSDATA", 9998, [](Connector &dm) { TStream s = streamOf(gps()); dm.ReadGPSData(s); },
         "SET DATEFORMAT DMY\r\nINSERT INTO TBLGPSDATA(TARIH, PLASIYER, CARIID, LONGITUDE, LATITUDE, ADRES)  SELECT "
         "'16.12.2026 15:04:05',5,77,29.012346, -41.500000,N'Bağdat Cd. No:5 ''A'''\r\n"},
        {"TBLLOG", 9997, [](Connector &dm) { TStream s = streamOf(logEntry()); dm.ReadLOG(s); },
         "SET DATEFORMAT DMY\r\nINSERT INTO TBLLOG(ISLEM, MODUL, TARIH, PLASIYER, CARIID, ISLEMTUTARI, LONGITUDE, "
         "LATITUDE, TOPLAMMIKTAR)  VALUES(2,11,'16.12.2026  15:04',5,77,12.35, 29.500000, 41.250000, 3.00)\r\n"},
    };
    const QString refused = QStringLiteral("Kayıt alınmıyor");
    const QString gone = QStringLiteral("Communication link failure");
    const QString dated = QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString script = QString::fromUtf8(c.script);
        const QString statement = QStringLiteral("INSERT INTO ") + QLatin1String(c.table) + u'(';
        const QString row = logRow(c.modul);
        // The script refused, the row written alone: the copy holds the script.
        {
            Engine e;
            RecordingSession *db = e.record();
            db->failWhen = [&](const QString &sql) { return sql.contains(statement) ? refused : QString(); };
            ASSERT_NO_THROW(c.import(*e.dm));
            ASSERT_EQ(e.sent().size(), 2) << e.sent().join(u'\n');
            EXPECT_EQ(e.sent().at(0), script + row + QStringLiteral("\r\n")) << "one batch";
            EXPECT_EQ(e.sent().at(1), row) << "then the row alone";
            EXPECT_EQ(e.text(copy), dated + refused + QStringLiteral("\r\n") + script);
        }
        // The row refused as well: the copy books the script and the row.
        {
            Engine e;
            RecordingSession *db = e.record();
            db->failWhen = [&](const QString &sql) {
                return sql.contains(statement) ? refused : sql == row ? gone : QString();
            };
            ASSERT_NO_THROW(c.import(*e.dm));
            EXPECT_EQ(e.sent().size(), 2) << e.sent().join(u'\n');
            EXPECT_EQ(e.text(copy), dated + refused + QStringLiteral("\r\n-- ") + gone + QStringLiteral("\r\n") + script
                                        + row + QStringLiteral("\r\n"));
        }
        // The server gone under the row: raised with both messages, no copy.
        {
            Engine e;
            RecordingSession *db = e.record();
            db->failWhen = [&](const QString &sql) {
                if (sql.contains(statement))
                    return refused;
                db->connectionLost = sql == row;
                return db->connectionLost ? gone : QString();
            };
            try {
                c.import(*e.dm);
                ADD_FAILURE() << "returned as if filed";
            } catch (const KvConnectionLost &lost) {
                EXPECT_EQ(lost.message(), refused + QStringLiteral("\r\n") + gone);
            }
            EXPECT_EQ(e.sent().size(), 2) << e.sent().join(u'\n');
            EXPECT_TRUE(e.files().filter(QStringLiteral("HATA/20261217/5_")).isEmpty()) << e.files().join(u' ');
        }
        // The server gone under the script: nothing more is sent, nothing filed.
        {
            Engine e;
            RecordingSession *db = e.record();
            db->failWhen = [&](const QString &sql) { return sql.contains(statement) ? gone : QString(); };
            db->connectionLost = true;
            EXPECT_THROW(c.import(*e.dm), KvConnectionLost);
            EXPECT_EQ(e.sent().size(), 1) << e.sent().join(u'\n');
            EXPECT_TRUE(e.files().filter(QStringLiteral("HATA/20261217/5_")).isEmpty()) << e.files().join(u' ');
        }
    }

    // A commission has no log row: refused, it is filed, and nothing more is sent.
    Engine e;
    RecordingSession *db = e.record();
    db->failWhen = [&](const QString &sql) {
        return sql.contains(QLatin1String("INSERT INTO TBLFATURAODEMEKOMISYON(")) ? refused : QString();
    };
    TStream k = streamOf(komisyon());
    ASSERT_NO_THROW(e.dm->ReadOdemeKomisyon(k));
    EXPECT_EQ(e.sent().size(), 1) << e.sent().join(u'\n');
    EXPECT_TRUE(e.text(copy).startsWith(dated + refused
                                        + QStringLiteral("\r\nSET DATEFORMAT DMY\r\nINSERT INTO TBLFATURAODEMEKOMISYON(")))
        << e.text(copy);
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
