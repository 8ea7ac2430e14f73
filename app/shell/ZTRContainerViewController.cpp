/*
 * Turns a menu name into a segue, and the segue's destination into the visible child.
 * swapViewControllers finds the row and performs its segue; prepareForSegue then keeps the
 * destination in its slot and hands it to addChild, which places a first child directly and
 * cross-fades later ones. transitionInProgress_ spans this whole path: it is raised before the
 * segue and lowered by addChild or by the end of the fade.
 */
#include "shell/ZTRContainerViewController.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UIView.h"

namespace {

struct ContainerMenuRow {
    const char* button;
    const char* segue;
};

constexpr ContainerMenuRow kContainerMenus[] = {
    {"NEWS", "NewsSegue"}, {"SHOWS", "ShowsSegue"}, {"LIVE", "LiveSegue"}};

}  // namespace

// Returns the address of the member, so that prepareForSegue can test the slot and fill it through
// one pointer. The strings must match the segue column of kContainerMenus.
platform::UIViewControllerPtr* ZTRContainerViewController::keptChild(const std::string& segueIdentifier) {
    if (segueIdentifier == "NewsSegue") return &newsMenuVC_;
    if (segueIdentifier == "ShowsSegue") return &showsMenuVC_;
    if (segueIdentifier == "LiveSegue") return &liveMenuVC_;
    return nullptr;
}

// A view of 320 by 568 gives a child frame of 320 by 453 at the origin.
platform::CGRect ZTRContainerViewController::childFrame() {
    auto bounds = view()->bounds();
    return platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height - kChildHeightInset);
}

void ZTRContainerViewController::swapViewControllers(const std::string& menu) {
    ZTR_LOG(TRACE, "Menu Item - %@", menu);
    // A request that comes during a swap is dropped, not queued.
    if (transitionInProgress_) return;
    const ContainerMenuRow* row = nullptr;
    for (const auto& candidate : kContainerMenus)
        if (menu == candidate.button) row = &candidate;
    if (!row) {
        ZTR_LOG(TRACE, "No such menu item - %@", menu);
        return;
    }
    // Must precede the segue: addChild can lower the flag before performSegueWithIdentifier
    // returns, and raising it afterwards would block later swaps.
    transitionInProgress_ = true;
    // Both names change before the segue runs, so the old pair is held here for the catch block to
    // put back.
    auto previousButton = currentMenuButton_;
    auto previousSegue = currentSegueIndetifier_;
    currentMenuButton_ = row->button;
    currentSegueIndetifier_ = row->segue;
    try {
        performSegueWithIdentifier(row->segue);
    } catch (const platform::Exception&) {
        // The menu's own subsystem is not part of this build: the shown menu stays.
        std::string board = storyboard() ? storyboard()->name() : std::string();
        std::string destination = row->segue;
        if (storyboard())
            if (auto definition = storyboard()->segueDefinition(storyboardIdentifier(), row->segue))
                destination = definition->destination;
        ZTR_LOG(INFO, "Screen %@/%@ is not available", board, destination);
        currentMenuButton_ = previousButton;
        currentSegueIndetifier_ = previousSegue;
        transitionInProgress_ = false;
    }
}

void ZTRContainerViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value&) {
    auto* kept = keptChild(segue.identifier());
    if (!kept) {
        ZTR_LOG(TRACE, "No such child VC - %@", segue.identifier());
        return;
    }
    // The first destination stays in the slot. On later visits the segue's new destination is
    // ignored and the kept child comes back with its state.
    if (!*kept) *kept = segue.destinationViewController();
    addChild(*kept);
}

void ZTRContainerViewController::addChild(const platform::UIViewControllerPtr& vc) {
    if (!vc) {
        transitionInProgress_ = false;
        return;
    }
    if (!currentChild_) {
        addChildViewController(vc);
        vc->view()->setFrame(childFrame());
        view()->addSubview(vc->view());
        vc->didMoveToParentViewController(this);
        currentChild_ = vc;
        transitionInProgress_ = false;
        return;
    }
    // Fading a child into itself would end with removeFromParentViewController on the very screen
    // that should stay, so only the flag is lowered.
    if (vc == currentChild_) {
        transitionInProgress_ = false;
        return;
    }
    swapFromViewController(currentChild_, vc);
}

void ZTRContainerViewController::swapFromViewController(const platform::UIViewControllerPtr& oldChild,
                                                        const platform::UIViewControllerPtr& newChild) {
    // Copies: the caller may pass the current child itself, which changes below.
    platform::UIViewControllerPtr from = oldChild;
    platform::UIViewControllerPtr to = newChild;
    // Changes before the fade starts, so currentChild() already names the incoming child while
    // both are on screen.
    currentChild_ = to;
    // Capturing plain this is enough because crossFadeChild runs the callback only while it holds
    // a locked reference to the container, which is this object.
    crossFadeChild(*this, from, to, childFrame(), kSwapDuration, [this] { transitionInProgress_ = false; });
}

void ZTRContainerViewController::crossFadeChild(platform::UIViewController& container, platform::UIViewControllerPtr from,
                                                platform::UIViewControllerPtr to, platform::CGRect frame,
                                                double duration, std::function<void()> done) {
    to->view()->setFrame(frame);
    // Containment calls come in pairs around the fade: the old child is told it will leave before
    // and is removed after, while the new one is added before and told it has moved after.
    from->willMoveToParentViewController(nullptr);
    container.addChildViewController(to);
    std::weak_ptr<platform::UIViewController> weak = container.shared();
    container.transitionFromViewController(
        from, to, duration, platform::UIViewAnimationOptionTransitionCrossDissolve, {},
        [weak, from, to, done = std::move(done)](bool) {
            // The old child is detached even when the container is gone; the remaining steps need
            // the container and are skipped then.
            auto self = weak.lock();
            from->removeFromParentViewController();
            if (!self) return;
            to->didMoveToParentViewController(self.get());
            if (done) done();
        });
}
