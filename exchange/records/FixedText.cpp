#include "FixedText.h"

#include "SqlFormat.h"

#include <algorithm>
#include <cstring>

namespace {
template <std::size_t N>
void storeText(QStringView text, std::array<char16_t, N> &dest, qsizetype maxText)
{
    // Zeroing the whole field has a size known here, so it costs a few vector
    // stores; exports run this for every text of every row.
    std::memset(dest.data(), 0, sizeof dest);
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
