#pragma once
// The VEGA tables the connector writes, transcribed once: every INSERT of
// the connector is built on them and the structural check of the tests
// reads them too. Names are without the firm ("F0001") and period ("D0001")
// prefixes that the connector puts in front of them.
#include "ColumnCatalogue.h"

namespace VegaTables {
const ColumnCatalogue &catalogue();
const CatalogueTable &table(const QString &name);
// The document kinds of the invoice import, the transfer's headers and
// lines, and the open-order lists all share their layouts.
inline const char *const kBelgeInfixes[] = {"ALFAT", "SATFAT", "ALIRS", "SATIRS", "ALSIP", "VERSIP", "STKCIK"};
} // namespace VegaTables
