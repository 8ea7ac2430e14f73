/*
 * Runs a table that has one row for each menu item and a radio row at the end. Picking an item
 * leads through selectContentItem to loadVideo, which presents the live screen that suits the
 * device. The radio buttons only give orders to the shared player; how they look follows the
 * player's state, through its notification and updateRadioStatus. Those buttons live inside a
 * table cell, so the members for them stay null until the table has asked for the radio row.
 */
#include "live/ZTRLiveMenuViewController.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "live/ZTRRadioPlayer.h"
#include "platform/foundation/Log.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shell/ZTRShellScreens.h"

using platform::IndexPath;

namespace {

std::shared_ptr<platform::UIColor> liveMenuGrey() {
    // The divisor is a floating-point number on purpose of the arithmetic: 49 / 255.0 is about
    // 0.19, while integer division would give 0 and so black.
    return platform::UIColor::colorWithRed(49 / 255.0, 49 / 255.0, 49 / 255.0, 1);
}

bool liveMenuOnPad() {
    return platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
}

// The tag is what cellForRowAtIndexPath later uses to find the button again in a reused cell.
std::shared_ptr<platform::UIButton> liveMenuRadioButton(const char* title, double x, long tag) {
    auto button = std::make_shared<platform::UIButton>(platform::CGRectMake(x, 10, 60, 30));
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTag(tag);
    return button;
}

}  // namespace

void ZTRLiveMenuViewController::registerInStoryboards() {
    // Phone and pad share this controller under one identifier; each request runs the factory and
    // gets a fresh instance.
    for (const char* storyboard : {ZTRShellScreens::kMainStoryboardPhone, ZTRShellScreens::kMainStoryboardPad})
        platform::UIStoryboard::registerController(storyboard, ZTRShellScreens::kLiveMenuIdentifier, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRLiveMenuViewController>());
        });
}

void ZTRLiveMenuViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(bounds);
    // The table stays in editing mode, and its item row is still picked.
    table_->setAllowsSelectionDuringEditing(true);
    root->addSubview(table_);
    // A second, weak reference to the same table; table_ is the one that owns it.
    liveMenuTableView_ = table_;
    setView(root);
}

void ZTRLiveMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Filled before the data source is attached, so the table's first count already includes the
    // item.
    menuItems_ = {kWatchItem};
    auto self = shared<ZTRLiveMenuViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    // Editing mode would normally bring edit controls and indentation; the editing style None and
    // the refused indent in the header keep the rows plain.
    table_->setEditing(true, true);
    platform::UIApplication::sharedApplication()->beginReceivingRemoteControlEvents();
    setupAudioNotification();
}

void ZTRLiveMenuViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // viewWillDisappear ends the event reception on each departure while viewDidLoad runs once, so
    // it has to be started again on each appearance.
    platform::UIApplication::sharedApplication()->beginReceivingRemoteControlEvents();
    firstResponder_ = canBecomeFirstResponder();
    // Brings the buttons in line with the player before the user can act on them.
    updateRadioStatus();
}

void ZTRLiveMenuViewController::viewWillDisappear(bool animated) {
    platform::UIApplication::sharedApplication()->endReceivingRemoteControlEvents();
    firstResponder_ = false;
    UIViewController::viewWillDisappear(animated);
}

void ZTRLiveMenuViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    // Applies the present orientation on each layout pass, so the table has the right size even
    // when no rotation has taken place.
    rotateToInterfaceOrientation(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRLiveMenuViewController::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                                 double) {
    rotateToInterfaceOrientation(orientation);
}

void ZTRLiveMenuViewController::rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) {
    using platform::UIInterfaceOrientation;
    // On the phone the table keeps the full-screen frame from loadView. The null check covers a
    // call that comes before the view is loaded.
    if (!liveMenuOnPad() || !table_) return;
    // Only the height differs: 909 upright and 653 on the side, both 420 wide. An orientation
    // outside these four leaves the frame as it was.
    if (orientation == UIInterfaceOrientation::Portrait || orientation == UIInterfaceOrientation::PortraitUpsideDown)
        table_->setFrame(platform::CGRectMake(0, 0, 420, 909));
    else if (orientation == UIInterfaceOrientation::LandscapeLeft ||
             orientation == UIInterfaceOrientation::LandscapeRight)
        table_->setFrame(platform::CGRectMake(0, 0, 420, 653));
}

// Does not touch the buttons; they change when the player announces its new state.
void ZTRLiveMenuViewController::radioOn() { ZTRRadioPlayer::sharedPlayer()->play(); }

void ZTRLiveMenuViewController::radioOff() { ZTRRadioPlayer::sharedPlayer()->stop(); }

void ZTRLiveMenuViewController::updateRadioStatus() {
    bool playing = ZTRRadioPlayer::sharedPlayer()->isPlaying();
    // The two buttons always get opposite states: while the radio plays, ON is selected and OFF is
    // not. Either may still be null if the radio row has not been made.
    if (onButton_) onButton_->setSelected(playing);
    if (offButton_) offButton_->setSelected(!playing);
}

void ZTRLiveMenuViewController::handleAudioPlaybackStateChange() { updateRadioStatus(); }

void ZTRLiveMenuViewController::setupAudioNotification() {
    // The screen keeps the observer token, so the callback holds the screen weakly and does not
    // prolong its life.
    std::weak_ptr<ZTRLiveMenuViewController> weak = shared<ZTRLiveMenuViewController>();
    radioObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        ZTRRadioPlayer::kStateDidChangeNotification, platform::Value(), [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->handleAudioPlaybackStateChange();
        });
}

long ZTRLiveMenuViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // The extra one is the radio row: with the single item "Watch ZTRN" the table has two rows.
    return static_cast<long>(menuItems_.size()) + 1;
}

std::shared_ptr<platform::UITableViewCell> ZTRLiveMenuViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    // Rows below the item count are items and the one after them is the radio row; with one item,
    // row 0 is the item and row 1 the radio.
    bool item = indexPath.row < static_cast<long>(menuItems_.size());
    // The two kinds hold different subviews, so they need separate reuse identifiers; otherwise a
    // reused cell could lack the tagged views looked up below.
    const char* identifier = item ? "Cell" : "RadioCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // Subviews and button actions are added only to a new cell. A reused one already has them, and
    // adding them again would stack views and repeat each action.
    if (!cell) {
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        auto content = cell->contentView();
        auto label = std::make_shared<platform::UILabel>(platform::CGRectMake(15, 10, 150, 30));
        label->setTag(item ? kItemLabelTag : kRadioLabelTag);
        content->addSubview(label);
        if (item) {
            auto image = std::make_shared<platform::UIImageView>(platform::CGRectMake(220, 10, 30, 30));
            image->setTag(kItemImageTag);
            content->addSubview(image);
        } else {
            // The screen holds these buttons through its members, so strong captures in their
            // actions would form a cycle.
            std::weak_ptr<ZTRLiveMenuViewController> weak = shared<ZTRLiveMenuViewController>();
            auto on = liveMenuRadioButton("ON", 170, kOnButtonTag);
            on->addTarget(
                [weak](platform::UIControl&) {
                    if (auto self = weak.lock()) self->radioOn();
                },
                platform::UIControlEventTouchUpInside, "radioOn:");
            auto off = liveMenuRadioButton("OFF", 240, kOffButtonTag);
            off->addTarget(
                [weak](platform::UIControl&) {
                    if (auto self = weak.lock()) self->radioOff();
                },
                platform::UIControlEventTouchUpInside, "radioOff:");
            content->addSubview(on);
            content->addSubview(off);
        }
    } else if (item) {
        // A reused item cell may carry another row's content, so its image and text are cleared
        // before it is filled.
        if (auto image = cell->contentView()->viewWithTagAs<platform::UIImageView>(kItemImageTag))
            image->setImage(nullptr);
        if (auto label = cell->contentView()->viewWithTagAs<platform::UILabel>(kItemLabelTag)) label->setText("");
    }
    auto content = cell->contentView();
    if (item) {
        if (auto label = content->viewWithTagAs<platform::UILabel>(kItemLabelTag))
            label->setText(menuItems_[static_cast<std::size_t>(indexPath.row)]);
    } else {
        if (auto label = content->viewWithTagAs<platform::UILabel>(kRadioLabelTag)) label->setText(kRadioTitle);
        // Looked up on each pass, for new and reused cells alike, so the members point at the
        // buttons of the cell being returned.
        onButton_ = content->viewWithTagAs<platform::UIButton>(kOnButtonTag);
        offButton_ = content->viewWithTagAs<platform::UIButton>(kOffButtonTag);
        for (const auto& button : {onButton_, offButton_})
            if (button) button->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateHighlighted);
        // Has to follow the lookup above, because it sets the state through those two members.
        updateRadioStatus();
    }
    cell->setBackgroundColor(liveMenuGrey());
    return cell;
}

void ZTRLiveMenuViewController::didSelectRowAtIndexPath(platform::UITableView&, const IndexPath& indexPath) {
    // The radio row's buttons do its work.
    if (indexPath.row < static_cast<long>(menuItems_.size()))
        selectContentItem(menuItems_[static_cast<std::size_t>(indexPath.row)]);
}

void ZTRLiveMenuViewController::selectContentItem(const std::string& item) {
    // An unknown item is logged and changes nothing, so a new entry in menuItems_ needs its own
    // branch here.
    if (item != kWatchItem) {
        ZTR_LOG(TRACE, "No such item - %@", item);
        return;
    }
    auto reveal = platform::RevealViewController::revealViewController(this);
    // The result is null both when the menu is not inside a reveal controller and when the front
    // controller is of another type. The live screen is still loaded in either case; only the push
    // is left out.
    contentNAV_ = reveal ? std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController())
                         : nullptr;
    // A non-null contentNAV_ implies a non-null reveal, so reveal needs no check of its own here.
    if (contentNAV_) reveal->pushFrontViewController(contentNAV_, true);
    loadVideo();
}

void ZTRLiveMenuViewController::loadVideo() {
    auto live = liveMenuOnPad() ? ZTRScreenLookup::screen("ZTRLivestream_iPad", "Livestream_iPad")
                                : ZTRScreenLookup::screen("ZTRLivestream", "LivestreamVC");
    // If the lookup finds no screen, nothing is presented and the menu stays as it is.
    if (live) presentViewController(live, true);
}
