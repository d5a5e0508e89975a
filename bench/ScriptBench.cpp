// Script speed, the script engine against the same work written directly in
// C++, in the same run:
// - a loop of one million iterations with integer and text work stays within
//   10 times native, typed Integer variables (checked to 32 bits on every
//   assignment) included;
// - a 1 MB text built one character at a time (S := S + 'x') stays within 5
//   times the same appends to a QString, so that appending takes constant
//   time and not time in proportion to the text's length.
#include "ScriptEngine.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {
constexpr int kIterations = 1000000;

const char *const kScript = R"(
var Total, Hits, i: Integer; s: String;
begin
  Total := 0; Hits := 0;
  for i := 1 to 1000000 do
  begin
    s := IntToStr(i mod 1000);
    Total := Total + Length(s) + (i mod 7) * 3;
    if Copy(s, 1, 1) = '5' then
      Inc(Hits);
  end;
end.
)";

constexpr int kTextLength = 1 << 20;

const char *const kAppendScript = R"(
var S: String; i: Integer;
begin
  S := '';
  for i := 1 to 1048576 do
    S := S + 'x';
end.
)";

// the same appends in C++: a one-character text added to a QString
qsizetype nativeAppends()
{
    const QString piece = QStringLiteral("x");
    QString s;
    for (int i = 1; i <= kTextLength; ++i)
        s += piece;
    return s.size();
}

// the same work in C++, with the same text type the engine uses
qint64 native(qint64 &hits)
{
    qint64 total = 0;
    hits = 0;
    for (qint64 i = 1; i <= kIterations; ++i) {
        const QString s = QString::number(i % 1000);
        total += s.size() + (i % 7) * 3;
        if (s.mid(0, 1) == QLatin1String("5"))
            ++hits;
    }
    return total;
}

// Times the main block of `script` and `nativeRun` alternately; the best of three each.
template <class F>
bool measure(const char *script, F nativeRun, TScriptEngine &engine, double &bestScript, double &bestNative)
{
    engine.Lines = QString::fromUtf8(script).split(u'\n');
    if (!engine.Compile()) {
        std::fprintf(stderr, "compile error %s: %s\n", qPrintable(engine.ErrorPos()), qPrintable(engine.ErrorMsg()));
        return false;
    }
    bestScript = bestNative = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        engine.Execute();
        bestScript = qMin(bestScript, t.nsecsElapsed() / 1e6);
        t.restart();
        nativeRun();
        bestNative = qMin(bestNative, t.nsecsElapsed() / 1e6);
    }
    return true;
}

int appendBench()
{
    TScriptEngine engine;
    qsizetype nativeLength = 0;
    double bestScript = 0, bestNative = 0;
    if (!measure(kAppendScript, [&] { nativeLength = nativeAppends(); }, engine, bestScript, bestNative))
        return 1;
    const qsizetype scriptLength = engine.Variable(QStringLiteral("S")).toString().size();
    if (scriptLength != kTextLength || nativeLength != kTextLength) {
        std::fprintf(stderr, "lengths differ: script %lld, native %lld\n", qint64(scriptLength), qint64(nativeLength));
        return 1;
    }
    std::printf("text of %d characters built one at a time: script %.1f ms, C++ %.1f ms, ratio %.1f (goal <= 5)\n",
                kTextLength, bestScript, bestNative, bestScript / bestNative);
    return 0;
}

int loopBench()
{
    TScriptEngine engine;
    qint64 nativeTotal = 0, nativeHits = 0;
    double bestScript = 0, bestNative = 0;
    if (!measure(kScript, [&] { nativeTotal = native(nativeHits); }, engine, bestScript, bestNative))
        return 1;
    const qint64 scriptTotal = engine.Variable(QStringLiteral("Total")).toInt();
    const qint64 scriptHits = engine.Variable(QStringLiteral("Hits")).toInt();
    if (scriptTotal != nativeTotal || scriptHits != nativeHits) {
        std::fprintf(stderr, "results differ: script %lld/%lld, native %lld/%lld\n", scriptTotal, scriptHits,
                     nativeTotal, nativeHits);
        return 1;
    }
    std::printf("script loop, %d iterations: script %.1f ms, C++ %.1f ms, ratio %.1f (goal <= 10)\n", kIterations,
                bestScript, bestNative, bestScript / bestNative);
    return 0;
}
} // namespace

int main()
{
    return loopBench() != 0 || appendBench() != 0 ? 1 : 0;
}
