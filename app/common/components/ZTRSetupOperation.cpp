#include "common/components/ZTRSetupOperation.h"

#include <algorithm>
#include <vector>

#include "main/ZTRUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "services/ZTRSetupService.h"
#include "settings/ZTRSettings.h"

namespace {

using platform::Value;

// Creates the folder when missing, but not its parents.
void createFolder(const std::string& folder) {
    if (platform::files::isDirectory(folder)) return;
    if (!platform::files::isDirectory(platform::files::deletingLastPathComponent(folder))) return;
    platform::files::createDirectories(folder);
}

// The members of a list, or of a table (its entries), taken as an unordered set.
bool sameMembers(const Value& a, const Value& b) {
    if (a.isArray() && b.isArray()) {
        const auto& left = a.arrayRef();
        const auto& right = b.arrayRef();
        auto within = [](const std::vector<Value>& from, const std::vector<Value>& in) {
            return std::all_of(from.begin(), from.end(), [&](const Value& member) {
                return std::find(in.begin(), in.end(), member) != in.end();
            });
        };
        return within(left, right) && within(right, left);
    }
    return a == b;
}

}  // namespace

std::string ZTRSetupOperation::settingsCopyPath() {
    return platform::format("%@/Settings.plist", platform::files::join(platform::Sandbox::documents(), kSettingFolder));
}

void ZTRSetupOperation::moveFileFromBundleToDocument() {
    auto source = platform::Bundle::main().pathForResource("Settings", "plist");
    createFolder(platform::files::join(platform::Sandbox::documents(), kSettingFolder));
    std::string target = settingsCopyPath();
    // An existing copy is never replaced: it stays that of the first launch
    // (the write declines too, should the look miss it).
    if (!source || platform::files::exists(target)) return;
    if (auto bytes = platform::files::read(*source)) platform::files::writeNewFile(target, *bytes);
}

void ZTRSetupOperation::updateSetupFile() {
    ZTRSetupService::sharedService()->requestService(
        std::nullopt,
        [](const platform::HTTPTaskPtr&, const Value& response) {
            ZTR_LOG(DEBUG, "responseObject: %@", response);
            ZTRSetupOperation().writeFile(response);
        },
        [](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) { ZTR_LOG(DEBUG, "Error: %@", error); });
}

void ZTRSetupOperation::writeFile(const Value&) {
    std::string path = settingsCopyPath();
    if (platform::files::exists(path)) platform::files::remove(path);
}

void ZTRSetupOperation::updateMenuItems() {
    Value settings = ZTRSettings::shared()->dictionary();
    Value menu = settings.isDictionary() ? settings["Menu"] : Value();
    Value news = menu.isDictionary() ? menu["News"] : Value();
    auto user = ZTRUser::sharedUser();
    if (user->newsMenu().isNone() || !sameMembers(user->newsMenu(), news)) user->setNewsMenu(news.mutableCopy());
}
