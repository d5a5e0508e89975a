// The invoice, waybill and order import of the Mikro connector: one handheld
// document as one T-SQL script for the firm database, an account movement
// for the document and a stock movement per line, or an order row per line.
#include "kvMikroDM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "MikroMovements.h"
#include "MikroTables.h"

using namespace MikroMovements;
using namespace MikroSql;

namespace {
// A handheld document kind in Mikro.
struct Belge {
    // Module number handed to the import policy. 0 marks a kind that belgeOf does not know and
    // keeps ReadFatura from asking the ERP for duplicates.
    int modul;
    int islemTuru;  // cha_evrak_tip
    int chaTip;     // cha_tip
    int chaCinsi;   // cha_cinsi
    // Goes into @SthEvrakTip for the stock movements of the document.
    int sthEvrakTip;
    // Also decides the line numbering: faturaScript resets @Satir to -1 only after an account
    // movement.
    bool cariHareket; // an account movement is written (not for waybills)
    // Handed to the account movement through ChaValues.
    bool iade;
    // Written into @CHATip for each line, after the account movement has used that variable for
    // chaTip.
    int stokTip;      // sth_tip: 1 out, 0 in
};

// The values stand in the order of the fields of Belge. A return keeps the sthEvrakTip of its
// original and turns the stock direction round: ftSatis has 4 and stokTip 1, ftSatisIade has 4 and
// stokTip 0.
Belge belgeOf(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return {13, 0, 1, 6, 3, true, false, 0};
    case ftSatis: return {12, 63, 0, 6, 4, true, false, 1};
    case ftAlisIade: return {15, 0, 1, 6, 3, true, true, 1};
    case ftSatisIade: return {14, 0, 0, 6, 4, true, true, 0};
    case ftAlisIrsaliye: return {73, 0, 0, 0, 13, false, false, 0};
    case ftSatisIrsaliye: return {72, 0, 0, 0, 1, false, false, 1};
    case ftStokCikis: return {12, 0, 0, 0, 0, true, false, 0};
    default: return {0, 0, 0, 0, 0, true, false, 0};
    }
}

// One Declare statement shared by the invoice and order scripts. The last line ends in a comma, so
// one of the two tails below must follow it directly or the statement is incomplete.
const QStringList kDeclarations = {
    "Declare",
    "  @Ind Int, @StokKodu VarChar(50), @Cinsi VarChar(50), @Miktar Float, @EIslemTuru Int,",
    "  @GirisDepo Int, @CikisDepo Int, @BelgeNo VarChar(16), @SeriNo VarChar(16),",
    "  @EvrakSira Int, @Satir Int, @Fiat decimal(18, 4), @KDVInt Int, @Birim VarChar(50),",
    "  @BirimRef Int, @B1 VarChar(32), @B2 VarChar(32), @B3 VarChar(32), @B4 VarChar(32),",
    "  @FaturaZaman DateTime, @FaturaOzelKod Varchar(32), @FaturaTarihi Datetime, @FaturaKDV Float,",
    "  @CHATip int, @CHACinsi int, @SthEvrakTip int, @IslemTuru Int, @FaturaNo VARCHAR(17), @FaturaMusteri "
    "varChar(25),",
    "  @NetTutar Float, @SatirIndirimleri Float, @ToplamIndirim Float, @Aciklama Varchar(50),",
    "  @PlasiyerKodu VarChar(25), @RecNo Int, @StokGUID VarChar(64), @BelgeGUID VarChar(64), @cariKod varChar(25),",
};
// Tail for invoices and waybills. @Tevkifat and @TevkifatToplam exist only here, so a script with
// the order tail must not set them.
const QString kWithholdingDeclarations = QStringLiteral(
    "  @IndirimYuzde Decimal(18, 4), @SatirIndirim Decimal(18, 4), @Tevkifat Int, @TevkifatToplam Decimal(18, 2)");
const QString kOrderDeclarations = QStringLiteral("  @IndirimYuzde Decimal(18, 4), @SatirIndirim Decimal(18, 4)");
} // namespace

// --- pieces of the scripts

int TkvMikroDataMod::KDVPointer(int rate)
{
    // The pointer is a position, not a rate: 18 gives 4. Every rate not listed gives 5, and 1 is
    // never returned.
    switch (rate) {
    case 0: return 0;
    case 1: return 2;
    case 8: return 3;
    case 18: return 4;
    default: return 5;
    }
}

int TkvMikroDataMod::TevkifatKind(int code)
{
    // Several codes share a kind, as 33 and 34 both give 4. A code not listed, including 0 for a
    // line without withholding, gives 0.
    switch (code) {
    case 20: return 8;
    case 30: return 1;
    case 40: return 3;
    case 50: return 9;
    case 70: return 10;
    case 80: return 6;
    case 90: return 2;
    case 100: return 7;
    case 33:
    case 34: return 4;
    case 16:
    case 17: return 5;
    default: return 0;
    }
}

// Finds the code with queries that run at once, while the script is still being built, so the
// script carries the finished text. Sales staff are looked up in CARI_PERSONEL_TANIMLARI and other
// staff in PERSONELLER. An unknown id gives an empty string, not an error.
QString TkvMikroDataMod::salesmanCode(int personelId, bool staffFallback)
{
    const Keys k = keys();
    const auto personel = [&](qint64 id) {
        return QStringLiteral("Select per_caripers_kodu from PERSONELLER WHERE ") + k.column(Kind::Personel)
               + QStringLiteral(" = ") + Keys::keyOf(Kind::Personel, id);
    };
    // Ids above 1000000 belong to staff: 1000012 is looked up as staff id 12. The sales staff
    // table is not asked for them, whatever staffFallback says.
    if (personelId > 1000000)
        return GetDBValue(personel(qint64(personelId) - 1000000), QString()).toString();
    QString code = GetDBValue(QStringLiteral("Select cari_per_kod from CARI_PERSONEL_TANIMLARI WHERE ")
                                  + k.column(Kind::SatisPersoneli) + QStringLiteral(" = ")
                                  + Keys::keyOf(Kind::SatisPersoneli, personelId),
                              QString())
                       .toString();
    // Invoices allow this second try and orders do not. For id 7 without a sales staff code, an
    // invoice takes the code of staff id 7, while an order keeps an empty one.
    if (code.isEmpty() && staffFallback)
        code = GetDBValue(personel(personelId), QString()).toString();
    return code;
}

// Builds the T-SQL that turns the unit name in @Birim into its position 1 to 4 among the product's
// units. @StokKodu and @Birim must be set before these lines run. Callers also set @BirimRef to 1
// beforehand, which stands when no product is found.
QStringList TkvMikroDataMod::unitPointerLines()
{
    ImportSql::CursorBlock c;
    c.name = QStringLiteral("STOKCURSOR");
    c.query = QStringList{QStringLiteral("  Select sto_birim1_ad, sto_birim2_ad, sto_birim3_ad, sto_birim4_ad FROM STOKLAR"),
                          QStringLiteral("    WHERE sto_kod = @StokKodu")};
    c.into = QStringList{QStringLiteral("@B1"), QStringLiteral("@B2"), QStringLiteral("@B3"), QStringLiteral("@B4")};
    // The first unit is not compared: a match with it and a name that matches none both end in 1.
    // For a product with the units ADET and KOLI, "KOLI" gives 2.
    c.found = QStringList{QStringLiteral("  if @B2= @Birim Set @BirimRef = 2"),
                          QStringLiteral("  else if @B3 = @Birim Set @BirimRef = 3"),
                          QStringLiteral("  else if @B4 = @Birim Set @BirimRef = 4"),
                          QStringLiteral("  else Set @BirimRef = 1")};
    return c.lines();
}

// Builds the lines that set the product variables for one document line. The code-keyed databases
// get @Ind, the GUID databases @StokGUID; both get @StokKodu and @Cinsi. unitPointerLines reads
// @StokKodu, so these lines must come before it. `order` has no effect in the GUID databases.
QStringList TkvMikroDataMod::productLines(int stokId, const QString &stokGuid, bool order)
{
    // The handheld's product id is the PLU number in every version.
    const QString plu = integer(stokId);
    // The number is worked out when the script runs, once per document line, so each line counts
    // on from the row the line before it inserted.
    if (!guidMode())
        // An order row gets its own record number; a stock movement the next
        // one of the stock movements.
        return {order ? QStringLiteral("Set @Ind = (Select IsNull(Max(sip_RECno), 0) From SIPARISLER) + 1")
                      : QStringLiteral("Set @Ind = (Select IsNull(Max(sth_RECid_RECno), 0) + 1 FROM STOK_HAREKETLERI)"),
                QStringLiteral("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_plu_no = ") + plu + u')',
                QStringLiteral("Set @Cinsi =  (Select sto_isim From STOKLAR Where sto_kod = @StokKodu)")};
    // With USEGUID on, the GUID in the handheld record is used as it stands; otherwise the PLU
    // number leads to it. Code and name are then read through the GUID either way.
    const QString guid = FUseMikroGUID
                             ? text(stokGuid)
                             : QStringLiteral("(Select sto_Guid from STOKLAR where sto_plu_no = ") + plu + u')';
    return {QStringLiteral("Set @StokGUID = ") + guid,
            QStringLiteral("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_Guid = @StokGUID)"),
            QStringLiteral("Set @Cinsi =  (Select sto_isim From STOKLAR Where sto_Guid = @StokGUID)")};
}

// --- invoices, returns, waybills and stock issues

void TkvMikroDataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    // Orders go to a table of their own and under another duplicate rule, so they leave before
    // belgeOf, which has no entry for them.
    if (tip == ftAlinanSiparis || tip == ftVerilenSiparis) {
        ReadSiparis(tip, S);
        return;
    }
    const Belge b = belgeOf(tip);
    S.SetPosition(0);
    // The header is read ahead because the policy and the log message below need it. faturaScript
    // reads the document again for itself.
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    ImportPolicy policy = ImportPresets::invoice(b.modul, head);
    // Only invoices and returns leave an account movement the ERP lookup can
    // find, once the log has been asked whether it holds the row; waybills
    // and stock issues are decided by the log.
    const bool erpFinds = b.cariHareket && (tip != ftStokCikis) && b.modul != 0;
    // A sale (module 12) is checked in the log and then in the ERP; a sales waybill (module 72)
    // writes no account movement, so only the log decides.
    policy.duplicateCheck = erpFinds ? ImportPolicy::DuplicateCheck::LogThenErp : ImportPolicy::DuplicateCheck::KVData;
    // Without CHECKBELGE the document is neither tested nor logged.
    policy.logRow = FCheckBelge;
    // The caller learns of a failure through the exception. ReadEFatura relies on this to skip its
    // own log row when the import fails.
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;

    // A header without a line would book a total without its goods.
    if (ImportRunner(*this).run(S, policy, [&](QStringList &lines) { faturaScript(tip, S, lines); })
        == ImportOutcome::TooShort)
        addLog(QStringLiteral("Satırı olmayan fatura aktarılmadı (personel %1, belge %2)")
                   .arg(head.PERSONELID)
                   .arg(WideArrayToStr(head.BELGENO)));
}

// Appends the script text to `lines` and executes none of it. The order is fixed: declarations,
// document values, the account movement, then a stock movement per line. Variables carry values
// from one part to the next, and some are given a new meaning on the way, so the parts cannot be
// swapped freely.
void TkvMikroDataMod::faturaScript(TFaturaTip tip, TStream &S, QStringList &lines)
{
    const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
    // Thrown before any line is appended, so no half-built script results.
    if (!doc || doc->lines.empty())
        throw KvError(QStringLiteral("Fatura satırları okunamadı"));
    const TFaturaBaslikRec &h = doc->header;
    const Belge b = belgeOf(tip);
    const bool m16 = guidMode();
    const Keys k = keys();
    // The header value is the sum over the lines: 12.50 and 7.50 give a @TevkifatToplam of 20.
    double tevkifat = 0;
    for (const TFaturaSatirRec &l : doc->lines)
        tevkifat += l.TEVKIFATTUTARI;

    // The date format must be set before any date is assigned, because headerValueLines writes
    // dates day first.
    lines << QStringLiteral("Set DateFormat DMY") << kDeclarations << kWithholdingDeclarations;
    // The document number is the next one in its series, worked out when the script runs: a
    // highest number of 41 gives 42, and a series without documents starts at 1.
    lines << QStringLiteral("Set @BelgeNo = ") + kSeri
          << QStringLiteral("Set @EvrakSira = ISNULL((SELECT MAX(cha_evrakno_sira) from CARI_HESAP_HAREKETLERI WHERE "
                            "cha_evrakno_seri = @BelgeNo), 0) + 1")
          << QStringLiteral("Set @CHATip = ") + integer(b.chaTip) << QStringLiteral("Set @CHACinsi = ") + integer(b.chaCinsi)
          << QStringLiteral("Set @IslemTuru = ") + integer(b.islemTuru)
          << QStringLiteral("Set @SthEvrakTip = ") + integer(b.sthEvrakTip);
    lines << headerValueLines(h, QStringLiteral(" = "), tevkifat);
    // The document's own key depends on the version: a new GUID in the version 16 and 17
    // databases, the next record number in the older ones. It must be set before the account
    // movement is written.
    if (m16) {
        lines << QStringLiteral("Set @BelgeGUID = NEWID()");
        lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, true));
        lines << partyLines(h, QStringLiteral(" = "));
        // Reads the customer's e-invoice flag through the mapping. Only the GUID databases set
        // this variable; in the older ones it stays NULL.
        lines << QStringLiteral("Set @EIslemTuru    = (Select cari_efatura_fl from CARI_HESAPLAR WHERE ")
                     + k.column(Kind::Cari) + QStringLiteral(" = ") + Keys::keyOf(Kind::Cari, h.CARIID) + u')';
    } else {
        lines << QStringLiteral("Set @RecNo = (Select IsNull(Max(cha_RECno), 0) From CARI_HESAP_HAREKETLERI) + 1");
        lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, true));
        lines << partyLines(h, QStringLiteral(" = "));
    }
    // @Satir is 0 for the account movement, which is the document's single row in that table.
    lines << discountLines(h, QStringLiteral(" = ")) << QStringLiteral("Set @Satir = 0");

    if (b.cariHareket) {
        ChaValues v;
        v.iade = b.iade;
        lines << cariHareketLines(MikroTables::edition(FMikro16, FMikro17), v) << QStringLiteral("Set @Satir = -1");
    } else {
        // A waybill has no account movement to point to, so the record number set above is
        // replaced by 0.
        lines << QStringLiteral("Set @RecNo = 0");
    }

    // Both the version 16 and the version 17 switch go in, so the movements are written for the
    // table layout of the right version.
    const Editions edition = MikroTables::edition(FMikro16, FMikro17);
    for (const TFaturaSatirRec &l : doc->lines) {
        lines << QStringLiteral(" -- ") + integer(l.KARTNO) + QStringLiteral(" Kart Nolu Fatura") << QString()
              << QStringLiteral("Set @Satir = @Satir + 1");
        // @FaturaKDV and @CHATip change their meaning here, from the document's VAT and account
        // movement type to the line's VAT and stock direction. The account movement must therefore
        // already stand in the script before the loop starts.
        lines << QStringLiteral("Set @KDVInt = ") + integer(KDVPointer(l.KDV))
              << QStringLiteral("Set @Tevkifat = ") + integer(TevkifatKind(l.TEVKIFAT))
              << QStringLiteral("Set @FaturaKDV = ") + number(l.KDVTUTARI)
              << QStringLiteral("Set @CHATip = ") + integer(b.stokTip)
              << QStringLiteral("Set @Fiat = ") + number(l.FIYATI);
        // Sets @StokKodu, which the unit lookup further down needs.
        lines << productLines(l.STOKID, WideArrayToStr(l.STOKGUID), false);
        // @IndirimYuzde comes from discountLines and spreads the document's discounts over the
        // lines by value: 10 pieces at 5.00 with 4 percent give a @SatirIndirim of 2.00. @BirimRef
        // is reset for each line so that the unit of the line before cannot remain.
        lines << QStringLiteral("Set @Miktar =") + number(l.MIKTARI)
              << QStringLiteral("Set @Birim = ") + text(ShortWideArrayToStr(l.BIRIM))
              << QStringLiteral("Set @BirimRef = 1")
              << QStringLiteral("Set @SatirIndirim = Round(@Miktar * @Fiat * @IndirimYuzde / 100.00, 4)");
        lines << unitPointerLines();

        // The row takes its contents from the variables set above, so it must come last in the
        // loop body.
        lines << stokHareketLines(edition, SthValues()) << QString();
    }
}


// Builds the assignments common to invoices and orders. `eq` is the text between variable and
// value and differs only in its spacing. A negative `tevkifat` means that the script has no
// withholding variable.
QStringList TkvMikroDataMod::headerValueLines(const TFaturaBaslikRec &h, const QString &eq, double tevkifat)
{
    // KAYITTARIHI keeps hours and minutes and drops the seconds; TARIH below is written as a date
    // alone.
    const QDateTime zaman = ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI"));
    const QDateTime tarih = ImportSql::checkedDateTime(h.TARIH, QStringLiteral("TARIH"));
    QStringList out{
        QStringLiteral("Set @FaturaOzelKod") + eq + text(WideArrayToStr(h.OZELKOD1)),
        QStringLiteral("Set @Aciklama") + eq + text(WideArrayToStr(h.OZELKOD2)),
        QStringLiteral("Set @FaturaZaman") + eq
            + ImportSql::dateTime(SqlDialect::MSSQL, zaman, QStringLiteral("dd.mm.yyyy hh:nn")),
        QStringLiteral("Set @FaturaTarihi") + eq
            + ImportSql::dateTime(SqlDialect::MSSQL, tarih, QStringLiteral("dd.mm.yyyy")),
        QStringLiteral("Set @FaturaKDV") + eq + number(h.KDV)};
    // Orders pass -1, because their declarations lack @TevkifatToplam and setting it would make
    // the whole script fail. An invoice without withholding passes 0 and still writes the line.
    if (tevkifat >= 0)
        out << QStringLiteral("Set @TevkifatToplam") + eq + number(tevkifat);
    out << QStringLiteral("Set @FaturaNo") + eq + text(WideArrayToStr(h.BELGENO));
    return out;
}

QStringList TkvMikroDataMod::partyLines(const TFaturaBaslikRec &h, const QString &eq)
{
    // The handheld knows warehouses and customers by their mapping ids.
    const QString depo = codeOf(keys(), Kind::Depo, QStringLiteral("dep_no"), h.DEPOID);
    // The document knows one warehouse, so both the outgoing and the incoming variable get it; the
    // direction of the movement comes from elsewhere.
    return {QStringLiteral("Set @CikisDepo") + eq + depo, QStringLiteral("Set @GirisDepo") + eq + depo,
            QStringLiteral("Set @FaturaMusteri") + eq + codeOf(keys(), Kind::Cari, QStringLiteral("cari_kod"), h.CARIID)};
}

// Turns the document's discounts into one percentage of its net value. With TUTARI 108, KDV 18 and
// discounts of 4, 1 and 5, the sum is 10, @NetTutar is 108 - 18 + 10 = 100, and @IndirimYuzde is
// 10.
QStringList TkvMikroDataMod::discountLines(const TFaturaBaslikRec &h, const QString &eq)
{
    // The document discounts as amounts (the rates stand beside them in the header).
    const double indirim = h.ALTISKONTO1 + h.ALTISKONTO2 + h.SATIRISKONTOSU;
    // A document whose net is 0 has no discount to spread over its lines.
    return {QStringLiteral("Set @NetTutar") + eq + number(h.TUTARI - h.KDV + indirim),
            QStringLiteral("Set @SatirIndirimleri") + eq + number(h.SATIRISKONTOSU),
            QStringLiteral("Set @ToplamIndirim") + eq + number(indirim),
            QStringLiteral("Set @IndirimYuzde") + eq
                + QStringLiteral("CASE WHEN @NetTutar = 0 THEN 0 ELSE Round(@ToplamIndirim * 100 / @NetTutar, 4) END")};
}


// --- orders

void TkvMikroDataMod::ReadSiparis(TFaturaTip, TStream &S)
{
    S.SetPosition(0);
    // A stream too short for a header and one line ends the import quietly: no exception and no
    // log line, unlike an invoice without lines.
    if (S.Size() < qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)))
        return;
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    // Both kinds are module 43. The log, asked whatever CHECKBELGE says,
    // keeps one row of an order and sets none aside: an order sent again is
    // imported again. A failure reaches the transport.
    ImportPolicy policy = ImportPresets::invoice(43, head);
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::RowOnce;
    policy.checkedWhateverCheckBelge = true;
    // Archived and failed scripts get the same suffix, which marks them as orders.
    policy.archiveSuffix = policy.failureSuffix = QStringLiteral("_SIPARIS.SQL");
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) { siparisScript(S, lines); });
}

// Builds one SIPARISLER row per line. There is no separate row for the document: each row repeats
// the header values, and the rows belong together through the same series and number.
void TkvMikroDataMod::siparisScript(TStream &S, QStringList &lines)
{
    const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
    if (!doc || doc->lines.empty())
        throw KvError(QStringLiteral("Sipariş satırları okunamadı"));
    const TFaturaBaslikRec &h = doc->header;
    const bool m16 = guidMode();
    const Keys k = keys();
    // The order tail declares no withholding variables, which is why headerValueLines gets -1
    // further down.
    lines << QStringLiteral("Set DateFormat DMY") << kDeclarations << kOrderDeclarations;
    // Numbered like an invoice, but counted in SIPARISLER, so orders and invoices run in separate
    // sequences.
    lines << QStringLiteral("Set @BelgeNo = ") + kSeri
          << QStringLiteral("Set @EvrakSira = ISNULL((SELECT MAX(sip_evrakno_sira) from SIPARISLER WHERE "
                            "sip_evrakno_seri = @BelgeNo), 0) + 1");
    if (m16)
        lines << QStringLiteral("Set @BelgeGUID = NEWID()");
    // No fallback to the staff table here: a person without a sales staff code leaves the variable
    // empty, unless the id is above 1000000.
    lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, false));
    lines << partyLines(h, QStringLiteral(" = "));
    if (m16)
        lines << QStringLiteral("Set @EIslemTuru    = (Select cari_efatura_fl from CARI_HESAPLAR WHERE ")
                     + k.column(Kind::Cari) + QStringLiteral(" = ") + Keys::keyOf(Kind::Cari, h.CARIID) + u')';
    lines << headerValueLines(h, QStringLiteral("          = "), -1);
    // The percentage is worked out here from the document's @NetTutar, so this must come before
    // the loop, which reuses that variable. Starting at -1 gives the first order line number 0.
    lines << discountLines(h, QStringLiteral("          = ")) << QStringLiteral("Set @Satir             = -1");

    const Editions edition = MikroTables::edition(FMikro16, FMikro17);
    for (const TFaturaSatirRec &l : doc->lines) {
        // @NetTutar now means the line's value before discount, and @FaturaKDV the line's VAT.
        // With 3 pieces at 20.00 and 10 percent, @NetTutar is 60 and @SatirIndirim is 6.
        lines << QStringLiteral("Set @Satir      = @Satir + 1") << QStringLiteral("Set @Miktar     =") + number(l.MIKTARI)
              << QStringLiteral("Set @Fiat       = ") + number(l.FIYATI)
              << QStringLiteral("Set @Birim      = ") + text(ShortWideArrayToStr(l.BIRIM))
              << QStringLiteral("Set @FaturaKDV  = ") + number(l.KDVTUTARI)
              << QStringLiteral("Set @NetTutar   = @Miktar * @Fiat")
              << QStringLiteral("Set @SatirIndirim = Round(@Miktar * @Fiat * @IndirimYuzde / 100.00, 4)")
              << QStringLiteral("Set @KDVInt = ") + integer(KDVPointer(l.KDV));
        // The argument true makes the older databases count @Ind on from SIPARISLER instead of
        // from the stock movements.
        lines << productLines(l.STOKID, WideArrayToStr(l.STOKGUID), true);
        // The default has to stand before the lookup, since the lookup sets nothing when the
        // product is not found.
        lines << QStringLiteral("Set @BirimRef = 1") << unitPointerLines();

        // A fresh builder per line. The names must exist in the described table, and the edition
        // tells the builder which version's layout applies.
        SqlInsert sip(MikroTables::table(QStringLiteral("SIPARISLER")), edition);
        // Both kinds of key are listed: the GUID for the newer databases and the record number in
        // @Ind for the older ones. @Ind is set only outside guidMode().
        sip.add(QStringLiteral("sip_Guid"), QStringLiteral("NEWID()"))
            .add(QStringLiteral("sip_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sip_RECid_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sip_RECid_RECno"), QStringLiteral("@Ind"));
        // addAll gives every column in the list the same value.
        addAll(sip, QStringLiteral("sip_SpecRECno, sip_iptal"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_fileid"), QStringLiteral("21"));
        addAll(sip, QStringLiteral("sip_hidden, sip_kilitli"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_checksum"), QStringLiteral("''"))
            .add(QStringLiteral("sip_create_user"), QStringLiteral("1"))
            .add(QStringLiteral("sip_create_date"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_lastup_user"), QStringLiteral("1"))
            .add(QStringLiteral("sip_lastup_date"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_special1"), QStringLiteral("@FaturaOzelKod"));
        addAll(sip, QStringLiteral("sip_special2, sip_special3"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_tarih, sip_teslim_tarih"), QStringLiteral("@FaturaTarihi"));
        addAll(sip, QStringLiteral("sip_tip, sip_cins"), QStringLiteral("0"));
        // Series and number are the same in all rows of the order; only the line number tells them
        // apart.
        sip.add(QStringLiteral("sip_evrakno_seri"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("sip_evrakno_sira"), QStringLiteral("@EvrakSira"))
            .add(QStringLiteral("sip_satirno"), QStringLiteral("@Satir"))
            .add(QStringLiteral("sip_belgeno"), QStringLiteral("@FaturaNo"))
            .add(QStringLiteral("sip_belge_tarih"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_satici_kod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_musteri_kod"), QStringLiteral("@FaturaMusteri"))
            .add(QStringLiteral("sip_stok_kod"), QStringLiteral("@StokKodu"))
            .add(QStringLiteral("sip_b_fiyat"), QStringLiteral("@Fiat"))
            .add(QStringLiteral("sip_miktar"), QStringLiteral("@Miktar"))
            .add(QStringLiteral("sip_teslim_miktar"), QStringLiteral("0"))
            .add(QStringLiteral("sip_tutar"), QStringLiteral("@NetTutar"))
            .add(QStringLiteral("sip_iskonto_1"), QStringLiteral("@SatirIndirim"));
        // The whole discount of the line is in sip_iskonto_1, so the remaining five discount
        // amounts and the four charges are 0.
        addAll(sip, numbered(QStringLiteral("sip_iskonto_"), 2, 6) + numbered(QStringLiteral("sip_masraf_"), 1, 4),
               QStringLiteral("0"));
        sip.add(QStringLiteral("sip_vergi_pntr"), QStringLiteral("@KDVInt"))
            .add(QStringLiteral("sip_vergi"), QStringLiteral("@FaturaKDV"));
        addAll(sip, QStringLiteral("sip_masvergi_pntr, sip_masvergi, sip_opno"), QStringLiteral("0"));
        // @CikisDepo and @GirisDepo hold the same warehouse, so the order could read either.
        sip.add(QStringLiteral("sip_aciklama"), QStringLiteral("''")).add(QStringLiteral("sip_depono"), QStringLiteral("@CikisDepo"));
        addAll(sip, QStringLiteral("sip_OnaylayanKulNo, sip_vergisiz_fl, sip_kapat_fl, sip_doviz_cinsi"),
               QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_doviz_kuru, sip_alt_doviz_kuru, sip_adresno"), QStringLiteral("1"));
        sip.add(QStringLiteral("sip_teslimturu"), QStringLiteral("''"));
        // These names differ from the amount columns above only by the missing underscore:
        // sip_iskonto1 gets 1 here, while sip_iskonto_1 holds the discount amount.
        addAll(sip,
               QStringList{QStringLiteral("sip_cagrilabilir_fl")} + numbered(QStringLiteral("sip_iskonto"), 1, 6)
                   + numbered(QStringLiteral("sip_masraf"), 1, 4),
               QStringLiteral("1"));
        addAll(sip, numbered(QStringLiteral("sip_isk"), 1, 6) + numbered(QStringLiteral("sip_mas"), 1, 4),
               QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_aciklama2, sip_Exp_Imp_Kodu"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_kar_orani, sip_durumu, sip_planlananmiktar"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_parti_kodu"), QStringLiteral("''"))
            .add(QStringLiteral("sip_lot_no"), QStringLiteral("0"))
            .add(QStringLiteral("sip_projekodu"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_degisti, sip_firmano, sip_subeno"), QStringLiteral("0"));
        // The position that unitPointerLines found for this line's unit.
        sip.add(QStringLiteral("sip_birim_pntr"), QStringLiteral("@BirimRef"))
            .add(QStringLiteral("sip_promosyon_fl"), QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_cari_sormerk, sip_stok_sormerk"), QStringLiteral("''"));
        sip.add(QStringLiteral("sip_cari_grupno"), QStringLiteral("0"));
        // The all-zero GUID fills the columns that would refer to other records; an order from the
        // handheld has none to name.
        const QString nullUid = QStringLiteral("'00000000-0000-0000-0000-000000000000'");
        addAll(sip, QStringLiteral("sip_prosip_uid, sip_stal_uid, sip_teklif_uid"), nullUid);
        sip.add(QStringLiteral("sip_fiyat_liste_no"), QStringLiteral("1"));
        addAll(sip, QStringLiteral("sip_Otv_Pntr, sip_Otv_Vergi, sip_otvtutari, sip_OtvVergisiz_Fl"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_paket_kod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_Rez_uid"), nullUid)
            .add(QStringLiteral("sip_harekettipi"), QStringLiteral("0"))
            .add(QStringLiteral("sip_yetkili_uid"), nullUid)
            .add(QStringLiteral("sip_kapatmanedenkod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_gecerlilik_tarihi"), QStringLiteral("-1"))
            .add(QStringLiteral("sip_onodeme_evrak_tip"), QStringLiteral("'0'"))
            .add(QStringLiteral("sip_onodeme_evrak_seri"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_onodeme_evrak_sira, sip_rezervasyon_miktari, sip_rezerveden_teslim_edilen"),
               QStringLiteral("0"));
        addAll(sip, numbered(QStringLiteral("sip_HareketGrupKodu"), 1, 3), QStringLiteral("''"));
        addAll(sip,
               numbered(QStringLiteral("sip_Olcu"), 1, 5)
                   + QStringList{QStringLiteral("sip_FormulMiktarNo"), QStringLiteral("sip_FormulMiktar"),
                                 QStringLiteral("sip_satis_fiyat_doviz_cinsi")},
               QStringLiteral("0"));
        sip.add(QStringLiteral("sip_satis_fiyat_doviz_kuru"), QStringLiteral("1"));
        // The insert is appended inside the loop, so it runs with this line's values before the
        // next line overwrites the variables.
        lines << wideLines(sip, QStringLiteral(" VALUES(")) << QString();
    }
}
