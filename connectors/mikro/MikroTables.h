#pragma once
// The Mikro tables the imports write, transcribed once with the layouts they
// differ in: "old" (the databases before version 16, keyed by RECno), "m16"
// (version 16, keyed by GUIDs) and "m17" (version 17, the version-16 columns
// and its own). Every INSERT of the imports is built on them.
#include "ColumnCatalogue.h"

namespace MikroTables {
const ColumnCatalogue &catalogue();
const CatalogueTable &table(const QString &name);
// The layout of a database: m17 when MIKRO17 is set, m16 when MIKRO16 is,
// old otherwise.
Editions edition(bool mikro16, bool mikro17);
} // namespace MikroTables
