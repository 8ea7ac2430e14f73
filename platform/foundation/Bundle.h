#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// A folder of resources with an Info.plist at its root, as the app bundle.
class Bundle {
public:
    static Bundle& main();
    // The program sets it from --bundle (default: the installed bundle).
    static void setMainPath(const std::string& path);

    // A framework's own bundle, found by its identifier once the framework registers it.
    static void registerBundle(const std::string& identifier, const std::string& path);
    // The main bundle when its identifier matches, else a registered one; nullptr when unknown.
    static std::shared_ptr<Bundle> bundleWithIdentifier(const std::string& identifier);

    explicit Bundle(std::string path, std::string identifier = {})
        : path_(std::move(path)), identifier_(std::move(identifier)) {}
    const std::string& bundlePath() const { return path_; }
    // Path of "name.type" in the bundle (type may be empty), when the file exists.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
    // Info.plist, read on each call; an empty dictionary when absent or unreadable.
    Value infoDictionary() const;
    Value objectForInfoDictionaryKey(const std::string& key) const;
    // The registered identifier, else CFBundleIdentifier, "com.ztrnews.app" when the bundle does not say.
    std::string bundleIdentifier() const;

private:
    std::string path_;
    std::string identifier_;
};

}  // namespace platform
