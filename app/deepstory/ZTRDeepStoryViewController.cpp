/*
 * Runs the phone's deep-story page: a table with a title, a banner, the stories, a load-more
 * button and an ad, over a parallax backdrop. viewDidLoad hides the table and asks
 * ZTRDeepStoryManager for the first page; when the answer comes, readCollection takes the data
 * from the shared manager and the table is reloaded from it. Load More repeats this with a later
 * start. A tapped story goes to loadAsset, which picks the next screen by type, while scrolling
 * drives both the backdrop and the navigation bar. Load callbacks and button actions hold the
 * screen weakly, so they do nothing once it has gone.
 */
#include "deepstory/ZTRDeepStoryViewController.h"

#include <algorithm>
#include <cmath>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRScreenInputs.h"
#include "deepstory/ZTRDeepStoryScreens.h"
#include "links/ZTRSharing.h"
#include "model_managers/ZTRDeepStoryManager.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// What each Load More tap adds to startPage_, and what a failed page takes off again. The size of
// the request itself is ZTRBaseDeepStoryManager::kPageSize, so a change to one has to be checked
// against the other.
constexpr double kDeepStoryPageSize = 6;

// The tag is the only link between a label made here and the code that fills it:
// cellForRowAtIndexPath finds it again with viewWithTag.
std::shared_ptr<platform::UILabel> deepStoryLabel(long tag, platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTag(tag);
    label->setTextColor(platform::UIColor::whiteColor());
    return label;
}

// Titles are kept in the collection as attributed strings, so they are read as objects here and
// not through ZTRDeepStoryScreens::text, which would give an empty string for them.
std::shared_ptr<platform::AttributedString> deepStoryAttributed(const Value& value) {
    return value.objectAs<platform::AttributedString>();
}

// The item's badge: an inline icon, then the word.
std::shared_ptr<platform::AttributedString> deepStoryBadge(const char* imageName, const char* word) {
    // The font helper's text is copied because the icon has to be inserted into it. The icon is
    // one attachment character that carries the image as an attribute; it goes in at index 0, and
    // the leading space in words such as " VIDEO" keeps the two apart.
    auto text = ZTRFontUtility::textFont("HelveticaNeue", 14, Value(word))->mutableCopy();
    auto attachment = std::make_shared<platform::TextAttachment>();
    attachment->image = platform::UIImage::imageNamed(imageName);
    platform::Dictionary attributes;
    attributes.set(platform::NSAttachmentAttributeName, Value(attachment));
    text->insertAttributedString(platform::AttributedString(platform::kAttachmentCharacter, std::move(attributes)), 0);
    return text;
}

}  // namespace

// The backdrop exists from construction on, so the methods that forward to it use it without a
// null check.
ZTRDeepStoryViewController::ZTRDeepStoryViewController()
    : backdrop_(std::make_shared<ZTRDeepStoryBackdrop>(ZTRDeepStoryBackdrop::Form::Phone)) {}

ZTRDeepStoryViewController::~ZTRDeepStoryViewController() = default;

void ZTRDeepStoryViewController::registerInStoryboards() {
    // The factory makes a new screen on each call, so two deep stories on the navigation stack
    // never share a collection or a scroll position.
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRDeepStoryViewController>());
    });
}

std::string ZTRDeepStoryViewController::adUnitPath() { return ZTRDeepStoryScreens::adUnitPath(); }

unsigned ZTRDeepStoryViewController::supportedInterfaceOrientations() const {
    return platform::UIDevice::currentDevice()->isPad() ? platform::UIInterfaceOrientationMaskAll
                                                        : platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRDeepStoryViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());
    auto table = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    root->addSubview(table);
    // The table's layer is put into the root's layer here because createShadowLayers later places
    // the gradients below it in that same layer.
    root->layer()->addSublayer(table->layer());
    // The screen owns the view, the view owns the table and the table keeps these factories. A
    // strong capture would close that ring and the screen would never be freed.
    std::weak_ptr<ZTRDeepStoryViewController> weak = shared<ZTRDeepStoryViewController>();
    for (const char* identifier : {kTitleCell, kBannerCell, kItemCell, kLoadMoreCell, kAdCell}) {
        std::string name = identifier;
        table->registerCellFactory(name, [weak, name]() -> std::shared_ptr<platform::UITableViewCell> {
            auto self = weak.lock();
            return self ? self->makeCell(name) : nullptr;
        });
    }
    deepStoryTableView_ = table;
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    setView(root);
}

// Builds the fixed layout for one identifier; the content comes later, in cellForRowAtIndexPath.
// Widths come from the main screen because a new cell has no table width yet. The vertical
// positions belong with heightForRowAtIndexPath: the banner's 10 + 50 leaves 10 of its 70 points,
// the ad's 25 + 250 leaves 25 of its 300, and the button's 5 + 40 leaves 5 of its 50. Change both
// places together.
std::shared_ptr<platform::UITableViewCell> ZTRDeepStoryViewController::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    cell->setBackgroundColor(platform::UIColor::clearColor());
    auto content = cell->contentView();
    content->setBackgroundColor(platform::UIColor::clearColor());
    if (identifier == kTitleCell) {
        auto label = deepStoryLabel(kTitleLabelTag, platform::CGRectMake(20, 80, width - 40, 120));
        content->addSubview(label);
    } else if (identifier == kBannerCell) {
        // Centres the 320-point banner: on a screen 375 points wide it starts at 27.5.
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 320) / 2, 10, 320, 50));
        container->setTag(kBannerContainerTag);
        content->addSubview(container);
    } else if (identifier == kItemCell) {
        content->addSubview(deepStoryLabel(kItemBadgeTag, platform::CGRectMake(20, 8, width - 40, 16)));
        auto title = deepStoryLabel(kItemTitleTag, platform::CGRectMake(20, 28, width - 40, 63));
        content->addSubview(title);
        content->addSubview(deepStoryLabel(kItemDateTag, platform::CGRectMake(20, 95, width - 40, 16)));
    } else if (identifier == kLoadMoreCell) {
        auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(20, 5, width - 40, 40));
        button->setTag(kLoadMoreButtonTag);
        button->setTitle("Load More");
        // Weak for the same reason as in loadView: the button lives in a cell of the table that
        // this screen owns.
        std::weak_ptr<ZTRDeepStoryViewController> weak = shared<ZTRDeepStoryViewController>();
        button->addTarget(
            [weak](platform::UIControl&) {
                if (auto self = weak.lock()) self->loadMorePressed();
            },
            platform::UIControlEventTouchUpInside, "loadMorePressed:");
        content->addSubview(button);
    } else if (identifier == kAdCell) {
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 25, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

// The table stays hidden until the first page is in, so the reader sees the spinner and not a
// title row without a title. Its clear background lets the backdrop show through. The table must
// exist before the two backdrop calls, since both use it to find their place below the list.
void ZTRDeepStoryViewController::viewDidLoad() {
    ZTRBaseViewController::viewDidLoad();
    if (activityIndicator_) activityIndicator_->startAnimating();
    setupNavigationBar();
    auto self = shared<ZTRDeepStoryViewController>();
    if (auto table = deepStoryTableView_) {
        table->setDataSource(self);
        table->setDelegate(self);
        table->setHidden(true);
        table->setBackgroundColor(platform::UIColor::clearColor());
        table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    }
    loadModel();
    createBackgroundView();
    createShadowLayers();
    // Keeps UIKit from adding the bars' heights to the table's content inset, which
    // scrollViewDidScroll compares with the offset to tell when the list is at its top or bottom.
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void ZTRDeepStoryViewController::viewWillAppear(bool animated) {
    ZTRBaseViewController::viewWillAppear(animated);
    // On the first push viewDidLoad has already set up the bar. On a return from a pushed screen
    // it is done again, because the bar is shared by the whole navigation stack and the other
    // screen may have restyled it.
    if (!isMovingToParentViewController()) setupNavigationBar();
}

void ZTRDeepStoryViewController::viewWillDisappear(bool animated) {
    // loadAsset sets this flag just before it pushes a story. The next disappearance uses it up
    // and skips the base class's step; a later one, such as going back, runs that step again.
    if (linkAsset_) {
        linkAsset_ = false;
        return;
    }
    ZTRBaseViewController::viewWillDisappear(animated);
}

void ZTRDeepStoryViewController::setupNavigationBar() {
    auto navigation = navigationController();
    if (navigation) {
        ZTRNavigationBarUtility::barTranslucent(true, navigation->navigationBar());
        // Plain white also brings back full opacity after updateBarButtonItems has faded the tint.
        navigation->navigationBar()->setTintColor(platform::UIColor::whiteColor());
    }
    setupNavBarItems();
}

void ZTRDeepStoryViewController::setupNavBarItems() {
    auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(0, 0, 27, 27));
    button->setImage(platform::UIImage::imageNamed(kShareImageName));
    // The navigation item belongs to the screen and keeps the button, so the action may hold the
    // screen only weakly. Each call replaces the whole right side, so repeated set-up never adds a
    // second share button.
    std::weak_ptr<ZTRDeepStoryViewController> weak = shared<ZTRDeepStoryViewController>();
    button->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::UIControlEventTouchUpInside, "shareAction:");
    navigationItem()->setRightBarButtonItems({platform::UIBarButtonItem::withCustomView(button)});
}

// Fades what is on the bar and leaves its background alone; 1 shows the items fully and 0 hides
// them. Items without a custom view have no view to fade, so they follow the tint colour instead.
// The alpha replaces the tint's old one and is not multiplied into it, so a call on every scroll
// event does not darken it step by step.
void ZTRDeepStoryViewController::updateBarButtonItems(double alpha) {
    auto item = navigationItem();
    for (const auto* items : {&item->leftBarButtonItems(), &item->rightBarButtonItems()})
        for (const auto& barItem : *items)
            if (auto view = barItem->customView()) view->setAlpha(alpha);
    if (auto title = item->titleView()) title->setAlpha(alpha);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(bar->tintColor()->colorWithAlphaComponent(alpha));
    }
}

void ZTRDeepStoryViewController::createBackgroundView() { backdrop_->createBackgroundView(view(), deepStoryTableView_); }

void ZTRDeepStoryViewController::createShadowLayers() {
    // Without a table the inset counts as 0.
    double inset = deepStoryTableView_ ? deepStoryTableView_->contentInset().top : 0;
    backdrop_->createShadowLayers(view(), deepStoryTableView_, inset);
}

void ZTRDeepStoryViewController::createBackgroundImageView() {
    // Needs readCollection to have run, as the path comes from collection_; without a collection
    // the backdrop is handed a null value.
    backdrop_->createBackgroundImageView(collection_.isDictionary() ? collection_["promoImagePath"] : Value(),
                                         shared_from_this());
}

// ---- Loading ---------------------------------------------------------------------------------

void ZTRDeepStoryViewController::loadModel() {
    std::weak_ptr<ZTRDeepStoryViewController> weak = shared<ZTRDeepStoryViewController>();
    // The value in the answer is ignored here and in loadMore: the manager holds the result, and
    // readCollection fetches it from there.
    ZTRDeepStoryManager::loadModel(slug_, [weak](const Value&, const platform::ErrorPtr& error) {
        if (auto self = weak.lock()) self->firstPageArrived(error);
    });
}

void ZTRDeepStoryViewController::loadMorePressed() {
    // The start moves before the request goes out, so a second quick tap asks for the page after
    // this one and not for the same page twice. laterPageArrived moves it back when the request
    // fails.
    startPage_ += kDeepStoryPageSize;
    loadMore();
}

void ZTRDeepStoryViewController::loadMore() {
    std::weak_ptr<ZTRDeepStoryViewController> weak = shared<ZTRDeepStoryViewController>();
    // A copy is kept for the callback, since startPage_ may have moved on by the time the answer
    // comes.
    unsigned long start = startPage_;
    ZTRDeepStoryManager::loadModel(slug_, start, ZTRBaseDeepStoryManager::kPageSize,
                                   [weak, start](const Value&, const platform::ErrorPtr& error) {
                                       if (auto self = weak.lock()) self->laterPageArrived(start, error);
                                   });
}

void ZTRDeepStoryViewController::readCollection() {
    // All three members are refreshed together, so the rows, the title and the permalink used for
    // the ads belong to the same answer. When the manager has no dictionary, the items and
    // permalink become null: itemCount then gives 0 and fillBanner asks for no ad.
    collection_ = ZTRDeepStoryManager::sharedManager()->collection();
    collectionItems_ = collection_.isDictionary() ? collection_["items"] : Value();
    permalink_ = collection_.isDictionary() ? collection_["permalink"] : Value();
}

void ZTRDeepStoryViewController::firstPageArrived(const platform::ErrorPtr& error) {
    if (error) {
        // A screen never waits for ever: the spinner stops, the screen stays empty.
        if (activityIndicator_) activityIndicator_->stopAnimating();
        showRequestError(error);
        return;
    }
    // Comes first because the picture path, the row count and the cells are all read from the
    // members it sets. The table is reloaded before it is shown, so the rows made for the empty
    // collection never appear.
    readCollection();
    createBackgroundImageView();
    if (auto table = deepStoryTableView_) {
        table->reloadData();
        table->setHidden(false);
    }
    if (activityIndicator_) activityIndicator_->stopAnimating();
    // The interstitial ad and the page view belong to a first page that arrived; a failed load has
    // returned above, and later pages count neither again.
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::deepStoryDoor,
                                                          ZTRDeepStoryManager::sharedManager()->trackingContext());
}

void ZTRDeepStoryViewController::laterPageArrived(unsigned long start, const platform::ErrorPtr& error) {
    if (error) {
        // The page is asked again by the next tap, so none is skipped.
        if (startPage_ == start) startPage_ = start - std::min<unsigned long>(start, kDeepStoryPageSize);
        showRequestError(error);
        return;
    }
    readCollection();
    if (auto table = deepStoryTableView_) table->reloadData();
}

// Used by the first and the later pages alike, and it leaves the table as it is: rows already
// loaded stay usable after a failed Load More.
void ZTRDeepStoryViewController::showRequestError(const platform::ErrorPtr& error) {
    // The manager has told the reader already about a story that is not there.
    if (ZTRDeepStoryScreens::isNotFound(error)) return;
    ZTRDeepStoryScreens::presentAlert(shared<platform::UIViewController>(), kRequestErrorTitle, error->localizedDescription());
}

// ---- Table -----------------------------------------------------------------------------------

long ZTRDeepStoryViewController::itemCount() const {
    // Items that are missing or not an array count as none. The arrayRef calls in this class come
    // after a check against this count, so they run only on a real array.
    return collectionItems_.isArray() ? static_cast<long>(collectionItems_.count()) : 0;
}

// The four extra rows are title, banner, Load More and ad. With 6 stories there are 10 rows: 0
// title, 1 banner, 2 to 7 stories, 8 Load More, 9 ad. With none, Load More is row 2 and no row is
// taken for a story.
long ZTRDeepStoryViewController::numberOfRowsInSection(platform::UITableView&, long) { return itemCount() + 4; }

void ZTRDeepStoryViewController::fillBanner(const std::shared_ptr<platform::UIView>& container, const char* size) {
    // A container that already holds an ad keeps it when its cell is reused or the table reloads.
    // Without a text permalink no ad is asked for and the container stays empty, so a later pass
    // can still fill it.
    if (!container || !container->subviews().empty() || !permalink_.isString()) return;
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(kAdPageType);
    param->setPosition(kAdPosition);
    param->setCollectionSlug(slug_);
    param->setContentUrl(permalink_.string());
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, shared<platform::UIViewController>(), adUnitPath(), size, param);
}

std::shared_ptr<platform::UITableViewCell> ZTRDeepStoryViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    long n = itemCount();
    const char* identifier = row == 0       ? kTitleCell
                             : row == 1     ? kBannerCell
                             : row == n + 2 ? kLoadMoreCell
                             : row == n + 3 ? kAdCell
                                            : kItemCell;
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // A plain cell made here has none of the tagged views. The lookups below then give null, and
    // each branch skips what it cannot find.
    if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);

    if (row == 0) {
        auto label = std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(kTitleLabelTag));
        // The cell is reused, so the old line goes first; otherwise every reload would lay another
        // one over it.
        if (auto old = cell->viewWithTag(kTitleUnderlineTag)) old->removeFromSuperview();
        if (label && collection_.isDictionary()) {
            auto title = deepStoryAttributed(collection_["title"]);
            label->setAttributedText(title);
            unsigned long lines = ZTRFontUtility::headingLines(title);
            // The heading's own line count becomes the label's limit. A count of 0 means no limit
            // to a label, and in that case no line is drawn under it either.
            label->setNumberOfLines(static_cast<long>(lines));
            if (lines != 0) {
                // A 1-point line 8 points below the label, 1 point short of
                // each end: the bottom edge of a bordered frame around it.
                platform::CGRect frame = label->frame();
                // For the label made in makeCell on a 320-point screen, which is 280 wide at (20,
                // 80) and 120 high, this gives x 21, y 207 and width 278.
                auto underline = std::make_shared<platform::UIView>(platform::CGRectMake(
                    frame.origin.x + 1, frame.origin.y + frame.size.height + 7, frame.size.width - 2, 1));
                underline->setTag(kTitleUnderlineTag);
                underline->setBackgroundColor(ZTRDeepStoryScreens::lightTextColor());
                cell->contentView()->addSubview(underline);
            }
        }
    } else if (row == 1) {
        auto container = cell->viewWithTag(kBannerContainerTag);
        if (container) container->setBackgroundColor(platform::UIColor::clearColor());
        fillBanner(container, ZTRAdvertisements::kBannerSizeName);
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    } else if (row == n + 2) {
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    } else if (row == n + 3) {
        fillBanner(cell->viewWithTag(kAdContainerTag), ZTRAdvertisements::kMediumRectangleSizeName);
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    } else {
        // The special rows are handled above, so row is between 2 and n + 1 here and the index
        // between 0 and n - 1.
        const Value& item = collectionItems_.arrayRef()[static_cast<std::size_t>(row - 2)];
        auto title = item.isDictionary() ? deepStoryAttributed(item["title"]) : nullptr;
        if (auto label = std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(kItemTitleTag))) {
            // Set even when the title is null, so a reused cell does not go on showing the story
            // it held before. The date below is cleared in the same way by an empty string.
            label->setAttributedText(title);
            label->setNumberOfLines(static_cast<long>(ZTRFontUtility::deepStoryLines(title)));
        }
        if (auto label = std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(kItemDateTag))) {
            label->setText(ZTRDeepStoryScreens::text(item, "publishedDate"));
        }
        if (auto badge = std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(kItemBadgeTag))) {
            std::string type = ZTRDeepStoryScreens::text(item, "typeName");
            if (type == "content_video") {
                // Every branch sets the hidden state, since a reused cell may come from a story
                // with or without a badge.
                badge->setHidden(false);
                badge->setAttributedText(deepStoryBadge("door-video-white-12x12-", " VIDEO"));
            } else if (type == "content_gallery") {
                badge->setHidden(false);
                badge->setAttributedText(deepStoryBadge("door-gallery-white-12x12-", " PHOTOS"));
            } else {
                badge->setHidden(true);
            }
        }
    }
    return cell;
}

std::optional<double> ZTRDeepStoryViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                          const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    long n = itemCount();
    // The tall title row leaves the upper half of the picture in view: a view 568 points high
    // gives 364.
    if (row == 0) return view()->frame().size.height / 2 + 80;
    if (row == 1) return 70;
    if (row == n + 2) return 50;
    if (row == n + 3) return 300;
    const Value& item = collectionItems_.arrayRef()[static_cast<std::size_t>(row - 2)];
    auto title = item.isDictionary() ? deepStoryAttributed(item["title"]) : nullptr;
    // Each title line takes 21 points and the rest of the cell 64. Three lines give 63 + 64 = 127:
    // the title label in makeCell is 63 high, with 28 points above it and 36 below for the gap,
    // the date and the bottom margin.
    auto lines = static_cast<unsigned long>(21 * ZTRFontUtility::dpstTitleLines(title));
    return static_cast<double>(lines + 64);
}

void ZTRDeepStoryViewController::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    long n = itemCount();
    if (row == 1 || row == n + 2 || row == n + 3) return;
    // A tap on the title row opens the first story. With no stories that index 0 equals n, and the
    // next check stops it.
    long index = row == 0 ? 0 : row - 2;
    if (index >= n) return;
    loadAsset(ZTRDeepStoryScreens::text(collectionItems_.arrayRef()[static_cast<std::size_t>(index)], "typeName"),
              index);
}

// ---- Opening ---------------------------------------------------------------------------------

void ZTRDeepStoryViewController::loadAsset(const std::string& typeName, long location) {
    // The location is an index into the stories, not a table row; didSelectRowAtIndexPath has
    // already taken off the two leading rows.
    if (location < 0 || location >= itemCount()) return;
    const Value& item = collectionItems_.arrayRef()[static_cast<std::size_t>(location)];
    Value itemSlug = item.isDictionary() ? item["slug"] : Value();
    ZTR_LOG(TRACE, "slug: %@", itemSlug);
    std::string storySlug = ZTRDeepStoryScreens::text(item, "slug");

    if (typeName == "content_video") {
        // The player is presented over this screen and not pushed, so it needs no navigation
        // controller and leaves linkAsset_ unset.
        ZTRDeepStoryScreens::presentVideo(shared<platform::UIViewController>(), item, slug_);
        return;
    }

    std::shared_ptr<platform::UIViewController> screen;
    if (typeName == "content_article") {
        screen = ZTRScreenLookup::screen("ZTRNews", "ArticleAsset");
        // The found screen is set up through the interfaces it implements, so this class need not
        // know its type. When the lookup gives null the casts give null too, and the check before
        // the push ends the method.
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) {
            destination->setSlug(storySlug);
            destination->setDoorType("Indepth");
        }
        if (auto inputs = dynamic_cast<ZTRStoryScreenInputs*>(screen.get())) {
            inputs->setBlackBar(true);
            inputs->setSlugFromDeepStory(slug_);
        }
    } else if (ZTRDeepStoryScreens::isMediaPost(typeName)) {
        screen = ZTRScreenLookup::screen("ZTRNews", "Mediapost");
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) destination->setSlug(storySlug);
        if (auto inputs = dynamic_cast<ZTRStoryScreenInputs*>(screen.get())) inputs->setBlackBar(true);
    } else if (typeName == "content_gallery") {
        screen = ZTRScreenLookup::screen("ZTRPhotos", "Gallery");
        if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) destination->setSlug(storySlug);
        if (auto inputs = dynamic_cast<ZTRGalleryScreenInputs*>(screen.get())) {
            // The gallery gets the whole list of stories and the tapped position, where the other
            // screens get only a slug.
            inputs->setPhotosList(collectionItems_);
            inputs->setIndex(location);
            inputs->setBlackBar(true);
        }
    } else {
        ZTR_LOG(TRACE, "No such asset");
        return;
    }
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    // Set only once the push is certain. Set any earlier, a failed lookup would leave it on, and
    // the next real disappearance would skip the base class's step.
    linkAsset_ = true;
    navigation->pushViewController(screen, true);
}

void ZTRDeepStoryViewController::shareAction() {
    // Until the first page has arrived there is nothing to share, and the tap does nothing.
    if (!collection_.isDictionary()) return;
    Value link = collection_["permalink"];
    std::optional<platform::URL> url;
    // An empty or unreadable permalink leaves the address unset; the sharing still goes ahead with
    // the title and the picture.
    if (const std::string* text = link.asString(); text && !text->empty()) url = platform::URL::parse(*text);
    Value options = Value::dictionary();
    options.set(ZTRSharing::kShareTitle, collection_["titleText"]);
    options.set(ZTRSharing::kShareImage, collection_["promoImagePath"]);
    options.set(ZTRSharing::kShareTrackingContext,
                NSDictionary_ZTRAdobeAnalyticsContext::appendSocialShareType(
                    ZTRDeepStoryManager::sharedManager()->trackingContext(), Value("")));
    auto sharing = ZTRSharing::sharedController();
    // The sheet is read only after this call, which hands over what is to be shared; without a
    // sheet nothing is presented.
    sharing->shareWithURL(url, options);
    if (auto sheet = sharing->activityController()) presentViewController(sheet, true);
}

// ---- Scrolling -------------------------------------------------------------------------------

void ZTRDeepStoryViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    auto table = deepStoryTableView_;
    if (!table || &scrollView != table.get()) return;
    backdrop_->scrollViewDidScroll(table);
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    platform::CGRect frame = bar->frame();
    // How far the bar is out of sight, from 0 at y = 20 to 1 at its highest position. For a bar 44
    // high, y = -1.5 gives 21.5 / 43 = 0.5. It is taken from the frame as it stood before this
    // event moves it.
    double hidden = (20 - frame.origin.y) / (frame.size.height - 1);
    double offset = table->contentOffset().y;
    double delta = offset - previousScrollViewYOffset_;
    // For a bar 44 high this is -23, which leaves its lowest point at y = 21, 1 point below its
    // normal top edge.
    double lowest = -(frame.size.height - 21);
    platform::UIEdgeInsets inset = table->contentInset();
    double y;
    // At either end the bar snaps to a fixed place, so the bounce does not move it back and forth.
    // The top is tested first, so a list too short to scroll keeps its bar. In between, the bar
    // follows the finger: from y = 20, scrolling 10 down gives 10, and 4 back up gives 14.
    if (offset <= -inset.top) y = 20;
    else if (offset + table->frame().size.height >= table->contentSize().height + inset.bottom) y = lowest;
    else y = std::min(20.0, std::max(lowest, frame.origin.y - delta));
    frame.origin.y = y;
    bar->setFrame(frame);
    updateBarButtonItems(1 - hidden);
    // Stored last, as the step above is measured from the previous event's offset.
    previousScrollViewYOffset_ = offset;
}
