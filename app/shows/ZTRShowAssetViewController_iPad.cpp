/*
 * Shows a show's items on the pad as large cards that are swiped sideways one page at a time.
 * loadData fetches a portrait and a landscape list, and currentList picks one by orientation; the
 * data source, the taps and the footer all read their rows from it. Buttons inside a card carry no
 * row number, so their handlers find it through itemUnder from the place where the button lies.
 * Views in a card are reached by tag, which makes the tags an agreement between the cell's build,
 * the controller's wire and cellForItemAtIndexPath. Horizontal offsets are whole multiples of a
 * page width that differs between orientations.
 */
#include "shows/ZTRShowAssetViewController_iPad.h"

#include <cmath>

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "shows/ZTRShowCardCell.h"

using platform::CGRectMake;
using platform::Value;

namespace {

// Shared by the cell that makes the button and the controller that hooks it up, so both stay on
// the same number.
constexpr long kAssetShareTag = 305;

// Returns the view it was given with its own type, so a call can go on to set a title or an image.
template <class V>
std::shared_ptr<V> assetAdd(const std::shared_ptr<platform::UIView>& content, std::shared_ptr<V> view, long tag) {
    view->setTag(tag);
    content->addSubview(view);
    return view;
}

// Zero lines means no limit, so long text wraps within the given width.
std::shared_ptr<platform::UILabel> assetLabel(const std::shared_ptr<platform::UIView>& content, long tag, double x, double y,
                                              double width, double height) {
    auto label = std::make_shared<platform::UILabel>(CGRectMake(x, y, width, height));
    label->setNumberOfLines(0);
    return assetAdd(content, label, tag);
}

}  // namespace

// The frame follows the orientation, 768 by 906 in portrait and 653 by 622 in landscape. The
// constructor adds no subviews; go through make, which also calls build.
ZTRShowAssetCollectionViewCell_iPad::ZTRShowAssetCollectionViewCell_iPad(bool portrait)
    : platform::UICollectionViewCell(portrait ? CGRectMake(0, 0, 768, 906) : CGRectMake(0, 0, 653, 622)), portrait_(portrait) {}

// Building is a second step because it runs once a shared pointer owns the cell. A cell
// constructed directly would lack its views and its transcript button, which wire uses without a
// test.
std::shared_ptr<ZTRShowAssetCollectionViewCell_iPad> ZTRShowAssetCollectionViewCell_iPad::make(bool portrait) {
    auto cell = std::make_shared<ZTRShowAssetCollectionViewCell_iPad>(portrait);
    cell->build();
    return cell;
}

// Some tags depend on the orientation: the badge is 304 in portrait and 100 in landscape, the
// bookmark button 301 and 202. The branding pictures and the footer exist in portrait alone, so a
// lookup of their tags in a landscape card finds nothing.
void ZTRShowAssetCollectionViewCell_iPad::build() {
    bool portrait = portrait_;
    auto content = contentView();
    if (portrait) {
        assetAdd(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, 300)), 105);
        assetAdd(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, 300)), 106);
    }
    assetAdd(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, portrait ? 768 : 653, 400)), 101);
    assetLabel(content, 102, 40, 410, 600, 80);
    assetLabel(content, 103, 40, 500, 600, 60);
    assetLabel(content, 200, 40, 560, 300, 20);
    // The badge is only a picture, so it lets touches through and a tap on it still selects the
    // card.
    assetAdd(content, std::make_shared<platform::UIButton>(CGRectMake(20, 20, 65, 65)), portrait ? 304 : 100)
        ->setUserInteractionEnabled(false);
    assetAdd(content, std::make_shared<ZTRButton>(CGRectMake(500, 560, 42, 42)), portrait ? 301 : 202);
    assetAdd(content, std::make_shared<ZTRButton>(CGRectMake(550, 560, 42, 42)), kAssetShareTag)
        ->setImage(platform::UIImage::imageNamed("share_button-42x42-"));
    transcriptButton_ = assetAdd(content, std::make_shared<ZTRButton>(CGRectMake(380, 560, 110, 42)), 306);
    transcriptButton_->setTitle("TRANSCRIPT");
    // Two rival widths for the transcript button: 0 makes it vanish and 110 gives it room. They
    // contradict each other, so no more than one may be active at a time.
    twoButtonsVisible_ = platform::NSLayoutConstraint::constraintWithItem(
        transcriptButton_, platform::NSLayoutAttribute::Width, platform::NSLayoutRelation::Equal, nullptr,
        platform::NSLayoutAttribute::NotAnAttribute, 1, 0);
    threeButtonsVisible_ = platform::NSLayoutConstraint::constraintWithItem(
        transcriptButton_, platform::NSLayoutAttribute::Width, platform::NSLayoutRelation::Equal, nullptr,
        platform::NSLayoutAttribute::NotAnAttribute, 1, 110);
    threeButtonsVisible_->setActive(false);
    if (portrait) {
        // The footer: the previous item on the left, the next on the right.
        assetAdd(content, std::make_shared<platform::UIView>(CGRectMake(0, 800, 768, 106)), 201);
        assetAdd(content, std::make_shared<platform::UIButton>(CGRectMake(0, 810, 20, 40)), 108)->setTitle("<");
        assetLabel(content, 110, 20, 811, 200, 20);
        assetLabel(content, 112, 20, 831, 330, 20);
        assetLabel(content, 109, 420, 852, 300, 20);
        assetAdd(content, std::make_shared<platform::UIButton>(CGRectMake(748, 853, 20, 40)), 107)->setTitle(">");
        assetLabel(content, 111, 420, 874, 330, 20);
    }
}

// Passes the button and both widths to the shared helper along with the story's text.
// cellForItemAtIndexPath calls this for each card it fills, as a reused cell still has the
// previous item's state.
void ZTRShowAssetCollectionViewCell_iPad::setTranscriptWithHTML(const Value& html, const Value& showSlug, const Value& permalink) {
    ZTRShowTranscriptButton::apply(*transcriptButton_, *twoButtonsVisible_, *threeButtonsVisible_, html, showSlug, permalink);
}

double ZTRShowAssetViewController_iPad::pageOffset(double current, double target, bool portrait, double contentWidth) {
    double w = portrait ? kPortraitPage : kLandscapePage;
    double page = target > current ? std::ceil(current / w) : std::floor(current / w);
    double x = page * w;
    if (x < 0) x = 0;
    if (x > contentWidth) x = contentWidth;
    return x;
}

void ZTRShowAssetViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    // The banner takes a strip across the top and the collection starts right below it, with its
    // height reduced by the same amount.
    banner_ = std::make_shared<platform::UIView>(CGRectMake(0, 0, bounds.size.width, kBannerHeight));
    assetAdd(banner_, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, kBannerHeight)), 105);
    assetAdd(banner_, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, kBannerHeight)), 106);
    root->addSubview(banner_);
    layout_ = std::make_shared<ZTRShowAssetLayout>();
    collection_ = std::make_shared<platform::UICollectionView>(
        CGRectMake(0, kBannerHeight, bounds.size.width, bounds.size.height - kBannerHeight), layout_);
    // The controller owns the collection, which owns these factories, so they refer back to it
    // weakly. A cell made after the controller has gone is simply left without handlers.
    std::weak_ptr<ZTRShowAssetViewController_iPad> weak = shared<ZTRShowAssetViewController_iPad>();
    // Each orientation has its own identifier, so a dequeued cell already has the right frame and
    // set of tags.
    for (bool portrait : {true, false})
        collection_->registerCellFactory(portrait ? "heroCell_P" : "heroCell_L", [weak, portrait] {
            auto cell = ZTRShowAssetCollectionViewCell_iPad::make(portrait);
            if (auto self = weak.lock()) self->wire(cell);
            return std::static_pointer_cast<platform::UICollectionViewCell>(cell);
        });
    root->addSubview(collection_);
    setView(root);
}

// Runs once when a cell is made, not each time it is reused; otherwise handlers would pile up and
// one tap would fire several times. This is also why no row number is captured here: the cell will
// show other items later.
void ZTRShowAssetViewController_iPad::wire(const std::shared_ptr<ZTRShowAssetCollectionViewCell_iPad>& cell) {
    std::weak_ptr<ZTRShowAssetViewController_iPad> weak = shared<ZTRShowAssetViewController_iPad>();
    auto hook = [&](long tag, void (ZTRShowAssetViewController_iPad::*handler)(const std::shared_ptr<platform::UIView>&),
                    const char* name) {
        auto button = cell->viewWithTagAs<platform::UIButton>(tag);
        // Tags that this orientation does not have are passed over.
        if (!button) return;
        button->addTarget(
            [weak, handler](platform::UIControl& sender) {
                if (auto self = weak.lock())
                    ((*self).*handler)(std::static_pointer_cast<platform::UIView>(sender.shared_from_this()));
            },
            platform::UIControlEventTouchUpInside, name);
    };
    // The bookmark button has one tag per orientation, so just one of these two lines takes effect
    // in a given card.
    hook(301, &ZTRShowAssetViewController_iPad::bookmarkAction, "bookmarkAction:");
    hook(202, &ZTRShowAssetViewController_iPad::bookmarkAction, "bookmarkAction:");
    hook(kAssetShareTag, &ZTRShowAssetViewController_iPad::shareAction, "shareAction:");
    hook(108, &ZTRShowAssetViewController_iPad::btnPreviousTapped, "btnPreviousTapped:");
    hook(107, &ZTRShowAssetViewController_iPad::btnNextTapped, "btnNextTapped:");
    // The cast yields null for a sender of another type, and transcriptPressed tests for that.
    cell->transcriptButton()->addTarget(
        [weak](platform::UIControl& sender) {
            if (auto self = weak.lock()) self->transcriptPressed(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
        },
        platform::UIControlEventTouchUpInside, "transcriptPressed:");
    // The neighbours' titles, 112 for the previous item and 111 for the next, act like the arrows
    // beside them. Labels ignore touches by default, so interaction has to be switched on.
    for (long tag : {112L, 111L}) {
        auto label = cell->viewWithTag(tag);
        if (!label) continue;
        // The label keeps the recogniser, which keeps the closure; holding the label strongly in
        // there would close a cycle.
        std::weak_ptr<platform::UIView> weakLabel = label;
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
            [weak, weakLabel, tag](platform::UIGestureRecognizer&) {
                auto self = weak.lock();
                auto view = weakLabel.lock();
                if (!self || !view) return;
                if (tag == 112) self->btnPreviousTapped(view);
                else self->btnNextTapped(view);
            },
            tag == 112 ? "lblPreviousTapped:" : "lblNextTapped:"));
    }
}

void ZTRShowAssetViewController_iPad::viewDidLoad() {
    UIViewController::viewDidLoad();
    loadData();
}

void ZTRShowAssetViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Set when a gallery was opened from a card, so coming back fetches the lists again. The flag
    // is cleared first, which limits each such visit to one reload.
    if (cellTapped_) {
        cellTapped_ = false;
        loadData();
    }
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // The navigation bar is shared with other screens, so its look is applied at every
        // appearance rather than once at load.
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        bar->setTintColor(platform::UIColor::whiteColor());
        ZTRNavigationBarUtility::barImage(nullptr, bar);
    }
}

// Gives the next screen the default bar style back.
void ZTRShowAssetViewController_iPad::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Default);
}

// Order matters here: the lists are read before the collection gets its data source and reloads,
// and the scroll position comes last. It runs at first load and again after a gallery visit, so
// every step has to bear repeating.
void ZTRShowAssetViewController_iPad::loadData() {
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    layout_->setDataSource(shared<ZTRShowAssetViewController_iPad>());
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // Works on a copy, since removing a view changes the bar's list of subviews.
        auto subviews = bar->subviews();
        for (const auto& subview : subviews)
            if (subview->className() == "UIImageView") subview->removeFromSuperview();
    }
    if (auto image = banner_->viewWithTagAs<platform::UIImageView>(106))
        image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingForeground_P"));
    if (auto image = banner_->viewWithTagAs<platform::UIImageView>(105))
        image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingBackground_P"));
    // The foreground picture, 106, has to lie over the background picture, 105, which covers the
    // same area.
    if (auto front = banner_->viewWithTag(106)) banner_->bringSubviewToFront(front);
    auto background = ZTRShowScreens::color(showParameters_, "showBackGroundColor");
    banner_->setBackgroundColor(background);
    // The collection is already placed below the banner by its frame; an automatic inset for the
    // bars would push the cards down.
    setAutomaticallyAdjustsScrollViewInsets(false);
    collection_->setBackgroundColor(background);
    showsList_ = ZTRShowsManager_iPad::sharedManager()->showList();
    // A missing or wrongly typed list becomes an empty array, so the rest of the code can count on
    // an array.
    shows_P_ = showsList_.isDictionary() && showsList_["portrait"].isArray() ? showsList_["portrait"] : Value::array();
    shows_L_ = showsList_.isDictionary() && showsList_["landscape"].isArray() ? showsList_["landscape"] : Value::array();
    auto self = shared<ZTRShowAssetViewController_iPad>();
    collection_->setDataSource(self);
    collection_->setDelegate(self);
    collection_->setHidden(false);
    collection_->reloadData();
    // Layout is forced now because the content size must be known before the scroll position is
    // set; otherwise the jump could be lost.
    collection_->layoutIfNeeded();
    // Turns the chosen item into an offset: index 2 lands at twice the page width for the current
    // orientation, and no chosen item at 0.
    double page = ZTRShowScreens::isPortrait() ? kPortraitPage : kLandscapePage;
    collection_->setContentOffset({selectedIndex_ ? static_cast<double>(*selectedIndex_) * page : 0, 0}, false);
}

// The answer changes with the orientation, and the reference points at a member that loadData
// replaces. Fetch it afresh for each use, and read a row number only against the list it came
// from.
const Value& ZTRShowAssetViewController_iPad::currentList() const {
    return ZTRShowScreens::isPortrait() ? shows_P_ : shows_L_;
}

long ZTRShowAssetViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    return ZTRShowScreens::count(currentList());
}

// Maps the item's type to a parameter key for the badge picture: \"content_video\" gives
// \"showVideo\", \"content_article\" gives \"showArticle\" and \"content_gallery\" gives
// \"showPhoto\". Another type sets no picture and gets an empty label.
void ZTRShowAssetViewController_iPad::configurePlayButton(platform::UIButton& button, const platform::IndexPath& indexPath) {
    Value record = ZTRShowScreens::entryAt(currentList(), indexPath.row);
    std::string type = ZTRShowScreens::text(record, "typeName");
    const char* key = type == "content_video" ? "showVideo" : type == "content_article" ? "showArticle"
                      : type == "content_gallery"                                      ? "showPhoto"
                                                                                        : nullptr;
    if (key) button.setImage(ZTRShowScreens::image(showParameters_, key));
    // The pad's parameters carry no badge pictures: the badge reads as the type.
    button.setAccessibilityLabel(type == "content_video" ? "VIDEO" : type == "content_article" ? "ARTICLE"
                                 : type == "content_gallery"                                  ? "PHOTOS"
                                                                                              : "");
    button.setUserInteractionEnabled(false);
    button.setHidden(false);
}

// Fills a card that may have shown another item before, so texts and button visibility are written
// in both cases, present or absent. Landscape cards are complete after the badge; portrait ones go
// on to branding, stacking and footer.
std::shared_ptr<platform::UICollectionViewCell> ZTRShowAssetViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    bool portrait = ZTRShowScreens::isPortrait();
    const Value& list = currentList();
    Value record = ZTRShowScreens::entryAt(list, indexPath.row);
    auto cell = std::dynamic_pointer_cast<ZTRShowAssetCollectionViewCell_iPad>(
        collectionView.dequeueReusableCellWithReuseIdentifier(portrait ? "heroCell_P" : "heroCell_L", indexPath));
    if (!cell) return collectionView.dequeueReusableCellWithReuseIdentifier(portrait ? "heroCell_P" : "heroCell_L", indexPath);
    auto secondary = ZTRShowScreens::color(showParameters_, "showSecondaryFontColor");
    cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showBackGroundColor"));
    // Only landscape cards are outlined.
    if (!portrait) {
        cell->layer()->borderColor = ZTRShowScreens::color(showParameters_, "showVerticalHorizontalLineColor");
        cell->layer()->borderWidth = 1;
    }
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(101)) {
        image->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        // The picture can arrive after the cell has been dropped, so the closure does not keep the
        // cell alive; if it still exists, it is laid out again.
        std::weak_ptr<platform::UICollectionViewCell> weakCell = cell;
        ZTRShowScreens::loadImage(image, ZTRShowScreens::text(record, "heroImage"), [weakCell] {
            if (auto box = weakCell.lock()) box->setNeedsLayout();
        });
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(102)) {
        // The attributed text goes in first, because it brings its own styling; the colour and
        // alignment set afterwards then apply to all of it.
        label->setAttributedText(portrait ? ZTRFontUtility::ipadShowAssetHeadline(record["title"])
                                          : ZTRFontUtility::ipadShowAssetHeadlineLandscape(record["title"]));
        label->setTextColor(platform::UIColor::whiteColor());
        label->setTextAlignment(platform::NSTextAlignment::Center);
    }
    cell->setTranscriptWithHTML(record["body"], showParameters_["showSlug"], record["permalink"]);
    if (auto label = cell->viewWithTagAs<platform::UILabel>(103)) {
        label->setAttributedText(ZTRShowScreens::attributed(record["quickView"]));
        label->setTextAlignment(platform::NSTextAlignment::Center);
        label->setTextColor(secondary);
    }
    // The slug identifies the item in the bookmark store, so the button's look follows the item
    // and not the cell.
    if (auto button = cell->viewWithTagAs<platform::UIButton>(portrait ? 301 : 202))
        ZTRUser::bookmarkBtn(button, ZTRShowScreens::text(record, "slug"), "iPadShow");
    if (auto label = cell->viewWithTagAs<platform::UILabel>(200)) {
        label->setText(ZTRShowScreens::text(record, "publishedDate"));
        label->setTextColor(secondary);
    }
    if (auto badge = cell->viewWithTagAs<platform::UIButton>(portrait ? 304 : 100)) configurePlayButton(*badge, indexPath);
    // The branding, the restacking and the footer below concern views that only portrait cards
    // have.
    if (!portrait) return cell;

    if (auto image = cell->viewWithTagAs<platform::UIImageView>(106))
        image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingForeground_P"));
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(105))
        image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingBackground_P"));
    if (auto footer = cell->viewWithTag(201)) footer->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showAssetFooterColor"));
    auto content = cell->contentView();
    std::size_t index = 0;
    // Rebuilds the bottom of the stack in this order: background at 0, foreground at 1, hero
    // picture at 2, badge at 3, with labels and buttons above them. Each view is taken out before
    // being put back, so the index counts places without it, and it advances only for views that
    // were found.
    for (long tag : {105L, 106L, 101L, 304L})
        if (auto view = content->viewWithTag(tag)) {
            view->removeFromSuperview();
            content->insertSubview(view, index++);
        }
    for (long tag : {110L, 109L})
        if (auto label = cell->viewWithTagAs<platform::UILabel>(tag)) label->setTextColor(secondary);
    long r = indexPath.row;
    long n = ZTRShowScreens::count(list);
    // With three items, row 0 has only a next one, row 1 has both and row 2 has only a previous
    // one. A single item has neither, as 0 is not below 0.
    bool hasPrevious = r > 0;
    bool hasNext = r < n - 1;
    // Writes empty text too, so a reused card at either end of the list does not go on showing a
    // neighbour's title.
    auto set = [&](long tag, const std::string& text) {
        if (auto label = cell->viewWithTagAs<platform::UILabel>(tag)) label->setText(text);
    };
    set(112, hasPrevious ? ZTRShowScreens::text(ZTRShowScreens::entryAt(list, r - 1), "title") : "");
    set(110, hasPrevious ? "Previous" : "");
    set(111, hasNext ? ZTRShowScreens::text(ZTRShowScreens::entryAt(list, r + 1), "title") : "");
    set(109, hasNext ? "Next" : "");
    // The arrows are hidden or shown explicitly each time for the same reason; the tap handlers
    // check the ends once more.
    if (auto button = cell->viewWithTag(108)) button->setHidden(!hasPrevious);
    if (auto button = cell->viewWithTag(107)) button->setHidden(!hasNext);
    return cell;
}

// Converts the view's centre from its parent's coordinates into the collection's and asks which
// item lies there. This stays right when cells are reused, which a row number stored on the button
// would not. The result is empty if the view has no parent or no item lies at that point.
std::optional<long> ZTRShowAssetViewController_iPad::itemUnder(const std::shared_ptr<platform::UIView>& view) {
    if (!view || !view->superview()) return std::nullopt;
    auto centre = view->superview()->convertPoint(view->center(), collection_.get());
    auto indexPath = collection_->indexPathForItemAtPoint(centre);
    if (!indexPath) return std::nullopt;
    return indexPath->row;
}

// Stops at the last card: with three items, page 2 gives 3 >= 3 and nothing scrolls. The row comes
// from the card holding the tapped view, not from the scroll position.
void ZTRShowAssetViewController_iPad::btnNextTapped(const std::shared_ptr<platform::UIView>& sender) {
    auto page = itemUnder(sender);
    if (!page || *page + 1 >= ZTRShowScreens::count(currentList())) return;
    collection_->scrollToItemAtIndexPath(platform::IndexPath::indexPathForItem(*page + 1, 0),
                                         platform::UICollectionViewScrollPositionCenteredHorizontally, true);
}

// The mirror of btnNextTapped, stopping at row 0.
void ZTRShowAssetViewController_iPad::btnPreviousTapped(const std::shared_ptr<platform::UIView>& sender) {
    auto page = itemUnder(sender);
    if (!page || *page <= 0) return;
    collection_->scrollToItemAtIndexPath(platform::IndexPath::indexPathForItem(*page - 1, 0),
                                         platform::UICollectionViewScrollPositionCenteredHorizontally, true);
}

// Replaces the built-in deceleration with paging of its own. The proposed target is read for its
// direction first, then overwritten with the current offset so the scroll view stops there, and an
// animated scroll goes on to the page. Overwriting it earlier would make every swipe look like one
// without direction.
void ZTRShowAssetViewController_iPad::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                                platform::CGPoint& targetContentOffset) {
    // Other scroll views reporting to this delegate are left alone.
    if (&scrollView != collection_.get()) return;
    double current = scrollView.contentOffset().x;
    double x = pageOffset(current, targetContentOffset.x, ZTRShowScreens::isPortrait(), scrollView.contentSize().width);
    targetContentOffset.x = current;
    scrollView.setContentOffset({x, 0}, true);
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
}

// Keeps the same card in view across a rotation. The card under the middle of the visible area is
// found before the offset changes, then its row is multiplied by the new orientation's page width:
// row 2 goes to two landscape pages when turning to landscape. If no card lies there, the first is
// used.
void ZTRShowAssetViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double) {
    // An open share sheet is closed, but only if it is actually being presented.
    if (auto sheet = ZTRSharing::sharedController()->activityController())
        if (sheet->presentingViewController()) sheet->dismissViewControllerAnimated(true);
    auto bounds = collection_->bounds();
    auto page = collection_->indexPathForItemAtPoint({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    double index = page ? static_cast<double>(page->row) : 0;
    bool toPortrait = platform::UIInterfaceOrientationIsPortrait(orientation);
    collection_->setContentOffset({index * (toPortrait ? kPortraitPage : kLandscapePage), 0}, false);
    collection_->reloadData();
}

// The show's slug decides the destination. One show's galleries open the gallery screen, articles
// of another open the story screen, and every other card goes to the player with its fields copied
// from the record.
void ZTRShowAssetViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath& indexPath) {
    Value record = ZTRShowScreens::entryAt(currentList(), indexPath.row);
    std::string slug = ZTRShowScreens::text(showParameters_, "showSlug");
    if (slug == "verandah-hour/galleries/") {
        // Tells viewWillAppear to load the lists again on return; the player path clears the flag,
        // so returning from the player does not.
        cellTapped_ = true;
        ZTRShowScreens::pushGallery(*this, "ZTRPhotos_iPad", "GalleryAsset_iPad", ZTRShowScreens::text(record, "slug"));
        return;
    }
    if (slug == "quorrel-report/overtime/" && ZTRShowScreens::text(record, "typeName") == "content_article") {
        ZTRShowScreens::pushStory(*this, "ZTRNews_iPad", "ArticleAsset_iPad", ZTRShowScreens::text(record, "slug"));
        return;
    }
    cellTapped_ = false;
    ZTRShowScreens::PlayerInputs inputs;
    inputs.pid = record["mpxPublicId"];
    inputs.is360 = record["is360"];
    inputs.permalink = record["permalink"];
    inputs.title = record["titlePlain"];
    inputs.slug = record["slug"];
    inputs.showAsset = true;
    inputs.topicSlug = record["topicSlug"];
    // The text \"NO\" marks an item without a topic path, and the show's name takes its place.
    inputs.topicPathSlug = record["topicPathSlug"] == Value("NO") ? showParameters_["showName"] : record["topicPathSlug"];
    inputs.showParameters = showParameters_;
    ZTRShowScreens::presentPlayer(*this, inputs);
}

// The slug is the one stored on the button, so no row lookup is needed; a null sender does
// nothing.
void ZTRShowAssetViewController_iPad::transcriptPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (sender) ZTRShowScreens::pushStory(*this, "ZTRNews_iPad", "ArticleAsset_iPad", sender->slug(), true);
}

// Builds the player's inputs from the fields carried by the button instead of a list record, so it
// does not depend on which card the button is in.
void ZTRShowAssetViewController_iPad::videoPressed(const std::shared_ptr<ZTRButton>& sender) {
    // A button without a media id has nothing to play.
    if (!sender || sender->videoPID().empty()) return;
    ZTRShowScreens::PlayerInputs inputs;
    inputs.pid = Value(sender->videoPID());
    inputs.permalink = Value(sender->permalink());
    inputs.title = Value(sender->itemTitle());
    inputs.slug = Value(sender->slug());
    inputs.topicSlug = Value(sender->topicSlug());
    inputs.topicPathSlug = Value(sender->topicPathSlug());
    inputs.setIs360 = false;
    inputs.showAsset = true;
    inputs.showParameters = showParameters_;
    ZTRShowScreens::presentPlayer(*this, inputs);
}

// Only adds: an item that is already bookmarked returns early and stays bookmarked. The button is
// redrawn only when the save succeeds, so it does not show a bookmark that was not stored.
void ZTRShowAssetViewController_iPad::bookmarkAction(const std::shared_ptr<platform::UIView>& sender) {
    auto page = itemUnder(sender);
    if (!page) return;
    Value record = ZTRShowScreens::entryAt(currentList(), *page);
    std::string slug = ZTRShowScreens::text(record, "slug");
    if (ZTRUser::checkBookmark(slug)) return;
    Value content = Value::dictionary();
    // Each pair is the stored name followed by the record's name, so \"image\" is filled from
    // \"heroImage\" and \"dek\" from \"quickViewUAT\". Fields missing from the record are left out
    // rather than stored empty.
    for (const auto& [to, from] : {std::pair{"title", "titleBookmark"}, {"subTitle", "subTitleBookmark"}, {"typeName", "typeName"},
                                   {"image", "heroImage"}, {"slug", "slug"}, {"mpxPublicId", "mpxPublicId"},
                                   {"dek", "quickViewUAT"}, {"description", "description"}})
        if (!record[from].isNone()) content.set(to, record[from]);
    if (ZTRUser::saveBookmarkFile(slug, content, Value()))
        ZTRUser::bookmarkBtn(std::dynamic_pointer_cast<platform::UIButton>(sender), slug, "iPadShow");
}

// Finds the item by the button's place, as bookmarking does. An item without a permalink is still
// shared, with its title and picture but no URL.
void ZTRShowAssetViewController_iPad::shareAction(const std::shared_ptr<platform::UIView>& sender) {
    auto page = itemUnder(sender);
    if (!page) return;
    Value record = ZTRShowScreens::entryAt(currentList(), *page);
    std::string link = ZTRShowScreens::text(record, "permalink");
    Value options = Value::dictionary({{ZTRSharing::kShareTitle, record["title"]}, {ZTRSharing::kShareImage, record["heroImage"]}});
    ZTRSharing::sharedController()->presentWithURL(*this, sender,
                                                    link.empty() ? std::nullopt : platform::URL::parse(link), options);
}
