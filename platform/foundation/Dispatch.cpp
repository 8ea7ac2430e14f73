#include "platform/foundation/Dispatch.h"

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

// A pool that hands each task to an idle thread, or starts a thread when none
// is idle, so that tasks which block (synchronous fetches, semaphores) never
// starve the others. A thread woken for a task no longer counts as idle, so
// that a burst gets a thread per task even before the woken ones have taken
// theirs. Never destroyed: detached threads may outlive main().
class ThreadPool {
public:
    static ThreadPool& shared() {
        static ThreadPool* pool = new ThreadPool();
        return *pool;
    }

    void submit(std::function<void()> task) {
        std::unique_lock lock(mutex_);
        ++inFlight_;
        tasks_.push_back(std::move(task));
        if (idle_ > 0) {
            --idle_;
            ++wakeups_;
            cv_.notify_one();
        } else if (threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { work(); }).detach();
        }
    }

private:
    static constexpr int kMaxThreads = 128;

    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (tasks_.empty()) {
                ++idle_;
                cv_.wait(lock, [this] { return wakeups_ > 0; });
                // The waker counted this thread out of idle_ already.
                --wakeups_;
                continue;
            }
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            --inFlight_;
        }
    }

public:
    std::size_t inFlight() {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

private:

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    int threads_ = 0;
    // Threads waiting for work that no submit has claimed yet.
    int idle_ = 0;
    // Claims made on idle threads that no waiting thread has taken up yet.
    int wakeups_ = 0;
    // Tasks submitted and not yet finished.
    std::size_t inFlight_ = 0;
};

thread_local std::weak_ptr<DispatchQueue> tCurrentQueue;

class CurrentQueueScope {
public:
    explicit CurrentQueueScope(std::weak_ptr<DispatchQueue> q) : previous_(tCurrentQueue) { tCurrentQueue = std::move(q); }
    ~CurrentQueueScope() { tCurrentQueue = previous_; }

private:
    std::weak_ptr<DispatchQueue> previous_;
};

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("com.apple.main-thread") {}
    void async(Task task) override { RunLoop::main().post(std::move(task)); }
    bool isSerial() const override { return true; }
};

class GlobalQueue final : public DispatchQueue {
public:
    explicit GlobalQueue(std::string label) : DispatchQueue(std::move(label)) {}
    void async(Task task) override {
        std::weak_ptr<DispatchQueue> self = weak_from_this();
        ThreadPool::shared().submit([self, task = std::move(task)] {
            CurrentQueueScope scope(self);
            task();
        });
    }
    bool isSerial() const override { return false; }
};

class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}
    void async(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (draining_) return;
        draining_ = true;
        auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
        ThreadPool::shared().submit([self] { self->drainTasks(); });
    }
    bool isSerial() const override { return true; }

private:
    void drainTasks() {
        CurrentQueueScope scope(weak_from_this());
        while (true) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    draining_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool draining_ = false;
};

}  // namespace

void runOnPool(std::function<void()> task) { ThreadPool::shared().submit(std::move(task)); }

std::size_t poolTasksInFlight() { return ThreadPool::shared().inFlight(); }

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto q = std::shared_ptr<DispatchQueue>(new MainQueue());
    return q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(Priority priority) {
    static auto high = std::shared_ptr<DispatchQueue>(new GlobalQueue("com.apple.root.user-initiated-qos"));
    static auto normal = std::shared_ptr<DispatchQueue>(new GlobalQueue("com.apple.root.default-qos"));
    static auto low = std::shared_ptr<DispatchQueue>(new GlobalQueue("com.apple.root.utility-qos"));
    static auto background = std::shared_ptr<DispatchQueue>(new GlobalQueue("com.apple.root.background-qos"));
    switch (priority) {
        case Priority::High: return high;
        case Priority::Low: return low;
        case Priority::Background: return background;
        default: return normal;
    }
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

std::shared_ptr<DispatchQueue> DispatchQueue::current() {
    if (RunLoop::main().isMainThread()) return main();
    return tCurrentQueue.lock();
}

void DispatchQueue::sync(Task task) {
    if (this == main().get()) {
        if (RunLoop::main().isMainThread())
            throw Exception("NSInternalInconsistencyException", "dispatch_sync to the main queue from the main thread");
    } else if (isSerial() && tCurrentQueue.lock().get() == this) {
        throw Exception("NSInternalInconsistencyException", "dispatch_sync to the current serial queue");
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
    async([&] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

void DispatchQueue::after(double delay, Task task) {
    auto self = shared_from_this();
    RunLoop::main().scheduleAfter(delay, [self, task = std::move(task)]() mutable { self->async(std::move(task)); });
}

// ---------------------------------------------------------------------------

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count = 0;
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, std::function<void()>>> notifications;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, std::function<void()>>> ready;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0)
            throw Exception("NSInternalInconsistencyException", "unbalanced call to dispatch_group_leave()");
        if (--state_->count == 0) ready.swap(state_->notifications);
        state_->cv.notify_all();
    }
    for (auto& [queue, task] : ready) queue->async(std::move(task));
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> task) {
    enter();
    DispatchGroup self = *this;
    queue->async([self, task = std::move(task)]() mutable {
        task();
        self.leave();
    });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->notifications.emplace_back(queue, std::move(task));
            return;
        }
    }
    queue->async(std::move(task));
}

bool DispatchGroup::wait(double timeout) { return waitUntil(clock().now() + timeout); }

bool DispatchGroup::waitUntil(double deadline) {
    std::unique_lock lock(state_->mutex);
    return clock().waitUntil(lock, state_->cv, deadline, [&] { return state_->count == 0; });
}

void DispatchSemaphore::signal() {
    std::lock_guard lock(mutex_);
    ++value_;
    cv_.notify_one();
}

bool DispatchSemaphore::wait(double timeout) { return waitUntil(clock().now() + timeout); }

bool DispatchSemaphore::waitUntil(double deadline) {
    std::unique_lock lock(mutex_);
    if (!clock().waitUntil(lock, cv_, deadline, [&] { return value_ > 0; })) return false;
    --value_;
    return true;
}

}  // namespace platform
