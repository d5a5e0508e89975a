// The invoice, waybill and order import of the Mikro connector: the kind,
// VAT and withholding maps, the scripts of each layout read back column by
// column against the transcribed tables, the duplicate tests and failures.
#include "HandheldDocuments.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "MikroTables.h"
#include "MikroTestSupport.h"
#include "TsqlStructure.h"

#include <QFileInfo>

using namespace mikrotest;
namespace doc = testkit::documents;

namespace {
// Adds nothing to MikroTest; it groups the import tests under a name of their own. The map and
// table tests below use plain TEST, since they call static functions and need no connector.
class MikroImports : public MikroTest {};

// Lays out a document as the import reads it, the header first and then the lines in list order,
// and rewinds the stream. The header is written as given: its totals are not recomputed from the
// lines, so a test that needs matching sums must set them itself.
MemoryStream faturaStream(const TFaturaBaslikRec &h, const QList<TFaturaSatirRec> &lines)
{
    MemoryStream S;
    doc::put(S, h);
    for (const TFaturaSatirRec &l : lines)
        doc::put(S, l);
    S.SetPosition(0);
    return S;
}

// Builds an invoice line with its own card number, product, unit and tax rates. The VAT amount
// stays at 3.6 whatever rate is passed, so tests that vary the rate check its mapping and not the
// amount. The product GUID is filled in as well, which lets the tests show that the scripts look
// the product up by its PLU number instead.
TFaturaSatirRec satir(int kartNo, int stok, const char16_t *birim, int kdv = 18, int tevkifat = 0, double tevkifatTutari = 0)
{
    TFaturaSatirRec l = doc::faturaSatir(stok, 1, 2, 10);
    l.KARTNO = kartNo;
    l.KDV = kdv;
    l.KDVTUTARI = 3.6;
    l.TEVKIFAT = tevkifat;
    l.TEVKIFATTUTARI = tevkifatTutari;
    StrToShortWideArray(birim, l.BIRIM);
    StrToWideArray(u"6F9619FF-8B86-D011-B42D-00C04FC964FF", l.STOKGUID);
    return l;
}

// The one script sent that inserts into `table`, read back.
QList<TsqlInsert> insertsInto(const QStringList &sent, const QString &table)
{
    // Inserts are gathered from all scripts, in the order sent and then in the order within a
    // script, so index 0 is the first one written. The result is empty when nothing matches;
    // callers assert the size before they index.
    QList<TsqlInsert> out;
    for (const QString &s : sent)
        for (const TsqlInsert &i : TsqlStructure::inserts(s))
            if (i.table == table)
                out << i;
    return out;
}

QString valueOf(const TsqlInsert &i, const QString &column, int row = 0)
{
    const int at = i.columns.indexOf(column);
    return at < 0 ? QStringLiteral("<none>") : i.rows.value(row).value(at);
}

// Joins the scripts before splitting, so that contains() and count() work on whole lines over
// everything sent. A match must be the complete line, spaces included: "Set @Satir = 1" does not
// match "Set @Satir = -1".
QStringList linesOf(const QStringList &sent)
{
    return sent.join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
}

TEST(MikroImportMaps, VatRatesAndWithholdingCodesBecomeMikroPointers)
{
    // The pointers do not rise with the rate: 18 gives 4, while 10 and 20 share pointer 5. The
    // mapping therefore cannot be turned back into a rate.
    const QList<QPair<int, int>> kdv{{0, 0}, {1, 2}, {8, 3}, {18, 4}, {20, 5}, {10, 5}};
    for (const auto &[rate, pointer] : kdv)
        EXPECT_EQ(TkvMikroDataMod::KDVPointer(rate), pointer) << rate;
    // The kinds follow no order either, and neighbouring codes may share one: 33 and 34 both give
    // 4, 16 and 17 both give 5. A code without a kind, such as 60, gives 0, the same as no
    // withholding.
    const QList<QPair<int, int>> tevkifat{{20, 8}, {30, 1}, {40, 3}, {50, 9},  {70, 10}, {80, 6}, {90, 2},
                                          {100, 7}, {33, 4}, {34, 4}, {16, 5}, {17, 5},  {0, 0}, {60, 0}};
    for (const auto &[code, kind] : tevkifat)
        EXPECT_EQ(TkvMikroDataMod::TevkifatKind(code), kind) << code;
}

// Checks the transcribed column tables themselves, because the tests below compare the scripts
// with them. A column placed in the wrong edition here would make those comparisons expect the
// wrong layout.
TEST(MikroImportTables, LayoutsKeepTheirOwnColumns)
{
    const CatalogueTable &cha = MikroTables::table(QStringLiteral("CARI_HESAP_HAREKETLERI"));
    const Editions old = MikroTables::edition(false, false), m16 = MikroTables::edition(true, false),
                   m17 = MikroTables::edition(true, true);
    // The second flag decides alone: once it is set, the first makes no difference.
    EXPECT_EQ(MikroTables::edition(false, true), m17);
    EXPECT_TRUE(cha.has(QStringLiteral("cha_RECid_RECno"), old));
    EXPECT_FALSE(cha.has(QStringLiteral("cha_Guid"), old));
    EXPECT_TRUE(cha.has(QStringLiteral("cha_disyazilimid"), m16));
    EXPECT_FALSE(cha.has(QStringLiteral("cha_disyazilimid"), m17));
    EXPECT_TRUE(cha.has(QStringLiteral("cha_vergi20"), m17));
    EXPECT_FALSE(cha.has(QStringLiteral("cha_vergi11"), m16));
    EXPECT_TRUE(cha.has(QStringLiteral("cha_tevkifat_toplam"), m16 | m17));
    const CatalogueTable &sth = MikroTables::table(QStringLiteral("STOK_HAREKETLERI"));
    EXPECT_TRUE(sth.has(QStringLiteral("sth_fat_recid_recno"), old));
    EXPECT_FALSE(sth.has(QStringLiteral("sth_fat_uid"), old));
    EXPECT_TRUE(sth.has(QStringLiteral("sth_birimfiyat"), m17));
    EXPECT_FALSE(sth.has(QStringLiteral("sth_birimfiyat"), m16));
    // The ranges of the transcription are whole.
    EXPECT_TRUE(sth.has(QStringLiteral("sth_isk_mas10")));
    // Without an edition argument the question is whether the table knows the column at all.
    EXPECT_TRUE(MikroTables::table(QStringLiteral("SIPARISLER")).has(QStringLiteral("sip_iskonto_6")));
}

// A sales invoice of two lines in every layout: one account movement and two
// stock movements numbered 0 and 1, every column of the layout written.
TEST_F(MikroImports, SalesInvoiceWritesEveryColumnOfItsLayout)
{
    for (const QByteArray version : {"15", "16", "17"}) {
        SCOPED_TRACE(version.constData());
        Mikro &k = make(settingsFor(version));
        // The two lines differ in every mapped value, so each mapping leaves its own trace. VAT 18
        // and 20 become pointers 4 and 5, withholding 90 and 30 become kinds 2 and 1, and the
        // withheld amounts 1.25 + 0.5 give the total of 1.7500 looked for below.
        MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(7, 11, u"KOLI", 18, 90, 1.25), satir(8, 12, u"ADET", 20, 30, 0.5)});
        k.dm->ReadFatura(ftSatis, S);
        const QStringList sent = k.sent();
        // Turns the version into the edition of the column tables: 15 gives (false, false), 16
        // gives (true, false) and 17 gives (true, true).
        const Editions ed = MikroTables::edition(version != "15", version == "17");

        const QList<TsqlInsert> cha = insertsInto(sent, QStringLiteral("CARI_HESAP_HAREKETLERI"));
        // A fatal assertion, because cha[0] below would be out of range if no movement had been
        // written.
        ASSERT_EQ(cha.size(), 1);
        // Compares complete lists, so a missing, additional or misplaced column fails here, not
        // just a wrong name.
        EXPECT_EQ(cha[0].columns, MikroTables::table(QStringLiteral("CARI_HESAP_HAREKETLERI")).columns(ed));
        EXPECT_EQ(valueOf(cha[0], "cha_evrak_tip"), "@IslemTuru");
        // The net still contains the discounts, so they are subtracted once here. With the header
        // figures of the discount test below, 108.75 + 18.5 - 8.75 gives 118.5, the document total
        // again.
        EXPECT_EQ(valueOf(cha[0], "cha_meblag"), "@NetTutar + @FaturaKDV - @ToplamIndirim");
        EXPECT_EQ(valueOf(cha[0], "cha_vergi4"), "@FaturaKDV");
        EXPECT_EQ(valueOf(cha[0], "cha_ft_iskonto1"), "@ToplamIndirim");
        EXPECT_EQ(valueOf(cha[0], "cha_normal_Iade"), "0");
        EXPECT_EQ(valueOf(cha[0], "cha_fileid"), "51");

        const QList<TsqlInsert> sth = insertsInto(sent, QStringLiteral("STOK_HAREKETLERI"));
        ASSERT_EQ(sth.size(), 2);
        EXPECT_EQ(sth[0].columns, MikroTables::table(QStringLiteral("STOK_HAREKETLERI")).columns(ed));
        EXPECT_EQ(valueOf(sth[1], "sth_satirno"), "@Satir");
        EXPECT_EQ(valueOf(sth[0], "sth_aciklama"), "'KORVANE'");
        EXPECT_EQ(valueOf(sth[0], "sth_isk_mas2"), "1");
        // The key that ties the stock movements to their account movement depends on the layout.
        // Version 15 puts the same @RecNo into both tables; the later ones put the same @BelgeGUID
        // into both, so the pair has to change together.
        if (version == "15") {
            EXPECT_EQ(valueOf(sth[0], "sth_fat_recid_recno"), "@RecNo");
            EXPECT_EQ(valueOf(cha[0], "cha_RECid_RECno"), "@RecNo");
        } else {
            EXPECT_EQ(valueOf(sth[0], "sth_fat_uid"), "@BelgeGUID");
            EXPECT_EQ(valueOf(cha[0], "cha_Guid"), "@BelgeGUID");
            EXPECT_EQ(valueOf(cha[0], "cha_tevkifat_toplam"), "@TevkifatToplam");
        }
        if (version == "17") {
            EXPECT_EQ(valueOf(cha[0], "cha_VersionNo"), "'17.03a'");
            EXPECT_EQ(valueOf(sth[0], "sth_MenuNo"), "360025");
            EXPECT_EQ(valueOf(sth[0], "sth_birimfiyat"), "@Fiat");
        }

        const QStringList l = linesOf(sent);
        // Lines numbered from 0: -1 after the account movement, +1 per line.
        EXPECT_EQ(l.count(QStringLiteral("Set @Satir = -1")), 1);
        EXPECT_EQ(l.count(QStringLiteral("Set @Satir = @Satir + 1")), 2);
        // The expected lines are decoded as UTF-8 because one of them holds a non-ASCII letter.
        // Latin-1 would turn the Ö of BÖLGE1 into two characters and the line would not be found.
        for (const char *line : {"Set @CHATip = 0", "Set @IslemTuru = 63", "Set @CHACinsi = 6", "Set @SthEvrakTip = 4",
                                 "Set @KDVInt = 4", "Set @KDVInt = 5", "Set @Tevkifat = 2",
                                 "Set @Tevkifat = 1", "Set @TevkifatToplam = 1.7500", "Set @BelgeNo = 'KV'",
                                 "Set @FaturaNo = N'FT-0042'", "Set @FaturaZaman = '16.12.2026 09:30'",
                                 "Set @FaturaTarihi = '16.12.2026'", "Set @FaturaOzelKod = N'BÖLGE1'",
                                 "Set @Birim = N'KOLI'", " -- 7 Kart Nolu Fatura"})
            EXPECT_TRUE(l.contains(QString::fromUtf8(line))) << line;
        if (version == "15") {
            // In version 15 the mapping table already holds the ERP code, so its value is assigned
            // directly. In the later layouts it holds a GUID, which needs a second lookup in the
            // ERP table to reach the code.
            EXPECT_TRUE(l.contains("Set @FaturaMusteri = (SELECT DATA FROM TBLKVCARIDATA WHERE ID = 501)"));
            EXPECT_TRUE(l.contains("Set @CikisDepo = (SELECT DATA FROM TBLKVDEPODATA WHERE ID = 3)"));
            EXPECT_TRUE(l.contains("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_plu_no = 11)"));
        } else {
            EXPECT_TRUE(l.contains("Set @FaturaMusteri = (SELECT cari_kod FROM CARI_HESAPLAR WHERE cari_Guid = "
                                   "(SELECT DATA FROM TBLKVCARIDATA WHERE ID = 501))"));
            EXPECT_TRUE(l.contains("Set @CikisDepo = (SELECT dep_no FROM DEPOLAR WHERE dep_Guid = (SELECT DATA FROM "
                                   "TBLKVDEPODATA WHERE ID = 3))"));
            // The product id is the PLU number, as the exports give it.
            EXPECT_TRUE(l.contains("Set @StokGUID = (Select sto_Guid from STOKLAR where sto_plu_no = 11)"));
        }
        // The unit pointer among the product's four unit names.
        EXPECT_TRUE(l.contains("Declare STOKCURSOR CURSOR READ_ONLY FAST_FORWARD"));
        EXPECT_TRUE(l.contains("  else if @B3 = @Birim Set @BirimRef = 3"));
        // Archived, and the log row in the same script.
        EXPECT_FALSE(k.file(QStringLiteral(".SQL")).isEmpty());
        // The log row has to travel with the booking; a script that books without it would leave
        // later duplicate tests that ask the log with nothing to find.
        EXPECT_TRUE(sent.join(u'\n').contains(QStringLiteral("TBLKVONLINEDATA")));
        c->expectSound();
        c.reset();
    }
}

// The two document discounts are the amounts, not the rates: a header with
// both filled, each with its own value, books the amounts in the net, the
// discount total and (through the percentage) the line discounts of
// invoices, returns, waybills and orders. By hand: net 118.5 - 18.5 VAT + 4
// + 3.25 + 1.5 = 108.75; discounts 4 + 3.25 + 1.5 = 8.75.
TEST_F(MikroImports, NetAndDiscountPercentOfTheHeader)
{
    // The same header goes through an invoice, a return, a waybill and an order, so the sums must
    // agree whichever script template is used.
    for (const TFaturaTip tip : {ftSatis, ftAlisIade, ftSatisIrsaliye, ftAlinanSiparis}) {
        SCOPED_TRACE(int(tip));
        Mikro &k = make();
        TFaturaBaslikRec h = doc::faturaBaslik(); // 118.5 with 18.5 VAT
        h.ALTISKONTO1Y = 5; // the rates: no part of these sums
        h.ALTISKONTO2Y = 2.5;
        h.ALTISKONTO1 = 4;
        h.ALTISKONTO2 = 3.25;
        h.SATIRISKONTOSU = 1.5;
        MemoryStream S = faturaStream(h, {satir(1, 11, u"ADET")});
        k.dm->ReadFatura(tip, S);
        QStringList l;
        // Collapses runs of spaces, so that one expected text fits the aligned and the unaligned
        // scripts.
        for (const QString &line : linesOf(k.sent())) // orders align their assignments
            l << line.simplified();
        EXPECT_TRUE(l.contains("Set @NetTutar = 108.7500"));
        EXPECT_TRUE(l.contains("Set @SatirIndirimleri = 1.5000"));
        EXPECT_TRUE(l.contains("Set @ToplamIndirim = 8.7500"));
        // A net of 0 gives no percentage instead of dividing by zero.
        EXPECT_TRUE(l.contains(
            "Set @IndirimYuzde = CASE WHEN @NetTutar = 0 THEN 0 ELSE Round(@ToplamIndirim * 100 / @NetTutar, 4) END"));
        // The header discounts are spread over the lines by percentage. Here 8.75 * 100 / 108.75
        // rounds to 8.0460, so a line worth 20 carries 20 * 8.0460 / 100 = 1.6092.
        EXPECT_TRUE(l.contains("Set @SatirIndirim = Round(@Miktar * @Fiat * @IndirimYuzde / 100.00, 4)"));
        // Of the four kinds, the account movement is looked at for the sales invoice alone;
        // waybills and orders do not write one.
        if (tip == ftSatis) {
            const QList<TsqlInsert> cha = insertsInto(k.sent(), QStringLiteral("CARI_HESAP_HAREKETLERI"));
            ASSERT_EQ(cha.size(), 1);
            EXPECT_EQ(valueOf(cha[0], "cha_ft_iskonto1"), "@ToplamIndirim");
            EXPECT_EQ(valueOf(cha[0], "cha_aratoplam"), "@NetTutar");
        }
        c->expectSound();
        c.reset();
    }
}

// The movement kinds of each document kind, returns marked as returns, and
// waybills without an account movement with their lines numbered from 1.
TEST_F(MikroImports, EachKindWritesItsMovementKinds)
{
    // One document kind with the numbers its script must set. The numbers are kept as one string
    // and split at the spaces, so their order must follow the comment beside the field.
    struct Case {
        TFaturaTip tip;
        const char *kinds; // @CHATip @CHACinsi @IslemTuru @SthEvrakTip @ChaTip
        // Whether an account movement is written. When it is false, the return mark below is not
        // looked at and stays empty.
        bool cari;
        const char *iade;
    };
    const Case cases[] = {
        {ftAlis, "1 6 0 3 0", true, "0"},     {ftSatis, "0 6 63 4 1", true, "0"},
        {ftAlisIade, "1 6 0 3 1", true, "1"}, {ftSatisIade, "0 6 0 4 0", true, "1"},
        {ftAlisIrsaliye, "0 0 0 13 0", false, ""}, {ftSatisIrsaliye, "0 0 0 1 1", false, ""},
        {ftStokCikis, "0 0 0 0 0", true, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tip));
        Mikro &k = make();
        // Two lines, because the movement kind is set again for each of them and the count below
        // relies on there being two.
        MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET"), satir(2, 12, u"ADET")});
        k.dm->ReadFatura(c.tip, S);
        const QStringList l = linesOf(k.sent());
        const QStringList v = QString::fromLatin1(c.kinds).split(u' ');
        EXPECT_TRUE(l.contains("Set @CHATip = " + v[0]));
        EXPECT_TRUE(l.contains("Set @CHACinsi = " + v[1]));
        EXPECT_TRUE(l.contains("Set @IslemTuru = " + v[2]));
        EXPECT_TRUE(l.contains("Set @SthEvrakTip = " + v[3]));
        // The script assigns @CHATip once for the header, with the first number, and once per
        // line, with the fifth. A purchase invoice (1 and 0) therefore has "= 0" twice, while a
        // sales return (0 and 0) has it three times, as the header's own assignment matches too.
        EXPECT_EQ(l.count("Set @CHATip = " + v[4]), 2 + (v[0] == v[4] ? 1 : 0));
        const QList<TsqlInsert> cha = insertsInto(k.sent(), QStringLiteral("CARI_HESAP_HAREKETLERI"));
        ASSERT_EQ(cha.size(), c.cari ? 1 : 0);
        if (c.cari) {
            EXPECT_EQ(valueOf(cha[0], "cha_normal_Iade"), QLatin1String(c.iade));
            EXPECT_TRUE(l.contains("Set @Satir = -1"));
        } else {
            // Without an account movement there is no record for the stock movements to refer to,
            // so the reference is set to 0.
            EXPECT_TRUE(l.contains("Set @RecNo = 0"));
            EXPECT_FALSE(l.contains("Set @Satir = -1")) << "waybill lines are numbered from 1";
        }
        EXPECT_EQ(insertsInto(k.sent(), QStringLiteral("STOK_HAREKETLERI")).size(), 2);
        // The loop variable c hides the fixture's member of that name, so this-> is needed to
        // reach it.
        this->c->expectSound();
        this->c.reset();
    }
}

TEST_F(MikroImports, HeaderWithoutLineIsNotImported)
{
    Mikro &k = make();
    MemoryStream S;
    doc::put(S, doc::faturaBaslik());
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.file(QStringLiteral(".SQL")).isEmpty());
}

// The ERP lookup decides for invoices; the log for waybills and stock issues.
TEST_F(MikroImports, DuplicatesAreArchivedAndNotRun)
{
    const TFaturaBaslikRec h = doc::faturaBaslik();
    {
        Mikro &k = make();
        // The prepared answer belongs to this exact SQL text, so the lookup is built from the same
        // module number, customer, record time and invoice number that the import takes from the
        // header. If one of them differed, the import would get no such answer and would book the
        // invoice. A count of 1 means the ERP already holds it.
        k.db->answer(MikroSql::belgeExistsSql(k.dm->keys(), 12, h.CARIID,
                                              DateTimeConv::toDateTime(h.KAYITTARIHI), QStringLiteral("FT-0042")),
                     {"N"}, {{1}});
        MemoryStream S = faturaStream(h, {satir(1, 11, u"ADET")});
        k.dm->ReadFatura(ftSatis, S);
        EXPECT_TRUE(insertsInto(k.sent(), QStringLiteral("CARI_HESAP_HAREKETLERI")).isEmpty());
        // A duplicate is not lost without a trace: its script is filed under a name that marks it
        // as one.
        EXPECT_FALSE(k.file(QStringLiteral("_MUKERRER_FATURA.SQL")).isEmpty());
        c->expectSound();
    }
    {
        Mikro &k = make();
        MemoryStream S = faturaStream(h, {satir(1, 11, u"ADET")});
        // No answer is prepared here. This half checks which question is asked for a waybill, not
        // what follows from it.
        k.dm->ReadFatura(ftSatisIrsaliye, S);
        const QString sent = k.sent().join(u'\n');
        EXPECT_FALSE(sent.contains(QStringLiteral("CARI_HESAP_HAREKETLERI WHERE\r\n"))) << "no ERP lookup";
        EXPECT_TRUE(sent.contains(QStringLiteral("MODUL = 72"))) << "the log is asked";
    }
}

TEST_F(MikroImports, FailedInvoiceIsFiledAndRaised)
{
    Mikro &k = make();
    // The function gets each statement and returns the error to raise for it; an empty string lets
    // it pass. Matching on the stock insert lets whatever is sent separately before it succeed.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QStringLiteral("INSERT INTO STOK_HAREKETLERI")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
    // Both effects are needed: the exception tells the caller that the invoice was not booked, and
    // the filed copy keeps its script.
    EXPECT_THROW(k.dm->ReadFatura(ftSatis, S), KvError);
    EXPECT_FALSE(k.files().filter(QStringLiteral("HATA")).isEmpty());
}

TEST_F(MikroImports, OrdersAreOneRowPerLineAndLoggedOnce)
{
    for (const QByteArray version : {"15", "16", "17"}) {
        SCOPED_TRACE(version.constData());
        Mikro &k = make(settingsFor(version));
        MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET"), satir(2, 12, u"KOLI")});
        // A purchase order here, while the resend below uses a sales order. The two kinds share
        // the table SIPARISLER and differ in sip_tip, which is 0 for this one.
        k.dm->ReadFatura(ftVerilenSiparis, S);
        const QList<TsqlInsert> sip = insertsInto(k.sent(), QStringLiteral("SIPARISLER"));
        // Orders have no header row of their own, so two lines give two rows and nothing else in
        // the table.
        ASSERT_EQ(sip.size(), 2);
        const Editions ed = MikroTables::edition(version != "15", version == "17");
        EXPECT_EQ(sip[0].columns, MikroTables::table(QStringLiteral("SIPARISLER")).columns(ed));
        EXPECT_EQ(valueOf(sip[0], "sip_tip"), "0");
        EXPECT_EQ(valueOf(sip[0], "sip_satici_kod"), "''");
        EXPECT_EQ(valueOf(sip[0], "sip_birim_pntr"), "@BirimRef");
        if (version == "15") {
            EXPECT_EQ(valueOf(sip[0], "sip_RECid_RECno"), "@Ind");
        }
        EXPECT_FALSE(k.file(QStringLiteral("_SIPARIS.SQL")).isEmpty());
        const QString sent = k.sent().join(u'\n');
        EXPECT_TRUE(sent.contains(QStringLiteral("MODUL = 43")));
        // The bracket makes this match the insert with its column list and not the query that asks
        // the log.
        EXPECT_TRUE(sent.contains(QStringLiteral("TBLKVONLINEDATA(")));
        c->expectSound();
        c.reset();
    }
    // Sent again: the log holds it, so no second row is written, and the
    // order is imported again (the log decides only the row).
    Mikro &k = make();
    // No statement is to fail from here on: both sendings have to go through for the log to
    // matter.
    k.db->failWhen = {};
    MemoryStream first = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
    k.dm->ReadFatura(ftAlinanSiparis, first);
    // The log query is picked out of what the first sending produced instead of being written out
    // here. The second sending carries the same header and so asks with the same text, which is
    // what makes the prepared answer fit.
    QString logCheck;
    for (const QString &s : k.sent())
        if (s.contains(QStringLiteral("TBLKVONLINEDATA")) && !s.contains(QStringLiteral("INSERT")))
            logCheck = s;
    ASSERT_FALSE(logCheck.isEmpty());
    k.db->answer(logCheck, {"N"}, {{1}});
    // Forgets the first sending. Without this the counts below would cover both: two order rows
    // instead of one, and the log row of the first.
    k.db->statements.clear();
    MemoryStream again = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
    k.dm->ReadFatura(ftAlinanSiparis, again);
    EXPECT_EQ(insertsInto(k.sent(), QStringLiteral("SIPARISLER")).size(), 1);
    EXPECT_TRUE(insertsInto(k.sent(), QStringLiteral("TBLKVONLINEDATA")).isEmpty());
    // For orders a hit in the log is not a duplicate, so nothing may be filed as one.
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(MikroImports, FailedOrderIsFiledAndRaised)
{
    Mikro &k = make();
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QStringLiteral("INSERT INTO SIPARISLER")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
    EXPECT_THROW(k.dm->ReadFatura(ftAlinanSiparis, S), KvError);
    // Both filters apply to the same name, so the failed copy must still show that it is an order.
    EXPECT_FALSE(k.files().filter(QStringLiteral("HATA")).filter(QStringLiteral("_SIPARIS.SQL")).isEmpty());
}

TEST_F(MikroImports, SalesmanCodeOfStaffAndRepresentatives)
{
    Mikro &k = make();
    // Salesman 12, the one in the header, is looked up among the representatives, through the
    // mapping table under the same number.
    k.db->answer("Select cari_per_kod from CARI_PERSONEL_TANIMLARI WHERE cari_per_Guid = (SELECT DATA FROM "
                 "TBLKVPERSONELDATA WHERE ID = 12)",
                 {"K"}, {{"P-12"}});
    MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
    k.dm->ReadFatura(ftSatis, S);
    EXPECT_TRUE(linesOf(k.sent()).contains("Set @PlasiyerKodu = N'P-12'"));

    // The searches below must see the second invoice only, as the first one has set a salesman
    // code too.
    k.db->statements.clear();
    TFaturaBaslikRec staff = doc::faturaBaslik();
    // The number carries an offset of 1000000 that marks staff: 1000007 is looked up as 7, and in
    // PERSONELLER instead of the representatives' table.
    staff.PERSONELID = 1000007;
    MemoryStream S2 = faturaStream(staff, {satir(1, 11, u"ADET")});
    k.dm->ReadFatura(ftSatis, S2);
    EXPECT_TRUE(k.sent().contains("Select per_caripers_kodu from PERSONELLER WHERE per_Guid = (SELECT DATA FROM "
                                  "TBLKVPERSONELDATA WHERE ID = 7)"));
    // No answer is prepared for this lookup. An unknown salesman gives an empty code and the
    // invoice is still booked, not refused.
    EXPECT_TRUE(linesOf(k.sent()).contains("Set @PlasiyerKodu = N''")) << "unknown to the mapping";
}
} // namespace

namespace {
// Builds a transfer from warehouse 2 to warehouse 5 under card number 77. Line i carries product
// 20 + i and quantity figure i, so three lines give the products 21, 22 and 23 that the scripts
// are searched for. VAT 8 becomes pointer 3 on each of them.
MemoryStream depoStream(int lines)
{
    MemoryStream S;
    TDepoHareketBaslikRec h = doc::depoBaslik(2, 5);
    h.KARTNO = 77;
    doc::put(S, h);
    for (int i = 1; i <= lines; ++i) {
        TDepoHareketSatirRec l = doc::depoSatir(20 + i, 1, i);
        l.KDV = 8;
        l.FIYATI = 4.5;
        StrToShortWideArray(u"ADET", l.BIRIM);
        doc::put(S, l);
    }
    S.SetPosition(0);
    return S;
}

// A transfer in every layout: movements of kind 2 numbered 1 to 3 under one
// series, the e-waybill row with the driver from version 16 on.
TEST_F(MikroImports, TransferWritesMovementsAndTheWaybillRow)
{
    for (const QByteArray version : {"15", "16", "17"}) {
        SCOPED_TRACE(version.constData());
        // The driver comes from the settings, not from the handheld. The surname holds an
        // apostrophe on purpose: it must arrive doubled, as N'O''Brien', or the SQL literal would
        // end early.
        Mikro &k = make(settingsFor(version, "[IRSALIYE]\r\nSOFORADI=Ali\r\nSOFORSOYADI=O'Brien\r\nPLAKA=34 KV 42\r\n"));
        MemoryStream S = depoStream(3);
        k.dm->ReadDepoHareket(dhtDepoHareket, S);
        const QStringList sent = k.sent();
        const Editions ed = MikroTables::edition(version != "15", version == "17");
        const QList<TsqlInsert> sth = insertsInto(sent, QStringLiteral("STOK_HAREKETLERI"));
        ASSERT_EQ(sth.size(), 3);
        QStringList expected = MikroTables::table(QStringLiteral("STOK_HAREKETLERI")).columns(ed);
        // A transfer has no invoice to refer to, so this one column of the layout is left out of
        // its inserts. Version 15 does not have the column, and there the call changes nothing.
        expected.removeAll(QStringLiteral("sth_fat_uid"));
        EXPECT_EQ(sth[0].columns, expected);
        // Read from the third insert, so the values are shown to hold for the last line as well as
        // the first.
        for (const auto &[column, value] : QList<QPair<QString, QString>>{{"sth_tip", "2"},
                                                                          {"sth_cins", "6"},
                                                                          {"sth_evraktip", "2"},
                                                                          {"sth_evrakno_seri", "@SeriNo"},
                                                                          {"sth_belge_no", "@SeriNo"},
                                                                          {"sth_satirno", "@Satir"},
                                                                          {"sth_cari_kodu", "''"},
                                                                          {"sth_isk_mas1", "1"},
                                                                          {"sth_vergi", "0"},
                                                                          {"sth_fiyat_liste_no", "0"}})
            EXPECT_EQ(valueOf(sth[2], column), value) << column.toStdString();
        if (version == "17") {
            EXPECT_EQ(valueOf(sth[0], "sth_MenuNo"), "61190");
        }
        const QStringList l = linesOf(sent);
        EXPECT_TRUE(l.contains(" -- 77 Kart Nolu Depo Hareket BASLIK"));
        EXPECT_TRUE(l.contains("Set @Satir = 1"));
        // The counter starts at 1 and is raised after each movement, which numbers them 1, 2 and 3
        // and leaves it at 4. Invoices start at -1 and raise it before each line instead.
        EXPECT_EQ(l.count("Set @Satir = @Satir + 1"), 3);
        EXPECT_EQ(l.count("Set @KDVInt = 3"), 3);
        EXPECT_TRUE(l.contains("Set @SeriNo = Convert(Varchar(6), @SeriNo + Convert(VarChar, @EvrakSira))"));
        const QList<TsqlInsert> eir = insertsInto(sent, QStringLiteral("E_IRSALIYE_DETAYLARI"));
        if (version == "15") {
            EXPECT_TRUE(eir.isEmpty());
            EXPECT_TRUE(l.contains("Set @GirisDepo = (SELECT DATA FROM TBLKVDEPODATA WHERE ID = 5)"));
            EXPECT_TRUE(l.contains("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_plu_no = 23)"));
        } else {
            ASSERT_EQ(eir.size(), 1);
            // Asked without an edition: versions 16 and 17 write the same columns into this table.
            EXPECT_EQ(eir[0].columns, MikroTables::table(QStringLiteral("E_IRSALIYE_DETAYLARI")).columns());
            EXPECT_EQ(valueOf(eir[0], "eir_sofor_uid"), "@SoforUUID");
            EXPECT_EQ(valueOf(eir[0], "eir_fileid"), "614");
            // With no SOFORUUID in the settings the variable is NULL and not an empty text. The
            // failure test further down sets one and gets it as a quoted literal.
            EXPECT_TRUE(l.contains("Set @SoforUUID = NULL")) << "no driver UUID set";
            EXPECT_TRUE(l.contains("Set @SoforSoyadi = N'O''Brien'"));
            // The handheld's warehouse ids go through the mapping.
            EXPECT_TRUE(l.contains("Set @CikisDepo = (SELECT dep_no FROM DEPOLAR WHERE dep_Guid = (SELECT DATA FROM "
                                   "TBLKVDEPODATA WHERE ID = 2))"));
            EXPECT_TRUE(l.contains("Set @StokGUID = (Select sto_Guid from STOKLAR where sto_plu_no = 21)"));
        }
        EXPECT_FALSE(k.file(QStringLiteral("_DEPOHAREKET.SQL")).isEmpty());
        // The file name has to begin with 2_, whether the path is given with its folder or as a
        // bare name.
        EXPECT_TRUE(k.file(QStringLiteral("_DEPOHAREKET.SQL")).contains(QStringLiteral("/2_")) ||
                    QFileInfo(k.file(QStringLiteral("_DEPOHAREKET.SQL"))).fileName().startsWith(QStringLiteral("2_")))
            << k.file(QStringLiteral("_DEPOHAREKET.SQL")).toStdString();
        // No duplicate test and no log row.
        EXPECT_FALSE(sent.join(u'\n').contains(QStringLiteral("TBLKVONLINEDATA"))) << sent.join(u'\n').toStdString();
        c->expectSound();
        c.reset();
    }
}

// Two loads of one salesman from two warehouses within one minute, both
// without prices (total 0), are two transfers: both booked, even when the
// duplicate log holds one like them.
TEST_F(MikroImports, TwoTransfersOfOneSalesmanInOneMinuteAreBothBooked)
{
    for (const QByteArray version : {"15", "16"}) {
        SCOPED_TRACE(version.constData());
        Mikro &k = make(settingsFor(version));
        // The test proves something only while the duplicate check is switched on, so this is made
        // certain first.
        ASSERT_TRUE(k.dm->FCheckBelge);
        // Makes any count query look like a hit. If transfers asked the log or the ERP at all,
        // both would be taken for duplicates and the test would fail.
        k.everyCountFindsOne();
        // Sends a one-line transfer of product 21 with a total of 0. Salesman, product and
        // quantity are the same in both calls, so just the warehouses and the second differ.
        const auto send = [&](int from, int to, int second) {
            TDepoHareketBaslikRec h = doc::depoBaslik(from, to);
            h.TUTARI = 0;
            h.KAYITTARIHI = doc::at(2026, 12, 15, 8, 0, second);
            TDepoHareketSatirRec l = doc::depoSatir(21, 1, 3);
            StrToShortWideArray(u"ADET", l.BIRIM);
            MemoryStream S;
            doc::put(S, h);
            doc::put(S, l);
            S.SetPosition(0);
            k.dm->ReadDepoHareket(dhtDepoHareket, S);
        };
        // Recorded at 08:00:00 and 08:00:40, thus within the same minute.
        send(2, 5, 0);
        send(5, 2, 40);
        // Filtering for the stock insert leaves one script per booked transfer and drops any other
        // statement.
        const QStringList scripts = k.sent().filter(QStringLiteral("INSERT INTO STOK_HAREKETLERI"));
        ASSERT_EQ(scripts.size(), 2) << k.sent().join(u'\n').toStdString();
        EXPECT_FALSE(k.sent().join(u'\n').contains(QLatin1String("TBLKVONLINEDATA")));
        EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k.files().join(u' ').toStdString();
        // The second is the first with its warehouses swapped.
        const auto warehouse = [&](const char *which, int id) {
            const QString mapped = QStringLiteral("(SELECT DATA FROM TBLKVDEPODATA WHERE ID = %1)").arg(id);
            return QStringLiteral("\r\nSet @%1 = ").arg(QLatin1String(which))
                   + (version == "15" ? mapped
                                      : QStringLiteral("(SELECT dep_no FROM DEPOLAR WHERE dep_Guid = ") + mapped + u')')
                   + QStringLiteral("\r\n");
        };
        QString back = scripts[0];
        // Checked first, because replace() does nothing when the text is absent and the comparison
        // below would then fail without saying why.
        ASSERT_TRUE(back.contains(warehouse("CikisDepo", 2))) << back.toStdString();
        ASSERT_TRUE(back.contains(warehouse("GirisDepo", 5))) << back.toStdString();
        // The two replacements cannot undo each other, since the variable name is part of the
        // text: after the first, @CikisDepo reads 5, but the second looks for @GirisDepo.
        back.replace(warehouse("CikisDepo", 2), warehouse("CikisDepo", 5))
            .replace(warehouse("GirisDepo", 5), warehouse("GirisDepo", 2));
        // Full equality means that nothing but the warehouses tells the scripts apart. The seconds
        // of the record time do not appear in them, so a test on the remaining values would take
        // the second transfer for the first.
        EXPECT_EQ(scripts[1], back);
        c->expectSound();
        c.reset();
    }
}

TEST_F(MikroImports, TransferFailureIsFiledAndRaisedAndAShortStreamIgnored)
{
    Mikro &k = make(settingsFor("16", "[IRSALIYE]\r\nSOFORUUID=6F9619FF-8B86-D011-B42D-00C04FC964FF\r\n"));
    MemoryStream none;
    doc::put(none, doc::depoBaslik());
    k.dm->ReadDepoHareket(dhtDepoHareket, none);
    EXPECT_TRUE(k.sent().isEmpty());

    // Lets the stock movements pass if they come separately and fails on the e-waybill row, so
    // that a late failure is covered too.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QStringLiteral("E_IRSALIYE_DETAYLARI")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream S = depoStream(1);
    EXPECT_THROW(k.dm->ReadDepoHareket(dhtDepoHareket, S), KvError);
    // The three filters narrow down one list, so a single name must carry the failure mark, the 2_
    // and the transfer ending.
    EXPECT_FALSE(k.files().filter(QStringLiteral("HATA")).filter(QStringLiteral("2_")).filter(QStringLiteral("_DEPOHAREKET.SQL")).isEmpty());
    // Raised, it comes again: what is filed is a record that books nothing.
    EXPECT_EQ(k.runnableInHata(), QStringList()) << k.files().join(u' ').toStdString();
    // A refused statement still counts as sent, which is why the script can be read here after the
    // failure.
    EXPECT_TRUE(linesOf(k.sent()).contains("Set @SoforUUID = N'6F9619FF-8B86-D011-B42D-00C04FC964FF'"));
    k.db->failWhen = {};
}
} // namespace

namespace {
// Writes a collection with 25 on every line. The header must come first but carries the line count
// and the total, so the lines are gathered before anything is put. The blocks follow grouped by
// kind, cheques, then notes, then cards, whatever the order of the lines. Without blocks the
// stream ends after the lines, although the header and lines still announce them.
MemoryStream tahsilatStream(const QList<CollectionLineKind> &kinds, bool blocks = true)
{
    MemoryStream S;
    double total = 0;
    QList<TCariIslemSatirRec> lines;
    for (const CollectionLineKind kind : kinds) {
        lines << doc::tahsilatSatir(kind, 25);
        total += 25;
    }
    // The count and the total include lines of kind Other, which the import does not book. The six
    // lines of the next test give a count of 6 and a total of 150.
    TCariIslemBaslikRec h = doc::tahsilatBaslik(int(lines.size()), total);
    h.KASAID = 4;
    doc::put(S, h);
    for (const TCariIslemSatirRec &l : lines)
        doc::put(S, l);
    if (blocks) {
        for (const CollectionLineKind kind : kinds)
            if (kind == CollectionLineKind::Cheque)
                doc::put(S, doc::cek(u"Ziraat", 25));
        for (const CollectionLineKind kind : kinds)
            if (kind == CollectionLineKind::Note)
                doc::put(S, doc::senet(25));
        for (const CollectionLineKind kind : kinds)
            if (kind == CollectionLineKind::Card)
                doc::put(S, doc::visa(25));
    }
    S.SetPosition(0);
    return S;
}

// Two cash lines, a cheque, a note and a card receipt: five movements under
// one number, three portfolio rows with their own prefixes, in every layout.
TEST_F(MikroImports, CollectionWritesMovementsAndPortfolioRows)
{
    using K = CollectionLineKind;
    for (const QByteArray version : {"15", "16", "17"}) {
        SCOPED_TRACE(version.constData());
        Mikro &k = make(settingsFor(version));
        // The two cash lines stand apart and one line is of kind Other, so the order of the input
        // differs from the order of the movements.
        MemoryStream S = tahsilatStream({K::Cash, K::Cheque, K::Cash, K::Note, K::Card, K::Other});
        k.dm->ReadCariIslem(0, S);
        const QStringList sent = k.sent();
        const QList<TsqlInsert> cha = insertsInto(sent, QStringLiteral("CARI_HESAP_HAREKETLERI"));
        // Six lines but five movements: the line of kind Other books nothing.
        ASSERT_EQ(cha.size(), 5);
        const QList<TsqlInsert> sck = insertsInto(sent, QStringLiteral("ODEME_EMIRLERI"));
        ASSERT_EQ(sck.size(), 3);
        const Editions ed = MikroTables::edition(version != "15", version == "17");
        EXPECT_EQ(sck[0].columns, MikroTables::table(QStringLiteral("ODEME_EMIRLERI")).columns(ed));
        EXPECT_EQ(valueOf(cha[0], "cha_trefno"), "''");
        // The third line of the input is cash, yet the third movement has a portfolio number. The
        // movements are written by kind: both cash lines at 0 and 1, then the cheque at 2, the
        // note at 3 and the card receipt at 4.
        EXPECT_EQ(valueOf(cha[2], "cha_trefno"), "@PortfoyNo");
        EXPECT_EQ(valueOf(cha[0], "cha_evrakno_sira"), "@IND");
        EXPECT_EQ(valueOf(cha[0], "cha_kasa_hizmet"), "4");
        EXPECT_EQ(valueOf(cha[4], "cha_ticaret_turu"), "<none>") << "not in the card receipt's movement";
        EXPECT_EQ(valueOf(cha[3], "cha_ticaret_turu"), "0");
        // The portfolio rows come in the same order of kinds, so the types read 0 for the cheque,
        // 1 for the note and 6 for the card receipt.
        const QStringList tips{valueOf(sck[0], "sck_tip"), valueOf(sck[1], "sck_tip"), valueOf(sck[2], "sck_tip")};
        EXPECT_EQ(tips, (QStringList{"0", "1", "6"}));
        EXPECT_EQ(valueOf(sck[2], "sck_nerede_cari_cins"), "2");
        // The same column is filled from different variables: the note gives an address, the
        // cheque the name of its bank.
        EXPECT_EQ(valueOf(sck[1], "sck_banka_adres1"), "@Adres1");
        EXPECT_EQ(valueOf(sck[0], "sck_banka_adres1"), "@Banka");
        const QString all = sent.join(u'\n');
        for (const char *prefix : {"'MC-000-000-'", "'MS-000-000-'", "'MK-000-000-'", "LIKE 'MC%'"})
            EXPECT_TRUE(all.contains(QLatin1String(prefix))) << prefix;
        const QStringList l = linesOf(sent);
        // The spaces are part of the match, as these lines are compared unsimplified. A change in
        // the alignment of the script template would fail here with the SQL still correct.
        EXPECT_EQ(l.count("Set @CHACinsi    = 0"), 2);
        EXPECT_TRUE(l.contains("Set @CHACinsi     = 19"));
        if (version == "15") {
            EXPECT_EQ(valueOf(cha[0], "cha_RECid_RECno"), "@RecNo");
            EXPECT_EQ(valueOf(sck[0], "sck_RECid_RECno"), "@RecNo");
            // A cash box without a mapping falls back to 1. The customer below has no such
            // fallback: an unknown one stays NULL.
            EXPECT_TRUE(l.contains("Set @Kasa        = IsNull((SELECT DATA FROM TBLKVKASADATA WHERE ID = 4), 1)"));
            EXPECT_TRUE(l.contains("Set @Firma        = (SELECT DATA FROM TBLKVCARIDATA WHERE ID = 77)"));
        } else {
            // Each movement gets a new GUID from the server, as five rows of one collection cannot
            // share a key the way an invoice shares @BelgeGUID with its lines.
            EXPECT_EQ(valueOf(cha[0], "cha_Guid"), "newID()");
            EXPECT_TRUE(l.contains("Set @Kasa        = IsNull((SELECT kas_kod FROM KASALAR WHERE kas_Guid = (SELECT "
                                   "DATA FROM TBLKVKASADATA WHERE ID = 4)), 1)"));
        }
        EXPECT_TRUE(all.contains(QStringLiteral("INSERT INTO TBLKVONLINEDATA")));
        EXPECT_FALSE(k.file(QStringLiteral(".SQL")).isEmpty());
        c->expectSound();
        c.reset();
    }
}

TEST_F(MikroImports, CollectionWithoutItsBlocksOrPaymentsBooksNothing)
{
    using K = CollectionLineKind;
    Mikro &k = make();
    MemoryStream others = tahsilatStream({K::Other, K::Other});
    k.dm->ReadCariIslem(0, others);
    // A collection whose lines are all of kind Other leaves no trace: no script is sent and none
    // is filed.
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().filter(QStringLiteral(".SQL")).isEmpty());

    // The cheque is counted but its block is missing: refused whole and
    // raised, with nothing filed, so that it comes again whole.
    MemoryStream broken = tahsilatStream({K::Cash, K::Cheque}, false);
    // Written out instead of using EXPECT_THROW, because the message is read too: it has to say
    // that something is missing. The explicit failure covers the case that the import returns as
    // if all were well.
    try {
        k.dm->ReadCariIslem(0, broken);
        ADD_FAILURE() << "returned normally";
    } catch (const KvError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("eksik"))) << e.message().toStdString();
    }
    // The cash line before the cheque is complete and could be booked on its own. It must not be,
    // since the whole collection comes again and the cash would then be booked twice.
    EXPECT_TRUE(insertsInto(k.sent(), QStringLiteral("CARI_HESAP_HAREKETLERI")).isEmpty());
    EXPECT_TRUE(k.files().filter(QStringLiteral(".SQL"), Qt::CaseInsensitive).isEmpty()) << k.files().join(u' ').toStdString();
}

// A collection the server refuses is filed with its script and the error
// reaches the caller; its duplicate-log row is the collection's, module 9.
TEST_F(MikroImports, FailedCollectionIsFiledAndRaised)
{
    Mikro &k = make();
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QStringLiteral("INSERT INTO CARI_HESAP_HAREKETLERI")) ? QStringLiteral("deadlock")
                                                                                  : QString();
    };
    MemoryStream S = tahsilatStream({CollectionLineKind::Cash});
    EXPECT_THROW(k.dm->ReadCariIslem(0, S), KvError);
    k.db->failWhen = {};
    // The import's copy, beside the one the failed statement leaves.
    const QStringList copies = k.failureCopies();
    // Exactly one copy, which then has to hold the error text as well as the script, so that the
    // file alone explains the failure.
    ASSERT_EQ(copies.size(), 1);
    const QString copy = copies.first();
    EXPECT_TRUE(copy.contains(QStringLiteral("deadlock")));
    EXPECT_TRUE(copy.contains(QStringLiteral("INSERT INTO CARI_HESAP_HAREKETLERI")));
    EXPECT_FALSE(k.files().contains(QStringLiteral("KORVANE_HATA.SQL"), Qt::CaseInsensitive));
    // The log insert is found among the statements sent although the server refused the booking,
    // because being listed there does not mean it was carried out.
    const QList<TsqlInsert> log = insertsInto(k.sent(), QStringLiteral("TBLKVONLINEDATA"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(valueOf(log[0], "MODUL"), "9");
}

TEST_F(MikroImports, CollectionDuplicateIsFoundInTheErp)
{
    Mikro &k = make();
    MemoryStream S = tahsilatStream({CollectionLineKind::Cash});
    S.SetPosition(0);
    // The customer and the record time are read back from the stream itself, so the lookup is
    // built from the very values the import will see.
    const TCariIslemBaslikRec h = S.ReadRecord<TCariIslemBaslikRec>();
    // Reading the record has moved the position past the header. Without the rewind the import
    // would take the first line for the header.
    S.SetPosition(0);
    const QString lookup = MikroSql::belgeExistsSql(k.dm->keys(), KVModul::Tahsilat, h.CARIID,
                                                    DateTimeConv::toDateTime(h.KAYITTARIHI), QString());
    // The customer and time alone could also fit other account movements; the ending limits the
    // lookup to the document and movement type of a collection.
    EXPECT_TRUE(lookup.endsWith(QStringLiteral("   AND (cha_evrak_tip=1) AND (cha_tip=1)")));
    k.db->answer(lookup, {"N"}, {{1}});
    k.dm->ReadCariIslem(0, S);
    EXPECT_TRUE(insertsInto(k.sent(), QStringLiteral("CARI_HESAP_HAREKETLERI")).isEmpty());
    // The collection is filed under its own ending, not under the one of invoices.
    EXPECT_FALSE(k.file(QStringLiteral("_MUKERRER_TAHSILAT.SQL")).isEmpty());
}

// Without CHECKBELGE nothing is tested, of the log or of the ERP; invoices,
// transfers and collections leave no log row. An order's log is asked all
// the same, only whether its row is written.
TEST_F(MikroImports, WithCheckBelgeOffNothingIsTestedAndOnlyOrdersAreLogged)
{
    // Runs one import on a new connector with the check switched off and returns everything sent
    // as one text. The flag marks an order, the one kind that still asks its log: for it a count
    // query must appear, for the others none may.
    const auto run = [&](const std::function<void(Mikro &)> &import, bool order = false) {
        Mikro &k = make();
        k.dm->FCheckBelge = false;
        // Were anything tested, it would look imported already; the order's
        // log has no row yet.
        if (!order)
            k.everyCountFindsOne();
        import(k);
        const QString sent = k.sent().join(u'\n');
        // Compares with the flag, so this fails both when an order does not ask and when another
        // kind does.
        EXPECT_EQ(sent.contains(QLatin1String("COUNT(*)"), Qt::CaseInsensitive), order) << sent.toStdString();
        EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty());
        return sent;
    };
    QString sent = run([](Mikro &k) {
        MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
        k.dm->ReadFatura(ftSatis, S);
    });
    EXPECT_TRUE(sent.contains(QLatin1String("INSERT INTO CARI_HESAP_HAREKETLERI")));
    EXPECT_FALSE(sent.contains(QLatin1String("TBLKVONLINEDATA")));
    // The text is replaced on each run, so the assertions after it see the statements of that
    // import alone.
    sent = run([](Mikro &k) {
        MemoryStream S = depoStream(1);
        k.dm->ReadDepoHareket(dhtDepoHareket, S);
    });
    EXPECT_TRUE(sent.contains(QLatin1String("INSERT INTO STOK_HAREKETLERI")));
    EXPECT_FALSE(sent.contains(QLatin1String("TBLKVONLINEDATA")));
    sent = run([](Mikro &k) {
        MemoryStream S = tahsilatStream({CollectionLineKind::Cash});
        k.dm->ReadCariIslem(0, S);
    });
    EXPECT_TRUE(sent.contains(QLatin1String("INSERT INTO CARI_HESAP_HAREKETLERI")));
    EXPECT_FALSE(sent.contains(QLatin1String("TBLKVONLINEDATA")));
    sent = run(
        [](Mikro &k) {
            MemoryStream S = faturaStream(doc::faturaBaslik(), {satir(1, 11, u"ADET")});
            k.dm->ReadFatura(ftAlinanSiparis, S);
        },
        true);
    EXPECT_TRUE(sent.contains(QLatin1String("INSERT INTO SIPARISLER")));
    // The row that a later sending is compared with, spelled out in full: module 43, salesman 12,
    // customer 501, the record time down to the milliseconds and the document total of 118.5 with
    // four decimals. The purchase order above is logged under module 43 as well.
    EXPECT_TRUE(sent.contains(QLatin1String("INSERT INTO TBLKVONLINEDATA(MODUL, PERSONEL, CARIID, TARIH, TUTAR, ISTIYOR)  "
                                            "VALUES(43,12,501,'16.12.2026 09:30:15:000',118.5000,0)")));
}
} // namespace
