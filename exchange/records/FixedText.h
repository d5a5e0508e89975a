#pragma once
// The fixed UTF-16 text fields of the handheld records and their converters.
// QString is UTF-16 already, so writing a field is a bounded copy of code units.
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>
#include <utility>

// 256 UTF-16 code units (512 bytes); holds at most 254 code units and a zero.
using TWideArray = std::array<char16_t, 256>;
// 65 UTF-16 code units (130 bytes); holds at most 63 code units and a zero.
using TShortWideArray = std::array<char16_t, 65>;

// The longest texts the handhelds take. A longer text is stored as an empty
// field: the handheld shows nothing rather than a silently shortened value.
inline constexpr qsizetype kWideArrayMaxText = 254;
inline constexpr qsizetype kShortWideArrayMaxText = 63;

namespace FixedText {
// Zeros over a field in pieces of 16 bytes: the compiler writes each as one
// vector store, where the field's whole size became a slow string
// instruction.
template <std::size_t... Piece>
inline void zeroPieces(unsigned char *p, std::index_sequence<Piece...>)
{
    (std::memset(p + Piece * 16, 0, 16), ...);
}

// The one way a text becomes a field, inline because exports write every
// text field of every row: the field zeroed, then the text copied when it is
// not empty and holds at most N - 2 code units.
template <std::size_t N>
inline void store(QStringView text, std::array<char16_t, N> &dest)
{
    constexpr std::size_t bytes = sizeof dest, whole = bytes / 16;
    constexpr qsizetype maxText = qsizetype(N) - 2;
    auto *p = reinterpret_cast<unsigned char *>(dest.data());
    zeroPieces(p, std::make_index_sequence<whole>());
    std::memset(p + whole * 16, 0, bytes - whole * 16);
    if (text.size() <= maxText && !text.isEmpty())
        std::memcpy(dest.data(), text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
}
} // namespace FixedText

void StrToWideArray(QStringView S, TWideArray &Dest);
QString WideArrayToStr(const TWideArray &Src);
void StrToShortWideArray(QStringView S, TShortWideArray &Dest);
QString ShortWideArrayToStr(const TShortWideArray &Src);

// X with exactly four decimals, "." as separator and no grouping, whatever the
// locale; raises KvSqlValueError for NaN and infinity.
QString FloatToDotStr(double X);
