#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/AVMediaSelectionOption.h"

namespace platform {

// The options of one kind of media selection (legible, audible) of an asset.
class AVMediaSelectionGroup : public Object {
public:
    AVMediaSelectionGroup(std::vector<AVMediaSelectionOptionPtr> options, AVMediaSelectionOptionPtr defaultOption,
                          bool allowsEmptySelection)
        : options_(std::move(options)),
          defaultOption_(std::move(defaultOption)),
          allowsEmptySelection_(allowsEmptySelection) {}

    const std::vector<AVMediaSelectionOptionPtr>& options() const { return options_; }
    const AVMediaSelectionOptionPtr& defaultOption() const { return defaultOption_; }
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    bool containsOption(const AVMediaSelectionOption& option) const;

    // The options that are playable.
    static std::vector<AVMediaSelectionOptionPtr> playableMediaSelectionOptionsFromArray(
        const std::vector<AVMediaSelectionOptionPtr>& options);
    // The options whose language matches the locale identifier ("en" matches "en_US").
    static std::vector<AVMediaSelectionOptionPtr> mediaSelectionOptionsFromArray(
        const std::vector<AVMediaSelectionOptionPtr>& options, const std::string& localeIdentifier);
    // The options that have every one of the characteristics.
    static std::vector<AVMediaSelectionOptionPtr> mediaSelectionOptionsFromArrayWithMediaCharacteristics(
        const std::vector<AVMediaSelectionOptionPtr>& options, const std::vector<std::string>& characteristics);

    std::string className() const override { return "AVMediaSelectionGroup"; }

private:
    std::vector<AVMediaSelectionOptionPtr> options_;
    AVMediaSelectionOptionPtr defaultOption_;
    bool allowsEmptySelection_;
};

using AVMediaSelectionGroupPtr = std::shared_ptr<AVMediaSelectionGroup>;

}  // namespace platform
