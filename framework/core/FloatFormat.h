#pragma once
// Numbers written by a Delphi-style display pattern ("#,#0.#0", "0.00;(0.00)")
// with the process-wide display separators. Scripts, grid columns and footer
// summaries show numbers through it.
#include <QChar>
#include <QString>

#include <vector>

namespace FloatFormat {
// A pattern read once, for the many numbers a report memo or a grid column
// writes by it. The separators are those in force when a number is written.
class Pattern {
public:
    explicit Pattern(const QString &format);
    // A finite value by the pattern; up to three sections (positive;negative;zero).
    QString format(double value) const;

private:
    struct Section {
        explicit Section(const QString &fmt);
        QString format(double value) const;
        QString Text;
        int IntPh = 0, FirstZero = -1, FracPh = 0, LastFracZero = 0, ExpDigits = 0, ZerosAfterLastComma = 0;
        bool Grouping = false, Sci = false;
        bool Simple = false; // placeholders, commas and one point only
        QChar ExpSign;
    };
    std::vector<Section> FSections;
    bool FSplit = false; // the pattern has sections
};

// A finite value by the pattern; up to three sections (positive;negative;zero).
QString formatPattern(const QString &format, double value);
// The digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart);
// Digits with a separator between groups of three (none for a null separator).
QString groupDigits(const QString &digits, QChar sep);
} // namespace FloatFormat
