/*
 * Shows one article: a video, photo or plain title header above a web body, with ads, bookmarking,
 * sharing and a strip leading to the article's collection. viewDidLoad prepares the bar, the ad
 * unit and the hidden strip, then requests the article. The answer goes into article_, gains
 * styled text, and then fills the page; headers and actions read their values back from article_.
 * Scroll events slide the navigation bar and the strip in opposite directions. The bar belongs to
 * the navigation controller, so its frame and opacity are put back when the screen leaves.
 */
#include "story/article/ZTRArticleViewController.h"

#include <algorithm>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRContentBottomView.h"
#include "common/components/ZTRContentTitleView.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "common/utilities/ZTRStringUtility.h"
#include "links/ZTRExternalLink.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "story/headers/ZTRArticlePhotoView.h"
#include "story/headers/ZTRArticleVideoView.h"

using platform::Value;

namespace {

constexpr const char* kArticleRequestErrorTitle = "Request Error";
constexpr const char* kArticleDeepStoryStoryboard = "ZTRDeepStory";
constexpr const char* kArticleDeepStoryIdentifier = "DeepStory";

// An empty image name gives a button without a picture; the bookmark button starts that way
// because ZTRUser::bookmarkBtn is called on it right after.
std::shared_ptr<platform::UIButton> articleBarButton(const std::string& imageName) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    if (!imageName.empty()) button->setImage(platform::UIImage::imageNamed(imageName));
    button->setFrame(platform::CGRectMake(0, 0, ZTRArticleViewController::kBarButtonSide,
                                          ZTRArticleViewController::kBarButtonSide));
    return button;
}

}  // namespace

void ZTRArticleViewController::registerInStoryboards() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRArticleViewController>());
    });
    // navigateToExternalLink performs this segue by the same name, and prepareForSegue checks for
    // it, so the three must keep using kExternalSegue.
    platform::UIStoryboard::SegueDefinition external;
    external.destination = kExternalLinkIdentifier;
    external.kind = platform::UIStoryboardSegueKind::Modal;
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kExternalSegue, external);
}

unsigned ZTRArticleViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

// --- Set-up -----------------------------------------------------------------------------

void ZTRArticleViewController::viewDidLoad() {
    ZTRFeedDetailBaseViewController::viewDidLoad();
    setupViews();
    setupAdUnit();
    // The strip and the bar's frame are taken before loading: a stored article answers inside the call.
    buildDeepStoryStrip();
    if (auto navigation = navigationController()) initialNavigationBarFrame_ = navigation->navigationBar()->frame();
    loadModel();
}

// Builds the strip hidden and without text, since the article is not there yet; loadDeepStory
// fills it and shows it. Its place is worked out once from the view's bounds at this moment: in a
// view 600 high with a strip of 60, it would rest at y 540.
void ZTRArticleViewController::buildDeepStoryStrip() {
    auto host = view();
    platform::CGRect bounds = host->bounds();
    deepStoryView_ = std::make_shared<platform::UIView>(
        platform::CGRectMake(0, bounds.size.height - kStripHeight, bounds.size.width, kStripHeight));
    deepStoryView_->setBackgroundColor(platform::UIColor::whiteColor());
    auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(25, 8, bounds.size.width - 50, 22));
    // loadDeepStory finds both labels again by these tags, as no field keeps them.
    title->setTag(kStripTitleTag);
    auto count = std::make_shared<platform::UILabel>(platform::CGRectMake(25, 32, bounds.size.width - 50, 20));
    count->setTag(kStripCountTag);
    deepStoryView_->addSubview(title);
    deepStoryView_->addSubview(count);
    deepStoryView_->setHidden(true);
    // The view owns the strip, the strip its recognizer and the recognizer this block; a strong
    // reference to the screen would close the circle and keep it alive.
    std::weak_ptr<ZTRArticleViewController> weak = shared<ZTRArticleViewController>();
    deepStoryView_->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->deepStoryTapped();
        },
        "deepStoryTapped:"));
    host->addSubview(deepStoryView_);
    // The resting place, which is also the highest the strip goes: scrollViewDidScroll moves it
    // between here and kStripSlide further down.
    deepStoryPosition_ = bounds.size.height - kStripHeight;
}

void ZTRArticleViewController::setupViews() {
    setupNavigationBar();
    setupNavigationBarItems();
}

void ZTRArticleViewController::setupNavigationBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    bar->setBackgroundImage(platform::UIImage::imageNamed(kBarBackgroundImage), platform::UIBarMetrics::Default);
    bar->setTintColor(platform::UIColor::blackColor());
}

// A transcript gets neither button, so bookmarkButton_ and shareButton_ are not created for it.
// Both button blocks hold the screen weakly, because the screen owns the buttons.
void ZTRArticleViewController::setupNavigationBarItems() {
    if (isTranscript_) return;
    std::weak_ptr<ZTRArticleViewController> weak = shared<ZTRArticleViewController>();
    bookmarkButton_ = articleBarButton("");
    // The slug must be set before the view loads, since the button's first face is chosen by it
    // here, ahead of the article's arrival.
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
    bookmarkButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarkAction();
        },
        platform::UIControlEventTouchUpInside, "bookmarkAction:");
    shareButton_ = articleBarButton(kShareImage);
    shareButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    auto space = platform::UIBarButtonItem::withSystemItem(platform::UIBarButtonSystemItem::FixedSpace);
    space->setWidth(kBarButtonSpace);
    navigationItem()->setRightBarButtonItems({platform::UIBarButtonItem::withCustomView(shareButton_), space,
                                              platform::UIBarButtonItem::withCustomView(bookmarkButton_)});
}

// Taken once from the door type while the view loads; a door type set later would not reach the
// banner request, which uses the stored unit.
void ZTRArticleViewController::setupAdUnit() { adUnit_ = ZTRAdsUtility::AdUnitByTopic(doorType_); }

// --- Loading and filling ------------------------------------------------------------------

void ZTRArticleViewController::loadModel() {
    showActivityIndicator(true);
    // The request keeps the screen until it answers, so that an alert has a presenter.
    auto self = shared<ZTRArticleViewController>();
    // The slug is encoded for the request alone; bookmarks, the banner and the player get it as it
    // stands.
    ZTRArticleAssetManager::loadModel(platform::percentEncodePathSegment(slug()),
                                      [self](const Value& result, const platform::ErrorPtr& error) {
                                          self->showActivityIndicator(false);
                                          if (error) {
                                              self->presentOKAlert(kArticleRequestErrorTitle,
                                                                   error->localizedDescription());
                                              return;
                                          }
                                          // No article and no error (a feed error): nothing to show.
                                          if (!result.isDictionary()) return;
                                          // The order below matters: the styled strings must be in
                                          // article_ before the headers read them, and the page is
                                          // filled before the strip is shown and dataLoaded is
                                          // told.
                                          self->article_ = result;
                                          self->setupAttributedStrings();
                                          self->updateContentsByArticle();
                                          self->loadDeepStory();
                                          self->dataLoaded();
                                          ZTRAdvertisements::sharedAd()->showInterstitialAds();
                                      });
}

// A missing key and a value that is not text both read as an empty string, so callers can pass the
// result on without checking the type.
std::string ZTRArticleViewController::articleText(const char* key) const {
    Value value = article_[key];
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Compares with the exact text "NO". A missing flag, an empty one or "no" in small letters
// therefore counts as not refused, and the feature it stands for is taken as present.
bool ZTRArticleViewController::articleFlagIsNo(const char* key) const { return articleText(key) == "NO"; }

std::string ZTRArticleViewController::promoImage() const {
    // The phone's article feed keeps the large picture as "promoImagePath" and
    // fills no "promoImage": without it the player would start on no still.
    std::string image = articleText("promoImage");
    return image.empty() ? articleText("promoImagePath") : image;
}

// Adds the styled title, date and author under their own keys, leaving the raw entries in place.
// The additions are made on a mutable copy that replaces article_ when complete; from then on
// whatever receives article_, such as the bookmark file, receives the styled entries as well.
void ZTRArticleViewController::setupAttributedStrings() {
    Value copy = article_.mutableCopy();
    copy.set(kTitleKey, Value(ZTRFontUtility::iphoneArticleTitle(article_["title"])));
    copy.set(kDateKey, Value(ZTRFontUtility::iphoneArticleDate(article_["publishedDate"])));
    copy.set(kAuthorKey, Value(ZTRFontUtility::iphoneArticleAuthor(article_["author"], article_["source"])));
    article_ = copy;
}

// Relies on setupAttributedStrings having run, as it reads the styled entries rather than the raw
// ones. All three kinds of header share it, so they show the same title, date and author.
void ZTRArticleViewController::fillTitleBlock(ZTRContentTitleView& block) const {
    block.titleLabel()->setAttributedText(article_[kTitleKey].objectAs<platform::AttributedString>());
    block.subTitleLabel()->setAttributedText(article_[kDateKey].objectAs<platform::AttributedString>());
    block.authorLabel()->setAttributedText(article_[kAuthorKey].objectAs<platform::AttributedString>());
}

// Chooses the header, sets its height, asks for ads and loads the body last, because the HTML is
// built with the header image address that the chosen branch sets.
void ZTRArticleViewController::updateContentsByArticle() {
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    platform::CGRect barFrame = bar ? bar->frame() : platform::CGRectZero;

    // A slug handed over from a deep story wins over the article's own collection slug; it is used
    // here for the banner request.
    std::string collectionSlug = slugFromDeepStory_.empty() ? articleText("collectionSlug") : slugFromDeepStory_;
    auto title = article_[kTitleKey].objectAs<platform::AttributedString>();
    double width = view()->bounds().size.width;
    auto body = webContentView();

    // Video goes before photo, and a missing flag counts as yes. With "video" missing the header
    // is a video whatever "image" says; with "video" set to "NO" and "image" missing it is a
    // photo; with both set to "NO" it is the plain title block.
    bool video = !articleFlagIsNo("video");
    bool photo = !video && !articleFlagIsNo("image");
    if (video) {
        auto header = createVideoHeaderViewByArticle();
        body->setHeaderView(header);
        // The height is the measured title block plus the picture, whose height follows from the
        // view's width. At a width of 320 and an aspect of 0.5 the picture would add 160 points to
        // the title's height.
        body->setHeaderViewHeight(
            static_cast<float>(calculateTitleViewHeight(header->titleView(), title) + width * kVideoAspect));
        headerImageURL_ = articleText("videoImage");
    } else if (photo) {
        auto header = createPhotoHeaderViewByArticle();
        body->setHeaderView(header);
        body->setHeaderViewHeight(
            static_cast<float>(calculateTitleViewHeight(header->titleView(), title) + width * kPhotoAspect));
        headerImageURL_ = articleText("image");
    } else {
        auto block = ZTRContentTitleView::make(platform::CGRectZero, {20, 25, 20, 25}, 12);
        fillTitleBlock(*block);
        body->setHeaderView(block);
        body->setHeaderViewHeight(static_cast<float>(calculateTitleViewHeight(block, title)));
        // Cleared so that an address from an earlier fill does not go into the HTML of an article
        // without a picture.
        headerImageURL_.clear();
    }
    // The plain title header asks for no banner. The native ads are asked for with every kind of
    // header, and again from viewWillAppear.
    if (video || photo) requestBanner(photo, collectionSlug);
    getNativeAdsIfNeeded();

    if (bar) {
        // Brings the bar back to its shown place, keeping the width and height read at the start
        // of the fill.
        barFrame.origin.y = kBarShownY;
        bar->setFrame(barFrame);
    }
    body->loadContentInWebView(ZTRStringUtility::htmlStringFromHtmlString(articleText("body"), headerImageURL_));
}

void ZTRArticleViewController::requestBanner(bool photoHeader, const std::string& collectionSlug) {
    auto area = contentBottomView();
    // One request per container.
    if (!area || !area->adView()->subviews().empty()) return;
    // The article slug is sent with each request, but the position needs both a photo header and
    // the in-depth door, and the collection slug is left out when empty.
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(std::string(kBannerPtype));
    if (photoHeader && doorType_ == kInDepthDoorType) param->setPosition(std::string("1"));
    if (!collectionSlug.empty()) param->setCollectionSlug(collectionSlug);
    param->setArticleSlug(slug());
    // The ad goes into the container tested above; the subviews it gains there are what stop a
    // second request.
    ZTRAdvertisements::sharedAd()->showBannerWithParam(area->adView(), shared(), adUnit_, kBannerSize, param);
}

std::shared_ptr<ZTRArticleVideoView> ZTRArticleViewController::createVideoHeaderViewByArticle() {
    auto header = ZTRArticleVideoView::make(platform::CGRectZero);
    fillTitleBlock(*header->titleView());
    header->setDelegate(shared<ZTRArticleViewController>());
    header->imageView()->setImage(platform::UIImage::imageNamed(kHeaderPlaceholderImage));
    header->setImageURL(articleText("videoImage"));
    // The play button carries its own copy of the video's id, link, title and still.
    // didPressVideoPlay reads the same keys from article_, so a changed key has to be changed in
    // both places.
    const auto& play = header->playButton();
    play->setVideoPID(articleText("mpxPId"));
    play->setPermalink(articleText("videoPermalink"));
    play->setItemTitle(articleText("videoHeadline"));
    play->setPromoImagePath(promoImage());
    return header;
}

std::shared_ptr<ZTRArticlePhotoView> ZTRArticleViewController::createPhotoHeaderViewByArticle() {
    auto header = ZTRArticlePhotoView::make(platform::CGRectZero);
    fillTitleBlock(*header->titleView());
    header->imageView()->setImage(platform::UIImage::imageNamed(kHeaderPlaceholderImage));
    header->setImageURL(articleText("image"));
    return header;
}

// Sends one page view per loaded article: the plain one when "collection" is "NO", otherwise the
// deep story one together with the strip. A missing flag shows the strip.
void ZTRArticleViewController::loadDeepStory() {
    Value context = ZTRArticleAssetManager::sharedManager()->trackingContext();
    if (articleFlagIsNo("collection")) {
        platform::MarketingAnalyticsKit::shared()->trackState(kPageViewArticle, context);
        return;
    }
    if (auto title = deepStoryView_->viewWithTagAs<platform::UILabel>(kStripTitleTag))
        title->setText(articleText("collectionTitle"));
    if (auto count = deepStoryView_->viewWithTagAs<platform::UILabel>(kStripCountTag))
        count->setAttributedText(article_["count"].objectAs<platform::AttributedString>());
    deepStoryView_->setHidden(false);
    // Puts the strip above its sibling views, so that the web body does not cover it.
    view()->bringSubviewToFront(deepStoryView_);
    platform::MarketingAnalyticsKit::shared()->trackState(kPageViewDeepStory, context);
}

// --- Life cycle ---------------------------------------------------------------------------

void ZTRArticleViewController::viewWillAppear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillAppear(animated);
    // While the screen is being pushed, viewDidLoad has just styled the bar. On a return from a
    // screen above it the bar may carry that screen's style, so it is styled again.
    if (!isMovingToParentViewController()) setupNavigationBar();
    setTitle("");
    getNativeAdsIfNeeded();
}

// Scrolling changes a bar that the next screen will share, so it is restored here. Without a
// navigation controller there is nothing to restore.
void ZTRArticleViewController::viewWillDisappear(bool animated) {
    ZTRFeedDetailBaseViewController::viewWillDisappear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    if (barTranslucent_) ZTRNavigationBarUtility::barTranslucent(true, bar);
    if (blackBar_) bar->setBarStyle(platform::UIBarStyle::Black);
    // A screen that loaded outside a navigation controller has no frame to put back.
    if (initialNavigationBarFrame_.size.height > 0) bar->setFrame(initialNavigationBarFrame_);
    // Full opacity again for the buttons and for the bar's tint, which a scrolled article may have
    // left faded.
    updateBarButtonItems(1);
}

// --- Actions ------------------------------------------------------------------------------

void ZTRArticleViewController::deepStoryTapped() {
    auto screen = ZTRScreenLookup::screen(kArticleDeepStoryStoryboard, kArticleDeepStoryIdentifier);
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    // The slug goes in before the push, so the destination has it by the time its view loads. A
    // screen that is not a link destination is pushed without one.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen))
        destination->setSlug(articleText("collectionSlug"));
    // Keeps the bar fully shown in scrollViewDidScroll until the reader starts a new drag, which
    // clears the flag.
    setInternalLink(true);
    navigation->pushViewController(screen, true);
}

// Collects the player's inputs from article_ at the moment of the press, so the button itself is
// not consulted. Text fields that are missing arrive empty, while is360, typeName and topic are
// passed as raw values.
void ZTRArticleViewController::didPressVideoPlay(const std::shared_ptr<ZTRButton>&) {
    ZTRPlayerInputs inputs;
    inputs.PID = articleText("mpxPId");
    inputs.permalink = articleText("videoPermalink");
    inputs.vTitle = articleText("videoHeadline");
    inputs.promoImagePath = promoImage();
    inputs.is360 = article_["is360"];
    inputs.doorType = doorType_;
    inputs.slug = slug();
    inputs.contentType = article_["typeName"];
    inputs.topic = article_["topic"];
    // No player means no presentation, and the article stays as it is.
    if (auto screen = inputs.makePlayer()) presentViewController(screen, true);
}

// Handles external links and ignores other kinds. The address travels as the segue's sender, and
// prepareForSegue hands it to the browser screen.
void ZTRArticleViewController::navigateToExternalLink(const ZTRDeepLinkPtr& link) {
    auto external = std::dynamic_pointer_cast<ZTRExternalLink>(link);
    if (!external) return;
    // A segue that cannot be performed throws; caught here, it costs a log line and the reader
    // stays on the article.
    try {
        performSegueWithIdentifier(kExternalSegue, Value(external->url()));
    } catch (const platform::Exception&) {
        ZTR_LOG(INFO, "Screen %@/%@ is not available", kStoryboardName, kExternalLinkIdentifier);
    }
}

void ZTRArticleViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    // Other segues and senders that are not URLs pass through untouched, so sender.url() is read
    // from a URL value alone.
    if (segue.identifier() != kExternalSegue || !sender.isURL()) return;
    if (auto browser = std::dynamic_pointer_cast<ZTRLinkDestination>(segue.destinationViewController()))
        browser->setExternalURL(sender.url());
}

void ZTRArticleViewController::returnFromExternal() {
    if (auto navigation = navigationController()) ZTRNavigationBarUtility::barTranslucent(false, navigation->navigationBar());
}

// Switches the bookmark: removes it if the slug is already stored, saves it otherwise. Before the
// article has arrived there is nothing to save, so the press does nothing.
void ZTRArticleViewController::bookmarkAction() {
    if (!article_.isDictionary()) return;
    Value context = ZTRArticleAssetManager::sharedManager()->trackingContext();
    bool done = ZTRUser::checkBookmark(slug()) ? ZTRUser::deleteAndUpdateBookmarkFile(slug(), context)
                                               : ZTRUser::saveBookmarkFile(slug(), article_, context);
    // The face is redrawn after a successful change alone, so a failed save or removal leaves the
    // button as it was.
    if (!done) return;
    ZTRUser::bookmarkBtn(bookmarkButton_, slug(), kBookmarkFace);
}

// An article without a permalink is still shared, with an empty URL. Title, image and tracking
// context are added just when the article or the manager has them, so no empty entries reach the
// sharing controller.
void ZTRArticleViewController::shareAction() {
    if (!article_.isDictionary()) return;
    std::optional<platform::URL> url;
    if (std::string permalink = articleText("permalink"); !permalink.empty()) url = platform::URL::parse(permalink);
    Value options = Value::dictionary();
    if (Value title = article_["titleText"]; !title.isNone()) options.set(ZTRSharing::kShareTitle, title);
    if (Value image = article_["promoImagePath"]; !image.isNone()) options.set(ZTRSharing::kShareImage, image);
    if (Value context = ZTRArticleAssetManager::sharedManager()->trackingContext(); !context.isNone())
        options.set(ZTRSharing::kShareTrackingContext, context);
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    // Asked for after shareWithURL, which is given the content first; without a sheet nothing is
    // presented.
    if (auto sheet = sharing->activityController()) presentViewController(sheet, true);
}

// --- Scrolling ----------------------------------------------------------------------------

void ZTRArticleViewController::scrollViewWillBeginDragging(platform::UIScrollView&) { setInternalLink(false); }

// Moves the bar and the strip for one scroll event. At the top or after an internal link the bar
// is fully shown; at the end of the content the bar is hidden and the strip returns to rest; in
// between both follow the finger. The bar's hidden place is its height less one point above the
// shown one, so a bar 44 high travels 43 points.
void ZTRArticleViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    platform::CGRect frame = bar->frame();
    double y = frame.origin.y;
    double h = frame.size.height;
    double o = scrollView.contentOffset().y;
    double f = scrollView.frame().size.height;
    double s = scrollView.contentSize().height;
    platform::UIEdgeInsets insets = scrollView.contentInset();
    platform::CGRect strip = deepStoryView_ ? deepStoryView_->frame() : platform::CGRectZero;

    // 0 for a fully shown bar, 1 for a hidden one, as it stood before this event.
    double hidden = o > 0 && h != 1 ? (kBarShownY - y) / (h - 1) : 0;
    double barY = y;
    double stripY = strip.origin.y;
    // The strip keeps its current place in this case, as stripY still holds the value read above.
    if (o <= -insets.top || internalLink()) {
        barY = kBarShownY;
    } else if (o + f >= s + insets.bottom) {
        barY = kBarShownY + 1 - h;
        stripY = deepStoryPosition_;
        if (auto stripView = deepStoryView_) {
            double rest = deepStoryPosition_;
            // The block holds the strip view and a copy of the position, so it does not need the
            // screen itself.
            platform::UIView::animate(kStripReturnDuration, [stripView, rest] {
                platform::CGRect moved = stripView->frame();
                moved.origin.y = rest;
                stripView->setFrame(moved);
            });
        }
    } else {
        // Positive when the content moves up. From rest with a bar of 44, a step of 10 raises the
        // bar by 10 and lowers the strip by 10; a step of 60 is cut to 43 for the bar and to
        // kStripSlide at most for the strip. A negative step brings both back, no further than
        // their resting places.
        double d = o - previousScrollViewYOffset_;
        barY = std::min(kBarShownY, std::max(kBarShownY + 1 - h, y - d));
        stripY = std::min(deepStoryPosition_ + kStripSlide, std::max(deepStoryPosition_, strip.origin.y + d));
    }
    frame.origin.y = barY;
    bar->setFrame(frame);
    updateBarButtonItems(1 - hidden);
    // Stored after every case, not just the middle one; otherwise the first step after leaving the
    // top or the end would be measured from an old offset and make the bar jump.
    previousScrollViewYOffset_ = o;
    if (deepStoryView_) {
        strip.origin.y = stripY;
        deepStoryView_->setFrame(strip);
    }
}

void ZTRArticleViewController::scrollViewDidEndDecelerating(platform::UIScrollView&) { stoppedScrolling(); }

void ZTRArticleViewController::scrollViewDidEndDragging(platform::UIScrollView&, bool decelerate) {
    // A drag that goes on decelerating is reported by scrollViewDidEndDecelerating instead, so
    // stoppedScrolling is called when the movement has really ended.
    if (!decelerate) stoppedScrolling();
}

// Fades the bar's contents, from 0 for unseen to 1 for full. Items without a custom view are
// skipped in the loop and depend on the tint below.
void ZTRArticleViewController::updateBarButtonItems(double alpha) {
    auto item = navigationItem();
    for (const auto* items : {&item->leftBarButtonItems(), &item->rightBarButtonItems()})
        for (const auto& button : *items)
            if (auto custom = button->customView()) custom->setAlpha(alpha);
    if (auto titleView = item->titleView()) titleView->setAlpha(alpha);
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    // The tint is the bar's and not this screen's, so a faded value would last beyond it;
    // viewWillDisappear calls this with 1 for that reason.
    if (auto tint = bar->tintColor()) bar->setTintColor(tint->colorWithAlphaComponent(alpha));
}
