#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// A unit of work with the platform's operation life: it runs main() once
// unless cancelled first, and cancellation is a flag main() may check.
class Operation : public Object {
public:
    Operation() = default;
    ~Operation() override = default;

    virtual void main() {}
    // Runs main() (unless cancelled), then marks the operation finished and
    // runs its completion block.
    void start();
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const;
    void setCompletionBlock(std::function<void()> block);
    void waitUntilFinished();
    std::string className() const override { return "NSOperation"; }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    mutable std::mutex mutex_;
    std::condition_variable finishedCv_;
    bool finished_ = false;
    std::function<void()> completion_;
};

class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) block_();
    }
    std::string className() const override { return "NSBlockOperation"; }

private:
    std::function<void()> block_;
};

// Runs operations on the shared thread pool; any number at once unless a
// maximum is set.
class OperationQueue : public Object {
public:
    static std::shared_ptr<OperationQueue> create(std::string name = "");
    // The queue of the operation running on this thread, or nullptr.
    static OperationQueue* current();

    std::string name() const;
    void setName(std::string name);
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperationWithBlock(std::function<void()> block);
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    std::size_t operationCount() const;
    void setMaxConcurrentOperationCount(int count);  // -1: no limit
    std::string className() const override { return "NSOperationQueue"; }

    explicit OperationQueue(std::string name);

private:
    void startReady();
    void finished(const std::shared_ptr<Operation>& operation);

    mutable std::mutex mutex_;
    std::condition_variable idleCv_;
    std::string name_;
    int maxConcurrent_ = -1;
    int running_ = 0;
    std::vector<std::shared_ptr<Operation>> pending_;
    std::vector<std::shared_ptr<Operation>> active_;
};

}  // namespace platform
