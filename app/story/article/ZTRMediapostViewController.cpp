/*
 * Fetches a post by slug and turns the answer into a title block, an HTML body, a banner and bar
 * buttons. viewDidLoad builds the buttons first and then starts the request; its callback stores
 * the dictionary, adds the styled texts, fills the page and then reports the page view. mediaPost_
 * is the shared state: until it holds a dictionary, the bookmark and share actions return without
 * doing anything. The navigation bar belongs to the navigation controller and is shared with other
 * screens, so it is styled on the way in and handed back on the way out according to
 * barTranslucent_ and blackBar_.
 */
#include "story/article/ZTRMediapostViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRContentBottomView.h"
#include "common/components/ZTRContentTitleView.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRExternalLink.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"

using platform::Value;

namespace {

constexpr const char* kMediapostRequestErrorTitle = "Request Error";
constexpr const char* kMediapostAdLeaf = "mediapost";

// A custom view inside a bar button item needs a size of its own, so the square frame is set here,
// before the button is wrapped.
std::shared_ptr<platform::UIButton> mediapostBarButton() {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame(platform::CGRectMake(0, 0, ZTRMediapostViewController::kBarButtonSide,
                                          ZTRMediapostViewController::kBarButtonSide));
    return button;
}

}  // namespace

std::string ZTRMediapostViewController::adUnit() {
    return platform::format("/%@/%@/%@", ZTRAdsUtility::kNetworkCode, ZTRAdsUtility::kSiteSegment, kMediapostAdLeaf);
}

// The factory makes a new screen for each request, so no post or button state carries over between
// two openings. The segue registered below has to keep the identifier that navigateToExternalLink
// performs and prepareForSegue compares with.
void ZTRMediapostViewController::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRMediapostViewController>());
    });
    platform::UIStoryboard::SegueDefinition external;
    external.destination = kExternalLinkIdentifier;
    external.kind = platform::UIStoryboardSegueKind::Modal;
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kExternalSegue, external);
}

std::shared_ptr<ZTRWebContentView> ZTRMediapostViewController::createWebContentView() {
    return ZTRWebContentView::make(platform::CGRectZero, 0, 0, kBodyToBottomInset, kBottomToEndInset);
}

void ZTRMediapostViewController::viewDidLoad() {
    ZTRFeedDetailBaseViewController::viewDidLoad();
    // The buttons exist before the request starts, so bookmarkButton_ and shareButton_ are set
    // whenever the callback or a tap comes.
    setupNavigationBar();
    loadModel();
}

void ZTRMediapostViewController::loadAds() { ZTRAdvertisements::sharedAd()->showInterstitialAds(); }

// Runs from viewDidLoad and again whenever the screen is uncovered. Every run makes new buttons
// and replaces the bar's items, which also brings the bookmark face up to date with the stored
// state.
void ZTRMediapostViewController::setupNavigationBar() {
    // The screen owns the buttons and the buttons own these closures, so a strong pointer here
    // would form a cycle and keep the screen alive for good.
    std::weak_ptr<ZTRMediapostViewController> weak = shared<ZTRMediapostViewController>();
    bookmarkButton_ = mediapostBarButton();
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
    bookmarkButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkAction();
        },
        platform::UIControlEventTouchUpInside, "bookmarkAction:");
    shareButton_ = mediapostBarButton();
    shareButton_->setImage(platform::UIImage::imageNamed(kShareImage));
    shareButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    shareBarBtnItem_ = platform::UIBarButtonItem::withCustomView(shareButton_);
    // Right-hand items are laid out from the edge inwards: share sits outermost and bookmark to
    // its left.
    navigationItem()->setRightBarButtonItems(
        {shareBarBtnItem_, platform::UIBarButtonItem::withCustomView(bookmarkButton_)});
    auto navigation = navigationController();
    // Without a navigation controller the buttons are still made; just the styling of the bar is
    // skipped.
    if (!navigation) return;
    ZTRNavigationBarUtility::barTranslucent(false, navigation->navigationBar());
    navigation->navigationBar()->setTintColor(platform::UIColor::blackColor());
}

void ZTRMediapostViewController::loadModel() {
    showActivityIndicator(true);
    // The request keeps the screen until it answers, so that an alert has a presenter.
    auto self = shared<ZTRMediapostViewController>();
    // The slug is encoded because it becomes one segment of a path; a slash or a space in it would
    // otherwise change the request.
    ZTRMediapostAssetManager::loadModel(platform::percentEncodePathSegment(slug()),
                                        [self](const Value& result, const platform::ErrorPtr& error) {
                                            self->showActivityIndicator(false);
                                            // No post and no error: nothing to show, not even a screen change.
                                            if (!error && !result.isDictionary()) return;
                                            // Called ahead of the error check, so a failed request
                                            // counts as a screen change just as a loaded post
                                            // does.
                                            self->loadAds();
                                            if (error) {
                                                self->presentOKAlert(kMediapostRequestErrorTitle,
                                                                     error->localizedDescription());
                                                return;
                                            }
                                            // The order matters: setupAttributedText reads the
                                            // plain fields of mediaPost_, and
                                            // updateContentsByMediaPost then reads the styled
                                            // entries it added. Filling the page first would give
                                            // a title block without text.
                                            self->mediaPost_ = result;
                                            self->setupAttributedText();
                                            self->updateContentsByMediaPost();
                                            self->dataLoaded();
                                            self->getNativeAdsIfNeeded();
                                            platform::MarketingAnalyticsKit::shared()->trackState(
                                                kPageView, ZTRMediapostAssetManager::sharedManager()->trackingContext());
                                        });
}

// Gives an empty string both for a missing entry and for one that is not text, so callers need a
// single check for emptiness.
std::string ZTRMediapostViewController::postText(const char* key) const {
    Value value = mediaPost_[key];
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Adds the styled texts under keys of their own in a copy, then stores the copy. The plain "title"
// stays as it was, and shareAction still passes it on.
void ZTRMediapostViewController::setupAttributedText() {
    Value copy = mediaPost_.mutableCopy();
    copy.set(kTitleKey, Value(ZTRFontUtility::iphoneMediapostTitle(mediaPost_["title"])));
    copy.set(kDateKey, Value(ZTRFontUtility::iphoneMediapostDate(mediaPost_["publishedDate"])));
    copy.set(kAuthorKey, Value(ZTRFontUtility::iphoneMediapostAuthor(mediaPost_["author"], mediaPost_["source"])));
    mediaPost_ = copy;
}

void ZTRMediapostViewController::updateContentsByMediaPost() {
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    // The frame is taken before the page is filled and written back further down with a new top
    // edge. A bar at (0, -24) measuring 375 by 44 ends up at (0, 20) with the same size.
    platform::CGRect barFrame = bar ? bar->frame() : platform::CGRectZero;

    auto body = webContentView();
    auto title = mediaPost_[kTitleKey].objectAs<platform::AttributedString>();
    auto block = ZTRContentTitleView::make(platform::CGRectZero, {20, 25, 20, 25}, 12);
    block->titleLabel()->setAttributedText(title);
    block->subTitleLabel()->setAttributedText(mediaPost_[kDateKey].objectAs<platform::AttributedString>());
    block->authorLabel()->setAttributedText(mediaPost_[kAuthorKey].objectAs<platform::AttributedString>());
    body->setHeaderView(block);
    // The title is passed along with the block because the header's height follows from the styled
    // text; the block itself still has a zero frame here.
    body->setHeaderViewHeight(static_cast<float>(calculateTitleViewHeight(block, title)));

    if (bar) {
        barFrame.origin.y = 20;
        bar->setFrame(barFrame);
    }
    // A post without HTML text keeps its header and still gets its banner; the body is simply not
    // loaded.
    if (Value html = mediaPost_["bodyHTML"]; html.isString()) body->loadContentInWebView(html.string());

    auto area = contentBottomView();
    // One request per container.
    if (!area || !area->adView()->subviews().empty()) return;
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(std::string(kBannerPtype));
    param->setArticleSlug(slug());
    if (Value permalink = mediaPost_["permalink"]; permalink.isString()) param->setContentUrl(permalink.string());
    ZTRAdvertisements::sharedAd()->showBannerWithParam(area->adView(), shared(), adUnit(), kBannerSize, param);
}

void ZTRMediapostViewController::viewWillAppear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillAppear(animated);
    // On the first appearance viewDidLoad has just set up the bar. This covers the return from
    // another screen, which may have restyled the bar or changed the bookmark.
    if (!isMovingToParentViewController()) setupNavigationBar();
    setTitle("");
}

void ZTRMediapostViewController::viewWillDisappear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillDisappear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    // The two flags are inputs describing the bar the opener had. When both are false, the bar
    // keeps the opaque look given by setupNavigationBar.
    if (barTranslucent_) ZTRNavigationBarUtility::barTranslucent(true, navigation->navigationBar());
    if (blackBar_) navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Black);
}

// Toggles the bookmark of this slug. The icon changes only after the delete or save has reported
// success, so a failed write leaves the face matching what is stored.
void ZTRMediapostViewController::bookmarkAction() {
    if (!mediaPost_.isDictionary()) return;
    Value context = ZTRMediapostAssetManager::sharedManager()->trackingContext();
    if (ZTRUser::checkBookmark(slug())) {
        if (ZTRUser::deleteAndUpdateBookmarkFile(slug(), context))
            bookmarkButton_->setImage(platform::UIImage::imageNamed(kBookmarkOffImage));
    } else if (ZTRUser::saveBookmarkFile(slug(), mediaPost_, context)) {
        bookmarkButton_->setImage(platform::UIImage::imageNamed(kBookmarkOnImage));
    }
}

void ZTRMediapostViewController::shareAction() {
    if (!mediaPost_.isDictionary()) return;
    std::optional<platform::URL> url;
    if (std::string permalink = postText("permalink"); !permalink.empty()) url = platform::URL::parse(permalink);
    Value options = Value::dictionary();
    if (Value title = mediaPost_["title"]; !title.isNone()) options.set(ZTRSharing::kShareTitle, title);
    if (Value image = mediaPost_["promoImagePath"]; !image.isNone()) options.set(ZTRSharing::kShareImage, image);
    auto sharing = ZTRSharing::sharedController();
    // The shared controller is given its content first and asked for the sheet afterwards. The URL
    // stays unset for a post without a permalink, and the title and image are added only when
    // present.
    sharing->shareWithURL(url, options);
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // Where the sheet appears as a popover, UIKit requires an anchor and raises an exception
    // without one; the share item serves as that anchor.
    if (auto popover = sheet->popoverPresentationController()) popover->setBarButtonItem(shareBarBtnItem_);
    presentViewController(sheet, true);
}

void ZTRMediapostViewController::navigateToExternalLink(const ZTRDeepLinkPtr& link) {
    auto external = std::dynamic_pointer_cast<ZTRExternalLink>(link);
    // Links of any other type are ignored here.
    if (!external) return;
    try {
        // The URL travels as the segue's sender and is picked up in prepareForSegue. If the segue
        // cannot be carried out, the exception is caught and logged, and the reader stays on the
        // post.
        performSegueWithIdentifier(kExternalSegue, Value(external->url()));
    } catch (const platform::Exception&) {
        ZTR_LOG(INFO, "Screen %@/%@ is not available", kStoryboardName, kExternalLinkIdentifier);
    }
}

// Acts only on the browser segue with a URL as sender. The destination is reached through
// ZTRLinkDestination, so this screen does not depend on the browser's class.
void ZTRMediapostViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kExternalSegue || !sender.isURL()) return;
    if (auto browser = std::dynamic_pointer_cast<ZTRLinkDestination>(segue.destinationViewController()))
        browser->setExternalURL(sender.url());
}
