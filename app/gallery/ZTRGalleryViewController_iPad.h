/*
 * One controller serves as data source, flow-layout delegate and input receiver of a gallery
 * screen, so paging, caption and full-screen state sit in its own fields. The code that opens the
 * screen hands over where it came from through the origin setters, which store the values and do
 * nothing else. The collection view then asks for counts, cells and sizes, and reports taps and
 * drags back to the same object. The thumbnail flag is shared state that also decides the status
 * bar. Views and state are readable from outside through const getters, while the building helpers
 * stay private.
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
// Forward declarations are enough because these types appear here only behind references and
// shared pointers, and a shared pointer may be declared with an incomplete type. Code that calls
// their members has to include the full headers.
class AttributedString;
class CAGradientLayer;
class UIBarButtonItem;
class UIButton;
class UICollectionView;
class UICollectionViewCell;
class UIImageView;
class UITextView;
class UIView;
}  // namespace platform

// The iPad gallery ("ZTRPhotos_iPad" / "GalleryAsset_iPad"): a full-page
// pager with white captions over black, or a grid of thumbnails. In
// landscape the caption lies over a gradient, shown with the info button,
// and a tap on a photo goes full screen; in portrait the caption is always
// there. No ad pages: every eighth drag asks for an interstitial.
class ZTRGalleryViewController_iPad : public ZTRGalleryBaseViewController,
                                      public ZTRGalleryScreenInputs,
                                      public platform::UICollectionViewDataSource,
                                      public platform::UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboardName = "ZTRPhotos_iPad";
    static constexpr const char* kIdentifier = "GalleryAsset_iPad";
    static constexpr const char* kThumbCell = "ThumbCell";
    // Reuse identifiers are kept apart for portrait, landscape and grid, so that a recycled cell
    // comes back with the subviews its layout expects. The photo tags are split by orientation in
    // the same way.
    static constexpr const char* kLandscapeCell = "PhotoCell_L";
    static constexpr const char* kPortraitCell = "PhotoCell_P";
    // A tag search returns the first view in the subtree with that number, so the tags here all
    // differ. A new tag needs an unused number too, and not 0, which is the default of untagged
    // views.
    static constexpr long kSpinnerTag = 10;
    static constexpr long kBookmarkButtonTag = 100;
    static constexpr long kLandscapePhotoTag = 101;
    static constexpr long kPortraitPhotoTag = 102;
    static constexpr long kLandscapeCaptionTag = 103;
    static constexpr long kGradientTag = 104;
    static constexpr long kPortraitCaptionTag = 106;
    static constexpr long kThumbImageTag = 201;

    static constexpr const char* kBookmarkFace = "iPadShow";
    static constexpr const char* kInfoOnImage = "info-on-42x42-";
    static constexpr const char* kInfoOffImage = "info-off-42x42-";
    static constexpr const char* kShareImage = "share_button-42x42-";
    static constexpr const char* kThumbnailsImage = "thumbnails-42x42-";
    static constexpr double kLandscapePanelX = 28;
    static constexpr double kPortraitPanelX = -30;
    static constexpr double kFullScreenReturnTop = 698;
    // The three %@ slots are filled by position: the first becomes the heading, the second the
    // body and the third the name after "Credit: ". Changing their order means changing the order
    // of the arguments with it.
    static constexpr const char* kCaptionFormat = "<h2>%@</h2>%@<div><em><span>Credit: </span>%@<em></div>";
    // The charset tag makes an HTML reader take the bytes as UTF-8, without which accented letters
    // and curly quotes can come out garbled. White is set on body, paragraphs and links, since
    // text left at the default black would vanish on a black page.
    static constexpr const char* kCaptionStyle =
        "<meta charset=\"UTF-8\"><style> body{color: #fff; margin: 0;} p{font: normal 18px/22px Georgia, serif; "
        "color: #fff;} a:link{color: #fff; text-decoration: none;} h2{font-family: "
        "\"HelveticaNeue-thin\",Helvetica,Arial,sans-serif; font-size: 30px; line-height: 34px; font-style: bold;} "
        "em{font-family: \"HelveticaNeue-Light\" \"Helvetica Neue Light\", \"Helvetica Neue\", Helvetica; font-size: "
        "19px; font-style: normal;}</style>";
    // The layout's own sizes: the panel, the landscape caption and its gradient.
    static constexpr double kPanelWidth = 170;
    static constexpr double kPanelHeight = 70;
    static constexpr double kCaptionHeight = 200;

    ZTRGalleryViewController_iPad();
    ~ZTRGalleryViewController_iPad() override;

    static void registerInStoryboards();

    // UIKit runs loadView once to make the view, then viewDidLoad once, and viewWillAppear before
    // every appearance. One-time building belongs in the first two, as work in the third repeats
    // when the reader comes back.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Both layout hooks run on every layout pass, not only after a rotation, so what they do must
    // bear repeating with unchanged bounds.
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    // The status bar is hidden for the grid and shown for the pager. UIKit reads this answer when
    // the bar's appearance is refreshed, so flipping the flag alone does not move the bar.
    bool prefersStatusBarHidden() const override { return thumbView_; }
    // The two rotation calls name opposite ends of the turn. Going from portrait to landscape,
    // this one gets landscape while the bounds are still the old ones, and the later one gets
    // portrait once the bounds have changed.
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation from) override;

    void loadModel();
    void setupCollectionView();
    void setupNavigationBar();
    void thumbviewPressed();
    void shareAction(const std::shared_ptr<platform::UIView>& sender);
    void bookmarkAction(const std::shared_ptr<platform::UIButton>& sender);
    void showInfoAction();
    void toggleCaptionView();
    void updateCaptionFrame();
    void updatePhotoInfoContainerView();
    static std::string styledHTMLwithHTML(const std::string& html);
    static std::shared_ptr<platform::AttributedString> attributedStringWithHTML(const std::string& html);
    // Being static, this cannot consult the controller's own bounds or fields, so its answer need
    // not match the size being laid out in the middle of a rotation.
    static bool isLandscapeOrientation();

    // Collection.
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView&) override { return 1; }
    // With a single section, the item number alone identifies an entry.
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                           platform::UICollectionViewLayout& layout,
                                                           const platform::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    // The target offset comes in as the place where scrolling would come to rest. It is a
    // non-const reference, so writing to it changes where the drag ends.
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;

    // ZTRGalleryScreenInputs
    void setOriginDoorType(const std::string& type) override { originDoorType_ = type; }
    void setOriginNewsType(const std::string& type) override { originNewsType_ = type; }
    void setOriginBarTranslucent(bool translucent) override { originBarTranslucent_ = translucent; }
    void setOriginBarColor(long color) override { originBarColor_ = color; }

    const std::string& originDoorType() const { return originDoorType_; }
    const std::string& originNewsType() const { return originNewsType_; }
    const platform::Value& gallery() const { return gallery_; }
    const platform::Value& galleryItems() const { return galleryItems_; }
    bool isThumbView() const { return thumbView_; }
    int currentIndex() const { return currentIndex_; }
    bool captionShown() const { return captionShown_; }
    bool fullScreenView() const { return fullScreenView_; }
    bool inAnimation() const { return inAnimation_; }
    // The view getters hand out shared ownership: the pointer is null until the view has been
    // made, and a caller that keeps it keeps the view alive.
    std::shared_ptr<platform::UICollectionView> galleryCollectionView() const { return galleryCollectionView_; }
    std::shared_ptr<platform::UITextView> captionView_L() const { return captionView_L_; }
    std::shared_ptr<platform::UIView> gradientView() const { return gradientView_; }
    std::shared_ptr<platform::CAGradientLayer> gradientLayer() const { return gradientLayer_; }
    std::shared_ptr<platform::UIButton> showInfoButton() const { return showInfoButton_; }
    std::shared_ptr<platform::UIButton> shareButton() const { return shareButton_; }
    std::shared_ptr<platform::UIView> photoInfoContainerView() const { return photoInfoContainerView_; }
    std::shared_ptr<platform::UIBarButtonItem> thumbViewBtn() const { return thumbViewBtn_; }

    std::string className() const override { return "ZTRGalleryViewController_iPad"; }

private:
    std::shared_ptr<platform::UICollectionViewCell> makeCell(const std::string& identifier);
    void galleryArrived(const platform::Value& gallery, const platform::ErrorPtr& error);
    std::shared_ptr<platform::UIButton> panelButton(double x, const char* image);
    std::shared_ptr<platform::UIButton> bookmarkButton() const;

    std::string originDoorType_;
    std::string originNewsType_;
    bool originBarTranslucent_ = false;
    long originBarColor_ = 0;
    platform::Value gallery_;
    // Starts as an empty array rather than a default Value, so it can be counted before a gallery
    // has arrived.
    platform::Value galleryItems_ = platform::Value::array();
    bool thumbView_ = false;
    int currentIndex_ = 0;
    bool captionShown_ = false;
    bool fullScreenView_ = false;
    bool inAnimation_ = false;
    platform::CGSize laidOutSize_;

    std::shared_ptr<platform::UICollectionView> galleryCollectionView_;
    std::shared_ptr<platform::UITextView> captionView_L_;
    std::shared_ptr<platform::UIView> gradientView_;
    std::shared_ptr<platform::CAGradientLayer> gradientLayer_;
    std::shared_ptr<platform::UIButton> showInfoButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
    std::shared_ptr<platform::UIView> photoInfoContainerView_;
    std::shared_ptr<platform::UIBarButtonItem> thumbViewBtn_;
};
