/*
 * Runs the search entry field on both devices and carries its text to the results screen. loadView
 * builds the field and menu button; the phone then sets them up on load, the pad on appearance.
 * The placeholder is ordinary text in the field, so the begin and end editing callbacks swap it
 * out and in, and code that reads the field depends on which of them ran last. Return, or a
 * newline found in changed text, performs the search segue, and prepareForSegue copies the text to
 * the results controller.
 */
#include "search/ZTRSearchViewController.h"

#include <algorithm>
#include <cctype>

#include "common/utilities/ZTRNavigationBarUtility.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "search/ZTRSearchResultsViewController.h"
#include "search/ZTRSearchScreens.h"

using platform::CGRectMake;

namespace {

// Empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for the negative values that bytes of non-ASCII text can
// have as plain char.
bool searchEntryIsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::shared_ptr<platform::UIColor> ZTRSearchViewController::placeholderColor() {
    return platform::UIColor::colorWithRed(199 / 255.0, 199 / 255.0, 199 / 255.0, 0.95);
}

void ZTRSearchViewController::loadView() {
    UIViewController::loadView();
    auto root = view();
    root->setBackgroundColor(platform::UIColor::whiteColor());
    double width = root->bounds().size.width;
    // Leaves 20 points on either side: a view 320 wide gets a field 280 wide.
    textView_ = std::make_shared<platform::UITextView>(CGRectMake(20, 84, width - 40, 60));
    textView_->setText(ZTRSearchScreens::kPlaceholder);
    textView_->setTextColor(placeholderColor());
    // What the field is called while it is empty and focused.
    textView_->setAccessibilityLabel(ZTRSearchScreens::kPlaceholder);
    root->addSubview(textView_);
    searchTextView_ = textView_;
    menuItem_ = platform::UIBarButtonItem::withCustomView(std::make_shared<platform::UIButton>(CGRectMake(0, 0, 30, 40)));
    sidebarMenuButton_ = menuItem_;
}

// Gives null when there is no menu item or its custom view isn't a button, and installMenuButton
// then leaves the bar as it is.
std::shared_ptr<platform::UIButton> ZTRSearchViewController::sidebarMenuButtonView() const {
    auto item = sidebarMenuButton();
    return item ? std::dynamic_pointer_cast<platform::UIButton>(item->customView()) : nullptr;
}

// The view keeps the recognizer and the controller keeps the view, so a strong capture here would
// form a cycle and the controller would never be freed.
void ZTRSearchViewController::addDismissTap() {
    std::weak_ptr<ZTRSearchViewController> weak = shared<ZTRSearchViewController>();
    auto tap = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->dismissKeyboard();
        },
        "dismissKeyboard");
    view()->addGestureRecognizer(tap);
}

void ZTRSearchViewController::installMenuButton(bool phoneInsets) {
    auto button = sidebarMenuButtonView();
    if (!button) return;
    // The pad calls this on each appearance. Without clearing the old targets, a second visit
    // would toggle the side menu twice per tap.
    button->removeAllTargets();
    std::weak_ptr<ZTRSearchViewController> weak = shared<ZTRSearchViewController>();
    button->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->sideMenuPressed();
        },
        platform::UIControlEventTouchUpInside, "revealToggle:");
    if (phoneInsets) {
        // The width is cut to a whole number before the comparison, so the wider insets apply to
        // screens 414 points wide and the others get the narrower pair.
        bool wide = static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.width) == 414;
        button->setImageEdgeInsets(wide ? platform::UIEdgeInsets{0, -20, 0, 29} : platform::UIEdgeInsets{0, -16, 0, 26});
    }
    auto title = std::make_shared<platform::UILabel>();
    navigationItem()->setTitleView(title);
    // AlwaysOriginal keeps the image's own colours instead of the bar's tint. If the image can't
    // be loaded, the text title keeps the button visible.
    if (auto image = platform::UIImage::imageNamed(ZTRSearchScreens::kMenuImage))
        button->setImage(image->imageWithRenderingMode(platform::UIImageRenderingMode::AlwaysOriginal));
    else
        button->setTitle("Menu");
    navigationItem()->setLeftBarButtonItem(menuItem_);
}

void ZTRSearchViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    addDismissTap();
    textView_->setTextColor(placeholderColor());
    textView_->setTextViewDelegate(shared<ZTRSearchViewController>());
    installMenuButton(true);
    // Runs the begin editing step by hand so the placeholder is cleared even if taking focus
    // doesn't announce it. A second call does no harm, because the text no longer equals the
    // placeholder.
    if (textView_->becomeFirstResponder()) textViewDidBeginEditing(*textView_);
}

void ZTRSearchViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    // Without a navigation controller the phone skips the page view report as well as the bar
    // styling; the pad reports in either case.
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, "Search", "Search", bar);
    bar->setTranslucent(true);
    bar->setBackgroundImage(platform::UIImage::imageNamed("nav-article-bckgd"), platform::UIBarMetrics::Default);
    ZTRSearchScreens::reportEntryPageView();
}

void ZTRSearchViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // The bar belongs to the navigation controller and outlives this screen, so the image set on
    // appearance is replaced with null for the next one.
    if (auto navigation = navigationController()) ZTRNavigationBarUtility::barImage(nullptr, navigation->navigationBar());
}

unsigned ZTRSearchViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRSearchViewController::sideMenuPressed() {
    dismissKeyboard();
    if (auto reveal = platform::RevealViewController::revealViewController(shared())) reveal->revealToggle();
}

// The focus check means the end editing step runs from here just when an edit was really in
// progress, so a tap elsewhere on an idle screen changes nothing.
void ZTRSearchViewController::dismissKeyboard() {
    if (textView_->isFirstResponder() && textView_->resignFirstResponder()) textViewDidEndEditing(*textView_);
}

bool ZTRSearchViewController::textViewShouldChangeTextInRange(platform::UITextView&, platform::Range,
                                                              const std::string& replacement) {
    if (replacement != "\n") return true;
    // The segue must come before the keyboard is dismissed. Ending the edit puts the placeholder
    // into an empty field, and prepareForSegue would then hand "Start typing to search" over as
    // the search term.
    performSegueWithIdentifier(ZTRSearchScreens::kSearchSegue);
    dismissKeyboard();
    // Refusing the change keeps the newline out of the field.
    return false;
}

void ZTRSearchViewController::textViewDidBeginEditing(platform::UITextView& textView) {
    // Text the user typed earlier differs from the placeholder and stays when the field gets focus
    // again.
    if (textView.text() == ZTRSearchScreens::kPlaceholder) {
        textView.setText("");
        textView.setTextColor(platform::UIColor::blackColor());
    }
    textView.becomeFirstResponder();
}

void ZTRSearchViewController::textViewDidEndEditing(platform::UITextView& textView) {
    // Tests for empty text, not blank text, so a field holding a few spaces keeps them and doesn't
    // get the placeholder back.
    if (textView.text().empty()) {
        textView.setText(ZTRSearchScreens::kPlaceholder);
        textView.setTextColor(placeholderColor());
    }
    textView.resignFirstResponder();
}

void ZTRSearchViewController::textViewDidChange(platform::UITextView& textView) {
    std::string text = textView.text();
    // Typing into the shown placeholder starts the edit the platform did not announce.
    std::string placeholder = ZTRSearchScreens::kPlaceholder;
    // "Start typing to searchnews" becomes "news" in black. The placeholder alone is left as it
    // is, since nothing has been typed after it.
    if (text.rfind(placeholder, 0) == 0 && text.size() > placeholder.size()) {
        text.erase(0, placeholder.size());
        textView.setText(text);
        textView.setTextColor(platform::UIColor::blackColor());
    }
    // Catches a newline that got into the text without passing the should-change callback.
    // "news\nmore" is cut to "news", the rest is dropped, and the search starts as if Return had
    // been pressed.
    auto newline = text.find('\n');
    if (newline == std::string::npos) return;
    std::string typed = text.substr(0, newline);
    // The field has to hold the cut text before the call, because the pad's override and
    // prepareForSegue read the field rather than an argument.
    textView.setText(typed);
    textViewShouldChangeTextInRange(textView, platform::Range{typed.size(), 0}, "\n");
}

void ZTRSearchViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value&) {
    if (segue.identifier() != ZTRSearchScreens::kSearchSegue) return;
    // The destination's class tells which device's results screen is opening. The text goes over
    // as typed, without trimming.
    if (auto results = std::dynamic_pointer_cast<ZTRSearchResultsViewController>(segue.destinationViewController()))
        results->setSearchParameter(textView_->text());
    else if (auto pad = std::dynamic_pointer_cast<ZTRSearchResultsViewController_iPad>(segue.destinationViewController()))
        pad->setSearchParameter(textView_->text());
}

// ---- The pad's entry -----------------------------------------------------------------------

void ZTRSearchViewController_iPad::viewDidLoad() { UIViewController::viewDidLoad(); }

// Does the setup that the phone does on load, because the pad's viewDidLoad calls the base class
// directly and skips the phone's version. The field is therefore focused again on each return to
// this screen.
void ZTRSearchViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    addDismissTap();
    auto textView = searchTextView();
    textView->setTextColor(placeholderColor());
    textView->setTextViewDelegate(shared<ZTRSearchViewController>());
    installMenuButton(false);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, "Search", "Search", bar);
    }
    if (textView->becomeFirstResponder()) textViewDidBeginEditing(*textView);
    ZTRSearchScreens::reportEntryPageView();
}

// Goes past the phone's override to the base class, so the pad leaves the bar's image alone when
// it disappears.
void ZTRSearchViewController_iPad::viewWillDisappear(bool animated) { UIViewController::viewWillDisappear(animated); }

unsigned ZTRSearchViewController_iPad::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskAll;
}

bool ZTRSearchViewController_iPad::textViewShouldChangeTextInRange(platform::UITextView& textView, platform::Range,
                                                                   const std::string& replacement) {
    if (replacement != "\n") return true;
    // The field still holds the text from before the newline. For "  " no segue is performed and
    // the keyboard stays up, whereas the phone opens the results even with an empty field.
    if (!searchEntryIsBlank(textView.text())) {
        performSegueWithIdentifier(ZTRSearchScreens::kSearchSegue);
        dismissKeyboard();
    }
    return false;
}
