// libFuzzer target: scripts that compile are also run, with a call-depth and
// a step limit, in an engine that has the text, conversion, number and date
// functions but no class that touches files. Whatever they do ends normally
// or with EScriptError; nothing else may escape and nothing may crash.
#include "ScriptRtl.h"

#include <cstddef>
#include <cstdint>

namespace {
TScriptEngine &library()
{
    static TScriptEngine *unit = [] {
        auto *e = new TScriptEngine(nullptr);
        e->AddClass(QStringLiteral("TObject"), QString());
        for (const char *name : {"Exception", "EConvertError", "EZeroDivide", "EDivByZero", "ERangeError"})
            e->AddClass(TScriptRuntime::exceptionClass(QString::fromLatin1(name)));
        scriptInstallRtlStrings(*e);
        scriptInstallRtlConvert(*e);
        scriptInstallRtlMathDates(*e);
        return e;
    }();
    return *unit;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    TScriptEngine engine(&library());
    engine.MaxCallDepth = 100;
    engine.MaxSteps = 20000;
    engine.Lines = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).split(u'\n');
    if (!engine.Compile())
        return 0;
    try {
        engine.Execute();
    } catch (const EScriptError &) {
    }
    if (TScriptRuntime::depth() != 0)
        __builtin_trap(); // every exit unwinds the call depth
    return 0;
}
