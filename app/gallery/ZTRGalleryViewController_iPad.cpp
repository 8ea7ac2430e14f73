/*
 * Shows one gallery on the iPad either as a sideways pager of full-screen photos or as a grid of
 * thumbnails, with thumbView_ choosing the form. viewDidLoad starts the request, and
 * galleryArrived stores the items and reloads the collection view, which then asks for sizes and
 * cells. The form, the orientation, captionShown_ and fullScreenView_ decide how a cell is set up.
 * Landscape cells leave their caption and gradient in captionView_L_ and gradientView_, which the
 * info button and taps on a page later show, hide or move. currentIndex_ keeps the page while the
 * form or the orientation changes.
 */
#include "gallery/ZTRGalleryViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRColorUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "gallery/ZTRGalleryScreens.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRGalleryAssetManager.h"
#include "platform/foundation/Format.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/CALayer.h"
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
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITextView.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// The system's time for showing or hiding the navigation bar.
constexpr double kPadGalleryBarHideShowDuration = 0.2;

// frame() is copied into a local, so the changed copy has to be written back with setFrame. A null
// view is ignored, which lets callers pass views that exist in one orientation only.
void padGallerySetTop(const std::shared_ptr<platform::UIView>& view, double top) {
    if (!view) return;
    platform::CGRect frame = view->frame();
    frame.origin.y = top;
    view->setFrame(frame);
}

void padGallerySetX(const std::shared_ptr<platform::UIView>& view, double x) {
    if (!view) return;
    platform::CGRect frame = view->frame();
    frame.origin.x = x;
    view->setFrame(frame);
}

}  // namespace

ZTRGalleryViewController_iPad::ZTRGalleryViewController_iPad() = default;
ZTRGalleryViewController_iPad::~ZTRGalleryViewController_iPad() = default;

// The storyboard gets a factory and not an instance, so each request makes a fresh controller. It
// has to be registered before the storyboard is asked for this identifier.
void ZTRGalleryViewController_iPad::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRGalleryViewController_iPad>());
    });
}

unsigned ZTRGalleryViewController_iPad::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskAll;
}

// Reads the status bar's orientation and not the view's bounds. Cell size, cell identifier and
// panel position all rest on this answer, which keeps them in agreement with each other.
bool ZTRGalleryViewController_iPad::isLandscapeOrientation() {
    return platform::UIInterfaceOrientationIsLandscape(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

// ---- Views -------------------------------------------------------------------------------------

std::shared_ptr<platform::UIButton> ZTRGalleryViewController_iPad::panelButton(double x, const char* image) {
    // Needs photoInfoContainerView_ to exist already. The buttons are 42 points wide and loadView
    // places them at 10, 64 and 118, so 12 points stay free between neighbours.
    auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(x, 14, 42, 42));
    if (image) button->setImage(platform::UIImage::imageNamed(image));
    photoInfoContainerView_->addSubview(button);
    return button;
}

void ZTRGalleryViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());

    auto collection = std::make_shared<platform::UICollectionView>(
        bounds, std::make_shared<platform::UICollectionViewFlowLayout>());
    collection->setBackgroundColor(platform::UIColor::blackColor());
    // The controller holds the collection view and the buttons, and those hold the closures below.
    // A strong pointer in a closure would close that circle and the controller would never be
    // freed.
    std::weak_ptr<ZTRGalleryViewController_iPad> weak = shared<ZTRGalleryViewController_iPad>();
    for (const char* identifier : {kThumbCell, kLandscapeCell, kPortraitCell}) {
        std::string name = identifier;
        // The identifier is copied into each factory, so one makeCell can build the three kinds of
        // cell.
        collection->registerCellFactory(name, [weak, name]() -> std::shared_ptr<platform::UICollectionViewCell> {
            auto self = weak.lock();
            return self ? self->makeCell(name) : nullptr;
        });
    }
    root->addSubview(collection);
    galleryCollectionView_ = collection;

    // The panel starts at its landscape position; viewDidLoad and updatePhotoInfoContainerView
    // move it when the device is upright.
    photoInfoContainerView_ = std::make_shared<platform::UIView>(
        platform::CGRectMake(kLandscapePanelX, bounds.size.height - kPanelHeight, kPanelWidth, kPanelHeight));
    showInfoButton_ = panelButton(10, kInfoOffImage);
    showInfoButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->showInfoAction();
        },
        platform::UIControlEventTouchUpInside, "showInfoAction:");
    auto bookmark = panelButton(64, nullptr);
    // No member keeps this button. bookmarkButton() and the landscape cell setup find it again in
    // the panel by this tag.
    bookmark->setTag(kBookmarkButtonTag);
    bookmark->setImage(platform::UIImage::imageNamed("bookmarkcircle_button-42x42-"));
    std::weak_ptr<platform::UIButton> weakBookmark = bookmark;
    bookmark->addTarget(
        [weak, weakBookmark](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkAction(weakBookmark.lock());
        },
        platform::UIControlEventTouchUpInside, "bookmarkAction:");
    shareButton_ = panelButton(118, kShareImage);
    std::weak_ptr<platform::UIButton> weakShare = shareButton_;
    shareButton_->addTarget(
        [weak, weakShare](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction(weakShare.lock());
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    root->addSubview(photoInfoContainerView_);

    thumbViewBtn_ = platform::UIBarButtonItem::withImage(
        platform::UIImage::imageNamed(kThumbnailsImage), platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->thumbviewPressed();
        },
        "thumbviewPressed:");
    navigationItem()->setRightBarButtonItems({thumbViewBtn_});

    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    // galleryArrived finds the spinner by this tag to stop it, and hidesWhenStopped then takes it
    // off the screen.
    spinner->setTag(kSpinnerTag);
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    spinner->startAnimating();
    root->addSubview(spinner);
    // Recorded so that the first layout pass at the same size does not count as a rotation in
    // viewWillLayoutSubviews.
    laidOutSize_ = bounds.size;
    setView(root);
}

// Builds the empty views of a cell and gives them tags; cellForItemAtIndexPath looks them up by
// tag and fills them. An identifier that is neither the thumbnail nor the landscape one gets the
// portrait page.
std::shared_ptr<platform::UICollectionViewCell> ZTRGalleryViewController_iPad::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UICollectionViewCell>();
    auto content = cell->contentView();
    if (identifier == kThumbCell) {
        cell->setFrame(platform::CGRectMake(0, 0, 237, 177));
        auto image = std::make_shared<platform::UIImageView>(platform::CGRectMake(0, 0, 237, 177));
        image->setTag(kThumbImageTag);
        content->addSubview(image);
        return cell;
    }
    bool landscape = identifier == kLandscapeCell;
    platform::CGRect page = landscape ? platform::CGRectMake(0, 0, 1024, 768) : platform::CGRectMake(0, 0, 768, 1024);
    cell->setFrame(page);
    auto photo = std::make_shared<platform::UIImageView>(
        landscape ? page : platform::CGRectMake(0, 0, page.size.width, page.size.height * 0.6));
    photo->setTag(landscape ? kLandscapePhotoTag : kPortraitPhotoTag);
    content->addSubview(photo);
    // In landscape the caption lies over the bottom of the photo. In portrait it goes below it:
    // the photo ends at 1024 * 0.6 = 614.4, the text starts at 634.4 with 40 points free on either
    // side, and it stops 20 points above the panel.
    platform::CGRect captionFrame = landscape
                                        ? platform::CGRectMake(0, page.size.height - kCaptionHeight, page.size.width, kCaptionHeight)
                                        : platform::CGRectMake(40, page.size.height * 0.6 + 20, page.size.width - 80,
                                                               page.size.height * 0.4 - kPanelHeight - 40);
    if (landscape) {
        // Added before the caption so that the text is drawn on top of it. It has the caption's
        // frame and stays hidden until the caption is shown.
        auto gradient = std::make_shared<platform::UIView>(captionFrame);
        gradient->setTag(kGradientTag);
        gradient->setHidden(true);
        content->addSubview(gradient);
    }
    auto caption = std::make_shared<platform::UITextView>(captionFrame);
    caption->setTag(landscape ? kLandscapeCaptionTag : kPortraitCaptionTag);
    caption->setEditable(false);
    caption->setBackgroundColor(platform::UIColor::clearColor());
    content->addSubview(caption);
    return cell;
}

void ZTRGalleryViewController_iPad::viewWillLayoutSubviews() {
    ZTRGalleryBaseViewController::viewWillLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    platform::CGRect bounds = root->bounds();
    if (galleryCollectionView_) galleryCollectionView_->setFrame(bounds);
    // The panel keeps to the bottom edge of a new size (a rotation).
    if (!(bounds.size == laidOutSize_)) {
        // Done for a new size only. A tap can slide the panel below the edge, and resetting its
        // top on every layout pass would bring it back while the bar is hidden.
        laidOutSize_ = bounds.size;
        padGallerySetTop(photoInfoContainerView_, bounds.size.height - kPanelHeight);
    }
}

// The panel depends on the orientation, so it is adjusted after each layout pass and not only at
// the end of a rotation.
void ZTRGalleryViewController_iPad::viewDidLayoutSubviews() {
    ZTRGalleryBaseViewController::viewDidLayoutSubviews();
    updatePhotoInfoContainerView();
}

// ---- Start ------------------------------------------------------------------------------------

void ZTRGalleryViewController_iPad::viewDidLoad() {
    ZTRGalleryBaseViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->resetPhotoGalleryInterstitialAdCounter();
    fullScreenView_ = false;
    captionShown_ = false;
    loadModel();
    setupCollectionView();
    setupNavigationBar();
    // loadView laid the panel out for landscape. Upright, the info button is not needed because
    // the portrait cell has its caption in view below the photo.
    if (!isLandscapeOrientation()) {
        if (showInfoButton_) showInfoButton_->setHidden(true);
        padGallerySetX(photoInfoContainerView_, kPortraitPanelX);
    }
    gradientLayer_ = ZTRColorUtility::blackGradient();
}

void ZTRGalleryViewController_iPad::viewWillAppear(bool animated) {
    ZTRGalleryBaseViewController::viewWillAppear(animated);
    // On the first push viewDidLoad has just set up the bar. When the screen appears again after
    // another one covered it, that screen may have restyled the shared bar, so the gallery's look
    // is applied again.
    if (!isMovingToParentViewController()) setupNavigationBar();
}

// The bar belongs to the navigation controller and is shared with its other screens. Without a
// navigation controller there is nothing to style.
void ZTRGalleryViewController_iPad::setupNavigationBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    bar->setTintColor(platform::UIColor::whiteColor());
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    ZTRNavigationBarUtility::barColor(2, "feature", "photos", bar);
    bar->setBarStyle(platform::UIBarStyle::Black);
    if (auto top = bar->topItem()) top->setTitle("");
}

// Makes a new layout for the form that thumbView_ names, so the flag must be set before the call.
// It does not reload the cells; callers that switch the form do that afterwards.
void ZTRGalleryViewController_iPad::setupCollectionView() {
    auto collection = galleryCollectionView_;
    if (!collection) return;
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    if (thumbView_) {
        layout->scrollDirection = platform::UICollectionViewScrollDirection::Vertical;
        collection->setPagingEnabled(false);
        // The grid scrolls down only: the pager's sideways offset does not carry over.
        collection->setContentOffset({0, 0});
        setNeedsStatusBarAppearanceUpdate();
    } else {
        layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
        layout->minimumInteritemSpacing = 10;
        // In a sideways flow the line spacing lies between pages and must be 0. With a gap of 10
        // the fourth page would start at 3102 and not at 3 * 1024 = 3072, and the offsets computed
        // from currentIndex_ would miss it.
        layout->minimumLineSpacing = 0;
        collection->setContentInset({0, 0, 0, 0});
        // Keeps the sideways position but drops any vertical offset left over from scrolling the
        // grid.
        collection->setContentOffset({collection->contentOffset().x, 0});
        collection->setPagingEnabled(true);
        setNeedsStatusBarAppearanceUpdate();
        if (auto navigation = navigationController())
            navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Black);
    }
    collection->setCollectionViewLayout(layout);
    auto self = shared<ZTRGalleryViewController_iPad>();
    collection->setDataSource(self);
    collection->setDelegate(self);
    if (auto root = viewIfLoaded()) root->setBackgroundColor(platform::UIColor::blackColor());
}

// ---- Loading ----------------------------------------------------------------------------------

void ZTRGalleryViewController_iPad::loadModel() {
    // The answer is always handled, also when the screen was popped before it came.
    auto self = shared<ZTRGalleryViewController_iPad>();
    // The strong capture keeps the controller alive for as long as the request holds the callback,
    // unlike the weak pointers used for the buttons.
    ZTRGalleryAssetManager::loadModel(slug(), [self](const Value& gallery, const platform::ErrorPtr& error) {
        self->galleryArrived(gallery, error);
    });
}

void ZTRGalleryViewController_iPad::galleryArrived(const Value& gallery, const platform::ErrorPtr& error) {
    auto spinner = std::dynamic_pointer_cast<platform::UIActivityIndicatorView>(view()->viewWithTag(kSpinnerTag));
    // On an error the method ends here: gallery_ and galleryItems_ keep what they had, and neither
    // dataLoaded nor the page tracking runs.
    if (error) {
        if (spinner) spinner->stopAnimating();
        ZTRGalleryScreens::presentRequestError(shared<platform::UIViewController>(), error->localizedDescription());
        return;
    }
    gallery_ = gallery;
    // An answer that is not a dictionary, or has no array under "items", becomes an empty gallery.
    // The later code can then count and index galleryItems_ without checking its type.
    Value items = gallery_.isDictionary() ? gallery_["items"] : Value();
    galleryItems_ = items.isArray() ? items.mutableCopy() : Value::array();
    if (spinner) spinner->stopAnimating();
    if (galleryCollectionView_) galleryCollectionView_->reloadData();
    dataLoaded();
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::photoGallery,
                                                          ZTRGalleryAssetManager::sharedManager()->trackingContext());
}

// ---- Cells ------------------------------------------------------------------------------------

long ZTRGalleryViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    return static_cast<long>(galleryItems_.count());
}

std::optional<platform::CGSize> ZTRGalleryViewController_iPad::sizeForItemAtIndexPath(platform::UICollectionView&,
                                                                                      platform::UICollectionViewLayout&,
                                                                                      const platform::IndexPath&) {
    // The pager sizes equal the page frames in makeCell. The grid sizes fit the width with insets
    // of 14 and the flow layout's usual spacing of 10: upright, 3 * 237 + 20 = 731 of 740 points;
    // in landscape, 4 * 239 + 30 = 986 of 996.
    bool landscape = isLandscapeOrientation();
    if (thumbView_) return landscape ? platform::CGSize{239, 169} : platform::CGSize{237, 177};
    return landscape ? platform::CGSize{1024, 768} : platform::CGSize{768, 1024};
}

// Sets up a reused cell from the current state. Each branch therefore has to set visibility and
// position explicitly, since the cell may still show what an earlier page left in it.
std::shared_ptr<platform::UICollectionViewCell> ZTRGalleryViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    // A row outside the list gets an empty dictionary, so the rest of the method runs without an
    // index error.
    Value item = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < galleryItems_.count()
                     ? galleryItems_[static_cast<std::size_t>(indexPath.row)]
                     : Value::dictionary();
    selectedPhoto(item);
    std::string large = ZTRGalleryScreens::text(item, "imagePath");
    std::string thumbnail = ZTRGalleryScreens::text(item, "imgThumbPath");
    // A photo without a thumbnail path shows its large image in the grid.
    if (thumbnail.empty()) thumbnail = large;
    auto placeholder = platform::UIImage::imageNamed(ZTRGalleryScreens::kPlaceholderImage);

    if (thumbView_) {
        auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kThumbCell, indexPath);
        collectionView.setContentInset({14, 14, 14, 14});
        if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(kThumbImageTag))) {
            // makeCell builds the image at 237 by 177, but a landscape grid cell is 239 by 169, so
            // the image is fitted to the cell's real size.
            image->setFrame(cell->bounds());
            image->setImageWithURL(thumbnail, placeholder);
        }
        // The grid has no single photo for the panel to describe. The pager branch below shows the
        // panel again.
        if (photoInfoContainerView_) photoInfoContainerView_->setHidden(true);
        return cell;
    }

    collectionView.setContentInset({0, 0, 0, 0});
    std::shared_ptr<platform::UICollectionViewCell> cell;
    std::shared_ptr<platform::UIImageView> photo;
    std::shared_ptr<platform::UITextView> caption;
    if (isLandscapeOrientation()) {
        cell = collectionView.dequeueReusableCellWithReuseIdentifier(kLandscapeCell, indexPath);
        photo = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(kLandscapePhotoTag));
        caption = std::dynamic_pointer_cast<platform::UITextView>(cell->viewWithTag(kLandscapeCaptionTag));
        if (caption) caption->setHidden(!captionShown_);
        // Remembers the caption of the landscape cell prepared last, as is done for its gradient
        // below. toggleCaptionView and the tap animation work on these two views.
        captionView_L_ = caption;
        if (photoInfoContainerView_)
            if (auto bookmark = std::dynamic_pointer_cast<platform::UIButton>(
                    photoInfoContainerView_->viewWithTag(kBookmarkButtonTag)))
                ZTRUser::bookmarkBtn(bookmark, ZTRGalleryScreens::text(gallery_, "slug"), kBookmarkFace);
        gradientView_ = cell->viewWithTag(kGradientTag);
        if (gradientView_ && gradientLayer_) {
            // The controller has one gradient layer for all landscape cells. It takes the frame of
            // the current gradient view and goes in at index 0, beneath any other sublayers.
            gradientLayer_->frame = gradientView_->frame();
            gradientView_->layer()->insertSublayer(gradientLayer_, 0);
            gradientView_->setHidden(!captionShown_);
        }
        if (fullScreenView_) {
            // 768 is the bottom edge of a landscape page, so in full screen the caption and its
            // gradient wait just below the visible area, where the tap animation would have left
            // them.
            padGallerySetTop(caption, 768);
            padGallerySetTop(gradientView_, 768);
        } else if (caption) {
            // The caption may have been moved since the cell was built, so the gradient is brought
            // level with it again.
            padGallerySetTop(gradientView_, caption->frame().origin.y);
        }
    } else {
        cell = collectionView.dequeueReusableCellWithReuseIdentifier(kPortraitCell, indexPath);
        photo = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(kPortraitPhotoTag));
        caption = std::dynamic_pointer_cast<platform::UITextView>(cell->viewWithTag(kPortraitCaptionTag));
    }
    if (photoInfoContainerView_) photoInfoContainerView_->setHidden(false);
    if (photo) photo->setImageWithURL(large, placeholder);
    if (caption) {
        // The caption is built in three steps: captionHTML fills the format from the item, the
        // style is put in front, and the result is parsed into attributed text.
        caption->setAttributedText(
            attributedStringWithHTML(styledHTMLwithHTML(ZTRGalleryScreens::captionHTML(kCaptionFormat, item))));
        caption->setTintColor(platform::UIColor::colorWithRed(static_cast<float>(177 / 255.0),
                                                              static_cast<float>(33 / 255.0),
                                                              static_cast<float>(36 / 255.0), 1));
    }
    // Reached by pager pages only, as the grid returns earlier. The first page prepared after a
    // switch thus ends the lock that the tap on a thumbnail set.
    inAnimation_ = false;
    return cell;
}

std::string ZTRGalleryViewController_iPad::styledHTMLwithHTML(const std::string& html) {
    return platform::format("%@%@", kCaptionStyle, html);
}

std::shared_ptr<platform::AttributedString> ZTRGalleryViewController_iPad::attributedStringWithHTML(
    const std::string& html) {
    return ZTRGalleryScreens::attributedStringWithHTML(html);
}

// ---- Panel and caption ------------------------------------------------------------------------

void ZTRGalleryViewController_iPad::updatePhotoInfoContainerView() {
    // Landscape needs the info button because its caption lies over the photo and can be hidden;
    // the panel moves to its landscape position to match.
    if (isLandscapeOrientation()) {
        if (showInfoButton_) showInfoButton_->setHidden(false);
        padGallerySetX(photoInfoContainerView_, kLandscapePanelX);
        return;
    }
    if (showInfoButton_) showInfoButton_->setHidden(true);
    padGallerySetX(photoInfoContainerView_, kPortraitPanelX);
    // Taps hide the bar in landscape only. After a turn to portrait no tap would bring it back, so
    // it is shown here.
    if (auto navigation = navigationController())
        if (navigation->isNavigationBarHidden()) navigation->setNavigationBarHidden(false, true);
}

void ZTRGalleryViewController_iPad::showInfoAction() { toggleCaptionView(); }

// Flips the caption and keeps three things in step: the two views, the button image and
// captionShown_. Landscape cells prepared later read the flag, so the choice carries over to the
// next photos.
void ZTRGalleryViewController_iPad::toggleCaptionView() {
    if (captionShown_) {
        if (captionView_L_) captionView_L_->setHidden(true);
        if (gradientView_) gradientView_->setHidden(true);
        captionShown_ = false;
        if (showInfoButton_) showInfoButton_->setImage(platform::UIImage::imageNamed(kInfoOffImage));
        return;
    }
    if (captionView_L_) captionView_L_->setHidden(false);
    if (gradientView_) gradientView_->setHidden(false);
    // The views may be lying below the edge after full screen, so showing them is not enough; they
    // are also moved back up.
    updateCaptionFrame();
    captionShown_ = true;
    if (showInfoButton_) showInfoButton_->setImage(platform::UIImage::imageNamed(kInfoOnImage));
}

void ZTRGalleryViewController_iPad::updateCaptionFrame() {
    if (!isLandscapeOrientation() || !gradientView_) return;
    // Puts the gradient's bottom on the view's bottom edge. In a view 768 high, a gradient of 200
    // would start at 568, and the caption starts at the same height.
    double top = view()->frame().size.height - gradientView_->frame().size.height;
    padGallerySetTop(captionView_L_, top);
    padGallerySetTop(gradientView_, top);
}

// ---- Taps -------------------------------------------------------------------------------------

void ZTRGalleryViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath&) {
    auto navigation = navigationController();
    if (thumbView_) {
        // Ignores a second tap while the change to the pager is under way. The flag is cleared
        // when the first pager page is prepared.
        if (inAnimation_) return;
        thumbView_ = false;
        inAnimation_ = true;
        if (galleryCollectionView_) galleryCollectionView_->collectionViewLayout()->invalidateLayout();
        setupCollectionView();
        if (navigation) navigation->setNavigationBarHidden(false, true);
        if (galleryCollectionView_) galleryCollectionView_->reloadData();
        if (thumbViewBtn_) thumbViewBtn_->setEnabled(true);
        return;
    }
    // A tap on a page does nothing upright, where the bar and the panel stay in view.
    if (!isLandscapeOrientation() || !navigation) return;
    double height = view()->frame().size.height;
    double gradientHeight = gradientView_ ? gradientView_->frame().size.height : 0;
    // The targets must be read before the bar is switched below, because that changes the answer
    // of isNavigationBarHidden. With the bar showing, the panel goes to the view's full height,
    // just below the edge; with it hidden, the panel comes back.
    double panelTop = navigation->isNavigationBarHidden() ? kFullScreenReturnTop : height;
    // In a view 768 high, leaving full screen puts the caption at 768 minus the gradient's height,
    // which is in sight. Entering it gives 768, which is below the edge.
    double captionTop = height - (fullScreenView_ ? gradientHeight : 0);
    navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
    std::weak_ptr<ZTRGalleryViewController_iPad> weak = shared<ZTRGalleryViewController_iPad>();
    platform::UIView::transitionWithView(
        view(), kPadGalleryBarHideShowDuration, platform::UIViewAnimationOptionCurveLinear,
        [weak, panelTop, captionTop] {
            auto self = weak.lock();
            if (!self) return;
            padGallerySetTop(self->photoInfoContainerView_, panelTop);
            // A caption the user has switched off stays hidden; only the panel moves.
            if (!self->captionShown_) return;
            for (const auto& shown : {std::static_pointer_cast<platform::UIView>(self->captionView_L_), self->gradientView_}) {
                if (!shown) continue;
                shown->setHidden(false);
                padGallerySetTop(shown, captionTop);
            }
        },
        [weak](bool) {
            // Flipped once the animation has ended. Cells prepared after that place their captions
            // for the new state.
            if (auto self = weak.lock()) self->fullScreenView_ = !self->fullScreenView_;
        });
}

void ZTRGalleryViewController_iPad::thumbviewPressed() {
    auto collection = galleryCollectionView_;
    if (!collection) return;
    if (!thumbView_) {
        // The page must be read before setupCollectionView, which sets the offset to 0 for the
        // grid. The division drops the fraction: an offset of 3500 at width 1024 gives page 3. A
        // width of 0 gives page 0 and avoids dividing by zero.
        double width = collection->frame().size.width;
        currentIndex_ = width > 0 ? static_cast<int>(collection->contentOffset().x / width) : 0;
    }
    thumbView_ = !thumbView_;
    setupCollectionView();
    collection->collectionViewLayout()->invalidateLayout();
    collection->reloadData();
    // Returns to the page that was open before the grid: page 3 at width 1024 gives the offset
    // 3072. It comes last, after the new layout and the reload.
    if (!thumbView_) collection->setContentOffset({collection->bounds().size.width * static_cast<double>(currentIndex_), 0});
}

void ZTRGalleryViewController_iPad::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                              platform::CGPoint&) {
    // Only the end of a drag on the gallery itself asks for an interstitial. Other scroll views,
    // such as a caption's text view, are left out.
    if (&scrollView != galleryCollectionView_.get()) return;
    ZTRAdvertisements::sharedAd()->loadInterstitialIPadPhotoGallery();
}

// ---- Rotation ---------------------------------------------------------------------------------

void ZTRGalleryViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                                     double duration) {
    ZTRGalleryBaseViewController::willRotateToInterfaceOrientation(orientation, duration);
    auto collection = galleryCollectionView_;
    if (!collection) return;
    // Hides the pages while they change size; didRotateFromInterfaceOrientation fades them in
    // again, so the two methods belong together.
    collection->setAlpha(0);
    collection->collectionViewLayout()->invalidateLayout();
    // The old width is still needed here, since the offset was measured with it. The third page in
    // landscape is at 2048, and 2048 / 1024 gives index 2.
    double width = collection->frame().size.width;
    currentIndex_ = width > 0 ? static_cast<int>(collection->contentOffset().x / width) : 0;
    double inset = thumbView_ ? 24 : 0;
    collection->setContentInset({inset, inset, inset, inset});
    collection->reloadData();
}

void ZTRGalleryViewController_iPad::didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation from) {
    ZTRGalleryBaseViewController::didRotateFromInterfaceOrientation(from);
    auto collection = galleryCollectionView_;
    if (!collection) return;
    // Turns the saved index into an offset for the new width: index 2 becomes 2 * 768 = 1536
    // upright. Keeping the old offset of 2048 would stop between two pages.
    if (!thumbView_) collection->setContentOffset({collection->bounds().size.width * static_cast<double>(currentIndex_), 0});
    platform::UIView::animate(0.125, [collection] { collection->setAlpha(1); });
    collection->collectionViewLayout()->invalidateLayout();
    updatePhotoInfoContainerView();
}

// ---- Share and bookmark -----------------------------------------------------------------------

void ZTRGalleryViewController_iPad::shareAction(const std::shared_ptr<platform::UIView>& sender) {
    // Until a gallery has arrived there is no link to share, so the button does nothing.
    if (!gallery_.isDictionary()) return;
    auto sharing = ZTRSharing::sharedController();
    // This call comes first because the sheet is fetched from the same shared controller
    // afterwards; no sheet means nothing is presented.
    sharing->shareWithURL(ZTRGalleryScreens::shareLink(gallery_), ZTRGalleryScreens::shareOptions(gallery_));
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // An activity sheet on the iPad appears as a popover and needs an anchor, or UIKit raises an
    // exception when it is presented.
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceView(sender);
        // An x of 20 is about the middle of the 42 point share button. With the arrow pointing
        // down, the popover opens above the panel at the bottom edge.
        popover->setSourceRect(platform::CGRectMake(20, 0, 0, 0));
        popover->setPermittedArrowDirections(platform::UIPopoverArrowDirectionDown);
    }
    presentViewController(sheet, true);
}

std::shared_ptr<platform::UIButton> ZTRGalleryViewController_iPad::bookmarkButton() const {
    // Gives null when the panel does not exist yet or holds no button with this tag.
    return photoInfoContainerView_
               ? std::dynamic_pointer_cast<platform::UIButton>(photoInfoContainerView_->viewWithTag(kBookmarkButtonTag))
               : nullptr;
}

// Toggles the bookmark under the gallery's slug: it is saved if checkBookmark does not find it and
// removed otherwise. The sender may be null, as the button's closure holds it weakly.
void ZTRGalleryViewController_iPad::bookmarkAction(const std::shared_ptr<platform::UIButton>& sender) {
    if (!gallery_.isDictionary()) return;
    std::string slug = ZTRGalleryScreens::text(gallery_, "slug");
    Value context = ZTRGalleryAssetManager::sharedManager()->trackingContext();
    bool done;
    if (!ZTRUser::checkBookmark(slug)) {
        // The title and the image are written into gallery_ before the save because the whole
        // dictionary is handed to saveBookmarkFile. They stay in gallery_ afterwards.
        gallery_.set("title", gallery_["titleBookmark"]);
        Value photos = gallery_["items"];
        // The bookmark's picture is the first photo's large image. An empty list, or a first entry
        // that is no dictionary, gives a null image and the bookmark is still saved.
        Value image = photos.isArray() && photos.count() > 0 && photos[0].isDictionary() ? photos[0]["imagePath"] : Value();
        gallery_.set("image", image);
        done = ZTRUser::saveBookmarkFile(slug, gallery_, context);
    } else {
        done = ZTRUser::deleteAndUpdateBookmarkFile(slug, context);
    }
    // The button is redrawn only when the save or the removal succeeded, so its face does not
    // change after a failure.
    if (done) ZTRUser::bookmarkBtn(sender ? sender : bookmarkButton(), slug, kBookmarkFace);
}
