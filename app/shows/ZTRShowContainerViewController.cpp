/*
 * Hosts the screens of a show and switches between them by format name. A format is looked up in a
 * table to find its segue, the segue reaches prepareForSegue, and that picks or stores the child
 * controller and passes it to addChild, which shows it directly or cross-fades from the current
 * one. Child controllers are kept, so returning to a format shows the same instance again.
 * transitionInProgress_ spans this path: it is raised before the segue and lowered by addChild or
 * by the failure handler. Overlays are separate and are found again by tag.
 */
#include "shows/ZTRShowContainerViewController.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIView.h"
#include "shell/ZTRContainerViewController.h"

using platform::Value;

namespace {

struct ShowFormatSegue {
    const char* format;
    const char* segue;
};

// A new format needs a row here and also a branch in prepareForSegue, which matches the same segue
// names to the kept controllers.
constexpr ShowFormatSegue kShowFormatSegues[] = {
    {"MainFormat", "MainFormatSegue"},
    {"TwitterFormat", "TwitterFormatSegue"},
    {"ArchiveFormat", "ArchiveFormatSegue"},
    {"RundownFormat", "RundownFormatSegue"},
};

}  // namespace

// Uses only the size of the bounds and puts the origin at zero, so a child fills the container
// from its top left corner.
platform::CGRect ZTRShowContainerViewController::childFrame() {
    auto bounds = view()->bounds();
    return platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height);
}

void ZTRShowContainerViewController::swapViewControllers(const Value& format) {
    // A request that comes in during a switch is dropped, not queued.
    if (transitionInProgress_) return;
    const ShowFormatSegue* row = nullptr;
    if (const std::string* text = format.asString())
        for (const auto& candidate : kShowFormatSegues)
            if (*text == candidate.format) row = &candidate;
    // Unknown or non-string formats stop here, before the flag is raised, so later requests still
    // get through.
    if (!row) {
        ZTR_LOG(TRACE, "No such menu item - %@", format);
        return;
    }
    // Must be raised before the segue is performed, because addChild lowers it on the way; raising
    // it afterwards would block every later switch.
    transitionInProgress_ = true;
    currentSegueIdentifier_ = row->segue;
    try {
        performSegueWithIdentifier(row->segue);
    } catch (const platform::Exception&) {
        ZTR_LOG(INFO, "Screen for %@ is not available", std::string(row->segue));
        // When the segue throws, addChild may not have run, so the flag is lowered here to let the
        // next request in.
        transitionInProgress_ = false;
    }
}

void ZTRShowContainerViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value&) {
    const std::string& identifier = segue.identifier();
    // Points at the member slot for this segue, so the code below can both test it and fill it.
    platform::UIViewControllerPtr* kept = nullptr;
    bool everySegue = true;
    if (identifier == "MainFormatSegue") kept = &mainFormatVC_;
    else if (identifier == "TwitterFormatSegue") kept = &twitterFormatVC_;
    else if (identifier == "ArchiveFormatSegue") kept = &archiveFormatVC_;
    else if (identifier == "RundownFormatSegue") kept = &rundownFormatVC_, everySegue = false;
    if (!kept) {
        ZTR_LOG(TRACE, "No such child VC - %@", identifier);
        return;
    }
    bool created = !*kept;
    // Only the first segue to a format supplies the controller. Going Main, Twitter, Main shows
    // the first Main instance again and ignores the third segue's destination.
    if (created) *kept = segue.destinationViewController();
    // Main, Twitter and Archive get the current parameters on each visit; Rundown gets them only
    // when first created. Children that do not implement the target interface are skipped.
    if (everySegue || created)
        if (auto target = std::dynamic_pointer_cast<ZTRShowParametersTarget>(*kept)) target->setShowParameters(showParameters_);
    addChild(*kept);
}

// Three outcomes: the first child is placed without animation, a different child replaces the
// current one with a fade, and a null or already current child changes nothing. The flag is
// lowered in all of them.
void ZTRShowContainerViewController::addChild(const platform::UIViewControllerPtr& child) {
    if (child && !currentChild_) {
        addChildViewController(child);
        child->view()->setFrame(childFrame());
        view()->addSubview(child->view());
        child->didMoveToParentViewController(this);
        currentChild_ = child;
    } else if (child && child != currentChild_) {
        swapFromViewController(currentChild_, child);
    }
    transitionInProgress_ = false;
}

void ZTRShowContainerViewController::swapFromViewController(const platform::UIViewControllerPtr& oldChild,
                                                            const platform::UIViewControllerPtr& newChild) {
    // Copies are needed because addChild passes currentChild_ itself as oldChild: once
    // currentChild_ is reassigned below, that reference would name the new child.
    platform::UIViewControllerPtr from = oldChild;
    platform::UIViewControllerPtr to = newChild;
    currentChild_ = to;
    // The flag was already cleared by addChild: nothing more when the fade ends.
    ZTRContainerViewController::crossFadeChild(*this, from, to, childFrame(), kSwapDuration, {});
}

void ZTRShowContainerViewController::addOverlay(const std::shared_ptr<platform::UIView>& overlay,
                                                const std::shared_ptr<platform::UIColor>& color) {
    // A null overlay is ignored. The tag is not set here, so the caller must give the view
    // kOverlayTag for removeOverlay to find it.
    if (!overlay) return;
    view()->addSubview(overlay);
    view()->bringSubviewToFront(overlay);
    overlay->setBackgroundColor(color);
}

void ZTRShowContainerViewController::removeOverlay() {
    // Iterates over a local copy of the subview list, since overlays are detached from the view
    // during the loop's work. Every view with the tag is handled, not just the first.
    auto subviews = view()->subviews();
    for (const auto& subview : subviews) {
        if (subview->tag() != kOverlayTag) continue;
        std::shared_ptr<platform::UIView> overlay = subview;
        platform::UIView::animate(2, [overlay] {
            overlay->setBackgroundColor(platform::UIColor::clearColor());
            overlay->removeFromSuperview();
        });
    }
}
