#include "platform/media/AVMediaSelectionOption.h"

#include <algorithm>

namespace platform {

AVMediaSelectionOption::AVMediaSelectionOption(std::string mediaType, std::string displayName,
                                               std::string extendedLanguageTag,
                                               std::vector<std::string> characteristics)
    : mediaType_(std::move(mediaType)),
      displayName_(std::move(displayName)),
      extendedLanguageTag_(std::move(extendedLanguageTag)),
      characteristics_(std::move(characteristics)) {
    // Locale identifiers use "_" where language tags use "-".
    locale_ = extendedLanguageTag_;
    std::replace(locale_.begin(), locale_.end(), '-', '_');
}

bool AVMediaSelectionOption::hasMediaCharacteristic(const std::string& characteristic) const {
    return std::find(characteristics_.begin(), characteristics_.end(), characteristic) != characteristics_.end();
}

std::string AVMediaSelectionOption::description() const {
    return "<AVMediaSelectionOption: " + displayName_ + " (" + mediaType_ + ", " + extendedLanguageTag_ + ")>";
}

}  // namespace platform
