/*
 * Shows the live channel's upsell on iPhone and iPad and turns the reader's answer into a
 * dismissal, an analytics report and, for the watch answer, a notification. Both controllers build
 * their views in loadView and report the showing in viewDidLoad. The iPhone one puts the artwork
 * in the single row of a table it feeds itself; the iPad one lays it straight on its root view.
 * Their outlets are weak, so a view must stay in the controller's hierarchy for its outlet to
 * remain valid.
 */
#include "promos/ZTRZTRNPromoViewController.h"

#include <cmath>

#include "common/utilities/ZTRScreenLookup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "promos/ZTRConditionalPromoView.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

namespace {

using Context = NSDictionary_ZTRAdobeAnalyticsContext;

// The artwork's texts (the storyboards' artwork is the implementer's).
constexpr const char* kUpsellHeadline = "ZTRN LIVE";
constexpr const char* kUpsellText = "Breaking news and live coverage from the ZTRN newsroom, streaming all day.";
constexpr const char* kUpsellWatchTitle = "WATCH LIVE NOW";
constexpr const char* kUpsellDecline = "No thanks";
constexpr const char* kUpsellPadDecline = "No thanks, show me the headlines";

std::shared_ptr<platform::UILabel> upsellLabel(const std::string& text, const char* font, double size,
                                               platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setText(text);
    label->setFont(ZTRConditionalPromoView::fontNamed(font, size));
    label->setTextColor(platform::UIColor::whiteColor());
    // Zero means no line limit, so the text wraps within the frame's width instead of ending after
    // one line.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

// --- Shared ---

void ZTRZTRNPromo::registerInStoryboards() {
    // The registry gets factories, not instances, so each run makes a fresh controller. Creating
    // it with make_shared matters: loadView calls shared_from_this, which throws on an object that
    // no shared pointer owns.
    platform::UIStoryboard::registerController(kStoryboardPhone, kIdentifierPhone, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRZTRNPromoViewController>());
    });
    platform::UIStoryboard::registerController(kStoryboardPad, kIdentifierPad, [] {
        return std::static_pointer_cast<platform::UIViewController>(
            std::make_shared<ZTRZTRNPromoViewController_iPad>());
    });
}

std::shared_ptr<platform::UIViewController> ZTRZTRNPromo::liveChannelScreen() {
    if (platform::UIDevice::currentDevice()->isPad())
        return ZTRScreenLookup::screen("ZTRLivestream_iPad", "Livestream_iPad");
    return ZTRScreenLookup::screen("ZTRLivestream", "LivestreamVC");
}

void ZTRZTRNPromo::trackLoaded() {
    platform::MarketingAnalyticsKit::shared()->trackState(kLoadedState, Context::upsellScreenContext());
}

// Clicks go through trackState just as the showing does, told apart by the state name and by the
// click text added to the upsell context.
void ZTRZTRNPromo::trackClick(const char* clickText) {
    platform::MarketingAnalyticsKit::shared()->trackState(
        kClickState, Context::appendClickText(Context::upsellScreenContext(), platform::Value(clickText)));
}

// --- iPhone ---

double ZTRZTRNPromoViewController::rowHeightForScreenWidth(double width) {
    // The fraction is dropped before an exact match, so 375.5 counts as 375 and gives 620. A width
    // between the listed ones is not moved to a neighbour: 390 takes the default, 736.
    switch (static_cast<long>(std::trunc(width))) {
    case 320: return 540;
    case 375: return 620;
    case 414: return 650;
    default: return 736;
    }
}

// The views get fixed frames from the screen's width at load, which fits a promo held to this one
// orientation.
unsigned ZTRZTRNPromoViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRZTRNPromoViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    auto table =
        std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    // The artwork row is no choice of its own: only its button and decline area act.
    table->setAllowsSelection(false);
    root->addSubview(table);
    tblZTRN_ = table;
    // The table keeps the factory below and the controller's view holds the table, so a strong
    // capture would keep the controller alive through its own view.
    std::weak_ptr<ZTRZTRNPromoViewController> weak = std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(
        shared_from_this());
    table->registerCellFactory(kCellIdentifier, [weak]() -> std::shared_ptr<platform::UITableViewCell> {
        auto self = weak.lock();
        return self ? self->makeArtworkCell() : nullptr;
    });
    setView(root);
}

void ZTRZTRNPromoViewController::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    // Sent before the table is looked up, so the showing is reported even when the outlet is
    // empty.
    ZTRZTRNPromo::trackLoaded();
    auto table = tblZTRN();
    if (!table) return;
    auto self = std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    // Only screens 320 points wide let the artwork scroll; the width is truncated as in
    // rowHeightForScreenWidth, so both agree on which screens count as 320.
    table->setScrollEnabled(static_cast<long>(std::trunc(platform::UIScreen::mainScreen()->bounds().size.width)) ==
                            320);
    table->reloadData();
}

// Lays the artwork out for the main screen's width with 20 points on either side: a width of 375
// makes the texts and the button 335 wide. The button gets its action here, while the decline area
// only gets a tag, by which cellForRowAtIndexPath finds it.
std::shared_ptr<platform::UITableViewCell> ZTRZTRNPromoViewController::makeArtworkCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kCellIdentifier);
    auto content = cell->contentView();
    content->setBackgroundColor(platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1));
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    content->addSubview(upsellLabel(kUpsellHeadline, "AvenirNextCondensed-DemiBold", 40,
                                    platform::CGRectMake(20, 60, width - 40, 50)));
    content->addSubview(upsellLabel(kUpsellText, "AvenirNextCondensed-Regular", 21,
                                    platform::CGRectMake(20, 120, width - 40, 90)));
    auto watch = std::make_shared<platform::UIButton>(platform::CGRectMake(20, 240, width - 40, 50));
    watch->setTag(kWatchLiveButtonTag);
    watch->setTitle(kUpsellWatchTitle);
    std::weak_ptr<ZTRZTRNPromoViewController> weak =
        std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(shared_from_this());
    watch->addTarget(
        [weak](platform::UIControl&) {
            // The locked pointer keeps the controller alive until the handler returns, even if the
            // dismissal inside it drops the last other owner.
            if (auto self = weak.lock()) self->watchLivePressed({});
        },
        platform::UIControlEventTouchUpInside, "watchLivePressed:");
    content->addSubview(watch);
    auto decline = std::make_shared<platform::UIView>(platform::CGRectMake(20, 310, width - 40, 40));
    decline->setTag(kDeclineAreaTag);
    decline->addSubview(upsellLabel(kUpsellDecline, "AvenirNextCondensed-Regular", 17,
                                    platform::CGRectMake(0, 0, width - 40, 40)));
    content->addSubview(decline);
    return cell;
}

long ZTRZTRNPromoViewController::numberOfRowsInSection(platform::UITableView&, long) { return 1; }

std::shared_ptr<platform::UITableViewCell> ZTRZTRNPromoViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A cell made here is blank: it has no view with the decline tag, so the lookup below finds
    // nothing and the row shows neither artwork nor actions.
    if (!cell)
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kCellIdentifier);
    if (auto decline = cell->viewWithTag(kDeclineAreaTag)) {
        std::weak_ptr<ZTRZTRNPromoViewController> weak =
            std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(shared_from_this());
        decline->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
            [weak](platform::UIGestureRecognizer&) {
                if (auto self = weak.lock()) self->noThanksTapped({});
            },
            "noThanksTapped:"));
    }
    return cell;
}

std::optional<double> ZTRZTRNPromoViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                          const platform::IndexPath&) {
    return rowHeightForScreenWidth(platform::UIScreen::mainScreen()->bounds().size.width);
}

// The report uses only static data, so it does not depend on the view or on the dismissal
// animation that has just been requested.
void ZTRZTRNPromoViewController::noThanksTapped(const platform::Value&) {
    dismissViewControllerAnimated(true);
    ZTRZTRNPromo::trackClick(ZTRZTRNPromo::kNoThanksClickText);
}

// The dismissal is requested without animation and before the post, so a listener that opens the
// channel in response does not meet a promo still sliding away.
void ZTRZTRNPromoViewController::watchLivePressed(const platform::Value&) {
    dismissViewControllerAnimated(false);
    ZTRZTRNPromo::trackClick(ZTRZTRNPromo::kWatchLiveClickText);
    platform::NotificationCenter::defaultCenter().post(ZTRZTRNPromo::kDismissedNotification);
}

// --- iPad ---

unsigned ZTRZTRNPromoViewController_iPad::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

// The root itself carries the colour and the artwork. Texts run the screen's width less 60 points
// on either side, so 648 on a screen 768 wide, while the button stays 320 wide whatever the
// screen.
void ZTRZTRNPromoViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1));
    double width = bounds.size.width;
    root->addSubview(upsellLabel(kUpsellHeadline, "AvenirNextCondensed-DemiBold", 64,
                                 platform::CGRectMake(60, 120, width - 120, 80)));
    root->addSubview(upsellLabel(kUpsellText, "AvenirNextCondensed-Regular", 28,
                                 platform::CGRectMake(60, 220, width - 120, 120)));
    auto watch = std::make_shared<platform::UIButton>(platform::CGRectMake(60, 380, 320, 60));
    watch->setTitle(kUpsellWatchTitle);
    std::weak_ptr<ZTRZTRNPromoViewController_iPad> weak =
        std::dynamic_pointer_cast<ZTRZTRNPromoViewController_iPad>(shared_from_this());
    watch->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->watchLivePressed({});
        },
        platform::UIControlEventTouchUpInside, "watchLivePressed:");
    root->addSubview(watch);
    watchLiveButton_ = watch;
    auto headlines = upsellLabel(kUpsellPadDecline, "AvenirNextCondensed-Regular", 21,
                                 platform::CGRectMake(60, 470, width - 120, 40));
    // Labels ignore touches by default, so without this the tap added in viewDidLoad would never
    // fire.
    headlines->setUserInteractionEnabled(true);
    root->addSubview(headlines);
    lblShowHeadlines_ = headlines;
    setView(root);
}

void ZTRZTRNPromoViewController_iPad::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    ZTRZTRNPromo::trackLoaded();
    auto label = lblShowHeadlines();
    if (!label) return;
    // The label keeps the recogniser and its lambda, and the controller's view keeps the label, so
    // a strong capture would close a cycle.
    std::weak_ptr<ZTRZTRNPromoViewController_iPad> weak =
        std::dynamic_pointer_cast<ZTRZTRNPromoViewController_iPad>(shared_from_this());
    auto tap = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->noThanksTapped({});
        },
        "noThanksTapped:");
    tap->numberOfTapsRequired = 1;
    label->addGestureRecognizer(tap);
}

void ZTRZTRNPromoViewController_iPad::noThanksTapped(const platform::Value&) {
    dismissViewControllerAnimated(true);
    ZTRZTRNPromo::trackClick(ZTRZTRNPromo::kNoThanksClickText);
}

// Keeps the iPhone promo's order, with the dismissal before the post, so the two stay
// interchangeable for listeners to the notification.
void ZTRZTRNPromoViewController_iPad::watchLivePressed(const platform::Value&) {
    dismissViewControllerAnimated(false);
    ZTRZTRNPromo::trackClick(ZTRZTRNPromo::kWatchLiveClickText);
    platform::NotificationCenter::defaultCenter().post(ZTRZTRNPromo::kDismissedNotification);
}
