#include "FixedText.h"

#include "SqlFormat.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Zeros over a field in pieces of 16 bytes: the compiler writes each as one
// vector store, where the field's whole size became a slow string
// instruction. Exports zero every text field of every row.
template <std::size_t... Piece>
void zeroPieces(unsigned char *p, std::index_sequence<Piece...>)
{
    (std::memset(p + Piece * 16, 0, 16), ...);
}

template <std::size_t N>
void storeText(QStringView text, std::array<char16_t, N> &dest, qsizetype maxText)
{
    constexpr std::size_t bytes = sizeof dest, whole = bytes / 16;
    auto *p = reinterpret_cast<unsigned char *>(dest.data());
    zeroPieces(p, std::make_index_sequence<whole>());
    std::memset(p + whole * 16, 0, bytes - whole * 16);
    if (text.size() <= maxText && !text.isEmpty())
        std::memcpy(dest.data(), text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
}

template <std::size_t N>
QString loadText(const std::array<char16_t, N> &src)
{
    // A field the handheld filled to the last unit has no zero: take all of it.
    const auto end = std::find(src.begin(), src.end(), u'\0');
    return QString::fromUtf16(src.data(), end - src.begin());
}
} // namespace

void StrToWideArray(QStringView S, TWideArray &Dest)
{
    storeText(S, Dest, kWideArrayMaxText);
}

QString WideArrayToStr(const TWideArray &Src)
{
    return loadText(Src);
}

void StrToShortWideArray(QStringView S, TShortWideArray &Dest)
{
    storeText(S, Dest, kShortWideArrayMaxText);
}

QString ShortWideArrayToStr(const TShortWideArray &Src)
{
    return loadText(Src);
}

QString FloatToDotStr(double X)
{
    return SqlFormat::number(X, 4);
}
