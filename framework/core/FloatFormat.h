#pragma once
// Numbers written by a Delphi-style display pattern ("#,#0.#0", "0.00;(0.00)").
// Scripts and reports write them with the process-wide separators; grid
// columns, footers and form labels with the program's display separators.
#include <QChar>
#include <QString>

struct FormatSettings;

namespace FloatFormat {
// A finite value by the pattern; up to three sections (positive;negative;zero),
// with the process-wide separators (scripts, reports) or the given ones.
QString formatPattern(const QString &format, double value);
QString formatPattern(const QString &format, double value, const FormatSettings &separators);
// A value held exactly as `scaled` / 10^`scale` (a Currency is ten-thousandths,
// scale 4), written with its exact digits and the process-wide separators.
QString formatPattern(const QString &format, qint64 scaled, int scale);
// The digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart);
void roundedDigits(qint64 scaled, int scale, int decimals, QString &intPart, QString &fracPart);
// Digits with a separator between groups of three (none for a null separator).
QString groupDigits(const QString &digits, QChar sep);
} // namespace FloatFormat
