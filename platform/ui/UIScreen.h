#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

// The device's screen: bounds in points (oriented as the interface) and scale.
// A phone is 375 x 667 at scale 2, a pad 768 x 1024 at scale 2; tests and the
// program set other sizes.
class UIScreen : public Object {
public:
    static std::shared_ptr<UIScreen> mainScreen();

    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds) { bounds_ = bounds; }
    void setSize(double width, double height) { bounds_ = CGRectMake(0, 0, width, height); }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    // The bounds in portrait, whatever the interface orientation.
    CGRect nativeBounds() const;

    std::string className() const override { return "UIScreen"; }

private:
    CGRect bounds_ = CGRectMake(0, 0, 375, 667);
    double scale_ = 2;
};

}  // namespace platform
