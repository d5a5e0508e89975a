#pragma once
// The script engine: holds a script's text, compiles it to a tree, runs its
// main block or one of its procedures by name, and carries the items the host
// gives it (variables, constants, named objects, classes, functions). Names
// are looked up without regard to case here and then in the parent engines;
// every engine's chain ends at the global unit, which holds the run-time
// library.
#include "ScriptItems.h"

#include <QHash>
#include <QStringList>

class TScriptEngine {
public:
    // A new engine whose parent is the global unit.
    TScriptEngine();
    explicit TScriptEngine(TScriptEngine *parent);
    ~TScriptEngine();
    TScriptEngine(const TScriptEngine &) = delete;
    TScriptEngine &operator=(const TScriptEngine &) = delete;

    // The engine every other engine sees through its parents: standard
    // functions, TStringList, TIniFile, Exception.
    static TScriptEngine *GlobalUnit();

    QStringList Lines;
    // Identifiers may contain letters beyond ASCII (Turkish names).
    bool ExtendedCharsInIdentifiers = false;
    // Nested script calls allowed before the run stops with a script error.
    int MaxCallDepth = 1000;
    // Statements and loop turns one run may execute before it stops with a
    // script error; 0 (the default) sets no limit, as scripts expect.
    qint64 MaxSteps = 0;

    TScriptEngine *Parent() const { return FParent; }
    void SetParent(TScriptEngine *parent);

    // Compiles Lines; false with ErrorMsg and ErrorPos ("line:column") on a
    // compile error. Host items must be added before compiling.
    bool Compile();
    bool IsCompiled() const { return FMain != nullptr; }
    const QString &ErrorMsg() const { return FErrorMsg; }
    const QString &ErrorPos() const { return FErrorPos; }

    // Run the main block / a procedure or function by name. Run-time errors
    // leave as EScriptError, whatever raised them.
    void Execute();
    TScriptValue CallFunction(const QString &name, TScriptValueList &params);
    TScriptValue CallFunction(const QString &name, const TScriptValueList &params = {});

    // Removes the text, the compiled program and every item added.
    void Clear();

    // Items, here and in the parents.
    TScriptItem *Find(const QString &name) const;
    TScriptItem *FindLocal(const QString &name) const;
    bool Contains(const QString &name) const { return Find(name) != nullptr; }
    TScriptEngine *OwnerOf(const QString &name) const;

    // Value of a variable (or constant); Empty when there is none.
    TScriptValue Variable(const QString &name) const;
    // Sets a variable; a name not known yet becomes a new Variant variable here.
    void SetVariable(const QString &name, const TScriptValue &value);
    void AddVariable(const QString &name, const QString &typeName, const TScriptValue &value);
    void AddConst(const QString &name, const QString &typeName, const TScriptValue &value);
    void AddObject(const QString &name, const TScriptValue &handle);
    // A host object with its class; the handle table keeps it from now on.
    TScriptValue AddObject(const QString &name, std::shared_ptr<TScriptObject> object,
                           std::shared_ptr<TScriptClass> cls);
    // Registers a class; the ancestor is looked up by name (none when unknown).
    std::shared_ptr<TScriptClass> AddClass(const QString &name, const QString &ancestorName);
    // Registers a class made elsewhere under its own name.
    void AddClass(std::shared_ptr<TScriptClass> cls);
    std::shared_ptr<TScriptClass> FindClass(const QString &name) const;
    // Registers a function by its signature text.
    void AddMethod(const QString &signature, TScriptCallHandler handler, const QString &category = QString(),
                   const QString &description = QString());
    // Makes the run-time library reachable (it is, through the global unit,
    // unless the parent chain was cut).
    void AddRTTI();

    // Weak token for references to this engine (events); expires with it.
    std::weak_ptr<TScriptEngine *> token() const { return FToken; }

private:
    friend class TScriptParser;
    void addItem(const std::shared_ptr<TScriptItem> &item);
    void removeProgram();

    TScriptEngine *FParent = nullptr;
    QHash<QString, std::shared_ptr<TScriptItem>> FItems;
    QStringList FProgramNames; // items the compiled program declared
    std::shared_ptr<TScriptRoutine> FMain;
    QString FErrorMsg, FErrorPos;
    std::shared_ptr<TScriptEngine *> FToken;
};

// Fills an engine with the run-time library (the global unit gets it once).
void scriptInstallRtl(TScriptEngine &engine);
