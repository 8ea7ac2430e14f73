#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

struct NotificationCenterState {
    struct Entry {
        std::uint64_t id;
        std::string name;
        Value object;
        std::shared_ptr<NotificationCenter::Block> block;
        std::shared_ptr<std::atomic<bool>> active;
    };
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;

    void remove(std::uint64_t id) {
        std::lock_guard lock(mutex);
        auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries.end()) return;
        it->active->store(false);
        entries.erase(it);
    }
};

namespace {
bool senderMatches(const Value& wanted, const Value& sender) {
    if (wanted.isNone()) return true;
    if (wanted.identity() || sender.identity()) return wanted.identity() == sender.identity();
    return wanted == sender;
}
}  // namespace

NotificationObservation::~NotificationObservation() { remove(); }

void NotificationObservation::remove() {
    if (auto center = center_.lock()) center->remove(id_);
    center_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<NotificationCenterState>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(std::string name, Value object, Block block) {
    auto token = ObserverToken(new NotificationObservation());
    std::lock_guard lock(state_->mutex);
    token->center_ = state_;
    token->id_ = ++state_->nextId;
    state_->entries.push_back({token->id_, std::move(name), std::move(object),
                               std::make_shared<Block>(std::move(block)),
                               std::make_shared<std::atomic<bool>>(true)});
    return token;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<NotificationCenterState::Entry> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& e : state_->entries)
            if ((e.name.empty() || e.name == notification.name) && senderMatches(e.object, notification.object))
                matching.push_back(e);
    }
    for (const auto& e : matching)
        if (e.active->load()) (*e.block)(notification);
}

void NotificationCenter::post(std::string name, Value object, Value userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

void NotificationCenter::removeAllObservers() {
    std::lock_guard lock(state_->mutex);
    for (auto& e : state_->entries) e.active->store(false);
    state_->entries.clear();
}

}  // namespace platform
