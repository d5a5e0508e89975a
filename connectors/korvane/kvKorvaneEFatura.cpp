// The Korvane side of the e-document component's work: the documents to send
// and the queries the e-invoice and e-waybill are built from, the
// integrator's ids, the e-invoice and e-archive number series, and the
// matching and import of an incoming e-invoice.
#include "EFaturaStok.h"
#include "ImportScript.h"
#include "KorvaneModules.h"
#include "KorvaneScript.h"
#include "KvError.h"
#include "SqlLiteral.h"
#include "kvKorvaneDM.h"

namespace {
using KorvaneSql::callerTable;

// Turns a number into SQL text. Keys, module numbers and VAT rates that are joined into statements
// go through here.
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}

QString day(TDateTime t)
{
    return SqlLiteral::date(t);
}

// A document key handed over as a variant: an integer or nothing.
QString documentKey(const QVariant &key)
{
    // The whole trimmed text has to parse as a 64-bit integer, so " 42 " gives 42, while null, an
    // empty string, "12.5" or a number too large for 64 bits throws. Statements here join the
    // result in unquoted, so a key must pass this check before it reaches the SQL.
    bool ok = false;
    const qint64 v = key.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw KvSqlValueError(QStringLiteral("Geçersiz belge numarası: \"%1\"").arg(key.toString()));
    return integer(v);
}

// The sixteen tax-code columns of TBLEFATURASTOK and, in the same order, the
// columns of an incoming e-invoice's line table they are filled from.
// "INSERT INTO T(A, B) VALUES(1,2)", as the log rows are written.
InsertLayout logLayout()
{
    InsertLayout l = InsertLayout::valuesForm();
    l.values = QStringLiteral(" VALUES(");
    l.valueSeparator = QStringLiteral(",");
    return l;
}

// The conversion rate of a document: 1 when not above 0.
const QString kKur = QStringLiteral("CASE WHEN COALESCE(KUR, 1) <= 0 THEN 1 ELSE COALESCE(KUR, 1) END");

// One part of the list of documents to send.
QString listPart(const QString &head, const QString &table, int modul, const QString &tail, TDateTime T1,
                 TDateTime T2)
{
    // The customer is joined with LEFT OUTER JOIN, but the test on FIRMAUNVANI then drops
    // documents whose customer is missing or has no title. OID comes from the newest TBLEFATURALOG
    // row for this module and document and is '' when there is none, which is how the list tells a
    // sent document from one still to send. The tail goes straight after that column, so a tail
    // that adds columns must start with a comma.
    return head
           + QStringLiteral("FIRMAKODU, FIRMAUNVANI,    TUTARI * ") + kKur
           + QStringLiteral(" AS TUTARI,    CASE WHEN COALESCE(EFATURACARI, 0) = 1 THEN 'EFATURA' ELSE 'EARSIV' END AS "
                            "SENARYO, EMAIL,    COALESCE((SELECT TOP 1 OID FROM TBLEFATURALOG WHERE MODULID = ")
           + integer(modul) + QStringLiteral("        AND KARTNO = B.KARTNO ORDER BY TARIH DESC), '') AS OID") + tail
           + QStringLiteral(" from ") + table
           + QStringLiteral(" B  LEFT OUTER JOIN TBLCARI C ON C.KARTNO = B.CARIID  WHERE COALESCE(B.DELETED, 0) = 0 AND "
                            "COALESCE(C.FIRMAUNVANI, '') <> '' AND  B.TARIH BETWEEN ")
           + day(T1) + QStringLiteral(" AND ") + day(T2);
}

// Sales and returns become one list through UNION ALL, so both heads must give the same number of
// columns in the same order, and one tail serves both. The column names come from the first
// SELECT, which is why the second leaves its 0 and its second BELGENO unnamed: on a return, EFATNO
// is the document number itself. DATEFORMAT is set once, ahead of the first part, and holds for
// the whole batch.
QString documentList(const QString &sales, int salesModul, const QString &returns, int returnModul,
                     const QString &tail, TDateTime T1, TDateTime T2)
{
    return listPart(QStringLiteral("Set DATEFORMAT DMY  Select    0 AS SEC, 'SATIS' AS FATURATIP, B.KARTNO, B.CARIID, "
                                   "BELGENO, B.OZELKOD4 AS EFATNO, B.TARIH, "),
                    sales, salesModul, tail, T1, T2)
           + QStringLiteral(" UNION ALL ")
           + listPart(QStringLiteral(" Select    0, 'IADE' AS FATURATIP, B.KARTNO, B.CARIID, BELGENO, BELGENO, B.TARIH, "),
                      returns, returnModul, tail, T1, T2);
}

// A caller may pass null for a query it doesn't need; that query is then skipped.
void openOn(TkvUniversalDataMod &dm, TkvQuery *q, const QString &sql)
{
    if (q)
        dm.openQ(sql, q);
}

void closeAll(std::initializer_list<TkvQuery *> queries)
{
    for (TkvQuery *q : queries)
        if (q)
            q->Close();
}

// The discount columns of a document's lines: the line's own discount and the
// document's two percentage discounts applied one after the other. A free
// line (no amount) has no rate rather than a division by zero.
QString lineColumns()
{
    // The line's net amount in lira. With 2 pieces at 500, a line discount of 50, rate 1 and
    // document discounts of 10 and 10 percent, 1000 becomes 950, then 855, then 769.50. The text
    // is used twice below, once subtracted from the gross and once as NETTUTAR, so that discount
    // and net add up to the gross.
    const QString net = QStringLiteral("dbo.ISKONTODUS(dbo.ISKONTODUS(ROUND(((MIKTARI * FIYATI) - ISKONTOTOPLAMI) * "
                                       "H.KUR, 2), BB.ALTISKONTO1Y), BB.ALTISKONTO2Y)");
    // In the same example ISKONTOTOPLAMI is 1000 - 769.50 = 230.50 and ISKONTOORANI is 23.05. The
    // percentage is worked out in the document's own currency, since the rate would cancel out,
    // and to 4 decimals before the final rounding to 2. The text stops at "FROM TBL" so that the
    // caller can finish the table name.
    return QStringLiteral("SELECT    CINSI, STOKKODU, EFB.EFATURABIRIMADI AS BIRIMADI, H.MIKTARI,    ROUND(MIKTARI * "
                          "FIYATI * H.KUR, 2) - ")
           + net
           + QStringLiteral(" AS ISKONTOTOPLAMI,    CASE WHEN BB.ALTISKONTO1Y + BB.ALTISKONTO2Y + ISKONTOTOPLAMI <> 0 "
                            "AND ROUND(MIKTARI * FIYATI, 4) <> 0 THEN        ROUND((100 * (ROUND(MIKTARI * FIYATI, 4) - "
                            "dbo.ISKONTODUS(dbo.ISKONTODUS(ROUND((MIKTARI * FIYATI) - ISKONTOTOPLAMI, 4), "
                            "BB.ALTISKONTO1Y), BB.ALTISKONTO2Y)) / ROUND(MIKTARI * FIYATI, 4)), 2)    ELSE 0 END AS "
                            "ISKONTOORANI,    ROUND((MIKTARI * FIYATI) * H.KUR, 2) AS TUTARI,    ")
           + net
           + QStringLiteral(" AS NETTUTAR,     ROUND(H.KDV, 2) AS KDV, ROUND(KDVTUTARI * H.KUR, 2) AS KDVTUTARI,    "
                            "ROUND(FIYATI * H.KUR, 2) AS FIYATI, COALESCE(ROUND(H.OTVTUTARI * H.KUR, 2), 0) AS "
                            "OTVTUTARI  FROM TBL");
}

// The infix picks the pair of tables: SATFAT reads TBLSATFATHAREKET with TBLSATFATBASLIK. The
// header has to be joined as BB and the lines as H, because lineColumns uses those aliases. The
// joins are outer, so a line whose unit has no match in TBLEFATURABIRIM still appears, with an
// empty BIRIMADI. Lines without a stock id are left out.
QString linesSql(const QString &infix, const QString &key)
{
    return lineColumns() + infix + QStringLiteral("HAREKET H ") + QStringLiteral(" LEFT OUTER JOIN TBL") + infix
           + QStringLiteral("BASLIK BB ON BB.KARTNO = H.FATURAID ")
           + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B ON B.KARTNO = H.BIRIMID ")
           + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S ON S.KARTNO = H.STOKID ")
           + QStringLiteral(" LEFT OUTER JOIN TBLEFATURABIRIM EFB ON EFB.BIRIMADI = B.BIRIMADI ")
           + QStringLiteral(" WHERE FATURAID = ") + key + QStringLiteral("  AND COALESCE(H.STOKID, 0) > 0");
}

// Gives one row for each VAT rate on the document. Both sums are converted line by line with the
// line's own KUR, and the base is taken after the line discount. For two lines at 20 percent with
// amounts 100 and 50 and rate 1, the row reads KDV 20, MATRAH 150.
QString vatSql(const QString &infix, const QString &key)
{
    return QStringLiteral("SELECT    KDV,  COALESCE(SUM((MIKTARI * FIYATI - ISKONTOTOPLAMI) * KUR), 0) AS MATRAH, "
                          "SUM(KDVTUTARI * KUR) AS KDVTUTARI  FROM TBL")
           + infix + QStringLiteral("HAREKET ") + QStringLiteral(" WHERE FATURAID = ") + key + QStringLiteral(" GROUP BY KDV");
}

// Builds the header query for both invoices and waybills. The caller supplies the columns and the
// FROM clause that differ: extra has to start with a comma when it isn't empty, and cariColumn
// needs its alias when the FROM clause joins a table that could make the name ambiguous.
QString headerSql(const QString &kind, const QString &infix, const QString &key, const QString &cariColumn,
                  const QString &extra, const QString &from)
{
    // The rate is read once into @K and every amount is multiplied by it, which is why the result
    // states TRY and a KUR of 1. TUTARI includes VAT and is net of discounts, so TUTAR adds the
    // discounts back and takes the VAT off. With TUTARI 1180, KDV 180, discounts of 100 and a rate
    // of 2, TUTAR is 2200, ISKONTO 200, MATRAH 2000 and HARTUT 2360. Conversion style 8 yields the
    // time as hh:mm:ss.
    return QStringLiteral("DECLARE @K Decimal(18, 4)  SET @K = (SELECT ") + kKur + QStringLiteral(" FROM TBL") + infix
           + QStringLiteral("BASLIK ") + QStringLiteral(" WHERE KARTNO = ") + key + QStringLiteral(") ")
           + QStringLiteral(" Select ") + QStringLiteral("  ") + SqlLiteral::text(SqlDialect::MSSQL, kind)
           + QStringLiteral(" AS FATURATIPI, ") + cariColumn
           + QStringLiteral(", KARTNO, BELGENO, TARIH, convert(varchar(8), KAYITTARIHI, 8)  AS SAAT, 'TRY' AS "
                            "PARABIRIMI, ")
           + QStringLiteral(" OZELKOD1 AS KOD1, OZELKOD2 AS KOD2, OZELKOD3 AS KOD3, OZELKOD4 AS KOD4, OZELKOD5 AS KOD5, 1 "
                            "AS KUR, ")
           + QStringLiteral(" ROUND(KDV * @K, 2) AS KDV, ROUND((TUTARI + ALTISKONTO1 + ALTISKONTO2 + SATIRISKONTOSU - "
                            "KDV) * @K, 2) AS TUTAR, ")
           + QStringLiteral(" ROUND((TUTARI - KDV) * @K, 2) AS MATRAH, ") + QStringLiteral(" ROUND(TUTARI * @K, 2) AS HARTUT, ")
           + QStringLiteral(" ROUND((ALTISKONTO1 + ALTISKONTO2 + SATIRISKONTOSU) * @K, 2) AS ISKONTO ") + extra + from
           + QStringLiteral(" WHERE KARTNO = ") + key;
}

// The comparison is exact and case-sensitive. Callers treat any other kind as a return.
bool isSatis(const QString &kind)
{
    return kind == QLatin1String("SATIS");
}
} // namespace

// --- documents to send

QString TkvKorvaneDataMod::EFaturaListSQL(TDateTime T1, TDateTime T2)
{
    // 12 and 15 are the module numbers saveEFaturaOID logs for the same documents. If the two
    // places differed, the OID lookup would find nothing and sent invoices would be listed with an
    // empty OID.
    return documentList(QStringLiteral("TBLSATFATBASLIK"), 12, QStringLiteral("TBLALFATIADEBASLIK"), 15,
                        QStringLiteral(" "), T1, T2);
}

QString TkvKorvaneDataMod::EIrsaliyeListSQL(TDateTime T1, TDateTime T2)
{
    // The extra columns are the carrier, driver, plates and delivery address of a waybill.
    // Postcode, district and city carry the B alias because TBLCARI has columns of the same names.
    // As with invoices, 72 and 111 must match the numbers used in saveEFaturaOID.
    return documentList(QStringLiteral("TBLSATIRSBASLIK"), 72, QStringLiteral("TBLALIRSIADEBASLIK"), 111,
                        QStringLiteral(", ") + QStringLiteral("   B.NAKLIYECI, SOFORAD, SOFORSOYAD, SOFORTC, PLAKA, "
                                                              "DORSEPLAKA, SEVKADRESI AS SEVKCADDE, B.POSTAKODU AS "
                                                              "SEVKPOSTAKODU, B.ILCE AS SEVKILCE, B.SEHIR AS SEVKIL "),
                        T1, T2);
}

// --- the queries an e-document is built from

void TkvKorvaneDataMod::createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                                       TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ)
{
    // All five are closed before anything can fail, so a bad document number leaves no result of
    // the previous document behind.
    closeAll({saticiQ, cariQ, baslikQ, detayQ, KDVQ});
    const QString key = documentKey(KNo);
    // SATIS reads the sales invoice tables; every other kind reads the purchase return tables.
    const QString infix = isSatis(Tip) ? QStringLiteral("SATFAT") : QStringLiteral("ALFATIADE");
    openOn(*this, saticiQ, QStringLiteral("SELECT TOP 1 * from TBLEFATURAGONDERICI"));
    openOn(*this, baslikQ,
           headerSql(Tip, infix, key, QStringLiteral("CARIID"), QString(),
                     QStringLiteral(" from TBL") + infix + QStringLiteral("BASLIK")));
    openOn(*this, detayQ, linesSql(infix, key));
    openOn(*this, KDVQ, vatSql(infix, key));
    // The customer has to come last, because its key is read from the header row just opened.
    // Without a header query or a header row, cariQ stays closed. A header whose CARIID is not an
    // integer makes documentKey throw.
    if (cariQ && baslikQ && baslikQ->RecordCount() > 0)
        openQ(QStringLiteral("Select    FIRMAKODU, FIRMAUNVANI, VERGIDAIRESI, VERGINO, ADRES, '' AS BINANO, SEHIR, "
                             "ILCE, POSTAKODU, TELEFON1,FAKS, EMAIL, URL AS WEB,    COALESCE(EFATURACARI, 0) AS "
                             "EFATURACARI, YETKILI,  URL AS SOYADI  from TBLCARI  WHERE KARTNO = ")
                  + documentKey(baslikQ->Result.value(0, QStringLiteral("CARIID"))),
              cariQ);
}

void TkvKorvaneDataMod::createEIrsaliyeSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ,
                                            TkvQuery *cariQ, TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ,
                                            TkvQuery *nakliyeciQ)
{
    // Same order as for an invoice: close everything, check the key, open the header, and only
    // then the customer that depends on it.
    closeAll({saticiQ, cariQ, baslikQ, detayQ, KDVQ, nakliyeciQ});
    const QString key = documentKey(KNo);
    const QString infix = isSatis(Tip) ? QStringLiteral("SATIRS") : QStringLiteral("ALIRSIADE");
    openOn(*this, saticiQ, QStringLiteral("SELECT TOP 1 * from TBLEFATURAGONDERICI"));
    // CARIID is qualified here because the branch table is joined in as CS. The join is outer, so
    // a waybill without a branch keeps its header row and has an empty SUBEADI.
    openOn(*this, baslikQ,
           headerSql(Tip, infix, key, QStringLiteral("B.CARIID"),
                     QStringLiteral(", ") + QStringLiteral(" SOFORAD AS AD, SOFORSOYAD AS SOYAD, SOFORTC AS TCNO, PLAKA, "
                                                           "DORSEPLAKA, ")
                         + QStringLiteral(" B.POSTAKODU AS SEVKPOSTAKODU, B.SEVKADRESI AS SEVKCADDE, '' AS SEVKBINANO, ")
                         + QStringLiteral(" B.ILCE AS SEVKILCE, B.SEHIR AS SEVKIL, CS.SUBEADI "),
                     QStringLiteral(" FROM TBL") + infix + QStringLiteral("BASLIK B ")
                         + QStringLiteral("  LEFT OUTER JOIN TBLCARISUBELER CS ON CS.ID = B.SUBEID ")));
    openOn(*this, detayQ, linesSql(infix, key));
    openOn(*this, KDVQ, vatSql(infix, key));
    // The customer and the waybill header are read together without a join condition. Each is
    // pinned to a single KARTNO, so the product is one row that holds the customer's own address
    // and the delivery address of this waybill. If either key finds nothing, the result is empty.
    if (cariQ && baslikQ && baslikQ->RecordCount() > 0)
        openQ(QStringLiteral("Select    FIRMAKODU, FIRMAUNVANI AS UNVAN, VERGIDAIRESI, VERGINO, ADRES, '' AS BINANO,    "
                             "C.SEHIR AS IL, C.ILCE, C.POSTAKODU, TELEFON1 AS TELEFON, FAKS, EMAIL, URL AS WEB,    ADRES "
                             "AS CADDE,    COALESCE(EFATURACARI, 0) AS EFATURACARI, YETKILI, URL AS SOYADI,    '' AS "
                             "SEVKBINANO, I.SEVKADRESI AS SEVKCADDE, I.ILCE AS SEVKILCE, I.SEHIR AS SEVKIL,    "
                             "I.POSTAKODU AS SEVKPOSTAKODU  from TBLCARI C, ")
                  + QStringLiteral("TBL") + infix + QStringLiteral("BASLIK")
                  + QStringLiteral(" I  WHERE    C.KARTNO = ")
                  + documentKey(baslikQ->Result.value(0, QStringLiteral("CARIID")))
                  + QStringLiteral("   AND I.KARTNO = ") + key,
              cariQ);
}

void TkvKorvaneDataMod::saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid,
                                       TkvQuery *Q)
{
    // The module number depends on both the document type and the kind: a sales invoice is 12, its
    // return 15, a sales waybill 72, its return 111. The document lists look up the OID by these
    // numbers.
    int modul = 0;
    if (FT == ftSatis)
        modul = isSatis(Tip) ? 12 : 15;
    else if (FT == ftSatisIrsaliye)
        modul = isSatis(Tip) ? 72 : 111;
    // The log row takes its KARTNO from the first row of Q, so Q must still be open on the
    // document that was sent. This check stops before anything is written.
    if (!Q || Q->RecordCount() < 1)
        throw KvError(QStringLiteral("e-Fatura kaydı için belge bulunamadı."));
    // A row is added on every call and none is updated. Since the list takes the newest by TARIH,
    // sending a document again replaces the OID shown while the earlier rows remain.
    SqlInsert log = KorvaneSql::insert(QStringLiteral("TBLEFATURALOG"));
    log.add(QStringLiteral("MODULID"), integer(modul))
        .add(QStringLiteral("KARTNO"), documentKey(Q->Result.value(0, QStringLiteral("KARTNO"))))
        .add(QStringLiteral("ETTN"), text(guid))
        .add(QStringLiteral("TARIH"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("OID"), text(oid));
    ExecQuery(log.text(logLayout()), false, nullptr);
}

// --- number series

void TkvKorvaneDataMod::reNumberFatura(TDateTime T1, TDateTime T2, const QString &EFBaslik, const QString &EABaslik)
{
    // The number is what follows the prefix, however long the prefix is.
    const auto highest = [this](const QString &prefix) {
        // Cuts the prefix off by its length. With prefix "EFA", "EFA00000041" leaves "00000041",
        // which counts as 41. Numbers whose remainder isn't numeric are filtered out, and a series
        // with no numbers yet gives 0, so its first number will be 1.
        const QString cut = QStringLiteral("RIGHT(BELGENO, LEN(BELGENO) - ") + integer(prefix.size()) + u')';
        return GetDBValue(QStringLiteral("Select COALESCE(MAX(CAST(") + cut
                              + QStringLiteral(" AS INT)), 0) AS BELGENNO FROM TBLSATFATBASLIK  WHERE ISNUMERIC(")
                              + cut + QStringLiteral(") = 1 AND BELGENO LIKE ") + text(prefix + u'%'),
                          0)
            .toLongLong();
    };
    // Index 0 is the e-invoice series and index 1 the e-archive series, in both arrays. The
    // highest numbers are read once; after that the counters are kept in memory.
    qint64 next[2] = {highest(EFBaslik), highest(EABaslik)};
    const QString prefix[2] = {EFBaslik, EABaslik};

    const std::unique_ptr<TkvQuery> q = CreateQ();
    // Invoices that already carry either prefix are excluded, so running this again over the same
    // dates leaves their numbers alone. The highest numbers above are taken from the whole table,
    // not just this date range, so that new numbers continue the series.
    openQ(QStringLiteral("SET DATEFORMAT DMY  Select   B.KARTNO, B.BELGENO, B.OZELKOD4 AS EFATNO, EFATURACARI  from "
                         "TBLSATFATBASLIK B  LEFT OUTER JOIN TBLCARI C ON C.KARTNO = B.CARIID  WHERE COALESCE(B.DELETED, "
                         "0) = 0 AND COALESCE(C.FIRMAUNVANI, '') <> '' AND   NOT B.BELGENO LIKE ")
              + text(EFBaslik + u'%') + QStringLiteral(" AND NOT B.BELGENO LIKE ") + text(EABaslik + u'%')
              + QStringLiteral(" AND ") + QStringLiteral(" B.TARIH BETWEEN ") + day(T1) + QStringLiteral(" AND ") + day(T2),
          q.get());
    // The rows are held in a local result and the query is closed before the updates start,
    // because the updates change BELGENO, the very column the query filters on.
    const DbResult rows = q->Result;
    closeQ(q.get());
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Customers flagged with EFATURACARI = 1 take the e-invoice series; 0 or null takes
        // e-archive.
        const int series = rows.value(r, QStringLiteral("EFATURACARI")).toInt() == 1 ? 0 : 1;
        // The counter is raised before use, so after 41 the next number is 42, written as
        // "EFA00000042" with prefix "EFA". Padding fills up to 8 digits and doesn't shorten a
        // longer number.
        const QString number = prefix[series] + QString::number(++next[series]).rightJustified(8, u'0');
        ExecQuery(QStringLiteral("UPDATE TBLSATFATBASLIK SET BELGENO = ") + text(number) + QStringLiteral(" WHERE KARTNO = ")
                      + documentKey(rows.value(r, QStringLiteral("KARTNO"))),
                  false, nullptr);
    }
}

// --- customers

QString TkvKorvaneDataMod::EFatCariListQ()
{
    // A customer whose EFATURACARI is null falls into the ELSE branch and is listed as EARSIV,
    // just like one with 0.
    return QStringLiteral("Select  FIRMAUNVANI AS UNVAN, VERGINO AS VERGINO, CASE WHEN EFATURACARI = 1 THEN 'EFATURA' "
                          "ELSE 'EARSIV' END AS FATTYPE  from TBLCARI  WHERE COALESCE(DELETED, 0) = 0");
}

void TkvKorvaneDataMod::updateEfaturaField(const DbResult &DS)
{
    // A result without columns means there is no list at all, and the flags stay as they are. A
    // list that has columns but no rows does go on and clears the flag on every customer.
    if (DS.columnCount() == 0)
        return;
    // Everyone is reset first, then the tax numbers marked EFATURA are set again, so a customer no
    // longer on the list loses the flag. The reset must stay the first line. All lines go out as
    // one script. Customers that share a VERGINO are all flagged.
    QStringList lines{QStringLiteral("UPDATE TBLCARI SET EFATURACARI = 0")};
    for (int r = 0; r < DS.rowCount(); ++r)
        if (DS.value(r, QStringLiteral("FTYPE")).toString() == QLatin1String("EFATURA"))
            lines << QStringLiteral("UPDATE TBLCARI SET EFATURACARI = 1 WHERE VERGINO = ")
                         + text(DS.value(r, QStringLiteral("VERGINO")).toString());
    ExecQuery(ScriptText(lines), false, nullptr);
}

void TkvKorvaneDataMod::updateCariVergiDairesi(const QVariant &ID, const QString &VD, const QString &VN)
{
    // Both fields are overwritten with what is passed, including empty text. The tax number comes
    // first in the statement but last in the parameters.
    ExecQuery(QStringLiteral("UPDATE TBLCARI SET VERGINO = ") + text(VN) + QStringLiteral(", ")
                  + QStringLiteral("VERGIDAIRESI = ") + text(VD) + QStringLiteral(" WHERE KARTNO = ") + documentKey(ID),
              false, nullptr);
}

// --- an incoming e-invoice

QString TkvKorvaneDataMod::checkEFaturaEmptySQL(const QString &MN, const QString &DN)
{
    // Counts what is still unmatched after updateEFatura: distinct tax numbers without a customer,
    // and distinct product codes without a stock. Three lines with the same unknown KODU count as
    // one. The result is a single row, and two zeros mean everything was matched.
    return QStringLiteral("Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM ") + callerTable(MN)
           + QStringLiteral(" WHERE FIRMAID IS NULL OR FIRMAID = '') AS A) AS CARIID, ")
           + QStringLiteral(" (Select Count(*) from(Select DISTINCT(KODU) from ") + callerTable(DN)
           + QStringLiteral(" WHERE COALESCE(STOKID, 0) < 1) AS A) AS STOKID");
}

void TkvKorvaneDataMod::updateEFatura(bool, const QString &TN, const QString &DN, const QString &FNC,
                                      const QString &FN0, const QString &FN1, const QString &FN8, const QString &FN10,
                                      const QString &FN18, const QString &FN20, const QString &, const QString &,
                                      const QString &, const QString &, const QString &, const QString &)
{
    // The statements below run from the surest match to the weakest. Each later step touches only
    // rows whose id is still null or below 1, so a fallback can't replace an earlier match.
    // Reordering them would change which customer or stock wins.
    const QString H = callerTable(TN);
    const QString L = callerTable(DN);
    const QString setH = QStringLiteral("UPDATE ") + H + QStringLiteral(" SET ");
    const QString setL = QStringLiteral("UPDATE ") + L + QStringLiteral(" SET ");
    // The stored tax number matches in TBLEFATURACARI take precedence over the customer cards.
    // When nothing is found the id becomes null, which the next statement still treats as
    // unmatched.
    ExecQuery(setH + QStringLiteral("FIRMAID = (SELECT TOP 1 CARIID FROM TBLEFATURACARI WHERE VERGINO = ") + H
                  + QStringLiteral(".VERGINO) WHERE COALESCE(FIRMAID, 0) < 1"),
              false, nullptr);
    ExecQuery(setH + QStringLiteral("FIRMAID = (SELECT TOP 1 KARTNO FROM TBLCARI WHERE VERGINO = ") + H
                  + QStringLiteral(".VERGINO) WHERE COALESCE(FIRMAID, 0) < 1"),
              false, nullptr);
    // The default customer code is used for headers that no tax number matched. A blank code skips
    // the step and leaves them open.
    if (!FNC.trimmed().isEmpty())
        ExecQuery(setH + QStringLiteral("FIRMAID = (SELECT TOP 1 KARTNO FROM TBLCARI WHERE FIRMAKODU = ") + text(FNC)
                      + QStringLiteral(")") + QStringLiteral(" WHERE COALESCE(FIRMAID, 0) < 1"),
                  false, nullptr);
    // Has to follow the customer matching, since it reads the final FIRMAID. It covers every
    // header, so one without a customer ends up with a null UNVAN.
    ExecQuery(setH + QStringLiteral("UNVAN = (SELECT FIRMAUNVANI FROM TBLCARI WHERE KARTNO = ") + H
                  + QStringLiteral(".FIRMAID)"),
              false, nullptr);
    // Unlike the steps after it, this one has no condition: every line is matched afresh against
    // the saved pairs, and an earlier STOKID is overwritten. A code without a saved pair gets -1,
    // which counts as unmatched below.
    ExecQuery(setL + QStringLiteral("STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLEFATURASTOK WHERE CINSI = ") + L
                  + QStringLiteral(".KODU), -1)"),
              false, nullptr);
    // What the saved pairs missed is looked up by stock name, comparing the sender's KODU with
    // CINSI.
    ExecQuery(setL + QStringLiteral(" STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLSTOKLAR WHERE CINSI = ") + L
                  + QStringLiteral(".KODU), -1) ") + QStringLiteral(" WHERE COALESCE(STOKID, 0) < 1"),
              false, nullptr);
    // Default stock codes by VAT rate. A line at 18 percent that is still at -1 takes the stock
    // whose code is in FN18. If that code doesn't exist the line gets 0 and remains unmatched; a
    // rate outside this table has no fallback.
    const std::pair<int, const QString *> fallbacks[] = {{0, &FN0},   {1, &FN1},   {8, &FN8},
                                                         {10, &FN10}, {18, &FN18}, {20, &FN20}};
    for (const auto &[rate, code] : fallbacks)
        if (!code->trimmed().isEmpty())
            ExecQuery(setL + QStringLiteral("STOKID = COALESCE((SELECT TOP 1 KARTNO FROM TBLSTOKLAR WHERE STOKKODU = ")
                          + text(*code) + QStringLiteral("), 0)") + QStringLiteral(" WHERE KDVYUZDE = ") + integer(rate)
                          + QStringLiteral(" AND COALESCE(STOKID, 0) < 1"),
                      false, nullptr);
    // Shows our own stock name in place of the incoming one, so it must run after the last
    // matching step. Unmatched lines get a null CINSI, while KODU keeps the sender's code for
    // saveStok.
    ExecQuery(setL + QStringLiteral("CINSI = (SELECT TOP 1 CINSI FROM TBLSTOKLAR WHERE KARTNO = ") + L
                  + QStringLiteral(".STOKID)"),
              false, nullptr);
    // Translates the e-invoice unit into the local one, the reverse of the lookup in linesSql. A
    // unit without a translation keeps its incoming value.
    ExecQuery(setL + QStringLiteral("BIRIMI = COALESCE((SELECT TOP 1 BIRIMADI FROM TBLEFATURABIRIM WHERE "
                                    "EFATURABIRIMADI = ")
                  + L + QStringLiteral(".BIRIMI), ") + L + QStringLiteral(".BIRIMI)"),
              false, nullptr);
}

void TkvKorvaneDataMod::appendCari(const QString &VN)
{
    const QString vergiNo = text(VN);
    // One card for each tax number: if a customer already has it, nothing is added, so repeated
    // calls for the same sender are harmless.
    if (GetDBValue(QStringLiteral("SELECT COUNT(*) FROM TBLCARI WHERE VERGINO = ") + vergiNo, 0).toInt() > 0)
        return;
    // The card is filled from the incoming header in #FATURABASLIK, a temporary table, so this
    // must run on the connection where that table exists. TOP 1 gives a single card even if the
    // sender has several invoices there, and no card when the sender has none. KARTNO is the
    // highest plus one, or 1 in an empty table. The CONVERT calls cut long incoming text to the
    // given lengths.
    ExecQuery(QStringLiteral("INSERT INTO TBLCARI(   KAYITTARIHI,DELETED,BAKIYE,TLBAKIYE,SATISYAPILMASIN,KARTNO,DOVIZID,"
                             "    FIRMAKODU,FIRMAADI,FIRMAUNVANI,YETKILI,FIRMATIPI,    VERGIDAIRESI,VERGINO,KOD1,KOD2,"
                             "KOD3,KOD4,KOD5,    URL,EMAIL, TELEFON1,FAKS, TELEFON2,ADRES,RISKLIMITI,    SATISISKONTO,"
                             "ALISISKONTO,FIYATGRUBU,VADEFARKI,OPSIYONGUN,SEHIR,ILCE,GRUPADI)  SELECT TOP 1    "
                             "GETDATE(), 0, 0, 0, 0, COALESCE((SELECT MAX(KARTNO) + 1 FROM TBLCARI), 1), 0,    "
                             "CONVERT(VARCHAR(50), ORGUNVAN), ORGUNVAN, ORGUNVAN, '', 2,    CONVERT(VARCHAR(64), "
                             "ORGVERGIDAIRESI), CONVERT(VARCHAR(15), VERGINO), '', '', '', '', '',    ORGWEB, ORGEMAIL, "
                             "CONVERT(VARCHAR(64), ORGTEL), CONVERT(VARCHAR(64), ORGFAX), '', ORGADRES, 0,    '', '', "
                             "1, 0, 0, ORGSEHIR, ORGILCE, ''  FROM #FATURABASLIK  WHERE VERGINO = ")
                  + vergiNo,
              false, nullptr);
}

void TkvKorvaneDataMod::saveStok(const QString &TN)
{
    const QString L = callerTable(TN);
    // The stored columns and the line table's columns they come from, the
    // product and its code first, then the sixteen tax codes.
    QStringList target, source;
    // The two lists run in parallel: position i of target is filled from position i of source. The
    // INSERT below and the index loops further down depend on that order.
    EFaturaStokColumns(target, source);
    const QString anyCode = QStringLiteral(" GIRISKDVKODU <> '' OR CIKISKDVKODU <> '' OR GIRISKODU <> '' OR CIKISKODU "
                                           "<> '' OR  GIRISTEVKIFATKDVKODU <> '' OR CIKISTEVKIFATKDVKODU <> '' OR "
                                           "GIRISTEVKIFATKODU <> '' OR CIKISTEVKIFATKODU <> '' ");
    // The old matches go only together with the new ones.
    ExecQuery(ScriptText({QStringLiteral("DELETE FROM TBLEFATURASTOK WHERE CINSI IN(SELECT KODU FROM ") + L + u')',
                          QStringLiteral(" INSERT INTO TBLEFATURASTOK(") + target.join(QStringLiteral(", "))
                              + QStringLiteral("  )  SELECT ") + source.join(QStringLiteral(", "))
                              + QStringLiteral("  FROM ") + L + QStringLiteral(" WHERE COALESCE(STOKID, 0) <> 0 OR ")
                              + anyCode}),
              false, nullptr);

    // Second half: lines that still have no stock get a new stock card each. The rows are read
    // completely and the query closed before the first card is written.
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(QStringLiteral("SELECT * FROM ") + L + QStringLiteral(" WHERE COALESCE(STOKID, 0) < 1"), q.get());
    const DbResult rows = q->Result;
    closeQ(q.get());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString kodu = rows.value(r, QStringLiteral("KODU")).toString();
        // Without a code there would be neither a stock code nor a name for the card.
        if (kodu.isEmpty())
            continue;
        TStokKart card;
        // The incoming code serves as both stock code and name. The name matters later:
        // updateEFatura looks stocks up by CINSI = KODU, so the next invoice with this code finds
        // the card even when no tax codes were stored.
        card.FStokKodu = kodu;
        card.FCinsi = kodu;
        card.FBirimAdi = rows.value(r, QStringLiteral("BIRIMI")).toString();
        const QVariant kdv = rows.value(r, QStringLiteral("KDV"));
        // A null rate leaves the card's own default in place instead of turning into 0.
        if (!kdv.isNull())
            card.FKDV = kdv.toInt();
        QStringList lines = newStokScript(card);
        // Positions 0 and 1 are the product and its code, so the tax codes start at 2. Only the
        // first eight decide whether a match is stored, the same eight that anyCode tests; once
        // one is filled, all sixteen are written.
        bool coded = false;
        for (int i = 2; i < 10; ++i) // the eight plain and withholding codes
            coded = coded || !rows.value(r, source.at(i)).toString().isEmpty();
        if (coded) {
            // The match names the stock this very script added.
            SqlInsert match = KorvaneSql::insert(QStringLiteral("TBLEFATURASTOK"));
            match.add(QStringLiteral("KARTNO"), QStringLiteral("@SK")).add(QStringLiteral("CINSI"), text(kodu.left(50)));
            for (int i = 2; i < target.size(); ++i)
                match.add(target.at(i), text(rows.value(r, source.at(i)).toString()));
            InsertLayout layout = InsertLayout::valuesForm();
            layout.values = QStringLiteral(" VALUES(");
            lines << match.text(layout);
        }
        // The card and its match go out in one script, because @SK is known only within it.
        ExecQuery(ScriptText(lines), false, nullptr);
    }
}

bool TkvKorvaneDataMod::EFaturaExists(int modul, int cariID, const QString &BNo)
{
    // The table depends on the module. Deleted documents don't count, and the number is compared
    // within one customer only, so the same BELGENO from another sender is not a duplicate.
    const QString table = KorvaneModules::headerTable(modul, KorvaneUse::Duplicate);
    return GetDBValue(QStringLiteral("SET DATEFORMAT DMY  SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ")
                          + QStringLiteral(" COALESCE(DELETED, 0) = 0 AND ") + QStringLiteral(" CARIID = ")
                          + integer(cariID) + QStringLiteral(" AND ") + QStringLiteral(" BELGENO = ") + text(BNo),
                      0)
               .toInt()
           > 0;
}

void TkvKorvaneDataMod::ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN)
{
    // The import has to come first, because the log row needs the FLastFaturaKartNo it leaves
    // behind. If it throws, no log row is written.
    ReadFatura(tip, S);
    // The log names the document this import wrote, 0 when it wrote none.
    const int modul = KorvaneModules::fatura(tip).modul;
    // No OID is given here, unlike in saveEFaturaOID; an incoming invoice is identified by its
    // ETTN.
    SqlInsert log = KorvaneSql::insert(QStringLiteral("TBLEFATURALOG"));
    log.add(QStringLiteral("MODULID"), integer(modul))
        .add(QStringLiteral("KARTNO"), integer(FLastFaturaKartNo))
        .add(QStringLiteral("ETTN"), text(ETTN))
        .add(QStringLiteral("TARIH"), QStringLiteral("GETDATE()"));
    ExecQuery(log.text(logLayout()), false, nullptr);
}
