#pragma once
// Pieces of the run-time library, each installed into the global unit.
#include "ScriptEngine.h"

using TScriptRtlFn = TScriptValue (*)(TScriptValueList &p);

inline void scriptRtl(TScriptEngine &e, const char *signature, TScriptRtlFn fn)
{
    e.AddMethod(QString::fromUtf8(signature),
                [fn](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) { return fn(p); },
                QStringLiteral("RTL"));
}

// TObject (Free, ClassName) and the exception classes.
void scriptInstallRtlObjects(TScriptEngine &e);
void scriptInstallRtlStrings(TScriptEngine &e);
void scriptInstallRtlConvert(TScriptEngine &e);
void scriptInstallRtlMathDates(TScriptEngine &e); // with the dates
void scriptInstallRtlDates(TScriptEngine &e);
void scriptInstallStringList(TScriptEngine &e);
void scriptInstallIniFile(TScriptEngine &e);
