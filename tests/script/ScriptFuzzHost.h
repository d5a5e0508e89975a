#pragma once
// The engine the script runner's fuzz target runs its inputs in, shared with
// the test that keeps the seed scripts running in it: the run-time library
// and TStringList as the system's scripts have them, without any way to a
// file, and a form as "Self" with two components and their events, as script
// forms see theirs. Objects a script leaves behind are freed after each run,
// so that a long fuzzing session does not pile them up.
#include "ScriptError.h"
#include "ScriptObjects.h"
#include "ScriptRtl.h"

#include <QHash>
#include <QStringList>

namespace scriptfuzz {

class Widget : public TScriptObject {
public:
    QString Caption;
    qint64 Tag = 0;
    QStringList Items;
    QHash<QString, TScriptValue> Children; // components by upper-case name
};

inline std::shared_ptr<TScriptClass> installWidget(TScriptEngine &e)
{
    using O = TScriptObject;
    using C = TScriptClass;
    using N = QString;
    using P = TScriptValueList;
    auto cls = e.AddClass(QStringLiteral("TForm"), QStringLiteral("TObject"));
    cls->addProperty(
        QStringLiteral("Caption"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(scriptInstance<Widget>(o)->Caption); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { scriptInstance<Widget>(o)->Caption = v.toString(); });
    cls->addProperty(
        QStringLiteral("Tag"), QStringLiteral("Integer"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(scriptInstance<Widget>(o)->Tag); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { scriptInstance<Widget>(o)->Tag = v.toInt(); });
    cls->addProperty(QStringLiteral("Count"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(qint64(scriptInstance<Widget>(o)->Items.size()));
    });
    cls->addIndexedProperty(
        QStringLiteral("Items"), 1, QStringLiteral("String"),
        [](O *o, C *, const N &, const P &i) {
            auto *w = scriptInstance<Widget>(o);
            const qint64 k = i.at(0).toInt();
            if (k < 0 || k >= w->Items.size())
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k), QStringLiteral("EListError"));
            return TScriptValue(w->Items.at(k));
        },
        [](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            auto *w = scriptInstance<Widget>(o);
            const qint64 k = i.at(0).toInt();
            if (k < 0 || k > 1000)
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k), QStringLiteral("EListError"));
            while (w->Items.size() <= k)
                w->Items.append(QString());
            w->Items[k] = v.toString();
        },
        true);
    cls->addMethod(QStringLiteral("procedure Show"), [](O *, C *, const N &, P &) { return TScriptValue(); });
    cls->addEvent(QStringLiteral("OnShow"));
    cls->addEvent(QStringLiteral("OnClick"));
    cls->addEvent(QStringLiteral("OnChange"));
    cls->setMemberResolver([](O *o, const QString &name, TScriptValue &out) {
        const auto *w = scriptInstance<Widget>(o);
        const auto it = w->Children.constFind(name.toUpper());
        if (it == w->Children.cend())
            return false;
        out = it.value();
        return true;
    });
    e.AddClass(QStringLiteral("TButton"), QStringLiteral("TForm"));
    e.AddClass(QStringLiteral("TEdit"), QStringLiteral("TForm"));
    return cls;
}

inline TScriptEngine &library()
{
    static TScriptEngine *unit = [] {
        auto *e = new TScriptEngine(nullptr);
        scriptInstallRtlObjects(*e);
        scriptInstallRtlStrings(*e);
        scriptInstallRtlConvert(*e);
        scriptInstallRtlMathDates(*e);
        scriptInstallStringList(*e);
        // Inputs name any path: the list's file methods refuse here.
        auto list = e->FindClass(QStringLiteral("TStringList"));
        for (const char *signature : {"procedure LoadFromFile(FileName: String)", "procedure SaveToFile(FileName: String)"})
            list->addMethod(QString::fromLatin1(signature), [](TScriptObject *, TScriptClass *, const QString &name,
                                                               TScriptValueList &) -> TScriptValue {
                throw EScriptError(QStringLiteral("%1: no files while fuzzing").arg(name), QStringLiteral("EInOutError"));
            });
        installWidget(*e);
        return e;
    }();
    return *unit;
}

// The next handle the table gives out.
inline qint64 nextHandle()
{
    static auto cls = std::make_shared<TScriptClass>(QStringLiteral("TProbe"), nullptr);
    const qint64 h = TScriptObjects::add(std::make_shared<TScriptObject>(), cls);
    TScriptObjects::free(h);
    return h + 1;
}

struct Outcome {
    bool compiled = false;
    QString error; // compile or run-time message
    QString result; // the script's variable R once the events ran
};

// Compiles and runs one script with Self, Self.Button1 and Self.Edit1: the
// main block, then Start, Execute and Finish where the script has them (as
// templates are run), then the events the script bound: OnShow of the form,
// OnClick of the button, OnChange of the edit.
inline Outcome run(const QString &text, qint64 maxSteps)
{
    Outcome out;
    const qint64 first = nextHandle();
    {
        TScriptEngine &lib = library();
        TScriptEngine engine(&lib);
        engine.MaxCallDepth = 100;
        engine.MaxSteps = maxSteps;
        auto form = std::make_shared<Widget>();
        form->Caption = QStringLiteral("Form1");
        const TScriptValue button = TScriptObjects::addValue(std::make_shared<Widget>(), lib.FindClass(QStringLiteral("TButton")));
        const TScriptValue edit = TScriptObjects::addValue(std::make_shared<Widget>(), lib.FindClass(QStringLiteral("TEdit")));
        form->Children.insert(QStringLiteral("BUTTON1"), button);
        form->Children.insert(QStringLiteral("EDIT1"), edit);
        const TScriptValue self = engine.AddObject(QStringLiteral("Self"), form, lib.FindClass(QStringLiteral("TForm")));
        engine.Lines = text.split(u'\n');
        out.compiled = engine.Compile();
        if (!out.compiled) {
            out.error = engine.ErrorMsg();
        } else {
            try {
                engine.Execute();
                // A template's routines, as the host calls them after the main block.
                for (const char *routine : {"Start", "Execute", "Finish"})
                    if (engine.FindLocal(QString::fromLatin1(routine)))
                        engine.CallFunction(QString::fromLatin1(routine));
                TScriptObjects::fireEvent(self.toHandle(), QStringLiteral("OnShow"), {self});
                TScriptObjects::fireEvent(button.toHandle(), QStringLiteral("OnClick"), {button});
                TScriptObjects::fireEvent(edit.toHandle(), QStringLiteral("OnChange"), {edit});
            } catch (const EScriptError &e) {
                out.error = e.message();
            }
            out.result = engine.Variable(QStringLiteral("R")).toString();
        }
    }
    const qint64 last = nextHandle();
    for (qint64 h = first; h < last; ++h)
        if (TScriptObjects::isAlive(h))
            TScriptObjects::free(h);
    return out;
}

} // namespace scriptfuzz
