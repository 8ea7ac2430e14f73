// The iPad news door's cells: filling each kind from its record, the
// banners and native ads of their rows, and the portrait hero's parallax.
#include <algorithm>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdView.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRImageUtility.h"
#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsDoorPrototypes_iPad.h"
#include "door_ipad/ZTRNewsViewController_iPad.h"
#include "model_managers/ZTRConditionalPromo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "promos/ZTRConditionalPromoCells.h"
#include "promos/ZTRConditionalPromoView.h"
#include "settings/ZTRSettings.h"

using platform::IndexPath;
using platform::Value;
using Prototypes = ZTRNewsDoorPrototypes_iPad;
using Records = ZTRNewsDoorDataSource;

namespace {

// This text goes into every banner request made by setAdCell as its page type, whatever news type
// the door shows.
constexpr const char* kIpadCellsListingPtype = "Listing";
// These keys are written into the row's record, not into the cell. Cells are reused for other
// rows, so what has been requested or shown for a row has to stay with the row itself.
constexpr const char* kIpadCellsLoadedAdKey = "loadedAd";
constexpr const char* kIpadCellsAdViewKey = "ZTRNativeAdView";
constexpr const char* kIpadCellsAdItemKey = "ZTRNativeAdItem";
constexpr const char* kIpadCellsHeroGradient = "portrait_hero_gradient";
constexpr std::int32_t kIpadCellsNativeAdLayout = 2;

// The slug part is searched for in the topic slug, the label replaces the one that came with the
// story, and the colour channels run from 0 to 255.
struct IpadEditorialShow {
    const char* slugPart;
    const char* label;
    int red, green, blue;
};

// The first row whose text the topic slug contains wins.
constexpr IpadEditorialShow kIpadEditorialShows[] = {
    {"ztr-sun-row", "ZTR Sun Row", 67, 132, 191},       {"quorrel-report", "Quorrel Report", 179, 31, 36},
    {"dossary-files", "Dossary Files", 102, 113, 168},  {"capitol-table", "Capitol Table", 247, 48, 54},
    {"verandah-hour", "Verandah Hour", 230, 166, 49},   {"night-desk", "Night Desk", 154, 179, 221},
};

// The match is a case-sensitive substring search, so "tonight-desk-2" finds "night-desk". An empty
// slug finds nothing and gives null. The pointer leads into the constant table, so callers may
// keep it and must not free it.
const IpadEditorialShow* ipadCellsShowFor(const std::string& topicSlug) {
    for (const auto& show : kIpadEditorialShows)
        if (topicSlug.find(show.slugPart) != std::string::npos) return &show;
    return nullptr;
}

// A record that is no dictionary, or a value that holds no text, comes back as the empty string,
// so callers can pass the result straight to a label or an image request.
std::string ipadCellsText(const Value& item, const char* key) {
    if (!item.isDictionary()) return "";
    Value value = item[key];
    const std::string* text = value.asString();
    return text ? *text : "";
}

// Searching backwards from position 0 can match only at the start, so the rest of the id is not
// scanned. An empty id fails for every non-empty prefix.
bool ipadCellsHasPrefix(const std::string& cellId, const char* prefix) { return cellId.rfind(prefix, 0) == 0; }

// The result is null both when no view has the tag and when the tagged view is of another class,
// so every caller tests it before use.
std::shared_ptr<platform::UILabel> ipadCellsLabel(platform::UIView& host, long tag) {
    return std::dynamic_pointer_cast<platform::UILabel>(host.viewWithTag(tag));
}

std::shared_ptr<platform::UIImageView> ipadCellsImageView(platform::UIView& host, long tag) {
    return std::dynamic_pointer_cast<platform::UIImageView>(host.viewWithTag(tag));
}

// With multiplier 1 and constant 0 the attribute is the same on both views. The view has to be
// inside the host before this is called, since a constraint needs a common ancestor when it
// becomes active.
platform::NSLayoutConstraintPtr ipadCellsPin(const std::shared_ptr<platform::UIView>& view,
                                             const std::shared_ptr<platform::UIView>& host,
                                             platform::NSLayoutAttribute attribute) {
    auto constraint = platform::NSLayoutConstraint::constraintWithItem(
        view, attribute, platform::NSLayoutRelation::Equal, host, attribute, 1, 0);
    constraint->setActive(true);
    return constraint;
}

}  // namespace

// ---- Collection ----------------------------------------------------------------------------------

long ZTRNewsViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    // Anything but an array counts as zero items, so the collection never asks for rows that have
    // no list behind them.
    const Value& list = currentCellList();
    return list.isArray() ? static_cast<long>(list.count()) : 0;
}

// Readiness is judged by the portrait list even while the door is in landscape. The answer always
// holds a value: without a data source it is false, not an empty optional.
std::optional<bool> ZTRNewsViewController_iPad::modelReady() {
    return doorDataSource_ && doorDataSource_->portraitCellList().count() > 0;
}

// The record's cell id decides twice: it picks the prototype to dequeue, and its prefix picks the
// method that fills the cell. Ids that differ only after the prefix therefore share one filling
// method.
std::shared_ptr<platform::UICollectionViewCell> ZTRNewsViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const IndexPath& indexPath) {
    Value record = recordAt(indexPath.row);
    std::string cellId = ipadCellsText(record, Records::kCellIdKey);
    Value story = record.isDictionary() ? record[Records::kNewsDataKey] : Value();
    std::shared_ptr<platform::UICollectionViewCell> cell;
    // An id the collection view does not know raises an exception, for example the empty id of a
    // record that is no dictionary. Catching it here costs one row its content instead of ending
    // the whole reload.
    try {
        cell = collectionView.dequeueReusableCellWithReuseIdentifier(cellId, indexPath);
    } catch (const platform::Exception&) {
        cell = nullptr;
    }
    // The collection view must be given a cell for every row. This plain one still passes through
    // the branches below, where the casts to special cell classes leave it out.
    if (!cell) cell = std::make_shared<platform::UICollectionViewCell>();
    // A card scrolled nearly out of sight, or an ad still empty, still says what it is.
    bool ad = ipadCellsHasPrefix(cellId, Records::kAdCellPrefix) || ipadCellsHasPrefix(cellId, Records::kNativeAdCellId);
    // This is set on every pass, because a reused cell would otherwise still announce the title of
    // its former row.
    cell->setAccessibilityLabel(ad ? "Advertisement" : ipadCellsText(story, "title"));
    // The first matching prefix wins, so the order of the branches matters as soon as one id could
    // match two of them. The banner prefix is tested before the native ad id.
    if (ipadCellsHasPrefix(cellId, Records::kHeroCellPrefix)) {
        setupHeroCell(*cell, story);
    } else if (ipadCellsHasPrefix(cellId, Records::kMediumCellPrefix) ||
               ipadCellsHasPrefix(cellId, Records::kSmallCellPrefix)) {
        if (auto small = std::dynamic_pointer_cast<ZTRNewsSmallCell>(cell)) setSmallCell(*small, story, indexPath);
    } else if (ipadCellsHasPrefix(cellId, Records::kAdCellPrefix)) {
        setAdCell(*cell, record);
    } else if (ipadCellsHasPrefix(cellId, Records::kNativeAdCellId)) {
        setNativeAdCell(*cell, record, indexPath);
    } else if (ipadCellsHasPrefix(cellId, Records::kEditorialCellPrefix)) {
        setEnterpriseCell(*cell, story);
    } else if (ipadCellsHasPrefix(cellId, Records::kLivePromoCellPrefix)) {
        // This branch hands over the shared pointer itself, because the method remembers the cell
        // for the promo bar after this call has ended.
        setLivestreamPromoCell(cell);
    } else if (ipadCellsHasPrefix(cellId, Records::kConditionalPromoCellPrefix)) {
        if (auto promo = std::dynamic_pointer_cast<ZTRConditionalPromoCollectionViewCell>(cell))
            setConditionalPromoCell(*promo);
    } else {
        // An unknown id is only logged, and the cell is still returned with whatever its prototype
        // shows.
        ZTR_LOG(ERROR, "ERROR!  cellIdentifier:%@", cellId);
    }
    return cell;
}

// ---- Story cells ---------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::setupHeroCell(platform::UICollectionViewCell& cell, const Value& item) {
    cell.setBackgroundColor(platform::UIColor::whiteColor());
    std::string path = ipadCellsText(item, "heroImage");
    auto picture = ipadCellsImageView(cell, Prototypes::kHeroImageTag);
    // The path is remembered by the door, not by the cell. Filling the row again with the same
    // story starts no second request, while an empty remembered path always lets the request
    // through.
    if (picture && (heroImagePath_.empty() || path != heroImagePath_)) {
        heroImagePath_ = path;
        // The answer may come after the cell is gone. Weak pointers keep the pending request from
        // holding the views alive, and the callback then does nothing.
        std::weak_ptr<platform::UIImageView> weakPicture = picture;
        std::weak_ptr<platform::UICollectionViewCell> weakCell = cell.shared<platform::UICollectionViewCell>();
        picture->setImageWithURL(path, platform::UIImage::imageNamed(kPlaceholderImage),
                                 [weakPicture, weakCell](std::shared_ptr<platform::UIImage> image) {
                                     auto view = weakPicture.lock();
                                     if (view && image) view->setImage(image);
                                     // Layout is requested even when no image arrived, since this
                                     // line does not depend on the picture.
                                     if (auto heroCell = weakCell.lock()) heroCell->setNeedsLayout();
                                 });
    }
    if (auto gradient = ipadCellsImageView(cell, Prototypes::kHeroGradientTag)) {
        gradient->setImage(platform::UIImage::imageNamed(kIpadCellsHeroGradient));
        // The order of the three calls to bring a view forward sets the stacking: gradient first,
        // then headline, then dek. Moving the gradient last would lay it over the text.
        cell.contentView()->bringSubviewToFront(gradient);
    }
    // True in portrait and false in landscape. Headline and dek receive the same flag, so both
    // change their style together.
    bool inverse = !isLandscapeOrientation();
    if (auto headline = ipadCellsLabel(cell, Prototypes::kHeroHeadlineTag)) {
        headline->setNumberOfLines(2);
        headline->setAttributedText(ZTRFontUtility::ipadListingHeroHeadline(item["title"], inverse));
        cell.contentView()->bringSubviewToFront(headline);
    }
    if (auto dek = ipadCellsLabel(cell, Prototypes::kHeroDekTag)) {
        dek->setAttributedText(ZTRFontUtility::ipadListingHeroDek(item["description"], inverse));
        cell.contentView()->bringSubviewToFront(dek);
    }
}

// Serves the medium and the small prototypes alike. Each view is tested because a prototype may
// lack it, and each one present is written even when its value is empty, so nothing of the former
// row stays in a reused cell.
void ZTRNewsViewController_iPad::setSmallCell(ZTRNewsSmallCell& cell, const Value& item, const IndexPath&) {
    cell.setBackgroundColor(platform::UIColor::whiteColor());
    cell.setDelegate(shared<ZTRNewsViewController_iPad>());
    if (auto picture = cell.image())
        picture->setImageWithURL(ipadCellsText(item, "mediumImage"), platform::UIImage::imageNamed(kPlaceholderImage));
    if (auto title = cell.title()) title->setAttributedText(ZTRFontUtility::ipadListingStandardHeadline(item["title"]));
    // The subtitle is taken from the story as ready attributed text, unlike the title and dek,
    // which are styled here. A missing one passes null and so replaces the former row's text.
    if (auto subTitle = cell.subTitle())
        subTitle->setAttributedText(item.isDictionary() ? item["subTitle"].objectAs<platform::AttributedString>()
                                                        : nullptr);
    if (auto body = cell.bodyTitle()) body->setAttributedText(ZTRFontUtility::ipadListingStandardDek(item["description"]));
    // A missing count and an explicit null are treated alike: the number is blank and the
    // indicator below stays hidden.
    Value count = item.isDictionary() ? item["articleDepthCount"] : Value();
    if (auto number = cell.numberArticles()) number->setText(count.isNone() || count.isNull() ? "" : count.stringValue());
    cell.setCollection(item.isDictionary() ? item["articleDepthLinks"] : Value());
    if (auto heading = cell.titleDPSTView()) heading->setText(ipadCellsText(item, "articleDepthTitle"));
    cell.setSlugDPSTView(ipadCellsText(item, "articleDepthSlug"));
    // All three conditions must hold: a count, the exact text "YES", and the feature door. A story
    // with count 3 and "YES" on any other news type shows no indicator. The setter asks for the
    // hidden state, hence the negation.
    bool indicator = !count.isNone() && !count.isNull() && ipadCellsText(item, "articleDepth") == "YES" &&
                     newsType() == "feature";
    cell.setHiddenBodyRightBottomView(!indicator);
    // Whether the related list is open is read from the story, so a reused cell takes on the state
    // of its new row instead of keeping the old one.
    cell.setIsShowDPSTView(item.isDictionary() && item["isOpenDPSTView"].boolValue());
}

// A known show overrides the story's own label: a slug containing "capitol-table" gives "Capitol
// Table" whatever label came in. For other slugs the given label passes through unchanged.
std::string ZTRNewsViewController_iPad::getEnterpriseLabelText(const std::string& label, const std::string& topicSlug) {
    const IpadEditorialShow* show = ipadCellsShowFor(topicSlug);
    return show ? show->label : label;
}

// Uses the same lookup as getEnterpriseLabelText, so the text and the colour of a label always
// come from the same table row.
std::shared_ptr<platform::UIColor> ZTRNewsViewController_iPad::getEnterpriseLabelColor(const std::string& topicSlug) {
    const IpadEditorialShow* show = ipadCellsShowFor(topicSlug);
    // Stories outside the table get a neutral grey, 102 / 255.0 = 0.4 in each channel.
    if (!show) return platform::UIColor::colorWithRed(102 / 255.0, 102 / 255.0, 102 / 255.0, 1);
    // The divisor has to be a floating-point number: 67 / 255 in integers would be 0, while 67 /
    // 255.0 is about 0.26.
    return platform::UIColor::colorWithRed(show->red / 255.0, show->green / 255.0, show->blue / 255.0, 1);
}

void ZTRNewsViewController_iPad::setEnterpriseCell(platform::UICollectionViewCell& cell, const Value& item) {
    if (auto picture = ipadCellsImageView(cell, Prototypes::kEditorialImageTag))
        picture->setImageWithURL(ipadCellsText(item, "enterpriseImage"), platform::UIImage::imageNamed(kPlaceholderImage));
    // Read once and given to both label methods, so text and colour cannot be chosen from
    // different slugs.
    std::string topicSlug = ipadCellsText(item, "topicSlug");
    if (auto label = ipadCellsLabel(cell, Prototypes::kEditorialLabelTag)) {
        label->setText(getEnterpriseLabelText(ipadCellsText(item, "label"), topicSlug));
        label->setTextColor(getEnterpriseLabelColor(topicSlug));
    }
    if (auto title = ipadCellsLabel(cell, Prototypes::kEditorialTitleTag)) title->setText(ipadCellsText(item, "title"));
    if (auto icon = std::dynamic_pointer_cast<platform::UIButton>(cell.viewWithTag(Prototypes::kEditorialIconTag)))
        icon->setImage(ZTRImageUtility::iconForContentType(ipadCellsText(item, "typeName")), platform::UIControlStateNormal);
}

// ---- Banners and native ads ----------------------------------------------------------------------

void ZTRNewsViewController_iPad::setAdCell(platform::UICollectionViewCell& cell, const Value& record) {
    cell.setBackgroundColor(platform::UIColor::whiteColor());
    auto container = cell.viewWithTag(Prototypes::kAdContainerTag);
    // Without the tagged container there is nowhere to show a banner, and without a dictionary
    // there is no position to ask for.
    if (!container || !record.isDictionary()) return;
    Value index = record[Records::kAdPositionIndexKey];
    // A record asks for its banner once. Later passes for the same row stop here and leave the
    // container untouched.
    if (index.isNone() || record[kIpadCellsLoadedAdKey].boolValue()) return;
    // The position is sent as text and one higher than the record's index, so index 1 goes out as
    // "2".
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype(std::string(kIpadCellsListingPtype));
    // The first banner of a list is the page's second ad position.
    param->setPosition(std::to_string(index.integerValue() + 1));
    param->setContentUrl(ZTRSettings::shared()->host());
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, shared<ZTRNewsViewController_iPad>(), adUnit(),
                                                       ZTRAdvertisements::kMediumRectangleSizeName, param);
    // The flag records that a request was made, not that a banner arrived. The early return above
    // depends on this write reaching the list's own record through the Value given to the cell.
    record.set(kIpadCellsLoadedAdKey, true);
}

void ZTRNewsViewController_iPad::setNativeAdCell(platform::UICollectionViewCell& cell, const Value& record,
                                                 const IndexPath&) {
    if (!record.isDictionary()) return;
    // The ad view belongs to the record and is made on the row's first display. When the row
    // scrolls back in, perhaps in another cell, it gets the same view with the ad already in it.
    auto adView = record[kIpadCellsAdViewKey].objectAs<ZTRNativeAdView>();
    if (!adView) {
        adView = ZTRNativeAdView::make(kIpadCellsNativeAdLayout, platform::CGRectZero);
        record.set(kIpadCellsAdViewKey, Value(adView));
    }
    auto content = cell.contentView();
    // The loop runs over a local copy of the list, because removing a view changes the content
    // view's own list. A reused cell can still carry another row's ad view, which would otherwise
    // stay beneath the new one.
    auto subviews = content->subviews();
    for (const auto& sub : subviews)
        if (std::dynamic_pointer_cast<ZTRNativeAdView>(sub)) sub->removeFromSuperview();
    // Adding comes before pinning, since the constraints tie the ad view to an ancestor it must
    // already have.
    content->addSubview(adView);
    for (auto attribute : {platform::NSLayoutAttribute::CenterX, platform::NSLayoutAttribute::CenterY,
                           platform::NSLayoutAttribute::Width, platform::NSLayoutAttribute::Height})
        content->addConstraint(ipadCellsPin(adView, content, attribute));
    // No solver: the constraints above say "as big as the cell".
    adView->setFrame(content->bounds());
    // Called last, when the view is stored in the record, because the search for empty ad rows
    // goes by that entry.
    getNativeAdsIfNeeded();
}

// Walks the whole current list, not just one row. Records that were never displayed have no ad
// view and are skipped, so they use up no ad.
void ZTRNewsViewController_iPad::getNativeAdsIfNeeded() {
    const Value& list = currentCellList();
    if (!list.isArray()) return;
    auto ads = ZTRAdvertisements::sharedAd();
    auto self = shared<ZTRNewsViewController_iPad>();
    for (const Value& record : list.arrayRef()) {
        if (!record.isDictionary()) continue;
        auto adView = record[kIpadCellsAdViewKey].objectAs<ZTRNativeAdView>();
        if (!adView || adView->isAdSet()) continue;
        // With two displayed rows and one ad at hand, the first row in list order gets it and the
        // second stays empty until a later walk. The door passes itself along because it is the
        // one to be told through nativeAdIsAvailable.
        auto item = ads->getAdItemIfAvailable(nativeAdSpaceName_, self);
        if (!item) continue;
        record.set(kIpadCellsAdItemKey, Value(item));
        adView->showAdItem(item);
    }
}

// The item in the argument is not used. The walk fetches items itself, so rows fill in list order,
// and an ad that arrives while no row is waiting is not taken.
void ZTRNewsViewController_iPad::nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>&) { getNativeAdsIfNeeded(); }

void ZTRNewsViewController_iPad::setConditionalPromoCell(ZTRConditionalPromoCollectionViewCell& cell) {
    auto promoView = cell.conditionalPromoView();
    // Without a promo held by the door the cell stays as its prototype made it.
    if (!conditionalPromo_ || !promoView) return;
    promoView->showOnPad(*conditionalPromo_, cell.contentView().get());
}

// ---- Hero effect ---------------------------------------------------------------------------------

void ZTRNewsViewController_iPad::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    updateNavigationBar(false);
    // This stands before the landscape return because the live bar follows the list in both
    // orientations, while the parallax below is for portrait only.
    updateLiveStreamPromoPosition();
    if (isLandscapeOrientation() || !latestNewsCollectionView_) return;
    std::shared_ptr<platform::UICollectionViewCell> hero;
    // The hero is looked up on every scroll step instead of being stored, so no reused cell is
    // moved by mistake. Once row 0 has left the screen nothing is found and the method ends.
    for (const auto& cell : latestNewsCollectionView_->visibleCells()) {
        auto indexPath = latestNewsCollectionView_->indexPathForCell(*cell);
        if (indexPath && indexPath->row == 0 && ipadCellsHasPrefix(cell->reuseIdentifier(), Records::kHeroCellPrefix)) {
            hero = cell;
            break;
        }
    }
    if (!hero) return;
    auto picture = hero->viewWithTag(Prototypes::kHeroImageTag);
    auto overlay = hero->viewWithTag(Prototypes::kHeroOverlayTag);
    if (!picture) return;
    double y = scrollView.contentOffset().y;
    double h = picture->frame().size.height;
    // The height is a divisor below, so a picture that has not been laid out yet is left alone.
    if (h <= 0) return;
    // For a height of 400 and a pull down to y = -100, k is 1.25 and the shift is -50. The picture
    // grows to 500 around its centre and moves up 50, so its top fills the gap and its bottom edge
    // stays put. At y = 100 it is only shifted by 50, half the speed of the list.
    double k = 1 - y / h;
    platform::CATransform3D transform = platform::CATransform3DMakeTranslation(0, y / 2, 0);
    if (y < 0) transform = platform::CATransform3DScale(transform, k, k, 1);
    picture->layer()->transform = transform;
    if (overlay) {
        // The overlay takes the same transform to stay exactly over the picture. For a height of
        // 400 its alpha is 0.25 at y = 100, 0 during a pull down, and 1 from y = 400 on.
        overlay->layer()->transform = transform;
        overlay->setAlpha(std::clamp(y / h, 0.0, 1.0));
    }
}
