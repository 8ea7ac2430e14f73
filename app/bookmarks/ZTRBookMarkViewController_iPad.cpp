/*
 * Shows the bookmarks as a grid of cards that can be opened one at a time, or marked and deleted
 * together. loadView builds the grid and the empty-list label, viewDidLoad the bar buttons and the
 * grid's delegates, and viewWillAppear fetches the list again and resets the marks. A tap either
 * opens the card or adds it to indexSet_ and slugSet_, depending on the edit button's title, and
 * deleteBookmark uses up both sets. The indexes are positions in bookmarkItems_, so they hold only
 * for the list they were taken from.
 */
#include "bookmarks/ZTRBookMarkViewController_iPad.h"

#include <vector>

#include "bookmarks/ZTRBookmarkScreens.h"
#include "main/ZTRUser.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UITextView.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::Value;
using Pad = ZTRBookMarkViewController_iPad;

namespace {

constexpr double kBookmarkGridTop = 64;

// Builds an empty card whose parts are later found by tag, with frames worked out once from the
// given size. At height 480 the picture takes 0 to 240, the title 250 to 314, the subtitle 320 to
// 340, the description 344 to 450 and the mark 452 to 472.
std::shared_ptr<platform::UICollectionViewCell> bookmarkCardMake(double width, double height) {
    auto cell = std::make_shared<platform::UICollectionViewCell>(CGRectMake(0, 0, width, height));
    auto content = cell->contentView();
    double pictureHeight = height / 2;
    auto picture = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, width, pictureHeight));
    picture->setTag(Pad::kPictureTag);
    content->addSubview(picture);
    auto title = std::make_shared<platform::UILabel>(CGRectMake(15, pictureHeight + 10, width - 30, 64));
    title->setTag(Pad::kTitleLabelTag);
    title->setNumberOfLines(2);
    content->addSubview(title);
    auto subTitle = std::make_shared<platform::UILabel>(CGRectMake(15, pictureHeight + 80, width - 30, 20));
    subTitle->setTag(Pad::kSubTitleLabelTag);
    content->addSubview(subTitle);
    auto description = std::make_shared<platform::UITextView>(
        CGRectMake(15, pictureHeight + 104, width - 30, height - pictureHeight - 134));
    description->setTag(Pad::kDescriptionTag);
    // A text view is editable by default, and a tap on it would bring up the keyboard.
    description->setEditable(false);
    content->addSubview(description);
    auto mark = std::make_shared<platform::UILabel>(CGRectMake(15, height - 28, width - 30, 20));
    mark->setTag(Pad::kSelectionMarkTag);
    mark->setText("[x] Selected");
    mark->setTextColor(platform::UIColor::redColor());
    mark->setHidden(true);
    content->addSubview(mark);
    return cell;
}

// A missing value or one of another type becomes an empty string, so the callers need no type
// check of their own.
std::string bookmarkCardText(const Value& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

bool ZTRBookMarkViewController_iPad::isLandscapeOrientation() {
    return platform::UIInterfaceOrientationIsLandscape(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRBookMarkViewController_iPad::loadView() {
    UIViewController::loadView();
    auto root = view();
    root->setBackgroundColor(platform::UIColor::whiteColor());
    auto bounds = root->bounds();
    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    grid_ = std::make_shared<platform::UICollectionView>(
        CGRectMake(0, kBookmarkGridTop, bounds.size.width, bounds.size.height - kBookmarkGridTop), layout);
    // Each orientation has its own reuse identifier because a card's inner frames are fixed when
    // it is made: a recycled portrait card would have its parts in the wrong places in landscape.
    // The sizes here must match those in sizeForItemAtIndexPath.
    grid_->registerCellFactory(kPortraitCell, [] { return bookmarkCardMake(383.75, 480); });
    grid_->registerCellFactory(kLandscapeCell, [] { return bookmarkCardMake(341, 423); });
    root->addSubview(grid_);
    bookmarkCollection_ = grid_;
    auto empty = std::make_shared<platform::UILabel>(CGRectMake(84, bounds.size.height / 2 - 40, bounds.size.width - 168, 80));
    empty->setText(ZTRBookmarkScreens::kEmptyListText);
    empty->setNumberOfLines(0);
    empty->setTextAlignment(platform::NSTextAlignment::Center);
    // Added after the grid, so the text lies over it.
    root->addSubview(empty);
    emptyListLabel_ = empty;
}

void ZTRBookMarkViewController_iPad::viewDidLoad() {
    UIViewController::viewDidLoad();
    platform::Reachability::sharedMonitor()->startMonitoring();
    if (auto empty = emptyListLabel()) empty->setTextColor(ZTRBookmarkScreens::emptyListColor());
    // The button handlers hold the screen weakly. This screen keeps the edit button, so a strong
    // reference in its handler would form a cycle and neither would be released.
    std::weak_ptr<Pad> weak = shared<Pad>();
    editBtnItem_ = platform::UIBarButtonItem::withTitle(
        kSelectTitle, platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->editBookmark();
        },
        "editBookmark:");
    editBtnItem_->setTintColor(platform::UIColor::redColor());
    navigationItem()->setLeftBarButtonItem(platform::UIBarButtonItem::withTitle(
        "Close", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->closePessed();
        },
        "closePessed:"));
    auto self = shared<Pad>();
    grid_->setDataSource(self);
    grid_->setDelegate(self);
}

void ZTRBookMarkViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // The loop runs over a local copy, because removeFromSuperview changes the bar's own list
        // of subviews. Only views whose class name is exactly UIImageView are taken off.
        auto subviews = navigation->navigationBar()->subviews();
        for (const auto& subview : subviews)
            if (subview->className() == "UIImageView") subview->removeFromSuperview();
    }
    // The sets are emptied together with the change of list, since a position marked in the old
    // list could point to another bookmark in the new one. The reload at the end makes the grid
    // match.
    bookmarkItems_ = ZTRBookmarkScreens::sharedList();
    indexSet_.clear();
    slugSet_.clear();
    checkEmptiness();
    // The trash button is made anew at each appearance and so starts with the off image, while the
    // edit button from viewDidLoad is used again.
    trashButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    trashButton_->setFrame(CGRectMake(0, 0, 44, 44));
    trashButton_->setImage(platform::UIImage::imageNamed(kTrashOffImage));
    std::weak_ptr<Pad> weak = shared<Pad>();
    trashButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->deleteBookmark();
        },
        platform::UIControlEventTouchUpInside, "deleteBookmark:");
    navigationItem()->setRightBarButtonItems({editBtnItem_, platform::UIBarButtonItem::withCustomView(trashButton_)});
    grid_->reloadData();
}

void ZTRBookMarkViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    // Both the card size and the reuse identifier depend on the orientation, so the grid has to
    // ask for all of them again.
    grid_->reloadData();
}

// No separate flag holds the mode: the edit button's title is the state, so changing the title
// switches what a tap on a card does. Before viewDidLoad has made the button the answer is false.
bool ZTRBookMarkViewController_iPad::selecting() const { return editBtnItem_ && editBtnItem_->title() == kCancelTitle; }

void ZTRBookMarkViewController_iPad::editBookmark() {
    if (!editBtnItem_) return;
    if (!selecting()) {
        editBtnItem_->setTitle(kCancelTitle);
    } else {
        // Reloading clears the visible marks, because cellForItemAtIndexPath hides the mark on
        // each card it prepares. The sets are emptied as well, or a later delete would still
        // remove the cards that were marked.
        grid_->reloadData();
        editBtnItem_->setTitle(kSelectTitle);
        if (trashButton_) trashButton_->setImage(platform::UIImage::imageNamed(kTrashOffImage));
        indexSet_.clear();
        slugSet_.clear();
    }
    checkEmptiness();
}

void ZTRBookMarkViewController_iPad::deleteBookmark() {
    // The marked cards go together, with one write of the index; a card
    // whose stored copy cannot be removed stays.
    std::vector<std::size_t> positions;
    // A negative position would turn into a huge number when converted to std::size_t, so it is
    // left out.
    for (long position : indexSet_)
        if (position >= 0) positions.push_back(static_cast<std::size_t>(position));
    // All positions go in one call because they refer to the list as it was when marked. Removing
    // 2 and 5 one by one would move the second bookmark to 4 after the first removal. With nothing
    // marked the list is left alone, and the steps below just end the selection.
    if (!positions.empty()) ZTRUser::removeBookmarks(bookmarkItems_, positions);
    for (std::size_t i = 0; i < slugSet_.size(); ++i)
        platform::MarketingAnalyticsKit::shared()->trackAction(ZTRAnalyticsTrackingNames::trackBookmarkRemove, Value());
    // The label and the grid are refreshed after the removal, as both go by the new count.
    checkEmptiness();
    grid_->reloadData();
    if (editBtnItem_) editBtnItem_->setTitle(kSelectTitle);
    if (trashButton_) trashButton_->setImage(platform::UIImage::imageNamed(kTrashOffImage));
    indexSet_.clear();
    slugSet_.clear();
}

void ZTRBookMarkViewController_iPad::checkEmptiness() {
    if (auto empty = emptyListLabel()) empty->setHidden(bookmarkItems_.count() > 0);
}

void ZTRBookMarkViewController_iPad::closePessed() { dismissViewControllerAnimated(true); }

long ZTRBookMarkViewController_iPad::numberOfItemsInSection(platform::UICollectionView&, long) {
    return static_cast<long>(bookmarkItems_.count());
}

std::shared_ptr<platform::UICollectionViewCell> ZTRBookMarkViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const IndexPath& indexPath) {
    // An orientation that is not landscape counts as portrait, including an unknown one, in line
    // with sizeForItemAtIndexPath.
    bool portrait = !isLandscapeOrientation();
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(portrait ? kPortraitCell : kLandscapeCell, indexPath);
    Value summary = bookmarkItems_[static_cast<std::size_t>(indexPath.row)];
    // An entry of another type is treated as an empty dictionary, so the card is still filled,
    // with empty texts, and the number of cards stays equal to the count reported.
    if (!summary.isDictionary()) summary = Value::dictionary();
    if (auto picture = cell->viewWithTagAs<platform::UIImageView>(kPictureTag))
        picture->setImageWithURL(bookmarkCardText(summary["image"]), platform::UIImage::imageNamed(kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleLabelTag))
        label->setAttributedText(ZTRBookmarkScreens::styledTitle(summary, true));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSubTitleLabelTag))
        label->setAttributedText(ZTRBookmarkScreens::styledSubTitle(summary, true));
    if (auto text = cell->viewWithTagAs<platform::UITextView>(kDescriptionTag)) {
        std::string description = bookmarkCardText(summary["description"]);
        // The description wins when it has text; when it is missing, empty or not a string, the
        // dek is shown in its place.
        text->setText(description.empty() ? bookmarkCardText(summary["dek"]) : description);
        if (portrait) {
            // A text view normally keeps 5 points of padding beside its lines and an inset of 8
            // above and below. At zero the text starts at x 15, level with the labels. Portrait
            // cards are recycled only among themselves, so this does not carry over to landscape
            // ones.
            text->setLineFragmentPadding(0);
            text->setTextContainerInset({0, 0, 0, 0});
        }
    }
    // A recycled card may still show the mark of the bookmark it held before.
    if (auto mark = cell->viewWithTag(kSelectionMarkTag)) mark->setHidden(true);
    return cell;
}

void ZTRBookMarkViewController_iPad::didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                                              const IndexPath& indexPath) {
    // Both the lookup here and a later delete use the row as a position in bookmarkItems_, so a
    // row outside the list is ignored.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= bookmarkItems_.count()) return;
    Value summary = bookmarkItems_[static_cast<std::size_t>(indexPath.row)];
    if (!selecting()) {
        ZTRBookmarkScreens::openBookmark(shared(), summary, true);
        return;
    }
    // The grid returns no cell for a card that is not on screen; the position is recorded below
    // even then.
    if (auto cell = collectionView.cellForItemAtIndexPath(indexPath))
        if (auto mark = cell->viewWithTag(kSelectionMarkTag)) mark->setHidden(false);
    if (trashButton_) trashButton_->setImage(platform::UIImage::imageNamed(kTrashOnImage));
    // Taps only add to the sets. Marks are dropped all together, by cancelling, by deleting or
    // when the screen appears again.
    indexSet_.insert(indexPath.row);
    slugSet_.insert(ZTRBookmarkScreens::text(summary, "slug"));
}

// The widths are chosen to fill a row: on a view 768 points wide two portrait cards take 767.5,
// and on one 1024 wide three landscape cards take 1023.
std::optional<platform::CGSize> ZTRBookMarkViewController_iPad::sizeForItemAtIndexPath(platform::UICollectionView&,
                                                                                       platform::UICollectionViewLayout&,
                                                                                       const IndexPath&) {
    if (isLandscapeOrientation()) return platform::CGSize{341, 423};
    return platform::CGSize{383.75, 480};
}

std::optional<platform::UIEdgeInsets> ZTRBookMarkViewController_iPad::insetForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    // There is no room for side insets: two portrait cards leave just 0.5 of 768 points, and a
    // wider margin would push the second card to the next row.
    return platform::UIEdgeInsets{0, 0, 0, 0};
}

std::optional<double> ZTRBookMarkViewController_iPad::minimumInteritemSpacingForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    // For the same reason the cards in a row touch: a required gap above 0.5 would break both the
    // two-card and the three-card rows.
    return 0;
}

std::optional<double> ZTRBookMarkViewController_iPad::minimumLineSpacingForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    // Rows have room to spare because the grid scrolls vertically, so a hairline can separate
    // them.
    return 0.5;
}
