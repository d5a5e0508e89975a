#pragma once
// TKVFRXLibrary: the program's function library for scripts. It installs into
// a script engine the program's variables, the component classes, the
// spreadsheet and XML classes and the seventy-two functions of the category
// "KORVANE", every one answered by CallLibraryMethod. It also runs script
// forms and templates. One instance serves the whole run (ScriptLibrary()).
//
// The engines of the current script form or template and the form of a
// running script form stay alive until the next run replaces them, so that a
// form shown without waiting keeps its events working after its runner has
// returned; an engine that has gone is never addressed (the library keeps
// weak references to engines).
#include "ScriptEngine.h"
#include "ScriptUi.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class Report;
class TBaseDataModule;
class TBaseMainForm;

class TKVFRXLibrary {
public:
    TKVFRXLibrary();
    virtual ~TKVFRXLibrary();
    TKVFRXLibrary(const TKVFRXLibrary &) = delete;
    TKVFRXLibrary &operator=(const TKVFRXLibrary &) = delete;

    // The call handler of the functions; Instance and ClassType are not used.
    virtual TScriptValue CallLibraryMethod(TScriptObject *Instance, TScriptClass *ClassType, const QString &MethodName,
                                           TScriptValueList &Params);
    // The main window's data module; none while there is no main window.
    virtual TBaseDataModule *GetDataModule();
    // The data module's GetDBValue; KvError when there is no data module.
    virtual QVariant GetDBValue(const QString &SQL);
    // Registers the function whose signature text is Nm, in R or else in the
    // engine installed last; a name the engine already knows keeps its meaning.
    virtual void AddMethodToScript(const QString &Nm, TScriptEngine *R = nullptr);
    // Report scripts pass true: they get the functions and the variables only.
    virtual void InstallLibToScript(TScriptEngine &R, bool isFormScript);
    void InstallLibToReport(Report &R);
    void SendMailReport(const QString &FR3FileName, const QString &Konu, const QString &Icerik, const QString &MailAdresses);
    void SendMailAttachment(const QString &FNames, const QString &Konu, const QString &Icerik, const QString &MailAdresses);

    // The signature texts of the seventy-two functions, in the order they are registered.
    static const QStringList &FunctionSignatures();

    // "SaveDecimalSeperator" and "UpdateDecimalSeperator".
    void SaveDecimalSeperator();
    void UpdateDecimalSeperator();

    // --- script forms and templates
    using TPrepare = std::function<void(TScriptEngine &)>;
    // Runs the file as a script form when a form file of the same name lies
    // beside it, else as a template (Start, Execute, Finish).
    void RunTemplate(const QString &FileName, const QVariant &IslemNo, const QVariant &DetayIslemNo,
                     const TPrepare &Prepare);
    // False when there is no such file or no form file beside it.
    bool RunScriptForm(const QString &FileName, const QVariant &IslemNo, const QVariant &DetayIslemNo,
                       const TPrepare &Prepare);

    // The engine installed last, none once it has gone.
    TScriptEngine *LastEngine() const;
    // The form non-report scripts see as Self, and the window of the running script form.
    TScriptForm *ScriptForm() const { return FScriptForm; }
    // The engines of the current script form or template.
    TScriptEngine *FormScript() const { return FFormScript.get(); }
    TScriptEngine *BinderScript() const { return FBinderScript.get(); }
    // The engine whose function is running (the caller of the library), none outside a call.
    TScriptEngine *CallingEngine() const;

    // The main window the library works with (the application's unless set, for tests).
    std::function<TBaseMainForm *()> MainWindow;

private:
    TBaseMainForm *mainForm() const;
    TBaseDataModule &dataModule();
    void replaceScriptForm(TScriptForm *form);
    void freeRun();
    void addRunVariables(TScriptEngine &engine);

    std::weak_ptr<TScriptEngine *> FScript;
    bool FSeperatorChanged = false;
    QChar FThousandSeparator;
    QChar FDecimalSeparator;
    QPointer<TScriptForm> FScriptForm;
    // the run of the current script form or template
    std::unique_ptr<TScriptEngine> FFormScript;
    std::unique_ptr<TScriptEngine> FBinderScript;
    QPointer<TScriptForm> FRunForm;
    // engines whose run ended while one of their procedures was still on the stack
    std::vector<std::unique_ptr<TScriptEngine>> FRetired;
    std::vector<std::weak_ptr<TScriptEngine *>> FCalling;
};

// The one library of the process.
TKVFRXLibrary &ScriptLibrary();

// The lines of a script, template or dialog file (UTF-8, or else the Turkish
// Windows code page); a file that cannot be opened raises KvIOError.
QStringList ReadScriptLines(const QString &fileName);

// The text of a connection string without its password.
QString ConnectionStringWithoutPassword(const QString &connectionString);
