#pragma once
// The SQL texts of the Mikro side of the e-invoice work: the documents to
// send and the queries one outgoing e-invoice is built from, the integrator
// log, the existence test of an incoming document, and the matching of an
// incoming e-invoice's customer, products and units to the ERP.
//
// The caller names the tables of an incoming e-invoice; those names are
// checked identifiers and always written in brackets. Customers are matched
// to their mapping id through the key the mapping table holds (Keys); a
// product's id is its PLU number, as in the exports and imports.
#include "MikroSql.h"
#include "ContractTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace MikroEFatura {

// The TBLEFATURALOG module of an outgoing document ("SATIS" or a return).
int outgoingModul(TFaturaTip FT, const QString &Tip);

QString listSql(const MikroSql::Keys &keys, const QDate &T1, const QDate &T2);

// The queries of one outgoing invoice, `kartNo` being its cha_RECno.
QString saticiSql();
QString baslikSql(const MikroSql::Keys &keys, qint64 kartNo);
QString detaySql(const MikroSql::Keys &keys, qint64 kartNo);
QString kdvSql(const MikroSql::Keys &keys, qint64 kartNo);
QString cariSql(const MikroSql::Keys &keys, qint64 cariId);

QString logOidSql(int modul, qint64 kartNo, const QString &guid, const QString &oid);
QString logIncomingSql(int modul, const QString &ettn);

QString existsSql(int modul, const QString &belgeNo);

// The caller's fallback product codes by VAT rate.
struct FallbackStok {
    int rate;
    QString code;
};
// The matching statements of updateEFatura, in the order they run.
QStringList matchSql(const MikroSql::Keys &keys, bool isSatis, const QString &TN, const QString &DN,
                     const QString &FNC, const QList<FallbackStok> &plain, const QList<FallbackStok> &tevkifat);
// The one script that replaces the product matches of the codes in TN.
QString saveStokSql(const QString &TN);
QString emptyCountSql(const QString &MN, const QString &DN);
QString hesapPlaniSql();

} // namespace MikroEFatura
