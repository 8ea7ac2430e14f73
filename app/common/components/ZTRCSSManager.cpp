#include "common/components/ZTRCSSManager.h"

#include <iconv.h>

#include <cerrno>
#include <string_view>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRCSSService.h"

namespace {

// Whether the bytes decode as UTF-8 (the C library's converter rejects
// malformed, overlong and surrogate sequences).
bool decodesAsUTF8(std::string_view bytes) {
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(converter);
    return ok;
}

}  // namespace

std::shared_ptr<ZTRCSSManager> ZTRCSSManager::sharedManager() {
    static platform::SharedInstance<ZTRCSSManager> instance;
    return instance.get();
}

ZTRCSSManager::ZTRCSSManager() = default;

std::string ZTRCSSManager::styleSheetPath() {
    return platform::format("%@/main.apps.css", platform::files::join(platform::Sandbox::documents(), kAssetFolder));
}

void ZTRCSSManager::updateCSSFile() {
    ZTRCSSService::sharedService()->requestService(
        std::string("assetCSS"),
        [](const platform::HTTPTaskPtr&, const platform::Value& data) {
            ZTR_LOG(TRACE, "====== CSS file loaded =====");
            sharedManager()->writeFile(data);
        },
        [](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) { ZTR_LOG(DEBUG, "Error: %@", error); });
}

void ZTRCSSManager::writeFile(const platform::Value& data) {
    std::string folder = platform::files::join(platform::Sandbox::documents(), kAssetFolder);
    if (!platform::files::isDirectory(folder) &&
        platform::files::isDirectory(platform::files::deletingLastPathComponent(folder)))
        platform::files::createDirectories(folder);
    if (!data.isData() && !data.isString()) return;
    const std::string& bytes = data.isData() ? data.dataBytes() : data.string();
    if (!decodesAsUTF8(bytes)) return;
    platform::files::writeAtomically(styleSheetPath(), bytes);
}
