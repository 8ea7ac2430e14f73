/*
 * Shows the results of one search in a table and fetches them a page at a time. loadModel builds
 * its request from searchStartIndex_, appends the answer to rundownList_, moves the index on by
 * the same amount and then runs a completion that tells the table. That order matters, because the
 * table asks for its row count again while it reloads or inserts. Row 0 is a hidden cell that
 * keeps a place for the floating header, so the result at row r is entry r - 1. A scroll event
 * first moves the navigation bar and then places the floating header again, since that view is
 * built to follow both the cell and the bar.
 */
#include "search/ZTRSearchResultsViewController.h"

#include <algorithm>

#include "common/components/ZTRFollowingView.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRPhotosManager.h"
#include "model_managers/ZTRSearchManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UITableViewCell.h"
#include "search/ZTRSearchScreens.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::Value;

namespace {

constexpr const char* kSearchHeaderCell = "searchResultCell";
constexpr const char* kSearchItemCell = "itemCell";
constexpr const char* kSearchLoadMoreCell = "loadMore";
// The cell factories set these tags and cellForRowAtIndexPath finds the labels by them, so both
// sides have to use the same numbers. The count tag is also put on the floating header's own
// label, where updateSearchResult looks for it.
constexpr long kSearchCountLabelTag = 101;
constexpr long kSearchTitleLabelTag = 103;
constexpr long kSearchDateLabelTag = 104;
constexpr long kSearchTopicLabelTag = 105;
constexpr long kSearchTypeLabelTag = 110;

// Takes the ready attributed string out of a result's field. Font and colour travel with the
// string, so the row code sets neither.
std::shared_ptr<platform::AttributedString> searchRowText(const Value& value) {
    return value.objectAs<platform::AttributedString>();
}

std::shared_ptr<platform::UILabel> searchRowLabel(const std::shared_ptr<platform::UIView>& parent, long tag,
                                                  platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTag(tag);
    parent->addSubview(label);
    return label;
}

// The label made here never gets a text. It is the pattern from which
// updateSearchResultViewPosition copies frame, colour and line count for the floating header.
std::shared_ptr<platform::UITableViewCell> searchHeaderCellMake() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kSearchHeaderCell);
    auto content = cell->contentView();
    // The count and the words searched on one line; a long term takes a second.
    auto count = searchRowLabel(content, kSearchCountLabelTag, CGRectMake(15, 14, 345, 58));
    count->setTextColor(platform::UIColor::blackColor());
    count->setNumberOfLines(2);
    return cell;
}

std::shared_ptr<platform::UIColor> searchTermColor() {
    // Colour components run from 0 to 1. The divisor is written 255.0 because 177 / 255 in
    // integers would be 0, while this gives about 0.69.
    return platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
}

// The frames are starting sizes. cellForRowAtIndexPath later fits the title, date and topic labels
// to their text, while the type label keeps the frame given here.
std::shared_ptr<platform::UITableViewCell> searchItemCellMake() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kSearchItemCell);
    auto content = cell->contentView();
    searchRowLabel(content, kSearchTitleLabelTag, CGRectMake(15, 10, 345, 21));
    searchRowLabel(content, kSearchDateLabelTag, CGRectMake(15, 40, 100, 15));
    searchRowLabel(content, kSearchTopicLabelTag, CGRectMake(120, 40, 150, 15));
    searchRowLabel(content, kSearchTypeLabelTag, CGRectMake(260, 40, 100, 15));
    return cell;
}

std::shared_ptr<platform::UITableViewCell> searchLoadMoreCellMake() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kSearchLoadMoreCell);
    cell->textLabel()->setText("Load More");
    cell->textLabel()->setTextAlignment(platform::NSTextAlignment::Center);
    return cell;
}

// The type label: the type's icon and word, for videos and galleries only.
std::shared_ptr<platform::AttributedString> searchTypeLabelText(const Value& typeName) {
    const char* image = nullptr;
    const char* word = nullptr;
    if (typeName == Value("content_video")) {
        image = "door-video-24x24-";
        word = " VIDEO";
    } else if (typeName == Value("content_gallery")) {
        image = "door-gallery-24x24-";
        word = " PHOTOS";
    } else {
        // Null tells the caller that this type has no label, and the caller then hides it.
        return nullptr;
    }
    auto text = platform::MutableAttributedString::make();
    auto attachment = std::make_shared<platform::TextAttachment>();
    attachment->image = platform::UIImage::imageNamed(image);
    // An icon inside text is one attachment character that carries the image as an attribute. The
    // word is appended after it, so both are laid out as a single line of text.
    platform::Dictionary iconAttributes;
    iconAttributes.set(platform::NSAttachmentAttributeName, Value(attachment));
    text->appendAttributedString(platform::AttributedString(platform::kAttachmentCharacter, std::move(iconAttributes)));
    text->appendAttributedString(*ZTRFontUtility::textFont("HelveticaNeue", 14, Value(word)));
    return text;
}

}  // namespace

void ZTRSearchResultsViewController::loadView() {
    UIViewController::loadView();
    auto root = view();
    root->setBackgroundColor(platform::UIColor::whiteColor());
    table_ = std::make_shared<platform::UITableView>(root->bounds());
    table_->registerCellFactory(kSearchHeaderCell, searchHeaderCellMake);
    table_->registerCellFactory(kSearchItemCell, searchItemCellMake);
    table_->registerCellFactory(kSearchLoadMoreCell, searchLoadMoreCellMake);
    root->addSubview(table_);
    // table_ keeps the table alive, while this weak pointer serves the public getter.
    rundownTableView_ = table_;
    auto throbber = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::Gray);
    throbber->setTag(kThrobberTag);
    throbber->setCenter(root->center());
    root->addSubview(throbber);
    // The view tree owns the throbber from here on, so the screen keeps a weak pointer. It is
    // added after the table and is therefore drawn over it.
    throbberView_ = throbber;
}

void ZTRSearchResultsViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The index and the list are reset together because they must agree: searchStartIndex_ equals
    // rundownList_.count() after this and after each page.
    searchStartIndex_ = 0;
    rundownList_ = Value::array();
    if (auto navigation = navigationController()) {
        if (auto item = navigation->navigationBar()->topItem()) item->setTitle("Search");
        navigation->navigationBar()->setTintColor(platform::UIColor::blackColor());
    }
    throbberView()->setHidesWhenStopped(true);
    // The table stays hidden until the first answer. The completion runs after a failure too, so
    // the table is shown either way, and after a failure its one row is the hidden header cell.
    table_->setHidden(true);
    auto self = shared<ZTRSearchResultsViewController>();
    loadModel([self](const platform::ErrorPtr&) {
        self->table_->reloadData();
        self->table_->setHidden(false);
    });
    table_->setDataSource(self);
    table_->setDelegate(self);
}

void ZTRSearchResultsViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Releases the latch that openGalleryResult sets, so a gallery can be opened again once the
    // reader is back on this screen.
    tap_ = 0;
}

unsigned ZTRSearchResultsViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

bool ZTRSearchResultsViewController::loadModel(LoadCompletion completion) {
    // A second request made now would start at the same index and append the same page twice.
    if (loading_) return false;
    loading_ = true;
    std::string request = ZTRSearchBaseManager::requestString(searchStartIndex_, searchParameter_);
    throbberView()->startAnimating();
    // The block holds the screen so that its alert always has a presenter.
    auto self = shared<ZTRSearchResultsViewController>();
    ZTRSearchManager::loadModel(request, ZTRSearchBaseManager::kPageSize,
                                [self, completion](const Value&, const platform::ErrorPtr& error) {
                                    // Cleared before anything else, so that the completion at the
                                    // end of this block may itself ask for another page.
                                    self->loading_ = false;
                                    if (auto throbber = self->throbberView()) throbber->stopAnimating();
                                    if (error) {
                                        self->presentError(error);
                                    } else {
                                        self->answered_ = true;
                                        // The answer is read from the manager's list and not from
                                        // the block's first argument. The load-more completion
                                        // reads the same list, and it still finds this page there
                                        // because it is called from within this block.
                                        const Value& page = ZTRSearchManager::sharedManager()->videosList();
                                        if (page.isArray() && page.count() > 0) {
                                            for (const Value& entry : page.arrayRef()) self->rundownList_.push(entry);
                                            // Moves the next request past the entries just added:
                                            // after pages of 24 and 7 the index is 31, which is
                                            // also the count the header shows. An empty page
                                            // leaves both the list and the index as they were.
                                            self->searchStartIndex_ += page.count();
                                        }
                                        // Does nothing if the floating header has not been made
                                        // yet. The delayed block in cellForRowAtIndexPath calls
                                        // the same method once it has, so the count appears
                                        // whichever comes first.
                                        self->updateSearchResult();
                                        ZTRSearchScreens::reportResultsPageView(self->searchParameter_);
                                    }
                                    if (completion) completion(error);
                                });
    return true;
}

void ZTRSearchResultsViewController::presentError(const platform::ErrorPtr& error) {
    ZTRSearchScreens::presentRequestError(shared(), error ? error->localizedDescription() : std::string());
}

void ZTRSearchResultsViewController::updateSearchResult() {
    if (!searchResultView_) return;
    // "Showing 0 results" while the first page is still on its way would be untrue.
    searchResultView_->setHidden(!answered_);
    auto count = searchResultView_->viewWithTagAs<platform::UILabel>(kSearchCountLabelTag);
    if (!count) return;
    // "Showing 3 results for: red sea", the words searched (as typed) in red.
    auto line = platform::MutableAttributedString::withAttributedString(*ZTRFontUtility::textFont(
        "Georgia-Italic", 17, Value(platform::format("Showing %tu results for: ", searchStartIndex_))));
    auto term = platform::MutableAttributedString::withAttributedString(
        *ZTRFontUtility::textFont("Georgia-Italic", 17, Value(searchParameter_)));
    // The range covers the whole term. Colouring it before it is appended keeps the colour off the
    // words in front of it.
    term->addAttribute(platform::NSForegroundColorAttributeName, Value(searchTermColor()), {0, term->length()});
    line->appendAttributedString(*term);
    count->setAttributedText(line);
}

// Makes the floating header on first use and places it on each call. It needs the header cell and
// a navigation bar to follow, and without either it returns and leaves the work to a later call,
// from a scroll event or from the delayed block.
void ZTRSearchResultsViewController::updateSearchResultViewPosition() {
    auto headerCell = searchResultCell();
    if (!headerCell) return;
    if (!searchResultView_) {
        auto navigation = navigationController();
        if (!navigation) return;
        searchResultView_ = ZTRFollowingView::make(headerCell, navigation->navigationBar());
        if (!searchResultView_) return;
        searchResultView_->setBackgroundColor(platform::UIColor::clearColor());
        // The backdrop goes in before the label. That keeps it behind the text and at the front of
        // the subview list, where the last lines of this method look for it.
        auto backdrop = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("nav-door-bckgd"));
        backdrop->setContentMode(platform::UIViewContentMode::ScaleToFill);
        searchResultView_->addSubview(backdrop);
        view()->addSubview(searchResultView_);
        auto source = headerCell->viewWithTagAs<platform::UILabel>(kSearchCountLabelTag);
        auto label = std::make_shared<platform::UILabel>(source ? source->frame() : platform::CGRectZero);
        if (source) {
            label->setTextColor(source->textColor());
            label->setNumberOfLines(source->numberOfLines());
        }
        // The same tag as in the cell, but searched for inside the floating view, so the two
        // labels are not confused.
        label->setTag(kSearchCountLabelTag);
        searchResultView_->addSubview(label);
    }
    searchResultView_->updatePosition(false, 0);
    // The backdrop is fitted again after each move, since its frame does not follow the bounds of
    // the floating view by itself.
    if (auto backdrop = searchResultView_->subviews().empty() ? nullptr : searchResultView_->subviews().front())
        backdrop->setFrame(searchResultView_->bounds());
}

long ZTRSearchResultsViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // One row for the hidden header cell and one for load more. With 24 results there are 26 rows:
    // 0 is the header, 1 to 24 are results and 25 is load more. With none there is only row 0.
    return static_cast<long>(rundownList_.count()) + (offersLoadMore() ? 2 : 1);
}

std::shared_ptr<platform::UITableViewCell> ZTRSearchResultsViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    long n = static_cast<long>(rundownList_.count());
    auto dequeue = [&tableView](const char* identifier) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
        // A plain cell made here has none of the tagged labels, which is why the lookups below
        // test for null.
        if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        return cell;
    };
    if (indexPath.row == 0) {
        auto cell = dequeue(kSearchHeaderCell);
        // The floating header shows the labels in its place.
        cell->setHidden(true);
        // The floating header follows one particular cell. If the table hands out another, the old
        // view is taken off the screen and dropped, and the delayed block builds a new one.
        // Clearing the pointer alone would leave the old view visible, because its superview still
        // holds it.
        if (cell != searchResultCell()) {
            if (searchResultView_) searchResultView_->removeFromSuperview();
            searchResultView_ = nullptr;
        }
        searchResultCell_ = cell;
        // The header is placed a little later because the table puts the cell in position only
        // after this method returns. The weak pointer lets the screen go away during the wait.
        std::weak_ptr<ZTRSearchResultsViewController> weak = shared<ZTRSearchResultsViewController>();
        platform::DispatchQueue::main()->after(kFloatingHeaderDelay, [weak] {
            if (auto self = weak.lock()) {
                self->updateSearchResultViewPosition();
                self->updateSearchResult();
            }
        });
        return cell;
    }
    if (indexPath.row > n) return dequeue(kSearchLoadMoreCell);
    auto cell = dequeue(kSearchItemCell);
    const Value& entry = rundownList_[static_cast<std::size_t>(indexPath.row - 1)];
    auto title = searchRowText(entry["title"]);
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSearchTitleLabelTag)) {
        label->setAttributedText(title);
        // The line count has to be set before sizeToFit, which measures the label within that
        // limit.
        label->setNumberOfLines(static_cast<long>(ZTRFontUtility::searchLines(title)));
        label->sizeToFit();
    }
    for (auto [tag, key] : {std::pair{kSearchDateLabelTag, "publishedDate"}, std::pair{kSearchTopicLabelTag, "topicName"}}) {
        if (auto label = cell->viewWithTagAs<platform::UILabel>(tag)) {
            label->setAttributedText(searchRowText(entry[key]));
            label->setNumberOfLines(1);
            label->sizeToFit();
        }
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSearchTypeLabelTag)) {
        auto typeText = searchTypeLabelText(entry["typeName"]);
        // Cells are reused, so a label hidden for an article has to be shown again for a video,
        // and the other way round.
        label->setHidden(!typeText);
        if (typeText) label->setAttributedText(typeText);
    }
    return cell;
}

std::optional<double> ZTRSearchResultsViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                              const IndexPath& indexPath) {
    long n = static_cast<long>(rundownList_.count());
    if (indexPath.row == 0) return kHeaderRowHeight;
    if (indexPath.row > n) return kLoadMoreRowHeight;
    auto title = searchRowText(rundownList_[static_cast<std::size_t>(indexPath.row - 1)]["title"]);
    // Uses the same line count as the title label in the cell. One line gives 21 + 56 = 77 points
    // and two lines give 98.
    return 21.0 * static_cast<double>(ZTRFontUtility::searchLines(title)) + 56;
}

void ZTRSearchResultsViewController::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                             const IndexPath& indexPath) {
    long n = static_cast<long>(rundownList_.count());
    if (indexPath.row == 0) return;
    if (indexPath.row > n) {
        auto self = shared<ZTRSearchResultsViewController>();
        // n is taken at the time of the tap and still holds when the answer comes, because
        // loading_ keeps any other page from being appended in between. If a page is already on
        // its way, loadModel returns false and this block never runs.
        std::weak_ptr<platform::UITableView> weakTable = table_;
        loadModel([self, n, indexPath, weakTable](const platform::ErrorPtr& error) {
            auto table = weakTable.lock();
            const Value& page = ZTRSearchManager::sharedManager()->videosList();
            if (error || !table || !page.isArray() || page.count() == 0) return;
            long m = static_cast<long>(page.count());
            std::vector<IndexPath> rows;
            // The new rows take the place of the load-more row and push it down. With n = 24 and a
            // page of 24, rows 25 to 48 are inserted and load more moves from 25 to 49. The number
            // inserted must match the growth of numberOfRowsInSection, or the table rejects the
            // update.
            for (long row = n + 1; row <= n + m; ++row) rows.push_back(IndexPath{0, row});
            table->beginUpdates();
            table->insertRowsAtIndexPaths(rows, platform::UITableViewRowAnimation::Fade);
            table->endUpdates();
            // The tapped index now belongs to the first new result, so this brings that result
            // into view.
            table->scrollToRowAtIndexPath(indexPath, platform::UITableViewScrollPosition::None, true);
            if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, true);
        });
        (void)tableView;
        return;
    }
    const Value& entry = rundownList_[static_cast<std::size_t>(indexPath.row - 1)];
    ZTR_LOG(TRACE, "typeName = %@", entry["typeName"]);
    const Value& type = entry["typeName"];
    if (type == Value("content_article")) ZTRSearchScreens::openArticle(shared(), entry, false);
    else if (type == Value("content_video")) ZTRSearchScreens::openVideo(shared(), entry);
    else if (type == Value("content_gallery")) openGalleryResult(entry);
}

// Loads the photos first and opens the gallery from the answer. The latch drops further taps
// during the wait, which would otherwise open the gallery more than once.
void ZTRSearchResultsViewController::openGalleryResult(const Value& result) {
    if (tap_ != 0) return;
    tap_ = 1;
    auto self = shared<ZTRSearchResultsViewController>();
    // The result is captured by value, because the reference passed in points into rundownList_,
    // which can grow before the answer arrives.
    ZTRPhotosManager::loadModel(std::nullopt, [self, result](const Value&, const platform::ErrorPtr& error) {
        if (error) {
            if (auto spinner = self->view()->viewWithTagAs<platform::UIActivityIndicatorView>(kThrobberTag))
                spinner->stopAnimating();
            self->presentError(error);
            return;
        }
        auto place = ZTRSearchScreens::galleryPlace(result, ZTRPhotosManager::sharedManager()->assetList());
        std::string slug = result["slug"].isString() ? result["slug"].string() : std::string();
        ZTRSearchScreens::openGallery(self, slug, place.photosList, place.index, false);
    });
}

void ZTRSearchResultsViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    platform::CGRect frame = bar->frame();
    double h = frame.size.height;
    // The share of its travel that the bar has covered. With h = 44 the bar moves between 20 and
    // -23, so p is 0 at 20, 1 at -23 and about 0.23 at 10. One minus p is the opacity of the bar's
    // items.
    double p = (20 - frame.origin.y) / (h - 1);
    double o = scrollView.contentOffset().y;
    double d = o - previousScrollViewYOffset_;
    double tableHeight = scrollView.frame().size.height;
    double contentHeight = scrollView.contentSize().height + scrollView.contentInset().bottom;
    double top;
    // At or above the top the bar is fully shown, and at the bottom it is fully raised. The top is
    // tested first, so a list shorter than the table, which meets both conditions, keeps its bar.
    // In between the bar moves by the scroll distance, held within its two limits: from 20, a
    // scroll of 10 points down puts it at 10.
    if (o <= -scrollView.contentInset().top) top = 20;
    else if (o + tableHeight >= contentHeight) top = -(h - 21);
    else top = std::min(20.0, std::max(-(h - 21), frame.origin.y - d));
    bar->setFrame(CGRectMake(frame.origin.x, top, frame.size.width, h));
    updateBarButtonItems(1 - p);
    // Kept for the next event, whose distance is measured from here.
    previousScrollViewYOffset_ = o;
    updateSearchResultViewPosition();
}

void ZTRSearchResultsViewController::scrollViewDidEndDragging(platform::UIScrollView&, bool decelerate) {
    // While the table still glides, scrollViewDidEndDecelerating reports the stop instead.
    if (!decelerate) stoppedScrolling();
}

void ZTRSearchResultsViewController::scrollViewDidEndDecelerating(platform::UIScrollView&) { stoppedScrolling(); }

void ZTRSearchResultsViewController::stoppedScrolling() {
    // The bar stays where the last scroll event left it.
    if (auto navigation = navigationController()) (void)navigation->navigationBar()->frame();
}

void ZTRSearchResultsViewController::updateBarButtonItems(double alpha) {
    auto item = navigationItem();
    for (const auto& button : {item->leftBarButtonItem(), item->rightBarButtonItem()})
        if (button && button->customView()) button->customView()->setAlpha(alpha);
    if (auto title = item->titleView()) title->setAlpha(alpha);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // The alpha replaces the old one and is not multiplied with it, so repeated scroll events
        // do not fade the tint further and it can return to full strength.
        if (auto tint = bar->tintColor()) bar->setTintColor(tint->colorWithAlphaComponent(alpha));
    }
}
