#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"

// The live channel's first-launch upsell. The reader either chooses to
// watch live (the promo goes at once and "ztrnPromoDismissed" is posted, on
// which the door opens the channel) or declines (the promo goes, animated,
// and nothing is posted). Both report to marketing analytics with the upsell
// context.
struct ZTRZTRNPromo {
    static constexpr const char* kDismissedNotification = "ztrnPromoDismissed";
    static constexpr const char* kLoadedState = "Upsell";
    static constexpr const char* kClickState = "trackClick";
    static constexpr const char* kWatchLiveClickText = "ztrn upsell|watch live now";
    static constexpr const char* kNoThanksClickText = "ztrn upsell|no thanks";

    static constexpr const char* kStoryboardPhone = "ZTRNews";
    static constexpr const char* kIdentifierPhone = "ZTRNPromo";
    static constexpr const char* kStoryboardPad = "ZTRNews_iPad";
    static constexpr const char* kIdentifierPad = "ZTRNPromo_iPad";

    // Registers both promos under their storyboard names and identifiers.
    static void registerInStoryboards();
    // The live channel screen of the device, through the screen look-up:
    // nullptr, with the look-up's "not available" line, while the live
    // screens are not part of the app.
    static std::shared_ptr<platform::UIViewController> liveChannelScreen();

    // The reports of both promos.
    static void trackLoaded();
    static void trackClick(const char* clickText);
};

// The iPhone promo: a one-row table holding the artwork, whose tag-100 view
// is the decline area.
class ZTRZTRNPromoViewController : public platform::UIViewController,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "adCell";
    static constexpr long kDeclineAreaTag = 100;
    static constexpr long kWatchLiveButtonTag = 101;

    // The row's height by the main screen's width in whole points.
    static double rowHeightForScreenWidth(double width);

    std::shared_ptr<platform::UITableView> tblZTRN() const { return tblZTRN_.lock(); }

    void watchLivePressed(const platform::Value& sender);
    void noThanksTapped(const platform::Value& sender);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;

    std::string className() const override { return "ZTRZTRNPromoViewController"; }

private:
    std::shared_ptr<platform::UITableViewCell> makeArtworkCell();

    std::weak_ptr<platform::UITableView> tblZTRN_;
};

// The iPad promo: a headline label that doubles as the decline link.
class ZTRZTRNPromoViewController_iPad : public platform::UIViewController {
public:
    std::shared_ptr<platform::UILabel> lblShowHeadlines() const { return lblShowHeadlines_.lock(); }
    std::shared_ptr<platform::UIButton> watchLiveButton() const { return watchLiveButton_.lock(); }

    void watchLivePressed(const platform::Value& sender);
    void noThanksTapped(const platform::Value& sender);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    std::string className() const override { return "ZTRZTRNPromoViewController_iPad"; }

private:
    std::weak_ptr<platform::UILabel> lblShowHeadlines_;
    std::weak_ptr<platform::UIButton> watchLiveButton_;
};
