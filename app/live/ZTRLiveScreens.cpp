/*
 * Registers the live channel's scenes and segues under storyboard names and identifiers, so that
 * its screens can be built by lookup. A scene is stored as a builder that makes a new controller
 * on each call, a segue as a definition that names its destination scene. The pad screen embeds
 * the segment strip through such a segue. The stream menu is left through a custom one, which
 * dismisses the menu and then hands it to the live screen that presented it.
 */
#include "live/ZTRLiveScreens.h"

#include "live/LivestreamViewController.h"
#include "live/LivestreamViewController_iPad.h"
#include "live/ZTRLiveMenuViewController.h"
#include "live/ZTRNViewController.h"
#include "live/ZTRStreamMenuViewController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace {

// Leaves the stream menu: the presenter reads the pick from the menu itself.
class ZTRStreamMenuReturnSegue : public platform::UIStoryboardSegue {
public:
    using platform::UIStoryboardSegue::UIStoryboardSegue;
    void perform() override {
        auto menu = std::dynamic_pointer_cast<ZTRStreamMenuViewController>(sourceViewController());
        // A source of another type ends the segue here, with nothing dismissed.
        if (!menu) return;
        // The presenter is fetched before the dismissal, which ends the link between the two
        // controllers.
        auto presenter = std::dynamic_pointer_cast<LivestreamViewController>(menu->presentingViewController());
        menu->dismissViewControllerAnimated(true);
        // The local pointer keeps the menu alive past its dismissal, so the presenter can still
        // read the pick from it.
        if (presenter) presenter->streamMenuDidReturn(*menu);
    }
    std::string className() const override { return "ZTRStreamMenuReturnSegue"; }
};

// The cast to the base pointer gives the builders one common type, whatever T is.
template <class T>
platform::UIStoryboard::Builder liveScreensBuilder() {
    return [] { return std::static_pointer_cast<platform::UIViewController>(std::make_shared<T>()); };
}

}  // namespace

void ZTRLiveScreens::registerInStoryboards() {
    using platform::UIStoryboard;
    ZTRLiveMenuViewController::registerInStoryboards();
    // The strip goes by the same identifier in both storyboards; the pad's embed segue below finds
    // it by that name.
    for (const char* storyboard : {kPhoneStoryboard, kPadStoryboard})
        UIStoryboard::registerController(storyboard, kStripIdentifier, liveScreensBuilder<ZTRNViewController>());

    UIStoryboard::registerController(kPhoneStoryboard, kPhoneScreen, liveScreensBuilder<LivestreamViewController>());
    UIStoryboard::registerController(kPadStoryboard, kPadScreen, liveScreensBuilder<LivestreamViewController_iPad>());
    UIStoryboard::SegueDefinition embed;
    embed.destination = kStripIdentifier;
    embed.kind = platform::UIStoryboardSegueKind::Embed;
    embed.containerViewTag = LivestreamViewController_iPad::kStripContainerTag;
    UIStoryboard::registerSegue(kPadStoryboard, kPadScreen, kStripSegue, embed);

    UIStoryboard::registerController(kPhoneStoryboard, kStreamMenuIdentifier,
                                     liveScreensBuilder<ZTRStreamMenuViewController>());
    // The unwind's destination is the screen underneath; a blank scene stands for it.
    UIStoryboard::registerController(kPhoneStoryboard, "StreamMenuReturn", liveScreensBuilder<platform::UIViewController>());
    UIStoryboard::SegueDefinition back;
    back.destination = "StreamMenuReturn";
    back.kind = platform::UIStoryboardSegueKind::Custom;
    back.factory = [](const std::string& identifier, const std::shared_ptr<platform::UIViewController>& source,
                      const std::shared_ptr<platform::UIViewController>& target) {
        return std::static_pointer_cast<platform::UIStoryboardSegue>(
            std::make_shared<ZTRStreamMenuReturnSegue>(identifier, source, target));
    };
    UIStoryboard::registerSegue(kPhoneStoryboard, kStreamMenuIdentifier, ZTRStreamMenuViewController::kReturnSegue,
                                back);
}
