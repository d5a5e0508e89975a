#pragma once
// A loopback relay between a database client and its server that counts round
// trips: a round trip begins each time the client speaks after the server has
// (or first), however many packets either side's turn takes. Connect through
// port() instead of the server's port; every connection made there is relayed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class RoundTripProxy {
public:
    RoundTripProxy(const std::string &serverHost, int serverPort)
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
    ~RoundTripProxy()
    {
        FStop = true;
        FAcceptor.join();
        for (std::thread &t : FRelays)
            t.join();
        ::close(FListen);
    }
    RoundTripProxy(const RoundTripProxy &) = delete;
    RoundTripProxy &operator=(const RoundTripProxy &) = delete;

    int port() const { return FPort; }
    std::int64_t roundTrips() const { return FTrips; }

private:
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
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    void relay(int client, int server)
    {
        std::vector<char> buffer(1 << 16);
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        bool clientSpokeLast = false;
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
                    ++FTrips;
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
    std::thread FAcceptor;
    std::vector<std::thread> FRelays; // touched by the acceptor only, until it has stopped
};
