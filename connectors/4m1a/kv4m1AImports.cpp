// The 4M1A document imports: invoices, collections, incoming bank transfers
// and warehouse transfers. Keys are drawn from the ERP's generators before the
// statements are built. A document is one transaction from its duplicate test
// through its look-ups and key draws to its duplicate-log row and statements,
// so it goes in whole or not at all: one the ERP refuses keeps only its log
// row and lies whole in "HATA" for the operator, one whose connection broke
// leaves nothing and is taken again when the handheld sends it once more.
#include "kv4m1ACari.h"
#include "kv4m1ADM.h"
#include "kv4m1ASql.h"

#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "FixedText.h"
#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingRecords.h"

#include <QHash>

using namespace fourm1a;

namespace {
// What an invoice kind writes.
struct FaturaKind {
    // Goes in front of the header's note in the account row. The text holds a non-ASCII "İ", so it
    // is read back as UTF-8, while ozelkod5 is plain ASCII and is read as Latin-1.
    const char *label;
    // Handed to the import preset as the document's module. checkKVBelgeExist switches on the same
    // numbers when it looks for a booked document, so a number changed here has to be changed
    // there too.
    int modul;
    // Which amount column of the account row takes the invoice total; the other gets 0. Alacak
    // with a total of 118 writes ALACAK 118 and BORC 0.
    enum Side { None, Alacak, Borc } side;
    // Written out unchanged: islem to the account row's IDISLEM, durum to ALISSATISDURUMU of both
    // the header and its stock lines, the other four to the ALISSATIS header alone.
    int islem, durum, hizli, iadeAlisSatis, status, satisIade;
    const char *ozelkod5; // null: the header's
    // The direction the stock moves: Giren puts a line's quantity in GIREN and 0 in CIKAN, Cikan
    // does the reverse.
    enum Qty { NoQty, Giren, Cikan } qty;
    // Pasted into the price query as a bare column name of STOKBIRIMLERI, so it has to stay a
    // literal from the table below and never come from input.
    const char *priceColumn; // null: 0
};

// The table behind ReadFatura and buildFatura. Both look the kind up by the same tip, so they work
// from the same row. It reads nothing and keeps no state.
FaturaKind faturaKind(int tip)
{
    // The rows are filled by position, in the order the fields are declared. A field added in the
    // middle of FaturaKind shifts the values after it in each row, and since most are ints the
    // compiler would accept many such mistakes.
    switch (tip) {
    case ftAlis: return {"( Alis )", 13, FaturaKind::Alacak, 5, 0, 0, 2, 1, 0, nullptr, FaturaKind::Giren, "SATISFIYATI"};
    case ftSatis: return {"( Satis )", 12, FaturaKind::Borc, 4, 1, 1, 2, 3, 0, nullptr, FaturaKind::Cikan, "ALISFIYATI"};
    // Goods going back to the supplier leave the stock, so this row shares Borc, Cikan and
    // operation 4 with a sale. What sets it apart is the module, the status, iadeAlisSatis and the
    // fixed OZELKOD5 text.
    case ftAlisIade: return {"( İade )", 15, FaturaKind::Borc, 4, 1, 1, 0, 2, 0, "ALIS IADE", FaturaKind::Cikan, nullptr};
    case ftSatisIade:
        // The mirror case: returned goods come in again, so side, direction and operation 5 are
        // those of a purchase. It is the one kind that sets satisIade.
        return {"( İade )", 14, FaturaKind::Alacak, 5, 0, 0, 1, 4, 1, "SATIS IADE", FaturaKind::Giren, nullptr};
    case ftAlisIrsaliye: return {"( Alis )", 0, FaturaKind::Alacak, 5, 1, 0, 2, 1, 0, nullptr, FaturaKind::Giren, nullptr};
    case ftSatisIrsaliye:
        return {"( Satis )", 72, FaturaKind::Borc, 4, 0, 1, 2, 3, 0, nullptr, FaturaKind::Cikan, nullptr};
    // Orders are only logged, under the order modules of the duplicate log.
    case ftAlinanSiparis: return {"", 43, FaturaKind::None, 0, 0, 0, 0, 0, 0, nullptr, FaturaKind::NoQty, nullptr};
    // Of an order's row only the module is used, because ReadFatura returns before buildFatura is
    // reached. The zeros and NoQty are never written to the ERP.
    case ftVerilenSiparis: return {"", 44, FaturaKind::None, 0, 0, 0, 0, 0, 0, nullptr, FaturaKind::NoQty, nullptr};
    default: return {"", 0, FaturaKind::None, 0, 0, 0, 0, 0, 0, nullptr, FaturaKind::NoQty, nullptr};
    }
}

QString wide(const TWideArray &a)
{
    return WideArrayToStr(a);
}
} // namespace

// Builds the commission column for an account row. The value is a sub-select as text, so the
// database reads the salesman's percentage when the insert runs and nothing is fetched here. The
// pair comes back in its default state when it is not wanted or when the account is exempt.
Tkv4m1ADM::PrimColumn Tkv4m1ADM::primColumn(bool wanted, int personel, int cari)
{
    PrimColumn p;
    if (wanted) {
        p.column = QStringLiteral("PRIM");
        p.value = QStringLiteral("(Select SATISYUZDESI FROM kullanicilar WHERE IDKUL = ") + i(personel) + u')';
    }
    // An empty field name in the settings switches the exemption off. Otherwise the query runs
    // even if wanted is false, so a caller that must not pay for it has to skip the call, as
    // ReadCariIslem does.
    if (!FPrimDisiCariField.isEmpty()) {
        // The column comes from the settings file: a name, nothing else.
        const QString sql = QStringLiteral("Select COUNT(*) FROM FIRMALAR WHERE IDFIRMALAR = ") + i(cari)
                            + QStringLiteral(" AND ") + SqlLiteral::identifier(FPrimDisiCariField)
                            + QStringLiteral(" = ") + q(FPrimDisiCariValue);
        // The count is above 0 when this account carries the exempting value in the configured
        // column. The pair is then reset, which drops the sub-select set above.
        if (GetDBValue(sql, 0).toLongLong() > 0)
            p = PrimColumn();
    }
    return p;
}

// The base for all the imports here. It takes the policy by value and returns the altered copy, so
// presets can be nested in one expression. A caller wanting another failure mode has to set it
// after this call, as ReadDepoHareket does.
ImportPolicy Tkv4m1ADM::statementByStatement(ImportPolicy policy)
{
    policy.form = ImportPolicy::Form::Statements;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    return policy;
}

// Adds the duplicate log's rules to statementByStatement. Invoices, collections and bank transfers
// use it; warehouse transfers take the plain base instead.
ImportPolicy Tkv4m1ADM::documentByStatements(ImportPolicy policy)
{
    policy = statementByStatement(std::move(policy));
    // The duplicate log is asked of every delivery: CHECKBELGE is no setting
    // of this ERP.
    policy.checkedWhateverCheckBelge = true;
    // A failure on the log row is raised to the caller, unlike a failing document statement, which
    // is filed under the FileAndReturn set by the base.
    policy.logRowFailure = ImportPolicy::OnFailure::Raise;
    return policy;
}

// The joined name goes into OZELKOD1 of collection and bank transfer rows. In Firebird a NULL on
// either side of || makes the whole result NULL, so a user lacking one of the two names yields no
// partial name.
QString Tkv4m1ADM::salesmanName(int personel)
{
    return GetDBValue(QStringLiteral("Select ADI || ' ' || SOYADI From KULLANICILAR WHERE IDKUL = ") + i(personel),
                      QString())
        .toString();
}

// Draws whole blocks of keys, and any extra columns the caller wants, in one select on the one-row
// table rdb$database. The result holds the first key of each block, in the order of draws. Either
// draws or alsoRead must hold something, or the select list would be blank.
std::vector<qint64> Tkv4m1ADM::nextKeys(const std::vector<KeyDraw> &draws, const QStringList &alsoRead,
                                        const std::function<void(const ResultRow &, int)> &readAlso)
{
    // A draw of count 0 still gets a column, the literal 0. This leaves its generator untouched
    // and keeps the column positions in step with draws, which the reading below relies on.
    QStringList columns;
    for (const KeyDraw &d : draws)
        columns << (d.count > 0 ? QStringLiteral("GEN_ID(") + SqlLiteral::identifier(d.generator) + QStringLiteral(", ")
                                      + i(d.count) + u')'
                                : QStringLiteral("0"));
    columns << alsoRead;
    std::vector<qint64> first;
    // Generators stand outside transactions in Firebird: keys drawn for a document that is rolled
    // back are not handed out again. This leaves gaps in the numbering but no key used twice.
    ExportDriver(*this).forEachRow(QStringLiteral("Select  ") + columns.join(QStringLiteral(", "))
                                       + QStringLiteral(" From rdb$database"),
                                   [&](const ResultRow &row) {
                                       for (std::size_t n = 0; n < draws.size(); ++n) {
                                           const qint64 last = row.value(int(n)).toLongLong();
                                           // GEN_ID returns the value after the step, which is the
                                           // last key of the block. With the generator at 500 and
                                           // a count of 3 it returns 503, and 503 - 3 + 1 gives
                                           // 501, so the caller owns 501 to 503.
                                           first.push_back(draws[n].count > 0 ? last - draws[n].count + 1 : 0);
                                       }
                                       // The extra columns follow the keys, so the first of them
                                       // has the index draws.size(). The callback gets that offset
                                       // and counts on from there.
                                       if (readAlso && !alsoRead.isEmpty())
                                           readAlso(row, int(draws.size()));
                                   });
    // If no row came back, first is empty and this stops the import before a caller indexes into
    // it. A call without draws compares 0 with 0 and passes, as the follow-up price queries of
    // buildFatura need.
    if (first.size() != draws.size())
        throw KvDatabaseError(QStringLiteral("Anahtarlar alınamadı"));
    return first;
}

// --- invoices

void Tkv4m1ADM::ReadFatura(TFaturaTip tip, TStream &S)
{
    // The same as "smaller than a header plus one line": with records of 100 and 40 bytes, 139 is
    // turned away and 140 goes on. A shorter stream is left without a log row or an error.
    if (S.Size() <= qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)) - 1)
        return;
    // The size test says nothing about where the stream stands, so it is rewound. After the header
    // is read the position is at the first line, and buildFatura carries on from exactly there.
    S.SetPosition(0);
    const TFaturaBaslikRec h = S.ReadRecord<TFaturaBaslikRec>();
    const FaturaKind k = faturaKind(tip);
    const ImportPolicy policy = documentByStatements(ImportPresets::invoice(k.modul, h));
    // The exemption is asked for every kind, before the duplicate test.
    PrimColumn prim;
    // Handed to the runner as its early step and fills prim by reference; the build step reads
    // prim later, so the two must share this one variable. Sales earn commission under FPrimType 0
    // or 2. For other kinds wanted is false, and primColumn then asks about the exemption alone.
    const auto readPrim = [&] {
        prim = primColumn(tip == ftSatis && (FPrimType == 0 || FPrimType == 2), h.PERSONELID, h.CARIID);
    };
    // Orders are only logged.
    if (tip == ftAlinanSiparis || tip == ftVerilenSiparis) {
        // The build step adds no statements, so what the runner has left to write for an order is
        // its duplicate-log row.
        ImportRunner(*this).run(policy, readPrim, [](QStringList &) {});
        return;
    }
    ImportRunner(*this).run(policy, readPrim,
                            [&](QStringList &statements) { buildFatura(tip, h, prim, S, statements); });
}

// Expects S just behind the header. Appends the ALISSATIS header first, then the account row, then
// one STOKHAREKET row a line. The later rows carry the header's key, so this order puts the parent
// row in before the rows that refer to it.
void Tkv4m1ADM::buildFatura(TFaturaTip tip, const TFaturaBaslikRec &h, const PrimColumn &prim, TStream &S,
                            QStringList &statements)
{
    const FaturaKind k = faturaKind(tip);
    const QString belgeNo = wide(h.BELGENO);
    const QString tarih = qDate(h.TARIH, "TARIH");
    const QString saat = qTime(h.KAYITTARIHI, "KAYITTARIHI");
    // A fixed text of the kind wins over what the handheld sent. The result is already quoted SQL
    // and is used as it stands in both the header and the account row.
    const QString ozelkod5 = k.ozelkod5 ? q(QLatin1String(k.ozelkod5)) : q(wide(h.OZELKOD5));

    // The lines first, so that their keys and prices are asked for all at once.
    std::vector<TFaturaSatirRec> lines;
    // Reads to the end of the stream and ignores a tail shorter than one record. The number of
    // lines found here sets the size of the key block drawn below.
    while (S.Remaining() >= qint64(sizeof(TFaturaSatirRec)))
        lines.push_back(S.ReadRecord<TFaturaSatirRec>());
    // The unit prices are asked beside the keys, one sub-select a unit, so
    // that both take one round trip. A statement names at most 100 of them
    // (Firebird takes 256 contexts a statement); a document of more units asks
    // for the rest in statements of their own.
    constexpr int kPricesAStatement = 100;
    // Distinct units in the order they first appear: lines with units 7, 3, 7 give [7, 3]. A
    // unit's position decides which column its price comes back in, so the list must not change
    // once the queries are built. For kinds without a price column it stays empty and no price is
    // asked.
    QList<int> units;
    if (k.priceColumn)
        for (const TFaturaSatirRec &l : lines)
            if (!units.contains(l.BIRIMID))
                units << l.BIRIMID;
    QHash<int, double> prices;
    // Gives the sub-selects for up to 100 units starting at from, or an empty list when there are
    // none left. Its loop bounds must match those in readPrices, or prices would land on the wrong
    // units.
    const auto askPrices = [&](qsizetype from) {
        QStringList asked;
        for (qsizetype n = from; n < units.size() && n < from + kPricesAStatement; ++n)
            asked << QStringLiteral("(SELECT ") + QLatin1String(k.priceColumn)
                         + QStringLiteral(" FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = ") + i(units[n]) + u')';
        return asked;
    };
    // Returns the reader for the batch that askPrices built from the same start. The inner lambda
    // copies from because it runs after this call has returned. In the first query the two keys
    // come first, so units[0] is read from column 2; in a follow-up without draws, units[100] is
    // read from column 0.
    const auto readPrices = [&](qsizetype from) {
        return [&, from](const ResultRow &row, int column) {
            for (qsizetype n = from; n < units.size() && n < from + kPricesAStatement; ++n)
                prices.insert(units[n], row.number(column + int(n - from)));
        };
    };
    // One key for the header and one block for the lines. The order of the two draws is the order
    // in which keys is read below.
    const std::vector<qint64> keys =
        nextKeys({{QStringLiteral("ALISSATIS_GEN"), 1}, {QStringLiteral("STOKHAREKET_GEN"), int(lines.size())}},
                 askPrices(0), readPrices(0));
    // The first batch came with the keys, so this starts at the second. 250 units make three
    // statements in all, with 100, 100 and 50 prices.
    for (qsizetype from = kPricesAStatement; from < units.size(); from += kPricesAStatement)
        nextKeys({}, askPrices(from), readPrices(from));
    // Both entries exist, because nextKeys throws unless it has one key for each draw.
    const qint64 doc = keys[0], firstLine = keys[1];

    // The values given to the insert are finished SQL text: numbers go through i or n4, strings
    // through q, and kNow and kNull are used as they are. A raw string passed here would end up
    // unquoted in the statement.
    SqlInsert a(QStringLiteral("ALISSATIS"));
    a("IDALISSATIS", i(doc))("IDFIRMA", i(h.CARIID))("TARIH", tarih)("OZELKOD1", q(wide(h.OZELKOD1)))(
        "OZELKOD2", q(wide(h.OZELKOD2)))("ACIKLAMA", q(wide(h.ACIKLAMA)))("BELGENO", q(belgeNo))(
        "ALISSATISDURUMU", i(k.durum))("INSDATE", kNow)("INSUSER", q(QStringLiteral("ADMIN")));
    a("EDITDATE", kNull)("EDITUSER", kNull)("GUNSATISSIRA", q(QStringLiteral("0001.Satis")))("SATISIADE", i(k.satisIade))(
        "HIZLISATIS", i(k.hizli))("IDISLEM", i(3))("SAATI", saat)("IADEALISSATIS", i(k.iadeAlisSatis))(
        "IDPLASIYER", i(h.PERSONELID));
    a("IDFATURAKES", i(0))("IRSALIYE", i(0))("IDDEPO", i(h.DEPOID))("VADETARIHI", tarih)("BELGEKUR", i(1))(
        "OZELKOD3", q(wide(h.OZELKOD3)))("OZELKOD4", q(wide(h.OZELKOD4)))("BELGEISKORANI", n4(h.ALTISKONTO1Y))(
        "BELGEISKONTOTUTAR", n4(h.ALTISKONTO1Y));
    a("OZELKOD5", ozelkod5)("IDYURUYEN", i(0))("YURUYENMALIYET", i(1))("VADEGUN", i(0))("IDMASAGROUP", i(-1))(
        "CARIYEYAZ", i(1))("FISKESILDI", i(0))("IRSALIYENO", kNull)("IRSALIYETARIHI", kNull);
    a("EKSIKSIZTESLIMADIM", i(0))("ETFATURABARKOD", kNull)("SUBEIDDEPO", kNull)("MERKEZEGONDERILDI", kNull)(
        "MERKEZEGONDERILDITARIHSAAT", kNull)("IDPARA", i(0))("TUTAR", n4(h.TUTARI));
    // ARATUTAR takes both document discounts and the line discounts off the total: 1000 with 50,
    // 20 and 30 gives 900. GENELTUTAR and KPBGENELTUTAR take the total as the handheld sent it.
    a("ISKTUTARI", n4(h.SATIRISKONTOSU))("ARATUTAR", n4(h.TUTARI - h.ALTISKONTO1 - h.ALTISKONTO2 - h.SATIRISKONTOSU))(
        "KDVTUTARI", n4(h.KDV))("GENELTUTAR", n4(h.TUTARI))("KPBGENELTUTAR", n4(h.TUTARI))(
        "SATIRISKONTOTOPLAMI", n4(h.SATIRISKONTOSU))("IDBEKLETME", i(0))("IDSIPARISPAKET", kNull);
    a("IDALISSATISSTATUS", i(k.status))("BELGEISKONTOTIPI", i(2))("YENIKAYIT", i(99))("ODENENPARAUSTUEKRAN", i(0))(
        "PLASIYERVERILENTUTAR", i(0))("PLASIYERHESAPKAPANDI", i(0));
    a("KARTID", kNull)("FIRMAID", kNull)("SMARTKARTLIISLEM", kNull)("DELUSER", kNull)("PAKETBOSTESLIM", i(0))(
        "SIPARISPAKET", i(0));
    statements << fromRdb(a);

    // of() takes the commission pair and the fields that account rows share; the assignments below
    // fill in what belongs to an invoice. The commission pair is the one readPrim left behind
    // before the build began.
    CariHareket c = CariHareket::of(prim.column, prim.value, h.CARIID, belgeNo, h.PERSONELID);
    c.islem = i(k.islem);
    // One of the two amounts is the total and the other 0, by the side of the kind. A sale of 118
    // gives BORC 118 and ALACAK 0, a purchase the reverse.
    c.alacak = n4(k.side == FaturaKind::Alacak ? h.TUTARI : 0);
    c.borc = n4(k.side == FaturaKind::Borc ? h.TUTARI : 0);
    c.ozelkod1 = q(wide(h.OZELKOD1));
    c.ozelkod2 = q(wide(h.OZELKOD2));
    c.aciklama = q(QString::fromUtf8(k.label) + u' ' + wide(h.ACIKLAMA));
    c.tarih = tarih;
    c.vadeTarihi = tarih;
    // Ties the account row to the invoice. It can be written as a plain number because the
    // header's key was drawn before either statement was made.
    c.idAlisSatis = i(doc);
    c.ozelkod3 = q(wide(h.OZELKOD3));
    c.ozelkod4 = q(wide(h.OZELKOD4));
    c.ozelkod5 = ozelkod5;
    c.saat = saat;
    statements << c.sql();

    // The lines name the same columns: they are checked and joined once.
    SqlInsert s(QStringLiteral("STOKHAREKET"));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const TFaturaSatirRec &l = lines[n];
        // The map holds one price a unit, so lines sharing a unit share it. For a kind without a
        // price column, or a unit with no entry, the value is 0.
        const double price = prices.value(l.BIRIMID, 0);
        // The four discounts are taken one after the other, each off what the one before left: 100
        // with 10 and 5 percent goes to 90 and then 85.5, not to 85. Adding the percentages
        // together would give other totals.
        double net = l.FIYATI;
        applyPercentDiscount(net, l.ISKONTO1);
        applyPercentDiscount(net, l.ISKONTO2);
        applyPercentDiscount(net, l.ISKONTO3);
        applyPercentDiscount(net, l.ISKONTO4);
        // What the four discounts took off one unit, 14.5 in the example above. The totals below
        // multiply it by the quantity.
        const double unitDiscount = l.FIYATI - net;
        const double lineNet = net * l.MIKTARI;
        // The line's share of the document discounts, taken off the line total: 2 units at 85.5
        // make 171, and a document discount of 10 percent leaves 153.9. It starts from a copy so
        // that lineNet stays available for the columns before the document discount.
        double docNet = lineNet;
        applyPercentDiscount(docNet, h.ALTISKONTO1Y);
        applyPercentDiscount(docNet, h.ALTISKONTO2Y);
        // The list price with VAT and before any discount: 100 at 18 percent gives 118. It goes to
        // BIRIMFIYATI, while KDVHARICBIRIMFIYAT keeps the price without VAT.
        const double gross = (l.KDV + 100.0) / 100.0 * l.FIYATI;
        // The VAT on an amount that does not contain it yet: 18 percent of 171 is 30.78. Amounts
        // that already include VAT must not be passed in.
        const auto vat = [&](double x) { return l.KDV * x / 100.0; };
        // A line of quantity 0 writes 0 where the per-unit values divide by it.
        const auto perUnit = [&](double x) { return l.MIKTARI != 0 ? x / l.MIKTARI : 0.0; };
        const QString unitName = ShortWideArrayToStr(l.BIRIM);
        // Line n takes the nth key of the block, so 501 as the first key gives 501, 502 and 503
        // for three lines. The same key also fills IDSATISSIRANO.
        const qint64 key = firstLine + qint64(n);

        // Starts the next row on the same insert object. Each pass has to name the same columns in
        // the same order; a column written for some lines only would break that.
        s.again();
        // The product's name is read by a sub-select when the insert runs, so the row carries the
        // ERP's own name. GIREN and CIKAN are both written, one with the quantity and the other
        // with 0.
        s("IDSTOKHAREKET", i(key))("IDFIRMA", i(h.CARIID))("IDALISSATIS", i(doc))("IDSTOK", i(l.STOKID))(
            "GIREN", n4(k.qty == FaturaKind::Giren ? l.MIKTARI : 0))("CIKAN", n4(k.qty == FaturaKind::Cikan ? l.MIKTARI : 0))(
            "BIRIM", q(unitName))("BIRIMFIYATI", n4(gross))("IDPARABIRIM", i(0))(
            "ACIKLAMA", QStringLiteral("(Select URUNADI From STOKLAR WHERE IDSTOK = ") + i(l.STOKID) + u')')(
            "KDVDURUMU", i(1))("ISKONTO", n4(l.ISKONTO1))("ISKONTODURUMU", i(0))("KDV", n4(l.KDV));
        s("ALISSATISDURUMU", i(k.durum))("INSDATE", kNow)("INSUSER", q(QStringLiteral("ADMIN")))("EDITDATE", kNull)(
            "EDITUSER", kNull)("IDDEPO", i(h.DEPOID))("DEVIR", kNull)("IDALISSATISURETIM", i(-1))("IDURETIMSTOK", kNull)(
            "IDOTOMATIKURET", i(-1))("TARIH", tarih)("DEPOTRANSFER", i(0));
        s("UPDATETARIH", kNull)("FIRECIKIS", i(0))("IDPLASIYER", i(h.PERSONELID))("PLASIYERYUZDE", i(0))(
            "DEPOTRANSFERNO", i(-1))("IDKENDIPB", i(0))("KURDEGERI", i(1))("CAPRAZKUR", i(1))("ISK2", n4(l.ISKONTO2))(
            "ISK3", n4(l.ISKONTO3))("ISK4", n4(l.ISKONTO4))("STOKHAREKET", kNull)("SIPARISDEN", i(0));
        // A unit with two barcodes, or a product with two rows of a unit name,
        // must not fail the line: one row is taken.
        s("IDSATISSIRANO", i(key))("IDSIPARSIGIDENGELEN", i(-1))("IDISEMRIFATURADETAY", i(-1))(
            "BIRIM2", QStringLiteral("(Select BIRIMI From STOKLAR WHERE IDSTOK = ") + i(l.STOKID) + u')')(
            "BIRIM2CARPAN",
            QStringLiteral("(Select CARPANI From STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = ") + i(l.BIRIMID) + u')')(
            "INDIRIMYAPILAMAZ", i(0))(
            "BARKODAGIRLIK", QStringLiteral("(Select FIRST 1 BARKOD From STOKBARKOD WHERE IDSTOK = ") + i(l.STOKID)
                                 + QStringLiteral(" AND BIRIMI = ") + q(unitName) + u')')("IDURETIMEMRI", kNull)(
            "URETIMEMRIMIKTAR", kNull);
        // Three views of the unit price: as sent, the discount on it, and the price after it. With
        // the figures above these are 100, 14.5 and 85.5.
        s("SUBEHAREKET", kNull)("MERKEZEGONDERILDI", kNull)("MERKEZEGONDERILDITARIHSAAT", kNull)(
            "KDVHARICBIRIMFIYAT", n4(l.FIYATI))("SATIRISKONTOSUBIRIMISKONTO", n4(unitDiscount))(
            "SATIRISKONTOSUSONRASIBIRIMFIYAT", n4(l.FIYATI - unitDiscount));
        // The same for the whole line, first after the line discounts and then after the
        // document's. Two units of the example give 29 discount, 171 net, 30.78 VAT and 201.78
        // together; after the document discount 153.9 remains, with 27.702 VAT.
        s("SATIRISKONTOTOPLAMI", n4(l.MIKTARI * unitDiscount))("SATIRISKONTOSONRASITUTAR", n4(lineNet))(
            "SATIRISKONTOSONRASIKDV", n4(vat(lineNet)))("SATIRISKONTOSUSONRATOPLAM", n4(lineNet + vat(lineNet)))(
            "BELGEISKONTOSONRASITUTAR", n4(docNet))("BELGEISKONTOSONRASIKDV", n4(vat(docNet)));
        // No rate is applied to the DVZ columns: KURDEGERI and CAPRAZKUR are written as 1 in this
        // row, so the amounts stand in them unconverted.
        s("DVZBIRIMFIYAT", n4(l.FIYATI))("DVZKDVHARICBIRIMFIYAT", n4(perUnit(lineNet)))(
            "DVZSATIRISKONTOSONRASITUTAR", n4(lineNet))("DVZSATIRISKONTOSONRASIKDV", n4(vat(lineNet)))(
            "DVZBELGEISKONTOSONRASITUTAR", n4(lineNet))("DVZBELGEISKONTOSONRASIKDV", n4(vat(lineNet)));
        s("DVZSATIRISKONTOTOPLAMI", n4(l.MIKTARI * unitDiscount))("DVZSATIRISKONTOSUBIRIMISKONTO", n4(unitDiscount))(
            "DVZSATIRISKONTOSUSONRATOPLAM", n4(docNet))("DVZSATIRISKONTOSUSONRASIBF", n4(perUnit(docNet)))(
            "FIDETSAYIMHAVUZBASLIK", kNull);
        s("MASADANEKLENDI", kNull)("KARYUZDESI", i(0))("IDSTOKSATISTANURETIMBASLIK_F", i(0))(
            "STOKSAYIMONCESIMIKTAR", i(0))("TAKIPALISFIYATI", i(0))("TAKIPSATISFIYATI", n4(l.FIYATI))("IDMASA_F", i(0))(
            "MASANO", kNull)("MASAGROUP", i(0));
        // SIRANO is the handheld's own line number and is independent of the key. SATISFIYATI is
        // the price fetched for the unit, not the price on the line.
        s("IDMASAGROUP", i(0))("IDSTOKSATISTANURETIMHAMMADDEB_F", i(0))("IDSTOKSATISTANURETIM_F", i(0))("CESNI", kNull)(
            "CESNIACIKLAMA", kNull)("IDSTOKHAREKET_F_CESNI", i(0))("SIRANO", i(l.SIRANO))("IDIKRAMIYAPAN", i(0))(
            "IKRAM", i(0))("SATISFIYATI", n4(price));
        statements << fromRdb(s);
    }
}

// --- collections

void Tkv4m1ADM::ReadCariIslem(int, TStream &S)
{
    // A collection needs its header and at least one line. Anything shorter is dropped without a
    // log row.
    if (S.Size() <= qint64(sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec)) - 1)
        return;
    S.SetPosition(0);
    const TCariIslemBaslikRec h = S.ReadRecord<TCariIslemBaslikRec>();
    // Written as a negated comparison so that a NaN amount is turned away together with zero and
    // negative ones; a test for <= 0 would let NaN through.
    if (!(h.TUTAR > 0))
        return;
    const QString belgeNo = wide(h.BELGENO);
    const ImportPolicy policy = documentByStatements(ImportPresets::collection(h));
    // No early step is given here, so the salesman's name and the commission are looked up inside
    // the build step.
    ImportRunner(*this).run(policy, nullptr, [&](DocumentStatements &statements) {
        const QString name = salesmanName(h.PERSONELID);
        // Collections earn commission under FPrimType 1 or 2, so 2 covers both invoices and
        // collections. Unlike an invoice, a collection that earns none does not ask about the
        // exemption either.
        const bool wantPrim = FPrimType == 1 || FPrimType == 2;
        const PrimColumn prim = wantPrim ? primColumn(true, h.PERSONELID, h.CARIID) : PrimColumn();

        const QString tarih = qDate(h.TARIH, "TARIH");
        const QString saat = qTime(h.KAYITTARIHI, "KAYITTARIHI");
        const QString aciklama = q(wide(h.ACIKLAMA));
        // Quoted once and then shared by the rows of the collection. ISLEMOZELKOD reaches only the
        // portfolio entry and its movement; account rows carry a fixed text in OZELKOD5.
        const QString ozelkod2 = q(wide(h.OZELKOD2)), ozelkod3 = q(wide(h.OZELKOD3)), ozelkod4 = q(wide(h.OZELKOD4)),
                      ozelkod5 = q(wide(h.ISLEMOZELKOD));
        // Gives a fresh account row with what all payment kinds share. The caller still has to set
        // the operation and ALACAK, since a collection credits the customer and BORC is already 0
        // here. Changes to a returned row do not reach the next one.
        const auto account = [&] {
            CariHareket c = CariHareket::of(prim.column, prim.value, h.CARIID, belgeNo, h.PERSONELID);
            c.borc = n4(0);
            c.ozelkod1 = q(name);
            c.ozelkod2 = ozelkod2;
            c.aciklama = aciklama;
            c.tarih = tarih;
            c.vadeTarihi = tarih;
            c.ozelkod3 = ozelkod3;
            c.ozelkod4 = ozelkod4;
            c.ozelkod5 = q(QStringLiteral("KORVANE TAHSİLAT"));
            c.kasa = i(h.KASAID);
            c.saat = saat;
            return c;
        };

        // The stream holds the lines first, then the cheque, the note and the card records, in
        // that order. The counts gathered here say how many of each to read, so the three loops at
        // the end must keep this order.
        int cheques = 0, notes = 0, cards = 0;
        // Stops at the header's count or at the end of the stream, whichever comes first, so a
        // count larger than the data cannot read past it. The count matters because other records
        // follow the lines directly.
        for (int n = 0; n < h.lineCount && S.Remaining() >= qint64(sizeof(TCariIslemSatirRec)); ++n) {
            const TCariIslemSatirRec line = S.ReadRecord<TCariIslemSatirRec>();
            switch (line.lineKind) {
            // This kind is complete in its line and is booked at once, with an amount of its own.
            // A collection with two such lines gets two account rows.
            case 0: {
                CariHareket c = account();
                c.islem = i(1);
                c.alacak = n4(line.TUTAR);
                statements << c.sql();
                break;
            }
            // Cheques, notes and cards have their details and amounts in records of their own
            // further on, so the line's amount is not used for them.
            case 1: ++cheques; break;
            case 2: ++notes; break;
            case 3: ++cards; break;
            default: break; // other kinds carry nothing this ERP books
            }
        }

        // A cheque or note: its account row, its portfolio entry and the entry's
        // first movement, all with keys drawn beforehand. A cheque's three
        // are kept in the program folder under fixed names, the next
        // cheque's replacing them; a note's are kept nowhere.
        const auto portfolio = [&](bool cheque, const QString &docNo, double amount, TDateTime vade,
                                   const QString &vergiDairesi, const QString &vergiNo, const QString &adres1,
                                   const QString &adres2, const QString &sube, const QString &hesapNo,
                                   const QString &banka) {
            // All three keys are needed before the first insert because the rows point at one
            // another: the account row names the entry, the entry names the account row and the
            // movement, and the movement names the entry.
            const qint64 a = nextKey(QStringLiteral("CARIHAREKETLER_GEN"));
            const qint64 c = nextKey(QStringLiteral("CEKSENET_GEN"));
            const qint64 hk = nextKey(QStringLiteral("CEKSENETHAREKET_GEN"));
            // These are the operation kinds by which checkKVBelgeExist later finds a collection,
            // so they have to stay in its lists. The same value goes into all three rows.
            const QString islem = i(cheque ? 8 : 9);
            // Starts from the shared row and replaces what differs for a portfolio paper. BELGENO
            // becomes the paper's own number in place of the collection's, and the note text gives
            // way to the fixed one.
            CariHareket row = account();
            row.id = i(a);
            row.belgeNo = q(docNo);
            row.islem = islem;
            row.alacak = n4(amount);
            row.aciklama = q(QStringLiteral("Portfoye Giris"));
            row.evrakNo = q(docNo);
            row.idCekSenet = i(c);
            const auto kept = [cheque](const char *file) {
                return cheque ? StatementCopy::inProgramFolder(QLatin1String(file)) : StatementCopy::none();
            };
            statements.add(row.sql(), kept("_CEK_CARIHAREKETLER.SQL"));
            const QString vadeQ = qDate(vade, "VADE");
            SqlInsert e(QStringLiteral("CEKSENET"));
            e("IDCEKSENET", i(c))("IDFIRMA", i(h.CARIID))("IDCARIHAREKET", i(a))("BELGENO", q(docNo))(
                "DURUMU", q(QStringLiteral("Portfoyde")))("ISLEMTARIHI", tarih);
            // These arguments arrive as finished SQL, either quoted or kNull, as do sube, hesapNo
            // and banka below. Quoting them again here would turn a NULL into text.
            e("VERGIDAIRESI", vergiDairesi)("VERGINO", vergiNo)("ADRES1", adres1)("ADRES2", adres2);
            e("CEKSENETNO", q(docNo))("IDBANKA", kNull)("ALACAK", n4(amount))("BORC", i(0));
            e("ACIKLAMA", aciklama)("FIRMAMUSTERI", i(cheque ? 1 : 0))("SUBE", sube)("IDPARABIMI", i(0))(
                "BANKAHESAPNO", hesapNo)("ISLEMTIPI", islem);
            // IDCEKSENETONCEKI takes the key of the movement inserted next, so the entry refers to
            // a row that does not exist yet when this statement runs.
            e("VADETARIHI", vadeQ)("IDCEKSAHIBI", i(-1))("IDCEKSENETONCEKI", i(hk))("TAKIPNO", q(docNo))(
                "IDTAKABANKA", i(-1))("IDALISSATIS", i(-1));
            e("KURDEGERI", i(1))("IDKENDIPB", kNull)("OZELKOD1", q(name))("OZELKOD2", ozelkod2)("OZELKOD3", ozelkod3)(
                "OZELKOD4", ozelkod4);
            e("MUSTERIBANKA", banka)("OZELKOD5", ozelkod5)("IDYURUYEN", i(0))("YURUYENMALIYET", i(1))(
                "IDSIPARISLER", i(-1))("IDISEMRIFATURA", i(-1));
            statements.add(fromRdb(e), kept("_CEKSENET.SQL"));
            // Opens the paper's history: ILK is 1 and IDONCEKI is NULL because no movement comes
            // before it. Customer, amount and due date repeat those of the entry.
            SqlInsert m(QStringLiteral("CEKSENETHAREKET"));
            m("IDCEKSENETHAREKET", i(hk))("IDFIRMA", i(h.CARIID))("IDCEKSENET", i(c))("DURUMU", q(QStringLiteral("Portfoyde")))(
                "INSUSER", q(QStringLiteral("ADMIN")))("INSDATE", tarih)("EDITUSER", kNull)("EDITDATE", kNull)(
                "TAKIPNO", q(docNo))("ILK", i(1))("TUTAR", n4(amount))("FIRMAMUSTERI", i(1))("ISLEMTARIHI", tarih)(
                "IDBANKATAKAS", kNull)("IDTAKABANKA", kNull)("IDISLEM", islem)("BELGENO", q(docNo))("IDPARABIRIMI", i(0))(
                "DURUMUSANAL", q(QStringLiteral("Portfoyde")))("CEKASILSAHIBI", i(h.CARIID))("IDONCEKI", kNull)(
                "IDKENDIPB", i(0))("KURDEGERI", i(1))("OZELKOD1", q(name))("OZELKOD2", ozelkod2)("OZELKOD3", ozelkod3)(
                "OZELKOD4", ozelkod4)("VADETARIHI", vadeQ)("OZELKOD5", ozelkod5)("IDYURUYEN", i(0))(
                "YURUYENMALIYET", i(1));
            statements.add(fromRdb(m), kept("_CEK_CEKSENETHAREKET.SQL"));
            // For a cheque the movement's key is put on the account row by an update. It must
            // follow that row's insert, and it finds the row by the entry key, which was newly
            // drawn for this cheque.
            if (cheque)
                statements.add(QStringLiteral("UPDATE CARIHAREKETLER SET IDCEKSENETHAREKET = ") + i(hk)
                                   + QStringLiteral(" WHERE IDCEKSENET = ") + i(c),
                               StatementCopy::none());
        };
        // A cheque record brings branch, account number and bank but no tax or address fields, so
        // the latter go in as NULL. The loop ends early if the stream does.
        for (int n = 0; n < cheques && S.Remaining() >= qint64(sizeof(TCekRec)); ++n) {
            const TCekRec r = S.ReadRecord<TCekRec>();
            portfolio(true, wide(r.BELGENO), r.TUTARI, r.VADE, kNull, kNull, kNull, kNull, q(wide(r.SUBE)),
                      q(wide(r.HESAPNO)), q(wide(r.BANKA)));
        }
        // The opposite of a cheque: tax office, tax number and addresses are filled and the bank
        // fields are NULL.
        for (int n = 0; n < notes && S.Remaining() >= qint64(sizeof(TSenetRec)); ++n) {
            const TSenetRec r = S.ReadRecord<TSenetRec>();
            portfolio(false, wide(r.BELGENO), r.TUTARI, r.VADE, q(wide(r.VERGIDAIRESI)), q(wide(r.VERGINOSU)),
                      q(wide(r.ADRES1)), q(wide(r.ADRES2)), kNull, kNull, kNull);
        }
        for (int n = 0; n < cards && S.Remaining() >= qint64(sizeof(TVisaTahsilatRec)); ++n) {
            const TVisaTahsilatRec r = S.ReadRecord<TVisaTahsilatRec>();
            // The text in BANKAKODU is matched against BANKAADI. With no match the id is 0, and
            // the insert below carries that 0 as its bank.
            const qint64 bank =
                GetDBValue(QStringLiteral("Select IDBANKA FROM BANKA WHERE BANKAADI = ") + q(wide(r.BANKAKODU)), 0)
                    .toLongLong();
            // The card operation depends on the bank. Where none is defined, 2 is used.
            // checkKVBelgeExist accepts both under module 9: 2 is in its list, and the others come
            // from the same ISLEMKAYIT condition.
            const qint64 op = GetDBValue(QStringLiteral("SELECT FIRST 1 IDISLEM from islemkayit WHERE BANKAKREDIKARTI = 1 "
                                                        "AND IDBANKA = ")
                                             + i(bank),
                                         2)
                                  .toLongLong();
            // Drawn beforehand because the KREDIKARTIHAREKET row names it in IDCARIHAREKET. That
            // row's own key is named nowhere else here, so it is drawn inside its insert.
            const qint64 a = nextKey(QStringLiteral("CARIHAREKETLER_GEN"));
            CariHareket row = account();
            row.id = i(a);
            row.islem = i(op);
            row.alacak = n4(r.TUTARI);
            row.idCekSenetHareket = kNull;
            statements << row.sql();
            SqlInsert k(QStringLiteral("KREDIKARTIHAREKET"));
            k("IDKREDIKARTI", QStringLiteral("GEN_ID(KREDIKARTIHAREKET_GEN, 1)"))("IDBANKA", i(bank))("IDISLEM", i(op))(
                "KREDIKARTITUTARI", n4(r.TUTARI))("TAHSILEDILENTUTAR", i(0))("IDPARABIRIM", i(0))("OZELKOD1", q(name))(
                "OZELKOD2", kNull)("ACIKLAMA", kNull)("IDCARIHAREKET", i(a))("MASRAF", i(0))("TARIH", tarih)(
                "IDKENDIPB", i(0))("KURDEGERI", i(1))("SAAT", saat);
            statements << fromRdb(k);
        }
    });
}

// --- incoming bank transfers

void Tkv4m1ADM::ReadGelenHavale(TStream &S)
{
    // A bank transfer is a single record without lines, so one full record is enough.
    if (S.Size() <= qint64(sizeof(TGelenHavaleRec)) - 1)
        return;
    S.SetPosition(0);
    const TGelenHavaleRec t = S.ReadRecord<TGelenHavaleRec>();
    PrimColumn prim;
    // Follows the invoices' setting, 0 or 2, and not the collections'. Under any other value prim
    // keeps its default and the exemption is not asked.
    const auto readPrim = [&] {
        if (FPrimType == 0 || FPrimType == 2)
            prim = primColumn(true, t.PERSONELID, t.CARIID);
    };
    ImportRunner(*this).run(documentByStatements(ImportPresets::bankTransfer(t)), readPrim,
                            [&](DocumentStatements &statements) {
    const QString bankCode =
        GetDBValue(QStringLiteral("SELECT BANKAKODU FROM BANKA WHERE IDBANKA = ") + i(t.BANKA), QString()).toString();
    // Takes the highest number among documents starting with B00 and adds 1. Dropping the first
    // two characters of B00000041 leaves 0000041, which is 41, so 42 comes next. COALESCE turns
    // the missing maximum of an empty table into 0, which makes the first number 1.
    const qint64 number =
        GetDBValue(QStringLiteral("SELECT COALESCE((Select MAX(CAST(RIGHT(BELGENO, char_length(BELGENO) - 2) AS "
                                  "INTEGER))  From bankahareketleri where belgeNo Like 'B00%'), 0) + 1 From "
                                  "RDB$Database"),
                   1)
            .toLongLong();
    // Padded to eight digits, so 42 becomes B00000042. This keeps the B00 prefix that the query
    // above searches for when it draws the next number.
    const QString belgeNo = QStringLiteral("B") + zeroPadText(QString::number(number), 8);
    const QString name = salesmanName(t.PERSONELID);
    // The account row names the bank movement by this key, so it has to be known before either
    // insert is built.
    const qint64 b = nextKey(QStringLiteral("BANKAHAREKETLERI_GEN"));
    const QString tarih = qDate(t.TARIH, "TARIH");
    // Kept unquoted because it is used in two ways: quoted alone in the bank movement, and as the
    // tail of a longer text in the account row that is quoted as a whole.
    const QString aciklama = WideArrayToStr(t.ACIKLAMA);

    SqlInsert m(QStringLiteral("BANKAHAREKETLERI"));
    // The money comes into the bank, so the amount stands in BORC here and in ALACAK of the
    // customer's account row. A transfer of 250 gives 250 on opposite sides in the two tables.
    m("IDBANKAHAREKET", i(b))("IDBANKA", i(t.BANKA))("ISLEMTARIH", tarih)("ALACAK", i(0))("BORC", n4(t.TUTAR))(
        "ACIKLAMA", q(aciklama))("OZELKOD1", q(name))("OZELKOD2", q(QString()))("INSUSER", q(QStringLiteral("ADMIN")))(
        "INSDATE", tarih)("EDITUSER", kNull)("EDITDATE", kNull)("IDISLEM", i(10))("IDPARABIRIMI", i(0))(
        "BELGENO", q(belgeNo))("IDFIRMA", i(t.CARIID))("IDCEKSENETHAREKET", i(-1))("DURUMU", q(QStringLiteral("1")))(
        "TAHSILTAKAS", q(QStringLiteral("1")))("VADETARIHI", kNull)("IDKENDIPB", i(0))("KURDEGERI", i(1))(
        "OZELKOD3", q(QString()))("OZELKOD4", q(QString()))("IDKREDIKARTITAHSILAT", i(-1))("OZELKOD5", kNull)(
        "IDYURUYEN", i(0))("YURUYENMALIYET", i(1))("IDKASA", i(1))("IDPLASIYER", i(t.PERSONELID));

    CariHareket c = CariHareket::of(prim.column, prim.value, t.CARIID, belgeNo, t.PERSONELID);
    c.islem = i(10);
    c.alacak = n4(t.TUTAR);
    c.borc = n4(0);
    c.ozelkod1 = q(name);
    c.ozelkod2 = q(QString());
    // With the bank code 01 and the note "rent" this reads "( Havale Giren ) 01\rent". The
    // backslash is one character; it is doubled only in the source.
    c.aciklama = q(QStringLiteral("( Havale Giren ) ") + bankCode + u'\\' + aciklama);
    c.tarih = tarih;
    c.vadeTarihi = tarih;
    c.idBankaHareket = i(b);
    c.ozelkod3 = q(QString());
    c.ozelkod4 = q(QString());
    c.ozelkod5 = q(QStringLiteral("BANKA"));
    // The time of the import, not one taken from the record as in invoices and collections.
    c.saat = qTime(currentTime());
    // Each statement under a name of its own, in the archive and when filed.
    statements.add(m.select(QStringLiteral("From RDB$Database")), StatementCopy::archived(QStringLiteral("_BANKAHAREKET.SQL")))
        .add(c.sql(), StatementCopy::archived(QStringLiteral("_CARIHAREKET.SQL")));
    });
}

// --- warehouse transfers

void Tkv4m1ADM::ReadDepoHareket(TDepoHareketTip, TStream &S)
{
    // A transfer needs its header and at least one line, as an invoice does.
    if (S.Size() <= qint64(sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec)) - 1)
        return;
    S.SetPosition(0);
    const TDepoHareketBaslikRec h = S.ReadRecord<TDepoHareketBaslikRec>();
    // No archive copy and no failure copy. A transfer the ERP refuses is
    // raised: the transport must not take it for sent, or the handheld never
    // sends it again and the stock never moves; sent again once the cause is
    // mended, it is booked, so nothing in "HATA" may book it as well.
    ImportPolicy policy = statementByStatement(ImportPresets::transfer(h));
    ImportPresets::unlogged(policy);
    policy.archiveSuffix.clear();
    // Replaces the FileAndReturn that statementByStatement set, so it has to stay after that call.
    policy.onFailure = ImportPolicy::OnFailure::Raise;
    ImportRunner(*this).run(policy, [&](QStringList &statements) {
    // Drawn once for the document, so that all its rows share one DEPOTRANSFERNO. A transfer that
    // fails uses its number up, because a rollback does not turn a generator back.
    const qint64 number = GetDBValue(QStringLiteral("SELECT GEN_ID(DEPOTRANSFERNO_GEN, 1) FROM rdb$database"), 1).toLongLong();
    const QString tarih = qDate(h.TARIH, "TARIH");
    while (S.Remaining() >= qint64(sizeof(TDepoHareketSatirRec))) {
        const TDepoHareketSatirRec l = S.ReadRecord<TDepoHareketSatirRec>();
        const QString unit = i(l.BIRIMID), stok = i(l.STOKID);
        // The unit's purchase price as a sub-select, used for both BIRIMFIYATI and
        // TAKIPALISFIYATI. The line's own price plays no part in a transfer.
        const QString alis = QStringLiteral("(SELECT ALISFIYATI FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = ") + unit + u')';
        // Each line becomes two stock rows, one for each warehouse. Moving 5 from warehouse 1 to 2
        // writes GIREN 5 for warehouse 2 and CIKAN 5 for warehouse 1, so the total stock stays the
        // same. One row without the other would create or lose goods.
        for (const bool incoming : {true, false}) {
            const int depo = incoming ? h.GIRDEPOID : h.DEPOID;
            // The opposite warehouse is named in the row's text, so a reader of either warehouse's
            // movements sees where the goods came from or went.
            const int other = incoming ? h.DEPOID : h.GIRDEPOID;
            SqlInsert s(QStringLiteral("STOKHAREKET"));
            // The row's key is drawn inside the insert because nothing else here refers to it.
            // Customer and invoice are -1, since a transfer belongs to neither.
            s("IDSTOKHAREKET", QStringLiteral("GEN_ID(STOKHAREKET_GEN, 1)"))("IDFIRMA", i(-1))("IDALISSATIS", i(-1))(
                "IDSTOK", stok)("GIREN", n4(incoming ? l.MIKTAR : 0))("CIKAN", n4(incoming ? 0 : l.MIKTAR))(
                "BIRIM", QStringLiteral("(SELECT BIRIM FROM STOKBIRIMLERI WHERE IDSTOKBIRIMLERI = ") + unit + u')')(
                "BIRIMFIYATI", alis)("IDPARABIRIM", i(0))(
                "ACIKLAMA", QStringLiteral("'( ' || (Select DEPOADI From DEPO WHERE IDDEPO = ") + i(other)
                                + (incoming ? QStringLiteral(") || ' ) Depodan Transfer Gelen Miktar'")
                                            : QStringLiteral(") || ' ) Depoya Transfer Edilen Miktar'")))(
                "KDVDURUMU", i(1))("ISKONTO", n4(l.ISKONTO1))("ISKONTODURUMU", i(1))("KDV", n4(l.KDV));
            // 0 for the receiving row and 1 for the sending one, the values faturaKind gives a
            // purchase and a sale.
            s("ALISSATISDURUMU", i(incoming ? 0 : 1))("INSDATE", kNow)("INSUSER", q(QStringLiteral("ADMIN")))(
                "EDITDATE", kNull)("EDITUSER", kNull)("IDDEPO", i(depo));
            s("DEVIR", kNull)("IDALISSATISURETIM", i(-1))("IDURETIMSTOK", kNull)("IDOTOMATIKURET", i(-1))("TARIH", tarih)(
                "DEPOTRANSFER", i(1));
            s("UPDATETARIH", kNull)("FIRECIKIS", i(0))("IDPLASIYER", i(h.PERSONELID))("PLASIYERYUZDE", i(0))(
                "DEPOTRANSFERNO", i(number))("IDKENDIPB", i(0))("KURDEGERI", i(1))("CAPRAZKUR", i(1));
            s("ISK2", n4(l.ISKONTO2))("ISK3", n4(l.ISKONTO3))("ISK4", n4(l.ISKONTO4))("STOKHAREKET", kNull)(
                "SIPARISDEN", i(0));
            s("IDSATISSIRANO", QStringLiteral("GEN_ID(HIZLISATIS_GEN, 1)"))("IDSIPARSIGIDENGELEN", i(-1))(
                "IDISEMRIFATURADETAY", i(-1));
            // One row each, also for a product with two rows of its main unit
            // name or a unit with two barcodes.
            s("BIRIM2", QStringLiteral("(SELECT FIRST 1 BIRIMI FROM STOKLAR WHERE IDSTOK = ") + stok + u')')(
                "BIRIM2CARPAN", QStringLiteral("(SELECT FIRST 1 CARPANI FROM STOKBIRIMLERI B LEFT OUTER JOIN STOKLAR S ON "
                                               "B.IDSTOK = S.IDSTOK AND BIRIM = S.BIRIMI WHERE S.IDSTOK = ")
                                    + stok + QStringLiteral(" ORDER BY B.IDSTOKBIRIMLERI)"));
            s("INDIRIMYAPILAMAZ", i(0))(
                "BARKODAGIRLIK", QStringLiteral("(Select FIRST 1 BARKOD From STOKBARKOD WHERE IDSTOK = ") + stok
                                     + QStringLiteral(" AND BIRIMI = ") + q(ShortWideArrayToStr(l.BIRIM)) + u')')(
                "IDURETIMEMRI", kNull)("URETIMEMRIMIKTAR", kNull);
            // Columns that invoice lines fill with sales figures or leave NULL. They are named
            // here with NULL so that the row covers them as an invoice line does.
            for (const char *col :
                 {"SUBEHAREKET", "MERKEZEGONDERILDI", "MERKEZEGONDERILDITARIHSAAT", "KDVHARICBIRIMFIYAT",
                  "SATIRISKONTOSUBIRIMISKONTO", "SATIRISKONTOSUSONRASIBIRIMFIYAT", "SATIRISKONTOTOPLAMI",
                  "SATIRISKONTOSONRASITUTAR", "SATIRISKONTOSONRASIKDV", "SATIRISKONTOSUSONRATOPLAM",
                  "BELGEISKONTOSONRASITUTAR", "BELGEISKONTOSONRASIKDV", "DVZBIRIMFIYAT", "DVZKDVHARICBIRIMFIYAT",
                  "DVZSATIRISKONTOSONRASITUTAR", "DVZSATIRISKONTOSONRASIKDV", "DVZBELGEISKONTOSONRASITUTAR",
                  "DVZBELGEISKONTOSONRASIKDV", "DVZSATIRISKONTOTOPLAMI", "DVZSATIRISKONTOSUBIRIMISKONTO",
                  "DVZSATIRISKONTOSUSONRATOPLAM", "DVZSATIRISKONTOSUSONRASIBF", "FIDETSAYIMHAVUZBASLIK", "SATISFIYATI"})
                s(col, kNull);
            s("MASADANEKLENDI", kNull)("KARYUZDESI", kNull)("IDSTOKSATISTANURETIMBASLIK_F", kNull)(
                "STOKSAYIMONCESIMIKTAR", kNull);
            s("TAKIPALISFIYATI", alis)("TAKIPSATISFIYATI", i(0))("IDMASA_F", kNull)("MASANO", kNull)("MASAGROUP", kNull);
            s("IDMASAGROUP", kNull)("IDSTOKSATISTANURETIMHAMMADDEB_F", i(0))("IDSTOKSATISTANURETIM_F", i(0))(
                "CESNI", kNull)("CESNIACIKLAMA", kNull)("IDSTOKHAREKET_F_CESNI", i(0))("SIRANO", i(0))(
                "IDIKRAMIYAPAN", i(0))("IKRAM", i(0));
            statements << fromRdb(s);
        }
    }
    });
}

// Tells whether the ERP already holds a document, by operation kind, date and time. Tarih must
// carry both parts, as one is compared with TARIH and the other with SAAT. Salesman, customer,
// amount and number are used in the order branch alone.
bool Tkv4m1ADM::checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                                  const QString &BelgeNo)
{
    QString condition;
    switch (modul) {
    // ReadCariIslem writes 1 for its direct lines, 8 for cheques and 9 for notes, and falls back
    // to 2 for a card whose bank has no operation.
    case 1: condition = QStringLiteral(" IN (1, 2, 8, 9)"); break;
    case 9:
        // The end of day names a collection by its module 9. Its account
        // rows carry the cash, cheque and note kinds, or the card operation
        // of the bank that took the card.
        condition = QStringLiteral(" IN (1, 2, 8, 9) OR CH.IDISLEM IN (SELECT IDISLEM FROM ISLEMKAYIT WHERE "
                                   "BANKAKREDIKARTI = 1)");
        break;
    case 12:
    case 15:
    // Sales, purchase returns and sales delivery notes: the kinds to which faturaKind gives
    // operation 4.
    case 72: condition = QStringLiteral(" = 4"); break;
    case 13:
    case 14:
    // The kinds that write operation 5, purchases and sales returns among them. A change to islem
    // in faturaKind must be repeated here, or booked documents would be reported as missing.
    case 73: condition = QStringLiteral(" = 5"); break;
    case 43:
    case 44:
        // Orders are never written to the ERP: the duplicate log is their
        // only trace, and the end of day would otherwise call every order
        // missing, every day.
        return checkKVDataExist(modul, personel, Cari, Tarih, Tutar, BelgeNo, false,
                                QStringLiteral("yyyy-mm-dd hh:nn:ss:zzz"), true);
    // A module without a rule is reported as not present, without asking the database.
    default: return false;
    }
    // The condition for module 9 contains an OR, and AND binds tighter in SQL. Without the
    // brackets the date and time would restrict the card part alone, and one cash row of any day
    // would make every collection look booked.
    if (modul == 9)
        condition = QStringLiteral(" (CH.IDISLEM") + condition + u')';
    else
        condition = QStringLiteral(" CH.IDISLEM") + condition;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM CARIHAREKETLER CH \r\n WHERE \r\n") + condition
                        + QStringLiteral("\r\n") + QStringLiteral(" AND CH.TARIH = ") + qDate(Tarih, "TARIH")
                        + QStringLiteral(" AND CH.SAAT = ") + qTime(Tarih, "TARIH");
    // A count is enough because the caller needs a yes or no; several matching rows, as a
    // collection of two cheques writes, still mean one booked document.
    return GetDBValue(sql, 0).toLongLong() > 0;
}
