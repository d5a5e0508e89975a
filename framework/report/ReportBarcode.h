#pragma once
// EAN-8 and EAN-13 symbols: the digits with their check digit and the bars,
// as the modules of the symbol from the start guard to the end guard.
#include "ReportModel.h"

#include <QString>

struct EanSymbol {
    QString Digits;  // 8 or 13 digits, check digit included
    QString Modules; // '1' bar, '0' space: 67 or 95 modules
    QString Guards;  // '1' where the module belongs to a guard (drawn longer)
};

// Digits without the check digit get it appended (the utilities' routine);
// with it, it must be right. Throws KvReportError for any other text.
EanSymbol reportEanSymbol(ReportBarcodeType type, const QString &value);
