#pragma once

#include <memory>
#include <string>

#include "base/ZTRFeedDetailBaseViewController.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIBarButtonItem;
class UIButton;
class UIStoryboardSegue;
}  // namespace platform

// One media post on the phone ("ZTRNews" / "Mediapost"): a plain title
// block above the joined pages of the post, the native ad and a 300x250
// banner of the fixed media-post unit under it, and bookmark and share
// buttons in an opaque bar.
class ZTRMediapostViewController : public ZTRFeedDetailBaseViewController, public ZTRStoryScreenInputs {
public:
    static constexpr const char* kStoryboardName = "ZTRNews";
    static constexpr const char* kIdentifier = "Mediapost";
    static constexpr const char* kExternalSegue = "MediaPostExternal";
    static constexpr const char* kExternalLinkIdentifier = "ExternalLink";

    // Keys the screen adds to the media post's dictionary.
    static constexpr const char* kTitleKey = "key_iphone_mediapost_title";
    static constexpr const char* kDateKey = "key_iphone_mediapost_date";
    static constexpr const char* kAuthorKey = "key_iphone_mediapost_author";

    static constexpr const char* kPageView = "Media Post";
    static constexpr const char* kBannerPtype = "Media Post";
    static constexpr const char* kBannerSize = "300x250";
    static constexpr const char* kShareImage = "share-black-27x27-";
    static constexpr const char* kBookmarkFace = "black";
    static constexpr const char* kBookmarkOffImage = "bookmarks-black-27x27-";
    static constexpr const char* kBookmarkOnImage = "bookmarks-black-on-27x27-";
    static constexpr double kBarButtonSide = 27;
    static constexpr float kBottomToEndInset = 100;

    // "/7319/appaw-ztrnews/mediapost", whatever door opened the post.
    static std::string adUnit();
    // Makes "ZTRNews" / "Mediapost" answer with this screen, with its segue "MediaPostExternal" to the browser.
    static void registerInStoryboards();

    ZTRMediapostViewController() = default;

    // --- Inputs ---
    const std::string& doorType() const { return doorType_; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    bool barTranslucent() const { return barTranslucent_; }
    void setBarTranslucent(bool translucent) override { barTranslucent_ = translucent; }
    bool blackBar() const { return blackBar_; }
    void setBlackBar(bool black) override { blackBar_ = black; }

    // The display dictionary (with the three attributed entries once loaded); none before.
    const platform::Value& mediaPost() const { return mediaPost_; }
    const std::shared_ptr<platform::UIBarButtonItem>& shareBarBtnItem() const { return shareBarBtnItem_; }
    const std::shared_ptr<platform::UIButton>& bookmarkButton() const { return bookmarkButton_; }
    const std::shared_ptr<platform::UIButton>& shareButton() const { return shareButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }

    // Header top 0, header to body 0, body to bottom area 20, bottom area to end 100.
    std::shared_ptr<ZTRWebContentView> createWebContentView() override;

    // Counts the screen change once the manager has answered with a post or an error.
    void loadAds();
    void setupNavigationBar();
    void loadModel();
    void setupAttributedText();
    void updateContentsByMediaPost();
    void bookmarkAction();
    void shareAction();
    void navigateToExternalLink(const ZTRDeepLinkPtr& link) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    std::string className() const override { return "ZTRMediapostViewController"; }

private:
    std::string postText(const char* key) const;

    std::string doorType_;
    bool barTranslucent_ = false;
    bool blackBar_ = false;
    platform::Value mediaPost_;
    std::shared_ptr<platform::UIBarButtonItem> shareBarBtnItem_;
    std::shared_ptr<platform::UIButton> bookmarkButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
};
