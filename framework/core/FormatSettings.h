#pragma once
// The process-wide display separators that the program switches (the main
// window sets "," and ".", the connector "." and none). Only display code reads
// them: SQL and handheld records are formatted by SqlFormat, never from here.
#include <QChar>
#include <QString>

struct FormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator; // a null QChar means no grouping

    // The one instance of the process, initialised from the system locale.
    static FormatSettings &global();

    // A number as display text with these separators and `decimals` places.
    QString formatFloat(double value, int decimals) const;
    // Parses display text written with these separators; false when it is no number.
    bool tryParseFloat(const QString &text, double &value) const;
};

// Switches the process-wide separators to "." and no grouping, keeping the
// pair in force in `thousand` and `decimal`; while a switch is pending
// (`changed`) nothing happens, so the pair kept first stays.
void SwitchToDotSeparators(bool &changed, QChar &thousand, QChar &decimal);
// Puts a kept pair back and ends the switch; without one pending nothing
// happens (there is no pair to put back).
void RestoreSeparators(bool &changed, QChar thousand, QChar decimal);
