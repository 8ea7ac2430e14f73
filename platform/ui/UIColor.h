#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// An RGBA colour with components from 0 to 1 (the platform's UIColor).
// Colours compare equal when their components do.
class UIColor : public Object {
public:
    UIColor(double red, double green, double blue, double alpha);

    static std::shared_ptr<UIColor> colorWithRed(double red, double green, double blue, double alpha);
    static std::shared_ptr<UIColor> colorWithWhite(double white, double alpha);
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> clearColor();
    static std::shared_ptr<UIColor> redColor();
    static std::shared_ptr<UIColor> greenColor();
    static std::shared_ptr<UIColor> blueColor();
    static std::shared_ptr<UIColor> grayColor();
    static std::shared_ptr<UIColor> darkGrayColor();
    static std::shared_ptr<UIColor> lightGrayColor();
    static std::shared_ptr<UIColor> yellowColor();
    static std::shared_ptr<UIColor> orangeColor();
    static std::shared_ptr<UIColor> magentaColor();
    static std::shared_ptr<UIColor> cyanColor();
    // The tint of system controls (the platform's default blue).
    static std::shared_ptr<UIColor> systemBlueColor();

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    bool getWhite(double* white, double* alpha) const;
    std::shared_ptr<UIColor> colorWithAlphaComponent(double alpha) const;
    // The layer form of the colour (the same object here).
    std::shared_ptr<UIColor> CGColor() const;

    std::string className() const override { return "UIColor"; }
    // "UIExtendedSRGBColorSpace 1 0 0 1", as the platform prints it.
    std::string description() const override;
    bool isEqual(const Object& other) const override;

private:
    double r_, g_, b_, a_;
};

using UIColorPtr = std::shared_ptr<UIColor>;

}  // namespace platform
