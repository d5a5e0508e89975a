// The 4M1A connector's connection after its server went away: the server of
// the test's own is killed (as a crash kills it) under an invoice or while
// the connector stands idle, and started again; the same connector object,
// which the program keeps from start to end, is used on with no call to
// connect it again. And a commit the server refuses, which is a refusal, not
// a lost connection.
#include "Connected4m1A.h"

#include "LoopbackRelay.h"
#include "OutgoingRecords.h"
#include "PrivateFirebird.h"
#include "QtDbSession.h"

#include <QFile>

using namespace fourm1atest;

namespace {

class ServerComesBack : public Connected4m1A {
protected:
    bool createFixture() override
    {
        QString output;
        if (!server.start(output)) {
            ADD_FAILURE() << "the test's own Firebird server did not start: " << output.toStdString();
            return false;
        }
        relay = std::make_unique<LoopbackRelay>("127.0.0.1", server.port());
        return fixture.create(server.settings(QStringLiteral("kv.fdb")));
    }
    // Through the relay, whose only part is to kill the server at the moment
    // a given request of the connector's leaves.
    int connectorPort() const override { return relay->port(); }

    // Counted on a connection of the test's own, straight to the server: the
    // connector's is the one under test.
    qint64 counted(const QString &sql)
    {
        DbConnectionSettings s = fixture.settings();
        s.database = fixture.path();
        QtDbSession session;
        session.open(s);
        return session.select(sql).value(0, 0).toLongLong();
    }
    void startAgain()
    {
        QString output;
        ASSERT_TRUE(server.start(output)) << output.toStdString();
    }

    PrivateFirebird server;
    std::unique_ptr<LoopbackRelay> relay;
};

class CommitRefused : public Connected4m1A {};

// The connector reaches the shared test server through a relay that cuts its
// connection as a broken network does.
class CutAfterARefusal : public Connected4m1A {
protected:
    bool createFixture() override
    {
        if (!fixture.create())
            return false;
        relay = std::make_unique<LoopbackRelay>(fixture.settings().server.toStdString(), fixture.settings().port);
        return true;
    }
    int connectorPort() const override { return relay->port(); }
    std::unique_ptr<LoopbackRelay> relay;
};

} // namespace

TEST_F(ServerComesBack, AnInvoiceSentAgainThroughTheSameConnectorIsBookedOnce)
{
    // Six lines: after the log row and a savepoint the statements go in
    // blocks of several kilobytes; every look-up before them is a small
    // request. The wire is encrypted: a request is told by its size.
    std::vector<TFaturaSatirRec> lines(6, invoiceLine());
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n].SIRANO = int(n) + 1;
    constexpr std::int64_t kBlock = 4000;
    struct Case {
        const char *name;
        bool underTheInvoice; // else while the connector stands idle
        bool exportFirst;     // the first call after the restart an export
    };
    const Case cases[] = {{"killed under an invoice", true, false},
                          {"killed while the connector stood idle", false, false},
                          {"killed while the connector stood idle, an export asked first", false, true}};
    int minute = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFaturaBaslikRec h = invoiceHeader(++minute);
        const QString logRow = invoiceLogRowCount(minute);
        const QString documents = QStringLiteral("SELECT COUNT(*) FROM ALISSATIS");
        const QString lineRows = QStringLiteral("SELECT COUNT(*) FROM STOKHAREKET");
        const qint64 documentsBefore = counted(documents), linesBefore = counted(lineRows);

        if (c.underTheInvoice) {
            relay->atRequestOf(kBlock, [this] { server.kill(); });
            TStream s = invoice(h, lines);
            EXPECT_THROW(dm->ReadFatura(ftSatis, s), KvConnectionLost);
            // While the server is away every call says so, with the
            // driver's message: the transport tries again later.
            TStream away = invoice(h, lines);
            try {
                dm->ReadFatura(ftSatis, away);
                ADD_FAILURE() << "returned as if booked";
            } catch (const KvConnectionLost &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("Veritabanına bağlanılamadı"))) << e.message();
            }
            EXPECT_THROW(dm->GetDBValue(QStringLiteral("SELECT COUNT(*) FROM ALISSATIS"), 0), KvConnectionLost);
        } else {
            server.kill();
        }
        startAgain();
        if (c.exportFirst) {
            // The fixture's two warehouses.
            TStream depots;
            try {
                dm->CreateDepoStream(depots);
            } catch (const KvError &e) {
                ADD_FAILURE() << e.message();
            }
            EXPECT_EQ(depots.Size(), qint64(2 * sizeof(TDepoRec)));
        }
        EXPECT_EQ(counted(documents), documentsBefore) << "nothing kept of a document in flight";
        EXPECT_EQ(counted(logRow), 0);

        // Sent again through the same connector: booked once; a third time:
        // set aside.
        for (int delivery = 0; delivery < 2; ++delivery) {
            TStream again = invoice(h, lines);
            try {
                dm->ReadFatura(ftSatis, again);
            } catch (const KvError &e) {
                ADD_FAILURE() << "delivery " << delivery + 1 << ": " << e.message();
            }
            EXPECT_EQ(counted(documents), documentsBefore + 1) << delivery;
            EXPECT_EQ(counted(lineRows), linesBefore + 6) << delivery;
            EXPECT_EQ(counted(logRow), 1) << delivery;
        }
    }
}

// An ERP trigger on the commit that refuses it, the invoice's whole or the
// log row kept after a refused line: the server answered, so the import
// reports the refusal (raised or filed, as its failures are), and a second
// delivery meets the same refusal instead of a lost connection that a
// transport sends again for ever; nothing is booked.
TEST_F(CommitRefused, ACommitTheServerRefusesIsARefusalAndNotALostConnection)
{
    const char *const message = "Fatura onaylanamaz";
    db().execute(QStringLiteral("CREATE EXCEPTION KV_ONAY '%1'").arg(QLatin1String(message)));
    db().execute(QStringLiteral("CREATE EXCEPTION KV_STOK 'Stok yetersiz'"));
    db().execute(QStringLiteral("CREATE TRIGGER KV_ONAY_T ON TRANSACTION COMMIT AS BEGIN IF "
                                "(RDB$GET_CONTEXT('USER_TRANSACTION', 'KV_ONAY') = '1') THEN EXCEPTION KV_ONAY; END"));
    struct Case {
        const char *name;
        const char *marker; // the trigger that marks the transaction for the refusal
    };
    const Case cases[] = {
        {"the invoice's commit",
         "CREATE TRIGGER KV_ONAY_ISARET FOR ALISSATIS AFTER INSERT AS DECLARE VARIABLE X INTEGER; BEGIN "
         "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'KV_ONAY', '1'); END"},
        {"the commit of the log row kept after a refused line",
         "CREATE TRIGGER KV_ONAY_ISARET FOR STOKHAREKET BEFORE INSERT AS DECLARE VARIABLE X INTEGER; BEGIN "
         "IF (NEW.SIRANO = 2) THEN BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'KV_ONAY', '1'); "
         "EXCEPTION KV_STOK; END END"},
    };
    TFaturaSatirRec second = invoiceLine();
    second.SIRANO = 2;
    int minute = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QLatin1String(c.marker));
        const qint64 documents = rows("ALISSATIS");
        const QString logRows = QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 12");
        const qint64 logBefore = count(logRows);
        ++minute;
        for (int delivery = 0; delivery < 2; ++delivery) {
            SCOPED_TRACE(delivery + 1);
            const QStringList filesBefore = files();
            TStream s = invoice(invoiceHeader(minute), {invoiceLine(), second});
            QString told;
            try {
                dm->ReadFatura(ftSatis, s);
                // Filed for the operator: the refusal is at the top of its copy.
                for (const QString &f : files())
                    if (!filesBefore.contains(f) && f.contains(QLatin1String("/HATA/")))
                        told += QString::fromUtf8(home.read(f));
            } catch (const KvConnectionLost &e) {
                ADD_FAILURE() << "a refused commit taken for a lost connection: " << e.message();
            } catch (const KvDatabaseError &e) {
                told = e.message();
            }
            EXPECT_TRUE(told.contains(QLatin1String(message))) << told;
            EXPECT_EQ(rows("ALISSATIS"), documents);
            EXPECT_EQ(count(logRows), logBefore);
            EXPECT_FALSE(db().inTransaction());
        }
        db().execute(QStringLiteral("DROP TRIGGER KV_ONAY_ISARET"));
    }
}

// The server refuses the last line of an invoice; the connection breaks
// before the document is back at its savepoint. The document is lost with the
// connection, and the error says so, not the refusal alone: the transport
// sends it again, and then it is booked once.
TEST_F(CutAfterARefusal, TheLossIsToldAsALostConnectionAndTheInvoiceIsBookedWhenSentAgain)
{
    std::vector<TFaturaSatirRec> lines(6, invoiceLine());
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n].SIRANO = int(n) + 1;
    // Requests of 2000 bytes or more, in order: the two blocks of statements
    // (the second refused), then each statement of the second block alone,
    // the last one the refused one; every other request is far smaller. The
    // client's turns after the refused statement's: its execution, then the
    // way back to the savepoint.
    constexpr std::int64_t kStatement = 2000;
    struct Case {
        const char *name;
        int turnsAfter;
    };
    const Case cases[] = {{"at the refused statement's rerun", 1}, {"at the way back to the savepoint", 2}};
    int minute = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        refuse("STOKHAREKET", "NEW.SIRANO = 6", "Stok yetersiz");
        const TFaturaBaslikRec h = invoiceHeader(++minute);
        const QString logRow = invoiceLogRowCount(minute);
        const qint64 documents = rows("ALISSATIS");
        relay->cutAfterRequestOf(kStatement, 6, c.turnsAfter);
        const int cutsBefore = relay->cuts();
        TStream s = invoice(h, lines);
        try {
            dm->ReadFatura(ftSatis, s);
            ADD_FAILURE() << "returned as if filed or booked";
        } catch (const KvConnectionLost &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Veritabanı bağlantısı koptu"))) << e.message();
        }
        EXPECT_EQ(relay->cuts(), cutsBefore + 1);
        EXPECT_EQ(rows("ALISSATIS"), documents);
        EXPECT_EQ(count(logRow), 0) << "nothing kept, the log row included";

        allow();
        TStream again = invoice(h, lines);
        try {
            dm->ReadFatura(ftSatis, again);
        } catch (const KvError &e) {
            ADD_FAILURE() << e.message();
        }
        EXPECT_EQ(rows("ALISSATIS"), documents + 1);
        EXPECT_EQ(count(logRow), 1);
    }
}
