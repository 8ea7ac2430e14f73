#pragma once

#include <memory>
#include <string>

#include "platform/text/Range.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewController.h"

namespace platform {
class UIBarButtonItem;
class UIButton;
}  // namespace platform

// The search entry on the phone: one text view for the term; the return key
// opens the results through "searchSegue" with the term as typed.
class ZTRSearchViewController : public platform::UIViewController, public platform::UITextViewDelegate {
public:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    // The menu button's action: closes the keyboard and opens or closes the side menu.
    void sideMenuPressed();
    void dismissKeyboard();
    // textView:shouldChangeTextInRange:replacementText: "\n" is the return key.
    virtual bool textViewShouldChangeTextInRange(platform::UITextView& textView, platform::Range range,
                                                 const std::string& replacement);
    void textViewDidBeginEditing(platform::UITextView& textView) override;
    void textViewDidEndEditing(platform::UITextView& textView) override;
    // The platform's text view reports typing only after the fact: a typed
    // return is taken back out and handled as the return key.
    void textViewDidChange(platform::UITextView& textView) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_.lock(); }
    std::shared_ptr<platform::UITextView> searchTextView() const { return searchTextView_.lock(); }
    // The view that draws the menu button's image (its insets are the item's image insets).
    std::shared_ptr<platform::UIButton> sidebarMenuButtonView() const;

    std::string className() const override { return "ZTRSearchViewController"; }

protected:
    // The light grey of the placeholder and of a term shown unfocused.
    static std::shared_ptr<platform::UIColor> placeholderColor();
    void installMenuButton(bool phoneInsets);
    void addDismissTap();

private:
    std::weak_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
    std::weak_ptr<platform::UITextView> searchTextView_;
    std::shared_ptr<platform::UIBarButtonItem> menuItem_;
    std::shared_ptr<platform::UITextView> textView_;
};

// The pad's entry: set up each time it appears; return refuses a blank term.
class ZTRSearchViewController_iPad : public ZTRSearchViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    bool textViewShouldChangeTextInRange(platform::UITextView& textView, platform::Range range,
                                         const std::string& replacement) override;

    std::string className() const override { return "ZTRSearchViewController_iPad"; }
};
