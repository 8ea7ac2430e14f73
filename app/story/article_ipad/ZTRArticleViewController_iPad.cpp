/*
 * Loads an article by slug and lays it out under a video, photo or plain title header, with a
 * strip at the bottom that opens the article's collection. viewDidLoad builds the strip, ad unit
 * and bar before it starts the request; the callback then stores article_, adds the styled texts,
 * fills the page and finally reveals the strip. Most later steps read article_, and the bookmark
 * and share actions do nothing until it is a dictionary. The internal-link flag ties navigation to
 * the bar: it is set before the collection is pushed, and viewWillDisappear uses it to decide
 * whether to clean the bar up.
 */
#include "story/article_ipad/ZTRArticleViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRContentBottomView.h"
#include "common/components/ZTRContentTitleView.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "common/utilities/ZTRStringUtility.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URL.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIStoryboard.h"
#include "story/article_ipad/ZTRStoryLinkRouter_iPad.h"
#include "story/headers/ZTRArticlePhotoView.h"
#include "story/headers/ZTRArticleVideoView.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

constexpr const char* kPadArticleRequestErrorTitle = "Request Error";
constexpr const char* kPadArticleDeepStoryStoryboard = "ZTRDeepStory_iPad";
constexpr const char* kPadArticleDeepStoryIdentifier = "DeepStory_iPad";
// The collection screen's bar: the white title image of the in-depth door.
constexpr long kPadArticleDeepStoryBarColor = 2;
// These two texts go to barColor together with the colour above when the strip is tapped; they
// describe the collection screen, not the article's own origin.
constexpr const char* kPadArticleDeepStoryNewsType = "feature";
constexpr const char* kPadArticleDeepStoryDoorType = "indepth";

// The frame is set here because a custom view in a bar button item brings its own size.
std::shared_ptr<platform::UIButton> padArticleBarButton() {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame(platform::CGRectMake(0, 0, ZTRArticleViewController_iPad::kBarButtonSide,
                                          ZTRArticleViewController_iPad::kBarButtonSide));
    return button;
}

// Decides in updateContentsByArticle between a fixed picture height and one that follows the
// view's width.
bool padArticleIsPad() { return platform::UIDevice::currentDevice()->isPad(); }

}  // namespace

// Only the screen is registered, without a segue: external links are presented through
// ZTRStoryLinkRouter_iPad instead.
void ZTRArticleViewController_iPad::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRArticleViewController_iPad>());
    });
}

// --- Set-up -----------------------------------------------------------------------------

void ZTRArticleViewController_iPad::viewDidLoad() {
    ZTRFeedDetailBaseViewController::viewDidLoad();
    // The strip has to exist before setupView, which hides it and attaches the tap through
    // deepStoryPromoView_ without a null check. setupAds likewise comes before loadModel, since
    // requestBanner needs adUnit_.
    buildDeepStoryStrip();
    setupAds();
    setupView();
    loadModel();
}

// The screen change is counted as soon as the view loads, whatever the request later answers. The
// ad unit is derived from the door type, so doorType_ must be set before the view loads.
void ZTRArticleViewController_iPad::setupAds() {
    becomeNativeAdDelegate();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    adUnit_ = ZTRAdsUtility::AdUnitByTopic(doorType_);
}

void ZTRArticleViewController_iPad::setupView() {
    showActivityIndicator(true);
    setupNavigationBar();
    setupNavigationBarItems();
    // The strip stays out of sight until loadDeepStory finds a collection in the loaded article.
    deepStoryPromoView_->setHidden(true);
    // The strip belongs to the screen and holds the recognizer with this closure, so a strong
    // pointer would keep the screen alive through a cycle.
    std::weak_ptr<ZTRArticleViewController_iPad> weak = shared<ZTRArticleViewController_iPad>();
    deepStoryPromoView_->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->deepStoryTapped();
        },
        "deepStoryTapped:"));
}

// The storyboard's strip: the collection's title and its story count.
void ZTRArticleViewController_iPad::buildDeepStoryStrip() {
    deepStoryPromoView_ = std::make_shared<platform::UIView>();
    deepStoryPromoView_->setBackgroundColor(platform::UIColor::whiteColor());
    deepStoryTitleLabel_ = std::make_shared<platform::UILabel>();
    deepStoryCountBtn_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    // The whole strip takes the tap.
    deepStoryCountBtn_->setUserInteractionEnabled(false);
    deepStoryPromoView_->addSubview(deepStoryTitleLabel_);
    deepStoryPromoView_->addSubview(deepStoryCountBtn_);
    view()->addSubview(deepStoryPromoView_);
    // Gives the strip a first frame from the current bounds; later layout passes correct it.
    placeDeepStoryStrip();
}

// Pins the strip to the bottom edge at full width. At a width of 768 the title runs from 40 to 608
// and the count from 628 to 728, which leaves a gap of 20 between them and a margin of 40 on the
// right.
void ZTRArticleViewController_iPad::placeDeepStoryStrip() {
    // A layout pass can come before buildDeepStoryStrip has run; there is nothing to place then.
    if (!deepStoryPromoView_) return;
    platform::CGRect bounds = view()->bounds();
    double width = bounds.size.width;
    deepStoryPromoView_->setFrame(platform::CGRectMake(0, bounds.size.height - kStripHeight, width, kStripHeight));
    deepStoryTitleLabel_->setFrame(platform::CGRectMake(40, 10, width - 200, 40));
    deepStoryCountBtn_->setFrame(platform::CGRectMake(width - 140, 10, 100, 40));
}

// Frames are set by hand, so they have to be worked out again whenever the view's size changes,
// for instance on rotation.
void ZTRArticleViewController_iPad::viewWillLayoutSubviews() {
    ZTRFeedDetailBaseViewController::viewWillLayoutSubviews();
    placeDeepStoryStrip();
}

// Used at set-up and again when the screen is uncovered, so it sets every aspect of the bar it
// cares about instead of relying on what was left there. The origin types are passed on to
// barColor along with the light colour.
void ZTRArticleViewController_iPad::setupNavigationBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    bar->setBarStyle(platform::UIBarStyle::Default);
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, originNewsType_, originDoorType_, bar);
    bar->setTintColor(platform::UIColor::blackColor());
}

void ZTRArticleViewController_iPad::setupNavigationBarItems() {
    // A transcript gets neither button. bookmarkButton_ then stays null, which is why
    // bookmarkAction checks it.
    if (isTranscript_) return;
    // The buttons are owned by the screen and own their closures; weak pointers avoid a cycle.
    std::weak_ptr<ZTRArticleViewController_iPad> weak = shared<ZTRArticleViewController_iPad>();
    bookmarkButton_ = padArticleBarButton();
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
    bookmarkButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkAction();
        },
        platform::UIControlEventTouchUpInside, "bookmarkAction:");
    shareButton_ = padArticleBarButton();
    shareButton_->setImage(platform::UIImage::imageNamed(kShareImage));
    shareButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    shareBarBtnItem_ = platform::UIBarButtonItem::withCustomView(shareButton_);
    // The first item is the outermost one, so share is at the right edge with bookmark beside it.
    navigationItem()->setRightBarButtonItems(
        {shareBarBtnItem_, platform::UIBarButtonItem::withCustomView(bookmarkButton_)});
}

// --- Loading and filling ------------------------------------------------------------------

void ZTRArticleViewController_iPad::loadModel() {
    // The request keeps the screen until it answers, so that an alert has a presenter.
    auto self = shared<ZTRArticleViewController_iPad>();
    // The slug is encoded as a single path segment, so that characters such as a slash cannot
    // split it.
    ZTRArticleManager_iPad::loadModel(
        platform::percentEncodePathSegment(slug()), [self](const Value& result, const platform::ErrorPtr& error) {
            // Comes before the outcome is examined, so the spinner stops on an error and on an
            // empty answer too.
            self->showActivityIndicator(false);
            if (error) {
                ZTRStoryLinkRouter_iPad::presentOKAlert(self, kPadArticleRequestErrorTitle,
                                                        error->localizedDescription());
                return;
            }
            // No article and no error (the feed reported one of its own): nothing to show.
            if (!result.isDictionary()) return;
            // Each step builds on the one before: the styled entries are made from article_, the
            // header reads those entries, and the strip is revealed over a filled page. The
            // article's page view is also reported ahead of the collection's, which loadDeepStory
            // sends.
            self->article_ = result;
            self->setupAttributedStrings();
            self->updateContentsByArticle();
            self->dataLoaded();
            Value context = ZTRArticleManager_iPad::sharedManager()->trackingContext();
            platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::article, context);
            self->loadDeepStory();
        });
}

// A missing entry and one that is not text both give an empty string, so callers can pass the
// result straight to labels and setters.
std::string ZTRArticleViewController_iPad::articleText(const char* key) const {
    Value value = article_[key];
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Only the exact text "NO" switches a part off. A missing entry gives an empty string and
// therefore counts as present, so the dictionary must say "NO" explicitly for a part the article
// lacks.
bool ZTRArticleViewController_iPad::articleFlagIsNo(const char* key) const { return articleText(key) == "NO"; }

// Works on a copy and stores it back. The styled texts get their own keys, so the plain "title"
// remains available to shareAction.
void ZTRArticleViewController_iPad::setupAttributedStrings() {
    Value copy = article_.mutableCopy();
    copy.set(kTitleKey, Value(ZTRFontUtility::ipadArticleTitle(article_["title"])));
    // The date, the first part, in red.
    copy.set(kDateAndSourceKey, Value(ZTRFontUtility::ipadArticleSubTitle(article_["subTitleArray"], 1)));
    article_ = copy;
}

// Shared by the video, photo and plain headers. It depends on setupAttributedStrings having added
// both entries.
void ZTRArticleViewController_iPad::fillTitleLabels(ZTRContentTitleView& block) const {
    block.titleLabel()->setAttributedText(article_[kTitleKey].objectAs<platform::AttributedString>());
    block.subTitleLabel()->setAttributedText(article_[kDateAndSourceKey].objectAs<platform::AttributedString>());
}

void ZTRArticleViewController_iPad::updateContentsByArticle() {
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    // Remembers the bar's frame before the page is filled; only its top edge is changed when it is
    // written back below.
    platform::CGRect barFrame = bar ? bar->frame() : platform::CGRectZero;

    // A collection slug handed to the screen takes precedence over the article's own. If both are
    // empty, requestBanner leaves the parameter out.
    std::string collectionSlug = slugForIndepthAd_.empty() ? articleText("collectionSlug") : slugForIndepthAd_;
    auto title = article_[kTitleKey].objectAs<platform::AttributedString>();
    double picture = padArticleIsPad() ? kPadPictureHeight : view()->bounds().size.width * kPhonePictureAspect;
    auto body = webContentView();

    // Video wins over photo, and the plain block is what remains. With "video" set to "NO" and
    // "image" holding an address, the photo header is used; with both set to "NO", the title
    // block. The "image" entry thus serves as a flag and as the picture's address.
    bool video = !articleFlagIsNo("video");
    bool photo = !video && !articleFlagIsNo("image");
    if (video) {
        auto header = createVideoHeaderViewByArticle();
        body->setHeaderView(header);
        // The header's height is the measured title part plus the picture: a title of 120 over a
        // picture of 400 gives 520. Changing the picture height without this sum would cut off or
        // stretch the header.
        body->setHeaderViewHeight(static_cast<float>(calculateTitleViewHeight(header->titleView(), title) + picture));
        headerImageURL_ = articleText("videoImage");
    } else if (photo) {
        auto header = createPhotoHeaderViewByArticle();
        body->setHeaderView(header);
        body->setHeaderViewHeight(static_cast<float>(calculateTitleViewHeight(header->titleView(), title) + picture));
        headerImageURL_ = articleText("image");
    } else {
        auto block = ZTRContentTitleView::make(platform::CGRectZero, {20, 0, 20, 0}, 12);
        fillTitleLabels(*block);
        body->setHeaderView(block);
        body->setHeaderViewHeight(static_cast<float>(calculateTitleViewHeight(block, title)));
        // Cleared so that the body below is not prepared with the picture of an earlier header.
        headerImageURL_.clear();
    }
    // A plain title block gets no banner request from here, while the native ads are asked for
    // with all three headers.
    if (video || photo) requestBanner(photo, collectionSlug);
    getNativeAdsIfNeeded();

    if (bar) {
        barFrame.origin.y = kBarShownY;
        bar->setFrame(barFrame);
    }
    // Has to follow the choice of header, because the HTML is prepared with the picture address
    // that the branches above have set.
    body->loadContentInWebView(ZTRStringUtility::htmlStringFromHtmlString(articleText("body"), headerImageURL_));
}

void ZTRArticleViewController_iPad::requestBanner(bool photoHeader, const std::string& collectionSlug) {
    auto area = contentBottomView();
    // One request per container.
    if (!area || !area->adView()->subviews().empty()) return;
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(std::string(kBannerPtype));
    if (!collectionSlug.empty()) param->setCollectionSlug(collectionSlug);
    param->setArticleSlug(slug());
    // The position is sent only when both conditions hold: a photo header and an article opened
    // through the in-depth door.
    if (photoHeader && doorType_ == kInDepthDoorType) param->setPosition(std::string("1"));
    ZTRAdvertisements::sharedAd()->showBannerWithParam(area->adView(), shared(), adUnit_, kBannerSize, param);
}

std::shared_ptr<ZTRArticleVideoView> ZTRArticleViewController_iPad::createVideoHeaderViewByArticle() {
    auto header = ZTRArticleVideoView::make(platform::CGRectZero);
    // Makes this screen the receiver of didPressVideoPlay when the header's play button is tapped.
    header->setDelegate(shared<ZTRArticleViewController_iPad>());
    header->titleView()->enterpriseLabel()->setText(label_);
    fillTitleLabels(*header->titleView());
    // The placeholder is set before the address, so it fills the picture's place until the real
    // image arrives and cannot overwrite it.
    header->imageView()->setImage(platform::UIImage::imageNamed(kHeaderPlaceholderImage));
    header->setImageURL(articleText("videoImage"));
    const auto& play = header->playButton();
    // The button carries its own copy of the video's details. didPressVideoPlay does not read them
    // back but takes the same entries from article_, so a changed key has to be changed in both
    // places.
    play->setVideoPID(articleText("mpxPId"));
    play->setPermalink(articleText("videoPermalink"));
    play->setItemTitle(articleText("videoHeadline"));
    play->setPromoImagePath(articleText("promoImage"));
    play->setIs360(articleText("is360"));
    return header;
}

std::shared_ptr<ZTRArticlePhotoView> ZTRArticleViewController_iPad::createPhotoHeaderViewByArticle() {
    auto header = ZTRArticlePhotoView::make(platform::CGRectZero);
    fillTitleLabels(*header->titleView());
    header->imageView()->setImage(platform::UIImage::imageNamed(kHeaderPlaceholderImage));
    header->setImageURL(articleText("image"));
    return header;
}

void ZTRArticleViewController_iPad::loadDeepStory() {
    if (articleFlagIsNo("collection")) return;
    // Reached unless "collection" is "NO". The texts are filled in while the strip is still
    // hidden, so it appears complete.
    deepStoryTitleLabel_->setText(articleText("collectionTitle"));
    // The count is formatted as a general value, so it need not be stored as text.
    deepStoryCountBtn_->setTitle(platform::format("%@", article_["count"]));
    deepStoryPromoView_->setHidden(false);
    // The strip is a sibling of the page's other views and has to be raised above them to be seen
    // and tapped.
    view()->bringSubviewToFront(deepStoryPromoView_);
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::deepStory,
                                                          ZTRArticleManager_iPad::sharedManager()->trackingContext());
}

// --- Life cycle ---------------------------------------------------------------------------

void ZTRArticleViewController_iPad::viewWillAppear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillAppear(animated);
    // Uncovered again: the screen that was on top may have changed the bar.
    if (!isMovingToParentViewController()) {
        // The image left by the covering screen is removed first, then the article's own style is
        // applied over the cleared bar.
        if (auto navigation = navigationController())
            ZTRNavigationBarUtility::barImage(nullptr, navigation->navigationBar());
        setupNavigationBar();
    }
    setTitle("");
}

void ZTRArticleViewController_iPad::viewWillDisappear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillDisappear(animated);
    // The collection screen pushed from here keeps the bar's images it set.
    if (internalLink()) return;
    if (auto navigation = navigationController())
        ZTRNavigationBarUtility::barImage(nullptr, navigation->navigationBar());
    // Like the image reset, this is skipped when the collection screen is being pushed, because of
    // the early return above.
    setAutomaticallyAdjustsScrollViewInsets(true);
}

// --- Actions ------------------------------------------------------------------------------

void ZTRArticleViewController_iPad::deepStoryTapped() {
    // Without the screen or a navigation controller the tap does nothing, and the bar has not been
    // touched yet at that point.
    auto screen = ZTRScreenLookup::screen(kPadArticleDeepStoryStoryboard, kPadArticleDeepStoryIdentifier);
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
        destination->setSlug(articleText("collectionSlug"));
        destination->setShouldHideImageInBackButton(true);
    }
    // The bar is restyled before the push, so that the collection screen slides in under its own
    // look.
    auto bar = navigation->navigationBar();
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    ZTRNavigationBarUtility::barColor(kPadArticleDeepStoryBarColor, kPadArticleDeepStoryNewsType,
                                      kPadArticleDeepStoryDoorType, bar);
    // UIKit takes the back button's title from the screen underneath, so it is set on this
    // screen's item, not on the collection's.
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    // Must be set before the push: the push triggers viewWillDisappear, which would otherwise
    // remove the bar image just set.
    setInternalLink(true);
    navigation->pushViewController(screen, true);
}

// Common end of both ways into the player. The callers fill in the video's own details, and this
// adds what belongs to the article. If no player can be made, nothing is presented.
void ZTRArticleViewController_iPad::presentPlayer(ZTRPlayerInputs inputs) {
    inputs.doorType = doorType_;
    inputs.slug = slug();
    inputs.contentType = article_["typeName"];
    inputs.topic = article_["topic"];
    if (auto screen = inputs.makePlayer()) presentViewController(screen, true);
}

// Plays the header video. There is just one per article, so the details come from article_ and the
// button is ignored.
void ZTRArticleViewController_iPad::didPressVideoPlay(const std::shared_ptr<ZTRButton>&) {
    ZTRPlayerInputs inputs;
    inputs.PID = articleText("mpxPId");
    inputs.permalink = articleText("videoPermalink");
    inputs.vTitle = articleText("videoHeadline");
    inputs.promoImagePath = articleText("promoImage");
    inputs.is360 = article_["is360"];
    presentPlayer(std::move(inputs));
}

// Here the button says which video was tapped, so the details come from it rather than from
// article_. A null sender is ignored.
void ZTRArticleViewController_iPad::videoPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTRPlayerInputs inputs;
    inputs.PID = sender->videoPID();
    inputs.permalink = sender->permalink();
    inputs.vTitle = sender->itemTitle();
    inputs.topicSlug = sender->topicSlug();
    inputs.is360 = ZTRPlayerInputs::textOrNone(sender->is360());
    presentPlayer(std::move(inputs));
}

void ZTRArticleViewController_iPad::navigateToDeepLink(const ZTRDeepLinkPtr& link) {
    std::weak_ptr<ZTRArticleViewController_iPad> weak = shared<ZTRArticleViewController_iPad>();
    // The router follows the link and hands back those it leaves to this screen. The flag is
    // cleared for them, so that viewWillDisappear cleans up the bar as usual. The weak pointer
    // allows for the screen being gone by then.
    ZTRStoryLinkRouter_iPad::follow(shared(), link, [weak](const ZTRDeepLinkPtr& other) {
        auto self = weak.lock();
        if (!self) return;
        self->setInternalLink(false);
        self->navigateToExternalLink(other);
    });
}

void ZTRArticleViewController_iPad::navigateToExternalLink(const ZTRDeepLinkPtr& link) {
    ZTRStoryLinkRouter_iPad::present(shared(), link);
}

void ZTRArticleViewController_iPad::bookmarkAction() {
    // Guards two cases: the article has not loaded yet, or a transcript has no bookmark button
    // whose image could be changed.
    if (!article_.isDictionary() || !bookmarkButton_) return;
    Value context = ZTRArticleManager_iPad::sharedManager()->trackingContext();
    if (ZTRUser::checkBookmark(slug())) {
        // The face follows the result of the file operation, so the button still shows the stored
        // state after a failed delete or save.
        if (ZTRUser::deleteAndUpdateBookmarkFile(slug(), context))
            bookmarkButton_->setImage(platform::UIImage::imageNamed(kBookmarkOffImage));
    } else if (ZTRUser::saveBookmarkFile(slug(), article_, context)) {
        bookmarkButton_->setImage(platform::UIImage::imageNamed(kBookmarkOnImage));
    }
}

// Collects what the article offers: link, title, image and tracking context are each passed only
// when present. The shared controller must receive them before it is asked for its sheet.
void ZTRArticleViewController_iPad::shareAction() {
    if (!article_.isDictionary()) return;
    std::optional<platform::URL> url;
    if (std::string permalink = articleText("permalink"); !permalink.empty()) url = platform::URL::parse(permalink);
    Value options = Value::dictionary();
    if (Value title = article_["title"]; !title.isNone()) options.set(ZTRSharing::kShareTitle, title);
    if (Value image = article_["promoImagePath"]; !image.isNone()) options.set(ZTRSharing::kShareImage, image);
    if (Value context = ZTRArticleManager_iPad::sharedManager()->trackingContext(); !context.isNone())
        options.set(ZTRSharing::kShareTrackingContext, context);
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // On the iPad the sheet is a popover, and UIKit raises an exception if it is presented without
    // an anchor, so this precedes the presentation.
    if (auto popover = sheet->popoverPresentationController()) popover->setBarButtonItem(shareBarBtnItem_);
    presentViewController(sheet, true);
}
