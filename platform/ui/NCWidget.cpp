#include "platform/ui/NCWidget.h"

namespace platform {

void NSExtensionContext::openURL(const std::string& url, std::function<void(bool)> completion) {
    opened_.push_back(url);
    if (opener_) opener_(url);
    if (completion) completion(true);
}

}  // namespace platform
