#pragma once

#include <functional>

// A desktop session that ends, `kill` and Ctrl+C ask the program to stop with
// SIGTERM, SIGHUP or SIGINT. Without a handler of ours the program either dies
// on the spot, keeping no window state, or (once the Firebird client library
// has put its own handlers in place) goes on running as if nothing was asked.
// install() turns those signals into one call of `onSignal` on the thread
// running the event loop, where the program can save and leave like a closed
// window. Handlers another library installs later call ours in turn, as the
// Firebird client does for the handlers it finds.
namespace TerminationSignals {
void install(std::function<void(int signalNumber)> onSignal);
} // namespace TerminationSignals
