/*
 * Shows one post on the tablet as a table of three rows: header texts, HTML body and two ads side
 * by side. The body's height is known only after its web view has loaded, so the table fills while
 * hidden. loadModel stores the post and lays the table out, the page then reports its height
 * through a request that shouldStartLoadWithRequest catches, and after a delay updateTableView
 * lays out again and reveals the table. mediaPost_ decides whether there are rows, webViewHeight_
 * carries the reported height to the row height, and htmlRendered_ lets the reveal happen once.
 */
#include "story/article_ipad/ZTRMediapostViewController_iPad.h"

#include <cmath>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdView.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIStoryboard.h"
#include "settings/ZTRSettings.h"
#include "story/article/ZTRMediapostViewController.h"
#include "story/article_ipad/ZTRStoryLinkRouter_iPad.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::Value;

// Stands between the shared ad object and the screen. It holds the screen weakly, so being
// registered as delegate does not keep the screen alive, and a call that comes after the screen is
// gone does nothing. The destructor also compares its pointer to tell whether the registered
// delegate is still this screen's own.
class ZTRMediapostViewController_iPad::NativeAdRelay : public ZTRNativeAdDelegate {
public:
    explicit NativeAdRelay(std::weak_ptr<ZTRMediapostViewController_iPad> screen) : screen_(std::move(screen)) {}
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override {
        if (auto screen = screen_.lock()) screen->nativeAdIsAvailable(item);
    }

private:
    std::weak_ptr<ZTRMediapostViewController_iPad> screen_;
};

namespace {

constexpr const char* kPadPostRequestErrorTitle = "Request Error";
// The storyboard's cells: side margins of the texts, the gap above the
// body, and the two 300 x 250 ad boxes side by side.
constexpr double kPadPostSideMargin = 40;
constexpr double kPadPostBodyTop = 25;
constexpr double kPadPostAdSide = 300;
constexpr double kPadPostAdHeight = 250;
constexpr double kPadPostAdGap = 20;
constexpr double kPadPostAdTop = 65;
// Height of one title line: 64 points at a line factor of 1.2, which gives 76.8.
constexpr double kPadPostTitleLine = 64 * 1.2;
// Height of one dek line: 17 points at 1.15, which gives 19.55.
constexpr double kPadPostDekLine = 17 * 1.15;
// The header's fixed part, 60 points in all: 15 above the title, 20 for the date line, 10 between
// date and dek, 15 under the dek. configureHeaderCell places the labels with the same numbers, so
// a change here has to be made there too.
constexpr double kPadPostHeaderMargins = 15 + 20 + 10 + 15;
constexpr double kPadPostDateLine = 20;

std::shared_ptr<platform::UIButton> padPostBarButton() {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, ZTRMediapostViewController_iPad::kBarButtonSide,
                                ZTRMediapostViewController_iPad::kBarButtonSide));
    return button;
}

// A label with no limit on its lines, since the title and the dek can wrap. It gets no frame here;
// configureHeaderCell finds it again by its tag and places it once the table's width is known.
std::shared_ptr<platform::UILabel> padPostLabel(long tag) {
    auto label = std::make_shared<platform::UILabel>();
    label->setTag(tag);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<platform::UIView> padPostBox(long tag) {
    auto box = std::make_shared<platform::UIView>(CGRectMake(0, 0, kPadPostAdSide, kPadPostAdHeight));
    box->setTag(tag);
    return box;
}

// Builds the empty cell for one identifier. The configure methods know the subviews by tag alone,
// so each tag added here must match the one looked up there. An identifier that fits none of the
// three gives a plain cell without tagged views.
std::shared_ptr<platform::UITableViewCell> padPostCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    if (identifier == ZTRMediapostViewController_iPad::kHeaderCell) {
        for (long tag : {ZTRMediapostViewController_iPad::kTitleTag, ZTRMediapostViewController_iPad::kDateAndSourceTag,
                         ZTRMediapostViewController_iPad::kDekTag})
            content->addSubview(padPostLabel(tag));
    } else if (identifier == ZTRMediapostViewController_iPad::kElementCell) {
        auto body = std::make_shared<platform::UIWebView>();
        body->setTag(ZTRMediapostViewController_iPad::kBodyWebViewTag);
        content->addSubview(body);
    } else if (identifier == ZTRMediapostViewController_iPad::kAdCell) {
        content->addSubview(padPostBox(ZTRMediapostViewController_iPad::kBannerContainerTag));
        content->addSubview(padPostBox(ZTRMediapostViewController_iPad::kNativeAdContainerTag));
    }
    return cell;
}

std::shared_ptr<platform::AttributedString> padPostText(const Value& post, const char* key) {
    return post[key].objectAs<platform::AttributedString>();
}

}  // namespace

void ZTRMediapostViewController_iPad::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRMediapostViewController_iPad>());
    });
}

// Row height for the given line counts, rounded down to whole points. Two title lines and three
// dek lines give 153.6 + 58.65 + 60 = 272.25, so 272. configureHeaderCell works from the same line
// counts, which keeps the row and its labels in step.
double ZTRMediapostViewController_iPad::headerHeight(unsigned long titleLines, unsigned long dekLines) {
    return std::floor(static_cast<double>(titleLines) * kPadPostTitleLine + static_cast<double>(dekLines) * kPadPostDekLine +
                      kPadPostHeaderMargins);
}

// The relay stays registered while the screen is merely covered or disappearing; viewWillDisappear
// does not touch it. It is withdrawn here, at the end of the screen's life.
ZTRMediapostViewController_iPad::~ZTRMediapostViewController_iPad() {
    // Only this screen's own relay is taken away: the screen on top may have set its own since.
    auto ads = ZTRAdvertisements::sharedAd();
    if (nativeAdRelay_ && ads->nativeAdDelegate() == nativeAdRelay_) ads->setNativeAdDelegate(nullptr);
}

// --- Set-up -----------------------------------------------------------------------------

void ZTRMediapostViewController_iPad::viewDidLoad() {
    ZTRAssetBaseViewController::viewDidLoad();
    buildTable();
    // Stays hidden until updateTableView, so the reader does not see a body row of the wrong
    // height.
    mediapostTableView_->setHidden(true);
    auto ads = ZTRAdvertisements::sharedAd();
    ads->showInterstitialAds();
    nativeAdRelay_ = std::make_shared<NativeAdRelay>(shared<ZTRMediapostViewController_iPad>());
    ads->setNativeAdDelegate(nativeAdRelay_);
    setupNavBarItems();
    loadModel();
}

// The storyboard's scene: the table over the whole screen, its three
// prototype cells, and the spinner in the middle.
void ZTRMediapostViewController_iPad::buildTable() {
    auto host = view();
    mediapostTableView_ = std::make_shared<platform::UITableView>(host->bounds());
    mediapostTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    mediapostTableView_->setAllowsSelection(false);
    for (const char* identifier : {kHeaderCell, kElementCell, kAdCell}) {
        // Copied into a string that the factory captures by value, as the factory is called later,
        // when the table needs a new cell.
        std::string name = identifier;
        mediapostTableView_->registerCellFactory(name, [name] { return padPostCell(name); });
    }
    auto self = shared<ZTRMediapostViewController_iPad>();
    mediapostTableView_->setDataSource(self);
    mediapostTableView_->setDelegate(self);
    host->addSubview(mediapostTableView_);
    activityIndicator_ =
        std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
    activityIndicator_->setColor(platform::UIColor::lightGrayColor());
    host->addSubview(activityIndicator_);
    placeViews();
}

void ZTRMediapostViewController_iPad::viewWillLayoutSubviews() {
    ZTRAssetBaseViewController::viewWillLayoutSubviews();
    placeViews();
}

// The table follows the screen's bounds through rotations; the spinner stays in the middle.
void ZTRMediapostViewController_iPad::placeViews() {
    // viewIfLoaded does not force the view to load, and the table is null until buildTable has
    // made it, so a layout pass that comes too early ends here.
    auto host = viewIfLoaded();
    if (!host || !mediapostTableView_) return;
    platform::CGRect bounds = host->bounds();
    if (mediapostTableView_->frame() != bounds) mediapostTableView_->setFrame(bounds);
    platform::CGRect spinner = activityIndicator_->frame();
    // Half of the space left over on each axis: a spinner 40 wide on a screen 768 wide starts at
    // (768 - 40) / 2 = 364. Its own size is kept.
    activityIndicator_->setFrame(CGRectMake((bounds.size.width - spinner.size.width) / 2,
                                            (bounds.size.height - spinner.size.height) / 2, spinner.size.width,
                                            spinner.size.height));
}

void ZTRMediapostViewController_iPad::setupNavBarItems() {
    // Without a navigation controller the bar styling is skipped, but the buttons below are still
    // made and handed to the navigation item.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // The opener's title image goes; this screen puts its own.
        ZTRNavigationBarUtility::barImage(nullptr, bar);
        bar->setBarStyle(platform::UIBarStyle::Default);
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, originNewsType_, originDoorType_,
                                          bar);
        bar->setTintColor(platform::UIColor::blackColor());
    }
    // The screen owns both buttons and the buttons own their handlers, so a strong pointer in a
    // handler would form a cycle and the screen would never be destroyed.
    std::weak_ptr<ZTRMediapostViewController_iPad> weak = shared<ZTRMediapostViewController_iPad>();
    bookmarkButton_ = padPostBarButton();
    // Sets the button's look for this slug. bookmarkAction makes the same call after a change, to
    // bring the button up to date.
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
    bookmarkButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkAction();
        },
        platform::UIControlEventTouchUpInside, "bookmarkAction:");
    shareButton_ = padPostBarButton();
    shareButton_->setImage(platform::UIImage::imageNamed(kShareImage));
    shareButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    // Kept as a member because shareAction anchors the share popover to it.
    shareBarBtnItem_ = platform::UIBarButtonItem::withCustomView(shareButton_);
    // The first item of the list stands at the far right, so share is outermost and the bookmark
    // is to its left.
    navigationItem()->setRightBarButtonItems(
        {shareBarBtnItem_, platform::UIBarButtonItem::withCustomView(bookmarkButton_)});
}

// --- Loading ------------------------------------------------------------------------------

void ZTRMediapostViewController_iPad::loadModel() {
    activityIndicator_->startAnimating();
    std::weak_ptr<ZTRMediapostViewController_iPad> weak = shared<ZTRMediapostViewController_iPad>();
    ZTRMediapostAssetManager::loadModel(
        platform::percentEncodePathSegment(slug()), [weak](const Value& result, const platform::ErrorPtr& error) {
            // The answer can arrive after the reader has left; the weak pointer then gives nothing
            // and the result is dropped.
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->presentRequestError(error->localizedDescription());
                self->activityIndicator_->stopAnimating();
                return;
            }
            // No post and no error: nothing to show, and no screen change counted.
            if (!result.isDictionary()) {
                self->activityIndicator_->stopAnimating();
                return;
            }
            // The order matters: numberOfSectionsInTableView reads mediaPost_, and the header row
            // reads the attributed entries that setupAttributedStrings adds. Reloading before both
            // are in place would give no rows or an empty header.
            self->mediaPost_ = result;
            self->setupAttributedStrings();
            self->mediapostTableView_->reloadData();
            // Hidden, the table still makes its rows now: the body has to load to tell its height.
            self->mediapostTableView_->layoutIfNeeded();
            self->dataLoaded();
            platform::MarketingAnalyticsKit::shared()->trackState(
                ZTRAnalyticsTrackingNames::mediaPost, ZTRMediapostAssetManager::sharedManager()->trackingContext());
            ZTRAdvertisements::sharedAd()->showInterstitialAds();
        });
}

void ZTRMediapostViewController_iPad::presentRequestError(const std::string& message) {
    ZTRStoryLinkRouter_iPad::presentOKAlert(shared(), kPadPostRequestErrorTitle, message);
}

// Text of a plain entry of the post. A missing entry and one that is not a string both come back
// as an empty string, so callers test for empty alone.
std::string ZTRMediapostViewController_iPad::postText(const char* key) const {
    Value value = mediaPost_[key];
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Adds the three styled texts to a copy of the post and then puts the copy in its place. The raw
// entries stay beside them, because sharing still reads the plain title. Building the texts once
// here spares the height and cell methods from repeating it at each reload.
void ZTRMediapostViewController_iPad::setupAttributedStrings() {
    Value copy = mediaPost_.mutableCopy();
    copy.set(kTitleKey, Value(ZTRFontUtility::ipadArticleTitle(mediaPost_["title"])));
    // The date and the author in red.
    copy.set(kDateAndSourceKey, Value(ZTRFontUtility::ipadArticleSubTitle(mediaPost_["subTitleArray"], 2)));
    copy.set(kDekKey, Value(ZTRFontUtility::ipadAssetDek(mediaPost_["dek"])));
    mediaPost_ = copy;
}

// The second layout, run once the page has told its height. The reload makes the table ask again
// for row heights, so the body row now gets its real size. The table is shown last, when its
// layout is finished.
void ZTRMediapostViewController_iPad::updateTableView() {
    mediapostTableView_->reloadData();
    mediapostTableView_->layoutIfNeeded();
    activityIndicator_->stopAnimating();
    mediapostTableView_->setHidden(false);
}

// --- Table --------------------------------------------------------------------------------

std::optional<long> ZTRMediapostViewController_iPad::numberOfSectionsInTableView(platform::UITableView&) {
    return mediaPost_.isDictionary() ? 1 : 0;
}

long ZTRMediapostViewController_iPad::numberOfRowsInSection(platform::UITableView&, long) { return 3; }

std::optional<double> ZTRMediapostViewController_iPad::heightForRowAtIndexPath(platform::UITableView&,
                                                                              const IndexPath& indexPath) {
    switch (indexPath.row) {
        case 0:
            return headerHeight(ZTRFontUtility::ipadArticleTitleLines(padPostText(mediaPost_, kTitleKey)),
                                ZTRFontUtility::ipadAssetDekLines(padPostText(mediaPost_, kDekKey)));
        case 1:
            // webViewHeight_ holds what the page last reported. A later report changes this row
            // when the table next asks for heights, not at once.
            return static_cast<double>(webViewHeight_) + kBodyRowExtra;
        default:
            return kAdRowHeight;
    }
}

std::shared_ptr<platform::UITableViewCell> ZTRMediapostViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    const char* identifier = indexPath.row == 0 ? kHeaderCell : indexPath.row == 1 ? kElementCell : kAdCell;
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // A plain cell as a fallback. It has no tagged views, and the configure methods accept that by
    // leaving out what they don't find.
    if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    double width = tableView.bounds().size.width;
    if (indexPath.row == 0) configureHeaderCell(*cell, width);
    else if (indexPath.row == 1) configureBodyCell(*cell, width);
    else configureAdCell(*cell, width);
    return cell;
}

void ZTRMediapostViewController_iPad::configureHeaderCell(platform::UITableViewCell& cell, double width) {
    auto title = cell.viewWithTagAs<platform::UILabel>(kTitleTag);
    auto date = cell.viewWithTagAs<platform::UILabel>(kDateAndSourceTag);
    auto dek = cell.viewWithTagAs<platform::UILabel>(kDekTag);
    // The three labels are laid out as one stack, so nothing is filled in unless all are there.
    if (!title || !date || !dek) return;
    auto titleText = padPostText(mediaPost_, kTitleKey);
    auto dekText = padPostText(mediaPost_, kDekKey);
    title->setAttributedText(titleText);
    date->setAttributedText(padPostText(mediaPost_, kDateAndSourceKey));
    date->setTextColor(platform::UIColor::blackColor());
    dek->setAttributedText(dekText);
    double textWidth = width - 2 * kPadPostSideMargin;
    // With two title lines the title is 153.6 high, the date starts at 15 + 153.6 = 168.6 and the
    // dek at 198.6. Three dek lines then end at 257.25, and the bottom margin of 15 brings the
    // total to the 272.25 that headerHeight rounds down.
    double titleHeight = static_cast<double>(ZTRFontUtility::ipadArticleTitleLines(titleText)) * kPadPostTitleLine;
    double dekHeight = static_cast<double>(ZTRFontUtility::ipadAssetDekLines(dekText)) * kPadPostDekLine;
    title->setFrame(CGRectMake(kPadPostSideMargin, 15, textWidth, titleHeight));
    date->setFrame(CGRectMake(kPadPostSideMargin, 15 + titleHeight, textWidth, kPadPostDateLine));
    dek->setFrame(CGRectMake(kPadPostSideMargin, 15 + titleHeight + kPadPostDateLine + 10, textWidth, dekHeight));
}

void ZTRMediapostViewController_iPad::configureBodyCell(platform::UITableViewCell& cell, double width) {
    auto body = cell.viewWithTagAs<platform::UIWebView>(kBodyWebViewTag);
    if (!body) return;
    // Set before the HTML is loaded, because the height report and link taps reach this screen
    // through the delegate.
    body->setDelegate(shared<ZTRMediapostViewController_iPad>());
    auto scroll = body->scrollView();
    // The table does the scrolling. The web view is made as tall as its page, and a second
    // scroller inside the row would compete for the same drags.
    scroll->setScrollEnabled(false);
    scroll->setBounces(false);
    // Compares the width alone. On a reload at the same width the frame keeps the height set by
    // the page's report; a new width, as after a rotation, resets the frame with the last known
    // height.
    if (body->frame().size.width != width)
        body->setFrame(CGRectMake(0, kPadPostBodyTop, width, static_cast<double>(webViewHeight_)));
    // The app's own scheme followed by "://" serves as the base, so relative addresses in the body
    // resolve against it.
    std::string base = platform::format("%@://", ZTRSettings::shared()->scheme());
    // Runs each time the row is configured, so a table reload also loads the page again and brings
    // another height report.
    body->loadHTMLString(postText("bodyHTML"), base);
}

void ZTRMediapostViewController_iPad::configureAdCell(platform::UITableViewCell& cell, double width) {
    auto banner = cell.viewWithTag(kBannerContainerTag);
    auto native = cell.viewWithTag(kNativeAdContainerTag);
    // Centres the pair of boxes with the gap in the middle. At a width of 768 the left box starts
    // at 384 - 300 - 10 = 74 and the right one at 74 + 300 + 20 = 394, ending at 694, which leaves
    // 74 on the right as well.
    double left = width / 2 - kPadPostAdSide - kPadPostAdGap / 2;
    if (banner) banner->setFrame(CGRectMake(left, kPadPostAdTop, kPadPostAdSide, kPadPostAdHeight));
    if (native)
        native->setFrame(
            CGRectMake(left + kPadPostAdSide + kPadPostAdGap, kPadPostAdTop, kPadPostAdSide, kPadPostAdHeight));

    // One banner per container, and only with the post's address as its content URL.
    std::string permalink = postText("permalink");
    if (banner && banner->subviews().empty() && !permalink.empty()) {
        auto param = std::make_shared<ZTRAdvertisementsParam>();
        param->setPtype(std::string(kBannerPtype));
        param->setArticleSlug(slug());
        param->setContentUrl(permalink);
        ZTRAdvertisements::sharedAd()->showBannerWithParam(banner, shared(), ZTRMediapostViewController::adUnit(),
                                                           kBannerSize, param);
    }
    // A container that already holds a card keeps it, so reloading the row does not stack a second
    // one on top.
    if (!native || !native->subviews().empty()) return;
    auto item = ZTRAdvertisements::sharedAd()->getAdItemIfAvailable(kNativeAdSpace, shared());
    // No ad is ready yet. The container stays empty, and nativeAdIsAvailable reloads this row when
    // one is announced.
    if (!item) return;
    // Keeps hold of the ad while its card is on screen, and also marks the slot as filled for
    // nativeAdIsAvailable.
    nativeAd_ = item->flurryAdNative();
    auto card = ZTRNativeAdView::make(kNativeAdLayoutType, platform::CGRectZero);
    card->showAdItem(item);
    // Needed for the pins below: otherwise the card's autoresizing mask would be turned into
    // constraints that conflict with them.
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    native->addSubview(card);
    std::vector<platform::NSLayoutConstraintPtr> pins;
    // Same centre and same size, with multiplier 1 and constant 0, make the card cover its
    // container exactly.
    for (auto attribute : {platform::NSLayoutAttribute::CenterX, platform::NSLayoutAttribute::CenterY,
                           platform::NSLayoutAttribute::Width, platform::NSLayoutAttribute::Height}) {
        auto pin = platform::NSLayoutConstraint::constraintWithItem(card, attribute, platform::NSLayoutRelation::Equal,
                                                                    native, attribute, 1, 0);
        pin->setActive(true);
        pins.push_back(pin);
    }
    native->addConstraints(pins);
    card->updateConstraints();
    // No solver runs here: the frame the pins ask for is set by hand.
    card->setFrame(native->bounds());
}

// --- Body height and links ----------------------------------------------------------------

std::optional<bool> ZTRMediapostViewController_iPad::shouldStartLoadWithRequest(platform::UIWebView& webView,
                                                                                const platform::HTTPRequest& request,
                                                                                platform::UIWebViewNavigationType type) {
    if (auto link = ZTRDeepLink::parseWithRequest(request, static_cast<long>(type))) {
        navigateToDeepLink(link);
        return false;
    }
    auto url = platform::URL::parse(request.url);
    // A report must carry the ready scheme and must not come from a tap or another user action,
    // hence the check for type Other.
    if (type != platform::UIWebViewNavigationType::Other || !url || url->scheme() != kReadyScheme) return true;
    // The page puts its height where a host name would stand, so a host of "1234" means 1234
    // points.
    double height = platform::text_reading::doubleValue(url->host());
    platform::CGRect frame = webView.frame();
    frame.size.height = height;
    webView.setFrame(frame);
    ZTR_LOG(TRACE, "webview frame from JS%@", platform::format("{%@, %@}", frame.size.width, frame.size.height));
    // The fraction is cut off for the row height: 1234.6 is stored as 1234, while the web view's
    // frame set above keeps the full value.
    webViewHeight_ = static_cast<long>(height);
    // updateTableView reloads the body, which makes the page report again. Without this flag each
    // report would schedule another reload, without end. It is set before the delay starts, so a
    // second report during the wait schedules nothing either.
    if (!htmlRendered_) {
        htmlRendered_ = true;
        std::weak_ptr<ZTRMediapostViewController_iPad> weak = shared<ZTRMediapostViewController_iPad>();
        platform::DispatchQueue::main()->after(kRevealDelay, [weak] {
            if (auto self = weak.lock()) self->updateTableView();
        });
    }
    return false;
}

void ZTRMediapostViewController_iPad::navigateToDeepLink(const ZTRDeepLinkPtr& link) {
    std::weak_ptr<ZTRMediapostViewController_iPad> weak = shared<ZTRMediapostViewController_iPad>();
    // The router takes the screen's link and calls back with one it leaves to the screen.
    // internalLink is cleared first, so that it is already false when the link's screen is
    // presented.
    ZTRStoryLinkRouter_iPad::follow(shared(), link, [weak](const ZTRDeepLinkPtr& other) {
        auto self = weak.lock();
        if (!self) return;
        self->setInternalLink(false);
        self->navigateToExternalLink(other);
    });
}

void ZTRMediapostViewController_iPad::navigateToExternalLink(const ZTRDeepLinkPtr& link) {
    ZTRStoryLinkRouter_iPad::present(shared(), link);
}

// --- Ads, bookmark and share --------------------------------------------------------------

void ZTRMediapostViewController_iPad::nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>&) {
    // An ad is already held for this screen, or the table has not been built, so there is no slot
    // to fill.
    if (nativeAd_ || !mediapostTableView_) return;
    // Ads can be announced before the post has loaded. The table then has no sections, and
    // reloading a row that does not exist is an error in UIKit.
    if (mediapostTableView_->numberOfSections() < 1 || mediapostTableView_->numberOfRowsInSection(0) < 3) return;
    // The announced item itself is not used: the reload leads to configureAdCell, which asks the
    // ad object for an item again.
    mediapostTableView_->reloadRowsAtIndexPaths({IndexPath::indexPathForRow(2, 0)},
                                                platform::UITableViewRowAnimation::None);
}

// Toggles the bookmark: a slug that is already stored is deleted, another is saved together with
// the post. The button changes only if the operation reports success, so it does not show a state
// that was not stored. Before the post has loaded a tap does nothing.
void ZTRMediapostViewController_iPad::bookmarkAction() {
    if (!mediaPost_.isDictionary()) return;
    Value context = ZTRMediapostAssetManager::sharedManager()->trackingContext();
    bool done = ZTRUser::checkBookmark(slug()) ? ZTRUser::deleteAndUpdateBookmarkFile(slug(), context)
                                               : ZTRUser::saveBookmarkFile(slug(), mediaPost_, context);
    if (done) ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
}

void ZTRMediapostViewController_iPad::shareAction() {
    if (!mediaPost_.isDictionary()) return;
    // Stays empty when the post has no permalink or the address can't be parsed; sharing then goes
    // ahead without one. Title and image are likewise passed on only when the post has them.
    std::optional<platform::URL> url;
    if (std::string permalink = postText("permalink"); !permalink.empty()) url = platform::URL::parse(permalink);
    Value options = Value::dictionary();
    if (Value title = mediaPost_["title"]; !title.isNone()) options.set(ZTRSharing::kShareTitle, title);
    if (Value image = mediaPost_["promoImagePath"]; !image.isNone()) options.set(ZTRSharing::kShareImage, image);
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // On a tablet the share sheet appears as a popover, and UIKit needs an anchor for it before it
    // is presented.
    if (auto popover = sheet->popoverPresentationController()) popover->setBarButtonItem(shareBarBtnItem_);
    presentViewController(sheet, true);
}

// --- Leaving ------------------------------------------------------------------------------

void ZTRMediapostViewController_iPad::viewWillDisappear(bool animated) {
    ZTRAssetBaseViewController::viewWillDisappear(animated);
    // Lets go of the ad, which also opens the slot again: nativeAdIsAvailable ignores
    // announcements while one is held.
    nativeAd_ = nullptr;
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    // The navigation bar is shared by the screens of the stack, so the look that setupNavBarItems
    // gave it would stay on the next one. Translucency and colour are put back from the values
    // kept about the opener.
    ZTRNavigationBarUtility::barTranslucent(originBarTranslucent_, bar);
    ZTRNavigationBarUtility::barColor(originBarColor_, originNewsType_, originDoorType_, bar);
}
