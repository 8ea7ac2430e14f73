/*
 * Shows one list of segments at a time, latest or trending, and marks the one playing now. A list
 * arrives either as the answer to a load or in a feed notification; both ways end in one check
 * that drops lists of the type not shown and lists equal to the current one. A now-playing
 * notification starts a search by sequence on a background queue, and the row found is marked back
 * on the main queue. The shown type, the list, its generation counter and the marked row are the
 * shared state, and the cells are drawn from them.
 */
#include "live/ZTRNViewController.h"

#include <cmath>

#include "live/DVRCollectionViewCell.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URL.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

using platform::IndexPath;
using platform::Notification;
using platform::Value;

namespace {

constexpr double kStripButtonBarHeight = 50;
constexpr double kStripPhoneHeight = 200;
constexpr double kStripPadHeight = 300;

// The button is 30 high at y 10, which leaves 10 above and below it in the 50 high bar.
std::shared_ptr<platform::UIButton> stripButton(const char* title, double x, double width) {
    auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(x, 10, width, 30));
    button->setTitle(title, platform::UIControlStateNormal);
    return button;
}

// Rows are later read by key, so one entry that is not a dictionary rejects the whole list. An
// empty array passes and empties the strip.
bool stripSegmentList(const Value& list) {
    if (!list.isArray()) return false;
    for (std::size_t i = 0; i < list.count(); ++i)
        if (!list[i].isDictionary()) return false;
    return true;
}

}  // namespace

ZTRNViewController::ZTRNViewController()
    : colorSelected_(platform::UIColor::colorWithRed(0.69, 0.13, 0.14, 1.0)),
      colorNormal_(platform::UIColor::colorWithRed(0.19, 0.45, 0.76, 1.0)),
      dispatchQueue_(platform::DispatchQueue::serial(kQueueLabel)) {}

bool ZTRNViewController::onPhone() { return platform::UIDevice::currentDevice()->isPhone(); }

// The copy keeps the caller's later changes out of the rows. Anything but an array clears the
// list, and the counter moves in both cases, so a search still under way cannot mark a row in the
// new list. This does not reload the collection view; the caller does that.
void ZTRNViewController::setSegmentList(const Value& list) {
    segmentList_ = list.isArray() ? list.mutableCopy() : Value();
    ++listGeneration_;
}

void ZTRNViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    double stripHeight = onPhone() ? kStripPhoneHeight : kStripPadHeight;
    // The root is the button bar plus the strip: 50 + 200 = 250 high on the phone, 50 + 300 = 350
    // otherwise.
    auto root = std::make_shared<platform::UIView>(
        platform::CGRectMake(0, 0, bounds.size.width, kStripButtonBarHeight + stripHeight));
    // The controller owns the view, the view its buttons and the buttons these actions. A strong
    // pointer here would close that ring and keep the controller alive.
    std::weak_ptr<ZTRNViewController> weak = shared<ZTRNViewController>();
    auto action = [weak](void (ZTRNViewController::*handler)()) {
        return [weak, handler](platform::UIControl&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        };
    };
    auto latest = stripButton("LATEST", 10, 90);
    latest->addTarget(action(&ZTRNViewController::latestButtonPressed), platform::UIControlEventTouchUpInside,
                      "latestButtonPressed:");
    auto trending = stripButton("TRENDING", 110, 100);
    trending->addTarget(action(&ZTRNViewController::trendingButtonPressed), platform::UIControlEventTouchUpInside,
                        "trendingButtonPressed:");
    auto rejoin = stripButton("REJOIN LIVE", 220, 120);
    rejoin->addTarget(action(&ZTRNViewController::rejoinLiveButtonPressed), platform::UIControlEventTouchUpInside,
                      "rejoinLiveButtonPressed:");
    // The members hold the buttons weakly, so it is the root view that keeps them alive once these
    // locals are gone. For the same reason the accessors can return null and callers test them.
    for (const auto& button : {latest, trending, rejoin}) root->addSubview(button);
    latestButton_ = latest;
    trendingButton_ = trending;
    rejoinLiveButton_ = rejoin;
    // Only the pad embeds the strip: on any other idiom a live screen may have
    // presented it, and a presented strip can always be closed.
    if (!platform::UIDevice::currentDevice()->isPad()) {
        auto close = stripButton("CLOSE", bounds.size.width - 80, 70);
        close->addTarget(action(&ZTRNViewController::closeButtonPressed), platform::UIControlEventTouchUpInside,
                         "closeButtonPressed:");
        root->addSubview(close);
        closeButton_ = close;
    }

    auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
    layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
    layout->minimumInteritemSpacing = 10;
    layout->minimumLineSpacing = 10;
    auto strip = std::make_shared<platform::UICollectionView>(
        platform::CGRectMake(0, kStripButtonBarHeight, bounds.size.width, stripHeight), layout);
    strip->registerClass<DVRCollectionViewCell>(cellIdentifier_);
    root->addSubview(strip);
    dvrCollectionView_ = strip;
    setView(root);
}

void ZTRNViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto strip = dvrCollectionView();
    auto self = shared<ZTRNViewController>();
    // The data source and delegate must be in place before the reload at the end, which asks them
    // for rows and sizes.
    strip->setDataSource(self);
    strip->setDelegate(self);
    // Hidden until a now-playing segment of a type other than "live" arrives.
    if (auto rejoin = rejoinLiveButton()) rejoin->setHidden(true);
    // Uses the type already set, so a host can choose the list with setStreamType before the view
    // loads.
    switchToList(streamType_);
    // Draws a list that was set before the view existed, without waiting for the load to answer.
    strip->reloadData();
}

void ZTRNViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // The headless platform has no size classes: the pad's full screen is regular by regular.
    if (!onPhone()) isRegularSize_ = true;
    addObservers();
}

void ZTRNViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    observers_.clear();
}

void ZTRNViewController::addObservers() {
    // Starts from an empty set, so that two appearances in a row do not leave two observers for
    // one notification.
    observers_.clear();
    std::weak_ptr<ZTRNViewController> weak = shared<ZTRNViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::pair<const char*, void (ZTRNViewController::*)(const Notification&)> observed[] = {
        {kPlayingLiveNowNotification, &ZTRNViewController::rejoinLiveSegment},
        {kLatestFeedUpdatedNotification, &ZTRNViewController::latestFeedUpdated},
        {kTrendingFeedUpdatedNotification, &ZTRNViewController::trendingFeedUpdated},
        {kSegmentUpdatedNotification, &ZTRNViewController::segmentUpdated},
    };
    // The handler is copied into the capture by name because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [name, handler] : observed)
        observers_.push_back(center.addObserver(name, Value(), [weak, handler = handler](const Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        }));
}

void ZTRNViewController::switchToList(ZTRNStreamType type) {
    // The type is stored before the load starts, because listReceived compares each answer with
    // it.
    streamType_ = type;
    loadData(type);
    if (auto latest = latestButton()) latest->setSelected(type == kZTRNStreamTypeLatest);
    if (auto trending = trendingButton()) trending->setSelected(type != kZTRNStreamTypeLatest);
}

void ZTRNViewController::loadData(ZTRNStreamType type) {
    std::string kind = type == kZTRNStreamTypeLatest ? "latestStream" : "trendingStream";
    ZTRNStreamType listType = type == kZTRNStreamTypeLatest ? kZTRNStreamTypeLatest : kZTRNStreamTypeTrending;
    // The block keeps the strip until the answer comes.
    auto self = shared<ZTRNViewController>();
    // The type asked for travels with the request, so the answer can be matched against whatever
    // list is shown by then.
    ZTRLivestreamManager::loadModel(kind, [self, listType](const Value& result, const platform::ErrorPtr& error) {
        // A failed load or a malformed list leaves the rows on screen as they are.
        if (error || !stripSegmentList(result)) return;
        self->listReceived(result, listType);
    });
}

void ZTRNViewController::listReceived(const Value& list, ZTRNStreamType type) {
    // Drops late answers. If LATEST is tapped and then TRENDING, the answer for type 2 arrives
    // while type 3 is shown and must not replace it.
    if (type != streamType_) return;
    // The same list again (a refresh, a second load) leaves the rows on screen as they are.
    if (list == segmentList_) return;
    // The list is replaced before the reload, since the reload reads the row count and the cells
    // from it.
    setSegmentList(list);
    if (auto strip = dvrCollectionView()) strip->reloadData();
}

void ZTRNViewController::latestFeedUpdated(const Notification& notification) {
    Value list = notification.userInfo[userInfoKeyLatestSegmentList_];
    if (stripSegmentList(list)) listReceived(list, kZTRNStreamTypeLatest);
}

void ZTRNViewController::trendingFeedUpdated(const Notification& notification) {
    Value list = notification.userInfo[userInfoKeyTrendingSegmentList_];
    if (stripSegmentList(list)) listReceived(list, kZTRNStreamTypeTrending);
}

void ZTRNViewController::rejoinLiveSegment(const Notification& notification) {
    // The switch comes first because segmentUpdated ignores a segment whose type is not the one
    // shown.
    switchToList(kZTRNStreamTypeLatest);
    segmentUpdated(notification);
}

// Marks the segment named in the notification if it belongs to the list on screen. Without a
// segment dictionary and a numeric type nothing changes, not even the rejoin button.
void ZTRNViewController::segmentUpdated(const Notification& notification) {
    Value segment = notification.userInfo[userInfoKeyNowPlayingSegment_];
    if (!segment.isDictionary()) return;
    Value typeValue = notification.userInfo[userInfoKeyNowPlayingSegmentType_];
    if (!typeValue.isNumber()) return;
    ZTRNStreamType type = static_cast<ZTRNStreamType>(typeValue.integerValue());
    // The live item is an item of the latest list.
    if (type == kZTRNStreamTypeLive) type = kZTRNStreamTypeLatest;
    if (type != streamType_ || !segmentList_.isArray()) return;
    // A segment without a string type leaves the button as it was.
    if (Value kind = segment["type"]; kind.isString())
        if (auto rejoin = rejoinLiveButton()) rejoin->setHidden(kind.string() == "live");
    std::weak_ptr<ZTRNViewController> weak = shared<ZTRNViewController>();
    // Remembers which list the search runs on. If the counter is 4 now and a new list makes it 5,
    // the result is dropped, as its row counts from the old list.
    unsigned long generation = listGeneration_;
    searchIndexOf(segment, segmentList_, type, [weak, generation](long row, ZTRNStreamType found) {
        auto self = weak.lock();
        // A result about a list that has since been replaced is dropped.
        if (!self || generation != self->listGeneration_) return;
        if (row >= static_cast<long>(self->segmentList_.count())) return;
        self->markRow(row, found);
    });
}

// Calls the completion at most once, for the first row with an equal sequence. When there is no
// match, or the sought sequence is not a string, it is not called at all, and the earlier mark
// stays.
void ZTRNViewController::searchIndexOf(const Value& segment, const Value& list, ZTRNStreamType type,
                                       SearchCompletion completion) {
    // Both values are copied before the work is queued, so the background queue does not read data
    // the main thread may replace.
    Value sought = segment.mutableCopy();
    Value rows = list.isArray() ? list.mutableCopy() : Value::array();
    dispatchQueue_->async([sought, rows, type, completion = std::move(completion)] {
        Value sequence = sought["sequence"];
        if (!sequence.isString()) return;
        for (std::size_t i = 0; i < rows.count(); ++i) {
            Value candidate = rows[i]["sequence"];
            if (candidate.isString() && candidate.string() == sequence.string()) {
                long row = static_cast<long>(i);
                // The completion changes views, so it has to run on the main queue.
                platform::DispatchQueue::main()->async([completion, row, type] {
                    if (completion) completion(row, type);
                });
                return;
            }
        }
    });
}

// Moves the mark to the row and redraws just the cells that change. With the mark on row 2 and a
// new row 5, rows 2 and 5 are reloaded; if the row is 2 again, it is listed once.
void ZTRNViewController::markRow(long row, ZTRNStreamType type) {
    if (type != streamType_) return;
    std::vector<IndexPath> rows;
    long count = segmentList_.isArray() ? static_cast<long>(segmentList_.count()) : 0;
    // An old mark in the other list, or beyond the end of this one, has no cell on screen to
    // redraw.
    if (selectedIndex_ && selectedIndex_->second == type && selectedIndex_->first < count) {
        rows.push_back(IndexPath::indexPathForItem(selectedIndex_->first, 0));
        if (row != selectedIndex_->first) rows.push_back(IndexPath::indexPathForItem(row, 0));
    } else {
        rows.push_back(IndexPath::indexPathForItem(row, 0));
    }
    // Stored before the reload, because cellForItemAtIndexPath reads it to decide which cell says
    // that it is playing.
    selectedIndex_ = std::make_pair(row, type);
    if (auto strip = dvrCollectionView()) {
        strip->reloadItemsAtIndexPaths(rows);
        strip->scrollToItemAtIndexPath(IndexPath::indexPathForItem(row, 0),
                                       platform::UICollectionViewScrollPositionCenteredHorizontally, true);
    }
}

void ZTRNViewController::latestButtonPressed() { switchToList(kZTRNStreamTypeLatest); }

void ZTRNViewController::trendingButtonPressed() { switchToList(kZTRNStreamTypeTrending); }

// The strip returns to the latest list even when there is no host or the host does not answer the
// call.
void ZTRNViewController::rejoinLiveButtonPressed() {
    switchToList(kZTRNStreamTypeLatest);
    if (auto host = delegate(); host && host->respondsToRejoinLiveStream()) host->rejoinLiveStream();
}

void ZTRNViewController::closeButtonPressed() { dismissViewControllerAnimated(true); }

long ZTRNViewController::numberOfItemsInSection(platform::UICollectionView&, long) {
    return segmentList_.isArray() ? static_cast<long>(segmentList_.count()) : 0;
}

// Cells are reused, so texts, video address, colour and enabled state are set for every row, with
// empty or null values where the segment lacks a field. Otherwise a cell could show what an
// earlier row left in it.
std::shared_ptr<platform::UICollectionViewCell> ZTRNViewController::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DVRCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(cellIdentifier_, indexPath));
    if (!cell) return std::make_shared<DVRCollectionViewCell>();
    long i = indexPath.item();
    Value s = segmentList_[static_cast<std::size_t>(i)];
    std::string airTime = s["airTime"].isString() ? s["airTime"].string() : std::string();
    airTime = isRegularSize_ ? platform::utf16::uppercase(airTime) : platform::utf16::lowercase(airTime);
    // The latest list shows the air time, the other a rank counted from one: item 0 reads "#1".
    std::string meta = streamType_ == kZTRNStreamTypeLatest ? airTime : platform::format("#%ld", i + 1);
    auto title = cell->titleLabel();
    if (title) title->setText(s["headlineshort"].isString() ? s["headlineshort"].string() : std::string());
    cell->setVideoUrl(s["url"].isString() ? s["url"] : Value());
    bool comingUp = s["type"] == Value("comingup");
    if (title) {
        title->setUserInteractionEnabled(!comingUp);
        title->setEnabled(!comingUp);
    }
    cell->setUserInteractionEnabled(!comingUp);
    if (auto label = cell->metaLabel()) {
        // Row and type must both match, so a mark on row 3 of the latest list does not appear on
        // row 3 of the trending one.
        bool marked = selectedIndex_ && selectedIndex_->first == i && selectedIndex_->second == streamType_;
        label->setText(marked ? kNowPlayingText : meta);
        label->setTextColor(marked ? colorSelected_ : colorNormal_);
        // Comes last, so that a coming-up segment reads this way even if its row is marked.
        if (comingUp) label->setText(kComingUpText);
    }
    if (Value path = s["promoImagePath"]; path.isString() && platform::URL::parse(path.string())) {
        if (auto thumb = cell->thumbImageView())
            thumb->setImageWithURL(path.string(), platform::UIImage::imageNamed(kPlaceholderImage));
    }
    return cell;
}

// Derives the cell size from the strip's height. A height of 200 is under 244 and gives 0.85 * 200
// = 170 high and 170 * 1.6 = 272 wide; a height of 300 gives a cell of full height, 266 wide.
// Without a strip the size is zero.
std::optional<platform::CGSize> ZTRNViewController::sizeForItemAtIndexPath(platform::UICollectionView&,
                                                                          platform::UICollectionViewLayout&,
                                                                          const IndexPath&) {
    auto strip = dvrCollectionView();
    double h = strip ? strip->frame().size.height : 0;
    if (std::fabs(h) < 244) return platform::CGSize{0.85 * h * 1.6, 0.85 * h};
    return platform::CGSize{h * 0.8866666666666667, h};
}

void ZTRNViewController::didSelectItemAtIndexPath(platform::UICollectionView&, const IndexPath& indexPath) {
    long row = indexPath.item();
    if (segmentList_.isArray() && row < static_cast<long>(segmentList_.count())) {
        Value segment = segmentList_[static_cast<std::size_t>(row)];
        // The host is told the type along with the segment, since the segment may come from either
        // list.
        if (auto host = delegate(); host && host->respondsToPlayListDidSelectSegment())
            host->playListDidSelectSegment(segment, streamType_);
        // Marks the row at once, without waiting for a now-playing notification.
        markRow(row, streamType_);
    }
    // On the phone a tap closes the strip, even if the row was out of range; elsewhere it stays
    // open.
    if (onPhone()) dismissViewControllerAnimated(true);
}
