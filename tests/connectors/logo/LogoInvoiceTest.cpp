// The LOGO invoice import: numbering, the duplicate lookup, the script of
// each kind with its lines and discount rows, in both table layouts.
#include "HandheldDocuments.h"
#include "LogoTestSupport.h"

using namespace logotest;
using namespace testkit::documents;

namespace {

// The header comes second so that a test which only varies the lines can leave it out, though it
// is written to the stream ahead of them.
MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, TFaturaBaslikRec h = faturaBaslik())
{
    return document(h, lines);
}

QString numberSql(const QString &table, const QString &pattern)
{
    // The statement adds the 1 itself, so a canned answer is the next number and not the last one
    // used: 131 here leads to AB0000131. Counting starts at the third character, after a
    // two-character prefix, and numbers with anything but digits there are left out. The pattern
    // must arrive already escaped and with its quotes doubled.
    return QStringLiteral("SELECT ISNULL(MAX(CAST(SUBSTRING(FICHENO, 3, 30) AS DECIMAL(28, 0))), 0) + 1 FROM "
                          "LG_001_03_")
           + table + QStringLiteral(" WHERE FICHENO LIKE N'") + pattern
           + QStringLiteral("' ESCAPE '!' AND SUBSTRING(FICHENO, 3, 30) NOT LIKE '%[^0-9]%'");
}

const QString kEInvoiceSql = QStringLiteral("SELECT ACCEPTEINV FROM LG_001_CLCARD WHERE LOGICALREF = 501");

// The duplicate log, asked before LOGO whether it holds the invoice's row.
QString logSql(int modul)
{
    // Style 100 writes a time down to the minute, so the log matches on 09:30 and ignores seconds,
    // but it does compare the amount. The person, customer, time and total are those of the
    // default header.
    return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '16.12.2026 09:30' Select Count(*) from "
                          "LG_001_TBLKVONLINEDATA WHERE  MODUL = %1 AND  PERSONEL = 12 AND  CARIID = 501 AND  "
                          "CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) AND  TUTAR = 118.5000")
        .arg(modul);
}

QString lookupSql(const QString &trcodes)
{
    // LOGO's own rows are matched to the second. FTIME packs the time into one integer, so
    // 09:30:15 is 9 * 16777216 + 30 * 65536 + 15 * 256 = 152964864. The date is compared
    // separately through style 104, which has no time part.
    return QStringLiteral(
               "Set DateFormat DMY\r\n"
               "Declare @KayitTarihi DateTime, @Saat Int, @Dakika Int, @Saniye Int, @Time Int, @Plasiyer Int,  @CariID "
               "Int, @Tutar Decimal(18, 4), @TRCode Int\r\n"
               "Set @KayitTarihi = '16.12.2026 09:30:15'\r\n"
               "Set @Plasiyer = 12\r\n"
               "Set @CariID = 501\r\n"
               "Set @Saat = convert(int, DatePart(hour, @KayitTarihi))\r\n"
               "Set @Dakika = convert(int, DatePart(minute, @KayitTarihi))\r\n"
               "Set @Saniye = convert(int, DatePart(second, @KayitTarihi))\r\n"
               "Set @Time =  (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)\r\n"
               "Select Count(*) from LG_001_03_STFICHE WHERE CONVERT(VARCHAR, CAPIBLOCK_CREADEDDATE, 104) = "
               "CONVERT(VARCHAR, @KayitTarihi, 104) AND  FTIME = @Time AND CLIENTREF = @CariID AND SALESMANREF = "
               "@Plasiyer AND TRCODE IN (")
           + trcodes + u')';
}

// The script run (the last statement), as lines.
QStringList scriptLines(const Logo &c)
{
    // Returns an empty list when nothing was sent, since last() on an empty list is not allowed.
    // Tests compare whole lines, so they depend on the script being joined with CR LF.
    return c.sent().isEmpty() ? QStringList() : c.sent().last().split(QStringLiteral("\r\n"));
}

// The items of a list split at its top-level commas (not inside brackets
// or quotes).
QStringList items(const QString &list)
{
    // Starts with one empty item so that last() is valid from the first character on. "1,
    // ISNULL(@A, 0), 'x,y'" gives three items: 1, ISNULL(@A, 0) and 'x,y'.
    QStringList out{QString()};
    int depth = 0;
    bool quoted = false;
    for (const QChar c : list) {
        // A doubled quote inside a string flips the flag twice and so leaves it as it was, and the
        // text stays quoted.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        // Checked after the bracket count is updated, so only a comma at depth 0 and outside
        // quotes ends an item. The comma itself is dropped.
        if (!quoted && depth == 0 && c == u',') {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    // The space after a comma lands at the start of the next item and is removed here. Spaces
    // inside a quoted value survive, because the quotes are the item's ends.
    for (QString &i : out)
        i = i.trimmed();
    return out;
}

// The value written to `column` of an insert (its two lines).
QString valueOf(const QStringList &insert, const QString &column)
{
    // Takes what lies between the first bracket and the closing one, which must be the last
    // character of the line.
    QString cols = insert[0].mid(insert[0].indexOf(u'(') + 1);
    cols.chop(1);
    // Skips seven characters, the length of "VALUES(", so the second line must start with exactly
    // that.
    QString vals = insert[1].mid(7);
    vals.chop(1);
    const QStringList c = items(cols);
    const QStringList v = items(vals);
    // Column and value are paired by position. The whole name is compared, so TOTAL does not hit
    // TOTALDISCOUNTED.
    const qsizetype i = c.indexOf(column);
    // A column that is not in the insert, or has no value at its position, gives a text no
    // expectation uses, so the comparison fails readably instead of reading past the end.
    return i < 0 || i >= v.size() ? QStringLiteral("<none>") : v[i];
}

class LogoInvoice : public LogoTest {};

TEST_F(LogoInvoice, NumbersContinueTheirSeriesAtItsLength)
{
    Logo &k = make();
    // The pattern is the two-character prefix followed by 00, whatever digits the handheld sent.
    // Of those digits only the count matters: seven in AB0000123, so 131 is padded to 0000131.
    k.db->answer(numberSql(QStringLiteral("INVOICE"), QStringLiteral("AB00%")), {"N"}, {{131}});
    EXPECT_EQ(k.dm->nextBelgeNo(QStringLiteral("INVOICE"), QStringLiteral("AB0000123")), "AB0000131");
    // No number of the series yet: the first one.
    EXPECT_EQ(k.dm->nextBelgeNo(QStringLiteral("INVOICE"), QStringLiteral("KV00000000")), "KV00000001");
    // A number longer than the series' width is written whole.
    k.db->answer(numberSql(QStringLiteral("STFICHE"), QStringLiteral("AB00%")), {"N"}, {{12345}});
    EXPECT_EQ(k.dm->nextBelgeNo(QStringLiteral("STFICHE"), QStringLiteral("AB012")), "AB12345");
    // The prefix is matched as written, never as a pattern.
    k.db->answer(numberSql(QStringLiteral("INVOICE"), QStringLiteral("!%''00%")), {"N"}, {{4}});
    // In the pattern the percent sign is escaped with ! and the quote is doubled for the SQL
    // string. The number that comes back has both as they were, with 4 padded to three digits.
    EXPECT_EQ(k.dm->nextBelgeNo(QStringLiteral("INVOICE"), QStringLiteral("%'000")), "%'004");
}

TEST_F(LogoInvoice, DocumentNumbersByTheNumberingSetting)
{
    // With BELGENO=0 the handheld's number is used, trimmed, for both documents, and an empty one
    // starts the KV series. With BELGENO=1 each table continues its own series, so the invoice
    // gets 131 and the fiche 7 from the same handheld number.
    struct Case {
        QByteArray settings;
        const char16_t *handheld;
        QString invoice, fiche;
    } cases[] = {
        {"[DATABASE]\r\nBELGENO=0\r\n", u" FT-0042 ", "FT-0042", "FT-0042"},
        {"[DATABASE]\r\nBELGENO=0\r\n", u"", "KV00000001", "KV00000001"},
        {"[DATABASE]\r\nBELGENO=1\r\n", u"AB0000123", "AB0000131", "AB0000007"},
    };
    for (const Case &c : cases) {
        Logo &k = make(c.settings);
        // Both answers are given in every case. The BELGENO=0 cases show that they are not used
        // there.
        k.db->answer(numberSql(QStringLiteral("INVOICE"), QStringLiteral("AB00%")), {"N"}, {{131}});
        k.db->answer(numberSql(QStringLiteral("STFICHE"), QStringLiteral("AB00%")), {"N"}, {{7}});
        TFaturaBaslikRec h = faturaBaslik();
        StrToWideArray(c.handheld, h.BELGENO);
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)}, h);
        k.dm->ReadFatura(ftSatis, S);
        const QStringList lines = scriptLines(k);
        // The order counts: the script sets @BelgeNo for the invoice first and then sets it again
        // for the fiche.
        EXPECT_EQ(lines.filter(QStringLiteral("Set @BelgeNo = ")),
                  (QStringList{"Set @BelgeNo = N'" + c.invoice + "'", "Set @BelgeNo = N'" + c.fiche + "'"}))
            << c.settings.constData();
    }
}

TEST_F(LogoInvoice, SalesInvoiceLinksItsRowsByTheKeysItsInsertsDrew)
{
    Logo &k = make();
    // Ten pieces at 100 make 1000, the base for the three discounts below. The second line, 2 at
    // 5, brings its own 10 % from faturaSatir.
    TFaturaSatirRec l = faturaSatir(30, 31, 10, 100);
    l.ISKONTO1 = 10;
    l.ISKONTO2 = 5;
    l.ISKONTO3 = 2;
    StrToShortWideArray(u"ADET", l.BIRIM);
    TFaturaBaslikRec h = faturaBaslik();
    h.ALTISKONTO1 = 4;
    h.SIPARISNO = 77;
    MemoryStream S = fatura({l, faturaSatir(40, 41, 2, 5)}, h);
    k.dm->ReadFatura(ftSatis, S);

    // The e-invoice question, the duplicate log, LOGO's own rows, then the script. The size is
    // asserted first because the checks below index into the list.
    ASSERT_EQ(k.sent().size(), 4) << k.sent().join(u'\n').toStdString();
    EXPECT_EQ(k.sent()[0], kEInvoiceSql);
    EXPECT_EQ(k.sent()[1], logSql(2));
    // The retail sales (7) of the same moment are duplicates as well.
    EXPECT_EQ(k.sent()[2], lookupSql(QStringLiteral("7, 8")));
    const QStringList lines = scriptLines(k);
    // The keys come from SCOPE_IDENTITY(), which returns what this script's own insert drew. A
    // maximum read from the table could be a row another connection has just added.
    EXPECT_TRUE(lines.filter(QStringLiteral("MAX(LOGICALREF)")).isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("SCOPE_IDENTITY()")),
              (QStringList{"Set @FaturaRef = SCOPE_IDENTITY()", "Set @FisRef = SCOPE_IDENTITY()"}));
    // The total is taken before any discount: 10 * 100 + 2 * 5 = 1010.
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FaturaTutari = 1010.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @ToplamIndirim = 4.000")));
    // A unit name that LOGO does not know falls back to unit set 5 through the ISNULL.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Set @BirimSetRef         = ISNULL((SELECT LOGICALREF FROM LG_001_UNITSETF WHERE CODE = N'ADET'), 5)")));
    EXPECT_EQ(lines.filter(QStringLiteral("Set @SiparisNo = ")).size(), 2);

    // The discounts compound: 10 % of 1000, 5 % of 900, 2 % of 855; the
    // second line's 10 % of 10; then the document discount.
    EXPECT_EQ(lines.filter(QStringLiteral("Set @IndirimToplam = ")),
              (QStringList{"Set @IndirimToplam = 100.000", "Set @IndirimToplam = 45.000",
                           "Set @IndirimToplam = 17.100", "Set @IndirimToplam = 1.000"}));
    // For a line discount @SatirIndirim is the rate and goes to DISCPER, with the amount in
    // @IndirimToplam. For the document discount it is the amount itself, 4.000, and goes to TOTAL,
    // which is why the list above has only four entries.
    EXPECT_EQ(lines.filter(QStringLiteral("Set @SatirIndirim = ")),
              (QStringList{"Set @SatirIndirim = 0.000", "Set @SatirIndirim = 10.000", "Set @SatirIndirim = 5.000",
                           "Set @SatirIndirim = 2.000", "Set @SatirIndirim = 10.000", "Set @SatirIndirim = 4.000"}));
    // Two lines and five discount rows, each numbered in the fiche and the invoice.
    EXPECT_EQ(lines.filter(QStringLiteral("Set @SiraNo")).size(), 1 + 7);

    const QList<QStringList> invoice = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_INVOICE("));
    const QList<QStringList> stlines = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_STLINE("));
    ASSERT_EQ(invoice.size(), 1);
    // Row 0 is the first line and 1 to 3 its discounts, 4 the second line and 5 its discount, 6
    // the document discount. The indexes below rely on this order.
    ASSERT_EQ(stlines.size(), 7);
    EXPECT_EQ(columnCount(invoice[0][0]), 166);
    EXPECT_EQ(columnCount(insertsOf(lines, "INSERT INTO LG_001_03_STFICHE(")[0][0]), 167);
    EXPECT_EQ(columnCount(insertsOf(lines, "INSERT INTO LG_001_03_CLFLINE(")[0][0]), 127);
    EXPECT_EQ(columnCount(insertsOf(lines, "INSERT INTO LG_001_03_PAYTRANS(")[0][0]), 80);
    // Goods lines, line discounts and the document discount each have a column list of their own,
    // hence three widths for one table.
    EXPECT_EQ(columnCount(stlines[0][0]), 294);
    EXPECT_EQ(columnCount(stlines[1][0]), 219);
    EXPECT_EQ(columnCount(stlines[6][0]), 191);
    // No answer was set for the e-invoice question, and EINVOICE is 2. A customer who accepts them
    // gets 1, as the VAT test further down shows.
    EXPECT_EQ(valueOf(invoice[0], "EINVOICE"), "2");
    EXPECT_EQ(valueOf(invoice[0], "TOTALDISCOUNTED"), "@FaturaTutari");
    EXPECT_EQ(valueOf(stlines[0], "TOTAL"), "@Fiat * @Miktar");
    EXPECT_EQ(valueOf(stlines[0], "RETCOSTTYPE"), "0");
    EXPECT_EQ(valueOf(stlines[0], "VATEXCEPTCODE"), "''");
    EXPECT_EQ(valueOf(stlines[1], "DISCPER"), "@SatirIndirim");
    EXPECT_EQ(valueOf(stlines[1], "TOTAL"), "@IndirimToplam");
    EXPECT_EQ(valueOf(stlines[6], "TOTAL"), "@SatirIndirim");
    EXPECT_EQ(valueOf(stlines[6], "GLOBTRANS"), "1");

    // Archived as run; the duplicate log's row goes with the document.
    const QString archived = k.file(QStringLiteral("/12_140509.SQL"));
    // The folder tells how the document ended: a script that ran is under SQL/RUN/, one that
    // failed under SQL/HATA/.
    ASSERT_TRUE(archived.startsWith(QLatin1String("SQL/RUN/"))) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(k.sent().last().contains(QLatin1String("INSERT INTO LG_001_TBLKVONLINEDATA")));
}

TEST_F(LogoInvoice, OlderLayoutWritesItsKeysUnderLockAndLeavesOutTheNewerColumns)
{
    Logo &k = make("[DATABASE]\r\nLOGOGO2=1\r\n");
    TFaturaBaslikRec h = faturaBaslik();
    h.ALTISKONTO2 = 3;
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)}, h);
    k.dm->ReadFatura(ftAlis, S);
    // The newer layout sends four statements for a sales invoice. Here the e-invoice question
    // falls away, so the duplicate log comes first.
    ASSERT_EQ(k.sent().size(), 3) << "no e-invoice flag in the older layout";
    EXPECT_EQ(k.sent()[0], logSql(3));
    EXPECT_EQ(k.sent()[1], lookupSql(QStringLiteral("1")));
    const QStringList lines = scriptLines(k);
    const auto lockedKey = [](const char *table) {
        // The next key is the highest one plus 1, or 1 in an empty table. UPDLOCK with HOLDLOCK
        // keeps the range locked until the transaction ends, so two scripts running at once cannot
        // draw the same key.
        return QStringLiteral("Set @LR = ISNULL((SELECT MAX(LOGICALREF) FROM LG_001_03_%1 WITH (UPDLOCK, HOLDLOCK)), "
                              "0) + 1")
            .arg(QLatin1String(table));
    };
    const qsizetype inv = lines.indexOf(lockedKey("INVOICE"));
    ASSERT_GE(inv, 0);
    // Three lines on, past the key and the two lines of the insert. The key has to be copied
    // there, because @LR is overwritten when the next table draws its own.
    EXPECT_EQ(lines[inv + 3], "Set @FaturaRef = @LR");
    const qsizetype fis = lines.indexOf(lockedKey("STFICHE"));
    ASSERT_GE(fis, 0);
    EXPECT_EQ(lines[fis + 3], "Set @FisRef = @LR");
    EXPECT_EQ(lines.filter(lockedKey("STLINE")).size(), 3) << "the line, its discount, the document discount";
    const struct {
        const char *table;
        int columns;
    } widths[] = {{"INVOICE", 117}, {"STFICHE", 120}, {"CLFLINE", 92}, {"PAYTRANS", 69}, {"STLINE", 225}};
    // Only the first row of each table is measured, which for STLINE is the goods line. Every one
    // of these rows must write its key itself through @LR.
    for (const auto &w : widths) {
        const QList<QStringList> rows = insertsOf(lines, QStringLiteral("INSERT INTO LG_001_03_%1(").arg(w.table));
        ASSERT_FALSE(rows.isEmpty()) << w.table;
        EXPECT_EQ(columnCount(rows[0][0]), w.columns) << w.table;
        EXPECT_EQ(valueOf(rows[0], "LOGICALREF"), "@LR") << w.table;
    }
}

TEST_F(LogoInvoice, KindsCarryTheirLogoCodes)
{
    // The codes stand in the order of the four Set lines checked below. The second sales case,
    // with customer 0 and ISTIYOR 1, takes 7 and R where the first takes 8 and GR.
    struct Case {
        TFaturaTip tip;
        int cari, istiyor;
        QStringList codes;
        bool invoice;
        QString ozelKod;
    } cases[] = {
        {ftAlis, 501, 0, {"1", "1", "31", "1"}, true, {}},
        {ftSatis, 501, 0, {"8", "3", "38", "2"}, true, "GR"},
        {ftSatis, 0, 1, {"7", "3", "38", "2"}, true, "R"},
        {ftAlisIade, 501, 0, {"6", "4", "36", "1"}, true, {}},
        {ftSatisIade, 501, 0, {"3", "1", "33", "2"}, true, {}},
        {ftAlisIrsaliye, 501, 0, {"1", "1", "0", "1"}, false, {}},
        {ftSatisIrsaliye, 501, 1, {"8", "3", "0", "2"}, false, "R"},
    };
    for (const Case &c : cases) {
        Logo &k = make();
        TFaturaBaslikRec h = faturaBaslik();
        h.CARIID = c.cari;
        h.ISTIYOR = c.istiyor;
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)}, h);
        k.dm->ReadFatura(c.tip, S);
        const QStringList lines = scriptLines(k);
        const QString at = QStringLiteral("kind %1").arg(int(c.tip));
        // contains() on a list compares whole lines, so the padding before the equals sign is part
        // of what is tested.
        EXPECT_TRUE(lines.contains("Set @IslemTuru     = " + c.codes[0])) << at.toStdString();
        EXPECT_TRUE(lines.contains("Set @IOCode        = " + c.codes[1])) << at.toStdString();
        EXPECT_TRUE(lines.contains("Set @CariHesapTuru = " + c.codes[2])) << at.toStdString();
        EXPECT_TRUE(lines.contains("Set @IslemTuru2    = " + c.codes[3])) << at.toStdString();
        // The two waybill kinds write no invoice, no account line and no payment row, and their
        // @FaturaRef is set to 0 instead of a drawn key.
        EXPECT_EQ(insertsOf(lines, "INSERT INTO LG_001_03_INVOICE(").size(), c.invoice ? 1 : 0) << at.toStdString();
        EXPECT_EQ(insertsOf(lines, "INSERT INTO LG_001_03_CLFLINE(").size(), c.invoice ? 1 : 0) << at.toStdString();
        EXPECT_EQ(insertsOf(lines, "INSERT INTO LG_001_03_PAYTRANS(").size(), c.invoice ? 1 : 0) << at.toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("Set @FaturaRef = 0")), !c.invoice) << at.toStdString();
        // Kinds without a special code have no such line at all, rather than one with an empty
        // value.
        EXPECT_EQ(lines.filter(QStringLiteral("Set @FaturaOzelKod = '")),
                  c.ozelKod.isEmpty() ? QStringList() : QStringList{"Set @FaturaOzelKod = '" + c.ozelKod + "'"})
            << at.toStdString();
        // The two return kinds, and no others in this table, set RETCOSTTYPE to 1.
        const QString retCost = c.tip == ftAlisIade || c.tip == ftSatisIade ? "1" : "0";
        EXPECT_EQ(valueOf(insertsOf(lines, "INSERT INTO LG_001_03_STLINE(")[0], "RETCOSTTYPE"), retCost)
            << at.toStdString();
    }
}

// A kind LOGO has no codes for is the program's own failure: raised, with
// nothing sent or filed.
TEST_F(LogoInvoice, KindsWithoutLogoCodesAreRefusedAndRaised)
{
    for (const TFaturaTip tip : {ftStokCikis, ftGelir, ftGider, ftAlisIadeIrsaliye, ftSatisIadeIrsaliye}) {
        Logo &k = make();
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
        // Caught by hand so that the message can be read. ADD_FAILURE records a kind that returned
        // normally and lets the loop go on to the others.
        try {
            k.dm->ReadFatura(tip, S);
            ADD_FAILURE() << "returned normally: " << int(tip);
        } catch (const KvConfigError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("karşılığı yok"))) << e.message().toStdString();
        }
        EXPECT_TRUE(k.sent().isEmpty()) << int(tip) << ": " << k.sent().join(u'\n').toStdString();
        EXPECT_TRUE(k.files().isEmpty()) << int(tip) << ": " << k.files().join(u' ').toStdString();
    }
}

TEST_F(LogoInvoice, DuplicateIsArchivedAndNotRun)
{
    Logo &k = make();
    // Only LOGO's own lookup is answered with a row. The duplicate log has no answer and does not
    // stop the import, so this shows that the second question alone is enough.
    k.db->answer(lookupSql(QStringLiteral("7, 8")), {"N"}, {{1}});
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    k.dm->ReadFatura(ftSatis, S);
    // Exactly the three questions and nothing after them: the script was not sent.
    EXPECT_EQ(k.sent(), (QStringList{kEInvoiceSql, logSql(2), lookupSql(QStringLiteral("7, 8"))}));
    EXPECT_FALSE(k.file(QStringLiteral("_MUKERRER_FATURA.SQL")).isEmpty()) << k.files().join(u' ').toStdString();
}

// Without CHECKBELGE an invoice or an order is neither tested nor logged:
// every one is booked.
TEST_F(LogoInvoice, WithCheckBelgeOffInvoicesAndOrdersAreNeitherTestedNorLogged)
{
    for (TFaturaTip tip : {ftSatis, ftAlinanSiparis}) {
        Logo &k = make();
        k.dm->FCheckBelge = false;
        // Had any count been asked, it would have found one and the document would have been held
        // back as a duplicate.
        k.everyCountFindsOne();
        MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
        k.dm->ReadFatura(tip, S);
        ASSERT_FALSE(k.sent().isEmpty()) << int(tip);
        // The last statement is the script itself, so the document was booked.
        EXPECT_TRUE(k.sent().last().startsWith(QLatin1String("Set DateFormat DMY"))) << int(tip);
        for (const QString &sql : k.sent()) {
            EXPECT_FALSE(sql.contains(QLatin1String("TBLKVONLINEDATA"))) << int(tip) << ": " << sql.toStdString();
            // Case is ignored because both lookups spell it Count(*).
            EXPECT_FALSE(sql.contains(QLatin1String("COUNT(*)"), Qt::CaseInsensitive)) << int(tip);
        }
        EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << int(tip);
    }
}

TEST_F(LogoInvoice, LookupKnowsEachModule)
{
    Logo &k = make();
    const TDateTime t = faturaBaslik().KAYITTARIHI;
    // Each module with the TRCODE values it looks for. 157 and 158 search a single code, and 158
    // shares its code with 3.
    const std::pair<int, const char *> modules[] = {{2, "7, 8"}, {157, "8"}, {3, "1"}, {158, "1"}, {4, "3"}, {5, "6"}};
    for (const auto &[modul, trcodes] : modules) {
        // Only module 4 is given a count of 1, so it alone must report an existing document; a
        // count of 0 must give false.
        k.db->answer(lookupSql(QLatin1String(trcodes)), {"N"}, {{modul == 4 ? 1 : 0}});
        EXPECT_EQ(k.dm->checkKVBelgeExist(modul, 12, 501, t, 0, QString()), modul == 4) << modul;
    }
    // Cleared so that the next checks see only their own calls. Module 18 sends nothing, and the
    // single statement counted afterwards therefore belongs to module 9.
    k.db->statements.clear();
    EXPECT_FALSE(k.dm->checkKVBelgeExist(18, 12, 501, t, 0, QString()));
    EXPECT_TRUE(k.sent().isEmpty()) << "no LOGO document of that module";
    EXPECT_FALSE(k.dm->checkKVBelgeExist(9, 12, 501, t, 0, QString()));
    ASSERT_EQ(k.sent().size(), 1);
    EXPECT_TRUE(k.sent()[0].contains(QLatin1String("Select Count(*) from LG_001_03_CLFLINE ")));
}

TEST_F(LogoInvoice, VatIncludedPricesEInvoicesAndTobacco)
{
    Logo &k = make("[GENEL]\r\nKDVDAHILFIYAT=1\r\nEFATURA=1\r\nSIGARA=1\r\n");
    k.db->answer(kEInvoiceSql, {"ACCEPTEINV"}, {{1}});
    TFaturaSatirRec l = faturaSatir(30, 31, 2, 100);
    // 36 is 18 % of the 2 * 100 on the line. With KDVDAHILFIYAT=1 it moves into the price: the
    // total becomes 236, the unit price 236 / 2 = 118, and the separate VAT values 0.
    l.KDVTUTARI = 36;
    MemoryStream S = fatura({l});
    k.dm->ReadFatura(ftSatis, S);
    const QStringList lines = scriptLines(k);
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FaturaKDV = 0.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @FaturaTutari = 236.000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @SatirKDVDahil       = 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @Fiat                = 118.0000000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @SatirKDVsi          = 0")));
    // The duplicate log keeps the total with its VAT: 118.5 + 18.5.
    EXPECT_TRUE(k.sent().last().contains(QLatin1String(",137.0000,0)"))) << k.sent().last().right(200).toStdString();
    const QList<QStringList> stline = insertsOf(lines, "INSERT INTO LG_001_03_STLINE(");
    EXPECT_EQ(valueOf(stline[0], "ADDTAXAMNTISUPD"), "1");
    // The code is 806 with the settings used here and an empty string in the plain sales invoice
    // above.
    EXPECT_EQ(valueOf(stline[0], "VATEXCEPTCODE"), "806");
    const QList<QStringList> invoice = insertsOf(lines, "INSERT INTO LG_001_03_INVOICE(");
    EXPECT_EQ(valueOf(invoice[0], "EINVOICE"), "1");
    EXPECT_EQ(valueOf(invoice[0], "PROFILEID"), "1");
    EXPECT_EQ(valueOf(invoice[0], "EDESCRIPTION"), "'1'");
    // An invoice gets one of the two detail tables, not both: EINVOICEDET for a customer who
    // accepts e-invoices, EARCHIVEDET for one who does not.
    ASSERT_EQ(insertsOf(lines, "INSERT INTO LG_001_03_EINVOICEDET(").size(), 1);
    EXPECT_TRUE(insertsOf(lines, "INSERT INTO LG_001_03_EARCHIVEDET(").isEmpty());
    const QStringList einv = insertsOf(lines, "INSERT INTO LG_001_03_EINVOICEDET(")[0];
    EXPECT_EQ(valueOf(einv, "STFREF"), "@FisRef");
    EXPECT_EQ(valueOf(einv, "ESTATUS"), "'0'");
    EXPECT_EQ(valueOf(einv, "EXITDATE"), "NULL");
    EXPECT_EQ(valueOf(einv, "TUNAME"), "''");

    // A customer without e-invoices gets the e-archive detail.
    Logo &a = make("[GENEL]\r\nEFATURA=1\r\n");
    MemoryStream S2 = fatura({faturaSatir(30, 31, 1, 100)});
    a.dm->ReadFatura(ftSatis, S2);
    const QList<QStringList> arch = insertsOf(scriptLines(a), "INSERT INTO LG_001_03_EARCHIVEDET(");
    ASSERT_EQ(arch.size(), 1);
    EXPECT_EQ(valueOf(arch[0], "SENDMOD"), "2");
    EXPECT_EQ(valueOf(arch[0], "INTPAYMENTTYPE"), "4");
    EXPECT_EQ(valueOf(arch[0], "ISCOMP"), "0");
}

TEST_F(LogoInvoice, FailedScriptIsFiledAndNotRaised)
{
    Logo &k = make();
    // An empty string lets a statement through and any other text becomes its error. Only the
    // script contains this insert, so the lookups before it still succeed.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("INSERT INTO LG_001_03_INVOICE")) ? QStringLiteral("Invalid column")
                                                                             : QString();
    };
    MemoryStream S = fatura({faturaSatir(30, 31, 1, 100)});
    // A script the server rejects does not stop the caller, unlike a kind without LOGO codes,
    // which is raised. The document is kept in SQL/HATA/ together with the server's message.
    EXPECT_NO_THROW(k.dm->ReadFatura(ftSatis, S));
    const QStringList hata = k.files().filter(QStringLiteral("SQL/HATA/"));
    ASSERT_FALSE(hata.isEmpty()) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(k.text(hata.first()).contains(QLatin1String("Invalid column")));
}

} // namespace
