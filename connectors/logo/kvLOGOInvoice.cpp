// The LOGO invoice import: invoices, returns and waybills become one T-SQL
// script of an invoice header, a stock fiche, the customer account and
// payment lines, the stock lines and their discount rows.
//
// Each row is linked to the header and fiche this script wrote: the current
// layout takes the key LOGO drew (SCOPE_IDENTITY()); the older layout, whose
// keys the writer draws, takes the next key under a lock held to the end of
// the script's transaction and keeps the key it wrote. Neither looks its rows
// up again by their values, which finds another writer's rows.
#include "kvLOGODM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "KvError.h"
#include "LogoRows.h"
#include "LogoTables.h"
#include "SqlLiteral.h"

#include <QHash>

#include <cmath>

namespace {

// The LOGO codes of an invoice kind (0 to 5).
struct Kind {
    // Each field fills a fixed place in the script. modul goes to the import policy; trcode,
    // iocode and grpcode go into the header, fiche and stock lines; clfTrcode and sign go into the
    // customer account line, and sign also into the payment line. retCostType is RETCOSTTYPE of a
    // stock line, while accountTyp and vatModnr are the TYP and MODNR by which its two account
    // codes are looked up.
    int modul, trcode, iocode, grpcode, clfTrcode, sign, retCostType, accountTyp, vatModnr;
};

// Returns null for a kind outside 0 to 5. ReadFatura turns that into an error; faturaScript
// dereferences the result unchecked, so it must be called with a kind found here.
const Kind *kindOf(TFaturaTip tip)
{
    // The row index is the numeric value of TFaturaTip, so the rows must keep the order of that
    // enumeration. The zeros in clfTrcode and sign of the two waybill rows reach no table, because
    // waybills write no account or payment line.
    static const Kind kinds[] = {
        {3, 1, 1, 1, 31, 1, 0, 1, 40},   // purchase invoice
        {2, 8, 3, 2, 38, 0, 0, 3, 41},   // sales invoice (7 for retail)
        {5, 6, 4, 1, 36, 0, 1, 2, 0},    // purchase return
        {4, 3, 1, 2, 33, 1, 1, 1, 0},    // sales return
        {158, 1, 1, 1, 0, 0, 0, 2, 0},   // purchase waybill
        {157, 8, 3, 2, 0, 0, 0, 1, 0},   // sales waybill
    };
    // The cast lets one range test catch negative values as well as the kinds above 5, before the
    // array is indexed.
    const int i = int(tip);
    return i >= 0 && i < 6 ? &kinds[i] : nullptr;
}

// A waybill gets a stock fiche and stock lines but no INVOICE, CLFLINE or PAYTRANS row.
// faturaScript branches on this test in both places where those rows are written.
bool isWaybill(TFaturaTip tip)
{
    return tip == ftAlisIrsaliye || tip == ftSatisIrsaliye;
}

QString integer(qint64 v)
{
    // Takes 64 bits, so that record ids, codes and the firm number can share one formatter.
    return SqlLiteral::integer(v);
}
// Amounts to three decimals, quantities and prices to seven.
QString amount(double v)
{
    // Discount rates pass through here too, so DISCPER also carries three decimals.
    return SqlLiteral::number(v, 3);
}
QString quantity(double v)
{
    // Seven decimals fit the Decimal(18, 8) variables @Miktar and @Fiat that receive these values.
    return SqlLiteral::number(v, 7);
}

using namespace LogoRows;

// Goes into VATEXCEPTREASON of the invoice, the fiche and the stock lines when FSigara is set,
// together with code 806. Without FSigara both columns are ''.
const QString kSigaraReason = QStringLiteral("Tütün mamülleri ve bazı alkollü içkiler");

// The stock line's columns that the discount rows write (table order).
QStringList discountOrder(bool documentDiscount)
{
    // The list comes from the table catalogue, so a column added there before CAMPPAYDEFREF also
    // reaches the discount rows. LOGICALREF is taken out because it is the row's key and not a
    // value of the document.
    QStringList order = LogoTables::table(QStringLiteral("STLINE")).columns(Editions(0));
    order.removeAll(QStringLiteral("LOGICALREF"));
    // The + 1 keeps CAMPPAYDEFREF itself as the last column. Were that name missing from the
    // catalogue, indexOf would give -1 and the list would come out empty.
    order = order.mid(0, order.indexOf(QStringLiteral("CAMPPAYDEFREF")) + 1);
    // These columns lie before the cut but are left out of both kinds of discount row.
    for (const char *c : {"VARIANTREF", "CANDEDUCT", "OUTREMAMNT", "OUTREMCOST", "OUTREMCOSTCURR"})
        order.removeAll(QString::fromLatin1(c));
    // A document discount row names fewer columns than a line discount row. MONTH_ and YEAR_ are
    // among those dropped, which is why the values built for document discounts set neither, while
    // those for line discounts set both.
    if (documentDiscount) {
        const QStringList line = columnNames(
            "DORESERVE POINTCAMPREFS1 POINTCAMPREFS2 POINTCAMPREFS3 POINTCAMPREFS4 CAMPPOINTS1 CAMPPOINTS2 CAMPPOINTS3 "
            "CAMPPOINTS4 CMPGLINEREFS1 CMPGLINEREFS2 CMPGLINEREFS3 CMPGLINEREFS4 PRCLISTREF PORDSYMOUTLN MONTH_ YEAR_ "
            "EXADDTAXRATE EXADDTAXAREF EXADDTAXCREF EXADDTAXCONVF OTHRADDTAXAREF OTHRADDTAXCREF EXADDTAXAMNT "
            "AFFECTCOLLATRL ALTPROMFLAG EIDISTFLNNR EXIMTYPE");
        for (const QString &c : line)
            order.removeAll(c);
    }
    return order;
}

} // namespace

// --- numbering

QString TkvLOGODataMod::nextBelgeNo(const QString &table, const QString &current)
{
    // The first two characters are the series. What follows them in `current` is not used as a
    // starting value; it counts only through its length.
    const QString prefix = current.left(2);
    QString pattern;
    for (const QChar c : prefix + QStringLiteral("00")) {
        // The prefix comes from a document number and may hold LIKE wildcards. Each is escaped
        // with '!', the character named in the ESCAPE clause, and so is '!' itself: the prefix
        // "K_" becomes "K!_", which matches an underscore and not just any character.
        if (c == u'%' || c == u'_' || c == u'[' || c == u'!')
            pattern += u'!';
        pattern += c;
    }
    // Only numeric tails are read: a number with letters after the prefix is
    // someone else's series and no reason for the cast to fail.
    const QString sql = QStringLiteral("SELECT ISNULL(MAX(CAST(SUBSTRING(FICHENO, 3, 30) AS DECIMAL(28, 0))), 0) + 1 FROM ")
                        + names().period(table) + QStringLiteral(" WHERE FICHENO LIKE ") + text(pattern + u'%')
                        + QStringLiteral(" ESCAPE '!' AND SUBSTRING(FICHENO, 3, 30) NOT LIKE '%[^0-9]%'");
    // With no matching row, ISNULL gives 0 and the result is 1. For `current` = "KV00000000" and a
    // highest tail of 41, next is "42", the padding is 10 - 2 - 2 = 6 zeros, and the number
    // becomes "KV00000042". qMax keeps the padding from going negative when the new tail has
    // outgrown the old length.
    const QString next = QString::number(std::llround(GetDBValue(sql, 1).toDouble()));
    // The number keeps the length of `current`, as the series it continues.
    return prefix + QString(qMax(0, int(current.size()) - 2 - int(next.size())), u'0') + next;
}

// --- the duplicate lookup

bool TkvLOGODataMod::checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double, const QString &)
{
    // The lookup identifies a document by customer, salesman, day and time of day; the total and
    // the document number are taken but not used. @Time packs the time as LOGO stores it, one byte
    // per part: 14:30:05 gives 14 * 16777216 + 30 * 65536 + 5 * 256 = 236848384. faturaScript
    // computes @Time for FTIME by the same formula from the same record time, so the two must
    // change together or imported documents will no longer be found.
    QStringList s{QStringLiteral("Set DateFormat DMY"),
                  QStringLiteral("Declare @KayitTarihi DateTime, @Saat Int, @Dakika Int, @Saniye Int, @Time Int, "
                                 "@Plasiyer Int,  @CariID Int, @Tutar Decimal(18, 4), @TRCode Int"),
                  QStringLiteral("Set @KayitTarihi = ")
                      + SqlLiteral::dateTime(ImportSql::checkedDateTime(Tarih, QStringLiteral("KAYITTARIHI"))),
                  QStringLiteral("Set @Plasiyer = ") + integer(personel),
                  QStringLiteral("Set @CariID = ") + integer(Cari),
                  QStringLiteral("Set @Saat = convert(int, DatePart(hour, @KayitTarihi))"),
                  QStringLiteral("Set @Dakika = convert(int, DatePart(minute, @KayitTarihi))"),
                  QStringLiteral("Set @Saniye = convert(int, DatePart(second, @KayitTarihi))"),
                  QStringLiteral("Set @Time =  (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)")};
    // The table names depend on the firm and period chosen at this moment, so the search covers
    // that one period.
    const LogoNames n = names();
    // Module 9 is looked up among the customer account lines instead of the stock fiches. The
    // packed time is rebuilt there from the three creation columns, and three pairs of MODULENR
    // and TRCODE limit which lines count.
    if (modul == 9) {
        s << QStringLiteral("Select Count(*) from ") + n.period(QStringLiteral("CLFLINE"))
                 + QStringLiteral("  WHERE SALESMANREF = @Plasiyer AND CLIENTREF = @CariID AND  "
                                  "(CAPIBLOCK_CREATEDHOUR * 256 * 256 * 256) + (CAPIBLOCK_CREATEDMIN * 256 * 256) + "
                                  "(CAPIBLOCK_CREATEDSEC * 256) = @Time AND    CONVERT(VARCHAR, DATE_, 104) = "
                                  "CONVERT(VARCHAR, @KayitTarihi, 104) AND  ((MODULENR = 10 AND TRCODE = 1) or "
                                  "(MODULENR = 6 AND TRCODE IN ( 61, 62)) Or (MODULENR = 5 AND TRCODE = 70))");
    } else {
        // A sales invoice to no customer is a retail sale (7).
        QString trcodes;
        // These codes repeat the trcode column of the kinds table for the same module numbers, so
        // a change in one place needs the other. Module 2 has two codes because faturaScript
        // writes 7 in place of 8 when a sales invoice has no customer; a sales waybill keeps 8.
        switch (modul) {
        case 2: trcodes = QStringLiteral("7, 8"); break;
        case 157: trcodes = QStringLiteral("8"); break;
        case 3:
        case 158: trcodes = QStringLiteral("1"); break;
        case 4: trcodes = QStringLiteral("3"); break;
        case 5: trcodes = QStringLiteral("6"); break;
        // Returns before the database is asked, so such a module counts as having no duplicate.
        default: return false; // no LOGO document of this module
        }
        // The fiche's creation stamp is the record time the lookup is given
        // (its DATE_ is the document date, which can differ).
        s << QStringLiteral("Select Count(*) from ") + n.period(QStringLiteral("STFICHE"))
                 + QStringLiteral(" WHERE CONVERT(VARCHAR, CAPIBLOCK_CREADEDDATE, 104) = CONVERT(VARCHAR, "
                                  "@KayitTarihi, 104) AND  FTIME = @Time AND CLIENTREF = @CariID AND SALESMANREF = "
                                  "@Plasiyer AND TRCODE IN (")
                 + trcodes + u')';
    }
    // The declarations, assignments and the count travel as one batch, since T-SQL variables do
    // not outlive the batch that declares them. A result without a value falls back to 0, meaning
    // no duplicate.
    return GetDBValue(s.join(QStringLiteral("\r\n")), 0).toInt() > 0;
}

// --- invoices

void TkvLOGODataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    // Orders leave before the size test and before a byte is read, so ReadSiparis receives the
    // stream just as the caller passed it.
    if (tip == ftAlinanSiparis || tip == ftVerilenSiparis) {
        ReadSiparis(tip, S);
        return;
    }
    // A stream too short for a header and one line is dropped without an error and without a
    // script. When the call came from ReadEFatura, its script hook then never runs, and the
    // e-invoice is logged as read with key 0.
    if (S.Size() < qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)))
        return;
    // This copy of the header serves the import policy. The script is built from the document that
    // ReadFaturaDocument reads later, so the VAT added to TUTARI below does not carry over, and
    // faturaScript makes its own VAT adjustment.
    S.SetPosition(0);
    TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    // May be null here for kinds above 7; the policy then gets module 0, and the error is raised
    // inside the run below.
    const Kind *kind = kindOf(tip);
    // With VAT-included prices the document's total is kept with its VAT.
    if (FKDVDahilFiyatlar)
        head.TUTARI += head.KDV;

    // LOGO's own documents decide; the log, asked first, keeps one row of a
    // document, which stays when the ERP refuses it.
    ImportPolicy policy = ImportPresets::invoice(kind ? kind->modul : 0, head);
    // The duplicate test in the ERP is the one checkKVBelgeExist makes, which finds a document by
    // its record time and not by its number.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    // Without CHECKBELGE the document is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    policy.logRowOutlivesRefusal = true;

    // An unknown kind is refused inside the callback and not before it, so that the refusal falls
    // under the failure rules set in the policy above.
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) {
        if (!kind)
            throw KvConfigError(
                QStringLiteral("LOGO'da bu belge türünün karşılığı yok (tür %1); belge aktarılmadı").arg(int(tip)));
        // When no document can be read, the callback returns with `lines` as it got them, so no
        // statement is added.
        const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
        if (!doc)
            return;
        // By now kind is known to be set, which faturaScript relies on.
        faturaScript(tip, *doc, lines);
    });
}

// Builds the script in the order its keys become known: declarations and common values, invoice
// header, stock fiche, e-document detail, account and payment lines, then stock lines with their
// discounts. Later rows refer to earlier ones through @FaturaRef and @FisRef. ReadEFatura appends
// its log row to this same script and reads those two variables by name, so they must keep their
// names and still hold the document's keys at the end.
void TkvLOGODataMod::faturaScript(TFaturaTip tip, const TFaturaDocument &doc, QStringList &lines)
{
    const Kind &k = *kindOf(tip);
    const LogoNames n = names();
    const bool invoice = !isWaybill(tip);
    // A copy, because with VAT-included prices the VAT is moved out of its own field below.
    TFaturaBaslikRec h = doc.header;

    // Sums quantity times price before discounts, with the VAT on top when prices include it. For
    // 2 pieces at 50 with 18 VAT this is 100 without FKDVDahilFiyatlar and 118 with it.
    double faturaTutari = 0;
    for (const TFaturaSatirRec &l : doc.lines)
        faturaTutari += l.MIKTARI * l.FIYATI + (FKDVDahilFiyatlar ? l.KDVTUTARI : 0);
    // The VAT already sits in faturaTutari here, so KDV is cleared to keep @NetTutar from adding
    // it a second time. In the example above both modes end at 118: 100 + 18 with separate VAT,
    // 118 + 0 with VAT included.
    if (FKDVDahilFiyatlar) {
        h.TUTARI += h.KDV;
        h.KDV = 0;
    }
    // 1 when the customer card has ACCEPTEINV = 1, otherwise 2; a missing customer also gives 2.
    // The value goes into EINVOICE of a sales invoice and decides between the EINVOICEDET and
    // EARCHIVEDET rows. The older layout is not asked and stays at 2. The query runs while the
    // script is being built, not as part of it.
    int eFaturaFlag = 2;
    if (!n.olderLayout())
        eFaturaFlag = GetDBValue(QStringLiteral("SELECT ACCEPTEINV FROM ") + n.firm(QStringLiteral("CLCARD"))
                                     + QStringLiteral(" WHERE LOGICALREF = ") + integer(h.CARIID),
                                 0)
                                  .toInt()
                              == 1
                          ? 1
                          : 2;

    // The document numbers.
    const QString handheld = WideArrayToStr(h.BELGENO).trimmed();
    // Without automatic numbering, invoice and fiche share one number: the handheld's, or the next
    // INVOICE number when it sent none. With it, the handheld's number only lends its prefix and
    // length, and the two tables count separately. For "AB000123" with highest tails of 200 in
    // INVOICE and 150 in STFICHE, the invoice becomes "AB000201" and the fiche "AB000151".
    QString faturaNo, fisNo;
    if (!FAutoBelgeNo) {
        faturaNo = fisNo = handheld.isEmpty() ? nextBelgeNo(QStringLiteral("INVOICE"), QStringLiteral("KV00000000"))
                                              : handheld;
    } else {
        faturaNo = nextBelgeNo(QStringLiteral("INVOICE"), handheld.isEmpty() ? QStringLiteral("KV00000000") : handheld);
        fisNo = nextBelgeNo(QStringLiteral("STFICHE"), faturaNo);
    }

    // A sales invoice with no customer (CARIID 0 or below) is written as retail, TRCODE 7.
    // checkKVBelgeExist accepts 7 beside 8 for this reason.
    const int trcode = tip == ftSatis && h.CARIID <= 0 ? 7 : k.trcode;
    // The document date and the record time are kept apart. TARIH fills the DATE_ columns, while
    // KAYITTARIHI fills the creation stamp and @Time, the two things by which checkKVBelgeExist
    // recognises the fiche later.
    const QString tarih = ImportSql::checkedDay(h.TARIH, QStringLiteral("TARIH"));
    const QString kayit =
        SqlLiteral::dateTime(ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI")));

    // These lines carry on the Declare list that documentScriptHead() leaves open, so each must
    // end in a comma except the last, after @OK3.
    lines << documentScriptHead()
          << QStringLiteral("  @IslemTuru Int, @IOCode Int, @CariHesapTuru Int, @IslemTuru2 Int,@Billed Int, "
                            "@FicheInt Int, @VaryantID Int, @Kampanya VarChar(64), ")
          << QStringLiteral("  @SiraNo Int, @Miktar Decimal(18, 8), @Fiat Decimal(18, 8), @SatirKDVsi Int, @LR Int, "
                            "@StokMuhKod Int, @StokKDVMuhKod Int,")
          << QStringLiteral("  @SiparisNo Int, @SiparisSatirNo Int, @IndirimToplam Decimal(18, 4),")
          << QStringLiteral("  @OK3 VarChar(11)") << QString();

    // Sets the values shared by the rows below. @SatirIndirim holds the document's total of line
    // discounts at this point and is reused later for single discounts, so the header and fiche
    // rows must be written before that. With a total of 1000, line discounts of 100, document
    // discounts of 50 and VAT of 153, @NetTutar is 1000 - 50 - 100 + 153 = 1003.
    lines << QStringLiteral("Set @FaturaTarihi = ") + tarih << QStringLiteral("Set @KayitTarihi = ") + kayit
          << QStringLiteral("Set @SatirIndirim = ") + amount(h.SATIRISKONTOSU)
          << QStringLiteral("Set @ToplamIndirim = ") + amount(h.ALTISKONTO1 + h.ALTISKONTO2)
          << QStringLiteral("Set @FaturaTutari = ") + amount(faturaTutari)
          << QStringLiteral("Set @FaturaKDV = ") + amount(h.KDV)
          << QStringLiteral("Set @NetTutar = @FaturaTutari  - @ToplamIndirim - @SatirIndirim + @FaturaKDV")
          << QStringLiteral("Set @FaturaOzelKod = Convert(VarChar(11), (SELECT CODE + ' ' + DEFINITION_ FROM "
                            "LG_SLSMAN WHERE LOGICALREF = ")
                 + integer(h.PERSONELID) + QStringLiteral("))")
          << QStringLiteral("Set @CariID = ") + integer(h.CARIID) << QStringLiteral("Set @Aciklama = ''")
          << QStringLiteral("Set @Saat = convert(int, DatePart(hour, @KayitTarihi))")
          << QStringLiteral("Set @Dakika = convert(int, DatePart(minute, @KayitTarihi))")
          << QStringLiteral("Set @Saniye = convert(int, DatePart(second, @KayitTarihi))")
          << QStringLiteral("Set @Time = (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)")
          << QStringLiteral("Set @IslemTuru     = ") + integer(trcode)
          << QStringLiteral("Set @IOCode        = ") + integer(k.iocode)
          << QStringLiteral("Set @CariHesapTuru = ") + integer(k.clfTrcode)
          << QStringLiteral("Set @IslemTuru2    = ") + integer(k.grpcode)
          << QStringLiteral("Set @ExtType       = ") + integer(k.grpcode) << QStringLiteral("Set @DovizID       = 0")
          << QStringLiteral("Set @Kur           = 1") << QStringLiteral("Set @DepoID        = ") + integer(h.DEPOID)
          << QStringLiteral("Set @CostGrp       = (Select COSTGRP from L_CAPIWHOUSE WHERE NR = @DepoID and FIRMNR = ")
                 + integer(n.firma().toLongLong()) + u')'
          << QStringLiteral("Set @PersonelID    = ") + integer(h.PERSONELID)
          << QStringLiteral("Set @Kampanya      = ") + text(WideArrayToStr(h.KAMPANYA))
          << QStringLiteral("Set @OK3           = ") + text(WideArrayToStr(h.OZELKOD3))
          << QStringLiteral("Set @BelgeNo = ") + text(faturaNo) << QString();
    // For sales invoices and sales waybills this replaces the salesman text put into
    // @FaturaOzelKod above, so it has to follow that assignment. The other kinds keep the
    // salesman's code and name, cut to 11 characters.
    if (tip == ftSatis || tip == ftSatisIrsaliye)
        lines << (h.ISTIYOR == 1 ? QStringLiteral("Set @FaturaOzelKod = 'R'")
                                 : QStringLiteral("Set @FaturaOzelKod = 'GR'"));

    // Restricted to sales invoices: returns, purchases and waybills get no e-document detail row,
    // even with FEFatura on.
    const bool eFatura = FEFatura && tip == ftSatis;
    if (!invoice) {
        // The fiche and stock line statements below are the same for waybills and invoices and
        // read these variables in both cases. For a waybill they must therefore be 0 or '', which
        // leaves its rows without an invoice and unbilled.
        lines << QStringLiteral("Set @FaturaRef = 0") << QStringLiteral("Set @FaturaNo = ''")
              << QStringLiteral("Set @Billed = 0");
    } else {
        // Values maps a column to the SQL expression written into it, and one set call may name
        // several columns. The expressions are mostly script variables, so the amounts are worked
        // out by the server when the script runs.
        Values v;
        set(v, "GRPCODE", QStringLiteral("@IslemTuru2"));
        set(v, "TRCODE", QStringLiteral("@IslemTuru"));
        set(v, "FICHENO DOCODE", QStringLiteral("@BelgeNo"));
        set(v, "DATE_", QStringLiteral("@FaturaTarihi"));
        set(v, "TIME_", QStringLiteral("@Time"));
        set(v, "SPECODE", QStringLiteral("@FaturaOzelKod"));
        set(v, "CYPHCODE", QStringLiteral("@OK3"));
        set(v, "CLIENTREF", QStringLiteral("@CariID"));
        set(v, "ACCOUNTREF",
            QStringLiteral("ISNULL((SELECT ACCOUNTREF from ") + n.firm(QStringLiteral("CRDACREF"))
                + QStringLiteral(" WHERE CARDREF = @CariID AND TYP = 1 AND TRCODE = 5), 0)"));
        set(v, "SOURCEINDEX", QStringLiteral("@DepoID"));
        set(v, "SOURCECOSTGRP", QStringLiteral("@CostGrp"));
        set(v, "ENTEGSET", QStringLiteral("247"));
        set(v, "VAT", QStringLiteral("18"));
        set(v, "ADDDISCOUNTS TOTALDISCOUNTS", QStringLiteral("@ToplamIndirim"));
        set(v, "TOTALDISCOUNTED GROSSTOTAL", QStringLiteral("@FaturaTutari"));
        set(v, "TOTALVAT", QStringLiteral("@FaturaKDV"));
        set(v, "NETTOTAL TRNET REPORTNET", QStringLiteral("@NetTutar"));
        set(v, "TRCURR", QStringLiteral("@DovizID"));
        set(v, "TRRATE REPORTRATE", QStringLiteral("@Kur"));
        set(v, "CAPIBLOCK_CREATEDBY RECSTATUS AFFECTRISK EINVOICETYP INSTEADOFDESP", QStringLiteral("1"));
        set(v, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
        set(v, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
        set(v, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
        set(v, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
        set(v, "CAPIBLOCK_MODIFIEDDATE ESENDDATE", QStringLiteral("NULL"));
        set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
        set(v, "GENEXCTYP", QStringLiteral("@ExtType"));
        set(v, "DEDUCTIONPART1", QStringLiteral("2"));
        set(v, "DEDUCTIONPART2", QStringLiteral("3"));
        set(v, "DOCDATE", QStringLiteral("CONVERT(VarChar, GetDate(), 104)"));
        set(v, "EINVOICE", integer(tip == ftSatis ? eFaturaFlag : 0));
        set(v, "PROFILEID", eFatura ? QStringLiteral("1") : QStringLiteral("0"));
        set(v, "EDESCRIPTION", eFatura ? QStringLiteral("'1'") : kEmpty);
        set(v, "GUID", QStringLiteral("newID()"));
        set(v, "CAMPAIGNCODE", QStringLiteral("@Kampanya"));
        set(v, "VATEXCEPTREASON", FSigara ? text(kSigaraReason) : kEmpty);
        set(v, "VATEXCEPTCODE", FSigara ? QStringLiteral("806") : kEmpty);
        // The names after v are the columns that hold '' because the document has no text for
        // them. A new text column of the table belongs in this list or among the values above.
        const SqlInsert row = wideRow(
            n, QStringLiteral("INVOICE"), v,
            columnNames("GENEXP1 GENEXP2 GENEXP3 GENEXP4 SHPTYPCOD SHPAGNCOD TRACKNR TRADINGGRP DOCTRACKINGNR ORGLOGOID "
                  "FRGTYPCOD TOTALEXADDTAX EXACCOUNTED FROMBANK BNTRANSREF AFFECTCOLLATRL PASSPORTNO CREDITCARDNO "
                  "CREDITCARDNUM GLOBALID CANCELEXP UNDOEXP SERIALCODE ATAXEXCEPTREASON ATAXEXCEPTCODE FRGTYPDESC "
                  "DELIVERCODE TYPECODE GENEXP5 GENEXP6"));
        // Leaves the new header's key in @FaturaRef. The fiche, the account and payment lines and
        // the stock lines refer to it, so this insert has to come first.
        insertKeyed(lines, n, QStringLiteral("INVOICE"), row, QStringLiteral("@FaturaRef"));
        // Saves the invoice number before @BelgeNo is given the fiche's number just below; the
        // fiche stores it in INVNO.
        lines << QString() << QStringLiteral("Set @FaturaNo = @BelgeNo") << QStringLiteral("Set @Billed = 1");
    }

    {
        // From here on @BelgeNo is the fiche's number, which the account line further down uses
        // too.
        lines << QStringLiteral("Set @BelgeNo = ") + text(fisNo);
        // Written for all six kinds. @SatirIndirim still means the total of the line discounts
        // here, so TOTALDISCOUNTS is line and document discounts together, whereas the invoice
        // header carries the document discounts alone.
        Values v;
        set(v, "GRPCODE", QStringLiteral("@IslemTuru2"));
        set(v, "TRCODE", QStringLiteral("@IslemTuru"));
        set(v, "IOCODE", QStringLiteral("@IOCode"));
        set(v, "FICHENO DOCODE", QStringLiteral("@BelgeNo"));
        set(v, "DATE_ DOCDATE", QStringLiteral("@FaturaTarihi"));
        set(v, "FTIME DOCTIME", QStringLiteral("@Time"));
        set(v, "INVNO", QStringLiteral("@FaturaNo"));
        set(v, "SPECODE", QStringLiteral("@FaturaOzelKod"));
        set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
        set(v, "CLIENTREF", QStringLiteral("@CariID"));
        set(v, "SOURCEINDEX", QStringLiteral("@DepoID"));
        set(v, "SOURCECOSTGRP", QStringLiteral("@CostGrp"));
        set(v, "BILLED", QStringLiteral("@Billed"));
        set(v, "ADDDISCOUNTS", QStringLiteral("@SatirIndirim"));
        set(v, "TOTALDISCOUNTS", QStringLiteral("@SatirIndirim + @ToplamIndirim"));
        set(v, "TOTALDISCOUNTED GROSSTOTAL", QStringLiteral("@FaturaTutari"));
        set(v, "TOTALVAT", QStringLiteral("@FaturaKDV"));
        set(v, "NETTOTAL REPORTNET", QStringLiteral("@NetTutar"));
        set(v, "REPORTRATE FICHECNT CAPIBLOCK_CREATEDBY AFFECTRISK DISPSTATUS", QStringLiteral("1"));
        set(v, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
        set(v, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
        set(v, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
        set(v, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
        set(v, "CAPIBLOCK_MODIFIEDDATE ESENDDATE", QStringLiteral("NULL"));
        set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
        set(v, "GENEXCTYP", QStringLiteral("@ExtType"));
        set(v, "TRCURR", QStringLiteral("0"));
        // As LOGO's fiche rows carry them until a live database says otherwise.
        set(v, "TRRATE", QStringLiteral("@DovizID"));
        set(v, "TRNET", QStringLiteral("@Kur"));
        set(v, "DEDUCTIONPART1", QStringLiteral("2"));
        set(v, "DEDUCTIONPART2", QStringLiteral("3"));
        set(v, "GUID", QStringLiteral("newID()"));
        set(v, "CAMPAIGNCODE", QStringLiteral("@Kampanya"));
        set(v, "EINVOICE", FEFatura ? QStringLiteral("1") : QStringLiteral("0"));
        set(v, "VATEXCEPTCODE", FSigara ? QStringLiteral("806") : kEmpty);
        set(v, "VATEXCEPTREASON", FSigara ? text(kSigaraReason) : kEmpty);
        const SqlInsert row = wideRow(
            n, QStringLiteral("STFICHE"), v,
            columnNames("CYPHCODE PORDERFICHENO GENEXP1 GENEXP2 GENEXP3 GENEXP4 SHPTYPCOD SHPAGNCOD TRACKNR TRADINGGRP "
                  "DOCTRACKINGNR UGIRTRACKINGNO ORGLOGOID FRGTYPCOD TOTALEXADDTAX AFFECTCOLLATRL GENEXP5 GENEXP6 "
                  "DELIVERYCODE CANCELEXP UNDOEXP ATAXEXCEPTCODE ATAXEXCEPTREASON TAXFREECHX PRINTEDDESPFCNO"),
            {}, {QStringLiteral("SHIPDATE")});
        // Leaves the fiche's key in @FisRef, which the stock and discount lines below need as
        // their STFICHEREF.
        insertKeyed(lines, n, QStringLiteral("STFICHE"), row, QStringLiteral("@FisRef"));
        lines << QString();
    }

    // Account and payment lines are for invoices; a waybill goes straight on to its stock lines.
    if (invoice) {
        // The detail row names both the invoice and the fiche, so it can be written only after the
        // two inserts above. It is limited to the current layout, as is the customer query behind
        // eFaturaFlag.
        if (eFatura && !n.olderLayout()) {
            // Every column the document does not fill is ''.
            const QString table = eFaturaFlag == 1 ? QStringLiteral("EINVOICEDET") : QStringLiteral("EARCHIVEDET");
            Values v;
            // The two tables have different columns, so each branch sets its own. The columns they
            // leave unset get '' through allColumns(table) below.
            if (eFaturaFlag == 1) {
                set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
                set(v, "STFREF", QStringLiteral("@FisRef"));
                set(v, "EINVOICETYP PROFILEID", QStringLiteral("'1'"));
                set(v,
                    "ESTATUS EDURATION EDURATIONTYPE TAXTYPE TRANSPORTTYP EXITTIME TURETPRICE SENDEINVCUSTOM "
                    "EINVOICETYPSGK RESPONSECODE RESPONSESTATUS RESPONSECODEDESP RESPONSESTATUSDESP ORDFCREF",
                    QStringLiteral("'0'"));
                set(v, "ESTARTDATE EENDDATE TUPASSPORTDATE EXITDATE", QStringLiteral("NULL"));
                set(v, "CHAINDELIVERY SELLERCLIENTREF", QStringLiteral("0"));
            } else {
                set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
                set(v, "SENDMOD", QStringLiteral("2"));
                set(v, "INTPAYMENTTYPE", QStringLiteral("4"));
                set(v, "STFREF", QStringLiteral("@FisRef"));
                set(v, "INSTEADOFDESP", QStringLiteral("1"));
                set(v,
                    "EARCHIVESTATUS INTPAYMENTDATE OCKFICHEDATE ISCOMP ISPERCURR OLDEARCHIVESTATUS RESPONSECODE "
                    "RESPONSESTATUS ORDFCREF CHAINDELIVERY SELLERCLIENTREF",
                    QStringLiteral("0"));
            }
            // A plain insert suffices because no later row of the script refers to this one.
            lines << wideRow(n, table, v, allColumns(table)).valuesLines();
        }
        // Books the net total on the customer's account. SIGN comes from the kinds table: 0 for
        // sales invoices and purchase returns, 1 for purchase invoices and sales returns.
        // SOURCEFREF ties the line to the invoice.
        Values c;
        set(c, "CLIENTREF", QStringLiteral("@CariID"));
        set(c, "SOURCEFREF", QStringLiteral("@FaturaRef"));
        set(c, "DATE_ DOCDATE", QStringLiteral("@FaturaTarihi"));
        set(c, "MODULENR", QStringLiteral("4"));
        set(c, "TRCODE", QStringLiteral("@CariHesapTuru"));
        set(c, "SPECODE", QStringLiteral("@FaturaOzelKod"));
        set(c, "TRANNO", QStringLiteral("RIGHT(@BelgeNo, 9)"));
        set(c, "SIGN", integer(k.sign));
        set(c, "AMOUNT TRNET REPORTNET", QStringLiteral("@NetTutar"));
        set(c, "TRCURR", QStringLiteral("@DovizID"));
        set(c, "TRRATE", QStringLiteral("@Kur"));
        set(c, "REPORTRATE CAPIBLOCK_CREATEDBY RECSTATUS AFFECTRISK", QStringLiteral("1"));
        set(c, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
        set(c, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
        set(c, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
        set(c, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
        set(c, "CAPIBLOCK_MODIFIEDDATE", QStringLiteral("NULL"));
        set(c, "MONTH_", QStringLiteral("MONTH(@FaturaTarihi)"));
        set(c, "YEAR_", QStringLiteral("YEAR(@FaturaTarihi)"));
        set(c, "FTIME", QStringLiteral("@Time"));
        set(c, "GUID", QStringLiteral("newID()"));
        // No variable is passed for the key, unlike at the header and the fiche, since no later
        // row needs it.
        insertKeyed(lines, n, QStringLiteral("CLFLINE"),
                    wideRow(n, QStringLiteral("CLFLINE"), c,
                            columnNames("CYPHCODE DOCODE LINEEXP TRADINGGRP CHEQINFO CREDITCNO CLPRJREF AFFECTCOLLATRL "
                                  "BATCHNUM APPROVENUM ORGLOGOID EXIMFILECODECLF SPECODE2 SERVREASONDEF")));
        // The payment line hangs on the invoice through FICHEREF, not on the account line, and
        // carries the same net total and sign. Its due dates are the document date.
        Values p;
        set(p, "CARDREF", QStringLiteral("@CariID"));
        set(p, "DATE_ PROCDATE DISCDUEDATE", QStringLiteral("@FaturaTarihi"));
        set(p, "MODULENR", QStringLiteral("4"));
        set(p, "SIGN", integer(k.sign));
        set(p, "FICHEREF", QStringLiteral("@FaturaRef"));
        set(p, "TRCODE", QStringLiteral("8"));
        set(p, "TOTAL", QStringLiteral("@NetTutar"));
        set(p, "EARLYINTRATE LATELYINTRATE PAYNO", QStringLiteral("1"));
        set(p, "TRCURR", QStringLiteral("@DovizID"));
        set(p, "TRRATE", QStringLiteral("@Kur"));
        set(p, "BANKPAYDATE", QStringLiteral("NULL"));
        insertKeyed(lines, n, QStringLiteral("PAYTRANS"),
                    wideRow(n, QStringLiteral("PAYTRANS"), p,
                            columnNames("ORGLOGOID SPECODE CREDITCARDNUM RETREFNO DOCODE BATCHNUM APPROVENUM POSTERMINALNUM "
                                  "LINEEXP GLOBALCODE CLBNACCOUNTNO")));
    }

    // Both counters are raised before each stock or discount row, so they start at 1 and run
    // without gaps in the order of writing. A line with two discounts, a second line and one
    // document discount are numbered 1, 2 and 3, 4, and 5.
    lines << QStringLiteral("Set @FisSatirNo   = 0") << QStringLiteral("Set @SiraNo       = 0");

    // The lines and their cascaded discounts.
    const QStringList lineDiscountOrder = discountOrder(false);
    // Writes one discount row for the stock line just inserted. A rate of 0 returns before the
    // counters move, so it leaves neither a row nor a gap in the numbering.
    auto satirIndirimiYaz = [&](double rate, long double base) {
        if (rate == 0)
            return;
        // @SatirIndirim now holds the rate in percent and @IndirimToplam the money it takes off:
        // 10 percent of a base of 100 gives 10 and 10.000.
        lines << QStringLiteral("Set @SatirIndirim = ") + amount(rate)
              << QStringLiteral("Set @IndirimToplam = ") + amount(double(rate * base / 100))
              << QStringLiteral("Set @FisSatirNo = @FisSatirNo + 1") << QStringLiteral("Set @SiraNo     = @SiraNo + 1");
        Values v;
        set(v, "LINETYPE", QStringLiteral("2"));
        set(v, "TRCODE", QStringLiteral("8"));
        set(v, "DATE_", QStringLiteral("@FaturaTarihi"));
        set(v, "FTIME", QStringLiteral("@Time"));
        set(v, "CALCTYPE BILLED RECSTATUS AFFECTRISK", QStringLiteral("1"));
        set(v, "IOCODE", QStringLiteral("4"));
        set(v, "STFICHEREF", QStringLiteral("@FisRef"));
        set(v, "STFICHELNNO", QStringLiteral("@FisSatirNo"));
        set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
        set(v, "INVOICELNNO", QStringLiteral("@SiraNo"));
        set(v, "CLIENTREF", QStringLiteral("@CariID"));
        set(v, "TOTAL", QStringLiteral("@IndirimToplam"));
        set(v, "TRCURR", QStringLiteral("@DovizID"));
        set(v, "TRRATE REPORTRATE", QStringLiteral("@Kur"));
        set(v, "DISCPER", QStringLiteral("@SatirIndirim"));
        set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
        set(v, "MONTH_", QStringLiteral("MONTH(@FaturaTarihi)"));
        set(v, "YEAR_", QStringLiteral("YEAR(@FaturaTarihi)"));
        // The row carries the keys of the fiche and the invoice but no reference to its stock
        // line. It belongs to that line through its number, so it must be written directly after
        // it.
        insertKeyed(lines, n, QStringLiteral("STLINE"),
                    wideRow(n, QStringLiteral("STLINE"), v,
                            columnNames("SPECODE DELVRYCODE LINEEXP OUTPUTIDCODE ORGLOGOID EXIMFICHENO"), lineDiscountOrder));
    };

    // Taken by value, because the VAT-included mode rewrites price and VAT of the line while
    // doc.lines stays as it was read.
    for (TFaturaSatirRec l : doc.lines) {
        if (FKDVDahilFiyatlar) {
            // The price has to be raised before the rate is cleared, since it is computed from
            // that rate: at 18 percent, 50 becomes 118 / 100.0 * 50 = 59. The rate and VAT amount
            // are then set to 0 because the price holds them. The discounts below are taken from
            // this raised price.
            l.FIYATI = (l.KDV + 100) / 100.0 * l.FIYATI;
            l.KDV = 0;
            l.KDVTUTARI = 0;
            lines << QStringLiteral("Set @SatirKDVDahil       = 1");
        } else {
            lines << QStringLiteral("Set @SatirKDVDahil       = 0");
        }
        // The assignments run in sequence on the server, and the lookups read variables set
        // earlier in the list: the unit factors need @BirimRef, the account codes @StokRef and
        // @SatirKDVsi. An unknown unit set falls back to 5 and a missing account code to 0.
        // SIPARISNO comes from the header and SIPARISSATIRNO from the line.
        lines << QStringLiteral("Set @StokRef             = ") + integer(l.STOKID)
              << QStringLiteral("Set @Miktar              = ") + quantity(l.MIKTARI)
              << QStringLiteral("Set @Fiat                = ") + quantity(l.FIYATI)
              << QStringLiteral("Set @BirimRef            = ") + integer(l.BIRIMID)
              << QStringLiteral("Set @BirimSetRef         = ISNULL((SELECT LOGICALREF FROM ")
                     + n.firm(QStringLiteral("UNITSETF")) + QStringLiteral(" WHERE CODE = ")
                     + text(ShortWideArrayToStr(l.BIRIM)) + QStringLiteral("), 5)")
              << QStringLiteral("Set @SatirKDVsi          = ") + integer(l.KDV)
              << QStringLiteral("Set @SatirKDVTutari      = ") + amount(l.KDVTUTARI)
              << QStringLiteral("Set @Carpan1             = (Select CONVFACT1 From ")
                     + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" WHERE LOGICALREF = @BirimRef)")
              << QStringLiteral("Set @Carpan2             = (Select CONVFACT2 From ")
                     + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" WHERE LOGICALREF = @BirimRef)")
              << QStringLiteral("Set @DovizID             = ") + integer(l.DOVIZID)
              << QStringLiteral("Set @VaryantID           = 0") << QStringLiteral("Set @Kur                 = 1")
              << QStringLiteral("Set @FisSatirNo          = @FisSatirNo + 1")
              << QStringLiteral("Set @SiraNo              = @SiraNo + 1")
              << QStringLiteral("Set @StokMuhKod          = ISNULL((SELECT TOP 1 ACCOUNTREF FROM ")
                     + n.firm(QStringLiteral("CRDACREF"))
                     + QStringLiteral(" WHERE CARDREF = @StokRef AND TRCODE = 1 AND TYP = ") + integer(k.accountTyp)
                     + QStringLiteral("), 0)")
              << QStringLiteral("Set @StokKDVMuhKod       = ISNULL((SELECT TOP 1 ACCOUNTREF FROM ")
                     + n.firm(QStringLiteral("ACCCODES")) + QStringLiteral(" WHERE MODNR = ") + integer(k.vatModnr)
                     + QStringLiteral(" AND VATRATE = @SatirKDVsi), 0)")
              << QStringLiteral("Set @SiparisNo = ") + integer(h.SIPARISNO)
              << QStringLiteral("Set @SiparisSatirNo = ") + integer(l.SIPARISSATIRNO) << QString();

        // TOTAL, VATMATRAH and LINENET hold price times quantity before discounts; what the
        // discounts take off is found in the rows that follow. BILLED and INVOICEREF come from the
        // variables that a waybill set to 0.
        Values v;
        set(v, "STOCKREF", QStringLiteral("@StokRef"));
        set(v, "TRCODE", QStringLiteral("@IslemTuru"));
        set(v, "DATE_", QStringLiteral("@FaturaTarihi"));
        set(v, "FTIME", QStringLiteral("@Time"));
        set(v, "SOURCEINDEX DESTINDEX", QStringLiteral("@DepoID"));
        set(v, "SOURCECOSTGRP DESTCOSTGRP", QStringLiteral("@CostGrp"));
        set(v, "IOCODE", QStringLiteral("@IOCode"));
        set(v, "STFICHEREF", QStringLiteral("@FisRef"));
        set(v, "STFICHELNNO", QStringLiteral("@FisSatirNo"));
        set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
        set(v, "INVOICELNNO", QStringLiteral("@SiraNo"));
        set(v, "CLIENTREF", QStringLiteral("@CariID"));
        set(v, "ORDTRANSREF", QStringLiteral("@SiparisSatirNo"));
        set(v, "ORDFICHEREF", QStringLiteral("@SiparisNo"));
        set(v, "ACCOUNTREF", QStringLiteral("@StokMuhKod"));
        set(v, "VATACCREF", QStringLiteral("@StokKDVMuhKod"));
        set(v, "AMOUNT", QStringLiteral("@Miktar"));
        set(v, "PRICE PRPRICE", QStringLiteral("@Fiat"));
        set(v, "TOTAL VATMATRAH LINENET", QStringLiteral("@Fiat * @Miktar"));
        set(v, "PRCURR TRCURR", QStringLiteral("@DovizID"));
        set(v, "REPORTRATE", QStringLiteral("@Kur"));
        set(v, "UOMREF", QStringLiteral("@BirimRef"));
        set(v, "USREF", QStringLiteral("@BirimSetRef"));
        set(v, "UINFO1", QStringLiteral("@Carpan1"));
        set(v, "UINFO2", QStringLiteral("@Carpan2"));
        set(v, "VATINC", QStringLiteral("@SatirKDVDahil"));
        set(v, "VAT", QStringLiteral("@SatirKDVsi"));
        set(v, "VATAMNT", QStringLiteral("@SatirKDVTutari"));
        set(v, "BILLED", QStringLiteral("@Billed"));
        set(v, "RETCOSTTYPE", integer(k.retCostType));
        set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
        set(v, "RECSTATUS AFFECTRISK", QStringLiteral("1"));
        set(v, "ADDTAXAMNTISUPD", FKDVDahilFiyatlar ? QStringLiteral("1") : QStringLiteral("0"));
        set(v, "MONTH_", QStringLiteral("MONTH(@FaturaTarihi)"));
        set(v, "YEAR_", QStringLiteral("YEAR(@FaturaTarihi)"));
        set(v, "VARIANTREF", QStringLiteral("@VaryantID"));
        set(v, "GUID", QStringLiteral("newID()"));
        set(v, "VATEXCEPTREASON", FSigara ? text(kSigaraReason) : kEmpty);
        set(v, "VATEXCEPTCODE", FSigara ? QStringLiteral("806") : kEmpty);
        // The key is not kept, since the discount rows follow by line number.
        insertKeyed(lines, n, QStringLiteral("STLINE"),
                    wideRow(n, QStringLiteral("STLINE"), v,
                            columnNames("SPECODE DELVRYCODE LINEEXP OUTPUTIDCODE ORGLOGOID EXIMFICHENO GLOBALID SPECODE2 "
                                  "PLNDEFSERILOTNO DEDUCTCODE PORDERFICHENO ATAXEXCEPTREASON ATAXEXCEPTCODE CPACODE "
                                  "GTIPCODE")));

        // The discounts compound: each is taken from what the earlier left.
        long double base = static_cast<long double>(l.MIKTARI) * l.FIYATI;
        // For 2 pieces at 50 with rates of 10 and 5, the base is 100, the first row takes 10 and
        // leaves 90, and the second takes 4.5 and leaves 85.5. Adding the rates up to 15 percent
        // would take 15 instead of 14.5. A rate of 0 leaves the base as it is.
        for (const double rate : {l.ISKONTO1, l.ISKONTO2, l.ISKONTO3, l.ISKONTO4}) {
            satirIndirimiYaz(rate, base);
            // Must follow the call above, which needs the base as it stood before this rate.
            base -= base * rate / 100;
        }
    }

    // The document discounts.
    const QStringList documentOrder = discountOrder(true);
    // ALTISKONTO1 and ALTISKONTO2 are amounts of money, not rates. They are written as they stand
    // into TOTAL, and no DISCPER is set. Their sum already went into @ToplamIndirim, so these rows
    // do not change @NetTutar.
    for (const double belgeIndirimi : {h.ALTISKONTO1, h.ALTISKONTO2}) {
        if (belgeIndirimi == 0)
            continue;
        // Reuses @SatirIndirim once more, now for an amount. The counters run on from the last
        // stock or discount line, which places the document discounts at the end of the fiche.
        lines << QStringLiteral("Set @SatirIndirim = ") + amount(belgeIndirimi)
              << QStringLiteral("Set @FisSatirNo = @FisSatirNo + 1") << QStringLiteral("Set @SiraNo     = @SiraNo + 1");
        // GLOBTRANS = 1 sets these rows apart from line discounts, which leave that column unset.
        // SPECODE, DELVRYCODE and LINEEXP are NULL here, where the line discount rows have ''.
        Values v;
        set(v, "LINETYPE", QStringLiteral("2"));
        set(v, "TRCODE", QStringLiteral("8"));
        set(v, "DATE_", QStringLiteral("@FaturaTarihi"));
        set(v, "FTIME", QStringLiteral("@Time"));
        set(v, "GLOBTRANS CALCTYPE BILLED RECSTATUS AFFECTRISK", QStringLiteral("1"));
        set(v, "IOCODE", QStringLiteral("4"));
        set(v, "STFICHEREF", QStringLiteral("@FisRef"));
        set(v, "STFICHELNNO", QStringLiteral("@FisSatirNo"));
        set(v, "INVOICEREF", QStringLiteral("@FaturaRef"));
        set(v, "INVOICELNNO", QStringLiteral("@SiraNo"));
        set(v, "CLIENTREF", QStringLiteral("@CariID"));
        set(v, "SPECODE DELVRYCODE LINEEXP", QStringLiteral("NULL"));
        set(v, "TOTAL", QStringLiteral("@SatirIndirim"));
        set(v, "TRCURR", QStringLiteral("@DovizID"));
        set(v, "TRRATE REPORTRATE", QStringLiteral("@Kur"));
        set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
        // documentOrder is the shorter column list, so a value set above for a column that
        // discountOrder(true) removes would not belong to this row.
        insertKeyed(lines, n, QStringLiteral("STLINE"),
                    wideRow(n, QStringLiteral("STLINE"), v, columnNames("OUTPUTIDCODE ORGLOGOID EXIMFICHENO"), documentOrder));
    }
}
