#pragma once
// One time-out factor for every wait of the tests. A wait waits for its event
// (a window, a file, a process's end) and returns as soon as it comes; the
// limit only keeps a test from hanging, and it is the base limit times the
// factor: ZEVA_TEST_TIMEOUT_FACTOR from the environment where it is set to a
// number of at least 1, else the build's own (larger in a sanitizer build,
// whose programs run several times slower). A wait that runs out says what
// it waited for.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "zevatimeoutfactor.h"

namespace zeva::test {

inline double timeoutFactor()
{
    static const double factor = [] {
        const QByteArray env = qgetenv("ZEVA_TEST_TIMEOUT_FACTOR");
        bool ok = false;
        const double v = env.toDouble(&ok);
        if (ok && v >= 1.0)
            return v;
        return double(ZEVA_TEST_TIMEOUT_FACTOR);
    }();
    return factor;
}

// BASE milliseconds scaled by the factor.
inline int scaledMs(int base)
{
    const double ms = double(base) * timeoutFactor();
    return ms > 2.0e9 ? 2000000000 : int(ms);
}

// Waits for COND, processing events, for BASE ms times the factor. Answers
// whether it came; when it did not, the test fails naming WHAT.
inline bool waitFor(const std::function<bool()>& cond, const std::string& what, int base = 5000)
{
    if (QTest::qWaitFor(cond, scaledMs(base)))
        return true;
    ADD_FAILURE() << "waited " << scaledMs(base) << " ms for " << what << " in vain";
    return false;
}

// Waits for a started process to end (BASE ms times the factor); when it does
// not, the test fails naming WHAT, and the process is killed and waited for
// so that nothing of it outlives the test.
inline bool waitForEnd(QProcess& p, const std::string& what, int base = 60000)
{
    if (p.state() == QProcess::NotRunning || p.waitForFinished(scaledMs(base)))
        return true;
    ADD_FAILURE() << "waited " << scaledMs(base) << " ms for " << what << " to end in vain";
    p.kill();
    p.waitForFinished(-1);
    return false;
}

// Ends a started process: asks it to end (SIGTERM), and where it does not
// within BASE ms times the factor, kills it (SIGKILL); either way waits for its
// end. Answers whether it ended when asked; when even the kill leaves it
// running, the test fails naming WHAT.
inline bool stopProcess(QProcess& p, const std::string& what, int base = 5000)
{
    if (p.state() == QProcess::NotRunning)
        return true;
    p.terminate();
    if (p.waitForFinished(scaledMs(base)))
        return true;
    p.kill();
    if (!p.waitForFinished(scaledMs(base)))
        ADD_FAILURE() << "waited " << scaledMs(base) << " ms for " << what << " to end after SIGKILL in vain";
    return false;
}

// Lets BASE ms times the factor pass, processing events: only where a test
// checks that nothing happens in that time (a press that must not come, a
// call that must not be made), or counts what comes in it. Never a wait for
// an event: that is waitFor.
inline void letTimePass(int base)
{
    QTest::qWait(scaledMs(base));
}

}  // namespace zeva::test
