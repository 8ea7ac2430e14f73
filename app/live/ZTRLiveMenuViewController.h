/*
 * Declares a table screen that is its own data source and delegate, and that mirrors the shared
 * radio player's state. The loading methods set up the table and the observer, and the appearance
 * methods switch remote-control events on and off in pairs. The table callbacks create the radio
 * buttons and route item picks to selectContentItem.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"

class ZTRFrontContentNavigationController;

// The rear menu's LIVE page: "Watch ZTRN" opens the live screen, and the
// radio row's on and off buttons start and stop the radio and show its state.
// While on screen it receives remote-control events for the radio.
class ZTRLiveMenuViewController : public platform::UIViewController,
                                  public platform::UITableViewDataSource,
                                  public platform::UITableViewDelegate {
public:
    static constexpr const char* kWatchItem = "Watch ZTRN";
    static constexpr const char* kRadioTitle = "ZTR Radio";
    // Fits the cell contents, which are 30 high and start at 10: 10 + 30 leaves another 10 below.
    static constexpr double kRowHeight = 50;
    // These tags identify subviews within a cell, so they have to differ among the views of one
    // cell kind; cellForRowAtIndexPath relies on them to refill reused cells.
    static constexpr long kItemLabelTag = 101;
    static constexpr long kItemImageTag = 102;
    static constexpr long kRadioLabelTag = 201;
    static constexpr long kOnButtonTag = 203;
    static constexpr long kOffButtonTag = 204;

    // The live menu under "LiveMenu" in both main storyboards.
    static void registerInStoryboards();

    // Null before loadView has run and after the table is gone.
    std::shared_ptr<platform::UITableView> liveMenuTableView() const { return liveMenuTableView_.lock(); }
    const std::vector<std::string>& menuItems() const { return menuItems_; }
    // Set when the watch item is picked; null before that, or when no matching front controller
    // was found.
    const std::shared_ptr<ZTRFrontContentNavigationController>& contentNAV() const { return contentNAV_; }
    // Null until the radio row has been asked for, as is offButton.
    const std::shared_ptr<platform::UIButton>& onButton() const { return onButton_; }
    const std::shared_ptr<platform::UIButton>& offButton() const { return offButton_; }
    // Reports the screen's own flag, which is true from viewDidAppear until viewWillDisappear.
    bool isFirstResponder() const { return firstResponder_; }

    void radioOn();
    void radioOff();
    // Can be called at any time, since it skips buttons that do not exist yet.
    void updateRadioStatus();
    void handleAudioPlaybackStateChange();
    void setupAudioNotification();
    void selectContentItem(const std::string& item);
    void loadVideo();
    // Takes effect only on the pad and only once the table exists.
    void rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation);
    bool canBecomeFirstResponder() const { return true; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    // Table.
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    // The table is permanently in editing mode, so None is needed to keep insert and delete
    // controls off the rows.
    std::optional<platform::UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
        platform::UITableView&, const platform::IndexPath&) override {
        return platform::UITableViewCellEditingStyle::None;
    }
    // Goes with the style above: without it, editing mode could shift the row contents to the
    // right.
    std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(platform::UITableView&,
                                                               const platform::IndexPath&) override {
        return false;
    }

    std::string className() const override { return "ZTRLiveMenuViewController"; }

private:
    std::weak_ptr<platform::UITableView> liveMenuTableView_;
    std::shared_ptr<platform::UITableView> table_;
    // Also decides the layout of the table, because the radio row's index equals this list's size.
    std::vector<std::string> menuItems_;
    std::shared_ptr<ZTRFrontContentNavigationController> contentNAV_;
    // Shared with the cell that shows the button, and replaced whenever the radio row is
    // configured again.
    std::shared_ptr<platform::UIButton> onButton_;
    std::shared_ptr<platform::UIButton> offButton_;
    bool firstResponder_ = false;
    // Belongs to the radio state subscription made in setupAudioNotification.
    platform::ObserverToken radioObserver_;
};
