#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class UIColor;

// A view's layer: the drawing attributes kept as data (the platform's CALayer).
class CALayer : public Object {
public:
    CALayer() = default;
    ~CALayer() override;
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;
    CGRect frame;
    CGPoint anchorPoint{0.5, 0.5};
    double borderWidth = 0;
    std::shared_ptr<UIColor> borderColor;
    double cornerRadius = 0;
    bool masksToBounds = false;
    double opacity = 1;
    std::shared_ptr<UIColor> backgroundColor;
    std::shared_ptr<UIColor> shadowColor;
    double shadowOpacity = 0;
    double shadowRadius = 3;
    CGSize shadowOffset{0, -3};
    CATransform3D transform;
    std::string name;

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    CALayer* superlayer() const { return superlayer_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void removeFromSuperlayer();
    // Animations added to the layer, by key; kept as data (a fade transition, for example).
    void addAnimation(const std::string& description, const std::string& key);
    void removeAllAnimations() { animations_.clear(); }
    const std::vector<std::pair<std::string, std::string>>& animations() const { return animations_; }

    std::string className() const override { return "CALayer"; }

private:
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayer* superlayer_ = nullptr;  // the owner outlives its sublayers' link to it
    std::vector<std::pair<std::string, std::string>> animations_;
};

// A layer drawn as a gradient between colours at locations (the platform's CAGradientLayer).
class CAGradientLayer : public CALayer {
public:
    std::vector<std::shared_ptr<UIColor>> colors;
    std::vector<double> locations;
    CGPoint startPoint{0.5, 0};
    CGPoint endPoint{0.5, 1};

    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }
    std::string className() const override { return "CAGradientLayer"; }
};

using CALayerPtr = std::shared_ptr<CALayer>;

}  // namespace platform
