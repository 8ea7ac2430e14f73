#include "platform/media/AVMediaSelectionGroup.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool AVMediaSelectionGroup::containsOption(const AVMediaSelectionOption& option) const {
    return std::any_of(options_.begin(), options_.end(), [&](const auto& o) { return o.get() == &option; });
}

std::vector<AVMediaSelectionOptionPtr> AVMediaSelectionGroup::playableMediaSelectionOptionsFromArray(
    const std::vector<AVMediaSelectionOptionPtr>& options) {
    std::vector<AVMediaSelectionOptionPtr> result;
    for (const auto& o : options) {
        if (o && o->isPlayable()) result.push_back(o);
    }
    return result;
}

std::vector<AVMediaSelectionOptionPtr> AVMediaSelectionGroup::mediaSelectionOptionsFromArray(
    const std::vector<AVMediaSelectionOptionPtr>& options, const std::string& localeIdentifier) {
    // Compare the language parts only, without regard to case.
    auto language = [](std::string text) {
        std::replace(text.begin(), text.end(), '-', '_');
        text = text.substr(0, text.find('_'));
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::string wanted = language(localeIdentifier);
    std::vector<AVMediaSelectionOptionPtr> result;
    if (wanted.empty()) return result;
    for (const auto& o : options) {
        if (o && language(o->locale()) == wanted) result.push_back(o);
    }
    return result;
}

std::vector<AVMediaSelectionOptionPtr> AVMediaSelectionGroup::mediaSelectionOptionsFromArrayWithMediaCharacteristics(
    const std::vector<AVMediaSelectionOptionPtr>& options, const std::vector<std::string>& characteristics) {
    std::vector<AVMediaSelectionOptionPtr> result;
    for (const auto& o : options) {
        if (!o) continue;
        bool all = std::all_of(characteristics.begin(), characteristics.end(),
                               [&](const std::string& c) { return o->hasMediaCharacteristic(c); });
        if (all) result.push_back(o);
    }
    return result;
}

}  // namespace platform
