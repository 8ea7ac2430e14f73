#include "platform/media/KeyValueObserving.h"

#include <atomic>
#include <cstdio>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"

namespace platform {

struct KeyValueObservable::Registration {
    ObservationID id = 0;
    const void* observer = nullptr;
    std::string keyPath;
    unsigned options = 0;
    Callback callback;
    // Cleared at removal, so that a registration removed while a change is
    // being reported is not called afterwards.
    std::atomic<bool> active{true};
};

namespace {

Value orNull(const Value& v) { return v.isNone() ? Value::null() : v; }

}  // namespace

KeyValueObservable::~KeyValueObservable() = default;

KeyValueObservable::ObservationID KeyValueObservable::addObserver(const void* observer, std::string keyPath,
                                                                  unsigned options, Callback callback) {
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->keyPath = std::move(keyPath);
    registration->options = options;
    registration->callback = std::move(callback);
    {
        std::lock_guard lock(mutex_);
        registration->id = nextID_++;
        registrations_.push_back(registration);
    }
    if ((options & KeyValueObservingOptionInitial) && registration->callback) {
        Value change = Value::dictionary({{kKeyValueChangeKindKey, kKeyValueChangeSetting}});
        if (options & KeyValueObservingOptionNew) change.set(kKeyValueChangeNewKey, orNull(valueForKey(registration->keyPath)));
        registration->callback(registration->keyPath, change);
    }
    return registration->id;
}

std::string KeyValueObservable::ownerName() const {
    if (auto* object = dynamic_cast<const Object*>(this)) return object->className();
    return "object";
}

void KeyValueObservable::removeObserver(const void* observer, std::string_view keyPath) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
            if ((*it)->observer == observer && (*it)->keyPath == keyPath) {
                (*it)->active = false;
                registrations_.erase(std::next(it).base());
                return;
            }
        }
    }
    char address[32];
    std::snprintf(address, sizeof address, "%p", observer);
    throw Exception::range("Cannot remove an observer <" + std::string(address) + "> for the key path \"" +
                           std::string(keyPath) + "\" from <" + ownerName() +
                           "> because it is not registered as an observer.");
}

void KeyValueObservable::removeObservation(ObservationID observation) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = registrations_.begin(); it != registrations_.end(); ++it) {
            if ((*it)->id == observation) {
                (*it)->active = false;
                registrations_.erase(it);
                return;
            }
        }
    }
    throw Exception::range("Cannot remove an observation " + std::to_string(observation) + " from <" + ownerName() +
                           "> because it is not registered.");
}

bool KeyValueObservable::isObserving(const void* observer, std::string_view keyPath) const {
    return observationCount(observer, keyPath) > 0;
}

std::size_t KeyValueObservable::observationCount(const void* observer, std::string_view keyPath) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : registrations_) n += (r->observer == observer && r->keyPath == keyPath) ? 1 : 0;
    return n;
}

std::size_t KeyValueObservable::observationCount(std::string_view keyPath) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : registrations_) n += r->keyPath == keyPath ? 1 : 0;
    return n;
}

Value KeyValueObservable::valueForKey(std::string_view) const { return {}; }

std::vector<std::shared_ptr<KeyValueObservable::Registration>> KeyValueObservable::matching(
    std::string_view keyPath) const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Registration>> found;
    for (const auto& r : registrations_) {
        if (r->keyPath == keyPath) found.push_back(r);
    }
    return found;
}

void KeyValueObservable::willChangeValueForKey(std::string_view key) {
    auto observers = matching(key);
    Value old;
    bool wantsOld = false;
    for (const auto& r : observers) wantsOld = wantsOld || (r->options & KeyValueObservingOptionOld);
    if (wantsOld) old = valueForKey(key);
    {
        std::lock_guard lock(mutex_);
        pendingOldValues_.emplace_back(std::string(key), old);
    }
    for (const auto& r : observers) {
        if (!(r->options & KeyValueObservingOptionPrior) || !r->active || !r->callback) continue;
        Value change = Value::dictionary(
            {{kKeyValueChangeKindKey, kKeyValueChangeSetting}, {kKeyValueChangeNotificationIsPriorKey, true}});
        if (r->options & KeyValueObservingOptionOld) change.set(kKeyValueChangeOldKey, orNull(old));
        r->callback(r->keyPath, change);
    }
}

void KeyValueObservable::didChangeValueForKey(std::string_view key) {
    Value old;
    {
        std::lock_guard lock(mutex_);
        for (auto it = pendingOldValues_.rbegin(); it != pendingOldValues_.rend(); ++it) {
            if (it->first == key) {
                old = it->second;
                pendingOldValues_.erase(std::next(it).base());
                break;
            }
        }
    }
    auto observers = matching(key);
    if (observers.empty()) return;
    Value current = valueForKey(key);
    for (const auto& r : observers) {
        if (!r->active || !r->callback) continue;
        Value change = Value::dictionary({{kKeyValueChangeKindKey, kKeyValueChangeSetting}});
        if (r->options & KeyValueObservingOptionNew) change.set(kKeyValueChangeNewKey, orNull(current));
        if (r->options & KeyValueObservingOptionOld) change.set(kKeyValueChangeOldKey, orNull(old));
        r->callback(r->keyPath, change);
    }
}

}  // namespace platform
