/*
 * Builds two parallel lists from one table of column pairs, so the name at any index in the
 * targets is stored from the name at the same index in the sources.
 */
#include "EFaturaStok.h"

void EFaturaStokColumns(QStringList &targets, QStringList &sources)
{
    // Each pair is the stored column first, then the line-table column. The names often differ in
    // word order, as TEVKIFATGIRISKODU is read from GIRISTEVKIFATKODU, so neither can be derived
    // from the other.
    static const char *const pairs[][2] = {
        {"KARTNO", "STOKID"},
        {"CINSI", "KODU"},
        {"GIRISKDVKODU", "GIRISKDVKODU"},
        {"CIKISKDVKODU", "CIKISKDVKODU"},
        {"GIRISKODU", "GIRISKODU"},
        {"CIKISKODU", "CIKISKODU"},
        {"TEVKIFATGIRISKDVKODU", "GIRISTEVKIFATKDVKODU"},
        {"TEVKIFATCIKISKDVKODU", "CIKISTEVKIFATKDVKODU"},
        {"TEVKIFATGIRISKODU", "GIRISTEVKIFATKODU"},
        {"TEVKIFATCIKISKODU", "CIKISTEVKIFATKODU"},
        {"GIRISIADEKDVKODU", "GIRISIADEKDVKODU"},
        {"CIKISIADEKDVKODU", "CIKISIADEKDVKODU"},
        {"GIRISIADEKODU", "GIRISIADEKODU"},
        {"CIKISIADEKODU", "CIKISIADEKODU"},
        {"TEVKIFATGIRISIADEKDVKODU", "GIRISIADETEVKIFATKDVKODU"},
        {"TEVKIFATCIKISIADEKDVKODU", "CIKISIADETEVKIFATKDVKODU"},
        {"TEVKIFATGIRISIADEKODU", "GIRISIADETEVKIFATKODU"},
        {"TEVKIFATCIKISIADEKODU", "CIKISIADETEVKIFATKODU"},
    };
    // Whatever the caller's lists held is dropped; leftovers in one list would shift its names
    // against the other's.
    targets.clear();
    sources.clear();
    for (const auto &p : pairs) {
        targets << QLatin1String(p[0]);
        sources << QLatin1String(p[1]);
    }
}
