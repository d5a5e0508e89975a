// The connector toolkit: the row adapter, the paged export driver and the
// import presets with the statement-by-statement form of the runner.
#include "ExportDriver.h"
#include "ImportRunner.h"
#include "ImportTestSupport.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "RecordErrors.h"
#include "ResultRow.h"

using namespace importtest;

namespace {
DbResult rows()
{
    DbResult r(QStringList{QStringLiteral("DepoId"), QStringLiteral("STOKID"), QStringLiteral("DEPO"),
                           QStringLiteral("ADI"), QStringLiteral("TARIH")});
    r.appendRow({4, 30.6, 2.5, QStringLiteral("Çay"), QDate(2026, 12, 1)});
    r.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return r;
}
} // namespace

TEST(Toolkit, RowAdapterReadsByNameOncePerResult)
{
    const DbResult r = rows();
    ResultRow row(r);
    EXPECT_EQ(row.integer("DEPOID"), 4) << "names without regard to case";
    EXPECT_EQ(row.integer("STOKID"), 31) << "rounded, as the record fillers read keys";
    EXPECT_EQ(row.text("ADI"), QStringLiteral("Çay"));
    EXPECT_EQ(row.dateTime("TARIH"), DateTimeConv::fromDate(QDate(2026, 12, 1)));
    row.at(1);
    EXPECT_EQ(row.text("ADI"), QString());
    EXPECT_EQ(row.number("DEPO"), 0.0);
    EXPECT_EQ(row.dateTime("TARIH"), 0.0);
    EXPECT_TRUE(row.isNull("STOKID"));
    EXPECT_THROW(row.text("YOK"), KvError);
    EXPECT_EQ(row.indexOf(QStringLiteral("adi")), 3);

    // Dates kept as text (SQLite) and numbers read into text fields.
    DbResult texts(QStringList{QStringLiteral("T"), QStringLiteral("N")});
    texts.appendRow({QStringLiteral("2026-12-01 10:30:15"), 42});
    texts.appendRow({QStringLiteral("2026-12-01"), 1.5});
    texts.appendRow({QVariant(), QVariant()});
    ResultRow t(texts);
    EXPECT_EQ(t.dateTime("T"), DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 1), QTime(10, 30, 15))));
    TShortWideArray field;
    field.fill(u'x');
    t.textInto("N", field);
    EXPECT_EQ(ShortWideArrayToStr(field), QStringLiteral("42"));
    EXPECT_EQ(t.at(1).dateTime("T"), DateTimeConv::fromDate(QDate(2026, 12, 1)));
    EXPECT_EQ(t.at(2).dateTime("T"), 0.0);
    t.textInto("N", field);
    EXPECT_EQ(ShortWideArrayToStr(field), QString());
    EXPECT_NE(row.columnsId(), ResultRow(r).columnsId()) << "each adapter its own column set";
}

TEST(Toolkit, ExportDriverPagesAboveTheKeyAndRewindsAsTold)
{
    Engine e;
    RecordingSession *db = e.record();
    e.dm->MAXSENDRECCOUNT = 2;
    const auto pageSql = [](int pageSize, const QString &afterKey) {
        return QStringLiteral("SELECT TOP %1 * FROM T WHERE K > %2").arg(pageSize).arg(afterKey);
    };
    db->answers.insert(pageSql(2, QStringLiteral("7")), rows());
    const auto fill = [](const ResultRow &row, TEnvanterRec &rec) {
        rec.DEPOID = row.integer("DEPOID");
        rec.STOKID = row.integer("STOKID");
        rec.DEPO = row.number("DEPO");
    };
    TStream page;
    EXPECT_EQ(ExportDriver(*e.dm).page<TEnvanterRec>(QStringLiteral("7"), pageSql, page, fill), 2);
    EXPECT_EQ(db->statements, QStringList{pageSql(2, QStringLiteral("7"))});
    EXPECT_EQ(page.Position(), 0) << "paged streams are rewound";
    ASSERT_EQ(page.Size(), 2 * qint64(sizeof(TEnvanterRec)));
    const TEnvanterRec first = page.ReadRecord<TEnvanterRec>();
    EXPECT_EQ(first.DEPOID, 4);
    EXPECT_EQ(first.STOKID, 31);
    EXPECT_EQ(first.DEPO, 2.5);
    EXPECT_EQ(page.ReadRecord<TEnvanterRec>().DEPOID, 0);

    TStream whole;
    db->answers.insert(QStringLiteral("SELECT * FROM T"), rows());
    EXPECT_EQ(ExportDriver(*e.dm).rows<TEnvanterRec>(QStringLiteral("SELECT * FROM T"), whole, Rewind::No, fill), 2);
    EXPECT_EQ(whole.Position(), whole.Size()) << "left after the last record";

    // A key that is no integer builds no statement.
    db->statements.clear();
    TStream none;
    EXPECT_THROW(ExportDriver(*e.dm).page<TEnvanterRec>(QStringLiteral("1 OR 1=1"), pageSql, none, fill),
                 KvHandheldKeyError);
    EXPECT_TRUE(db->statements.isEmpty());
    // A filler that fails ends the export; the query is freed all the same.
    EXPECT_THROW(ExportDriver(*e.dm).rows<TEnvanterRec>(QStringLiteral("SELECT * FROM T"), none, Rewind::No,
                                                        [](const ResultRow &row, TEnvanterRec &) { row.text("YOK"); }),
                 KvError);
}

TEST(Toolkit, PresetsKeyEachDocumentKindAlikeInEveryConnector)
{
    TFaturaBaslikRec f{};
    f.PERSONELID = 5;
    f.CARIID = 77;
    f.TUTARI = 10;
    f.ISTIYOR = 1;
    f.KAYITTARIHI = 46000.5;
    StrToWideArray(u"F-1", f.BELGENO);
    TCariIslemBaslikRec c{};
    c.PERSONELID = 5;
    c.CARIID = 78;
    c.TUTAR = 20;
    c.KAYITTARIHI = 46001;
    TDepoHareketBaslikRec t{};
    t.PERSONELID = 5;
    t.DEPOID = 1;
    t.GIRDEPOID = 2;
    t.TUTARI = 30;
    t.KAYITTARIHI = 46002;
    TGelenHavaleRec h{};
    h.PERSONELID = 5;
    h.CARIID = 79;
    h.TUTAR = 40;
    h.TARIH = 46003;
    const struct {
        ImportPolicy policy;
        int modul, cari;
        double tutar;
        const char *kind;
        bool handedOver;
    } cases[] = {
        {ImportPresets::invoice(23, f), 23, 77, 10, "FATURA", true},
        {ImportPresets::collection(c), KVModul::CariIslem, 78, 20, "TAHSILAT", true},
        // No customer: the receiving warehouse is none.
        {ImportPresets::transfer(t), KVModul::DepoHareket, 0, 30, "DEPOHAREKET", false},
        {ImportPresets::bankTransfer(h), KVModul::GelenHavale, 79, 40, "HAVALE", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(k.policy.key.modul, k.modul);
        EXPECT_EQ(k.policy.key.personel, 5);
        EXPECT_EQ(k.policy.key.cari, k.cari);
        EXPECT_EQ(k.policy.key.tutar, k.tutar);
        EXPECT_EQ(k.policy.duplicateKind, QLatin1String(k.kind));
        EXPECT_EQ(k.policy.salesman, QStringLiteral("5"));
        EXPECT_EQ(k.policy.duplicateCheck, ImportPolicy::DuplicateCheck::KVData);
        EXPECT_TRUE(k.policy.logRow);
        EXPECT_EQ(k.policy.toExecuteHandler, k.handedOver);
        EXPECT_FALSE(k.policy.callerMarksDone);
    }
    // A staff request: no duplicate test, and only a booked transfer returns.
    ImportPolicy request = ImportPresets::transfer(t);
    ImportPresets::staffRequest(request);
    EXPECT_EQ(request.duplicateCheck, ImportPolicy::DuplicateCheck::None);
    EXPECT_TRUE(request.callerMarksDone);
    EXPECT_EQ(cases[0].policy.key.belgeNo, QStringLiteral("F-1"));
    EXPECT_EQ(cases[0].policy.key.istiyor, 1);
    EXPECT_EQ(cases[0].policy.minimumBytes, qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)));
    const ImportPolicy visit = ImportPresets::activity(KVModul::Ziyaret, 5, 77, 46000, 10);
    EXPECT_EQ(visit.duplicateCheck, ImportPolicy::DuplicateCheck::None);
    EXPECT_EQ(visit.onFailure, ImportPolicy::OnFailure::FileAndReturn);
}

// An incoming e-document is logged under its invoice kind's module in every
// connector that logs one (LOGO, Mikro).
TEST(Toolkit, IncomingEDocumentsAreLoggedUnderTheirKindsModule)
{
    const std::pair<TFaturaTip, int> incoming[] = {
        {ftAlis, 13},          {ftSatis, 12},          {ftAlisIade, 15}, {ftSatisIade, 14},
        {ftAlisIrsaliye, 73},  {ftSatisIrsaliye, 72},  {ftGelir, 998},   {ftGider, 999},
        {ftAlinanSiparis, 0},  {ftStokCikis, 0},
    };
    for (const auto &[tip, modul] : incoming)
        EXPECT_EQ(IncomingEDocumentModul(tip), modul) << tip;
}

namespace {
class StatementByStatement : public OnServer {
protected:
    ImportPolicy policy(double amount)
    {
        TDepoHareketBaslikRec h{};
        h.PERSONELID = 7;
        h.GIRDEPOID = 2;
        h.TUTARI = amount;
        h.KAYITTARIHI = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        ImportPolicy p = ImportPresets::transfer(h);
        p.form = ImportPolicy::Form::Statements;
        p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
        return p;
    }
    QString insert(int plasiyer) const
    {
        return QStringLiteral("INSERT INTO ") + t("TBLKVSIPARISBASLIK")
               + QStringLiteral("(PLASIYER, CARIID, ACIKLAMA) VALUES(%1, 1, 'x')").arg(plasiyer);
    }
};
} // namespace

TEST_P(StatementByStatement, EachStatementArchivedTheDuplicateFirstARefusedDocumentFiledWhole)
{
    int built = 0;
    const auto build = [&](QStringList &statements) {
        ++built;
        statements << insert(1) << insert(2);
    };
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), build), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVONLINEDATA")
                    + QStringLiteral(" WHERE MODUL = 18 AND PERSONEL = 7 AND CARIID = 0 AND TUTAR = 40")),
              1);
    EXPECT_EQ(e.files(), (QStringList{"SQL/RUN/20261217/7_140509.SQL", "SQL/RUN/20261217/7_140509_1.SQL"}));
    EXPECT_EQ(e.text(QStringLiteral("SQL/RUN/20261217/7_140509_1.SQL")), insert(2) + QStringLiteral("\r\n"));

    // Sent again: asked before anything is built, and nothing is written.
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), build), ImportOutcome::Duplicate);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(e.files().size(), 2);
    // On the office's own road the duplicate is raised: its caller must not
    // mark it done.
    ImportPolicy marked = policy(40);
    marked.callerMarksDone = true;
    EXPECT_THROW(ImportRunner(*e.dm).run(marked, build), KvError);
    EXPECT_EQ(built, 1);

    // A statement the server refuses: nothing of the document stays but its
    // log row, the whole document is filed, the refused statement after the
    // two comment lines, and the caller carries on.
    const QString missing = QStringLiteral("INSERT INTO ") + t("TBLYOKTUR") + QStringLiteral("(ID) VALUES(1)");
    const auto failing = [&](QStringList &statements) { statements << insert(3) << missing; };
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(41), failing), ImportOutcome::Failed);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 2);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);
    const QStringList filed = e.files().filter(QStringLiteral("/HATA/"));
    ASSERT_EQ(filed.size(), 2) << e.files().join(u' '); // the engine's own error file and the copy
    const QString hata = QStringLiteral("SQL/HATA/20261217/7_140509.SQL");
    ASSERT_TRUE(filed.contains(hata)) << e.files().join(u' ');
    QStringList lines = e.text(hata).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5) << e.text(hata);
    EXPECT_EQ(lines.takeFirst(), insert(3) + u';');
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("-- Tarih: 17.12.2026 14:05"));
    EXPECT_EQ(lines.takeLast(), QString()); // the last line is ended too
    EXPECT_EQ(lines.takeLast(), missing + u';');
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QLatin1String("-- "))) << "the server's message: " << line;
    // Sent again: set aside, as the log row says.
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(41), failing), ImportOutcome::Duplicate);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);
    // On the office's own road the failure is raised once it is filed, and
    // nothing of it stays: the caller does not mark it done.
    ImportPolicy markedFailing = policy(42);
    markedFailing.callerMarksDone = true;
    EXPECT_THROW(ImportRunner(*e.dm).run(markedFailing, failing), KvDatabaseError);
    EXPECT_EQ(e.files().filter(QStringLiteral("/HATA/")).size(), 4) << e.files().join(u' ');
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);

    // With CHECKBELGE off nothing is asked: the same document is booked again.
    e.dm->FCheckBelge = false;
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), build), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 4);
}

TEST_P(StatementByStatement, TheDocumentIsOneTransactionThatEndsWhateverItsOutcome)
{
    // The look-ups of reading and building run in the document's transaction:
    // neither the open-transaction wait nor a transaction of their own ends it.
    std::vector<bool> inDocument;
    const auto lookUp = [&] {
        inDocument.push_back(db().inTransaction());
        e.dm->GetDBValue(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLKVSIPARISBASLIK"), 0);
        inDocument.push_back(db().inTransaction());
    };
    const auto build = [&](QStringList &statements) {
        lookUp();
        statements << insert(1);
    };
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), lookUp, build), ImportOutcome::Imported);
    EXPECT_EQ(inDocument, std::vector<bool>(4, true));
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);

    // A duplicate: read, tested and rolled back.
    inDocument.clear();
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), lookUp, build), ImportOutcome::Duplicate);
    EXPECT_EQ(inDocument, std::vector<bool>(2, true));
    EXPECT_FALSE(db().inTransaction());

    // A look-up that fails, and an error of the building's own: raised,
    // nothing written, nothing left open.
    const auto failingLookUp = [&](QStringList &statements) {
        statements << insert(2);
        e.dm->GetDBValue(QStringLiteral("SELECT COUNT(*) FROM ") + t("TBLYOKTUR"), 0);
    };
    EXPECT_THROW(ImportRunner(*e.dm).run(policy(41), failingLookUp), KvDatabaseError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_THROW(ImportRunner(*e.dm).run(policy(41), [](QStringList &) { throw KvError(QStringLiteral("kurulamadı")); }),
                 KvError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_THROW(ImportRunner(*e.dm).run(policy(41), [] { throw KvError(QStringLiteral("okunamadı")); }, build), KvError);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 1);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);

    // The next document is not caught in anything left open: it goes in and
    // stays after the session is closed.
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(41), build), ImportOutcome::Imported);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 2);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 2);
}

// The archive copies are written while the statements run; one that cannot
// be written still ends the document as when every copy was written first:
// raised, nothing of it committed, nothing filed as a failed statement, the
// copies before it kept.
TEST_P(StatementByStatement, ACopyThatCannotBeWrittenEndsTheDocumentBeforeItsCommit)
{
    const auto fine = [&](QStringList &statements) { statements << insert(1) << insert(2) << insert(3); };
    const auto failing = [&](QStringList &statements) {
        statements << insert(1) << QStringLiteral("INSERT INTO ") + t("TBLYOKTUR") + QStringLiteral("(ID) VALUES(1)");
    };
    const std::pair<std::function<void(QStringList &)>, char16_t> documents[] = {{fine, u'X'}, {failing, u'Y'}};
    for (const auto &[build, letter] : documents) {
        // The first copy's name is as long as a file name may be; the second,
        // taken within the same second, gets "_1" and is too long.
        ImportPolicy tooLong = policy(40);
        tooLong.archiveSuffix = QString(255 - int(qstrlen("7_140509")) - 4, letter) + QStringLiteral(".SQL");
        const QString first = QStringLiteral("SQL/RUN/20261217/7_140509") + tooLong.archiveSuffix;
        ImportRunner runner(*e.dm);
        QString message;
        try {
            runner.run(tooLong, build);
            ADD_FAILURE() << "no error for the copy that could not be written";
        } catch (const KvIOError &io) {
            message = io.message();
        }
        // Both reasons reach the user: the copy's, and the server's when a
        // statement failed as well.
        EXPECT_TRUE(message.contains(QStringLiteral("Dosya yazılamadı"))) << message;
        EXPECT_EQ(message.contains(QLatin1String("TBLYOKTUR"), Qt::CaseInsensitive), letter == u'Y') << message;
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 0);
        EXPECT_EQ(rows("TBLKVONLINEDATA"), 0);
        EXPECT_EQ(e.files(), QStringList{first});
        EXPECT_EQ(e.text(first), insert(1) + QStringLiteral("\r\n"));
        EXPECT_EQ(runner.lastFile(), e.home.file(first));
        QFile::remove(e.home.file(first));
    }

    // The next document goes in whole, with its copies.
    EXPECT_EQ(ImportRunner(*e.dm).run(policy(40), fine), ImportOutcome::Imported);
    EXPECT_EQ(rows("TBLKVSIPARISBASLIK"), 3);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    EXPECT_EQ(e.files().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Servers, StatementByStatement, ::testing::ValuesIn(kServers), serverName);
