#pragma once
// Before and after each statement the engine waits for a transaction that is
// still open on the connection: it commits it, pauses 50 ms and looks again,
// and gives up after eleven commits (ten pauses); the statement then runs anyway.
#include <functional>

class DbSession;

namespace OpenTransactionWait {
using Sleep = std::function<void(int milliseconds)>;

constexpr int MaxCommits = 11;
constexpr int PauseMilliseconds = 50;

// Returns the number of commits made. Without a sleep the thread sleeps.
int run(DbSession &session, const Sleep &sleep = {});
int run(const std::function<bool()> &inTransaction, const std::function<void()> &commit, const Sleep &sleep = {});
} // namespace OpenTransactionWait
