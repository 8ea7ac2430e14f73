// The iPad door's live channel: the promo bar over the promo row (pinned
// under the navigation bar once the row has passed it) with its live-title
// poll, the LIVE button's live list, the live screen and the first-launch upsell.
#include <algorithm>

#include "common/utilities/ZTRScreenLookup.h"
#include "door/ZTRNewsDoorLiveTitle.h"
#include "door_ipad/ZTRNewsViewController_iPad.h"
#include "links/ZTRLinkDestination.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "promos/ZTRNPromoView.h"
#include "promos/ZTRZTRNPromoViewController.h"

using platform::Value;

namespace {

constexpr const char* kIpadLivePromoTitle = "WATCH LIVE:";
constexpr const char* kIpadLivePromoContinuingCoverage = "Continuing Coverage";
constexpr const char* kIpadLivePromoIcon = "ztrn-promo-tablet";
constexpr const char* kIpadLivePromoHeadlineKey = "headline";
constexpr double kIpadLivePromoCreationDelay = 0.1;
// Counted from the arrival of an answer, not from the request, so a slow answer delays the next
// poll and two requests of one chain never overlap.
constexpr double kIpadLivePromoPollInterval = 15;

}  // namespace

void ZTRNewsViewController_iPad::setLivestreamPromoCell(const std::shared_ptr<platform::UICollectionViewCell>& cell) {
    if (!cell) return;
    // The row only holds the place of the promo bar, which takes the taps.
    cell->setUserInteractionEnabled(false);
    // The bar was made for one particular cell. When the row gets another cell, or the old one is
    // gone, the bar is dropped here and the delayed call below builds a new one.
    if (cell != livestreamPromoCell_.lock() && livestreamPromoView_) removeLiveStreamPromo();
    livestreamPromoCell_ = cell;
    // With the same cell the bar and its polling simply go on.
    if (livestreamPromoView_) return;
    // Later, once the cell has its frame.
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    platform::DispatchQueue::main()->after(kIpadLivePromoCreationDelay, [weak] {
        if (auto door = weak.lock()) door->updateLiveStreamPromoPosition();
    });
}

// Builds the bar when there is none and then places it; with a bar present it only places it. Both
// the delayed call and every scroll step come here, so a scroll within the delay may be what
// creates the bar.
void ZTRNewsViewController_iPad::updateLiveStreamPromoPosition() {
    auto cell = livestreamPromoCell_.lock();
    if (!cell) return;
    if (!livestreamPromoView_) {
        auto navigation = navigationController();
        std::shared_ptr<platform::UIView> navigationBar;
        if (navigation) navigationBar = navigation->navigationBar();
        // The door owns the bar and the bar is given these callbacks, so capturing the door
        // strongly would make a cycle.
        std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
        auto tapped = [weak] {
            if (auto door = weak.lock()) door->loadLivestreamVideo();
        };
        // The finger's movement scrolls the list, short of its end.
        auto panned = [weak](float distance) {
            auto door = weak.lock();
            if (!door || !door->latestNewsCollectionView_) return;
            auto& list = *door->latestNewsCollectionView_;
            platform::CGPoint offset = list.contentOffset();
            // With the list at 300, a movement of 50 asks for 350. If the content is 2000 high and
            // the screen 768, the limit is 1232: 350 is applied, 1300 is ignored entirely, and
            // -100 becomes 0.
            double wanted = distance + offset.y;
            double limit = list.contentSize().height - platform::UIScreen::mainScreen()->bounds().size.height;
            if (wanted >= limit) return;
            list.setContentOffset({offset.x, std::max(wanted, 0.0)}, false);
        };
        auto bar = ZTRNPromoView::make(cell, navigationBar, std::string(kIpadLivePromoIcon), tapped, panned);
        // Without a bar the member stays empty, so the next scroll step tries again.
        if (!bar) return;
        // Stored before the polling starts, because loadLiveStreamModel returns at once when the
        // door has no bar.
        livestreamPromoView_ = bar;
        bar->setTitle(kIpadLivePromoTitle);
        bar->updateLiveTitle(kIpadLivePromoContinuingCoverage, false);
        view()->addSubview(bar);
        loadLiveStreamModel();
    }
    livestreamPromoView_->updatePosition(false, 0);
}

void ZTRNewsViewController_iPad::loadLiveStreamModel() {
    // A vanished cell also ends the polling, since nothing is scheduled from here.
    if (!livestreamPromoCell_.lock() || !livestreamPromoView_) return;
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    // One chain per bar: a chain whose bar was replaced or dropped ends at its next step.
    std::weak_ptr<ZTRNPromoView> chainBar = livestreamPromoView_;
    ZTRLivestreamManager::loadModel(std::string("live"), [weak, chainBar](const Value& list,
                                                                         const platform::ErrorPtr& error) {
        auto door = weak.lock();
        if (!door) return;
        // An answer for a bar that has since been replaced must not change the title of the new
        // one. When no headline results, the present title stays.
        auto bar = chainBar.lock();
        if (bar && bar == door->livestreamPromoView_)
            if (auto headline = ZTRNewsDoorLiveTitle::headline(list, error, kIpadLivePromoHeadlineKey,
                                                               kIpadLivePromoContinuingCoverage))
                bar->updateLiveTitle(*headline, true);
        // Scheduled after errors too, so one failed request does not end the polling.
        platform::DispatchQueue::main()->after(kIpadLivePromoPollInterval, [weak, chainBar] {
            auto door = weak.lock();
            auto bar = chainBar.lock();
            if (!door || !bar || door->livestreamPromoView_ != bar) return;
            door->loadLiveStreamModel();
        });
    });
}

// Clearing the member is also what stops the polling, because each pending step compares its bar
// with it.
void ZTRNewsViewController_iPad::removeLiveStreamPromo() {
    if (!livestreamPromoView_) return;
    livestreamPromoView_->removeFromSuperview();
    livestreamPromoView_.reset();
}

// ---- Live screen -------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::loadLivestreamModel() {
    // Unlike loadLiveStreamModel, whose name differs by one capital letter, this makes a single
    // request and does not touch the bar.
    auto door = shared<ZTRNewsViewController_iPad>();
    // Held strongly until the answer has run.
    ZTRLivestreamManager::loadModel(std::nullopt, [door](const Value& list, const platform::ErrorPtr& error) {
        if (error) {
            door->presentRequestError(error);
            return;
        }
        // The list is stored first because loadLivestreamVideo reads it from the member. An empty
        // answer replaces the old list but opens no screen.
        door->livestreams_ = list;
        if (!list.isNone()) door->loadLivestreamVideo();
    });
}

// A tap on the bar comes here directly, without a request, so the screen may open with an older
// list or with none.
void ZTRNewsViewController_iPad::loadLivestreamVideo() {
    auto live = ZTRScreenLookup::screen("ZTRLivestream_iPad", "Livestream_iPad");
    if (!live) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLiveLinkDestination>(live))
        destination->setLivestreams(livestreams_.isNone() ? Value() : livestreams_.mutableCopy());
    presentViewController(live, true);
}

void ZTRNewsViewController_iPad::checkForFirstTimeAppLaunch() {
    auto user = ZTRUser::sharedUser();
    // Any stored value, whatever it says, means the upsell was already shown.
    if (!user->firstLaunch().isNone()) return;
    auto promo = ZTRScreenLookup::screen(ZTRZTRNPromo::kStoryboardPad, ZTRZTRNPromo::kIdentifierPad);
    // Leaving here does not mark the first launch, so a later call can try again.
    if (!promo) return;
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    // The observer is in place before the promo appears, so its dismissal cannot be missed. The
    // member holds on to the registration after this method returns.
    promoDismissedObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        ZTRZTRNPromo::kDismissedNotification, Value(), [weak](const platform::Notification&) {
            if (auto door = weak.lock()) door->didDismissZTRNPromoViewController();
        });
    presentViewController(promo, true);
    // Once per installation, whatever the reader chooses.
    user->setFirstLaunch(Value("NO"));
}

void ZTRNewsViewController_iPad::didDismissZTRNPromoViewController() { loadLivestreamVideo(); }
