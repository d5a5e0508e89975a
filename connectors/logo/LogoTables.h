#pragma once
// The LOGO tables the connector writes, transcribed once with their columns
// for both table layouts (the current one and the older one of LOGOGO2):
// every INSERT of the LOGO connector is built on them (LogoNames::insert),
// and the structural check of the tests reads them too. The names are bare
// ("INVOICE"); LogoNames puts the firm and period numbers in front.
#include "ColumnCatalogue.h"

namespace LogoTables {
const ColumnCatalogue &catalogue();
// The edition of a layout: the older one (LOGOGO2) or the current one.
Editions edition(bool olderLayout);
const CatalogueTable &table(const QString &name);
} // namespace LogoTables
