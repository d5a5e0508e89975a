#pragma once
// The script library's tests: a main window with its data module on SQLite in
// a temporary program folder, the recording message sink, the library pointed
// at that window, and scripts run in an engine the library is installed in.
#include "FormsTestSupport.h"
#include "InputDialogs.h"
#include "KVFRXLibrary.h"
#include "ScriptTestSupport.h"
#include "ScriptUi.h"

#include <QCoreApplication>

class ScriptLibEnvironment : public FormsEnvironment {
public:
    explicit ScriptLibEnvironment(sserverType type = ssSQLite) : FormsEnvironment(type)
    {
        TBaseMainForm *window = main.get();
        ScriptLibrary().MainWindow = [window] { return window; };
    }
    ~ScriptLibEnvironment()
    {
        ScriptLibrary().MainWindow = [] { return static_cast<TBaseMainForm *>(nullptr); };
        // the deferred deletions of closed forms happen before the window goes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs a script in an engine with the library installed as for a template.
    ScriptOutcome run(const QString &text, TScriptEngine *engine = nullptr)
    {
        TScriptEngine local;
        TScriptEngine &e = engine ? *engine : local;
        ScriptLibrary().InstallLibToScript(e, false);
        return runScript(text, &e);
    }
    QStringList errors() const { return sink.errors; }
    // Writes a text file below the program folder.
    QString file(const QString &relative, const QByteArray &bytes)
    {
        folder.write(relative, bytes);
        return folder.file(relative);
    }
};
