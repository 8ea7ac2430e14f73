/*
 * Shows the streams in a table and turns a tap into stored results. loadView makes the table,
 * viewDidLoad attaches this controller as its data source and delegate and scrolls to index_, and
 * the row methods read livestreams_ afresh on each call. A tap fills the output fields first and
 * performs the return segue last, so inputs belong before the view loads and outputs are ready
 * once the segue starts.
 */
#include "live/ZTRStreamMenuViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"

using platform::IndexPath;
using platform::Value;

namespace {

// Returns null for a type it does not know, so the caller must choose a fallback before it builds
// a cell.
const char* streamMenuCellIdentifier(const Value& type) {
    if (type == Value("dvr")) return "DVRCell";
    if (type == Value("live")) return "LiveCell";
    if (type == Value("comingup")) return "ComingupCell";
    return nullptr;
}

}  // namespace

void ZTRStreamMenuViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(bounds);
    root->addSubview(table_);
    menuTableView_ = table_;
    setView(root);
}

void ZTRStreamMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto self = shared<ZTRStreamMenuViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    long count = livestreams_.isArray() ? static_cast<long>(livestreams_.count()) : 0;
    // With 5 streams an index_ of 0 to 4 scrolls; -1 or 5 would name a row the table lacks, so no
    // scroll is asked for.
    if (count > 0 && index_ >= 0 && index_ < count)
        table_->scrollToRowAtIndexPath(IndexPath::indexPathForRow(index_, 0), platform::UITableViewScrollPosition::Top,
                                       true);
}

void ZTRStreamMenuViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (!table_) return;
    table_->setSeparatorInset({0, 0, 0, 0});
    table_->setLayoutMargins({0, 0, 0, 0});
}

unsigned ZTRStreamMenuViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskLandscape;
}

// Leaves without the segue and without touching the output fields.
void ZTRStreamMenuViewController::closePressed() { dismissViewControllerAnimated(true); }

long ZTRStreamMenuViewController::numberOfRowsInSection(platform::UITableView&, long) {
    return livestreams_.isArray() ? static_cast<long>(livestreams_.count()) : 0;
}

std::shared_ptr<platform::UITableViewCell> ZTRStreamMenuViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    Value stream = livestreams_[static_cast<std::size_t>(indexPath.row)];
    const char* identifier = streamMenuCellIdentifier(stream["type"]);
    if (!identifier) {
        ZTR_LOG(TRACE, "No such item - %@", stream["type"]);
        // Every row needs a cell: an unknown kind shows as a recorded segment.
        identifier = "DVRCell";
    }
    // A recycled cell already has its label, so one is added only to a new cell. Text and colour
    // are set on both, or an old headline or highlight would show again.
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        auto label = std::make_shared<platform::UILabel>(platform::CGRectMake(15, 12, 400, 30));
        label->setTag(kHeadlineLabelTag);
        cell->contentView()->addSubview(label);
    }
    if (auto label = cell->contentView()->viewWithTagAs<platform::UILabel>(kHeadlineLabelTag))
        label->setText(stream["headlineshort"].stringValue());
    // The highlight goes by sequence while the first scroll goes by index_, so both inputs should
    // name the same stream. A stream without a string sequence is not highlighted, even when
    // sequence_ is empty.
    bool current = stream["sequence"].isString() && stream["sequence"].string() == sequence_;
    cell->setBackgroundColor(current ? platform::UIColor::colorWithRed(44 / 255.0, 44 / 255.0, 44 / 255.0, 1)
                                     : platform::UIColor::blackColor());
    return cell;
}

void ZTRStreamMenuViewController::willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell,
                                                  const IndexPath&) {
    cell.setSeparatorInset({0, 0, 0, 0});
    cell.setLayoutMargins({0, 0, 0, 0});
}

void ZTRStreamMenuViewController::didSelectRowAtIndexPath(platform::UITableView&, const IndexPath& indexPath) {
    long row = indexPath.row;
    Value stream = livestreams_[static_cast<std::size_t>(row)];
    vidSeg_ = stream;
    nextVidIndex_ = row;
    // Picking the current row still records the segment and returns, but leaves url_, isDVR_ and
    // the ad count as they were.
    if (row != index_) {
        long count = static_cast<long>(livestreams_.count());
        url_ = stream["url"];
        // Goes by position, not by type: with 6 streams row 3 is live (3 + 3 = 6) and the other
        // rows count as recorded.
        if (count == row + 3) {
            // The live stream sits third from the end, before what comes up.
            isDVR_ = false;
        } else {
            isDVR_ = true;
            // From 0, three recorded picks raise the count to 3; the fourth sets it back to 0 and
            // disables the menu button.
            if (adPlayedCount_ < 3) {
                ++adPlayedCount_;
            } else {
                adPlayedCount_ = 0;
                if (menuButton_) menuButton_->setEnabled(false);
            }
        }
    }
    performSegueWithIdentifier(kReturnSegue);
}
