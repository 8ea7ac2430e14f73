#include "platform/foundation/Bundle.h"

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
    Value id = objectForInfoDictionaryKey("CFBundleIdentifier");
    return id.isString() ? id.string() : "com.ztrnews.app";
}

}  // namespace platform
