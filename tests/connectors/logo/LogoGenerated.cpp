/*
 * Collects the SQL that the LOGO connector produces, as named statements that can be checked or
 * sent to a real server without a handheld. A table of rows is filled first, each row a lambda
 * that drives the connector through one task, and nothing runs until the loop at the end. That
 * loop runs the whole table twice, once per table layout, on a newly connected Logo, and appends
 * both passes to one vector. Rows of a pass share that connector, so a flag or a canned answer set
 * by one row is still there for the next.
 */
#include "GeneratedStatements.h"
#include "HandheldDocuments.h"
#include "LogoTestSupport.h"

namespace logotest {
std::vector<Generated> generatedScripts()
{
    using namespace testkit::documents;
    testkit::GeneratedTable<Logo> table;
    table
        .exports([](Logo &k, TStream &S) {
            testkit::masterDataExports(*k.dm, S);
            k.dm->CreateFaturaDetayStream(1, 5, S);
            k.dm->createBekleyenSiparis(S);
            k.dm->createTalepFatura(1, 12, S);
            k.dm->createSatisRaporu(DateTimeConv::fromDate(QDate(2026, 12, 1)),
                                    DateTimeConv::fromDate(QDate(2026, 12, 15)), 1, 12, S);
        })
        .row(QStringLiteral("lookup"),
             [](Logo &k) {
                 // These only receive results. What the lookups find does not matter here, only
                 // the statements they send.
                 int stok = 0, birim = 0;
                 double miktar = 0;
                 k.dm->getFirmaName(1);
                 k.dm->BankaKodu(1);
                 k.dm->FindBirimKartNo(QStringLiteral("2712345012340"), stok, miktar);
                 k.dm->findCariID(QStringLiteral("C1"));
                 // The code list mixes a quoted and a bare entry in one string, so both spellings
                 // reach the statement.
                 k.dm->findStokBirimID(QStringLiteral("'869', 870"), QStringLiteral("ADET"), stok, birim);
                 k.dm->FindPersonelID(QStringLiteral("P1"));
                 k.dm->FindDepoID(QStringLiteral("Merkez"));
                 k.dm->FindStokID(QStringLiteral("S1"));
                 k.dm->FindBirimID(QStringLiteral("3"), QStringLiteral("ADET"));
                 k.dm->SonBelgeKartNo(9, 0);
                 k.dm->SonBelgeKartNo(12, 0);
             })
        .row(QStringLiteral("barcode check"),
             [](Logo &k) {
                 // The unit name has a letter outside ASCII, so the statement carries one too.
                 k.dm->checkBarkod(QStringLiteral("869"), QStringLiteral("KOLİ"), QStringLiteral("S1"), QString(), 1,
                                   true);
             })
        // Every invoice kind with a discounted line and a document discount;
        // the sales invoice also as an e-invoice and an e-archive invoice.
        .row(QStringLiteral("invoice"),
             [](Logo &k) {
                 // The canned answers are keyed by the statement's text, so this must match what
                 // the connector sends, character for character.
                 const QString acceptsEInvoices =
                     QStringLiteral("SELECT ACCEPTEINV FROM LG_001_CLCARD WHERE LOGICALREF = 501");
                 k.dm->FSigara = true;
                 for (const TFaturaTip tip :
                      {ftAlis, ftSatis, ftAlisIade, ftSatisIade, ftAlisIrsaliye, ftSatisIrsaliye}) {
                     // 0 is a plain invoice, 1 an e-invoice for a customer who accepts them, 2 the
                     // same setting with no acceptance on record. Kinds other than ftSatis run
                     // with 0 only, which makes 5 + 3 = 8 documents.
                     for (const int eFatura : {0, 1, 2}) {
                         if (eFatura && tip != ftSatis)
                             continue;
                         k.dm->FEFatura = eFatura != 0;
                         // The answer stays in the fake database between passes. Without the
                         // removal, pass 2 would still find the 1 from pass 1 and produce a second
                         // e-invoice in place of the e-archive one.
                         if (eFatura == 1)
                             k.db->answer(acceptsEInvoices, {"ACCEPTEINV"}, {{1}});
                         else
                             k.db->answers.remove(acceptsEInvoices);
                         TFaturaBaslikRec h = faturaBaslik();
                         h.ALTISKONTO1 = 2;
                         MemoryStream D;
                         put(D, h);
                         put(D, faturaSatir(30, 31, 2, 10));
                         k.dm->ReadFatura(tip, D);
                     }
                 }
                 // Both flags are put back because the transfer and order rows run on this same
                 // connector.
                 k.dm->FEFatura = false;
                 k.dm->FSigara = false;
                 // Module 9 is looked up in CLFLINE, while the invoices are looked up in STFICHE,
                 // so it is asked for directly.
                 k.dm->checkKVBelgeExist(9, 12, 501, faturaBaslik().KAYITTARIHI, 0, QString());
             })
        .row(QStringLiteral("transfer"),
             [](Logo &k) {
                 MemoryStream T;
                 put(T, depoBaslik());
                 put(T, depoSatir(30, 31, 4));
                 put(T, depoSatir(40, 41, 2));
                 k.dm->ReadDepoHareket(dhtDepoHareket, T);
             })
        .row(QStringLiteral("order"),
             [](Logo &k) {
                 // Orders use the invoice's header and line records and its reader; the kind
                 // passed in is what tells them apart.
                 for (const TFaturaTip tip : {ftAlinanSiparis, ftVerilenSiparis}) {
                     MemoryStream O;
                     put(O, faturaBaslik());
                     put(O, faturaSatir(30, 31, 2, 10));
                     k.dm->ReadFatura(tip, O);
                 }
             })
        .collection([] {
            MemoryStream C;
            // The header announces 4 lines and a total of 100, which the four lines of 25 below
            // add up to. The detail records follow after all the lines, and cash has none.
            put(C, tahsilatBaslik(4, 100));
            for (const CollectionLineKind kind :
                 {CollectionLineKind::Card, CollectionLineKind::Note, CollectionLineKind::Cheque, CollectionLineKind::Cash})
                put(C, tahsilatSatir(kind, 25));
            put(C, cek(u"Garanti", 25));
            put(C, senet(25));
            put(C, visa(25));
            return C;
        })
        .lists([](Logo &k) {
            // These methods return their SQL as text. Some appear several times with other
            // arguments to reach other variants. The 33 entries are exactly the minimum the
            // coverage test asks of "list", so taking one out fails it.
            return QStringList{
                k.dm->firmaNamesSQL(), k.dm->donemNamesSQL(), k.dm->hesapPlaniSQL(),
                k.dm->SelectCariSQL(QStringLiteral("1,2"), true), k.dm->ReadCariSQL(QStringLiteral("3")),
                k.dm->ReadStokSQL(QStringLiteral("3")), k.dm->SelectStokSQL(0), k.dm->SelectDepoSQL(),
                k.dm->SelectKasaSQL(), k.dm->SelectPersonelSQL(), k.dm->SelectBankaSQL(), k.dm->selectBirimSQL(),
                k.dm->tumBirimSQL(), k.dm->stokDataSQL(3), k.dm->FindCariSQL(3), k.dm->FiyatGorSQL(1, 2, 3),
                k.dm->miniStokSQL(0, false), k.dm->miniStokSQL(0, true), k.dm->miniStokSQL(7, true),
                k.dm->CreateStokListSQL(), k.dm->CreateStokAltGrupSQL(QStringLiteral("G")),
                k.dm->CreateStoklarSQL(QStringLiteral("G")), k.dm->CreateStoklarSQL(QString()),
                k.dm->FindROLVAStokSQL(1, 2, 3), k.dm->UserNamesSQL(), k.dm->faturaBaslikSQL(ftAlis, 1, 3),
                k.dm->faturaBaslikSQL(ftSatis, 1, 3), k.dm->faturaBaslikSQL(ftAlisIade, 1, 3),
                k.dm->faturaDetaySQL(ftAlis, 1, 3), k.dm->faturaDetaySQL(ftSatis, 1, 3), k.dm->ziyaretSQL(),
                k.dm->GPSDataSQL(), k.dm->LOGDataSQL()};
        });

    std::vector<Generated> out;
    for (const bool older : {false, true}) {
        // The QByteArray around the choice makes the + a concatenation; two plain literals could
        // not be added. The three filters use different OP values, so different comparisons are
        // generated.
        Logo k(QByteArray(older ? "[DATABASE]\r\nLOGOGO2=1\r\n" : "[DATABASE]\r\n")
               + "[GENEL]\r\nSENDSIPARIS=1\r\n[STOKFILTRE]\r\nOP=0\r\nFIELD=0\r\nVALUE=A\r\n"
                 "[BANKAFILTRE]\r\nOP=4\r\nFIELD=0\r\nVALUE=GAR\r\n[CARIFILTRE]\r\nOP=2\r\nFIELD=12\r\nVALUE=IST\r\n");
        k.connect();
        k.dm->FCarifilterField = 1;
        k.dm->FCariFilterFldValue = QStringLiteral("A");
        k.dm->FFilterFldValue = QStringLiteral("MARKET");
        k.dm->FFiyatGrubu = 2;
        // %1 takes the row's name, so "lookup" becomes "lookup (older layout)" in the second pass.
        // The coverage test looks for exactly these names.
        table.run(k, out, older ? QStringLiteral("%1 (older layout)") : QStringLiteral("%1"));
    }
    return out;
}
} // namespace logotest
