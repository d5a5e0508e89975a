// The duplicate log TBLKVONLINEDATA: one row per imported handheld document,
// asked before a document is imported again, and the end-of-day comparison
// that tells the handheld which of its documents the ERP does not hold.
#include "ImportScript.h"
#include "IncomingRecords.h"
#include "KvError.h"
#include "kvUniDM.h"

namespace {
// Amounts are compared as the DECIMAL(18,4) column holds them: written and
// compared with exactly four decimals, so the same amount always meets itself.
QString amount(double Tutar)
{
    return SqlLiteral::number(Tutar, 4);
}
} // namespace

QString TkvUniversalDataMod::checkKVDataSQL(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                                            bool, const QString &)
{
    const QString prefix = SqlLiteral::identifierPart(GetTablePrefix(false, true));
    const SqlDialect d = dialect();
    const QDateTime t = ImportSql::checkedDateTime(Tarih, QStringLiteral("TARIH"));
    const QString keys = QStringLiteral(" MODUL = ") + SqlLiteral::integer(modul) + QStringLiteral(" AND ")
                         + QStringLiteral(" PERSONEL = ") + SqlLiteral::integer(personel) + QStringLiteral(" AND ")
                         + QStringLiteral(" CARIID = ") + SqlLiteral::integer(Cari) + QStringLiteral(" AND ");
    if (d == SqlDialect::MSSQL) {
        // Style 100 compares to the minute: a copy sent again within the same
        // minute is the same document.
        return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = ")
               + ImportSql::dateTime(d, t, QStringLiteral("dd.mm.yyyy hh:nn")) + QStringLiteral(" Select Count(*) from ")
               + prefix + QStringLiteral("TBLKVONLINEDATA WHERE ") + keys
               + QStringLiteral(" CONVERT(VARCHAR, TARIH, 100) = CONVERT(VARCHAR, @T, 100) AND ")
               + QStringLiteral(" TUTAR = ") + amount(Tutar);
    }
    // The same one-minute window on the other servers, as a range of the
    // server's own literals.
    const QDateTime minute = ImportSql::toMinute(t);
    return QStringLiteral("Select Count(*) from ") + prefix + QStringLiteral("TBLKVONLINEDATA WHERE ") + keys
           + QStringLiteral(" TARIH >= ") + SqlLiteral::dateTime(d, minute) + QStringLiteral(" AND ")
           + QStringLiteral(" TARIH < ") + SqlLiteral::dateTime(d, minute.addSecs(60)) + QStringLiteral(" AND ")
           + QStringLiteral(" TUTAR = ") + amount(Tutar);
}

bool TkvUniversalDataMod::checkKVDataExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                                           const QString &BelgeNo, bool useSQLServer, const QString &uDateFormat,
                                           bool checkFromKVData)
{
    if (!checkFromKVData)
        return checkKVBelgeExist(modul, personel, Cari, Tarih, Tutar, BelgeNo);
    const QVariant count =
        GetDBValue(checkKVDataSQL(modul, personel, Cari, Tarih, Tutar, useSQLServer, uDateFormat), 0);
    return count.toLongLong() > 0;
}

QString TkvUniversalDataMod::saveKVDataSQL(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                                           int FIstiyor, bool, const QString &uDateFormat)
{
    const QString prefix = SqlLiteral::identifierPart(GetTablePrefix(false, true));
    const SqlDialect d = dialect();
    const QDateTime t = ImportSql::checkedDateTime(Tarih, QStringLiteral("TARIH"));
    const QString insert = u' '
                           + SqlInsert(prefix + QStringLiteral("TBLKVONLINEDATA"))
                                 .add(QStringLiteral("MODUL"), SqlLiteral::integer(modul))
                                 .add(QStringLiteral("PERSONEL"), SqlLiteral::integer(personel))
                                 .add(QStringLiteral("CARIID"), SqlLiteral::integer(Cari))
                                 .add(QStringLiteral("TARIH"), ImportSql::dateTime(d, t, uDateFormat))
                                 .add(QStringLiteral("TUTAR"), amount(Tutar))
                                 .add(QStringLiteral("ISTIYOR"), SqlLiteral::integer(FIstiyor))
                                 .text(ImportSql::compactLayout(InsertLayout::Form::Values));
    // The key is the table's identity column on every server the extra
    // tables are created on.
    return d == SqlDialect::MSSQL ? QStringLiteral("SET DATEFORMAT DMY ") + insert : insert;
}

void TkvUniversalDataMod::saveKVData(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, int FIstiyor,
                                     bool useSQLServer, const QString &uDateFormat)
{
    ExecQuery(saveKVDataSQL(modul, personel, Cari, Tarih, Tutar, FIstiyor, useSQLServer, uDateFormat), false,
              nullptr);
}

QString TkvUniversalDataMod::gunSonuSQL()
{
    return QStringLiteral("SELECT * FROM TBLGUNSONU");
}

void TkvUniversalDataMod::saveGunSonu()
{
    const ServerDialect &d = ServerDialect::of(dialect());
    ExecQuery(QStringLiteral("INSERT INTO TBLGUNSONU(TARIH) SELECT ") + d.localNow() + d.selectTail(), false, nullptr);
}

void TkvUniversalDataMod::createGunSonu(int P, TStream &I, TStream &O)
{
    constexpr qint64 size = sizeof(TGunSonuRec);
    if (I.Size() < size)
        return;
    I.SetPosition(0);
    // Whole records only: bytes after the last whole one are not a document.
    while (I.Remaining() >= size) {
        const TGunSonuRec rec = I.ReadRecord<TGunSonuRec>();
        if (!checkKVDataExist(GunSOnuToModul(rec.documentKind), P, rec.CARIID, rec.TARIH, rec.TUTAR, QString(), true,
                              QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz"), false))
            O.WriteRecord(rec);
    }
}
