/*
 * Runs run loop, timer, dispatch queue and operation queue code against a virtual clock, so
 * seconds of delay pass only when a test calls advance(). Tests queue work, then drive it from the
 * main thread: settle() runs what is due without moving the clock, and runUntil() keeps going
 * until a condition set by another thread holds. Work on global queues runs on real threads, so
 * results shared with it are atomics, are guarded by a mutex, or are read only after a wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

using platform::RunLoop;
using platform::Timer;

class RunLoopTest : public ztr::test::PlatformTest {};

TEST_F(RunLoopTest, WorkRunsInTimeOrderAndSameDeadlinesInSchedulingOrder) {
    std::vector<std::string> trace;
    auto& loop = RunLoop::main();
    // The later deadline goes in first, so the expected order can come only from deadlines, with
    // scheduling order breaking ties.
    loop.scheduleAfter(2, [&] { trace.push_back("b@2"); });
    loop.scheduleAfter(1, [&] { trace.push_back("a@1"); });
    loop.scheduleAfter(2, [&] { trace.push_back("c@2"); });
    loop.scheduleAfter(1, [&] {
        trace.push_back("d@1");
        // Work posted from inside a timer runs before later timers.
        loop.post([&] { trace.push_back("posted"); });
    });
    double start = now();
    // Stops between the two deadlines: everything due at 1 has run, including the posted work, and
    // nothing due at 2.
    advance(1.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "d@1", "posted"}));
    advance(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "d@1", "posted", "b@2", "c@2"}));
    // The clock moves by the full amounts asked for, 1.5 + 10, and doesn't stop at the last timer
    // at 2.
    EXPECT_DOUBLE_EQ(now(), start + 11.5);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsScheduleAndStopsWhenInvalidatedInsideItself) {
    std::vector<double> fires;
    double start = now();
    auto timer = Timer::scheduled(5, true, [&](Timer& t) {
        fires.push_back(now() - start);
        if (fires.size() == 3) t.invalidate();
    });
    timer.reset();  // the run loop keeps a scheduled timer alive
    // Sixty seconds would hold twelve firings at this interval; the invalidation at 15 must leave
    // only three.
    advance(60);
    EXPECT_EQ(fires, (std::vector<double>{5, 10, 15}));
    EXPECT_EQ(RunLoop::main().pendingTimers(), 0u);
}

TEST_F(RunLoopTest, OneShotTimerCanBeInvalidatedBeforeItFires) {
    int fired = 0;
    auto timer = Timer::scheduled(3, false, [&](Timer&) { ++fired; });
    advance(2);
    EXPECT_TRUE(timer->isValid());
    // One second before it is due at 3. The next advance goes to 7, well past the deadline, so a
    // timer still scheduled would show up in the count.
    timer->invalidate();
    advance(5);
    EXPECT_EQ(fired, 0);

    // Nobody invalidates this one: a one-shot timer becomes invalid by firing.
    auto second = Timer::scheduled(3, false, [&](Timer&) { ++fired; });
    advance(3);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(second->isValid());
}

TEST_F(RunLoopTest, WorkFromOtherThreadsRunsOnTheMainThread) {
    std::atomic<int> ranOnMain{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            platform::DispatchQueue::main()->async([&] {
                if (platform::isMainThread()) ++ranOnMain;
            });
        });
    // Joining first guarantees that all four blocks are queued before settle() runs; otherwise it
    // could return while a thread had yet to post.
    for (auto& t : threads) t.join();
    EXPECT_TRUE(platform::isMainThread());
    settle();
    EXPECT_EQ(ranOnMain, 4);

    std::atomic<bool> done{false};
    // There is no thread to join here, so the block hops back to the main queue and runUntil()
    // waits for the flag. That wait also keeps the captured local alive until the block has used
    // it.
    platform::DispatchQueue::global()->async([&] {
        EXPECT_FALSE(platform::isMainThread());
        platform::DispatchQueue::main()->async([&] { done = true; });
    });
    EXPECT_TRUE(runUntil([&] { return done.load(); }));
}

TEST_F(RunLoopTest, SettleEndsEvenWhenWorkSchedulesMoreWorkForLater) {
    int count = 0;
    std::function<void()> again = [&] {
        ++count;
        RunLoop::main().scheduleAfter(1, again);
    };
    RunLoop::main().post(again);
    settle();
    EXPECT_EQ(count, 1);
    // One run from the post, then one at each of seconds 1, 2 and 3, makes four.
    advance(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RunLoopTest, SerialQueuesRunInOrderAndSyncWaits) {
    auto queue = platform::DispatchQueue::serial("test.serial");
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) queue->async([&order, i] { order.push_back(i); });
    // The empty block queues behind the other fifty, so once sync() returns they have all run and
    // the unlocked vector can be read here.
    queue->sync([] {});
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    // The main thread would be waiting for itself, so this call throws instead of blocking.
    EXPECT_THROW(platform::DispatchQueue::main()->sync([] {}), platform::Exception);
}

TEST_F(RunLoopTest, GroupsAndSemaphoresWaitOnTheClock) {
    platform::DispatchGroup group;
    std::atomic<int> done{0};
    for (int i = 0; i < 3; ++i) group.async(platform::DispatchQueue::global(), [&] { ++done; });
    // A plain bool is enough because the notify block runs on the main queue, the same thread that
    // reads it.
    bool notified = false;
    group.notify(platform::DispatchQueue::main(), [&] { notified = true; });
    EXPECT_TRUE(group.wait());
    EXPECT_TRUE(runUntil([&] { return notified; }));
    EXPECT_EQ(done, 3);

    // A semaphore wait with a time-out ends when virtual time passes it.
    platform::DispatchSemaphore semaphore(0);
    std::atomic<int> result{-1};
    // Taken before the thread starts, so a slow start can't shift the deadline: at 5 the wait is
    // still pending, at 11 it has timed out.
    double deadline = now() + 10;
    std::thread waiter([&] { result = semaphore.waitUntil(deadline) ? 1 : 0; });
    advance(5);
    EXPECT_EQ(result, -1);
    advance(6);
    waiter.join();
    EXPECT_EQ(result, 0);
    // The timed-out wait consumed nothing, so this single signal lets a wait of zero succeed.
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(0));
}

TEST_F(RunLoopTest, ABurstWhoseTasksWaitForEachOtherFinishes) {
    // Each task of the burst waits until all have started: the pool must give
    // every one a thread, although the threads left idle by earlier work are
    // fewer and have not yet taken what they were woken for.
    constexpr int kTasks = 12;
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        int started = 0;
        int finished = 0;
    };
    // Shared with every task, so the state outlives the test body if an assertion returns early
    // while tasks still run.
    auto state = std::make_shared<State>();
    auto wait = [&](auto done) {
        std::unique_lock lock(state->mutex);
        // Only a guard against a stall: the waits end as soon as the tasks run.
        return state->cv.wait_for(lock, std::chrono::seconds(20), done);
    };
    // A first round of short tasks, which leaves pool threads idle for the burst below.
    for (int i = 0; i < kTasks; ++i)
        platform::DispatchQueue::global()->async([state] {
            std::lock_guard lock(state->mutex);
            ++state->finished;
            state->cv.notify_all();
        });
    ASSERT_TRUE(wait([&] { return state->finished == kTasks; }));

    for (int i = 0; i < kTasks; ++i)
        platform::DispatchQueue::global()->async([state] {
            std::unique_lock lock(state->mutex);
            ++state->started;
            state->cv.notify_all();
            // Waiting releases the mutex so that the other tasks can start. With fewer than twelve
            // threads, started would never reach kTasks and the tasks would time out without
            // counting as finished.
            if (state->cv.wait_for(lock, std::chrono::seconds(20), [&] { return state->started == kTasks; }))
                ++state->finished;
            state->cv.notify_all();
        });
    // The count carries over from the first round: 12 + 12 = 24.
    EXPECT_TRUE(wait([&] { return state->finished == 2 * kTasks; }));
}

TEST_F(RunLoopTest, DispatchAfterUsesTheClock) {
    std::atomic<bool> ran{false};
    platform::DispatchQueue::global()->after(30, [&] { ran = true; });
    advance(29);
    EXPECT_FALSE(ran);
    advance(1);
    // The clock has reached 30, but the block runs on a pool thread, which may need a moment more.
    EXPECT_TRUE(runUntil([&] { return ran.load(); }));
}

namespace {
// Counts its uncancelled runs and notes the queue it ran on. The counter is held by reference and
// must outlive the operation.
class RecordingOperation : public platform::Operation {
public:
    explicit RecordingOperation(std::atomic<int>& runs) : runs_(runs) {}
    void main() override {
        if (!isCancelled()) ++runs_;
        queueName = platform::OperationQueue::current() ? platform::OperationQueue::current()->name() : "";
    }
    std::string queueName;

private:
    std::atomic<int>& runs_;
};
}  // namespace

TEST_F(RunLoopTest, OperationQueuesRunCancelAndKnowTheirName) {
    auto queue = platform::OperationQueue::create("qolm.test.queue");
    std::atomic<int> runs{0};
    auto op = std::make_shared<RecordingOperation>(runs);
    bool completed = false;
    op->setCompletionBlock([&] { completed = true; });
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(op->queueName, "qolm.test.queue");

    // Cancelled before it starts: main() never runs, the operation still finishes.
    queue->setMaxConcurrentOperationCount(0);
    auto cancelled = std::make_shared<RecordingOperation>(runs);
    // A limit of 0 holds the operation back, so the cancellation is certain to come before its
    // start.
    queue->addOperation(cancelled);
    queue->cancelAllOperations();
    queue->setMaxConcurrentOperationCount(-1);
    cancelled->waitUntilFinished();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(cancelled->isCancelled());
}

TEST_F(RunLoopTest, AResetDropsWorkWhoseCapturesTouchTheRunLoopAsTheyGo) {
    // A capture that cancels its own timer when it is destroyed, as a timer's owner does.
    struct CancelsOnDestruction {
        RunLoop::TimerToken token = 0;
        ~CancelsOnDestruction() { RunLoop::main().cancel(token); }
    };
    auto& loop = RunLoop::main();
    auto owner = std::make_shared<CancelsOnDestruction>();
    owner->token = loop.scheduleAfter(5, [owner] {});
    loop.post([owner] {});
    // From here only the two queued closures own the object, so its destructor, which calls back
    // into the loop, runs while the reset drops them.
    owner.reset();
    loop.resetForCurrentThread();  // deadlocked while the dropped work was destroyed under the lock
    EXPECT_EQ(loop.pendingTimers(), 0u);
}
