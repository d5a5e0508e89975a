/*
 * Builds the SQL Server statements for exchanging e-invoices with a Logo database; it returns text
 * and runs nothing itself. For sending, the list query offers invoices, further queries read one
 * invoice's sender, header, lines, tax totals and customer by its LOGICALREF, and a log insert
 * records the object id that the list shows next time. For receiving, update scripts fill customer
 * and item references into tables named by the caller, a check counts what is still unresolved,
 * and the item matches can be stored for later documents. Table names come from `n`, and the
 * statement lists must run in their given order, since later steps only fill what earlier ones
 * left empty.
 */
#include "LogoEFaturaSql.h"

#include "EFaturaStok.h"
#include "SqlLiteral.h"

namespace {
// Separates the script's lines; a `--` comment in the SQL ends only at such a break.
const QString kCrLf = QStringLiteral("\r\n");

QString integer(qint64 value)
{
    return SqlLiteral::integer(value);
}

// The two sends of the list: what the rows are called and which log module
// holds their object id.
QString listSelect(const LogoNames &n, bool satis)
{
    // These are the numbers oidModule gives for ftSatis, 12 for a sale and 15 for a return. They
    // must stay equal, or the list would not find the ids that were logged.
    const QString modul = satis ? QStringLiteral(" 12") : QStringLiteral(" 15");
    QStringList s;
    // Both selects must yield the same columns in the same order, because they are joined by UNION
    // ALL. The OID is the one from the newest log row of the invoice, or an empty string when it
    // was never logged. TRCODE 7 is shown as EARSIV and the other codes the filter lets through as
    // EFATURA.
    s << QStringLiteral("Select GRPCODE, TRCODE, 0 AS SEC, ") + (satis ? QStringLiteral("'SATIS'") : QStringLiteral("'IADE'"))
             + QStringLiteral(" AS FATURATIP, B.LOGICALREF AS KARTNO, B.CLIENTREF AS CARIID, B.FICHENO AS BELGENO, "
                              "B.FICHENO AS EFATNO, B.DATE_ AS TARIH, C.CODE AS FIRMAKODU, C.DEFINITION_ AS FIRMAUNVANI, "
                              "NETTOTAL AS TUTARI, B.SPECODE AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5, "
                              "CASE TRCODE WHEN 7 THEN 'EARSIV' ELSE 'EFATURA' END")
             + (satis ? QStringLiteral(" AS SENARYO1") : QString())
             + QStringLiteral(", 'EFATURA' AS SENARYO, C.EMAILADDR AS EMAIL, COALESCE((SELECT TOP 1 OID FROM ")
             + n.extra(QStringLiteral("TBLEFATURALOG")) + QStringLiteral(" WHERE MODULID = ") + modul
             + QStringLiteral(" AND KARTNO = B.LOGICALREF ORDER BY TARIH DESC), '') AS OID")
      << QStringLiteral(" from ") + n.period(QStringLiteral("INVOICE")) + QStringLiteral(" B LEFT OUTER JOIN ")
             + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" C ON C.LOGICALREF = B.CLIENTREF")
      << (satis ? QStringLiteral(" WHERE GRPCODE = 2 AND TRCODE IN(7, 8) AND COALESCE(C.DEFINITION_, '') <> ''")
                : QStringLiteral(" WHERE GRPCODE = 1 AND TRCODE = 6 AND COALESCE(C.DEFINITION_, '') <> ''"))
      // No date limit applies; the comment keeps to its own line, so that
      // what follows it is not commented out with it.
      << QStringLiteral("-- AND  B.TARIH BETWEEN");
    return s.join(kCrLf);
}

// Puts the date format and the word Select in front, so callers pass the column list first, with
// its own commas at the line ends, and then the from and where parts.
QString query(const QStringList &lines)
{
    return (QStringList{QStringLiteral("Set DATEFORMAT DMY"), QStringLiteral(" Select ")} + lines).join(kCrLf);
}
} // namespace

QString LogoEFaturaSql::text(const QString &value) const
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// Checks a table name supplied by the caller before it is pasted into SQL. The leading # or ## of
// a temporary table is left out of the check but kept in the result: for ##TMP the identifier
// check sees TMP and the caller gets ##TMP back. The result of SqlLiteral::identifier is not used;
// the call is there for its check.
QString LogoEFaturaSql::callerTable(const QString &name)
{
    const qsizetype hashes = name.startsWith(QLatin1String("##")) ? 2 : name.startsWith(u'#') ? 1 : 0;
    SqlLiteral::identifier(name.mid(hashes));
    return name;
}

// Gives the log module for a kind of document. Tip is compared exactly with SATIS, so anything
// else, IADE or an empty string included, counts as a return. A kind other than the two handled
// gives 0.
int LogoEFaturaSql::oidModule(TFaturaTip FT, const QString &Tip)
{
    const bool satis = Tip == QLatin1String("SATIS");
    if (FT == ftSatis)
        return satis ? 12 : 15;
    if (FT == ftSatisIrsaliye)
        return satis ? 72 : 111;
    return 0;
}

// Maps a module number to its table, TRCODE and GRPCODE, in that order. Module 15, for example, is
// INVOICE with 6 and 1, the same pair the list uses for returns. A number without a case gets
// INVOICE with zeros for both codes.
LogoEFaturaSql::Document LogoEFaturaSql::documentOf(int modul)
{
    switch (modul) {
    case 12: return {QStringLiteral("INVOICE"), 8, 2};
    case 13: return {QStringLiteral("INVOICE"), 1, 1};
    case 14: return {QStringLiteral("INVOICE"), 3, 2};
    case 15: return {QStringLiteral("INVOICE"), 6, 1};
    case 72: return {QStringLiteral("STFICHE"), 8, 2};
    case 73: return {QStringLiteral("STFICHE"), 1, 1};
    default: return {QStringLiteral("INVOICE"), 0, 0};
    }
}

QString LogoEFaturaSql::efaturaList() const
{
    // UNION ALL takes its column names from the first select, which is why the alias SENARYO1 is
    // needed only in the sales half.
    return QStringLiteral("Set DATEFORMAT DMY") + kCrLf + listSelect(n, true) + kCrLf + QStringLiteral(" UNION ALL ")
           + listSelect(n, false);
}

QString LogoEFaturaSql::satici() const
{
    return QStringLiteral("SELECT TOP 1 * from ") + n.firmExtra(QStringLiteral("TBLEFATURAGONDERICI"));
}

QString LogoEFaturaSql::baslik(const QString &tip, qint64 kartNo) const
{
    return query({text(tip) + QStringLiteral(" AS FATURATIPI, B.CLIENTREF AS CARIID, B.LOGICALREF AS KARTNO, "
                                             "B.FICHENO AS BELGENO, "),
                  QStringLiteral("B.FICHENO AS EFATNO, B.DATE_ AS TARIH, dbo.LG_INTTOTIME(B.TIME_) AS SAAT,  'TRY' AS "
                                 "PARABIRIMI, "),
                  QStringLiteral("ROUND(TOTALVAT, 2) AS KDV, ROUND(TOTALDISCOUNTED, 2) AS TUTAR,  ROUND(GROSSTOTAL, 2) "
                                 "AS MATRAH, "),
                  QStringLiteral("ROUND(NETTOTAL, 2) AS HARTUT,  ROUND(TOTALDISCOUNTS, 2) AS ISKONTO, 0 AS OTVTUTARI, "),
                  QStringLiteral("B.SPECODE AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4, '' AS KOD5"),
                  QStringLiteral(" from ") + n.period(QStringLiteral("INVOICE")) + QStringLiteral(" B"),
                  QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("CLCARD"))
                      + QStringLiteral(" C ON C.LOGICALREF = B.CLIENTREF"),
                  QStringLiteral(" WHERE B.LOGICALREF = ") + integer(kartNo)});
}

// Reads the invoice's lines with amounts worked out from price and quantity. With a price of 10, a
// quantity of 3 and a DISTDISC of 6, TUTARI is 30, ISKONTOORANI 20 and NETTUTAR 24. The unit name
// goes from UNITSETL's code through TBLEFATURABIRIM to the e-invoice name, and is NULL for a unit
// that has no entry there.
QString LogoEFaturaSql::detay(qint64 kartNo) const
{
    return query({QStringLiteral("ST.NAME AS CINSI, ST.CODE AS STOKKODU, EFB.EFATURABIRIMADI AS BIRIMADI, "),
                  QStringLiteral("ROUND(PRICE, 4) AS FIYATI, S.AMOUNT AS MIKTARI, ROUND(S.DISTDISC, 2) AS ISKONTOTOPLAMI, "),
                  // A free line (price 0) has no discount rate: it must not divide by zero.
                  QStringLiteral("CASE WHEN PRICE * AMOUNT = 0 THEN 0 ELSE ROUND((100.00 * DISTDISC) / (PRICE * AMOUNT), "
                                 "2) END AS ISKONTOORANI, "),
                  QStringLiteral("ROUND(PRICE * AMOUNT, 2) AS TUTARI, ROUND(PRICE * AMOUNT - S.DISTDISC, 2) AS NETTUTAR, "),
                  QStringLiteral("S.VAT AS KDV, S.VATAMNT AS KDVTUTARI, 0 AS OTVTUTARI"),
                  QStringLiteral(" from ") + n.period(QStringLiteral("STLINE")) + QStringLiteral(" S"),
                  QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("ITEMS"))
                      + QStringLiteral(" ST ON ST.LOGICALREF = S.STOCKREF"),
                  QStringLiteral(" LEFT OUTER JOIN ") + n.firm(QStringLiteral("UNITSETL"))
                      + QStringLiteral(" BR ON BR.LOGICALREF = S.UOMREF"),
                  QStringLiteral(" LEFT OUTER JOIN ") + n.firmExtra(QStringLiteral("TBLEFATURABIRIM"))
                      + QStringLiteral(" EFB ON EFB.BIRIMADI = BR.CODE"),
                  QStringLiteral(" WHERE S.LINETYPE = 0 AND S.INVOICEREF = ") + integer(kartNo)});
}

QString LogoEFaturaSql::kdv(qint64 kartNo) const
{
    // One row per VAT rate: two lines at 20 with bases of 24 and 76 give one row with a MATRAH of
    // 100. The LINETYPE filter is the same as in detay, so the totals cover exactly the lines
    // sent.
    return query({QStringLiteral("S.VAT AS KDV, SUM(S.VATMATRAH) AS MATRAH, SUM(S.VATAMNT) AS KDVTUTARI"),
                  QStringLiteral(" from ") + n.period(QStringLiteral("STLINE")) + QStringLiteral(" S"),
                  QStringLiteral(" WHERE S.LINETYPE = 0 AND S.INVOICEREF = ") + integer(kartNo)
                      + QStringLiteral(" GROUP BY S.VAT")});
}

QString LogoEFaturaSql::cari(qint64 cariId) const
{
    // Each address part is wrapped in COALESCE because adding NULL to a string gives NULL in
    // T-SQL, and one empty part would blank the whole address. EFATURACARI is a constant 1, not
    // something looked up on the card.
    return query({QStringLiteral("CODE AS FIRMAKODU, DEFINITION_ AS FIRMAUNVANI, TAXOFFICE AS VERGIDAIRESI, TAXNR AS "
                                 "VERGINO, "),
                  QStringLiteral("COALESCE(ADDR1, '') + ' ' + COALESCE(ADDR2, '') AS ADRES, '' AS BINANO, "),
                  QStringLiteral("CITY AS SEHIR, TOWN AS ILCE, POSTCODE AS POSTAKODU, TELNRS1 AS TELEFON1, TELNRS2 AS "
                                 "TELEFON2, "),
                  QStringLiteral("FAXNR AS FAX, EMAILADDR AS EMAIL, S.WEBADDR AS WEB, "),
                  QStringLiteral("1 AS EFATURACARI, INCHARGE AS YETKILI, '' AS SOYADI, FAXNR AS FAKS"),
                  QStringLiteral(" from ") + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" S"),
                  QStringLiteral(" WHERE LOGICALREF = ") + integer(cariId)});
}

// Adds a log row and leaves earlier ones in place. A document sent again therefore has several,
// and GETDATE() as TARIH is what lets listSelect choose the latest. For the list to find the row,
// `modul` must be the number from oidModule.
QString LogoEFaturaSql::oidLog(int modul, qint64 kartNo, const QString &guid, const QString &oid) const
{
    return QStringLiteral("INSERT INTO ") + n.extra(QStringLiteral("TBLEFATURALOG"))
           + QStringLiteral("(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(") + integer(modul) + u',' + integer(kartNo)
           + u',' + text(guid) + QStringLiteral(",GETDATE(),") + text(oid) + u')';
}

// Logs a document without an object id. Should OID be NULL in the newest row, the COALESCE in
// listSelect turns it into an empty string.
QString LogoEFaturaSql::readLog(int modul, const QString &kartNo, const QString &ettn) const
{
    return QStringLiteral("INSERT INTO ") + n.extra(QStringLiteral("TBLEFATURALOG"))
           + QStringLiteral("(MODULID, KARTNO, ETTN, TARIH) VALUES(") + integer(modul) + u',' + kartNo + u','
           + text(ettn) + QStringLiteral(",GETDATE())");
}

// Returns a count, so there is always one row, with 0 when the number is not found. The codes are
// part of the filter because another kind of document may carry the same FICHENO. Module 73, for
// instance, searches STFICHE with TRCODE 1 and GRPCODE 1.
QString LogoEFaturaSql::exists(int modul, const QString &belgeNo) const
{
    const Document d = documentOf(modul);
    return QStringLiteral("Select COUNT(*) FROM ") + n.period(d.table) + QStringLiteral(" WHERE  FICHENO = ")
           + text(belgeNo) + QStringLiteral(" AND  TRCODE = ") + integer(d.trcode) + QStringLiteral(" AND  GRPCODE = ")
           + integer(d.grpcode);
}

// Finds the customer by tax number in two steps: first the stored matches in TBLEFATURACARI, then
// the customer cards. Each step touches only rows whose FIRMAID is NULL or below 1, so a stored
// match wins over a card. A failed lookup writes NULL, which still counts as unresolved for the
// next step.
QStringList LogoEFaturaSql::cariByVergiNo(const QString &table) const
{
    const QString t = callerTable(table);
    return {QStringLiteral("UPDATE ") + t + QStringLiteral(" SET FIRMAID = (SELECT TOP 1 CARIID FROM ")
                + n.extra(QStringLiteral("TBLEFATURACARI")) + QStringLiteral(" WHERE VERGINO = [") + t
                + QStringLiteral("].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1"),
            QStringLiteral("UPDATE ") + t + QStringLiteral(" SET FIRMAID = (SELECT TOP 1 LOGICALREF FROM ")
                + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" WHERE TAXNR = [") + t
                + QStringLiteral("].VERGINO) WHERE ISNULL(FIRMAID, 0) < 1")};
}

// Resolves a received batch, with TN holding the documents and DN their lines. Customers come
// first, then items, then the names that depend on both; changing the order would look names up
// from references not yet set.
QStringList LogoEFaturaSql::updateEFatura(const QString &TN, const QString &DN, const QString &FNC,
                                          const QStringList &fallback) const
{
    const QString t = callerTable(TN);
    const QString d = callerTable(DN);
    const QString clcard = n.firm(QStringLiteral("CLCARD"));
    const QString items = n.firm(QStringLiteral("ITEMS"));
    QStringList s = cariByVergiNo(t);
    // FNC is the customer code of last resort, used only where both tax number lookups failed.
    // UNVAN follows once FIRMAID is final. The item step overwrites STOKID on every line, with 0
    // for no match, and compares the stored CINSI with the line's KODU, the same pairing saveStok
    // deletes by.
    s << QStringLiteral("UPDATE ") + t + QStringLiteral(" SET FIRMAID = (SELECT TOP 1 LOGICALREF FROM ") + clcard
             + QStringLiteral(" WHERE CODE  = ") + text(FNC) + QStringLiteral(") WHERE ISNULL(FIRMAID, 0) < 1")
      << QStringLiteral("UPDATE ") + t + QStringLiteral(" SET UNVAN = (SELECT DEFINITION_ FROM ") + clcard
             + QStringLiteral(" WHERE LOGICALREF = [") + t + QStringLiteral("].FIRMAID)")
      << QStringLiteral("UPDATE ") + d + QStringLiteral(" SET STOKID = ISNULL((SELECT TOP 1 KARTNO FROM ")
             + n.extra(QStringLiteral("TBLEFATURASTOK")) + QStringLiteral(" WHERE CINSI = [") + d
             + QStringLiteral("].KODU), 0)");
    // Runs parallel to `fallback`: entry 0 is the item code for rate 0, entry 3 for rate 10, entry
    // 5 for rate 20. A new rate needs a new entry in both and a higher loop bound. Lines still
    // without an item whose rate is not listed, say 5, keep STOKID 0 and show up in checkEmpty. A
    // short list does no harm to the indexing, as value() returns an empty string past the end.
    static const int rates[] = {0, 1, 8, 10, 18, 20};
    for (int i = 0; i < 6; ++i)
        s << QStringLiteral("UPDATE ") + d + QStringLiteral(" SET STOKID = ISNULL((SELECT TOP 1 LOGICALREF FROM ")
                 + items + (rates[i] == 18 ? QStringLiteral(" WHERE CODE  = ") : QStringLiteral(" WHERE CODE = "))
                 + text(fallback.value(i)) + QStringLiteral("), 0) WHERE ISNULL(STOKID, 0) = 0 AND KDVYUZDE = ")
                 + integer(rates[i]);
    // CINSI is taken from the item card, so this has to come after the fallback items have been
    // assigned.
    s << QStringLiteral("UPDATE ") + d + QStringLiteral(" SET  CINSI = (SELECT NAME FROM ") + items
             + QStringLiteral(" WHERE LOGICALREF = ") + d + QStringLiteral(".STOKID)")
      << QStringLiteral("UPDATE ") + d + QStringLiteral(" SET BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM ")
             + n.firmExtra(QStringLiteral("TBLEFATURABIRIM")) + QStringLiteral(" WHERE EFATURABIRIMADI = [") + d
             + QStringLiteral("].BIRIMI), NULL)")
      << QStringLiteral("UPDATE ") + d + QStringLiteral(" SET BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM ")
             + n.extra(QStringLiteral("TBLEFATURABIRIM")) + QStringLiteral(" WHERE EFATURABIRIMADI = [") + d
             + QStringLiteral("].BIRIMI), [") + d + QStringLiteral("].BIRIMI)  WHERE ISNULL(BIRIMI, '') = '' ");
    return s;
}

QString LogoEFaturaSql::saveStok(const QString &TN) const
{
    const QString t = callerTable(TN);
    const QString stok = n.extra(QStringLiteral("TBLEFATURASTOK"));
    // The two lists are filled together and pair up by position: each target column receives the
    // source at the same index.
    QStringList targets, sources;
    EFaturaStokColumns(targets, sources);
    // One script: the old matches go only when the new ones are stored.
    return QStringLiteral("DELETE FROM ") + stok + QStringLiteral(" WHERE CINSI IN(SELECT KODU FROM ") + t
           + QStringLiteral(")") + kCrLf + QStringLiteral(" INSERT INTO ") + stok + u'(' + targets.join(QLatin1String(", "))
           + QStringLiteral(" )  SELECT ") + sources.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + t
           + QStringLiteral(" WHERE ISNULL(STOKID, 0) <> 0 OR  GIRISKDVKODU <> '' OR CIKISKDVKODU <> '' OR GIRISKODU "
                            "<> '' OR CIKISKODU <> '' OR  GIRISTEVKIFATKDVKODU <> '' OR CIKISTEVKIFATKDVKODU <> '' OR "
                            "GIRISTEVKIFATKODU <> '' OR CIKISTEVKIFATKODU <> '' ");
}

// Returns one row with two counts, and zeros in both mean that everything was resolved. They count
// distinct values, not rows: three open lines with the same KODU and one with another give 2. A
// NULL KODU is not counted, while a NULL VERGINO counts as one value.
QString LogoEFaturaSql::checkEmpty(const QString &MN, const QString &DN) const
{
    return QStringLiteral("Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM ") + callerTable(MN)
           + QStringLiteral(" WHERE COALESCE(FIRMAID, 0) < 1 OR FIRMAID = '') AS A) AS CARIID,  (Select "
                            "COUNT(DISTINCT(KODU)) from ")
           + callerTable(DN) + QStringLiteral(" WHERE ISNULL(STOKID, 0) = 0) AS STOKID");
}

// Applies the same tax number lookup to a table of another layout, whose name column is UNVAN2.
// There is no last-resort customer here, so rows without a match keep an empty FIRMAID and get a
// NULL name.
QStringList LogoEFaturaSql::updateTahsilatCari(const QString &TName) const
{
    const QString t = callerTable(TName);
    return cariByVergiNo(t) << QStringLiteral("UPDATE ") + t + QStringLiteral(" SET UNVAN2 = (SELECT DEFINITION_ FROM ")
                                   + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" WHERE LOGICALREF = [") + t
                                   + QStringLiteral("].FIRMAID)");
}
