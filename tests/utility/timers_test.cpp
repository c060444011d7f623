/*
 * Runs three timer facilities. QEBTIMER posts timer window messages carrying its ID to an owner
 * object. QEBTIMERCONTROL is a hidden widget whose own timer asks its QebTimerOwner parent,
 * through ONQEBTIMER, whether to keep running. JSTIMERCONTAINER calls a named invokable method on
 * registered QObject clients whenever their JSTIMEDMETHOD record says they are due. Receiver,
 * OwnerWindow and Client record what reaches them, and tick delivers a single message
 * synchronously. Several tests delete owners, controls, clients or containers mid-callback to show
 * that none is called after it is gone.
 */
#include "support/waits.h"
#include "platform/windowmessage.h"
#include "utility/jstimer.h"
#include "utility/qebtimer.h"
#include "utility/ui/qebtimercontrol.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>

namespace zeva {
namespace {

// Counts the window messages it receives.
class Receiver : public QObject {
public:
    QList<quintptr> timerIds;

protected:
    // Any WindowMessageEvent is consumed, but only wm::Timer messages add their wParam, which
    // holds the timer ID.
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            const auto* m = static_cast<WindowMessageEvent*>(e);
            if (m->message() == wm::Timer)
                timerIds.append(m->wParam());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(QebTimer, IdsStartAt2032AndStartTwiceIsRefused)
{
    // Resetting the ID counter first makes the numbering from 2032 predictable regardless of
    // earlier tests.
    QEBTIMER::resetTimerIdsForTest();
    Receiver owner;
    QEBTIMER first(&owner, 20);
    QEBTIMER second(&owner);
    EXPECT_EQ(first.ID(), 2032);
    EXPECT_EQ(second.ID(), 2033);
    EXPECT_EQ(second.INTERVAL(), 1000);
    EXPECT_TRUE(first.START());
    // A second START on a running timer returns false.
    EXPECT_FALSE(first.START());
    EXPECT_TRUE(first.RUNNING());
    QTRY_VERIFY_WITH_TIMEOUT(!owner.timerIds.isEmpty(), zeva::test::scaledMs(10000));
    EXPECT_EQ(owner.timerIds.front(), quintptr(2032));
    first.STOP();
    EXPECT_FALSE(first.RUNNING());

    QEBTIMER orphan(nullptr);
    // A timer without an owner has nowhere to post, so START refuses.
    EXPECT_FALSE(orphan.START()) << "no owner";
}

TEST(QebTimer, IntervalRestartsOnlyARunningTimer)
{
    Receiver owner;
    QEBTIMER running(&owner, 1000);
    ASSERT_TRUE(running.START());
    // setINTERVAL returns the interval now held; the running timer keeps running at the new rate.
    EXPECT_EQ(running.setINTERVAL(500), 500);
    EXPECT_TRUE(running.RUNNING());
    EXPECT_EQ(running.setINTERVAL(QStringLiteral("fast")), 500) << "a non-number is ignored";
    QEBTIMER stopped(&owner, 1000);
    EXPECT_EQ(stopped.setINTERVAL(500), 500);
    EXPECT_FALSE(stopped.RUNNING());
    Receiver other;
    // A null owner is refused and the old owner is returned; a real one replaces it without
    // stopping the timer.
    EXPECT_EQ(running.setOWNER(nullptr), &owner);
    EXPECT_EQ(running.setOWNER(&other), &other);
    EXPECT_TRUE(running.RUNNING());
}

TEST(QebTimer, IdsWrapPastTheLastSkippingLiveOnes)
{
    QEBTIMER::resetTimerIdsForTest();
    Receiver owner;
    QEBTIMER keep(&owner);  // 2032 stays alive
    EXPECT_EQ(keep.ID(), 2032);
    {
        std::vector<std::unique_ptr<QEBTIMER>> many;
        // Creates timers for every ID from 2033 to 65535, which is 63503 objects, so the counter
        // reaches its last value.
        for (int id = 2033; id <= 65535; ++id)
            many.push_back(std::make_unique<QEBTIMER>(&owner));
        EXPECT_EQ(many.back()->ID(), 65535);
    }
    QEBTIMER next(&owner);
    // After the wrap, numbering restarts at 2032, skips it because keep still holds it, and hands
    // out 2033.
    EXPECT_EQ(next.ID(), 2033);
}

// A call to a deleted owner is made visible without touching freed memory:
// the next owner is built where the deleted one stood, so a timer that kept
// the old address would reach it there.
TEST(QebTimer, ADeletedOwnerIsNeverCalled)
{
    alignas(Receiver) std::byte place[sizeof(Receiver)];
    auto* owner = new (place) Receiver;
    QEBTIMER timer(owner, 10);
    ASSERT_TRUE(timer.START());
    QTRY_VERIFY_WITH_TIMEOUT(owner->timerIds.size() >= 2, zeva::test::scaledMs(10000));
    owner->~Receiver();

    auto* stranger = new (place) Receiver;
    ASSERT_EQ(static_cast<QObject*>(stranger), static_cast<void*>(place));
    zeva::test::letTimePass(100);
    EXPECT_EQ(stranger->timerIds.size(), 0) << "calls after the owner went";
    // The timer has dropped its owner pointer, so ticks have no target.
    EXPECT_EQ(timer.OWNER(), nullptr);
    // The destructor is called by hand because placement new gave no heap object for delete.
    stranger->~Receiver();
}

class OwnerWindow : public QWidget, public QebTimerOwner {
public:
    // The default answer is an invalid QVariant, which leaves the timer as it is.
    std::function<QVariant(QEBTIMERCONTROL*)> answer = [](QEBTIMERCONTROL*) { return QVariant(); };
    int calls = 0;
    QVariant ONQEBTIMER(QEBTIMERCONTROL* control) override
    {
        ++calls;
        return answer(control);
    }
};

void tick(QEBTIMERCONTROL* control)
{
    // sendEvent delivers synchronously, so ONQEBTIMER has run before tick returns; the ID is the
    // control's own timer's.
    WindowMessageEvent e(wm::Timer, quintptr(control->TIMER().ID()), 0);
    QCoreApplication::sendEvent(control, &e);
}

TEST(QebTimerControl, TheOwnersAnswerDecidesTheRestart)
{
    OwnerWindow window;
    auto* control = new QEBTIMERCONTROL(&window, 7);
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(control->TIMER().INTERVAL(), 100);
    // The control owns its timer's messages, and it forwards them to the parent window.
    EXPECT_EQ(control->TIMER().OWNER(), control);
    control->START();
    tick(control);
    EXPECT_EQ(window.calls, 1);
    EXPECT_TRUE(control->RUNNING()) << "no answer keeps it";
    window.answer = [](QEBTIMERCONTROL*) { return QVariant(false); };
    tick(control);
    EXPECT_FALSE(control->RUNNING());
    window.answer = [](QEBTIMERCONTROL*) { return QVariant(true); };
    tick(control);
    EXPECT_TRUE(control->RUNNING());

    // Another timer's message goes on to the label.
    WindowMessageEvent other(wm::Timer, 1, 0);
    QCoreApplication::sendEvent(control, &other);
    // A timer message with another ID is passed on without calling the owner, so calls stays at 3.
    EXPECT_EQ(window.calls, 3);

    // A callback that deletes the control is survived.
    window.answer = [](QEBTIMERCONTROL* c) {
        delete c;
        return QVariant(true);
    };
    tick(control);
    EXPECT_EQ(window.calls, 4);
    // The callback deleted the control during its own event, and it no longer appears among the
    // window's children.
    EXPECT_TRUE(window.findChildren<QEBTIMERCONTROL*>().isEmpty());
}

TEST(QebTimerControl, TicksReachTheOwnerWhileRunning)
{
    OwnerWindow window;
    auto* control = new QEBTIMERCONTROL(&window);
    control->START();
    // Real ticks at the default 100 ms interval, with no manual sendEvent.
    QTRY_VERIFY_WITH_TIMEOUT(window.calls >= 2, zeva::test::scaledMs(10000));
    control->STOP();
}

class Client : public QObject {
    Q_OBJECT
public:
    int events = 0;
    int other = 0;
    std::function<void()> during;
    // Q_INVOKABLE lets the container find and call these methods by name through the meta-object;
    // during lets a test change tables from inside a call.
    Q_INVOKABLE void JSTimerEvent()
    {
        ++events;
        if (during)
            during();
    }
    Q_INVOKABLE void otherMethod() { ++other; }
};

TEST(JsTimer, MethodRecordsCountWholeTicks)
{
    JSTIMEDMETHOD m;
    // Turning the record off zeroes its countdown; turning it back on restores the default of 1.0,
    // which comes due on every eleventh call, giving ticks 11 and 22.
    EXPECT_DOUBLE_EQ(m.COUNTDOWN(), 1.0);
    m.setONOFF(false);
    EXPECT_DOUBLE_EQ(m.COUNTDOWN(), 0.0);
    m.setONOFF(true);
    std::vector<int> due;
    for (int tick = 1; tick <= 22; ++tick)
        if (m.ISTIMETOSEND())
            due.push_back(tick);
    EXPECT_EQ(due, (std::vector<int>{11, 22}));

    JSTIMEDMETHOD fast;
    fast.setTIMERFREQUENCY(0.14);
    EXPECT_FALSE(fast.ISTIMETOSEND());
    EXPECT_FALSE(fast.ISTIMETOSEND());
    EXPECT_TRUE(fast.ISTIMETOSEND()) << "0.14 is due on tick 3";

    JSTIMEDMETHOD always;
    // A frequency of 0 makes every call due.
    always.setTIMERFREQUENCY(0);
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_TRUE(always.ISTIMETOSEND());
}

TEST(JsTimer, ContainerServesDueClientsAndDropsThoseWithoutTheMethod)
{
    JSTIMERCONTAINER container;
    EXPECT_EQ(container.tickTimer().interval(), 100);
    Client a;
    QObject plain;  // no such method
    Client b;
    EXPECT_TRUE(container.REGISTERCLIENT(&a));
    // Method names match regardless of case, and the default method is JSTIMEREVENT.
    EXPECT_EQ(container.GETOBJECTELEMENT(&a, QStringLiteral("jstimerevent")), 1);
    EXPECT_DOUBLE_EQ(container.GETCOUNTDOWN(&a, QStringLiteral("JSTIMEREVENT")), 1.0);
    EXPECT_TRUE(container.REGISTERCLIENT(&plain, QStringLiteral("JSTIMEREVENT"), 0.0));
    EXPECT_TRUE(container.REGISTERCLIENT(&b, QStringLiteral("othermethod"), 0.0));
    EXPECT_FALSE(container.REGISTERCLIENT(nullptr));
    // A null client is refused, and lookups of it return 0.
    EXPECT_EQ(container.GETOBJECTELEMENT(nullptr, QStringLiteral("JSTIMEREVENT")), 0);

    container.RECEIVETIMER();
    // plain has no JSTIMEREVENT, so the first tick drops it, and b behind it is still called in
    // that same tick.
    EXPECT_EQ(container.entryCount(), 2) << "the client without the method is dropped";
    EXPECT_EQ(b.other, 1) << "the entry behind it is served in the same tick";
    for (int i = 0; i < 10; ++i)
        container.RECEIVETIMER();
    // Eleven ticks have passed, so a, at the default 1.0, is called once.
    EXPECT_EQ(a.events, 1);

    container.ENABLETIMER(&b, QStringLiteral("OTHERMETHOD"), false);
    container.RECEIVETIMER();
    // Disabling b stops its calls, so the count stays at the 11 it reached.
    EXPECT_EQ(b.other, 11);
    JSTIMEDMETHOD named;
    named.setMETHODNAME(QStringLiteral("otherMethod"));
    // The record matches b by method name alone; once removed, a second unregister finds nothing.
    EXPECT_TRUE(container.UNREGISTERCLIENT(&b, named));
    EXPECT_FALSE(container.UNREGISTERCLIENT(&b, named));
}

TEST(JsTimer, EachContainerServesItsOwnClientsAndTheFirstStaysRegistered)
{
    auto first = std::make_unique<JSTIMERCONTAINER>();
    // Creating the first container registered it globally; the second, even after TIMEREVENT, does
    // not replace it.
    JSTIMERCONTAINER* registered = OTIMERCONTAINER();
    ASSERT_NE(registered, nullptr);
    JSTIMERCONTAINER second;
    TIMEREVENT(&second);
    EXPECT_EQ(OTIMERCONTAINER(), registered);
    Client c;
    second.REGISTERCLIENT(&c, {}, 0.0);
    // The second container still drives its own client through its own timer.
    QTRY_VERIFY_WITH_TIMEOUT(c.events >= 1, zeva::test::scaledMs(10000));
}

TEST(JsTimer, ClientsChangingTheTableDuringATickAreSurvived)
{
    JSTIMERCONTAINER container;
    Client self;
    Client later;
    auto gone = std::make_unique<Client>();
    self.during = [&] {
        JSTIMEDMETHOD m;
        // Within its own call, self unregisters and registers later, changing the table in the
        // middle of the tick.
        container.UNREGISTERCLIENT(&self, m);
        container.REGISTERCLIENT(&later, {}, 0.0);
    };
    container.REGISTERCLIENT(&self, {}, 0.0);
    container.REGISTERCLIENT(gone.get(), {}, 0.0);
    gone.reset();
    container.RECEIVETIMER();
    EXPECT_EQ(self.events, 1);
    EXPECT_EQ(container.GETOBJECTELEMENT(&self, QStringLiteral("JSTIMEREVENT")), 0);
    // After the tick only later remains: self removed itself, and gone was deleted before the tick
    // and dropped without a call.
    EXPECT_EQ(container.entryCount(), 1) << "the deleted client is dropped, never called";

    auto* doomed = new JSTIMERCONTAINER;
    Client killer;
    // The container is deleted from inside its own tick, and the test requires only that killer
    // was called once and nothing crashes.
    killer.during = [&] { delete doomed; };
    doomed->REGISTERCLIENT(&killer, {}, 0.0);
    doomed->REGISTERCLIENT(&later, {}, 0.0);
    doomed->RECEIVETIMER();
    EXPECT_EQ(killer.events, 1);
}

}  // namespace
}  // namespace zeva

#include "timers_test.moc"
