#pragma once
// Windows code page 1254 (Turkish), the character set of the product's own
// text columns on Firebird.
#include <QString>

namespace CodePage1254 {
// Whether the code page holds the character (a Unicode code point).
bool holds(char32_t codePoint);
// The text as a column of the code page keeps it: each character it lacks
// becomes "?", as a conversion through the code page writes it. A character
// is a code point: a surrogate pair (an emoji) becomes one "?", a flag (two
// regional indicators) two; a surrogate without its partner is one "?" too.
QString fitted(const QString &text);
} // namespace CodePage1254
