/*
 * Shows the bookmark list in a table whose rows are sized from measured text, and removes
 * bookmarks from that same list. loadView makes the table and the label; viewDidLoad relies on
 * them when it fetches the list, sets up the buttons and connects the delegates. Row heights and
 * cell frames both come from rowAt, which measures a summary once and keeps the result under its
 * identity, so the two agree. A deletion goes to the shared user first, and only its success takes
 * the entry out of the cache and the row out of the table.
 */
#include "bookmarks/ZTRBookmarkViewController.h"

#include "bookmarks/ZTRBookmarkScreens.h"
#include "common/utilities/ZTRFontUtility.h"
#include "main/ZTRUser.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::CGRectMake;
using platform::IndexPath;
using platform::Value;

namespace {

// Derived from the screen, so it is known before a cell has been laid out. A screen 375 wide gives
// 375 - 50 = 325, which leaves 25 on either side of labels that start at x = 25.
double bookmarkRowTextWidth() {
    return platform::UIScreen::mainScreen()->bounds().size.width - ZTRBookmarkViewController::kTextInset;
}

// The height of styled text at the row's text width, unlimited in height.
double bookmarkRowTextHeight(const std::shared_ptr<platform::AttributedString>& text) {
    // Null or empty text takes no room and is not measured.
    if (!text || text->length() == 0) return 0;
    // The line-fragment option makes the text wrap at the given width; without it the text would
    // be measured as a single line.
    int options = platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading;
    return text->boundingRectWithSize({bookmarkRowTextWidth(), platform::CGFLOAT_MAX_SINGLE}, options).size.height;
}

// These frames only hold the labels' place until cellForRowAtIndexPath sets the measured ones; the
// tags are how it finds the labels again.
std::shared_ptr<platform::UITableViewCell> bookmarkRowCellMake() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                            ZTRBookmarkViewController::kCellIdentifier);
    double width = bookmarkRowTextWidth();
    for (long tag : {ZTRBookmarkViewController::kTitleLabelTag, ZTRBookmarkViewController::kSubTitleLabelTag}) {
        auto label = std::make_shared<platform::UILabel>(CGRectMake(25, 0, width, 21));
        label->setTag(tag);
        cell->contentView()->addSubview(label);
    }
    return cell;
}

}  // namespace

void ZTRBookmarkViewController::loadView() {
    UIViewController::loadView();
    auto root = view();
    root->setBackgroundColor(platform::UIColor::whiteColor());
    table_ = std::make_shared<platform::UITableView>(root->bounds());
    table_->registerCellFactory(kCellIdentifier, bookmarkRowCellMake);
    root->addSubview(table_);
    bookmarkTableView_ = table_;
    auto bounds = root->bounds();
    // Centred vertically: in a view 800 high the label starts at 800 / 2 - 40 = 360 and ends at
    // 440.
    auto empty = std::make_shared<platform::UILabel>(CGRectMake(25, bounds.size.height / 2 - 40, bounds.size.width - 50, 80));
    empty->setText(ZTRBookmarkScreens::kEmptyListText);
    // Zero means no limit on lines, so the sentence can wrap.
    empty->setNumberOfLines(0);
    empty->setTextAlignment(platform::NSTextAlignment::Center);
    root->addSubview(empty);
    emptyListLabel_ = empty;
}

void ZTRBookmarkViewController::viewDidLoad() {
    ZTRBaseViewController::viewDidLoad();
    platform::Reachability::sharedMonitor()->startMonitoring();
    // Fetched when the view loads; later appearances recount and reload this same value and do not
    // ask the user again.
    bookmarkItems_ = ZTRBookmarkScreens::sharedList();

    // The button handlers hold the controller weakly. It owns the buttons, so a strong capture
    // would make a cycle that keeps it alive after it is closed.
    std::weak_ptr<ZTRBookmarkViewController> weak = shared<ZTRBookmarkViewController>();
    auto space = platform::UIBarButtonItem::withSystemItem(platform::UIBarButtonSystemItem::FixedSpace);
    space->setWidth(8);
    editItem_ = platform::UIBarButtonItem::withTitle(
        "Edit", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->toggleEdit();
        },
        "toggleEdit");
    editItem_->setTintColor(platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1));
    // Right-hand items are laid out from the edge inwards, so the 8-point space sits between the
    // screen edge and the edit button.
    navigationItem()->setRightBarButtonItems({space, editItem_});
    navigationItem()->setLeftBarButtonItem(platform::UIBarButtonItem::withTitle(
        "Close", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->closePressed();
        },
        "closePressed:"));
    navigationItem()->setTitle(ZTRBookmarkScreens::kTitle);

    if (auto empty = emptyListLabel()) empty->setTextColor(ZTRBookmarkScreens::emptyListColor());
    table_->setContentInset({12, 0, 0, 0});
    auto self = shared<ZTRBookmarkViewController>();
    // Connected after bookmarkItems_ is filled, so the table's first questions are answered from
    // the real list.
    table_->setDataSource(self);
    table_->setDelegate(self);
}

void ZTRBookmarkViewController::viewWillAppear(bool animated) {
    ZTRBaseViewController::viewWillAppear(animated);
    // Stands before the early return below, so the label is right on the first appearance too.
    checkEmptiness();
    // The first appearance is the screen being added to its navigation controller.
    bool adding = isMovingToParentViewController() || !appeared_;
    appeared_ = true;
    // The first appearance is neither tracked nor reloaded here; a later one, such as coming back
    // from an opened article, does both.
    if (adding) return;
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::bookmarks,
                                                          NSDictionary_ZTRAdobeAnalyticsContext::bookmarksScreenContext());
    table_->reloadData();
}

unsigned ZTRBookmarkViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRBookmarkViewController::closePressed() { dismissViewControllerAnimated(true); }

void ZTRBookmarkViewController::toggleEdit() {
    editing_ = !editing_;
    table_->setEditing(editing_, true);
    // Rows may have been deleted while editing, so the list is counted again at each switch.
    checkEmptiness();
    if (editItem_) editItem_->setTitle(editing_ ? "Done" : "Edit");
}

void ZTRBookmarkViewController::checkEmptiness() {
    if (auto empty = emptyListLabel()) empty->setHidden(bookmarkItems_.count() > 0);
}

Value ZTRBookmarkViewController::summaryAt(long row) const {
    // With three bookmarks, rows 0 to 2 are read, while -1 and 3 give an empty Value, which
    // callers recognise because it is no dictionary.
    if (row < 0 || static_cast<std::size_t>(row) >= bookmarkItems_.count()) return {};
    return bookmarkItems_[static_cast<std::size_t>(row)];
}

const ZTRBookmarkViewController::Row& ZTRBookmarkViewController::rowAt(long row) {
    // Rows without a usable summary share this one Row of zero heights, so a reference can be
    // returned without adding a cache entry.
    static const Row kNoRow;
    Value summary = summaryAt(row);
    if (!summary.isDictionary()) return kNoRow;
    // Looks up and inserts in one step; made is true only for a summary not yet in the cache, and
    // only then is text measured. The key is the identity and not the row number, so entries
    // survive shifts: once row 0 is deleted, the summary from row 1 is found under its old key at
    // row 0.
    auto [found, made] = rows_.try_emplace(summary.identity());
    Row& shown = found->second;
    if (made) {
        shown.summary = summary;
        shown.titleHeight = bookmarkRowTextHeight(ZTRBookmarkScreens::styledTitle(summary, false));
        shown.subTitleHeight = subTitleHeight(summary);
    }
    // Adding other rows to the map does not move this element, so the reference holds until its
    // own entry is erased.
    return shown;
}

double ZTRBookmarkViewController::subTitleHeight(const Value& summary) {
    Value date = summary["publishedDate"];
    Value topic = summary["topic"];
    // Only a sub-title built from strings or absent values can be described by a text key; a
    // styled one, or values of another kind, is measured for its own summary.
    bool plain = !summary["subTitle"].objectAs<platform::AttributedString>() && (date.isNone() || date.isString()) &&
                 (topic.isNone() || topic.isString());
    if (!plain) return bookmarkRowTextHeight(ZTRBookmarkScreens::styledSubTitle(summary, false));
    std::string dateText = date.isString() ? date.string() : std::string();
    // The date's length comes first so that the two parts cannot run together: "May 1" with "2
    // News" gives "5:May 12 News", while "May 12" with " News" gives "6:May 12 News".
    std::string key = std::to_string(dateText.size()) + ":" + dateText + (topic.isString() ? topic.string() : "");
    auto [found, made] = subTitleHeights_.try_emplace(std::move(key));
    if (made) found->second = bookmarkRowTextHeight(ZTRBookmarkScreens::styledSubTitle(summary, false));
    return found->second;
}

long ZTRBookmarkViewController::numberOfRowsInSection(platform::UITableView&, long) {
    return static_cast<long>(bookmarkItems_.count());
}

std::shared_ptr<platform::UITableViewCell> ZTRBookmarkViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A cell made here has no tagged labels, which is why both lookups below test for null.
    if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kCellIdentifier);
    const Row& shown = rowAt(indexPath.row);
    Value summary = summaryAt(indexPath.row);
    auto title = ZTRBookmarkScreens::styledTitle(summary, false);
    auto subTitle = ZTRBookmarkScreens::styledSubTitle(summary, false);
    double titleHeight = shown.titleHeight;
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleLabelTag)) {
        label->setAttributedText(title);
        label->setNumberOfLines(static_cast<long>(ZTRFontUtility::bookmarkLines(title)));
        label->setFrame(CGRectMake(25, 10, bookmarkRowTextWidth(), titleHeight));
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSubTitleLabelTag)) {
        // A reused cell still carries the text of its previous row, so an empty sub-title has to
        // clear it explicitly.
        if (subTitle && subTitle->length() > 0) label->setAttributedText(subTitle);
        else label->setText("");
        label->setFrame(CGRectMake(25, 20 + titleHeight, bookmarkRowTextWidth(), shown.subTitleHeight));
    }
    return cell;
}

std::optional<double> ZTRBookmarkViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                         const IndexPath& indexPath) {
    const Row& shown = rowAt(indexPath.row);
    // Must match the frames set in cellForRowAtIndexPath. With heights 40 and 15 the title runs
    // from 10 to 50 and the sub-title from 60 to 75; the row is 40 + 30 + 15 = 85, which leaves 10
    // below.
    return shown.titleHeight + kRowPadding + shown.subTitleHeight;
}

void ZTRBookmarkViewController::didSelectRowAtIndexPath(platform::UITableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A row out of range arrives as an empty Value, for which openBookmark opens nothing.
    ZTRBookmarkScreens::openBookmark(shared(), summaryAt(indexPath.row), false);
}

void ZTRBookmarkViewController::commitEditingStyle(platform::UITableView&, platform::UITableViewCellEditingStyle style,
                                                   const IndexPath& indexPath) {
    if (style != platform::UITableViewCellEditingStyle::Delete) return;
    // Taken before the removal, after which this row number means the next bookmark; the identity,
    // type and slug are still needed below.
    Value summary = summaryAt(indexPath.row);
    if (!summary.isDictionary()) return;
    // The bookmark goes before anything is asked of the network: a reader who
    // quits while the item's request hangs has removed it all the same.
    if (ZTRUser::removeBookmarks(bookmarkItems_, {static_cast<std::size_t>(indexPath.row)})[0]) {
        // The local summary still holds the object, so its identity stays valid while the cache
        // lets go of its own reference.
        rows_.erase(summary.identity());
        table_->deleteRowsAtIndexPaths({indexPath}, platform::UITableViewRowAnimation::Fade);
    }
    // The item's analytics context follows when its request answers.
    getAssetWithContentType(summary["contentType"], summary["slug"],
                            [](const Value&, const Value& trackingContext, const platform::ErrorPtr&) {
                                // Uses nothing of the controller, so it can run after the screen
                                // has been closed.
                                platform::MarketingAnalyticsKit::shared()->trackAction(
                                    ZTRAnalyticsTrackingNames::trackBookmarkRemove, trackingContext);
                            });
}
