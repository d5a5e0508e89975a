// libFuzzer target: scripts that compile are also run, with a call-depth and
// a step limit, in the engine of ScriptFuzzHost.h: the run-time library,
// TStringList without files, and a form as Self whose events are fired after
// the main block. Whatever they do ends normally or with EScriptError;
// nothing else may escape and nothing may crash.
#include "ScriptFuzzHost.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    scriptfuzz::run(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), 20000);
    if (TScriptRuntime::depth() != 0)
        __builtin_trap(); // every exit unwinds the call depth
    return 0;
}
