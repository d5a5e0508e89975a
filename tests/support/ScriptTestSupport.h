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

// A table row: a script and the text its variable R ends with.
struct ScriptCase {
    const char *name;
    const char *script;
    const char *expected;
};

inline void expectScriptResults(const ScriptCase *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const ScriptCase &c = cases[i];
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script));
        EXPECT_TRUE(o.Error.isEmpty()) << c.name << ": " << o.Error << " at " << o.Position;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.name;
    }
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
