#pragma once
// Numbers written by a Delphi-style display pattern ("#,#0.#0", "0.00;(0.00)")
// with the process-wide display separators. Scripts, grid columns and footer
// summaries show numbers through it.
#include <QChar>
#include <QString>

namespace FloatFormat {
// A finite value by the pattern; up to three sections (positive;negative;zero).
QString formatPattern(const QString &format, double value);
// A value held exactly as `scaled` / 10^`scale` (a Currency is ten-thousandths,
// scale 4), written with its exact digits.
QString formatPattern(const QString &format, qint64 scaled, int scale);
// The digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart);
void roundedDigits(qint64 scaled, int scale, int decimals, QString &intPart, QString &fracPart);
// Digits with a separator between groups of three (none for a null separator).
QString groupDigits(const QString &digits, QChar sep);
} // namespace FloatFormat
