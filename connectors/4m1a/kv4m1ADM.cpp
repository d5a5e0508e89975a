// The 4M1A connection, its master-data exports and list statements.
#include "kv4m1ADM.h"
#include "kv4m1ASql.h"

#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "FixedText.h"
#include "HandheldKeys.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "OutgoingRecords.h"

#include <QDateTime>

using namespace fourm1a;

namespace {
// Gives the customer statement the same free-function form as stokSql and birimSql, while the text
// itself stays in a public static method that can be used without running a page.
QString cariSql(int pageSize, const QString &afterKey)
{
    return Tkv4m1ADM::cariPageSql(pageSize, afterKey);
}
} // namespace

// The paged exports: at most pageSize rows whose key is above afterKey.
QString Tkv4m1ADM::cariPageSql(int pageSize, const QString &afterKey)
{
    // FIRST and ORDER BY IDFIRMALAR belong together: only in key order does the last row of a page
    // mark where the next one starts, so another sort would skip or repeat customers. afterKey is
    // appended as it stands and must already be a number. In the price group both '0' and '1' give
    // 1, and NULL or an unknown value falls to ELSE, also 1. COALESCE in the address is needed
    // because joining with a NULL part would make the whole text NULL.
    return QStringLiteral(" Select First ") + SqlLiteral::integer(pageSize)
           + QStringLiteral(
               "   IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, LEFT(F.FIRMAADI, 64) AS FIRMAADI, "
               "FIRMAADI AS FIRMAUNVANI, YETKILI1 AS YETKILI, "
               "(SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR)) AS BAKIYE, "
               "(SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR)) AS TLBAKIYE, VERGIDAIRESI, VERGINO, "
               "LEFT(OZELKOD1, 64) AS KOD1, LEFT(OZELKOD2, 64) AS KOD2, LEFT(OZELKOD3, 64) AS KOD3, "
               "LEFT(OZELKOD4, 64) AS KOD4, EMAIL, WEB AS URL, TEL1 AS TELEFON1, TEL2 AS TELEFON2, "
               "CEPTEL1 AS TELEFON3, FAX AS FAKS, RISKLIMITI, SATISISKONDO AS SATISISKONTO, "
               "ALISISKONDO AS ALISISKONTO, VADEGUNSAYISI AS OPSIYONGUN, "
               "COALESCE(ADRESI, ' ') || COALESCE(ILCE, ' ') || COALESCE(IL, ' ') AS ADRES, IL AS SEHIR, ILCE, "
               "CASE KULLANILANFIYAT WHEN '0' THEN 1 WHEN '1' THEN 1 WHEN '2' THEN 2 WHEN '3' THEN 3 WHEN '4' THEN 4 "
               "ELSE 1 END AS FIYATGRUBU, (Select cast('Now' as date) from rdb$database) AS KAYITTARIHI ")
           + QStringLiteral(" FROM FIRMALAR F ")
           + QStringLiteral(" WHERE COALESCE(IDPERSONEL, -1) < 1 AND COALESCE(F.DURUMU, 0) = 0 AND IDFIRMALAR >  ")
           + afterKey + QStringLiteral(" ORDER BY IDFIRMALAR");
}

namespace {
// The inner select picks the page and names the balance ENVANTER; the outer one splits that signed
// figure into two columns, which it could not do by alias within the same select list. A balance
// of -5 becomes GIREN 0 and CIKAN 5, a balance of 8 becomes GIREN 8 and CIKAN 0, and a NULL
// balance gives 0 in both.
QString stokSql(int pageSize, const QString &afterKey)
{
    // FIRST and ORDER BY must stay inside the subquery, next to the key filter, so that the page
    // is cut in IDSTOK order. The ANABIRIM look-up matches the unit by name and takes the lowest
    // key, because a sub-select returning two rows would fail the statement; without a match it is
    // NULL.
    return QStringLiteral(" Select A.*,      CASE WHEN A.ENVANTER > 0 THEN A.ENVANTER ELSE 0 END AS GIREN,      CASE "
                          "WHEN A.ENVANTER < 0 THEN -1 * A.ENVANTER ELSE 0 END AS CIKAN, "
                          "(Select cast('Now' as date) from rdb$database) AS KAYITTARIHI ")
           + QStringLiteral("  from(  Select First ") + SqlLiteral::integer(pageSize)
           + QStringLiteral(
               "   URUNKODU AS STOKKODU, URUNADI AS CINSI, ASGARISTOKSEVIYESI AS ALTSEVIYE, 0 AS USTSEVIYE, "
               "(SELECT STOKBAKIYE FROM STOKBAKIYE(S.IDSTOK)) AS ENVANTER, OZELKODU1 AS KOD1, OZELKODU2 AS KOD2, "
               "OZELKODU3 AS KOD3, OZELKODU4 AS KOD4, OZELKODU5 AS KOD5, "
               "(SELECT FIRST 1 IDSTOKBIRIMLERI FROM STOKBIRIMLERI WHERE IDSTOK = S.IDSTOK AND BIRIM = S.BIRIMI "
               "ORDER BY IDSTOKBIRIMLERI) AS ANABIRIM, KDV, KDVDURUM AS KDVDAHIL, 0 AS STOKTIPI, IDSTOK AS KARTNO, "
               "KALANSTOKMALIYET AS MALIYET ")
           + QStringLiteral(" from STOKLAR S ") + QStringLiteral(" WHERE COALESCE(S.AKTIFSTOK, 1) = 1 AND IDSTOK > ")
           + afterKey + QStringLiteral(" ORDER BY IDSTOK ") + QStringLiteral(" ) AS A ");
}

// Pages over units, not items: the running key is IDSTOKBIRIMLERI, so the units of one item may
// fall on different pages. That key is also sent as both EXTERNALDBIND and KARTNO.
QString birimSql(int pageSize, const QString &afterKey)
{
    // Only the barcode with the lowest IDSTOKBARKOD travels with the unit; CreateMuadilKodStream
    // sends the full barcode list. The filter on S runs after the outer join, and COALESCE turns a
    // missing AKTIFSTOK into 1, so an item whose flag is NULL counts as active.
    return QStringLiteral("Select First ") + SqlLiteral::integer(pageSize)
           + QStringLiteral("   S.IDSTOK as STOKID, (Select cast('Now' as date) from rdb$database) as KAYITTARIHI, ")
           + QStringLiteral("   (SELECT FIRST 1 BARKOD FROM STOKBARKOD WHERE IDSTOK = B.IDSTOK and BIRIMI = B.BIRIM "
                            "ORDER BY IDSTOKBARKOD) AS BARKOD, ")
           + QStringLiteral("   BIRIM AS BIRIMADI, B.SATISFIYATI AS SATISFIYATI1, B.SATISFIYATI2, B.SATISFIYATI3, "
                            "B.SATISFIYATI4,")
           + QStringLiteral("   B.ALISFIYATI AS ALISFIYATI1, 0 AS ALISFIYATI2, 0 AS ALISFIYATI3, 0 AS ALISFIYATI4, ")
           + QStringLiteral("   0 AS SATISFIYATIPB1, 0 AS SATISFIYATIPB2, 0 AS SATISFIYATIPB3, 0 AS SATISFIYATIPB4, "
                            "0 AS ALISFIYATIPB1, 0 AS ALISFIYATIPB2, 0 AS ALISFIYATIPB3, 0 AS ALISFIYATIPB4, ")
           + QStringLiteral("   CARPANI AS CARPAN, 0 AS EN, 0 AS BOY, 0 AS YUKSEKLIK, 0 AS PLUNO, 0 MINUMUMFIYAT, 0 AS "
                            "MINUMUMFIYATPB, ")
           + QStringLiteral("   0 AS MAXIMUMFIYAT, 0 AS MAXIMUMFIYATPB, IDSTOKBIRIMLERI AS EXTERNALDBIND, "
                            "IDSTOKBIRIMLERI AS KARTNO, 0 AS SATISINDIRIM ")
           + QStringLiteral(" from STOKBIRIMLERI B ") + QStringLiteral(" left outer join STOKLAR S ON S.IDSTOK = B.IDSTOK ")
           + QStringLiteral(" WHERE COALESCE(S.AKTIFSTOK, 1) = 1 and IDSTOKBIRIMLERI > ") + afterKey
           + QStringLiteral(" ORDER BY IDSTOKBIRIMLERI");
}
} // namespace

Tkv4m1ADM::Tkv4m1ADM(QObject *owner) : TkvUniversalDataMod(owner) {}

void Tkv4m1ADM::readExtraOptions(TIniFile &ini)
{
    // The base class reads its own options first. VENDORLIB is only remembered here; ConnectToDB
    // reports it in the log and does not load it.
    TkvUniversalDataMod::readExtraOptions(ini);
    FVendorLib = ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("VENDORLIB"), QString());
}

// Can be called again on a live connector: the old session is closed and forgotten before the new
// settings are looked at.
void Tkv4m1ADM::ConnectToDB()
{
    FUseAsyncExec = false;
    if (DbSession *old = conn())
        old->close();
    // Cleared ahead of the test for an empty database name, so that early return leaves no session
    // set instead of a closed one.
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    // QtSql's Firebird driver is linked to the client library it was built
    // with; another library cannot be swapped in at run time.
    if (!FVendorLib.isEmpty())
        addLog(QStringLiteral("[GENEL] VENDORLIB (%1) kullanılmıyor: Firebird istemci kitaplığı veritabanı "
                              "sürücüsünün kendi kitaplığıdır.")
                   .arg(FVendorLib));
    // A copy of the settings is adjusted, so the localhost default below applies to this
    // connection only and is not written back.
    DbConnectionSettings s = databaseSettings(ssFirebird);
    // Always through a server: a bare path would open the file embedded and
    // lock the ERP's own server out.
    if (s.server.isEmpty())
        s.server = QStringLiteral("localhost");
    openConnection(s);
}

qint64 Tkv4m1ADM::nextKey(const QString &generator)
{
    // rdb$database holds exactly one row, so GEN_ID is evaluated once and the generator moves by
    // one. The generator's name is part of the statement's syntax and cannot be a bound parameter,
    // which is why it goes through SqlLiteral::identifier. The 0 is the default handed to
    // GetDBValue.
    return GetDBValue(QStringLiteral("Select  GEN_ID(") + SqlLiteral::identifier(generator)
                          + QStringLiteral(", 1) From rdb$database"),
                      0)
        .toLongLong();
}

// --- StartSend

void Tkv4m1ADM::StartSend(TStream &S)
{
    // One statement with a sub-select for each table fetches the counts in a single row. The CARI
    // and STOK conditions repeat those of cariPageSql and stokSql, and PERSONEL that of
    // CreatePersonelStream; change a filter in both places, or the announced number no longer fits
    // the rows sent. PICTURE is 0 because CreatePictureStream writes nothing.
    TStartSendRec rec = ExportDriver(*this).startSendCounts(QStringLiteral(
        "Select    (Select Count(*) From FIRMALAR F WHERE COALESCE(F.DURUMU, 0) = 0 AND "
        "COALESCE(IDPERSONEL, -1) < 1) AS CARI,    (Select Count(*) From STOKLAR S WHERE "
        "COALESCE(S.AKTIFSTOK, 1) = 1) AS STOK,    0 AS PICTURE,    (Select Count(*) From STOKBIRIMLERI) AS "
        "BIRIM,    (Select Count(*) From KULLANICILAR WHERE PLASIYER = 1) AS PERSONEL,    (Select Count(*) "
        "From DEPO) AS DEPO,    (Select Count(*) From KASALAR) AS KASA,    (Select Count(*) From BANKA) AS "
        "BANKA  From rdb$database "));
    rec.cardAgreements = 0;
    rec.connectorFlag = 1;
    // The design and flag-code counts come from separate calls, not from the statement above, and
    // have to be in the record before it is written.
    rec.designs = readDizaynCount();
    rec.flagCodes = bayrakKodCount();
    S.WriteRecord(rec);
}

// --- paged exports

void Tkv4m1ADM::CreateCariStream(TStream &S, const QString &uS)
{
    // The driver receives the statement builder and the row filler separately. They are tied only
    // by the column aliases, so renaming an alias in cariPageSql means renaming it in fillCari as
    // well.
    ExportDriver(*this).page<TCariRec>(uS, cariSql, S, fillCari);
}

// Copies one row of cariPageSql into a record and touches nothing else, so it can also serve rows
// read outside the paged export, provided they carry the same aliases.
void Tkv4m1ADM::fillCari(const ResultRow &row, TCariRec &rec)
{
    rec.KARTNO = row.integer("KARTNO");
    row.textInto("FIRMAKODU", rec.FIRMAKODU);
    // FIRMAADI and FIRMAUNVANI come from the same database column; the statement cuts the first to
    // 64 characters and leaves the second whole.
    row.textInto("FIRMAADI", rec.FIRMAADI);
    row.textInto("FIRMAUNVANI", rec.FIRMAUNVANI);
    row.textInto("YETKILI", rec.YETKILI);
    rec.FIRMATIPI = 2;
    rec.KAYITTARIHI = row.dateTime("KAYITTARIHI");
    // BAKIYE and TLBAKIYE are filled by the same FIRMABAKIYE call in the statement, so they carry
    // the same amount.
    rec.BAKIYE = row.number("BAKIYE");
    rec.TLBAKIYE = row.number("TLBAKIYE");
    row.textInto("VERGIDAIRESI", rec.VERGIDAIRESI);
    row.textInto("VERGINO", rec.VERGINO);
    row.textInto("KOD1", rec.KOD1);
    row.textInto("KOD2", rec.KOD2);
    row.textInto("KOD3", rec.KOD3);
    row.textInto("KOD4", rec.KOD4);
    row.textInto("EMAIL", rec.EMAIL);
    row.textInto("URL", rec.URL);
    row.textInto("TELEFON1", rec.TELEFON1);
    row.textInto("TELEFON2", rec.TELEFON2);
    row.textInto("TELEFON3", rec.TELEFON3);
    row.textInto("FAKS", rec.FAKS);
    rec.RISKLIMITI = row.number("RISKLIMITI");
    row.textInto("SATISISKONTO", rec.SATISISKONTO);
    row.textInto("ALISISKONTO", rec.ALISISKONTO);
    rec.OPSIYONGUN = row.integer("OPSIYONGUN");
    row.textInto("ADRES", rec.ADRES);
    row.textInto("SEHIR", rec.SEHIR);
    row.textInto("ILCE", rec.ILCE);
    rec.FIYATGRUBU = row.integer("FIYATGRUBU");
    rec.EFATURACARI = 0;
}

void Tkv4m1ADM::CreateStokStream(TStream &S, const QString &uS)
{
    ExportDriver(*this).page<TStokRec>(uS, stokSql, S, [](const ResultRow &row, TStokRec &rec) {
        row.textInto("CINSI", rec.CINSI);
        row.textInto("STOKKODU", rec.STOKKODU);
        // GIREN and CIKAN are the two halves of the current balance, not totals of movements; at
        // most one of them is above zero.
        rec.GIREN = row.number("GIREN");
        rec.CIKAN = row.number("CIKAN");
        // The date comes from the database server, so it does not depend on this machine's clock.
        // It is read once and reused for the four price dates below.
        const TDateTime today = row.dateTime("KAYITTARIHI");
        rec.KAYITTARIHI = today;
        rec.DELETED = 0;
        row.textInto("KOD1", rec.KOD1);
        row.textInto("KOD2", rec.KOD2);
        row.textInto("KOD3", rec.KOD3);
        row.textInto("KOD4", rec.KOD4);
        row.textInto("KOD5", rec.KOD5);
        rec.ANABIRIM = row.integer("ANABIRIM");
        rec.KDV = row.integer("KDV");
        rec.KDVDAHIL = row.integer("KDVDAHIL");
        rec.STOKTIPI = 0;
        rec.KARTNO = row.integer("KARTNO");
        rec.SATF1DTARIH = rec.SATF2DTARIH = rec.SATF3DTARIH = rec.SATF4DTARIH = today;
        rec.IKRAM = 0;
        rec.OTVYUZDE = 0;
        rec.MALIYET = row.number("MALIYET");
    });
}

void Tkv4m1ADM::CreateBirimStream(TStream &S, const QString &uS)
{
    // Copies only the columns that carry data of this ERP. The constant zeros of birimSql, such as
    // purchase prices 2 to 4, the currencies and the dimensions, are not read here; a real value
    // put into one of them also needs a line in this filler.
    ExportDriver(*this).page<TBirimRec>(uS, birimSql, S, [](const ResultRow &row, TBirimRec &rec) {
        rec.STOKID = row.integer("STOKID");
        rec.KAYITTARIHI = row.dateTime("KAYITTARIHI");
        row.textInto("BARKOD", rec.BARKOD);
        row.textInto("BIRIMADI", rec.BIRIMADI);
        rec.SATISFIYATI1 = row.number("SATISFIYATI1");
        rec.SATISFIYATI2 = row.number("SATISFIYATI2");
        rec.SATISFIYATI3 = row.number("SATISFIYATI3");
        rec.SATISFIYATI4 = row.number("SATISFIYATI4");
        rec.ALISFIYATI1 = row.number("ALISFIYATI1");
        // CARPAN is the unit's CARPANI column, sent unchanged; no price is multiplied by it here.
        rec.CARPAN = row.number("CARPAN");
        rec.EXTERNALDBIND = row.integer("EXTERNALDBIND");
        rec.KARTNO = row.integer("KARTNO");
    });
}

// --- whole exports

void Tkv4m1ADM::CreateDepoStream(TStream &S)
{
    // Unlike the paged exports, this sends the whole table with one statement. DEPOADI travels as
    // the code and ACIKLAMA as the description, the same pairing that SelectDepoSQL uses.
    ExportDriver(*this).rows<TDepoRec>(
        QStringLiteral("Select    DEPOADI AS KOD, ACIKLAMA, 0 AS DELETED, (Select cast('Now' as date) from "
                       "rdb$database) AS KAYITTARIHI,  IDDEPO AS KARTNO from DEPO"),
        S, Rewind::Yes, [](const ResultRow &row, TDepoRec &rec) {
            row.textInto("KOD", rec.KOD);
            row.textInto("ACIKLAMA", rec.ACIKLAMA);
            rec.DELETED = 0;
            rec.KAYITTARIHI = row.dateTime("KAYITTARIHI");
            rec.KARTNO = row.integer("KARTNO");
        });
}

void Tkv4m1ADM::CreatePersonelStream(TStream &S)
{
    // Only users marked PLASIYER = 1 are sent, the condition that StartSend counts by and
    // SelectPersonelSQL lists by.
    ExportDriver(*this).rows<TPersonelRec>(
        QStringLiteral("Select IDKUL, KULNAME, PASS, IDDEPO, IDIADEDEPO, IDKASA, "
                       "(Select cast('Now' as date) from rdb$database) AS KAYITTARIHI from KULLANICILAR "
                       " WHERE PLASIYER = 1 "),
        S, Rewind::Yes, [](const ResultRow &row, TPersonelRec &rec) {
            const TDateTime today = row.dateTime("KAYITTARIHI");
            // KULNAME fills both the displayed name and the user name of the record; ADI and
            // SOYADI appear only in the list statements.
            const QString user = row.text("KULNAME");
            StrToWideArray(user, rec.AD);
            StrToWideArray(QStringLiteral("TC"), rec.UYRUGU);
            StrToWideArray(QStringLiteral("İSLAM"), rec.DINI);
            // The query reads no personal dates, so all five fields get the server's current date
            // instead of being left unset.
            rec.ISEGIRISTARIHI = rec.ISTENCIKISTARIHI = rec.DOGUMTARIHI = rec.VERTARIH = rec.KAYITTARIHI = today;
            rec.ASKERLIKYAPTI = 1;
            rec.AKTIF = 1;
            rec.KARTNO = row.integer("IDKUL");
            rec.DEPOKARTNO = row.integer("IDDEPO");
            // The record has two fields for the warehouse; both get IDDEPO, and the returns
            // warehouse keeps its own key.
            rec.DEPO = rec.DEPOKARTNO;
            rec.IADEDEPOKARTNO = row.integer("IDIADEDEPO");
            rec.KASAKARTNO = row.integer("IDKASA");
            rec.FIATGRUBU = 1;
            StrToWideArray(user, rec.KULLANICIADI);
            row.textInto("PASS", rec.PASSWORD);
            // Without a series of their own the e-archive fields copy the invoice ones.
            rec.EARSIVBELGEBASLIK = rec.BELGEBASLIK;
            rec.EARSIVFATURANO = rec.FATURANO;
        });
}

void Tkv4m1ADM::CreateBankalarStream(TStream &S)
{
    // The rows are filled by FillBankaRec instead of a filler written here, so this statement
    // adapts to it: 4M1A columns are renamed and the remaining ones are supplied as '' or 0. Keep
    // the aliases, including those of the constant columns, when editing.
    ExportDriver(*this).rows<TBankaRec>(
        QStringLiteral(" Select    BANKAKODU, BANKAADI, '' AS MUDUR, '' AS MUDURCEPTEL, YETKILI, BANKATEL AS "
                       "TELEFON,    '' AS FAX, HESAPNO, 0 AS DOVIZID, '' AS KOD1, '' AS KOD2, '' AS KOD3, '' AS "
                       "KOD4,    '' AS KOD5, 0 AS KOMISYON, '' AS ADRES, SUBE, 0 AS DELETED,    (Select "
                       "cast('Now' as date) from rdb$database) AS KAYITTARIHI, IDBANKA AS KARTNO,     '' AS "
                       "ISLEMUYARISI, '' AS UYARIACIKLAMA, '' AS IBANNO   FROM BANKA "),
        S, Rewind::No, FillBankaRec);
}

void Tkv4m1ADM::CreateKasalarStream(TStream &S)
{
    // Taken once before the query, so all cash desks of one export carry the same stamp. It comes
    // from currentTime(), not from the database date used by the other exports, because this
    // SELECT * has no such column.
    const TDateTime now = DateTimeConv::fromDateTime(currentTime());
    ExportDriver(*this).rows<TKasaRec>(QStringLiteral("Select * from KASALAR"), S, Rewind::No,
                                       [&](const ResultRow &row, TKasaRec &rec) {
                                           rec.KARTNO = row.integer("IDKASALAR");
                                           row.textInto("KASAADI", rec.KASAADI);
                                           // The code of the cash desk goes into the description
                                           // field; the table's own ACIKLAMA is not sent.
                                           row.textInto("KASAKODU", rec.ACIKLAMA);
                                           rec.DELETED = 0;
                                           rec.KAYITTARIHI = now;
                                       });
}

void Tkv4m1ADM::CreateMuadilKodStream(TStream &S)
{
    // Starts from the barcodes, so an item with three barcodes gives three rows. A barcode row
    // refers to its unit by item and unit name, not by key, hence the join on both columns. The
    // outer join keeps a barcode whose unit name matches nothing; its BIRIMKARTNO is then NULL.
    ExportDriver(*this).rows<TMuadilKodRec>(
        QStringLiteral("Select  B.idstokbirimleri AS BIRIMKARTNO, S.barkod AS BARKOD from stokbarkod S  LEFT "
                       "OUTER JOIN STOKBIRIMLERI B ON B.idstok = S.idstok and B.birim = S.birimi"),
        S, Rewind::Yes, [](const ResultRow &row, TMuadilKodRec &rec) {
            rec.BIRIMKARTNO = row.integer("BIRIMKARTNO");
            row.textInto("BARKOD", rec.BARKOD);
        });
}

void Tkv4m1ADM::CreateEnvanterStream(TStream &S)
{
    // Stock per item and warehouse is added up from the movements: 10 in and 4 out give 6. A pair
    // without movements has no row at all rather than a zero. COALESCE after the outer join also
    // keeps movements whose item has no AKTIFSTOK value.
    ExportDriver(*this).rows<TEnvanterRec>(
        QStringLiteral("Select S.IDSTOK AS STOKID, IDDEPO AS DEPOID, SUM(GIREN - CIKAN) AS DEPO  From STOKHAREKET "
                       "S  LEFT OUTER JOIN STOKLAR ST ON S.IDSTOK = ST.IDSTOK  WHERE COALESCE(ST.AKTIFSTOK, 1) = 1 "
                       " GROUP BY S.IDSTOK, S.IDDEPO"),
        S, Rewind::No, [](const ResultRow &row, TEnvanterRec &rec) {
            rec.DEPOID = row.integer("DEPOID");
            rec.STOKID = row.integer("STOKID");
            rec.DEPO = row.number("DEPO");
        });
}

namespace {
// The handheld's operation number for a 4M1A account operation.
int ekstreIslem(int islemTipi)
{
    // Five operation types share number 1, so the mapping cannot be reversed. A type without a
    // case, 3 for example, becomes -1, and its row is still sent.
    switch (islemTipi) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 12: return 1;
    case 4: return 2;
    case 5: return 3;
    case 10: return 20;
    case 14: return 167;
    default: return -1;
    }
}
} // namespace

// Sends all movements of one customer in a single pass, without a date limit or paging.
void Tkv4m1ADM::CreateEkstreStream(int CariID, TStream &S)
{
    // The conditions on IDCARIHAREKET and KASAHAREKET stand in the ON clause, so they decide only
    // whether an operation name is found. A movement with KASAHAREKET 1 stays in the statement
    // with a NULL ISLEM; moving the test to WHERE would drop the row and its amounts. Date, time
    // and document number together put movements of the same day in a steady order.
    ExportDriver(*this).rows<TEkstreRec>(
        QStringLiteral("SELECT \r\n   CH.IDCARIHAREKET AS KARTNO, CH.IDISLEM AS ISLEMTIPI, CH.tarih AS TARIH,    "
                       "IK.islemadi AS ISLEM, CH.alacak AS ALACAK, CH.borc AS BORC \r\n FROM CARIHAREKETLER CH \r\n "
                       "LEFT JOIN ISLEMKAYIT IK ON CH.IDISLEM = IK.IDISLEM and CH.IDCARIHAREKET >0 AND "
                       "CH.KASAHAREKET = 0 \r\n WHERE CH.idfirma =  ")
            + SqlLiteral::integer(CariID) + QStringLiteral("\r\n") + QStringLiteral(" ORDER BY CH.TARIH,CH.SAAT,CH.BELGENO"),
        S, Rewind::Yes, [](const ResultRow &row, TEkstreRec &rec) {
            rec.TARIH = row.dateTime("TARIH");
            rec.KARTNO = row.integer("KARTNO");
            // The raw IDISLEM is translated here, while the text in ISLEM remains the ERP's own
            // name for the operation.
            rec.ISLEMTIPI = ekstreIslem(row.integer("ISLEMTIPI"));
            // Amounts are narrowed to single precision, which holds about seven digits: 1234567.89
            // becomes 1234567.875.
            rec.BORC = float(row.number("BORC"));
            rec.ALACAK = float(row.number("ALACAK"));
            row.textInto("ISLEM", rec.ISLEM);
        });
}

// Writes nothing to the stream, which agrees with the PICTURE count of 0 in StartSend; the two
// have to change together.
void Tkv4m1ADM::CreatePictureStream(TStream &, const QString &) {}

// --- lists

QString Tkv4m1ADM::SelectCariSQL(const QString &, bool)
{
    // Neither argument is used, so the list is the same for any selection. Its filter equals that
    // of cariPageSql, so it offers exactly the customers the export sends. The balance is rounded
    // to two decimals here, whereas the export sends it unrounded.
    return QStringLiteral(
        "Select IDFIRMALAR AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL,    CARIKODU AS FIRMAKODU, FIRMAADI, FIRMAADI AS "
        "FIRMAUNVANI, OZELKOD1 AS KOD1, OZELKOD2 AS KOD2, OZELKOD3 AS KOD3,    OZELKOD4 AS KOD4, '' AS KOD5, "
        "ROUND(((SELECT BAKIYE FROM FIRMABAKIYE(F.IDFIRMALAR))), 2) AS BAKIYE  from FIRMALAR F WHERE "
        "COALESCE(IDPERSONEL, -1) < 1 AND COALESCE(F.DURUMU, 0) = 0");
}

// An empty EID reads all matching customers, otherwise only the listed ids. DURUMU is not tested,
// so a customer left out of the export and of SelectCariSQL can still be read here.
QString Tkv4m1ADM::ReadCariSQL(const QString &EID)
{
    QString sql = QStringLiteral("Select IDFIRMALAR AS KARTNO, CARIKODU AS FIRMAKODU, FIRMAADI, FIRMAADI AS "
                                 "FIRMAUNVANI  from FIRMALAR F WHERE COALESCE(IDPERSONEL, -1) = -1");
    if (!EID.isEmpty()) {
        // The ids come from the caller's selection; each must be an integer.
        QStringList ids;
        // For "12, 15" the blank is trimmed and the clause ends as IN(12, 15); the gap in "12,,15"
        // is skipped. Each part is converted to a number and written back as one, so no text of
        // the caller enters the statement.
        for (const QString &id : EID.split(u',', Qt::SkipEmptyParts))
            ids << SqlLiteral::integer(ParseHandheldKey(id.trimmed(), QStringLiteral("EID")));
        sql += QStringLiteral(" AND IDFIRMALAR IN(") + ids.join(QStringLiteral(", ")) + u')';
    }
    return sql;
}

QString Tkv4m1ADM::SelectPersonelSQL()
{
    // Shows ADI and SOYADI joined, while the personnel export sends the login name KULNAME.
    return QStringLiteral("Select IDKUL AS KARTNO, ADI || ' ' || SOYADI AS ADSOYAD from KULLANICILAR WHERE PLASIYER = 1");
}

QString Tkv4m1ADM::SelectDepoSQL()
{
    // The columns are crossed on purpose of the aliases: ACIKLAMA is shown as the name and DEPOADI
    // as the code, matching CreateDepoStream.
    return QStringLiteral("SELECT IDDEPO AS IND, ACIKLAMA AS DEPOADI, DEPOADI AS DEPOKODU FROM DEPO");
}

QString Tkv4m1ADM::SelectKasaSQL()
{
    // KASAKODU is delivered under the alias SUBEADI, so a reader of this list finds the code
    // there.
    return QStringLiteral("SELECT IDKASALAR AS IND, KASAKODU AS SUBEADI, KASAADI, ACIKLAMA FROM KASALAR");
}

QString Tkv4m1ADM::SelectStokSQL(int)
{
    // The warehouse argument is not used: STOKBAKIYE is asked by item alone, and DEPO is the
    // item's balance without a split by warehouse. ANABIRIM is looked up as in stokSql, so both
    // give the same unit key.
    return QStringLiteral(
        "Select IDSTOK AS KARTNO,  URUNKODU AS STOKKODU, URUNADI AS CINSI,    (SELECT STOKBAKIYE FROM "
        "STOKBAKIYE(S.IDSTOK)) AS DEPO,    (SELECT FIRST 1 IDSTOKBIRIMLERI FROM STOKBIRIMLERI WHERE IDSTOK = S.IDSTOK "
        "AND BIRIM = S.BIRIMI ORDER BY IDSTOKBIRIMLERI) AS ANABIRIM  from STOKLAR S WHERE COALESCE(S.AKTIFSTOK, 1) = 1");
}

QString Tkv4m1ADM::ziyaretSQL()
{
    // The outer joins keep a visit whose salesman or customer is no longer found; the name is then
    // NULL. Sorting uses Z.TARIH, the full stamp, and not the alias TARIH cut to a date, so visits
    // of one day stay in order of time.
    return QStringLiteral(
        "SELECT    Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, Z.ACIKLAMA,     CAST(TARIH AS DATE) AS TARIH, "
        "CAST(TARIH AS TIME) AS SAAT  FROM TBLKVZIYARET Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PERSONEL = K.IDKUL  "
        "LEFT OUTER JOIN FIRMALAR F ON Z.CARIID = F.idfirmalar  ORDER BY Z.TARIH");
}

QString Tkv4m1ADM::GPSDataSQL()
{
    // Here the salesman is joined through Z.PLASIYER, whereas the visit table of ziyaretSQL uses
    // Z.PERSONEL. No order is given, so the rows may come in any sequence.
    return QStringLiteral(
        "SELECT    Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE,    CAST(TARIH AS DATE) AS "
        "TARIH, CAST(TARIH AS TIME) AS SAAT  FROM TBLGPSDATA Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PLASIYER = "
        "K.IDKUL  LEFT OUTER JOIN FIRMALAR F ON Z.CARIID = F.idfirmalar");
}

QString Tkv4m1ADM::LOGDataSQL()
{
    // The names live in the program and not in the database, so a CASE expression is put together
    // that turns each module number into its name. Number 14, for instance, adds WHEN 14 THEN
    // 'ZİYARET'.
    QString cases;
    for (int modul : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 998, 999}) {
        // This ERP's lists call a visit by its short name.
        const QString name = modul == 14 ? QStringLiteral("ZİYARET") : HandheldModulAdi(modul);
        // The name is written as a Firebird text literal, quotes included, because it becomes part
        // of the statement.
        cases += QStringLiteral(" WHEN ") + SqlLiteral::integer(modul) + QStringLiteral(" THEN ")
                 + SqlLiteral::text(SqlDialect::Firebird, name);
    }
    // A module number outside the list gets the name that HandheldModulAdi returns for 0, so a new
    // module needs its number added to the loop before its own name appears.
    return QStringLiteral("SELECT    CASE Z.MODUL ") + cases + QStringLiteral(" ELSE ")
           + SqlLiteral::text(SqlDialect::Firebird, HandheldModulAdi(0))
           + QStringLiteral(" END AS ISLEMADI,   Z.ID, ADI || ' ' || SOYADI AS ADSOYAD, FIRMAADI, LONGITUDE, LATITUDE, "
                            "TOPLAMMIKTAR,   CAST(TARIH AS DATE) AS TARIH, CAST(TARIH AS TIME) AS SAAT, ISLEMTUTARI  "
                            "FROM TBLLOG Z  LEFT OUTER JOIN KULLANICILAR K ON Z.PLASIYER = K.IDKUL  LEFT OUTER JOIN "
                            "FIRMALAR F ON Z.CARIID = F.idfirmalar");
}
