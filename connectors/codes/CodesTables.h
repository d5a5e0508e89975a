#pragma once
// The Codes tables the connector writes, transcribed once for both editions
// of the Codes schema (market and standard): every INSERT of the connector
// is built on them, and the structural check of the tests reads them too.
#include "ColumnCatalogue.h"

namespace CodesTables {
const ColumnCatalogue &catalogue();
// The edition of a firm database.
Editions edition(bool market);
const CatalogueTable &table(const char *name);
} // namespace CodesTables
