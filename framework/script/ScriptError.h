#pragma once
// The one error a script run reports: a run-time error of the script itself,
// an uncaught `raise`, or a host failure that travelled through a call handler.
// It carries the script position ("line:column") where it happened and the
// script-level exception class name ("Exception" unless the script raised
// another class).
#include "KvError.h"

#include <exception>

class EScriptError : public KvError {
public:
    explicit EScriptError(const QString &message, const QString &className = QStringLiteral("Exception"))
        : KvError(message), FClassName(className) {}

    const QString &className() const { return FClassName; }
    // "line:column" of the statement that failed; empty until the evaluator
    // stamps it on the way out.
    const QString &position() const { return FPosition; }
    bool hasPosition() const { return !FPosition.isEmpty(); }
    void setPosition(int line, int column) { FPosition = QStringLiteral("%1:%2").arg(line).arg(column); }
    // The same error, of the same class and position, with another message.
    EScriptError withMessage(const QString &message) const
    {
        EScriptError e(message, FClassName);
        e.FPosition = FPosition;
        return e;
    }

private:
    QString FClassName;
    QString FPosition;
};

// Whatever a host routine or handler threw, as the script's one error type.
EScriptError ToScriptError(std::exception_ptr p);
