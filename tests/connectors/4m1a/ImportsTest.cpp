// The 4M1A imports against a fresh fixture database: handheld streams built
// here, the ERP rows read back column by column.
#include "Connected4m1A.h"

#include "ConnectorRecords.h"
#include "FixedText.h"
#include "IncomingRecords.h"

using namespace fourm1atest;

namespace {
// The day before the one in the failure path further down, so a document date read back as 16
// December cannot have come from the clock of the import. The seconds are set to show that the
// time is stored in full.
const QDateTime kDoc(QDate(2026, 12, 16), QTime(15, 4, 5));

class Imports : public Connected4m1A {
protected:
    // The account rows an import added (the fixture holds rows 1 to 4).
    DbResult newAccountRows()
    {
        // The fixture's own rows are cut off by key, so row 0 is the first row written by the
        // import under test.
        return select(QStringLiteral("SELECT * FROM CARIHAREKETLER WHERE IDCARIHAREKET > 4 ORDER BY IDCARIHAREKET"));
    }
};
} // namespace

TEST_F(Imports, SalesInvoiceWorkedExample)
{
    // Type 0 makes a sales invoice store the salesman's rate in PRIM, checked below as 2.5. The
    // bonus test further down goes through the other types.
    dm->FPrimType = 0;
    TStream s = invoice(invoiceHeader(), {invoiceLine()});
    dm->ReadFatura(ftSatis, s);

    const DbResult doc = select(QStringLiteral("SELECT * FROM ALISSATIS"));
    ASSERT_EQ(doc.rowCount(), 1);
    const int key = doc.value(0, QStringLiteral("IDALISSATIS")).toInt();
    // The key ties the document together: the account row and the stock line are both looked for
    // under it.
    EXPECT_EQ(key, 1); // the first value of ALISSATIS_GEN
    EXPECT_EQ(doc.value(0, QStringLiteral("TARIH")).toDate(), kDoc.date());
    EXPECT_EQ(doc.value(0, QStringLiteral("SAATI")).toTime(), QTime(15, 4, 5));
    EXPECT_EQ(doc.value(0, QStringLiteral("BELGENO")).toString(), QStringLiteral("F-100"));
    EXPECT_EQ(doc.value(0, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Test 'satış'"));
    EXPECT_EQ(doc.value(0, QStringLiteral("ALISSATISDURUMU")).toInt(), 1);
    EXPECT_EQ(doc.value(0, QStringLiteral("HIZLISATIS")).toInt(), 1);
    EXPECT_EQ(doc.value(0, QStringLiteral("IADEALISSATIS")).toInt(), 2);
    EXPECT_EQ(doc.value(0, QStringLiteral("IDALISSATISSTATUS")).toInt(), 3);
    EXPECT_EQ(doc.value(0, QStringLiteral("BELGEISKORANI")).toDouble(), 10);
    EXPECT_EQ(doc.value(0, QStringLiteral("BELGEISKONTOTUTAR")).toDouble(), 10);
    // 171 is the total after the line discounts and 17.1 is 10 percent of it, the document
    // discount, which leaves 153.9. The comparison allows for rounding, because 17.1 has no exact
    // binary form.
    EXPECT_DOUBLE_EQ(doc.value(0, QStringLiteral("ARATUTAR")).toDouble(), 171 - 17.1);
    EXPECT_EQ(doc.value(0, QStringLiteral("OZELKOD5")).toString(), QStringLiteral("OK5"));
    EXPECT_EQ(doc.value(0, QStringLiteral("IDPLASIYER")).toInt(), 5);

    const DbResult acc = newAccountRows();
    // A document gets one account row, whatever the number of its lines; the next test sends two
    // lines and still finds one.
    ASSERT_EQ(acc.rowCount(), 1);
    EXPECT_EQ(acc.value(0, QStringLiteral("IDISLEM")).toInt(), 4);
    EXPECT_EQ(acc.value(0, QStringLiteral("BORC")).toDouble(), 171);
    EXPECT_EQ(acc.value(0, QStringLiteral("ALACAK")).toDouble(), 0);
    EXPECT_EQ(acc.value(0, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("( Satis ) Test 'satış'"));
    EXPECT_EQ(acc.value(0, QStringLiteral("IDALISSATIS")).toInt(), key);
    EXPECT_EQ(acc.value(0, QStringLiteral("PRIM")).toDouble(), 2.5); // the salesman's rate
    EXPECT_EQ(acc.value(0, QStringLiteral("SAAT")).toTime(), QTime(15, 4, 5));

    const DbResult line = select(QStringLiteral("SELECT * FROM STOKHAREKET WHERE IDALISSATIS = ") + QString::number(key));
    ASSERT_EQ(line.rowCount(), 1);
    const auto v = [&](const char *c) { return line.value(0, QLatin1String(c)).toDouble(); };
    // The line's own key, drawn from a sequence, is written to IDSATISSIRANO as well.
    EXPECT_EQ(line.value(0, QStringLiteral("IDSTOKHAREKET")).toInt(), 101);
    EXPECT_EQ(line.value(0, QStringLiteral("IDSATISSIRANO")).toInt(), 101);
    EXPECT_EQ(v("CIKAN"), 2);
    EXPECT_EQ(v("GIREN"), 0);
    EXPECT_DOUBLE_EQ(v("BIRIMFIYATI"), 118);
    // The price without tax is 100: with 18 percent added it is the 118 above. The discount takes
    // 14.5 off each unit and leaves 85.5. For two units that makes 29 off and 171 left; 18 percent
    // of 171 is 30.78, and together they are 201.78.
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOSUBIRIMISKONTO"), 14.5);
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOSUSONRASIBIRIMFIYAT"), 85.5);
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOTOPLAMI"), 29);
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOSONRASITUTAR"), 171);
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOSONRASIKDV"), 30.78);
    EXPECT_DOUBLE_EQ(v("SATIRISKONTOSUSONRATOPLAM"), 201.78);
    // The document discount of 10 percent comes off what the line discount left: 171 * 0.9 =
    // 153.9, its tax 30.78 * 0.9 = 27.702, and the unit price 85.5 * 0.9 = 76.95.
    EXPECT_DOUBLE_EQ(v("BELGEISKONTOSONRASITUTAR"), 153.9);
    EXPECT_DOUBLE_EQ(v("BELGEISKONTOSONRASIKDV"), 27.702);
    EXPECT_DOUBLE_EQ(v("DVZKDVHARICBIRIMFIYAT"), 85.5);
    EXPECT_DOUBLE_EQ(v("DVZSATIRISKONTOSUSONRASIBF"), 76.95);
    EXPECT_EQ(v("KDV"), 18);
    EXPECT_EQ(v("SATISFIYATI"), 60); // the unit's purchase price on a sale
    EXPECT_EQ(line.value(0, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Çay 1 kg"));
    EXPECT_EQ(line.value(0, QStringLiteral("BIRIM2")).toString(), QStringLiteral("ADET"));
    // The unit has two barcodes: the first is taken, the line is not lost.
    EXPECT_EQ(line.value(0, QStringLiteral("BARKODAGIRLIK")).toString(), QStringLiteral("8690001000011"));
    EXPECT_EQ(line.value(0, QStringLiteral("SIRANO")).toInt(), 1);

    // The log row is more than a trace: later tests show that it decides whether a document sent
    // again is taken for a copy.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 12 AND PERSONEL = 5")), 1);
    // Three statements archived within the same second, none overwritten.
    EXPECT_EQ(filesUnder(QStringLiteral("RUN")).size(), 3) << files().join(u' ');
}

TEST_F(Imports, ADocumentSentTwiceIsImportedOnce)
{
    TStream first = invoice(invoiceHeader(), {invoiceLine(), invoiceLine()});
    dm->ReadFatura(ftSatis, first);
    // Taken after the first import, so that the comparison below shows any file the copy adds.
    const QStringList before = files();
    TStream again = invoice(invoiceHeader(), {invoiceLine(), invoiceLine()});
    dm->ReadFatura(ftSatis, again);
    EXPECT_EQ(rows("ALISSATIS"), 1);
    // The fixture's three movements and the two lines of the first sending.
    EXPECT_EQ(rows("STOKHAREKET"), 3 + 2);
    EXPECT_EQ(newAccountRows().rowCount(), 1);
    EXPECT_EQ(files(), before); // nothing archived or filed for the copy

    // CHECKBELGE is no setting of this ERP: switched off, the copy is still
    // set aside.
    dm->FCheckBelge = false;
    // Content and time are the same as before, so only the changed setting could make a
    // difference.
    TStream third = invoice(invoiceHeader(), {invoiceLine(), invoiceLine()});
    dm->ReadFatura(ftSatis, third);
    EXPECT_EQ(rows("ALISSATIS"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA WHERE MODUL = 12 AND PERSONEL = 5")), 1);
    EXPECT_EQ(files(), before);
}

// A value the column cannot hold is refused by the server as a trigger's
// exception is: the document is undone, its log row stays.
TEST_F(Imports, AStatementTheServerRefusesUndoesItsDocumentWhoseLogRowStays)
{
    // The unit name does not fit the ERP's column: the last statement fails.
    TStream bad = invoice(invoiceHeader(), {invoiceLine(), invoiceLine(u"ÇOK UZUN BİR BİRİM ADI 12345")});
    // A refused statement does not reach the caller as an exception; the outcome is left in the
    // tables and in the failure file. The second line is the one refused, so three statements have
    // already succeeded and must be undone.
    ASSERT_NO_THROW(dm->ReadFatura(ftSatis, bad));
    EXPECT_EQ(rows("ALISSATIS"), 0);
    EXPECT_EQ(rows("STOKHAREKET"), 3);
    EXPECT_EQ(newAccountRows().rowCount(), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
    const QStringList failed = filesUnder(QStringLiteral("HATA")).filter(QStringLiteral("5_"));
    // The path is made of the day, the salesman's number 5 and the time of the import. Exactly one
    // file is expected for the whole document.
    ASSERT_EQ(failed, QStringList{"SQL/HATA/20261217/5_140509.SQL"}) << files().join(u' ');
    const QString text = QString::fromUtf8(home.read(failed.first()));
    // The file holds the complete document in its order, including the statements that had
    // succeeded and were rolled back. The dated note stands directly before the statement that
    // failed, the second stock line.
    EXPECT_EQ(outline(text, QStringLiteral("17.12.2026 14:05")),
              (QStringList{"ALISSATIS", "CARIHAREKETLER", "STOKHAREKET", "-- Tarih", "STOKHAREKET"}))
        << text;
    EXPECT_TRUE(text.contains(QLatin1String("string right truncation"))) << text;

    // Sent again, mended or not, it is set aside: the copy is the operator's.
    TStream good = invoice(invoiceHeader(), {invoiceLine(), invoiceLine()});
    // The document is not in ALISSATIS, so the copy can only be recognised by the log row that
    // outlived the rollback. An import that undid that row too would write the document now,
    // beside the copy in the failure file.
    dm->ReadFatura(ftSatis, good);
    EXPECT_EQ(rows("ALISSATIS"), 0);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 1);
}

TEST_F(Imports, ADocumentIsOneTransactionFromItsFirstLookUpToItsCommit)
{
    // Every count below would be off if the measuring opened transactions of its own, so it is
    // tried on an empty action first.
    EXPECT_EQ(transactionsDuring([] {}), 0) << "the count itself";
    // Every look-up there is: the exemption (asked for every kind), the
    // duplicate test, the unit prices and the keys.
    dm->FPrimType = 0;
    // The exemption is looked up but does not apply: the bonus test uses the same field and value
    // and still gets a bonus. The import therefore goes through all its steps.
    dm->FPrimDisiCariField = QStringLiteral("OZELKOD3");
    dm->FPrimDisiCariValue = QStringLiteral("MARKET");
    // The two totals run on from case to case, so the cases depend on their order, and a case
    // added in the middle shifts all that follow. The minute tells documents apart; a repeated
    // minute with the same kind makes a copy.
    struct Case {
        const char *name;
        TFaturaTip kind;
        int minute;
        const char16_t *secondUnit;
        qint64 documents, logRows; // after the case
    };
    const Case cases[] = {
        {"sales invoice", ftSatis, 10, u"ADET", 1, 1},
        {"purchase invoice", ftAlis, 11, u"ADET", 2, 2},
        {"sales return, no prices", ftSatisIade, 12, u"ADET", 3, 3},
        {"order, only logged", ftAlinanSiparis, 13, u"ADET", 3, 4},
        {"the sales invoice again: the duplicate test alone", ftSatis, 10, u"ADET", 3, 4},
        {"a statement fails after every look-up: undone, its log row kept", ftSatis, 14,
         u"ÇOK UZUN BİR BİRİM ADI 12345", 3, 5},
        {"sent again: set aside", ftSatis, 14, u"ADET", 3, 5},
        {"another one", ftSatis, 15, u"ADET", 4, 6},
    };
    for (const Case &c : cases) {
        TStream s = invoice(invoiceHeader(c.minute), {invoiceLine(), invoiceLine(c.secondUnit)});
        // One transaction is expected even where nothing is written, because the duplicate test
        // already runs inside it.
        EXPECT_EQ(transactionsDuring([&] { dm->ReadFatura(c.kind, s); }), 1) << c.name;
        EXPECT_EQ(rows("ALISSATIS"), c.documents) << c.name;
        EXPECT_EQ(rows("TBLKVONLINEDATA"), c.logRows) << c.name;
        // Checked after each case, as a transaction left open would swallow the next document.
        EXPECT_FALSE(db().inTransaction()) << c.name;
    }
    // A look-up that fails ends its document, rolled back, and raises; the
    // next document is not caught in a transaction left open.
    dm->FPrimDisiCariField = QStringLiteral("YOKKOLON");
    TStream failing = invoice(invoiceHeader(20), {invoiceLine()});
    // The exception is caught inside the measured action, so that the count is still returned.
    // Unlike a refused statement, a failed look-up does raise.
    EXPECT_EQ(transactionsDuring([&] { EXPECT_THROW(dm->ReadFatura(ftSatis, failing), KvError); }), 1);
    dm->FPrimDisiCariField.clear();
    TStream next = invoice(invoiceHeader(20), {invoiceLine()});
    // It carries the same minute as the document that failed and is still imported: documents go
    // from 4 to 5 and log rows from 6 to 7. The failed look-up has therefore left no log row that
    // would set it aside.
    EXPECT_EQ(transactionsDuring([&] { dm->ReadFatura(ftSatis, next); }), 1);
    EXPECT_EQ(rows("ALISSATIS"), 5);
    EXPECT_EQ(rows("TBLKVONLINEDATA"), 7);
}

TEST_F(Imports, EveryLineGetsThePriceOfItsUnitHoweverManyUnitsTheDocumentNames)
{
    // 260 units the ERP does not know, then units 2, 1 and 2 again: more
    // than one statement may ask for (Firebird takes 256 contexts a statement).
    std::vector<TFaturaSatirRec> lines;
    // Units 1001 to 1260, none of them in the fixture. They come first, so the known units lie
    // beyond the first 256.
    for (int n = 0; n < 260; ++n) {
        TFaturaSatirRec l = invoiceLine();
        l.BIRIMID = 1001 + n;
        lines.push_back(l);
    }
    // Neither sorted nor unique, so a price has to be found by its unit and not by its place in a
    // result.
    for (const int unit : {2, 1, 2}) {
        TFaturaSatirRec l = invoiceLine();
        l.BIRIMID = unit;
        lines.push_back(l);
    }
    // Numbered in sending order, so that sorting by SIRANO puts line n at row n - 1 whatever keys
    // the lines were given.
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n].SIRANO = int(n) + 1;
    TStream s = invoice(invoiceHeader(), lines);
    dm->ReadFatura(ftSatis, s);
    const DbResult r = select(QStringLiteral("SELECT SIRANO, SATISFIYATI FROM STOKHAREKET WHERE IDALISSATIS > 0 "
                                             "ORDER BY SIRANO"));
    ASSERT_EQ(r.rowCount(), 263);
    // An unknown unit gives price 0; the line itself is still written.
    for (int n = 0; n < 260; ++n)
        EXPECT_EQ(r.value(n, 1).toDouble(), 0) << "line " << n + 1;
    // A sales invoice carries the unit's purchase price (ALISFIYATI: 700 and 60).
    EXPECT_EQ(r.value(260, 1).toDouble(), 700);
    // Row 261 is unit 1, between the two lines of unit 2. Its 60 shows that the prices around it
    // have not been carried over.
    EXPECT_EQ(r.value(261, 1).toDouble(), 60);
    EXPECT_EQ(r.value(262, 1).toDouble(), 700);
    // Keys one after another, drawn once for the whole document.
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(IDSTOKHAREKET) - MIN(IDSTOKHAREKET) FROM STOKHAREKET WHERE IDALISSATIS > 0")),
              262);
}

TEST_F(Imports, TheBonusColumnFollowsTheSettingAndTheExemption)
{
    // Types 0 and 2 give a bonus on a sales invoice, 1 and -1 do not. An empty field name means no
    // exemption, even though a value to compare with is set.
    struct Case {
        int primType;
        TFaturaTip kind;
        const char *exemptField;
        bool hasPrim;
    };
    const Case cases[] = {
        {0, ftSatis, "", true},          {2, ftSatis, "", true},
        {1, ftSatis, "", false},         {-1, ftSatis, "", false},
        {0, ftSatisIrsaliye, "", false}, {0, ftSatis, "OZELKOD2", false}, // customer 1's OZELKOD2 is 'MARKET'
        {0, ftSatis, "OZELKOD3", true},
    };
    int minute = 10;
    for (const Case &c : cases) {
        dm->FPrimType = c.primType;
        dm->FPrimDisiCariField = QLatin1String(c.exemptField);
        dm->FPrimDisiCariValue = QStringLiteral("MARKET");
        // A new minute for each case: a document taken for a copy would write nothing, and the
        // query below would then read the row of the case before.
        TStream s = invoice(invoiceHeader(++minute), {invoiceLine()});
        dm->ReadFatura(c.kind, s);
        const DbResult acc = select(QStringLiteral("SELECT FIRST 1 PRIM FROM CARIHAREKETLER ORDER BY IDCARIHAREKET DESC"));
        // Only whether PRIM is null matters here; the amount is checked in the worked example.
        EXPECT_EQ(!acc.isNull(0, 0), c.hasPrim) << c.primType << " " << c.kind << " " << c.exemptField;
    }
    EXPECT_EQ(rows("ALISSATIS"), qint64(std::size(cases)));
    // A column name from the settings is a name, nothing else.
    dm->FPrimDisiCariField = QStringLiteral("OZELKOD2 = OZELKOD2 OR 1");
    TStream s = invoice(invoiceHeader(59), {invoiceLine()});
    // The name is refused for its form, before it can become part of a statement. That differs
    // from YOKKOLON above, a well-formed name whose look-up fails.
    EXPECT_THROW(dm->ReadFatura(ftSatis, s), KvSqlValueError);
    EXPECT_EQ(rows("ALISSATIS"), qint64(std::size(cases)));
}

TEST_F(Imports, KindsWriteTheirSideModuleAndQuantityColumn)
{
    struct Case {
        TFaturaTip kind;
        int modul;
        double borc, alacak, giren, cikan, satisFiyati;
        int durum;
    };
    // Purchases and sales returns bring goods in and credit the account: 2 in GIREN, 171 in
    // ALACAK. Purchase returns and sales delivery notes do the reverse. Only the purchase invoice
    // stores a unit price here, and ftStokCikis writes its rows with every amount and quantity 0.
    const Case cases[] = {
        {ftAlis, 13, 0, 171, 2, 0, 100, 0},         {ftSatisIade, 14, 0, 171, 2, 0, 0, 0},
        {ftAlisIade, 15, 171, 0, 0, 2, 0, 1},       {ftAlisIrsaliye, 0, 0, 171, 2, 0, 0, 1},
        {ftSatisIrsaliye, 72, 171, 0, 0, 2, 0, 0},  {ftStokCikis, 0, 0, 0, 0, 0, 0, 0},
    };
    int minute = 10;
    for (const Case &c : cases) {
        TStream s = invoice(invoiceHeader(++minute), {invoiceLine()});
        dm->ReadFatura(c.kind, s);
        // The newest row by key belongs to the document just imported, so each case is read
        // without knowing its keys.
        const DbResult acc = select(QStringLiteral("SELECT FIRST 1 * FROM CARIHAREKETLER ORDER BY IDCARIHAREKET DESC"));
        const DbResult line = select(QStringLiteral("SELECT FIRST 1 * FROM STOKHAREKET ORDER BY IDSTOKHAREKET DESC"));
        const DbResult doc = select(QStringLiteral("SELECT FIRST 1 * FROM ALISSATIS ORDER BY IDALISSATIS DESC"));
        // The checks below are the same for every kind, so a failure has to say which one it
        // belongs to.
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(acc.value(0, QStringLiteral("BORC")).toDouble(), c.borc);
        EXPECT_EQ(acc.value(0, QStringLiteral("ALACAK")).toDouble(), c.alacak);
        EXPECT_EQ(line.value(0, QStringLiteral("GIREN")).toDouble(), c.giren);
        EXPECT_EQ(line.value(0, QStringLiteral("CIKAN")).toDouble(), c.cikan);
        EXPECT_EQ(line.value(0, QStringLiteral("SATISFIYATI")).toDouble(), c.satisFiyati);
        EXPECT_EQ(doc.value(0, QStringLiteral("ALISSATISDURUMU")).toInt(), c.durum);
        EXPECT_EQ(count(QStringLiteral("SELECT FIRST 1 MODUL FROM TBLKVONLINEDATA ORDER BY ID DESC")), c.modul);
    }
    // An order is only logged.
    TStream order = invoice(invoiceHeader(50), {invoiceLine()});
    dm->ReadFatura(ftAlinanSiparis, order);
    EXPECT_EQ(rows("ALISSATIS"), qint64(std::size(cases)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA")), qint64(std::size(cases)) + 1);
    // A header without a whole line is not imported, not even logged.
    TStream headerOnly = streamOf(invoiceHeader(51));
    // As nothing is logged, a later sending with its lines would not be taken for a copy.
    dm->ReadFatura(ftSatis, headerOnly);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVONLINEDATA")), qint64(std::size(cases)) + 1);
}

TEST_F(Imports, TheEndOfDayFindsEveryDocumentTheImportsWrote)
{
    // The handheld's end-of-day kinds and the documents they stand for.
    struct Sent {
        int endOfDayKind;
        TFaturaTip tip; // ftAlis..ftVerilenSiparis; -1 for a collection
        int cardBankCollection;
    };
    // Kind 9 comes twice, once paid in cash and once by card, because the two are booked under
    // different operations. Kinds 7 and 8 are orders, which leave a log row but no document, so
    // ALISSATIS alone cannot answer for them.
    const Sent sent[] = {{1, ftSatis, 0},        {2, ftSatisIade, 0},     {3, ftSatisIrsaliye, 0},
                         {4, ftAlis, 0},         {5, ftAlisIade, 0},      {6, ftAlisIrsaliye, 0},
                         {7, ftAlinanSiparis, 0}, {8, ftVerilenSiparis, 0}, {9, TFaturaTip(-1), 0},
                         {9, TFaturaTip(-1), 1}};
    TStream day;
    int minute = 0;
    for (const Sent &d : sent) {
        // Each document gets its own minute, from 09:01:05 to 09:10:05, and the same value goes
        // into the end-of-day record and the header of the document.
        const QDateTime at(kDoc.date(), QTime(9, ++minute, 5));
        TGunSonuRec r{};
        r.documentKind = d.endOfDayKind;
        r.CARIID = 1;
        r.TARIH = dt(at);
        if (d.tip >= 0) {
            TFaturaBaslikRec h = invoiceHeader();
            h.KAYITTARIHI = dt(at);
            r.TUTAR = h.TUTARI;
            TStream s = invoice(h, {invoiceLine()});
            dm->ReadFatura(d.tip, s);
        } else {
            // Cash, or one card of the bank whose card operation is its own.
            TCariIslemBaslikRec h{};
            h.lineCount = 1;
            // The document date has no time; the time that the end of day compares is in
            // KAYITTARIHI.
            h.TARIH = dt(QDateTime(kDoc.date(), QTime(0, 0)));
            h.KAYITTARIHI = dt(at);
            h.CARIID = 1;
            h.PERSONELID = 5;
            h.TUTAR = r.TUTAR = 75;
            h.KASAID = 1;
            TCariIslemSatirRec line{};
            line.lineKind = d.cardBankCollection ? 3 : 0;
            line.TUTAR = 75;
            TStream s;
            s.WriteRecord(h);
            s.WriteRecord(line);
            // A card payment adds a third record directly behind its line; for cash the stream
            // ends with the line.
            if (d.cardBankCollection) {
                TVisaTahsilatRec card{};
                StrToWideArray(u"Ziraat Bankası", card.BANKAKODU);
                card.TUTARI = 75;
                s.WriteRecord(card);
            }
            s.SetPosition(0);
            dm->ReadCariIslem(0, s);
        }
        day.WriteRecord(r);
    }
    // Confirms that the card payment was booked under the bank's own operation, 31. Otherwise the
    // end of day would be tested without the case it is meant to cover.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKETLER WHERE IDISLEM = 31")), 1);
    // The sales invoice again as kind 10, and one document the office never got.
    TGunSonuRec again{};
    again.documentKind = 10;
    again.CARIID = 1;
    again.TUTAR = 171;
    // The time of the first document sent, the sales invoice of minute 1, so kind 10 has to find
    // the same invoice as kind 1.
    again.TARIH = dt(QDateTime(kDoc.date(), QTime(9, 1, 5)));
    day.WriteRecord(again);
    // A copy of the record above with another kind and a time, 11:00:00, at which nothing was
    // sent.
    TGunSonuRec missing = again;
    missing.documentKind = 9;
    missing.TARIH = dt(QDateTime(kDoc.date(), QTime(11, 0, 0)));
    day.WriteRecord(missing);

    TStream reply;
    // The stream is handed over as written, standing at its end, so createGunSonu has to go back
    // to the start itself. Of the twelve records in it only one may come back.
    dm->createGunSonu(5, day, reply);
    reply.SetPosition(0);
    ASSERT_EQ(reply.Size(), qint64(sizeof(TGunSonuRec))) << "only the document the office does not hold";
    const TGunSonuRec back = reply.ReadRecord<TGunSonuRec>();
    EXPECT_EQ(back.documentKind, 9);
    EXPECT_EQ(back.TARIH, missing.TARIH);
}
