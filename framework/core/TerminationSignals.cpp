#include "TerminationSignals.h"

#include "KvError.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gRequested = 0;
bool gInstalled = false;
std::function<void(int)> gOnSignal;
QSocketNotifier *gNotifier = nullptr;
// An ExitAtOnce scope is open: the handler ends the process itself.
volatile sig_atomic_t gExitAtOnce = 0;
const char *volatile gExitMessage = nullptr;
volatile sig_atomic_t gExitStatus = 0;

// Only async-signal-safe work here: the number goes down the pipe and the
// event loop does the rest, unless the main thread waits where no loop runs.
void onRawSignal(int signalNumber)
{
    const int saved = errno;
    gRequested = signalNumber;
    if (gExitAtOnce) {
        if (const char *message = gExitMessage) {
            [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, message, std::strlen(message));
        }
        ::_exit(gExitStatus);
    }
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void setHandlers()
{
    struct sigaction action {};
    action.sa_handler = onRawSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &action, nullptr);
}
} // namespace

namespace TerminationSignals {

void install(std::function<void(int)> onSignal)
{
    gOnSignal = std::move(onSignal);
    if (gPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
            return;
        // A full pipe must not block the handler: one pending byte is enough.
        ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
        gNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read);
        QObject::connect(gNotifier, &QSocketNotifier::activated, [] {
            unsigned char byte = 0;
            if (::read(gPipe[0], &byte, 1) == 1 && gOnSignal)
                gOnSignal(byte);
        });
    }
    setHandlers();
    gInstalled = true;
}

void reinstall()
{
    if (gInstalled)
        setHandlers();
}

int requested()
{
    return gRequested;
}

void stopPoint(const QString &step)
{
    if (gRequested != 0)
        throw KvStopRequested(QStringLiteral("%1 tamamlanmadı: program durduruldu (sinyal %2).").arg(step).arg(int(gRequested)));
}

ExitAtOnce::ExitAtOnce(const QString &step, const char *message, int status)
{
    gExitMessage = message;
    gExitStatus = status;
    gExitAtOnce = 1;
    // Opened after the flag: a stop asked a moment before is seen here, one
    // asked from now on by the handler.
    if (gRequested != 0) {
        gExitAtOnce = 0;
        stopPoint(step);
    }
}

ExitAtOnce::~ExitAtOnce()
{
    gExitAtOnce = 0;
}

} // namespace TerminationSignals
