#include "common/utilities/ZTRWindowPresentations.h"

#include <deque>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

struct WindowPresentationTurn {
    ZTRWindowPresentations::Presenter presenter;
    ZTRWindowPresentations::Present present;
};

struct WindowPresentationLine {
    std::deque<WindowPresentationTurn> turns;
    bool running = false;
    bool again = false;
    std::size_t linkScreens = 0;
    std::shared_ptr<platform::Timer> recheck;
};

// A screen that is not one of these (a player, a screen the reader opened)
// says nothing when it goes: the line looks again this often while it waits.
constexpr double kWindowPresentationsRecheck = 1.0;

std::shared_ptr<WindowPresentationLine> windowPresentationLine() {
    static platform::SharedInstance<WindowPresentationLine> instance;
    return instance.get();
}

// A presenter in the window that presents nothing (nor is on its way to).
bool windowPresenterFree(const platform::UIViewController& presenter) {
    auto view = presenter.viewIfLoaded();
    return !presenter.presentedViewController() && view && view->window();
}

void windowPresentationsRun() {
    auto line = windowPresentationLine();
    if (line->running) {
        line->again = true;
        return;
    }
    line->running = true;
    do {
        line->again = false;
        while (!line->turns.empty()) {
            auto presenter = line->turns.front().presenter();
            if (presenter && !windowPresenterFree(*presenter)) break;
            auto turn = std::move(line->turns.front());
            line->turns.pop_front();
            if (presenter) turn.present(presenter);
        }
    } while (line->again);
    line->running = false;
    if (line->turns.empty() || (line->recheck && line->recheck->isValid())) return;
    line->recheck = platform::Timer::scheduled(kWindowPresentationsRecheck, false,
                                               [](platform::Timer&) { windowPresentationsRun(); });
}

}  // namespace

void ZTRWindowPresentations::present(Presenter presenter, Present present) {
    windowPresentationLine()->turns.push_back({std::move(presenter), std::move(present)});
    windowPresentationsRun();
}

std::shared_ptr<platform::UIViewController> ZTRWindowPresentations::windowRoot() {
    auto application = platform::UIApplication::sharedApplication();
    auto window = application->keyWindow();
    if (!window && !application->windows().empty()) window = application->windows().front();
    return window ? window->rootViewController() : nullptr;
}

void ZTRWindowPresentations::presentationEnded() { windowPresentationsRun(); }

std::size_t ZTRWindowPresentations::waiting() { return windowPresentationLine()->turns.size(); }

void ZTRWindowPresentations::linkScreenPresented() {
    ++windowPresentationLine()->linkScreens;
    windowPresentationsRun();
}

std::size_t ZTRWindowPresentations::linkScreensPresented() { return windowPresentationLine()->linkScreens; }
