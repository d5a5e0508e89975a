// The seed scripts of the runner's fuzz target compile and run to their end
// in its engine, so that fuzzing starts from the interpreter, the run-time
// library and the objects, not from scripts the compiler refuses.
#include "ScriptFuzzHost.h"
#include "ScriptTestSupport.h"

#include <QDir>
#include <QFile>

TEST(ScriptFuzzSeeds, EverySeedCompilesAndRunsToItsEnd)
{
    const QDir corpus(QStringLiteral(KV_SCRIPT_FUZZ_CORPUS));
    const QStringList seeds = corpus.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    ASSERT_GE(seeds.size(), 7);
    const int before = TScriptObjects::count();
    for (const QString &seed : seeds) {
        QFile f(corpus.filePath(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << seed;
        const scriptfuzz::Outcome out = scriptfuzz::run(QString::fromUtf8(f.readAll()), 1000000);
        EXPECT_TRUE(out.compiled) << seed << ": " << out.error;
        EXPECT_TRUE(out.error.isEmpty()) << seed << ": " << out.error;
        EXPECT_EQ(out.result, QStringLiteral("tamam")) << seed << " did not run to its end";
    }
    EXPECT_EQ(TScriptObjects::count(), before) << "what the scripts left is freed";
}
