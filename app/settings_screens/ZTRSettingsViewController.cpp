#include "settings_screens/ZTRSettingsViewController.h"

#include <vector>

#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRViewUtil.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "main/ZTRUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "settings_screens/ZTRSettingsViewController_iPad.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryType;
using platform::Value;
using Context = NSDictionary_ZTRAdobeAnalyticsContext;

namespace {

constexpr const char* kSettingsScreenPageName = "Settings";

Value pushChannels(const platform::PushInstallation& installation) {
    Value list = Value::array();
    for (const auto& channel : installation.channels()) list.push(Value(channel));
    return list;
}

// One static row: a label carrying the row's text under its tag.
std::shared_ptr<UITableViewCell> settingsScreenRow(const std::string& text, long tag, double width) {
    auto cell = std::make_shared<UITableViewCell>(platform::UITableViewCellStyle::Default, "SettingsRow");
    auto label = std::make_shared<platform::UILabel>(CGRectMake(15, 12, width - 60, 20));
    label->setText(text);
    label->setTag(tag);
    cell->contentView()->addSubview(label);
    return cell;
}

platform::UITableViewStaticSection settingsScreenSection(const std::string& header,
                                                         const std::vector<std::string>& rows, long tag, double width) {
    platform::UITableViewStaticSection section;
    section.headerTitle = header;
    for (const auto& text : rows) section.cells.push_back(settingsScreenRow(text, tag, width));
    return section;
}

Value settingsScreenContext(const char* subScreen) {
    return Context::settingsScreenContextWithSubScreen(Value(subScreen));
}

// The alert of a mail result: title and message.
std::pair<const char*, const char*> settingsScreenMailResultText(platform::MFMailComposeResult result) {
    switch (result) {
    case platform::MFMailComposeResult::Cancelled:
        return {"Mail Cancelled", "Feedback Cancelled"};
    case platform::MFMailComposeResult::Saved:
        return {"Mail Saved", "Feedback Saved in Mail Drafts Folder"};
    case platform::MFMailComposeResult::Sent:
        return {"Mail Sent!", "Thank You for Your Feedback!"};
    case platform::MFMailComposeResult::Failed:
        return {"Mail Failed!", "Mail Failed!"};
    }
    return {"Mail Not Sent", "Feedback Not Delivered Due to Poor Connection"};
}

std::shared_ptr<platform::UIAlertController> settingsScreenAlert(const std::string& title, const std::string& message) {
    auto alert =
        platform::UIAlertController::alertControllerWithTitle(title, message, platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    return alert;
}

// Going back to the rear menu that presented the pad screen.
class ZTRSettingsReturnSegue : public platform::UIStoryboardSegue {
public:
    using platform::UIStoryboardSegue::UIStoryboardSegue;
    void perform() override {
        if (auto source = sourceViewController()) source->dismissViewControllerAnimated(true);
    }
};

}  // namespace

void ZTRSettingsViewController::registerInStoryboard() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier,
                                               [] { return std::make_shared<ZTRSettingsViewController>(); });
    platform::UIStoryboard::registerController(ZTRSettingsViewController_iPad::kStoryboardName,
                                               ZTRSettingsViewController_iPad::kIdentifier,
                                               [] { return std::make_shared<ZTRSettingsViewController_iPad>(); });
    platform::UIStoryboard::SegueDefinition back;
    back.destination = ZTRSettingsViewController_iPad::kIdentifier;
    back.kind = platform::UIStoryboardSegueKind::Custom;
    back.factory = [](const std::string& identifier, const std::shared_ptr<platform::UIViewController>& source,
                      const std::shared_ptr<platform::UIViewController>& destination) {
        return std::make_shared<ZTRSettingsReturnSegue>(identifier, source, destination);
    };
    platform::UIStoryboard::registerSegue(ZTRSettingsViewController_iPad::kStoryboardName,
                                          ZTRSettingsViewController_iPad::kIdentifier,
                                          ZTRSettingsViewController_iPad::kReturnSegue, std::move(back));
}

std::shared_ptr<ZTRSettingsViewController> ZTRSettingsViewController::instantiateForCurrentDevice() {
    bool pad = platform::UIDevice::currentDevice()->isPad();
    auto storyboard = platform::UIStoryboard::storyboardWithName(pad ? ZTRSettingsViewController_iPad::kStoryboardName
                                                                     : kStoryboardName);
    return std::dynamic_pointer_cast<ZTRSettingsViewController>(storyboard->instantiateViewControllerWithIdentifier(
        pad ? ZTRSettingsViewController_iPad::kIdentifier : kIdentifier));
}

std::shared_ptr<ZTRSettingsViewController> ZTRSettingsViewController::presentFrom(
    const std::shared_ptr<platform::UIViewController>& presenter) {
    auto screen = instantiateForCurrentDevice();
    if (!screen || !presenter) return screen;
    auto navigation = platform::UINavigationController::withRootViewController(screen);
    presenter->presentViewController(navigation, true);
    return screen;
}

void ZTRSettingsViewController::loadView() {
    platform::UITableViewController::loadView();
    double width = tableView()->frame().size.width;
    if (width <= 0) width = 320;
    std::vector<platform::UITableViewStaticSection> sections;
    sections.push_back(settingsScreenSection("START PAGE", {"News", "Shows", "Live"}, kStartPageTag, width));
    if (hasQuickRead())
        sections.push_back(settingsScreenSection("QUICK READ", {kQuickReadRowLabel}, kQuickReadTag, width));

    platform::UITableViewStaticSection push =
        settingsScreenSection("NOTIFICATIONS", {"Breaking News Alerts"}, 0, width);
    // Level with the label, so the row reads as one line.
    auto control = std::make_shared<platform::UISwitch>(CGRectMake(width - 66, 12, 51, 31));
    push.cells.front()->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    push.cells.front()->contentView()->addSubview(control);
    notificationSwitch_ = control;
    sections.push_back(std::move(push));

    sections.push_back(
        settingsScreenSection("TEXT SIZE", {"Aa (Small)", "Aa (Normal)", "Aa (Large)"}, kTextSizeTag, width));
    sections.push_back(settingsScreenSection("ABOUT", {"Terms of Use", "Privacy Policy", "Other Apps", "Rate This App"},
                                             kLinkTag, width));
    sections.push_back(settingsScreenSection("FEEDBACK", {"Send Feedback"}, kFeedbackTag, width));
    setStaticSections(std::move(sections));
}

void ZTRSettingsViewController::viewDidLoad() {
    platform::UITableViewController::viewDidLoad();
    setTitle("Settings");
    std::weak_ptr<ZTRSettingsViewController> weakSelf = shared<ZTRSettingsViewController>();
    navigationItem()->setRightBarButtonItem(platform::UIBarButtonItem::withTitle(
        "Close", platform::UIBarButtonItemStyle::Plain,
        [weakSelf](platform::UIBarButtonItem&) {
            if (auto self = weakSelf.lock()) self->closePressed();
        },
        "closePressed:"));
    if (auto control = notificationSwitch()) {
        control->addTarget(
            [weakSelf](platform::UIControl& sender) {
                auto self = weakSelf.lock();
                auto* changed = dynamic_cast<platform::UISwitch*>(&sender);
                if (self && changed) self->didChangeNotificationSwitch(*changed);
            },
            platform::UIControlEventValueChanged, "didChangeNotificationSwitch:");
    }

    auto user = ZTRUser::sharedUser();
    Value page = user->startPage();
    if (page.isString()) {
        startPage_ = page.string();
    } else {
        // The screen's own choice stays empty until it opens again.
        user->setStartPage(Value("News"));
    }
    if (appFontSize_ == 0) {
        appFontSize_ = user->appFontSize();
        fontSizeString_ = ZTRFontUtility::fontSizeToString(appFontSize_);
    }
    if (hasQuickRead()) {
        Value quickView = user->quickViewSetting();
        quickViewChecked_ = quickView.isString() ? quickView.string() : std::string("YES");
    }
    ZTR_LOG(DEBUG, "Channels: %@", pushChannels(*platform::PushBackEndKit::shared()->currentInstallation()));
}

void ZTRSettingsViewController::viewWillAppear(bool animated) {
    platform::UITableViewController::viewWillAppear(animated);
    platform::MarketingAnalyticsKit::shared()->trackState(kSettingsScreenPageName, settingsScreenContext(""));
}

ZTRSettingsViewController::SectionKind ZTRSettingsViewController::kindOfSection(long section) const {
    switch (section) {
    case 0:
        return SectionKind::StartPage;
    case 1:
        return SectionKind::QuickRead;
    case 2:
        return SectionKind::Push;
    case 3:
        return SectionKind::TextSize;
    case 4:
        return SectionKind::Links;
    case 5:
        return SectionKind::Feedback;
    default:
        return SectionKind::None;
    }
}

std::string ZTRSettingsViewController::labelText(const std::shared_ptr<UITableViewCell>& cell, long tag) {
    if (!cell) return {};
    auto label = cell->viewWithTagAs<platform::UILabel>(tag);
    return label ? label->text() : std::string();
}

std::shared_ptr<UITableViewCell> ZTRSettingsViewController::cellForRowAtIndexPath(platform::UITableView& table,
                                                                                  const IndexPath& indexPath) {
    auto cell = platform::UITableViewController::cellForRowAtIndexPath(table, indexPath);
    if (!cell) return cell;
    auto accessory = UITableViewCellAccessoryType::None;
    auto checkedIf = [](bool on) {
        return on ? UITableViewCellAccessoryType::Checkmark : UITableViewCellAccessoryType::None;
    };
    switch (kindOfSection(indexPath.section)) {
    case SectionKind::StartPage:
        accessory = checkedIf(labelText(cell, kStartPageTag) == startPage_);
        break;
    case SectionKind::QuickRead:
        accessory = checkedIf(labelText(cell, kQuickReadTag) == kQuickReadRowLabel && quickViewChecked_ == "YES");
        break;
    case SectionKind::Push:
        if (auto control = notificationSwitch())
            control->setOn(ZTRUser::sharedUser()->pushNotificationSetting() != Value("NO"));
        break;
    case SectionKind::TextSize:
        accessory = checkedIf(labelText(cell, kTextSizeTag) == fontSizeString_);
        break;
    case SectionKind::Links: {
        std::string text = labelText(cell, kLinkTag);
        if (hasQuickRead() && text == kQuickViewRowLabel) {
            accessory = checkedIf(quickViewChecked_ == "YES");
        } else if (!text.empty()) {
            accessory = UITableViewCellAccessoryType::DisclosureIndicator;
        }
        break;
    }
    case SectionKind::Feedback:
    case SectionKind::None:
        break;
    }
    cell->setAccessoryType(accessory);
    return cell;
}

void ZTRSettingsViewController::didSelectRowAtIndexPath(platform::UITableView& table, const IndexPath& indexPath) {
    std::shared_ptr<UITableViewCell> cell;
    const auto& sections = staticSections();
    if (indexPath.section >= 0 && indexPath.section < static_cast<long>(sections.size())) {
        const auto& cells = sections[static_cast<std::size_t>(indexPath.section)].cells;
        if (indexPath.row >= 0 && indexPath.row < static_cast<long>(cells.size()))
            cell = cells[static_cast<std::size_t>(indexPath.row)];
    }
    auto user = ZTRUser::sharedUser();
    switch (kindOfSection(indexPath.section)) {
    case SectionKind::StartPage:
        startPage_ = labelText(cell, kStartPageTag);
        user->setStartPage(Value(startPage_));
        break;
    case SectionKind::QuickRead:
        if (labelText(cell, kQuickReadTag) == kQuickReadRowLabel) {
            if (quickViewChecked_ == "YES") {
                quickViewChecked_ = "NO";
                user->setQuickViewSetting(Value(quickViewChecked_));
            } else if (quickViewChecked_ == "NO") {
                quickViewChecked_ = "YES";
                user->setQuickViewSetting(Value(quickViewChecked_));
            }
        }
        break;
    case SectionKind::TextSize:
        fontSizeString_ = labelText(cell, kTextSizeTag);
        appFontSize_ = ZTRFontUtility::fontSizeFromString(fontSizeString_);
        user->setAppFontSize(appFontSize_);
        break;
    case SectionKind::Links:
        selectLinkRow(labelText(cell, kLinkTag));
        break;
    case SectionKind::Feedback:
        if (indexPath.row == 0) sendFeedback();
        break;
    case SectionKind::Push:
    case SectionKind::None:
        break;
    }
    table.reloadData();
}

void ZTRSettingsViewController::selectLinkRow(const std::string& text) {
    auto settings = ZTRSettings::shared();
    auto analytics = platform::MarketingAnalyticsKit::shared();
    if (text == "Terms of Use") {
        showExternalLink(settings->linkByType(ZTRLink::legalTermsOfUse));
        analytics->trackState(kSettingsScreenPageName, settingsScreenContext("/terms-of-use"));
    } else if (text == "Privacy Policy") {
        showExternalLink(settings->linkByType(ZTRLink::legalPrivacy));
        analytics->trackState(kSettingsScreenPageName, settingsScreenContext("/privacy"));
    } else if (text == "Other Apps") {
        platform::UIApplication::sharedApplication()->openURL(
            settings->linkAsUrlByType(ZTRLink::itunesArticsOrvanta).absoluteString());
    } else if (text == "Rate This App") {
        analytics->trackAction(kSettingsScreenPageName,
                               Context::appendClickText(settingsScreenContext(""), Value("settings|rate this app")));
        platform::UIApplication::sharedApplication()->openURL(
            settings->linkAsUrlByType(ZTRLink::itunesAppZTRNews).absoluteString());
        platform::UserDefaults::standard()->setInteger(ZTRViewUtil::kRateThisAppDone, ZTRViewUtil::kAppLaunchCountsKey);
    }
}

void ZTRSettingsViewController::showExternalLink(const std::string& link) {
    auto browser = ZTRScreenLookup::screen("ZTRNews", "ExternalLink");
    if (!browser) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(browser)) {
        if (auto url = platform::URL::parse(link)) destination->setExternalURL(*url);
    }
    presentViewController(browser, true);
}

void ZTRSettingsViewController::sendFeedback() {
    if (!platform::MFMailComposeViewController::canSendMail()) {
        presentViewController(
            settingsScreenAlert("Cannot Open Email", "You do not have an email account set for this device"), true);
        return;
    }
    platform::MarketingAnalyticsKit::shared()->trackAction(
        kSettingsScreenPageName, Context::appendClickText(settingsScreenContext(""), Value("settings|user feedback")));
    auto composer = std::make_shared<platform::MFMailComposeViewController>();
    composer->setMailComposeDelegate(shared<ZTRSettingsViewController>());
    Value version = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    composer->setSubject("ZTR News Feedback " + platform::format("v %@", version));
    composer->setToRecipients({feedbackAddress()});
    presentViewController(composer, true);
}

void ZTRSettingsViewController::didFinishWithResult(platform::MFMailComposeViewController& controller,
                                                    platform::MFMailComposeResult result, platform::ErrorPtr) {
    auto [title, message] = settingsScreenMailResultText(result);
    auto alert = settingsScreenAlert(title, message);
    std::weak_ptr<ZTRSettingsViewController> weakSelf = shared<ZTRSettingsViewController>();
    // The alert follows the composer's closing, so the two transitions do not overlap.
    controller.dismissViewControllerAnimated(true, [weakSelf, alert] {
        if (auto self = weakSelf.lock()) self->presentViewController(alert, true);
    });
}

void ZTRSettingsViewController::didChangeNotificationSwitch(platform::UISwitch& sender) {
    auto user = ZTRUser::sharedUser();
    auto installation = platform::PushBackEndKit::shared()->currentInstallation();
    if (sender.isOn()) {
        user->setPushNotificationSetting(Value("YES"));
        installation->addUniqueChannel(kPushChannel);
    } else {
        user->setPushNotificationSetting(Value("NO"));
        installation->removeChannel(kPushChannel);
        installation->setChannels({});
    }
    installation->saveInBackground();
    ZTR_LOG(DEBUG, "Channels: %@", pushChannels(*installation));
}

void ZTRSettingsViewController::closePressed() { dismissViewControllerAnimated(true); }
