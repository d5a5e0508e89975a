/*
 * Commits repeatedly until the transaction flag clears or the limit is reached; the session
 * overload only wraps its session in the two callbacks this loop takes.
 */
#include "OpenTransactionWait.h"

#include "DbSession.h"

#include <QThread>

namespace OpenTransactionWait {

int run(const std::function<bool()> &inTransaction, const std::function<void()> &commit, const Sleep &sleep)
{
    int commits = 0;
    while (inTransaction()) {
        commit();
        ++commits;
        // Tested before the pause, so the eleventh commit returns without another wait: ten
        // pauses, about 500 ms.
        if (commits >= MaxCommits)
            break;
        if (sleep)
            sleep(PauseMilliseconds);
        else
            QThread::msleep(PauseMilliseconds);
    }
    return commits;
}

int run(DbSession &session, const Sleep &sleep)
{
    return run([&session] { return session.inTransaction(); }, [&session] { session.commit(); }, sleep);
}

} // namespace OpenTransactionWait
