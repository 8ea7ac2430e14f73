#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/AVMediaSelectionGroup.h"

namespace platform {

// The options chosen in each selection group of an item, at one moment.
class AVMediaSelection : public Object {
public:
    using Entry = std::pair<AVMediaSelectionGroupPtr, AVMediaSelectionOptionPtr>;

    explicit AVMediaSelection(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // The option selected in the group; nullptr when none is (or the group is not the item's).
    AVMediaSelectionOptionPtr selectedMediaOptionInMediaSelectionGroup(const AVMediaSelectionGroupPtr& group) const;

    std::string className() const override { return "AVMediaSelection"; }

private:
    std::vector<Entry> entries_;
};

using AVMediaSelectionPtr = std::shared_ptr<AVMediaSelection>;

}  // namespace platform
