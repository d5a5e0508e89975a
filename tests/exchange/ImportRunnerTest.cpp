// The one-document import: duplicate log, archive copies, failure copies and
// the hand-off to OnExecuteSQL, on real servers; SQL Server text through the
// recording session.
#include "ImportRunner.h"
#include "ImportScript.h"
#include "ImportTestSupport.h"
#include "MssqlScript.h"
#include "OutgoingRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace importtest;

namespace {
// A function, not a constant: the conversion's epoch is another file's static.
TDateTime docTime()
{
    return DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 12, 345)));
}

// A document import as a connector writes one: one row into a document table
// of the test, checked against the duplicate log and logged with it; run as
// a collection, its failure copy also goes to the program folder.
ImportOutcome importDocument(Connector &dm, double amount, TDateTime time, const QString &note,
                             bool failing = false, const std::function<void(ImportPolicy &)> &adjust = {},
                             bool collection = false)
{
    ImportPolicy p;
    p.salesman = QStringLiteral("7");
    p.duplicateCheck = ImportPolicy::DuplicateCheck::KVData;
    p.duplicateKind = QStringLiteral("FATURA");
    p.logRow = true;
    p.key = {12, 7, 1001, time, amount, QStringLiteral("A-1"), 1};
    p.toExecuteHandler = true;
    if (adjust)
        adjust(p);
    const auto build = [&](QStringList &lines) {
        ImportScript s(dm.dialect());
        s.dateFormat();
        s.statement(QStringLiteral("INSERT INTO ") + dm.prefix + QStringLiteral("TBLKVSIPARISBASLIK(PLASIYER, CARIID, ACIKLAMA) VALUES(7, 1001, ")
                    + s.text(note) + u')');
        if (failing)
            s.statement(QStringLiteral("INSERT INTO ") + dm.prefix + QStringLiteral("TBLYOKTUR(ID) VALUES(1)"));
        lines = s.lines();
    };
    if (collection)
        return ImportRunner(dm).runCollection(TStream(), p, build);
    return ImportRunner(dm).run(p, build);
}

class Runner : public OnServer {};
} // namespace

TEST_P(Runner, DocumentIsLoggedOnceAndItsResendSetAside)
{
    // More than four decimals: written and compared as the column keeps it.
    const double amount = 1234.56789;
    EXPECT_EQ(importDocument(*e.dm, amount, docTime(), QStringLiteral("İlk 'gönderim'")), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                    + QStringLiteral(" WHERE MODUL = 12 AND PERSONEL = 7 AND CARIID = 1001 AND ISTIYOR = 1 AND TUTAR = 1234.5679")),
              1);
    const QString run = QStringLiteral("SQL/RUN/20261217/7_140509.SQL");
    ASSERT_TRUE(e.files().contains(run)) << e.files().join(u' ');
    EXPECT_FALSE(e.text(run).contains(QLatin1String("TBLKVONLINEDATA"))) << "the archive keeps the script's own text";
    EXPECT_TRUE(e.text(run).contains(QStringLiteral("İlk ''gönderim''")));

    // Sent again within the same minute (other seconds): set aside, not run.
    const TDateTime again = docTime() + 20.0 / 86400;
    EXPECT_EQ(importDocument(*e.dm, amount, again, QStringLiteral("ikinci")), ImportOutcome::Duplicate);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    const QString dup = QStringLiteral("SQL/RUN/20261217/7_140509_MUKERRER_FATURA.SQL");
    ASSERT_TRUE(e.files().contains(dup)) << e.files().join(u' ');
    EXPECT_TRUE(e.text(dup).contains(QLatin1String("ikinci")));

    // Another amount or the next minute is another document.
    EXPECT_EQ(importDocument(*e.dm, amount + 0.01, again, QStringLiteral("üç")), ImportOutcome::Imported);
    EXPECT_EQ(importDocument(*e.dm, amount, docTime() + 60.0 / 86400, QStringLiteral("dört")), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 3);

    // With CHECKBELGE off nothing is asked.
    e.dm->FCheckBelge = false;
    EXPECT_EQ(importDocument(*e.dm, amount, docTime(), QStringLiteral("beş")), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 4);
}

TEST_P(Runner, FailedDocumentLeavesNoRowIsFiledAndImportedOnResend)
{
    try {
        importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true);
        ADD_FAILURE() << "a failing document raises";
    } catch (const KvDatabaseError &) {
    }
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0) << "the row commits with the document or not at all";
    const QString hata = QStringLiteral("SQL/HATA/20261217/7_140509.SQL");
    ASSERT_TRUE(e.files().contains(hata)) << e.files().join(u' ');
    const QStringList lines = e.text(hata).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("-- Tarih: 17.12.2026 14:05"));
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("-- "))) << lines.at(1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^-- INSERT INTO .*TBLYOKTUR"))).size(), 1)
        << "the script follows the comment lines";
    // Raised, the document comes again: neither its copy nor the engine's
    // file books it when the operator runs the folder.
    EXPECT_EQ(testkit::runnableInHata(e.home), QStringList()) << e.files().join(u' ');

    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("düzgün")), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
}

// A document the server refused while a file of its failure cannot be
// written, the "HATA" folder or "HATALI.SQL" in the program folder: raised
// with the server's reason and the file's, each given once, nothing of it
// kept and nothing in "HATA" that books it, although its policy files
// refused documents and returns. So a resend that fails the same way still
// says why, and one after the cause is mended books it once.
TEST_P(Runner, ARefusedDocumentWhoseFailureFileCannotBeWrittenIsRaisedWithBothReasonsOnce)
{
    // The server's reason as it is given alone.
    QString refusal;
    try {
        importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true);
        ADD_FAILURE() << "a failing document raises";
    } catch (const KvDatabaseError &refused) {
        refusal = refused.message();
    }
    ASSERT_FALSE(refusal.isEmpty());
    ASSERT_TRUE(QDir(e.home.file(QStringLiteral("SQL"))).removeRecursively());
    const auto fileAndReturn = [](ImportPolicy &p) { p.onFailure = ImportPolicy::OnFailure::FileAndReturn; };
    struct Obstacle {
        const char *name;
        QString path;
        bool link; // to a folder where no file can be made, even by the system's administrator
    };
    const Obstacle obstacles[] = {
        {"the \"HATA\" folder", e.home.file(QStringLiteral("SQL/HATA/20261217")), true},
        {"\"HATALI.SQL\"", e.home.file(QStringLiteral("HATALI.SQL")), false},
    };
    for (const Obstacle &o : obstacles) {
        SCOPED_TRACE(o.name);
        QFile::remove(o.path);
        ASSERT_TRUE(QDir().mkpath(o.link ? QFileInfo(o.path).path() : o.path));
        if (o.link) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), o.path));
        }
        for (int delivery = 0; delivery < 2; ++delivery) {
            QString message;
            try {
                importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true, fileAndReturn);
                ADD_FAILURE() << "returned as if filed";
            } catch (const KvIOError &io) {
                message = io.message();
            }
            EXPECT_EQ(message.count(refusal), 1) << message;
            EXPECT_EQ(message.count(QStringLiteral("Dosya yazılamadı")), 1) << message;
            EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
            EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
        }
        EXPECT_EQ(testkit::runnableInHata(e.home), QStringList()) << e.files().join(u' ');
        ASSERT_TRUE(o.link ? QFile::remove(o.path) : QDir(o.path).removeRecursively());
    }
    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("düzgün"), false, fileAndReturn),
              ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
}

// A refused collection left filed keeps its row: both its copies, in "HATA"
// and in the program folder, hold the script that books it once, and a
// second delivery is set aside. Its copy that cannot be written ends it with
// nothing kept, raised with both reasons.
TEST_P(Runner, ARefusedCollectionLeftFiledKeepsItsRowAndBothCopies)
{
    const auto keepsRow = [](ImportPolicy &p) { p.logRowOutlivesRefusal = true; };
    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true, keepsRow, true), ImportOutcome::Failed);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    const QString hata = QStringLiteral("SQL/HATA/20261217/7_140509.SQL");
    const QStringList lines = e.text(hata).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3) << e.files().join(u' ');
    EXPECT_EQ(lines.at(0), QStringLiteral("-- Tarih: 17.12.2026 14:05"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^INSERT INTO .*TBLYOKTUR"))).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("TBLKVONLINEDATA")).isEmpty()) << "the row stays in the log, not in the copy";
    EXPECT_EQ(e.text(QStringLiteral("KORVANE_HATA.SQL")), e.text(hata));

    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true, keepsRow, true),
              ImportOutcome::Duplicate);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    EXPECT_EQ(e.files().filter(QStringLiteral("_MUKERRER_FATURA.SQL")).size(), 1) << e.files().join(u' ');

    ASSERT_TRUE(QFile::remove(e.home.file(hata)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), e.home.file(QStringLiteral("SQL/HATA/20261218"))));
    e.dm->setClock([] { return QDateTime(QDate(2026, 12, 18), QTime(9, 0)); });
    const QString before = e.text(QStringLiteral("KORVANE_HATA.SQL"));
    try {
        importDocument(*e.dm, 60, docTime(), QStringLiteral("bozuk"), true, keepsRow, true);
        ADD_FAILURE() << "returned as if filed";
    } catch (const KvIOError &io) {
        EXPECT_TRUE(io.message().contains(QStringLiteral("Dosya yazılamadı"))) << io.message();
        EXPECT_TRUE(io.message().contains(QLatin1String("TBLYOKTUR"), Qt::CaseInsensitive)) << io.message();
    }
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1) << "no row without its copy";
    EXPECT_EQ(e.text(QStringLiteral("KORVANE_HATA.SQL")), before);
}

TEST_P(Runner, OnExecuteSqlTakesTheScriptAndTheRowFollowsOnlySuccess)
{
    QStringList handed;
    bool fail = true;
    e.dm->setOnExecuteSQL([&](TkvUniversalDataMod *sender, QStringList &sqls) {
        EXPECT_EQ(sender, e.dm.get());
        handed = sqls;
        if (fail)
            throw KvDatabaseError(QStringLiteral("handler refused"));
    });
    EXPECT_THROW(importDocument(*e.dm, 10, docTime(), QStringLiteral("x")), KvDatabaseError);
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_TRUE(handed.join(u'\n').contains(QLatin1String("TBLKVSIPARISBASLIK")));
    EXPECT_FALSE(handed.join(u'\n').contains(QLatin1String("TBLKVONLINEDATA")));
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0) << "the handler runs the script, not the engine";

    fail = false;
    EXPECT_EQ(importDocument(*e.dm, 10, docTime(), QStringLiteral("x")), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
}

// The transport's handler ran the script, then the document's log row could
// not be written: the document is booked, and returns as imported, filed
// nowhere, whether its failures are filed and left there or raised (filed
// or raised it would be booked again, by the operator or by its resend).
// The missing row is reported in the engine's log.
TEST_P(Runner, ADocumentTheHandlerBookedIsBookedWhenItsLogRowFails)
{
    QStringList logged;
    e.dm->setOnLOG([&](TkvUniversalDataMod *, const QString &line) { logged << line; });
    e.dm->setOnExecuteSQL([&](TkvUniversalDataMod *dm, QStringList &sqls) { dm->ExecQuery(ScriptText(sqls), false); });
    // The log's table gone: its row is refused.
    db().execute(QStringLiteral("DROP TABLE ") + t("TBLKVONLINEDATA"));
    const auto unchecked = [](ImportPolicy::OnFailure onFailure) {
        return [onFailure](ImportPolicy &p) {
            p.duplicateCheck = ImportPolicy::DuplicateCheck::None;
            p.onFailure = onFailure;
        };
    };
    qint64 booked = 0;
    for (const ImportPolicy::OnFailure onFailure :
         {ImportPolicy::OnFailure::FileAndReturn, ImportPolicy::OnFailure::FileAndRaise}) {
        SCOPED_TRACE(int(onFailure));
        logged.clear();
        ImportOutcome outcome = ImportOutcome::Failed;
        EXPECT_NO_THROW(outcome = importDocument(*e.dm, 10, docTime(), QStringLiteral("x"), false, unchecked(onFailure)));
        EXPECT_EQ(outcome, ImportOutcome::Imported);
        EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), ++booked);
        EXPECT_TRUE(e.files().filter(QStringLiteral("/HATA/")).filter(QStringLiteral("/7_")).isEmpty())
            << e.files().join(u' ');
        EXPECT_EQ(testkit::runnableInHata(e.home), QStringList()) << e.files().join(u' ');
        ASSERT_EQ(logged.size(), 1) << logged.join(u'\n');
        EXPECT_TRUE(logged.first().contains(QLatin1String("TBLKVONLINEDATA"))) << logged.first();
    }
}

TEST_P(Runner, ADocumentThatRunsHereIgnoresTheHandler)
{
    int handed = 0;
    e.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { ++handed; });
    const auto here = [](ImportPolicy &p) { p.toExecuteHandler = false; };
    EXPECT_EQ(importDocument(*e.dm, 10, docTime(), QStringLiteral("burada"), false, here), ImportOutcome::Imported);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1) << "ExecQuery ran the script";
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    EXPECT_TRUE(bool(e.dm->OnExecuteSQL())) << "the transport's handler stays set";
}

// The office's own road (a staff request marked sent once the import
// returns): only a booked document returns.
TEST_P(Runner, OnARoadWhoseCallerMarksItDoneOnlyABookedDocumentReturns)
{
    const auto marked = [](ImportPolicy &p) {
        p.callerMarksDone = true;
        p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    };
    EXPECT_EQ(importDocument(*e.dm, 10, docTime(), QStringLiteral("bir"), false, marked), ImportOutcome::Imported);
    // A duplicate: its copy is kept, and the caller hears of it.
    EXPECT_THROW(importDocument(*e.dm, 10, docTime(), QStringLiteral("iki"), false, marked), KvError);
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/RUN/20261217/7_140509_MUKERRER_FATURA.SQL")))
        << e.files().join(u' ');
    EXPECT_EQ(e.files().filter(QStringLiteral("/HATA/")).size(), 0) << "a duplicate is no failure";
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    // A failure: filed, then raised although the policy files and returns;
    // the office sends it again, so its copy is a record.
    EXPECT_THROW(importDocument(*e.dm, 11, docTime(), QStringLiteral("üç"), true, marked), KvDatabaseError);
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/HATA/20261217/7_140509.SQL"))) << e.files().join(u' ');
    EXPECT_EQ(testkit::runnableInHata(e.home), QStringList()) << e.files().join(u' ');
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
}

TEST_P(Runner, ErpLookupAnswersWhenAsked)
{
    std::vector<int> asked;
    e.dm->erpLookup = [&](int modul, int, int, TDateTime, double) {
        asked.push_back(modul);
        return true;
    };
    ImportPolicy p;
    p.salesman = QStringLiteral("3");
    p.duplicateCheck = ImportPolicy::DuplicateCheck::ErpLookup;
    p.duplicateKind = QStringLiteral("TAHSILAT");
    p.key = {9, 3, 5, docTime(), 1, QString(), 0};
    EXPECT_EQ(ImportRunner(*e.dm).run(p, [](QStringList &l) { l << QStringLiteral("SELECT 1"); }),
              ImportOutcome::Duplicate);
    EXPECT_EQ(asked, std::vector<int>{9});
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/RUN/20261217/3_140509_MUKERRER_TAHSILAT.SQL")));

    // With CHECKBELGE off nothing is asked, of the ERP or of the log.
    e.dm->FCheckBelge = false;
    EXPECT_EQ(ImportRunner(*e.dm).run(p,
                                      [&](QStringList &l) {
                                          l << QStringLiteral("INSERT INTO ") + t("TBLKVSIPARISBASLIK")
                                                   + QStringLiteral("(PLASIYER, CARIID, ACIKLAMA) VALUES(3, 5, 'x')");
                                      }),
              ImportOutcome::Imported);
    EXPECT_EQ(asked, std::vector<int>{9});
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
}

// Where the ERP decides, the log is asked first: a refused document keeps its
// row, and comes again booked without a second one; the ERP then holds it.
TEST_P(Runner, WhereTheErpDecidesARefusedDocumentIsLoggedOnce)
{
    e.dm->erpLookup = [&](int, int, int, TDateTime, double) { return rows("TBLKVSIPARISBASLIK") > 0; };
    const auto erpDecides = [](ImportPolicy &p) {
        p.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
        p.logRowOutlivesRefusal = true;
        p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    };
    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("bozuk"), true, erpDecides), ImportOutcome::Failed);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);

    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("düzgün"), false, erpDecides), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1) << "logged once";

    EXPECT_EQ(importDocument(*e.dm, 50, docTime(), QStringLiteral("düzgün"), false, erpDecides), ImportOutcome::Duplicate);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);

    // Another document, which the log lacks, is logged with it.
    e.dm->erpLookup = [](int, int, int, TDateTime, double) { return false; };
    EXPECT_EQ(importDocument(*e.dm, 60, docTime(), QStringLiteral("ikinci"), false, erpDecides), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 2);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);
}

// A document delivered twice, the ERP's lookup missing it: where the import
// asks the log of every delivery, CHECKBELGE switched off changes nothing;
// where the log decides only its row, or is asked before the ERP's lookup,
// the document is booked again and logged once.
TEST_P(Runner, TheLogKeepsOneRowOfADocumentWhereverItIsAskedFirst)
{
    using Check = ImportPolicy::DuplicateCheck;
    e.dm->erpLookup = [](int, int, int, TDateTime, double) { return false; };
    struct Case {
        const char *name;
        Check check;
        bool whatever;   // asked whatever CHECKBELGE says
        bool checkBelge; // the office's setting
        ImportOutcome again;
        int documents, logRows;
    };
    const Case cases[] = {
        {"the log decides, asked whatever CHECKBELGE says", Check::KVData, true, false, ImportOutcome::Duplicate, 1, 1},
        {"the log decides only its row", Check::RowOnce, true, false, ImportOutcome::Imported, 2, 1},
        {"the ERP's lookup decides after the log", Check::LogThenErp, false, true, ImportOutcome::Imported, 2, 1},
        {"the log decides only while CHECKBELGE is on", Check::KVData, false, false, ImportOutcome::Imported, 2, 2},
    };
    double amount = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        amount += 1;
        e.dm->FCheckBelge = c.checkBelge;
        const auto policy = [&](ImportPolicy &p) {
            p.duplicateCheck = c.check;
            p.checkedWhateverCheckBelge = c.whatever;
        };
        const qint64 documents = rows("TBLKVSIPARISBASLIK");
        const QString logRows = QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                                + QStringLiteral(" WHERE TUTAR = ") + QString::number(amount);
        EXPECT_EQ(importDocument(*e.dm, amount, docTime(), QStringLiteral("ilk"), false, policy), ImportOutcome::Imported);
        EXPECT_EQ(count(logRows), 1);
        EXPECT_EQ(importDocument(*e.dm, amount, docTime(), QStringLiteral("yine"), false, policy), c.again);
        EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), documents + c.documents);
        EXPECT_EQ(count(logRows), c.logRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, Runner, ::testing::ValuesIn(kServers), serverName);

// --- SQL Server text

TEST(DuplicateLogText, SqlServerStatementsAsWritten)
{
    Engine e;
    RecordingSession *db = e.record();
    e.dm->prefix = QStringLiteral("F001_");
    const QString check = QStringLiteral(
        "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' Select Count(*) from "
        "F001_TBLKVONLINEDATA WHERE  MODUL = 12 AND  PERSONEL = 7 AND  CARIID = 1001 AND  CONVERT(VARCHAR, TARIH, "
        "100) = CONVERT(VARCHAR, @T, 100) AND  TUTAR = 0.1000");
    db->answer(check, {QStringLiteral("C")}, {{1}});
    EXPECT_TRUE(e.dm->checkKVDataExist(12, 7, 1001, docTime(), 0.1, QStringLiteral("X"), true,
                                       QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz"), true));
    EXPECT_EQ(db->statements.last(), check) << db->statements.last();
    e.dm->saveKVData(12, 7, 1001, docTime(), 0.1, 1, true, QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz"));
    EXPECT_EQ(db->statements.last(),
              QStringLiteral("SET DATEFORMAT DMY  INSERT INTO F001_TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, "
                             "TUTAR, ISTIYOR)  VALUES(12,7,1001,'16.12.2026 09:30:12:345',0.1000,1)"))
        << db->statements.last();
    // Without the log the connector's own lookup answers; the base says present.
    EXPECT_TRUE(e.dm->checkKVDataExist(12, 7, 1001, docTime(), 0.1, QString(), true, QString(), false));
    // Amounts and dates that cannot be SQL are refused before a statement runs.
    const qsizetype before = db->statements.size();
    EXPECT_THROW(e.dm->saveKVData(12, 7, 1, docTime(), std::nan(""), 0, true, QString()), KvSqlValueError);
    EXPECT_THROW(e.dm->saveKVData(12, 7, 1, 1e12, 1, 0, true, QString()), KvSqlValueError);
    EXPECT_EQ(db->statements.size(), before);
}

TEST(DuplicateLogText, RowRunsInTheDocumentsBatchOnSqlServer)
{
    Engine e;
    RecordingSession *db = e.record();
    ImportPolicy p;
    p.salesman = QStringLiteral("7");
    p.logRow = true;
    p.key = {12, 7, 1001, docTime(), 2.5, QString(), 0};
    const QStringList script{QStringLiteral("SET DATEFORMAT DMY"), QStringLiteral("INSERT INTO A VALUES(1)")};
    EXPECT_EQ(ImportRunner(*e.dm).run(p, [&](QStringList &l) { l = script; }), ImportOutcome::Imported);
    EXPECT_EQ(db->statements.filter(QStringLiteral("INSERT")).size(), 1) << db->statements.join(u'\n');
    EXPECT_EQ(db->statements.filter(QStringLiteral("INSERT")).first(),
              QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO A VALUES(1)\r\nSET DATEFORMAT DMY  INSERT INTO "
                             "TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR)  "
                             "VALUES(12,7,1001,'16.12.2026 09:30:12:345',2.5000,0)\r\n"))
        << db->statements.join(u'|');
    EXPECT_EQ(e.text(QStringLiteral("SQL/RUN/20261217/7_140509.SQL")),
              QStringLiteral("SET DATEFORMAT DMY\r\nINSERT INTO A VALUES(1)\r\n"));
}

TEST(DuplicateLogText, FailureCopyKeepsEveryMessageLineCommented)
{
    Engine e;
    RecordingSession *db = e.record();
    db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("B")) ? QStringLiteral("Msg 208\nInvalid object name 'B'.") : QString();
    };
    ImportPolicy p;
    p.salesman = QStringLiteral("4");
    p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    EXPECT_EQ(ImportRunner(*e.dm).run(p, [](QStringList &l) { l << QStringLiteral("INSERT INTO B VALUES(1)"); }),
              ImportOutcome::Failed);
    EXPECT_EQ(e.text(QStringLiteral("SQL/HATA/20261217/4_140509.SQL")),
              QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- Msg 208\r\n-- Invalid object name 'B'.\r\nINSERT INTO B "
                             "VALUES(1)\r\n"));
    // A stream shorter than the policy's minimum does nothing at all.
    p.minimumBytes = 16;
    TStream tooShort;
    tooShort.SetSize(10);
    bool built = false;
    EXPECT_EQ(ImportRunner(*e.dm).run(tooShort, p, [&](QStringList &) { built = true; }), ImportOutcome::TooShort);
    EXPECT_FALSE(built);
}

// A script the server did not answer (the connection went away under it) is
// no refusal: whatever the document's failure handling, it is raised with the
// server's message and filed nowhere for the operator, a collection's copy
// included. Refused by a server that still answers, it is filed as before.
TEST(DuplicateLogText, AScriptWhoseConnectionWentAwayIsRaisedAndFiledNowhere)
{
    Engine e;
    RecordingSession *db = e.record();
    const QString gone = QStringLiteral("TCP Provider: An existing connection was forcibly closed by the remote host.");
    db->failWhen = [&](const QString &sql) { return sql.contains(QLatin1String("INSERT INTO B")) ? gone : QString(); };
    db->connectionLost = true;
    const auto build = [](QStringList &l) { l << QStringLiteral("INSERT INTO B VALUES(1)"); };
    ImportPolicy p;
    p.salesman = QStringLiteral("4");
    TStream collection;
    const std::pair<const char *, std::function<void()>> imports[] = {
        {"filed and returned",
         [&] {
             p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
             ImportRunner(*e.dm).run(p, build);
         }},
        {"filed and raised",
         [&] {
             p.onFailure = ImportPolicy::OnFailure::FileAndRaise;
             ImportRunner(*e.dm).run(p, build);
         }},
        {"a collection", [&] { ImportRunner(*e.dm).runCollection(collection, p, build); }},
    };
    for (const auto &[name, import] : imports) {
        try {
            import();
            ADD_FAILURE() << name << ": returned";
        } catch (const KvConnectionLost &lost) {
            EXPECT_EQ(lost.message(), gone) << name;
        }
    }
    EXPECT_TRUE(e.files().filter(QStringLiteral("/HATA/")).filter(QStringLiteral("/4_")).isEmpty()) << e.files().join(u' ');
    EXPECT_FALSE(e.files().contains(QStringLiteral("KORVANE_HATA.SQL"))) << e.files().join(u' ');

    db->connectionLost = false;
    p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    EXPECT_EQ(ImportRunner(*e.dm).run(p, build), ImportOutcome::Failed);
    EXPECT_TRUE(e.files().contains(QStringLiteral("SQL/HATA/20261217/4_140509.SQL"))) << e.files().join(u' ');
}

// What fails while the script is built is the program's own (a stream it
// cannot read, a look-up, a value it cannot write), not a refusal of the
// document: whatever the document's failure handling, it is raised as it
// came, a look-up the server did not answer as KvConnectionLost, with nothing
// of the document run, logged or filed, a collection's copy included.
TEST(DuplicateLogText, AFailureWhileTheScriptIsBuiltIsRaisedWithNothingKept)
{
    Engine e;
    RecordingSession *db = e.record();
    const QString lookup = QStringLiteral("SELECT KOD FROM TBLKOD WHERE ID = 1");
    const QString gone = QStringLiteral("TCP Provider: An existing connection was forcibly closed by the remote host.");
    // The document's statement, then a look-up or a value that fails.
    const auto buildThen = [](std::function<void()> fails) {
        return [fails](QStringList &l) {
            l << QStringLiteral("INSERT INTO B VALUES(1)");
            fails();
        };
    };
    struct Failure {
        const char *what;
        std::function<void()> fails;
        bool lost;
        std::function<bool(const KvError &)> raisedAs;
    };
    const Failure failures[] = {
        {"a value", [] { throw KvSqlValueError(QStringLiteral("NaN")); }, false,
         [](const KvError &x) { return dynamic_cast<const KvSqlValueError *>(&x) != nullptr; }},
        {"a refused look-up", [&] { e.dm->GetDBValue(lookup, QVariant()); }, false,
         [](const KvError &x) {
             return dynamic_cast<const KvDatabaseError *>(&x) && !dynamic_cast<const KvConnectionLost *>(&x);
         }},
        {"an unanswered look-up", [&] { e.dm->GetDBValue(lookup, QVariant()); }, true,
         [](const KvError &x) { return dynamic_cast<const KvConnectionLost *>(&x) != nullptr; }},
    };
    using F = ImportPolicy::OnFailure;
    const std::pair<const char *, std::function<ImportOutcome(ImportPolicy, const std::function<void(QStringList &)> &)>>
        imports[] = {
            {"raised", [&](ImportPolicy p, const auto &b) { p.onFailure = F::Raise; return ImportRunner(*e.dm).run(p, b); }},
            {"filed and raised",
             [&](ImportPolicy p, const auto &b) { p.onFailure = F::FileAndRaise; return ImportRunner(*e.dm).run(p, b); }},
            {"filed and returned",
             [&](ImportPolicy p, const auto &b) { p.onFailure = F::FileAndReturn; return ImportRunner(*e.dm).run(p, b); }},
            {"filed and returned, its row outliving a refusal",
             [&](ImportPolicy p, const auto &b) {
                 p.onFailure = F::FileAndReturn;
                 p.logRowOutlivesRefusal = true;
                 return ImportRunner(*e.dm).run(p, b);
             }},
            {"a collection", [&](ImportPolicy p, const auto &b) { return ImportRunner(*e.dm).runCollection(TStream(), p, b); }},
            {"a collection filed and raised",
             [&](ImportPolicy p, const auto &b) {
                 return ImportRunner(*e.dm).runCollection(TStream(), p, b, F::FileAndRaise);
             }},
        };
    ImportPolicy p;
    p.salesman = QStringLiteral("4");
    p.duplicateCheck = ImportPolicy::DuplicateCheck::KVData;
    p.duplicateKind = QStringLiteral("FATURA");
    p.logRow = true;
    p.key = {12, 4, 1001, docTime(), 10, QStringLiteral("A-1"), 0};
    for (const Failure &f : failures) {
        for (const auto &[name, import] : imports) {
            SCOPED_TRACE(std::string(f.what) + ", " + name);
            db->statements.clear();
            db->connectionLost = false;
            if (f.lost)
                db->failWhen = [&](const QString &sql) {
                    if (sql != lookup)
                        return QString();
                    db->connectionLost = true;
                    return gone;
                };
            else
                db->failWhen = [&](const QString &sql) {
                    return sql == lookup ? QStringLiteral("Invalid object name 'TBLKOD'.") : QString();
                };
            try {
                import(p, buildThen(f.fails));
                ADD_FAILURE() << "returned normally";
            } catch (const KvError &x) {
                EXPECT_TRUE(f.raisedAs(x)) << x.message().toStdString();
            }
            for (const QString &sql : db->statements)
                EXPECT_TRUE(sql == lookup) << "sent: " << sql.toStdString();
            // Nothing of the document filed: no copy, in "RUN" or "HATA" (the
            // engine's record of the refused look-up apart), no collection copy.
            for (const QString &file : e.files()) {
                EXPECT_FALSE(file.contains(QLatin1String("/4_"))) << file.toStdString();
                EXPECT_FALSE(e.text(file).contains(QLatin1String("INSERT INTO B"))) << file.toStdString();
            }
            EXPECT_FALSE(e.files().contains(QStringLiteral("KORVANE_HATA.SQL"))) << e.files().join(u' ').toStdString();
        }
    }
}

TEST(DuplicateLogText, EndOfDayAsksTheErpForWholeRecordsOnly)
{
    Engine e;
    e.record();
    TStream in;
    const int kinds[] = {1, 4};
    for (int k : kinds) {
        TGunSonuRec r{};
        r.documentKind = k;
        r.CARIID = 100 + k;
        r.TUTAR = 10.5 * k;
        r.TARIH = docTime();
        r.unread8.fill(std::uint8_t(k));
        in.WriteRecord(r);
    }
    in.Write("abcdef", 6); // 70 bytes: the last six are no record
    TStream out;
    out.Write("HDR!", 4);
    e.dm->createGunSonu(7, in, out);
    EXPECT_EQ(out.Size(), 4) << "the base lookup holds every document";

    std::vector<std::pair<int, int>> asked;
    e.dm->erpLookup = [&](int modul, int personel, int cari, TDateTime, double) {
        asked.emplace_back(modul, personel * 1000 + cari);
        return modul == 13; // the purchase invoice is there, the sale is not
    };
    e.dm->createGunSonu(7, in, out);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{12, 7101}, {13, 7104}}));
    ASSERT_EQ(out.Size(), 4 + 32);
    EXPECT_EQ(out.Position(), 36) << "neither cleared nor rewound";
    EXPECT_EQ(out.ToByteArray().mid(4), in.ToByteArray().left(32)) << "the record goes back unchanged";

    TStream shortIn;
    shortIn.SetSize(31);
    e.dm->createGunSonu(7, shortIn, out);
    EXPECT_EQ(out.Size(), 36);
}
