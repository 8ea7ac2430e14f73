#pragma once

#include <memory>
#include <string>

#include "base/ZTRFeedDetailBaseViewController.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Value.h"
#include "story/headers/ZTRArticleVideoView.h"

class ZTRArticlePhotoView;
class ZTRContentTitleView;

namespace platform {
class UIBarButtonItem;
class UIButton;
class UILabel;
class UIView;
}  // namespace platform

// One article on the tablet ("ZTRNews_iPad" / "ArticleAsset_iPad"): a video
// header, a photo header (both 432 points of picture) or a plain title block
// above the HTML body, the native ad and a 300x250 banner beside each other
// under it, bookmark and share buttons in a translucent bar that carries the
// opening door's title image, and a strip that leads to the article's
// in-depth collection when it has one.
class ZTRArticleViewController_iPad : public ZTRFeedDetailBaseViewController,
                                      public ZTRArticleVideoViewDelegate,
                                      public ZTRStoryScreenInputs {
public:
    static constexpr const char* kStoryboardName = "ZTRNews_iPad";
    static constexpr const char* kIdentifier = "ArticleAsset_iPad";

    // Keys the screen adds to the article's dictionary.
    static constexpr const char* kTitleKey = "key_ipad_article_title";
    static constexpr const char* kDateAndSourceKey = "key_ipad_article_date_and_source";

    static constexpr const char* kPageViewArticle = "Article";
    static constexpr const char* kPageViewDeepStory = "Deep Story";
    static constexpr const char* kBannerPtype = "Article";
    static constexpr const char* kInDepthDoorType = "Indepth";
    static constexpr const char* kBannerSize = "300x250";
    static constexpr const char* kHeaderPlaceholderImage = "placeholder-640x480-";
    static constexpr const char* kShareImage = "share_button-44x44-";
    static constexpr const char* kBookmarkFace = "iPad";
    static constexpr const char* kBookmarkOffImage = "bookmark_button-44x44-";
    static constexpr const char* kBookmarkOnImage = "bookmark_on_button-44x44-";
    static constexpr double kBarButtonSide = 44;
    // The header picture's height on a tablet, in both orientations.
    static constexpr double kPadPictureHeight = 432;
    static constexpr double kPhonePictureAspect = 0.5625;
    // The status bar above the navigation bar.
    static constexpr double kBarShownY = 20;
    // The in-depth strip at the foot of the screen.
    static constexpr double kStripHeight = 60;

    // Makes "ZTRNews_iPad" / "ArticleAsset_iPad" answer with this screen.
    static void registerInStoryboards();

    ZTRArticleViewController_iPad() = default;

    // --- Inputs ---
    const std::string& doorType() const { return doorType_; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    const std::string& originNewsType() const { return originNewsType_; }
    void setOriginNewsType(const std::string& newsType) override { originNewsType_ = newsType; }
    const std::string& originDoorType() const { return originDoorType_; }
    void setOriginDoorType(const std::string& doorType) override { originDoorType_ = doorType; }
    const std::string& label() const { return label_; }
    void setLabel(const std::string& label) override { label_ = label; }
    bool isTranscript() const { return isTranscript_; }
    void setIsTranscript(bool transcript) override { isTranscript_ = transcript; }
    const std::string& slugForIndepthAd() const { return slugForIndepthAd_; }
    void setSlugForIndepthAd(const std::string& slug) override { slugForIndepthAd_ = slug; }
    // Kept from the openers; nothing here depends on them.
    bool barTranslucent() const { return barTranslucent_; }
    void setBarTranslucent(bool translucent) override { barTranslucent_ = translucent; }
    bool blackBar() const { return blackBar_; }
    void setBlackBar(bool black) override { blackBar_ = black; }
    bool originBarTranslucent() const { return originBarTranslucent_; }
    void setOriginBarTranslucent(bool translucent) override { originBarTranslucent_ = translucent; }

    // --- State ---
    // The display dictionary (with the two attributed entries once loaded); none before.
    const platform::Value& article() const { return article_; }
    const std::string& adUnit() const { return adUnit_; }
    const std::shared_ptr<platform::UIBarButtonItem>& shareBarBtnItem() const { return shareBarBtnItem_; }
    const std::shared_ptr<platform::UIButton>& bookmarkButton() const { return bookmarkButton_; }
    const std::shared_ptr<platform::UIButton>& shareButton() const { return shareButton_; }
    const std::shared_ptr<platform::UIView>& deepStoryPromoView() const { return deepStoryPromoView_; }
    const std::shared_ptr<platform::UILabel>& deepStoryTitleLabel() const { return deepStoryTitleLabel_; }
    const std::shared_ptr<platform::UIButton>& deepStoryCountBtn() const { return deepStoryCountBtn_; }
    // The picture the header shows, taken out of the body ("" for a title block or before loading).
    const std::string& headerImageURL() const { return headerImageURL_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return false; }

    void setupAds();
    void setupView();
    void setupNavigationBar();
    void setupNavigationBarItems();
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
    void videoPressed(const std::shared_ptr<ZTRButton>& sender);
    // An internal link is pushed, a stream link presented, any other link
    // (the front door too) presented after internalLink is cleared.
    void navigateToDeepLink(const ZTRDeepLinkPtr& link) override;
    // Presents the link's screen (for an outside link the in-app browser).
    void navigateToExternalLink(const ZTRDeepLinkPtr& link) override;

    std::string className() const override { return "ZTRArticleViewController_iPad"; }

private:
    std::string articleText(const char* key) const;
    bool articleFlagIsNo(const char* key) const;
    void fillTitleLabels(ZTRContentTitleView& block) const;
    void buildDeepStoryStrip();
    void placeDeepStoryStrip();
    void requestBanner(bool photoHeader, const std::string& collectionSlug);
    void presentPlayer(ZTRPlayerInputs inputs);

    std::string doorType_;
    std::string originNewsType_;
    std::string originDoorType_;
    std::string label_;
    bool isTranscript_ = false;
    std::string slugForIndepthAd_;
    bool barTranslucent_ = false;
    bool blackBar_ = false;
    bool originBarTranslucent_ = false;

    platform::Value article_;
    std::string adUnit_;
    std::string headerImageURL_;
    std::shared_ptr<platform::UIBarButtonItem> shareBarBtnItem_;
    std::shared_ptr<platform::UIButton> bookmarkButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
    std::shared_ptr<platform::UIView> deepStoryPromoView_;
    std::shared_ptr<platform::UILabel> deepStoryTitleLabel_;
    std::shared_ptr<platform::UIButton> deepStoryCountBtn_;
};
