// The invoice import of the VEGA connector: invoices, returns, waybills,
// orders and stock issues from the handheld as one T-SQL script with the
// document header, its account movements, its lines with their stock and
// warehouse movements (or open-order rows) and the customer's new balance.
#include "kvVEGADM.h"

#include "ImportRunner.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "VegaImportSql.h"

#include <cmath>

using namespace VegaSql;

namespace {
// A stream shorter than one header plus one line can't hold a document, so ReadFatura drops it
// before it reads a record.
constexpr qint64 kFaturaMinimum = sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec);

// What a handheld document kind is in VEGA.
struct Belge {
    // The middle of the table names: "SATFAT" gives TBLSATFATBASLIK for the header and
    // TBLSATFATHAREKET for the lines, and an order such as "ALSIP" also has TBLALSIPLIST. The same
    // text is stored in the header as OZELKOD4 and ALTBELGENO, so a change here alters data as
    // well as table names.
    const char *infix;
    int iade;
    // Goes only into the header's GIRIS column. The direction of the movements comes from side,
    // which is not derived from it: ftVerilenSiparis has giris 1 and still moves nothing.
    int giris;
    // Written as BELGETIPI on the header and the warehouse row, and as IZAHAT, BELGEIZAHAT or
    // ISLEMIZAHAT on the movements, so all rows of a document carry the same code.
    int belgeTipi;
    int belgeTipiWithoutCari; // a sale or a sales return without a customer
    enum class Side { Credit, Debit, None } side; // credit: stock in; debit: stock out; none: an order
};

// A return is filed in the table of the opposite trade: a purchase return lies in SATFAT beside
// the sales, with iade 1 and type 23 to tell it apart, and is a debit because the goods leave. A
// sales return lies in ALFAT in the same way and is a credit.
Belge belgeOf(TFaturaTip tip)
{
    using S = Belge::Side;
    switch (tip) {
    case ftAlis: return {"ALFAT", 0, 1, 20, 20, S::Credit};
    case ftSatis: return {"SATFAT", 0, 0, 21, 25, S::Debit};
    case ftAlisIade: return {"SATFAT", 1, 0, 23, 23, S::Debit};
    case ftSatisIade: return {"ALFAT", 1, 1, 22, 87, S::Credit};
    case ftAlisIrsaliye: return {"ALIRS", 0, 1, 26, 26, S::Credit};
    case ftSatisIrsaliye: return {"SATIRS", 0, 0, 27, 27, S::Debit};
    case ftAlinanSiparis: return {"ALSIP", 0, 0, 60, 60, S::None};
    case ftVerilenSiparis: return {"VERSIP", 0, 1, 61, 61, S::None};
    case ftStokCikis: return {"STKCIK", 0, 0, 33, 33, S::Debit};
    // Reached when ModulOf accepts a kind that has no row above. Throwing keeps such a document
    // from being written to some other kind's tables, so a new kind needs an entry in both places.
    default: throw KvError(QStringLiteral("VEGA'da bu belge türünün karşılığı yok (tür %1)").arg(int(tip)));
    }
}

// T-SQL variables live only as long as their batch, so the whole script has to reach the server as
// one batch, without a GO between its parts. Each variable is declared once here and set again for
// every line. Amounts are rounded to four decimals on assignment; only @SatirNet keeps eight.
const QStringList kDeclarations = {
    "Declare",
    "  @IND Int, @IIND Int, @Depo Int, @OdemeOpsiyon Int, @UserNo Int, @CariID Int, @Tarih DateTime, @Giris Int,",
    "  @Kod1 nVarChar(30), @Kod2 nVarChar(30), @Kod3 nVarChar(30), @Kod4 nVarChar(30), @Kod5 nVarChar(30), @Alt1 "
    "decimal(18, 4), @KayitTarihi DateTime,",
    "  @Alt2 decimal(18, 4),  @Tutar DEcimal(18, 4), @AraToplam Decimal(18, 4), @BelgeNo nVarChar(30), @Personel Int,",
    "  @StokID Int, @BirimID Int, @KDV smallint, @Prim decimal(18, 4), @Aciklama nVarChar(50), @Isk1 decimal(18, 4), ",
    "  @Isk2 decimal(18, 4), @Isk3 decimal(18, 4), @Isk4 decimal(18, 4), @SatirNet decimal(18, 8), @BelgeTipi Int,",
    "  @AlisFiyati decimal(18, 4), @Fiyati decimal(18, 4), @Miktar decimal(18, 4), @Carpan decimal(18, 4), @Iade Int,",
    "  @BN Decimal(18, 0)",
    "",
};
} // namespace

// Builds the statements that put the next free number of a series into @BelgeNo: the highest
// numeric tail behind the prefix, plus one, padded to nine digits. With prefix C00 and
// C00000000041 as the highest number, the tail 000000041 counts as 41, @BN becomes 42 and the
// result is C00000000042. Without a matching number MAX gives NULL, and ISNULL starts the series
// at 1.
QStringList TkvVEGADataMod::numberingLines(const QString &header, const QString &prefix) const
{
    // The prefix is cut off by its length. A number that is nothing but the prefix would leave an
    // empty tail, which passes the digits test but can't be cast to DECIMAL, hence the condition
    // on LEN. Beyond nine digits the padding must be skipped: Replicate with a negative count
    // returns NULL, which would make the whole number NULL.
    const QString n = integer(prefix.size());
    const QString tail = QStringLiteral("RIGHT(BELGENO, LEN(BELGENO) - ") + n + u')';
    // Only numbers whose tail is all digits count: another series that starts
    // with the same letters would otherwise stop the conversion.
    return {QStringLiteral("Set @BN = ISNULL((Select CAST(MAX(CAST(") + tail
                + QStringLiteral(" AS DECIMAL)) + 1 AS VARCHAR) AS NO from ") + header
                + QStringLiteral(" WHERE BELGENO LIKE ") + text(prefix + u'%') + QStringLiteral(" AND LEN(BELGENO) > ")
                + n + QStringLiteral(" AND ") + tail + QStringLiteral(" NOT LIKE '%[^0-9]%'), 1)"),
            QStringLiteral("if LEN(CAST(@BN AS VARCHAR)) > 9"),
            QStringLiteral("  Set @BelgeNo = ") + text(prefix) + QStringLiteral(" + CAST(@BN AS VARCHAR)"),
            QStringLiteral("Else"),
            QStringLiteral("  Set @BelgeNo = ") + text(prefix)
                + QStringLiteral(" + Replicate('0', 9 - LEN(CAST(@BN AS VARCHAR))) + CAST(@BN AS VARCHAR)")};
}

// Reads the header for the import policy, then hands ImportRunner a callback that fills the
// script. The callback appends SQL text to lines and writes nothing to the ERP itself; while
// building, it only looks up the customer's e-invoice flag and the salesperson's warehouse and
// cash desk. The order of the appended statements matters, since later ones use variables and row
// ids set by earlier ones.
void TkvVEGADataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    // Kinds VEGA has no document for and streams without a whole document
    // leave no trace: nothing is built, logged or run.
    const int modul = ModulOf(tip);
    if (modul == 0 || S.Size() < kFaturaMinimum)
        return;
    // The header is read here ahead of the import because the policy and its key depend on it. The
    // callback takes its values from the document that ReadFaturaDocument reads from the same
    // stream.
    S.SetPosition(0);
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    // Empty when numbers are assigned automatically or the handheld sent none. The key below then
    // has no number either, and the script picks one itself through numberingLines.
    const QString belgeNo = FAutoBelgeNo ? QString() : WideArrayToStr(head.BELGENO);

    ImportPolicy policy = ImportPresets::invoice(modul, head);
    policy.key.belgeNo = belgeNo;
    // Only the ERP's own documents decide: one in the log but not in the ERP
    // is imported again, without a second row. The row of a document the ERP
    // refuses stays.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    // Without CHECKBELGE the document is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    policy.logRowOutlivesRefusal = true;

    // The callback captures the locals by reference, so it may only be called while ReadFatura is
    // still running and must not be kept for later.
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) {
        const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
        // No document means no statements: lines stays as it was passed in.
        if (!doc)
            return;
        const TFaturaBaslikRec &h = doc->header;
        const Belge b = belgeOf(tip);
        const QString infix = QLatin1String(b.infix);
        // This full name is for the number search, which is written by hand. The inserts below
        // take the bare table name and the prefix fd separately.
        const QString baslikTable = FD("TBL") + infix + QStringLiteral("BASLIK");
        const QString fd = FD("");
        // The condition groups as (sale or configured prefix) ? FBelgeBaslik : C00. A sale
        // therefore uses the configured prefix even when it is empty, and its numbers are then
        // bare digits such as 000000042. The other kinds fall back to C00 when nothing is
        // configured.
        const QString prefix = tip == ftSatis || !FBelgeBaslik.isEmpty() ? FBelgeBaslik : QStringLiteral("C00");
        const QString salesman = integer(h.PERSONELID);
        const QString kayitTarihi = dateTime(h.KAYITTARIHI, "KAYITTARIHI");
        // The test on tip comes first, so the query runs for sales only. A customer that isn't
        // found yields the default 0 and so counts as no e-invoice user.
        const bool eFatura =
            tip == ftSatis
            && GetDBValue(QStringLiteral("SELECT CAST(ISNULL(EFATURAKULLANICISI, 0) AS INT) FROM ") + F("TBLCARI")
                              + QStringLiteral(" WHERE IND = ") + integer(h.CARIID),
                          0)
                       .toInt()
                   == 1;
        // These two serve only as fallbacks for the names in @Kod1 and @Kod2 below. The lines take
        // their warehouse from their own DEPOID.
        int depo = 1, kasa = 1;
        ReadDepoKasa(h.PERSONELID, depo, kasa);

        // DateFormat fixes how the server reads a date string with ambiguous parts, so that the
        // language of the login doesn't decide whether 03.04 is 3 April or 4 March. It has to
        // precede the first date in the script.
        lines << QStringLiteral("Set DateFormat DMY") << kDeclarations;
        lines << QStringLiteral("Set @Iade = ") + integer(b.iade) << QStringLiteral("Set @Giris = ") + integer(b.giris)
              << QStringLiteral("Set @BelgeTipi = ") + integer(b.belgeTipi) << QStringLiteral("Set @UserNo = 1");
        // A document without a customer is booked on customer 1, whose account and balance it then
        // changes. A sale gets type 25 instead of 21 and a sales return 87 instead of 22; the
        // other kinds keep their type. This must follow the first Set of @BelgeTipi, which it
        // overrides.
        if (h.CARIID >= 1) {
            lines << QStringLiteral("Set @CariID = ") + integer(h.CARIID);
        } else {
            lines << QStringLiteral("Set @CariID = 1");
            if (b.belgeTipiWithoutCari != b.belgeTipi)
                lines << QStringLiteral("Set @BelgeTipi = ") + integer(b.belgeTipiWithoutCari);
        }
        // @AraToplam is the total less its VAT: 118 with a KDV of 18 gives 100. In the header KDV
        // is thus an amount, while the KDV of a line goes into a smallint.
        lines << QStringLiteral("Set @Tarih = ") + date(h.TARIH, "TARIH")
              << QStringLiteral("Set @KayitTarihi = ") + kayitTarihi
              << QStringLiteral("Set @Tutar = ") + number(h.TUTARI)
              << QStringLiteral("Set @AraToplam = ") + number(h.TUTARI - h.KDV)
              // The document discounts as amounts (the rates stand beside them in the header).
              << QStringLiteral("Set @Alt1 = ") + number(h.ALTISKONTO1)
              << QStringLiteral("Set @Alt2 = ") + number(h.ALTISKONTO2)
              << QStringLiteral("Set @BelgeNo = ") + text(belgeNo);
        // Comes after the Set of the empty @BelgeNo, which it replaces, and before the header
        // insert, so that the search for the highest number doesn't meet this document's own row.
        if (belgeNo.isEmpty())
            lines << numberingLines(baslikTable, prefix);
        const QString helper = FD("TBLPERSONELHELPER");
        // The payment term in whole days. Dates are day counts with the time as a fraction, and
        // trunc drops what is left of a day: from 45000.75 to 45030.25 is 29.5, so 29. A due date
        // before the document date gives a negative term.
        const double opsiyon = std::trunc(h.VADE - h.TARIH);
        // Converting NaN or infinity to qint64 is undefined in C++, so a broken date has to be
        // caught before the cast below.
        if (!std::isfinite(opsiyon))
            throw KvSqlValueError(QStringLiteral("Geçersiz vade (VADE): %1").arg(h.VADE));
        // ISNULL covers both a salesperson without a helper row and a row whose field is NULL; the
        // name of the warehouse or cash desk then steps in. Each subquery may return at most one
        // row, or SQL Server raises an error. @Aciklama holds the document's note only until the
        // first line overwrites it, so the header and account rows must be inserted before the
        // line loop.
        lines << QStringLiteral("Set @Kod1 = ISNULL((SELECT SUBE FROM ") + helper + QStringLiteral(" WHERE PERSONEL = ")
                     + salesman + QStringLiteral("), (Select DEPOADI From ") + F("TBLDEPOLAR")
                     + QStringLiteral(" WHERE IND = ") + integer(depo) + QStringLiteral("))")
              << QStringLiteral("Set @Kod2 = ISNULL((SELECT FATURAKASA FROM ") + helper
                     + QStringLiteral(" WHERE PERSONEL = ") + salesman + QStringLiteral("), (Select KASAADI From ")
                     + F("TBLKRDKASALAR") + QStringLiteral(" WHERE IND = ") + integer(kasa) + QStringLiteral("))")
              << QStringLiteral("Set @Kod3 = ISNULL((Select AD From ") + F("TBLPERSONEL")
                     + QStringLiteral(" WHERE IND = ") + salesman + QStringLiteral("), '')")
              << QStringLiteral("Set @Kod4 = ") + text(infix)
              << QStringLiteral("Set @Kod5 = ") + text(WideArrayToStr(h.OZELKOD3))
              << QStringLiteral("Set @Aciklama = ") + text(WideArrayToStr(h.ACIKLAMA))
              << QStringLiteral("Set @Personel = ") + salesman
              << QStringLiteral("Set @OdemeOpsiyon = ") + integer(qint64(opsiyon)) << QString();

        // The values added here are SQL expressions, not data: a variable, a subquery, NULL or a
        // literal with its own quotes such as 'TL'. Plain text from the handheld must go through
        // text() first, as ALTBELGENO does below.
        SqlInsert header(VegaTables::table(QStringLiteral("TBL") + infix + QStringLiteral("BASLIK")), AllEditions, fd);
        for (const char *c : {"MASRAFKDV1", "MASRAFKDV2", "MASRAFKDV3", "MASRAFKDV4"})
            header.add(QLatin1String(c), QStringLiteral("0"));
        // CREDATE takes the document's own KAYITTARIHI, LADATE the server's clock at import.
        // Adding an integer to a DateTime adds days, so a document of 10 March with a term of 30
        // gets 9 April as ODEMETARIHI.
        header.add(QStringLiteral("BELGETIPI"), QStringLiteral("@BelgeTipi"))
            .add(QStringLiteral("EKBELGETIPI"), QStringLiteral("0"))
            .add(QStringLiteral("HAREKETDEPOSU"), integer(h.DEPOID))
            .add(QStringLiteral("KONSOLIDE"), QStringLiteral("NULL"))
            .add(QStringLiteral("ODEMEOPSIYONU"), QStringLiteral("NULL"))
            .add(QStringLiteral("STATUS"), QStringLiteral("0"))
            .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"))
            .add(QStringLiteral("USERNO"), QStringLiteral("@UserNo"))
            .add(QStringLiteral("SATISSEKLI"), QStringLiteral("0"))
            .add(QStringLiteral("FIRMANO"), QStringLiteral("@CariID"))
            .add(QStringLiteral("OZELKOD"), QStringLiteral("NULL"))
            .add(QStringLiteral("DEPO"), QStringLiteral("@Depo"))
            .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("CREDATE"), kayitTarihi)
            .add(QStringLiteral("LADATE"), QStringLiteral("GetDate()"))
            .add(QStringLiteral("ODEMETARIHI"), QStringLiteral("@Tarih + @OdemeOpsiyon"))
            .add(QStringLiteral("ALTBELGETARIHI"), QStringLiteral("NULL"))
            .add(QStringLiteral("ALTNOT"), QStringLiteral("@Aciklama"));
        for (const char *c : {"KDV", "AK", "YURTDISI", "MUHASEBELESMEYECEK"})
            header.add(QLatin1String(c), QStringLiteral("0"));
        header.add(QStringLiteral("GIRIS"), QStringLiteral("@Giris"))
            .add(QStringLiteral("SELECTED"), QStringLiteral("NULL"))
            .add(QStringLiteral("ALLOWYUVARLAMA"), QStringLiteral("0"))
            .add(QStringLiteral("IADE"), QStringLiteral("@Iade"))
            .add(QStringLiteral("IPTAL"), QStringLiteral("0"))
            .add(QStringLiteral("CONVERTED"), QStringLiteral("0"))
            .add(QStringLiteral("SUCCESS"), QStringLiteral("NULL"))
            .add(QStringLiteral("ENVANTERUPDATE"), QStringLiteral("NULL"))
            .add(QStringLiteral("ODMODIFIED"), QStringLiteral("0"))
            .add(QStringLiteral("TUTAR"), QStringLiteral("@Tutar"))
            .add(QStringLiteral("TEVKIFATORAN"), QStringLiteral("NULL"))
            .add(QStringLiteral("KDVISK"), QStringLiteral("NULL"))
            .add(QStringLiteral("ARATOPLAM"), QStringLiteral("@AraToplam"));
        for (const char *c : {"MASRAF3", "MASRAF4", "MASRAF1", "MASRAF2"})
            header.add(QLatin1String(c), QStringLiteral("0"));
        // KUR 1 goes with the currency 'TL' below: amounts are stored as the handheld sent them,
        // with no conversion. The movements and lines use the same pair.
        header.add(QStringLiteral("KUR"), QStringLiteral("1"))
            .add(QStringLiteral("YUVARLAMA"), QStringLiteral("0"))
            .add(QStringLiteral("ODENEN"), QStringLiteral("0"));
        for (const char *c : {"KALEM4", "KALEM1", "KALEM2", "KALEM3"})
            header.add(QLatin1String(c), QStringLiteral("NULL"));
        // The variable numbers don't match the column numbers throughout: @Kod5, which carries the
        // handheld's OZELKOD3, goes into OZELKOD6, while the column OZELKOD3 receives the
        // salesperson's name from @Kod3.
        header.add(QStringLiteral("ALT2"), QStringLiteral("@Alt2"))
            .add(QStringLiteral("ALT3"), QStringLiteral("0"))
            .add(QStringLiteral("ALT4"), QStringLiteral("0"))
            .add(QStringLiteral("ALT1"), QStringLiteral("@Alt1"))
            .add(QStringLiteral("FIRMAADI"), QStringLiteral("NULL"))
            .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("OZELKOD3"), QStringLiteral("@Kod3"))
            .add(QStringLiteral("OZELKOD4"), QStringLiteral("@Kod4"))
            .add(QStringLiteral("OZELKOD6"), QStringLiteral("@Kod5"))
            .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
            .add(QStringLiteral("OZELKOD1"), QStringLiteral("@Kod1"))
            .add(QStringLiteral("OZELKOD2"), QStringLiteral("@Kod2"))
            .add(QStringLiteral("ALTBELGENO"), text(infix));
        // Only sales name these columns. A purchase return goes into the same table but leaves
        // them out. The alias is read by the server at the moment of the insert.
        if (tip == ftSatis)
            header.add(QStringLiteral("EFATURA"), eFatura ? QStringLiteral("1") : QStringLiteral("0"))
                .add(QStringLiteral("EFATURAALIAS"), eFatura ? QStringLiteral("(SELECT ALIAS FROM ") + F("TBLCARI")
                                                                   + QStringLiteral(" WHERE IND = ")
                                                                   + integer(h.CARIID) + u')'
                                                             : QStringLiteral("NULL"));
        // The rows below hang on the header this script inserted.
        lines << selectLines(header) << QStringLiteral("Set @IND = SCOPE_IDENTITY()") << QString();

        // Decides the column of each movement below: ALACAK and GIREN when true, BORC and CIKAN
        // when false. False also covers orders, but these never get that far, because they skip
        // the account rows here and leave each line early through continue.
        const bool credit = b.side == Belge::Side::Credit;
        // An order changes no account. A stock issue does: it is a debit like a sale and is booked
        // on customer 1 if it names none.
        if (b.side != Belge::Side::None) {
            SqlInsert cari = insert(fd, "TBLCARIHAREKETLERI");
            // LN ties the movement to the header through @IND. A sale of 118 gives BORC 118 and
            // ALACAK 0, a purchase the reverse. SIRALAMATARIHIEX is the date as a number, days
            // since 1 January 1900 with the time as a fraction, so noon on 2 January 1900 is 1.5.
            cari.add(QStringLiteral("FIRMANO"), QStringLiteral("@CariID"))
                .add(QStringLiteral("LN"), QStringLiteral("@IND"))
                .add(QStringLiteral("LN2"), QStringLiteral("NULL"))
                .add(QStringLiteral("CONVNUM"), QStringLiteral("NULL"))
                .add(QStringLiteral("CONVSTYLE"), QStringLiteral("NULL"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("ODEMETARIHI"), QStringLiteral("@Tarih + @OdemeOpsiyon"))
                .add(QStringLiteral("ISLEMTARIHI"), QStringLiteral("GETDATE()"))
                .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("IADE"), QStringLiteral("NULL"))
                .add(QStringLiteral("BORC"), credit ? QStringLiteral("0") : QStringLiteral("@Tutar"))
                .add(QStringLiteral("ALACAK"), credit ? QStringLiteral("@Tutar") : QStringLiteral("0"))
                .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("CAST(@KayitTarihi AS decimal(18, 8))"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("BAKIYE"), QStringLiteral("NULL"))
                .add(QStringLiteral("IZAHAT"), QStringLiteral("@BelgeTipi"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("OZELKOD"), QStringLiteral("''"));
            lines << selectLines(cari) << QStringLiteral("Set @IIND = SCOPE_IDENTITY()") << QString();

            // The second account row carries the same amount on the same side as the one above.
            // Whoever changes the rule for BORC and ALACAK has to change it in both.
            SqlInsert genel = insert(fd, "TBLCARIGENELHAREKET");
            genel.add(QStringLiteral("FIRMANO"), QStringLiteral("@CariID"))
                .add(QStringLiteral("BELGEIND"), QStringLiteral("@IND"))
                .add(QStringLiteral("ISLEMIND"), QStringLiteral("@IND"))
                .add(QStringLiteral("BELGEIZAHAT"), QStringLiteral("@BelgeTipi"))
                .add(QStringLiteral("TAHSILLINK"), QStringLiteral("NULL"))
                .add(QStringLiteral("ISLEMIZAHAT"), QStringLiteral("@BelgeTipi"))
                .add(QStringLiteral("BELGELINK"), QStringLiteral("NULL"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("VADE"), QStringLiteral("@Tarih + @OdemeOpsiyon"))
                .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("CONVERTED"), QStringLiteral("0"))
                .add(QStringLiteral("IPTAL"), QStringLiteral("0"))
                .add(QStringLiteral("GECIKMEHESAPLA"), QStringLiteral("NULL"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("BASLIKKURU"), QStringLiteral("1"))
                .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("CAST(@KayitTarihi AS decimal(18, 8))"))
                .add(QStringLiteral("BORC"), credit ? QStringLiteral("0") : QStringLiteral("@Tutar"))
                .add(QStringLiteral("ALACAK"), credit ? QStringLiteral("@Tutar") : QStringLiteral("0"))
                .add(QStringLiteral("AYLIKVADE"), QStringLiteral("0"))
                .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("BASLIKPARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
                .add(QStringLiteral("ISLEMNO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"));
            lines << selectLines(genel);
        }
        // The balance is summed afresh from the movements instead of being raised by this
        // document, so running it again gives the same result. It must follow the insert above to
        // include the new row. BORC 500 and ALACAK 200 give 300; a customer without movements gets
        // 0 through ISNULL. Orders run it too, though they add nothing to the sum.
        lines << QStringLiteral("UPDATE ") + F("TBLCARI")
                     + QStringLiteral(" SET BAKIYE = (ISNULL((Select SUM(BORC - ALACAK) FROM ")
                     + FD("TBLCARIHAREKETLERI") + QStringLiteral("  WHERE FIRMANO = @CariID), 0)) WHERE IND = @CariID");

        // For other kinds the lines get 0 as their PIRIM.
        const bool prim = tip == ftSatis || tip == ftStokCikis;
        // For these kinds the price on the line is itself taken as the purchase price. The rest,
        // both kinds of order included, look it up on the stock card.
        const bool alisFiyati = tip == ftAlis || tip == ftAlisIade || tip == ftSatisIade || tip == ftAlisIrsaliye;
        const QString birimex = F("TBLBIRIMLEREX");
        const QString stoklar = F("TBLSTOKLAR");
        // Each pass sets all the line variables again, while @IND, @CariID, @Tarih, @BelgeNo and
        // @OdemeOpsiyon keep the document's values. A Set from a subquery without a row assigns
        // NULL, whereas SELECT @x = ... would keep the previous line's value, so the form of these
        // statements matters.
        for (const TFaturaSatirRec &l : doc->lines) {
            // The net amount is quantity times price less the line's total discount: 3 at 10 with
            // a discount of 2 gives 28. It is computed here from the unrounded values; @Isk1 to
            // @Isk4 are only stored beside it and take no part.
            lines << QString() << QStringLiteral("Set @KDV = ") + integer(l.KDV)
                  << QStringLiteral("Set @StokID = ") + integer(l.STOKID)
                  << QStringLiteral("Set @BirimID = ") + integer(l.BIRIMID)
                  << QStringLiteral("Set @Fiyati = ") + number(l.FIYATI)
                  << QStringLiteral("Set @SatirNet = ") + number(l.MIKTARI * l.FIYATI - l.ISKONTOTOPLAMI)
                  << QStringLiteral("Set @Miktar = ") + number(l.MIKTARI)
                  << QStringLiteral("Set @Aciklama = ") + text(WideArrayToStr(l.ACIKLAMA));
            // The rate is looked up for the header's salesperson; the PERSONELID of the line goes
            // into @Personel just below.
            lines << (prim ? QStringLiteral("SET @Prim = (SELECT PRIM FROM ") + F("TBLPERSONEL")
                                 + QStringLiteral(" WHERE IND = ") + salesman + u')'
                           : QStringLiteral("Set @Prim = 0"));
            lines << QStringLiteral("Set @Depo = ") + integer(l.DEPOID)
                  << QStringLiteral("Set @Personel = ") + integer(l.PERSONELID)
                  << QStringLiteral("Set @Isk1 = ") + number(l.ISKONTO1)
                  << QStringLiteral("Set @Isk2 = ") + number(l.ISKONTO2)
                  << QStringLiteral("Set @Isk3 = ") + number(l.ISKONTO3)
                  << QStringLiteral("Set @Isk4 = ") + number(l.ISKONTO4);
            lines << (alisFiyati ? QStringLiteral("Set @AlisFiyati = @Fiyati")
                                 : QStringLiteral("Set @AlisFiyati = (Select ALISFIYATI From ") + stoklar
                                       + QStringLiteral(" WHERE IND = @StokID)"));
            // The factor from the line's unit to the stock unit: with 12 for a box, 2 boxes count
            // as 24. A unit without a row gives NULL, and so does every product formed with it.
            lines << QStringLiteral("Set @Carpan = (Select CARPAN From ") + birimex
                         + QStringLiteral(" WHERE IND = @BirimID)")
                  << QString();

            // The line is inserted before its movements because they refer to it by the id it
            // receives.
            SqlInsert satir(VegaTables::table(QStringLiteral("TBL") + infix + QStringLiteral("HAREKET")), AllEditions,
                            fd);
            // EVRAKNO holds the header's id here, whereas in the account and stock movements the
            // column of that name holds the document number.
            satir.add(QStringLiteral("KDV"), QStringLiteral("@KDV"))
                .add(QStringLiteral("DETAY"), QStringLiteral("0"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@IND"))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@CariID"))
                .add(QStringLiteral("STOKNO"), QStringLiteral("@StokID"))
                .add(QStringLiteral("TAKSIT"), QStringLiteral("NULL"))
                .add(QStringLiteral("OPSIYON"), QStringLiteral("@OdemeOpsiyon"))
                .add(QStringLiteral("PROMOSYON"), QStringLiteral("0"))
                .add(QStringLiteral("SATISKOSULU"), QStringLiteral("0"))
                .add(QStringLiteral("DEPO"), QStringLiteral("@Depo"))
                .add(QStringLiteral("PERSONEL"), QStringLiteral("@Personel"))
                .add(QStringLiteral("BIRIMEX"), QStringLiteral("@BirimID"))
                .add(QStringLiteral("STOKTIPI"), QStringLiteral("0"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"));
            for (const char *c : {"TERMIN", "PACIKLAMA", "SELECTED"})
                satir.add(QLatin1String(c), QStringLiteral("NULL"));
            satir.add(QStringLiteral("GRUPMIKTAR"), QStringLiteral("1"));
            for (const char *c : {"OIV", "INDIRIM", "OTV"})
                satir.add(QLatin1String(c), QStringLiteral("0"));
            for (const char *c : {"HURDAINDIRIMI", "GUMRUKVERGISI", "DIGERVERGILER", "PESINAT"})
                satir.add(QLatin1String(c), QStringLiteral("NULL"));
            // MIKTAR stays in the unit of the line and ENVANTER is the same quantity in stock
            // units; BIRIMMIKTAR keeps the factor between them. Two boxes of 12 are stored as 2,
            // 24 and 12.
            satir.add(QStringLiteral("MASRAF"), QStringLiteral("0"))
                .add(QStringLiteral("MASRAFKDV"), QStringLiteral("NULL"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("PIRIM"), QStringLiteral("@Prim"))
                .add(QStringLiteral("SERIMIKTAR"), QStringLiteral("1"))
                .add(QStringLiteral("ENVANTER"), QStringLiteral("@Miktar * @Carpan"))
                .add(QStringLiteral("ISK4"), QStringLiteral("@Isk4"))
                .add(QStringLiteral("AFIYATI"), QStringLiteral("@AlisFiyati"))
                .add(QStringLiteral("FIYATI"), QStringLiteral("@Fiyati"))
                .add(QStringLiteral("GERCEKTOPLAM"), QStringLiteral("@SatirNet"))
                .add(QStringLiteral("KDVTUTARI"), QStringLiteral("NULL"))
                .add(QStringLiteral("ISK1"), QStringLiteral("@Isk1"))
                .add(QStringLiteral("ISK2"), QStringLiteral("@Isk2"))
                .add(QStringLiteral("ISK3"), QStringLiteral("@Isk3"))
                .add(QStringLiteral("MIKTAR"), QStringLiteral("@Miktar"))
                .add(QStringLiteral("BIRIMMIKTAR"), QStringLiteral("@Carpan"))
                .add(QStringLiteral("MIKTARSTR"), QStringLiteral("NULL"))
                .add(QStringLiteral("BARKOD"), QStringLiteral("(Select BARCODE From ") + birimex
                                                   + QStringLiteral(" WHERE IND = @BirimID)"))
                .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
                .add(QStringLiteral("KARSISTOKKODU"), QStringLiteral("''"))
                .add(QStringLiteral("KARSIBARKOD"), QStringLiteral("NULL"))
                .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("MALINCINSI"), QStringLiteral("(Select MALINCINSI From ") + stoklar
                                                       + QStringLiteral(" WHERE IND = @StokID)"))
                .add(QStringLiteral("STOKKODU"), QStringLiteral("(Select STOKKODU From ") + stoklar
                                                     + QStringLiteral(" WHERE IND = @StokID)"))
                .add(QStringLiteral("BIRIM"), QStringLiteral("CONVERT(nVarChar(5), (Select BIRIMADI From ") + birimex
                                                  + QStringLiteral(" WHERE IND = @BirimID))"));
            // From here on @IIND is the id of this line. SCOPE_IDENTITY returns the last identity
            // created in the scope, so no other insert may come between these two statements.
            lines << selectLines(satir) << QStringLiteral("Set @IIND = SCOPE_IDENTITY()") << QString();

            if (b.side == Belge::Side::None) {
                SqlInsert list(VegaTables::table(QStringLiteral("TBL") + infix + QStringLiteral("LIST")), AllEditions,
                               fd);
                // The whole quantity starts out as open. KALAN is in the unit of the line, without
                // @Carpan, unlike the stock rows below.
                list.add(QStringLiteral("BELGENO"), QStringLiteral("@IND"))
                    .add(QStringLiteral("SATIRNO"), QStringLiteral("@IIND"))
                    .add(QStringLiteral("KALAN"), QStringLiteral("@Miktar"))
                    .add(QStringLiteral("REZERV"), QStringLiteral("0"));
                lines << valuesLines(list);
                // An order moves no goods yet, so it gets neither a stock nor a warehouse row.
                continue;
            }
            // This is SQL text that the server evaluates with the variables of the current line.
            // Sharing it keeps the stock movement and the warehouse row at the same quantity.
            const QString quantity = QStringLiteral("@Miktar * @Carpan");
            SqlInsert stok = insert(fd, "TBLSTOKHAREKETLERI");
            // BELGENO takes the header's id and EVRAKNO the visible number, while LN points to the
            // line. BIRIMMALIYET is the net amount per unit of the line, not per stock unit: 28
            // for 3 gives about 9.33.
            stok.add(QStringLiteral("STOKTIPI"), QStringLiteral("0"))
                .add(QStringLiteral("BIRIMEX"), QStringLiteral("@BirimID"))
                .add(QStringLiteral("KDV"), QStringLiteral("@KDV"))
                .add(QStringLiteral("SERINO"), QStringLiteral("NULL"))
                .add(QStringLiteral("PERSONEL"), QStringLiteral("@Personel"))
                .add(QStringLiteral("OPSIYON"), QStringLiteral("@OdemeOpsiyon"))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@CariID"))
                .add(QStringLiteral("STOKNO"), QStringLiteral("@StokID"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@IND"))
                .add(QStringLiteral("LN"), QStringLiteral("@IIND"))
                .add(QStringLiteral("DEPO"), QStringLiteral("@Depo"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("IADE"), QStringLiteral("0"))
                .add(QStringLiteral("GIREN"), credit ? quantity : QStringLiteral("0"))
                .add(QStringLiteral("CIKAN"), credit ? QStringLiteral("0") : quantity)
                .add(QStringLiteral("KALAN"), QStringLiteral("NULL"))
                .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("CAST(@KayitTarihi AS decimal(18, 8))"))
                // A line of quantity 0 has no unit cost rather than a division by zero.
                .add(QStringLiteral("BIRIMMALIYET"), QStringLiteral("CASE WHEN @Miktar = 0 THEN 0 ELSE @SatirNet / "
                                                                    "@Miktar END"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("BIRIMFIYAT"), QStringLiteral("@Fiyati"))
                .add(QStringLiteral("TUTAR"), QStringLiteral("@SatirNet"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("IZAHAT"), QStringLiteral("@BelgeTipi"))
                .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"));
            lines << selectLines(stok) << QString();

            SqlInsert envanter = insert(fd, "TBLDEPOENVANTER");
            // One signed column replaces GIREN and CIKAN here: 2 boxes of 12 are 24 when bought
            // and -24 when sold. HAREKETIND refers to the document line, since @IIND isn't set
            // again after the stock movement; taking a new identity in between would break that
            // link.
            envanter.add(QStringLiteral("BELGETIPI"), QStringLiteral("@BelgeTipi"))
                .add(QStringLiteral("STOKNO"), QStringLiteral("@StokID"))
                .add(QStringLiteral("DEPO"), QStringLiteral("@Depo"))
                .add(QStringLiteral("BELGEIND"), QStringLiteral("@IND"))
                .add(QStringLiteral("HAREKETIND"), QStringLiteral("@IIND"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("ENVANTER"), credit ? quantity : QStringLiteral("-1 * ") + quantity)
                .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("CAST(@KayitTarihi AS decimal(18, 8))"));
            lines << selectLines(envanter);
        }
        lines << QString();
    });
}
