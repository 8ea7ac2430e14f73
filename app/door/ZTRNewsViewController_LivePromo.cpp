// The front door's live channel promo bar (over its promo row, pinned below
// the navigation bar once the row has passed under it), the live-title poll
// behind it and the live channel's first-launch upsell.
#include <algorithm>
#include <optional>
#include <string>

#include "common/utilities/ZTRScreenLookup.h"
#include "door/ZTRNewsDoorLiveTitle.h"
#include "door/ZTRNewsViewController.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/ExperimentKit.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "promos/ZTRNPromoView.h"
#include "promos/ZTRZTRNPromoViewController.h"

using platform::Value;

namespace {

// Registration and the bar's creation both look the title up by this exact string, so it must keep
// its spelling.
constexpr const char* kNewsDoorLivePromoTitleVariable = "livePromoTitleVarible";
constexpr const char* kNewsDoorLivePromoDefaultTitle = "LIVE:";
constexpr const char* kNewsDoorLivePromoContinuingCoverage = "CONTINUING COVERAGE";
constexpr const char* kNewsDoorLivePromoIcon = "ztrn-promo-phone";
constexpr double kNewsDoorLivePromoCreationDelay = 0.1;
constexpr double kNewsDoorLivePromoPollInterval = 15;

// The phone's bar shows the short headline in capitals.
std::optional<std::string> newsDoorLivePromoHeadline(const Value& list, const platform::ErrorPtr& error) {
    // Without a headline the caller leaves the bar's present title alone, so a poll that yields
    // none does not blank it.
    auto headline = ZTRNewsDoorLiveTitle::headline(list, error, "headlineshort", kNewsDoorLivePromoContinuingCoverage);
    if (!headline) return std::nullopt;
    return platform::utf16::uppercase(*headline);
}

}  // namespace

// The returned variable is dropped here; updateLiveStreamPromoPosition asks for it again when it
// makes the bar. Both calls must pass the same name and default.
void ZTRNewsViewController::registerLivePromoTitleVariable() {
    platform::ExperimentKit::shared()->stringVariable(kNewsDoorLivePromoTitleVariable, kNewsDoorLivePromoDefaultTitle);
}

// Remembers the promo row's cell as the bar's anchor, held weakly so that this reference does not
// keep the cell alive. Doors of another news type stop at the first check and so get no bar by
// this path.
void ZTRNewsViewController::configureLivestreamPromoCell(const std::shared_ptr<platform::UIView>& cell) {
    if (!cell || newsType() != "feature") return;
    cell->setHidden(true);
    livestreamPromoCell_ = cell;
    // With a bar in place only the cell reference is renewed. Before that, several calls within
    // the 0.1 seconds queue several updates; the first to succeed makes the bar and the others
    // just reposition it.
    if (livestreamPromoView_) return;
    // Later, so that the cell has its place in the table first.
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    platform::DispatchQueue::main()->after(kNewsDoorLivePromoCreationDelay, [weak] {
        if (auto door = weak.lock()) door->updateLiveStreamPromoPosition(false, 0);
    });
}

// Makes the bar on the first call that finds a live cell, then positions it on that call and on
// later ones. Once the cell is gone it does nothing, even if a bar exists.
void ZTRNewsViewController::updateLiveStreamPromoPosition(bool animated, double duration) {
    auto cell = livestreamPromoCell_.lock();
    if (!cell) return;
    if (!livestreamPromoView_) {
        auto navigation = navigationController();
        std::shared_ptr<platform::UIView> navigationBar;
        if (navigation) navigationBar = navigation->navigationBar();
        // The door owns the bar and the bar is given these callbacks, so a strong capture of the
        // door could keep both alive in a cycle.
        std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
        auto tapped = [weak] {
            if (auto door = weak.lock()) door->loadLivestreamVideo();
        };
        // The finger's upward movement scrolls the list, within its content.
        auto panned = [weak](float distance) {
            auto door = weak.lock();
            if (!door || !door->latestNewsTableView_) return;
            auto& table = *door->latestNewsTableView_;
            platform::CGPoint offset = table.contentOffset();
            // Keeps the new offset between 0 and the content height less the screen height. With
            // content 2000 high on a 667 screen the end is 1333: from offset 1300 a distance of 20
            // gives 1320, and a distance of 50 stops at 1333.
            double wanted = std::max(offset.y + distance, 0.0);
            double end = table.contentSize().height - platform::UIScreen::mainScreen()->bounds().size.height;
            // A list shorter than the screen stays at its top.
            table.setContentOffset({offset.x, std::max(std::min(wanted, end), 0.0)}, false);
        };
        auto bar = ZTRNPromoView::make(cell, navigationBar, std::string(kNewsDoorLivePromoIcon), tapped, panned);
        // The member stays empty when no bar could be made, so the next position update tries
        // again.
        if (!bar) return;
        // Must be set before loadLiveStreamModel below, which returns at once without a bar and
        // ties its polling to this one.
        livestreamPromoView_ = bar;
        auto title = platform::ExperimentKit::shared()->stringVariable(kNewsDoorLivePromoTitleVariable,
                                                                       kNewsDoorLivePromoDefaultTitle);
        bar->setTitle(platform::format("%@", title->value()));
        // Stands in until an answer brings a real headline.
        bar->updateLiveTitle(kNewsDoorLivePromoContinuingCoverage, false);
        view()->addSubview(bar);
        loadLiveStreamModel();
    }
    livestreamPromoView_->updatePosition(animated, static_cast<float>(duration));
}

// One step of the poll: load, show the headline, wait, call itself again. The 15 seconds start
// when the answer arrives, so one chain does not overlap its own requests; an answer that takes 2
// seconds puts 17 between two of them. A load that reports an error still schedules the next step.
void ZTRNewsViewController::loadLiveStreamModel() {
    if (!livestreamPromoCell_.lock() || !livestreamPromoView_) return;
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    // Each bar has its own chain: one left behind by a removed bar ends at its next step.
    std::weak_ptr<ZTRNPromoView> chainBar = livestreamPromoView_;
    ZTRLivestreamManager::loadModel(std::string("live"), [weak, chainBar](const Value& list,
                                                                         const platform::ErrorPtr& error) {
        auto door = weak.lock();
        if (!door) return;
        // The bar may have been removed while the request was under way, so it is tested again
        // here.
        if (auto headline = newsDoorLivePromoHeadline(list, error); headline && door->livestreamPromoView_)
            door->livestreamPromoView_->updateLiveTitle(*headline, true);
        platform::DispatchQueue::main()->after(kNewsDoorLivePromoPollInterval, [weak, chainBar] {
            auto door = weak.lock();
            // Ends the chain when another bar has taken the place of its own. If the bar was
            // removed, destroyed and not replaced, both sides are null and compare equal; the
            // first check in loadLiveStreamModel then ends the chain.
            if (!door || door->livestreamPromoView_ != chainBar.lock()) return;
            door->loadLiveStreamModel();
        });
    });
}

// Clearing the member stops the poll at its next step and lets a later
// updateLiveStreamPromoPosition build a new bar. The cell reference is kept for that purpose, and
// a second call does nothing.
void ZTRNewsViewController::removeLiveStreamPromo() {
    if (!livestreamPromoView_) return;
    livestreamPromoView_->removeFromSuperview();
    livestreamPromoView_.reset();
}

// Shows the upsell while the user's firstLaunch value is none; any stored value, whatever it says,
// counts as already shown.
void ZTRNewsViewController::checkForFirstTimeAppLaunch() {
    auto user = ZTRUser::sharedUser();
    if (!user->firstLaunch().isNone()) return;
    auto promo = ZTRScreenLookup::screen(ZTRZTRNPromo::kStoryboardPhone, ZTRZTRNPromo::kIdentifierPhone);
    // Returning before the flag is written means a screen that could not be found is tried again
    // on the next call.
    if (!promo) return;
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    // Observed before the screen is presented, so that a quick dismissal is not missed. The member
    // keeps the observation after this method returns.
    promoDismissedObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        ZTRZTRNPromo::kDismissedNotification, Value(), [weak](const platform::Notification&) {
            if (auto door = weak.lock()) door->didDismissZTRNPromoViewController();
        });
    presentViewController(promo, true);
    // Once per installation, whatever the reader chooses.
    user->setFirstLaunch(Value("NO"));
}

// Reached through the observer set in checkForFirstTimeAppLaunch; it opens the same video as a tap
// on the bar.
void ZTRNewsViewController::didDismissZTRNPromoViewController() { loadLivestreamVideo(); }
