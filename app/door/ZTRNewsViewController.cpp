/*
 * Runs a news door: a table with a hero picture in row 0 and the entries of latestNewsList_ below
 * it, banner and promo rows among them. loadModel asks the manager that fits newsType(), and
 * answerLoad stores the list and reloads the table. A tap on a story adds its row to rowIndex_ and
 * reloads that row; quickView then opens it in place or, with quick view switched off, goes
 * straight to the full item. rowTapped_ and loadAd_ carry "YES" or "NO" from the tap to that
 * reload. Scrolling drives the parallax picture and the navigation bar.
 */
#include "door/ZTRNewsViewController.h"

#include <algorithm>
#include <cmath>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRImageUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "door/ZTRNewsDoorPrototypes.h"
#include "door/ZTRNewsViewController_Cells.h"
#include "door/ZTRNewsViewController_Rows.h"
#include "links/ZTRPlayerInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRTallybookSubTopicManager.h"
#include "model_managers/ZTRTopicManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "promos/ZTRConditionalPromoCells.h"
#include "promos/ZTRNPromoView.h"
#include "settings/ZTRSettings.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::IndexPath;
using platform::Value;
using Cells = ZTRNewsViewController_Cells;
using Prototypes = ZTRNewsDoorPrototypes;
using Rows = ZTRNewsViewController_Rows;

namespace {

// A photos list can hold this exact text in place of an address. fillStripCell then shows a banner
// at that position, and didSelectItemAtIndexPath ignores taps on it.
constexpr const char* kNewsDoorAdMarker = "Ad Goes Here";
constexpr const char* kNewsDoorListingPtype = "Listing";
constexpr double kNewsDoorToggleDuration = 0.3;
// Points to the left of a photo's edge at which the strip comes to rest after a drag.
constexpr double kNewsDoorStripSnap = 20;
// unsigned long because std::min in quickView needs both arguments to be of one type, and
// ZTRFontUtility::textLines supplies the other.
constexpr unsigned long kNewsDoorMaxTitleLines = 3;

// Gives an empty text for an entry that is no dictionary, a missing key or a value that is not
// text, so callers can pass the result on without further tests.
std::string newsDoorText(const Value& item, const char* key) {
    if (!item.isDictionary()) return "";
    Value value = item[key];
    const std::string* text = value.asString();
    return text ? *text : "";
}

// Gives null when the key holds something other than an attributed string. fillShowCell relies on
// that to fall back to the plain text under the same key.
std::shared_ptr<platform::AttributedString> newsDoorAttributed(const Value& item, const char* key) {
    if (!item.isDictionary()) return nullptr;
    return item[key].objectAs<platform::AttributedString>();
}

std::shared_ptr<platform::UIColor> newsDoorTextColour() {
    return platform::UIColor::colorWithRed(32 / 255.0, 32 / 255.0, 34 / 255.0, 1);
}

// Only absolute http(s) addresses are fetched.
bool newsDoorIsWebAddress(const std::string& text) {
    auto url = platform::URL::parse(text);
    return url && url->isHTTP() && !url->host().empty();
}

// An empty position is left unset instead of being sent as an empty text. The photo strip's ads
// use this.
std::shared_ptr<ZTRAdvertisementsParam> newsDoorListingParam(std::string position, std::string contentUrl) {
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(std::string(kNewsDoorListingPtype));
    if (!position.empty()) param->setPosition(std::move(position));
    param->setContentUrl(std::move(contentUrl));
    return param;
}

void newsDoorHide(platform::UITableViewCell& cell, long tag, bool hidden) {
    if (auto view = cell.viewWithTag(tag)) view->setHidden(hidden);
}

// The cast matters as much as the lookup: a tag may belong to a different kind of view in another
// cell layout, and then the result is null and the caller skips it.
std::shared_ptr<ZTRButton> newsDoorButton(platform::UIView& host, long tag) {
    return std::dynamic_pointer_cast<ZTRButton>(host.viewWithTag(tag));
}

// The media tag shows why this checks the type: it is a label in article cells, a preview in video
// cells and a photo strip in gallery cells.
std::shared_ptr<platform::UILabel> newsDoorLabel(platform::UIView& host, long tag) {
    return std::dynamic_pointer_cast<platform::UILabel>(host.viewWithTag(tag));
}

}  // namespace

ZTRNewsViewController::ZTRNewsViewController() = default;
ZTRNewsViewController::~ZTRNewsViewController() = default;

// The factory creates the door with make_shared. The door calls shared<ZTRNewsViewController>() on
// itself in setupViews, the ad calls and the callbacks, so it has to be owned by a shared_ptr from
// the start.
void ZTRNewsViewController::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRNewsViewController>());
    });
}

std::weak_ptr<ZTRNewsViewController> ZTRNewsViewController::weakDoor() { return shared<ZTRNewsViewController>(); }

// Just the text "NO" switches quick view off. A missing setting, or one that is not text, counts
// as on.
bool ZTRNewsViewController::quickViewOn() {
    Value setting = ZTRUser::sharedUser()->quickViewSetting();
    const std::string* text = setting.asString();
    return !(text && *text == "NO");
}

// rowIndex_ holds table rows, not positions in latestNewsList_, which are one lower.
bool ZTRNewsViewController::isRowOpen(long row) const {
    return std::find(rowIndex_.begin(), rowIndex_.end(), row) != rowIndex_.end();
}

// ---- Screen ----------------------------------------------------------------------------------

void ZTRNewsViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    latestNewsTableView_ = std::make_shared<platform::UITableView>(bounds);
    latestNewsTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    root->addSubview(latestNewsTableView_);
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::Gray);
    spinner->setTag(kSpinnerTag);
    spinner->setCenter({bounds.midX(), bounds.midY()});
    // The spinner is added after the table so that it lies on top, and directly to the root
    // because spinner() does not search any deeper.
    root->addSubview(spinner);
    setView(root);
}

std::shared_ptr<platform::UIActivityIndicatorView> ZTRNewsViewController::spinner() const {
    // A direct subview: cells deeper in the table use tag 10 for their pictures.
    auto root = viewIfLoaded();
    // viewIfLoaded does not trigger loading, so asking for the spinner before the screen exists
    // gives null instead of building the view.
    if (!root) return nullptr;
    for (const auto& subview : root->subviews())
        if (subview->tag() == kSpinnerTag)
            if (auto spinner = std::dynamic_pointer_cast<platform::UIActivityIndicatorView>(subview)) return spinner;
    return nullptr;
}

void ZTRNewsViewController::viewDidLoad() {
    ZTRDoorBaseViewController::viewDidLoad();
    // The views come first: the load's answer reloads the table, which needs its prototypes and
    // data source by then. The ad unit path must also be known before rows with banners are
    // filled.
    setupViews();
    setupAdUnit();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
    pullToRefresh();
}

void ZTRNewsViewController::viewWillAppear(bool animated) {
    ZTRDoorBaseViewController::viewWillAppear(animated);
    // Forgets a tap from before the screen was left, so that the reload below cannot be taken for
    // a fresh tap and open a full item.
    rowTapped_ = "NO";
    // Filling the rows again re-reads the quick view setting and the bookmark state, both of which
    // may have changed on another screen.
    if (latestNewsTableView_) latestNewsTableView_->reloadData();
    // A door opened from a push shows the player over itself at once. The player is given the
    // public id alone, as no title or permalink is known here.
    if (fromPush_ != "YES") return;
    auto navigation = navigationController();
    if (!navigation) return;
    ZTRPlayerInputs inputs;
    inputs.PID = mpxPublicId_;
    inputs.permalink = "";
    inputs.vTitle = "";
    if (auto player = inputs.makePlayer()) navigation->presentViewController(player, true);
}

void ZTRNewsViewController::viewWillDisappear(bool animated) {
    ZTRDoorBaseViewController::viewWillDisappear(animated);
    // The promo is taken down whenever the door leaves the screen, whether it is covered by
    // another screen or popped.
    removeLiveStreamPromo();
}

void ZTRNewsViewController::viewDidLayoutSubviews() {
    ZTRDoorBaseViewController::viewDidLayoutSubviews();
    if (!latestNewsTableView_) return;
    latestNewsTableView_->setSeparatorInset({0, 0, 0, 0});
    latestNewsTableView_->setLayoutMargins({0, 0, 0, 0});
}

unsigned ZTRNewsViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRNewsViewController::setupViews() {
    if (auto turning = spinner()) turning->startAnimating();
    setupNavbar();
    // Row numbers from an earlier setup would mean nothing for a new list, so no row starts open.
    rowIndex_.clear();
    auto self = shared<ZTRNewsViewController>();
    auto& table = *latestNewsTableView_;
    std::weak_ptr<ZTRNewsViewController> weak = self;
    // Turns a member function into a button callback. The callbacks end up in the table's cell
    // factories, and the door owns the table, so a strong reference would form a cycle and keep
    // the door alive for good. After the door is gone a tap does nothing.
    auto send = [weak](void (ZTRNewsViewController::*action)(const std::shared_ptr<ZTRButton>&)) {
        return [weak, action](const std::shared_ptr<ZTRButton>& button) {
            if (auto door = weak.lock()) ((*door).*action)(button);
        };
    };
    Prototypes::Actions actions;
    actions.fullStory = send(&ZTRNewsViewController::fullStoryPressed);
    actions.fullVideo = send(&ZTRNewsViewController::fullVideoPressed);
    actions.fullPhoto = send(&ZTRNewsViewController::fullPhotoPressed);
    actions.playVideo = send(&ZTRNewsViewController::playVideo);
    actions.indepth = send(&ZTRNewsViewController::indepthPressed);
    actions.bookmark = send(&ZTRNewsViewController::bookmarkPressed);
    actions.photoBookmark = send(&ZTRNewsViewController::photoBookmarkPressed);
    actions.videoBookmark = send(&ZTRNewsViewController::videoBookmarkPressed);
    actions.share = send(&ZTRNewsViewController::sharePressed);
    Prototypes::registerWith(table, actions);
    table.setDataSource(self);
    table.setDelegate(self);
    // Stays hidden until answerLoad has a list. Until then the spinner is what the reader sees.
    table.setHidden(true);
}

// The path is kept because both the bottom banner and the banners of opened rows are requested
// with it.
void ZTRNewsViewController::setupAdUnit() { adUnitPath_ = ZTRAdsUtility::AdUnitByTopic(doorType()); }

long ZTRNewsViewController::adPosition() const { return Rows::adPosition(latestNewsList_); }

// ---- Navigation bar ----------------------------------------------------------------------------

void ZTRNewsViewController::setupNavbar() {
    // The button is held by the door and its callback refers back to the door, so the reference is
    // weak to avoid a cycle.
    std::weak_ptr<ZTRNewsViewController> weak = shared<ZTRNewsViewController>();
    sidebarMenuButton_ = platform::UIBarButtonItem::withTitle(
        "Menu", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            auto door = weak.lock();
            if (!door) return;
            // The reveal controller is looked up at the time of the tap, not at setup, so the door
            // need not sit inside one yet when the button is made.
            if (auto reveal = platform::RevealViewController::revealViewController(door.get())) reveal->revealToggle();
        },
        "revealToggle:");
    // Exactly 414 points selects the wide insets; 375 or 428 both get the others.
    bool wide = platform::UIScreen::mainScreen()->bounds().size.width == 414;
    sidebarMenuImageInsets_ = wide ? platform::UIEdgeInsets{0, -20, 0, 29} : platform::UIEdgeInsets{0, -16, 0, 26};
    navigationItem()->setLeftBarButtonItem(sidebarMenuButton_);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(nullptr);
        bar->setTranslucent(true);
        ZTRNavigationBarUtility::barTranslucent(true, bar);
    }
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(backString()));
}

void ZTRNewsViewController::updateNavigationBar(bool force) {
    ZTRDoorBaseViewController::updateNavigationBar(force);
    double y = latestNewsTableView_ ? latestNewsTableView_->contentOffset().y : 0;
    // With a hero height of 240, an offset of 240 still counts as the top area and 241 does not.
    // While the height is 0, the top area ends as soon as the table scrolls up at all.
    bool top = y <= heroImageViewHeight_;
    bool changed = top != tableOffsetYIsTopArea_;
    tableOffsetYIsTopArea_ = top;
    // This runs on each scroll step, so the images and colours are set again only when the
    // boundary is crossed. force covers the cases where the bar must be redone without a crossing.
    if (!changed && !force) return;
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    if (top) {
        if (sidebarMenuButton_) sidebarMenuButton_->setImage(platform::UIImage::imageNamed("hamburger-white-60x80-"));
        ZTRNavigationBarUtility::barColor(2, newsType(), doorType(), bar);
    } else {
        if (sidebarMenuButton_) sidebarMenuButton_->setImage(platform::UIImage::imageNamed("hamburger-black-60x80-"));
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, newsType(), doorType(), bar);
        if (bar)
            bar->setBackgroundImage(platform::UIImage::imageNamed("nav-door-bckgd"), platform::UIBarMetrics::Default);
    }
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRNewsViewController::loadModel() {
    // The answer may come after the door has been closed. It is then dropped.
    std::weak_ptr<ZTRNewsViewController> weak = shared<ZTRNewsViewController>();
    auto block = [weak](const Value& list, const platform::ErrorPtr& error) {
        if (auto door = weak.lock()) door->answerLoad(list, error);
    };
    // The type chooses the content within a manager, and newsType() below chooses the manager
    // itself. An unknown news type is logged and starts no load.
    ZTRModelManager::Type type = doorType();
    if (newsType() == "feature")
        ZTRFeatureManager::loadModel(type, block);
    else if (newsType() == "topic")
        ZTRTopicManager::loadModel(type, block);
    else if (newsType() == "TallybookSubTopic")
        ZTRTallybookSubTopicManager::loadModel(type, block);
    else
        ZTR_LOG(TRACE, "No such news type - %@", newsType());
}

// On an error the old list and table stay as they are and an alert appears. On success the promo
// and the tracking context are taken from the same manager that made the list.
void ZTRNewsViewController::answerLoad(const Value& list, const platform::ErrorPtr& error) {
    if (error) {
        presentRequestError(error);
    } else {
        checkForFirstTimeAppLaunch();
        auto analytics = platform::MarketingAnalyticsKit::shared();
        if (newsType() == "feature") {
            auto manager = ZTRFeatureManager::sharedManager();
            trackingContext_ = manager->trackingContext();
            conditionalPromo_ = manager->conditionalPromo();
            // conditionalPromo_ has to be set before this line, because the placeholders depend on
            // whether there is a promo.
            latestNewsList_ = Rows::listWithPlaceholders(list, newsType(), conditionalPromo_ != nullptr);
            analytics->trackState(ZTRAnalyticsTrackingNames::latestDoor, manager->trackingContext());
        } else if (newsType() == "topic") {
            auto manager = ZTRTopicManager::sharedManager();
            trackingContext_ = manager->trackingContext();
            conditionalPromo_ = manager->conditionalPromo();
            // Topic doors remember their promo but ask for a list without a place for it; the
            // branch below passes false as well.
            latestNewsList_ = Rows::listWithPlaceholders(list, newsType(), false);
            analytics->trackState(ZTRAnalyticsTrackingNames::topicDoor, manager->trackingContext());
        } else {
            auto manager = ZTRTallybookSubTopicManager::sharedManager();
            trackingContext_ = manager->trackingContext();
            latestNewsList_ = Rows::listWithPlaceholders(list, newsType(), false);
            analytics->trackState(ZTRAnalyticsTrackingNames::topicDoor, manager->trackingContext().mutableCopy());
        }
        if (latestNewsTableView_) {
            // Shown before the reload, and from here on the table stays visible even if a later
            // refresh fails.
            latestNewsTableView_->setHidden(false);
            latestNewsTableView_->reloadData();
        }
    }
    // Outside the branches, so the spinner also stops after a failed load.
    if (auto turning = spinner()) turning->stopAnimating();
}

void ZTRNewsViewController::presentRequestError(const platform::ErrorPtr& error) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        kRequestErrorTitle, error->localizedDescription(), platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void ZTRNewsViewController::pullToRefresh() {
    // The control sits inside the table, which the door owns, so its callback holds the door
    // weakly.
    refreshControl_ = std::make_shared<platform::UIRefreshControl>();
    std::weak_ptr<ZTRNewsViewController> weak = shared<ZTRNewsViewController>();
    refreshControl_->addTarget(
        [weak](platform::UIControl&) {
            if (auto door = weak.lock()) door->refresh();
        },
        platform::UIControlEventValueChanged, "refresh");
    if (latestNewsTableView_) latestNewsTableView_->addSubview(refreshControl_);
}

void ZTRNewsViewController::refresh() {
    loadModel();
    // Ends the pull animation without waiting for answerLoad. The table reloads by itself when the
    // list arrives.
    if (refreshControl_) refreshControl_->endRefreshing();
}

// ---- Hero and parallax -------------------------------------------------------------------------

void ZTRNewsViewController::showHeroImage(platform::UITableViewCell& cell) {
    // The hero has no entry of its own: it borrows the picture of the first story, which also
    // appears in row 1.
    Value first = latestNewsList_.isArray() && latestNewsList_.count() > 0 ? latestNewsList_.at(0) : Value();
    std::string path = newsDoorText(first, "imagePath");
    // cellForRowAtIndexPath comes here whenever the hero row is filled. Comparing with the last
    // path keeps reloads from clearing the picture and downloading it again.
    if (path.empty() || path == heroImagePath_) return;
    heroImagePath_ = path;
    if (!newsDoorIsWebAddress(path)) return;
    auto imageView = std::dynamic_pointer_cast<platform::UIImageView>(cell.viewWithTag(Prototypes::kHeroImageTag));
    if (!imageView) return;
    heroImageView_ = imageView;
    imageView->setImage(nullptr);
    // The download can outlast both the door and the cell. With weak references the late picture
    // is dropped if either has gone.
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    std::weak_ptr<platform::UITableViewCell> weakCell = cell.shared<platform::UITableViewCell>();
    imageView->setImageWithURL(path, platform::UIImage::imageNamed(kPlaceholderImage),
                               [weak, weakCell](std::shared_ptr<platform::UIImage> image) {
                                   auto door = weak.lock();
                                   auto heroCell = weakCell.lock();
                                   if (door && heroCell) door->heroImageArrived(heroCell, image);
                               });
}

// Puts the picture into the hero cell and, the first time, builds the parallax background from it.
// The hero view must have its image by then, since the background is made from that view.
void ZTRNewsViewController::heroImageArrived(const std::shared_ptr<platform::UITableViewCell>& cell,
                                             const std::shared_ptr<platform::UIImage>& image) {
    if (auto own = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(Prototypes::kHeroImageTag)))
        own->setImage(image);
    auto hero = heroImageView_.lock();
    if (hero) hero->setImage(image);
    cell->setNeedsLayout();
    // backgroundImageSet_ limits the building to once; later pictures end here after the hero view
    // has taken them.
    if (backgroundImageSet_ || !hero) return;
    auto root = view();
    // An older background is removed only if it still hangs in this door's root view.
    if (parallaxScrollView_ && parallaxScrollView_->superview() == root) parallaxScrollView_->removeFromSuperview();
    auto background = ZTRImageUtility::parallaxScrollViewInView(root, hero);
    if (!background) return;
    // Only the table moves it; the reader's drags go to the table.
    background->setScrollEnabled(false);
    // Behind the table, so the picture shows through the hero row while the stories slide over it.
    root->insertSubviewBelow(background, latestNewsTableView_);
    parallaxScrollView_ = background;
    backgroundImageSet_ = true;
    // The cell's own picture becomes transparent, or it would cover the background that now shows
    // the same image.
    hero->setAlpha(0);
}

// Handles the scrolling of both the table and the photo strips. Parallax follows the table's
// offset, while the stretch at the end looks at the view that reported the scroll.
void ZTRNewsViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    auto background = parallaxScrollView_;
    const auto* layers = background ? &background->subviews() : nullptr;
    // Updated before updateNavigationBar, which compares the offset with this height.
    if (layers && !layers->empty()) heroImageViewHeight_ = (*layers)[0]->frame().size.height;
    updateNavigationBar(false);
    updateLiveStreamPromoPosition(false, 0);
    if (!latestNewsTableView_) return;
    platform::CGPoint tableOffset = latestNewsTableView_->contentOffset();
    double y = tableOffset.y;
    // Before the background exists its height is 0: only the sign of y counts.
    double ratio = heroImageViewHeight_ > 0 ? y / heroImageViewHeight_ : (y > 0 ? 2 : (y < 0 ? -1 : 0));
    double factor = 1;
    if (ratio < 0) {
        ratio = 0;
    } else {
        // With a height of 240, an offset of 120 gives ratio 0.5: the background moves 0.3 * 120 =
        // 36 points and its second layer is half opaque. At 300 the ratio of 1.25 is cut to 1, the
        // layer is fully opaque and the background moves the full 300. Pulled down, the ratio is 0
        // and the factor stays 1.
        factor = ratio > 1 ? 1 : 0.3;
        ratio = std::min(ratio, 1.0);
    }
    if (!background) return;
    background->setContentOffset({tableOffset.x, factor * y}, false);
    if (layers->size() > 1) (*layers)[1]->setAlpha(ratio);

    // The strips move sideways, so their y is 0 and ends the work here. What follows is for a
    // table pulled down past its top.
    double ownY = scrollView.contentOffset().y;
    if (ownY >= 0 || layers->empty()) return;
    // Gives null when the hero row is off screen. The identifier check makes sure that row 0
    // really is the hero cell.
    auto heroCell = latestNewsTableView_->cellForRowAtIndexPath(IndexPath(0, 0));
    if (!heroCell || heroCell->reuseIdentifier() != Cells::kHeaderCell) return;
    auto sharp = (*layers)[0];
    // bounds, unlike frame, ignores the transform set below. Using frame would build the new scale
    // on top of the last one.
    double height = sharp->bounds().size.height;
    if (height <= 0) return;
    // Pulled down by 60 at a height of 240 this gives 1 + 60 / 240 = 1.25, so the picture grows to
    // 300. Scaling about the centre adds 30 at both ends, and the shift of -30 moves it up so that
    // its lower edge stays where it was.
    double scale = 1 - ownY / height;
    auto transform =
        platform::CATransform3DTranslate(platform::CATransform3DIdentity, 0, (height * scale - height) * -0.5, 0);
    sharp->layer()->transform = platform::CATransform3DScale(transform, scale, scale, 0);
}

// ---- Table -------------------------------------------------------------------------------------

long ZTRNewsViewController::numberOfRowsInSection(platform::UITableView&, long) {
    return Rows::numberOfRows(latestNewsList_);
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    long row = indexPath.row;
    // The helpers get the door's state of this moment: news type, promo, open rows, quick view
    // setting and screen width. heightForRowAtIndexPath builds the same set, so a row's height and
    // its cell agree.
    Cells::Door door(newsType(), conditionalPromo_ != nullptr, rowIndex_, quickViewOn(),
                     platform::UIScreen::mainScreen()->bounds().size.width);
    Cells::CellChoice choice = Cells::cellForRow(latestNewsList_, row, door);
    std::shared_ptr<platform::UITableViewCell> cell;
    if (choice.identifier == Cells::kConditionalPromoCell)
        cell = conditionalPromoCellForRowAtIndexPath(tableView, indexPath);
    else
        cell = tableView.dequeueReusableCellWithIdentifier(choice.identifier);
    // The table must be given a cell for each row, so an identifier with no factory still yields a
    // plain one.
    if (!cell)
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, choice.identifier);

    switch (Rows::kindOfRow(latestNewsList_, row)) {
    case Rows::RowKind::Hero:
        showHeroImage(*cell);
        return cell;
    case Rows::RowKind::Banner:
        fillAdCell(*cell);
        return cell;
    case Rows::RowKind::Promo:
        // The promo row keeps its place in the table even while it shows nothing, hence a hidden
        // cell instead of no cell.
        cell->setHidden(choice.hidden);
        // Only the feature door takes the cell; the bar follows it.
        configureLivestreamPromoCell(cell);
        return cell;
    case Rows::RowKind::Item:
        break;
    }
    // A reused cell may come back hidden from a promo row.
    cell->setHidden(false);
    Value item = Rows::itemForRow(latestNewsList_, row);
    std::string typeName = newsDoorText(item, Rows::kTypeNameKey);
    if (typeName == Cells::kShowType) fillShowCell(*cell, item);
    if (choice.resetThenFill) {
        bool labelled = Cells::isLabelled(item);
        // The order is reset, then fill. Without the reset a reused cell would keep the open parts
        // and texts of the story it showed before.
        cleanCell(*cell, indexPath, labelled, typeName);
        quickView(isRowOpen(row), labelled, *cell, indexPath, typeName);
    }
    if (choice.itemButtons) setCommonButtons(*cell, indexPath);
    return cell;
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsViewController::conditionalPromoCellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath&) {
    auto dequeued = tableView.dequeueReusableCellWithIdentifier(Cells::kConditionalPromoCell);
    auto cell = std::dynamic_pointer_cast<ZTRConditionalPromoTableViewCell>(dequeued);
    if (!cell) {
        // A cell of another class registered under this identifier is used as it is, without promo
        // content.
        if (dequeued) return dequeued;
        cell = ZTRConditionalPromoTableViewCell::make();
    }
    cell->setHidden(false);
    auto promoView = cell->conditionalPromoView();
    if (conditionalPromo_ && promoView) promoView->showOnPhone(*conditionalPromo_, cell->contentView().get());
    return cell;
}

void ZTRNewsViewController::fillShowCell(platform::UITableViewCell& cell, const Value& item) {
    if (auto title = newsDoorLabel(cell, Prototypes::kShowTitleTag)) {
        // A styled title is reduced to its characters, because the row has its own look.
        auto styled = newsDoorAttributed(item, "title");
        title->setText(styled ? styled->string() : newsDoorText(item, "title"));
    }
    auto style = Cells::showStyleForTopic(newsDoorText(item, "topic"));
    // A topic without a style gets just its title; name, picture and colours are left alone.
    if (!style) return;
    if (auto name = newsDoorLabel(cell, Prototypes::kShowNameTag)) name->setText(style->name);
    // The style stores its channels from 0 to 255, while UIColor expects 0 to 1.
    auto colour = platform::UIColor::colorWithRed(style->red / 255.0, style->green / 255.0, style->blue / 255.0, 1);
    if (auto art = std::dynamic_pointer_cast<platform::UIImageView>(cell.viewWithTag(Prototypes::kShowImageTag))) {
        art->setImage(platform::UIImage::imageNamed(style->imageName));
        art->setBackgroundColor(colour);
    }
    cell.setBackgroundColor(colour);
}

void ZTRNewsViewController::fillAdCell(platform::UITableViewCell& cell) {
    auto container = cell.viewWithTag(Prototypes::kAdContainerTag);
    // A container with content already has its banner. The test keeps reloads and scrolling from
    // requesting a new ad each time the row is filled.
    if (!container || !container->subviews().empty()) return;
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, shared<ZTRNewsViewController>(), adUnitPath_,
                                                       ZTRAdvertisements::kMediumRectangleSizeName,
                                                       newsDoorListingParam("bottom", ZTRSettings::shared()->host()));
}

void ZTRNewsViewController::setCommonButtons(platform::UITableViewCell& cell, const IndexPath& indexPath) {
    Value item = Rows::itemForRow(latestNewsList_, indexPath.row);
    std::string typeName = newsDoorText(item, Rows::kTypeNameKey);
    if (auto bookmark = newsDoorButton(cell, Prototypes::kBookmarkTag)) {
        // Table row 3 is entry 2 of the list, because the hero takes row 0.
        bookmark->setIndex(indexPath.row - 1);
        bookmark->setContentType(typeName);
        bookmark->setSlug(newsDoorText(item, "slug"));
        bookmark->setVideoPID(newsDoorText(item, "videoPID"));
        bookmark->setIs360(newsDoorText(item, "is360"));
        // Videos are bookmarked by their public id and other items by slug. A different key here
        // would show the wrong bookmark state.
        std::string key = newsDoorText(item, typeName == Cells::kVideoType ? "videoPID" : "slug");
        ZTRUser::bookmarkBtn(bookmark, key, "red");
    }
    if (auto share = newsDoorButton(cell, Prototypes::kShareTag)) {
        share->setSlug(newsDoorText(item, "slug"));
        share->setContentType(typeName);
        share->setPermalink(newsDoorText(item, "permalink"));
        share->setItemTitle(newsDoorText(item, "titleText"));
        share->setPromoImagePath(newsDoorText(item, "imagePath"));
    }
}

// Returns an item cell to its closed, empty state before quickView fills it. Views a layout does
// not have are skipped, so one routine serves the three layouts.
void ZTRNewsViewController::cleanCell(platform::UITableViewCell& cell, const IndexPath&, bool labelled,
                                      const std::string& typeName) {
    if (labelled)
        if (auto label = newsDoorLabel(cell, Prototypes::kLabelTag)) {
            label->setHidden(true);
            label->setText("");
        }
    if (auto title = newsDoorLabel(cell, Prototypes::kTitleTag)) {
        title->setAttributedText(nullptr);
        title->setNumberOfLines(1);
    }
    if (auto subTitle = newsDoorLabel(cell, Prototypes::kSubTitleTag)) subTitle->setAttributedText(nullptr);
    if (auto teaser = newsDoorLabel(cell, Prototypes::kQuickViewTag)) {
        teaser->setAttributedText(nullptr);
        teaser->setHidden(true);
    }
    for (long tag : {Prototypes::kMediaTitleTag, Prototypes::kInDepthTag, Prototypes::kMediaTag})
        newsDoorHide(cell, tag, true);
    // quickView reveals this button only for articles. In video and gallery cells it is still
    // hidden from when the cell was made.
    if (typeName != Cells::kVideoType && typeName != Cells::kGalleryType)
        newsDoorHide(cell, Prototypes::kRelatedVideoTag, true);
    for (long tag : {Prototypes::kFullItemTag, Prototypes::kBookmarkTag, Prototypes::kButtonRowTag,
                     Prototypes::kShareTag, Prototypes::kBannerContainerTag})
        newsDoorHide(cell, tag, true);
}

// Works in two steps. The label, title and subtitle are filled for closed rows too; the rest runs
// for an open row. With quick view off the open parts are filled but kept hidden, because the
// full-item button needs its data for the jump further down.
void ZTRNewsViewController::quickView(bool open, bool labelled, platform::UITableViewCell& cell,
                                      const IndexPath& indexPath, const std::string& assetType) {
    Value item = Rows::itemForRow(latestNewsList_, indexPath.row);
    if (labelled)
        if (auto label = newsDoorLabel(cell, Prototypes::kLabelTag)) {
            label->setHidden(false);
            label->setText(newsDoorText(item, "label"));
        }
    if (auto title = newsDoorLabel(cell, Prototypes::kTitleTag)) {
        auto styled = newsDoorAttributed(item, "title");
        title->setAttributedText(styled);
        // A title that needs 2 lines gets 2, and one that needs 5 is cut to 3.
        title->setNumberOfLines(static_cast<long>(std::min(ZTRFontUtility::textLines(styled), kNewsDoorMaxTitleLines)));
        title->setTextColor(newsDoorTextColour());
    }
    if (auto subTitle = newsDoorLabel(cell, Prototypes::kSubTitleTag))
        subTitle->setAttributedText(newsDoorAttributed(item, "subTitle"));
    if (!open) return;

    // The buttons and texts below are filled whatever this says; it decides just their visibility.
    bool hide = !quickViewOn();
    long listIndex = indexPath.row - 1;
    std::string slug = newsDoorText(item, "slug");
    if (auto teaser = newsDoorLabel(cell, Prototypes::kQuickViewTag)) {
        teaser->setHidden(hide);
        teaser->setNumberOfLines(0);
        teaser->setAttributedText(newsDoorAttributed(item, "quickView"));
        teaser->setTextColor(newsDoorTextColour());
    }
    auto showText = [&](long tag, const char* key) {
        if (auto label = newsDoorLabel(cell, tag)) {
            label->setHidden(hide);
            label->setText(newsDoorText(item, key));
        }
    };
    // The button's placeholder field carries the slug that its tap handler is to open.
    auto depthButton = [&](const char* key) {
        if (auto button = newsDoorButton(cell, Prototypes::kInDepthTag)) {
            button->setHidden(hide);
            button->setPlaceholder(newsDoorText(item, key));
        }
    };
    auto full = newsDoorButton(cell, Prototypes::kFullItemTag);
    if (full) full->setHidden(hide);

    if (assetType == Cells::kVideoType) {
        newsDoorHide(cell, Prototypes::kMediaTag, hide);
        if (auto preview = cell.viewWithTag(Prototypes::kMediaTag)) {
            // Searched from the preview and not from the cell, since the small tag numbers are
            // meant for the inside of the preview.
            if (auto still = std::dynamic_pointer_cast<platform::UIImageView>(
                    preview->viewWithTag(Prototypes::kPreviewImageTag))) {
                still->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
                still->setClipsToBounds(true);
                still->setImageWithURL(newsDoorText(item, "imagePath"),
                                       platform::UIImage::imageNamed(kPlaceholderImage));
            }
            // The play button and the full-item button lead to the same video, so they get the
            // same data. One of them may be null when its view is not there.
            for (const auto& button : {newsDoorButton(*preview, Prototypes::kPlayButtonTag), full}) {
                if (!button) continue;
                button->setPlaceholder(slug);
                button->setVideoPID(newsDoorText(item, "videoPID"));
                button->setPermalink(newsDoorText(item, "permalink"));
                button->setItemTitle(newsDoorText(item, "titleText"));
            }
        }
        if (full) {
            full->setIndex(listIndex);
            full->setIs360(newsDoorText(item, "is360"));
        }
        if (newsDoorText(item, "videoDepth") == "YES") {
            showText(Prototypes::kMediaTitleTag, "videoDepthTitle");
            depthButton("videoDepthSlug");
        }
    } else if (assetType == Cells::kGalleryType) {
        if (auto strip =
                std::dynamic_pointer_cast<ZTRQuickReadCollectionView>(cell.viewWithTag(Prototypes::kMediaTag))) {
            strip->setHidden(hide);
            // The strip has no data of its own. This index tells the data source methods which
            // story's photos to serve, so it must be set before the reload.
            strip->setIndex(listIndex);
            auto self = shared<ZTRNewsViewController>();
            strip->setDataSource(self);
            strip->setDelegate(self);
            strip->reloadData();
        }
        if (newsDoorText(item, "photoDepth") == "YES") {
            showText(Prototypes::kMediaTitleTag, "photoDepthTitle");
            depthButton("photoDepthSlug");
        }
        if (full) {
            full->setPlaceholder(slug);
            full->setIndex(listIndex);
        }
    } else {
        bool video = newsDoorText(item, "articleVideo") == "YES";
        bool depth = newsDoorText(item, "articleDepth") == "YES";
        auto related = newsDoorButton(cell, Prototypes::kRelatedVideoTag);
        if (video) {
            showText(Prototypes::kMediaTitleTag, "articleVideoTitle");
            if (related) {
                related->setHidden(hide);
                if (!depth) related->setPlaceholder(newsDoorText(item, "articleVideoSlug"));
                related->setVideoPID(newsDoorText(item, "articleVideoPID"));
                related->setIs360(newsDoorText(item, "is360"));
            }
        }
        if (depth) {
            // An article can have both a related video and an in-depth story. The video's title
            // uses the media title label and this one the media label, so both fit.
            showText(Prototypes::kMediaTag, "articleDepthTitle");
            depthButton("articleDepthSlug");
        }
        if (full) {
            full->setPlaceholder(slug);
            full->setContentType(assetType);
        }
    }

    // The tap with quick view off ends here: the row was opened just to have its cell filled, and
    // now the full-item button is pressed in code. That is why the button's data has to be set
    // above this point.
    if (hide && rowTapped_ == "YES") {
        // Both marks are cleared before the handler runs, so a reload during or after it finds a
        // closed row and no tap and does not open the item again.
        rowTapped_ = "NO";
        rowIndex_.clear();
        if (full) {
            if (assetType == Cells::kVideoType)
                fullVideoPressed(full);
            else if (assetType == Cells::kGalleryType)
                fullPhotoPressed(full);
            else
                fullStoryPressed(full);
        }
    }
    for (long tag :
         {Prototypes::kBookmarkTag, Prototypes::kButtonRowTag, Prototypes::kShareTag, Prototypes::kBannerContainerTag})
        newsDoorHide(cell, tag, hide);

    // Set to "YES" when a row is opened and to "NO" after the request below, so refilling an open
    // row does not ask for another banner.
    if (loadAd_ != "YES") return;
    auto container = cell.viewWithTag(Prototypes::kBannerContainerTag);
    if (!container) return;
    if (!container->subviews().empty()) {
        auto first = container->subviews().front();
        // A reused cell can still hold the banner of an earlier row. Only an ad view with tag 0 in
        // front is removed; other content stays.
        if (std::dynamic_pointer_cast<platform::AdBannerView>(first) && first->tag() == 0) first->removeFromSuperview();
    }
    ZTRAdvertisements::sharedAd()->showBannerWithParam(
        container, shared<ZTRNewsViewController>(), adUnitPath_, ZTRAdvertisements::kBannerSizeName,
        newsDoorListingParam(Rows::bannerPositionText(latestNewsList_, indexPath.row),
                             newsDoorText(item, "permalink")));
    loadAd_ = "NO";
}

std::optional<double> ZTRNewsViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                     const IndexPath& indexPath) {
    // Opening a row changes its height through rowIndex_, so the row must be reloaded after a
    // change there, as toggleQuickView does.
    Cells::Door door(newsType(), conditionalPromo_ != nullptr, rowIndex_, quickViewOn(),
                     platform::UIScreen::mainScreen()->bounds().size.width);
    return Cells::heightForRow(latestNewsList_, indexPath.row, door);
}

void ZTRNewsViewController::willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell, const IndexPath&) {
    cell.setSeparatorInset({0, 0, 0, 0});
    cell.setLayoutMargins({0, 0, 0, 0});
}

void ZTRNewsViewController::didSelectRowAtIndexPath(platform::UITableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    switch (Rows::kindOfRow(latestNewsList_, indexPath.row)) {
    case Rows::RowKind::Hero:
    case Rows::RowKind::Banner:
        return;
    case Rows::RowKind::Promo:
        // A conditional promo takes precedence over the live stream for this row.
        if (conditionalPromo_)
            openConditionalPromo();
        else
            loadLivestreamVideo();
        return;
    case Rows::RowKind::Item:
        break;
    }
    // Tells the coming reload that it stems from a tap. quickView needs that to tell a tap from
    // mere scrolling when quick view is off.
    rowTapped_ = "YES";
    Value item = Rows::itemForRow(latestNewsList_, indexPath.row);
    std::string typeName = newsDoorText(item, Rows::kTypeNameKey);
    if (typeName == Rows::kConditionalTypeName) {
        openConditionalPromo();
        return;
    }
    if (typeName == Cells::kShowType) {
        // Show rows play their segment directly and do not open in place.
        playShowSegment(item);
        return;
    }
    toggleQuickView(indexPath, item);
}

// Flips the row in rowIndex_ and reloads it; the reload does the visible work. Opening also
// fetches the asset, though just for the tracking data that comes with it.
void ZTRNewsViewController::toggleQuickView(const IndexPath& indexPath, const Value& item) {
    long row = indexPath.row;
    if (isRowOpen(row)) {
        // Closing also cancels a banner request that has not been made yet.
        loadAd_ = "NO";
        rowIndex_.erase(std::remove(rowIndex_.begin(), rowIndex_.end(), row), rowIndex_.end());
    } else {
        loadAd_ = "YES";
        rowIndex_.push_back(row);
        std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
        // A copy for the callback, so the view is tracked with the door's context even if the door
        // has closed before the answer comes.
        Value doorContext = trackingContext_;
        getAssetWithContentType(item[Rows::kTypeNameKey], item["slug"],
                                [weak, doorContext](const Value&, const Value& itemContext, const platform::ErrorPtr&) {
                                    auto door = weak.lock();
                                    Value context = door ? door->trackingContext() : doorContext;
                                    // The article data is added to a mutable copy so that the
                                    // door's own context, used for later rows, stays free of this
                                    // story.
                                    context = NSDictionary_ZTRAdobeAnalyticsContext::appendArticleContextFromContext(
                                        context.mutableCopy(), itemContext);
                                    context = NSDictionary_ZTRAdobeAnalyticsContext::appendTopicContextFromContext(
                                        context, itemContext);
                                    platform::MarketingAnalyticsKit::shared()->trackAction(
                                        ZTRAnalyticsTrackingNames::trackStoryBriefView, context);
                                });
    }
    if (latestNewsTableView_)
        latestNewsTableView_->reloadRowsAtIndexPaths({indexPath}, platform::UITableViewRowAnimation::Automatic);
    // The rows below have moved, so the live promo is placed anew over the same time as the
    // toggle.
    updateLiveStreamPromoPosition(true, kNewsDoorToggleDuration);
}

// ---- Photo strip ---------------------------------------------------------------------------------

long ZTRNewsViewController::numberOfItemsInSection(platform::UICollectionView& collectionView, long) {
    // The index is checked against the current list because a refresh may have made it shorter
    // since the strip was filled. Such a strip shows no photos.
    auto* strip = dynamic_cast<ZTRQuickReadCollectionView*>(&collectionView);
    if (!strip || !latestNewsList_.isArray() || strip->index() < 0 ||
        static_cast<std::size_t>(strip->index()) >= latestNewsList_.count())
        return 0;
    Value photos = latestNewsList_.at(static_cast<std::size_t>(strip->index()))["photos"];
    return photos.isArray() ? static_cast<long>(photos.count()) : 0;
}

namespace {

// Gives the photo address or the ad marker at a position. An empty text stands for a view that is
// no strip, an index out of range or an entry that is not text.
std::string newsDoorStripEntry(const Value& list, const platform::UICollectionView& collectionView, long item) {
    const auto* strip = dynamic_cast<const ZTRQuickReadCollectionView*>(&collectionView);
    if (!strip || !list.isArray() || strip->index() < 0 || static_cast<std::size_t>(strip->index()) >= list.count())
        return "";
    Value photos = list.at(static_cast<std::size_t>(strip->index()))["photos"];
    if (!photos.isArray() || item < 0 || static_cast<std::size_t>(item) >= photos.count()) return "";
    Value entry = photos.at(static_cast<std::size_t>(item));
    const std::string* text = entry.asString();
    return text ? *text : "";
}

}  // namespace

std::shared_ptr<platform::UICollectionViewCell> ZTRNewsViewController::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(Prototypes::kStripCell, indexPath);
    if (cell) fillStripCell(*cell, newsDoorStripEntry(latestNewsList_, collectionView, indexPath.row));
    return cell;
}

void ZTRNewsViewController::fillStripCell(platform::UICollectionViewCell& cell, const std::string& entry) {
    auto imageView = std::dynamic_pointer_cast<platform::UIImageView>(cell.viewWithTag(Prototypes::kStripImageTag));
    if (!imageView) return;
    auto placeholder = platform::UIImage::imageNamed(kPlaceholderImage);
    // A cell can be reused while its last photo is still loading. Cancelling first keeps that
    // photo from landing in the new position.
    imageView->cancelImageDownload();
    imageView->setImage(placeholder);
    imageView->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    // A copy of the list, because removing a view changes the original while the loop walks it.
    // What goes are the overlays and ad cards of earlier fillings.
    auto subviews = imageView->subviews();
    for (const auto& sub : subviews) sub->removeFromSuperview();
    if (entry == kNewsDoorAdMarker) {
        // The ad gets a card of its own inside the picture view, so the removal above also clears
        // it when the cell is reused.
        auto card = std::make_shared<platform::UIView>(cell.bounds());
        ZTRAdvertisements::sharedAd()->showBannerWithParam(
            card, shared<ZTRNewsViewController>(), "/7319/appaw-ztrnews/photos",
            ZTRAdvertisements::kMediumRectangleSizeName, newsDoorListingParam("", ZTRSettings::shared()->host()));
        imageView->addSubview(card);
        return;
    }
    // The image view may be gone when the photo arrives, and a strong reference in its own
    // callback could keep it alive.
    std::weak_ptr<platform::UIImageView> weak = imageView;
    imageView->setImageWithURL(entry, placeholder, [weak](std::shared_ptr<platform::UIImage> image) {
        auto backdrop = weak.lock();
        if (!backdrop || !image) return;
        backdrop->setImage(image);
        // The picture view starts at the cell's origin, so its frame also fits as the frame of its
        // subviews. From back to front: photo, blur view, photo again.
        auto blur = std::make_shared<platform::UIView>(backdrop->frame());
        blur->setAccessibilityIdentifier("blur");
        backdrop->addSubview(blur);
        auto front = std::make_shared<platform::UIImageView>(backdrop->frame());
        front->setImage(image);
        platform::CGSize size = image->size();
        // A 640x480 photo fills the cell and is cropped. A 480x640 one is fitted whole with the
        // backdrop showing beside it, and a square one is fitted too.
        front->setContentMode(size.width > size.height ? platform::UIViewContentMode::ScaleAspectFill
                                                       : platform::UIViewContentMode::ScaleAspectFit);
        front->setClipsToBounds(true);
        backdrop->addSubview(front);
    });
}

std::optional<platform::CGSize> ZTRNewsViewController::sizeForItemAtIndexPath(platform::UICollectionView&,
                                                                              platform::UICollectionViewLayout&,
                                                                              const IndexPath&) {
    // Has to stay equal to the size of the cells that registerStripCell makes.
    return platform::CGSize{Prototypes::kStripItemWidth, Prototypes::kStripItemHeight};
}

std::optional<double> ZTRNewsViewController::minimumInteritemSpacingForSectionAtIndex(platform::UICollectionView&,
                                                                                      platform::UICollectionViewLayout&,
                                                                                      long) {
    return 10.0;
}

void ZTRNewsViewController::didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                                     const IndexPath& indexPath) {
    std::string entry = newsDoorStripEntry(latestNewsList_, collectionView, indexPath.row);
    // Past this test the strip's index is known to be valid, since a non-empty entry was found
    // with it. The at() below depends on that.
    if (entry.empty() || entry == kNewsDoorAdMarker) return;
    auto* strip = dynamic_cast<ZTRQuickReadCollectionView*>(&collectionView);
    if (!strip) return;
    Value item = latestNewsList_.at(static_cast<std::size_t>(strip->index()));
    auto url = platform::URL::parse(entry);
    // If the text does not parse as a URL, what follows its last slash is used. Without a slash
    // find_last_of gives npos, npos + 1 wraps to 0, and the whole text is the name.
    std::string fileName = url ? url->lastPathComponent() : entry.substr(entry.find_last_of('/') + 1);
    navigateToGallary(newsDoorText(item, "slug"), fileName, latestNewsList_, strip->index());
}

void ZTRNewsViewController::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                      platform::CGPoint& targetContentOffset) {
    auto* strip = dynamic_cast<ZTRQuickReadCollectionView*>(&scrollView);
    if (!strip) return;
    // Replaces the strip's free glide with a stop at the photo where it would have ended. Should
    // that point hold no photo, the planned x is kept.
    double x = targetContentOffset.x;
    if (auto item = strip->indexPathForItemAtPoint(targetContentOffset))
        if (auto attributes = strip->layoutAttributesForItemAtIndexPath(*item))
            x = attributes->frame.origin.x - kNewsDoorStripSnap;
    // The inner max keeps the upper limit from falling below 0, as std::clamp requires limits in
    // order.
    x = std::clamp(x, 0.0, std::max(0.0, strip->contentSize().width));
    // Making the current offset the target stops the glide at once. The animated move in the next
    // line then takes over, and the two do not pull against each other.
    targetContentOffset = strip->contentOffset();
    strip->setContentOffset({x, 0}, true);
}
