// The other VEGA imports: transfers and staff requests, the day's sales,
// collections, cash-desk operations and new customers.
#include "ImportScript.h"
#include "KvError.h"
#include "RecordErrors.h"
#include "VegaTestSupport.h"

#include <QRegularExpression>

using namespace vegatest;

namespace {

// The helpers read the fixture's c and not a test's local k, so they speak for the connector that
// c holds at that moment.
class VegaImports : public VegaTest {
protected:
    // Calling last() on an empty list is not allowed, hence the test first; a connector that has
    // sent nothing gives an empty string.
    QString lastScript() const { return c->sent().isEmpty() ? QString() : c->sent().last(); }
    // A script that ends in a line break gives one empty string at the end of the list, and an
    // empty script gives a list with one empty string, not an empty list.
    QStringList lines() const { return lastScript().split(QStringLiteral("\r\n")); }
};

// --- transfers

// The duplicate log knows a transfer by module 18, its salesman and its
// registration minute, with customer 0 and amount 0.
const QString kTransferCheck = QStringLiteral(
    "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '15.12.2026 08:00' Select Count(*) from F0001TBLKVONLINEDATA "
    "WHERE  MODUL = 18 AND  PERSONEL = 12 AND  CARIID = 0 AND  CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) "
    "AND  TUTAR = 0.0000");
// The row stores the time down to the millisecond, while style 100 in kTransferCheck prints a time
// without seconds. Both sides are thus compared by the minute: a row of 08:00:00 matches a
// transfer registered at 08:00:40.
const QString kTransferRow = QStringLiteral(
    "SET DATEFORMAT DMY  INSERT INTO F0001TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR)  "
    "VALUES(18,12,0,'15.12.2026 08:00:00:000',0.0000,0)");

// Follows one transfer of 2.5 units from warehouse 5 to warehouse 3 through the whole batch:
// variables, document number, header, line, the two warehouse movements, the total and the log row
// at the end. Later parts use keys that earlier parts put into @BaslikID and @HareketID, so their
// order cannot change.
TEST_F(VegaImports, TransferMovesStockFromTheSourceToTheTarget)
{
    Vega &k = make();
    MemoryStream S = transfer({depoSatir(30, 31, 2.5)});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    // The same header that transfer() is expected to write; its registration time is needed below
    // to work out the number in the movement rows.
    const TDepoHareketBaslikRec h = depoBaslik();
    // One statement asks the log, the second is the whole import as a single batch. With ASSERT
    // the test stops here if one is missing, before k.sent()[1] is read.
    ASSERT_EQ(k.sent().size(), 2);
    EXPECT_EQ(k.sent()[0], kTransferCheck);
    // The log row, after the document in its batch: no customer (a warehouse
    // id is none; the region control would count that customer as visited),
    // no amount.
    EXPECT_TRUE(k.sent()[1].endsWith(QStringLiteral("\r\n") + kTransferRow + QStringLiteral("\r\n")))
        << k.sent()[1].right(300).toStdString();
    const QStringList l = lines();
    // Thirteen lines reach from the date format to the blank line after the variables, so this
    // pins the preamble line by line, blank lines included.
    const QStringList head = l.mid(0, 13);
    // The document number is the highest number behind a B plus one, filled up to seven digits.
    // With B0000041 as the highest, RIGHT gives 0000041, the cast and the addition give 42, and
    // five zeros in front make B0000042. If there is none yet, COALESCE gives 0 and the first
    // number is B0000001.
    EXPECT_EQ(head, (QStringList{
                        "Set DateFormat DMY",
                        "Declare ",
                        "  @GDepo Int, @CDepo Int, @Personel Int, @Tarih nVarChar(32), @BelgeNo nVarChar(30), @DepoAdi "
                        "nVarChar(15),",
                        "  @BaslikID Int, @HareketID Int, @Fiyat Decimal(18, 4), @Carpan Decimal(18, 4), @Miktar "
                        "Decimal(18, 4)",
                        "",
                        "Set @GDepo = 5",
                        "Set @CDepo = 3",
                        "Set @Tarih = '15.12.2026'",
                        "Set @Personel = 12",
                        "Set @BelgeNo = (Select CAST(COALESCE(MAX(CAST(RIGHT(BELGENO, LEN(BELGENO) - 1) AS INTEGER)), "
                        "0) + 1 AS VARCHAR) AS BELGENO  From F0001D0001TBLDEPOHARBASLIK WHERE BELGENO LIKE 'B0%' AND "
                        "RIGHT(BELGENO, LEN(BELGENO) - 1) NOT LIKE '%[^0-9]%')",
                        "Set @BelgeNo = 'B' + Replicate('0', 7 - Len(@BelgeNo)) + @BelgeNo",
                        "Set @DepoAdi = (Select DEPOKODU FROM F0001TBLDEPOLAR WHERE IND = @CDepo)",
                        "",
                    }));
    const QString text = lastScript();
    // The header's key must be fetched straight after its INSERT: SCOPE_IDENTITY() returns the
    // last key made in this scope, and the line's INSERT would replace it.
    EXPECT_TRUE(text.contains("\r\nVALUES(0, 0, 0, 0, 37, 0, @CDepo, NULL, NULL, 0, @Personel, NULL, NULL, NULL, NULL, "
                              "@GDepo, @Tarih, GetDate(), GetDate(), @Tarih, NULL, (SELECT DEPOADI from F0001TBLDEPOLAR "
                              "WHERE IND = @GDepo), 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, NULL, NULL, 0, 40.00, 40.00, NULL, "
                              "NULL, 0, 0, 0, 0, 1, 0, 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, NULL, @BelgeNo, NULL, "
                              "NULL, 'TL', @DepoAdi, @DepoAdi, NULL)\r\nSet @BaslikID = SCOPE_IDENTITY()\r\n"))
        << text.toStdString();
    // Price and factor come from the ERP's unit 31 and not from the handheld. The quantity is
    // written with three decimals and a point, so 2.5 becomes 2.500.
    EXPECT_TRUE(text.contains("Set @Fiyat = (Select SATISFIYATI1 From F0001TBLBIRIMLEREX WHERE IND = 31)\r\n"
                              "Set @Carpan = (Select CARPAN From F0001TBLBIRIMLEREX WHERE IND = 31)\r\n"
                              "Set @Miktar = 2.500\r\n"));
    // The VAT amount as a whole number, never with a thousands separator.
    EXPECT_TRUE(text.contains(", @Fiyat * @Miktar, 1235, 0, 0, 0, @Miktar, "));
    // The line's own key, taken after the line's INSERT. The movement rows below carry both keys,
    // @BaslikID for the document and @HareketID for the line.
    EXPECT_TRUE(text.contains("Set @HareketID = SCOPE_IDENTITY()"));
    // The time as a count of days, which the script writes with eight decimals. One unit of the
    // last decimal is less than a millisecond, so the time of day survives; fewer decimals would
    // blur the order of movements within a day.
    const double kayit = h.KAYITTARIHI;
    const QString ex = QString::number(kayit, 'f', 8);
    EXPECT_TRUE(text.contains("  37, 30, @GDepo, @BaslikID, @HareketID, @Tarih, '15.12.2026', 1 * @Carpan * @Miktar, "
                              + ex + "\r\n"));
    // The second row differs from the first by the warehouse and the factor -1. The quantities
    // cancel out: with a unit factor of 1 the rows hold 2.5 and -2.5.
    EXPECT_TRUE(text.contains("  37, 30, @CDepo, @BaslikID, @HareketID, @Tarih, '15.12.2026', 1 * -1 * @Carpan * "
                              "@Miktar, "
                              + ex + "\r\n"));
    // The total is worked out by the server once the lines are in, so it rests on the ERP's prices
    // and not on the 40.00 first written to the header. A line of 2 x 50 with 18 per cent VAT
    // gives 100 + 18 = 118.
    EXPECT_TRUE(text.contains("UPDATE F0001D0001TBLDEPOHARBASLIK SET TUTAR = (Select SUM(MIKTAR * FIYATI) + "
                              "(SUM(MIKTAR * FIYATI * KDV / 100.00)) From F0001D0001TBLDEPOHARHAREKET WHERE EVRAKNO = "
                              "@BaslikID)  WHERE IND = @BaslikID\r\n"));
    // Reading the highest key of a table could pick up a row that another connection inserted in
    // between; the keys must come from SCOPE_IDENTITY().
    EXPECT_FALSE(text.contains("MAX(IND)"));
    // A successful import leaves a copy of its script, with the connector's time 14:05:09 in the
    // file name.
    EXPECT_FALSE(k.file(QStringLiteral("/12_140509.SQL")).isEmpty()) << k.files().join(u' ').toStdString();
}

// The stream holds the same header as above, and only the kind differs. The warehouses change
// places, and the leading factor changes from 1 to -1 with them. Swapping without turning the sign
// would book the goods in the wrong direction.
TEST_F(VegaImports, AcceptanceSwapsTheWarehousesButTheTargetStillGains)
{
    Vega &k = make();
    MemoryStream S = transfer({depoSatir(30, 31, 1)});
    k.dm->ReadDepoHareket(dhtDepoKabul, S);
    const QString text = lastScript();
    EXPECT_TRUE(text.contains("Set @GDepo = 3\r\nSet @CDepo = 5\r\n"));
    // The last number shown here is 1 for an acceptance; the dispatch above has 0 in the same
    // place.
    EXPECT_TRUE(text.contains("@Tarih, NULL, (SELECT DEPOADI from F0001TBLDEPOLAR WHERE IND = @GDepo), 0, 0, 0, 0, 1, "));
    // @GDepo (the source, 3) loses and @CDepo (the target, 5) gains.
    EXPECT_TRUE(text.contains("  37, 30, @GDepo, @BaslikID, @HareketID, @Tarih, '15.12.2026', -1 * @Carpan * @Miktar"));
    // The two minus signs give +1, so warehouse 5 gains what warehouse 3 loses in the row before.
    EXPECT_TRUE(text.contains("  37, 30, @CDepo, @BaslikID, @HareketID, @Tarih, '15.12.2026', -1 * -1 * @Carpan"));
}

// A transfer already in the duplicate log is set aside, with the check on
// and with it switched off alike; one the log lacks is booked with its row.
TEST_F(VegaImports, DuplicateTransferIsSetAsideWhateverTheCheckSays)
{
    // The empty settings leave the check on, the second text turns it off. Both rounds expect
    // exactly the same statements, which shows that the setting has no effect on transfers.
    for (const QByteArray &settings : {QByteArray(), QByteArray("[DATABASE]\r\nCHECKBELGE=0\r\n")}) {
        SCOPED_TRACE(settings.constData());
        Vega &k = make(settings);
        // Makes sure that the setting was really read; without this the second round could pass
        // with the check still on.
        ASSERT_EQ(k.dm->FCheckBelge, settings.isEmpty());
        // A count of 1 means that the log holds this transfer. Then the check is the sole
        // statement sent, and the script goes to a file marked MUKERRER in place of the database.
        k.db->answer(kTransferCheck, {"N"}, {{1}});
        MemoryStream S = transfer({depoSatir(30, 31, 1)});
        k.dm->ReadDepoHareket(dhtDepoHareket, S);
        EXPECT_EQ(k.sent(), QStringList{kTransferCheck});
        EXPECT_FALSE(k.file(QStringLiteral("12_140509_MUKERRER_DEPOHAREKET.SQL")).isEmpty())
            << k.files().join(u' ').toStdString();

        // Now the log answers 0 to the same question. The recorded statements are cleared too, so
        // that the indexes below count from the second import.
        k.db->answer(kTransferCheck, {"N"}, {{0}});
        k.db->statements.clear();
        // A new stream, since S has already been read.
        MemoryStream T = transfer({depoSatir(30, 31, 1)});
        k.dm->ReadDepoHareket(dhtDepoHareket, T);
        ASSERT_EQ(k.sent().size(), 2);
        EXPECT_EQ(k.sent()[0], kTransferCheck);
        EXPECT_TRUE(k.sent()[1].startsWith(QLatin1String("Set DateFormat DMY\r\n")));
        EXPECT_TRUE(k.sent()[1].endsWith(QStringLiteral("\r\n") + kTransferRow + QStringLiteral("\r\n")));
        // The connector is checked while c still holds it; the reset then lets the next round
        // start with a new one. After the reset k must not be used.
        c->expectSound();
        c.reset();
    }
}

// The handheld's import neither raises an error nor passes the failed script to the registered
// handler. The script is filed under the day's folder, and the handler stays registered.
TEST_F(VegaImports, FailedTransferIsFiledAndIgnoresTheExecutor)
{
    Vega &k = make();
    bool handed = false;
    k.dm->setOnExecuteSQL([&](TkvUniversalDataMod *, QStringList &) { handed = true; });
    // The comparison minds upper and lower case. The duplicate check starts with SET DATEFORMAT
    // and passes, while the import script starts with Set DateFormat and fails. Changing the case
    // in either text would move the failure to another statement.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Invalid object name") : QString();
    };
    MemoryStream S = transfer({depoSatir(30, 31, 1)});
    // The handheld's transfer: filed, and the transport goes on.
    EXPECT_NO_THROW(k.dm->ReadDepoHareket(dhtDepoHareket, S));
    EXPECT_FALSE(handed);
    EXPECT_TRUE(k.dm->OnExecuteSQL() != nullptr); // kept
    // The folder is named after the day and the file after the time, and the first line repeats
    // both as an SQL comment, so the filed text can still be run.
    EXPECT_TRUE(k.text(QStringLiteral("SQL/HATA/20261217/12_140509.SQL")).startsWith("-- Tarih: 17.12.2026 14:05\r\n"));
}

// Two different outcomes without a trace: a header with no lines is passed over quietly, while a
// length that is not a header plus whole lines raises KvRecordStreamError. Both are settled before
// the duplicate check, as no statement is sent.
TEST_F(VegaImports, ShortOrBrokenTransferStreamsImportNothing)
{
    Vega &k = make();
    MemoryStream S = transfer({});
    k.dm->ReadDepoHareket(dhtDepoHareket, S);
    MemoryStream T = transfer({depoSatir(30, 31, 1)});
    T.SetSize(T.Size() + 10); // a line cut short
    EXPECT_THROW(k.dm->ReadDepoHareket(dhtDepoHareket, T), KvRecordStreamError);
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty());
}

// talepToDepoHareket reads the request's header and lines from the ERP and sends them through the
// same transfer script. Unlike a handheld's transfer it asks no duplicate question, and it raises
// the error when the ERP refuses. The steps below share one connector, so the clock, the answers
// and the recorded statements are reset in between.
TEST_F(VegaImports, RequestBecomesATransferFromTheFirstWarehouseToTheSalesmans)
{
    Vega &k = make();
    // The fake database answers by the exact text of a statement, so this must match the
    // connector's query to the last space; otherwise the request would seem not to exist.
    const QString head = QStringLiteral(
        "Select  B.ID, TARIH, B.PLASIYER, P.DEPOIND AS DEPO,  (Select SUM(T.MIKTAR * BX.SATISFIYATI1) from "
        "F0001D0001TBLTALEPDETAY T    LEFT OUTER JOIN F0001TBLBIRIMLEREX BX ON BX.IND = T.BIRIMID WHERE T.BASLIKID = "
        "B.ID) AS TUTAR  from F0001D0001TBLTALEPBASLIK B  LEFT OUTER JOIN F0001TBLPERSONEL P ON P.IND = B.PLASIYER  WHERE "
        "B.ID = 9");
    const QString detail = QStringLiteral("Select T.*, STOKNO AS STOKID  from F0001D0001TBLTALEPDETAY T  LEFT OUTER JOIN "
                                          "F0001TBLBIRIMLEREX B ON B.IND = T.BIRIMID  WHERE BASLIKID = 9");
    // 2 x 10 and 3 x 5: the ERP sums 35.
    k.db->answer(head, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{9, QDateTime(QDate(2026, 12, 10), QTime(11, 0)), 12, 6, 35}});
    // Each request line names a unit, and the joined query supplies the item that belongs to it:
    // unit 31 gives item 30, unit 41 gives item 40.
    k.db->answer(detail, {"ID", "BASLIKID", "BIRIMID", "MIKTAR", "STOKID"}, {{1, 9, 31, 2, 30}, {2, 9, 41, 3, 40}});
    k.dm->talepToDepoHareket(9);
    // No duplicate test: the request's own "sent" flag guards it.
    ASSERT_EQ(k.sent().size(), 3);
    // The header is read first because a request without a header ends the work there, as the
    // unknown request 10 shows further down.
    EXPECT_EQ(k.sent()[0], head);
    EXPECT_EQ(k.sent()[1], detail);
    const QString text = lastScript();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nSET DATEFORMAT DMY  INSERT INTO F0001TBLKVONLINEDATA(MODUL, PERSONEL, "
                                             "CARIID, TARIH, TUTAR, ISTIYOR)  VALUES(18,12,0,'17.12.2026 14:05:09:000',"
                                             "0.0000,0)\r\n")))
        << text.right(300).toStdString();
    // Warehouse 6 is the DEPO of the salesman's row and warehouse 1 the fixed counterpart. The
    // document keeps the request's date of 10.12.2026, while the log row above takes the
    // connector's time of 17.12.2026.
    EXPECT_TRUE(text.contains("Set @GDepo = 6\r\nSet @CDepo = 1\r\nSet @Tarih = '10.12.2026'\r\nSet @Personel = 12\r\n"));
    EXPECT_TRUE(text.contains(", 35.00, 35.00, "));
    // One INSERT for each of the two request lines, both under the same header.
    EXPECT_EQ(text.count("INSERT INTO F0001D0001TBLDEPOHARHAREKET("), 2);
    EXPECT_TRUE(text.contains("Set @Miktar = 3.000"));
    // The request's own mark is the form's business.
    EXPECT_FALSE(k.sentContaining(QStringLiteral("SENDSERVER")));

    // Cleared so that the next count covers the unknown request alone: its header query is sent
    // and nothing after it.
    k.db->statements.clear();
    k.dm->talepToDepoHareket(10); // no such request
    EXPECT_EQ(k.sent().size(), 1);

    // A transfer the ERP refuses is filed and reaches the requests form,
    // which then leaves the request unsent.
    k.dm->setClock([] { return kNow.addSecs(60); });
    // The clock was moved on by 60 seconds, so this failure gets the file name 12_140609 and
    // cannot be mistaken for the earlier 12_140509.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Invalid object name") : QString();
    };
    // The error is raised after the script has been filed, so the caller learns of it and the file
    // exists as well.
    EXPECT_THROW(k.dm->talepToDepoHareket(9), KvDatabaseError);
    EXPECT_TRUE(k.text(QStringLiteral("SQL/HATA/20261217/12_140609.SQL")).startsWith("-- Tarih: 17.12.2026 14:06\r\n"))
        << k.files().join(u' ').toStdString();

    // Two requests of one salesman converted within a minute with the same
    // total are two transfers, even when the log holds a transfer like them.
    k.db->failWhen = nullptr;
    // From here a duplicate check would find a match and set the transfer aside. That both
    // requests are still booked proves that no such check decides.
    k.everyCountFindsOne();
    k.db->statements.clear();
    // head is constant and replace() changes a string in place, so a copy is altered. Request 10
    // has the same salesman, warehouse and total of 35 as request 9.
    const QString head10 = QString(head).replace(QStringLiteral("ID = 9"), QStringLiteral("ID = 10"));
    k.db->answer(head10, {"ID", "TARIH", "PLASIYER", "DEPO", "TUTAR"},
                 {{10, QDateTime(QDate(2026, 12, 10), QTime(11, 5)), 12, 6, 35}});
    k.db->answer(QString(detail).replace(QStringLiteral("= 9"), QStringLiteral("= 10")),
                 {"ID", "BASLIKID", "BIRIMID", "MIKTAR", "STOKID"}, {{3, 10, 31, 2, 30}, {4, 10, 41, 3, 40}});
    // Both run at the same connector time, so nothing but the request number and the line keys
    // tells them apart.
    ASSERT_NO_THROW(k.dm->talepToDepoHareket(9));
    ASSERT_NO_THROW(k.dm->talepToDepoHareket(10));
    EXPECT_EQ(k.sent().filter(QStringLiteral("INSERT INTO F0001D0001TBLDEPOHARBASLIK")).size(), 2) << "both booked";
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(VegaImports, DaysSalesAsARequestAndItsErrorsReachTheCaller)
{
    Vega &k = make();
    MemoryStream probe;
    // The first call serves to capture the statement. Its text is then the key under which the
    // answer is stored for the second call.
    k.dm->createTalepFatura(2, 12, probe);
    const QString sql = lastScript();
    // 17.12.2026 is a Thursday: six days back.
    EXPECT_EQ(sql, "SET DATEFORMAT DMY Select BIRIMEX, STOKNO, SUM(MIKTAR) AS MIKTAR  from F0001D0001TBLSATFATHAREKET H  "
                   "WHERE TARIH = CONVERT(VARCHAR, GETDATE() - 6, 104) AND DEPO = 2 AND PERSONEL = 12 GROUP BY BIRIMEX, "
                   "STOKNO ");
    k.db->answer(sql, {"BIRIMEX", "STOKNO", "MIKTAR"}, {{31, 30, 4.5}});
    MemoryStream S;
    k.dm->createTalepFatura(2, 12, S);
    // One row of the answer makes one record, with no header or count before it.
    ASSERT_EQ(S.Size(), qint64(sizeof(TStokMiktarRec)));
    // The record takes the item from STOKNO and the unit from BIRIMEX. The test values differ, 30
    // and 31, so that a mix-up would show.
    const TStokMiktarRec r = recordAt<TStokMiktarRec>(S, 0);
    EXPECT_EQ(r.STOKID, 30);
    EXPECT_EQ(r.BIRIMID, 31);
    EXPECT_EQ(r.MIKTAR, 4.5);

    // On a Saturday the step back is five days and not six. The weekday comes from the connector's
    // clock, while the date itself is worked out by the server with GETDATE().
    k.dm->setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(9, 0)); }); // a Saturday
    // With each statement failing, the error must reach the caller. The refused statement is still
    // recorded, so its text can be examined below.
    k.db->failWhen = [](const QString &) { return QStringLiteral("Timeout"); };
    MemoryStream T;
    EXPECT_THROW(k.dm->createTalepFatura(2, 12, T), KvDatabaseError);
    EXPECT_TRUE(lastScript().contains("GETDATE() - 5"));
}

// --- collections

MemoryStream tahsilat()
{
    // The stream holds the header, then the payment lines, then the details of cheque, note and
    // card. The lines stand in another order than the script's parts, so the import has to sort
    // them by kind. They add up to the header's total: 250 + 100 + 80 + 60 + 50 = 540.
    MemoryStream S;
    put(S, tahsilatBaslikKodlu(5, 540));
    put(S, tahsilatSatir(CollectionLineKind::Cheque, 250));
    put(S, tahsilatSatir(CollectionLineKind::Cash, 100));
    put(S, tahsilatSatir(CollectionLineKind::Card, 80));
    put(S, tahsilatSatir(CollectionLineKind::Note, 60));
    put(S, tahsilatSatir(CollectionLineKind::Other, 50));
    put(S, cek(u"GAR", 250));
    put(S, senet(60));
    // The card's bank is the cheque's, so that both bank branches meet one code.
    TVisaTahsilatRec card = visa(80);
    StrToWideArray(u"GAR", card.BANKAKODU);
    put(S, card);
    return S;
}

// One collection with all five payment kinds, checked part by part: variables, header, the order
// of the kinds, then the rows of cash, banks, card and cheque. The header's key @DBIND links the
// later rows to the document.
TEST_F(VegaImports, CollectionWritesCashAndOtherThenChequesNotesAndCards)
{
    Vega &k = make();
    // The bank is searched by code with MUSBANKA = 0, so a customer's bank of the same code cannot
    // supply the card name.
    const QString kartAdi = QStringLiteral("Select TOP 1 KARTADI From F0001TBLBNKKARTANLASMAHAREKET WHERE BANKANO = "
                                           "(Select TOP 1 IND From F0001TBLBANKALAR Where KOD = N'GAR' and MUSBANKA = 0)");
    k.db->answer(kartAdi, {"KARTADI"}, {{QStringLiteral("Bonus Plus")}});
    MemoryStream S = tahsilat();
    k.dm->ReadCariIslem(0, S);
    const QString text = lastScript();
    const QStringList l = lines();
    EXPECT_TRUE(text.contains("\r\nSet @PersonelID = 12\r\nSet @FirmaNo = 77\r\nSet @SiralamaTarihi = '14.12.2026 "
                              "10:00:00'\r\nSet @SiralamaEx = Convert(Decimal(18, 8), @SiralamaTarihi)\r\nSet @Tarih = "
                              "'14.12.2026'\r\nSet @IND = ISNULL((SELECT MAX(IND) FROM F0001D0001TBLCARGIRBASLIK), 0) + "
                              "1\r\nSet @BelgeNo = N'B' + Right(replicate('0', 7 - DataLength(@IND)) + @IND, 7)\r\n"));
    EXPECT_TRUE(text.contains("Set @Tutar = 540.00\r\n"));
    // The header's key is again fetched straight after its INSERT, before the payment rows replace
    // the last key.
    EXPECT_TRUE(text.contains("\r\nVALUES(0, 0, 0, '14.12.2026 10:00:00', @FirmaNo, @BelgeNo, @Tarih, @ParaBirimi, 1, "
                              "@Kur, 13, 0, 100, @Tutar, @SubeAdi, @KasaAdi, @Kod3, N'K3', N'K2', 0, 0)\r\nSet @DBIND = "
                              "SCOPE_IDENTITY()\r\n"));
    // The order of the parts.
    const auto at = [&](const QString &s) { return text.indexOf(s); };
    // indexOf gives -1 for text that is not found. As cash must be above 0 and every later
    // position above the one before, a missing part fails the test just like one in the wrong
    // place.
    const qsizetype cash = at("-- NAKİT"), other = at("Set @NakitIzahat = 11"), cheque = at("-- ÇEK"),
                    note = at("-- SENET"), card = at("-- VISA");
    ASSERT_GT(cash, 0);
    EXPECT_LT(cash, other);
    EXPECT_LT(other, cheque);
    EXPECT_LT(cheque, note);
    EXPECT_LT(note, card);
    // Cash has its cash-desk row, the other payment has none.
    EXPECT_EQ(text.count("INSERT INTO F0001D0001TBLKASA("), 3); // cash, cheque, note
    EXPECT_TRUE(text.contains("VALUES(@Tarih, -2, @Tutar, 0, @ParaBirimi, @Kur, Convert(VarChar(50), @FirmaAdi), "
                              "@DBIND, 13, @DetailIND2, 100, 1, @SubeAdi, @KasaAdi, @SiralamaTarihi)"));
    // A cheque's bank is a customer's bank; a card's an own one, with the blocking days of its agreement.
    EXPECT_TRUE(text.contains("INSERT INTO F0001TBLBANKALAR(ADI, KOD, MUSBANKA)\r\nVALUES(@Banka, @Banka, 1)"));
    // Cheque and card carry the same code GAR, yet two different inserts are expected, with
    // MUSBANKA 1 and 0. A search by code alone would let the card use the customer's bank.
    EXPECT_TRUE(text.contains("INSERT INTO F0001TBLBANKALAR(ADI, KOD, MUSBANKA)\r\nVALUES(@Banka, @Banka, 0)"));
    // Two cases end in 0 days: ISNULL covers an agreement without a value, and Coalesce covers a
    // date for which no agreement exists, where the inner query gives NULL. Without the outer one
    // the card's date would become NULL.
    EXPECT_TRUE(text.contains("End\r\nElse\r\n  Set @BirimID = Coalesce((Select TOP 1 ISNULL(BLOKEGUN, 0) From "
                              "F0001TBLBNKKARTANLASMAHAREKET    Where  BASLANGICTARIHI <= @Tarih AND BITISTARIHI >= "
                              "@Tarih AND BANKANO = @BankaID), 0)\r\n"));
    // The blocking days are added to the collection date. With 30 days, a payment of 14.12.2026
    // gets the date 13.01.2027.
    EXPECT_TRUE(text.contains("VALUES(@VISAIzahat, -1, @DBIND, @VISAAciklama, @Tarih + @BirimID, @VISATutar, 'TL', '', "
                              "-1, '27', 1, @BankaID, @FirmaNo)"));
    // The agreement's card name replaces the handheld's.
    EXPECT_TRUE(text.contains("VALUES(1, N'Bonus Plus', @Tarih, @BankaID, N'ONAY1', @FirmaNo, N'4111********1111', "
                              "N'31.05.2028', N'778899', @DBIND, 3, 1)"));
    // The doubled backslash is C++ spelling; the script holds a single one between the parts.
    EXPECT_TRUE(text.contains("Convert(VarChar(50), @FirmaAdi + N'\\GAR\\C-99\\31.01.2027\\C-99')"));
    EXPECT_TRUE(text.contains("N'GAR\\Merkez\\123-4\\C-99\\Ali Veli\\Ankara'"));
    // Every key comes from the row this script inserted.
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("\\bMax\\(IND\\)"),
                                          QRegularExpression::CaseInsensitiveOption)),
              QStringList{"Set @IND = ISNULL((SELECT MAX(IND) FROM F0001D0001TBLCARGIRBASLIK), 0) + 1"});
    // The first note of a period gets portfolio number 1, not NULL.
    EXPECT_TRUE(text.contains("Set @IlID = (Select IsNull(Max(PORTFOYNO), 0) + 1 From F0001D0001TBLSENETPORTFOY)"));
    // The name must be spelled alike throughout, because a server with a case-sensitive collation
    // takes @IlId and @IlID for two variables.
    EXPECT_FALSE(text.contains("@IlId"));
    EXPECT_FALSE(k.file(QStringLiteral("/12_140509.SQL")).isEmpty()) << k.files().join(u' ').toStdString();
}

// A total of zero ends the import before the log is asked and before a script is filed, even
// though the stream has a payment line.
TEST_F(VegaImports, CollectionWithoutTotalWritesNothing)
{
    Vega &k = make();
    MemoryStream S;
    put(S, tahsilatBaslik(1, 0));
    put(S, tahsilatSatir(CollectionLineKind::Cash, 0));
    k.dm->ReadCariIslem(0, S);
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty());
}

// The log is asked first, but the count of the ERP's own documents decides. The header comes
// without a customer, and both questions and the script use customer 1 for it.
TEST_F(VegaImports, DuplicateCollectionIsTheErpsAndTheCustomerIsAtLeastOne)
{
    Vega &k = make();
    TCariIslemBaslikRec h = tahsilatBaslik(1, 100);
    h.CARIID = 0;
    // The lookup leaves out cancelled documents, rounds both amounts to two decimals and compares
    // the time by the minute, so small differences in the stored value do not hide a match.
    const QString lookup = QStringLiteral(
        "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '14.12.2026 10:00' SELECT COUNT(*) FROM "
        "F0001D0001TBLCARGIRBASLIK WHERE  ISNULL(IPTAL, 0) = 0  AND  ISNULL(FIRMANO, 0) = 1 AND  ROUND(TUTAR, 2) = "
        "ROUND(100, 2) AND  CONVERT(VARCHAR, CREDATE, 100) = CONVERT(VARCHAR, @T, 100)");
    // The log is asked first whether it holds the collection's row.
    const QString logCheck = QStringLiteral(
        "SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '14.12.2026 10:00' Select Count(*) from F0001TBLKVONLINEDATA "
        "WHERE  MODUL = 1 AND  PERSONEL = 12 AND  CARIID = 1 AND  CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, "
        "100) AND  TUTAR = 100.0000");
    // Only the ERP's question is given a match. The import must therefore stop because of the
    // ERP's answer and not because of the log.
    k.db->answer(lookup, {"N"}, {{1}});
    MemoryStream S;
    put(S, h);
    put(S, tahsilatSatir(CollectionLineKind::Cash, 100));
    k.dm->ReadCariIslem(0, S);
    EXPECT_EQ(k.sent(), (QStringList{logCheck, lookup}));
    const QString copy = k.file(QStringLiteral("12_140509_MUKERRER_TAHSILAT.SQL"));
    ASSERT_FALSE(copy.isEmpty()) << k.files().join(u' ').toStdString();
    // The copy set aside holds the corrected customer number and not the 0 from the stream.
    EXPECT_TRUE(k.text(copy).contains("Set @FirmaNo = 1\r\n"));

    // Without CHECKBELGE the collection is neither looked up nor logged.
    Vega &off = make("[DATABASE]\r\nCHECKBELGE=0\r\n");
    // Counts would report a match here, so a single statement that is the script itself proves
    // that the counts are not asked at all. For transfers the same setting changes nothing.
    off.everyCountFindsOne();
    MemoryStream T;
    put(T, h);
    put(T, tahsilatSatir(CollectionLineKind::Cash, 100));
    off.dm->ReadCariIslem(0, T);
    ASSERT_EQ(off.sent().size(), 1);
    EXPECT_TRUE(off.sent()[0].startsWith(QLatin1String("Set DateFormat DMY\r\n")));
    EXPECT_FALSE(off.sent()[0].contains(QLatin1String("TBLKVONLINEDATA")));
}

// A refused collection is kept twice: under the day's folder with the time as its name, and as
// KORVANE_HATA.SQL, which holds the latest failure. The error is not passed on to the caller.
TEST_F(VegaImports, FailedCollectionLeavesBothCopiesAndReturns)
{
    Vega &k = make();
    // As in the transfer test, the upper-case duplicate questions pass and the script alone is
    // refused.
    k.db->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat")) ? QStringLiteral("Deadlock") : QString();
    };
    MemoryStream S = tahsilat();
    EXPECT_NO_THROW(k.dm->ReadCariIslem(0, S));
    const QString dated = k.text(QStringLiteral("SQL/HATA/20261217/12_140509.SQL"));
    EXPECT_TRUE(dated.startsWith("-- Tarih: 17.12.2026 14:05\r\n-- Deadlock\r\nSet DateFormat DMY\r\n"));
    EXPECT_EQ(k.text(QStringLiteral("KORVANE_HATA.SQL")), dated);

    // The next failure replaces the program folder's copy and keeps its own dated one.
    k.dm->setClock([] { return kNow.addSecs(1); });
    // A second later the file name ends in 140510, so the first dated copy is not overwritten,
    // while the fixed name now shows the new failure.
    MemoryStream T = tahsilat();
    k.dm->ReadCariIslem(0, T);
    EXPECT_EQ(k.text(QStringLiteral("KORVANE_HATA.SQL")), k.text(QStringLiteral("SQL/HATA/20261217/12_140510.SQL")));
}

// --- cash desk and new customers

TEST_F(VegaImports, CashDeskOperationIsBookedAsAnExpense)
{
    Vega &k = make();
    TKasaIslemRec r{};
    r.TARIH = at(2026, 12, 17, 8, 15, 0);
    r.KASA = 2;
    r.ISLEM = 5;
    // The apostrophes are there on purpose: the script must double them, or the text would end
    // early and break the statement.
    StrToShortWideArray(u"Yakıt 'fiş'", r.ACIKLAMA);
    r.TUTAR = 250.75;
    MemoryStream S;
    put(S, r);
    k.dm->ReadKasaIslem(S);
    // The whole statement is compared. Under GELIR, GIDER it selects 0, @Tutar, which makes it an
    // expense. ISLEMTARIHI keeps the time 08:15, while TARIH goes through style 104 and keeps the
    // day 17.12.2026 alone.
    EXPECT_EQ(k.sent(), QStringList{ScriptText({
                            "Set DateFormat DMY ",
                            " Declare @KasaID Int, @Sube nVarChar(50), @KasaAdi nVarChar(50), @Tarih DateTime, @IslemID "
                            "Int, @Aciklama nVarChar(50), @Tutar Decimal(18, 4) ",
                            " Set @KasaID = 2",
                            " Set @IslemID = 5",
                            " Set @Aciklama = N'Yakıt ''fiş'''",
                            " Set @Tarih = '17.12.2026 08:15:00'",
                            " Set @Tutar = 250.75",
                            " Set @Sube = (Select SUBEADI From F0001TBLKRDKASALAR WHERE IND = @KasaID) ",
                            " Set @KasaAdi = (Select KASAADI From F0001TBLKRDKASALAR WHERE IND = @KasaID) ",
                            "INSERT INTO F0001D0001TBLKASA(\r\n  KDVDAHIL, ISLEMTARIHI, SUBEADI, KASAADI, TARIH, ISLEM, "
                            "GELIR, GIDER, \r\n  PARABIRIMI, KUR, ACIKLAMA, USERNO, ISLEMTIPI)\r\nSELECT\r\n  1, @Tarih, "
                            "@Sube, @KasaAdi, CONVERT(VarChar, @Tarih, 104), @IslemID, 0, @Tutar, 'TL', 1, @Aciklama, "
                            "100, 1",
                        })});
    EXPECT_TRUE(k.files().isEmpty()); // no archive copy

    MemoryStream shortStream;
    // Too short for one record. This import raises an error then, while ReadYeniCari below returns
    // quietly.
    shortStream.SetSize(100);
    EXPECT_THROW(k.dm->ReadKasaIslem(shortStream), KvRecordStreamError);
}

// The import inserts the card and answers with the new key. The first call gets no key from the
// fake database, the second does, and a short stream is passed over.
TEST_F(VegaImports, NewCustomerAnswersItsOwnKeyInEightBytes)
{
    Vega &k = make();
    TYeniCariRec r{};
    StrToShortWideArray(u"C-9", r.FIRMAKODU);
    StrToShortWideArray(u"Yeni Bakkal", r.FIRMAADI);
    StrToShortWideArray(u"Konak", r.ILCE);
    MemoryStream S;
    put(S, r);
    MemoryStream O;
    // Without a key from the server there is no card to answer.
    EXPECT_THROW(k.dm->ReadYeniCari(S, O), KvDatabaseError);
    // The failed call must not leave a part of an answer behind; the handheld would take it for a
    // key.
    EXPECT_EQ(O.Size(), 0);
    ASSERT_EQ(k.sent().size(), 1);
    // Taken from the first call and used as the key for the answer of the second, so both calls
    // must produce the same text from the same record.
    const QString sql = k.sent().first();
    // SET NOCOUNT ON keeps the INSERT's row count out of the reply, so the key from the SELECT is
    // the first result.
    EXPECT_TRUE(sql.startsWith("SET NOCOUNT ON\r\nINSERT INTO F0001TBLCARI(\r\n  STATUS, KAYITTARIHI, DELETED, BAKIYE, "
                               "FIRMAKODU, FIRMAADI, UNVAN, YETKILI, "));
    // The key of the card this statement inserted, not the table's highest.
    EXPECT_TRUE(sql.endsWith("\r\nVALUES(1, GETDATE(), 0, 0, N'C-9', N'Yeni Bakkal', N'', '', 1, N'', N'', N'', N'', '', "
                             "'', '', '', N'', '', N'', 0, 1, 0, N'', 0, 0, N'Konak')\r\nSELECT CAST(SCOPE_IDENTITY() AS "
                             "INT) AS IND"));
    k.db->answer(sql, {"IND"}, {{4321}});
    k.dm->ReadYeniCari(S, O);
    // The server's INT is widened to 64 bits for the stream, so the answer is eight bytes long,
    // even for a small key such as 4321.
    ASSERT_EQ(O.Size(), 8);
    EXPECT_EQ(recordAt<qint64>(O, 0), 4321);

    k.db->statements.clear();
    MemoryStream shortStream;
    // One byte short of a record: no error and no statement.
    shortStream.SetSize(sizeof(TYeniCariRec) - 1);
    k.dm->ReadYeniCari(shortStream, O);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(VegaImports, CustomerCardsByCode)
{
    Vega &k = make();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM F0001TBLCARI WHERE FIRMAKODU = N'C''1'");
    k.db->answer(count, {"N"}, {{1}});
    // This c hides the fixture's member of the same name. lastScript() and lines() would still
    // read the member.
    TCariKart c;
    c.FFirmaKodu = QStringLiteral("C'1");
    c.FFirmaAdi = QStringLiteral("Bakkal");
    k.dm->addNewCari(c, false);
    // A count of 1 ends the call without an INSERT. The count does not look at DELETED or STATUS,
    // so a deleted card also keeps its code taken.
    EXPECT_EQ(k.sent(), QStringList{count});

    k.db->answer(count, {"N"}, {{0}});
    k.db->statements.clear();
    k.dm->addNewCari(c, false);
    ASSERT_EQ(k.sent().size(), 2);
    // The apostrophe in C'1 is doubled here just as in the count; otherwise the search and the
    // insert would speak of different codes.
    EXPECT_EQ(k.sent()[1], "INSERT INTO F0001TBLCARI(\r\n  FIRMATIPI, STATUS, DELETED, KAYITTARIHI, SATISYAPILMASIN, "
                           "TAHSILATYAPILMASIN, ZIMFIYAT, FIRMAKODU, \r\n  FIRMAADI, VERGIDAIRESI, VERGINO, ADRESFATURA, "
                           "IL, SEHIR, KOD1, KOD2, \r\n  TELEFON1)\r\nVALUES(1, 1, 0, GETDATE(), 0, 0, 1, N'C''1', "
                           "N'Bakkal', N'', N'', N'', N'', N'', N'', N'', N'')");

    const QString find = QStringLiteral("Select    IND  from F0001TBLCARI  WHERE ISNULL(DELETED, 0) = 0 AND ISNULL(STATUS, "
                                        "1) = 1 AND  FIRMAKODU = N'C''1'");
    // No row gives -1, which cannot be mistaken for a key. The search passes over deleted and
    // inactive cards, and a card where these fields are NULL counts as present and active.
    EXPECT_EQ(k.dm->FindCariKartWithFirmaKodu(QStringLiteral("C'1")), -1);
    k.db->answer(find, {"IND"}, {{205}});
    EXPECT_EQ(k.dm->FindCariKartWithFirmaKodu(QStringLiteral("C'1")), 205);
}
} // namespace
