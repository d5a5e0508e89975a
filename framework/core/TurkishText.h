#pragma once
// Letter case and order of text the Turkish way, whatever the user's locale:
// İ and i are one letter, I and ı another; Ç, Ğ, Ö, Ş, Ü follow C, G, O, S, U.
// Every case-blind compare, search and sort of users' text goes through here.
#include <QString>

namespace TurkishText {

// Upper and lower case letter by letter (İ↔i, I↔ı); the length never changes.
QString ToUpper(const QString &text);
QString ToLower(const QString &text);
// The form two texts are compared in without regard to case.
inline QString Fold(const QString &text) { return ToLower(text); }

// Equality and searches without regard to case.
bool SameText(const QString &a, const QString &b);
bool ContainsText(const QString &text, const QString &part);
bool StartsText(const QString &text, const QString &part);
bool EndsText(const QString &text, const QString &part);

// The Turkish alphabetical order: negative, 0 or positive. Case-blind, "ali"
// and "ALİ" are equal; with case, a lower-case letter comes before its capital.
int Collate(const QString &a, const QString &b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
inline bool CollatesBefore(const QString &a, const QString &b) { return Collate(a, b) < 0; }

} // namespace TurkishText
