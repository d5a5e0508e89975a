#pragma once
// The separators of numbers as text. Two pairs: the process-wide one that the
// program switches (the main window sets "," and ".", the connector "." and
// none, script runs "." around their work), which scripts and reports convert
// with; and the program's display pair, which the forms show numbers with and
// read typed numbers by, and which nothing switches. SQL and handheld records
// are formatted by SqlFormat, never from here.
#include <QChar>
#include <QString>

struct FormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator; // a null QChar means no grouping

    // The process-wide pair, initialised from the system locale.
    static FormatSettings &global();
    // The program's display pair: "," and "." (the main window sets them again).
    static FormatSettings &display();

    // A number as display text with these separators and `decimals` places.
    QString formatFloat(double value, int decimals) const;
    // Parses display text written with these separators; false when it is no number.
    bool tryParseFloat(const QString &text, double &value) const;

    // A number a person typed into a form shown with these separators: an
    // optional sign and digits with the decimal separator or "." as the
    // decimal point; where the decimal separator is used, the digits before
    // it may be grouped in threes by the thousands separator ("1.250,5"); a
    // whole amount may be grouped without it when it has two groups or more
    // ("1.234.567"). Nothing else: false for an empty text, letters, other
    // marks, exponents or a second decimal point, and false for a text that
    // reads as two amounts (see readsTwoWays).
    bool tryParseEntry(const QString &text, double &value) const;
    // A number that a settings file, a saved layout or a script wrote, read
    // as it was written: an optional sign and digits with "." as the decimal
    // point, or with the decimal separator, whose digits before it may be
    // grouped in threes by the thousands separator. "1.500" is one and a
    // half; nothing is refused for reading two ways, since nobody typed it
    // into a form that shows amounts grouped.
    bool tryParseWritten(const QString &text, double &value) const;
    // True when "." is the thousands separator and the text, without the
    // decimal separator, has one "." followed by exactly three digits: "1.500"
    // is one thousand five hundred to those who group, one and a half to
    // those who write the point, and neither may be guessed.
    bool readsTwoWays(const QString &text) const;
    // Why tryParseEntry refuses a text: for one that reads two ways, both
    // amounts and how to write each; otherwise notANumber.
    QString entryRefusal(const QString &text) const;
    // The message refusing a typed text that is no number: it names the text
    // and shows how an amount is written with these separators.
    QString notANumber(const QString &typed) const;
    // A number as an editor shows it for typing: the decimal separator, no
    // grouping, up to 15 significant digits (what tryParseEntry reads back).
    QString entryText(double value) const;
};

// Switches the process-wide separators to "." and no grouping, keeping the
// pair in force in `thousand` and `decimal`; while a switch is pending
// (`changed`) nothing happens, so the pair kept first stays.
void SwitchToDotSeparators(bool &changed, QChar &thousand, QChar &decimal);
// Puts a kept pair back and ends the switch; without one pending nothing
// happens (there is no pair to put back).
void RestoreSeparators(bool &changed, QChar thousand, QChar decimal);
