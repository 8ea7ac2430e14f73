#pragma once

#include <memory>
#include <string>

#include "ads/native/ZTRNativeAdPool.h"
#include "base/ZTRAssetBaseViewController.h"
#include "links/ZTRDeepLink.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIWebView.h"

namespace platform {
class AdNative;
class UIActivityIndicatorView;
class UIBarButtonItem;
class UIButton;
}  // namespace platform

// One media post on the tablet ("ZTRNews_iPad" / "MediapostAsset_iPad"): a
// table of three rows, the title, date line and dek; the joined pages in a
// web view of their own, as high as the page reports through "ready://";
// and the 300x250 banner of the fixed media-post unit beside a native ad.
// The table shows once the page has told its height. The bar carries
// bookmark and share buttons and the opening door's title image; leaving
// gives the opener its bar back.
class ZTRMediapostViewController_iPad : public ZTRAssetBaseViewController,
                                        public ZTRStoryScreenInputs,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public platform::UIWebViewDelegate,
                                        public ZTRNativeAdDelegate {
public:
    static constexpr const char* kStoryboardName = "ZTRNews_iPad";
    static constexpr const char* kIdentifier = "MediapostAsset_iPad";

    static constexpr const char* kHeaderCell = "Header";
    static constexpr const char* kElementCell = "Element";
    static constexpr const char* kAdCell = "AdCell";
    static constexpr long kTitleTag = 101;
    static constexpr long kDateAndSourceTag = 102;
    static constexpr long kDekTag = 105;
    static constexpr long kBodyWebViewTag = 202;
    static constexpr long kBannerContainerTag = 500;
    static constexpr long kNativeAdContainerTag = 600;

    // Keys the screen adds to the media post's dictionary.
    static constexpr const char* kTitleKey = "key_ipad_mediapost_title";
    static constexpr const char* kDateAndSourceKey = "key_ipad_mediapost_date_and_source";
    static constexpr const char* kDekKey = "key_ipad_mediapost_dek";

    static constexpr const char* kPageView = "Media Post";
    static constexpr const char* kBannerPtype = "Media Post";
    static constexpr const char* kBannerSize = "300x250";
    static constexpr const char* kNativeAdSpace = ZTRNativeAdPool::kArticleSpace;
    static constexpr const char* kShareImage = "share_button-44x44-";
    static constexpr const char* kBookmarkFace = "iPad";
    static constexpr double kBarButtonSide = 44;
    // The page's report of its body height.
    static constexpr const char* kReadyScheme = "ready";
    static constexpr double kRevealDelay = 1.0;
    static constexpr double kBodyRowExtra = 50;
    static constexpr double kAdRowHeight = 380;
    // The native-ad card of story screens.
    static constexpr std::int32_t kNativeAdLayoutType = 1;

    // Makes "ZTRNews_iPad" / "MediapostAsset_iPad" answer with this screen.
    static void registerInStoryboards();
    // The header row: whole points of title lines x 64 x 1.2, dek lines x 17 x
    // 1.15 and 60 of margins.
    static double headerHeight(unsigned long titleLines, unsigned long dekLines);

    ZTRMediapostViewController_iPad() = default;
    ~ZTRMediapostViewController_iPad() override;

    // --- Inputs ---
    const std::string& doorType() const { return doorType_; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    const std::string& originNewsType() const { return originNewsType_; }
    void setOriginNewsType(const std::string& newsType) override { originNewsType_ = newsType; }
    const std::string& originDoorType() const { return originDoorType_; }
    void setOriginDoorType(const std::string& doorType) override { originDoorType_ = doorType; }
    bool originBarTranslucent() const { return originBarTranslucent_; }
    void setOriginBarTranslucent(bool translucent) override { originBarTranslucent_ = translucent; }
    long originBarColor() const { return originBarColor_; }
    void setOriginBarColor(long barColor) override { originBarColor_ = barColor; }
    // Kept from the openers; nothing here depends on them.
    bool barTranslucent() const { return barTranslucent_; }
    void setBarTranslucent(bool translucent) override { barTranslucent_ = translucent; }
    bool blackBar() const { return blackBar_; }
    void setBlackBar(bool black) override { blackBar_ = black; }

    // --- State ---
    // The display dictionary (with the three attributed entries once loaded); none before.
    const platform::Value& mediaPost() const { return mediaPost_; }
    long webViewHeight() const { return webViewHeight_; }
    bool htmlRendered() const { return htmlRendered_; }
    const std::shared_ptr<platform::UITableView>& mediapostTableView() const { return mediapostTableView_; }
    const std::shared_ptr<platform::UIActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<platform::UIBarButtonItem>& shareBarBtnItem() const { return shareBarBtnItem_; }
    const std::shared_ptr<platform::UIButton>& bookmarkButton() const { return bookmarkButton_; }
    const std::shared_ptr<platform::UIButton>& shareButton() const { return shareButton_; }
    const std::shared_ptr<platform::AdNative>& nativeAd() const { return nativeAd_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void setupNavBarItems();
    void setupAttributedStrings();
    void loadModel();
    void updateTableView();

    // UITableViewDataSource / UITableViewDelegate
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override;
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) override;

    // UIWebViewDelegate: links are followed and refused; the page's
    // "ready://<height>" report sizes the body and is refused; the rest goes on.
    std::optional<bool> shouldStartLoadWithRequest(platform::UIWebView& webView, const platform::HTTPRequest& request,
                                                   platform::UIWebViewNavigationType type) override;

    // A link with a message only shows it; an internal link is pushed; any
    // other screen is presented (after internalLink is cleared unless a stream link's).
    void navigateToDeepLink(const ZTRDeepLinkPtr& link);
    void navigateToExternalLink(const ZTRDeepLinkPtr& link);
    void bookmarkAction();
    void shareAction();
    // Reloads the ad row while no native ad shows.
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override;

    std::string className() const override { return "ZTRMediapostViewController_iPad"; }

private:
    // The ad controller keeps its native-ad delegate strongly; the relay lets
    // it do so without keeping a screen that was popped alive.
    class NativeAdRelay;

    std::string postText(const char* key) const;
    void buildTable();
    void placeViews();
    void configureHeaderCell(platform::UITableViewCell& cell, double width);
    void configureBodyCell(platform::UITableViewCell& cell, double width);
    void configureAdCell(platform::UITableViewCell& cell, double width);
    void presentRequestError(const std::string& message);

    std::string doorType_;
    std::string originNewsType_;
    std::string originDoorType_;
    bool originBarTranslucent_ = false;
    long originBarColor_ = 0;
    bool barTranslucent_ = false;
    bool blackBar_ = false;

    platform::Value mediaPost_;
    long webViewHeight_ = 0;
    bool htmlRendered_ = false;
    std::shared_ptr<platform::UITableView> mediapostTableView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<platform::UIBarButtonItem> shareBarBtnItem_;
    std::shared_ptr<platform::UIButton> bookmarkButton_;
    std::shared_ptr<platform::UIButton> shareButton_;
    std::shared_ptr<platform::AdNative> nativeAd_;
    std::shared_ptr<NativeAdRelay> nativeAdRelay_;
};
