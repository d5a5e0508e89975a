#pragma once
// How a handheld record is declared: one field list per record, from which the
// struct, its layout table and the compile-time checks of its size and of every
// field's offset are all generated, so they cannot drift apart.
//
//   #define KV_FIELDS_TXyzRec(F, G)  F(Int32, KARTNO, 0) G(reserved4, 4, 4) F(DateTime, TARIH, 8)
//   KV_RECORD(TXyzRec, 16, KV_FIELDS_TXyzRec)
//
// F(kind, name, offset) declares a field; G(name, offset, bytes) a gap the
// handheld leaves (reserved or not read), always written as named bytes so that
// no padding of the compiler's choosing hides in a record.
#include "DateTime.h"
#include "FixedText.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// The handhelds read little-endian bytes with doubles on 8-byte boundaries;
// on any other target the records would be wrong, so the build stops.
static_assert(std::endian::native == std::endian::little, "handheld records are little-endian");
static_assert(sizeof(void *) == 8 && alignof(double) == 8 && alignof(std::int32_t) == 4
                  && sizeof(float) == 4 && sizeof(double) == 8 && sizeof(char16_t) == 2,
              "handheld records need a 64-bit target with natural alignment");

template <std::size_t N>
using TRecordBytes = std::array<std::uint8_t, N>;

enum class TRecordFieldKind { Int32, Double, DateTime, Single, Bool, Wide, Short, Gap };

struct TRecordField {
    const char *name;
    std::size_t offset;
    std::size_t size;
    TRecordFieldKind kind;
};

// Specialised by KV_RECORD for every record.
template <class R>
struct TRecordLayout;

template <class R>
concept HandheldRecord = requires {
    TRecordLayout<R>::size;
    TRecordLayout<R>::fields;
};

// The C++ type of each field kind.
#define KV_FIELD_TYPE_Int32 std::int32_t
#define KV_FIELD_TYPE_Double double
#define KV_FIELD_TYPE_DateTime TDateTime
#define KV_FIELD_TYPE_Single float
#define KV_FIELD_TYPE_Bool std::uint8_t
#define KV_FIELD_TYPE_Wide TWideArray
#define KV_FIELD_TYPE_Short TShortWideArray

#define KV_DECLARE_F(kind, name, off) KV_FIELD_TYPE_##kind name;
#define KV_DECLARE_G(name, off, bytes) TRecordBytes<bytes> name;
#define KV_DESCRIBE_F(kind, name, off) \
    TRecordField{#name, off, sizeof(KV_FIELD_TYPE_##kind), TRecordFieldKind::kind},
#define KV_DESCRIBE_G(name, off, bytes) TRecordField{#name, off, bytes, TRecordFieldKind::Gap},
#define KV_SUM_F(kind, name, off) +sizeof(KV_FIELD_TYPE_##kind)
#define KV_SUM_G(name, off, bytes) +std::size_t{bytes}
#define KV_CHECK_F(kind, name, off) \
    static_assert(offsetof(R, name) == (off), "offset of " #name);
#define KV_CHECK_G(name, off, bytes) \
    static_assert(offsetof(R, name) == (off), "offset of " #name);

#define KV_RECORD(Rec, Size, LIST)                                                      \
    struct Rec {                                                                        \
        LIST(KV_DECLARE_F, KV_DECLARE_G)                                                \
    };                                                                                  \
    template <>                                                                         \
    struct TRecordLayout<Rec> {                                                         \
        static constexpr const char *name = #Rec;                                       \
        static constexpr std::size_t size = Size;                                       \
        static constexpr TRecordField fields[] = {LIST(KV_DESCRIBE_F, KV_DESCRIBE_G)};  \
    };                                                                                  \
    static_assert(std::is_standard_layout_v<Rec> && std::is_trivially_copyable_v<Rec>,  \
                  #Rec " must be copied as bytes");                                     \
    static_assert(sizeof(Rec) == (Size), "size of " #Rec);                              \
    static_assert((0 LIST(KV_SUM_F, KV_SUM_G)) == (Size),                               \
                  #Rec " has padding that is not declared as a gap");                   \
    namespace kv_record_layout_##Rec {                                                  \
    using R = Rec;                                                                      \
    LIST(KV_CHECK_F, KV_CHECK_G)                                                        \
    }

// The layout table of a record, for code that walks its fields by name.
template <HandheldRecord R>
constexpr std::span<const TRecordField> RecordFields()
{
    return TRecordLayout<R>::fields;
}
