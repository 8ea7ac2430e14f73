/*
 * Builds the caption panel and keeps its controls, its style dictionary, the saved style and the
 * delegate in step. A control event runs a handler that rewrites one entry of CCStyleAttributes_,
 * restarts the auto-hide timer and calls didUpdateClosedCaptureStyle to save and report. In the
 * other direction setCCStyleAttributes replaces the dictionary and syncControls shows it. Each
 * appearance loads the saved or default style afresh, so a style assigned before that is replaced.
 */
#include "QOLMCCViewController.h"

#include "CCConstants.h"
#include "QOLMCCConfig.h"
#include "UILabel_QOLMCC.h"
#include "UIStepper_QOLMCC.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PerformRequests.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

using platform::NSLayoutConstraint;
using platform::UIColor;
using platform::Value;

namespace {

using CCViewMap = std::map<std::string, std::shared_ptr<platform::UIView>>;

// The format refers to views by their keys in the map, so each bracketed name must have an entry
// there.
void addCCConstraints(const std::shared_ptr<platform::UIView>& holder, const std::string& format, int options,
                      const CCViewMap& views) {
    holder->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, options, {}, views));
}

// The view has no size of its own; the callers' constraints give it a thickness of 1.
std::shared_ptr<platform::UIView> ccSeparator() {
    auto separator = std::make_shared<platform::UIView>();
    separator->setBackgroundColor(UIColor::colorWithRed(0.827, 0.827, 0.827, 1.0));
    return separator;
}

}  // namespace

// The controls are created here and not in loadView, so the switch and the style can be set before
// the view exists. Their event handlers are attached only when setupView runs.
QOLMCCViewController::QOLMCCViewController()
    : viewBackgroundColor_(UIColor::clearColor()),
      CCSwitch_(std::make_shared<platform::UISwitch>()),
      textColorPicker_(ColorPicker::make(CCConstants::Label::ColorPickerTextColor)),
      fontPicker_(FontPicker::make()),
      textColorOpacityStepper_(UIStepper_QOLMCC::createStyledStepper()),
      backgroundColorPicker_(ColorPicker::make(CCConstants::Label::ColorPickerBackgroundColor)),
      backgroundColorOpacityStepper_(UIStepper_QOLMCC::createStyledStepper()) {}

// Wraps a member function as a control action. The panel owns its controls and they hold the
// action, so a strong pointer here would form a cycle that keeps the panel alive. It needs a panel
// already held by a shared pointer, which rules out calls from the constructor.
platform::UIControl::Action QOLMCCViewController::action(void (QOLMCCViewController::*method)()) {
    std::weak_ptr<QOLMCCViewController> weak = shared<QOLMCCViewController>();
    return [weak, method](platform::UIControl&) {
        if (auto self = weak.lock()) ((*self).*method)();
    };
}

void QOLMCCViewController::setCCEnabled(bool enabled) { CCSwitch_->setOn(enabled, false); }

void QOLMCCViewController::setCCStyleAttributes(Value attributes) {
    // Anything but a dictionary becomes an empty one, so the handlers have a dictionary to set and
    // remove keys in.
    CCStyleAttributes_ = attributes.isDictionary() ? std::move(attributes) : Value::dictionary();
    syncControls();
}

// Splits each stored colour over two controls: the picker gets it fully opaque, the stepper gets
// the alpha in tenths. An alpha of 0.5 shows as 5, and colorChanged joins the two again.
void QOLMCCViewController::syncControls() {
    // Code-set values send no events, so this never reaches the handlers.
    struct Row {
        ColorPicker& picker;
        platform::UIStepper& stepper;
        const char* key;
    };
    Row rows[] = {{*textColorPicker_, *textColorOpacityStepper_, platform::NSForegroundColorAttributeName},
                  {*backgroundColorPicker_, *backgroundColorOpacityStepper_, platform::NSBackgroundColorAttributeName}};
    for (auto& row : rows) {
        auto color = CCStyleAttributes_[row.key].objectAs<UIColor>();
        if (color) {
            row.picker.setSelectedColor(color->colorWithAlphaComponent(1.0));
            row.stepper.setValue(color->alpha() * 10);
        } else {
            // Without a stored colour the picker is cleared and the opacity goes to full, so the
            // next colour picked starts opaque.
            row.picker.setSelectedColor(nullptr);
            row.stepper.setValue(10);
        }
    }
    // With no stored font this passes null, and the font row keeps what it showed.
    fontPicker_->setSelectedFont(CCStyleAttributes_[platform::NSFontAttributeName].objectAs<platform::Font>());
}

void QOLMCCViewController::loadView() {
    UIViewController::loadView();
    view()->setBackgroundColor(viewBackgroundColor_);
    setupView();
}

void QOLMCCViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // The handlers edit this dictionary in place, hence the mutable copy.
    setCCStyleAttributes(QOLMCCConfig::sessionOrDefaultClosedCaptureStyle().mutableCopy());
}

void QOLMCCViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The countdown starts once the panel is on screen, so loading and the opening animation do
    // not use it up.
    resetAutoHideTimer();
}

void QOLMCCViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto d = delegate()) d->CCViewControllerWillDisappear();
}

void QOLMCCViewController::setupView() {
    auto root = view();
    auto header = std::make_shared<platform::UILabel>();
    header->setText(CCConstants::Label::CCSwitchLabel);
    header->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 24));

    std::weak_ptr<QOLMCCViewController> weak = shared<QOLMCCViewController>();
    // This does not go through action, because the handler takes the sending switch as its
    // argument.
    CCSwitch_->addTarget([weak](platform::UIControl& sender) {
        auto self = weak.lock();
        if (auto* s = dynamic_cast<platform::UISwitch*>(&sender); self && s) self->CCSwitchValueDidChange(*s);
    }, platform::UIControlEventValueChanged, "CCSwitchValueDidChange:");

    auto reset = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    reset->setTitle(CCConstants::Label::ButtonReset, platform::UIControlStateNormal);
    reset->setTitleColor(UIColor::colorWithRed(0.694, 0.129, 0.141, 1.0), platform::UIControlStateNormal);
    reset->setTitleColor(UIColor::colorWithRed(0.694, 0.129, 0.141, 0.5), platform::UIControlStateHighlighted);
    if (auto title = reset->titleLabel()) title->setFont(platform::Font::fontWithName("HelveticaNeue-Regular", 19));
    reset->addTarget(action(&QOLMCCViewController::resetButtonTap), platform::UIControlEventTouchUpInside,
                     "resetButtonTap");

    auto scroll = createScrollView();
    auto top = ccSeparator();
    auto bottom = ccSeparator();

    CCViewMap views = {{"CCLabel", header},      {"CCSwitch", CCSwitch_},  {"resetButton", reset},
                       {"containerScrollView", scroll}, {"topSeparator", top}, {"bottomSeparator", bottom}};
    for (const auto& v : {std::shared_ptr<platform::UIView>(header), std::shared_ptr<platform::UIView>(CCSwitch_),
                          std::shared_ptr<platform::UIView>(reset), std::shared_ptr<platform::UIView>(scroll), top,
                          bottom}) {
        // With mask translation left on, the autoresizing mask would add constraints that can
        // clash with the ones below.
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(v);
    }
    // The row is aligned on its vertical centres, so only the label needs a place in the vertical
    // chain further down.
    addCCConstraints(root, "|-20-[CCLabel]-20-[CCSwitch]->=20-[resetButton]-20-|", platform::NSLayoutFormatAlignAllCenterY,
                     views);
    addCCConstraints(root, "|-20-[containerScrollView]-20-|", 0, views);
    addCCConstraints(root, "|-20-[topSeparator]-20-|", 0, views);
    addCCConstraints(root, "|-20-[bottomSeparator]-20-|", 0, views);
    // The separators are fixed at 1 point and the label keeps its own height, which leaves the
    // remaining height to the scroll view.
    addCCConstraints(root, "V:|-15-[CCLabel]-15-[topSeparator(1)]-0-[containerScrollView]-0-[bottomSeparator(1)]-15-|",
                     0, views);
}

// Attaches the handlers of the style controls as well as placing them, so a second call would
// attach them again.
std::shared_ptr<platform::UIScrollView> QOLMCCViewController::createScrollView() {
    auto scroll = std::make_shared<platform::UIScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setDelegate(shared<QOLMCCViewController>());

    // A colour picker and its opacity stepper share one handler, because the stored colour is
    // built from both.
    textColorPicker_->addTarget(action(&QOLMCCViewController::ccColorChanged), platform::UIControlEventValueChanged,
                                "ccColorChanged");
    fontPicker_->addTarget(action(&QOLMCCViewController::fontChanged), platform::UIControlEventValueChanged,
                           "fontChanged");
    auto textOpacityLabel = UILabel_QOLMCC::createStyledLabel();
    textOpacityLabel->setText(CCConstants::Label::LabelTextColorOpacity);
    // Ten steps make each one a tenth of full opacity, matching the factor 10 in syncControls and
    // colorChanged.
    textColorOpacityStepper_->setMaximumValue(10);
    textColorOpacityStepper_->addTarget(action(&QOLMCCViewController::ccColorChanged),
                                        platform::UIControlEventValueChanged, "ccColorChanged");
    auto separator = ccSeparator();
    backgroundColorPicker_->addTarget(action(&QOLMCCViewController::bgColorChanged),
                                      platform::UIControlEventValueChanged, "bgColorChanged");
    auto backgroundOpacityLabel = UILabel_QOLMCC::createStyledLabel();
    backgroundOpacityLabel->setText(CCConstants::Label::LabelTextBackgroundColorOpacity);
    backgroundColorOpacityStepper_->setMaximumValue(10);
    backgroundColorOpacityStepper_->addTarget(action(&QOLMCCViewController::bgColorChanged),
                                              platform::UIControlEventValueChanged, "bgColorChanged");

    // The list fixes the order in which subviews are added; the map alone would give them in order
    // of name.
    std::vector<std::pair<std::string, std::shared_ptr<platform::UIView>>> ordered = {
        {"textColorPicker", textColorPicker_},
        {"fontPicker", fontPicker_},
        {"textColorOpacityLabel", textOpacityLabel},
        {"textColorOpacityStepper", textColorOpacityStepper_},
        {"separator", separator},
        {"backgroundColorPicker", backgroundColorPicker_},
        {"backgroundColorOpacityLabel", backgroundOpacityLabel},
        {"backgroundColorOpacityStepper", backgroundColorOpacityStepper_},
    };
    CCViewMap views;
    for (const auto& [name, v] : ordered) {
        views[name] = v;
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        scroll->addSubview(v);
    }
    // Tied to both edges, the 400-point separator sets the width of the scrolled content.
    addCCConstraints(scroll, "|-0-[separator(400)]-0-|", 0, views);
    addCCConstraints(scroll, "|-0-[fontPicker]-35-[textColorOpacityLabel]", platform::NSLayoutFormatAlignAllTop, views);
    addCCConstraints(scroll, "|-0-[fontPicker]-20-[textColorOpacityStepper]-0-|", 0, views);
    addCCConstraints(scroll, "V:[textColorOpacityLabel]-2-[textColorOpacityStepper]", 0, views);
    // This chain starts at the top edge and the next one ends at the bottom edge; together they
    // determine the content height.
    addCCConstraints(scroll,
                     "V:|-15-[textColorPicker]-10-[fontPicker]-10-[separator(1)]-15-[backgroundColorPicker]-10-"
                     "[backgroundColorOpacityLabel]",
                     platform::NSLayoutFormatAlignAllLeft, views);
    addCCConstraints(scroll, "V:[backgroundColorOpacityLabel]-2-[backgroundColorOpacityStepper]-20-|", 0, views);
    // The negative inset puts the stepper's left edge 15 points outside the content's edge.
    addCCConstraints(scroll, "|-(-15)-[backgroundColorOpacityStepper]", 0, views);
    return scroll;
}

// Cancelling first leaves at most one dismissal pending. With an interval of 5, a start at second
// 0 and a change at second 3 dismiss the panel at second 8. An interval of zero or less, such as
// the initial -1, only cancels, and a new interval counts from the next restart.
void QOLMCCViewController::resetAutoHideTimer() {
    platform::cancelPreviousPerformRequestsWithTarget(this);
    if (autoHideInterval_ > 0)
        platform::performAfterDelay(shared(), autoHideInterval_, [self = shared<QOLMCCViewController>()] {
            self->selfDismiss();
        });
}

void QOLMCCViewController::selfDismiss() { dismissViewControllerAnimated(true); }

void QOLMCCViewController::scrollViewWillBeginDragging(platform::UIScrollView&) { resetAutoHideTimer(); }

// The end of a drag restarts the count too, so the full interval runs from when the finger lifts.
void QOLMCCViewController::scrollViewDidEndDragging(platform::UIScrollView&, bool) { resetAutoHideTimer(); }

// Rebuilds one colour entry from its two controls: a stepper at 7 stores the picked colour with
// alpha 0.7, whatever alpha the picker's colour had. With no colour picked the key is removed, so
// moving the stepper alone does not create an entry. The edit comes before
// didUpdateClosedCaptureStyle, which passes on the dictionary as it then stands.
void QOLMCCViewController::colorChanged(const ColorPicker& picker, const platform::UIStepper& stepper,
                                        const char* key) {
    if (auto color = picker.selectedColor())
        CCStyleAttributes_.set(key, Value(color->colorWithAlphaComponent(stepper.value() / 10.0)));
    else
        CCStyleAttributes_.remove(key);
    resetAutoHideTimer();
    didUpdateClosedCaptureStyle();
}

void QOLMCCViewController::ccColorChanged() {
    colorChanged(*textColorPicker_, *textColorOpacityStepper_, platform::NSForegroundColorAttributeName);
}

void QOLMCCViewController::bgColorChanged() {
    colorChanged(*backgroundColorPicker_, *backgroundColorOpacityStepper_, platform::NSBackgroundColorAttributeName);
}

void QOLMCCViewController::fontChanged() {
    // A null font removes the entry, so the style does not keep a font the row no longer gives.
    if (auto font = fontPicker_->selectedFont())
        CCStyleAttributes_.set(platform::NSFontAttributeName, Value(font));
    else
        CCStyleAttributes_.remove(platform::NSFontAttributeName);
    resetAutoHideTimer();
    didUpdateClosedCaptureStyle();
}

// Setting the controls from code sends no events, so the save and the delegate call have to be
// made here. With rememberChangedStyle on, the default style is written over the saved one; the
// entry is not removed.
void QOLMCCViewController::resetButtonTap() {
    setCCStyleAttributes(CCConstants::CCDefaultStyleAttributes());
    resetAutoHideTimer();
    didUpdateClosedCaptureStyle();
}

void QOLMCCViewController::CCSwitchValueDidChange(platform::UISwitch& sender) {
    // A log line, not standard output: the terminal front end prints its screens there.
    platform::writeLogLine(sender.isOn() ? "Switch ON" : "Switch OFF");
    // The switch is no part of the style, so its state goes to the delegate and is not saved.
    resetAutoHideTimer();
    if (auto d = delegate()) d->CCSwitchValueChanged(sender.isOn());
}

// Saving comes first, so a delegate that reads the saved style during the callback finds the new
// one. With rememberChangedStyle off, the change reaches only the delegate and is gone at the next
// appearance.
void QOLMCCViewController::didUpdateClosedCaptureStyle() {
    if (rememberChangedStyle_) QOLMCCConfig::saveSessionClosedCaptureStyle(CCStyleAttributes_);
    if (auto d = delegate()) d->CCStyleAttributesChanged(CCStyleAttributes_);
}
