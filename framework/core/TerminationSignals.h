#pragma once

#include <QString>

#include <functional>

// A desktop session that ends, `kill` and Ctrl+C ask the program to stop with
// SIGTERM, SIGHUP or SIGINT. Without a handler of ours the program either dies
// on the spot, keeping no window state, or (once the Firebird client library
// has put its own handlers in place) goes on running as if nothing was asked.
// install() turns those signals into one call of `onSignal` on the thread
// running the event loop, where the program can save and leave like a closed
// window.
//
// Work that runs before the event loop (the start-up's connection and table
// check) asks stopPoint() between its steps: a stop asked meanwhile ends the
// step there, after the statement in flight, instead of waiting for the loop.
namespace TerminationSignals {
void install(std::function<void(int signalNumber)> onSignal);
// Puts our handlers back in front after a library replaced them: the Firebird
// client installs its own on connecting, which cut the connection under the
// running statement. Does nothing before install().
void reinstall();
// The signal that asked the program to stop; 0 while none did.
int requested();
// Throws KvStopRequested, naming `step`, when a stop was asked.
void stopPoint(const QString &step);

// For a call that may wait long with no event loop running and no stop point
// inside (a connection attempt to a server that does not answer waits for
// the driver's whole timeout): while one lives, a stop signal ends the process
// from the handler itself, writing `message` on standard error and leaving
// with `status`. Only what is safe in a signal handler runs there, so nothing
// is saved: the caller opens one only where nothing is yet to keep. A stop
// asked before it was opened throws KvStopRequested for `step`, as
// stopPoint() does. `message` must outlive the scope (a literal).
class ExitAtOnce {
public:
    ExitAtOnce(const QString &step, const char *message, int status);
    ~ExitAtOnce();
    ExitAtOnce(const ExitAtOnce &) = delete;
    ExitAtOnce &operator=(const ExitAtOnce &) = delete;
};
} // namespace TerminationSignals
