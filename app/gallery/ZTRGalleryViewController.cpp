/*
 * Shows a photo gallery as full-size pages swiped sideways, with ad pages mixed in and a caption
 * panel on top. viewDidLoad starts the load; galleryArrived turns the answer into two lists of
 * equal length, galleryItems_ for the pages and slideDisplayCounter_ for their numbers, and then
 * reloads the pager and adds the bar buttons. From there the pager drives the screen: cells fill
 * the image and panel, and scrolling sets the number. captionPosition_, viewOriginY_ and
 * captionShown_ together describe the panel's place, so taps, the caption button and rotation must
 * keep them in step.
 */
#include "gallery/ZTRGalleryViewController.h"

#include <algorithm>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "gallery/ZTRGalleryScreens.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRGalleryAssetManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URL.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITextView.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// The system's time for showing or hiding the navigation bar.
constexpr double kGalleryBarHideShowDuration = 0.2;

std::shared_ptr<platform::UILabel> galleryPanelLabel(platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTextColor(platform::UIColor::whiteColor());
    return label;
}

}  // namespace

ZTRGalleryViewController::ZTRGalleryViewController() = default;
ZTRGalleryViewController::~ZTRGalleryViewController() = default;

void ZTRGalleryViewController::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRGalleryViewController>());
    });
}

std::string ZTRGalleryViewController::adUnitPath() {
    return platform::format("/%@/%@/%@", "7319", "appaw-ztrnews", kAdUnitLeaf);
}

// An ad page carries the same keys as a photo, so the code that fills pages can read both alike.
// The empty imagePath means there is no picture to load for it.
Value ZTRGalleryViewController::adPlaceholderItem() {
    return Value::dictionary({{"caption", Value(kAdCaption)}, {"headline", Value("")}, {"imagePath", Value("")}});
}

// The caption alone decides, so a photo must not carry exactly this text or it would be shown as
// an ad.
bool ZTRGalleryViewController::isAdPage(const Value& item) {
    return item.isDictionary() && item["caption"] == Value(kAdCaption);
}

unsigned ZTRGalleryViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskAllButUpsideDown;
}

bool ZTRGalleryViewController::isLandscapeOrientation() {
    // The status bar's orientation tells how the interface is drawn; the device's own can also be
    // face up or face down, which says nothing about the layout.
    return platform::UIInterfaceOrientationIsLandscape(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

// ---- Views -------------------------------------------------------------------------------------

void ZTRGalleryViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());

    auto pager = std::make_shared<platform::UICollectionView>(
        bounds, std::make_shared<platform::UICollectionViewFlowLayout>());
    pager->setBackgroundColor(platform::UIColor::blackColor());
    // The pager and the buttons belong to this controller and keep these closures. A strong
    // pointer in them would form a cycle, and the screen would never be freed.
    std::weak_ptr<ZTRGalleryViewController> weak = shared<ZTRGalleryViewController>();
    pager->registerCellFactory(kCellIdentifier, [weak]() -> std::shared_ptr<platform::UICollectionViewCell> {
        auto self = weak.lock();
        return self ? self->makeCell() : nullptr;
    });
    root->addSubview(pager);
    galleryCollectionView_ = pager;

    double width = bounds.size.width;
    auto panel = std::make_shared<platform::UIView>(
        platform::CGRectMake(0, bounds.size.height - kPanelHeight, width, kPanelHeight));
    panel->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.6));
    // The index is right-aligned and ends at x = 50, exactly where the count label begins, so "3"
    // and "/9" read as one "3/9". Moving one label means moving the other.
    photoIndex_ = galleryPanelLabel(platform::CGRectMake(10, 6, 40, 20));
    photoIndex_->setTextAlignment(platform::NSTextAlignment::Right);
    photoCount_ = galleryPanelLabel(platform::CGRectMake(50, 6, 60, 20));
    // On a 320 wide screen the button spans 283 to 310, which leaves 10 at the right edge.
    // viewWillLayoutSubviews repeats these numbers for later widths, so change both together.
    showCaptionButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 37, 3, 27, 27));
    showCaptionButton_->setImage(platform::UIImage::imageNamed(kInfoImage));
    showCaptionButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->displayPhotoCaption();
        },
        platform::UIControlEventTouchUpInside, "displayPhotoCaption:");
    // The text begins at 34, below the row of labels, and its height is the panel's less 40, which
    // leaves 6 free at the bottom.
    captionTextView_ = std::make_shared<platform::UITextView>(platform::CGRectMake(10, 34, width - 20, kPanelHeight - 40));
    captionTextView_->setEditable(false);
    captionTextView_->setBackgroundColor(platform::UIColor::clearColor());
    captionTextView_->setTextColor(platform::UIColor::whiteColor());
    panel->addSubview(photoIndex_);
    panel->addSubview(photoCount_);
    panel->addSubview(showCaptionButton_);
    panel->addSubview(captionTextView_);
    root->addSubview(panel);
    photoInfoContainerView_ = panel;
    // This reads as root bottom = panel bottom + constant, so a larger constant lifts the panel.
    // placePanelAtRest works the frame out from the same constant.
    captionPosition_ = platform::NSLayoutConstraint::constraintWithItem(
        root, platform::NSLayoutAttribute::Bottom, platform::NSLayoutRelation::Equal, panel,
        platform::NSLayoutAttribute::Bottom, 1, 0);
    captionPosition_->setActive(true);

    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    // stopSpinners finds the spinner through this tag and not through the field.
    spinner->setTag(kSpinnerTag);
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    // Remembering the first size keeps a first layout pass at that same size from counting as a
    // rotation.
    laidOutSize_ = bounds.size;
    setView(root);
}

std::shared_ptr<platform::UICollectionViewCell> ZTRGalleryViewController::makeCell() {
    auto cell = std::make_shared<platform::UICollectionViewCell>(platform::UIScreen::mainScreen()->bounds());
    auto image = std::make_shared<platform::UIImageView>(cell->bounds());
    // cellForItemAtIndexPath gets the image view back by this tag, also from a reused cell.
    image->setTag(kPhotoImageTag);
    cell->contentView()->addSubview(image);
    return cell;
}

void ZTRGalleryViewController::viewWillLayoutSubviews() {
    ZTRGalleryBaseViewController::viewWillLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    platform::CGRect bounds = root->bounds();
    if (galleryCollectionView_) galleryCollectionView_->setFrame(bounds);
    if (photoInfoContainerView_) {
        platform::CGRect frame = photoInfoContainerView_->frame();
        // Only the width follows the bounds here. Layout also runs while the caption is raised,
        // and resetting y on each pass would drop the panel back down.
        frame.size.width = bounds.size.width;
        photoInfoContainerView_->setFrame(frame);
        if (showCaptionButton_) showCaptionButton_->setFrame(platform::CGRectMake(bounds.size.width - 37, 3, 27, 27));
        if (captionTextView_)
            captionTextView_->setFrame(platform::CGRectMake(10, 34, bounds.size.width - 20, frame.size.height - 40));
    }
    // A new size (a rotation) puts the panel back where its bottom constraint holds it.
    if (!(bounds.size == laidOutSize_)) {
        laidOutSize_ = bounds.size;
        placePanelAtRest();
    }
}

void ZTRGalleryViewController::placePanelAtRest() {
    auto root = viewIfLoaded();
    if (!root || !photoInfoContainerView_) return;
    platform::CGRect frame = photoInfoContainerView_->frame();
    // With a root 568 high, a panel of 200 and a constant of 0, the panel starts at 568 - 200 - 0
    // = 368; a constant of 44 would lift it to 324.
    frame.origin.y = root->bounds().size.height - frame.size.height - (captionPosition_ ? captionPosition_->constant() : 0);
    photoInfoContainerView_->setFrame(frame);
}

// ---- Start ------------------------------------------------------------------------------------

void ZTRGalleryViewController::viewDidLoad() {
    ZTRGalleryBaseViewController::viewDidLoad();
    if (activityIndicator_) activityIndicator_->startAnimating();
    loadModel();
    setupCollectionView();
    setupNavBar();
    // The panel has nothing to show before the load. updatePhotoInfoContainerView reveals it when
    // the first photo's cell is filled.
    if (photoInfoContainerView_) photoInfoContainerView_->setHidden(true);
}

void ZTRGalleryViewController::setupCollectionView() {
    auto pager = galleryCollectionView_;
    if (!pager) return;
    // Both spacings are 0 and each cell is as wide as the pager, so page k starts at k times the
    // width. The page number, the rotation code and the paging itself all rest on this; any gap
    // would make them drift further with each page.
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    pager->setCollectionViewLayout(layout);
    pager->setPagingEnabled(true);
    auto self = shared<ZTRGalleryViewController>();
    pager->setDataSource(self);
    pager->setDelegate(self);
}

void ZTRGalleryViewController::setupNavBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    // The loop walks its own copy of the list, because removeFromSuperview changes the bar's
    // subviews while it runs.
    auto subviews = bar->subviews();
    for (const auto& subview : subviews)
        if (subview->tag() == kShowLogoTag) subview->removeFromSuperview();
    bar->setAlpha(kBarAlpha);
    bar->setTranslucent(false);
    bar->setTintColor(platform::UIColor::blackColor());
}

void ZTRGalleryViewController::viewDidAppear(bool animated) {
    ZTRGalleryBaseViewController::viewDidAppear(animated);
    // The resting place is saved once the view is on screen with its real size.
    // displayPhotoCaption returns the panel to this y, and didSelectItemAtIndexPath restores the
    // constant when the bar comes back.
    if (photoInfoContainerView_) viewOriginY_ = photoInfoContainerView_->frame().origin.y;
    if (captionPosition_) defaultCaptionBottomConstrain_ = captionPosition_->constant();
}

void ZTRGalleryViewController::viewWillDisappear(bool animated) {
    ZTRGalleryBaseViewController::viewWillDisappear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    // Left with its bars hidden by a tap on the photo: the screen below keeps its bar.
    if (navigation->isNavigationBarHidden()) navigation->setNavigationBarHidden(false, animated);
    // The navigation bar is shared with the other screens of the stack, so the look set in
    // setupNavBar has to be undone here: by bar style for a black bar, otherwise by full alpha.
    if (blackBar_) navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Black);
    else navigation->navigationBar()->setAlpha(1);
}

// ---- Loading ----------------------------------------------------------------------------------

void ZTRGalleryViewController::loadModel() {
    // The answer is always handled, also when the screen was popped before it came.
    auto self = shared<ZTRGalleryViewController>();
    ZTRGalleryAssetManager::loadModel(slug(), [self](const Value& gallery, const platform::ErrorPtr& error) {
        self->galleryArrived(gallery, error);
    });
}

void ZTRGalleryViewController::stopSpinners() {
    // viewIfLoaded is used because view() would build the whole view just to stop a spinner in it.
    if (auto root = viewIfLoaded())
        if (auto spinner = std::dynamic_pointer_cast<platform::UIActivityIndicatorView>(root->viewWithTag(kSpinnerTag)))
            spinner->stopAnimating();
}

void ZTRGalleryViewController::galleryArrived(const Value& gallery, const platform::ErrorPtr& error) {
    // On failure gallery_ and the pages stay as they were, no bar buttons are added, the photo
    // countdown is not restarted and no screen view is tracked.
    if (error) {
        stopSpinners();
        ZTRGalleryScreens::presentRequestError(shared<platform::UIViewController>(), error->localizedDescription());
        return;
    }
    gallery_ = gallery;
    // The page lists must be rebuilt before reloadData, because the pager takes its page count and
    // cells from galleryItems_.
    setupGalleryItems();
    stopSpinners();
    if (galleryCollectionView_) galleryCollectionView_->reloadData();
    setupNavItems();
    // Scrolling comes after the reload, since the pager must know the new pages before it can go
    // to one of them.
    setupScrollPosition();
    // The page shown before any scroll has its number as well.
    if (galleryCollectionView_) scrollViewDidScroll(*galleryCollectionView_);
    if (activityIndicator_) activityIndicator_->stopAnimating();
    // The countdown is set afresh here, so cells asked for before this point do not count towards
    // the gallery event.
    dataLoaded();
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::photoGallery,
                                                          ZTRGalleryAssetManager::sharedManager()->trackingContext());
}

void ZTRGalleryViewController::setupGalleryItems() {
    Value items = gallery_.isDictionary() ? gallery_["items"] : Value();
    long n = items.isArray() ? static_cast<long>(items.count()) : 0;
    // Whole groups of kPhotosPerAd photos earn an ad, up to kMaximumAds. If the group size were 4,
    // nine photos would give 9 / 4 = 2 ads, provided the cap allows two.
    numberOfAds_ = std::min(n / kPhotosPerAd, kMaximumAds);
    slideDisplayCounter_ = Value::array();
    Value pages = Value::array();
    for (long i = 0; i < n; ++i) {
        const Value& item = items.arrayRef()[static_cast<std::size_t>(i)];
        Value number(platform::format("%d", static_cast<int>(i + 1)));
        // An empty entry still becomes a page, so the photo numbers keep matching the positions in
        // "items".
        pages.push(item.isNone() || item.isNull() ? Value::dictionary() : item);
        slideDisplayCounter_.push(number);
        // An ad follows the last photo of a group and repeats that photo's number. With groups of
        // 4, nine photos and two ads there are 11 pages, numbered 1 2 3 4 4 5 6 7 8 8 9. Both
        // lists must be pushed together, as scrollViewDidScroll uses a page's position to look up
        // its number.
        if (i % kPhotosPerAd == kPhotosPerAd - 1 && i / kPhotosPerAd < numberOfAds_) {
            pages.push(adPlaceholderItem());
            slideDisplayCounter_.push(number);
        }
    }
    galleryItems_ = pages;
}

void ZTRGalleryViewController::setupScrollPosition() {
    const std::string* fileName = photoFileName_.asString();
    // Without a file name from the opener the gallery simply stays on its first page.
    if (!fileName || fileName->empty() || galleryItems_.count() == 0 || !galleryCollectionView_) return;
    for (std::size_t i = 0; i < galleryItems_.count(); ++i) {
        const std::string path = ZTRGalleryScreens::text(galleryItems_[i], "imagePath");
        auto url = platform::URL::parse(path);
        // Only the last part of the path is compared, so "b.jpg" finds "photos/b.jpg". The first
        // match wins, and without a match the position is left alone.
        if (!url || url->lastPathComponent() != *fileName) continue;
        // i counts pages, ads included, because the loop walks galleryItems_ and not the gallery's
        // "items"; an index into "items" would land too early after the first ad.
        galleryCollectionView_->scrollToItemAtIndexPath(platform::IndexPath::indexPathForItem(static_cast<long>(i), 0),
                                                        platform::UICollectionViewScrollPositionCenteredHorizontally,
                                                        false);
        return;
    }
}

void ZTRGalleryViewController::setupNavItems() {
    // The bar items are kept by this controller's navigation item, so their targets hold the
    // controller weakly, as in loadView.
    std::weak_ptr<ZTRGalleryViewController> weak = shared<ZTRGalleryViewController>();
    bookmarkButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(0, 0, 27, 27));
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
    bookmarkButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkPressed();
        },
        platform::UIControlEventTouchUpInside, "bookmarkPressed:");
    shareButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(0, 0, 27, 27));
    shareButton_->setImage(platform::UIImage::imageNamed(kShareImage));
    shareButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->sharePressed();
        },
        platform::UIControlEventTouchUpInside, "sharePressed:");
    auto space = platform::UIBarButtonItem::withSystemItem(platform::UIBarButtonSystemItem::FixedSpace);
    space->setWidth(kBarButtonSpace);
    // The first of the right-hand items stands at the outer edge, so share is outermost and the
    // bookmark lies to its left, with the fixed space between them.
    navigationItem()->setRightBarButtonItems({platform::UIBarButtonItem::withCustomView(shareButton_), space,
                                              platform::UIBarButtonItem::withCustomView(bookmarkButton_)});
}

// ---- Pages ------------------------------------------------------------------------------------

long ZTRGalleryViewController::numberOfItemsInSection(platform::UICollectionView&, long) {
    return static_cast<long>(galleryItems_.count());
}

std::optional<platform::CGSize> ZTRGalleryViewController::sizeForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                                  platform::UICollectionViewLayout&,
                                                                                  const platform::IndexPath&) {
    // The size is read from the pager at each call, so a layout invalidated by rotation picks up
    // the new width.
    return collectionView.frame().size;
}

std::shared_ptr<platform::UICollectionViewCell> ZTRGalleryViewController::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
    // A row outside the list gives an empty dictionary, which is then shown as a page with just
    // the placeholder.
    Value item = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < galleryItems_.count()
                     ? galleryItems_[static_cast<std::size_t>(indexPath.row)]
                     : Value::dictionary();
    // Each request for a cell counts towards the gallery event, so ad pages and pages scrolled
    // back to count as well.
    selectedPhoto(item);
    auto image = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(kPhotoImageTag));
    if (image) {
        image->setFrame(cell->bounds());
        image->setImageWithURL(ZTRGalleryScreens::text(item, "imagePath"),
                               platform::UIImage::imageNamed(ZTRGalleryScreens::kPlaceholderImage));
    }
    // The panel follows the last cell asked for, which may be a neighbour just coming into view.
    // scrollViewDidEndDecelerating corrects it once the swipe has settled.
    updatePhotoInfoContainerView(indexPath);
    if (!image) return cell;
    // A reused cell may still hold the banner of an earlier ad page. Without this clearing it
    // would cover the next photo.
    auto subviews = image->subviews();
    for (const auto& subview : subviews) subview->removeFromSuperview();
    if (isAdPage(item)) {
        // The 300 by 250 holder is centred on the screen: in a view of 320 by 568 it starts at x =
        // 10 and y = 159.
        platform::CGRect bounds = view()->frame();
        auto holder = std::make_shared<platform::UIView>(
            platform::CGRectMake((bounds.size.width - 300) / 2, (bounds.size.height - 250) / 2, 300, 250));
        // This must come after setImageWithURL above, which was given the placeholder picture;
        // otherwise that picture would show around the banner.
        image->setImage(nullptr);
        image->addSubview(holder);
        auto param = std::make_shared<ZTRAdvertisementsParam>();
        param->setPtype(kAdPageType);
        param->setPosition(platform::format("%ld", adOrdinalOfPage(indexPath.row)));
        param->setContentUrl(ZTRGalleryScreens::text(gallery_, "permalink"));
        ZTRAdvertisements::sharedAd()->showBannerWithParam(holder, shared<platform::UIViewController>(), adUnitPath(),
                                                           ZTRAdvertisements::kMediumRectangleSizeName, param);
    }
    return cell;
}

std::string ZTRGalleryViewController::styledHTMLwithHTML(const std::string& html) {
    // The style goes in front of the caption's markup so that it is read first and applies to what
    // follows.
    return platform::format("%@%@", kCaptionStyle, html);
}

std::shared_ptr<platform::AttributedString> ZTRGalleryViewController::attributedStringWithHTML(const std::string& html) {
    return ZTRGalleryScreens::attributedStringWithHTML(html);
}

void ZTRGalleryViewController::updatePhotoInfoContainerView(const platform::IndexPath& indexPath) {
    // Ad pages are taken off the total: 11 pages with 2 ads show "/9". That matches the numbers in
    // slideDisplayCounter_, which count photos only.
    if (photoCount_)
        photoCount_->setText(
            platform::format("/%lu", static_cast<unsigned long>(galleryItems_.count() - static_cast<std::size_t>(numberOfAds_))));
    if (!photoInfoContainerView_) return;
    // The panel is shown first and hidden again further down for an ad, so coming from an ad page
    // to a photo brings it back.
    photoInfoContainerView_->setHidden(false);
    // A row outside the list leaves the earlier caption in place.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= galleryItems_.count()) return;
    const Value& item = galleryItems_[static_cast<std::size_t>(indexPath.row)];
    std::string html = styledHTMLwithHTML(ZTRGalleryScreens::captionHTML(kCaptionFormat, item));
    if (isAdPage(item)) {
        photoInfoContainerView_->setHidden(true);
        return;
    }
    if (captionTextView_) captionTextView_->setAttributedText(attributedStringWithHTML(html));
}

void ZTRGalleryViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    double width = scrollView.frame().size.width;
    // A pager without width would mean a division by zero, and an empty list would leave the clamp
    // below with an upper bound of -1.
    if (width <= 0 || slideDisplayCounter_.count() == 0 || !photoIndex_) return;
    // Adding 0.5 rounds to the nearest page, so the number changes halfway through a swipe. At a
    // width of 320, an offset of 470 gives 1.97 and page 1, while 500 gives 2.06 and page 2.
    long page = static_cast<long>(scrollView.contentOffset().x / width + 0.5);
    // Bouncing past either end gives offsets outside the content, which the clamp keeps on the
    // first or last page.
    page = std::clamp<long>(page, 0, static_cast<long>(slideDisplayCounter_.count()) - 1);
    Value number = slideDisplayCounter_[static_cast<std::size_t>(page)];
    photoIndex_->setText(number.isString() ? number.string() : "");
}

void ZTRGalleryViewController::scrollViewDidEndDecelerating(platform::UIScrollView& scrollView) {
    auto pager = dynamic_cast<platform::UICollectionView*>(&scrollView);
    if (!pager) return;
    auto screen = platform::UIScreen::mainScreen()->bounds().size;
    // The point is the middle of the visible page in content coordinates: with an offset of 640 on
    // a 320 wide screen it is x = 800, inside page 2, which runs from 640 to 960.
    auto indexPath = pager->indexPathForItemAtPoint({pager->contentOffset().x + screen.width / 2, screen.height / 2});
    if (indexPath) updatePhotoInfoContainerView(*indexPath);
}

void ZTRGalleryViewController::didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath&) {
    auto navigation = navigationController();
    if (!navigation) return;
    // A tap on a page switches the navigation bar, so the new state is the opposite of the current
    // one.
    bool hidden = !navigation->isNavigationBarHidden();
    navigation->setNavigationBarHidden(hidden, true);
    navigation->navigationBar()->setAlpha(kBarAlpha);
    // With the bar hidden the panel rests on the bottom edge; with the bar shown it returns to the
    // constant saved in viewDidAppear. The constant must be set before the transition, as
    // placePanelAtRest reads it there.
    if (captionPosition_) captionPosition_->setConstant(hidden ? 0 : defaultCaptionBottomConstrain_);
    std::weak_ptr<ZTRGalleryViewController> weak = shared<ZTRGalleryViewController>();
    platform::UIView::transitionWithView(view(), kGalleryBarHideShowDuration, platform::UIViewAnimationOptionCurveLinear,
                                         [weak] {
                                             auto self = weak.lock();
                                             if (!self) return;
                                             // A raised caption stays where it is, and only a
                                             // resting panel is moved to its new place.
                                             if (!self->captionShown_) self->placePanelAtRest();
                                             self->view()->layoutIfNeeded();
                                         });
}

// ---- Caption ----------------------------------------------------------------------------------

void ZTRGalleryViewController::displayPhotoCaption() {
    auto panel = photoInfoContainerView_;
    if (!panel) return;
    std::weak_ptr<ZTRGalleryViewController> weak = shared<ZTRGalleryViewController>();
    if (!captionShown_) {
        auto navigation = navigationController();
        double barHeight = navigation ? navigation->navigationBar()->frame().size.height : 0;
        // The raised panel starts just under the navigation bar, 20 lower in portrait. A bar 44
        // high gives 64 in portrait and 44 in landscape.
        double top = barHeight + (isLandscapeOrientation() ? 0 : 20);
        platform::UIView::animate(kCaptionSlideSeconds, [weak, panel, top] {
            auto self = weak.lock();
            if (!self) return;
            // The resting y is taken just before the panel moves. Saved after setFrame it would
            // hold the raised place, and closing the caption would not lower the panel.
            self->viewOriginY_ = panel->frame().origin.y;
            platform::CGRect frame = panel->frame();
            panel->setFrame(platform::CGRectMake(0, top, frame.size.width, frame.size.height));
        });
        view()->layoutIfNeeded();
        captionShown_ = true;
        // Only opening the caption is tracked, since closing it goes past this branch. The topic
        // is left as an empty Value while no gallery is loaded.
        Value context = NSDictionary_ZTRAdobeAnalyticsContext::photosStoryScreenContextWithStorySlug(
            Value(slug()), gallery_.isDictionary() ? gallery_["topicSlug"] : Value());
        platform::MarketingAnalyticsKit::shared()->trackAction(ZTRAnalyticsTrackingNames::trackMoreInfoClick, context);
        return;
    }
    // The resting y is copied, so the closing animation needs only the panel and can finish even
    // when the controller is gone; the completion checks for the controller before it touches the
    // button.
    double rest = viewOriginY_;
    platform::UIView::animate(
        kCaptionSlideSeconds,
        [panel, rest] {
            platform::CGRect frame = panel->frame();
            panel->setFrame(platform::CGRectMake(0, rest, frame.size.width, frame.size.height));
        },
        [weak](bool) {
            if (auto self = weak.lock())
                if (self->showCaptionButton_) self->showCaptionButton_->setImage(platform::UIImage::imageNamed(kInfoImage));
        });
    view()->layoutIfNeeded();
    captionShown_ = false;
}

// ---- Rotation ---------------------------------------------------------------------------------

void ZTRGalleryViewController::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    auto pager = galleryCollectionView_;
    if (!pager) return;
    pager->setAlpha(0);
    pager->collectionViewLayout()->invalidateLayout();
    double width = pager->frame().size.width;
    // The page is worked out before the turn, while offset and width still belong together: 640 /
    // 320 = 2. Afterwards the same offset would point to another page.
    currentIndex_ = width > 0 ? static_cast<int>(pager->contentOffset().x / width) : 0;
}

void ZTRGalleryViewController::didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation) {
    auto pager = galleryCollectionView_;
    if (!pager) return;
    // The saved page is turned into an offset of the new width, so page 2 on a 568 wide pager lies
    // at 1136.
    pager->setContentOffset({pager->bounds().size.width * static_cast<double>(currentIndex_), 0});
    platform::UIView::animate(0.125, [pager] { pager->setAlpha(1); });
    // The new height gives the panel another resting place, so it is read again. The caption
    // counts as closed because viewWillLayoutSubviews puts the panel at rest when the size
    // changes.
    if (photoInfoContainerView_) viewOriginY_ = photoInfoContainerView_->frame().origin.y;
    captionShown_ = false;
    if (showCaptionButton_) showCaptionButton_->setImage(platform::UIImage::imageNamed(kInfoImage));
    if (auto navigation = navigationController()) navigation->navigationBar()->setAlpha(kBarAlpha);
    pager->setHidden(true);
    // The batch is empty on purpose: it makes the pager lay out its cells again, and its
    // completion is what shows the pager, so the steps in between stay out of sight.
    pager->performBatchUpdates([] {}, [pager](bool) { pager->setHidden(false); });
}

// ---- Bookmark and share -----------------------------------------------------------------------

void ZTRGalleryViewController::bookmarkPressed() {
    Value context = ZTRGalleryAssetManager::sharedManager()->trackingContext();
    bool done = false;
    // One button does both jobs: a stored bookmark is deleted, otherwise one is saved.
    if (ZTRUser::checkBookmark(slug())) {
        done = ZTRUser::deleteAndUpdateBookmarkFile(slug(), context);
    } else {
        Value content = gallery_;
        // Before the gallery has arrived, the entry at index_ of photosList_ stands in for it,
        // provided that index lies within the list.
        if (!content.isDictionary() && photosList_.isArray() && index_ >= 0 &&
            static_cast<std::size_t>(index_) < photosList_.count())
            content = photosList_[static_cast<std::size_t>(index_)];
        // Neither a gallery nor the opener's entry: nothing to keep.
        if (!content.isDictionary()) return;
        done = ZTRUser::saveBookmarkFile(slug(), content, context);
    }
    // The button is redrawn only when the stored bookmark really changed, so a failed save or
    // delete leaves its face as it was.
    if (done) ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
}

void ZTRGalleryViewController::sharePressed() {
    auto sharing = ZTRSharing::sharedController();
    // Both values may be empty: a gallery without a permalink gives no link, and one without a
    // share title gives no options. The sheet is presented only if the sharing controller has one
    // after this call.
    sharing->shareWithURL(ZTRGalleryScreens::shareLink(gallery_), ZTRGalleryScreens::shareOptions(gallery_));
    if (auto sheet = sharing->activityController()) presentViewController(sheet, true);
}
