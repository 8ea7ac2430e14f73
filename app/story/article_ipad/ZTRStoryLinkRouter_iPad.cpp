/*
 * Decides how a tapped link is opened from a story screen. The follow call sorts the link by
 * message first and by type second, then pushes, presents through the shared helper, or hands the
 * link to the caller's callback. Nothing is stored between calls, so the screen passed in supplies
 * both the navigation controller and the presenter.
 */
#include "story/article_ipad/ZTRStoryLinkRouter_iPad.h"

#include "links/ZTRLinkTypes.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

void ZTRStoryLinkRouter_iPad::follow(const std::shared_ptr<platform::UIViewController>& screen,
                                     const ZTRDeepLinkPtr& link,
                                     const std::function<void(const ZTRDeepLinkPtr&)>& other) {
    if (!screen || !link) return;
    // The message is tested before the link's type, so even an internal link that carries one
    // shows the alert and is not pushed.
    std::string message = link->alertMessage();
    if (!message.empty()) {
        presentOKAlert(screen, kAlertTitle, message);
        return;
    }
    if (dynamic_cast<ZTRInternalLink*>(link.get())) {
        auto navigation = screen->navigationController();
        // The destination is looked up before navigation is tested. If either is null nothing
        // opens, and the link still does not fall through to the callback.
        if (auto destination = link->navigateToVC(); destination && navigation)
            navigation->pushViewController(destination, true);
        return;
    }
    if (dynamic_cast<ZTRStreamLink*>(link.get())) {
        present(screen, link);
        return;
    }
    if (other) other(link);
}

void ZTRStoryLinkRouter_iPad::present(const std::shared_ptr<platform::UIViewController>& screen,
                                      const ZTRDeepLinkPtr& link) {
    if (!screen || !link) return;
    if (auto destination = link->navigateToVC()) screen->presentViewController(destination, true);
}

void ZTRStoryLinkRouter_iPad::presentOKAlert(const std::shared_ptr<platform::UIViewController>& screen,
                                             const std::string& title, const std::string& message) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(title, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle(kAlertAction, platform::UIAlertActionStyle::Cancel));
    screen->presentViewController(alert, true);
}
