#pragma once
// The module numbers that identify document kinds in the duplicate log, and
// the names of the handhelds' own module numbers in the activity log.
#include "ContractTypes.h"
#include "ServerDialect.h"

#include <QString>

namespace KVModul {
inline constexpr int CariIslem = 1;         // a collection document of the handheld
inline constexpr int Tahsilat = 9;          // collection (FTahsilatModulID)
inline constexpr int SatisFatura = 12;      // sales invoice (FSatisModulID)
inline constexpr int AlisFatura = 13;       // purchase invoice
inline constexpr int SatisIade = 14;        // sales return
inline constexpr int AlisIade = 15;         // purchase return
inline constexpr int DepoHareket = 18;      // warehouse transfer
inline constexpr int GelenHavale = 39;      // incoming bank transfer
inline constexpr int AlinanSiparis = 43;    // order received (FSiparisModulID)
inline constexpr int VerilenSiparis = 44;   // order given
inline constexpr int SatisIrsaliye = 72;    // sales waybill
inline constexpr int AlisIrsaliye = 73;     // purchase waybill
inline constexpr int LOG = 9997;            // activity log entry
inline constexpr int GPS = 9998;            // GPS point
inline constexpr int Ziyaret = 9999;        // customer visit
} // namespace KVModul

// The module under which an incoming e-document of a kind is logged in the
// e-document log: an invoice's, return's or waybill's module above, 998 an
// income and 999 an expense document; 0 for any other kind.
int IncomingEDocumentModul(TFaturaTip tip);

// The name of a handheld module number (TLOGRec.MODUL) as the log lists show
// it: 1 "SATIŞ" … 14 "MÜŞTERİ ZİYARETİ", 998 and 999 the day's kilometres,
// anything else "BİLİNMİYOR".
QString HandheldModulAdi(int modul);

// The same names as a CASE over a column of handheld module numbers, for the
// log lists: "CASE Z.MODUL WHEN 1 THEN N'SATIŞ' … ELSE N'BİLİNMİYOR' END".
QString HandheldModulCaseSql(SqlDialect dialect, const QString &column);
