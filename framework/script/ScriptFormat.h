#pragma once
// Delphi-style formatting for scripts: Format, FormatFloat and FormatDateTime
// with the process-wide separators (FormatSettings) and the Turkish day and
// month names and date order ("dd.mm.yyyy") of this system.
#include "FloatFormat.h"
#include "ScriptValue.h"

QString scriptFormat(const QString &format, const TScriptValueList &args);
QString scriptFormatFloat(const QString &format, double value);
// A Currency with its exact digits, any other value as a float.
QString scriptFormatFloat(const QString &format, const TScriptValue &value);
// FormatFloat with its pattern read once, for the many values a report memo writes.
class TScriptFloatFormat {
public:
    explicit TScriptFloatFormat(const QString &format) : FPattern(format), FEmpty(format.isEmpty()) {}
    QString operator()(double value) const;
    // The same into `out`, which keeps its room when it has enough.
    void operator()(double value, QString &out) const;

private:
    FloatFormat::Pattern FPattern;
    bool FEmpty;
};
QString scriptFormatDateTime(const QString &format, double value);
// "dd.mm.yyyy" / "dd.mm.yyyy hh:nn:ss" texts (time optional) to TDateTime; false when no date.
bool scriptTryStrToDateTime(const QString &text, double &out);
