// The duplicate log of the SQL Server ERPs as each import asks it. Some ask
// it of every delivery, CHECKBELGE switched off or not; others let the ERP's
// own lookup decide, having asked the log first, so that a document the
// lookup misses and that is booked again keeps one row, which the region
// control counts once.
#include "CodesTestSupport.h"
#include "KorvaneTestSupport.h"
#include "LogoTestSupport.h"
#include "MikroTestSupport.h"
#include "VegaTestSupport.h"

namespace {

using namespace testkit::documents;
using testkit::ConnectorHarness;
using testkit::harness;
using testkit::HarnessMaker;
using testkit::logCountSql;
using testkit::logRowSql;

// What a second delivery meets, the log holding the row of the first.
enum class Again {
    SetAside,         // the log decides
    BookedWithoutRow, // the ERP's lookup decides, or nothing does: no second row
};

struct Case {
    const char *name;
    HarnessMaker make;
    bool checkBelge; // as the settings file has it
    // The duplicate log's count of the document.
    QString count;
    // The row the log keeps of it.
    QString row;
    // A text that the document's script holds and its log row does not.
    QString script;
    Again again;
    // The set-aside copy of a second delivery the log decides.
    QString duplicate;
};

const QByteArray kCodesOff = "[CODES]\r\nUSER=7\r\n\r\n[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\nUSER=sa\r\n"
                             "FIRMAADI=001\r\nDONEMADI=2026\r\nCHECKBELGE=0\r\n";
const QByteArray kVegaOff = "[DATABASE]\r\nCHECKBELGE=0\r\n";
const QByteArray kMikroOff = mikrotest::settingsFor("16", "CHECKBELGE=0\r\n");

void mikroOrder(mikrotest::Mikro &k, TFaturaTip tip)
{
    MemoryStream S = document(faturaBaslik(), {faturaSatir(30, 31, 1, 100)});
    S.SetPosition(0);
    k.dm->ReadFatura(tip, S);
}

const Case kCases[] = {
    // Asked whatever CHECKBELGE says.
    {"Codes invoice", harness<codestest::Codes>(kCodesOff, [](codestest::Codes &k) {
         MemoryStream S = document(faturaBaslik(), {faturaSatir(30, 31, 1, 100)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     false, logCountSql(QString(), 23, 12, 501, "16.12.2026 09:30", "118.5000"),
     logRowSql("", "23,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("INSERT INTO FaturaBaslik("),
     Again::SetAside, QStringLiteral("_MUKERRER_FATURA")},
    {"Codes collection", harness<codestest::Codes>(kCodesOff, [](codestest::Codes &k) {
         MemoryStream S = stream(tahsilatBaslik(2, 110), tahsilatSatir(CollectionLineKind::Cash, 70),
                                 tahsilatSatir(CollectionLineKind::Cash, 40));
         k.dm->ReadCariIslem(0, S);
     }),
     false, logCountSql(QString(), 1, 12, 77, "14.12.2026 10:00", "110.0000"),
     logRowSql("", "1,12,77,'14.12.2026 10:00:00:000',110.0000,0"), QStringLiteral("INSERT INTO OdemeBaslik("),
     Again::SetAside, QStringLiteral("_MUKERRER_TAHSILAT")},
    {"VEGA transfer", harness<vegatest::Vega>(kVegaOff, [](vegatest::Vega &k) {
         MemoryStream S = vegatest::transfer({depoSatir(30, 31, 2.5)});
         k.dm->ReadDepoHareket(dhtDepoHareket, S);
     }),
     false, logCountSql(QStringLiteral("F0001"), 18, 12, 0, "15.12.2026 08:00", "0.0000"),
     logRowSql("F0001", "18,12,0,'15.12.2026 08:00:00:000',0.0000,0"),
     QStringLiteral("INSERT INTO F0001D0001TBLDEPOHARBASLIK("), Again::SetAside,
     QStringLiteral("_MUKERRER_DEPOHAREKET")},
    // Both order kinds under module 43; the log decides only the row.
    {"Mikro order received", harness<mikrotest::Mikro>(kMikroOff, [](mikrotest::Mikro &k) {
         mikroOrder(k, ftAlinanSiparis);
     }),
     false, logCountSql(QString(), 43, 12, 501, "16.12.2026 09:30", "118.5000"),
     logRowSql("", "43,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("INSERT INTO SIPARISLER"),
     Again::BookedWithoutRow, QString()},
    {"Mikro order given", harness<mikrotest::Mikro>(kMikroOff, [](mikrotest::Mikro &k) {
         mikroOrder(k, ftVerilenSiparis);
     }),
     false, logCountSql(QString(), 43, 12, 501, "16.12.2026 09:30", "118.5000"),
     logRowSql("", "43,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("INSERT INTO SIPARISLER"),
     Again::BookedWithoutRow, QString()},
    // The log first, its row written when it has none; the ERP's lookup,
    // which misses the document here, decides.
    {"Korvane invoice", harness<korvanetest::Korvane>(korvanetest::kDirect, [](korvanetest::Korvane &k) {
         MemoryStream S = korvanetest::fatura({korvanetest::faturaSatir(30, 31, 2, 120)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     true, logCountSql(QString(), 12, 12, 501, "16.12.2026 09:30", "118.5000"),
     logRowSql("", "12,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("INSERT INTO TBLSATFATBASLIK("),
     Again::BookedWithoutRow, QString()},
    {"Korvane collection", harness<korvanetest::Korvane>(korvanetest::kDirect, [](korvanetest::Korvane &k) {
         MemoryStream S = stream(tahsilatBaslik(1, 100), tahsilatSatir(CollectionLineKind::Cash, 100));
         k.dm->ReadCariIslem(0, S);
     }),
     true, logCountSql(QString(), 9, 12, 77, "14.12.2026 10:00", "100.0000"),
     logRowSql("", "9,12,77,'14.12.2026 10:00:00:000',100.0000,0"), QStringLiteral("INSERT INTO TBLCARIGIRIS("),
     Again::BookedWithoutRow, QString()},
    {"Mikro invoice", harness<mikrotest::Mikro>(mikrotest::settingsFor("16"), [](mikrotest::Mikro &k) {
         MemoryStream S = document(faturaBaslik(), {faturaSatir(30, 31, 1, 100)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     true, logCountSql(QString(), 12, 12, 501, "16.12.2026 09:30", "118.5000"),
     logRowSql("", "12,12,501,'16.12.2026 09:30:15:000',118.5000,0"),
     QStringLiteral("INSERT INTO CARI_HESAP_HAREKETLERI"), Again::BookedWithoutRow, QString()},
    {"Mikro collection", harness<mikrotest::Mikro>(mikrotest::settingsFor("16"), [](mikrotest::Mikro &k) {
         MemoryStream S = stream(tahsilatBaslik(1, 100), tahsilatSatir(CollectionLineKind::Cash, 100));
         k.dm->ReadCariIslem(0, S);
     }),
     true, logCountSql(QString(), 9, 12, 77, "14.12.2026 10:00", "100.0000"),
     logRowSql("", "9,12,77,'14.12.2026 10:00:00:000',100.0000,0"),
     QStringLiteral("INSERT INTO CARI_HESAP_HAREKETLERI"), Again::BookedWithoutRow, QString()},
    {"LOGO collection", harness<logotest::Logo>(QByteArray(), [](logotest::Logo &k) {
         MemoryStream S = stream(tahsilatBaslik(1, 100), tahsilatSatir(CollectionLineKind::Cash, 100));
         k.dm->ReadCariIslem(0, S);
     }),
     true, logCountSql(QStringLiteral("LG_001_"), 9, 12, 77, "14.12.2026 10:00", "100.0000"),
     logRowSql("LG_001_", "9,12,77,'14.12.2026 10:00:00:000',100.0000,0"),
     QStringLiteral("INSERT INTO LG_001_03_KSLINES"), Again::BookedWithoutRow, QString()},
};

// The duplicate log holds what was written to it: its count of the document
// answers 1 once a statement that writes the row has gone to the server.
void logAnswersWhatWasWritten(RecordingSession &db, const QString &count, const QString &row)
{
    db.answerWhen = [&db, count, row](const QString &sql) -> std::optional<DbResult> {
        if (sql != count)
            return std::nullopt;
        DbResult n(QStringList{QStringLiteral("N")});
        n.appendRow({db.statements.filter(row).isEmpty() ? 0 : 1});
        return n;
    };
}

TEST(DuplicateLog, EachImportAsksTheLogAsItsOwnRulesSayAndKeepsOneRow)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ConnectorHarness> k = c.make();
        ASSERT_EQ(k->checkBelge(), c.checkBelge);
        logAnswersWhatWasWritten(k->db(), c.count, c.row);

        // The first delivery: the log asked, the document booked with its row.
        ASSERT_NO_THROW(k->deliver());
        const QStringList first = k->sent();
        EXPECT_EQ(first.count(c.count), 1) << first.join(u'\n').toStdString();
        const QStringList booked = first.filter(c.script);
        ASSERT_EQ(booked.size(), 1) << first.join(u'\n').toStdString();
        EXPECT_TRUE(booked.first().endsWith(QStringLiteral("\r\n") + c.row + QStringLiteral("\r\n")))
            << booked.first().right(300).toStdString();

        // The second delivery: the log asked again, and holds the row.
        ASSERT_NO_THROW(k->deliver());
        const QStringList again = k->sent().mid(first.size());
        EXPECT_EQ(again.count(c.count), 1) << again.join(u'\n').toStdString();
        EXPECT_TRUE(again.filter(c.row).isEmpty()) << "no second row: " << again.join(u'\n').toStdString();
        const QStringList rebooked = again.filter(c.script);
        if (c.again == Again::SetAside) {
            EXPECT_TRUE(rebooked.isEmpty()) << "set aside, not run: " << again.join(u'\n').toStdString();
            EXPECT_EQ(k->files().filter(c.duplicate).size(), 1) << k->files().join(u' ').toStdString();
        } else {
            EXPECT_EQ(rebooked.size(), 1) << again.join(u'\n').toStdString();
            EXPECT_TRUE(k->files().filter(QStringLiteral("_MUKERRER_")).isEmpty())
                << k->files().join(u' ').toStdString();
        }
    }
}

} // namespace
