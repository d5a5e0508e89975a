#pragma once
// Runs a script text and reads its variable R, or the error it stopped with.
#include "FormatSettings.h"
#include "ScriptEngine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

struct ScriptOutcome {
    bool Compiled = false;
    QString Result;   // R as text
    QString Error;    // compile or run-time message
    QString Position; // "line:column"
    QString ErrorClass;
};

inline ScriptOutcome runScript(const QString &text, TScriptEngine *engine = nullptr)
{
    TScriptEngine local;
    TScriptEngine &e = engine ? *engine : local;
    e.Lines = text.split(u'\n');
    ScriptOutcome out;
    out.Compiled = e.Compile();
    if (!out.Compiled) {
        out.Error = e.ErrorMsg();
        out.Position = e.ErrorPos();
        return out;
    }
    try {
        e.Execute();
        out.Result = e.Variable(QStringLiteral("R")).toString();
    } catch (const EScriptError &err) {
        out.Error = err.message();
        out.Position = err.position();
        out.ErrorClass = err.className();
    }
    return out;
}

// Scripts format numbers with the process-wide separators; tests fix them.
class ScriptSeparators {
public:
    ScriptSeparators(QChar dec = u'.', QChar thousand = QChar())
        : FSaved(FormatSettings::global())
    {
        FormatSettings::global().DecimalSeparator = dec;
        FormatSettings::global().ThousandSeparator = thousand;
    }
    ~ScriptSeparators() { FormatSettings::global() = FSaved; }

private:
    FormatSettings FSaved;
};
