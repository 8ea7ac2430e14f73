/*
 * Shows search results as a grid of cards that four filters can narrow. An answer is added to the
 * full list and also sorted by typeName into lists for articles, videos and galleries, and the
 * grid's data methods read whichever list getSelectedRecords returns. A filter button changes that
 * choice and reloads the grid without a request, while load more asks for the next page of the
 * selected kind. Lists are filled in loadModel before its completion inserts items, because the
 * grid compares its item count before and after an insertion. Orientation decides the card's size,
 * its cell identifier and the image it loads.
 */
#include <cstdint>

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRSearchManager_iPad.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "search/ZTRSearchResultsViewController.h"
#include "search/ZTRSearchScreens.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::Value;

namespace {

// searchCardMake sets these tags and cellForItemAtIndexPath finds the card's views by them.
constexpr long kSearchCardImageTag = 301;
constexpr long kSearchCardHeadlineTag = 302;
constexpr long kSearchCardSubtitleTag = 303;
constexpr long kSearchCardDescriptionTag = 304;
// The grid starts below the buttons, which begin at 108 and are 36 high, so they end at 144.
constexpr double kSearchCardTop = 150;

// Builds a card for one orientation. The image takes the upper 55 percent and the three labels are
// stacked under it. For a height of 480 the image ends at 264, the headline runs from 274 to 334,
// the subtitle from 340 to 360 and the description from 366 to 426, so the card holds them all.
std::shared_ptr<platform::UICollectionViewCell> searchCardMake(double width, double height) {
    auto cell = std::make_shared<platform::UICollectionViewCell>(CGRectMake(0, 0, width, height));
    auto content = cell->contentView();
    auto image = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, width, height * 0.55));
    image->setTag(kSearchCardImageTag);
    content->addSubview(image);
    double y = height * 0.55 + 10;
    for (long tag : {kSearchCardHeadlineTag, kSearchCardSubtitleTag, kSearchCardDescriptionTag}) {
        auto label = std::make_shared<platform::UILabel>(CGRectMake(15, y, width - 30, tag == kSearchCardSubtitleTag ? 20 : 60));
        label->setTag(tag);
        label->setNumberOfLines(tag == kSearchCardSubtitleTag ? 1 : 3);
        content->addSubview(label);
        // The next label starts 6 points under this one. The height is read from the label because
        // the subtitle is lower than the other two.
        y += label->frame().size.height + 6;
    }
    return cell;
}

std::shared_ptr<platform::UIButton> searchFilterButton(const std::shared_ptr<platform::UIView>& parent,
                                                       const std::string& title, double x, double y) {
    auto button = std::make_shared<platform::UIButton>(CGRectMake(x, y, 110, 36));
    button->setTitle(title);
    parent->addSubview(button);
    return button;
}

// The colour of the filters that are not selected.
std::shared_ptr<platform::UIColor> searchGreyTitle() {
    return platform::UIColor::colorWithRed(153 / 255.0, 153 / 255.0, 153 / 255.0, 1);
}

}  // namespace

ZTRSearchFooterCollectionReusableView::ZTRSearchFooterCollectionReusableView()
    : platform::UICollectionReusableView(CGRectMake(0, 0, 768, 270)) {}

std::shared_ptr<ZTRSearchFooterCollectionReusableView> ZTRSearchFooterCollectionReusableView::make() {
    auto footer = std::make_shared<ZTRSearchFooterCollectionReusableView>();
    // The 300 by 250 place is centred in the 768 by 270 footer: 234 points remain on either side
    // and 10 above and below.
    auto ad = std::make_shared<platform::UIView>(CGRectMake(234, 10, 300, 250));
    footer->addSubview(ad);
    footer->AdView_ = ad;
    return footer;
}

bool ZTRSearchResultsViewController_iPad::isPortrait() {
    return platform::UIInterfaceOrientationIsPortrait(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRSearchResultsViewController_iPad::loadView() {
    UIViewController::loadView();
    auto root = view();
    root->setBackgroundColor(platform::UIColor::whiteColor());
    double width = root->bounds().size.width;
    auto title = std::make_shared<platform::UILabel>(CGRectMake(20, 74, width - 40, 30));
    root->addSubview(title);
    resultsTitle_ = title;
    // The filters are 110 wide and start 120 apart, which leaves gaps of 10. Load More is placed
    // from the right edge: with a width of 768 it runs from 638 to 748.
    btlAll_ = searchFilterButton(root, "All", 20, 108);
    btnArticles_ = searchFilterButton(root, "Articles", 140, 108);
    btnVideos_ = searchFilterButton(root, "Videos", 260, 108);
    btnGalleries_ = searchFilterButton(root, "Galleries", 380, 108);
    btnLoadMore_ = searchFilterButton(root, "Load More", width - 130, 108);
    // The buttons belong to the view and the view to this screen, so a strong pointer in their
    // actions would form a cycle and keep the screen alive for good.
    std::weak_ptr<ZTRSearchResultsViewController_iPad> weak = shared<ZTRSearchResultsViewController_iPad>();
    auto wire = [weak](const std::shared_ptr<platform::UIButton>& button,
                       void (ZTRSearchResultsViewController_iPad::*action)(), const char* name) {
        button->addTarget(
            [weak, action](platform::UIControl&) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            platform::UIControlEventTouchUpInside, name);
    };
    // The getters work here because searchFilterButton has already added each button to the root
    // view, which keeps the weak pointers valid.
    wire(btlAll(), &ZTRSearchResultsViewController_iPad::buttonAllPressed, "buttonAllPressed:");
    wire(btnArticles(), &ZTRSearchResultsViewController_iPad::buttonArticlesPressed, "buttonArticlesPressed:");
    wire(btnVideos(), &ZTRSearchResultsViewController_iPad::buttonVideosPressed, "buttonVideosPressed:");
    wire(btnGalleries(), &ZTRSearchResultsViewController_iPad::buttonGalleriesPressed, "buttonGalleriesPressed:");
    wire(btnLoadMore(), &ZTRSearchResultsViewController_iPad::buttonLoadMorePressed, "buttonLoadMorePressed:");

    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    // The footer's height matches the frame set in its constructor, while its width follows the
    // view.
    layout->footerReferenceSize = platform::CGSize{width, 270};
    auto grid = std::make_shared<platform::UICollectionView>(
        CGRectMake(0, kSearchCardTop, width, root->bounds().size.height - kSearchCardTop), layout);
    // These sizes have to stay equal to those in sizeForItemAtIndexPath, since the labels are
    // placed once, for the size given here.
    grid->registerCellFactory(kPortraitCell, [] { return searchCardMake(383.75, 480); });
    grid->registerCellFactory(kLandscapeCell, [] { return searchCardMake(341, 423); });
    grid->registerSupplementaryFactory(platform::UICollectionElementKindSectionFooter, kFooterView,
                                       [] { return ZTRSearchFooterCollectionReusableView::make(); });
    root->addSubview(grid);
    searchResultsCollectionView_ = grid;
}

void ZTRSearchResultsViewController_iPad::viewDidLoad() {
    UIViewController::viewDidLoad();
    searchStartIndex_ = 0;
    // Selects the full list and colours the buttons. It needs the buttons from loadView, and it
    // comes before the load because the request depends on the selection.
    setSelectedRecordsType(All);
    searchResults_ = Value::array();
    searchResultsArticles_ = Value::array();
    searchResultsVideos_ = Value::array();
    searchResultsGalleries_ = Value::array();
    auto grid = searchResultsCollectionView();
    auto self = shared<ZTRSearchResultsViewController_iPad>();
    grid->setDataSource(self);
    grid->setDelegate(self);
    grid->setHidden(false);
    // The first page is asked once: the button waits for it, and shows once
    // a page brought results.
    btnLoadMore()->setEnabled(false);
    btnLoadMore()->setHidden(true);
    if (auto navigation = navigationController()) {
        if (auto item = navigation->navigationBar()->topItem()) item->setTitle("Search");
        navigation->navigationBar()->setTintColor(platform::UIColor::blackColor());
    }
    loadModelAndUpdateUI();
}

void ZTRSearchResultsViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    auto subviews = bar->subviews();
    // The bar's list was copied into a local first, because removing a view changes the bar's own
    // list during the loop. The class name is compared exactly, so views that report another name
    // stay.
    for (const auto& subview : subviews)
        if (subview->className() == "UIImageView") subview->removeFromSuperview();
    bar->setTintColor(platform::UIColor::blackColor());
}

void ZTRSearchResultsViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    // Makes the grid ask for its cells again, since their identifier and image key depend on the
    // orientation.
    if (auto grid = searchResultsCollectionView()) grid->reloadData();
}

std::optional<std::string> ZTRSearchResultsViewController_iPad::searchParameterByContentType(std::int32_t type) {
    switch (type) {
        case Articles: return "article";
        case Videos: return "video";
        case Galleries: return "gallery";
        // Without a word the request is not limited to one kind, which is what All needs.
        default: return std::nullopt;
    }
}

std::size_t ZTRSearchResultsViewController_iPad::searchStartIndexByContentType(std::int32_t type) const {
    switch (type) {
        case Articles: return searchStartIndexArticle_;
        case Videos: return searchStartIndexVideo_;
        case Galleries: return searchStartIndexGallery_;
        default: return searchStartIndex_;
    }
}

const Value& ZTRSearchResultsViewController_iPad::getSelectedRecords() const {
    switch (selectedRecordsType_) {
        case Articles: return searchResultsArticles_;
        case Videos: return searchResultsVideos_;
        case Galleries: return searchResultsGalleries_;
        // All and any unknown value show the full list, in line with the defaults of the two
        // methods above.
        default: return searchResults_;
    }
}

void ZTRSearchResultsViewController_iPad::setSelectedRecordsType(std::int32_t type) {
    selectedRecordsType_ = type;
    auto red = platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
    std::int32_t index = 0;
    // The buttons stand in the order of RecordsType, so index is also the type a button selects.
    // With type 2 the third button, Videos, turns red and the other three grey. A value outside 0
    // to 3 would leave all four grey.
    for (const auto& button : {btlAll(), btnArticles(), btnVideos(), btnGalleries()}) {
        if (button) button->setTitleColor(index == type ? red : searchGreyTitle());
        ++index;
    }
}

void ZTRSearchResultsViewController_iPad::showActivityIndicator(bool show) {
    // Built on the first call, so the view has to be loaded by then. Later calls reuse the same
    // indicator and do not add it to the view again.
    if (!activityIndicatorView_) {
        activityIndicatorView_ =
            std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
        activityIndicatorView_->setColor(platform::UIColor::lightGrayColor());
        activityIndicatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(activityIndicatorView_);
        activityIndicatorView_->setCenter(view()->center());
    }
    activityIndicatorView_->setHidden(!show);
    if (show) activityIndicatorView_->startAnimating();
    else activityIndicatorView_->stopAnimating();
}

// Asks for a page of the selected kind, stores the answer and reports through the completion what
// was added to the visible list. There is no guard against a second call while one is on its way:
// the callers see to that through the load-more button.
void ZTRSearchResultsViewController_iPad::loadModel(LoadCompletion completion) {
    std::string request = ZTRSearchBaseManager::requestString(searchStartIndexByContentType(selectedRecordsType_),
                                                              searchParameter_,
                                                              searchParameterByContentType(selectedRecordsType_));
    showActivityIndicator(true);
    // The block holds the screen until the answer has been handled, so the error alert has a
    // presenter.
    auto self = shared<ZTRSearchResultsViewController_iPad>();
    ZTRSearchManager_iPad::loadModel(
        request, ZTRSearchBaseManager::kPageSize, [self, completion](const Value&, const platform::ErrorPtr& error) {
            self->showActivityIndicator(false);
            Value newItems = Value::array();
            if (error) {
                ZTRSearchScreens::presentRequestError(self, error->localizedDescription());
            } else {
                const Value& page = ZTRSearchManager_iPad::sharedManager()->videosList();
                // Anything that is not an array counts as an empty page, so the loops below do
                // nothing.
                std::size_t n = page.isArray() ? page.count() : 0;
                // Grows together with searchResults_, so this index stays equal to the length of
                // the full list.
                if (n > 0) self->searchStartIndex_ += n;
                for (std::size_t i = 0; i < n; ++i) self->searchResults_.push(page[i]);
                if (auto title = self->resultsTitle())
                    title->setText(platform::format("%lu results for %@", static_cast<unsigned long>(self->searchResults_.count()),
                                                    self->searchParameter_));
                // The selection is read when the answer arrives, not when the request was sent, so
                // newItems always belongs to the list the grid is showing at that moment.
                if (self->selectedRecordsType_ == All) newItems = page.isArray() ? page : Value::array();
                const std::pair<const char*, std::int32_t> kinds[] = {
                    {"content_article", Articles}, {"content_video", Videos}, {"content_gallery", Galleries}};
                // Sorts the page by kind. If the first page holds 20 articles, 3 videos and 1
                // gallery, and the reader has picked Videos while waiting, the lists grow by 20, 3
                // and 1, and newItems holds the 3 videos.
                for (auto [typeName, type] : kinds) {
                    Value matching = Value::array();
                    for (std::size_t i = 0; i < n; ++i)
                        if (page[i]["typeName"] == Value(typeName)) matching.push(page[i]);
                    // A kind that is missing from the page leaves its list alone and newItems
                    // empty, even when that kind is selected.
                    if (matching.count() == 0) continue;
                    Value& list = type == Articles ? self->searchResultsArticles_
                                  : type == Videos ? self->searchResultsVideos_
                                                   : self->searchResultsGalleries_;
                    for (const Value& entry : matching.arrayRef()) list.push(entry);
                    if (self->selectedRecordsType_ == type) newItems = matching;
                }
                ZTRSearchScreens::reportResultsPageView(self->searchParameter_);
            }
            // Called last, when the lists are complete, because the completion counts them. After
            // an error it gets an empty array together with the error.
            if (completion) completion(newItems, error);
        });
}

void ZTRSearchResultsViewController_iPad::loadModelAndUpdateUI() {
    std::weak_ptr<ZTRSearchResultsViewController_iPad> weak = shared<ZTRSearchResultsViewController_iPad>();
    loadModel([weak](const Value& newItems, const platform::ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        // Enabled again before the error is looked at, so a failed later page can be asked for
        // once more.
        self->btnLoadMore()->setEnabled(true);
        // Nothing more to load before results came: the first page failed or found nothing.
        self->btnLoadMore()->setHidden(self->searchResults_.count() == 0);
        if (error) return;
        // Sets the start of the next request for each kind to the number of entries held. The
        // lists grow under any selection, so the three are taken over together.
        self->searchStartIndexArticle_ = self->searchResultsArticles_.count();
        self->searchStartIndexVideo_ = self->searchResultsVideos_.count();
        self->searchStartIndexGallery_ = self->searchResultsGalleries_.count();
        self->btlAll()->setTitle("All");
        self->btnArticles()->setTitle("Articles");
        self->btnVideos()->setTitle("Videos");
        self->btnGalleries()->setTitle("Galleries");
        long k = static_cast<long>(newItems.count());
        auto grid = self->searchResultsCollectionView();
        // Nothing was added to the visible list, so there is nothing to insert.
        if (k == 0 || !grid) return;
        long shown = static_cast<long>(self->getSelectedRecords().count());
        std::vector<IndexPath> items;
        // The new entries are the last k of the selected list. With 48 shown and k = 24 the items
        // are 24 to 47, and for a first page of 24 they are 0 to 23.
        for (long item = shown - k; item < shown; ++item) items.push_back(IndexPath::indexPathForItem(item, 0));
        // The block uses items and grid by reference, which relies on it being run before
        // performBatchUpdates returns.
        grid->performBatchUpdates([&] { grid->insertItemsAtIndexPaths(items); });
    });
}

// The four filter actions show what is already held and send no request. The reload has to follow
// the change of selection, because the grid then counts and draws a different list.
void ZTRSearchResultsViewController_iPad::buttonAllPressed() {
    setSelectedRecordsType(All);
    searchResultsCollectionView()->reloadData();
}

void ZTRSearchResultsViewController_iPad::buttonArticlesPressed() {
    setSelectedRecordsType(Articles);
    searchResultsCollectionView()->reloadData();
}

void ZTRSearchResultsViewController_iPad::buttonVideosPressed() {
    setSelectedRecordsType(Videos);
    searchResultsCollectionView()->reloadData();
}

void ZTRSearchResultsViewController_iPad::buttonGalleriesPressed() {
    setSelectedRecordsType(Galleries);
    searchResultsCollectionView()->reloadData();
}

void ZTRSearchResultsViewController_iPad::buttonLoadMorePressed() {
    auto button = btnLoadMore();
    // The button is the lock for loading: it is disabled here and enabled in the completion of
    // loadModelAndUpdateUI, so a call made in between does nothing and no page is asked for twice.
    if (!button->isEnabled()) return;
    button->setEnabled(false);
    loadModelAndUpdateUI();
}

long ZTRSearchResultsViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    return static_cast<long>(getSelectedRecords().count());
}

std::shared_ptr<platform::UICollectionViewCell> ZTRSearchResultsViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const IndexPath& indexPath) {
    bool portrait = isPortrait();
    // The identifier picks the factory, so a card reused from the other orientation cannot turn up
    // with the wrong layout.
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(portrait ? kPortraitCell : kLandscapeCell, indexPath);
    const Value& card = getSelectedRecords()[static_cast<std::size_t>(indexPath.row)];
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kSearchCardImageTag)) {
        // The search answer carries a separate picture for each orientation under its own key.
        const Value& url = card[portrait ? "mediumImagePortrait" : "mediumImageLandscape"];
        image->setImageWithURL(url.isString() ? url.string() : std::string(),
                               platform::UIImage::imageNamed("placeholder-640x480-"));
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSearchCardHeadlineTag))
        label->setAttributedText(ZTRFontUtility::ipadListingStandardHeadline(card["titleText"]));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSearchCardSubtitleTag))
        label->setAttributedText(card["subTitle"].objectAs<platform::AttributedString>());
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSearchCardDescriptionTag))
        label->setAttributedText(ZTRFontUtility::ipadListingStandardDek(card["descriptionText"]));
    return cell;
}

std::shared_ptr<platform::UICollectionReusableView> ZTRSearchResultsViewController_iPad::viewForSupplementaryElementOfKind(
    platform::UICollectionView& collectionView, const std::string& kind, const IndexPath& indexPath) {
    // The grid registers a footer and no header, so any other kind gets no view.
    if (kind != platform::UICollectionElementKindSectionFooter) return nullptr;
    auto footer = std::dynamic_pointer_cast<ZTRSearchFooterCollectionReusableView>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, kFooterView, indexPath));
    if (!footer) return nullptr;
    auto ad = footer->AdView();
    if (!ad) return footer;
    ad->setBackgroundColor(platform::UIColor::colorWithRed(0.5, 0, 0.5, 1));
    // Footers are reused as the grid scrolls or reloads. The banner is asked for only while its
    // place is empty, so one that is already there is not covered by another.
    if (ad->subviews().empty()) {
        std::string unit = platform::format("/%@/%@/%@", std::string(ZTRAdsUtility::kNetworkCode),
                                            std::string(ZTRAdsUtility::kSiteSegment), std::string("popular"));
        ZTRAdvertisements::sharedAd()->showBannerWithParam(ad, shared(), unit, "300x250", nullptr);
    }
    return footer;
}

void ZTRSearchResultsViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView&,
                                                                   const IndexPath& indexPath) {
    const Value& records = getSelectedRecords();
    // The index is checked against the list as it is now, and the negative case comes first
    // because the cast to an unsigned type would turn it into a huge number.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= records.count()) return;
    const Value& card = records[static_cast<std::size_t>(indexPath.row)];
    const Value& type = card["typeName"];
    if (type == Value("content_article")) {
        ZTRSearchScreens::openArticle(shared(), card, true);
    } else if (type == Value("content_video")) {
        ZTRSearchScreens::openVideo(shared(), card);
    } else if (type == Value("content_gallery")) {
        std::string slug = card["slug"].isString() ? card["slug"].string() : std::string();
        // Unlike the phone, the pad loads no photos first: it passes the slug with an empty Value
        // as the photo list and 0 as the index.
        ZTRSearchScreens::openGallery(shared(), slug, Value(), 0, true);
    }
}

std::optional<platform::CGSize> ZTRSearchResultsViewController_iPad::sizeForItemAtIndexPath(
    platform::UICollectionView&, platform::UICollectionViewLayout&, const IndexPath&) {
    // On a width of 768 two portrait cards take 767.5, and on 1024 three landscape cards take
    // 1023. With no inset and no spacing between them they just fit, so a wider card would drop
    // one from the row.
    return isPortrait() ? platform::CGSize{383.75, 480} : platform::CGSize{341, 423};
}

std::optional<platform::UIEdgeInsets> ZTRSearchResultsViewController_iPad::insetForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    return platform::UIEdgeInsets{0, 0, 0, 0};
}

std::optional<double> ZTRSearchResultsViewController_iPad::minimumInteritemSpacingForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    return 0.0;
}

std::optional<double> ZTRSearchResultsViewController_iPad::minimumLineSpacingForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    return 0.5;
}
