#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The platform's user defaults: a property-list dictionary in a file under
// Library/Preferences, with registered defaults that answer absent keys and
// are never written. Setters change memory; synchronize() writes the file
// atomically when something changed. A damaged file reads as empty (one ERROR
// log line) and is left alone until the next successful write. Thread-safe.
class UserDefaults {
public:
    // Library/Preferences/<bundle identifier>.plist, loaded on first use.
    static std::shared_ptr<UserDefaults> standard();
    // Library/Preferences/<suite>.plist (the widget keeps its own defaults).
    static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);

    explicit UserDefaults(std::string filePath);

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
    // Stored and registered values merged (stored win).
    Value dictionaryRepresentation() const;
    const std::string& filePath() const { return path_; }

private:
    void loadLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Value stored_;
    Value registered_;
    bool dirty_ = false;
};

}  // namespace platform
