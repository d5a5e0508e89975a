#pragma once
// General-purpose routines of the framework: amounts in words (English and
// Turkish), EAN check digits, rounding, date parts and text cutting. Scripts
// reach most of them under their own function names.
#include "DateTime.h"

#include <QString>

#include <cstdint>

namespace Tools {

// English words of a 32-bit integer ("two thousand five", "minus twelve").
QString NumberToWords(int32_t n);
// English words of the whole part, the currency name and the cents:
// 12.5, "Dollar" -> "twelve Dollar %50 Cent". The amount is rounded to whole
// cents first, so 0.999 reads "one Dollar %0 Cent". Throws KvConfigError for an
// amount whose whole part does not fit 32 bits.
QString MoneyToStr(double x, const QString &currency);

// A currency amount in ten-thousandths: the exact decimal form that the amounts
// in words work on, so that 0.29 stays 0.29.
int64_t CurrencyFromDouble(double amount);

// Turkish words of the rounded whole part, joined without blanks; empty for 0.
// The sign is ignored. Throws KvConfigError beyond "Trilyon" (10^15 and more).
QString SayiYaziIle(double amount);
QString SayiYaziIleCurrency(int64_t tenThousandths);
// Turkish words of an amount with its main and fraction units:
// 1250.75, "TL", "KR" -> "BinİkiYüzElli TL YetmişBeş KR".
QString TLYaziIle(double amount, const QString &mainUnit, const QString &fractionUnit);
// Euro and dollar amounts in Turkish words, built like TLYaziIle.
QString EURYaziIle(double amount);
QString USDYaziIle(double amount);

// Rounds x to n decimals; only the one digit after the n-th decides, and a
// negative value is cut toward zero.
double RoundToDecimals(int n, double x);

// The text with its EAN-13 (EAN-8) check digit appended. Throws KvConfigError
// when the text holds a character that is not a digit.
QString AddEAN13CheckDigit(const QString &text);
QString AddEAN8CheckDigit(const QString &text);

uint16_t YearOfDate(TDateTime date);
uint16_t MonthOfDate(TDateTime date);
uint16_t DayOfDate(TDateTime date);

// Cuts the first token before Sep off S: Token gets the trimmed text before
// it, S the trimmed rest. Without Sep in S, Token := S untouched and S := "".
void CutToken(QString &S, const QString &Sep, QString &Token);

// The folder with a trailing separator ("/" on this platform); empty stays empty.
QString AddTrailingBackslash(const QString &folder);

} // namespace Tools
