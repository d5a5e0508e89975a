// The script exception classes, the exceptions being handled, and the
// statements that raise and catch them.
#include "ScriptFormat.h"
#include "ScriptInterpInternal.h"

#include <QHash>

using namespace scriptInterp;

namespace {
// Holds the message alone; the exception's class is kept with its handle, where `raise` reads it
// through classOf.
class ExceptionObject : public TScriptObject {
public:
    QString Message;
};

// Built on first use. The constructors look the class up again by name when they run, by which
// time the table is complete; this turns the plain class pointer they get into the shared one
// addValue needs. With cls being EConvertError, the object is registered as an EConvertError,
// though the constructor is declared on Exception.
QHash<QString, std::shared_ptr<TScriptClass>> &exceptionClasses()
{
    static QHash<QString, std::shared_ptr<TScriptClass>> classes = [] {
        QHash<QString, std::shared_ptr<TScriptClass>> map;
        auto base = std::make_shared<TScriptClass>(QStringLiteral("Exception"), nullptr);
        base->addConstructor(QStringLiteral("constructor Create(Msg: String)"),
                             [](TScriptObject *, TScriptClass *cls, const QString &, TScriptValueList &p) {
                                 auto obj = std::make_shared<ExceptionObject>();
                                 obj->Message = p.value(0).toString();
                                 return TScriptObjects::addValue(obj, exceptionClasses().value(cls->name().toUpper()));
                             });
        base->addConstructor(QStringLiteral("constructor CreateFmt(Msg: String; Args: array of const)"),
                             [](TScriptObject *, TScriptClass *cls, const QString &, TScriptValueList &p) {
                                 auto obj = std::make_shared<ExceptionObject>();
                                 obj->Message = scriptFormat(p.value(0).toString(), p.value(1).items());
                                 return TScriptObjects::addValue(obj, exceptionClasses().value(cls->name().toUpper()));
                             });
        base->addProperty(QStringLiteral("Message"), QStringLiteral("String"),
                          [](TScriptObject *i, TScriptClass *, const QString &, const TScriptValueList &) {
                              return TScriptValue(scriptInstance<ExceptionObject>(i)->Message);
                          },
                          [](TScriptObject *i, TScriptClass *, const QString &, const TScriptValueList &,
                             const TScriptValue &v) { scriptInstance<ExceptionObject>(i)->Message = v.toString(); });
        map.insert(QStringLiteral("EXCEPTION"), base);
        const struct {
            const char *name, *parent;
        } derived[] = {{"EAbort", "Exception"},
                       {"EConvertError", "Exception"},
                       {"EVariantError", "Exception"},
                       {"EVariantTypeCastError", "EVariantError"},
                       {"EVariantInvalidOpError", "EVariantError"},
                       {"EMathError", "Exception"},
                       {"EZeroDivide", "EMathError"},
                       {"EInvalidOp", "EMathError"},
                       {"EIntError", "Exception"},
                       {"EDivByZero", "EIntError"},
                       {"EIntOverflow", "EIntError"},
                       {"ERangeError", "EIntError"},
                       {"EStackOverflow", "Exception"},
                       {"EInvalidCast", "Exception"},
                       {"EListError", "Exception"},
                       {"EStringListError", "EListError"},
                       {"EDatabaseError", "Exception"},
                       {"EInOutError", "Exception"}};
        // Each parent must stand earlier in the list than its children: a parent not yet in the
        // map gives null, and the class would have no ancestor.
        for (const auto &d : derived)
            map.insert(QString::fromLatin1(d.name).toUpper(),
                       std::make_shared<TScriptClass>(QString::fromLatin1(d.name),
                                                      map.value(QString::fromLatin1(d.parent).toUpper())));
        return map;
    }();
    return classes;
}
} // namespace

namespace TScriptRuntime {
qint64 &stepsLeft() { return rt().StepsLeft; }
int &depth() { return rt().Depth; }
const char *&stackBase() { return rt().StackBase; }
int &maxDepth() { return rt().MaxDepth; }
// The pointer leads into the Handling list, so it must not be kept beyond the entering or leaving
// of a handler.
const EScriptError *currentException() { return rt().Handling.isEmpty() ? nullptr : &rt().Handling.last().Error; }
std::shared_ptr<TScriptClass> exceptionClass(const QString &className)
{
    auto &map = exceptionClasses();
    if (className.isEmpty())
        return map.value(QStringLiteral("EXCEPTION"));
    return map.value(className.toUpper());
}
TScriptValue makeExceptionObject(const EScriptError &e)
{
    auto obj = std::make_shared<ExceptionObject>();
    obj->Message = e.message();
    auto cls = exceptionClass(e.className());
    // An error may name a class that is not in the table, such as the EOutOfMemory made by
    // ToScriptError; its object is then a plain Exception.
    if (!cls)
        cls = exceptionClass();
    return TScriptObjects::addValue(obj, cls);
}
} // namespace TScriptRuntime

// Must be given a non-null exception pointer. EScriptError derives from KvError and bad_alloc from
// std::exception, so the derived types are tested first; otherwise the class name and position
// would be lost. Something thrown that matches none of these types leaves this function as it is.
EScriptError ToScriptError(std::exception_ptr p)
{
    try {
        std::rethrow_exception(p);
    } catch (const EScriptError &e) {
        return e;
    } catch (const KvError &e) {
        return EScriptError(e.message());
    } catch (const std::bad_alloc &) {
        return EScriptError(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
    } catch (const std::exception &e) {
        return EScriptError(QString::fromUtf8(e.what()));
    }
}

namespace {
// Handling works as a stack whose last entry is the innermost exception being handled. The
// destructor pops it however the handler ends, so after a nested handler a bare `raise` means the
// outer exception again.
struct HandlingGuard {
    explicit HandlingGuard(const EScriptError &e) { rt().Handling.append(THandling{e, 0}); }
    ~HandlingGuard() { rt().Handling.removeLast(); }
};
} // namespace

TScriptFlow TTryExceptStmt::exec(TScriptFrame &f) const
{
    std::exception_ptr caught;
    try {
        return scriptRun(Body.get(), f);
    } catch (const std::exception &) {
        caught = std::current_exception();
    }
    const EScriptError err = ToScriptError(caught);
    HandlingGuard guard(err);
    // Without `on` clauses the except part takes every error caught here, and an empty one
    // swallows it.
    if (Handlers.empty())
        return ExceptBody ? scriptRun(ExceptBody.get(), f) : TScriptFlow::Normal;
    std::shared_ptr<TScriptClass> errClass = TScriptRuntime::exceptionClass(err.className());
    // An error of a class not in the table counts as Exception, so `on E: Exception` catches it
    // but a clause for a derived class does not.
    if (!errClass)
        errClass = TScriptRuntime::exceptionClass();
    // The first matching clause wins, so a general class placed first hides later ones.
    // EZeroDivide passes over EIntError and stops at EMathError, its parent.
    for (const Handler &h : Handlers) {
        if (h.Class && !errClass->inheritsFrom(h.Class.get()))
            continue;
        // A clause without a variable gets no object, so a bare `raise` in it throws the stored
        // error unchanged.
        if (h.Slot < 0)
            return h.Body ? scriptRun(h.Body.get(), f) : TScriptFlow::Normal;
        const TScriptValue obj = TScriptRuntime::makeExceptionObject(err);
        f.Locals[h.Slot] = obj;
        rt().Handling.last().Object = obj.toHandle(); // what `raise;` raises again
        struct FreeGuard {
            qint64 handle;
            ~FreeGuard()
            {
                // The handler may already have freed the object, as `raise E` does. Otherwise it
                // is freed here on the way out, after a bare `raise` has read its message, and the
                // handle left in the local slot is dead.
                if (TScriptObjects::isAlive(handle))
                    TScriptObjects::free(handle);
            }
        } freeGuard{obj.toHandle()};
        return h.Body ? scriptRun(h.Body.get(), f) : TScriptFlow::Normal;
    }
    if (ExceptBody)
        return scriptRun(ExceptBody.get(), f);
    // No clause matched and there is no else part: the error goes on with its class and position.
    throw err;
}

// The finally part runs on both ways out. After an error its flow result is dropped and the error
// goes on, unless the finally part throws one of its own, which takes its place. Without an error,
// a result other than Normal replaces the body's, so a jump out of the finally part overrides one
// begun in the body.
TScriptFlow TTryFinallyStmt::exec(TScriptFrame &f) const
{
    TScriptFlow fl;
    try {
        fl = scriptRun(Body.get(), f);
    } catch (...) {
        if (Finally)
            scriptRun(Finally.get(), f);
        throw;
    }
    if (Finally) {
        const TScriptFlow ff = scriptRun(Finally.get(), f);
        if (ff != TScriptFlow::Normal)
            return ff;
    }
    return fl;
}

TScriptFlow TRaiseStmt::exec(TScriptFrame &f) const
{
    if (!E) {
        if (rt().Handling.isEmpty())
            throw EScriptError(QStringLiteral("Re-raising an exception only allowed in exception handler"));
        // The last entry is the innermost handler. withMessage keeps the class and position, so
        // only a changed text differs from the first raise.
        const THandling &cur = rt().Handling.last();
        // the handler's object is the exception: a message it changed goes on with it
        if (cur.Object && TScriptObjects::isAlive(cur.Object))
            if (auto *ex = dynamic_cast<ExceptionObject *>(TScriptObjects::get(cur.Object)))
                throw cur.Error.withMessage(ex->Message);
        throw EScriptError(cur.Error);
    }
    const TScriptValue v = E->eval(f);
    // A raised string becomes an error of class Exception.
    if (v.isString())
        throw EScriptError(v.rawString());
    const qint64 h = v.toHandle();
    TScriptObject *obj = TScriptObjects::get(h);
    auto *ex = dynamic_cast<ExceptionObject *>(obj);
    if (!ex)
        throw EScriptError(QStringLiteral("Only exception objects can be raised"));
    // Message and class name are copied before the free, which ends the object. A handler that
    // catches this error gets a new object built from those two.
    EScriptError err(ex->Message, TScriptObjects::classOf(h)->name());
    TScriptObjects::free(h); // the exception owns its object, as in Pascal
    throw err;
}
