#include "platform/foundation/Bundle.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace platform {
namespace {
std::mutex& bundleMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<Bundle>>& registeredBundles() {
    static std::map<std::string, std::shared_ptr<Bundle>> bundles;
    return bundles;
}
std::shared_ptr<Bundle>& mainSlot() {
    static std::shared_ptr<Bundle> b = std::make_shared<Bundle>(".");
    return b;
}
}  // namespace

Bundle& Bundle::main() {
    std::lock_guard lock(bundleMutex());
    return *mainSlot();
}

void Bundle::setMainPath(const std::string& path) {
    std::lock_guard lock(bundleMutex());
    // Callers may still hold a reference from main(); replaced bundles stay alive.
    static std::vector<std::shared_ptr<Bundle>> retired;
    retired.push_back(mainSlot());
    mainSlot() = std::make_shared<Bundle>(path);
}

void Bundle::registerBundle(const std::string& identifier, const std::string& path) {
    std::lock_guard lock(bundleMutex());
    registeredBundles()[identifier] = std::make_shared<Bundle>(path, identifier);
}

std::shared_ptr<Bundle> Bundle::bundleWithIdentifier(const std::string& identifier) {
    std::lock_guard lock(bundleMutex());
    if (mainSlot()->bundleIdentifier() == identifier) return mainSlot();
    auto it = registeredBundles().find(identifier);
    return it == registeredBundles().end() ? nullptr : it->second;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    if (!files::isPlainPathComponent(name)) return std::nullopt;
    std::string file = type.empty() ? name : name + "." + type;
    std::string path = files::join(path_, file);
    if (!files::exists(path) || files::isDirectory(path)) return std::nullopt;
    return path;
}

Value Bundle::infoDictionary() const {
    Value info = plist::readFile(files::join(path_, "Info.plist"));
    return info.isDictionary() ? info : Value::dictionary();
}

Value Bundle::objectForInfoDictionaryKey(const std::string& key) const { return infoDictionary()[key]; }

std::string Bundle::bundleIdentifier() const {
    if (!identifier_.empty()) return identifier_;
    Value id = objectForInfoDictionaryKey("CFBundleIdentifier");
    return id.isString() ? id.string() : "com.ztrnews.app";
}

}  // namespace platform
