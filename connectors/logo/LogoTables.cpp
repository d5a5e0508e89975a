#include "LogoTables.h"

namespace {
// One table a line (a wide table goes on after a trailing comma); a column
// that only the newer layout has is marked [current]: the older layout
// (LOGOGO2) leaves it out. Every table has LOGICALREF, which only the older
// layout writes (the newer one lets LOGO draw the key). Written per firm or
// per period as LogoNames says.
const char16_t kTables[] = uR"(
# Units and unit sets that the barcode check creates (firm tables).
UNITSETL: LOGICALREF, CODE, NAME, UNITSETREF, LINENR, MAINUNIT, CONVFACT1, CONVFACT2, WIDTH, LENGTH, HEIGHT,
    AREA, VOLUME_, WEIGHT, WIDTHREF, LENGTHREF, HEIGHTREF, AREAREF, VOLUMEREF, WEIGHTREF, DIVUNIT
UNITSETF: LOGICALREF, CODE, NAME, CARDTYPE, SPECITEM, SPECODE, CYPHCODE, CAPIBLOCK_CREATEDBY,
    CAPIBLOCK_CREADEDDATE, CAPIBLOCK_CREATEDHOUR, CAPIBLOCK_CREATEDMIN, CAPIBLOCK_CREATEDSEC,
    CAPIBLOCK_MODIFIEDBY, CAPIBLOCK_MODIFIEDDATE, CAPIBLOCK_MODIFIEDHOUR, CAPIBLOCK_MODIFIEDMIN,
    CAPIBLOCK_MODIFIEDSEC, SITEID, RECSTATUS, ORGLOGICREF, WFSTATUS

)";
} // namespace

namespace LogoTables {

const ColumnCatalogue &catalogue()
{
    static const ColumnCatalogue c =
        ColumnCatalogue::parse(QString::fromUtf16(kTables), {QStringLiteral("current"), QStringLiteral("go2")});
    return c;
}

Editions edition(bool olderLayout)
{
    return catalogue().edition(olderLayout ? QStringLiteral("go2") : QStringLiteral("current"));
}

const CatalogueTable &table(const QString &name)
{
    return catalogue().table(name);
}

} // namespace LogoTables
