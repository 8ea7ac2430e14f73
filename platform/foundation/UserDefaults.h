#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The platform's user defaults: a property-list dictionary in a file under
// Library/Preferences, with registered defaults that answer absent keys and
// are never written. Setters change memory and schedule one write of the file
// (atomic) a short time later on the main run loop; synchronize() writes at
// once, and the shared instances are written at normal exit. A damaged file
// reads as empty (one ERROR log line) and is left alone until the next
// successful write. A file that cannot be read (an I/O error, not a missing
// file) is never written over: the registered values answer, changes stay in
// memory, and synchronize() answers false. Thread-safe.
class UserDefaults {
public:
    // Library/Preferences/<bundle identifier>.plist, loaded on first use.
    static std::shared_ptr<UserDefaults> standard();
    // Library/Preferences/<suite>.plist (the widget keeps its own defaults).
    static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);

    // Changes are written this many seconds (of the process clock) after the first one.
    static constexpr double kWriteDelay = 1.0;

    explicit UserDefaults(std::string filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void registerDefaults(const Value& dictionary);
    // Stored value, else registered value, else none; containers come as copies.
    Value objectForKey(const std::string& key) const;
    // A none value removes the key. Values must be property-list kinds that a
    // binary property list can hold (see plist::isWritable); others raise
    // NSInvalidArgumentException. The value is copied.
    void setObject(const Value& value, const std::string& key);
    void removeObject(const std::string& key);

    // Typed readings with the platform's conversions.
    Value stringForKey(const std::string& key) const;  // strings, and numbers as text; else none
    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    Value arrayForKey(const std::string& key) const;       // none unless an array
    Value dictionaryForKey(const std::string& key) const;  // none unless a dictionary
    Value dataForKey(const std::string& key) const;        // none unless data
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(long long value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }

    // Writes pending changes; true when nothing was pending or the write succeeded.
    bool synchronize();
    // Writes the pending changes of every live instance (the program's exit).
    static void flushAll();
    // Stored and registered values merged (stored win).
    Value dictionaryRepresentation() const;
    const std::string& filePath() const { return path_; }

private:
    void loadLocked() const;
    void changedLocked();

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable bool unreadable_ = false;
    mutable Value stored_;
    Value registered_;
    bool dirty_ = false;
    // A write is scheduled for writeDue_ (clock time).
    bool writeScheduled_ = false;
    double writeDue_ = 0;
};

}  // namespace platform
