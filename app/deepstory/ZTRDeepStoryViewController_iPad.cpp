/*
 * Runs the tablet deep story as a collection view over a blurred backdrop. Loading copies the
 * manager's collection, readCollection splits it into a section list in the fixed order title,
 * latest, load-more and highlights, and a reload makes the data source callbacks draw from that
 * list. An ad is slipped in among the highlights, so item positions and story indices differ there
 * and are converted by one shared rule. Item counts and the ad's place depend on orientation,
 * which is why rotation reloads the data. Taps either open a story's screen or request the next
 * page, guarded by a loading flag.
 */
#include "deepstory/ZTRDeepStoryViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRScreenInputs.h"
#include "deepstory/ZTRDeepStoryScreens.h"
#include "links/ZTRSharing.h"
#include "links/ZTRPlayerInputs.h"
#include "model_managers/ZTRDeepStoryManager_iPad.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// The left and right margin of the sections below the title. It leaves 768 - 2 * 56 = 656 points
// for items in portrait and 1024 - 112 = 912 in landscape, and the item sizes are chosen to fit
// those widths.
constexpr double kPadDeepStorySideInset = 56;

std::shared_ptr<platform::UILabel> padDeepStoryLabel(long tag, platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTag(tag);
    label->setTextColor(platform::UIColor::whiteColor());
    return label;
}

// The call to action and icon of a highlight card, by its type.
struct PadDeepStoryCard {
    const char* typeName;
    const char* action;  // nullptr: the photo count
    const char* icon;
};
// The media post type occurs in two spellings, so both are listed with the same action and icon. A
// type added here also needs a branch in showAssetView, or its card is drawn but a tap only logs
// it.
constexpr PadDeepStoryCard kPadDeepStoryCards[] = {
    {"content_article", "Read Story", "enterprise-text-70x70"},
    {"content_video", "Play Video", "enterprise-video-70x70"},
    {"content_gallery", nullptr, "enterprise-photo-70x70"},
    {"content_media_post", "Read Story", "enterprise-text-70x70"},
    {"content_mediapost", "Read Story", "enterprise-text-70x70"},
};

}  // namespace

ZTRDeepStoryCollectionHeaderView::ZTRDeepStoryCollectionHeaderView(platform::CGRect frame)
    : platform::UICollectionReusableView(frame) {}

std::shared_ptr<ZTRDeepStoryCollectionHeaderView> ZTRDeepStoryCollectionHeaderView::make() {
    auto header = std::make_shared<ZTRDeepStoryCollectionHeaderView>();
    // Tag 0 will do because the label is reached through sectionTitle_, not looked up by tag. Its
    // bottom edge, 30 + 40 = 70, stays inside the 80-point section header.
    auto label = padDeepStoryLabel(0, platform::CGRectMake(kPadDeepStorySideInset, 30, 400, 40));
    header->addSubview(label);
    header->sectionTitle_ = label;
    return header;
}

// ---- Layout rules ----------------------------------------------------------------------------

long ZTRDeepStoryViewController_iPad::latestCellCount(long count, bool landscape) {
    // Landscape fits four 200-point items in a row (4 * 200 + 3 * 28 = 884 of 912), so the
    // remainder is dropped to avoid a ragged last row: 10 stories show as 8, and 3 show as none.
    // Portrait shows them all.
    return landscape ? count - count % 4 : count;
}

long ZTRDeepStoryViewController_iPad::highlightsCellCount(long count, bool landscape) {
    // The ad closes the first row of cards: position 2 with three cards across in landscape,
    // position 1 with two across in portrait. It is added only when a story would follow it, so in
    // landscape 2 stories stay 2 items while 5 become 6.
    long adPosition = landscape ? 2 : 1;
    return count > adPosition ? count + 1 : count;
}

std::optional<long> ZTRDeepStoryViewController_iPad::highlightIndex(long position, long count, bool landscape) {
    long adPosition = landscape ? 2 : 1;
    // Maps an item position back to a story, the inverse of highlightsCellCount. With 5 stories in
    // landscape, positions 0 and 1 are stories 0 and 1, position 2 is the ad (nullopt), and
    // positions 3 to 5 are stories 2 to 4. When there are too few stories for an ad, positions and
    // indices are equal. Both functions must use the same ad position, or taps would open the
    // wrong story.
    if (count <= adPosition || position < adPosition) return position;
    if (position == adPosition) return std::nullopt;
    return position - 1;
}

// ---- Screen ----------------------------------------------------------------------------------

ZTRDeepStoryViewController_iPad::ZTRDeepStoryViewController_iPad()
    : backdrop_(std::make_shared<ZTRDeepStoryBackdrop>(ZTRDeepStoryBackdrop::Form::Pad)) {}

ZTRDeepStoryViewController_iPad::~ZTRDeepStoryViewController_iPad() = default;

void ZTRDeepStoryViewController_iPad::registerInStoryboards() {
    // Each lookup of this storyboard pair builds a new controller, so no state carries over from
    // one collection to the next. Registration has to happen before the first lookup.
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(
            std::make_shared<ZTRDeepStoryViewController_iPad>());
    });
}

bool ZTRDeepStoryViewController_iPad::isLandscapeOrientation() const {
    // Counts, sizes, the ad position and ad targeting all ask this one method, so they agree with
    // each other within a layout pass.
    return platform::UIInterfaceOrientationIsLandscape(
        platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRDeepStoryViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    auto collectionView = std::make_shared<platform::UICollectionView>(bounds, layout);
    collectionView->setAutoresizingMask(ZTRDeepStoryBackdrop::kFlexibleWidth | (1u << 4));
    root->addSubview(collectionView);
    root->layer()->addSublayer(collectionView->layer());
    // The factories are stored in the collection view, which the controller keeps alive. A strong
    // capture would close an ownership cycle and the screen would never be freed.
    std::weak_ptr<ZTRDeepStoryViewController_iPad> weak = shared<ZTRDeepStoryViewController_iPad>();
    for (const char* identifier : {kTitleCell, kLatestCell, kLoadMoreCell, kHighlightsCell, kAdCell}) {
        std::string name = identifier;
        collectionView->registerCellFactory(name, [weak, name]() -> std::shared_ptr<platform::UICollectionViewCell> {
            auto self = weak.lock();
            return self ? self->makeCell(name) : nullptr;
        });
    }
    // The header factory captures nothing because a header is built without any data from the
    // controller.
    collectionView->registerSupplementaryFactory(platform::UICollectionElementKindSectionHeader, kHeaderView, [] {
        return std::static_pointer_cast<platform::UICollectionReusableView>(ZTRDeepStoryCollectionHeaderView::make());
    });
    auto self = shared<ZTRDeepStoryViewController_iPad>();
    collectionView->setDataSource(self);
    collectionView->setDelegate(self);
    deepStoryCollectionView_ = collectionView;
    // Added after the collection view, so the spinner lies above it. It hides itself when stopped,
    // so ending a load needs just one call.
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    setView(root);
}

std::shared_ptr<platform::UICollectionViewCell> ZTRDeepStoryViewController_iPad::makeCell(
    const std::string& identifier) {
    // Builds the empty views of a cell once per cell object; cellForItemAtIndexPath finds them by
    // tag and fills them each time the cell is used. Nothing story-specific belongs here, because
    // a cell serves many stories in turn.
    auto cell = std::make_shared<platform::UICollectionViewCell>();
    auto content = cell->contentView();
    if (identifier == kTitleCell) {
        content->addSubview(padDeepStoryLabel(kTitleLabelTag, platform::CGRectMake(56, 150, 656, 120)));
        // The left edge of 224 centres the 320-point banner in the 768-point portrait width: (768
        // - 320) / 2.
        auto banner = std::make_shared<platform::UIView>(platform::CGRectMake(224, 300, 320, 50));
        banner->setTag(kTitleBannerTag);
        content->addSubview(banner);
    } else if (identifier == kLatestCell) {
        content->addSubview(padDeepStoryLabel(kLatestTitleTag, platform::CGRectMake(0, 0, 200, 56)));
        content->addSubview(padDeepStoryLabel(kLatestDateTag, platform::CGRectMake(0, 60, 200, 16)));
    } else if (identifier == kLoadMoreCell) {
        auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(0, 5, 200, 40));
        button->setTag(kLoadMoreViewTag);
        button->setTitle("Load More");
        // Weak for the same reason as in loadView: the button ends up inside a view tree the
        // controller owns.
        std::weak_ptr<ZTRDeepStoryViewController_iPad> weak = shared<ZTRDeepStoryViewController_iPad>();
        button->addTarget(
            [weak](platform::UIControl&) {
                if (auto self = weak.lock()) self->loadMorePressed();
            },
            platform::UIControlEventTouchUpInside, "loadMorePressed:");
        content->addSubview(button);
    } else if (identifier == kHighlightsCell) {
        auto image = std::make_shared<platform::UIImageView>();
        image->setFrame(platform::CGRectMake(0, 0, 285, 190));
        image->setTag(kCardImageTag);
        content->addSubview(image);
        content->addSubview(padDeepStoryLabel(kCardTitleTag, platform::CGRectMake(10, 200, 265, 60)));
        content->addSubview(padDeepStoryLabel(kCardActionTag, platform::CGRectMake(60, 270, 215, 30)));
        auto icon = std::make_shared<ZTRButton>(platform::CGRectMake(10, 265, 40, 40));
        icon->setTag(kCardIconTag);
        content->addSubview(icon);
    } else if (identifier == kAdCell) {
        // The top offset of 32 centres the 250-point ad in the 314-point card height: (314 - 250)
        // / 2.
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 32, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

void ZTRDeepStoryViewController_iPad::viewDidLoad() {
    ZTRBaseViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
    setupView();
}

void ZTRDeepStoryViewController_iPad::viewWillAppear(bool animated) {
    ZTRBaseViewController::viewWillAppear(animated);
    // On the first push, setupView has already styled the bar. This branch serves a return from a
    // pushed screen, which shares the same navigation bar and may have restyled it.
    if (!isMovingToParentViewController()) setupNavigationBar();
}

// Starts the spinner that firstPageArrived stops on both success and failure. Turning off the
// automatic insets lets the title section begin at the very top, beneath the translucent bar.
void ZTRDeepStoryViewController_iPad::setupView() {
    if (activityIndicator_) activityIndicator_->startAnimating();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupCollectionView();
    createBackgroundView();
    createShadowLayers();
    setupNavigationBar();
}

void ZTRDeepStoryViewController_iPad::setupCollectionView() {
    auto collectionView = deepStoryCollectionView_;
    if (!collectionView) return;
    // Replaces the plain layout from loadView with one carrying this screen's spacing. The
    // 28-point gap is part of the row sums, so widening it makes portrait rows wrap one item
    // earlier.
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->scrollDirection = platform::UICollectionViewScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 28;
    layout->minimumLineSpacing = 10;
    // A fallback height: the flow layout uses the delegate's header size where one is given, and
    // referenceSizeForHeaderInSection answers for every section.
    layout->headerReferenceSize = {0, 95};
    collectionView->setCollectionViewLayout(layout);
    collectionView->setPagingEnabled(false);
    // The collection view covers the whole screen, so an opaque background would hide the backdrop
    // behind it.
    collectionView->setBackgroundColor(platform::UIColor::clearColor());
}

void ZTRDeepStoryViewController_iPad::setupNavigationBar() {
    auto navigation = navigationController();
    // Without a navigation controller there is no bar to style, but the navigation item is still
    // prepared, since it belongs to this screen.
    if (navigation) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(platform::UIColor::whiteColor());
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        ZTRNavigationBarUtility::barColor(2, "feature", "indepth", bar);
    }
    // Screens pushed from here show a back arrow without text.
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    if (navigation) {
        auto bar = navigation->navigationBar();
        if (shouldHideImageInBackButton_) ZTRNavigationBarUtility::barImage(nullptr, bar);
        bar->setBarStyle(platform::UIBarStyle::Black);
    }
    setupNavBarItems();
}

void ZTRDeepStoryViewController_iPad::setupNavBarItems() {
    auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(0, 0, 44, 44));
    button->setImage(platform::UIImage::imageNamed(kShareImageName));
    std::weak_ptr<ZTRDeepStoryViewController_iPad> weak = shared<ZTRDeepStoryViewController_iPad>();
    button->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    // The item is kept in a member because shareAction anchors the share popover to it. Each call
    // builds a new button and replaces the member and the bar's item together, so the anchor is
    // the button on screen.
    shareBarBtnItem_ = platform::UIBarButtonItem::withCustomView(button);
    navigationItem()->setRightBarButtonItems({shareBarBtnItem_});
}

void ZTRDeepStoryViewController_iPad::createBackgroundView() {
    backdrop_->createBackgroundView(view(), deepStoryCollectionView_);
}

void ZTRDeepStoryViewController_iPad::createShadowLayers() {
    backdrop_->createShadowLayers(view(), deepStoryCollectionView_, 0);
}

void ZTRDeepStoryViewController_iPad::createBackgroundImageView() {
    // Reads the promo picture from the title entry, so readCollection must have run first. Without
    // an entry an empty Value is passed on.
    backdrop_->createBackgroundImageView(info().isDictionary() ? info()["promoImage_L"] : Value(), shared_from_this());
}

// ---- Loading ---------------------------------------------------------------------------------

const Value& ZTRDeepStoryViewController_iPad::info() const {
    // A static empty value lets the method return a reference even when there is nothing to show.
    // A reference to a real entry points into collectionInfo_ and must not be held across
    // readCollection, which replaces that list.
    static const Value none;
    if (!collectionInfo_.isArray() || collectionInfo_.count() == 0) return none;
    return collectionInfo_.arrayRef().front();
}

// Rebuilds the section list from scratch, so calling it after each page does not pile up sections.
// Positions carry meaning for the other callbacks: 0 is the title, 1 the latest stories, 2
// load-more, 3 the highlights.
void ZTRDeepStoryViewController_iPad::readCollection() {
    const Value& source = collection_;
    collectionInfo_ = source.isDictionary() ? source["info"] : Value();
    collectionLatest_ = source.isDictionary() ? source["latest"] : Value();
    collectionHighlights_ = source.isDictionary() ? source["highlights"] : Value();
    collectionArray_ = Value::array();
    // The sections end at the first list the collection lacks.
    if (!collectionInfo_.isArray()) return;
    collectionArray_.push(collectionInfo_);
    if (!collectionLatest_.isArray()) return;
    collectionArray_.push(collectionLatest_);
    // A one-element list, so this section counts as one item through the same code as the real
    // lists. It is added only after the latest stories, which keeps it at index 2.
    collectionArray_.push(Value::array({Value(kLoadMoreEntry)}));
    // Stopping at a gap, instead of skipping it, keeps the later lists from sliding into the wrong
    // index. A collection with title and latest but no highlights gives three sections.
    if (!collectionHighlights_.isArray()) return;
    collectionArray_.push(collectionHighlights_);
}

void ZTRDeepStoryViewController_iPad::loadModel() {
    // The request may finish after the reader has left. The weak pointer then fails to lock and
    // the answer is dropped. slug_ must be set before the view loads, because viewDidLoad calls
    // this.
    std::weak_ptr<ZTRDeepStoryViewController_iPad> weak = shared<ZTRDeepStoryViewController_iPad>();
    ZTRDeepStoryManager_iPad::loadModel(slug_, [weak](const Value&, const platform::ErrorPtr& error) {
        if (auto self = weak.lock()) self->firstPageArrived(error);
    });
}

void ZTRDeepStoryViewController_iPad::firstPageArrived(const platform::ErrorPtr& error) {
    if (error) {
        // A screen never waits for ever: the spinner stops, the screen stays empty.
        if (activityIndicator_) activityIndicator_->stopAnimating();
        // A collection that was not found leaves the screen empty without an alert; other errors
        // show their own text.
        if (!ZTRDeepStoryScreens::isNotFound(error))
            ZTRDeepStoryScreens::presentAlert(shared<platform::UIViewController>(), kRequestErrorTitle, error->localizedDescription());
        return;
    }
    // The order matters from here: the section list is cut from collection_, the backdrop picture
    // comes from the title entry, and the reload reads the section list. The copy gives the screen
    // its own version, apart from the manager's.
    collection_ = ZTRDeepStoryManager_iPad::sharedManager()->collection().mutableCopy();
    readCollection();
    createBackgroundImageView();
    if (deepStoryCollectionView_) deepStoryCollectionView_->reloadData();
    if (activityIndicator_) activityIndicator_->stopAnimating();
    // Reported for the first page only, so loading more does not count as another visit to the
    // screen.
    platform::MarketingAnalyticsKit::shared()->trackState(
        ZTRAnalyticsTrackingNames::deepStoryDoor, ZTRDeepStoryManager_iPad::sharedManager()->trackingContext());
}

void ZTRDeepStoryViewController_iPad::loadMoreLatest() {
    if (loading_) return;
    // startPage_ moves by a whole page size, so it is an offset in stories and not a page number:
    // 0, then one page size, then two.
    startPage_ += ZTRBaseDeepStoryManager::kPageSize;
    // Set before the request, so a completion that ran at once could still clear it. Setting it
    // afterwards would leave the flag stuck and block further loads.
    loading_ = true;
    loadMore();
}

void ZTRDeepStoryViewController_iPad::loadMore() {
    std::weak_ptr<ZTRDeepStoryViewController_iPad> weak = shared<ZTRDeepStoryViewController_iPad>();
    ZTRDeepStoryManager_iPad::loadModel(slug_, startPage_, ZTRBaseDeepStoryManager::kPageSize,
                                        [weak](const Value&, const platform::ErrorPtr& error) {
                                            if (auto self = weak.lock()) self->laterPageArrived(error);
                                        });
}

void ZTRDeepStoryViewController_iPad::laterPageArrived(const platform::ErrorPtr& error) {
    // Runs before the null test, so on success it is passed a null error. With the flag left set,
    // loadMoreLatest returns at once for as long as this screen lives.
    if (ZTRDeepStoryScreens::isNotFound(error)) return;  // the end of the collection: `loading` stays set
    if (error) {
        ZTRDeepStoryScreens::presentAlert(shared<platform::UIViewController>(), kRequestErrorTitle, error->localizedDescription());
        loading_ = false;
        return;
    }
    // The whole collection is read again from the manager and the section list rebuilt, not
    // appended to. The backdrop picture is left alone, as it was set up with the first page.
    collection_ = ZTRDeepStoryManager_iPad::sharedManager()->collection();
    readCollection();
    if (deepStoryCollectionView_) deepStoryCollectionView_->reloadData();
    loading_ = false;
}

// ---- Collection view -------------------------------------------------------------------------

std::string ZTRDeepStoryViewController_iPad::sectionList(long section) const {
    // Relies on the section order fixed by readCollection. The ad cell is missing here because it
    // shares section 3 with the highlights; cellForItemAtIndexPath picks it by position.
    switch (section) {
    case 0: return kTitleCell;
    case 1: return kLatestCell;
    case 2: return kLoadMoreCell;
    default: return kHighlightsCell;
    }
}

std::optional<long> ZTRDeepStoryViewController_iPad::numberOfSectionsInCollectionView(
    platform::UICollectionView& collectionView) {
    // A reload asks for the section count first, so dropping the layout here makes sizes and
    // positions follow the new counts.
    if (auto layout = collectionView.collectionViewLayout()) layout->invalidateLayout();
    return static_cast<long>(collectionArray_.count());
}

long ZTRDeepStoryViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long section) {
    // Before the data arrives, or when a list is missing, the section may not exist, and indexing
    // the array would run past its end.
    if (section < 0 || section >= static_cast<long>(collectionArray_.count())) return 0;
    auto count = static_cast<long>(collectionArray_.arrayRef()[static_cast<std::size_t>(section)].count());
    if (section == 1) return latestCellCount(count, isLandscapeOrientation());
    if (section == 3) return highlightsCellCount(count, isLandscapeOrientation());
    return count;
}

void ZTRDeepStoryViewController_iPad::fillBanner(const std::shared_ptr<platform::UIView>& container,
                                                 const char* size, bool fullTargeting) {
    // A reused cell, or a reload, brings back a container that already holds an ad; it is left
    // alone so that one slot does not request again.
    if (!container || !container->subviews().empty()) return;
    Value permalink = info().isDictionary() ? info()["permalink"] : Value();
    // Full targeting needs the collection's permalink. Without it no ad is requested and the
    // container stays empty, so a later fill can still succeed. A request without full targeting
    // goes out either way and merely omits the content address.
    if (fullTargeting && !permalink.isString()) return;
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    if (fullTargeting) {
        param->setPtype("Deep Story");
        param->setPosition("1");
        param->setCollectionSlug(slug_);
    }
    if (permalink.isString()) param->setContentUrl(permalink.string());
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, shared<platform::UIViewController>(), ZTRDeepStoryScreens::adUnitPath(),
                                                       size, param);
}

std::shared_ptr<platform::UICollectionViewCell> ZTRDeepStoryViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    long section = indexPath.section;
    long item = indexPath.item();
    bool landscape = isLandscapeOrientation();
    std::optional<long> highlight;
    if (section == 3)
        highlight = highlightIndex(item, static_cast<long>(collectionHighlights_.count()), landscape);
    // An empty highlight means the ad slot only in section 3; elsewhere it is simply unset, so the
    // section has to be tested first.
    std::string identifier = section == 3 && !highlight ? std::string(kAdCell) : sectionList(section);
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(identifier, indexPath);
    // A bare cell has none of the tagged views. The lookups below then find nothing and the fills
    // are skipped.
    if (!cell) cell = std::make_shared<platform::UICollectionViewCell>();

    auto labelAt = [&cell](long tag) { return std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(tag)); };
    if (section == 0) {
        cell->contentView()->setBackgroundColor(platform::UIColor::clearColor());
        if (auto label = labelAt(kTitleLabelTag)) label->setText(ZTRDeepStoryScreens::text(info(), "title"));
        auto banner = cell->viewWithTag(kTitleBannerTag);
        if (banner) banner->setBackgroundColor(platform::UIColor::clearColor());
        fillBanner(banner, ZTRAdvertisements::kBannerSizeName, true);
    } else if (section == 1) {
        // The item needs no range check because numberOfItemsInSection never reports more items
        // than the list holds; landscape reports the same number or fewer.
        const Value& story = collectionLatest_.arrayRef()[static_cast<std::size_t>(item)];
        if (auto label = labelAt(kLatestTitleTag)) label->setText(ZTRDeepStoryScreens::text(story, "titleText"));
        if (auto label = labelAt(kLatestDateTag)) label->setText(ZTRDeepStoryScreens::text(story, "publishedDate"));
    } else if (section == 2) {
        if (auto view = cell->viewWithTag(kLoadMoreViewTag)) view->setTintColor(platform::UIColor::whiteColor());
    } else if (!highlight) {
        // In portrait the ad carries page type, position and collection slug, and therefore waits
        // for a permalink. In landscape it is requested without them.
        fillBanner(cell->viewWithTag(kAdContainerTag), ZTRAdvertisements::kMediumRectangleSizeName, !landscape);
    } else {
        const Value& story = collectionHighlights_.arrayRef()[static_cast<std::size_t>(*highlight)];
        if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(kCardImageTag)))
            image->setImageWithURL(ZTRDeepStoryScreens::text(story, "thumbImage"),
                                   platform::UIImage::imageNamed(kCardPlaceholderImage));
        if (auto label = labelAt(kCardTitleTag)) label->setText(ZTRDeepStoryScreens::text(story, "titleText"));
        std::string type = ZTRDeepStoryScreens::text(story, "typeName");
        const PadDeepStoryCard* card = nullptr;
        // The type names in the table are distinct, so at most one entry matches and the order of
        // entries does not matter.
        for (const auto& entry : kPadDeepStoryCards)
            if (type == entry.typeName) card = &entry;
        if (!card) {
            ZTR_LOG(TRACE, "unknown type - %@", Value(type));
        } else {
            // A gallery has no fixed action text, so its photo count is shown instead: a
            // photoCount of 12 reads "12 Photos".
            if (auto label = labelAt(kCardActionTag))
                label->setText(card->action ? std::string(card->action)
                                            : platform::format("%@ Photos", story["photoCount"]));
            if (auto icon = std::dynamic_pointer_cast<platform::UIButton>(cell->viewWithTag(kCardIconTag)))
                icon->setImage(platform::UIImage::imageNamed(card->icon));
        }
    }
    return cell;
}

std::shared_ptr<platform::UICollectionReusableView> ZTRDeepStoryViewController_iPad::viewForSupplementaryElementOfKind(
    platform::UICollectionView& collectionView, const std::string& kind, const platform::IndexPath& indexPath) {
    if (kind != platform::UICollectionElementKindSectionHeader) return nullptr;
    auto view = collectionView.dequeueReusableSupplementaryViewOfKind(kind, kHeaderView, indexPath);
    auto header = std::dynamic_pointer_cast<ZTRDeepStoryCollectionHeaderView>(view);
    if (header && header->sectionTitle()) {
        long section = indexPath.section;
        // Headers are reused between sections, so the text is set in each case, and to an empty
        // string where there is no title.
        header->sectionTitle()->setText(section == 1 ? "Latest" : section == 3 ? "Highlights" : "");
    }
    return view;
}

std::optional<platform::CGSize> ZTRDeepStoryViewController_iPad::sizeForItemAtIndexPath(
    platform::UICollectionView&, platform::UICollectionViewLayout&, const platform::IndexPath& indexPath) {
    bool landscape = isLandscapeOrientation();
    switch (indexPath.section) {
    // The title item spans the full screen width in both orientations, which gives it a row of its
    // own.
    case 0: return landscape ? platform::CGSize{1024, 328} : platform::CGSize{768, 428};
    // Three fit exactly across in portrait: 3 * 200 + 2 * 28 = 656.
    case 1: return platform::CGSize{200, 80};
    case 2: return platform::CGSize{200, 50};
    // Two cards fill portrait exactly (2 * 314 + 28 = 656) and three nearly fill landscape (3 *
    // 285 + 2 * 28 = 911 of 912). The ad takes the same size as a card, so it keeps the grid even.
    default: return landscape ? platform::CGSize{285, 314} : platform::CGSize{314, 314};
    }
}

std::optional<platform::UIEdgeInsets> ZTRDeepStoryViewController_iPad::insetForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long section) {
    // The title item is as wide as the screen, so a side margin would leave it too wide for its
    // section.
    if (section == 0) return platform::UIEdgeInsets{0, 0, 0, 0};
    return platform::UIEdgeInsets{0, kPadDeepStorySideInset, 0, kPadDeepStorySideInset};
}

std::optional<platform::CGSize> ZTRDeepStoryViewController_iPad::referenceSizeForHeaderInSection(
    platform::UICollectionView& collectionView, platform::UICollectionViewLayout&, long section) {
    if (section == 1 || section == 3) return platform::CGSize{collectionView.frame().size.width, 80};
    // A zero size removes the header, so the title and the load-more row follow on without a gap.
    return platform::CGSize{0, 0};
}

void ZTRDeepStoryViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&,
                                                               const platform::IndexPath& indexPath) {
    long item = indexPath.item();
    Value story;
    switch (indexPath.section) {
    case 1:
        if (collectionLatest_.isArray() && item < static_cast<long>(collectionLatest_.count()))
            story = collectionLatest_.arrayRef()[static_cast<std::size_t>(item)];
        break;
    // Tapping the load-more cell itself also asks for the next page; there is no story to open,
    // hence the return instead of a break.
    case 2: loadMoreLatest(); return;
    case 3: {
        auto count = static_cast<long>(collectionHighlights_.count());
        auto index = highlightIndex(item, count, isLandscapeOrientation());
        // A tap on the ad slot maps to no story and ends here. The position is converted with the
        // same rule as in drawing, so the card tapped is the story opened.
        if (!index || *index >= count) return;
        story = collectionHighlights_.arrayRef()[static_cast<std::size_t>(*index)];
        break;
    }
    default: return;
    }
    // Still empty when the tapped position lay beyond the latest list, so there is nothing to
    // open.
    if (story.isNone()) return;
    selectedSlug_ = ZTRDeepStoryScreens::text(story, "slug");
    showAssetView(story);
}

void ZTRDeepStoryViewController_iPad::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    // Compares object identity, so only this screen's own collection view moves the backdrop.
    if (deepStoryCollectionView_ && &scrollView == deepStoryCollectionView_.get())
        backdrop_->scrollViewDidScroll(deepStoryCollectionView_);
}

// ---- Opening and sharing ---------------------------------------------------------------------

void ZTRDeepStoryViewController_iPad::showAssetView(const Value& story) {
    if (!story.isDictionary()) return;
    std::string type = ZTRDeepStoryScreens::text(story, "typeName");
    std::string storySlug = ZTRDeepStoryScreens::text(story, "slug");
    // A video is presented over this screen instead of being pushed, so it leaves before the
    // navigation code below. It gets the collection's slug as well as the story.
    if (type == "content_video") {
        ZTRDeepStoryScreens::presentVideo(shared<platform::UIViewController>(), story, slug_);
        return;
    }
    std::shared_ptr<platform::UIViewController> screen;
    if (type == "content_article") {
        screen = ZTRScreenLookup::screen("ZTRNews_iPad", "ArticleAsset_iPad");
        // The cast asks whether the looked-up screen accepts a slug. If the lookup gave null, the
        // cast gives null too and the step is skipped, so no separate test is needed.
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) {
            destination->setSlug(storySlug);
            destination->setDoorType("Indepth");
        }
        if (auto inputs = dynamic_cast<ZTRStoryScreenInputs*>(screen.get())) {
            inputs->setOriginNewsType("feature");
            inputs->setOriginDoorType("indepth");
            // Two slugs are in play: the screen loads storySlug, while its ads are told the slug
            // of the collection the reader came from.
            inputs->setSlugForIndepthAd(slug_);
        }
    } else if (type == "content_gallery") {
        screen = ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad");
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) destination->setSlug(storySlug);
        if (auto inputs = dynamic_cast<ZTRGalleryScreenInputs*>(screen.get())) {
            inputs->setOriginDoorType("indepth");
            inputs->setOriginNewsType("feature");
        }
    } else if (ZTRDeepStoryScreens::isMediaPost(type)) {
        screen = ZTRScreenLookup::screen("ZTRNews_iPad", "MediapostAsset_iPad");
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) destination->setSlug(storySlug);
    } else {
        ZTR_LOG(TRACE, "unknown content type - %@", Value(type));
        return;
    }
    auto navigation = navigationController();
    // Pushes only when the lookup found a screen and this one sits in a navigation stack;
    // otherwise the tap has no effect.
    if (screen && navigation) navigation->pushViewController(screen, true);
}

void ZTRDeepStoryViewController_iPad::playVideo(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTR_LOG(TRACE, "Video: %@ with PID: %@", Value(sender->placeholder()), Value(sender->videoPID()));
    // The button itself carries the video's identifiers, so the player is set up without looking
    // the story up again. If no player can be made from them, nothing is presented.
    ZTRPlayerInputs inputs;
    inputs.PID = sender->videoPID();
    inputs.is360 = ZTRPlayerInputs::textOrNone(sender->is360());
    if (auto player = inputs.makePlayer()) presentViewController(player, true);
}

void ZTRDeepStoryViewController_iPad::shareAction() {
    // Before the first page has arrived there is nothing to share, so the button does nothing.
    if (!collection_.isDictionary()) return;
    std::optional<platform::URL> url;
    std::string link = ZTRDeepStoryScreens::text(info(), "permalink");
    // The address stays unset when the collection has no permalink; the title and picture are
    // still offered for sharing.
    if (!link.empty()) url = platform::URL::parse(link);
    Value options = Value::dictionary();
    options.set(ZTRSharing::kShareTitle, info().isDictionary() ? info()["title"] : Value());
    options.set(ZTRSharing::kShareImage, promoImagePath());
    options.set(ZTRSharing::kShareTrackingContext,
                NSDictionary_ZTRAdobeAnalyticsContext::appendSocialShareType(
                    ZTRDeepStoryManager_iPad::sharedManager()->trackingContext(), Value("")));
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // On a tablet the share sheet opens as a popover, which needs an anchor before it is
    // presented; UIKit raises an exception without one.
    if (auto popover = sheet->popoverPresentationController()) popover->setBarButtonItem(shareBarBtnItem_);
    if (auto navigation = navigationController()) navigation->presentViewController(sheet, true);
}

// ---- Rotation --------------------------------------------------------------------------------

void ZTRDeepStoryViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    auto collectionView = deepStoryCollectionView_;
    if (!collectionView) return;
    // Hides the collection view while items are rearranged, so the reader does not see them jump.
    // didRotateFromInterfaceOrientation must follow, as it brings the alpha back to 1.
    collectionView->setAlpha(0);
    if (auto layout = collectionView->collectionViewLayout()) layout->invalidateLayout();
    // Invalidating the layout renews only sizes and positions. The number of latest stories and
    // the ad's place change with orientation too, so the items have to be asked for again.
    collectionView->reloadData();
}

void ZTRDeepStoryViewController_iPad::didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation) {
    auto collectionView = deepStoryCollectionView_;
    if (!collectionView) return;
    // The block holds the collection view itself, not the controller, so the fade can finish even
    // if the screen goes away meanwhile.
    platform::UIView::animate(kRotationFadeDuration, [collectionView] { collectionView->setAlpha(1); });
}
