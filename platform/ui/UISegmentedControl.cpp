#include "platform/ui/UISegmentedControl.h"

#include <algorithm>

#include "platform/ui/UIImage.h"

namespace platform {

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& titles) {
    for (const auto& title : titles) segments_.push_back({title, nullptr, true});
}

void UISegmentedControl::insertSegmentWithTitle(std::string title, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{std::move(title), nullptr, true});
    if (selected_ >= static_cast<long>(index)) ++selected_;
}

void UISegmentedControl::insertSegmentWithImage(std::shared_ptr<UIImage> image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, std::move(image), true});
    if (selected_ >= static_cast<long>(index)) ++selected_;
}

void UISegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    if (selected_ == static_cast<long>(index)) selected_ = UISegmentedControlNoSegment;
    else if (selected_ > static_cast<long>(index)) --selected_;
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = UISegmentedControlNoSegment;
}

std::string UISegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].title : std::string();
}

void UISegmentedControl::setTitle(std::string title, std::size_t index) {
    if (index < segments_.size()) segments_[index].title = std::move(title);
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void UISegmentedControl::setEnabledForSegment(bool enabled, std::size_t index) {
    if (index < segments_.size()) segments_[index].enabled = enabled;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(std::size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
    if (index < 0 || index >= static_cast<long>(segments_.size())) index = UISegmentedControlNoSegment;
    selected_ = index;
}

bool UISegmentedControl::selectSegment(std::size_t index) {
    if (!isTouchable() || index >= segments_.size() || !segments_[index].enabled) return false;
    bool changed = selected_ != static_cast<long>(index);
    selected_ = momentary_ ? UISegmentedControlNoSegment : static_cast<long>(index);
    if (changed || momentary_) sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

}  // namespace platform
