#pragma once

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewController.h"
#include "shell/ZTRShellScreens.h"

// The first screen: asks the sponsorship feed whether a sponsor's launch ad
// is due, shows it in a 300 x 100 box at the bottom, and then hands the app
// over to the reveal controller, which becomes the key window's root. The
// hand-over happens once per screen: whatever arrives after it (a late feed
// answer, an ad event, a timer tick) changes nothing. A screen that came over
// the launch screen first (the launch interstitial) is closed before it.
class LaunchViewController : public platform::UIViewController, public ZTRAdvertisementDelegate {
public:
    static constexpr const char* kStoryboardPhone = ZTRShellScreens::kMainStoryboardPhone;
    static constexpr const char* kStoryboardPad = ZTRShellScreens::kMainStoryboardPad;
    static constexpr const char* kIdentifier = "LaunchViewController";
    // The reveal controller of each main storyboard.
    static constexpr const char* kRevealIdentifierPhone = ZTRShellScreens::kRevealIdentifierPhone;
    static constexpr const char* kRevealIdentifierPad = ZTRShellScreens::kRevealIdentifierPad;
    static constexpr const char* kSponsorshipType = "sponseredAd";
    static constexpr const char* kAdTopic = "LaunchScreen";
    static constexpr double kAdWidth = 300;
    static constexpr double kAdHeight = 100;
    static constexpr double kHandOverInterval = 5.0;
    static constexpr double kHandOverTolerance = 0.5;

    // The screen as the initial controller of both main storyboards.
    static void registerInStoryboards();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~LaunchViewController() override;

    void setupView();
    void setupConstraint(const std::shared_ptr<platform::UIView>& view);
    void checkAdAvailablitiy();
    void setupLaunchScreenAd();
    void setupTimer();
    // The hand-over; also the timer's action.
    void loadStoryboard();

    bool respondsToAdViewDidReceiveAd() const override { return true; }
    bool respondsToAdViewDidFailToReceiveAd() const override { return true; }
    void ZTRAdViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>& view) override;
    void ZTRAdView(const std::shared_ptr<platform::AdBannerView>& view, const platform::ErrorPtr& error) override;

    const std::shared_ptr<platform::UIView>& adContainerView() const { return adContainerView_; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    bool hasHandedOver() const { return handedOver_; }
    std::string className() const override { return "LaunchViewController"; }

private:
    void invalidateTimer();
    // The hand-over itself, when its turn among the screens over the window has come.
    void handOver();

    std::shared_ptr<platform::UIView> adContainerView_;
    std::shared_ptr<platform::Timer> timer_;
    bool handedOver_ = false;
    bool handOverWaiting_ = false;
    // The reveal controller a refused presentation left, for the next try.
    std::shared_ptr<platform::UIViewController> reveal_;
};
