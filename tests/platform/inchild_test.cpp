// The forked child of support/inchild.h: what it says comes back, and one
// that never ends fails its test at the wait's limit instead of hanging the
// tests, and is killed and reaped.
#include "support/inchild.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// The children's own pids, told through a pipe of the test.
int inChildTestPids[2] = {-1, -1};

void inChildTestTellPid()
{
    const pid_t self = ::getpid();
    (void)!::write(inChildTestPids[1], &self, sizeof self);
}

pid_t inChildTestToldPid()
{
    pid_t pid = 0;
    return ::read(inChildTestPids[0], &pid, sizeof pid) == ssize_t(sizeof pid) ? pid : 0;
}

// Whether the process PID is gone: ended and reaped.
bool inChildTestGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

TEST(InChild, TheChildsWordsComeBack)
{
    const std::optional<QByteArray> said = zeva::test::inChild([] { return QByteArray("tamam"); });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, QByteArray("tamam"));
}

// A child that sleeps for ever with its pipe open, and one that closed the
// pipe and sleeps: each fails the test naming what it waited for, and is
// killed and reaped.
TEST(InChild, AChildThatNeverEndsFailsTheTestAndIsEnded)
{
    ASSERT_EQ(::pipe(inChildTestPids), 0);
    static bool closesItsPipe = false;
    static std::optional<QByteArray> said;
    for (const bool closes : {false, true}) {
        closesItsPipe = closes;
        SCOPED_TRACE(closes ? "pipe closed" : "pipe open");
        said = QByteArray("unset");
        EXPECT_NONFATAL_FAILURE(said = zeva::test::inChild(
                                    [] {
                                        inChildTestTellPid();
                                        if (closesItsPipe)
                                            for (int fd = 3; fd < 1024; ++fd)
                                                ::close(fd);
                                        for (;;)
                                            ::pause();
                                        return QByteArray();
                                    },
                                    "a sleeping child", 200),
                                "a sleeping child");
        EXPECT_FALSE(said.has_value());
        const pid_t child = inChildTestToldPid();
        ASSERT_GT(child, 0);
        EXPECT_TRUE(inChildTestGone(child));
    }
    ::close(inChildTestPids[0]);
    ::close(inChildTestPids[1]);
}
