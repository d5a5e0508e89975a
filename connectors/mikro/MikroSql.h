#pragma once
// The SQL texts of the Mikro connection, id mapping, exports and lists.
//
// Mikro keys its records by codes and, from version 16 on, by GUIDs; the
// handhelds and the office work with integers. Each kind of record has one
// mapping table (ID, DATA) in the firm database, and DATA holds ONE key of the
// ERP record, chosen here for every statement that fills or reads that table:
// the GUID in the version 16/17 databases, the code in the older ones. The
// product id is Mikro's own integer, sto_plu_no, everywhere.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace MikroSql {

enum class Kind { Cari, SatisPersoneli, Personel, Depo, Stok, Kasa, Banka };

class Keys {
public:
    explicit Keys(bool guid) : FGuid(guid) {}
    bool guid() const { return FGuid; }
    // The mapping table of a kind: "TBLKVCARIDATA", ...
    static QString table(Kind kind);
    // The ERP table of a kind: "CARI_HESAPLAR", ...
    static QString erpTable(Kind kind);
    // The column of the ERP table that DATA holds.
    QString column(Kind kind) const;
    // "<mapping alias>.DATA = <erp alias>.<key column>".
    QString join(Kind kind, const QString &mapAlias, const QString &erpAlias) const;
    // The statement that gives every ERP record not yet mapped its id:
    // "INSERT INTO TBLKVCARIDATA(DATA) Select <key> from CARI_HESAPLAR Where
    // <key> not in(SELECT DATA FROM TBLKVCARIDATA)". Rows are only ever added.
    QString fill(Kind kind) const;
    // "(SELECT DATA FROM <mapping table> WHERE ID = <id>)": the ERP key of an id.
    static QString keyOf(Kind kind, qint64 id);

private:
    bool FGuid;
};

// The four unit rows of KVBIRIMVIEW; unit N of product P has the id (P-1)*4+N.
QString birimViewSql();
QString birimViewExistsSql();

QString stokSql(int pageSize, const QString &afterKey);
QString birimSql(const QString &afterKey);
QString cariSql(const Keys &keys, int pageSize, const QString &afterKey);
QString depoSql(const Keys &keys);
QString personelSql(const Keys &keys);
QString bankaSql(const Keys &keys);
QString kasaSql(const Keys &keys);
// The stock on hand of the last twenty years up to the end of `today`'s year.
QString envanterSql(const Keys &keys, const QDate &today);
QString ekstreSql(const Keys &keys, int cariId);
QString startSendSql();

QString selectCariSql(const Keys &keys, const QString &EID, bool isNot);
QString readCariSql(const Keys &keys, const QString &EID);
QString readStokSql(bool mikro14or15);
QString selectPersonelSql(const Keys &keys);
QString selectDepoSql(const Keys &keys);
QString selectKasaSql(const Keys &keys);
QString talepBaslikSql(const Keys &keys);
QString talepDetaySql();
QString ziyaretSql(const Keys &keys);
QString gpsDataSql(const Keys &keys);
QString logDataSql(const Keys &keys);

// The ERP duplicate lookup of a document of module `modul`: the count of
// account movements of that kind of the customer with mapping id `cariId`,
// created in the minute of `kayitTarihi` and, for invoices and waybills,
// numbered `belgeNo` (as far as the 17 characters the imports write).
QString belgeExistsSql(const Keys &keys, int modul, int cariId, const QDateTime &kayitTarihi, const QString &belgeNo);

} // namespace MikroSql
