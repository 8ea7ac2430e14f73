#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"

namespace platform {
class UIButton;
class UIGestureRecognizer;
class UILabel;
class UINavigationController;
}  // namespace platform

// The strip that shows the breaking-news ticker's items one after another:
// the prefix upper-cased above the headline, a close button, and a tap that
// opens the item. Closing or tapping stores the ticker's entity tag so that a
// caller can tell later whether the ticker changed. Its presenter gives it a
// container (a strip 85 points high across the window's bottom edge).
class ZTRBreakingNewsViewController : public platform::UIViewController {
public:
    static constexpr double kCycleInterval = 8.0;
    static constexpr double kHideDuration = 2.0;
    static constexpr double kStripHeight = 85;
    static constexpr std::size_t kTruncatedHeadlineLength = 45;
    static constexpr const char* kCloseImageName = "banner-close-27x27-";

    // How an item's screen is shown.
    enum class Presentation { Push, Present };
    // What an item's typeName opens, in the phone or the pad form.
    struct Route {
        std::string storyboard;
        std::string identifier;
        Presentation presentation = Presentation::Push;
    };
    // The opening table; nothing for a typeName it does not know (compared exactly).
    static std::optional<Route> routeForTypeName(const std::string& typeName, bool pad);

    // Where item screens go: the front navigation controller. The default
    // takes the key window's root when it is a navigation controller, else
    // the root's first child that is one (the reveal container's front panel).
    using FrontNavigationResolver = std::function<std::shared_ptr<platform::UINavigationController>()>;
    static void setFrontNavigationResolver(FrontNavigationResolver resolver);
    static std::shared_ptr<platform::UINavigationController> frontNavigationController();

    ZTRBreakingNewsViewController() = default;
    ~ZTRBreakingNewsViewController() override;

    void viewDidLoad() override;

    // Timer action: the next item, or the first after the last one (also
    // when the list shrank below the counter). An empty list hides the banner.
    void loopBreakingNewsItems();
    // Headline button and tap on the banner: dismiss, then open the item on
    // show. A counter past the end of the list does nothing at all.
    void displayBreakingNewsLink();
    void handleSingleTap();
    // Close button.
    void dismissBreakingNewsBanner();
    // Stores the entity tag (nothing without one; a failed write is ignored), then hides.
    void dismissBreakingNews();
    // Slides the banner down by its height over 2 s, then parks its container
    // below the window and removes the view. Stops the cycling.
    void hideBreakingNewsBanner();
    // Device turned: hides without storing the tag.
    void orientationChanged();
    // The first 45 characters of a longer headline, nothing appended.
    static std::string truncateBreakingNewsHeadline(const std::string& headline);

    std::int32_t breakingNewsItemCounter() const { return breakingNewsItemCounter_; }
    void setBreakingNewsItemCounter(std::int32_t counter) { breakingNewsItemCounter_ = counter; }
    const std::shared_ptr<platform::Timer>& breakingNewsSecondaryTimer() const { return timer_; }
    const std::shared_ptr<platform::UILabel>& breakingNewsPrefix() const { return prefix_; }
    const std::shared_ptr<platform::UIButton>& breakingNewsHeadline() const { return headline_; }
    const std::shared_ptr<platform::UIButton>& closeButton() const { return close_; }
    const std::shared_ptr<platform::UIGestureRecognizer>& singleTapRecognizer() const { return tap_; }
    // Kept for the caller; the banner never reads it.
    const std::shared_ptr<platform::UIViewController>& revealViewController() const { return reveal_; }
    void setRevealViewController(std::shared_ptr<platform::UIViewController> reveal) { reveal_ = std::move(reveal); }

    std::string className() const override { return "ZTRBreakingNewsViewController"; }

private:
    static bool isPadForm();
    // The manager's current list (empty array when it has none).
    static platform::Value items();
    void showItem(const platform::Value& item);
    void stopCycling();
    void openItem(const std::string& typeName, const std::string& slug);
    void openVideo(const Route& route, const std::string& slug);
    void openLivestream(const Route& route);

    std::int32_t breakingNewsItemCounter_ = 0;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::UILabel> prefix_;
    std::shared_ptr<platform::UIButton> headline_;
    std::shared_ptr<platform::UIButton> close_;
    std::shared_ptr<platform::UIGestureRecognizer> tap_;
    std::shared_ptr<platform::UIViewController> reveal_;
    platform::ObserverToken orientationObserver_;
    bool generatingOrientation_ = false;
};
