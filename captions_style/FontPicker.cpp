/*
 * Builds the caption font row, lays it out, and turns its two controls into one font and back.
 * selectedFont joins the picked name with the stepper's value, which indexes that name's size
 * list, and setSelectedFont searches the same list in the other direction. A change in either
 * control runs its handler, which sends the row's own value-changed event, so a listener watches
 * the row alone and then reads selectedFont.
 */
#include "FontPicker.h"

#include <algorithm>
#include <cmath>

#include "CCConstants.h"
#include "QOLMCCBundle.h"
#include "UIFont_QOLMCC.h"
#include "UIStepper_QOLMCC.h"
#include "UIView_QOLMCC.h"
#include "platform/ui/NSLayoutConstraint.h"

using platform::CGSize;
using platform::NSLayoutConstraint;

std::shared_ptr<FontPicker> FontPicker::make() {
    // Registration comes first, because the bundle lookup and the nib load below both depend on
    // it.
    QOLMCCBundle::registerResources();
    auto bundle = platform::Bundle::bundleWithIdentifier(QOLMCCBundle::kIdentifier);
    auto namePicker = std::dynamic_pointer_cast<FontNamePickerView>(
        UIView_QOLMCC::loadFromQOLMCCNib(FontNamePickerView::nibName, bundle.get()));
    // The framework always ships the nib; should it ever be missing, the picker still works without buttons.
    if (!namePicker) namePicker = std::make_shared<FontNamePickerView>();
    auto picker = std::make_shared<FontPicker>(std::move(namePicker), UIStepper_QOLMCC::createStyledStepper());
    // setupView asks the picker for a shared pointer to itself, so it has to wait until
    // make_shared has returned and cannot move into the constructor.
    picker->setupView();
    return picker;
}

FontPicker::FontPicker(std::shared_ptr<FontNamePickerView> namePicker, std::shared_ptr<platform::UIStepper> stepper)
    : UIControl(platform::CGRectZero), fontNamePicker_(std::move(namePicker)), sizeStepper_(std::move(stepper)) {}

void FontPicker::setupView() {
    fontLabel_ = std::make_shared<platform::UILabel>();
    fontLabel_->setFont(CCConstants::font());
    fontLabel_->setText(CCConstants::Label::LabelFont);
    sizeLabel_ = std::make_shared<platform::UILabel>();
    sizeLabel_->setFont(CCConstants::font());
    sizeLabel_->setText(CCConstants::Label::LabelSize);

    fontNamePicker_->updateFonts(UIFont_QOLMCC::CCSupportedFonts());
    // Others may hold the controls (the panel does) after the picker is gone.
    std::weak_ptr<FontPicker> weak = shared<FontPicker>();
    fontNamePicker_->addTarget([weak](platform::UIControl&) {
        if (auto picker = weak.lock()) picker->fontNameChanged();
    }, platform::UIControlEventValueChanged, "fontNameChanged");
    // The range 0 to 5 covers the indices of six sizes; the starting value 2 selects the third.
    sizeStepper_->setMinimumValue(0);
    sizeStepper_->setMaximumValue(5);
    sizeStepper_->setValue(2);
    sizeStepper_->addTarget([weak](platform::UIControl&) {
        if (auto picker = weak.lock()) picker->fontSizeChanged();
    }, platform::UIControlEventValueChanged, "fontSizeChanged");

    std::map<std::string, std::shared_ptr<platform::UIView>> views = {
        {"fontLabel", fontLabel_},
        {"sizeLabel", sizeLabel_},
        {"fontNamePicker", fontNamePicker_},
        {"sizeStepper", sizeStepper_},
    };
    // sizeToFit has to run before fittingSize, which reads the frames it leaves.
    for (const auto& [name, view] : views) {
        view->sizeToFit();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // The gaps 20, 53 and 2 in these formats come back as plain numbers in fittingSize and
    // layoutSubviews, so a change here must be made there too.
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        "|-0-[fontNamePicker]->=20-[sizeStepper]-0-|", platform::NSLayoutFormatAlignAllBottom, {}, views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("[sizeLabel]-53-|", 0, {}, views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        "V:|-0-[fontLabel]-0-[fontNamePicker]->=0-|", platform::NSLayoutFormatAlignAllLeft, {}, views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-0-[sizeLabel]-2-[sizeStepper]->=0-|", 0, {},
                                                                   views));
    // The frame gets its width before layout, since layoutSubviews places the size column from the
    // right edge.
    CGSize size = fittingSize();
    setFrame(platform::CGRectMake(0, 0, size.width, size.height));
    layoutIfNeeded();
}

CGSize FontPicker::fittingSize() const {
    CGSize font = fontLabel_->frame().size;
    CGSize name = fontNamePicker_->frame().size;
    CGSize size = sizeLabel_->frame().size;
    CGSize stepper = sizeStepper_->frame().size;
    // The widest line wins: a 150-point name picker and a 94-point stepper need 150 + 20 + 94 =
    // 264, well over a 40-point size label with its 53.
    double width = std::max({name.width + 20 + stepper.width, size.width + 53, font.width});
    double height = std::max(font.height + name.height, size.height + 2 + stepper.height);
    return {width, height};
}

// Only sizes are taken from the old frames, so repeated layouts give the same result. At a width
// of 264, a 40-point size label starts at 264 - 53 - 40 = 171.
void FontPicker::layoutSubviews() {
    // No constraint solver here: the frames the four constraint sets give.
    double width = bounds().size.width;
    CGSize font = fontLabel_->frame().size;
    CGSize name = fontNamePicker_->frame().size;
    CGSize size = sizeLabel_->frame().size;
    CGSize stepper = sizeStepper_->frame().size;
    fontLabel_->setFrame(platform::CGRectMake(0, 0, font.width, font.height));
    fontNamePicker_->setFrame(platform::CGRectMake(0, font.height, name.width, name.height));
    sizeLabel_->setFrame(platform::CGRectMake(width - 53 - size.width, 0, size.width, size.height));
    sizeStepper_->setFrame(platform::CGRectMake(width - stepper.width, size.height + 2, stepper.width, stepper.height));
}

platform::FontPtr FontPicker::selectedFont() const {
    std::string name = fontNamePicker_->selectedFontName();
    auto sizes = UIFont_QOLMCC::fontSizesForFontName(name);
    double value = sizeStepper_->value();
    // These checks precede the cast below, because converting a negative or non-finite double to
    // an unsigned index is undefined in C++. They also keep sizes.size() - 1 from wrapping on an
    // empty list.
    if (sizes.empty() || !std::isfinite(value) || value < 0) return nullptr;
    // The fraction is dropped and the index held to the last entry: value 5 with four sizes gives
    // index 3.
    auto index = std::min(static_cast<std::size_t>(value), sizes.size() - 1);
    return platform::Font::fontWithName(name, sizes[index]);
}

void FontPicker::setSelectedFont(const platform::FontPtr& font) {
    // A null font leaves both controls as they were.
    if (!font) return;
    const std::string& name = font->fontName();
    fontNamePicker_->selectFontName(name);
    auto sizes = UIFont_QOLMCC::fontSizesForFontName(name);
    if (sizes.empty()) return;
    // Presets the last index for a font larger than every listed size. With sizes 10, 12 and 14, a
    // 13-point font stops the loop at index 2, and a 20-point font keeps this preset, also 2. The
    // first match is the smallest fit only while the list ascends.
    sizeStepper_->setValue(static_cast<double>(sizes.size() - 1));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] >= font->pointSize()) {
            sizeStepper_->setValue(static_cast<double>(i));
            break;
        }
    }
}

void FontPicker::fontNameChanged() { sendActionsForControlEvents(platform::UIControlEventValueChanged); }

void FontPicker::fontSizeChanged() { sendActionsForControlEvents(platform::UIControlEventValueChanged); }
