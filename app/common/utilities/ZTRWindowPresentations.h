#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {
class UIViewController;
}  // namespace platform

// Screens that come over the app on their own rather than at a tap (the
// launch hand-over, interstitials, the rate prompt, the live start page) take
// turns in the order they came: each is shown once its presenter presents
// nothing, so that none is refused for meeting another one that is up or
// still arriving.
struct ZTRWindowPresentations {
    using Presenter = std::function<std::shared_ptr<platform::UIViewController>()>;
    using Present = std::function<void(const std::shared_ptr<platform::UIViewController>& presenter)>;

    // `presenter` is asked when the turn comes (nullptr gives the turn up);
    // `present` then shows the screen from it. Runs at once when nothing waits
    // and the presenter is free.
    static void present(Presenter presenter, Present present);
    // The key window's root controller (or the first window's): the
    // presenter of what comes over the whole app.
    static std::shared_ptr<platform::UIViewController> windowRoot();
    // One of these screens went away, or the hand-over ended: the next in line goes.
    static void presentationEnded();
    static std::size_t waiting();

    // A screen a link opened was presented over the app: what belongs to the
    // launch alone (the launch interstitial) and has not shown yet gives its
    // turn up rather than wait behind it, so the line is looked at again at once.
    static void linkScreenPresented();
    // How many link screens were presented so far: a screen compares the count
    // of its turn with the count when it was asked for.
    static std::size_t linkScreensPresented();
};
