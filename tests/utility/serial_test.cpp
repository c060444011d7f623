/*
 * Runs the SERIAL class against a pseudo terminal whose master end the test holds. Bytes written
 * to the master reach the slave that SERIAL opens by name, and bytes SERIAL writes can be read
 * back from the master. The helpers pump the Qt event loop so queued window messages get
 * delivered. They also count the process's open descriptors to show that opens, failures and
 * watcher shutdowns release what they took, and they record the messages and boxes the class
 * produces. After each step the tests compare the error state through ERRORDESC and ERRORCODE.
 */
#include "support/waits.h"
#include "utility/serial.h"

#include "platform/windowmessage.h"
#include "support/fakeport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <thread>

using namespace zeva;

namespace {

// Tests only compare two counts taken around a step, so descriptors held by Qt, the test runner or
// the listing itself cancel out.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Processes events until `done` holds or a generous limit passes.
template <typename F>
bool eventually(F done, int limitMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The limit passes through scaledMs before the comparison, so a slow machine gets the
        // scaled bound rather than the raw milliseconds.
        if (t.elapsed() > zeva::test::scaledMs(limitMs))
            return false;
        // Processing events on this thread is what lets queued WindowMessageEvents reach
        // Window::event; the short sleep keeps the loop from spinning at full speed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Waits out the whole period with no exit condition, for checks that nothing arrives; unlike
// eventually, the time is not scaled.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// A pseudo terminal: the test holds the master, the class opens the slave by name.
struct Pty {
    int master = -1;
    QString slave;
    Pty()
    {
        int s = -1;
        char name[128] = {};
        // When openpty fails, master stays -1 and slave stays empty; every test asserts master >=
        // 0 before using the pair.
        if (::openpty(&master, &s, name, nullptr, nullptr) == 0) {
            // The slave descriptor is closed at once because SERIAL opens the slave by this name;
            // the master gets close-on-exec so launched children do not inherit it.
            slave = QString::fromLocal8Bit(name);
            ::close(s);
            ::fcntl(master, F_SETFD, FD_CLOEXEC);
        }
    }
    ~Pty() { hangUp(); }
    // Closing the master hangs up the line, which makes later reads on the slave fail; resetting
    // to -1 stops the destructor from closing the number a second time.
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // ASSERT_EQ inside a void helper returns only from send, not from the calling test, so a short
    // write is reported but the test goes on.
    void send(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
};

// Records the window messages it receives.
class Window : public QObject {
public:
    struct Message {
        quint32 message;
        quintptr wParam;
        qintptr lParam;
    };
    QList<Message> messages;
    // Each WindowMessageEvent is copied into messages and reported handled; every other event goes
    // to QObject as usual.
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            messages.append({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QObject::event(e);
    }
};

// The fake port, also noting on which thread each box was shown.
class ThreadNotingPort : public test::FakePort {
public:
    QList<QThread*> threads;
    // Notes the calling thread before delegating, so a test can check that the box was raised on
    // the owner's thread and not on a worker.
    int messageBox(const QString& title, const QString& text, int type, bool owned) override
    {
        threads.append(QThread::currentThread());
        return FakePort::messageBox(title, text, type, owned);
    }
};

// Short read timeouts so that a test never waits seconds.
void shortTimeouts(SERIAL& s)
{
    // SETTIMEOUT must come after OPEN, because OPEN replaces any earlier timeout values with its
    // own defaults.
    s.READTIMEOUTMULTIPLIER(0);
    s.READTIMEOUTCONSTANT(200);
    ASSERT_TRUE(s.SETTIMEOUT());
}

}  // namespace

// On a closed object, every call that needs the device returns false, yet ERRORDESC stays empty
// and DISABLEEVENTS succeeds with nothing to stop.
TEST(Serial, NewObjectAnswersClosed)
{
    SERIAL s;
    EXPECT_FALSE(s.ISOPEN());
    EXPECT_EQ(s.ERRORDESC(), QString());
    EXPECT_EQ(s.ERRORCODE(), QStringLiteral("0"));
    EXPECT_EQ(s.TRANSMITBUFFERSIZE(), 4096u);
    EXPECT_EQ(s.RECEIVEBUFFERSIZE(), 4096u);
    EXPECT_FALSE(s.SETPROTOCOL());
    EXPECT_FALSE(s.GETPROTOCOL());
    EXPECT_FALSE(s.SETTIMEOUT());
    EXPECT_FALSE(s.GETTIMEOUT());
    EXPECT_FALSE(s.CLOSE());
    EXPECT_EQ(s.RECEIVERPENDING(), 0u);
    EXPECT_EQ(s.ERRORDESC(), QString());
    EXPECT_TRUE(s.DISABLEEVENTS());
}

// Each setter returns the value held after the call: 19200 is accepted, then 115200 and 57600 are
// refused and 19200 stays, while 256000 is accepted.
TEST(Serial, AssignsKeepOnlyAcceptedValues)
{
    SERIAL s;
    EXPECT_EQ(s.BAUD(19200), 19200u);
    EXPECT_EQ(s.BAUD(115200), 19200u);
    EXPECT_EQ(s.BAUD(57600), 19200u);
    EXPECT_EQ(s.BAUD(256000), 256000u);
    EXPECT_EQ(s.BYTESIZE(7), 7);
    EXPECT_EQ(s.BYTESIZE(6), 7);
    EXPECT_EQ(s.PARITY(4), 4);
    EXPECT_EQ(s.PARITY(5), 4);
    EXPECT_EQ(s.PARITY(-1), 4);
    EXPECT_EQ(s.STOPBITS(2), 2);
    EXPECT_EQ(s.STOPBITS(3), 2);
    EXPECT_EQ(s.READINTERVALTIMEOUT(17), 17u);
    EXPECT_EQ(s.RECEIVEBUFFERSIZE(100), 100u);
}

TEST(Serial, OpenSetsItsDefaultsWhateverWasSetBefore)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    SERIAL s;
    s.BAUD(19200);
    s.PARITY(2);
    s.STOPBITS(2);
    s.READINTERVALTIMEOUT(1);
    s.READTIMEOUTMULTIPLIER(2);
    s.READTIMEOUTCONSTANT(3);
    s.WRITETIMEOUTMULTIPLIER(4);
    s.WRITETIMEOUTCONSTANT(5);
    s.TRANSMITBUFFERSIZE(1024);
    // Failure text is streamed into the assertion message so the reason shows in the test output.
    ASSERT_TRUE(s.OPEN(pty.slave)) << s.ERRORDESC().toStdString();
    EXPECT_TRUE(s.ISOPEN());
    // OPEN replaced all five timeouts set above with its own values, while the transmit buffer
    // size of 1024 survived.
    EXPECT_EQ(s.READINTERVALTIMEOUT(), 4294967295u);
    EXPECT_EQ(s.READTIMEOUTMULTIPLIER(), 500u);
    EXPECT_EQ(s.READTIMEOUTCONSTANT(), 1000u);
    EXPECT_EQ(s.WRITETIMEOUTMULTIPLIER(), 0u);
    EXPECT_EQ(s.WRITETIMEOUTCONSTANT(), 1000u);
    EXPECT_EQ(s.TRANSMITBUFFERSIZE(), 1024u);

    // The timeouts come back from the device, not from the record.
    s.READTIMEOUTCONSTANT(7);
    ASSERT_TRUE(s.GETTIMEOUT());
    // The local write of 7 was overwritten by the device value, 1000.
    EXPECT_EQ(s.READTIMEOUTCONSTANT(), 1000u);

    // The protocol is read back from the line. A pseudo terminal forces 8
    // data bits and no parity, so those two are checked on the record.
    s.BAUD(19200);
    ASSERT_TRUE(s.GETPROTOCOL());
    // The earlier local 19200 was replaced by what the line reports, 9600.
    EXPECT_EQ(s.BAUD(), 9600u);
    EXPECT_EQ(s.BYTESIZE(), 8);
    EXPECT_EQ(s.PARITY(), 0);
    EXPECT_EQ(s.STOPBITS(), 0);

    // After each SETPROTOCOL the record is scrambled to 110 and 0, so GETPROTOCOL must restore the
    // rate and stop bits from the line itself.
    for (quint32 rate : {14400u, 19200u, 256000u}) {
        s.BAUD(rate);
        s.STOPBITS(2);
        ASSERT_TRUE(s.SETPROTOCOL()) << rate;
        s.BAUD(110);
        s.STOPBITS(0);
        ASSERT_TRUE(s.GETPROTOCOL());
        EXPECT_EQ(s.BAUD(), rate);
        EXPECT_EQ(s.STOPBITS(), 2);
    }

    s.STOPBITS(1);  // one and a half: no such setting here
    // The device refuses the value, so SETPROTOCOL fails with EINVAL as its code.
    EXPECT_FALSE(s.SETPROTOCOL());
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("SetCommState failed in SetProtocol."));
    EXPECT_EQ(s.ERRORCODE(), QString::number(EINVAL));
}

TEST(Serial, FailedOpensLeaveNoDescriptor)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    const int before = openDescriptors();
    {
        SERIAL s;
        // A missing path fails at the first step and leaves descriptor() at -1.
        EXPECT_FALSE(s.OPEN(QStringLiteral("/dev/zeva-no-such-port")));
        EXPECT_FALSE(s.ISOPEN());
        EXPECT_EQ(s.ERRORDESC(), QStringLiteral("CreateFile failed in Open."));
        EXPECT_EQ(s.ERRORCODE(), QStringLiteral("2"));
        EXPECT_EQ(s.descriptor(), -1);

        // /dev/null opens but fails the next setup step; the descriptor it opened is closed again,
        // as the unchanged count shows.
        EXPECT_FALSE(s.OPEN(QStringLiteral("/dev/null")));
        EXPECT_FALSE(s.ISOPEN());
        EXPECT_EQ(s.ERRORDESC(), QStringLiteral("SetupComm failed in Open."));
        EXPECT_EQ(s.ERRORCODE(), QStringLiteral("25"));
        EXPECT_EQ(s.descriptor(), -1);
        EXPECT_EQ(openDescriptors(), before);

        // One opener at a time.
        SERIAL first;
        ASSERT_TRUE(first.OPEN(pty.slave));
        SERIAL second;
        // While first holds the slave, a second opener is refused with EWOULDBLOCK; after first
        // closes, the same object opens.
        EXPECT_FALSE(second.OPEN(pty.slave));
        EXPECT_FALSE(second.ISOPEN());
        EXPECT_EQ(second.ERRORDESC(), QStringLiteral("CreateFile failed in Open."));
        EXPECT_EQ(second.ERRORCODE(), QString::number(EWOULDBLOCK));
        EXPECT_EQ(second.descriptor(), -1);
        EXPECT_TRUE(first.CLOSE());
        EXPECT_TRUE(second.OPEN(pty.slave));
        // A later success keeps the last failure.
        EXPECT_EQ(second.ERRORDESC(), QStringLiteral("CreateFile failed in Open."));
    }  // destroying an open object closes it
    // Both objects were destroyed still open, and the count is back to its value from before the
    // scope.
    EXPECT_EQ(openDescriptors(), before);
}

TEST(Serial, FailingLaterStepClosesTheDevice)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    SERIAL s;
    const int before = openDescriptors();
    // The hook makes the flush step inside OPEN fail, so OPEN must close the descriptor it had
    // already opened.
    testhooks::failNextFlush();
    EXPECT_FALSE(s.OPEN(pty.slave));
    EXPECT_FALSE(s.ISOPEN());
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("PurgeComm failed."));
    EXPECT_EQ(s.ERRORCODE(), QString::number(EIO));
    EXPECT_EQ(s.descriptor(), -1);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(s.OPEN(pty.slave));  // nothing held the line
}

// Passing the Window makes it the target of watcher messages.
TEST(Serial, ReopenClosesTheOldPortAndItsWatcher)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    Window window;
    SERIAL s(&window);
    ASSERT_TRUE(s.OPEN(pty.slave));
    ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
    // Taken after the watcher started, so the count includes its two descriptors.
    const int before = openDescriptors();
    ASSERT_TRUE(s.OPEN(pty.slave));
    EXPECT_EQ(openDescriptors(), before - 2);  // the watcher's epoll and wake-up descriptors went too
    EXPECT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));    // the old watcher was stopped
    EXPECT_EQ(openDescriptors(), before);
}

// The second CLOSE fails but does not write an error description.
TEST(Serial, CloseTwice)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    SERIAL s;
    ASSERT_TRUE(s.OPEN(pty.slave));
    EXPECT_TRUE(s.CLOSE());
    EXPECT_FALSE(s.ISOPEN());
    EXPECT_FALSE(s.CLOSE());
    EXPECT_EQ(s.ERRORDESC(), QString());
}

TEST(Serial, ReadsWhatArrivesAndReportsAShortRead)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    test::FakePort port;
    SERIAL s(nullptr, &port);
    ASSERT_TRUE(s.OPEN(pty.slave));
    shortTimeouts(s);

    // With nothing sent, READ returns empty once the 200 timeout from shortTimeouts runs out.
    EXPECT_EQ(s.READ(), QByteArray());  // nothing arrives: empty after the timeout, no box
    EXPECT_TRUE(port.boxes.isEmpty());

    pty.send("wxyz");
    ASSERT_TRUE(eventually([&] { return s.RECEIVERPENDING() == 4; }));
    // Asking for 10 bytes while only 4 are pending returns the 4 and raises one box.
    EXPECT_EQ(s.READ(10), QByteArray("wxyz"));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes[0].title, QStringLiteral("ReadTest"));
    EXPECT_EQ(port.boxes[0].text, QStringLiteral("Not all bytes requested returned."));
    EXPECT_EQ(port.boxes[0].type, 0);
    EXPECT_FALSE(port.boxes[0].owned);

    pty.send("12345");
    // Reads that get exactly the requested count raise no box and leave ERRORDESC empty.
    EXPECT_EQ(s.READ(3), QByteArray("123"));
    EXPECT_EQ(s.READ(2), QByteArray("45"));
    EXPECT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(s.ERRORDESC(), QString());

    // A read that fails keeps what had arrived.
    s.READTIMEOUTCONSTANT(20000);
    ASSERT_TRUE(s.SETTIMEOUT());
    pty.send("ab");
    ASSERT_TRUE(eventually([&] { return s.RECEIVERPENDING() == 2; }));
    std::thread hangUp([&] {
        QThread::msleep(100);
        pty.hangUp();
    });
    EXPECT_EQ(s.READ(10), QByteArray("ab"));
    hangUp.join();
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("ReadFile failed in Serial:ReadCommBlock(1)."));
    EXPECT_EQ(s.ERRORCODE(), QString::number(EIO));
    // The failed read still counts as short, adding a second box.
    EXPECT_EQ(port.boxes.size(), 2);
    ASSERT_TRUE(s.CLOSE());
    // A fresh pair is needed because the first master was closed by the hang-up.
    Pty pty2;
    ASSERT_GE(pty2.master, 0);

    // Without a port the short read shows nothing.
    SERIAL quiet;
    ASSERT_TRUE(quiet.OPEN(pty2.slave));
    shortTimeouts(quiet);
    pty2.send("ab");
    ASSERT_TRUE(eventually([&] { return quiet.RECEIVERPENDING() == 2; }));
    EXPECT_EQ(quiet.READ(5), QByteArray("ab"));

    // A closed port lets the read fail.
    ASSERT_TRUE(quiet.CLOSE());
    // Reading after CLOSE fails with EBADF and returns nothing.
    EXPECT_EQ(quiet.READ(5), QByteArray());
    EXPECT_EQ(quiet.ERRORDESC(), QStringLiteral("ReadFile failed in Serial:ReadCommBlock(2)."));
    EXPECT_EQ(quiet.ERRORCODE(), QString::number(EBADF));
}

TEST(Serial, WritesAndReportsWhatTheDeviceDidNotTake)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    SERIAL s;
    ASSERT_TRUE(s.OPEN(pty.slave));
    // An empty write takes nothing and records no error.
    EXPECT_EQ(s.WRITE(QByteArray()), 0u);
    EXPECT_EQ(s.ERRORDESC(), QString());
    EXPECT_EQ(s.WRITE("hello"), 5u);
    char buf[16] = {};
    ASSERT_EQ(::read(pty.master, buf, sizeof buf), 5);
    EXPECT_EQ(QByteArray(buf, 5), QByteArray("hello"));

    // One MiB cannot fit in the pseudo terminal's buffer with no reader, so WRITE returns a count
    // above zero and below the size.
    const QByteArray big(1 << 20, 'x');
    const quint32 taken = s.WRITE(big);  // nobody reads the master: the line fills up
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, quint32(big.size()));
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("Error writing to device."));

    ASSERT_TRUE(s.CLOSE());
    // After CLOSE, a write takes 0 bytes and records the write failure.
    EXPECT_EQ(s.WRITE("x"), 0u);
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("WriteFile failed in Serial:Write."));
}

TEST(SerialWatcher, PostsOnArrivalAndStopsOnClose)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    Window window;
    ThreadNotingPort port;
    SERIAL s(&window, &port);
    ASSERT_TRUE(s.OPEN(pty.slave));
    shortTimeouts(s);
    ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
    // A second ENABLEEVENTS while watching is refused, but it writes no error text.
    EXPECT_FALSE(s.ENABLEEVENTS(EV_RXCHAR));
    EXPECT_EQ(s.ERRORDESC(), QString());

    pty.send("abc");
    ASSERT_TRUE(eventually([&] { return !window.messages.isEmpty(); }));
    EXPECT_EQ(window.messages[0].message, 68u);
    EXPECT_EQ(window.messages[0].wParam, 1u);
    EXPECT_EQ(window.messages[0].lParam, 0);
    // The posted message does not consume data; the three bytes are still pending for READ.
    ASSERT_TRUE(eventually([&] { return s.RECEIVERPENDING() == 3; }));
    EXPECT_EQ(s.READ(3), QByteArray("abc"));
    EXPECT_TRUE(port.boxes.isEmpty());

    // CLOSE stops the watcher; a reopened port can be watched again.
    EXPECT_TRUE(s.CLOSE());
    ASSERT_TRUE(s.OPEN(pty.slave));
    ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
    const int seen = window.messages.size();
    pty.send("d");
    EXPECT_TRUE(eventually([&] { return window.messages.size() > seen; }));
    // DISABLEEVENTS returns true both times, including when no watcher is running.
    EXPECT_TRUE(s.DISABLEEVENTS());
    EXPECT_TRUE(s.DISABLEEVENTS());
}

TEST(SerialWatcher, OtherEventsPostNothing)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    Window window;
    SERIAL s(&window);
    ASSERT_TRUE(s.OPEN(pty.slave));
    // The mask lacks EV_RXCHAR, so arriving bytes must not produce any message during the 200 ms
    // settle.
    ASSERT_TRUE(s.ENABLEEVENTS(EV_TXEMPTY | 0x0080));
    pty.send("abc");
    ASSERT_TRUE(eventually([&] { return s.RECEIVERPENDING() == 3; }));
    settle(200);
    EXPECT_TRUE(window.messages.isEmpty());
}

TEST(SerialWatcher, ClosedPortShowsOneBoxOnTheOwnersThread)
{
    Window window;
    ThreadNotingPort port;
    SERIAL s(&window, &port);
    // The port was never opened, yet ENABLEEVENTS still succeeds; the failure shows up only inside
    // the started thread.
    ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));  // the thread starts, then cannot watch
    ASSERT_TRUE(eventually([&] { return !port.boxes.isEmpty(); }));
    // The extra wait confirms that exactly one box is raised rather than one per attempt.
    settle(50);
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes[0].title, QStringLiteral("CommWatchProc Error"));
    EXPECT_EQ(port.boxes[0].text, QStringLiteral("SetCommMask failed!"));
    EXPECT_EQ(port.boxes[0].type, 0);
    EXPECT_FALSE(port.boxes[0].owned);
    // Although the failure happens on the watcher, the box appears on the test's thread.
    EXPECT_EQ(port.threads[0], QThread::currentThread());
    EXPECT_TRUE(s.DISABLEEVENTS());
    EXPECT_TRUE(window.messages.isEmpty());
}

TEST(SerialWatcher, ThreadThatCannotStartIsReported)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    SERIAL s;
    ASSERT_TRUE(s.OPEN(pty.slave));
    const int before = openDescriptors();
    // The hook makes the next thread start fail; any descriptors made for the watcher must be
    // released, and the following attempt succeeds.
    testhooks::failNextWatcherStart();
    EXPECT_FALSE(s.ENABLEEVENTS(EV_RXCHAR));
    EXPECT_EQ(s.ERRORDESC(), QStringLiteral("CreateThread failed in EnableEvent."));
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
}

TEST(SerialWatcher, EndsCleanlyOnHangUpDestructionAndAGoneWindow)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    {
        Window window;
        SERIAL s(&window);
        ASSERT_TRUE(s.OPEN(pty.slave));
        ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
        // Once the master is gone the watcher's wait fails and the thread exits on its own;
        // DISABLEEVENTS afterwards still reports success.
        pty.hangUp();  // the wait fails, the thread ends by itself
        settle(100);
        EXPECT_TRUE(s.DISABLEEVENTS());
    }
    Pty other;
    ASSERT_GE(other.master, 0);
    auto window = std::make_unique<Window>();
    {
        SERIAL s(window.get());
        ASSERT_TRUE(s.OPEN(other.slave));
        ASSERT_TRUE(s.ENABLEEVENTS(EV_RXCHAR));
        other.send("x");
        ASSERT_TRUE(eventually([&] { return s.RECEIVERPENDING() == 1; }));
        // Gives the watcher time to post its message before the window is deleted, so a message
        // may be queued for a window that no longer exists.
        QThread::msleep(50);
        window.reset();  // messages on their way find no window
        settle(50);
    }  // destroyed while watching
    // Passing means the hang-up, the deleted window and destruction during watching all ended
    // without a crash or hang.
    SUCCEED();
}
