// Connection, numbering and key reservation of the Korvane connector, and the
// ERP-side duplicate lookup that every Korvane import asks.
#include "kvKorvaneDM.h"

#include "ImportScript.h"
#include "KorvaneModules.h"
#include "KorvaneTables.h"
#include "KvError.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

#include <cmath>

namespace {
const QString kGenel = QStringLiteral("GENEL");
// Reservation writes and deletes its row through these three names, so both operations always
// address the same columns of the same table.
const QString kKartNo = QStringLiteral("KARTNO");
const QString kModulId = QStringLiteral("MODULID");
const QString kIdReserv = QStringLiteral("IDRESERV");

QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}

// A database name in a three-part name, checked and bracketed.
QString databaseName(const QString &name)
{
    return SqlLiteral::quotedIdentifier(SqlDialect::MSSQL, name);
}

// "INSERT INTO IDRESERV(KARTNO,MODULID) VALUES(…)", as the ERP's own tools
// write their reservations.
InsertLayout reservationLayout()
{
    InsertLayout l = InsertLayout::valuesForm();
    l.columnSeparator = QStringLiteral(",");
    l.values = QStringLiteral(" VALUES(");
    l.valueSeparator = QStringLiteral(",");
    return l;
}
} // namespace

TkvKorvaneDataMod::TkvKorvaneDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

QString TkvKorvaneDataMod::text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// --- settings and connection

void TkvKorvaneDataMod::readExtraOptions(TIniFile &ini)
{
    // Runs last in the engine's creation: the stock-count files of this ERP
    // always separate barcode and quantity with ";".
    FBarkodSeperatorForSayim = QStringLiteral(";");
    // Cleared first so that a database name from an earlier read does not survive once direct mode
    // is switched off.
    FDirectDBName.clear();
    // Just the value 1 turns direct mode on; a missing key counts as 0, which leaves the period
    // lookup through the central database in force.
    FConnectDirect = ini.ReadInteger(kGenel, QStringLiteral("CONNECTDIRECT"), 0) == 1;
    if (FConnectDirect)
        FDirectDBName = ini.ReadString(kGenel, QStringLiteral("DIRECTCONNECTDATABASE"), QString());
}

// The settings' FIELD number is a zero-based index into the list given, so the order of the names
// at the call is part of the settings format: 3 in the customer list gives GRUPADI. Reordering a
// list or inserting a name in the middle would silently move existing settings to another column.
// A negative number or one past the end throws and names the section.
QString TkvKorvaneDataMod::filterColumn(const char *section, int field, std::initializer_list<const char *> columns)
{
    if (field < 0 || field >= int(columns.size()))
        throw KvConfigError(QStringLiteral("[%1] FIELD ayarı geçersiz: %2").arg(QLatin1String(section)).arg(field));
    return QLatin1String(columns.begin()[field]);
}

// Normally connects twice: first with the central settings, to read which database holds the
// period, then again with that database name put into the same settings. Direct mode skips the
// first connection and takes the name from readExtraOptions, which must therefore have run before.
void TkvKorvaneDataMod::ConnectToDB()
{
    // The old connection goes first, so every early exit below leaves no connection rather than
    // the previous one. An empty FDatabaseName is such an exit and raises no error, in direct mode
    // too.
    setConn(nullptr);
    // Korvane keeps no firm or period numbers of the engine's kind.
    FFirma.clear();
    FDonem.clear();
    if (FDatabaseName.isEmpty())
        return;

    // Direct mode connects without the port.
    DbConnectionSettings s = databaseSettings(ssMSSQL, !FConnectDirect);
    QString period;
    if (FConnectDirect) {
        period = FDirectDBName;
    } else {
        openConnection(s);
        // Gives the trimmed period database name, or an empty string when no row matches. The
        // column name is put into the SQL as it stands, so it must stay a fixed name from this
        // code; the firm and period names are data and go through text().
        const auto lookUp = [&](const char *column) {
            openQ(QStringLiteral("SELECT DATABASEADI FROM TBLDONEMLER  Where FIRMAID = (Select ID From TBLFIRMALAR "
                                 "Where %1 = ")
                          .arg(QLatin1String(column))
                      + text(FFirmaAdi) + QStringLiteral(" AND DONEMADI = ") + text(FDonemAdi) + u')',
                  &tempQ);
            const QString found =
                tempQ.RecordCount() > 0 ? tempQ.Result.value(0, QStringLiteral("DATABASEADI")).toString().trimmed()
                                        : QString();
            // tempQ is shared, so it is closed here before the second lookup or another method
            // opens it again.
            closeQ(&tempQ);
            return found;
        };
        // FFirmaAdi may hold either the firm's code or its name. The code is tried first, and the
        // name just when the code finds nothing, so a firm whose code matches wins over another
        // whose name is the same text.
        period = lookUp("FIRMAKODU");
        if (period.isEmpty())
            period = lookUp("FIRMAADI");
    }
    // Without its period database the connector would read and write the
    // central one: no connection is better than the wrong one.
    if (period.trimmed().isEmpty()) {
        // On the lookup path the central connection is still open here. It is dropped before the
        // throw, so that a caller who catches the error cannot go on working in the central
        // database.
        setConn(nullptr);
        if (FConnectDirect)
            throw KvConfigError(
                QStringLiteral("Korvane doğrudan bağlantısı açık ama [GENEL] DIRECTCONNECTDATABASE boş."));
        throw KvDatabaseError(QStringLiteral("Korvane dönem veritabanı bulunamadı (firma '%1', dönem '%2', merkez "
                                             "veritabanı '%3').")
                                  .arg(FFirmaAdi, FDonemAdi, FDatabaseName));
    }
    setConn(nullptr);
    // Only the database changes; the other settings, including the choice about the port, carry
    // over from the first connection.
    s.database = period;
    openConnection(s);

    // The handheld filters of the settings become conditions on their columns.
    if (!FReadCariFilter.isEmpty())
        FReadCariFilter = filterColumn("CARIFILTRE", FReadCariField,
                                       {"FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "GRUPADI", "KOD1", "KOD2", "KOD3",
                                        "KOD4", "KOD5", "EMAIL", "URL", "ILCE", "SEHIR", "ULKE"})
                          + u' ' + FReadCariFilter;
    if (!FReadStokFilter.isEmpty())
        FReadStokFilter = filterColumn("STOKFILTRE", FReadStokField,
                                       {"STOKKODU", "CINSI", "ETKENMADDE", "GRUPADI", "KOD1", "KOD2", "KOD3", "KOD4",
                                        "KOD5"})
                          + u' ' + FReadStokFilter;
}

// --- firm, period and branch

QString TkvKorvaneDataMod::firmaNameSQL()
{
    // The central name is read from the settings file because the open connection may already be
    // on a period database, where the firm list has to be reached by a three-part name. With no
    // name in the settings the plain table name is used, which the server looks up in the
    // connected database.
    const QString central = TIniFile(settingsFileName()).ReadString(QStringLiteral("DATABASE"),
                                                                     QStringLiteral("DATABASE"), QString());
    return central.isEmpty() ? QStringLiteral("Select ID, FIRMAADI from TBLFIRMALAR")
                             : QStringLiteral("Select ID, FIRMAADI from ") + databaseName(central)
                                   + QStringLiteral(".dbo.TBLFIRMALAR");
}

QString TkvKorvaneDataMod::donemNameSQL(int ID)
{
    const QString central = TIniFile(settingsFileName()).ReadString(QStringLiteral("DATABASE"),
                                                                     QStringLiteral("DATABASE"), QString());
    const QString table = central.isEmpty() ? QStringLiteral("TBLDONEMLER")
                                            : databaseName(central) + QStringLiteral(".dbo.TBLDONEMLER");
    return QStringLiteral("Select ID, DONEMADI from ") + table + QStringLiteral(" Where FIRMAID = ") + integer(ID);
}

// The period's ID alone finds the row, so the firm argument is ignored. An unknown period gives an
// empty string, and the caller has to check for it.
QString TkvKorvaneDataMod::firmaDBName(int, int donemID)
{
    const QString central = TIniFile(settingsFileName()).ReadString(QStringLiteral("DATABASE"),
                                                                     QStringLiteral("DATABASE"), QString());
    const QString table = central.isEmpty() ? QStringLiteral("TBLDONEMLER")
                                            : databaseName(central) + QStringLiteral(".dbo.TBLDONEMLER");
    openQ(QStringLiteral("Select DATABASEADI from ") + table + QStringLiteral(" WHERE ID = ") + integer(donemID),
          &tempQ);
    const QString name =
        tempQ.RecordCount() > 0 ? tempQ.Result.value(0, QStringLiteral("DATABASEADI")).toString() : QString();
    closeQ(&tempQ);
    return name;
}

// The table name is unqualified, so the branches come from the connected database, which after
// ConnectToDB is the period's own.
QString TkvKorvaneDataMod::subeSQL()
{
    return QStringLiteral("SELECT ID, SUBEADI FROM TBLSUBELER");
}

// Unlike the firm and period lists, this takes the central name from FDatabaseName and has no
// plain-table fallback, so that field must be set before the call.
QString TkvKorvaneDataMod::UserNamesSQL()
{
    return QStringLiteral("Select ID, USERNAME, PASS, FULLNAME From ") + databaseName(FDatabaseName)
           + QStringLiteral(".dbo.TBLKULLANICILAR");
}

// --- document numbers

QString TkvKorvaneDataMod::YeniBelgeNo(int modul)
{
    const QString table = KorvaneModules::headerTable(modul, KorvaneUse::BelgeNo);
    // The outer COALESCE covers a module without a row, the inner one a row whose BASLIK is NULL.
    // An empty BASLIK passes both and is caught by the check that follows.
    QString prefix = GetDBValue(QStringLiteral("SELECT COALESCE((Select COALESCE(BASLIK, 'B') from "
                                               "TBLBELGEBASLIKLARI WHERE MODULID = ")
                                    + integer(modul) + QStringLiteral("), 'B') AS BASLIK"),
                                QStringLiteral("B"))
                         .toString();
    if (prefix.isEmpty())
        prefix = QStringLiteral("B");
    // Only numbers whose digits after the prefix begin with "00" belong to
    // the series; the tail of each is taken as a number.
    const QString length = integer(prefix.size());
    const QString like = text(prefix + QStringLiteral("00%"));
    // Works out the next number of one table. With prefix B the length is 1, so for B0000041 LEN
    // is 8, RIGHT takes the last 7 characters, 0000041 becomes 41, and adding 1 gives 42. With no
    // matching row MAX is NULL, COALESCE makes it 0 and the result is 1.
    const QString tail = QStringLiteral("COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), LEN(BELGENO) - ")
                         + length + QStringLiteral("), 0) AS DECIMAL)), 0) + 1");
    // The same expression runs over the module's header table and over its rows in IDRESERV, and
    // the larger result wins: 42 from the documents and 45 from the reservations give 45.
    const QVariant next = GetDBValue(
        QStringLiteral("Select MAX(ID) AS ID FROM(Select ") + tail + QStringLiteral(" AS ID FROM ") + table
            + QStringLiteral(" WHERE BELGENO LIKE ") + like + QStringLiteral(" UNION ALL ") + QStringLiteral(" Select ")
            + QStringLiteral("   COALESCE((Select ") + tail + u' ' + QStringLiteral(" FROM IDRESERV WHERE BELGENO LIKE ")
            + like + QStringLiteral(" AND MODULID = ") + integer(modul) + QStringLiteral("), 1)")
            + QStringLiteral(" ) AS A "),
        1);
    // The number may arrive as a floating-point value, so it is rounded, not truncated, to a whole
    // one.
    const qint64 number = std::llround(next.toDouble());
    // The result already carries its quotes, so callers put it into SQL as it is; quoting it again
    // would make the quotes part of the number.
    return SqlLiteral::text(SqlDialect::Ansi, prefix + zeroPadInt(7, number));
}

// The module number selects the header table, the prefix and the reservations together. The three
// methods after this one differ from it just in that number.
QString TkvKorvaneDataMod::YeniSatisBelgeNo()
{
    return YeniBelgeNo(12);
}

QString TkvKorvaneDataMod::YeniAlisBelgeNo()
{
    return YeniBelgeNo(13);
}

QString TkvKorvaneDataMod::YeniSatisIadeBelgeNo()
{
    return YeniBelgeNo(14);
}

QString TkvKorvaneDataMod::YeniCariGirisBelgeNo()
{
    return YeniBelgeNo(9);
}

// Finds a document by its total alone: of several with the same amount the highest key is
// returned, and 0 means none. Both sides are rounded to two decimals, so a stored 149.904 matches
// 149.90.
int TkvKorvaneDataMod::SonBelgeKartNo(int modNo, double Tutar)
{
    const QString table = KorvaneModules::headerTable(modNo, KorvaneUse::SonBelge);
    return GetDBValue(QStringLiteral("SELECT COALESCE(MAX(KARTNO), 0) FROM ") + table
                          + QStringLiteral("  WHERE ROUND(TUTARI, 2) = ROUND(") + SqlLiteral::number(Tutar, 2)
                          + QStringLiteral(", 2)"),
                      0)
        .toInt();
}

// One daily sequence runs across three tables, so the highest number of today in any of them
// counts: 7, 9 and 4 give 10, and the first call of a day gives 1. Style 104 turns a date into
// dd.mm.yyyy text, which drops the time of day, and today is the server's date, not this
// machine's.
int TkvKorvaneDataMod::siraNo()
{
    return GetDBValue(
               QStringLiteral(
                   "SELECT COALESCE(MAX(SIRANO), 0) + 1 FROM(  Select CAST(OZELKOD5 AS INT) AS SIRANO FROM "
                   "TBLSATFATBASLIK WHERE ISNUMERIC(OZELKOD5) = 1 AND CONVERT(varchar, TARIH, 104) = CONVERT(varchar, "
                   "GETDATE(), 104)  UNION ALL  Select CAST(OZELKOD5 AS INT) FROM TBLSATIRSBASLIK WHERE "
                   "ISNUMERIC(OZELKOD5) = 1 AND CONVERT(varchar, TARIH, 104) = CONVERT(varchar, GETDATE(), 104)  UNION "
                   "ALL  Select SIRANO FROM TBLPBSROLVABASLIK WHERE CONVERT(varchar, TARIH, 104) = CONVERT(varchar, "
                   "GETDATE(), 104)  ) AS A"),
               1)
        .toInt();
}

// --- document keys

int TkvKorvaneDataMod::YeniKartNo(const QString &keyColumn, const QString &reservationTable, int modul,
                                  const QString &headerTable)
{
    const QString key = SqlLiteral::identifier(keyColumn);
    const QString reserved = SqlLiteral::identifier(reservationTable);
    const QString header = SqlLiteral::identifier(headerTable);
    // A query of its own leaves any result open in tempQ undisturbed.
    const std::unique_ptr<TkvQuery> q = CreateQ();
    // K1 is the highest key reserved for this module, K2 the highest in the header table. The
    // filter on MODULID matters because modules number separately and share one reservation table.
    openQ(QStringLiteral("Select  (Select Coalesce(MAX(") + key + QStringLiteral("), 0) From ") + reserved
              + QStringLiteral(" WHERE MODULID = ") + integer(modul) + QStringLiteral(") AS K1,  ")
              + QStringLiteral(" (Select Coalesce(MAX(") + key + QStringLiteral("), 0) From ") + header
              + QStringLiteral(") AS K2"),
          q.get());
    qint64 k1 = 0, k2 = 0;
    if (q->RecordCount() > 0) {
        k1 = q->Result.value(0, QStringLiteral("K1")).toLongLong();
        k2 = q->Result.value(0, QStringLiteral("K2")).toLongLong();
    }
    closeQ(q.get());
    // K1 of 120 and K2 of 118 give 121; when both tables are empty the first key is 1. Nothing is
    // written here, so the key is held only once reserveKartNo has run.
    return int(std::max(k1, k2) + 1);
}

// Catches KvError and its subclasses and nothing else, so other exceptions still reach the caller.
// The log line consists of the caller's description and the error message.
void TkvKorvaneDataMod::runLogged(const QString &sql, const QString &what)
{
    // A reservation that cannot be written or removed does not stop the
    // import: later keys of the module step over a row that stays.
    try {
        const std::unique_ptr<TkvQuery> q = CreateQ();
        ExecQuery(sql, false, q.get());
    } catch (const KvError &e) {
        addLog(what + QStringLiteral(": ") + e.message());
    }
}

// Gives no sign of failure to its caller: if the row cannot be written, the import goes on with
// the key it has.
void TkvKorvaneDataMod::reserveKartNo(const QString &keyColumn, const QString &modulColumn, int modul, int key,
                                      const QString &table)
{
    SqlInsert insert(KorvaneTables::table(table), AllEditions);
    insert.add(keyColumn, integer(key)).add(modulColumn, integer(modul));
    runLogged(insert.text(reservationLayout()),
              QStringLiteral("IDRESERV kaydı yazılamadı (modül %1, anahtar %2)").arg(modul).arg(key));
}

// Matches key and module together, because two modules can hold the same key number at once:
// releasing 121 of module 12 must leave 121 of module 13 in place.
void TkvKorvaneDataMod::releaseKartNo(const QString &keyColumn, const QString &modulColumn, int modul, int key,
                                      const QString &table)
{
    runLogged(QStringLiteral("DELETE FROM ") + SqlLiteral::identifier(table) + QStringLiteral(" WHERE ")
                  + SqlLiteral::identifier(keyColumn) + QStringLiteral(" = ") + integer(key) + QStringLiteral(" AND ")
                  + SqlLiteral::identifier(modulColumn) + QStringLiteral(" = ") + integer(modul),
              QStringLiteral("IDRESERV kaydı silinemedi (modül %1, anahtar %2)").arg(modul).arg(key));
}

// The key is worked out in the initializer list and its row written in the body. If YeniKartNo
// throws, the object never exists, its destructor does not run, and there is no row to remove.
TkvKorvaneDataMod::Reservation::Reservation(TkvKorvaneDataMod &dm, int modul, const QString &headerTable)
    : FDm(dm), FModul(modul), FKey(dm.YeniKartNo(kKartNo, kIdReserv, modul, headerTable))
{
    FDm.reserveKartNo(kKartNo, kModulId, FModul, FKey, kIdReserv);
}

// Runs on normal return and on an exception alike. The delete goes through runLogged because a
// KvError leaving a destructor would end the program. The object should live until the document's
// header row is written, since from then on the header table itself keeps later keys above this
// one. The data module must outlive it.
TkvKorvaneDataMod::Reservation::~Reservation()
{
    FDm.releaseKartNo(kKartNo, kModulId, FModul, FKey, kIdReserv);
}

// --- the ERP-side duplicate lookup

bool TkvKorvaneDataMod::checkKVBelgeExist(int modul, int, int Cari, TDateTime Tarih, double, const QString &)
{
    // Staff member, total and document number are ignored: a document counts as present when the
    // same customer has a row, not marked deleted, with the same save time.
    const QString table = KorvaneModules::headerTable(modul, KorvaneUse::Duplicate);
    // Style 120 compares to the second: the time is written with its seconds,
    // so that a document sent again is found whatever second it was saved in.
    const QDateTime t = ImportSql::checkedDateTime(Tarih, QStringLiteral("KAYITTARIHI"));
    // SET DATEFORMAT stands first because it governs how the server reads a date string in the
    // assignment to @T. Converting both sides to style 120 cuts fractions of a second, so a stored
    // 14:05:09.330 equals a sent 14:05:09. A NULL in DELETED counts as not deleted.
    return GetDBValue(QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = ") + SqlLiteral::dateTime(t)
                          + QStringLiteral(" SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ")
                          + QStringLiteral(" COALESCE(DELETED, 0) = 0 AND ") + QStringLiteral(" CARIID = ")
                          + integer(Cari) + QStringLiteral(" AND ")
                          + QStringLiteral(" CONVERT(VARCHAR, KAYITTARIHI, 120) = CONVERT(VARCHAR, @T, 120)"),
                      0)
               .toLongLong()
           > 0;
}
