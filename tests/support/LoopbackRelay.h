#pragma once
// A loopback relay between a database client and its server. Connect through
// port() instead of the server's port; every connection made there is
// relayed. It counts round trips (one begins each time the client speaks
// after the server has, or first, however many packets either side's turn
// takes), and it can cut a connection the way a broken network or a server
// gone away does: once the client sends a request of a given size or more
// (statements, as the servers encrypt their wire, are told by size alone),
// that connection is closed on both sides and the request never reaches the
// server whole.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class LoopbackRelay {
public:
    LoopbackRelay(const std::string &serverHost, int serverPort)
    {
        if (inet_pton(AF_INET, serverHost.c_str(), &FServer.sin_addr) != 1)
            throw std::runtime_error("the server must be given as an IPv4 address: " + serverHost);
        FServer.sin_family = AF_INET;
        FServer.sin_port = htons(std::uint16_t(serverPort));
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr *>(&a), &length) != 0)
            throw std::runtime_error("the relay cannot listen");
        FPort = ntohs(a.sin_port);
        FAcceptor = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackRelay()
    {
        FStop = true;
        FAcceptor.join();
        for (std::thread &t : FRelays)
            t.join();
        ::close(FListen);
    }
    LoopbackRelay(const LoopbackRelay &) = delete;
    LoopbackRelay &operator=(const LoopbackRelay &) = delete;

    int port() const { return FPort; }
    std::int64_t roundTrips() const { return FTrips; }

    // The `occurrence`-th time from now that a client sends `bytes` or more
    // in one turn, its connection is cut; later connections are relayed as
    // before.
    void cutAtRequestOf(std::int64_t bytes, int occurrence = 1) { arm(bytes, occurrence, 0); }
    // The same, at the client's `turns`-th turn after that request (which is
    // relayed, as are the turns before): that turn never reaches the server.
    void cutAfterRequestOf(std::int64_t bytes, int occurrence, int turns) { arm(bytes, occurrence, turns); }
    // The `occurrence`-th time from now that a client sends `bytes` or more
    // in one turn, `action` runs (the server killed, for example) before the
    // request is relayed.
    void atRequestOf(std::int64_t bytes, std::function<void()> action, int occurrence = 1)
    {
        FAction = std::move(action);
        FActionLeft = occurrence;
        FActionBytes = bytes;
    }
    // The client's turns since its last request of `bytes` or more (or its
    // first turn): what comes after a large request, counted on a run of
    // the same work.
    void watchRequestsOf(std::int64_t bytes)
    {
        FWatchBytes = bytes;
        FWatchedTrip = FTrips.load();
    }
    std::int64_t turnsSinceWatched() const { return FTrips - FWatchedTrip; }
    // How many connections were cut.
    int cuts() const { return FCuts; }

private:
    void arm(std::int64_t bytes, int occurrence, int turnsAfter)
    {
        FCutAfter = turnsAfter;
        FCutLeft = occurrence;
        FCutPending = -1;
        FCutBytes = bytes;
    }

    static void noDelay(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void acceptLoop()
    {
        while (!FStop) {
            pollfd p{FListen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(FListen, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr *>(&FServer), sizeof FServer) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            noDelay(client);
            noDelay(server);
            FRelays.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    static bool writeAll(int fd, const char *data, ssize_t size)
    {
        while (size > 0) {
            // A peer that has gone is an answer here, not a signal.
            const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    // Whether a client's turn, `before` bytes so far and `size` more now, is
    // the one to cut at.
    bool cutsAt(std::int64_t before, std::int64_t size)
    {
        if (before == 0 && FCutPending > 0 && --FCutPending == 0) {
            FCutPending = -1;
            return true;
        }
        const bool large = before < FCutBytes && before + size >= FCutBytes;
        if (FCutBytes <= 0 || !large || --FCutLeft > 0)
            return false;
        FCutBytes = 0;
        if (FCutAfter == 0)
            return true;
        FCutPending = FCutAfter.load();
        return false;
    }

    bool actsAt(std::int64_t before, std::int64_t size)
    {
        const bool large = before < FActionBytes && before + size >= FActionBytes;
        if (FActionBytes <= 0 || !large || --FActionLeft > 0)
            return false;
        FActionBytes = 0;
        return true;
    }

    void relay(int client, int server)
    {
        std::vector<char> buffer(1 << 16);
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        bool clientSpokeLast = false;
        std::int64_t turn = 0; // the client's bytes since the server last spoke
        bool open = true;
        while (open && !FStop) {
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int side = 0; side < 2 && open; ++side) {
                if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[side].fd, buffer.data(), buffer.size());
                if (n <= 0) {
                    open = false;
                    break;
                }
                const bool fromClient = side == 0;
                if (fromClient && !clientSpokeLast)
                    turn = 0;
                if (fromClient && actsAt(turn, n))
                    FAction();
                if (fromClient && cutsAt(turn, n)) {
                    ++FCuts;
                    open = false;
                    break;
                }
                if (fromClient) {
                    if (!clientSpokeLast)
                        ++FTrips;
                    if (FWatchBytes > 0 && turn < FWatchBytes && turn + n >= FWatchBytes)
                        FWatchedTrip = FTrips.load();
                    turn += n;
                }
                clientSpokeLast = fromClient;
                open = writeAll(p[1 - side].fd, buffer.data(), n);
            }
        }
        ::close(client);
        ::close(server);
    }

    sockaddr_in FServer{};
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<std::int64_t> FTrips{0};
    std::atomic<int> FCuts{0};
    std::atomic<std::int64_t> FCutBytes{0};
    std::atomic<int> FCutLeft{0};
    std::atomic<int> FCutAfter{0};
    std::atomic<int> FCutPending{-1}; // the turns until the cut, once armed by the request
    std::atomic<std::int64_t> FWatchBytes{0}, FWatchedTrip{0};
    std::function<void()> FAction; // set while no request of its size is on its way
    std::atomic<std::int64_t> FActionBytes{0};
    std::atomic<int> FActionLeft{0};
    std::thread FAcceptor;
    std::vector<std::thread> FRelays; // touched by the acceptor only, until it has stopped
};
