#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Dispatch queues in the platform's sense: the main queue (the main run
// loop), concurrent global queues and named serial queues, all on one
// elastic thread pool that grows when its threads block.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Task = std::function<void()>;
    enum class Priority { High, Default, Low, Background };

    virtual ~DispatchQueue() = default;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    static std::shared_ptr<DispatchQueue> serial(std::string label);
    // The queue whose task runs on this thread, if any.
    static std::shared_ptr<DispatchQueue> current();

    virtual void async(Task task) = 0;
    // Runs the task on the queue and waits for it. Raises when it would wait
    // on itself (a serial queue's own thread, the main queue from main).
    void sync(Task task);
    // Runs the task on the queue after `delay` seconds of the process clock.
    void after(double delay, Task task);
    const std::string& label() const { return label_; }
    virtual bool isSerial() const = 0;

protected:
    explicit DispatchQueue(std::string label) : label_(std::move(label)) {}
    std::string label_;
};

// Runs a task on the shared thread pool (no queue semantics).
void runOnPool(std::function<void()> task);
// Tasks of the shared pool (every global and serial queue) queued or running.
std::size_t poolTasksInFlight();

class DispatchGroup {
public:
    DispatchGroup();
    void enter();
    void leave();
    void async(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> task);
    // Runs `task` on `queue` once the group is empty (at once when it already is).
    void notify(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> task);
    // Waits up to `timeout` seconds of the process clock; true when the group emptied.
    bool wait(double timeout = std::numeric_limits<double>::infinity());
    // Waits until the process clock reaches `deadline`.
    bool waitUntil(double deadline);

private:
    struct State;
    std::shared_ptr<State> state_;
};

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value = 0) : value_(value) {}
    void signal();
    // Waits up to `timeout` seconds of the process clock; true when it got the semaphore.
    bool wait(double timeout = std::numeric_limits<double>::infinity());
    // Waits until the process clock reaches `deadline`.
    bool waitUntil(double deadline);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    long value_;
};

}  // namespace platform
