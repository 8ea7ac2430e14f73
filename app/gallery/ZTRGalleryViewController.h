/*
 * Holds the state and the interface of a paged photo gallery controller. A caller hands over the
 * photo list, the start index, the file name and the bar flag through setters that only store
 * them. The controller is its own data source and delegate for the collection view, so pages are
 * requested from it by index path. An ad page is an item like a photo page and is told apart by
 * its caption alone, while adOrdinalOfPage works out its ad position from the page number. The
 * views are kept in shared pointers that start out null.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gallery/ZTRGalleryBaseViewController.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionViewProtocols.h"

namespace platform {
// Forward declarations are enough here because the header only holds shared pointers and
// references to these types. Code that calls a method on one of the views has to include that
// view's own header.
class AttributedString;
class NSLayoutConstraint;
class UIActivityIndicatorView;
class UIButton;
class UICollectionView;
class UICollectionViewCell;
class UILabel;
class UITextView;
class UIView;
}  // namespace platform

// The iPhone gallery ("ZTRPhotos" / "Gallery"): a full-screen pager of
// photos over black with an ad page after every eighth photo (six at most),
// an information panel with the caption, the photo counter and the info
// button, and bookmark and share buttons in the bar. A tap on a photo hides
// or shows the bar; the info button slides the panel up to the whole caption.
class ZTRGalleryViewController : public ZTRGalleryBaseViewController,
                                 public ZTRGalleryScreenInputs,
                                 public platform::UICollectionViewDataSource,
                                 public platform::UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboardName = "ZTRPhotos";
    static constexpr const char* kIdentifier = "Gallery";
    static constexpr const char* kCellIdentifier = "CollectionCell";
    // viewWithTag returns the first match in a view tree, so the tags must stay distinct wherever
    // they can meet in one tree.
    static constexpr long kSpinnerTag = 10;
    static constexpr long kPhotoImageTag = 102;
    // The show logo header that show screens leave in the bar.
    static constexpr long kShowLogoTag = 107;

    // This text is compared, not just shown: isAdPage recognises an ad by it, so the placeholder
    // item must carry exactly the same caption.
    static constexpr const char* kAdCaption = "Ads";
    // Eight photos and their ad make a cycle of nine pages. The 9 in adOrdinalOfPage is this
    // number plus one, so both have to change together.
    static constexpr long kPhotosPerAd = 8;
    // With eight photos for each ad, the sixth ad comes after photo 48. Photos beyond that follow
    // without further ads.
    static constexpr long kMaximumAds = 6;
    static constexpr const char* kAdPageType = "Gallery";
    static constexpr const char* kAdUnitLeaf = "photos";
    static constexpr double kBarAlpha = 0.7;
    static constexpr const char* kBookmarkFace = "black";
    static constexpr const char* kShareImage = "share-black-27x27-";
    static constexpr const char* kInfoImage = "info-27x27-";
    static constexpr double kBarButtonSpace = 13;
    static constexpr double kCaptionSlideSeconds = 1;
    // The three placeholders are filled by position: the heading first, then the body text, then
    // the credit. Arguments passed in another order would put the credit in the heading without
    // any error.
    static constexpr const char* kCaptionFormat = "<h2>%@</h2>%@<p><em><span>Credit: </span>%@<em></p>";
    // The charset declaration tells an HTML reader to take the bytes as UTF-8. Without it,
    // accented letters and curly quotes in a caption can come out garbled.
    static constexpr const char* kCaptionStyle =
        "<meta charset=\"UTF-8\"><style> body, p{font: normal 15px/19px Georgia, serif;}h2{font-family: "
        "\"Helvetica Neue\",Helvetica,Arial,sans-serif; font-size: 16px;}em{font-family: Georgia,\"Times New "
        "Roman\",Times,serif; font-style: italic; font-size: 14px;}</style>";
    // The panel's height in the layout.
    static constexpr double kPanelHeight = 150;

    ZTRGalleryViewController();
    ~ZTRGalleryViewController() override;

    static void registerInStoryboards();
    // "/7319/appaw-ztrnews/photos"
    static std::string adUnitPath();
    // The ad placeholder page.
    static platform::Value adPlaceholderItem();
    // A page whose caption is exactly "Ads".
    static bool isAdPage(const platform::Value& item);
    // The ad position of an ad page: 1 for the first up to 6 for the sixth.
    static long adOrdinalOfPage(long page) { return page / 9 + 1; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // Rotation is allowed in general; which orientations are really taken is narrowed by
    // supportedInterfaceOrientations.
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation from) override;

    void loadModel();
    void setupGalleryItems();
    void setupScrollPosition();
    void setupCollectionView();
    void setupNavBar();
    void setupNavItems();
    void updatePhotoInfoContainerView(const platform::IndexPath& indexPath);
    // Puts the markup into the form that attributedStringWithHTML then parses. Both are static and
    // so cannot depend on the state of a controller.
    static std::string styledHTMLwithHTML(const std::string& html);
    static std::shared_ptr<platform::AttributedString> attributedStringWithHTML(const std::string& html);
    void displayPhotoCaption();
    void bookmarkPressed();
    void sharePressed();
    static bool isLandscapeOrientation();

    // Collection.
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView&) override { return 1; }
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                           platform::UICollectionViewLayout& layout,
                                                           const platform::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::UIScrollView& scrollView) override;

    // ZTRGalleryScreenInputs
    void setPhotosList(const platform::Value& photosList) override { photosList_ = photosList; }
    // The index is stored unchecked and no view is touched. The setter can therefore be called
    // before the view exists, and calling it later does not move the pager by itself.
    void setIndex(long index) override { index_ = index; }
    void setPhotoFileName(const platform::Value& photoFileName) override { photoFileName_ = photoFileName; }
    void setBlackBar(bool blackBar) override { blackBar_ = blackBar; }

    // The Value getters return references into the controller. Copy the value if it has to outlast
    // the controller or a later change of the member.
    const platform::Value& photosList() const { return photosList_; }
    long index() const { return index_; }
    bool blackBar() const { return blackBar_; }
    const platform::Value& photoFileName() const { return photoFileName_; }
    const platform::Value& gallery() const { return gallery_; }
    const platform::Value& galleryItems() const { return galleryItems_; }
    const platform::Value& slideDisplayCounter() const { return slideDisplayCounter_; }
    long numberOfAds() const { return numberOfAds_; }
    int currentIndex() const { return currentIndex_; }
    double viewOriginY() const { return viewOriginY_; }
    bool captionShown() const { return captionShown_; }
    double defaultCaptionBottomConstrain() const { return defaultCaptionBottomConstrain_; }
    // The view getters return a shared pointer, which is null as long as the view has not been
    // created, so callers must check it.
    std::shared_ptr<platform::UICollectionView> galleryCollectionView() const { return galleryCollectionView_; }
    std::shared_ptr<platform::UIView> photoInfoContainerView() const { return photoInfoContainerView_; }
    std::shared_ptr<platform::UILabel> photoIndex() const { return photoIndex_; }
    std::shared_ptr<platform::UILabel> photoCount() const { return photoCount_; }
    std::shared_ptr<platform::UIButton> showCaptionButton() const { return showCaptionButton_; }
    std::shared_ptr<platform::UITextView> captionTextView() const { return captionTextView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<platform::NSLayoutConstraint> captionPosition() const { return captionPosition_; }
    std::shared_ptr<platform::UIButton> bookmarkButton() const { return bookmarkButton_; }
    std::shared_ptr<platform::UIButton> shareButton() const { return shareButton_; }

    std::string className() const override { return "ZTRGalleryViewController"; }

private:
    std::shared_ptr<platform::UICollectionViewCell> makeCell();
    // Receives both the gallery and the error of one request; the error has to be looked at before
    // the gallery is used.
    void galleryArrived(const platform::Value& gallery, const platform::ErrorPtr& error);
    void placePanelAtRest();
    void stopSpinners();

    platform::Value photosList_;
    long index_ = 0;
    bool blackBar_ = false;
    platform::Value photoFileName_;
    platform::Value gallery_;
    // Starts as an empty array and not as a null value, so counting the items before the gallery
    // has arrived gives 0.
    platform::Value galleryItems_ = platform::Value::array();
    // Separate from index_, which holds the position handed in from outside through setIndex.
    int currentIndex_ = 0;
    double viewOriginY_ = 0;
    bool captionShown_ = false;
    double defaultCaptionBottomConstrain_ = 0;
    long numberOfAds_ = 0;
    platform::Value slideDisplayCounter_ = platform::Value::array();
    platform::CGSize laidOutSize_;

    std::shared_ptr<platform::UICollectionView> galleryCollectionView_;
    std::shared_ptr<platform::UIView> photoInfoContainerView_;
    std::shared_ptr<platform::UILabel> photoIndex_;
    std::shared_ptr<platform::UILabel> photoCount_;
    std::shared_ptr<platform::UIButton> showCaptionButton_;
    std::shared_ptr<platform::UITextView> captionTextView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<platform::NSLayoutConstraint> captionPosition_;
    std::shared_ptr<platform::UIButton> bookmarkButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
};
