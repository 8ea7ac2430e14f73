#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"

// A font name between previous and next buttons, shown in its own face.
// It sends value-changed only when the viewer steps with a button.
class FontNamePickerView : public platform::UIControl {
public:
    static constexpr const char* nibName = "FontNamePickerView";

    // What the nib holds: the view with its label and buttons connected, awoken.
    static std::shared_ptr<FontNamePickerView> makeFromNib();

    explicit FontNamePickerView(platform::CGRect frame = platform::CGRectZero);

    std::shared_ptr<platform::UILabel> fontNameLabel() const { return fontNameLabel_.lock(); }
    std::shared_ptr<platform::UIButton> prevButton() const { return prevButton_.lock(); }
    std::shared_ptr<platform::UIButton> nextButton() const { return nextButton_.lock(); }
    void setFontNameLabel(const std::shared_ptr<platform::UILabel>& label) { fontNameLabel_ = label; }
    void setPrevButton(const std::shared_ptr<platform::UIButton>& button) { prevButton_ = button; }
    void setNextButton(const std::shared_ptr<platform::UIButton>& button) { nextButton_ = button; }

    void awakeFromNib() override;
    // Replaces the names; the selection and the label stay as they are.
    virtual void updateFonts(std::vector<std::string> fontNames);
    virtual std::string selectedFontName() const;
    // Selects the first equal name without an event; an unknown name changes nothing.
    virtual void selectFontName(const std::string& name);
    virtual void nextFont();
    virtual void prevFont();

    std::string className() const override { return "FontNamePickerView"; }

private:
    void updateButtonStates();
    void updateLabelText();

    std::weak_ptr<platform::UILabel> fontNameLabel_;
    std::weak_ptr<platform::UIButton> prevButton_;
    std::weak_ptr<platform::UIButton> nextButton_;
    std::vector<std::string> fontNames_;
    std::size_t selectedIndex_ = 0;
};
