// Document imports of the Codes connector: invoices, waybills and orders,
// warehouse transfers (also from staff requests) and collections. Each builds
// one T-SQL script that runs as one transaction.
#include "kvCodesDM.h"

#include "CodesTables.h"
#include "ErrorFile.h"
#include "FileResolver.h"
#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"
#include "StaffRequest.h"

namespace {
// The shortest stream that can hold a document: one header record plus one line record. Each
// import compares the stream's size with its own minimum and returns without a word when the
// stream is shorter.
constexpr qint64 kFaturaMinimum = sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec);
constexpr qint64 kDepoHareketMinimum = sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec);
constexpr qint64 kCariIslemMinimum = sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec);
// Written to BelgeTipi for every transfer, whatever kind the handheld sent. BelgeTipiOf does not
// return it, since transfers never pass through that mapping.
constexpr int kBelgeTipiDepoHareket = 41;
// Serves twice in a collection: as BelgeTipi of the OdemeBaslik row and as the Tip under which its
// special codes are looked up and created.
constexpr int kBelgeTipiTahsilat = 101;

// The helpers here return SQL text, not values, so their results can be joined straight into a
// statement or handed to SqlInsert.
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}
QString amount(double v)
{
    return SqlLiteral::number(v, 4);
}
// The day is checked before it becomes SQL text; `what` carries the name of the record field it
// came from. Scripts using these dates begin with Set DateFormat DMY, and that line has to stay
// ahead of them.
QString date(TDateTime v, const char *what)
{
    return ImportSql::checkedDay(v, QString::fromLatin1(what));
}

// The FaturaBaslik row shared by invoices and transfers; the caller adds
// the document's own values in between.
struct BaslikValues {
    // Every member holds a finished SQL expression: a literal, a variable such as @OK1 or a plain
    // 0. Texts must therefore be quoted by the caller before they are put here, because
    // faturaBaslik passes them on unchanged.
    QString tarih, cariId, belgeTipi, belgeNo, aciklama, iskonto1, iskonto2, ozelKod1, ozelKod2;
};

// The editions' columns are all named here: the catalogue leaves out what
// the firm database's edition does not have.
SqlInsert faturaBaslik(bool market, const BaslikValues &v)
{
    const QString empty = SqlLiteral::text(SqlDialect::MSSQL, QString());
    SqlInsert r(CodesTables::table("FaturaBaslik"), CodesTables::edition(market));
    // The row refers to @KasaId, @SubeId and @KullaniciId, so a script must declare and set all
    // three before the lines built from it.
    r.add(QStringLiteral("EntegrasyonId"), QStringLiteral("0"))
        .add(QStringLiteral("BesiId"), QStringLiteral("0"))
        .add(QStringLiteral("Agirlik"), QStringLiteral("0"))
        .add(QStringLiteral("KdvIskontosu"), QStringLiteral("0"))
        .add(QStringLiteral("Durum"), QStringLiteral("0"))
        .add(QStringLiteral("KasaId"), QStringLiteral("@KasaId"))
        .add(QStringLiteral("KDVDahil"), QStringLiteral("0"))
        .add(QStringLiteral("SubeId"), QStringLiteral("@SubeId"))
        .add(QStringLiteral("Kur"), QStringLiteral("1"))
        .add(QStringLiteral("PB"), SqlLiteral::text(SqlDialect::MSSQL, QStringLiteral("TL")))
        .add(QStringLiteral("KullaniciId"), QStringLiteral("@KullaniciId"))
        .add(QStringLiteral("AlinanPara"), QStringLiteral("0"))
        .add(QStringLiteral("OlusturmaTarihi"), QStringLiteral("GetDate()"))
        .add(QStringLiteral("Vade"), QStringLiteral("GetDate()"))
        .add(QStringLiteral("Tarih"), v.tarih)
        .add(QStringLiteral("CariId"), v.cariId)
        .add(QStringLiteral("BelgeTipi"), v.belgeTipi)
        .add(QStringLiteral("BelgeNo"), v.belgeNo)
        .add(QStringLiteral("Aciklama"), v.aciklama)
        .add(QStringLiteral("Iskonto1"), v.iskonto1)
        .add(QStringLiteral("Iskonto2"), v.iskonto2)
        .add(QStringLiteral("OzelKod1"), v.ozelKod1)
        .add(QStringLiteral("OzelKod2"), v.ozelKod2)
        .add(QStringLiteral("OzelKod3"), QStringLiteral("0"))
        .add(QStringLiteral("Aciklama2"), empty)
        .add(QStringLiteral("SonBelgeDurum"), QStringLiteral("0"))
        .add(QStringLiteral("OnaylayanKullaniciId"), QStringLiteral("@KullaniciId"))
        .add(QStringLiteral("Mustahsil_BagkurOrani"), QStringLiteral("0"))
        .add(QStringLiteral("TeslimatAdresi"), empty)
        .add(QStringLiteral("SonKullaniciId"), QStringLiteral("@KullaniciId"))
        .add(QStringLiteral("SevkCariId"), QStringLiteral("0"))
        .add(QStringLiteral("AnakayitId"), QStringLiteral("0"))
        .add(QStringLiteral("Tevkifat_Pay"), QStringLiteral("0"))
        .add(QStringLiteral("Tevkifat_Payda"), QStringLiteral("1"))
        .add(QStringLiteral("Mustahsil_BorsaOrani"), QStringLiteral("0"))
        .add(QStringLiteral("Mustahsil_StopajOrani"), QStringLiteral("0"))
        .add(QStringLiteral("Mustahsil_MeraOrani"), QStringLiteral("0"))
        .add(QStringLiteral("Mustahsil_SSDFOrani"), QStringLiteral("0"));
    return r;
}

// One FaturaHareket row up to Aciklama, common to invoice and transfer lines.
struct HareketValues {
    // SQL expressions again, which is what lets a transfer give a subquery as price or VAT where
    // an invoice gives a number. birimId and stokId are also embedded in subqueries below, so they
    // must be valid inside a WHERE clause.
    QString birimId, stokId, fiyat, miktar, kdv, iskonto[4], opsiyon;
};

// Adds to the row that is current in `r` and does not close it. The caller starts each further row
// with nextRow before the call and appends its own remaining columns after it.
void faturaHareket(SqlInsert &r, const HareketValues &v)
{
    // The barcode id and the product name are not taken from the handheld: the server reads them
    // from Birimler and Stoklar when the script runs. An id without a row there yields NULL.
    r.add(QStringLiteral("BaslikId"), QStringLiteral("@BaslikID"))
        .add(QStringLiteral("BirimId"), v.birimId)
        .add(QStringLiteral("BarkodId"), QStringLiteral("(Select BarkodId From Birimler Where Id = ") + v.birimId + u')')
        .add(QStringLiteral("StokAdi"), QStringLiteral("(Select StokAdi From Stoklar Where Id = ") + v.stokId + u')')
        .add(QStringLiteral("Fiyat"), v.fiyat)
        .add(QStringLiteral("ParaBirimi"), SqlLiteral::text(SqlDialect::MSSQL, QStringLiteral("TL")))
        .add(QStringLiteral("Kur"), QStringLiteral("1"))
        .add(QStringLiteral("Miktar"), v.miktar)
        .add(QStringLiteral("KDV"), v.kdv);
    // Index 0 fills Iskonto1 and index 3 fills Iskonto4.
    for (int i = 0; i < 4; ++i)
        r.add(QStringLiteral("Iskonto%1").arg(i + 1), v.iskonto[i]);
    r.add(QStringLiteral("Opsiyon"), v.opsiyon)
        .add(QStringLiteral("Durum"), QStringLiteral("0"))
        .add(QStringLiteral("Termin"), QStringLiteral("NULL"))
        .add(QStringLiteral("Personel"), QStringLiteral("@KullaniciId"))
        .add(QStringLiteral("TransferMiktari"), QStringLiteral("0"))
        .add(QStringLiteral("SevkDeposu"), QStringLiteral("@SubeId"))
        .add(QStringLiteral("Prim"), QStringLiteral("0"))
        .add(QStringLiteral("SatisSekli"), QStringLiteral("0"))
        .add(QStringLiteral("ProtokolId"), QStringLiteral("0"))
        .add(QStringLiteral("SeriMalId"), QStringLiteral("0"))
        .add(QStringLiteral("Aciklama"), SqlLiteral::text(SqlDialect::MSSQL, QString()));
}

// The lines after the header: attached to the header this script inserted.
const QString kBaslikIdentity = QStringLiteral("Set @BaslikID = SCOPE_IDENTITY()");
} // namespace

// The result is used in three places of an invoice import: the BelgeTipi column, the Tip of its
// special codes and the module in the duplicate log. A sale, ftSatis, is 23 in all of them, so
// changing a number here also detaches documents from codes and log rows already stored.
int TkvCodesDataMod::BelgeTipiOf(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return 22;
    case ftSatis: return 23;
    case ftAlisIade: return 28;
    case ftSatisIade: return 29;
    case ftAlisIrsaliye: return 32;
    case ftSatisIrsaliye: return 33;
    case ftAlinanSiparis: return 26;
    case ftVerilenSiparis: return 27;
    default: return 0;
    }
}

// Returns script lines that leave the id of a special code in @OK1 or @OK2, which the script must
// have declared. The block may insert a row, so it has to stand before the header insert: between
// that insert and the reading of SCOPE_IDENTITY it would change the identity read.
QStringList TkvCodesDataMod::ozelKodBlock(int kodNo, int kind, const QString &code, bool kindWithBlank) const
{
    const QString var = QStringLiteral("@OK%1").arg(kodNo);
    // A blank code means no special code: the variable becomes 0 and OzelKodlar is neither
    // searched nor extended.
    if (code.trimmed().isEmpty())
        return {QStringLiteral("Set ") + var + QStringLiteral(" = 0")};
    // The code is joined on after the arg calls, so a percent sign inside it is not taken for a
    // placeholder. As a scalar subquery the lookup counts on at most one row per KodNo, Tip and
    // Kod; SQL Server stops on a second.
    const QString lookup = QStringLiteral("(Select Id From OzelKodlar Where KodNo = %1 And  Tip = %2 And  Kod = ")
                               .arg(kodNo)
                               .arg(kind)
                           + text(code) + u')';
    // -1 stands for "not found" and triggers the insert, after which the same lookup fetches the
    // new id. For kodNo 1, kind 23 and an unknown code, the script inserts (0, 1, 23, code) and
    // reads its Id back; should that find nothing, the variable ends as 0. kindWithBlank only adds
    // a space to the SQL text, with no effect on the values.
    return {QStringLiteral("Set ") + var + QStringLiteral(" = ISNULL(") + lookup + QStringLiteral(", -1)"),
            QStringLiteral("if ") + var + QStringLiteral(" = -1"),
            QStringLiteral("Begin"),
            QStringLiteral("  Insert Into OzelKodlar(Durum, KodNo, Tip, Kod) Values(0, %1, %2%3,")
                    .arg(kodNo)
                    .arg(kindWithBlank ? QStringLiteral(" ") : QString())
                    .arg(kind)
                + text(code) + u')',
            QStringLiteral("  Set ") + var + QStringLiteral(" = ISNULL(") + lookup + QStringLiteral(", 0)"),
            QStringLiteral("End")};
}

// --- invoices, waybills and orders

void TkvCodesDataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    if (S.Size() < kFaturaMinimum)
        return;
    // A kind without a Codes document is not turned away here. The 0 travels into the policy, and
    // the callback throws on it, so that the refusal happens within the runner.
    const int belgeTipi = BelgeTipiOf(tip);
    // The header is read ahead because the policy is made from it before the document as a whole
    // is read in the callback.
    S.SetPosition(0);
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();

    // The Codes kind is the invoice's module in the duplicate log, which is
    // asked whatever CHECKBELGE says; the script runs here, never through
    // the transport's handler. A refused invoice is filed and keeps its log
    // row: sent again, it is set aside.
    ImportPolicy policy = ImportPresets::invoice(belgeTipi, head);
    policy.checkedWhateverCheckBelge = true;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    policy.logRowOutlivesRefusal = true;
    policy.toExecuteHandler = false;

    ImportRunner runner(*this);
    // The callback only builds the script, in `lines`; it inserts nothing itself. Whatever it
    // throws, such as a date that fails its check, comes up before the script is complete.
    runner.run(S, policy, [&](QStringList &lines) {
        if (belgeTipi == 0)
            throw KvConfigError(QStringLiteral("Codes'ta bu belge türünün karşılığı yok (tür %1); belge aktarılmadı")
                                    .arg(int(tip)));
        const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
        if (!doc)
            return;
        const TFaturaBaslikRec &h = doc->header;
        QString ozelKod1 = WideArrayToStr(h.OZELKOD1);
        // Without a first special code, the code of the staff member's branch takes its place. It
        // is queried now, while the script is being built, because ozelKodBlock needs the text
        // itself. If the query also gives an empty text, @OK1 becomes 0.
        if (ozelKod1.isEmpty())
            ozelKod1 = GetDBValue(QStringLiteral("Select S.Kodu AS SUBE from Personel P LEFT OUTER JOIN  "
                                                 "VTMASTER.dbo.Subeler S ON S.ID = P.SubeId WHERE P.Id = ")
                                      + integer(h.PERSONELID),
                                  QString())
                           .toString();

        // The order matters: the cash desk is the default one of the user, so @KullaniciId must be
        // set before @KasaId. The user belongs to the staff member on the document, and the
        // document's warehouse number goes into @SubeId.
        lines << QStringLiteral("Set DateFormat DMY")
              << QStringLiteral("DECLARE @KasaId Int, @SubeId Int, @KullaniciId Int, @OK1 Int, @OK2 Int, @BaslikID Int")
              << QStringLiteral("Set @KullaniciId = (Select PersonelKullaniciId From Personel Where Id = ")
                     + integer(h.PERSONELID) + u')'
              << QStringLiteral("Set @SubeId = ") + integer(h.DEPOID)
              << QStringLiteral("Set @KasaId = (Select VarsayilanKasaId From vtmaster.dbo.Kullanicilar Where Id = "
                                "@KullaniciId)");
        // Both codes are kept per document kind: the same text used on a purchase (22) and on a
        // sale (23) gives two rows in OzelKodlar. The blocks come before the header, which stores
        // @OK1 and @OK2.
        lines << ozelKodBlock(1, belgeTipi, ozelKod1) << ozelKodBlock(2, belgeTipi, WideArrayToStr(h.OZELKOD2));
        BaslikValues b;
        b.tarih = date(h.TARIH, "TARIH");
        b.cariId = integer(h.CARIID);
        b.belgeTipi = integer(belgeTipi);
        b.belgeNo = text(WideArrayToStr(h.BELGENO));
        b.aciklama = text(WideArrayToStr(h.ACIKLAMA));
        b.iskonto1 = amount(h.ALTISKONTO1Y);
        b.iskonto2 = amount(h.ALTISKONTO2Y);
        b.ozelKod1 = QStringLiteral("@OK1");
        b.ozelKod2 = QStringLiteral("@OK2");
        // The identity is read directly after the header insert, because SCOPE_IDENTITY gives the
        // last one made in the script. @BaslikID then ties every line below to this header.
        lines << faturaBaslik(FMarket, b).selectLines() << kBaslikIdentity;

        // All lines are gathered in one SqlInsert and written out together after the loop.
        SqlInsert rows(CodesTables::table("FaturaHareket"), CodesTables::edition(FMarket));
        for (const TFaturaSatirRec &l : doc->lines) {
            // A new row is opened only between lines; doing it before the first would leave an
            // empty row at the top.
            if (!rows.isEmpty())
                rows.nextRow();
            HareketValues v;
            v.birimId = integer(l.BIRIMID);
            v.stokId = integer(l.STOKID);
            // An invoice keeps the price, VAT and discounts the handheld sent, unlike a transfer,
            // which takes price and VAT from the product tables.
            v.fiyat = amount(l.FIYATI);
            v.miktar = amount(l.MIKTARI);
            v.kdv = integer(l.KDV);
            v.iskonto[0] = amount(l.ISKONTO1);
            v.iskonto[1] = amount(l.ISKONTO2);
            v.iskonto[2] = amount(l.ISKONTO3);
            v.iskonto[3] = amount(l.ISKONTO4);
            v.opsiyon = QStringLiteral("0");
            faturaHareket(rows, v);
            for (const char *c : {"KayitliEnvanter", "OnaylayanKullaniciId", "BesiId", "ParcaId", "SatisMiktari",
                                  "PromosyonTipi", "RusumOrani", "EkVergi", "Bandrol"})
                rows.add(QString::fromLatin1(c), QStringLiteral("0"));
            rows.add(QStringLiteral("SonkullaniciId"), QStringLiteral("@KullaniciId"));
            for (const char *c : {"AnaHareketId", "EskiId", "Olcu", "LotNo"})
                rows.add(QString::fromLatin1(c), QStringLiteral("0"));
        }
        lines << rows.selectLines();
    });
}

// --- warehouse transfers

void TkvCodesDataMod::ReadDepoHareket(TDepoHareketTip tip, TStream &S)
{
    importDepoHareket(tip, S, false);
}

// The transfer kind is left unnamed because it has no influence: each transfer is stored as
// document kind 41. Handheld transfers and staff requests share this path and differ only in the
// policy.
void TkvCodesDataMod::importDepoHareket(TDepoHareketTip, TStream &S, bool staffRequest)
{
    if (S.Size() < kDepoHareketMinimum)
        return;
    // Read whole before anything is built: a broken stream imports nothing.
    const std::optional<TDepoHareketDocument> doc = ReadDepoHareketDocument(S);
    if (!doc)
        return;
    const TDepoHareketBaslikRec &h = doc->header;

    // The calls build on each other: the general preset first, then the changes for all Codes
    // transfers, and the staff request preset last so that its settings win. Failures are raised
    // rather than filed as for invoices, so a caller that marks a request as sent does not get
    // that far.
    ImportPolicy policy = ImportPresets::transfer(h);
    ImportPresets::unlogged(policy);
    policy.archiveSuffix.clear();
    policy.onFailure = ImportPolicy::OnFailure::Raise;
    if (staffRequest)
        ImportPresets::staffRequest(policy);

    ImportRunner runner(*this);
    runner.run(S, policy, [&](QStringList &lines) {
        // The user comes from the connector's settings here, not from a staff member as in
        // invoices, and it again decides the cash desk. @SubeId is the warehouse the goods leave;
        // the receiving one goes into the header below.
        lines << QStringLiteral("Set DateFormat DMY")
              << QStringLiteral("DECLARE @KasaId Int, @SubeId Int, @KullaniciId Int, @BaslikID Int")
              << QStringLiteral("Set @KullaniciId = ") + FCodesUser
              << QStringLiteral("Set @SubeId = ") + integer(h.DEPOID)
              << QStringLiteral("Set @KasaId = (Select VarsayilanKasaId From vtmaster.dbo.Kullanicilar Where Id = "
                                "@KullaniciId)");
        BaslikValues b;
        b.tarih = date(h.TARIH, "TARIH");
        // Codes keeps the receiving warehouse of a transfer in CariId.
        b.cariId = integer(h.GIRDEPOID);
        b.belgeTipi = integer(kBelgeTipiDepoHareket);
        b.belgeNo = text(WideArrayToStr(h.BELGENO));
        b.aciklama = text(QString());
        // Transfers carry no discounts or special codes. The script declares no @OK variables, so
        // the header must get plain zeros in their place.
        b.iskonto1 = b.iskonto2 = b.ozelKod1 = b.ozelKod2 = QStringLiteral("0");
        lines << faturaBaslik(FMarket, b).selectLines() << kBaslikIdentity;

        SqlInsert rows(CodesTables::table("FaturaHareket"), CodesTables::edition(FMarket));
        for (const TDepoHareketSatirRec &l : doc->lines) {
            if (!rows.isEmpty())
                rows.nextRow();
            HareketValues v;
            v.birimId = integer(l.BIRIMID);
            v.stokId = integer(l.STOKID);
            // The server fills in the unit's Fiyat1 when the script runs, so the transfer is
            // valued at the price of that moment.
            v.fiyat = QStringLiteral("(Select Fiyat1 From Birimler Where Id = ") + v.birimId + u')';
            v.miktar = amount(l.MIKTAR);
            // The VAT rate is found through the unit's VAT group. The outer join keeps the unit's
            // row when it has no matching group, and the rate is then NULL.
            v.kdv = QStringLiteral("(SELECT K.Orani From Birimler B LEFT OUTER JOIN KDVGruplari K On B.KDVGrubu = "
                                   "K.Id  Where B.Id = ")
                    + v.birimId + u')';
            for (QString &i : v.iskonto)
                i = QStringLiteral("0");
            v.opsiyon = QStringLiteral("0");
            faturaHareket(rows, v);
            // Close to the invoice's list but not the same: RusumOrani is not set for transfers,
            // while TaksitSayisi, secili, Yazdirildi and YazdirmaTarihi are added below. A column
            // meant for both kinds of line belongs in faturaHareket.
            for (const char *c : {"KayitliEnvanter", "OnaylayanKullaniciId", "BesiId", "ParcaId", "SatisMiktari",
                                  "PromosyonTipi", "EkVergi", "Bandrol"})
                rows.add(QString::fromLatin1(c), QStringLiteral("0"));
            rows.add(QStringLiteral("SonkullaniciId"), QStringLiteral("@KullaniciId"));
            for (const char *c : {"AnaHareketId", "EskiId", "Olcu", "LotNo", "TaksitSayisi", "secili", "Yazdirildi"})
                rows.add(QString::fromLatin1(c), QStringLiteral("0"));
            rows.add(QStringLiteral("YazdirmaTarihi"), QStringLiteral("null"));
        }
        lines << rows.selectLines();
    });
}

// --- collections

void TkvCodesDataMod::ReadCariIslem(int, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < kCariIslemMinimum)
        return;
    const TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Written as a negation so that a total that is not a number is dropped along with zero and
    // negative ones; `TUTAR <= 0` would let it through.
    if (!(head.TUTAR > 0))
        return;

    // The collection import does not pass a refusal of its script on (a
    // stream it cannot read is raised, with nothing filed); a refused one keeps
    // its log row, so that it is set aside when it comes again, whatever
    // CHECKBELGE says, as an invoice is.
    // The script runs here, never through the transport's handler.
    ImportPolicy policy = ImportPresets::collection(head);
    policy.checkedWhateverCheckBelge = true;
    policy.toExecuteHandler = false;
    policy.logRowOutlivesRefusal = true;
    ImportRunner(*this).runCollection(S, policy, [&](QStringList &out) {
        const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
        if (!doc)
            return;
        const TCariIslemBaslikRec &h = doc->header;
        // One date for several uses: the header, the due date of cash lines and the transaction
        // date of cards. Cheques and notes bring their own due dates.
        const QString headerDate = date(h.TARIH, "TARIH");
        // Appends one OdemeHareket row. `kind` is 1 for cash, 2 for a card, 3 for a cheque and 4
        // for a note; `belgeId` and `vade` are SQL expressions, mostly variables set just before
        // the call.
        const auto payment = [&](int kind, const QString &belgeId, const QString &vade, const QString &tutar) {
            SqlInsert r(CodesTables::table("OdemeHareket"), CodesTables::edition(FMarket));
            r.add(QStringLiteral("Durum"), QStringLiteral("0"))
                .add(QStringLiteral("BaslikId"), QStringLiteral("@BaslikID"))
                .add(QStringLiteral("OdemeTipi"), integer(kind))
                .add(QStringLiteral("BelgeId"), belgeId)
                .add(QStringLiteral("Vade"), vade)
                .add(QStringLiteral("ParaBirimi"), text(QStringLiteral("TL")))
                .add(QStringLiteral("Kur"), QStringLiteral("1"))
                .add(QStringLiteral("Tutar"), tutar)
                .add(QStringLiteral("Aciklama"), text(QString()))
                .add(QStringLiteral("Komisyon"), QStringLiteral("0"))
                .add(QStringLiteral("IslemTipi"), QStringLiteral("0"))
                .add(QStringLiteral("Yansima"), QStringLiteral("0"))
                .add(QStringLiteral("VcKur"), QStringLiteral("1"));
            // Written out at once instead of being gathered like invoice lines, because @BelgeID
            // and @Vade hold the values of the current payment only until the next one overwrites
            // them.
            out << r.selectLines();
        };
        // Only the variable's name goes through arg; the value is joined on afterwards, so percent
        // signs in names or addresses stay as they are.
        const auto set = [&](const char *var, const QString &value) {
            out << QStringLiteral("Set %1 = ").arg(QLatin1String(var)) + value;
        };

        // @OK1 first serves as a scratch number: with 57 as the highest Id in OdemeBaslik the
        // document number is B-58, and with an empty table B-1. @BelgeNo must be formed before the
        // special-code block, which gives @OK1 its lasting meaning.
        out << QStringLiteral("Set DateFormat DMY")
            << QStringLiteral("DECLARE @OK1 INT, @OK2 INT, @BelgeID INT, @Kod VARCHAR(16),")
            << QStringLiteral("  @KasaId Int, @SubeId Int, @KullaniciId Int, @BaslikID Int, @BelgeNo nVarChar(30),")
            << QStringLiteral("  @BankaID Int, @Adi VarChar(64), @Sube VarChar(64), @HesapNo VarChar(64), "
                              "@KesideEden VarChar(64),")
            << QStringLiteral("  @KesideYeri VarChar(64), @KesideTarihi DateTime, @Vade DateTime, @AnlasmaId Int")
            << QStringLiteral("Set @KullaniciId = (Select PersonelKullaniciId From Personel Where Id = ")
                   + integer(h.PERSONELID) + u')'
            << QStringLiteral("Set @KasaId = ") + integer(h.KASAID)
            << QStringLiteral("Set @OK1 = ISNULL((Select Max(Id) From OdemeBaslik), 0) + 1")
            << QStringLiteral("Set @BelgeNo = 'B-' + Cast(@OK1 As nVarChar(28))");
        out << ozelKodBlock(1, kBelgeTipiTahsilat, WideArrayToStr(h.OZELKOD1), true)
            << ozelKodBlock(2, kBelgeTipiTahsilat, WideArrayToStr(h.OZELKOD2), true);
        // The header has to be inserted before the payments: cheques, notes and cards reuse
        // @BelgeNo for their own numbers.
        SqlInsert baslik(CodesTables::table("OdemeBaslik"), CodesTables::edition(FMarket));
        baslik.add(QStringLiteral("BelgeNo"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("Tarih"), headerDate)
            .add(QStringLiteral("CariId"), integer(h.CARIID))
            .add(QStringLiteral("Durum"), QStringLiteral("0"))
            .add(QStringLiteral("KasaId"), QStringLiteral("@KasaId"))
            .add(QStringLiteral("KullaniciId"), QStringLiteral("@KullaniciId"))
            .add(QStringLiteral("BelgeTipi"), integer(kBelgeTipiTahsilat))
            .add(QStringLiteral("Kur"), QStringLiteral("1"))
            .add(QStringLiteral("OzelKod1"), QStringLiteral("@OK1"))
            .add(QStringLiteral("OzelKod2"), QStringLiteral("@OK2"))
            .add(QStringLiteral("OlusturmaTarihi"), QStringLiteral("GetDate()"))
            .add(QStringLiteral("Aciklama"), text(QString()))
            .add(QStringLiteral("FaturaId"), QStringLiteral("0"));
        // Kept in a variable because the inserts into Cekler, Senetler, Visalar and OdemeHareket
        // each move SCOPE_IDENTITY on.
        out << baslik.selectLines() << QStringLiteral("Set @BaslikID = SCOPE_IDENTITY()");

        // Only cash is taken from the lines; the other payments come from their own lists below.
        // Cash has no document row, hence the BelgeId of 0.
        for (const TCariIslemSatirRec &l : doc->lines)
            if (l.lineKind == int(CollectionLineKind::Cash))
                payment(1, QStringLiteral("0"), headerDate, amount(l.TUTAR));

        // An unknown bank is created with the next code: if the highest counted one is 0000000041,
        // @BankaID becomes 42 and @Kod is padded with eight zeros to 0000000042. Until the insert
        // @BankaID holds that code number, afterwards the new row's id. Setting it from a subquery
        // gives NULL when no bank matches, so the previous cheque's bank does not carry over.
        for (const TCekRec &c : doc->cheques) {
            set("@Adi", text(WideArrayToStr(c.BANKA)));
            set("@Sube", text(WideArrayToStr(c.SUBE)));
            set("@HesapNo", text(WideArrayToStr(c.HESAPNO)));
            set("@BelgeNo", text(WideArrayToStr(c.BELGENO)));
            set("@KesideEden", text(WideArrayToStr(c.KESIDEEDEN)));
            set("@KesideYeri", text(WideArrayToStr(c.KESIDEYERI)));
            set("@KesideTarihi", QStringLiteral("CAST(") + date(c.KESIDETARIHI, "KESIDETARIHI")
                                     + QStringLiteral(" AS DATETIME)"));
            set("@Vade", QStringLiteral("CAST(") + date(c.VADE, "VADE") + QStringLiteral(" AS DATETIME)"));
            // A new bank's name is kept cut to 20 characters: it is found
            // again by those 20 when the full name is not there.
            out << QStringLiteral("Set @BankaID = ISNULL((Select TOP 1 ID From vtmaster.dbo.Bankalar Where Adi = "
                                  "@Adi), (Select TOP 1 ID From vtmaster.dbo.Bankalar Where Adi = "
                                  "Convert(VarChar(20), @Adi)))")
                << QStringLiteral("if @BankaID Is Null")
                << QStringLiteral("BEGIN")
                // Only all-digit codes count: a code with letters would stop the conversion.
                << QStringLiteral("  Set @BankaID = IsNull((Select MAX(CASE WHEN Kodu Not Like '%[^0-9]%' And "
                                  "LEN(Kodu) Between 1 And 18 THEN Convert(BigInt, Kodu) END) From "
                                  "vtmaster.dbo.Bankalar Where Kodu Like '0%'), 0) + 1")
                << QStringLiteral("  Set @Kod = REPLICATE('0', 10 - DATALENGTH(CAST(@BankaID As VarChar))) + "
                                  "CAST(@BankaID As VarChar)")
                << QStringLiteral("  INSERT INTO vtmaster.dbo.Bankalar(Kodu, Adi) VALUES(Convert(VarChar(10), "
                                  "@Kod), Convert(VarChar(20), @Adi))")
                << QStringLiteral("  Set @BankaID = SCOPE_IDENTITY()")
                << QStringLiteral("END")
                << QStringLiteral("INSERT INTO Cekler(BankaId, Sube, HesapNumarasi, BelgeNo, KesideEden, "
                                  "KesideYeri, KesideTarihi)")
                << QStringLiteral("VALUES(@BankaID, @Sube, @HesapNo, @BelgeNo, @KesideEden, @KesideYeri, "
                                  "@KesideTarihi)")
                << QStringLiteral("Set @BelgeID = SCOPE_IDENTITY()");
            // Must follow the cheque's own insert, which has just put its id into @BelgeID.
            payment(3, QStringLiteral("@BelgeID"), QStringLiteral("@Vade"), amount(c.TUTARI));
        }

        // Notes reuse the cheque variables with other contents: @Adi holds the tax office, @Sube
        // the tax number and @HesapNo both address lines joined by a carriage return. Each of
        // these is assigned again for every note, so nothing of an earlier cheque remains.
        for (const TSenetRec &n : doc->notes) {
            set("@BelgeNo", text(WideArrayToStr(n.BELGENO)));
            set("@KesideEden", text(WideArrayToStr(n.KESIDEEDEN)));
            set("@KesideYeri", text(WideArrayToStr(n.KESIDEYERI)));
            set("@KesideTarihi", QStringLiteral("CAST(") + date(n.KESIDETARIHI, "KESIDETARIHI")
                                     + QStringLiteral(" AS DATETIME)"));
            set("@Adi", text(WideArrayToStr(n.VERGIDAIRESI)));
            set("@Sube", text(WideArrayToStr(n.VERGINOSU)));
            set("@HesapNo", text(WideArrayToStr(n.ADRES1)) + QStringLiteral(" + Char(13) + ")
                                + text(WideArrayToStr(n.ADRES2)));
            set("@Vade", QStringLiteral("CAST(") + date(n.VADE, "VADE") + QStringLiteral(" AS DATETIME)"));
            out << QStringLiteral("INSERT INTO Senetler(BelgeNo, KesideEden, KesideYeri, KesideTarihi, "
                                  "VergiDairesi, VergiNumarasi, Adres)")
                << QStringLiteral("VALUES(@BelgeNo, @KesideEden, @KesideYeri, @KesideTarihi, @Adi, @Sube, @HesapNo)")
                << QStringLiteral("Set @BelgeID = SCOPE_IDENTITY()");
            payment(4, QStringLiteral("@BelgeID"), QStringLiteral("@Vade"), amount(n.TUTARI));
        }

        // The card agreement is found by the card's name together with the description of the
        // bank's POS terminal; with no match, agreement 1 is used. Here @Adi carries the card
        // number and @Sube the approval code.
        for (const TVisaTahsilatRec &v : doc->cards) {
            // A T-SQL comment inside the script itself. It runs to the end of its line, so the
            // script's entries must stay separated by line breaks, or the statements after it
            // would be commented out too.
            out << QStringLiteral("-- Kart Anlaşma Nosu");
            set("@AnlasmaId",
                QStringLiteral("ISNULL((Select A.Id from KartAnlasmaHareket H Left Outer Join KartAnlasmaBaslik A "
                               "On A.Id = H.BaslikId Left Outer Join vtmaster.dbo.BankaPoslari P On A.BankaPosId = "
                               "P.Id Where H.Aciklama = ")
                    + text(WideArrayToStr(v.KARTADI)) + QStringLiteral(" And P.Aciklama = ")
                    + text(WideArrayToStr(v.BANKAKODU)) + QStringLiteral("), 1)"));
            set("@Adi", text(WideArrayToStr(v.KARTNOSU)));
            set("@Sube", text(WideArrayToStr(v.ONAYKODU)));
            set("@BelgeNo", text(WideArrayToStr(v.BELGENO)));
            set("@Vade", headerDate);
            // The statement is put together from pieces: seven columns for both editions and two
            // more for the market one. Columns and values are extended under the same FMarket
            // test, and a new column needs its value at the same position.
            out << QStringLiteral("INSERT INTO Visalar(BelgeNo, IslemTarihi, KartNumarasi, OnayKodu, "
                                  "KartAnlasmaId, IslemTipi, AktarimNo");
            if (FMarket)
                out << QStringLiteral("  , EntegrasyonId, Aciklama");
            out << QStringLiteral(")") << QStringLiteral("VALUES(@BelgeNo, @Vade, @Adi, @Sube, @AnlasmaId, 0, 0");
            if (FMarket)
                out << QStringLiteral("  , 0, ''");
            out << QStringLiteral(")") << QStringLiteral("Set @BelgeID = SCOPE_IDENTITY()");
            // Cards have no due date of their own, so @Vade still holds the collection's date
            // here.
            payment(2, QStringLiteral("@BelgeID"), QStringLiteral("@Vade"), amount(v.TUTARI));
        }
    });
}

// --- staff request to transfer

void TkvCodesDataMod::talepToDepoHareket(int ID)
{
    const QString id = integer(ID);
    StaffRequest::Road road;
    // The source of the transfer's header. The total is computed from the unit prices, as quantity
    // times Fiyat1 summed over the request's lines, and is NULL for a request without lines. DEPO
    // is the branch of the staff member who made the request.
    road.requestSql =
        QStringLiteral("Select  B.ID, TARIH, B.PLASIYER, P.SubeId AS DEPO,  (Select SUM(T.MIKTAR * BX.Fiyat1) from "
                       "TBLTALEPDETAY T     LEFT OUTER JOIN Birimler BX ON BX.Id = T.BIRIMID WHERE T.BASLIKID = "
                       "B.ID) AS TUTAR  from TBLTALEPBASLIK B  LEFT OUTER JOIN Personel P ON P.Id = B.PLASIYER  "
                       "WHERE B.ID = ")
        + id;
    // StokId is a column of both tables: the unit's product is meant.
    road.linesSql = QStringLiteral("Select T.*, B.StokId AS STOKID2  from TBLTALEPDETAY T  LEFT OUTER JOIN Birimler B "
                                   "ON B.ID = T.BIRIMID  WHERE BASLIKID = ")
                    + id;
    // The warehouse the goods are taken from is a setting of the connector, not part of the
    // request.
    road.fromDepo = FTalepDepo;
    // The request takes the same way in as a handheld transfer, as a stream read by
    // importDepoHareket. The flag selects the staff request policy, and a failure of the import is
    // raised through this call.
    StaffRequest::toTransfer(*this, ID, road, [this](TStream &S) { importDepoHareket(dhtDepoHareket, S, true); });
}
