#include "platform/ui/CALayer.h"

#include <algorithm>

namespace platform {

CALayer::~CALayer() {
    // Sublayers others still hold no longer point at this layer.
    for (const auto& layer : sublayers_) layer->superlayer_ = nullptr;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    if (!layer) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(layer);
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    if (!layer) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(std::min(index, sublayers_.size())), layer);
}

void CALayer::removeFromSuperlayer() {
    CALayer* parent = superlayer_;
    if (!parent) return;
    superlayer_ = nullptr;
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
}

void CALayer::addAnimation(const std::string& description, const std::string& key) {
    for (auto& entry : animations_) {
        if (entry.second == key && !key.empty()) {
            entry.first = description;
            return;
        }
    }
    animations_.emplace_back(description, key);
}

}  // namespace platform
