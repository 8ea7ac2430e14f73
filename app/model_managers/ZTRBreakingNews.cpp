#include "model_managers/ZTRBreakingNews.h"

#include "model_managers/ZTRBreakingNewsManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Sandbox.h"

bool ZTRBreakingNews::isBreakingNewsNew() {
    auto tag = ZTRBreakingNewsManager::sharedManager()->BreakingNewsLastModified();
    auto stored = platform::files::read(platform::files::join(platform::Sandbox::documents(), kLastModifiedFileName));
    if (!stored) return true;
    return !tag || *stored != *tag;
}

std::string ZTRBreakingNews::description() const {
    auto shown = [](const std::optional<std::string>& text) {
        return text ? platform::Value(*text) : platform::Value();
    };
    return platform::format("<ZTRBreakingNews typeName: %@; slug: %@; headline: %@>", shown(typeName), shown(slug),
                            shown(headline));
}
