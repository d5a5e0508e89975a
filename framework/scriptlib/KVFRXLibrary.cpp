/*
 * Equips script engines with the program's variables, classes and functions, and runs script forms
 * and templates on them. Installing into an engine makes it the last engine, and each library
 * function is registered with a handler that notes which engine is calling. A run first looks for
 * a form file beside the script; if there is none, the file is run as a plain template. The
 * engines and the window of a run stay in the library's members until the next run releases them,
 * so release must come before new ones are made.
 */
#include "KVFRXLibrary.h"

#include "BaseDataMod.h"
#include "BaseMain.h"
#include "FileResolver.h"
#include "FormatSettings.h"
#include "MessageSink.h"
#include "OfficeText.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "ScriptDb.h"
#include "ScriptExcelXml.h"
#include "ScriptFormBuilder.h"
#include "ScriptRtl.h"
#include "UiTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

// A file beside another one, found without regard to case.
QString beside(const QString &dir, const QString &name)
{
    return FileResolver::resolve(dir, name);
}

TScriptValue scriptVariant(const QVariant &v)
{
    // An invalid variant becomes the script's null instead of going through the conversion.
    return v.isValid() ? scriptValueFromVariant(v) : TScriptValue::null();
}
} // namespace

TKVFRXLibrary &ScriptLibrary()
{
    // never destroyed: the forms it holds must not outlive the application
    // object, and the process's end reclaims them
    static TKVFRXLibrary *library = new TKVFRXLibrary;
    return *library;
}

// The main window is looked up at each call, not once here, so the library may be made before the
// window exists. The cast gives null for a main window of another type.
TKVFRXLibrary::TKVFRXLibrary()
    : MainWindow([] { return qobject_cast<TBaseMainForm *>(Tools::ApplicationMainWindow()); })
{
}

TKVFRXLibrary::~TKVFRXLibrary() = default;

TBaseMainForm *TKVFRXLibrary::mainForm() const
{
    return MainWindow ? MainWindow() : nullptr;
}

TBaseDataModule *TKVFRXLibrary::GetDataModule()
{
    // Null without a main form; code that cannot go on without a data module calls dataModule(),
    // which throws instead.
    TBaseMainForm *main = mainForm();
    return main ? main->DataMod() : nullptr;
}

TBaseDataModule &TKVFRXLibrary::dataModule()
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        throw KvError(QStringLiteral("Veri modülü yok"));
    return *dm;
}

QVariant TKVFRXLibrary::GetDBValue(const QString &SQL)
{
    return dataModule().GetDBValue(SQL);
}

TScriptEngine *TKVFRXLibrary::LastEngine() const
{
    // The engine is held through a weak token, so one that is gone gives null and not a dangling
    // pointer.
    const auto engine = FScript.lock();
    return engine ? *engine : nullptr;
}

TScriptEngine *TKVFRXLibrary::CallingEngine() const
{
    if (FCalling.empty())
        return nullptr;
    // The back of the stack is the innermost library call, so with nested scripts this is the
    // engine that called last.
    const auto engine = FCalling.back().lock();
    return engine ? *engine : nullptr;
}

void TKVFRXLibrary::AddMethodToScript(const QString &Nm, TScriptEngine *R)
{
    if (!R)
        R = LastEngine();
    if (!R)
        return;
    const QString name = scriptParseSignature(Nm).Name;
    // A name the engine already knows is left as it is, so installing twice into one engine does
    // not register a function twice.
    if (R->Find(name))
        return;
    // the handler knows the engine it was registered in: the one whose
    // variables the call reads ("ShowScriptDialog")
    const std::weak_ptr<TScriptEngine *> owner = R->token();
    // The handler keeps a pointer to the library, which must therefore outlive the engines it is
    // installed in. The engine itself is held only weakly.
    R->AddMethod(
        Nm,
        [this, owner](TScriptObject *instance, TScriptClass *cls, const QString &method, TScriptValueList &params) {
            FCalling.push_back(owner);
            // A library function may run another script that calls the library again, hence a
            // stack. The destructor pops the entry even when the call throws; otherwise
            // CallingEngine would keep naming an engine whose call is over.
            struct Pop {
                std::vector<std::weak_ptr<TScriptEngine *>> &stack;
                ~Pop() { stack.pop_back(); }
            } pop{FCalling};
            return CallLibraryMethod(instance, cls, method, params);
        },
        QStringLiteral("KORVANE"), QString());
}

void TKVFRXLibrary::replaceScriptForm(TScriptForm *form)
{
    TScriptForm *previous = FScriptForm;
    FScriptForm = form;
    // the window of the running script form belongs to its run until the next
    // run replaces it; any other form goes now
    if (previous && previous != FRunForm && previous != form) {
        previous->hide();
        // Deletion waits for the event loop, because the form may be in the middle of handling one
        // of its own events.
        previous->deleteLater();
    }
}

// With isFormScript false the engine gets everything: component, database, spreadsheet and XML
// classes, the global unit as parent, and a blank form as Self. With true it gets only the
// run-time type information, the two filter variables and the functions.
void TKVFRXLibrary::InstallLibToScript(TScriptEngine &R, bool isFormScript)
{
    // Must come before the loop at the end, which passes no engine and so registers the functions
    // in the last one.
    FScript = R.token();
    R.AddRTTI();
    if (!isFormScript) {
        ScriptUi::InstallClasses(R);
        // The class serves as a mark that the database classes are already there. The session is
        // asked for when the lambda runs, so it follows the current data module and is null
        // without one.
        if (!R.Find(QStringLiteral("TADOQuery")))
            scriptInstallDbClasses(R, [this]() -> DbSession * {
                TBaseDataModule *dm = GetDataModule();
                return dm ? dm->conn() : nullptr;
            });
    }
    R.AddVariable(QStringLiteral("FFilter"), QStringLiteral("String"), TScriptValue(QString()));
    R.AddVariable(QStringLiteral("ReadFilterOnly"), QStringLiteral("Boolean"), TScriptValue(true));
    if (!isFormScript) {
        replaceScriptForm(new TScriptForm);
        if (R.Parent() != TScriptEngine::GlobalUnit())
            R.SetParent(TScriptEngine::GlobalUnit());
        if (!R.Find(QStringLiteral("Self")))
            R.AddObject(QStringLiteral("Self"), ScriptUi::ValueOf(FScriptForm));
        // the component classes came with the class libraries above; the
        // spreadsheet and XML classes are the library's own
        ScriptExcelXml::InstallExcelClass(R);
        ScriptExcelXml::InstallXmlClasses(R);
    }
    for (const QString &signature : FunctionSignatures())
        AddMethodToScript(signature, nullptr);
}

void TKVFRXLibrary::InstallLibToReport(Report &R)
{
    InstallLibToScript(R.ScriptEngine(), true);
}

void TKVFRXLibrary::SendMailReport(const QString &, const QString &, const QString &, const QString &) {}

void TKVFRXLibrary::SendMailAttachment(const QString &, const QString &, const QString &, const QString &) {}

void TKVFRXLibrary::SaveDecimalSeperator()
{
    // Both methods of this pair pass the same flag and saved separators, so there is one slot for
    // a pending save, shared by all scripts.
    SwitchToDotSeparators(FSeperatorChanged, FThousandSeparator, FDecimalSeparator);
}

void TKVFRXLibrary::UpdateDecimalSeperator()
{
    // without a save pending there is nothing to put back
    RestoreSeparators(FSeperatorChanged, FThousandSeparator, FDecimalSeparator);
}

// ---- script forms and templates ------------------------------------------------

void TKVFRXLibrary::freeRun()
{
    // engines still running a procedure (a handler that started this run)
    // are kept until no script runs any more
    if (TScriptRuntime::depth() == 0)
        FRetired.clear();
    // The binder goes first, because a script form's binder was built on the form engine and must
    // not outlive it.
    for (std::unique_ptr<TScriptEngine> *e : {&FBinderScript, &FFormScript})
        if (*e) {
            // At a depth above zero a procedure of this engine may still be on the call stack, so
            // the engine is moved aside instead of destroyed. The reset below then finds an empty
            // pointer.
            if (TScriptRuntime::depth() > 0)
                FRetired.push_back(std::move(*e));
            e->reset();
        }
    if (FRunForm) {
        TScriptForm *form = FRunForm;
        // Cleared before hiding, since hide sends events at once and code they start must not find
        // this form as the current run.
        FRunForm = nullptr;
        form->hide();
        form->deleteLater();
        // Without this the member would point to a deleted form, and the next replaceScriptForm
        // would use it.
        if (FScriptForm == form)
            FScriptForm = nullptr;
    }
}

void TKVFRXLibrary::addRunVariables(TScriptEngine &engine)
{
    TBaseMainForm *main = mainForm();
    const QString exe = main ? main->Options().Exedir() : ProgramFolder::path();
    auto setting = [main](const char *section, const char *key, const QString &def) {
        return main ? main->Options().ReaderWriter().ReadString(QString::fromLatin1(section), QString::fromLatin1(key), def) : def;
    };
    // The slash is added only when missing: "/app" and "/app/" both give "/app/PARS" as the
    // default. Settings of the main form take precedence over these defaults.
    const QString dir = exe.endsWith(u'/') ? exe : exe + u'/';
    engine.AddVariable(QStringLiteral("PARSDIR"), QStringLiteral("String"),
                       TScriptValue(setting("GENEL", "PARSDIZINI", dir + QStringLiteral("PARS"))));
    engine.AddVariable(QStringLiteral("TEMPLATEDIR"), QStringLiteral("String"),
                       TScriptValue(setting("GENEL", "TEMPLATEDIZINI", dir + QStringLiteral("TEMPLATES"))));
    engine.AddVariable(QStringLiteral("FIRMAID"), QStringLiteral("String"), TScriptValue(setting("SERVER", "FIRMAID", QString())));
    engine.AddVariable(QStringLiteral("DONEMID"), QStringLiteral("String"), TScriptValue(setting("SERVER", "DONEMID", QString())));
}

namespace {
void showError(TBaseMainForm *main, const QString &title, const QString &message)
{
    if (main)
        main->Error(title, message);
    else
        MessageSink::current().Error(title, message);
}
} // namespace

// False means that the file or its form file does not exist and that the previous run was left
// untouched. Once a form file is found the result is true, even after a reported load or compile
// error, so RunTemplate does not try the same file again as a plain template.
bool TKVFRXLibrary::RunScriptForm(const QString &FileName, const QVariant &IslemNo, const QVariant &DetayIslemNo,
                                  const TPrepare &Prepare)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return false;
    const QString dir = info.absolutePath() + u'/';
    const QString fileName = info.fileName();
    // The suffix is what follows the last dot, but the name is cut at the first match.
    // "Order.v2.kvt" gives "Order.v2", while "a.kvt.kvt" gives "a".
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // the name up to the first occurrence of its extension
    const QString name = ext.isEmpty() ? fileName : fileName.left(fileName.indexOf(ext));
    const QString formFile = beside(dir, name + QStringLiteral(".DFM"));
    if (!QFileInfo(formFile).isFile())
        return false;
    QString scriptFile;
    // The first kind found wins, whatever extension was passed in: with "X.PAS" beside it, "X.KVT"
    // runs the code of "X.PAS".
    for (const char *kind : {".PAS", ".KVR", ".KVT"}) {
        const QString f = beside(dir, name + QString::fromLatin1(kind));
        if (QFileInfo(f).isFile()) {
            scriptFile = f;
            break;
        }
    }
    // Done only after the checks above, so a call that returns false does not end the run before
    // it.
    freeRun();
    FFormScript = std::make_unique<TScriptEngine>();
    InstallLibToScript(*FFormScript, false);
    auto *form = new TScriptForm;
    // Set before replaceScriptForm, which spares the form of the current run. The form being
    // replaced is the blank one made by InstallLibToScript, and it is deleted there.
    FRunForm = form;
    replaceScriptForm(form);
    TBaseMainForm *main = mainForm();
    QStringList events;
    try {
        ScriptFormBuilder::LoadFormFromFile(formFile, form, &events);
    } catch (const KvError &e) {
        // A load error is reported and the run goes on with what the form holds by then.
        showError(main, QStringLiteral("Hatalı İşlem"), e.message());
    }
    // Centres the form in the area not taken by task bars. With an available width of 1920 from 0
    // the centre is 959, so a form 400 wide starts at 759.
    if (QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - QPoint(form->width() / 2, form->height() / 2));
    if (scriptFile.isEmpty())
        return true;
    TScriptEngine &script = *FFormScript;
    script.Lines = ReadScriptLines(scriptFile);
    ScriptUi::AddComponents(script, form);
    // The library bound Self to its blank form, which has been replaced; here Self is added for
    // the loaded one.
    script.AddObject(QStringLiteral("Self"), ScriptUi::ValueOf(form));
    script.SetVariable(QStringLiteral("READFILTERONLY"), TScriptValue(true));
    if (IslemNo.isValid() && !IslemNo.isNull())
        script.SetVariable(QStringLiteral("FIslemNo"), scriptVariant(IslemNo));
    if (DetayIslemNo.isValid() && !DetayIslemNo.isNull())
        script.SetVariable(QStringLiteral("FDetayIslemNo"), scriptVariant(DetayIslemNo));
    addRunVariables(script);
    if (Prepare)
        Prepare(script);
    if (!script.Compile()) {
        showError(main, QStringLiteral("Hata"),
                  script.ErrorMsg() + QStringLiteral("\r\n") + QStringLiteral("Position: ") + script.ErrorPos());
        return true;
    }
    // Event handlers are attached by a small generated script in a second engine, built on the
    // first so that it can name Self and the script's procedures.
    FBinderScript = std::make_unique<TScriptEngine>(FFormScript.get());
    TScriptEngine &binder = *FBinderScript;
    binder.Clear();
    QStringList lines{QStringLiteral("Begin")};
    for (const QString &binding : std::as_const(events)) {
        // Splits at the first equals sign: "Button1.OnClick=DoIt" becomes the line
        // "Self.Button1.OnClick:= @DoIt;". Only a bare OnShow is the form's own; "Panel1.OnShow"
        // is just bound.
        const QString bindingName = binding.section(u'=', 0, 0);
        const QString handler = binding.section(u'=', 1);
        lines << QStringLiteral("  Self.") + bindingName + QStringLiteral(":= @") + handler + u';';
        // the form's own show handler runs once before the main block
        if (bindingName.compare(QLatin1String("ONSHOW"), Qt::CaseInsensitive) == 0)
            script.CallFunction(handler);
    }
    lines << QStringLiteral("End.");
    binder.Lines = lines;
    // The main block runs before the binder, so events it raises do not yet reach the handlers
    // bound below.
    script.Execute();
    if (binder.Compile())
        binder.Execute();
    else
        showError(main, QStringLiteral("Hata"),
                  binder.ErrorMsg() + QStringLiteral("\r\n") + QStringLiteral("Position: ") + binder.ErrorPos());
    return true;
}

void TKVFRXLibrary::RunTemplate(const QString &FileName, const QVariant &IslemNo, const QVariant &DetayIslemNo,
                                const TPrepare &Prepare)
{
    // A false result leaves two cases, told apart by the next check: the file is missing, or it
    // has no form file and is a plain template.
    if (RunScriptForm(FileName, IslemNo, DetayIslemNo, nullptr))
        return;
    TBaseMainForm *main = mainForm();
    if (!QFileInfo(FileName).isFile()) {
        showError(main, QStringLiteral("Hatalı Template Dosyası"),
                  QStringLiteral("Template Dosyası Bulunamadı\r\n\r\nKontrol Edip Tekrar Deneyin"));
        return;
    }
    freeRun();
    FFormScript = std::make_unique<TScriptEngine>();
    FBinderScript = std::make_unique<TScriptEngine>();
    FFormScript->ExtendedCharsInIdentifiers = true;
    FBinderScript->ExtendedCharsInIdentifiers = true;
    // A reference to the engine, not to the member: a procedure may start another run, which moves
    // this engine to the retired list and fills the member anew.
    TScriptEngine &script = *FFormScript;
    script.Clear();
    script.Lines = ReadScriptLines(FileName);
    InstallLibToScript(script, false);
    addRunVariables(script);
    // Declared in any case, as null when no number was given, whereas the detail number below is
    // declared only when there is one.
    script.AddVariable(QStringLiteral("FIslemNo"), QStringLiteral("Variant"), scriptVariant(IslemNo));
    if (DetayIslemNo.isValid() && !DetayIslemNo.isNull())
        script.AddVariable(QStringLiteral("FDetayIslemNo"), QStringLiteral("Variant"), scriptVariant(DetayIslemNo));
    if (Prepare)
        Prepare(script);
    if (!script.Compile()) {
        showError(main, QStringLiteral("Hatalı Kod"), script.ErrorPos() + QStringLiteral("\r\n") + script.ErrorMsg());
        return;
    }
    // Errors thrown by these procedures are not caught here; they reach the caller and skip the
    // Clear below.
    for (const char *procedure : {"Start", "Execute", "Finish"})
        script.CallFunction(QString::fromLatin1(procedure));
    script.Clear();
}

// Masks password values, for text that is to be shown or logged. A key matches when it ends in
// "password" or "pwd", in any case, so prefixed keys are covered too. Braced and quoted values are
// tried before the plain one, which stops at the first semicolon and would leave the rest of a
// quoted value readable.
QString ConnectionStringWithoutPassword(const QString &connectionString)
{
    // "Password=…;", "PWD=…" and "Jet OLEDB:Database Password=…", with or
    // without quotes or braces around the value
    static const QRegularExpression password(
        QStringLiteral("((?:^|;)\\s*[^;=]*(?:password|pwd)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|\"[^\"]*\"|'[^']*'|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectionString;
    // The key and its equals sign are kept: "Server=a;PWD={x;y}}z};Db=b" becomes
    // "Server=a;PWD=***;Db=b". The doubled brace counts as part of the value.
    out.replace(password, QStringLiteral("\\1***"));
    return out;
}

QStringList ReadScriptLines(const QString &fileName)
{
    std::optional<QStringList> lines = OfficeText::readLines(fileName);
    // An unreadable file becomes an exception here, so callers need not test the result.
    // RunScriptForm and RunTemplate let it pass to their own callers.
    if (!lines)
        throw KvIOError(QStringLiteral("Dosya bulunamadı: %1").arg(fileName));
    return *std::move(lines);
}
