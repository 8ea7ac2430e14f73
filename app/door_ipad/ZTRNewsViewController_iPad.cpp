/*
 * Runs the iPad news list: it builds the view, loads a feed, styles the navigation bar, answers
 * rotation and routes taps to story screens. loadView creates the list and its layout, viewDidLoad
 * wires them and calls loadModel, and the manager's result comes back through answerLoad, which
 * fills doorDataSource_, hands it to the layout and reloads. That data source holds one cell list
 * per orientation, and currentCellList picks between them by the status bar at the moment of
 * asking, so a row number has meaning only for the orientation it came from. Callbacks hold the
 * door weakly, so a late answer, tap or timer neither keeps it alive nor touches a dead one.
 */
#include "door_ipad/ZTRNewsViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRNativeAdPool.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsDoorPrototypes_iPad.h"
#include "door_ipad/ZTRNewsViewController_iPad_Formats.h"
#include "links/ZTRDeepLink.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRScreenInputs.h"
#include "model_managers/ZTRConditionalPromo.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "model_managers/ZTRTallybookSubTopicManager_iPad.h"
#include "model_managers/ZTRTopicManager_iPad.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "promos/ZTRNPromoView.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::IndexPath;
using platform::UIInterfaceOrientation;
using platform::Value;
using Records = ZTRNewsDoorDataSource;

namespace {

// These names tie three places together: the registration, the tap handler that performs the segue
// and the comparison in prepareForSegue. An identifier that differs in one of them leaves the
// destination without its slug.
constexpr const char* kIpadDoorArticleSegue = "ArticleSegue";
constexpr const char* kIpadDoorMediapostSegue = "MediapostSegue";
constexpr const char* kIpadDoorMediaPostType = "content_media_post";
constexpr const char* kIpadDoorLiveButtonImage = "live-100x26";
constexpr double kIpadDoorLiveButtonWidth = 100;
constexpr double kIpadDoorLiveButtonHeight = 26;
// Pushed screens count their openers as the start page.
constexpr const char* kIpadDoorOriginDoorType = "latest";
constexpr const char* kIpadDoorOriginNewsType = "feature";

// Gives "" for a non-dictionary, a missing key and a value that is not a string, so a number 12
// reads as "" and not "12". Callers cannot tell a missing text from an empty one.
std::string ipadDoorText(const Value& item, const char* key) {
    if (!item.isDictionary()) return "";
    Value value = item[key];
    const std::string* text = value.asString();
    return text ? *text : "";
}

// Present, not null, and not of zero length or count.
bool ipadDoorHasValue(const Value& value) {
    if (value.isNone() || value.isNull()) return false;
    if (const std::string* text = value.asString()) return !text->empty();
    if (value.isArray() || value.isDictionary()) return value.count() > 0;
    // Numbers and booleans end up here, so 0 and false count as present.
    return true;
}

// Drawn in its own colours, not tinted by the bar.
std::shared_ptr<platform::UIImage> ipadDoorOriginalImage(const char* name) {
    auto image = platform::UIImage::imageNamed(name);
    return image ? image->imageWithRenderingMode(platform::UIImageRenderingMode::AlwaysOriginal) : nullptr;
}

UIInterfaceOrientation ipadDoorStatusBarOrientation() {
    return platform::UIApplication::sharedApplication()->statusBarOrientation();
}

}  // namespace

// Stands between the shared ad object and the door. The ad object is given this relay instead of
// the door, and an ad that arrives after the door is gone finds an empty lock and is dropped.
class ZTRNewsViewController_iPad::NativeAdRelay : public ZTRNativeAdDelegate {
public:
    explicit NativeAdRelay(std::weak_ptr<ZTRNewsViewController_iPad> door) : door_(std::move(door)) {}
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override {
        if (auto door = door_.lock()) door->nativeAdIsAvailable(item);
    }

private:
    std::weak_ptr<ZTRNewsViewController_iPad> door_;
};

ZTRNewsViewController_iPad::ZTRNewsViewController_iPad() = default;

ZTRNewsViewController_iPad::~ZTRNewsViewController_iPad() {
    // Only this door's own relay is taken away: a screen on top may have set its own.
    auto ads = ZTRAdvertisements::sharedAd();
    // The relay is null until viewDidLoad, so a door whose view was never loaded leaves the
    // delegate alone.
    if (nativeAdRelay_ && ads->nativeAdDelegate() == nativeAdRelay_) ads->setNativeAdDelegate(nullptr);
}

void ZTRNewsViewController_iPad::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRNewsViewController_iPad>());
    });
    // Both segues are pushes that differ only in their destination. didSelectItemAtIndexPath reads
    // that destination back from the definition for its log line.
    auto push = [](const char* destination) {
        return platform::UIStoryboard::SegueDefinition{destination, platform::UIStoryboardSegueKind::Push, true, 0, {}};
    };
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kIpadDoorArticleSegue,
                                          push("ArticleAsset_iPad"));
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kIpadDoorMediapostSegue,
                                          push("MediapostAsset_iPad"));
}

// For blocks that can outlive the call that made them. Each block locks the pointer first and does
// nothing when the door is gone.
std::weak_ptr<ZTRNewsViewController_iPad> ZTRNewsViewController_iPad::weakDoor() {
    return shared<ZTRNewsViewController_iPad>();
}

// ---- Screen ----------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::whiteColor());
    // The layout comes first because the collection view takes it in its constructor. The same
    // object gets its delegate side in setupView and its records in answerLoad.
    layout_ = std::make_shared<ZTRNewsLayout>();
    latestNewsCollectionView_ = std::make_shared<platform::UICollectionView>(bounds, layout_);
    latestNewsCollectionView_->setBackgroundColor(platform::UIColor::whiteColor());
    root->addSubview(latestNewsCollectionView_);
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::Gray);
    // No field keeps the spinner; spinner() finds it by this tag among the root's direct subviews,
    // so it has to stay a direct child. It is added after the list and therefore lies above it.
    spinner->setTag(kSpinnerTag);
    spinner->setCenter({bounds.midX(), bounds.midY()});
    root->addSubview(spinner);
    setView(root);
}

std::shared_ptr<platform::UIActivityIndicatorView> ZTRNewsViewController_iPad::spinner() const {
    // Asks for the view only if it is already loaded, so that looking for the spinner does not
    // itself trigger loading. Before that the answer is null, which callers check.
    auto root = viewIfLoaded();
    if (!root) return nullptr;
    for (const auto& subview : root->subviews())
        if (subview->tag() == kSpinnerTag)
            if (auto turning = std::dynamic_pointer_cast<platform::UIActivityIndicatorView>(subview)) return turning;
    return nullptr;
}

void ZTRNewsViewController_iPad::viewDidLoad() {
    ZTRDoorBaseViewController::viewDidLoad();
    setupView();
    // viewWillAppear compares against this value. Recording it here keeps the first appearance
    // from being taken for a rotation.
    lastOrientation_ = ipadDoorStatusBarOrientation();
    auto ads = ZTRAdvertisements::sharedAd();
    nativeAdRelay_ = std::make_shared<NativeAdRelay>(weakDoor());
    ads->setNativeAdDelegate(nativeAdRelay_);
    // Has to exist before loadModel, because setNewsDoorLayoutFormat returns without doing
    // anything when there is no data source.
    doorDataSource_ = std::make_shared<ZTRNewsDoorDataSource>();
    setupNavigationBar(lastOrientation_);
    setupAd();
    pullToRefresh();
    ads->showInterstitialAds();
    ads->ensureCapacity(doorType() == "latest" ? kLatestNativeAdSpace : kTopicNativeAdSpace);
    loadModel();
}

void ZTRNewsViewController_iPad::setupView() {
    auto self = shared<ZTRNewsViewController_iPad>();
    layout_->setDataSource(self);
    auto& collection = *latestNewsCollectionView_;
    // Cell prototypes are registered before the list gets its data source, so that they are known
    // by the time the first cell is asked for.
    ZTRNewsDoorPrototypes_iPad::registerWith(collection);
    collection.setDataSource(self);
    collection.setDelegate(self);
    // The list stays hidden behind the spinner until answerLoad has records to show.
    collection.setHidden(true);
    if (auto turning = spinner()) turning->startAnimating();
}

void ZTRNewsViewController_iPad::viewWillLayoutSubviews() {
    ZTRDoorBaseViewController::viewWillLayoutSubviews();
    // The list fills the root view in either orientation.
    auto root = viewIfLoaded();
    if (!root || !latestNewsCollectionView_) return;
    // The screen's bounds turn with the interface.
    auto screen = platform::UIScreen::mainScreen()->bounds();
    platform::CGRect frame = platform::CGRectMake(0, 0, screen.width(), screen.height());
    // Frames are written only when they differ, since changing a size during layout can ask for
    // another layout pass.
    if (root->frame().size != frame.size)
        root->setFrame(platform::CGRectMake(root->frame().origin.x, root->frame().origin.y, frame.width(),
                                            frame.height()));
    if (latestNewsCollectionView_->frame() != frame) latestNewsCollectionView_->setFrame(frame);
    // The centre follows the turned screen: at 768 by 1024 the spinner sits at 384, 512, and at
    // 1024 by 768 it moves to 512, 384.
    if (auto turning = spinner()) turning->setCenter({frame.midX(), frame.midY()});
}

unsigned ZTRNewsViewController_iPad::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskAll;
}

// viewDidLoad calls this once, so the door type must be set before the view loads for the ad unit
// to match it.
void ZTRNewsViewController_iPad::setupAd() { adUnit_ = ZTRAdsUtility::AdUnitByTopic(doorType()); }

void ZTRNewsViewController_iPad::pullToRefresh() {
    refreshControl_ = std::make_shared<platform::UIRefreshControl>();
    // The door owns the control and the control owns this action. A strong capture would close the
    // circle and neither would be released.
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    refreshControl_->addTarget(
        [weak](platform::UIControl&) {
            if (auto door = weak.lock()) door->refresh();
        },
        platform::UIControlEventValueChanged, "refresh");
    latestNewsCollectionView_->addSubview(refreshControl_);
}

void ZTRNewsViewController_iPad::viewWillAppear(bool animated) {
    ZTRDoorBaseViewController::viewWillAppear(animated);
    UIInterfaceOrientation now = ipadDoorStatusBarOrientation();
    // A rotation schedules its own reload after a delay, so the immediate reload further down is
    // not needed on this path.
    if (now != lastOrientation_) {
        // Turned while another screen was on top.
        rotateToInterfaceOrientation(now);
        return;
    }
    if (!nativeAdRelay_) nativeAdRelay_ = std::make_shared<NativeAdRelay>(weakDoor());
    // The ad object is shared by the screens and has one delegate at a time, so the door takes the
    // place back when it returns from under another screen.
    ZTRAdvertisements::sharedAd()->setNativeAdDelegate(nativeAdRelay_);
    if (latestNewsCollectionView_) latestNewsCollectionView_->reloadData();
}

void ZTRNewsViewController_iPad::viewWillDisappear(bool animated) {
    ZTRDoorBaseViewController::viewWillDisappear(animated);
    // Only the weak reference is dropped here; the cell still belongs to the list. The reload on
    // the next appearance asks for the cells again.
    livestreamPromoCell_.reset();
    removeLiveStreamPromo();
}

bool ZTRNewsViewController_iPad::isLandscapeOrientation() const {
    return platform::UIInterfaceOrientationIsLandscape(ipadDoorStatusBarOrientation());
}

// Returns a reference, so the empty list used before viewDidLoad is static and outlives the call.
// The choice is made anew on each call, and two calls around a rotation can return different
// lists.
const Value& ZTRNewsViewController_iPad::currentCellList() const {
    static const Value none = Value::array();
    if (!doorDataSource_) return none;
    return isLandscapeOrientation() ? doorDataSource_->landscapeCellList() : doorDataSource_->portraitCellList();
}

Value ZTRNewsViewController_iPad::recordAt(long item) const {
    const Value& list = currentCellList();
    // A row number can be older than the list, for instance after a reload or a turn, so it is
    // checked against the current count. With 5 records, items 0 to 4 give a record while 5 and -1
    // give none.
    if (!list.isArray() || item < 0 || static_cast<std::size_t>(item) >= list.count()) return {};
    return list.at(static_cast<std::size_t>(item));
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::loadModel() {
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    auto block = [weak](const Value& result, const platform::ErrorPtr& error) {
        if (auto door = weak.lock()) door->answerLoad(result, error);
    };
    ZTRModelManager::Type type = doorType();
    if (newsType() == "feature")
        ZTRFeatureManager_iPad::loadModel(type, block);
    else if (newsType() == "topic")
        ZTRTopicManager_iPad::loadModel(type, block);
    else if (newsType() == "TallybookSubTopic_iPad")
        ZTRTallybookSubTopicManager_iPad::loadModel(type, block);
    else
        ZTR_LOG(TRACE, "No such news type - %@", newsType());
}

void ZTRNewsViewController_iPad::answerLoad(const Value& result, const platform::ErrorPtr& error) {
    // An empty answer without an error is treated like a failure. Nothing below runs, so the
    // lists, the promo and the layout keep their earlier state.
    if (error || result.isNone()) {
        // A failed door keeps what it shows, without an alert.
        if (auto turning = spinner()) turning->stopAnimating();
        // Forced, because without it a portrait bar is restyled only when scrolling has crossed
        // the top limit.
        updateNavigationBar(true);
        return;
    }
    checkForFirstTimeAppLaunch();
    nativeAdSpaceName_ = newsType() == "feature" ? kLatestNativeAdSpace : kTopicNativeAdSpace;
    auto analytics = platform::MarketingAnalyticsKit::shared();
    if (newsType() == "feature") {
        auto manager = ZTRFeatureManager_iPad::sharedManager();
        // The promo has to be stored before setNewsDoorLayoutFormat is called, since its presence
        // is one of the inputs for the cell lists.
        conditionalPromo_ = manager->conditionalPromo();
        analytics->trackState(ZTRAnalyticsTrackingNames::latestDoor, manager->trackingContext());
    } else if (newsType() == "topic") {
        auto manager = ZTRTopicManager_iPad::sharedManager();
        conditionalPromo_ = manager->conditionalPromo();
        analytics->trackState(ZTRAnalyticsTrackingNames::topicDoor, manager->trackingContext());
    } else {
        analytics->trackState(ZTRAnalyticsTrackingNames::topicDoor,
                              ZTRTallybookSubTopicManager_iPad::sharedManager()->trackingContext());
    }
    // The order matters from here: the lists are rebuilt first, the layout then gets the data
    // source, and the reload comes last so that the cells and their positions come from the same
    // records.
    setNewsDoorLayoutFormat(result);
    layout_->setNewsDoorDataSource(doorDataSource_);
    latestNewsCollectionView_->setHidden(false);
    if (auto turning = spinner()) turning->stopAnimating();
    latestNewsCollectionView_->reloadData();
    getNativeAdsIfNeeded();
}

void ZTRNewsViewController_iPad::setNewsDoorLayoutFormat(const Value& result) {
    if (!doorDataSource_) return;
    // Only whether a promo exists is passed on. The promo object itself stays in
    // conditionalPromo_, where openConditionalPromo picks it up when its row is tapped.
    ZTRNewsViewController_iPad_Formats::setNewsDoorLayoutFormat(*doorDataSource_, result, newsType(), doorType(),
                                                                conditionalPromo_ != nullptr);
}

void ZTRNewsViewController_iPad::refresh() {
    loadModel();
    // The pull indicator is ended once the load has been requested, without waiting for the
    // answer. New content appears later through answerLoad.
    if (refreshControl_) refreshControl_->endRefreshing();
}

void ZTRNewsViewController_iPad::presentRequestError(const platform::ErrorPtr& error) {
    // A null error still gives an alert, with the title and an empty message.
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        kRequestErrorTitle, error ? error->localizedDescription() : std::string(),
        platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// ---- Navigation bar ----------------------------------------------------------------------------

void ZTRNewsViewController_iPad::setupNavigationBar(UIInterfaceOrientation orientation) {
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    if (bar) bar->setBarStyle(platform::UIBarStyle::Default);
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    sidebarMenuButton_ = platform::UIBarButtonItem::withTitle(
        "Menu", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            auto door = weak.lock();
            if (!door) return;
            // The reveal controller is looked up at the moment of the tap, so the door does not
            // need to be inside one when the button is made.
            if (auto reveal = platform::RevealViewController::revealViewController(door.get())) reveal->revealToggle();
        },
        "revealToggle:");
    auto item = navigationItem();
    item->setLeftBarButtonItem(sidebarMenuButton_);
    // The back item belongs to the screen pushed on top of this one, which therefore shows a back
    // arrow without text.
    item->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    // An empty label as title view takes the place of the title text.
    item->setTitleView(std::make_shared<platform::UILabel>());
    bool landscape = platform::UIInterfaceOrientationIsLandscape(orientation);
    // In landscape the list's insets are adjusted so that it starts below the bar. In portrait
    // they are not, and the content also extends under an opaque bar, so the top of the feed stays
    // at the screen's edge when the bar changes between translucent and opaque.
    setAutomaticallyAdjustsScrollViewInsets(landscape);
    setExtendedLayoutIncludesOpaqueBars(!landscape);
    setupLivestreamPromo();
}

// The "latest" door clears its right side and has no live button; other doors get one that loads
// the live stream.
void ZTRNewsViewController_iPad::setupLivestreamPromo() {
    auto item = navigationItem();
    if (doorType() == "latest") {
        item->setRightBarButtonItems({});
        return;
    }
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    // A custom button starts with no size, so its frame is set before it becomes the bar item's
    // view.
    button->setFrame(platform::CGRectMake(0, 0, kIpadDoorLiveButtonWidth, kIpadDoorLiveButtonHeight));
    button->setImage(platform::UIImage::imageNamed(kIpadDoorLiveButtonImage));
    button->setImageEdgeInsets(platform::UIEdgeInsetsZero);
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    button->addTarget(
        [weak](platform::UIControl&) {
            if (auto door = weak.lock()) door->loadLivestreamModel();
        },
        platform::UIControlEventTouchUpInside, "loadLivestreamModel");
    item->setRightBarButtonItem(platform::UIBarButtonItem::withCustomView(button));
}

bool ZTRNewsViewController_iPad::barIsTranslucent() const {
    auto navigation = navigationController();
    return navigation && navigation->navigationBar() && navigation->navigationBar()->isTranslucent();
}

// Has two looks: an opaque light bar with a black menu icon, and a translucent one with a white
// icon. Portrait takes the second only near the top of the list. This can be called on every
// scroll step, so portrait does the styling only when the look changes or force is set.
void ZTRNewsViewController_iPad::updateNavigationBar(bool force) {
    ZTRDoorBaseViewController::updateNavigationBar(force);
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    auto darkOnLight = [&] {
        if (sidebarMenuButton_)
            sidebarMenuButton_->setImage(ipadDoorOriginalImage("hamburger-black-60x80-"));
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, newsType(), doorType(), bar);
        if (bar) bar->setTintColor(platform::UIColor::whiteColor());
    };
    // Landscape has a single look, applied on each call whatever the offset or force. The top area
    // flag is left as it was.
    if (isLandscapeOrientation()) {
        darkOnLight();
        return;
    }
    double y = latestNewsCollectionView_ ? latestNewsCollectionView_->contentOffset().y : 0;
    // The limit of 486 itself still counts as top. Going from 480 to 487 flips the flag and
    // restyles the bar; going on from 487 to 600 changes nothing, so the method returns unless
    // forced.
    bool top = y <= kTopAreaLimit;
    bool changed = top != scrollOffsetYIsTopArea_;
    scrollOffsetYIsTopArea_ = top;
    if (!changed && !force) return;
    if (!top) {
        darkOnLight();
        return;
    }
    if (sidebarMenuButton_)
        sidebarMenuButton_->setImage(ipadDoorOriginalImage("hamburger-white-60x80-"));
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    ZTRNavigationBarUtility::barColor(2, newsType(), doorType(), bar);
}

// ---- Rotation ----------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                  double duration) {
    ZTRDoorBaseViewController::willRotateToInterfaceOrientation(orientation, duration);
    rotateToInterfaceOrientation(orientation);
}

// Reached from the system's rotation call and from viewWillAppear when the turn happened under
// another screen. State tied to the old orientation is dropped at once, while the bar's look and
// the list follow after the delay.
void ZTRNewsViewController_iPad::rotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    lastOrientation_ = orientation;
    scrollOffsetYIsTopArea_ = false;
    heroImagePath_.clear();
    livestreamPromoCell_.reset();
    removeLiveStreamPromo();
    setupNavigationBar(orientation);
    std::weak_ptr<ZTRNewsViewController_iPad> weak = weakDoor();
    // The rotation call comes before the turn, while currentCellList and updateNavigationBar read
    // the status bar's orientation. Reloading at once could still pick the old orientation's list.
    // Two quick turns queue two reloads, and each uses the orientation found when it runs.
    platform::DispatchQueue::main()->after(kRotationReloadDelay, [weak] {
        auto door = weak.lock();
        if (!door) return;
        door->updateNavigationBar(true);
        if (door->latestNewsCollectionView_) door->latestNewsCollectionView_->reloadData();
    });
}

// ---- Routing -----------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&, const IndexPath& indexPath) {
    Value record = recordAt(indexPath.row);
    if (!record.isDictionary()) return;
    std::string cellId = ipadDoorText(record, Records::kCellIdKey);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Promo rows are handled before any story data is read.
    if (cellId.rfind(Records::kConditionalPromoCellPrefix, 0) == 0) {
        openConditionalPromo();
        return;
    }
    Value story = record[Records::kNewsDataKey];
    // Slug and label go into fields because prepareForSegue runs inside performSegueWithIdentifier
    // and is not given the story. They have to be set before the segue is performed.
    selectedSlug_ = ipadDoorText(story, "slug");
    selectedLabel_ = ipadDoorText(story, "label");
    if (ipadDoorText(story, "typeName") == kIpadDoorMediaPostType) {
        auto board = storyboard();
        // The segue is looked up before it is used, so a storyboard without it leads to a log line
        // and not to an exception.
        auto definition = board ? board->segueDefinition(storyboardIdentifier(), kIpadDoorMediapostSegue) : std::nullopt;
        if (!definition) {
            ZTR_LOG(INFO, "Segue %@ is not available", kIpadDoorMediapostSegue);
            return;
        }
        try {
            performSegueWithIdentifier(kIpadDoorMediapostSegue, Value());
        } catch (const platform::Exception&) {
            // The story screens register themselves; until they do, the tap changes nothing.
            ZTR_LOG(INFO, "Screen %@/%@ is not available", board->name(), definition->destination);
        }
        return;
    }
    // Other story types do not use a segue; showAssetView finds and pushes or presents their
    // screens.
    showAssetView(story);
}

void ZTRNewsViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value&) {
    bool article = segue.identifier() == kIpadDoorArticleSegue;
    // Segues other than the door's own two pass through untouched.
    if (!article && segue.identifier() != kIpadDoorMediapostSegue) return;
    auto destination = segue.destinationViewController();
    bool translucent = barIsTranslucent();
    // The two interfaces are independent. A destination may take the link inputs, the story
    // inputs, both or neither, and each cast that fails simply skips its block.
    if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(destination)) {
        link->setSlug(selectedSlug_);
        link->setDoorType(doorType());
    }
    if (auto inputs = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(destination)) {
        if (article) inputs->setLabel(selectedLabel_);
        inputs->setOriginDoorType(kIpadDoorOriginDoorType);
        inputs->setOriginNewsType(kIpadDoorOriginNewsType);
        inputs->setOriginBarTranslucent(translucent);
        if (!article) inputs->setOriginBarColor(isLandscapeOrientation() ? 1 : 2);
    }
    // Set only when the bar is translucent; otherwise the screen keeps its own default.
    if (translucent)
        if (auto inputs = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(destination)) inputs->setBarTranslucent(true);
}

// Accepts null, so callers can pass a look-up result straight on. Without a screen or a navigation
// controller nothing is pushed and the result is false.
bool ZTRNewsViewController_iPad::pushScreen(const std::shared_ptr<platform::UIViewController>& screen) {
    auto navigation = navigationController();
    if (!screen || !navigation) return false;
    navigation->pushViewController(screen, true);
    return true;
}

// Routes a story by its type, for the door's own taps and for the small cells. The result is true
// on every path, even when no screen opened, so it cannot be used to tell whether one did.
bool ZTRNewsViewController_iPad::showAssetView(const Value& story) {
    if (!story.isDictionary()) return true;
    // content_type is consulted only when typeName is missing altogether. A typeName that is
    // present but not a string gives "" and ends in the unknown type branch.
    std::string type = story["typeName"].isNone() ? ipadDoorText(story, "content_type") : ipadDoorText(story, "typeName");
    std::string slug = ipadDoorText(story, "slug");
    bool translucent = barIsTranslucent();
    if (type == "content_article") {
        ZTR_LOG(TRACE, "door type: %@, news type: %@", doorType(), newsType());
        auto screen = ZTRScreenLookup::screen("ZTRNews_iPad", "ArticleAsset_iPad");
        if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
            link->setSlug(slug);
            link->setDoorType(doorType());
        }
        if (auto inputs = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(screen)) {
            inputs->setLabel(ipadDoorText(story, "label"));
            // The article is told this door's real types as its origin, while the gallery below is
            // given the fixed start page values.
            inputs->setOriginDoorType(doorType());
            inputs->setOriginNewsType(newsType());
            inputs->setOriginBarTranslucent(translucent);
        }
        pushScreen(screen);
    } else if (type == "content_video") {
        std::string pid;
        // videoPID wins when it holds something, and mpxPublicId is the fall-back: with "" and
        // "abc" the player gets "abc". A story with neither opens nothing.
        if (ipadDoorHasValue(story["videoPID"]))
            pid = story["videoPID"].stringValue();
        else if (ipadDoorHasValue(story["mpxPublicId"]))
            pid = story["mpxPublicId"].stringValue();
        if (pid.empty()) return true;
        ZTR_LOG(TRACE, "videoPlayer PID is =============%@", pid);
        ZTRPlayerInputs inputs;
        inputs.PID = pid;
        inputs.permalink = ipadDoorText(story, "permalink");
        inputs.vTitle = ipadDoorText(story, "title");
        inputs.doorType = "latest_door";
        inputs.slug = slug;
        inputs.is360 = story["is360"];
        inputs.contentType = story["typeName"];
        inputs.topic = story["topic"];
        // The player is presented over the door and not pushed, so it needs no navigation
        // controller. When no player could be made, nothing is shown.
        if (auto player = inputs.makePlayer()) presentViewController(player, true);
    } else if (type == "content_gallery") {
        auto screen = ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad");
        if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) link->setSlug(slug);
        if (auto inputs = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(screen)) {
            inputs->setOriginDoorType(kIpadDoorOriginDoorType);
            inputs->setOriginNewsType(kIpadDoorOriginNewsType);
            inputs->setOriginBarTranslucent(translucent);
            inputs->setOriginBarColor(isLandscapeOrientation() ? 1 : 2);
        }
        pushScreen(screen);
    } else if (type == kIpadDoorMediaPostType) {
        // A tapped media post row goes through its segue instead, so this branch serves the other
        // callers of showAssetView, such as the small cells.
        auto screen = ZTRScreenLookup::screen("ZTRNews_iPad", "MediapostAsset_iPad");
        if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
            link->setSlug(slug);
            link->setDoorType(doorType());
        }
        pushScreen(screen);
    } else {
        ZTR_LOG(TRACE, "unknown content type - %@", type);
    }
    return true;
}

bool ZTRNewsViewController_iPad::showCollectionView(const std::string& slug) {
    auto screen = ZTRScreenLookup::screen("ZTRDeepStory_iPad", "DeepStory_iPad");
    // If the look-up finds no screen, the cast gives null and pushScreen declines, so the tap has
    // no effect though the result is still true.
    if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
        link->setSlug(slug);
        link->setShouldHideImageInBackButton(true);
    }
    pushScreen(screen);
    return true;
}

bool ZTRNewsViewController_iPad::changeSatusDPSTView(bool open, ZTRNewsSmallCell& cell) {
    if (!latestNewsCollectionView_) return true;
    // The row is looked up from the cell at the time of the call because cells are reused for
    // different rows. A cell that is no longer in the list has no index path, and the call ends
    // there.
    auto indexPath = latestNewsCollectionView_->indexPathForCell(cell);
    if (!indexPath) return true;
    Value story = recordAt(indexPath->row)[Records::kNewsDataKey];
    if (story.isDictionary()) story.set("isOpenDPSTView", open);
    return true;
}

// Uses the promo stored by the last feature or topic answer. Without a promo or a target address
// nothing happens, and an address that yields no link is dropped as well.
void ZTRNewsViewController_iPad::openConditionalPromo() {
    if (!conditionalPromo_ || !conditionalPromo_->targetUrl()) return;
    platform::HTTPRequest request(conditionalPromo_->targetUrl()->absoluteString());
    // The link decides where the reader goes, as for a tapped link in a page.
    if (auto link = ZTRDeepLink::parseWithRequest(request, 0)) link->follow();
}
