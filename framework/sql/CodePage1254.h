#pragma once
// Windows code page 1254 (Turkish), the character set of the product's own
// text columns on Firebird.
#include <QString>

// The text as a column of a character set that holds only some characters
// keeps it: each character the set lacks becomes "?", as a conversion through
// the set writes it. A character is a code point: a surrogate pair (an emoji)
// becomes one "?", a flag (two regional indicators) two; a surrogate without
// its partner is one "?" too.
QString FittedToCharacterSet(const QString &text, bool (*holds)(char32_t codePoint));

namespace CodePage1254 {
// Whether the code page holds the character (a Unicode code point).
bool holds(char32_t codePoint);
// The text as a column of the code page keeps it (FittedToCharacterSet).
QString fitted(const QString &text);
} // namespace CodePage1254
