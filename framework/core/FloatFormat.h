#pragma once
// Numbers written by a Delphi-style display pattern ("#,#0.#0", "0.00;(0.00)").
// Scripts and reports write them with the process-wide separators; grid
// columns, footers and form labels with the program's display separators.
#include <QChar>
#include <QString>

#include <vector>

struct FormatSettings;

namespace FloatFormat {
// A value held exactly as `Scaled` / 10^`Scale` (a Currency is ten-thousandths, scale 4).
struct Exact {
    qint64 Scaled;
    int Scale;
};

// A pattern read once, for the many numbers a report memo or a grid column
// writes by it. The separators are those in force when a number is written.
class Pattern {
public:
    explicit Pattern(const QString &format);
    // A finite value by the pattern; up to three sections (positive;negative;zero),
    // with the process-wide separators or the given ones.
    QString format(double value) const;
    QString format(double value, const FormatSettings &separators) const;
    // A value held exactly, written with its exact digits and the process-wide separators.
    QString format(qint64 scaled, int scale) const;
    // format(value) into `out`, which keeps its room when it has enough.
    void format(double value, QString &out) const;

private:
    QString format(double value, const FormatSettings &separators, const Exact *exact) const;
    void format(double value, const FormatSettings &separators, const Exact *exact, QString &out) const;
    struct Section {
        explicit Section(const QString &fmt);
        void format(double value, const FormatSettings &separators, const Exact *exact, QString &out) const;
        QString Text;
        int IntPh = 0, FirstZero = -1, FracPh = 0, LastFracZero = 0, ExpDigits = 0, ZerosAfterLastComma = 0;
        bool Grouping = false, Sci = false;
        bool Simple = false; // placeholders, commas and one point only
        QChar ExpSign;
    };
    std::vector<Section> FSections;
    bool FSplit = false; // the pattern has sections
};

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
