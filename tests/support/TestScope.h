#pragma once
// An object that lives as long as the running test: the timers of the test
// kit's dialog drivers hang on it, so that none outlives its test and acts in
// a later one, on that test's window, with what the ended test had on its
// stack. The test entry ends it when each test ends.
#include <QObject>

namespace TestScope {
inline QObject *&current()
{
    static QObject *scope = nullptr;
    return scope;
}

// The running test's object; made when first asked for.
inline QObject *object()
{
    if (!current())
        current() = new QObject;
    return current();
}

// Ends the running test's object, and with it every timer on it.
inline void end()
{
    delete current();
    current() = nullptr;
}
} // namespace TestScope
