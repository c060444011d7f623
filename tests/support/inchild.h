#pragma once
// Runs part of a test in a forked child, whose limits (address space, file
// size) and peak memory are its own, and answers what the child said: the
// bytes its work returned, or nothing when it ended before saying it (a
// crash, an abort, an exception). The child must not use GoogleTest's assertions.

#include <QByteArray>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace zeva::test {

inline std::optional<QByteArray> inChild(const std::function<QByteArray()>& work)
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
    QByteArray said;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], chunk, sizeof chunk)) > 0)
        said.append(chunk, qsizetype(n));
    ::close(pipeFd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!said.startsWith('='))
        return std::nullopt;
    return said.mid(1);
}

}  // namespace zeva::test
