/*
 * Shows the list as a two-column grid that reads down the left column and then down the right.
 * loadView builds the grid, its cell factories and the spinner; viewDidLoad then connects the
 * callbacks and starts the load, and answerLoad stores the list and reloads. The list itself stays
 * in its loaded order: itemIndexForPosition translates a grid position to a list index, and both
 * the cells and the taps go through it. The banner sits in the section footer, so unlike the phone
 * table there is no extra item for it.
 */
#include "lists/ZTRPopularViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRScreenInputs.h"
#include "lists/ZTRListDoors.h"
#include "model_managers/ZTRPopularManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// Groups carry no length of their own; a header entry both ends the group before it and starts the
// next one.
bool padPopularIsHeader(const Value& list, long position) {
    return ZTRListDoors::text(ZTRListDoors::entryAt(list, position), "typeName") == "header";
}

std::shared_ptr<platform::UILabel> padPopularLabel(long tag, platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTag(tag);
    return label;
}

}  // namespace

// The ad area is centred in this fixed frame: (768 - 300) / 2 = 234, and 250 points with 10 above
// and below make 270.
ZTRPopularFooterCollectionReusableView::ZTRPopularFooterCollectionReusableView()
    : platform::UICollectionReusableView(platform::CGRectMake(0, 0, 768, 270)) {}

// Creates a footer together with its ad view; the constructor alone leaves AdView() null. The
// footer keeps just a weak pointer to the ad view, so the view has to be added as a subview to
// outlive this call.
std::shared_ptr<ZTRPopularFooterCollectionReusableView> ZTRPopularFooterCollectionReusableView::make() {
    auto footer = std::make_shared<ZTRPopularFooterCollectionReusableView>();
    auto ad = std::make_shared<platform::UIView>(platform::CGRectMake(234, 10, 300, 250));
    footer->addSubview(ad);
    footer->AdView_ = ad;
    return footer;
}

// Turns row-by-row grid order into column order within a group. It walks back to the group's
// header, counts the stories up to the next header, and works out which column and row the
// position falls in. With a header at 0 and five stories, positions 1 to 5 give 1, 4, 2, 5, 3: the
// left column shows 1, 2, 3 and the right one 4, 5.
long ZTRPopularViewController_iPad::itemIndexForPosition(const Value& list, long position) {
    long count = ZTRListDoors::count(list);
    // A position outside the list is handed back unchanged.
    if (position < 0 || position >= count) return position;
    long header = position;
    while (header >= 0 && !padPopularIsHeader(list, header)) --header;
    // Headers map to themselves, and so do entries that come before the first header.
    if (header < 0 || header == position) return position;
    long items = 0;
    // The group ends at the next header or at the end of the list.
    for (long i = header + 1; i < count && !padPopularIsHeader(list, i); ++i) ++items;
    // j counts from 1 just after the header, so an odd j is in the left column and an even j in
    // the right.
    long j = position - header;
    long row = (j - 1) / 2;
    // The left column holds (items + 1) / 2 stories, rounded up, so the right column starts right
    // after them. With five stories, j = 4 is row 1 on the right: 3 + 1 + 1 = 5.
    long item = (j - 1) % 2 == 0 ? row + 1 : (items + 1) / 2 + row + 1;
    return header + item;
}

// Cells and taps share this translation, so a tap opens the story that its cell shows.
long ZTRPopularViewController_iPad::itemIndexFromIndexPath(const platform::IndexPath& indexPath) const {
    return itemIndexForPosition(popularList_, indexPath.row);
}

void ZTRPopularViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::whiteColor());
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    // The height must match the footer's own 270 points. A flow layout leaves the footer out when
    // this size is zero, and the banner would go with it.
    layout->footerReferenceSize = {bounds.size.width, 270};
    auto grid = std::make_shared<platform::UICollectionView>(bounds, layout);
    // Flexible width and height: the grid follows the screen through rotations.
    grid->setAutoresizingMask((1u << 1) | (1u << 4));
    // This screen owns the grid and the grid owns the factories. A strong capture would close that
    // circle and keep the screen alive for good.
    std::weak_ptr<ZTRPopularViewController_iPad> weak = shared<ZTRPopularViewController_iPad>();
    for (const char* identifier : {kHeaderCell, kAssetCell}) {
        std::string name = identifier;
        grid->registerCellFactory(name, [weak, name]() -> std::shared_ptr<platform::UICollectionViewCell> {
            auto self = weak.lock();
            return self ? self->makeCell(name) : nullptr;
        });
    }
    // The footer factory needs nothing from the screen, so it captures nothing; the banner is
    // requested later, when the footer is asked for.
    grid->registerSupplementaryFactory(platform::UICollectionElementKindSectionFooter, kFooterView, [] {
        return std::static_pointer_cast<platform::UICollectionReusableView>(ZTRPopularFooterCollectionReusableView::make());
    });
    root->addSubview(grid);
    popularCollection_ = grid;
    flowLayout_ = layout;
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setTag(kSpinnerTag);
    // With this set, answerLoad just has to stop the spinner for it to disappear.
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    setView(root);
}

// Builds the empty subviews for the grid factories. Any identifier other than the header's gets
// the story layout, so a new cell kind would need its own branch.
std::shared_ptr<platform::UICollectionViewCell> ZTRPopularViewController_iPad::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UICollectionViewCell>();
    auto content = cell->contentView();
    if (identifier == kHeaderCell) {
        content->addSubview(padPopularLabel(kHeaderTitleTag, platform::CGRectMake(30, 24, 500, 40)));
    } else {
        content->addSubview(padPopularLabel(kPlaceTag, platform::CGRectMake(30, 12, 50, 50)));
        // The title is 69 points high, three lines of 23, in line with the fixed line count and
        // the fixed cell height. It ends at x = 340, inside a 384-point half of a 768-point
        // screen.
        auto title = padPopularLabel(kTitleTag, platform::CGRectMake(90, 12, 250, 69));
        title->setNumberOfLines(3);
        content->addSubview(title);
        content->addSubview(padPopularLabel(kSubTitleTag, platform::CGRectMake(90, 90, 250, 20)));
    }
    return cell;
}

void ZTRPopularViewController_iPad::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The button has to exist before setupNavigationBar runs, because that method sets its image
    // and skips a null one.
    sidebarMenuButtoon_ = ZTRListDoors::menuButton(*this, "hamburger-black-60x80-");
    navigationItem()->setLeftBarButtonItem(sidebarMenuButtoon_);
    // Started ahead of loadModel so that the stop in answerLoad comes after it.
    if (activityIndicator_) activityIndicator_->startAnimating();
    auto self = shared<ZTRPopularViewController_iPad>();
    if (popularCollection_) {
        popularCollection_->setDataSource(self);
        popularCollection_->setDelegate(self);
    }
    setupNavigationBar();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRPopularViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // On a first push viewDidLoad has already styled the bar. When the screen reappears from under
    // another one, the styling is applied again, as that screen shares the navigation bar.
    if (!isMovingToParentViewController()) setupNavigationBar();
    setTitle("");
}

void ZTRPopularViewController_iPad::setupNavigationBar() {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarStyle(platform::UIBarStyle::Default);
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, "popular", "popular", bar);
        bar->setBarTintColor(nullptr);
        if (auto top = bar->topItem()) top->setTitle("");
    }
    if (sidebarMenuButtoon_) sidebarMenuButtoon_->setImage(platform::UIImage::imageNamed("hamburger-black-60x80-"));
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    // An empty label as title view keeps any title text out of the bar.
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRPopularViewController_iPad::loadModel() {
    auto self = shared<ZTRPopularViewController_iPad>();
    ZTRPopularManager::loadModel(std::nullopt, [self](const Value& list, const platform::ErrorPtr& error) {
        self->answerLoad(list, error);
    });
}

// Stops the spinner for both outcomes. On an error it returns with the earlier list still in
// place, without a reload or a tracking call.
void ZTRPopularViewController_iPad::answerLoad(const Value& list, const platform::ErrorPtr& error) {
    if (activityIndicator_) activityIndicator_->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    // Must come before reloadData, since the grid callbacks read this list.
    popularList_ = list;
    if (popularCollection_) popularCollection_->reloadData();
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::popular,
                                                          ZTRPopularManager::sharedManager()->trackingContext());
}

// ---- Grid ----------------------------------------------------------------------------------------

long ZTRPopularViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    return ZTRListDoors::count(popularList_);
}

std::optional<platform::CGSize> ZTRPopularViewController_iPad::sizeForItemAtIndexPath(
    platform::UICollectionView&, platform::UICollectionViewLayout&, const platform::IndexPath& indexPath) {
    // The width is a whole number, so width / 2 rounds down and two cells never exceed the line:
    // 768 gives 384 twice, and an odd 1025 would give 512 twice with one point left over.
    long width = ZTRListDoors::screenWidth();
    // The raw position is enough here, as headers keep their place in the translation and stories
    // share one size.
    if (padPopularIsHeader(popularList_, indexPath.row)) return platform::CGSize{static_cast<double>(width), 70};
    // Three title lines of 23 points plus 55 make 124 for each story, so both cells of a line are
    // equally high.
    return platform::CGSize{static_cast<double>(width / 2), 23.0 * 3 + 55};
}

std::shared_ptr<platform::UICollectionViewCell> ZTRPopularViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    // Decided on the untranslated position, which is correct because a story position never
    // translates to a header.
    if (padPopularIsHeader(popularList_, indexPath.row)) {
        auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kHeaderCell, indexPath);
        if (auto label = cell->viewWithTagAs<platform::UILabel>(kHeaderTitleTag))
            label->setText(ZTRListDoors::text(ZTRListDoors::entryAt(popularList_, indexPath.row), "title"));
        return cell;
    }
    // From here on the entry is the translated one, while the cell is still dequeued for the
    // grid's own index path.
    Value entry = ZTRListDoors::entryAt(popularList_, itemIndexFromIndexPath(indexPath));
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kAssetCell, indexPath);
    // The number is formatted as an integer, and an entry that is not a dictionary shows 0.
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kPlaceTag))
        label->setText(platform::format("%d", Value(entry.isDictionary() ? entry["index"].integerValue() : 0)));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag)) {
        label->setAttributedText(ZTRListDoors::attributed(entry.isDictionary() ? entry["title"] : Value()));
        label->setNumberOfLines(numberOfLinesForTitleAtIndexPath(indexPath));
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSubTitleTag))
        label->setAttributedText(ZTRListDoors::attributed(entry.isDictionary() ? entry["subTitle"] : Value()));
    return cell;
}

std::shared_ptr<platform::UICollectionReusableView> ZTRPopularViewController_iPad::viewForSupplementaryElementOfKind(
    platform::UICollectionView& collectionView, const std::string& kind, const platform::IndexPath& indexPath) {
    // The grid has footers and no other supplementary views, so other kinds get null.
    if (kind != platform::UICollectionElementKindSectionFooter) return nullptr;
    auto footer = std::dynamic_pointer_cast<ZTRPopularFooterCollectionReusableView>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, kFooterView, indexPath));
    if (!footer) return nullptr;
    // The ad view is held weakly by the footer, so it is checked before the banner is requested
    // into it.
    if (auto ad = footer->AdView()) {
        ad->setBackgroundColor(platform::UIColor::clearColor());
        ZTRListDoors::requestBanner(ad, *this, "popular", nullptr, std::nullopt);
    }
    return footer;
}

void ZTRPopularViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    // Cell widths come from the screen width, so the layout has to ask for the sizes again after a
    // rotation.
    if (flowLayout_) flowLayout_->invalidateLayout();
}

void ZTRPopularViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                                            const platform::IndexPath& indexPath) {
    collectionView.deselectItemAtIndexPath(indexPath, true);
    // Uses the same translation as the cell. In a group of five, the second position shows story
    // 4; the raw position would open story 2 instead. A header translates to itself and matches no
    // branch below.
    Value entry = ZTRListDoors::entryAt(popularList_, itemIndexFromIndexPath(indexPath));
    std::string typeName = ZTRListDoors::text(entry, "typeName");
    std::string slug = ZTRListDoors::text(entry, "slug");
    if (typeName == "content_article") {
        ZTRListDoors::performSegue(*this, kArticleSegue, Value(slug));
    } else if (typeName == "content_gallery") {
        // The gallery gets its slug and is pushed at once. No photos are loaded first here, so
        // this screen needs no latch against double loads.
        auto gallery = ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad");
        if (!gallery) return;
        if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(gallery)) destination->setSlug(slug);
        if (auto navigation = navigationController()) navigation->pushViewController(gallery, true);
    } else if (typeName == "content_video") {
        ZTRListDoors::PlayerInputs inputs;
        inputs.pid = Value(ZTRListDoors::text(entry, "mpxPublicId"));
        ZTRListDoors::presentPlayer(*this, inputs);
    }
}

void ZTRPopularViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kArticleSegue) return;
    // The destination is tried for two separate interfaces, and each cast that fails skips its own
    // part. The origin strings are fixed to "popular" and do not come from newsType_ or doorType_.
    auto destination = segue.destinationViewController();
    if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(destination))
        link->setSlug(sender.isString() ? sender.string() : std::string());
    if (auto origin = std::dynamic_pointer_cast<ZTRPadOriginScreenInputs>(destination)) {
        origin->setOriginNewsType("popular");
        origin->setOriginDoorType("popular");
    }
}
