// libFuzzer target: any text given to the compiler either compiles or is
// reported as a compile error with a position; it never crashes or hangs.
#include "ScriptEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TScriptEngine engine;
    engine.ExtendedCharsInIdentifiers = (size % 2) == 0;
    engine.Lines = text.split(u'\n');
    if (!engine.Compile() && (engine.ErrorPos().isEmpty() || engine.ErrorMsg().isEmpty()))
        __builtin_trap(); // a refused script always says where and why
    try {
        scriptParseSignature(text.left(200));
    } catch (const EScriptError &) {
    }
    return 0;
}
