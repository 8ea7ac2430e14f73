#pragma once

#include <memory>
#include <string>

#include "ColorPicker.h"
#include "FontPicker.h"
#include "QOLMCCViewControllerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIStepper.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UIViewController.h"

// The caption style panel: a captions on/off switch, text and background
// colours with their opacities, the caption font and size, and Reset. Every
// change edits the panel's style dictionary in place, is saved when
// rememberChangedStyle is on, and then goes to the delegate. The panel
// dismisses itself after autoHideInterval seconds without a touch (when > 0).
class QOLMCCViewController : public platform::UIViewController, public platform::UIScrollViewDelegate {
public:
    QOLMCCViewController();

    const platform::UIColorPtr& viewBackgroundColor() const { return viewBackgroundColor_; }
    double autoHideInterval() const { return autoHideInterval_; }
    void setAutoHideInterval(double seconds) { autoHideInterval_ = seconds; }
    bool rememberChangedStyle() const { return rememberChangedStyle_; }
    void setRememberChangedStyle(bool on) { rememberChangedStyle_ = on; }
    // Not owned: a delegate that is gone hears nothing.
    std::shared_ptr<QOLMCCViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QOLMCCViewControllerDelegate>& delegate) { delegate_ = delegate; }
    // The panel's own mutable dictionary; assigning one re-synchronises the controls without events.
    const platform::Value& CCStyleAttributes() const { return CCStyleAttributes_; }
    void setCCStyleAttributes(platform::Value attributes);

    // Sets the switch without a callback; works before the view exists.
    void setCCEnabled(bool enabled);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void setupView();

    void resetButtonTap();
    void ccColorChanged();
    void bgColorChanged();
    void fontChanged();
    void CCSwitchValueDidChange(platform::UISwitch& sender);
    void selfDismiss();
    void scrollViewWillBeginDragging(platform::UIScrollView&) override;
    void scrollViewDidEndDragging(platform::UIScrollView&, bool decelerate) override;

    // The controls, for the host's tests and the terminal.
    const std::shared_ptr<platform::UISwitch>& CCSwitch() const { return CCSwitch_; }
    const std::shared_ptr<ColorPicker>& textColorPicker() const { return textColorPicker_; }
    const std::shared_ptr<FontPicker>& fontPicker() const { return fontPicker_; }
    const std::shared_ptr<platform::UIStepper>& textColorOpacityStepper() const { return textColorOpacityStepper_; }
    const std::shared_ptr<ColorPicker>& backgroundColorPicker() const { return backgroundColorPicker_; }
    const std::shared_ptr<platform::UIStepper>& backgroundColorOpacityStepper() const {
        return backgroundColorOpacityStepper_;
    }

    std::string className() const override { return "QOLMCCViewController"; }

private:
    std::shared_ptr<platform::UIScrollView> createScrollView();
    void resetAutoHideTimer();
    void didUpdateClosedCaptureStyle();
    void syncControls();
    void colorChanged(const ColorPicker& picker, const platform::UIStepper& stepper, const char* key);
    // Runs a panel action for a control, if the panel is still there.
    platform::UIControl::Action action(void (QOLMCCViewController::*method)());

    platform::UIColorPtr viewBackgroundColor_;
    double autoHideInterval_ = -1.0;
    bool rememberChangedStyle_ = false;
    std::weak_ptr<QOLMCCViewControllerDelegate> delegate_;
    platform::Value CCStyleAttributes_ = platform::Value::dictionary();

    std::shared_ptr<platform::UISwitch> CCSwitch_;
    std::shared_ptr<ColorPicker> textColorPicker_;
    std::shared_ptr<FontPicker> fontPicker_;
    std::shared_ptr<platform::UIStepper> textColorOpacityStepper_;
    std::shared_ptr<ColorPicker> backgroundColorPicker_;
    std::shared_ptr<platform::UIStepper> backgroundColorOpacityStepper_;
};
