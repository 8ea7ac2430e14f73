/*
 * Builds the pad grid of a show: it loads the section, keeps one list for portrait and one for
 * landscape, puts ad placeholders into both and turns each row into a cell. Grid rows, list
 * indexes and ad-free item indexes are three different counts, and showPadInsertAds,
 * cellForItemAtIndexPath and itemIndexForRow must agree on them. The show parameters have to be
 * set before the view loads, since viewDidLoad reads the background colour and the slug from them.
 * Scrolling and appearing switch the navigation bar between plain and branded, with barSet_
 * remembering which one is on.
 */
#include "shows/ZTRShowViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "settings/ZTRSettings.h"
#include "shows/ZTRShowAssetViewController_iPad.h"
#include "shows/ZTRShowParameters.h"

using platform::CGRectMake;
using platform::Value;

namespace {

// An ad row is an ordinary record whose heroImage is the marker. The other keys hold empty
// strings, so code that reads a record finds a string under each of them.
Value showPadAdPlaceholder() {
    Value ad = Value::dictionary({{"heroImage", Value(ZTRShowViewController_iPad::kAdMarker)}});
    for (const char* key : {"labelImage", "mediumImage", "publishedDate", "smallImage", "subTitle", "title", "topic", "typeName"})
        ad.set(key, Value(""));
    return ad;
}

// Inserts into the caller's own array. Fewer than 13 items get one ad, at firstIndex or at the end
// of a shorter list: two items with firstIndex 4 put it at index 2. From 13 items on there are two
// ads.
void showPadInsertAds(const Value& list, long firstIndex) {
    long n = ZTRShowScreens::count(list);
    if (n < 13) {
        list.insert(static_cast<std::size_t>(n < firstIndex ? n : firstIndex), showPadAdPlaceholder());
        return;
    }
    list.insert(static_cast<std::size_t>(firstIndex), showPadAdPlaceholder());
    // The first insert has already made the list one longer. With 13 items it now holds 14, so
    // index 14 is exactly its end; with 12 items the index would lie past the end, hence the limit
    // of 13.
    list.insert(14, showPadAdPlaceholder());
}

std::shared_ptr<platform::UIView> showPadAddView(const std::shared_ptr<platform::UIView>& content,
                                                 std::shared_ptr<platform::UIView> view, long tag) {
    view->setTag(tag);
    content->addSubview(view);
    return view;
}

// Builds the views of one cell kind. cellForItemAtIndexPath finds them again by tag alone: 101 is
// the picture, 102 the title, 105 and 106 the branding images and 200 the date on hero cells. Tag
// 103 is the quick view on hero cells and the date on the others, and 104 the quick view on
// mediumCell_P.
std::shared_ptr<platform::UICollectionViewCell> showPadCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UICollectionViewCell>(CGRectMake(0, 0, 384, 315));
    auto content = cell->contentView();
    auto label = [&](long tag, double y, double height) {
        auto view = std::make_shared<platform::UILabel>(CGRectMake(20, y, 340, height));
        view->setNumberOfLines(0);
        showPadAddView(content, view, tag);
    };
    if (identifier == "heroCell_P" || identifier == "topCell_L") {
        showPadAddView(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, 300)), 105);
        showPadAddView(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, 300)), 106);
    }
    // Portrait uses this landscape-named kind for its ads too. The container has the 300x250 size
    // of the banner, and its tag must equal kAdContainerTag.
    if (identifier == "adCell_L") {
        showPadAddView(content, std::make_shared<platform::UIView>(CGRectMake(20, 30, 300, 250)), 700);
        return cell;
    }
    // The landscape branding strip has only the two branding images, no picture and no labels.
    if (identifier == "topCell_L") return cell;
    showPadAddView(content, std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 384, 200)), 101);
    label(102, 210, 60);
    label(103, 270, 20);
    if (identifier == "heroCell_P" || identifier == "heroCell_L") label(200, 300, 20);
    if (identifier == "mediumCell_P") label(104, 290, 20);
    return cell;
}

}  // namespace

// Without a menu item a null value is passed on, which leaves the choice of parameters to
// getShowParameter_iPad.
void ZTRShowViewController_iPad::setShowMenuItem(const std::optional<std::string>& menuItem) {
    setShowParameters(ZTRShowParameters::getShowParameter_iPad(menuItem ? Value(*menuItem) : Value()));
}

bool ZTRShowViewController_iPad::isAdPlaceholder(const Value& record) {
    return record.isDictionary() && record["heroImage"] == Value(kAdMarker);
}

// Works from the fixed ad places only and does not know the list's length. In a short list the ad
// sits elsewhere, so a caller has to test the record with isAdPlaceholder as well.
std::optional<long> ZTRShowViewController_iPad::itemIndexForRow(long row, bool portrait) {
    if (portrait) {
        // Portrait rows equal list indexes, with ads at 4 and 14. Row 3 is item 3, row 5 is item
        // 4, row 13 is item 12 and row 15 is item 13.
        if (row < 0 || row == 4 || row == 14) return std::nullopt;
        if (row <= 3) return row;
        if (row <= 13) return row - 1;
        return row - 2;
    }
    // In landscape the strip takes row 0, so the ads at list indexes 5 and 14 show up in rows 6
    // and 15. Row 1 is item 0, row 7 is item 5, row 14 is item 12 and row 16 is item 13.
    if (row <= 0 || row == 6 || row == 15) return std::nullopt;
    if (row <= 5) return row - 1;
    if (row <= 14) return row - 2;
    return row - 3;
}

void ZTRShowViewController_iPad::loadView() {
    layout_ = std::make_shared<ZTRShowLayout>();
    collection_ = loadCollectionScreen(layout_, {"heroCell_P", "mediumCell_P", "topCell_L", "heroCell_L", "mediumCell_L", "smallCell_L", "adCell_L"}, showPadCell, kSpinnerTag);
}

void ZTRShowViewController_iPad::viewDidLoad() {
    ZTRBaseShowViewController_iPad::viewDidLoad();
    auto self = shared<ZTRShowViewController_iPad>();
    layout_->setDataSource(self);
    setAutomaticallyAdjustsScrollViewInsets(false);
    collection_->setDataSource(self);
    collection_->setDelegate(self);
    collection_->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showBackGroundColor"));
    if (auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag)) spinner->startAnimating();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRShowViewController_iPad::loadModel() {
    // A new load allows each of the four banner slots one more request.
    loadAd1P_ = loadAd2P_ = loadAd1L_ = loadAd2L_ = "YES";
    // The weak pointer keeps a pending load from holding the screen alive; an answer that comes
    // after the screen is gone is dropped.
    std::weak_ptr<ZTRShowViewController_iPad> weak = shared<ZTRShowViewController_iPad>();
    Value slug = showParameters_["showSlug"];
    ZTRShowsManager_iPad::loadModel(slug.isString() ? std::optional<std::string>(slug.string()) : std::nullopt,
                                    [weak](const Value& list, const platform::ErrorPtr& error) {
                                        if (auto self = weak.lock()) self->answerLoad(list, error);
                                    });
}

void ZTRShowViewController_iPad::answerLoad(const Value& list, const platform::ErrorPtr& error) {
    auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag);
    if (spinner) spinner->stopAnimating();
    // On an error the lists and showsList_ stay as they were, so after a failed first load
    // modelReady still answers false.
    if (error) {
        ZTRShowScreens::presentRequestError(*this, error);
        return;
    }
    showsList_ = list;
    // The copies take the ad rows, so the answer kept in showsList_ stays free of them. A missing
    // or mistyped part becomes an empty container.
    shows_P_ = list["portrait"].isArray() ? list["portrait"].mutableCopy() : Value::array();
    shows_L_ = list["landscape"].isArray() ? list["landscape"].mutableCopy() : Value::array();
    showsListInfo_ = list["info"].isDictionary() ? list["info"].mutableCopy() : Value::dictionary();
    // The ads must be in the lists before reloadData, which takes its row count from them.
    insertAd();
    collection_->setHidden(false);
    collection_->reloadData();
    ZTRShowScreens::trackShowDoor(ZTRShowScreens::text(showParameters_, "showSlug"));
}

void ZTRShowViewController_iPad::insertAd() {
    // Index 5 in landscape becomes grid row 6, because the strip comes first; index 4 in portrait
    // is also grid row 4.
    showPadInsertAds(shows_P_, 4);
    showPadInsertAds(shows_L_, 5);
}

long ZTRShowViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    // Landscape has one row more than its list, for the branding strip.
    return ZTRShowScreens::isPortrait() ? ZTRShowScreens::count(shows_P_) : ZTRShowScreens::count(shows_L_) + 1;
}

void ZTRShowViewController_iPad::fillImage(const std::shared_ptr<platform::UICollectionViewCell>& cell, const Value& record,
                                           const char* key, bool withCompletion) {
    auto image = cell->viewWithTagAs<platform::UIImageView>(101);
    if (!image) return;
    image->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    // The picture may arrive after the cell or the screen is gone, so the callback holds both
    // weakly and does only the part whose object still exists.
    std::weak_ptr<platform::UICollectionViewCell> weakCell = cell;
    std::weak_ptr<ZTRShowViewController_iPad> weak = shared<ZTRShowViewController_iPad>();
    std::function<void()> loaded;
    if (withCompletion)
        loaded = [weakCell, weak] {
            if (auto box = weakCell.lock()) box->setNeedsLayout();
            if (auto self = weak.lock()) self->resetMenuImage();
        };
    ZTRShowScreens::loadImage(image, ZTRShowScreens::text(record, key), loaded);
}

void ZTRShowViewController_iPad::requestAdSlot(const std::shared_ptr<platform::UIView>& container, int slot) {
    bool portrait = ZTRShowScreens::isPortrait();
    // A reference, so that the "NO" written at the end lands in the member itself. Each
    // orientation has its own pair of flags, so a banner requested in portrait does not use up the
    // landscape one.
    std::string& flag = portrait ? (slot == 1 ? loadAd1P_ : loadAd2P_) : (slot == 1 ? loadAd1L_ : loadAd2L_);
    if (flag != "YES" || !container) return;
    std::string slug = ZTRShowScreens::text(showsListInfo_, "slug");
    // Portrait requests only into an empty container and only once the section info has a slug.
    // Returning here leaves the flag at "YES", so a later pass can try again.
    if (portrait && (!container->subviews().empty() || showsListInfo_["slug"].isNone())) return;
    // A reused container gives up the banner of its former row.
    auto held = container->subviews();
    for (const auto& banner : held) banner->removeFromSuperview();
    ZTRShowScreens::requestBanner(container, *this, ZTRShowScreens::text(showParameters_, "showAdUnitId"),
                                  ZTRSettings::shared()->hostWithSlug(slug), slot == 1 ? "1" : "2");
    // From here on this slot makes no further request until loadModel resets the flags, however
    // often the cell is rebuilt.
    flag = "NO";
}

std::shared_ptr<platform::UICollectionViewCell> ZTRShowViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    bool portrait = ZTRShowScreens::isPortrait();
    long r = indexPath.row;
    // Landscape row r shows list entry r - 1. For row 0 that index is -1, and the strip's branch
    // below takes nothing from the record.
    Value record = portrait ? ZTRShowScreens::entryAt(shows_P_, r) : ZTRShowScreens::entryAt(shows_L_, r - 1);
    bool ad = isAdPlaceholder(record);
    long landscapeCount = ZTRShowScreens::count(shows_L_);
    std::string identifier;
    int slot = 0;
    // The slot tells the two ads of an orientation apart and picks the flag and the banner
    // position. In a short portrait list of two items the ad is in row 2 and counts as slot 2;
    // only row 4 gives slot 1.
    if (portrait) {
        if (r == 0) identifier = "heroCell_P";
        else if (ad) identifier = "adCell_L", slot = r == 4 ? 1 : 2;
        else identifier = "mediumCell_P";
    } else if (r == 0) {
        identifier = "topCell_L";
    } else if (r == 1 && landscapeCount > 1) {
        identifier = "heroCell_L";
    } else if (r <= 3) {
        if (ad) identifier = "adCell_L", slot = r == 3 ? 2 : 1;
        else identifier = "mediumCell_L";
    } else {
        if (ad) identifier = "adCell_L", slot = r == 6 ? 1 : 2;
        else identifier = "smallCell_L";
    }
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(identifier, indexPath);
    auto secondary = ZTRShowScreens::color(showParameters_, "showSecondaryFontColor");
    cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showBackGroundColor"));
    if (auto line = ZTRShowScreens::color(showParameters_, "showVerticalHorizontalLineColor")) cell->layer()->borderColor = line;
    cell->layer()->borderWidth = 0.25;
    // A cell kind without the given tag is skipped. Plain values go through a one-entry dictionary
    // because the text reader works on a record and a key.
    auto setLabel = [&](long tag, const Value& value, const std::shared_ptr<platform::UIColor>& color, bool attributed,
                        bool centred) {
        auto label = cell->viewWithTagAs<platform::UILabel>(tag);
        if (!label) return;
        if (attributed) label->setAttributedText(ZTRShowScreens::attributed(value));
        else label->setText(ZTRShowScreens::text(Value::dictionary({{"v", value}}), "v"));
        label->setTextColor(color);
        if (centred) label->setTextAlignment(platform::NSTextAlignment::Center);
    };
    auto setImage = [&](long tag, const char* key) {
        if (auto image = cell->viewWithTagAs<platform::UIImageView>(tag)) image->setImage(ZTRShowScreens::image(showParameters_, key));
    };
    auto white = platform::UIColor::whiteColor();
    if (identifier == "heroCell_P") {
        setImage(106, "showBrandingForeground_P");
        setImage(105, "showBrandingBackground_P");
        fillImage(cell, record, "heroImage", true);
        setLabel(102, Value(ZTRFontUtility::ipadShowHeadline(record["title"])), white, true, true);
        setLabel(103, record["quickView"], secondary, true, true);
        setLabel(200, record["publishedDate"], secondary, false, false);
        // Restacks the lowest three views as background, foreground, picture, leaving the labels
        // above them. The index moves on only for a view that was found, so a missing one leaves
        // no gap.
        auto content = cell->contentView();
        long index = 0;
        for (long tag : {105L, 106L, 101L})
            if (auto view = content->viewWithTag(tag)) {
                // The local pointer keeps the view alive between its removal and its insertion.
                view->removeFromSuperview();
                content->insertSubview(view, static_cast<std::size_t>(index++));
            }
    } else if (identifier == "mediumCell_P") {
        fillImage(cell, record, "mediumImage", false);
        setLabel(102, record["title"], white, false, false);
        setLabel(103, record["publishedDate"], secondary, false, false);
        setLabel(104, record["quickView"], secondary, true, false);
    } else if (identifier == "topCell_L") {
        setImage(106, "showBrandingForeground_L");
        setImage(105, "showBrandingBackground_L");
        // The strip gets the same order as the portrait hero, background below foreground.
        auto content = cell->contentView();
        if (auto back = content->viewWithTag(105)) {
            back->removeFromSuperview();
            content->insertSubview(back, 0);
        }
        if (auto front = content->viewWithTag(106)) {
            front->removeFromSuperview();
            content->insertSubview(front, 1);
        }
    } else if (identifier == "heroCell_L") {
        fillImage(cell, record, "heroImage", true);
        setLabel(200, record["publishedDate"], secondary, false, false);
        setLabel(102, Value(ZTRFontUtility::ipadShowHeadline(record["title"])), white, true, true);
        setLabel(103, record["quickView"], secondary, true, true);
    } else if (identifier == "mediumCell_L" || identifier == "smallCell_L") {
        fillImage(cell, record, "heroImage", true);
        setLabel(102, record["title"], white, false, false);
        setLabel(103, record["publishedDate"], secondary, false, false);
    } else {
        auto container = cell->viewWithTag(kAdContainerTag);
        if (container) container->setBackgroundColor(platform::UIColor::clearColor());
        requestAdSlot(container, slot);
    }
    return cell;
}

void ZTRShowViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath& indexPath) {
    bool portrait = ZTRShowScreens::isPortrait();
    long r = indexPath.row;
    Value record = portrait ? ZTRShowScreens::entryAt(shows_P_, r) : ZTRShowScreens::entryAt(shows_L_, r - 1);
    auto index = itemIndexForRow(r, portrait);
    // Both tests are needed. With two portrait items the ad is in row 2, for which itemIndexForRow
    // returns 2, and only the marker in the record stops the tap.
    if (!index || isAdPlaceholder(record)) return;
    // Set before the segue is performed, because prepareForSegue passes it on to the asset screen.
    selectedIndex_ = *index;
    try {
        performSegueWithIdentifier("ShowAssetSegue");
    } catch (const platform::Exception&) {
        ZTR_LOG(INFO, "Screen %@ is not available", std::string("ShowAsset"));
    }
}

void ZTRShowViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value&) {
    if (segue.identifier() != "ShowAssetSegue") return;
    // The cast gives null for a destination of another class, and the member then drops the screen
    // of an earlier tap too.
    showAssetVC_ = std::dynamic_pointer_cast<ZTRShowAssetViewController_iPad>(segue.destinationViewController());
    if (!showAssetVC_) return;
    showAssetVC_->setShowParameters(showParameters_);
    showAssetVC_->setSelectedIndex(selectedIndex_);
}

// --- The bar ---

void ZTRShowViewController_iPad::brandedBar() {
    auto bar = navigationBar();
    // Without a bar barSet_ stays false, so a later scroll tries again.
    if (!bar) return;
    bar->layer()->addAnimation("fade 0.4s ease-out", "kCATransitionFade");
    resetMenuImage();
    if (auto top = bar->topItem())
        top->setTitleView(std::make_shared<platform::UIImageView>(ZTRShowScreens::image(showParameters_, "showTitleImage")));
    bar->setTranslucent(true);
    bar->setBackgroundImage(ZTRShowScreens::image(showParameters_, ZTRShowScreens::isPortrait() ? "showNavBarImageP" : "showNavBarImageL"),
                            platform::UIBarMetrics::Default);
    barSet_ = true;
}

void ZTRShowViewController_iPad::plainBar() {
    auto bar = navigationBar();
    if (!bar) return;
    bar->layer()->addAnimation("fade 0.4s ease-out", "kCATransitionFade");
    resetMenuImage();
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    removeBarImageViews(bar);
    barSet_ = false;
}

void ZTRShowViewController_iPad::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    if (&scrollView != collection_.get()) return;
    double y = scrollView.contentOffset().y;
    // The barSet_ tests make each change run once per crossing instead of on each scroll event. At
    // exactly 118 the bar stays as it is.
    if (y > kBarThreshold && !barSet_) brandedBar();
    else if (y < kBarThreshold && barSet_) plainBar();
}

// Acts only while the bar is not marked as branded. Near the top it also clears the title view,
// which the scroll path does not do itself.
void ZTRShowViewController_iPad::handleNavigationBar() {
    double y = collection_->contentOffset().y;
    if (y > kBarThreshold && !barSet_) {
        brandedBar();
    } else if (y < kBarThreshold && !barSet_) {
        plainBar();
        if (auto bar = navigationBar())
            if (auto top = bar->topItem()) top->setTitleView(nullptr);
    }
}

void ZTRShowViewController_iPad::viewWillAppear(bool animated) {
    ZTRBaseShowViewController_iPad::viewWillAppear(animated);
    collection_->reloadData();
    handleNavigationBar();
    // After a return from a pushed screen barSet_ can still be true, and handleNavigationBar then
    // does nothing. The branded look is therefore applied here again, with the image for the
    // present orientation.
    if (collection_->contentOffset().y > kBarThreshold)
        if (auto bar = navigationBar()) {
            bar->layer()->addAnimation("fade 0.4s ease-out", "kCATransitionFade");
            resetMenuImage();
            bar->setTranslucent(true);
            bar->setBackgroundImage(
                ZTRShowScreens::image(showParameters_, ZTRShowScreens::isPortrait() ? "showNavBarImageP" : "showNavBarImageL"),
                platform::UIBarMetrics::Default);
        }
}

// The orientation passed in is unused; the row count and the cells ask isPortrait() themselves.
void ZTRShowViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    collection_->reloadData();
    handleNavigationBar();
}
