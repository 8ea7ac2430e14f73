#include "platform/ui/UIColor.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Format.h"

namespace platform {

UIColor::UIColor(double red, double green, double blue, double alpha) : r_(red), g_(green), b_(blue), a_(alpha) {}

std::shared_ptr<UIColor> UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithWhite(double white, double alpha) {
    return std::make_shared<UIColor>(white, white, white, alpha);
}
std::shared_ptr<UIColor> UIColor::whiteColor() { return colorWithWhite(1, 1); }
std::shared_ptr<UIColor> UIColor::blackColor() { return colorWithWhite(0, 1); }
std::shared_ptr<UIColor> UIColor::clearColor() { return colorWithWhite(0, 0); }
std::shared_ptr<UIColor> UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
std::shared_ptr<UIColor> UIColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
std::shared_ptr<UIColor> UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
std::shared_ptr<UIColor> UIColor::grayColor() { return colorWithWhite(0.5, 1); }
std::shared_ptr<UIColor> UIColor::darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1); }
std::shared_ptr<UIColor> UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }
std::shared_ptr<UIColor> UIColor::yellowColor() { return colorWithRed(1, 1, 0, 1); }
std::shared_ptr<UIColor> UIColor::orangeColor() { return colorWithRed(1, 0.5, 0, 1); }
std::shared_ptr<UIColor> UIColor::magentaColor() { return colorWithRed(1, 0, 1, 1); }
std::shared_ptr<UIColor> UIColor::cyanColor() { return colorWithRed(0, 1, 1, 1); }
std::shared_ptr<UIColor> UIColor::systemBlueColor() { return colorWithRed(0, 122.0 / 255, 1, 1); }

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (red) *red = r_;
    if (green) *green = g_;
    if (blue) *blue = b_;
    if (alpha) *alpha = a_;
    return true;
}

bool UIColor::getWhite(double* white, double* alpha) const {
    if (white) *white = 0.299 * r_ + 0.587 * g_ + 0.114 * b_;
    if (alpha) *alpha = a_;
    return true;
}

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(double alpha) const {
    return std::make_shared<UIColor>(r_, g_, b_, alpha);
}

std::shared_ptr<UIColor> UIColor::CGColor() const { return std::make_shared<UIColor>(r_, g_, b_, a_); }

std::string UIColor::description() const { return format("UIExtendedSRGBColorSpace %g %g %g %g", r_, g_, b_, a_); }

bool UIColor::isEqual(const Object& other) const {
    auto* c = dynamic_cast<const UIColor*>(&other);
    // Components that differ by less than a rounding error of 8-bit colours' arithmetic are equal.
    auto same = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return c && same(c->r_, r_) && same(c->g_, g_) && same(c->b_, b_) && same(c->a_, a_);
}

}  // namespace platform
