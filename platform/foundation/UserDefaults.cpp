#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <map>
#include <new>
#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"

namespace platform {

namespace {

constexpr const char* kDefaultIdentifier = "com.ztrnews.app";

// Every live instance, for flushAll() and for scheduled writes that may fire
// after their instance is gone. Never destroyed: it is used at exit.
struct LiveDefaults {
    std::mutex mutex;
    std::set<UserDefaults*> instances;
};

LiveDefaults& liveDefaults() {
    static auto* live = new LiveDefaults;
    return *live;
}

// Registered after the static that holds shared instances is made, so that it
// runs before that static is destroyed at exit.
void flushAtExit() {
    std::atexit([] { UserDefaults::flushAll(); });
}

// The suites handed out so far, one object per name, dropped by the test reset.
struct SuiteRegistry {
    SuiteRegistry() {
        registerSingletonReset([this] {
            std::lock_guard lock(mutex);
            suites.clear();
        });
    }
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UserDefaults>, std::less<>> suites;
};

SuiteRegistry& suiteRegistry() {
    static SuiteRegistry registry;
    static const bool flushed = (flushAtExit(), true);
    (void)flushed;
    return registry;
}

std::string preferencesFile(const std::string& name) { return files::join(Sandbox::preferences(), name + ".plist"); }

// Containers are copied on the way in and out, so that a caller changing its
// array or dictionary later does not change what is stored without a set.
Value copied(const Value& value) { return value.isArray() || value.isDictionary() ? value.deepCopy() : value; }

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    static SharedInstance<UserDefaults> instance;
    static const bool flushed = (flushAtExit(), true);
    (void)flushed;
    return instance.get([] {
        std::string identifier = Bundle::main().bundleIdentifier();
        // The identifier comes from a file: it must not lead the path elsewhere.
        if (!files::isPlainPathComponent(identifier)) identifier = kDefaultIdentifier;
        return std::make_shared<UserDefaults>(preferencesFile(identifier));
    });
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
    if (!files::isPlainPathComponent(suiteName))
        throw Exception::invalidArgument("user defaults suite name \"" + suiteName +
                                         "\" is not a plain file name");
    SuiteRegistry& registry = suiteRegistry();
    std::lock_guard lock(registry.mutex);
    auto& slot = registry.suites[suiteName];
    if (!slot) slot = std::make_shared<UserDefaults>(preferencesFile(suiteName));
    return slot;
}

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)), registered_(Dictionary()) {
    LiveDefaults& live = liveDefaults();
    std::lock_guard lock(live.mutex);
    live.instances.insert(this);
}

UserDefaults::~UserDefaults() {
    LiveDefaults& live = liveDefaults();
    std::lock_guard lock(live.mutex);
    live.instances.erase(this);
}

void UserDefaults::flushAll() {
    LiveDefaults& live = liveDefaults();
    std::lock_guard lock(live.mutex);
    for (UserDefaults* defaults : live.instances) defaults->synchronize();
}

void UserDefaults::changedLocked() {
    dirty_ = true;
    double now = clock().now();
    // A write whose time is long past was dropped with its run loop's work (a test's reset).
    if (writeScheduled_ && now <= writeDue_ + kWriteDelay) return;
    writeScheduled_ = true;
    writeDue_ = now + kWriteDelay;
    // Changes made meanwhile ride along with this one write.
    RunLoop::main().scheduleAt(writeDue_, [this] {
        LiveDefaults& live = liveDefaults();
        std::lock_guard lock(live.mutex);
        if (live.instances.count(this)) synchronize();
    });
}

void UserDefaults::loadLocked() const {
    if (loaded_) return;
    loaded_ = true;
    stored_ = Value(Dictionary());
    ErrorPtr error;
    auto bytes = files::read(path_, &error);
    if (!bytes) {
        if (files::isNotFound(error)) return;
        // Not a damaged file: one that may hold every value, so it is never written over.
        unreadable_ = true;
        ZTR_LOG(ERROR, "user defaults file %@ cannot be read; changes stay in memory: %@", path_,
                error ? error->localizedDescription() : std::string("unknown error"));
        return;
    }
    Value contents;
    try {
        contents = plist::read(*bytes, &error);
    } catch (const std::bad_alloc&) {
        contents = Value();
        error = nullptr;
    }
    if (contents.isDictionary()) {
        stored_ = contents;
        return;
    }
    // Left on disk as it is until something is set and written.
    ZTR_LOG(ERROR, "user defaults file %@ is damaged and reads as empty: %@", path_,
            error ? error->localizedDescription() : std::string("the root is not a dictionary"));
}

void UserDefaults::registerDefaults(const Value& dictionary) {
    if (!dictionary.isDictionary()) throw Exception::invalidArgument("registerDefaults: needs a dictionary");
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : dictionary.dictRef()) registered_.set(key, copied(value));
}

Value UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (const Value* stored = stored_.dictRef().find(key)) return copied(*stored);
    return copied(registered_[key]);
}

void UserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNone()) {
        removeObject(key);
        return;
    }
    std::string problem;
    // Refused here rather than at the next synchronize(), where it would
    // keep every later change from being written.
    if (!plist::isWritable(value, plist::Format::Binary, &problem))
        throw Exception::invalidArgument("Attempt to insert non-property list object " + value.description() +
                                         " for key " + key + " (" + problem + ")");
    Value copy = copied(value);
    std::lock_guard lock(mutex_);
    loadLocked();
    stored_.set(key, std::move(copy));
    changedLocked();
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (stored_.dictRef().remove(key)) changedLocked();
}

Value UserDefaults::stringForKey(const std::string& key) const {
    Value value = objectForKey(key);
    if (value.isString()) return value;
    if (value.isNumber()) return Value(value.stringValue());
    return {};
}

bool UserDefaults::boolForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return (value.isString() || value.isNumber()) && value.boolValue();
}

long long UserDefaults::integerForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isString() || value.isNumber() ? value.integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isString() || value.isNumber() ? value.doubleValue() : 0;
}

Value UserDefaults::arrayForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isArray() ? value : Value();
}

Value UserDefaults::dictionaryForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isDictionary() ? value : Value();
}

Value UserDefaults::dataForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isData() ? value : Value();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    writeScheduled_ = false;
    if (!dirty_) return true;
    if (unreadable_) {
        ZTR_LOG(ERROR, "user defaults not written to %@: it could not be read", path_);
        return false;
    }
    ErrorPtr error;
    if (!files::createDirectories(files::deletingLastPathComponent(path_), &error) ||
        !plist::writeFileAtomically(path_, stored_, plist::Format::Binary, &error)) {
        ZTR_LOG(ERROR, "user defaults not written to %@: %@", path_,
                error ? error->localizedDescription() : std::string("unknown error"));
        return false;
    }
    dirty_ = false;
    return true;
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    Value merged = registered_.deepCopy();
    for (const auto& [key, value] : stored_.dictRef()) merged.set(key, copied(value));
    return merged;
}

}  // namespace platform
