/*
 * Ties storyboard names and identifiers to the show screens, for phone and pad alike, so that they
 * can be created and linked by string. registerInStoryboards does the whole job with three
 * helpers: one registers a screen's factory, one an embed segue and one a custom segue out of the
 * show container. The strings are the only link between a segue, its two ends and the code that
 * performs it, so a changed name has to change in each place that uses it.
 */
#include "shows/ZTRShowScreens.h"

#include "platform/ui/UIStoryboard.h"
#include "shell/ZTRShellScreens.h"
#include "shows/ZTRShowArchiveScreens.h"
#include "shows/ZTRShowAssetViewController_iPad.h"
#include "shows/ZTRShowContainerViewController.h"
#include "shows/ZTRShowMainFormatViewController.h"
#include "shows/ZTRShowMainViewController.h"
#include "shows/ZTRShowRundownFormatViewController.h"
#include "shows/ZTRShowRundownViewController_iPad.h"
#include "shows/ZTRShowTwitterScreens.h"
#include "shows/ZTRShowViewController_iPad.h"
#include "shows/ZTRShowsMenuViewController.h"
#include "shows/ZTRShowsSubMenuViewController.h"

namespace {

// Screen needs a default constructor and UIViewController as a base. The factory makes a new
// instance on each call, so no state is shared between two openings of a screen.
template <class Screen>
void showsRegister(const char* storyboard, const char* identifier) {
    platform::UIStoryboard::registerController(storyboard, identifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<Screen>());
    });
}

// The tag has to be the one the source screen gives its container view. For the pad social page
// both sides use kTimelineContainerTag, 600, which its loadView sets on the holder.
void showsEmbed(const char* storyboard, const char* source, const char* segue, const char* destination, long tag) {
    platform::UIStoryboard::SegueDefinition definition;
    definition.destination = destination;
    definition.kind = platform::UIStoryboardSegueKind::Embed;
    definition.containerViewTag = tag;
    platform::UIStoryboard::registerSegue(storyboard, source, segue, definition);
}

// The source is fixed to "ShowContainer" in "ZTRShow"; only the segue name and the destination
// vary.
void showsFormatSegue(const char* segue, const char* destination) {
    platform::UIStoryboard::SegueDefinition definition;
    definition.destination = destination;
    definition.kind = platform::UIStoryboardSegueKind::Custom;
    // The factory supplies the segue object, a ZTRShowEmptySegue, for the Custom kind.
    definition.factory = [](const std::string& identifier, const std::shared_ptr<platform::UIViewController>& source,
                            const std::shared_ptr<platform::UIViewController>& target) {
        return std::static_pointer_cast<platform::UIStoryboardSegue>(
            std::make_shared<ZTRShowEmptySegue>(identifier, source, target));
    };
    platform::UIStoryboard::registerSegue("ZTRShow", "ShowContainer", segue, definition);
}

}  // namespace

void ZTRShowScreens::registerInStoryboards() {
    // The menu goes under the same identifier into both main storyboards.
    for (const char* main : {ZTRShellScreens::kMainStoryboardPhone, ZTRShellScreens::kMainStoryboardPad})
        showsRegister<ZTRShowsMenuViewController>(main, ZTRShellScreens::kShowsMenuIdentifier);

    showsRegister<ZTRShowMainViewController>("ZTRShow", "ZTRShow");
    showsRegister<ZTRShowContainerViewController>("ZTRShow", "ShowContainer");
    showsRegister<ZTRShowsSubMenuViewController>("ZTRShow", "ShowsSubMenu");
    showsRegister<ZTRShowMainFormatViewController>("ZTRShow", "MainFormat");
    showsEmbed("ZTRShow", "ZTRShow", "embedShowContainer", "ShowContainer", ZTRShowMainViewController::kContainerViewTag);
    showsEmbed("ZTRShow", "ZTRShow", "showHideShowsSubMenu", "ShowsSubMenu", ZTRShowMainViewController::kSubMenuContainerTag);
    showsRegister<ZTRShowRundownFormatViewController>("ZTRShow", "RundownFormat");
    showsRegister<ZTRShowArchiveFormatViewController>("ZTRShow", "ArchiveFormat");
    showsRegister<ZTRShowTwitterFormatUIViewController2>("ZTRShow", "TwitterFormat");
    showsFormatSegue("MainFormatSegue", "MainFormat");
    showsFormatSegue("RundownFormatSegue", "RundownFormat");
    showsFormatSegue("ArchiveFormatSegue", "ArchiveFormat");
    showsFormatSegue("TwitterFormatSegue", "TwitterFormat");

    showsRegister<ZTRShowViewController_iPad>("ZTRShow_iPad", "ZTRShow_iPad");
    showsRegister<ZTRShowAssetViewController_iPad>("ZTRShow_iPad", "ShowAsset");
    // ZTRShowViewController_iPad performs this segue by name and casts the destination to
    // ZTRShowAssetViewController_iPad, so "ShowAsset" has to stay bound to that class.
    platform::UIStoryboard::registerSegue(
        "ZTRShow_iPad", "ZTRShow_iPad", "ShowAssetSegue",
        platform::UIStoryboard::SegueDefinition{"ShowAsset", platform::UIStoryboardSegueKind::Push, true, 0, {}});
    showsRegister<ZTRShowRundownViewController_iPad>("ZTRShowRundown_iPad", "ZTRShowRundown_iPad");
    showsRegister<ZTRShowArchiveFormatViewController_iPad>("ZTRShowArchive_iPad", "ZTRShowArchive");
    // Two screens share this storyboard: ZTRShowMainTwitter_iPad is the outer page and
    // ZTRShowTwitter_iPad the timeline embedded in it.
    showsRegister<ZTRShowTwitterMainViewController_iPad>("ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad");
    showsRegister<ZTRShowTwitterViewController_iPad>("ZTRShowTwitterViewController_iPad", "ZTRShowTwitter_iPad");
    showsEmbed("ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad", "embedTimeline", "ZTRShowTwitter_iPad",
               ZTRShowTwitterMainViewController_iPad::kTimelineContainerTag);
}
