// Every record's size against the sizes the handhelds expect, and every
// layout table covering its record without a hole or an overlap.
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "OutgoingRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Compares hand-written byte counts with the record structs and with the field tables that
// describe them. layoutCase() pairs sizeof(R) with its expected number and its table, allRecords()
// keeps the pairs in one list, and the first two tests walk that list. The last test compares a
// few table offsets with offsetof. The expected numbers are literals, so a struct that changes
// size fails here until its number is changed too.
struct LayoutCase {
    std::string name;
    std::size_t actual;
    std::size_t expected;
    // A view, not a copy: the table behind it must live as long as the static list in
    // allRecords().
    std::span<const TRecordField> fields;
};

template <HandheldRecord R>
LayoutCase layoutCase(std::size_t expected)
{
    return {TRecordLayout<R>::name, sizeof(R), expected, RecordFields<R>()};
}

// Built on the first call and shared by the tests. A record added here also changes the count the
// first test asserts.
const std::vector<LayoutCase> &allRecords()
{
    static const std::vector<LayoutCase> cases = {
        // outgoing master data
        layoutCase<TStartSendRec>(80),
        layoutCase<TCariRec>(4240),
        layoutCase<TStokRec>(1664),
        layoutCase<TBirimRec>(496),
        layoutCase<TDepoRec>(1048),
        layoutCase<TPersonelRec>(27648),
        layoutCase<TBankaRec>(9248),
        layoutCase<TCariSubeRec>(1048),
        layoutCase<TBayrakKodRec>(516),
        layoutCase<TKasaRec>(1040),
        layoutCase<TVISAKartRec>(1560),
        layoutCase<TEkstreRec>(536),
        layoutCase<TEnvanterRec>(16),
        layoutCase<TOdemeKomisyonRec>(152),
        layoutCase<TUrunKisitlamaRec>(144),
        layoutCase<TStokMiktarRec>(16),
        layoutCase<TGunSonuRec>(32),
        // incoming documents
        layoutCase<TFaturaBaslikRec>(7008),
        layoutCase<TFaturaSatirRec>(4536),
        layoutCase<TDepoHareketBaslikRec>(4272),
        layoutCase<TDepoHareketSatirRec>(3856),
        layoutCase<TCariIslemBaslikRec>(4184),
        layoutCase<TCariIslemSatirRec>(1080),
        layoutCase<TCekRec>(4176),
        layoutCase<TSenetRec>(5704),
        layoutCase<TVisaTahsilatRec>(3128),
        layoutCase<TSayimRec>(528),
        layoutCase<TTalepBaslikRec>(16),
        layoutCase<TZiyaretRec>(528),
        layoutCase<TGPSDataRec>(544),
        layoutCase<TLOGRec>(56),
        layoutCase<TFaturaOdemeKomisyonRec>(168),
        layoutCase<TAracYuklemeBaslikRec>(1168),
        layoutCase<TAracYuklemeSatirRec>(16),
        // connector-specific
        layoutCase<TRenkDesenRec>(264),
        layoutCase<TDovizRec>(280),
        layoutCase<TBorcVadesiRec>(24),
        layoutCase<TDetayEkstreRec>(1584),
        layoutCase<TFaturaDetayRec>(1728),
        layoutCase<TMuadilKodRec>(148),
        layoutCase<TStokHareketTanimRec>(140),
        layoutCase<TVadesiGecenFaturaRec>(312),
        layoutCase<TStokSatisFiyatRec>(160),
        layoutCase<TGelenHavaleRec>(544),
        layoutCase<TYeniCariRec>(1820),
        layoutCase<TYeniStokRec>(1448),
        layoutCase<TYeniStokLocalRec>(936),
        layoutCase<TStokFiyatDegistirRec>(64),
        layoutCase<TKasaIslemRec>(160),
    };
    return cases;
}

std::size_t fieldBytes(TRecordFieldKind kind)
{
    // Text kinds are fixed arrays of two-byte units: 512 bytes hold 256 units, 130 hold 65. With
    // no default label, a compiler that warns about unhandled enumerators can point out a new
    // kind.
    switch (kind) {
    case TRecordFieldKind::Int32:
    case TRecordFieldKind::Single:
        return 4;
    case TRecordFieldKind::Double:
    case TRecordFieldKind::DateTime:
        return 8;
    case TRecordFieldKind::Bool:
        return 1;
    case TRecordFieldKind::Wide:
        return 512;
    case TRecordFieldKind::Short:
        return 130;
    case TRecordFieldKind::Gap:
        return 0; // any
    }
    return 0;
}
} // namespace

TEST(RecordLayout, EveryRecordHasTheSizeTheHandheldsRead)
{
    // 17 outgoing, 17 incoming and 15 connector records. Without this count, a line dropped from
    // the list would simply go untested.
    ASSERT_EQ(allRecords().size(), 49u);
    for (const LayoutCase &c : allRecords())
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(RecordLayout, FieldsCoverEachRecordInOrderWithoutHoles)
{
    for (const LayoutCase &c : allRecords()) {
        std::size_t next = 0;
        for (const TRecordField &f : c.fields) {
            // A larger offset than the previous end is a hole, a smaller one an overlap. Padding
            // therefore needs a Gap entry of its own, whose size is not compared with a fixed one.
            EXPECT_EQ(f.offset, next) << c.name << "." << f.name;
            if (f.kind != TRecordFieldKind::Gap) {
                EXPECT_EQ(f.size, fieldBytes(f.kind)) << c.name << "." << f.name;
            }
            // Doubles sit on 8-byte and integers on 4-byte boundaries.
            if (f.kind == TRecordFieldKind::Double || f.kind == TRecordFieldKind::DateTime) {
                EXPECT_EQ(f.offset % 8, 0u) << c.name << "." << f.name;
            }
            if (f.kind == TRecordFieldKind::Int32 || f.kind == TRecordFieldKind::Single) {
                EXPECT_EQ(f.offset % 4, 0u) << c.name << "." << f.name;
            }
            // Continues from the table's own offset, so one misplaced field is not reported again
            // for those after it.
            next = f.offset + f.size;
        }
        // Catches bytes missing at the end: KDVDAHIL in TYeniStokRec ends at 1444 + 1 = 1445, so
        // further entries must cover the bytes up to 1448.
        EXPECT_EQ(next, c.expected) << c.name;
    }
}

// A few offsets spot-checked against the struct members themselves, so a
// layout table that lied about its struct would show.
TEST(RecordLayout, LayoutTablesAgreeWithTheStructs)
{
    const auto offsetOf = [](std::span<const TRecordField> fields, const char *name) {
        for (const TRecordField &f : fields)
            if (std::string(f.name) == name)
                return f.offset;
        // The largest size_t, which equals no member's offset, so a misspelt name fails the
        // comparison.
        return std::size_t(-1);
    };
    EXPECT_EQ(offsetOf(RecordFields<TCariRec>(), "EFATURACARI"), offsetof(TCariRec, EFATURACARI));
    EXPECT_EQ(offsetOf(RecordFields<TPersonelRec>(), "EIRSALIYENO"), offsetof(TPersonelRec, EIRSALIYENO));
    EXPECT_EQ(offsetOf(RecordFields<TFaturaBaslikRec>(), "SEHIR"), offsetof(TFaturaBaslikRec, SEHIR));
    EXPECT_EQ(offsetOf(RecordFields<TYeniStokRec>(), "KDVDAHIL"), offsetof(TYeniStokRec, KDVDAHIL));
    // Literal offsets as well, because the comparisons above would still pass if struct and table
    // moved together.
    EXPECT_EQ(offsetOf(RecordFields<TCariRec>(), "EFATURACARI"), 4232u);
    EXPECT_EQ(offsetof(TYeniStokRec, KDVDAHIL), 1444u);
    EXPECT_EQ(sizeof(TYeniStokRec::KDVDAHIL), 1u);
}
