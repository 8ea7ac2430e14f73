#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableViewController.h"

namespace platform {
class UILabel;
class UITableViewCell;
}  // namespace platform

// The reader's settings on the phone: start page, Quick Read, breaking-news
// pushes, text size, the legal and store links and feedback by e-mail. Every
// choice is written to ZTRUser at the tap. Storyboard "ZTRSettings",
// identifier "Settings"; its static cells are made when the view loads, as
// the storyboard would make them, and rows are told apart by their section
// and the text of their tagged label. The pad screen derives from it.
class ZTRSettingsViewController : public platform::UITableViewController,
                                  public platform::MFMailComposeViewControllerDelegate {
public:
    static constexpr const char* kStoryboardName = "ZTRSettings";
    static constexpr const char* kIdentifier = "Settings";
    // Label tags of the rows.
    static constexpr long kStartPageTag = 101;
    static constexpr long kTextSizeTag = 201;
    static constexpr long kLinkTag = 301;
    static constexpr long kFeedbackTag = 401;
    static constexpr long kQuickReadTag = 501;
    static constexpr const char* kQuickReadRowLabel = "Enable Quick Read Feature";
    static constexpr const char* kQuickViewRowLabel = "Quick View";
    static constexpr const char* kPushChannel = "global";
    // Deployment values: where feedback mail goes.
    static constexpr const char* kFeedbackAddress = "iphone.feedback@ztrnews.example";

    // Adds both settings screens to the storyboard registry.
    static void registerInStoryboard();
    // The screen of this device kind from the registry (phone or pad form).
    static std::shared_ptr<ZTRSettingsViewController> instantiateForCurrentDevice();
    // How the menus open it: in a navigation controller of its own,
    // presented, animated, by the given controller. Returns the screen.
    static std::shared_ptr<ZTRSettingsViewController> presentFrom(
        const std::shared_ptr<platform::UIViewController>& presenter);

    ZTRSettingsViewController() : platform::UITableViewController(platform::UITableViewStyle::Grouped) {}

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    // The push switch's action.
    void didChangeNotificationSwitch(platform::UISwitch& sender);
    // Presents the in-app browser on the link's text, animated.
    void showExternalLink(const std::string& link);
    // The close button: the phone screen dismisses itself.
    virtual void closePressed();
    void didFinishWithResult(platform::MFMailComposeViewController& controller, platform::MFMailComposeResult result,
                             platform::ErrorPtr error) override;

    const std::string& startPage() const { return startPage_; }
    unsigned long appFontSize() const { return appFontSize_; }
    const std::string& fontSizeString() const { return fontSizeString_; }
    const std::string& quickViewChecked() const { return quickViewChecked_; }
    std::shared_ptr<platform::UISwitch> notificationSwitch() const { return notificationSwitch_.lock(); }

    std::string className() const override { return "ZTRSettingsViewController"; }

protected:
    enum class SectionKind { StartPage, QuickRead, Push, TextSize, Links, Feedback, None };
    virtual SectionKind kindOfSection(long section) const;
    virtual bool hasQuickRead() const { return true; }
    virtual std::string feedbackAddress() const { return kFeedbackAddress; }
    // The text of the row's label with the tag, empty when it has none.
    static std::string labelText(const std::shared_ptr<platform::UITableViewCell>& cell, long tag);

private:
    void selectLinkRow(const std::string& text);
    void sendFeedback();

    std::string startPage_;
    unsigned long appFontSize_ = 0;
    std::string fontSizeString_;
    std::string quickViewChecked_;
    std::weak_ptr<platform::UISwitch> notificationSwitch_;
};
