/*
 * Builds the T-SQL texts that read a Mikro ERP database: paged and whole exports, list queries,
 * and the check whether a document is already booked. Nothing is run here; the functions return
 * strings for the caller to execute. The Keys functions tie a record's mapping id to its ERP key,
 * held in the DATA column of the mapping tables, and the choice between code and GUID is made in
 * Keys::column alone. The mapping tables have to be filled before the queries that join them, or
 * the ids come out NULL. KVBIRIMVIEW must likewise exist before the unit export, the record counts
 * and the request details are read.
 */
#include "MikroSql.h"

#include "ExportColumns.h"
#include "HandheldKeys.h"
#include "ModuleNumbers.h"
#include "OutgoingRecords.h"
#include "SqlLiteral.h"

#include <QDate>
#include <QStringList>

namespace MikroSql {

namespace {
// Fixes the dialect to MSSQL, so that the string values of this file are all quoted by the same
// rules.
QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// Mikro's VAT pointer as a rate in percent.
QString kdvOf(const QString &column)
{
    // Pointer 4 yields 18, for example. A NULL or unlisted pointer falls to Else and yields 0, so
    // the rate is never NULL. The expression carries no alias; callers add their own.
    return QStringLiteral("CASE %1 WHEN 1 Then 0 WHEN 2 Then 1 WHEN 3 Then 8 WHEN 4 Then 18 WHEN 5 Then 26 Else 0 END")
        .arg(column);
}

// The lists' lines are separated by carriage returns.
QString lines(const QStringList &parts)
{
    // The separator stands only between the parts, so a caller can append a WHERE clause directly,
    // as selectCariSql does.
    return parts.join(u'\r');
}

// The salesman's first name: sales representatives keep their mapping id,
// staff carry it plus 1000000.
const QString kAdSoyad =
    QStringLiteral("CASE WHEN %1 > 1000000 THEN P.per_adi ELSE CP.cari_per_adi END AS ADSOYAD");

// Supplies the aliases CP and P that kAdSoyad reads, so both must be given the same column. One id
// is tried against both kinds of people: 7 finds CPD.ID 7, while PD looks for -999993 and stays
// empty; 1000007 finds PD.ID 7 and through it the staff record. The joins are outer, so a row
// whose salesman is unknown is kept with an empty name.
QStringList salesmanJoins(const Keys &keys, const QString &column)
{
    return {QStringLiteral("LEFT OUTER JOIN TBLKVPERSONELDATA CPD ON  CPD.ID = ") + column,
            QStringLiteral("LEFT OUTER JOIN CARI_PERSONEL_TANIMLARI CP ON ")
                + keys.join(Kind::SatisPersoneli, QStringLiteral("CPD"), QStringLiteral("CP")),
            QStringLiteral("LEFT OUTER JOIN TBLKVPERSONELDATA PD ON  PD.ID = ") + column + QStringLiteral(" - 1000000"),
            QStringLiteral("LEFT OUTER JOIN PERSONELLER P ON ")
                + keys.join(Kind::Personel, QStringLiteral("PD"), QStringLiteral("P"))};
}

// Goes from the mapping id to its key and from the key to the customer, who is then read through
// alias C. A row without a known customer stays in the list with NULL in the customer's columns.
QStringList customerJoins(const Keys &keys, const QString &column)
{
    return {QStringLiteral("LEFT OUTER JOIN TBLKVCARIDATA CD ON CD.ID = ") + column,
            QStringLiteral("LEFT OUTER JOIN CARI_HESAPLAR C ON ")
                + keys.join(Kind::Cari, QStringLiteral("CD"), QStringLiteral("C"))};
}

// Splits one timestamp in two: style 104 writes only the date, style 108 only the time. The time
// cast back to DATETIME lies on 1900-01-01. TARIH has no alias here, so no second table of the
// query may have a column of that name.
const QString kTarihSaat = QStringLiteral("CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, "
                                          "CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT");
} // namespace

// --- the mapping

QString Keys::table(Kind kind)
{
    // Sales representatives and staff share one mapping table, so an ID in it is not given twice
    // between them. What tells the two apart outside is the 1000000 added to staff ids. There is
    // no default case, which lets a compiler warn when a new Kind is not handled.
    switch (kind) {
    case Kind::Cari: return QStringLiteral("TBLKVCARIDATA");
    case Kind::SatisPersoneli:
    case Kind::Personel: return QStringLiteral("TBLKVPERSONELDATA");
    case Kind::Depo: return QStringLiteral("TBLKVDEPODATA");
    case Kind::Stok: return QStringLiteral("TBLKVSTOKDATA");
    case Kind::Kasa: return QStringLiteral("TBLKVKASADATA");
    case Kind::Banka: return QStringLiteral("TBLKVBANKADATA");
    }
    // Reached only by a value outside the cases above. The empty name would leave a gap in the SQL
    // text, so a new Kind needs a case here, in erpTable and in column.
    return QString();
}

// Must name the table that owns column(kind), because fill selects that column from this table.
QString Keys::erpTable(Kind kind)
{
    switch (kind) {
    case Kind::Cari: return QStringLiteral("CARI_HESAPLAR");
    case Kind::SatisPersoneli: return QStringLiteral("CARI_PERSONEL_TANIMLARI");
    case Kind::Personel: return QStringLiteral("PERSONELLER");
    case Kind::Depo: return QStringLiteral("DEPOLAR");
    case Kind::Stok: return QStringLiteral("STOKLAR");
    case Kind::Kasa: return QStringLiteral("KASALAR");
    case Kind::Banka: return QStringLiteral("BANKALAR");
    }
    return QString();
}

// The one place where FGuid decides between GUID and code. The name comes back without an alias:
// join puts one in front, while fill, ekstreSql and belgeExistsSql use it bare.
QString Keys::column(Kind kind) const
{
    switch (kind) {
    case Kind::Cari: return FGuid ? QStringLiteral("cari_Guid") : QStringLiteral("cari_kod");
    case Kind::SatisPersoneli: return FGuid ? QStringLiteral("cari_per_Guid") : QStringLiteral("cari_per_kod");
    case Kind::Personel: return FGuid ? QStringLiteral("per_Guid") : QStringLiteral("per_kod");
    case Kind::Depo: return FGuid ? QStringLiteral("dep_Guid") : QStringLiteral("dep_no");
    // Products are known by their PLU number in every version; their table
    // is still filled, with their codes.
    case Kind::Stok: return QStringLiteral("sto_kod");
    case Kind::Kasa: return FGuid ? QStringLiteral("kas_Guid") : QStringLiteral("kas_kod");
    case Kind::Banka: return FGuid ? QStringLiteral("ban_Guid") : QStringLiteral("ban_kod");
    }
    return QString();
}

// Gives only the condition, such as "CD.DATA = C.cari_kod" or, with GUIDs, "CD.DATA =
// C.cari_Guid". The caller writes the JOIN and ON around it and must have declared both aliases.
QString Keys::join(Kind kind, const QString &mapAlias, const QString &erpAlias) const
{
    return mapAlias + QStringLiteral(".DATA = ") + erpAlias + u'.' + column(kind);
}

// Adds the ERP keys that the mapping does not hold yet. Existing rows are not touched, so ids
// already handed out keep their meaning and a second run adds nothing new. Only DATA is written;
// the ID has to come from the table itself.
QString Keys::fill(Kind kind) const
{
    const QString key = column(kind);
    // DATA must not hold a NULL: NOT IN against a list with a NULL is true for no row, and no new
    // key would be added.
    return QStringLiteral("INSERT INTO %1(DATA) Select %2 from %3 Where %2 not in(SELECT DATA FROM %1)")
        .arg(table(kind), key, erpTable(kind));
}

// A scalar subquery in its own parentheses, ready to stand on one side of a comparison. An unknown
// id makes it NULL, which equals nothing, so the surrounding condition finds no row.
QString Keys::keyOf(Kind kind, qint64 id)
{
    return QStringLiteral("(SELECT DATA FROM %1 WHERE ID = %2)").arg(table(kind), SqlLiteral::integer(id));
}

// --- the unit view

QString birimViewExistsSql()
{
    // A count of 0 means that birimViewSql still has to be run. The object's type is not asked
    // for, so anything named KVBIRIMVIEW counts as present.
    return QStringLiteral("Select COUNT(*) from sysobjects where name = 'KVBIRIMVIEW'");
}

// Turns the four unit columns of a product into up to four rows, one SELECT for each unit. The
// number (PLU - 1) * 4 + n gives each product a block of four: PLU 10 has 37 to 40 and PLU 11
// starts at 41, so units of different products cannot collide. Exports and request details refer
// to units by this KARTNO, so changing the formula would break ids already in use.
QString birimViewSql()
{
    QStringList units;
    for (int n = 1; n <= 4; ++n) {
        const QString u = QString::number(n);
        // The fourth unit's term is written with two blanks.
        QString sql = QStringLiteral("SELECT ((sto_plu_no - 1) * 4) +%1%2 AS KARTNO, ")
                          .arg(n == 4 ? QStringLiteral("  ") : QStringLiteral(" "), u)
                      + kdvOf(QStringLiteral("STOK.sto_toptan_vergi")) + QStringLiteral(" AS KDV, ")
                      + QStringLiteral("STOK.sto_plu_no AS STOKID, BKOD.bar_kodu AS BARKOD, "
                                       "STOK.sto_birim%1_en AS EN, STOK.sto_birim%1_boy AS BOY, "
                                       "STOK.sto_birim%1_yukseklik AS YUKSEKLIK, STOK.sto_birim%1_ad AS BIRIMADI, "
                                       "ABS(STOK.sto_birim%1_katsayi) AS CARPAN")
                            .arg(u);
        // Price lists 1 to 4 become F1 to F4 for the unit in hand. Zero prices are passed over,
        // and a list without a price gives 0 instead of NULL. The first arg fills both places of
        // %1 with the list, the second fills %2 with the unit.
        for (int list = 1; list <= 4; ++list)
            sql += QStringLiteral(", ISNULL((select TOP 1 sfiyat_fiyati FROM STOK_SATIS_FIYAT_LISTELERI WHERE "
                                  "sfiyat_fiyati <> 0 AND sfiyat_listesirano = %1 and sfiyat_birim_pntr = %2 and "
                                  "sfiyat_stokkod = STOK.sto_kod), 0) AS F%1")
                       .arg(list)
                       .arg(n);
        // The hint names an index that has to exist on STOKLAR, or the server rejects the
        // statement. The barcode join is outer: a unit without a barcode is kept, and one with two
        // barcodes gives two rows with the same KARTNO. Units without a name are left out, so a
        // product with one named unit has one row.
        sql += QStringLiteral(" FROM STOKLAR STOK WITH(INDEX=NDX_STOKLAR_21) LEFT OUTER JOIN BARKOD_TANIMLARI BKOD "
                              "ON bar_stokkodu = STOK.sto_kod AND BKOD.bar_birimpntr = %1 WHERE "
                              "ISNULL(STOK.sto_birim%1_ad, '') <> ''")
                   .arg(u);
        units << sql;
    }
    // UNION ALL matches columns by position, so the four SELECTs must keep the same order. SQL
    // Server wants CREATE VIEW alone in its batch; this text must not be sent together with other
    // statements.
    return QStringLiteral("CREATE VIEW KVBIRIMVIEW AS ") + units.join(QStringLiteral(" UNION ALL "));
}

// --- paged exports

QString stokSql(int pageSize, const QString &afterKey)
{
    // GIREN and CIKAN are marked as coming from elsewhere because the outer SELECT works them out
    // from ENVANTER.
    ExportColumns c;
    c.add(QStringLiteral("STOK.sto_plu_no"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("STOK.sto_plu_no"), QStringLiteral("ANABIRIM"))
        .add(QStringLiteral("STOK.sto_kod"), QStringLiteral("STOKKODU"))
        .add(QStringLiteral("STOK.sto_isim"), QStringLiteral("CINSI"))
        .add(QStringLiteral("STOK.sto_anagrup_kod"), QStringLiteral("KOD1"))
        .add(QStringLiteral("STOK.sto_anagrup_kod"), QStringLiteral("GRUPADI"))
        .add(kdvOf(QStringLiteral("STOK.sto_toptan_vergi")), QStringLiteral("KDV"))
        .add(QStringLiteral("dbo.fn_DepodakiMiktar(STOK.sto_kod, 0, NULL)"), QStringLiteral("ENVANTER"))
        .add(QStringLiteral("2"), QStringLiteral("STOKTIPI"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"))
        .add(QStringLiteral("' '"), QStringLiteral("ETKENMADDE"))
        .add(QStringLiteral("' '"), QStringLiteral("ISLEMUYARISI"))
        .add(QStringLiteral("' '"), QStringLiteral("UYARIACIKLAMA"))
        .elsewhere(QStringLiteral("GIREN"))
        .elsewhere(QStringLiteral("CIKAN"));
    // The inner query computes ENVANTER once under a name, and the outer one splits it by sign: a
    // stock of 12 gives GIREN 12 and CIKAN 0, a stock of -3 gives GIREN 0 and CIKAN -3. Paging
    // goes by key: the last KARTNO of one page is the afterKey of the next, which works only with
    // the ORDER BY. afterKey is put in unquoted and so has to be a numeric literal.
    return QStringLiteral("Select TOP %1  A.*, CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,  CASE "
                          "WHEN A.ENVANTER > 0 THEN 0 ELSE A.ENVANTER END AS CIKAN FROM(Select ")
               .arg(pageSize)
           + c.withConstants<TStokRec>() + QStringLiteral(" FROM STOKLAR STOK) AS A WHERE A.KARTNO > ") + afterKey
           + QStringLiteral(" ORDER BY KARTNO");
}

// Reads from KVBIRIMVIEW, which must have been created before. Unlike stokSql it sets no TOP, so
// everything behind afterKey comes in one result.
QString birimSql(const QString &afterKey)
{
    ExportColumns c;
    c.add(QStringLiteral("KARTNO"), QStringLiteral("EXTERNALDBIND"))
        .add(QStringLiteral("KARTNO"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("STOKID"), QStringLiteral("STOKID"))
        .add(QStringLiteral("BARKOD"), QStringLiteral("BARKOD"))
        .add(QStringLiteral("BIRIMADI"), QStringLiteral("BIRIMADI"))
        .add(QStringLiteral("CARPAN"), QStringLiteral("CARPAN"))
        .add(QStringLiteral("EN"), QStringLiteral("EN"))
        .add(QStringLiteral("BOY"), QStringLiteral("BOY"))
        .add(QStringLiteral("YUKSEKLIK"), QStringLiteral("YUKSEKLIK"));
    // The view's F1 to F4 go out as SATISFIYATI1 to SATISFIYATI4, rounded to four decimals.
    for (int n = 1; n <= 4; ++n)
        c.add(QStringLiteral("ROUND(F%1, 4)").arg(n), QStringLiteral("SATISFIYATI%1").arg(n));
    return QStringLiteral("Select ") + c.withConstants<TBirimRec>() + QStringLiteral(" from KVBIRIMVIEW WHERE KARTNO > ")
           + afterKey + QStringLiteral(" AND ISNULL(BIRIMADI, '') <> ''  Order By KARTNO");
}

QString cariSql(const Keys &keys, int pageSize, const QString &afterKey)
{
    // The customer's first address.
    const auto adres = [](const QString &expr) {
        // TOP 1 is needed because a subquery used as a value fails when it returns several rows,
        // and a customer may have several addresses. A customer without an address gets NULL. expr
        // is evaluated inside the subquery, so it can name the address columns directly.
        return QStringLiteral("(Select TOP 1 ") + expr
               + QStringLiteral(" From CARI_HESAP_ADRESLERI a WHERE a.adr_cari_kod = CARD.cari_kod)");
    };
    ExportColumns c;
    c.add(QStringLiteral("D.ID"), QStringLiteral("KARTNO"))
        .add(QStringLiteral("CARD.cari_kod"), QStringLiteral("FIRMAKODU"))
        .add(QStringLiteral("CARD.cari_unvan1"), QStringLiteral("FIRMAADI"))
        .add(QStringLiteral("CARD.cari_unvan2"), QStringLiteral("FIRMAUNVANI"))
        .add(QStringLiteral("CARD.cari_vdaire_adi"), QStringLiteral("VERGIDAIRESI"))
        .add(QStringLiteral("CARD.cari_vdaire_no"), QStringLiteral("VERGINO"))
        .add(adres(QStringLiteral("adr_cadde + ' ' + ' ' +  adr_sokak + Char(13) + adr_posta_kodu + ' ' + adr_ilce")),
             QStringLiteral("ADRES"))
        .add(adres(QStringLiteral("adr_cadde + ' ' + adr_sokak")), QStringLiteral("ADRESFATURA"))
        .add(adres(QStringLiteral("adr_il")), QStringLiteral("SEHIR"))
        .add(adres(QStringLiteral("adr_il")), QStringLiteral("IL"))
        .add(adres(QStringLiteral("adr_ilce")), QStringLiteral("ILCE"))
        .add(adres(QStringLiteral("adr_posta_kodu")), QStringLiteral("POSTAKODU"))
        .add(adres(QStringLiteral("adr_tel_no1")), QStringLiteral("TELEFON1"))
        .add(adres(QStringLiteral("adr_tel_no2")), QStringLiteral("TELEFON2"))
        .add(QStringLiteral("ISNULL((Select TOP 1 ct_tutari from CARI_HESAP_TEMINATLARI WHERE ct_carikodu = "
                            "CARD.cari_kod and ct_Aciklama_no = 1), 0)"),
             QStringLiteral("RISKLIMITI"))
        .add(QStringLiteral("CARD.cari_special1"), QStringLiteral("KOD1"))
        .add(QStringLiteral("CARD.cari_special2"), QStringLiteral("KOD2"))
        .add(QStringLiteral("CARD.cari_special3"), QStringLiteral("KOD3"))
        .add(QStringLiteral("NULL"), QStringLiteral("KOD4"))
        .add(QStringLiteral("NULL"), QStringLiteral("KOD5"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"))
        .add(QStringLiteral("CARD.cari_grup_kodu"), QStringLiteral("GRUP"))
        .add(QStringLiteral("2"), QStringLiteral("FIRMATIPI"))
        .add(QStringLiteral("1"), QStringLiteral("FIYATGRUBU"));
    // The inner SELECT is wrapped because WHERE cannot use the alias KARTNO at the level that
    // defines it. A customer without a mapping row has KARTNO NULL and fails the comparison, so
    // fill(Kind::Cari) has to run before the export for new customers to appear. Paging works as
    // in stokSql.
    return QStringLiteral("Select TOP %1 * FROM (Select ").arg(pageSize) + c.withConstants<TCariRec>()
           + QStringLiteral(" FROM CARI_HESAPLAR CARD Left Outer Join TBLKVCARIDATA D On (")
           + keys.join(Kind::Cari, QStringLiteral("D"), QStringLiteral("CARD"))
           + QStringLiteral(")) AS A WHERE KARTNO > ") + afterKey + QStringLiteral(" ORDER BY KARTNO");
}

// --- whole exports

QString depoSql(const Keys &keys)
{
    // KARTNO is the mapping id, while KOD is the ERP's own warehouse number; the two need not be
    // equal. Being an outer join, it also lists a warehouse without a mapping row, with KARTNO
    // NULL.
    return QStringLiteral("Select DD.ID AS KARTNO, dep_no AS KOD, dep_adi AS ACIKLAMA, 0 AS DELETED, GETDATE() AS "
                          "KAYITTARIHI  From DEPOLAR  D LEFT OUTER JOIN TBLKVDEPODATA DD ON ")
           + keys.join(Kind::Depo, QStringLiteral("DD"), QStringLiteral("D"));
}

namespace {
// The highest number of the salesman's series among the account movements
// `where` picks: the numeric rest of the series after his BELGEBASLIK.
QString highestNumber(const QString &where)
{
    // With BELGEBASLIK "AB" and the series "AB125" this takes 3 characters from position 3, "125".
    // A series that is only the heading leaves an empty rest, which the ISNUMERIC test excludes.
    // Without a heading LEN is NULL, no row qualifies, and the result is 0. The subquery refers to
    // PD.ID, so the query around it must provide the alias PD.
    const QString rest = QStringLiteral(
        "SUBSTRING(B.cha_evrakno_seri, LEN(PH2.BELGEBASLIK) + 1, LEN(B.cha_evrakno_seri) - LEN(PH2.BELGEBASLIK))");
    // Only digits are a number of the series: ISNUMERIC also takes "1e5" or
    // "1.5", which no integer conversion reads.
    return QStringLiteral("ISNULL((Select MAX(CAST(") + rest
           + QStringLiteral(" AS BIGINT)) FROM CARI_HESAP_HAREKETLERI B, TBLPERSONELHELPER PH2 WHERE PH2.PERSONEL = "
                            "PD.ID AND ")
           + where
           + QStringLiteral(" AND CHARINDEX(ISNULL(PH2.BELGEBASLIK, 'B'), (B.cha_evrakno_seri collate TURKISH_CI_AS)) "
                            "= 1 AND LEN(B.cha_evrakno_seri) >= LEN(PH2.BELGEBASLIK) AND ISNUMERIC(")
           + rest + QStringLiteral(") = 1 AND ") + rest + QStringLiteral(" NOT LIKE '%[^0-9]%'), 0)");
}
} // namespace

// Puts sales representatives and staff into one list. The inner branches bring both ERP tables to
// the same column names, and the outer SELECT maps these to the fields of TPersonelRec.
QString personelSql(const Keys &keys)
{
    // Builds the SELECT for one kind of person. kartno is passed in because staff add 1000000 to
    // their id; the helper row and the document numbers are found by the plain PD.ID in both
    // branches.
    const auto branch = [&](const QString &ad, const QString &soyad, const QString &kartno, const QString &from,
                            Kind kind) {
        QStringList cols{ad + QStringLiteral(" AS AD"),
                         soyad + QStringLiteral(" AS SOYAD"),
                         kartno + QStringLiteral(" AS KARTNO"),
                         ad + QStringLiteral(" AS KULLANICIADI"),
                         soyad + QStringLiteral(" AS PASSWORD")};
        for (const char *c : {"KKKOMISYONKULLAN", "FIYATAKKKOMISYONEKLE", "MAXISKONTO", "SATISLIMITI", "KAPASITE",
                              "BELGEBASLIK"})
            cols << QStringLiteral("PH.") + QLatin1String(c);
        // A person without a helper row or without a warehouse gets warehouse 1. The two document
        // numbers are searched separately, each among its own kind of movement, so invoices do not
        // push up the receipt number.
        cols << QStringLiteral("PH.FINANSMANKASA AS KASAKARTNO") << QStringLiteral("ISNULL(PH.DEPO, 1) AS DEPO")
             << highestNumber(QStringLiteral("B.cha_evrak_tip = 63 AND cha_tip = 0 AND cha_cinsi = 6"))
                    + QStringLiteral(" AS FATURANO")
             << highestNumber(QStringLiteral("B.cha_fileid = 51 AND cha_tip = 1 AND cha_cinsi IN(0, 1, 2, 19)"))
                    + QStringLiteral(" AS TAHSILATNO");
        // Both joins are outer, so people without a mapping or helper row still appear, with NULL
        // in the columns that come from there.
        return QStringLiteral("Select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from
               + QStringLiteral(" P LEFT OUTER JOIN TBLKVPERSONELDATA PD ON ")
               + keys.join(kind, QStringLiteral("PD"), QStringLiteral("P"))
               + QStringLiteral(" LEFT OUTER JOIN TBLPERSONELHELPER PH ON PH.PERSONEL = PD.ID");
    };
    ExportColumns c;
    // These columns keep the name they have in the branches.
    for (const char *passed : {"AD", "SOYAD", "KARTNO", "KULLANICIADI", "PASSWORD", "SATISLIMITI", "KASAKARTNO", "DEPO",
                               "MAXISKONTO", "KAPASITE", "BELGEBASLIK", "FATURANO"})
        c.add(QStringLiteral("X.") + QLatin1String(passed), QLatin1String(passed));
    // X.DEPO is given out a second time as DEPOKARTNO, and the inner TAHSILATNO becomes THSILATNO
    // outside. The inner name must match branch, the outer one is what the reader of the export
    // sees.
    c.add(QStringLiteral("X.DEPO"), QStringLiteral("DEPOKARTNO"))
        .add(QStringLiteral("X.TAHSILATNO"), QStringLiteral("THSILATNO"))
        .add(QStringLiteral("0"), QStringLiteral("IADEDEPOKARTNO"))
        .add(text(QStringLiteral("TC")), QStringLiteral("UYRUGU"))
        .add(text(QStringLiteral("İSLAM")), QStringLiteral("DINI"))
        .add(QStringLiteral("1"), QStringLiteral("FIATGRUBU"))
        .add(QStringLiteral("1"), QStringLiteral("AKTIF"))
        .add(QStringLiteral("1"), QStringLiteral("ASKERLIKYAPTI"))
        .add(QStringLiteral("NULL"), QStringLiteral("RESIM"));
    // Staff mapping id 12 leaves as 1000012, the form that salesmanJoins takes apart again. UNION
    // ALL goes by column position, which holds because both halves come from branch.
    return QStringLiteral("Select ") + c.withConstants<TPersonelRec>() + QStringLiteral(" FROM (")
           + branch(QStringLiteral("cari_per_adi"), QStringLiteral("cari_per_soyadi"), QStringLiteral("PD.ID"),
                    QStringLiteral("CARI_PERSONEL_TANIMLARI"), Kind::SatisPersoneli)
           + QStringLiteral(" UNION ALL ")
           + branch(QStringLiteral("per_adi"), QStringLiteral("per_soyadi"), QStringLiteral("PD.ID  + 1000000"),
                    QStringLiteral("PERSONELLER"), Kind::Personel)
           + QStringLiteral(") AS X");
}

QString bankaSql(const Keys &keys)
{
    // BANKAADI is the bank's name and branch joined by a blank. The mapping id goes out twice, as
    // ID and as KARTNO; the fields that are not read from BANKALAR are filled with blanks or 0.
    return QStringLiteral(" Select    DD.ID AS ID, ban_kod AS BANKAKODU, ban_ismi + ' ' + ban_sube AS BANKAADI, '' AS "
                          "MUDUR, '' AS MUDURCEPTEL,    '' AS YETKILI, '' AS TELEFON,    '' AS FAX, '' AS HESAPNO, 0 "
                          "AS DOVIZID, '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS KOD4,    '' AS KOD5, 0 AS KOMISYON, "
                          "'' AS ADRES, ban_sube AS SUBE, 0 AS DELETED,    GETDATE() AS KAYITTARIHI, DD.ID AS KARTNO, "
                          "    '' AS ISLEMUYARISI, '' AS UYARIACIKLAMA, '' AS IBANNO   FROM BANKALAR B  LEFT OUTER "
                          "JOIN TBLKVBANKADATA DD ON ")
           + keys.join(Kind::Banka, QStringLiteral("DD"), QStringLiteral("B"));
}

QString kasaSql(const Keys &keys)
{
    return QStringLiteral("Select DD.ID AS ID, kas_kod AS KASAKODU, kas_isim AS KASAADI from KASALAR  K LEFT OUTER "
                          "JOIN TBLKVKASADATA DD ON ")
           + keys.join(Kind::Kasa, QStringLiteral("DD"), QStringLiteral("K"));
}

QString envanterSql(const Keys &keys, const QDate &today)
{
    // Only the year of today matters: any day in 2024 gives '20040101' to '20241231'. The form
    // yyyyMMdd is read the same way under every DATEFORMAT setting of the server.
    const QString start = text(QDate(today.year() - 20, 1, 1).toString(QStringLiteral("yyyyMMdd")));
    const QString end = text(QDate(today.year(), 12, 31).toString(QStringLiteral("yyyyMMdd")));
    // The bracketed names are columns of the function's result and have to be written exactly so;
    // the doubled backslash is a single one in the SQL. The joins translate the warehouse number
    // to its mapping id and the product code to its PLU number, the same ids that depoSql and
    // stokSql export.
    return QStringLiteral("Select [msg_S_1587\\T] AS ENVANTER, DD.ID AS DEPO, sto_plu_no AS STOKID "
                          "FROM dbo.StokEnvanterYonetimi(")
           + start + u',' + end
           + QStringLiteral(",0,N'',0,0) Y  LEFT OUTER JOIN DEPOLAR D ON D.dep_no = Y.[#msg_S_0873]  LEFT OUTER JOIN "
                            "STOKLAR S ON S.sto_kod = Y.[msg_S_0001]  LEFT OUTER JOIN TBLKVDEPODATA DD ON ")
           + keys.join(Kind::Depo, QStringLiteral("DD"), QStringLiteral("D"));
}

// The statement view knows the customer by code, so the mapping id is first turned into its key
// and the key into cari_kod; this works with codes and GUIDs alike. An unknown id matches no row
// and gives an empty statement.
QString ekstreSql(const Keys &keys, int cariId)
{
    const QString customer = QStringLiteral("msg_S_0200 = (SELECT cari_kod FROM CARI_HESAPLAR WHERE ")
                             + keys.column(Kind::Cari) + QStringLiteral(" = ") + Keys::keyOf(Kind::Cari, cariId)
                             + u')';
    // The same amount column feeds both sides. Rows whose msg_S_0077 starts with A carry it as
    // ALACAK with BORC 0, those with B the other way round; each row therefore fills one side
    // only.
    const auto part = [&](const char *side, const QString &alacak, const QString &borc) {
        return QStringLiteral("Select msg_S_0089 AS TARIH, msg_S_0157 AS ISLEMNO, msg_S_0555 AS ACIKLAMA, ") + alacak
               + QStringLiteral(" AS ALACAK, ") + borc
               + QStringLiteral(" AS BORC FROM CARI_HESAP_HAREKETLERI_CHOOSE_20 WHERE LEFT(msg_S_0077, 1) = '")
               + QLatin1String(side) + QStringLiteral("' AND ") + customer;
    };
    // The ORDER BY stands outside the union, so credits and debits come mixed by date and not one
    // block after the other.
    return QStringLiteral("Select * FROM (")
           + part("A", QStringLiteral("msg_S_0293"), QStringLiteral("0")) + QStringLiteral(" UNION ALL ")
           + part("B", QStringLiteral("0"), QStringLiteral("msg_S_0293"))
           + QStringLiteral(" ) AS A  ORDER BY TARIH, ISLEMNO ");
}

QString startSendSql()
{
    // Gives a single row with one count for each kind of record. Since KVBIRIMVIEW is among the
    // sources, the whole statement fails while the view does not exist.
    return QStringLiteral("Select  (Select Count(*) From CARI_HESAPLAR) AS CARI,  (Select Count(*) From STOKLAR) AS "
                          "STOK,  0 AS PICTURE,  (Select Count(*) From KVBIRIMVIEW) AS BIRIM,  (Select Count(*) From "
                          "PERSONELLER) PERSONEL,  (Select Count(*) From DEPOLAR) AS DEPO,  (Select Count(*) From "
                          "KASALAR) KASA,  (Select Count(*) From BANKALAR) AS BANKA");
}

// --- list texts

QString selectCariSql(const Keys &keys, const QString &EID, bool isNot)
{
    // BAKIYE is the difference A - B that the ERP's own function returns, called once for each
    // customer listed.
    QString sql = lines(
        {QStringLiteral("Select    D.ID AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, cari_kod AS FIRMAKODU, cari_unvan1 AS "
                        "FIRMAADI, cari_unvan2 AS FIRMAUNVANI,"),
         QStringLiteral("   cari_special1 AS KOD1, cari_special2 AS KOD2, cari_special3 AS KOD3, '' AS KOD4, '' AS "
                        "KOD5, "),
         QStringLiteral(" (Select A - B FROM dbo.fn_CariHesapDurum ( N'0',0,H.cari_kod,0,NULL,NULL,N'',N'',0 )) AS "
                        "BAKIYE "),
         QStringLiteral(" from CARI_HESAPLAR H"),
         QStringLiteral(" Left Outer Join TBLKVCARIDATA D On (") + keys.join(Kind::Cari, QStringLiteral("D"),
                                                                             QStringLiteral("H"))
             + u')'});
    // A blank EID sets no filter and lists all customers, whatever isNot says. The ids "3,5" with
    // isNot exclude those two; customers without a mapping row drop out as well, because NULL NOT
    // IN (...) is not true.
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE D.ID") + (isNot ? QStringLiteral(" NOT IN(") : QStringLiteral(" IN("))
               + IntegerListSql(EID) + u')';
    return sql;
}

QString readCariSql(const Keys &keys, const QString &EID)
{
    QString sql = QStringLiteral("Select D.ID AS KARTNO, D.ID AS CARIID, cari_kod AS FIRMAKODU,    cari_unvan1 AS "
                                 "FIRMAADI, cari_unvan1 AS FIRMAUNVANI  FROM CARI_HESAPLAR H  LEFT OUTER JOIN "
                                 "TBLKVCARIDATA D On (")
                  + keys.join(Kind::Cari, QStringLiteral("D"), QStringLiteral("H")) + u')';
    // As in selectCariSql, a blank list means every customer, not none.
    if (!EID.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE D.ID IN(") + IntegerListSql(EID) + u')';
    return sql;
}

QString readStokSql(bool mikro14or15)
{
    // The product id is the PLU number in every version, as the exports give it.
    return mikro14or15 ? QStringLiteral("Select sto_plu_no AS KARTNO, sto_plu_no AS STOKID, sto_kod AS STOKKODU, "
                                        "sto_isim AS CINSI, 0 AS DEPO FROM STOKLAR")
                       : QStringLiteral("Select sto_plu_no AS KARTNO, sto_Guid AS STOKID, sto_kod AS STOKKODU, "
                                        "sto_isim AS CINSI, 0 AS DEPO FROM STOKLAR");
}

// Forms the ids as personelSql does: the plain mapping id for sales representatives, plus 1000000
// for staff. A choice made from this list can therefore be stored as PLASIYER and resolved again
// by salesmanJoins.
QString selectPersonelSql(const Keys &keys)
{
    return QStringLiteral("Select DD.ID AS KARTNO, cari_per_adi + ' ' + cari_per_soyadi AS ADSOYAD from "
                          "CARI_PERSONEL_TANIMLARI C  LEFT OUTER JOIN TBLKVPERSONELDATA DD ON ")
           + keys.join(Kind::SatisPersoneli, QStringLiteral("DD"), QStringLiteral("C"))
           + QStringLiteral("  UNION ALL  Select DD.ID + 1000000 AS KARTNO, per_adi + ' ' + per_soyadi AS ADSOYAD FROM "
                            "PERSONELLER C  LEFT OUTER JOIN TBLKVPERSONELDATA DD ON ")
           + keys.join(Kind::Personel, QStringLiteral("DD"), QStringLiteral("C"));
}

QString selectDepoSql(const Keys &keys)
{
    return QStringLiteral("Select DD.ID AS IND, dep_Guid as DEPOID, dep_no AS DEPOKODU, dep_adi AS DEPOADI From "
                          "DEPOLAR D LEFT OUTER JOIN TBLKVDEPODATA DD ON ")
           + keys.join(Kind::Depo, QStringLiteral("DD"), QStringLiteral("D"));
}

QString selectKasaSql(const Keys &keys)
{
    // The one name kas_isim fills all three text columns.
    return QStringLiteral("Select DD.ID AS IND, kas_isim AS SUBEADI, kas_isim AS KASAADI, kas_isim AS ACIKLAMA from "
                          "KASALAR K LEFT OUTER JOIN TBLKVKASADATA DD ON ")
           + keys.join(Kind::Kasa, QStringLiteral("DD"), QStringLiteral("K"));
}

QString talepBaslikSql(const Keys &keys)
{
    // The name expression and the joins are both given B.PLASIYER. With different columns the CASE
    // would choose by one id and read the name of another.
    return lines(QStringList{QStringLiteral("Select B.ID, B.SENDSERVER, TARIH, ")
                             + kAdSoyad.arg(QStringLiteral("B.PLASIYER")),
                             QStringLiteral("from TBLTALEPBASLIK B")}
                 + salesmanJoins(keys, QStringLiteral("B.PLASIYER")));
}

QString talepDetaySql()
{
    // BIRIMID is the view's KARTNO: the second unit of PLU 10 is stored as 38. The product itself
    // is found by its PLU number, so no mapping table is needed here.
    return lines({QStringLiteral("Select S.sto_isim AS CINSI, B.BIRIMADI, D.MIKTAR"), QStringLiteral("from TBLTALEPDETAY D"),
                  QStringLiteral("LEFT OUTER JOIN STOKLAR S ON S.sto_plu_no = D.STOKID"),
                  QStringLiteral("LEFT OUTER JOIN KVBIRIMVIEW B ON B.KARTNO = D.BIRIMID")});
}

QString ziyaretSql(const Keys &keys)
{
    // The two sets of joins can stand in one query because their aliases CPD, CP, PD, P, CD and C
    // differ; the main table must not use any of them.
    return lines(QStringList{QStringLiteral("Select Z.ID, Z.PERSONEL, ") + kAdSoyad.arg(QStringLiteral("Z.PERSONEL"))
                                 + QStringLiteral(", C.cari_unvan1 AS FIRMAADI, Z.ACIKLAMA, ") + kTarihSaat,
                             QStringLiteral("from TBLKVZIYARET Z")}
                 + salesmanJoins(keys, QStringLiteral("Z.PERSONEL")) + customerJoins(keys, QStringLiteral("Z.CARIID")));
}

QString gpsDataSql(const Keys &keys)
{
    // A position without a customer is still listed, with FIRMAADI empty, since the joins are
    // outer.
    return lines(QStringList{QStringLiteral("Select B.ID, B.TARIH, ") + kAdSoyad.arg(QStringLiteral("B.PLASIYER"))
                                 + QStringLiteral(", LONGITUDE, LATITUDE, C.cari_unvan1 AS FIRMAADI, ") + kTarihSaat,
                             QStringLiteral("from TBLGPSDATA B")}
                 + salesmanJoins(keys, QStringLiteral("B.PLASIYER")) + customerJoins(keys, QStringLiteral("B.CARIID")));
}

QString logDataSql(const Keys &keys)
{
    // SET DATEFORMAT is a statement of its own, so this text cannot be used as a subquery, and the
    // closing ORDER BY leaves no room to append a WHERE. The sort names B.TARIH with its alias on
    // purpose: plain TARIH would mean the date-only output column and lose the order within a day.
    return lines(QStringList{QStringLiteral("SET DATEFORMAT DMY"),
                             QStringLiteral("Select ") + HandheldModulCaseSql(SqlDialect::MSSQL, QStringLiteral("B.MODUL"))
                                 + QStringLiteral(" AS ISLEMADI, B.ID, ") + kAdSoyad.arg(QStringLiteral("B.PLASIYER"))
                                 + QStringLiteral(", C.cari_unvan1 AS FIRMAADI, LONGITUDE, LATITUDE, TOPLAMMIKTAR, "
                                                  "CAST(B.TARIH AS DATE) AS TARIH, CAST(B.TARIH AS TIME) AS SAAT, "
                                                  "CAST(ISLEMTUTARI AS DECIMAL(18, 4)) AS ISLEMTUTARI"),
                             QStringLiteral("from TBLLOG B")}
                 + salesmanJoins(keys, QStringLiteral("B.PLASIYER")) + customerJoins(keys, QStringLiteral("B.CARIID"))
                 + QStringList{QStringLiteral("ORDER BY B.TARIH")});
}

// Counts the account movements that match a document by customer, minute of creation and, for the
// modules listed, kind and number. A result above 0 means that it is already booked.
QString belgeExistsSql(const Keys &keys, int modul, int cariId, const QDateTime &kayitTarihi, const QString &belgeNo)
{
    // The movement names the customer by its code; the mapping holds the GUID
    // in the version 16/17 databases.
    const QString mapped = Keys::keyOf(Kind::Cari, cariId);
    // The key column's name tells which kind of key the mapping holds. With codes the mapped value
    // is used directly; with a GUID one more lookup brings the cari_kod that cha_kod is compared
    // with.
    const QString code = keys.column(Kind::Cari) == QLatin1String("cari_kod")
                             ? mapped
                             : QStringLiteral("(SELECT cari_kod FROM CARI_HESAPLAR WHERE ") + keys.column(Kind::Cari)
                                   + QStringLiteral(" = ") + mapped + u')';
    // @FaturaNo of the imports holds 17 characters.
    const QString number = QStringLiteral(" AND cha_belge_no = ") + text(belgeNo.left(17));
    // Modules fall into groups that share a movement kind. A Tahsilat is matched without its
    // document number, by customer and minute alone. For a module not listed kind stays empty, and
    // any movement of the customer in that minute counts.
    QString kind;
    switch (modul) {
    case KVModul::Tahsilat: kind = QStringLiteral("   AND (cha_evrak_tip=1) AND (cha_tip=1)"); break;
    case 12: kind = QStringLiteral("   AND (cha_evrak_tip=63) AND (cha_tip=0)") + number; break;
    case 13:
    case 15: kind = QStringLiteral("   AND (cha_evrak_tip=0)  AND (cha_tip=1)") + number; break;
    case 14:
    case 72:
    case 73: kind = QStringLiteral("   AND (cha_evrak_tip=0)  AND (cha_tip=0)") + number; break;
    default: break;
    }
    // The day-first date text is read correctly only after Set DateFormat DMY: under MDY 05.03
    // would become May 3. Seconds are ignored, as LEFT 5 keeps hh:mm: 14:07:52 matches a movement
    // created at 14:07:10 but not one at 14:08:00. An unknown customer turns @Cari into an empty
    // text.
    QStringList script{
        QStringLiteral("Set DateFormat DMY"),
        QStringLiteral("Declare @KayitTarihi DateTime, @Cari VarChar(256)"),
        QStringLiteral("Set @KayitTarihi = ") + text(kayitTarihi.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
        QStringLiteral("Set @Cari = ISNULL(") + code + QStringLiteral(", '')"),
        QStringLiteral("Select COUNT(*) from CARI_HESAP_HAREKETLERI"),
        QStringLiteral("WHERE"),
        QStringLiteral("  cha_kod = @Cari AND"),
        QStringLiteral("  Convert(varchar, cha_create_date, 104) = Convert(varchar, @KayitTarihi, 104) AND"),
        QStringLiteral("  LEFT(Convert(varchar, cha_create_date, 24), 5) = LEFT(Convert(varchar, @KayitTarihi, 24), 5)")};
    // The fixed conditions end without AND and each kind begins with one, so the script is
    // complete with or without this line.
    if (!kind.isEmpty())
        script << kind;
    return script.join(QStringLiteral("\r\n"));
}

} // namespace MikroSql
