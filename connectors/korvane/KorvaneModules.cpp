/*
 * Turns a module number or a handheld document kind into the Korvane table that holds the
 * documents. Lookups by number scan one constant table, and the row found is made into a table
 * name or tested for one operation. Lookups by handheld kind use switches of their own and never
 * read that table, so a new kind has to be entered in both places with the same number and infix.
 * Nothing here keeps state; what cannot be matched ends in a KvError or, for knows(), in false.
 */
#include "KorvaneModules.h"

#include "KvError.h"

namespace {
struct Module {
    int modul;
    // Not read when header is set, as for modules 9 and 39.
    const char *infix;
    const char *header; // when not TBL<infix>BASLIK
    // One flag per KorvaneUse. Module 72 answers SonBelge and Duplicate but not BelgeNo; 39 and
    // 111 answer none, yet headerTable(modul) still names their tables.
    bool belgeNo, sonBelge, duplicate;
};

// Acceptances and stock movements are looked up in their own tables, not in
// the transfers' one.
const Module kModules[] = {
    {9, "CARIGIRIS", "TBLCARIGIRIS", true, true, true},
    {12, "SATFAT", nullptr, true, true, true},
    {13, "ALFAT", nullptr, true, true, true},
    {14, "SATFATIADE", nullptr, true, true, true},
    {15, "ALFATIADE", nullptr, true, true, true},
    {18, "DEPOHAREKET", nullptr, false, false, true},
    {39, "BANKAGELENHAVALE", "TBLBANKAGELENHAVALE", false, false, false},
    {43, "ALSIP", nullptr, false, false, true},
    {44, "VERSIP", nullptr, false, false, true},
    {70, "DEPOKABUL", nullptr, false, false, true},
    {72, "SATIRS", nullptr, false, true, true},
    {73, "ALIRS", nullptr, false, false, true},
    {110, "STOKHAREKET", nullptr, false, false, true},
    {111, "ALIRSIADE", nullptr, false, false, false},
};

// Returns a pointer into the constant array, or null for an unknown number, which callers must
// test.
const Module *find(int modul)
{
    for (const Module &m : kModules)
        if (m.modul == modul)
            return &m;
    return nullptr;
}

// Module 12 gives TBLSATFATBASLIK, while module 9 gives its header as it stands.
QString header(const Module &m)
{
    return m.header ? QLatin1String(m.header)
                    : QStringLiteral("TBL") + QLatin1String(m.infix) + QStringLiteral("BASLIK");
}

const char *useName(KorvaneUse use)
{
    switch (use) {
    case KorvaneUse::BelgeNo: return "YeniBelgeNo";
    case KorvaneUse::SonBelge: return "SonBelgeKartNo";
    case KorvaneUse::Duplicate: return "checkKVBelgeExist";
    }
    return "";
}
} // namespace

namespace KorvaneModules {

bool knows(int modul, KorvaneUse use)
{
    const Module *m = find(modul);
    if (!m)
        return false;
    switch (use) {
    case KorvaneUse::BelgeNo: return m->belgeNo;
    case KorvaneUse::SonBelge: return m->sonBelge;
    case KorvaneUse::Duplicate: return m->duplicate;
    }
    return false;
}

QString headerTable(int modul)
{
    const Module *m = find(modul);
    if (!m)
        throw KvError(QStringLiteral("Korvane'de %1 numaralı modülün belge tablosu yok.").arg(modul));
    return header(*m);
}

QString headerTable(int modul, KorvaneUse use)
{
    if (!knows(modul, use))
        throw KvError(QStringLiteral("%1: Korvane'de %2 numaralı modül bilinmiyor.")
                          .arg(QLatin1String(useName(use)))
                          .arg(modul));
    // The dereference relies on the check above: knows() is true only when find() returned a row.
    return header(*find(modul));
}

KorvaneDocument fatura(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return {13, QStringLiteral("ALFAT")};
    case ftSatis: return {12, QStringLiteral("SATFAT")};
    case ftAlisIade: return {15, QStringLiteral("ALFATIADE")};
    case ftSatisIade: return {14, QStringLiteral("SATFATIADE")};
    case ftAlisIrsaliye: return {73, QStringLiteral("ALIRS")};
    case ftSatisIrsaliye: return {72, QStringLiteral("SATIRS")};
    case ftAlinanSiparis: return {43, QStringLiteral("ALSIP")};
    case ftVerilenSiparis: return {44, QStringLiteral("VERSIP")};
    // Shares module 12 with ftSatis, so the number alone does not tell the two apart.
    case ftStokCikis: return {12, QStringLiteral("SATFAT")};
    default: break;
    }
    throw KvError(QStringLiteral("Korvane'de bu belge türünün karşılığı yok (tür %1); belge aktarılmadı.")
                      .arg(int(tip)));
}

KorvaneDocument depoHareket(TDepoHareketTip tip)
{
    switch (tip) {
    case dhtDepoHareket: return {18, QStringLiteral("DEPOHAREKET")};
    case dhtDepoKabul: return {70, QStringLiteral("DEPOKABUL")};
    case dhtStokHareket: return {110, QStringLiteral("STOKHAREKET")};
    }
    throw KvError(QStringLiteral("Korvane'de bu depo hareketi türünün karşılığı yok (tür %1).").arg(int(tip)));
}

} // namespace KorvaneModules
