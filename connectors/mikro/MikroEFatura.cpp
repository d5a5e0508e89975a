/*
 * Builds T-SQL text for the e-invoice work on a Mikro database and returns it; nothing here runs a
 * query. For sending, listSql yields KARTNO and CARIID, which baslikSql, detaySql, kdvSql and
 * cariSql take to read one invoice, and logOidSql records the integrator id that the next listSql
 * looks up again. For receiving, matchSql fills customer, product and unit in the caller's tables,
 * emptyCountSql counts what stayed unmatched, and saveStokSql stores product choices for later
 * matching. Keys decides between the GUID and the record number form of the links, so one
 * invoice's queries need the same Keys.
 */
#include "MikroEFatura.h"

#include "KvError.h"
#include "EFaturaStok.h"
#include "SqlLiteral.h"

namespace MikroEFatura {

using MikroSql::Keys;
using MikroSql::Kind;

namespace {
// Caller-supplied strings enter the SQL through this helper, so quoting them for SQL Server is
// done in one place. Fixed words such as 'SATIS' are written straight into the statements.
QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

QString table(const QString &name)
{
    return SqlLiteral::quotedIdentifier(SqlDialect::MSSQL, name);
}

// The line break also separates tokens, so a fragment may end in a word without a trailing space.
// A join with an empty string would run the last word of one part into the first word of the next.
QString lines(const QStringList &parts)
{
    return parts.join(QStringLiteral("\r\n"));
}

// The customer's record number: the version 16/17 databases no longer carry
// the old RECid pair.
QString cariRecNo(const Keys &keys)
{
    return keys.guid() ? QStringLiteral("cari_RECno") : QStringLiteral("cari_RECid_RECno");
}

// Relies on the aliases F for the account movement and C for the customer in the query around it.
// As a left join it keeps a movement whose code matches no customer, with NULL in the customer's
// columns.
const QString kJoinCari = QStringLiteral("LEFT OUTER JOIN CARI_HESAPLAR C ON C.cari_kod = F.cha_ciro_cari_kodu");
// The cast matters because + between text and a number makes SQL Server convert the text to a
// number, which fails for a series with letters. Series A with number 12 gives A12.
const QString kBelgeNo = QStringLiteral("cha_evrakno_seri + CAST(cha_evrakno_sira AS VARCHAR) AS BELGENO");
// Turns the VAT pointer stored on a stock movement into a percentage: pointer 3 gives 8 and
// pointer 4 gives 18, while 1 and other unlisted values, NULL included, fall to 20. The query
// around it must give STOK_HAREKETLERI the alias H.
const QString kKdv =
    QStringLiteral("CASE H.sth_vergi_pntr WHEN 0 THEN 0 WHEN 2 THEN 1 WHEN 3 THEN 8 WHEN 4 THEN 18 ELSE 20 END");

// The stock movements of the invoice: the version 16/17 imports tie them to
// the account movement by its GUID, the older ones by its record number.
QString linesOf(const Keys &keys, qint64 kartNo)
{
    // In the GUID form the caller still passes cha_RECno, and the subquery turns it into the
    // movement's cha_Guid. A number that matches no movement makes the subquery NULL, so no lines
    // come back.
    const QString recNo = SqlLiteral::integer(kartNo);
    return keys.guid() ? QStringLiteral("WHERE H.sth_fat_uid = (SELECT cha_Guid FROM CARI_HESAP_HAREKETLERI WHERE cha_RECno = ")
                             + recNo + u')'
                       : QStringLiteral("WHERE H.sth_fat_recid_recno = ") + recNo;
}

// Writes one branch of the list. Both branches come from here, so their columns agree in number
// and order, as UNION ALL requires. The caller's `rows` picks the kind of movement, and `between`
// has to begin with its own AND. OID is the one logged last for this module and KARTNO, or an
// empty string when there is none, so a document sent twice shows its later id.
QString listSelect(const Keys &keys, const QString &tip, int modul, const QString &rows, const QString &between)
{
    return lines({QStringLiteral("SELECT 0 AS SEC, '") + tip + QStringLiteral("' AS FATURATIP, cha_RECno AS KARTNO, C.")
                      + cariRecNo(keys) + QStringLiteral(" AS CARIID, ") + kBelgeNo
                      + QStringLiteral(", '' AS EFATNO, cha_belge_tarih AS TARIH, C.cari_kod AS FIRMAKODU, "
                                       "cari_unvan1 AS FIRMAUNVANI, 'EFATURA' AS SENARYO, cari_EMail AS EMAIL,"),
                  QStringLiteral("COALESCE((SELECT TOP 1 OID FROM TBLEFATURALOG WHERE MODULID = ") + QString::number(modul),
                  QStringLiteral("AND KARTNO = F.cha_RECno ORDER BY TARIH DESC), '') AS OID, cha_meblag AS TUTARI"),
                  QStringLiteral("from CARI_HESAP_HAREKETLERI F"), kJoinCari,
                  QStringLiteral("WHERE ") + rows + between});
}
} // namespace

// An exact, case-sensitive "SATIS" means a sale and other text means a return: ftSatis gives 12
// for "SATIS" and 15 for "IADE". Types without a case get 0. The number used when logging must be
// the one used when listing, or listSql won't find the integrator id.
int outgoingModul(TFaturaTip FT, const QString &Tip)
{
    const bool satis = Tip == QLatin1String("SATIS");
    switch (FT) {
    case ftSatis: return satis ? 12 : 15;
    case ftSatisIrsaliye: return satis ? 72 : 111;
    default: return 0;
    }
}

QString listSql(const Keys &keys, const QDate &T1, const QDate &T2)
{
    // The dates are written day first, which is why the script starts with Set DATEFORMAT DMY.
    // Without it a server reading month first would take 03.04.2024 as 4 March and reject
    // 25.04.2024.
    const QString between = QStringLiteral(" AND cha_tarihi  BETWEEN ")
                            + text(T1.toString(QStringLiteral("dd.MM.yyyy"))) + QStringLiteral(" AND ")
                            + text(T2.toString(QStringLiteral("dd.MM.yyyy")));
    // Returns are logged under their own module, so their integrator id is
    // looked up there. Only the firm's own returns (to its suppliers) are
    // sent: a sales return is the customer's document.
    return lines({QStringLiteral("Set DATEFORMAT DMY"),
                  listSelect(keys, QStringLiteral("SATIS"), outgoingModul(ftSatis, QStringLiteral("SATIS")),
                             QStringLiteral("cha_evrak_tip = 63 AND cha_cinsi = 6 AND cha_normal_Iade = 0"), between)
                      + QStringLiteral(" UNION ALL ")
                      + listSelect(keys, QStringLiteral("IADE"), outgoingModul(ftSatis, QStringLiteral("IADE")),
                             QStringLiteral("cha_evrak_tip = 0 AND cha_cinsi = 6 AND cha_normal_Iade = 1 AND cha_tip = 1"),
                             between)});
}

// There is no ORDER BY, so if the table holds several rows, which one comes back is not defined.
QString saticiSql()
{
    return QStringLiteral("SELECT TOP 1 * from TBLEFATURAGONDERICI");
}

// The taxable base is worked out from the total: cha_meblag 118 with cha_vergi4 18 gives MATRAH
// 100 and KDV 18. This holds only while the movement's whole VAT stands in cha_vergi4, which is
// where cariHareketLines writes it. The type and the currency are constants, with a rate of 1. An
// unknown kartNo gives no row.
QString baslikSql(const Keys &keys, qint64 kartNo)
{
    return lines({QStringLiteral("SELECT 'SATIS' AS FATURATIPI, C.") + cariRecNo(keys)
                      + QStringLiteral(" AS CARIID, cha_RECno AS KARTNO, ") + kBelgeNo
                      + QStringLiteral(", cha_belge_tarih AS TARIH, convert(varchar(8), cha_create_date, 8) AS SAAT, "
                                       "'TRY' AS PARABIRIMI,"),
                  QStringLiteral("'' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5, 1 AS KUR, "
                                 "ROUND(cha_vergi4, 2) AS KDV, cha_meblag AS TUTAR, "
                                 "ROUND((cha_meblag - cha_vergi4), 2) AS MATRAH,"),
                  QStringLiteral("ROUND(cha_meblag, 2) AS HARTUT, cha_ft_iskonto1 AS ISKONTO"),
                  QStringLiteral("from CARI_HESAP_HAREKETLERI F"), kJoinCari,
                  QStringLiteral("WHERE cha_RECno = ") + SqlLiteral::integer(kartNo)});
}

// One row for each stock movement linesOf finds. Discounts are the sum of the six discount columns
// and are reported beside sth_tutar, not taken off it. The unit price is derived: an amount of 100
// for quantity 3 gives 33.33. The unit pointer, 1 to 4, picks one of the product's unit names,
// which TBLEFATURABIRIM translates to the e-invoice's name. With another pointer or an unmapped
// unit, BIRIMADI is NULL but the line stays.
QString detaySql(const Keys &keys, qint64 kartNo)
{
    // A line of quantity 0 has no unit price rather than failing the whole
    // document on a division by zero.
    return lines(
        {QStringLiteral("SELECT S.sto_isim AS CINSI, S.sto_kod AS STOKKODU, EFB.EFATURABIRIMADI AS BIRIMADI, "
                        "H.sth_miktar AS MIKTARI,"),
         QStringLiteral("ROUND(sth_iskonto1 + sth_iskonto2 + sth_iskonto3 + sth_iskonto4 + sth_iskonto5 + sth_iskonto6, 2) "
                        "AS ISKONTOTOPLAMI, 0 AS ISKONTOORANI,"),
         QStringLiteral("ROUND(H.sth_tutar, 2) AS TUTARI, ROUND(H.sth_tutar, 2) AS NETTUTAR, ") + kKdv
             + QStringLiteral(" AS KDV, ROUND(sth_vergi, 2) AS KDVTUTARI,"),
         QStringLiteral("CASE WHEN sth_miktar = 0 THEN 0 ELSE ROUND(sth_tutar / sth_miktar, 2) END AS FIYATI, "
                        "0 AS OTVTUTARI"),
         QStringLiteral("FROM STOK_HAREKETLERI H"),
         QStringLiteral("LEFT OUTER JOIN STOKLAR S ON S.sto_kod = H.sth_stok_kod"),
         QStringLiteral("LEFT OUTER JOIN TBLEFATURABIRIM EFB ON EFB.BIRIMADI = CASE H.sth_birim_pntr "
                        "WHEN 1 THEN S.sto_birim1_ad WHEN 2 THEN S.sto_birim2_ad WHEN 3 THEN S.sto_birim3_ad "
                        "WHEN 4 THEN S.sto_birim4_ad END"),
         linesOf(keys, kartNo)});
}

// Totals per VAT rate, with each line rounded before it is summed, as detaySql rounds it, so the
// totals agree with the lines. Two lines with VAT of 0.126 give 0.13 + 0.13 = 0.26, where rounding
// the sum would give 0.25. The inner query uses the alias H because both kKdv and linesOf name it.
QString kdvSql(const Keys &keys, qint64 kartNo)
{
    return QStringList({QStringLiteral("SELECT KDV, SUM(MATRAH) AS MATRAH, SUM(KDVTUTARI) AS KDVTUTARI FROM ("),
                  QStringLiteral("SELECT ") + kKdv
                      + QStringLiteral(" AS KDV, ROUND(sth_vergi, 2) AS KDVTUTARI, ROUND(sth_tutar, 2) AS MATRAH"),
                  QStringLiteral("FROM STOK_HAREKETLERI H"), linesOf(keys, kartNo),
                  QStringLiteral(") AS K GROUP BY KDV")})
        .join(u' ');
}

// `cariId` is the CARIID that listSql and baslikSql return; all three choose the column through
// cariRecNo, so the id must come from a query built with the same Keys.
QString cariSql(const Keys &keys, qint64 cariId)
{
    // Each address field is its own subquery with TOP 1, so a customer with several addresses
    // still gives one row, and one without an address gives NULLs. No order is set, so the query
    // doesn't fix which address is taken.
    const auto adres = [](const QString &expr, const QString &as) {
        return QStringLiteral("(SELECT TOP 1 ") + expr
               + QStringLiteral(" FROM CARI_HESAP_ADRESLERI a WHERE a.adr_cari_kod = C.cari_kod) AS ") + as;
    };
    return lines({QStringLiteral("SELECT cari_kod AS FIRMAKODU, cari_unvan1 AS FIRMAUNVANI, "
                                 "cari_vdaire_adi AS VERGIDAIRESI, cari_vdaire_no AS VERGINO,"),
                  adres(QStringLiteral("adr_cadde + ' ' + ' ' +  adr_sokak + Char(13) + "
                                       "adr_posta_kodu + ' ' + adr_ilce"),
                        QStringLiteral("ADRES"))
                      + QStringLiteral(", '' AS BINANO,"),
                  adres(QStringLiteral("adr_il"), QStringLiteral("SEHIR")) + u',',
                  adres(QStringLiteral("adr_ilce"), QStringLiteral("ILCE")) + u',',
                  adres(QStringLiteral("adr_posta_kodu"), QStringLiteral("POSTAKODU")) + u',',
                  adres(QStringLiteral("adr_tel_no1"), QStringLiteral("TELEFON1"))
                      + QStringLiteral(", '' AS FAKS, cari_EMail AS EMAIL, cari_wwwadresi AS WEB, "
                                       "1 AS EFATURACARI, '' AS YETKILI, '' AS SOYADI"),
                  QStringLiteral("from CARI_HESAPLAR C"),
                  QStringLiteral("WHERE ") + cariRecNo(keys) + QStringLiteral(" = ") + SqlLiteral::integer(cariId)});
}

// KARTNO must be the movement's cha_RECno and `modul` the value from outgoingModul, because
// listSelect finds the OID by these two. Each call adds a row and leaves earlier ones in place;
// the server's GETDATE() then decides which is the latest.
QString logOidSql(int modul, qint64 kartNo, const QString &guid, const QString &oid)
{
    return QStringLiteral("INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(")
           + QString::number(modul) + u',' + SqlLiteral::integer(kartNo) + u',' + text(guid) + u','
           + QStringLiteral("GETDATE(),") + text(oid) + u')';
}

// An incoming document has no account movement to name here, so KARTNO is 0 and the row is
// identified by its module and ETTN. OID is left out of the column list.
QString logIncomingSql(int modul, const QString &ettn)
{
    return QStringLiteral("INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(") + QString::number(modul)
           + QStringLiteral(",0,") + text(ettn) + QStringLiteral(",GETDATE())");
}

// A count above 0 means the document number is already booked for that module. The four numbers
// are the movement's type, side, kind and return flag: module 12 looks for 63, 0, 6, 0, and module
// 15 for 0, 1, 6, 1, the same marks by which listSql picks sales and returns.
QString existsSql(int modul, const QString &belgeNo)
{
    struct Kind {
        int evrakTip, tip, cinsi, iade;
    };
    Kind k{0, 0, 0, 0};
    switch (modul) {
    case 12: k = {63, 0, 6, 0}; break;
    case 13: k = {0, 1, 6, 0}; break;
    // A sales return is written as the import writes it: a return (the flag)
    // on the customer's debit side, as the ERP's own lookup finds it.
    case 14: k = {0, 0, 6, 1}; break;
    case 15: k = {0, 1, 6, 1}; break;
    // Another module keeps the four zeros, so the query still runs but looks for movements with
    // all four marks at 0.
    default: break;
    }
    return QStringLiteral("SET DATEFORMAT DMY  SELECT COUNT(*) FROM CARI_HESAP_HAREKETLERI WHERE  cha_evrak_tip = ")
           + QString::number(k.evrakTip) + QStringLiteral(" AND  cha_tip = ") + QString::number(k.tip)
           + QStringLiteral(" AND  cha_cinsi = ") + QString::number(k.cinsi)
           + QStringLiteral(" AND  cha_normal_Iade = ") + QString::number(k.iade)
           + QStringLiteral(" AND  cha_belge_no = ") + text(belgeNo);
}

// The order of the statements is the order of preference. Customer steps touch only rows whose
// FIRMAID is still NULL or below 1, so an earlier hit is kept, and a step that finds nothing
// writes NULL and leaves the row open to the next. TN holds the invoices and DN their lines; both
// are changed in place.
QStringList matchSql(const Keys &keys, bool isSatis, const QString &TN, const QString &DN, const QString &FNC,
                     const QList<FallbackStok> &plain, const QList<FallbackStok> &tevkifat)
{
    const QString tn = table(TN);
    const QString dn = table(DN);
    const QString cariKey = keys.column(Kind::Cari);
    const QString setTn = QStringLiteral("UPDATE ") + tn + QStringLiteral(" SET ");
    const QString setDn = QStringLiteral("UPDATE ") + dn + QStringLiteral(" SET ");
    // The mapping id of the first customer a condition on CARI_HESAPLAR finds.
    const auto cariId = [&](const QString &where) {
        return QStringLiteral("(SELECT ID FROM TBLKVCARIDATA WHERE DATA = (SELECT TOP 1 ") + cariKey
               + QStringLiteral(" FROM CARI_HESAPLAR WHERE ") + where + QStringLiteral("))");
    };
    const auto fromEFaturaCari = [&](const QString &column, const QString &where) {
        return setTn + QStringLiteral("FIRMAID = (SELECT TOP 1 ") + column
               + QStringLiteral(" FROM TBLEFATURACARI WHERE VERGINO = ") + tn + QStringLiteral(".VERGINO) ") + where;
    };
    const QString tevkifatOnly = QStringLiteral(" WHERE FATURATIPI = 'TEVKIFAT' AND ISNULL(FIRMAID, 0) < 1");
    const QString plainOnly = QStringLiteral(" WHERE FATURATIPI <> 'TEVKIFAT' AND ISNULL(FIRMAID, 0) < 1");

    QStringList out;
    // The customer of the caller's tax number among the receivable (sales) or
    // payable (purchases) accounts.
    out << setTn + QStringLiteral(" FIRMAID = ")
               + cariId(QStringLiteral("cari_kod LIKE ") + text(isSatis ? QStringLiteral("120.%") : QStringLiteral("320.%"))
                        + QStringLiteral(" AND cari_vdaire_no = ") + tn + QStringLiteral(".VERGINO"))
               + QStringLiteral(" ") + plainOnly + u' ';
    // Withholding invoices and plain ones read different columns of TBLEFATURACARI, and sales
    // differ from purchases too: a withholding purchase takes TEVKIFATCARIID, a plain sale
    // CIKISCARIID. Withholding invoices get their first chance here, as the account code search
    // above skips them.
    out << fromEFaturaCari(isSatis ? QStringLiteral("TEVKIFATCIKISCARIID") : QStringLiteral("TEVKIFATCARIID"),
                           tevkifatOnly);
    out << fromEFaturaCari(isSatis ? QStringLiteral("CIKISCARIID") : QStringLiteral("CARIID"), plainOnly);
    // A wider search for rows still open: the tax number alone, without the 120. or 320. prefix
    // and for both invoice kinds. The explicit collation governs the comparison whatever the two
    // columns use.
    out << setTn + QStringLiteral("FIRMAID = ")
               + cariId(QStringLiteral("cari_vdaire_no = ") + tn + QStringLiteral(".VERGINO  COLLATE Turkish_CS_AI"))
               + QStringLiteral(" WHERE ISNULL(FIRMAID, 0) < 1");
    // The last resort puts the caller's account FNC on whatever is left. Placed earlier, it would
    // hide the tax number matches.
    out << setTn + QStringLiteral("FIRMAID = ") + cariId(QStringLiteral("cari_kod  = ") + text(FNC))
               + QStringLiteral(" WHERE ISNULL(FIRMAID, 0) < 1");
    // Runs after the customer steps because it reads the final FIRMAID. It walks the mapping
    // backwards, from ID to DATA to cari_kod, and replaces UNVAN on each row, with NULL where no
    // customer was found.
    out << setTn + QStringLiteral("UNVAN = (SELECT TOP 1 cari_kod FROM CARI_HESAPLAR WHERE ") + cariKey
               + QStringLiteral(" = (SELECT DATA FROM TBLKVCARIDATA WHERE ID = ") + tn + QStringLiteral(".FIRMAID))");

    // Products: the supplier's code remembered by saveStok, else the caller's
    // product for the line's VAT rate, by its PLU number.
    const auto plu = [](const QString &code) {
        return QStringLiteral("STOKID = ISNULL((SELECT TOP 1 sto_plu_no FROM STOKLAR WHERE sto_kod = ") + text(code)
               + QStringLiteral("), 0)");
    };
    // Without a WHERE this resets STOKID on each line, so a product chosen before is replaced by
    // the remembered one or by 0. That 0 is what the following steps test for. CINSI in
    // TBLEFATURASTOK is compared with the line's KODU, as saveStokSql does.
    out << setDn + QStringLiteral("STOKID = ISNULL((SELECT TOP 1 KARTNO FROM TBLEFATURASTOK WHERE FATURATIPI <> 'TEVKIFAT' AND CINSI = ")
               + dn + QStringLiteral(".KODU), 0) ");
    // For a given rate the first code that yields a PLU number wins, since later statements skip
    // lines already filled. A code not found in STOKLAR gives 0 and leaves the line open. Lines
    // with a rate not in the list stay at 0.
    for (const FallbackStok &f : plain)
        out << setDn + plu(f.code)
                   + QStringLiteral(" WHERE FATURATIPI <> 'TEVKIFAT' AND ISNULL(STOKID, 0) = 0 AND KDVYUZDE = ")
                   + QString::number(f.rate);
    // Withholding matches fill only lines still at 0, so they can't overwrite a product found
    // above, and they must precede the withholding fallbacks for a remembered product to win over
    // the default.
    out << setDn + QStringLiteral("STOKID = ISNULL((SELECT TOP 1 KARTNO FROM TBLEFATURASTOK WHERE  FATURATIPI = 'TEVKIFAT' AND CINSI = ")
               + dn + QStringLiteral(".KODU), 0)   WHERE ISNULL(STOKID, 0) = 0 ");
    for (const FallbackStok &f : tevkifat)
        out << setDn + plu(f.code)
                   + QStringLiteral(" WHERE FATURATIPI = 'TEVKIFAT' AND ISNULL(STOKID, 0) = 0 AND KDVYUZDE = ")
                   + QString::number(f.rate);
    // Has to follow the STOKID steps, whose result it reads. The line's own description in CINSI
    // is replaced by the ERP's product name; the matching above used KODU, so it doesn't depend on
    // the old text.
    out << setDn + QStringLiteral(" CINSI = (SELECT sto_isim FROM STOKLAR WHERE sto_plu_no = ") + dn
               + QStringLiteral(".STOKID)");
    // The reverse of the unit join in detaySql: the e-invoice's unit name becomes the ERP's. A
    // unit without a mapping keeps its name.
    out << setDn + QStringLiteral("BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM TBLEFATURABIRIM WHERE EFATURABIRIMADI = ")
               + dn + QStringLiteral(".BIRIMI), ") + dn + QStringLiteral(".BIRIMI)");
    return out;
}

// EFaturaStokColumns fills the two lists, and INSERT pairs them by position, so a column added to
// one needs its partner at the same place in the other. The delete covers each code in TN, but
// only rows with a product or one of the eight code columns filled are written back; a code with
// none of these is therefore forgotten. NULL counts as empty in these tests.
QString saveStokSql(const QString &TN)
{
    const QString tn = table(TN);
    QStringList targets, sources;
    EFaturaStokColumns(targets, sources);
    // One script: the old matches go only together with the new ones coming.
    return lines({QStringLiteral("DELETE FROM TBLEFATURASTOK WHERE CINSI IN(SELECT KODU FROM ") + tn + u')',
                  QStringLiteral(" INSERT INTO TBLEFATURASTOK(") + targets.join(QStringLiteral(", "))
                      + QStringLiteral(")  SELECT ") + sources.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                      + tn
                      + QStringLiteral(" WHERE ISNULL(STOKID, 0) <> 0 OR "
                                       " GIRISKDVKODU <> '' OR CIKISKDVKODU <> '' OR GIRISKODU <> '' OR CIKISKODU <> '' OR "
                                       " GIRISTEVKIFATKDVKODU <> '' OR CIKISTEVKIFATKDVKODU <> '' OR "
                                       "GIRISTEVKIFATKODU <> '' OR CIKISTEVKIFATKODU <> ''")});
}

// The two counts differ in unit: CARIID counts distinct tax numbers, STOKID counts lines. Three
// unmatched invoices of one supplier give 1, while three unmatched lines of one product give 3.
// NULL ids are treated as 0 and so are counted. Both are 0 once matching has left nothing open.
QString emptyCountSql(const QString &MN, const QString &DN)
{
    return QStringLiteral("Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM ") + table(MN)
           + QStringLiteral(" WHERE COALESCE(FIRMAID, 0) < 1 OR FIRMAID = '') AS A) AS CARIID, "
                            " (Select Count(*) from ")
           + table(DN) + QStringLiteral(" WHERE COALESCE(STOKID, 0) BETWEEN -999999 AND 0) AS STOKID");
}

// Returns the whole chart of accounts, unfiltered and in no set order. The aliases Kod and
// Aciklama are the names under which a caller reads the columns.
QString hesapPlaniSql()
{
    return QStringLiteral("Select muh_hesap_kod As Kod, muh_hesap_isim1 As Aciklama from MUHASEBE_HESAP_PLANI");
}

} // namespace MikroEFatura
