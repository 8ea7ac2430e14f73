#include "platform/foundation/OperationQueue.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"

namespace platform {
namespace {
thread_local OperationQueue* tCurrentOperationQueue = nullptr;
}

void Operation::start() {
    if (!cancelled_) {
        executing_ = true;
        main();
        executing_ = false;
    }
    std::function<void()> completion;
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        completion = std::move(completion_);
    }
    finishedCv_.notify_all();
    if (completion) completion();
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

void Operation::waitUntilFinished() {
    std::unique_lock lock(mutex_);
    finishedCv_.wait(lock, [&] { return finished_; });
}

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)) {}

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
    return std::make_shared<OperationQueue>(std::move(name));
}

OperationQueue* OperationQueue::current() { return tCurrentOperationQueue; }

std::string OperationQueue::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(operation));
    }
    startReady();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::startReady() {
    std::vector<std::shared_ptr<Operation>> toStart;
    {
        std::lock_guard lock(mutex_);
        while (!pending_.empty() && (maxConcurrent_ < 0 || running_ < maxConcurrent_)) {
            toStart.push_back(pending_.front());
            active_.push_back(pending_.front());
            pending_.erase(pending_.begin());
            ++running_;
        }
    }
    auto self = std::static_pointer_cast<OperationQueue>(shared_from_this());
    for (auto& op : toStart) {
        runOnPool([self, op] {
            OperationQueue* previous = tCurrentOperationQueue;
            tCurrentOperationQueue = self.get();
            op->start();
            tCurrentOperationQueue = previous;
            self->finished(op);
        });
    }
}

void OperationQueue::finished(const std::shared_ptr<Operation>& operation) {
    {
        std::lock_guard lock(mutex_);
        active_.erase(std::remove(active_.begin(), active_.end(), operation), active_.end());
        --running_;
        if (running_ == 0 && pending_.empty()) idleCv_.notify_all();
    }
    startReady();
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    for (auto& op : pending_) op->cancel();
    for (auto& op : active_) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    idleCv_.wait(lock, [&] { return running_ == 0 && pending_.empty(); });
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size() + active_.size();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count;
    }
    startReady();
}

}  // namespace platform
