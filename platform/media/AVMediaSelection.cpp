#include "platform/media/AVMediaSelection.h"

namespace platform {

AVMediaSelectionOptionPtr AVMediaSelection::selectedMediaOptionInMediaSelectionGroup(
    const AVMediaSelectionGroupPtr& group) const {
    for (const auto& [g, option] : entries_) {
        if (g == group) return option;
    }
    return nullptr;
}

}  // namespace platform
