#pragma once
// The Korvane tables the connector writes, transcribed once: every INSERT of
// the connector is built on them (SqlInsert), and the structural check of the
// tests reads them with the schema fixture. Korvane has one layout, so the
// catalogue names no editions.
#include "ColumnCatalogue.h"

namespace KorvaneTables {
const ColumnCatalogue &catalogue();
// KvError when the catalogue has no such table.
const CatalogueTable &table(const QString &name);
} // namespace KorvaneTables
