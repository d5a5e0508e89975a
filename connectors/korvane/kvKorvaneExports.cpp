// The master-data exports of the Korvane connector: one SELECT whose column
// names are the handheld fields, one record per row, paged by key where the
// handheld asks page by page.
#include "kvKorvaneDM.h"

#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "KvError.h"
#include "SqlLiteral.h"

#include <QLocale>

namespace {
// Page sizes, customer keys and document keys pass through here into the statements below. The
// last key of a page does not: it reaches the lambdas as text and is put in as it stands, so it
// must already be a complete SQL literal.
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}

// " AND " + a filter completed with its column; nothing without one.
QString andFilter(const QString &filter)
{
    // A filter such as GRUP = 3 comes out as " AND GRUP = 3", so the statement around it needs a
    // condition after its WHERE already. No brackets are added: a filter made of alternatives has
    // to carry its own, or its OR would split the conditions beside it.
    return filter.isEmpty() ? QString() : QStringLiteral(" AND ") + filter;
}

// The highest number so far after a salesman's prefix in one document table:
// only numbers that begin with the prefix and whose rest is all digits.
QString lastNumber(const char *prefixColumn, const char *table, const char *alias)
{
    // The prefix is an SQL expression, not a value, so the server works it out for the salesman of
    // the current row. One without a helper row, or with NULL in the column, falls back to 'B'.
    const QString prefix = QStringLiteral("COALESCE(PH2.%1, 'B')").arg(QLatin1String(prefixColumn));
    // What follows the prefix: for prefix 'AB' and number 'AB00012' this is '00012'.
    const QString rest = QStringLiteral("SUBSTRING(B.BELGENO, LEN(") + prefix + QStringLiteral(") + 1, LEN(B.BELGENO))");
    // A correlated subquery that needs the alias PH from the outer statement. For prefix 'AB',
    // 'AB00012' counts as 12, while 'ABC0003' leaves 'C0003' and 'AB' alone leaves '', so both
    // become NULL, which MAX skips. The tests stand inside the CASE so that CAST meets digits
    // alone; a value too large for 18 digits would still fail the statement. The cast also makes
    // the comparison numeric, so 10 beats 9. Without a matching number the result is 0.
    return QStringLiteral("COALESCE((SELECT MAX(CASE WHEN ") + rest + QStringLiteral(" <> '' AND ") + rest
           + QStringLiteral(" NOT LIKE '%[^0-9]%' THEN CAST(") + rest + QStringLiteral(" AS DECIMAL(18, 0)) END) FROM ")
           + QLatin1String(table)
           + QStringLiteral(" B LEFT OUTER JOIN TBLPERSONELHELPER PH2 ON PH2.ID = PH.ID WHERE CHARINDEX(") + prefix
           + QStringLiteral(", B.BELGENO) = 1 AND LEN(B.BELGENO) >= LEN(") + prefix + QStringLiteral(")), 0) AS ")
           + QLatin1String(alias);
}
} // namespace

// --- paged exports

void TkvKorvaneDataMod::CreateCariStream(TStream &S, const QString &uS)
{
    // Pages by key, not by row count: after key 100 with a page size of 50 the statement takes the
    // next 50 keys above 100. Without the ORDER BY the server could pick other rows above the key,
    // and the customers skipped between them would not come up again.
    ExportDriver(*this).page<TCariRec>(
        uS,
        [&](int max, const QString &last) {
            // EFATURACARI goes out as a constant 0 beside the table's own columns. The same filter
            // text is used for the count in StartSend, where TBLCARI has no alias, so the filter
            // must name its column without the C.
            return QStringLiteral("Select TOP ") + integer(max)
                   + QStringLiteral(" C.*, 0 AS EFATURACARI from TBLCARI C WHERE DELETED = 0 ")
                   + andFilter(FReadCariFilter) + QStringLiteral(" AND KARTNO > ") + last
                   + QStringLiteral(" ORDER BY KARTNO");
        },
        S, FillCariRec);
}

void TkvKorvaneDataMod::CreateStokStream(TStream &S, const QString &uS)
{
    // Same key paging as for the customers, limited to active cards. NULL in AKTIF counts as
    // active and NULL in DELETED as not deleted. The filter can stand after the key condition
    // because both are joined with AND.
    ExportDriver(*this).page<TStokRec>(
        uS,
        [&](int max, const QString &last) {
            return QStringLiteral("Select TOP ") + integer(max) + QStringLiteral(" * from TBLSTOKLAR WHERE ")
                   + QStringLiteral(" COALESCE(AKTIF, 1) = 1 AND COALESCE(DELETED, 0) = 0 AND KARTNO > ") + last
                   + andFilter(FReadStokFilter) + QStringLiteral(" ORDER BY KARTNO");
        },
        S, FillStokRec);
}

void TkvKorvaneDataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    ExportDriver(*this).page<TBirimRec>(
        uS,
        [&](int max, const QString &last) {
            // The stock filter sits inside the brackets of the IN, where its column belongs to
            // TBLSTOKLAR; the page key stands outside and is the unit's own KARTNO. Moving either
            // one across the bracket would filter or page by the wrong table. The unit key goes
            // out twice, as EXTERNALDBIND and within B.*.
            return QStringLiteral("Select TOP ") + integer(max) + QStringLiteral(" B.KARTNO AS EXTERNALDBIND, ")
                   + QStringLiteral(" B.* from TBLBIRIMLEREX B WHERE STOKID IN(SELECT KARTNO FROM TBLSTOKLAR WHERE "
                                    "DELETED = 0 ")
                   + andFilter(FReadStokFilter) + QStringLiteral(") ") + QStringLiteral(" AND KARTNO > ") + last
                   + QStringLiteral(" ORDER BY KARTNO");
        },
        S, FillBirimRec);
}

// Sends one picture per call: uS is the key to continue after, and afterKey makes the SQL operand
// from it. DATALENGTH is NULL for a NULL picture and 0 for an empty one, so cards of both kinds
// are passed over.
void TkvKorvaneDataMod::CreatePictureStream(TStream &S, const QString &uS)
{
    // The next picture in key order: without the order the server may answer
    // a later one, and the pictures between would never be sent.
    ExportDriver(*this).picture(
        QStringLiteral("Select TOP 1 KARTNO, RESIM FROM TBLSTOKLAR WHERE KARTNO > ") + ExportDriver::afterKey(uS)
            + QStringLiteral(" AND DATALENGTH(RESIM) > 0 AND COALESCE(AKTIF, 1) = 1 AND COALESCE(DELETED, 0) = 0 "
                             "ORDER BY KARTNO"),
        S, "KARTNO", "RESIM");
}

// --- whole exports

void TkvKorvaneDataMod::CreateDepoStream(TStream &S)
{
    // There is no page key here or in the exports below: one statement delivers the whole list in
    // one call.
    ExportDriver(*this).rows<TDepoRec>(QStringLiteral("Select * from TBLDEPOLAR WHERE DELETED = 0"), S, Rewind::Yes,
                                       FillDepoRec);
}

void TkvKorvaneDataMod::CreatePersonelStream(TStream &S)
{
    // PH is the helper row of salesman P. The join is outer, so a salesman without one is still
    // sent, with 'B' as his prefixes. The alias PH must keep its name because lastNumber refers to
    // it. EARSIVFATURANO and FATURANO search the same table and differ by prefix; FATURANO and
    // THSILATNO share a prefix but search different tables.
    const QString sql =
        QStringLiteral("Select P.*, PH.MAXISKONTO, PH.FIYATAKKKOMISYONEKLE, PH.KKKOMISYONKULLAN, PH.SATISLIMITI, "
                       "PH.KAPASITE, COALESCE(PH.BELGEBASLIK, 'B') AS BELGEBASLIK, COALESCE(PH.EARSIVBELGEBASLIK, 'B') "
                       "AS EARSIVBELGEBASLIK, COALESCE(PH.EIRSALIYEBELGEBASLIK, 'B') AS EIRSALIYEBELGEBASLIK, ")
        + lastNumber("EARSIVBELGEBASLIK", "TBLSATFATBASLIK", "EARSIVFATURANO") + QStringLiteral(", ")
        + lastNumber("BELGEBASLIK", "TBLSATFATBASLIK", "FATURANO") + QStringLiteral(", ")
        + lastNumber("EIRSALIYEBELGEBASLIK", "TBLSATIRSBASLIK", "EIRSALIYENO") + QStringLiteral(", ")
        + lastNumber("BELGEBASLIK", "TBLCARIGIRIS", "THSILATNO")
        + QStringLiteral(" from TBLPERSONEL P LEFT OUTER JOIN TBLPERSONELHELPER PH ON PH.PERSONEL = P.KARTNO WHERE "
                         "COALESCE(P.DELETED, 0) = 0");
    ExportDriver(*this).rows<TPersonelRec>(sql, S, Rewind::Yes, [](const ResultRow &row, TPersonelRec &r) {
        // The columns are copied first, because the two assignments below correct what this call
        // has filled in.
        FillPersonelRec(row, r);
        // A salesman keeps his warehouse in either field; both carry it.
        if (r.DEPOKARTNO < 1)
            r.DEPOKARTNO = r.DEPO;
        // With DEPOKARTNO 0 and DEPO 7 both end as 7, and the reverse works the same way. Two
        // different positive values stay as they are; if neither is set, both stay below 1.
        if (r.DEPO < 1)
            r.DEPO = r.DEPOKARTNO;
    });
}

// The check comes before the export, so a configured filter ends in an error with nothing written
// to S, instead of an unfiltered bank list.
void TkvKorvaneDataMod::CreateBankalarStream(TStream &S)
{
    // The bank filter names no column in Korvane: a condition without one
    // is no statement the server could run.
    if (!FReadBankaFilter.isEmpty())
        throw KvConfigError(QStringLiteral("Korvane banka aktarımında [BANKAFILTRE] kullanılamaz: süzgecin alanı "
                                           "yok."));
    ExportDriver(*this).rows<TBankaRec>(
        QStringLiteral("Select * from TBLBANKALAR WHERE COALESCE(DELETED, 0) = 0 "), S, Rewind::Yes, FillBankaRec);
}

void TkvKorvaneDataMod::CreateKasalarStream(TStream &S)
{
    ExportDriver(*this).rows<TKasaRec>(QStringLiteral("Select * from TBLKASALAR"), S, Rewind::No,
                                       [](const ResultRow &row, TKasaRec &r) {
                                           // The key of this table is its ID column; the record
                                           // carries it as KARTNO.
                                           r.KARTNO = row.integer("ID");
                                           row.textInto("KASAADI", r.KASAADI);
                                           row.textInto("ACIKLAMA", r.ACIKLAMA);
                                           r.DELETED = 0;
                                           r.KAYITTARIHI = row.dateTime("KAYITTARIHI");
                                       });
}

void TkvKorvaneDataMod::CreateBayrakKodStream(TStream &S)
{
    ExportDriver(*this).rows<TBayrakKodRec>(QStringLiteral("Select * from TBLBAYRAKKODLARI"), S, Rewind::Yes,
                                            FillBayrakKodRec);
}

void TkvKorvaneDataMod::CreateCariSubelerStream(TStream &S)
{
    ExportDriver(*this).rows<TCariSubeRec>(QStringLiteral("Select * from TBLCARISUBELER"), S, Rewind::No,
                                           FillCariSubeRec);
}

void TkvKorvaneDataMod::CreateMuadilKodStream(TStream &S)
{
    // No fill function is passed, so the driver has just the record type and the column names to
    // go by. The columns of the table therefore have to match the record, as in the other exports
    // without one.
    ExportDriver(*this).rows<TMuadilKodRec>(QStringLiteral("Select * from TBLBIRIMMUADILKOD"), S, Rewind::Yes);
}

void TkvKorvaneDataMod::CreateStokHareketTanimStream(TStream &S)
{
    ExportDriver(*this).rows<TStokHareketTanimRec>(QStringLiteral("Select * from TBLSTOKHAREKETTANIMLAR"), S,
                                                   Rewind::Yes);
}

void TkvKorvaneDataMod::CreateRenkStream(TStream &S)
{
    // This export and CreateDesenStream fill the same record type from different tables, so both
    // must deliver the same three columns.
    ExportDriver(*this).rows<TRenkDesenRec>(QStringLiteral("Select ID, KOD, ACIKLAMA from TBLRENKLER"), S,
                                            Rewind::Yes);
}

void TkvKorvaneDataMod::CreateDesenStream(TStream &S)
{
    ExportDriver(*this).rows<TRenkDesenRec>(QStringLiteral("Select ID, KOD, ACIKLAMA from TBLHALIDESENLER"), S,
                                            Rewind::Yes);
}

void TkvKorvaneDataMod::CreateDovizStream(TStream &S)
{
    // With the currency export switched off, S is left untouched.
    if (!FSendDoviz)
        return;
    // The two rates are those of the newest TBLKURLAR row dated today or earlier: with rates of 1,
    // 3 and 5 March, a run on 4 March takes the one of 3 March. Both sides are cut to the date, so
    // a rate stamped later today counts already. A currency without such a rate gets 1, which
    // leaves amounts unchanged when multiplied.
    ExportDriver(*this).rows<TDovizRec>(
        QStringLiteral("Select    KARTNO AS ID, SEMBOL, ACIKLAMA,    COALESCE((SELECT TOP 1 SATIS FROM TBLKURLAR WHERE "
                       "DOVIZID = D.KARTNO AND CAST(TARIH AS DATE) <= CAST(GETDATE() AS DATE) ORDER BY TARIH DESC), 1) "
                       "AS SATISKURU,    COALESCE((SELECT TOP 1 ALIS FROM TBLKURLAR WHERE DOVIZID = D.KARTNO AND "
                       "CAST(TARIH AS DATE) <= CAST(GETDATE() AS DATE)  ORDER BY TARIH DESC), 1) AS ALISKURU  from "
                       "TBLDOVIZLER D  WHERE COALESCE(DELETED, 0) = 0"),
        S, Rewind::No);
}

void TkvKorvaneDataMod::CreateEnvanterStream(TStream &S)
{
    // The view can hold several rows for one stock in one warehouse; grouping turns them into one
    // record, so rows of 5 and -2 go out as 3.
    ExportDriver(*this).rows<TEnvanterRec>(
        QStringLiteral("Select DEPOID, STOKID, SUM(DEPO) AS DEPO from DEPOSTOKDURUMU GROUP BY DEPOID, STOKID"), S,
        Rewind::No);
}

void TkvKorvaneDataMod::BorcVadesiStream(TStream &S)
{
    // Rounding before the comparison drops balances under half a cent: 0.004 becomes 0.00 and is
    // left out, 0.006 becomes 0.01 and is sent. Customers in credit, or with a NULL balance, are
    // left out too.
    ExportDriver(*this).rows<TBorcVadesiRec>(QStringLiteral("Select KARTNO, BAKIYE, dbo.VADELIBAKIYE(KARTNO) AS "
                                                            "ORTALAMAVADE from TBLCARI WHERE ROUND(BAKIYE, 2) > 0.00"),
                                             S, Rewind::Yes);
}

// --- one customer or one document

void TkvKorvaneDataMod::CreateEkstreStream(int CariID, TStream &S)
{
    ExportDriver(*this).rows<TEkstreRec>(
        QStringLiteral("Select TARIH, ISLEMTIPI, KARTNO, ISLEM, BORC, ALACAK FROM CARIDOKUM WHERE CARIID = ")
            + integer(CariID) + QStringLiteral(" ORDER BY TARIH"),
        S, Rewind::No, [](const ResultRow &row, TEkstreRec &r) {
            r.TARIH = row.dateTime("TARIH");
            r.ISLEMTIPI = row.integer("ISLEMTIPI");
            r.KARTNO = row.integer("KARTNO");
            // The amounts are narrowed to float here, which holds about seven significant digits:
            // 1234567.89 arrives as 1234567.875. The detailed statement below assigns its amounts
            // without this cast.
            r.BORC = static_cast<float>(row.number("BORC"));
            r.ALACAK = static_cast<float>(row.number("ALACAK"));
            row.textInto("ISLEM", r.ISLEM);
        });
}

void TkvKorvaneDataMod::CreateDetayEkstreStream(int CariID, TStream &S)
{
    // The aliases turn the view's column names into the record's: CINSI is read back as
    // MALINCINSI, MIKTARI as MIKTAR and FIYATI as BIRIMFIYATI. The fill function reads by alias,
    // so a name has to change in both places.
    ExportDriver(*this).rows<TDetayEkstreRec>(
        QStringLiteral("Select  TARIH, ISLEM, ISLEM AS ISLEMADI, BELGENO, BIRIMADI, CINSI  AS MALINCINSI,  STOKKODU, "
                       "BORC, ALACAK, MIKTARI AS MIKTAR, FIYATI AS BIRIMFIYATI  from DETAYCARIDOKUM  WHERE CARIID = ")
            + integer(CariID),
        S, Rewind::No, [](const ResultRow &row, TDetayEkstreRec &r) {
            r.TARIH = row.dateTime("TARIH");
            // ISLEMADI is a second name for ISLEM in the statement, so both fields carry the same
            // text.
            row.textInto("ISLEMADI", r.ISLEM);
            row.textInto("ISLEMADI", r.ISLEMADI);
            row.textInto("BELGENO", r.BELGENO);
            row.textInto("BIRIMADI", r.BIRIMADI);
            row.textInto("MALINCINSI", r.MALINCINSI);
            row.textInto("STOKKODU", r.STOKKODU);
            r.ALACAK = row.number("ALACAK");
            r.BORC = row.number("BORC");
            r.MIKTAR = row.number("MIKTAR");
            r.BIRIMFIYATI = row.number("BIRIMFIYATI");
        });
}

void TkvKorvaneDataMod::CreateFaturaDetayStream(int T, int IslemNo, TStream &S)
{
    // T is the position in this list, so the order of the entries must stay as it is.
    static const char *const infixes[] = {"SATFAT", "SATFATIADE", "ALFAT", "ALFATIADE"};
    // Must come before the list is indexed: a T outside 0 to 3 would read past its ends.
    if (T < 0 || T > 3)
        throw KvError(QStringLiteral("Korvane belge satırları: %1 türünde belge yok.").arg(T));
    const QString infix = QLatin1String(infixes[T]);
    // T = 1 reads TBLSATFATIADEHAREKET through the index TBLSATFATIADEHAREKET_FATURAID. SQL Server
    // rejects a hint that names an index it does not have, so the three indexes named here must
    // exist. The outer joins keep a line whose stock card or unit is gone. TUTARI is price times
    // quantity before discounts: 3 at 10 gives 30.
    ExportDriver(*this).rows<TFaturaDetayRec>(
        QStringLiteral("SELECT    STOKKODU, CINSI, MIKTARI, BIRIMADI, FIYATI, FIYATI * MIKTARI AS TUTARI,    "
                       "ISKONTO1, H.ISKONTO2, H.ISKONTO3, H.ISKONTO4  FROM TBL")
            + infix + QStringLiteral("HAREKET H WITH(INDEX=TBL") + infix + QStringLiteral("HAREKET_FATURAID) ")
            + QStringLiteral(" LEFT OUTER JOIN TBLSTOKLAR S WITH(INDEX=TBLSTOKLAR_KARTNO) ON S.KARTNO = H.STOKID ")
            + QStringLiteral(" LEFT OUTER JOIN TBLBIRIMLEREX B WITH(INDEX=TBLBIRIMLEREX_KARTNO) ON B.KARTNO = "
                             "H.BIRIMID ")
            + QStringLiteral(" WHERE FATURAID = ") + integer(IslemNo),
        S, Rewind::No, [](const ResultRow &row, TFaturaDetayRec &r) {
            row.textInto("STOKKODU", r.STOKKODU);
            row.textInto("CINSI", r.CINSI);
            r.MIKTARI = row.number("MIKTARI");
            row.textInto("BIRIMADI", r.BIRIMADI);
            r.FIYATI = row.number("FIYATI");
            r.TUTARI = row.number("TUTARI");
            r.ISKONTO1 = row.number("ISKONTO1");
            r.ISKONTO2 = row.number("ISKONTO2");
            r.ISKONTO3 = row.number("ISKONTO3");
            r.ISKONTO4 = row.number("ISKONTO4");
        });
}

// Brings three kinds of debt to the same columns, joins them and keeps what one customer still
// owes past its due date.
void TkvKorvaneDataMod::createVadesiGecenFaturaStream(int C, TStream &M)
{
    // Paid amounts are the closings of each document in TBLFATURAKAPAT, told
    // apart by ISLEM: 2 production sales invoices, -1 opening balances, 0
    // sales invoices. Opening balances are due on 1 January of the year the
    // row of module -99999 keeps (this year when there is none).
    const QString paid = QStringLiteral("COALESCE((Select SUM(K.TUTAR) From TBLFATURAKAPAT K WHERE K.FATURAID = "
                                        "%1.KARTNO AND K.ISLEM = %2), 0) AS ODENEN");
    // For the year 2024 this builds '20240101', a form that SQL Server reads the same way under
    // any date format setting.
    const QString devirYear = QStringLiteral(
        "CAST(CAST(COALESCE((Select TOP 1 YIL From TBLDEVIR WHERE MODULID = -99999), YEAR(GETDATE())) AS VARCHAR(4)) "
        "+ '0101' AS DATETIME)");
    // The marker %1 occurs three times, and a single arg call fills them all with the alias.
    const QString invoices = QStringLiteral(" WHERE COALESCE(%1.DELETED, 0) = 0 AND %1.CARIID <> -1 AND %1.VADE < "
                                            "GETDATE()");
    // Gives K.FATURAID = U.KARTNO AND K.ISLEM = 2. Each arg call fills the lowest marker left, so
    // the alias has to be given before the number.
    const QString uretim = QStringLiteral("Select U.ACIKLAMA, U.KARTNO, U.CARIID, U.TUTARI, U.BELGENO, U.TARIH, U.VADE, ")
                           + paid.arg(QStringLiteral("U")).arg(2) + QStringLiteral(" From TBLURETIMSATFATBASLIK U")
                           + invoices.arg(QStringLiteral("U"));
    // An opening balance takes 1 January as both date and due date and has an empty number. UNION
    // ALL matches columns by position, so the three SELECT lists must keep the same order.
    const QString devir = QStringLiteral("Select 'DEVİR' AS ACIKLAMA, D.KARTNO, D.CARIID, D.TUTARI, '' AS BELGENO, ")
                          + devirYear + QStringLiteral(" AS TARIH, ") + devirYear + QStringLiteral(" AS VADE, ")
                          + paid.arg(QStringLiteral("D")).arg(-1)
                          + QStringLiteral(" From TBLDEVIR D WHERE D.MODULID = 1");
    const QString satis = QStringLiteral("Select S.ACIKLAMA, S.KARTNO, S.CARIID, S.TUTARI, S.BELGENO, S.TARIH, S.VADE, ")
                          + paid.arg(QStringLiteral("S")).arg(0) + QStringLiteral(" From TBLSATFATBASLIK S")
                          + invoices.arg(QStringLiteral("S"));
    // The customer and the open amount are tested out here because ODENEN is an alias that the
    // inner queries cannot use in their own WHERE. A document of 100 with 40 paid goes out with
    // KALAN 60; one with less than half a cent open counts as paid. UNION ALL keeps rows that
    // happen to be alike, where UNION would merge them and lose a debt.
    ExportDriver(*this).rows<TVadesiGecenFaturaRec>(
        QStringLiteral(" Select   ACIKLAMA, KARTNO, TUTARI, BELGENO, TARIH, VADE,   ODENEN, TUTARI - ODENEN AS KALAN, "
                       "CAST(GETDATE() - VADE AS INT) AS GUN  From (")
            + uretim + QStringLiteral(" UNION ALL ") + devir + QStringLiteral(" UNION ALL ") + satis
            + QStringLiteral(")  AS A  WHERE CARIID = ") + integer(C)
            + QStringLiteral(" AND Round(TUTARI - ODENEN, 2) > 0 AND VADE < GETDATE() ") + QStringLiteral(" Order By VADE "),
        M, Rewind::No);
}

void TkvKorvaneDataMod::createStokSatisFiyatlariStream(int CariID, int BirimID, TStream &S)
{
    // Sends one record for each matching movement, so the same price can appear several times: the
    // rows are neither grouped nor limited.
    ExportDriver(*this).rows<TStokSatisFiyatRec>(
        QStringLiteral("Select BELGENO, TARIH, MIKTARI, FIYATI from STOKHAREKET WHERE BIRIMID = ") + integer(BirimID)
            + QStringLiteral(" AND CARIID = ") + integer(CariID) + QStringLiteral(" AND ISLEMTIPI = 2"),
        S, Rewind::No);
}

// --- the send header

void TkvKorvaneDataMod::StartSend(TStream &S)
{
    // One statement with a subquery per count, so a single row answers them all. The customer,
    // stock and unit counts take the same filters as their exports, and the unit count again has
    // its filter inside the IN, where it applies to the stock card. The result already holds the
    // counts, so the lines below must add to r and not replace it.
    TStartSendRec r = ExportDriver(*this).startSendCounts(
        QStringLiteral("Select  (Select Count(*) From TBLCARI Where COALESCE(DELETED, 0) = 0 ")
            + andFilter(FReadCariFilter) + QStringLiteral(") AS CARI, ")
            + QStringLiteral(" (Select Count(*) From TBLSTOKLAR Where COALESCE(DELETED, 0) = 0 ")
            + andFilter(FReadStokFilter) + QStringLiteral(") AS STOK, ")
            + QStringLiteral(" (Select Count(*) From TBLSTOKLAR Where COALESCE(DELETED, 0) = 0 AND DATALENGTH(RESIM) "
                             "> 0) AS PICTURE, ")
            + QStringLiteral(" (Select Count(*) From TBLBIRIMLEREX WHERE STOKID IN(SELECT KARTNO From TBLSTOKLAR Where "
                             "COALESCE(DELETED, 0) = 0 ")
            + andFilter(FReadStokFilter) + QStringLiteral(")) AS BIRIM, ")
            + QStringLiteral(" (Select Count(*) From TBLPERSONEL Where COALESCE(DELETED, 0) = 0) PERSONEL, ")
            + QStringLiteral(" (Select Count(*) From TBLDEPOLAR Where COALESCE(DELETED, 0) = 0) AS DEPO, ")
            + QStringLiteral(" (Select Count(*) From TBLKASALAR Where COALESCE(DELETED, 0) = 0) KASA, ")
            + QStringLiteral(" (Select Count(*) From TBLBANKALAR Where COALESCE(DELETED, 0) = 0) AS BANKA"));
    r.flagCodes = bayrakKodCount();
    r.designs = readDizaynCount();
    r.cardAgreements = 0;
    r.connectorFlag = 1;
    r.cardPriceChange = FKrediKartTahsilatFiyatDegistir ? 1 : 0;
    r.cardPriceGroup = FKrediKartTahsilatFiyatGrubu;
    r.gpsCheck = FGPSDogrulama;
    r.dueDateCheck = FBorcVadesi ? 1 : 0;
    r.dueDateDays = FBorcVadeGunu;
    r.cardCommission = KrediKartKomisyonOrani();
    // The record is written once, as it stands now; a field set after this call would not reach
    // the handheld.
    S.WriteRecord(r);
}
