/*
 * Builds the styled stepper, the styled label, the empty border image and a nib's view through
 * their factories, then reads back what those left on the objects. The stepper's images are looked
 * up in the main bundle, so one test points that bundle at a temporary folder and another runs
 * without the images. The screen scale, the main bundle path and the named image cache are shared
 * by the whole process, so a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include "CCConstants.h"
#include "QOLMCCBundle.h"
#include "UIImage_QOLMCC.h"
#include "UILabel_QOLMCC.h"
#include "UIStepper_QOLMCC.h"
#include "UIView_QOLMCC.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/TestEnvironment.h"

using platform::UIControlStateDisabled;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;

namespace qolmcc_styled_controls_tests {

class StyledControlsTest : public ztr::test::PlatformTest {};

TEST_F(StyledControlsTest, TheEmptyBorderImageIsOneTransparentPointAtScreenScale) {
    // A scale of 3, unlike the 2 set at the end, shows that the image takes its scale from the
    // screen when it is made.
    platform::UIScreen::mainScreen()->setScale(3);
    auto image = UIImage_QOLMCC::emptyImageForBorders();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), platform::CGSizeMake(1, 1));
    EXPECT_EQ(image->scale(), 3);
    // The image keeps its drawing as text, so the test compares calls instead of pixels: one fill
    // of the 1 by 1 rectangle at the origin, with every colour component at 0, alpha included.
    EXPECT_EQ(image->operations(),
              (std::vector<std::string>{"transparent", "fill 0 0 1 1 UIExtendedSRGBColorSpace 0 0 0 0"}));
    EXPECT_NE(UIImage_QOLMCC::emptyImageForBorders(), image);  // a new one each time
    platform::UIScreen::mainScreen()->setScale(2);
}

TEST_F(StyledControlsTest, AStyledStepperHasOneBorderImageAndThePipeForEveryStatePair) {
    // The host app's bundle holds the images: a catalog entry each.
    ztr::test::TempDir bundle;
    platform::files::createDirectories(bundle.file("Images"));
    // No picture files are written: a name and a size in the catalog are enough for the lookups
    // below to give an image.
    platform::files::writeAtomically(
        bundle.file("Images/Catalog.plist"),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>stepper-up</key><dict><key>width</key><real>47</real><key>height</key><real>29</real></dict>"
        "<key>stepper-down</key><dict><key>width</key><real>47</real><key>height</key><real>29</real></dict>"
        "<key>stepper-pipe</key><dict><key>width</key><real>1</real><key>height</key><real>29</real></dict>"
        "</dict></plist>");
    std::string previous = platform::Bundle::main().bundlePath();
    platform::Bundle::setMainPath(bundle.path());
    // Has to follow the path change and come before the stepper is made, so that its lookups read
    // the new catalog and not results kept from another bundle.
    platform::UIImage::clearNamedImageCache();

    auto stepper = UIStepper_QOLMCC::createStyledStepper();
    EXPECT_TRUE(stepper->tintColor()->isEqual(*platform::UIColor::blackColor()));
    EXPECT_FALSE(stepper->autorepeat());
    EXPECT_FALSE(stepper->isContinuous());
    // The arrows are set for the normal state alone, while the background and the divider get an
    // entry for each state or pair of states.
    EXPECT_EQ(stepper->incrementImageCount(), 1u);
    EXPECT_EQ(stepper->decrementImageCount(), 1u);
    ASSERT_TRUE(stepper->incrementImageForState(UIControlStateNormal));
    EXPECT_EQ(stepper->incrementImageForState(UIControlStateNormal)->name(), "stepper-up");
    EXPECT_EQ(stepper->decrementImageForState(UIControlStateNormal)->name(), "stepper-down");
    // Three states make 3 backgrounds, and 3 left states times 3 right states make the 9 dividers.
    const unsigned states[] = {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateNormal};
    EXPECT_EQ(stepper->backgroundImageCount(), 3u);
    EXPECT_EQ(stepper->dividerImageCount(), 9u);
    auto border = stepper->backgroundImageForState(UIControlStateNormal);
    auto pipe = stepper->dividerImageForLeftSegmentState(UIControlStateNormal, UIControlStateNormal);
    ASSERT_TRUE(border && pipe);
    EXPECT_EQ(pipe->name(), "stepper-pipe");
    // The comparisons are by pointer, so one border object and one pipe object must serve all the
    // states; equal copies would fail.
    for (unsigned s : states) {
        EXPECT_EQ(stepper->backgroundImageForState(s), border);
        for (unsigned t : states) EXPECT_EQ(stepper->dividerImageForLeftSegmentState(s, t), pipe);
    }
    EXPECT_EQ(stepper->value(), 0);
    EXPECT_EQ(stepper->maximumValue(), 100);

    platform::Bundle::setMainPath(previous);
    // Drops the temporary bundle's images, which would otherwise still be found by name in the
    // test that expects none.
    platform::UIImage::clearNamedImageCache();
}

TEST_F(StyledControlsTest, HoldingAHalfStepsOnceAndReportsWhenTheTouchEnds) {
    auto stepper = UIStepper_QOLMCC::createStyledStepper();
    // Ten leaves room for the six steps a repeating stepper would take, so stopping at 1 cannot be
    // the maximum's doing.
    stepper->setMaximumValue(10);
    int events = 0;
    stepper->addTarget([&events](platform::UIControl&) { ++events; }, platform::UIControlEventValueChanged);
    // The argument is the number of repeats after the first step. With autorepeat off they add
    // nothing, so the value goes from 0 to 1 and one event is sent.
    EXPECT_TRUE(stepper->holdIncrement(5));
    EXPECT_EQ(stepper->value(), 1);
    EXPECT_EQ(events, 1);

    // The platform's own stepper repeats and reports as it goes.
    auto plain = std::make_shared<platform::UIStepper>();
    int plainEvents = 0;
    plain->addTarget([&plainEvents](platform::UIControl&) { ++plainEvents; }, platform::UIControlEventValueChanged);
    // One first step and five repeats take the value from 0 to 6, with an event for each step.
    plain->holdIncrement(5);
    EXPECT_EQ(plain->value(), 6);
    EXPECT_EQ(plainEvents, 6);
}

TEST_F(StyledControlsTest, WithoutTheImagesInTheHostBundleTheStepperStillComes) {
    // The framework's bundle does not count: the lookup searches the host app's.
    auto stepper = UIStepper_QOLMCC::createStyledStepper();
    EXPECT_EQ(stepper->incrementImageForState(UIControlStateNormal), nullptr);
    EXPECT_EQ(stepper->dividerImageForLeftSegmentState(UIControlStateNormal, UIControlStateNormal), nullptr);
    // The count is of the state pairs that were set, not of the images found, so a pair set to a
    // null image still counts.
    EXPECT_EQ(stepper->dividerImageCount(), 9u);
}

TEST_F(StyledControlsTest, StyledLabelsUseThePanelFont) {
    auto label = UILabel_QOLMCC::createStyledLabel();
    EXPECT_EQ(label->font(), CCConstants::font());
    EXPECT_EQ(UILabel_QOLMCC::getDefaultFont(), CCConstants::font());
    // Each call makes its own label, so a caller can change one without touching another.
    EXPECT_NE(UILabel_QOLMCC::createStyledLabel(), label);
}

TEST_F(StyledControlsTest, TheNibLoaderReturnsOnlyAViewThatComesFirst) {
    // Comes first because the identifier lookup and the nib load below use what it registers.
    QOLMCCBundle::registerResources();
    auto bundle = platform::Bundle::bundleWithIdentifier(QOLMCCBundle::kIdentifier);
    ASSERT_TRUE(bundle);
    auto view = UIView_QOLMCC::loadFromQOLMCCNib("FontNamePickerView", bundle.get());
    ASSERT_TRUE(std::dynamic_pointer_cast<FontNamePickerView>(view));

    // The plain object stands before the view on purpose: the loader judges the first object only
    // and answers null, without searching on for the view in second place.
    platform::UINib::registerNib(QOLMCCBundle::kIdentifier, "NotAView", [](const std::shared_ptr<platform::Object>&) {
        return std::vector<std::shared_ptr<platform::Object>>{std::make_shared<platform::Object>(),
                                                              std::make_shared<platform::UIView>()};
    });
    EXPECT_EQ(UIView_QOLMCC::loadFromQOLMCCNib("NotAView", bundle.get()), nullptr);
    EXPECT_EQ(UIView_QOLMCC::loadFromQOLMCCNib("Missing", bundle.get()), nullptr);
    // The main bundle does not hold the framework's nib.
    EXPECT_EQ(UIView_QOLMCC::loadFromQOLMCCNib("FontNamePickerView", nullptr), nullptr);
}

}  // namespace qolmcc_styled_controls_tests
