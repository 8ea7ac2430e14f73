#include "platform/net/HTTPImageLoader.h"

#include <atomic>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UIImage.h"

namespace platform {

struct HTTPImageLoader::Waiter {
    std::uint64_t id = 0;
    Completion image;     // a load of the image
    DataCompletion data;  // or one of the bytes
};

struct HTTPImageLoader::State {
    struct Pending {
        std::uint64_t request = 0;  // tells a stopped request's late answer from a newer one's
        HTTPTaskPtr task;
        std::vector<HTTPImageLoader::Waiter> waiters;
    };
    using Entry = std::pair<std::string, std::shared_ptr<UIImage>>;

    std::mutex mutex;
    std::size_t capacity;
    std::list<Entry> lru;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::unordered_map<std::string, Pending> pending;
    std::uint64_t nextWaiter = 1;

    explicit State(std::size_t cap) : capacity(cap) {}

    std::shared_ptr<UIImage> cached(const std::string& url) {
        auto it = index.find(url);
        if (it == index.end()) return nullptr;
        lru.splice(lru.begin(), lru, it->second);
        return it->second->second;
    }

    void store(const std::string& url, std::shared_ptr<UIImage> image) {
        if (capacity == 0) return;
        if (auto it = index.find(url); it != index.end()) {
            it->second->second = std::move(image);
            lru.splice(lru.begin(), lru, it->second);
            return;
        }
        lru.emplace_front(url, std::move(image));
        index[url] = lru.begin();
        while (lru.size() > capacity) {
            index.erase(lru.back().first);
            lru.pop_back();
        }
    }

    // Drops one waiter; the request stops when nobody waits for it any more.
    void cancel(const std::string& url, std::uint64_t waiter) {
        HTTPTaskPtr orphan;
        {
            std::lock_guard lock(mutex);
            auto it = pending.find(url);
            if (it == pending.end()) return;
            auto& waiters = it->second.waiters;
            std::erase_if(waiters, [waiter](const HTTPImageLoader::Waiter& w) { return w.id == waiter; });
            if (!waiters.empty()) return;
            orphan = it->second.task;
            pending.erase(it);
        }
        if (orphan) orphan->cancel();
    }
};

namespace {

class LoadTask : public ImageLoadTask {
public:
    LoadTask(std::weak_ptr<HTTPImageLoader::State> state, std::string url, std::uint64_t waiter)
        : state_(std::move(state)), url_(std::move(url)), waiter_(waiter) {}

    void cancel() override {
        if (cancelled_.exchange(true)) return;
        if (auto state = state_.lock()) state->cancel(url_, waiter_);
    }
    bool isCancelled() const { return cancelled_; }

private:
    std::weak_ptr<HTTPImageLoader::State> state_;
    std::string url_;
    std::uint64_t waiter_;
    std::atomic<bool> cancelled_{false};
};

// A load answered without a request still completes on a later turn of the main queue.
std::shared_ptr<ImageLoadTask> answerLater(const std::string& url, std::function<void()> answer) {
    auto task = std::make_shared<LoadTask>(std::weak_ptr<HTTPImageLoader::State>(), url, 0);
    RunLoop::main().post([task, answer = std::move(answer)] {
        if (!task->isCancelled()) answer();
    });
    return task;
}

}  // namespace

HTTPImageLoader::HTTPImageLoader(std::size_t cacheCapacity)
    : state_(std::make_shared<State>(cacheCapacity)), session_(std::make_unique<HTTPSession>()) {}

// The session goes first: it silences its callbacks before the state goes.
HTTPImageLoader::~HTTPImageLoader() { session_.reset(); }

std::shared_ptr<HTTPImageLoader> HTTPImageLoader::install() {
    auto loader = std::make_shared<HTTPImageLoader>();
    ImageLoader::setShared(loader);
    return loader;
}

std::shared_ptr<ImageLoadTask> HTTPImageLoader::loadImage(const std::string& url, Completion completion) {
    if (!completion) completion = [](std::shared_ptr<UIImage>, ErrorPtr) {};
    if (!isLoadableURL(url)) return answerLater(url, [completion, url] { completion(nullptr, unsupportedURLError(url)); });
    std::unique_lock lock(state_->mutex);
    if (auto image = state_->cached(url)) {
        lock.unlock();
        return answerLater(url, [completion, image] { completion(image, nullptr); });
    }
    lock.unlock();
    return load(url, Waiter{0, std::move(completion), {}});
}

std::shared_ptr<ImageLoadTask> HTTPImageLoader::loadData(const std::string& url, DataCompletion completion) {
    if (!completion) completion = [](const HTTPResponsePtr&, const std::string&, ErrorPtr) {};
    if (!isLoadableURL(url))
        return answerLater(url, [completion, url] { completion(nullptr, std::string(), unsupportedURLError(url)); });
    return load(url, Waiter{0, {}, std::move(completion)});
}

std::shared_ptr<ImageLoadTask> HTTPImageLoader::load(const std::string& url, Waiter waiter) {
    std::unique_lock lock(state_->mutex);
    waiter.id = state_->nextWaiter++;
    auto task = std::make_shared<LoadTask>(state_, url, waiter.id);
    std::uint64_t requestId = waiter.id;
    auto [it, first] = state_->pending.try_emplace(url);
    it->second.waiters.push_back(std::move(waiter));
    if (!first) return task;
    it->second.request = requestId;
    lock.unlock();

    std::weak_ptr<State> weakState = state_;
    HTTPRequest imageRequest(url);
    imageRequest.maximumBodyBytes = kMaximumImageBytes;
    auto request = session_->dataTask(
        imageRequest,
        [weakState, url, requestId](const HTTPResponsePtr& response, const std::string& data, const ErrorPtr& error) {
            auto state = weakState.lock();
            if (!state) return;
            std::shared_ptr<UIImage> image;
            ErrorPtr failure = error;
            if (!failure) {
                int status = response ? response->statusCode() : 0;
                if (status >= 200 && status < 300) image = UIImage::imageWithData(data);
                if (image) image->setSourceURL(url);
                else failure = missingImageError(url);
            }
            std::vector<Waiter> waiters;
            {
                std::lock_guard guard(state->mutex);
                auto found = state->pending.find(url);
                if (found == state->pending.end() || found->second.request != requestId) return;
                waiters = std::move(found->second.waiters);
                state->pending.erase(found);
                if (image) state->store(url, image);
            }
            for (auto& w : waiters) {
                if (w.image) w.image(image, image ? nullptr : failure);
                else if (w.data) w.data(response, data, error);
            }
        });

    lock.lock();
    if (auto found = state_->pending.find(url); found != state_->pending.end() && found->second.request == requestId)
        found->second.task = request;
    else request->cancel();  // every waiter left before the request was made
    return task;
}

std::size_t HTTPImageLoader::cachedImageCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->lru.size();
}

void HTTPImageLoader::removeAllCachedImages() {
    std::lock_guard lock(state_->mutex);
    state_->lru.clear();
    state_->index.clear();
}

std::size_t HTTPImageLoader::requestsInFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

}  // namespace platform
