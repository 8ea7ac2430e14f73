#pragma once

#include <memory>
#include <string>

#include "base/ZTRFeedDetailBaseViewController.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "story/headers/ZTRArticleVideoView.h"

class ZTRArticlePhotoView;

namespace platform {
class UIButton;
class UILabel;
class UIStoryboardSegue;
}  // namespace platform

// One article on the phone ("ZTRNews" / "ArticleAsset"): a video header, a
// photo header or a plain title block above the HTML body, the native ad and
// a 300x250 banner under it, bookmark and share buttons in a translucent bar
// that slides away while the reader scrolls down, and a strip at the bottom
// that leads to the article's in-depth collection when it has one.
class ZTRArticleViewController : public ZTRFeedDetailBaseViewController,
                                 public ZTRArticleVideoViewDelegate,
                                 public ZTRStoryScreenInputs {
public:
    static constexpr const char* kStoryboardName = "ZTRNews";
    static constexpr const char* kIdentifier = "ArticleAsset";
    static constexpr const char* kExternalSegue = "External";
    static constexpr const char* kExternalLinkIdentifier = "ExternalLink";

    // Keys the screen adds to the article's dictionary.
    static constexpr const char* kTitleKey = "key_iphone_article_title";
    static constexpr const char* kDateKey = "key_iphone_article_date";
    static constexpr const char* kAuthorKey = "key_iphone_article_author";

    static constexpr const char* kPageViewArticle = "Article";
    static constexpr const char* kPageViewDeepStory = "Deep Story";
    static constexpr const char* kBannerPtype = "Article";
    static constexpr const char* kInDepthDoorType = "Indepth";
    static constexpr const char* kBannerSize = "300x250";
    static constexpr const char* kHeaderPlaceholderImage = "placeholder-640x480-";
    static constexpr const char* kBarBackgroundImage = "nav-article-bckgd";
    static constexpr const char* kShareImage = "share-black-27x27-";
    static constexpr const char* kBookmarkFace = "black";
    static constexpr double kBarButtonSide = 27;
    static constexpr double kBarButtonSpace = 13;
    // The status bar above the navigation bar.
    static constexpr double kBarShownY = 20;
    // The collection strip: its height, how far below its rest it may slide,
    // the time it takes to come back at the end of the page, and its labels.
    static constexpr double kStripHeight = 60;
    static constexpr double kStripSlide = 82;
    static constexpr double kStripReturnDuration = 0.5;
    static constexpr long kStripTitleTag = 101;
    static constexpr long kStripCountTag = 102;
    static constexpr double kVideoAspect = 0.5625;
    static constexpr double kPhotoAspect = 0.75;

    // Makes "ZTRNews" / "ArticleAsset" answer with this screen, with its segue "External" to the browser.
    static void registerInStoryboards();

    ZTRArticleViewController() = default;

    // --- Inputs ---
    const std::string& doorType() const { return doorType_; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    const std::string& slugFromDeepStory() const { return slugFromDeepStory_; }
    void setSlugFromDeepStory(const std::string& slug) override { slugFromDeepStory_ = slug; }
    bool isTranscript() const { return isTranscript_; }
    void setIsTranscript(bool transcript) override { isTranscript_ = transcript; }
    bool barTranslucent() const { return barTranslucent_; }
    void setBarTranslucent(bool translucent) override { barTranslucent_ = translucent; }
    bool blackBar() const { return blackBar_; }
    void setBlackBar(bool black) override { blackBar_ = black; }

    // --- State ---
    // The display dictionary (with the three attributed entries once loaded); none before.
    const platform::Value& article() const { return article_; }
    const std::string& adUnit() const { return adUnit_; }
    double previousScrollViewYOffset() const { return previousScrollViewYOffset_; }
    double deepStoryPosition() const { return deepStoryPosition_; }
    platform::CGRect initialNavigationBarFrame() const { return initialNavigationBarFrame_; }
    const std::shared_ptr<platform::UIView>& deepStoryView() const { return deepStoryView_; }
    const std::shared_ptr<platform::UIButton>& bookmarkButton() const { return bookmarkButton_; }
    const std::shared_ptr<platform::UIButton>& shareButton() const { return shareButton_; }
    // The picture the header shows ("" for a title block or before loading).
    const std::string& headerImageURL() const { return headerImageURL_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return false; }
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    void setupViews();
    void setupNavigationBar();
    void setupNavigationBarItems();
    void setupAdUnit();
    void loadModel();
    void setupAttributedStrings();
    void updateContentsByArticle();
    std::shared_ptr<ZTRArticleVideoView> createVideoHeaderViewByArticle();
    std::shared_ptr<ZTRArticlePhotoView> createPhotoHeaderViewByArticle();
    void loadDeepStory();

    void deepStoryTapped();
    void bookmarkAction();
    void shareAction();
    void didPressVideoPlay(const std::shared_ptr<ZTRButton>& button) override;
    void returnFromExternal();
    void navigateToExternalLink(const ZTRDeepLinkPtr& link) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    // --- Scrolling of the body ---
    void scrollViewWillBeginDragging(platform::UIScrollView& scrollView) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::UIScrollView& scrollView, bool decelerate) override;
    void stoppedScrolling() {}
    void updateBarButtonItems(double alpha);

    std::string className() const override { return "ZTRArticleViewController"; }

private:
    std::string articleText(const char* key) const;
    // The still of the header video: "promoImage", else the article's "promoImagePath".
    std::string promoImage() const;
    bool articleFlagIsNo(const char* key) const;
    void fillTitleBlock(ZTRContentTitleView& block) const;
    void buildDeepStoryStrip();
    void requestBanner(bool photoHeader, const std::string& collectionSlug);

    std::string doorType_;
    std::string slugFromDeepStory_;
    bool isTranscript_ = false;
    bool barTranslucent_ = false;
    bool blackBar_ = false;

    platform::Value article_;
    std::string adUnit_;
    std::string headerImageURL_;
    double previousScrollViewYOffset_ = 0;
    double deepStoryPosition_ = 0;
    platform::CGRect initialNavigationBarFrame_{};
    std::shared_ptr<platform::UIView> deepStoryView_;
    std::shared_ptr<platform::UIButton> bookmarkButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
};
