#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// Options of a key-value observation (the platform's bits).
enum KeyValueObservingOptions : unsigned {
    KeyValueObservingOptionNew = 0x01,
    KeyValueObservingOptionOld = 0x02,
    KeyValueObservingOptionInitial = 0x04,
    KeyValueObservingOptionPrior = 0x08,
};

// Keys of a change record.
inline constexpr const char* kKeyValueChangeKindKey = "kind";
inline constexpr const char* kKeyValueChangeNewKey = "new";
inline constexpr const char* kKeyValueChangeOldKey = "old";
inline constexpr const char* kKeyValueChangeNotificationIsPriorKey = "notificationIsPrior";
// The only kind our objects report: a property was set.
inline constexpr long long kKeyValueChangeSetting = 1;

// The platform's key-value observation, as a mix-in for the objects that
// offer observable properties (players, items).
//
// An observer is any address the client chooses (usually the client object
// itself); one observer may register for the same key path more than once,
// as on the platform, and each registration is told of every change, so a
// client that must not register twice asks isObserving() first. Observers are
// called synchronously, on the thread that changes the value, in the order
// they registered, with a change record: {"kind": 1, "new": …, "old": …} as
// the options ask, a missing value given as null. Removing an observation
// that is not registered raises NSRangeException, as the platform does.
class KeyValueObservable {
public:
    using Callback = std::function<void(const std::string& keyPath, const Value& change)>;
    using ObservationID = std::uint64_t;

    KeyValueObservable() = default;
    KeyValueObservable(const KeyValueObservable&) = delete;
    KeyValueObservable& operator=(const KeyValueObservable&) = delete;
    virtual ~KeyValueObservable();

    // addObserver:forKeyPath:options:context:. With the initial option the
    // callback runs once before this returns, with the current value as "new".
    ObservationID addObserver(const void* observer, std::string keyPath, unsigned options, Callback callback);
    // removeObserver:forKeyPath: removes the observer's latest registration for the key path.
    void removeObserver(const void* observer, std::string_view keyPath);
    // Removes one registration by the identifier addObserver returned.
    void removeObservation(ObservationID observation);
    bool isObserving(const void* observer, std::string_view keyPath) const;
    std::size_t observationCount(const void* observer, std::string_view keyPath) const;
    std::size_t observationCount(std::string_view keyPath) const;

    // The current value of an observable key as a Value (none when unknown).
    virtual Value valueForKey(std::string_view key) const;

    // Brackets a change of a key; observers hear of it at didChange. Pairs may nest.
    void willChangeValueForKey(std::string_view key);
    void didChangeValueForKey(std::string_view key);

private:
    struct Registration;
    std::vector<std::shared_ptr<Registration>> matching(std::string_view keyPath) const;
    std::string ownerName() const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    // Old values captured at willChange, per key, innermost last.
    std::vector<std::pair<std::string, Value>> pendingOldValues_;
    ObservationID nextID_ = 1;
};

}  // namespace platform
