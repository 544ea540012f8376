// Admission of generations: at most the workers compute, the waiting line keeps arrival order, and a
// caller beyond the line is turned away at once.
#include "Admission.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using generate::Admission;

namespace {

// Checks the condition before the deadline, so one that already holds returns true without
// sleeping. After about ten seconds it returns false, which turns a stuck thread into a failed
// QVERIFY instead of a hang.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

class TestGenerateAdmission : public QObject {
    Q_OBJECT

private slots:
    void turnsAwayBeyondTheLine_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("queue");
        QTest::newRow("one worker, no line") << 1 << 0;
        QTest::newRow("two workers, one waiting") << 2 << 1;
        QTest::newRow("two workers, three waiting") << 2 << 3;
    }
    void turnsAwayBeyondTheLine()
    {
        QFETCH(int, workers);
        QFETCH(int, queue);
        Admission admission(workers, queue);
        std::vector<Admission::Ticket> held;
        for (int i = 0; i < workers; ++i) {
            auto ticket = admission.enter();
            QVERIFY(ticket);
            // The ticket moves into `held` so that it outlives this pass of the loop. Left in
            // `ticket`, it would be given back at the closing brace and the workers would never
            // fill up.
            held.push_back(std::move(*ticket));
        }
        std::atomic<int> admitted{0}, maxRunning{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < queue; ++i)
            waiters.emplace_back([&] {
                if (auto ticket = admission.enter()) {
                    // The ticket lives until the end of the if, so running() counts this thread
                    // too. Its destruction then lets the next waiter in.
                    maxRunning = std::max(maxRunning.load(), admission.running());
                    ++admitted;
                }
            });
        // All waiters must be in line before the extra call below. Otherwise that call could take
        // a free place in the line and block this thread, which still holds the tickets.
        QVERIFY(waitFor([&] { return admission.waiting() == queue; }));
        QCOMPARE(admission.running(), workers);

        QVERIFY(!admission.enter()); // the line is full: answered without waiting
        QCOMPARE(admission.waiting(), queue);

        // With two workers and three waiting, two can go in now and the third only after one of
        // them has left.
        held.clear();
        for (auto &t : waiters)
            t.join();
        QCOMPARE(admitted.load(), queue);
        QVERIFY(maxRunning.load() <= workers);
        QCOMPARE(admission.running(), 0);
        QCOMPARE(admission.waiting(), 0);
        QVERIFY(admission.enter()); // free again
    }

    void waitingCallersGoInArrivalOrder()
    {
        Admission admission(1, 4);
        auto first = admission.enter();
        QVERIFY(first);
        std::vector<int> order;
        std::mutex orderMutex;
        std::vector<std::thread> waiters;
        // The next thread starts only when i + 1 callers are waiting, so the arrival order is 0,
        // 1, 2, 3 and not up to the scheduler.
        for (int i = 0; i < 4; ++i) {
            waiters.emplace_back([&, i] {
                const auto ticket = admission.enter();
                // The number is recorded while the only worker is still held. The lock goes before
                // the ticket, so the next caller cannot record itself early.
                std::lock_guard lock(orderMutex);
                order.push_back(ticket ? i : -1);
            });
            QVERIFY(waitFor([&] { return admission.waiting() == i + 1; }));
        }
        first.reset();
        for (auto &t : waiters)
            t.join();
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
    }

    void workRunsOnAWorkerUntilItFinishes()
    {
        Admission admission(1, 0);
        std::thread::id ranOn;
        bool finished = false;
        QVERIFY(admission.run([&] {
            ranOn = std::this_thread::get_id();
            // The pause exposes a run() that returns before its work is done: `finished` would
            // still be false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        }));
        QVERIFY(finished);
        QVERIFY(ranOn != std::this_thread::get_id());
        QCOMPARE(admission.running(), 0);

        // A failure reaches the caller and frees the worker.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, admission.run([] { throw std::runtime_error("broken"); }));
        QCOMPARE(admission.running(), 0);

        // While the one worker is busy and nobody may wait, work is refused without running.
        auto held = admission.enter();
        QVERIFY(held);
        bool ran = false;
        QVERIFY(!admission.run([&] { ran = true; }));
        QVERIFY(!ran);
    }

    void aFreeWorkerIsTakenAtOnce()
    {
        // Limits below one mean one worker and no line.
        Admission admission(0, -3);
        QCOMPARE(admission.workers(), 1);
        QCOMPARE(admission.queue(), 0);
        {
            auto ticket = admission.enter();
            QVERIFY(ticket);
            // One worker is taken and the line has no places, so this is refused. The ticket goes
            // at the end of the block and the next enter() succeeds.
            QVERIFY(!admission.enter());
        }
        QVERIFY(admission.enter());
    }
};

LUMORA_TEST_MAIN(TestGenerateAdmission)
#include "tst_generate_admission.moc"
