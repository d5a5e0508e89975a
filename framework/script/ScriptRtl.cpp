#include "ScriptRtl.h"

void scriptInstallRtlObjects(TScriptEngine &e)
{
    auto object = e.AddClass(QStringLiteral("TObject"), QString());
    object->addMethod(QStringLiteral("procedure Free"),
                      [](TScriptObject *o, TScriptClass *, const QString &, TScriptValueList &) {
                          TScriptObjects::free(TScriptObjects::handleOf(o));
                          return TScriptValue();
                      });
    object->addMethod(QStringLiteral("function ClassName: String"),
                      [](TScriptObject *o, TScriptClass *, const QString &, TScriptValueList &) {
                          return TScriptValue(TScriptObjects::classOf(TScriptObjects::handleOf(o))->name());
                      });
    // the exception classes, so that "on E: EConvertError" and Exception.Create resolve
    for (const char *name : {"Exception", "EAbort", "EConvertError", "EVariantError", "EVariantTypeCastError",
                             "EVariantInvalidOpError", "EMathError", "EZeroDivide", "EInvalidOp", "EIntError",
                             "EDivByZero", "EIntOverflow", "ERangeError", "EStackOverflow", "EInvalidCast",
                             "EListError", "EStringListError", "EDatabaseError", "EInOutError"})
        e.AddClass(TScriptRuntime::exceptionClass(QString::fromLatin1(name)));
}

void scriptInstallRtl(TScriptEngine &e)
{
    scriptInstallRtlObjects(e);
    scriptInstallRtlStrings(e);
    scriptInstallRtlConvert(e);
    scriptInstallRtlMathDates(e);
    scriptInstallStringList(e);
    scriptInstallIniFile(e);
}
