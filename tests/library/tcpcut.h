/*
 * Relays loopback TCP from an ephemeral port to a server port so a test can break every live
 * connection at once. The constructor binds the listener and starts an acceptor thread. Each
 * accepted client is paired with a fresh connection to the target and gets its own relay thread
 * that copies bytes both ways. cut shuts down, but does not close, every descriptor under the
 * lock, so relay threads end on their own. The destructor stops accepting, cuts, joins every
 * thread, and only then closes the descriptors.
 */
#pragma once
// A TCP relay between the library's client and its server on loopback, that
// a test cuts as a network would: every connection through it is closed at
// once, both ways. Connections made afterwards go through again.

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeva::test {

class TcpCut {
public:
    // Port 0 in the address lets the kernel pick one, and getsockname reads it back. On any
    // failure port_ stays 0 and no thread is started.
    explicit TcpCut(int serverPort) : target_(serverPort)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TcpCut()
    {
        // stopping_ is set before the listener is shut down, so the accept4 that this wakes
        // returns an error and the loop ends.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (acceptor_.joinable())
            acceptor_.join();
        // Cutting before joining makes each relay's poll see a hangup and return. Descriptors are
        // closed only after every join, so no thread touches a closed or reused one.
        cut();
        for (std::thread& t : relays_)
            t.join();
        for (int fd : open_)
            ::close(fd);
    }
    TcpCut(const TcpCut&) = delete;
    TcpCut& operator=(const TcpCut&) = delete;

    int port() const { return port_; }

    // Cuts every connection now open.
    void cut()
    {
        std::lock_guard<std::mutex> g(lock_);
        for (int fd : open_)
            ::shutdown(fd, SHUT_RDWR);
    }

private:
    void acceptLoop()
    {
        while (!stopping_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(target_));
            // If the target cannot be reached, the client is closed at once, as a refused
            // connection would be.
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            std::lock_guard<std::mutex> g(lock_);
            open_.push_back(client);
            open_.push_back(server);
            relays_.emplace_back([client, server] { relay(client, server); });
        }
    }

    static void relay(int a, int b)
    {
        // The 200 ms timeout only makes poll return. With no events the loop simply polls again.
        pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        char buffer[16384];
        for (;;) {
            if (::poll(fds, 2, 200) < 0)
                break;
            bool done = false;
            for (int i = 0; i < 2 && !done; ++i) {
                // POLLHUP and POLLERR also lead to a read, so a closed or failed side shows up as
                // n <= 0.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                // MSG_NOSIGNAL: a side the cut has closed answers EPIPE,
                // not a SIGPIPE that would end the test program.
                if (n <= 0 || ::send(fds[1 - i].fd, buffer, size_t(n), MSG_NOSIGNAL) != n)
                    done = true;
            }
            if (done)
                break;
        }
        ::shutdown(a, SHUT_RDWR);
        ::shutdown(b, SHUT_RDWR);
    }

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    // Holds client and server descriptors in pairs, in the order they were accepted.
    std::vector<int> open_;
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};

}  // namespace zeva::test
