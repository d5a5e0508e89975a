#pragma once
// The module table of the Korvane ERP: the module number (MODULID) that tells
// its document kinds apart, and the tables each kind lives in. Every
// Korvane operation that chooses a table by module or by handheld kind asks
// here, and a module or kind without a table is refused before any SQL is
// built.
#include "ContractTypes.h"

#include <QString>

// What an operation uses the module table for; each knows only some modules.
enum class KorvaneUse {
    BelgeNo,   // YeniBelgeNo: the document-number series
    SonBelge,  // SonBelgeKartNo: the newest document with an amount
    Duplicate, // checkKVBelgeExist and EFaturaExists: the ERP-side duplicate lookup
};

struct KorvaneDocument {
    int modul = 0;
    QString infix; // TBL<infix>BASLIK and TBL<infix>HAREKET
    QString baslik() const { return QStringLiteral("TBL") + infix + QStringLiteral("BASLIK"); }
    QString hareket() const { return QStringLiteral("TBL") + infix + QStringLiteral("HAREKET"); }
};

namespace KorvaneModules {
// The header table of a module's documents ("TBLCARIGIRIS" for collections,
// "TBLBANKAGELENHAVALE" for incoming bank transfers, TBL<infix>BASLIK for the
// others); KvError when the module has none.
QString headerTable(int modul);
// The same for an operation: KvError naming the operation when it does not
// know the module.
QString headerTable(int modul, KorvaneUse use);
bool knows(int modul, KorvaneUse use);
// The document of a handheld invoice, waybill, order or stock-issue kind (0
// to 8); kinds 9 to 12 (income, expense, return waybills) have no table in
// Korvane and raise KvError.
KorvaneDocument fatura(TFaturaTip tip);
// Transfers (18), acceptances (70) and stock movements (110).
KorvaneDocument depoHareket(TDepoHareketTip tip);
} // namespace KorvaneModules
