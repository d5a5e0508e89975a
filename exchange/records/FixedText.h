#pragma once
// The fixed UTF-16 text fields of the handheld records and their converters.
// QString is UTF-16 already, so writing a field is a bounded copy of code units.
#include <QString>
#include <QStringView>

#include <array>

// 256 UTF-16 code units (512 bytes); holds at most 254 code units and a zero.
using TWideArray = std::array<char16_t, 256>;
// 65 UTF-16 code units (130 bytes); holds at most 63 code units and a zero.
using TShortWideArray = std::array<char16_t, 65>;

// The longest texts the handhelds take. A longer text is stored as an empty
// field: the handheld shows nothing rather than a silently shortened value.
inline constexpr qsizetype kWideArrayMaxText = 254;
inline constexpr qsizetype kShortWideArrayMaxText = 63;

void StrToWideArray(QStringView S, TWideArray &Dest);
QString WideArrayToStr(const TWideArray &Src);
void StrToShortWideArray(QStringView S, TShortWideArray &Dest);
QString ShortWideArrayToStr(const TShortWideArray &Src);

// X with exactly four decimals, "." as separator and no grouping, whatever the
// locale; raises KvSqlValueError for NaN and infinity.
QString FloatToDotStr(double X);
