#include "FixedText.h"

#include "SqlFormat.h"

#include <algorithm>

static_assert(kWideArrayMaxText == std::tuple_size_v<TWideArray> - 2
              && kShortWideArrayMaxText == std::tuple_size_v<TShortWideArray> - 2);

namespace {
template <std::size_t N>
QString loadText(const std::array<char16_t, N> &src)
{
    // A field the handheld filled to the last unit has no zero: take all of it.
    // The units are copied as they stand: a field is no file, and a leading
    // U+FEFF is the text's own character, not a byte-order mark to drop.
    const auto end = std::find(src.begin(), src.end(), u'\0');
    return QString(reinterpret_cast<const QChar *>(src.data()), end - src.begin());
}
} // namespace

void StrToWideArray(QStringView S, TWideArray &Dest)
{
    FixedText::store(S, Dest);
}

QString WideArrayToStr(const TWideArray &Src)
{
    return loadText(Src);
}

void StrToShortWideArray(QStringView S, TShortWideArray &Dest)
{
    FixedText::store(S, Dest);
}

QString ShortWideArrayToStr(const TShortWideArray &Src)
{
    return loadText(Src);
}

QString FloatToDotStr(double X)
{
    return SqlFormat::number(X, 4);
}
