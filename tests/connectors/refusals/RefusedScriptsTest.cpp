// A document of a SQL Server ERP that the server refuses, where the import
// files it in "HATA" and carries on: the whole script is undone, its
// duplicate-log row included, so the row is written again alone once the
// refusal is answered; a second delivery then meets it. A server that did
// not answer leaves nothing and is raised.
#include "CodesTestSupport.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"
#include "LogoTestSupport.h"
#include "VegaTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using namespace testkit::documents;
using testkit::ConnectorHarness;
using testkit::harness;
using testkit::HarnessMaker;
using testkit::logRowSql;

// What a second delivery of the refused document meets.
enum class Again {
    SetAside,          // the duplicate log decides: it holds the row
    BookedWithoutRow,  // the ERP's lookup decides; the log, asked first, holds the row
    BookedWithItsRow,  // the ERP's lookup decides, and the log is never asked
};

struct Case {
    const char *name;
    HarnessMaker make;
    // A text that the document's script holds and its log row does not.
    QString script;
    // The log row as the duplicate log writes it alone.
    QString row;
    // The failure copy in "HATA".
    QString copy;
    // The copy of the program folder that also holds it, when there is one.
    QString programCopy;
    Again again;
    // The set-aside copy of a second delivery the log decides.
    QString duplicate;
};

const Case kCases[] = {
    {"Codes invoice",
     harness<codestest::Codes>([](codestest::Codes &k) {
         MemoryStream S = document(faturaBaslik(), {faturaSatir(30, 31, 1, 100)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     QStringLiteral("INSERT INTO FaturaBaslik("), logRowSql("", "23,12,501,'16.12.2026 09:30:15:000',118.5000,0"),
     QStringLiteral("SQL/HATA/20261217/12_140509.SQL"), QString(), Again::SetAside,
     QStringLiteral("_MUKERRER_FATURA.SQL")},
    {"Codes collection",
     harness<codestest::Codes>([](codestest::Codes &k) {
         MemoryStream S = stream(tahsilatBaslik(2, 110), tahsilatSatir(CollectionLineKind::Cash, 70),
                                 tahsilatSatir(CollectionLineKind::Cash, 40));
         k.dm->ReadCariIslem(0, S);
     }),
     QStringLiteral("INSERT INTO OdemeBaslik("), logRowSql("", "1,12,77,'14.12.2026 10:00:00:000',110.0000,0"),
     QStringLiteral("SQL/HATA/20261217/12_140509.SQL"), QStringLiteral("KORVANE_HATA.SQL"), Again::SetAside,
     QStringLiteral("_MUKERRER_TAHSILAT.SQL")},
    {"LOGO invoice",
     harness<logotest::Logo>([](logotest::Logo &k) {
         MemoryStream S = document(faturaBaslik(), {faturaSatir(30, 31, 1, 100)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     QStringLiteral("INSERT INTO LG_001_03_INVOICE("),
     logRowSql("LG_001_", "2,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("SQL/HATA/20261217/12_140509.SQL"),
     QString(), Again::BookedWithoutRow, QString()},
    {"VEGA invoice",
     harness<vegatest::Vega>([](vegatest::Vega &k) {
         MemoryStream S = vegatest::fatura({faturaSatir(30, 31, 1, 100)});
         k.dm->ReadFatura(ftSatis, S);
     }),
     QStringLiteral("INSERT INTO F0001D0001TBLSATFATBASLIK("),
     logRowSql("F0001", "2,12,501,'16.12.2026 09:30:15:000',118.5000,0"), QStringLiteral("SQL/HATA/20261217/12_140509.SQL"),
     QString(), Again::BookedWithoutRow, QString()},
    {"VEGA collection",
     harness<vegatest::Vega>([](vegatest::Vega &k) {
         MemoryStream S = stream(tahsilatBaslik(1, 100), tahsilatSatir(CollectionLineKind::Cash, 100));
         k.dm->ReadCariIslem(0, S);
     }),
     QStringLiteral("INSERT INTO F0001D0001TBLCARGIRBASLIK("),
     logRowSql("F0001", "1,12,77,'14.12.2026 10:00:00:000',100.0000,0"), QStringLiteral("SQL/HATA/20261217/12_140509.SQL"),
     QStringLiteral("KORVANE_HATA.SQL"), Again::BookedWithoutRow, QString()},
    {"VEGA transfer",
     harness<vegatest::Vega>([](vegatest::Vega &k) {
         MemoryStream S = vegatest::transfer({depoSatir(30, 31, 2.5)});
         k.dm->ReadDepoHareket(dhtDepoHareket, S);
     }),
     QStringLiteral("INSERT INTO F0001D0001TBLDEPOHARBASLIK("),
     logRowSql("F0001", "18,12,0,'15.12.2026 08:00:00:000',0.0000,0"), QStringLiteral("SQL/HATA/20261217/12_140509.SQL"),
     QString(), Again::SetAside, QStringLiteral("_MUKERRER_DEPOHAREKET.SQL")},
    {"Korvane transfer",
     harness<korvanetest::Korvane>([](korvanetest::Korvane &k) {
         MemoryStream S = korvanetest::depo({depoSatir(30, 31, 4)});
         k.dm->ReadDepoHareket(dhtDepoHareket, S);
     }),
     QStringLiteral("INSERT INTO TBLDEPOHAREKETBASLIK"), logRowSql("", "18,12,0,'15.12.2026 08:00:07:000',0.0000,0"),
     QStringLiteral("SQL/HATA/20261217/12_140509_DEPOHAREKET.SQL"), QString(), Again::BookedWithItsRow, QString()},
};

const QString kRefused = QStringLiteral("Cannot insert the value NULL into column 'X'");
const QString kGone = QStringLiteral("TCP Provider: An existing connection was forcibly closed by the remote host.");
const QString kDated = QStringLiteral("-- Tarih: 17.12.2026 14:05\r\n-- ");

// The duplicate log holds what was written to it alone: its count answers 1
// once the row has gone to the server as a statement of its own.
void logAnswersWhatWasWritten(RecordingSession &db, const QString &row)
{
    db.answerWhen = [&db, row](const QString &sql) -> std::optional<DbResult> {
        if (!sql.contains(QLatin1String("Count(*) from"), Qt::CaseInsensitive)
            || !sql.contains(QLatin1String("TBLKVONLINEDATA WHERE"), Qt::CaseInsensitive))
            return std::nullopt;
        DbResult n(QStringList{QStringLiteral("N")});
        n.appendRow({db.statements.contains(row) ? 1 : 0});
        return n;
    };
}

TEST(RefusedScripts, ARefusedDocumentFiledAndLeftKeepsItsLogRowWrittenAlone)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ConnectorHarness> k = c.make();
        logAnswersWhatWasWritten(k->db(), c.row);
        k->db().failWhen = [&](const QString &sql) { return sql.contains(c.script) ? kRefused : QString(); };
        ASSERT_NO_THROW(k->deliver());

        // The script with its row in one batch, refused whole; then the row alone.
        const QStringList sent = k->sent();
        ASSERT_GE(sent.size(), 2) << sent.join(u'\n').toStdString();
        EXPECT_EQ(sent.last(), c.row) << "the row, written alone after the refusal";
        const QString batch = sent.at(sent.size() - 2);
        ASSERT_TRUE(batch.contains(c.script)) << batch.toStdString();
        ASSERT_TRUE(batch.endsWith(QStringLiteral("\r\n") + c.row + QStringLiteral("\r\n"))) << batch.toStdString();
        EXPECT_EQ(sent.count(c.row), 1);

        // The copy holds the script without the row, which stays in the log:
        // running the copy books the document once.
        const QString script = batch.chopped(c.row.size() + 2);
        EXPECT_EQ(k->text(c.copy), kDated + kRefused + QStringLiteral("\r\n") + script) << k->files().join(u' ').toStdString();
        EXPECT_EQ(k->failureCopies().size(), 1) << k->files().join(u' ').toStdString();
        if (!c.programCopy.isEmpty()) {
            EXPECT_EQ(k->text(c.programCopy), k->text(c.copy));
        }

        // Delivered again: the duplicate log sees the row and sets it aside;
        // where the ERP's lookup decides, it is booked, the ERP lacking it.
        k->db().failWhen = nullptr;
        ASSERT_NO_THROW(k->deliver());
        const QStringList again = k->sent().mid(sent.size());
        const QStringList booked = again.filter(c.script);
        if (c.again == Again::SetAside) {
            EXPECT_TRUE(booked.isEmpty()) << "set aside, not run: " << again.join(u'\n').toStdString();
            EXPECT_EQ(k->files().filter(c.duplicate).size(), 1) << k->files().join(u' ').toStdString();
        } else {
            ASSERT_EQ(booked.size(), 1) << again.join(u'\n').toStdString();
            EXPECT_TRUE(k->files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k->files().join(u' ').toStdString();
            // One row in the log for the document, unless the log is never asked.
            EXPECT_EQ(booked.first().endsWith(QStringLiteral("\r\n") + c.row + QStringLiteral("\r\n")),
                      c.again == Again::BookedWithItsRow)
                << booked.first().right(300).toStdString();
        }
    }
}

// The server refusing the row as well: the copy books the script and its row.
TEST(RefusedScripts, ARowRefusedAsWellGoesIntoTheCopy)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ConnectorHarness> k = c.make();
        const QString rowRefused = QStringLiteral("Invalid object name 'TBLKVONLINEDATA'");
        k->db().failWhen = [&](const QString &sql) {
            return sql.contains(c.script) ? kRefused : sql == c.row ? rowRefused : QString();
        };
        ASSERT_NO_THROW(k->deliver());
        const QStringList sent = k->sent();
        ASSERT_GE(sent.size(), 2);
        EXPECT_EQ(sent.last(), c.row);
        const QString batch = sent.at(sent.size() - 2);
        ASSERT_TRUE(batch.endsWith(QStringLiteral("\r\n") + c.row + QStringLiteral("\r\n"))) << batch.toStdString();
        EXPECT_EQ(k->text(c.copy), kDated + kRefused + QStringLiteral("\r\n-- ") + rowRefused + QStringLiteral("\r\n") + batch)
            << k->files().join(u' ').toStdString();
        if (!c.programCopy.isEmpty()) {
            EXPECT_EQ(k->text(c.programCopy), k->text(c.copy));
        }
    }
}

// A server that did not answer refused nothing: the document comes again,
// so it is raised, filed nowhere and leaves no row, whether the connection
// went under the script or under the row written after a refusal.
TEST(RefusedScripts, AConnectionLostLeavesNothingAndIsRaised)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        {
            const std::unique_ptr<ConnectorHarness> k = c.make();
            k->db().failWhen = [&](const QString &sql) { return sql.contains(c.script) ? kGone : QString(); };
            k->db().connectionLost = true;
            EXPECT_THROW(k->deliver(), KvConnectionLost);
            const QStringList sent = k->sent();
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_TRUE(sent.last().contains(c.script)) << "nothing sent after the script: " << sent.last().toStdString();
            EXPECT_FALSE(sent.contains(c.row));
            EXPECT_TRUE(k->failureCopies().isEmpty()) << k->files().join(u' ').toStdString();
            if (!c.programCopy.isEmpty()) {
                EXPECT_FALSE(k->files().contains(c.programCopy)) << k->files().join(u' ').toStdString();
            }
        }
        {
            const std::unique_ptr<ConnectorHarness> k = c.make();
            RecordingSession &db = k->db();
            db.failWhen = [&](const QString &sql) {
                if (sql.contains(c.script))
                    return kRefused;
                db.connectionLost = sql == c.row;
                return db.connectionLost ? kGone : QString();
            };
            try {
                k->deliver();
                ADD_FAILURE() << "returned as if filed";
            } catch (const KvConnectionLost &lost) {
                EXPECT_EQ(lost.message(), kRefused + QStringLiteral("\r\n") + kGone);
            }
            EXPECT_EQ(k->sent().last(), c.row);
            EXPECT_TRUE(k->failureCopies().isEmpty()) << k->files().join(u' ').toStdString();
            if (!c.programCopy.isEmpty()) {
                EXPECT_FALSE(k->files().contains(c.programCopy)) << k->files().join(u' ').toStdString();
            }
        }
    }
}

// The server refused the script while a file of the failure cannot be
// written, the "HATA" folder or "HATALI.SQL": as when the document's copy
// cannot be written, it is raised with both reasons, each given once, its row
// is not written alone afterwards, and nothing in "HATA" or the program
// folder's copy books it. Delivered again once the file can be written, it
// is booked, with its row.
TEST(RefusedScripts, ARefusalWhoseFailureFileCannotBeWrittenIsRaisedWithNothingKept)
{
    struct Obstacle {
        const char *name;
        const char *path;
        bool link; // to a folder where no file can be made, even by the system's administrator
    };
    const Obstacle obstacles[] = {{"the \"HATA\" folder", "SQL/HATA/20261217", true},
                                  {"\"HATALI.SQL\"", "HATALI.SQL", false}};
    for (const Obstacle &o : obstacles)
        for (const Case &c : kCases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(o.name);
            const std::unique_ptr<ConnectorHarness> k = c.make();
            logAnswersWhatWasWritten(k->db(), c.row);
            const QString obstacle = k->path(QLatin1String(o.path));
            ASSERT_TRUE(QDir().mkpath(o.link ? k->path(QStringLiteral("SQL/HATA")) : obstacle));
            if (o.link) {
                ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), obstacle));
            }
            k->db().failWhen = [&](const QString &sql) { return sql.contains(c.script) ? kRefused : QString(); };
            try {
                k->deliver();
                ADD_FAILURE() << "returned as if filed";
            } catch (const KvError &e) {
                EXPECT_EQ(e.message().count(kRefused), 1) << e.message();
                EXPECT_EQ(e.message().count(QStringLiteral("Dosya yazılamadı")), 1) << e.message();
            }
            const QStringList sent = k->sent();
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_TRUE(sent.last().contains(c.script)) << "nothing after the script: " << sent.last().toStdString();
            EXPECT_FALSE(sent.contains(c.row));
            EXPECT_EQ(k->runnableInHata(), QStringList()) << k->files().join(u' ').toStdString();
            if (!c.programCopy.isEmpty()) {
                EXPECT_FALSE(k->files().contains(c.programCopy)) << k->files().join(u' ').toStdString();
            }

            ASSERT_TRUE(o.link ? QFile::remove(obstacle) : QDir(obstacle).removeRecursively());
            k->db().failWhen = nullptr;
            ASSERT_NO_THROW(k->deliver());
            const QStringList booked = k->sent().mid(sent.size()).filter(c.script);
            ASSERT_EQ(booked.size(), 1) << k->sent().mid(sent.size()).join(u'\n').toStdString();
            EXPECT_TRUE(booked.first().endsWith(QStringLiteral("\r\n") + c.row + QStringLiteral("\r\n")))
                << booked.first().right(300).toStdString();
        }
}

} // namespace
