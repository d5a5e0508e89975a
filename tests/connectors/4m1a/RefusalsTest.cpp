// A 4M1A document the ERP refuses, and one whose connection breaks, against a
// fresh fixture database: the document is the unit that fails. A refusal
// keeps the document's log row and nothing else, and files the whole
// document for the operator, whose copy, run with isql once the cause is
// mended, books it once; a broken connection keeps nothing and raises, and
// the document is booked when it comes again.
#include "Connected4m1A.h"

#include "HandheldDocuments.h"
#include "LoopbackRelay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>
#include <string>

using namespace fourm1atest;
using testkit::documents::stream;

namespace {
class Refusals : public Connected4m1A {
protected:
    double balance() { return select(QStringLiteral("SELECT BAKIYE FROM FIRMABAKIYE(1)")).value(0, 0).toDouble(); }
    // The operator's copies in today's "HATA" folder (the engine's own error
    // files are named "EXEC_…").
    QStringList copies() const { return filesUnder(QStringLiteral("HATA")).filter(QRegularExpression(QStringLiteral("/5_[^/]*$"))); }
};

} // namespace

TEST_F(Refusals, ARefusedDocumentIsFiledWholeKeepsItsLogRowAndItsCopyBooksItOnce)
{
    dm->FPrimType = 2; // the bonus column on every kind of row
    struct Copy {
        const char *suffix;   // after the salesman and the time
        QStringList outline;  // by the order the imports run their statements
    };
    struct Booked {
        const char *query;
        qint64 rows; // added once the copies ran
    };
    struct Case {
        const char *name;
        std::function<void()> import;
        const char *table, *condition, *message;
        int modul;
        std::vector<Copy> copies;
        std::vector<Booked> booked;
        double balance; // the customer's balance moves by this once booked
    };
    TStream collection = stream(collectionHeader(2, 150), payment(0, 50), payment(1, 100), cheque(u"CK1", 100));
    TFaturaSatirRec second = invoiceLine();
    second.SIRANO = 2;
    TStream sale = invoice(invoiceHeader(), {invoiceLine(), second});
    TStream incoming = streamOf(bankTransfer(20, 500));
    TStream incomingToo = streamOf(bankTransfer(21, 700));
    const char *const accountRows = "SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDCARIHAREKET > 4";
    const Case cases[] = {
        {"collection, its cheque's portfolio row refused",
         [&] { collection.SetPosition(0), dm->ReadCariIslem(0, collection); },
         "CEKSENET", "NEW.BELGENO = 'CK1'", "Cek portfoye alinamaz", 1,
         {{".SQL", {"CARIHAREKETLER", "CARIHAREKETLER", "-- Tarih", "CEKSENET", "CEKSENETHAREKET",
                    "UPDATE CARIHAREKETLER"}}},
         {{"SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 1 AND ALACAK = 50", 1},
          {"SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 8 AND ALACAK = 100", 1},
          {"SELECT COUNT(*) FROM CEKSENET WHERE BELGENO = 'CK1' AND ALACAK = 100", 1},
          {"SELECT COUNT(*) FROM CEKSENETHAREKET WHERE TUTAR = 100", 1},
          // The cheque's account row points at its portfolio movement.
          {"SELECT COUNT(*) FROM CARIHAREKETLER C JOIN CEKSENETHAREKET H ON C.IDCEKSENETHAREKET = "
           "H.IDCEKSENETHAREKET JOIN CEKSENET S ON S.IDCEKSENET = H.IDCEKSENET AND C.IDCEKSENET = S.IDCEKSENET",
           1}},
         -150},
        {"sales invoice, its second line refused", [&] { sale.SetPosition(0), dm->ReadFatura(ftSatis, sale); },
         "STOKHAREKET", "NEW.SIRANO = 2 AND NEW.IDALISSATIS > 0", "Stok yetersiz", 12,
         {{".SQL", {"ALISSATIS", "CARIHAREKETLER", "STOKHAREKET", "-- Tarih", "STOKHAREKET"}}},
         {{"SELECT COUNT(*) FROM ALISSATIS", 1},
          {"SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 4 AND BORC = 171", 1},
          {"SELECT COUNT(*) FROM STOKHAREKET S JOIN ALISSATIS A ON A.IDALISSATIS = S.IDALISSATIS", 2}},
         171},
        {"bank transfer, its account row refused",
         [&] { incoming.SetPosition(0), dm->ReadGelenHavale(incoming); }, "CARIHAREKETLER", "NEW.IDISLEM = 10",
         "Havale hesabi kapali", 39,
         {{"_BANKAHAREKET.SQL", {"BANKAHAREKETLERI"}}, {"_CARIHAREKET.SQL", {"-- Tarih", "CARIHAREKETLER"}}},
         {{"SELECT COUNT(*) FROM BANKAHAREKETLERI WHERE BORC = 500", 1},
          {"SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 10 AND ALACAK = 500", 1}},
         -500},
        {"bank transfer, its bank row refused",
         [&] { incomingToo.SetPosition(0), dm->ReadGelenHavale(incomingToo); }, "BANKAHAREKETLERI", "NEW.BORC = 700",
         "Banka hesabi kapali", 39,
         {{"_BANKAHAREKET.SQL", {"-- Tarih", "BANKAHAREKETLERI"}}, {"_CARIHAREKET.SQL", {"CARIHAREKETLER"}}},
         {{"SELECT COUNT(*) FROM BANKAHAREKETLERI WHERE BORC = 700", 1},
          {"SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 10 AND ALACAK = 700", 1}},
         -700},
    };
    int minute = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A minute of its own, so that its copies have names of their own.
        const QDateTime at = kNow.addSecs(60 * ++minute);
        dm->setClock([at] { return at; });
        const QString name = QStringLiteral("SQL/HATA/20261217/5_") + at.toString(QStringLiteral("HHmmss"));
        const QString tarih = at.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        std::vector<qint64> before;
        for (const Booked &b : c.booked)
            before.push_back(count(QLatin1String(b.query)));
        const qint64 accountsBefore = count(QLatin1String(accountRows));
        const double balanceBefore = balance();
        const QString logRows =
            QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE PERSONEL = 5 AND MODUL = %1").arg(c.modul);
        const qint64 logBefore = count(logRows);
        const QStringList copiesBefore = copies();

        refuse(c.table, c.condition, c.message);
        ASSERT_NO_THROW(c.import());
        // Nothing booked, the log row kept.
        for (std::size_t n = 0; n < c.booked.size(); ++n)
            EXPECT_EQ(count(QLatin1String(c.booked[n].query)), before[n]) << c.booked[n].query;
        EXPECT_EQ(count(QLatin1String(accountRows)), accountsBefore);
        EXPECT_EQ(balance(), balanceBefore);
        EXPECT_EQ(count(logRows), logBefore + 1);
        EXPECT_FALSE(db().inTransaction());

        // The copies: the whole document, the refused statement after the
        // two comment lines, every statement ended by ";", no log row.
        QStringList made;
        for (const QString &f : copies())
            if (!copiesBefore.contains(f))
                made << f;
        made.sort();
        QStringList expected;
        for (const Copy &copy : c.copies)
            expected << name + QLatin1String(copy.suffix);
        expected.sort();
        ASSERT_EQ(made, expected) << files().join(u' ');
        for (const Copy &copy : c.copies) {
            const QString text = QString::fromUtf8(home.read(name + QLatin1String(copy.suffix)));
            EXPECT_EQ(outline(text, tarih), copy.outline) << text;
            EXPECT_EQ(endedStatements(text), copy.outline.size() - copy.outline.count(QStringLiteral("-- Tarih")))
                << text;
            EXPECT_EQ(text.contains(QLatin1String(c.message)), copy.outline.contains(QStringLiteral("-- Tarih")))
                << text;
            EXPECT_FALSE(text.contains(QLatin1String("TBLKVONLINEDATA"))) << text;
        }

        // Sent again: set aside, nothing written or filed.
        const QStringList filesBefore = files();
        ASSERT_NO_THROW(c.import());
        EXPECT_EQ(count(QLatin1String(accountRows)), accountsBefore);
        EXPECT_EQ(count(logRows), logBefore + 1);
        EXPECT_EQ(files(), filesBefore);

        // The cause mended, the operator runs the copies: the document is
        // booked, once.
        allow();
        for (const QString &f : expected) {
            QString output;
            EXPECT_TRUE(fixture.runFile(home.file(f), output)) << output.toStdString();
        }
        for (std::size_t n = 0; n < c.booked.size(); ++n)
            EXPECT_EQ(count(QLatin1String(c.booked[n].query)), before[n] + c.booked[n].rows) << c.booked[n].query;
        EXPECT_DOUBLE_EQ(balance(), balanceBefore + c.balance);
        EXPECT_EQ(count(logRows), logBefore + 1);
    }
}

namespace {
// An office that switched CHECKBELGE off in its settings file.
class CheckBelgeOff : public Refusals {
protected:
    QByteArray extraSettings() const override { return "\r\n[DATABASE]\r\nCHECKBELGE=0"; }
};
} // namespace

// The duplicate log is asked of every invoice, collection and bank transfer,
// whatever CHECKBELGE says: a second delivery is set aside, also of a
// document the ERP refused, whose copy in "HATA" then books it once when the
// operator runs it.
TEST_F(CheckBelgeOff, ADocumentSentAgainIsSetAside)
{
    ASSERT_FALSE(dm->FCheckBelge);
    const auto sale = [this](int minute) {
        TStream s = invoice(invoiceHeader(minute), {invoiceLine()});
        dm->ReadFatura(ftSatis, s);
    };
    const auto collection = [this](int minute, double amount) {
        TStream s = stream(collectionHeader(1, amount, minute), payment(0, amount));
        dm->ReadCariIslem(0, s);
    };
    const auto incoming = [this](int minute, double amount) {
        TStream s = streamOf(bankTransfer(minute, amount));
        dm->ReadGelenHavale(s);
    };
    struct Case {
        const char *name;
        std::function<void()> import;
        int modul;
        const char *booked; // the document's own rows
        // What the ERP refuses at the first delivery, when anything.
        const char *table, *condition;
    };
    const Case cases[] = {
        {"invoice", [&] { sale(20); }, 12, "SELECT COUNT(*) FROM ALISSATIS", nullptr, nullptr},
        {"collection", [&] { collection(20, 60); }, 1,
         "SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 1 AND ALACAK = 60", nullptr, nullptr},
        {"bank transfer", [&] { incoming(30, 800); }, 39, "SELECT COUNT(*) FROM BANKAHAREKETLERI WHERE BORC = 800",
         nullptr, nullptr},
        {"invoice, its line refused", [&] { sale(21); }, 12, "SELECT COUNT(*) FROM ALISSATIS", "STOKHAREKET",
         "NEW.IDALISSATIS > 0"},
        {"collection, its cash row refused", [&] { collection(21, 65); }, 1,
         "SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 1 AND ALACAK = 65", "CARIHAREKETLER",
         "NEW.ALACAK = 65"},
        {"bank transfer, its bank row refused", [&] { incoming(31, 850); }, 39,
         "SELECT COUNT(*) FROM BANKAHAREKETLERI WHERE BORC = 850", "BANKAHAREKETLERI", "NEW.BORC = 850"},
    };
    int minute = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime at = kNow.addSecs(60 * ++minute);
        dm->setClock([at] { return at; });
        const QString logRows =
            QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE PERSONEL = 5 AND MODUL = %1").arg(c.modul);
        const qint64 bookedBefore = count(QLatin1String(c.booked)), logBefore = count(logRows);
        const QStringList copiesBefore = copies();
        const bool refused = c.table != nullptr;
        if (refused)
            refuse(c.table, c.condition, "Kayit alinmiyor");

        ASSERT_NO_THROW(c.import());
        EXPECT_EQ(count(QLatin1String(c.booked)), bookedBefore + (refused ? 0 : 1));
        EXPECT_EQ(count(logRows), logBefore + 1);
        QStringList made;
        for (const QString &f : copies())
            if (!copiesBefore.contains(f))
                made << f;
        EXPECT_EQ(made.isEmpty(), !refused) << files().join(u' ');

        // The cause mended, the document comes again: set aside, nothing
        // written or filed.
        allow();
        const QStringList filesBefore = files();
        ASSERT_NO_THROW(c.import());
        EXPECT_EQ(count(QLatin1String(c.booked)), bookedBefore + (refused ? 0 : 1));
        EXPECT_EQ(count(logRows), logBefore + 1);
        EXPECT_EQ(files(), filesBefore);

        // The operator runs the copies: the document is booked, once.
        for (const QString &f : made) {
            QString output;
            EXPECT_TRUE(fixture.runFile(home.file(f), output)) << output.toStdString();
        }
        EXPECT_EQ(count(QLatin1String(c.booked)), bookedBefore + 1);
        EXPECT_EQ(count(logRows), logBefore + 1);
    }
}

// A visit, a GPS point and an activity-log entry the ERP's database refuses:
// filed, not raised, their log row kept as the region control counts it, and
// the copy, run once the cause is mended, books the record once.
TEST_F(Refusals, ARefusedActivityIsFiledAndKeepsItsLogRow)
{
    const QDateTime at(kDay, QTime(15, 4, 5));
    const TZiyaretRec visit = visitAt(at, QStringLiteral("Ziyaret notu"));
    const TGPSDataRec point = gpsPoint(at, QStringLiteral("Bağdat Cd."));
    const TLOGRec entry = logEntry(at);
    struct Case {
        const char *table;
        int modul;
        std::function<void()> import;
    };
    const Case cases[] = {
        {"TBLKVZIYARET", 9999, [&] { TStream s = streamOf(visit); dm->ReadZiyaret(s); }},
        {"TBLGPSDATA", 9998, [&] { TStream s = streamOf(point); dm->ReadGPSData(s); }},
        {"TBLLOG", 9997, [&] { TStream s = streamOf(entry); dm->ReadLOG(s); }},
    };
    int minute = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QDateTime now = kNow.addSecs(60 * ++minute);
        dm->setClock([now] { return now; });
        const QString copy = QStringLiteral("SQL/HATA/20261217/5_") + now.toString(QStringLiteral("HHmmss"))
                             + QStringLiteral(".SQL");
        const QString logRows = QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = %1").arg(c.modul);
        refuse(c.table, "1 = 1", "Kayit alinmiyor");
        ASSERT_NO_THROW(c.import());
        EXPECT_EQ(rows(c.table), 0);
        EXPECT_EQ(count(logRows), 1);
        ASSERT_EQ(copies(), QStringList{copy}) << files().join(u' ');
        const QString text = QString::fromUtf8(home.read(copy));
        EXPECT_EQ(outline(text, now.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                  (QStringList{"-- Tarih", QLatin1String(c.table)}))
            << text;
        EXPECT_TRUE(text.contains(QLatin1String("Kayit alinmiyor"))) << text;

        allow();
        QString output;
        EXPECT_TRUE(fixture.runFile(home.file(copy), output)) << output.toStdString();
        EXPECT_EQ(rows(c.table), 1);
        EXPECT_EQ(count(logRows), 1);
        ASSERT_TRUE(QFile::remove(home.file(copy)));
    }
}

// The connection cut under an invoice or a visit, as when the server is
// killed: the statement that went out was never answered. Nothing of the
// document stays, its log row included, nothing is filed for the operator,
// and the import raises with the client's message, so that the transport
// sends the document again; then it is booked, once.
TEST_F(Refusals, ADocumentWhoseConnectionBreaksRaisesKeepsNothingAndIsBookedWhenSentAgain)
{
    const DbConnectionSettings &server = fixture.settings();
    LoopbackRelay relay(server.server.toStdString(), server.port);
    dm->FPort = QString::number(relay.port());
    dm->ConnectToDB();
    // Six lines: the log row and a savepoint go first, then the statements
    // in blocks of four (the invoice, its account row and two lines; then
    // four lines), each a request of several kilobytes; every look-up before
    // them is a small one. The wire is encrypted: a request is told by its
    // size.
    std::vector<TFaturaSatirRec> lines(6, invoiceLine());
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n].SIRANO = int(n) + 1;
    constexpr std::int64_t kBlock = 4000;
    // Nothing goes to the server after the commit: the client's turns after
    // the last block of an invoice booked whole bring the commit last.
    relay.watchRequestsOf(kBlock);
    TStream counted = invoice(invoiceHeader(9), lines);
    dm->ReadFatura(ftSatis, counted);
    const int toCommit = int(relay.turnsSinceWatched());
    ASSERT_GE(toCommit, 1);
    struct Case {
        const char *name;
        int block;      // cut at the request of this block
        int turnsAfter; // or at the client's turn so many after it
    };
    const Case cases[] = {
        {"at the first block", 1, 0},
        {"at the last block, with the log row and the first block run", 2, 0},
        {"at the commit, with every statement run", 2, toCommit},
    };
    int minute = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFaturaBaslikRec h = invoiceHeader(++minute);
        const QString logRow = invoiceLogRowCount(minute);
        const qint64 documents = rows("ALISSATIS"), lineRows = rows("STOKHAREKET");
        const QStringList copiesBefore = copies();
        if (c.turnsAfter > 0)
            relay.cutAfterRequestOf(kBlock, c.block, c.turnsAfter);
        else
            relay.cutAtRequestOf(kBlock, c.block);
        const int cutsBefore = relay.cuts();
        TStream s = invoice(h, lines);
        try {
            dm->ReadFatura(ftSatis, s);
            ADD_FAILURE() << "returned as if booked";
        } catch (const KvConnectionLost &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("connection"), Qt::CaseInsensitive)) << e.message();
        }
        EXPECT_EQ(relay.cuts(), cutsBefore + 1);
        EXPECT_EQ(copies(), copiesBefore) << "nothing for the operator to run";

        // The next call opens the connection again by itself: the server
        // holds nothing of it.
        EXPECT_EQ(rows("ALISSATIS"), documents);
        EXPECT_EQ(rows("STOKHAREKET"), lineRows);
        EXPECT_EQ(count(logRow), 0);

        // Sent again: booked once; a third time: set aside.
        for (int delivery = 0; delivery < 2; ++delivery) {
            TStream again = invoice(h, lines);
            ASSERT_NO_THROW(dm->ReadFatura(ftSatis, again));
            EXPECT_EQ(rows("ALISSATIS"), documents + 1);
            EXPECT_EQ(rows("STOKHAREKET"), lineRows + 6);
            EXPECT_EQ(count(logRow), 1);
        }
    }

    // A visit, its connection cut at its statement (a note of 85 lines makes
    // it the one large request): the same, though a visit is not tested for
    // duplicates and goes in again each time it is sent.
    const TZiyaretRec visit =
        visitAt(QDateTime(kDay, QTime(16, 0, 0)), QStringList(85, QStringLiteral("x")).join(QStringLiteral("\r\n")));
    const QString visitLog = QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 9999");
    relay.cutAtRequestOf(1500);
    const int cutsBefore = relay.cuts();
    TStream cut = streamOf(visit);
    EXPECT_THROW(dm->ReadZiyaret(cut), KvConnectionLost);
    EXPECT_EQ(relay.cuts(), cutsBefore + 1);
    EXPECT_TRUE(copies().isEmpty()) << files().join(u' ');
    EXPECT_EQ(rows("TBLKVZIYARET"), 0);
    EXPECT_EQ(count(visitLog), 0);
    TStream again = streamOf(visit);
    ASSERT_NO_THROW(dm->ReadZiyaret(again));
    EXPECT_EQ(rows("TBLKVZIYARET"), 1);
    EXPECT_EQ(count(visitLog), 1);
}

// What the operator finds in "HATA" after each kind of fault, run as the
// operator runs it once the cause is mended: every file the fault left there,
// the engine's own included, through isql. A document filed and left there
// (refused, not raised) is booked by its copy, once; a document raised comes
// again and is booked by its next delivery, so nothing there books it as
// well. Nothing else is booked, and a raised document names each of its
// reasons once.
TEST_F(Refusals, EveryFileAFaultLeavesInHataBooksEachFailedDocumentOnce)
{
    const DbConnectionSettings &server = fixture.settings();
    LoopbackRelay relay(server.server.toStdString(), server.port);
    dm->FPort = QString::number(relay.port());
    dm->ConnectToDB();

    const char *const tables[] = {"ALISSATIS",        "CARIHAREKETLER", "STOKHAREKET",     "BANKAHAREKETLERI",
                                  "CEKSENET",         "CEKSENETHAREKET", "TBLKVONLINEDATA"};
    using Rows = std::map<std::string, qint64>;
    struct Case {
        const char *name;
        std::function<void()> cause, import, mend;
        int deliveries; // while the cause lasts
        bool raised;    // the document comes again
        QStringList reasons;
        Rows booked; // rows of each table the document adds, its log row included
        double balance;
    };
    TFaturaSatirRec second = invoiceLine();
    second.SIRANO = 2;
    const auto sale = [&](int minute) {
        return [=, this] {
            TStream s = invoice(invoiceHeader(minute), {invoiceLine(), second});
            dm->ReadFatura(ftSatis, s);
        };
    };
    const auto secondLineRefused = [this] { refuse("STOKHAREKET", "NEW.SIRANO = 2 AND NEW.IDALISSATIS > 0", "Stok yetersiz"); };
    const Rows invoiceRows{{"ALISSATIS", 1}, {"CARIHAREKETLER", 1}, {"STOKHAREKET", 2}, {"TBLKVONLINEDATA", 1}};
    std::vector<TFaturaSatirRec> six(6, invoiceLine());
    for (std::size_t n = 0; n < six.size(); ++n)
        six[n].SIRANO = int(n) + 1;
    // An obstacle in the program folder where a file of the failure goes.
    QString obstacle;
    const auto removeObstacle = [&] {
        ASSERT_TRUE(QFileInfo(obstacle).isSymLink() ? QFile::remove(obstacle) : QDir(obstacle).removeRecursively());
        allow();
    };
    const Case cases[] = {
        {"refused invoice", secondLineRefused, sale(30), [this] { allow(); }, 2, false, {}, invoiceRows, 171},
        {"refused collection", [this] { refuse("CEKSENET", "NEW.BELGENO = 'CK1'", "Cek portfoye alinamaz"); },
         [&] {
             TStream s = stream(collectionHeader(2, 150), payment(0, 50), payment(1, 100), cheque(u"CK1", 100));
             dm->ReadCariIslem(0, s);
         },
         [this] { allow(); }, 2, false, {},
         Rows{{"CARIHAREKETLER", 2}, {"CEKSENET", 1}, {"CEKSENETHAREKET", 1}, {"TBLKVONLINEDATA", 1}}, -150},
        {"refused bank transfer", [this] { refuse("CARIHAREKETLER", "NEW.IDISLEM = 10", "Havale hesabi kapali"); },
         [&] {
             TStream s = streamOf(bankTransfer(20, 500));
             dm->ReadGelenHavale(s);
         },
         [this] { allow(); }, 2, false, {},
         Rows{{"BANKAHAREKETLERI", 1}, {"CARIHAREKETLER", 1}, {"TBLKVONLINEDATA", 1}}, -500},
        {"refused warehouse transfer, delivered three times",
         [this] { refuse("STOKHAREKET", "NEW.IDSTOK = 2 AND NEW.DEPOTRANSFER = 1", "Stok 2 depolar arasi tasinamaz"); },
         [&] {
             TStream s = stream(transferHeader(), transferLine(1, 1, 1), transferLine(1, 1, 2), transferLine(2, 3, 3));
             dm->ReadDepoHareket(dhtDepoHareket, s);
         },
         [this] { allow(); }, 3, true, {"Stok 2 depolar arasi tasinamaz"}, Rows{{"STOKHAREKET", 6}}, 0},
        {"server gone under an invoice",
         // Its second block of statements, the log row and the first block run.
         [&] { relay.cutAtRequestOf(4000, 2); },
         [&] {
             TStream s = invoice(invoiceHeader(31), six);
             dm->ReadFatura(ftSatis, s);
         },
         [] {}, 1, true, {},
         Rows{{"ALISSATIS", 1}, {"CARIHAREKETLER", 1}, {"STOKHAREKET", 6}, {"TBLKVONLINEDATA", 1}}, 171},
        {"refused invoice, its \"HATA\" folder not writable",
         [&] {
             secondLineRefused();
             obstacle = home.file(QStringLiteral("SQL/HATA/") + dm->currentTime().toString(QStringLiteral("yyyyMMdd")));
             ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("SQL/HATA"))));
             ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), obstacle));
         },
         sale(32), removeObstacle, 2, true, {"Stok yetersiz", "Dosya yazılamadı"}, invoiceRows, 171},
        {"refused invoice, its \"HATALI.SQL\" not writable",
         [&] {
             secondLineRefused();
             obstacle = home.file(QStringLiteral("HATALI.SQL"));
             QFile::remove(obstacle); // the last failure's
             ASSERT_TRUE(QDir().mkpath(obstacle));
         },
         sale(33), removeObstacle, 2, true, {"Stok yetersiz", "Dosya yazılamadı"}, invoiceRows, 171},
    };
    int day = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A day of its own: its files in a folder of their own.
        const QDateTime at = kNow.addDays(++day);
        dm->setClock([at] { return at; });
        Rows before;
        for (const char *t : tables)
            before[t] = rows(t);
        const double balanceBefore = balance();
        const QStringList filesBefore = files();

        c.cause();
        for (int delivery = 0; delivery < c.deliveries; ++delivery) {
            QString message;
            try {
                c.import();
                EXPECT_FALSE(c.raised) << "delivery " << delivery << " returned as if booked";
            } catch (const KvError &e) {
                EXPECT_TRUE(c.raised) << "delivery " << delivery << ": " << e.message();
                message = e.message();
            }
            for (const QString &reason : c.reasons)
                EXPECT_EQ(message.count(reason), 1) << reason << " in: " << message;
        }
        c.mend();
        EXPECT_FALSE(db().inTransaction());
        for (const char *t : tables) {
            if (std::string(t) != "TBLKVONLINEDATA") {
                EXPECT_EQ(rows(t), before[t]) << t << ": nothing booked while the cause lasted";
            }
        }
        // A raised document comes again.
        if (c.raised) {
            ASSERT_NO_THROW(c.import());
        }
        QStringList left;
        for (const QString &f : files())
            if (!filesBefore.contains(f) && f.startsWith(QLatin1String("SQL/HATA/")))
                left << f;
        for (const QString &f : left) {
            QString output;
            EXPECT_TRUE(fixture.runFile(home.file(f), output)) << f << ": " << output.toStdString();
        }
        for (const char *t : tables) {
            const auto booked = c.booked.find(t);
            EXPECT_EQ(rows(t), before[t] + (booked == c.booked.end() ? 0 : booked->second))
                << t << " after running " << left.join(u' ');
        }
        EXPECT_DOUBLE_EQ(balance(), balanceBefore + c.balance);
    }
}
