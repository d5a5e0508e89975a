#include "CodePage1254.h"

#include <algorithm>
#include <array>

namespace {
// The code page's characters above ASCII that are not Latin-1 in the same
// place: the 0x80–0x9F row and the six Turkish letters, in code point order.
constexpr std::array<char16_t, 31> kBeyondLatin1 = {
    0x011E, 0x011F, 0x0130, 0x0131, 0x0152, 0x0153, 0x015E, 0x015F, 0x0160, 0x0161, 0x0178,
    0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
    0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
} // namespace

bool CodePage1254::holds(char32_t c)
{
    if (c < 0x80)
        return true;
    if (c >= 0xA0 && c <= 0xFF) // Latin-1, except where the Turkish letters sit
        return c != 0xD0 && c != 0xDD && c != 0xDE && c != 0xF0 && c != 0xFD && c != 0xFE;
    return c <= 0xFFFF && std::binary_search(kBeyondLatin1.begin(), kBeyondLatin1.end(), char16_t(c));
}

QString CodePage1254::fitted(const QString &text)
{
    return FittedToCharacterSet(text, holds);
}

QString FittedToCharacterSet(const QString &text, bool (*holds)(char32_t))
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const QChar low = text[++i];
            if (holds(QChar::surrogateToUcs4(c, low)))
                out.append(c).append(low);
            else
                out += u'?';
        } else if (c.isSurrogate() || !holds(c.unicode())) {
            out += u'?';
        } else {
            out += c;
        }
    }
    return out;
}
