#pragma once
// Runs part of a test in a forked child, whose limits (address space, file
// size) and peak memory are its own, and answers what the child said: the
// bytes its work returned, or nothing when it ended before saying it (a
// crash, an abort, an exception). The child must not use GoogleTest's assertions.
// The parent waits for it BASE ms times the one time-out factor
// (support/waits.h); a child still at work then is killed and waited for, and
// the test fails naming WHAT it waited for.

#include "support/waits.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeva::test {

inline std::optional<QByteArray> inChild(const std::function<QByteArray()>& work,
                                         const std::string& what = "the child's work", int base = 60000)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFd[0]);
        // Whatever happens, the child ends here: an exception must not run
        // the rest of the tests in it.
        try {
            const QByteArray said = QByteArray("=") + work();
            (void)!::write(pipeFd[1], said.constData(), size_t(said.size()));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(scaledMs(base));
    QByteArray said;
    bool ended = false;  // the child closed its end of the pipe
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        struct pollfd ready = {pipeFd[0], POLLIN, 0};
        const int r = ::poll(&ready, 1, int(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::read(pipeFd[0], chunk, sizeof chunk);
        if (n > 0)
            said.append(chunk, qsizetype(n));
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(pipeFd[0]);
    int status = 0;
    if (ended) {
        // Having closed the pipe the child is at its _exit; it has the rest
        // of the time to get there.
        pid_t got;
        while ((got = ::waitpid(pid, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
            if (Clock::now() >= deadline)
                break;
            ::usleep(1000);
        }
        ended = got == pid;
    }
    if (!ended) {
        ADD_FAILURE() << "waited " << scaledMs(base) << " ms for " << what << " in a child in vain";
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return std::nullopt;
    }
    if (!said.startsWith('='))
        return std::nullopt;
    return said.mid(1);
}

}  // namespace zeva::test
