/*
 * Builds a stepper whose buttons, background and dividers are all replaced by images, so that none
 * of the platform's own border remains.
 */
#include "UIStepper_QOLMCC.h"

#include "UIImage_QOLMCC.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::UIImage;

std::shared_ptr<platform::UIStepper> UIStepper_QOLMCC::createStyledStepper() {
    auto stepper = std::make_shared<platform::UIStepper>();
    stepper->setTintColor(platform::UIColor::blackColor());
    // Without autorepeat, holding a button down does not keep stepping the value.
    stepper->setAutorepeat(false);
    stepper->setContinuous(false);
    // The images come from the host app's bundle, not the framework's.
    stepper->setIncrementImage(UIImage::imageNamed("stepper-up"), platform::UIControlStateNormal);
    stepper->setDecrementImage(UIImage::imageNamed("stepper-down"), platform::UIControlStateNormal);
    auto pipe = UIImage::imageNamed("stepper-pipe");
    auto empty = UIImage_QOLMCC::emptyImageForBorders();
    const unsigned states[] = {platform::UIControlStateHighlighted, platform::UIControlStateDisabled,
                               platform::UIControlStateNormal};
    // A divider belongs to a pair of states, one for each side, so the inner loop sets 3 x 3 = 9
    // pairs.
    for (unsigned s : states) {
        stepper->setBackgroundImage(empty, s);
        for (unsigned t : states) stepper->setDividerImage(pipe, s, t);
    }
    return stepper;
}
