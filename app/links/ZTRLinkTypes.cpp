/*
 * Builds the screen for each kind of link. Most links pick a storyboard by idiom and pass their
 * fields through the destination interface; the video and show links go through ZTRPlayerInputs,
 * and the live link first looks for a recorded segment. The screens are returned, not presented,
 * so showing them is up to the caller.
 */
#include "links/ZTRLinkTypes.h"

#include "links/ZTRLinkDestination.h"
#include "links/ZTRLinkShell.h"
#include "links/ZTRPlayerInputs.h"
#include "platform/ui/UIViewController.h"

using platform::UIViewController;
using platform::Value;

namespace {

// The idiom's screen; the destination side when the screen adopts it.
std::shared_ptr<UIViewController> linkTypesScreen(const char* phoneStoryboard, const char* phoneIdentifier,
                                                  const char* padStoryboard, const char* padIdentifier) {
    return ZTRLinkShell::isPad() ? ZTRLinkShell::screen(padStoryboard, padIdentifier)
                                 : ZTRLinkShell::screen(phoneStoryboard, phoneIdentifier);
}

ZTRLinkDestination* linkTypesDestination(const std::shared_ptr<UIViewController>& screen) {
    // Gives nullptr both for a null screen and for one that does not adopt the interface, so one
    // test covers both. The pointer is borrowed from the screen and must not outlive it.
    return dynamic_cast<ZTRLinkDestination*>(screen.get());
}

}  // namespace

std::shared_ptr<UIViewController> ZTRNewsLink::navigateToVC() {
    auto screen = linkTypesScreen("ZTRNews", "ArticleAsset", "ZTRNews_iPad", "ArticleAsset_iPad");
    if (auto destination = linkTypesDestination(screen)) {
        destination->setSlug(slug());
        destination->setInternalLink(true);
    }
    return screen;
}

std::shared_ptr<UIViewController> ZTRMediaLink::navigateToVC() {
    auto screen = linkTypesScreen("ZTRNews", "Mediapost", "ZTRNews_iPad", "MediapostAsset_iPad");
    if (auto destination = linkTypesDestination(screen)) destination->setSlug(slug());
    return screen;
}

std::shared_ptr<UIViewController> ZTRPicturesLink::navigateToVC() {
    auto screen = linkTypesScreen("ZTRPhotos", "Gallery", "ZTRPhotos_iPad", "GalleryAsset_iPad");
    if (auto destination = linkTypesDestination(screen)) destination->setSlug(slug());
    return screen;
}

std::shared_ptr<UIViewController> ZTRFeatureLink::navigateToVC() {
    auto screen = linkTypesScreen("ZTRDeepStory", "DeepStory", "ZTRDeepStory_iPad", "DeepStory_iPad");
    if (auto destination = linkTypesDestination(screen)) {
        destination->setSlug(slug());
        if (ZTRLinkShell::isPad()) destination->setShouldHideImageInBackButton(true);
    }
    return screen;
}

std::shared_ptr<UIViewController> ZTRVideosLink::navigateToVC() {
    ZTRPlayerInputs inputs;
    // Assigning fills the optional even with an empty string, so an empty mpxId_ still reaches the
    // player as an empty PID; alertMessage reports that case.
    inputs.PID = mpxId_;
    inputs.permalink = permalink_;
    inputs.vTitle = vTitle_;
    return inputs.makePlayer();
}

std::shared_ptr<UIViewController> ZTRShowLink::navigateToVC() {
    ZTRPlayerInputs inputs;
    // Only PID is filled, so the player keeps its own permalink and title.
    inputs.PID = showMpxPublicId_;
    return inputs.makePlayer();
}

Value ZTRLiveLink::matchingStream() const {
    const std::string* dvrId = dvrId_.asString();
    if (!dvrId || !livestreams_.isArray()) return {};
    const auto& entries = livestreams_.arrayRef();
    // The whole list is checked before the search, so one entry of another type gives none even
    // when a match exists, and the lookup below meets only dictionaries.
    for (const Value& entry : entries)
        if (!entry.isDictionary()) return {};
    // Going backwards lets the last duplicate win: for story ids "a", "b", "a" and dvrId "a", the
    // third entry is returned.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Value storyId = (*it)["story_id"];
        if (storyId.isString() && storyId.string() == *dvrId) return *it;
    }
    return {};
}

std::shared_ptr<UIViewController> ZTRLiveLink::navigateToVC() {
    bool pad = ZTRLinkShell::isPad();
    auto screen = linkTypesScreen("ZTRLivestream", "LivestreamVC", "ZTRLivestream_iPad", "Livestream_iPad");
    auto live = dynamic_cast<ZTRLiveLinkDestination*>(screen.get());
    const char* liveClass = pad ? "LivestreamViewController_iPad" : "LivestreamViewController";
    // A null screen makes live null, so className is not called on it. The class name must match
    // exactly; a live screen reporting another name is returned without its inputs.
    if (!live || screen->className() != liveClass) return screen;

    live->setLivestreams(livestreams_.mutableCopy());
    Value match = matchingStream();
    // No match, whatever the reason, falls back to the live stream, and setStream is then not
    // called.
    if (!match.isNone()) {
        live->setStream(match.mutableCopy());
        live->setCurStreamType(kStreamTypeSegment);
    } else {
        live->setCurStreamType(kStreamTypeLive);
    }
    return screen;
}

std::shared_ptr<UIViewController> ZTRFrontDoorLink::navigateToVC() {
    return ZTRLinkShell::initialScreen(ZTRLinkShell::isPad() ? "MainStoryboard_iPad" : "MainStoryboard_iPhone");
}

std::shared_ptr<UIViewController> ZTRDoorLink::navigateToVC() {
    auto screen = linkTypesScreen("ZTRNews", "News", "ZTRNews_iPad", "News_iPad");
    if (auto destination = linkTypesDestination(screen)) {
        destination->setNewsType(newsType_);
        destination->setDoorType(doorType_);
        destination->setBackString(backString_);
    }
    return screen;
}

std::shared_ptr<UIViewController> ZTRInternalSettingsLink::navigateToVC() {
    return ZTRLinkShell::screen("InternalSettings", "InternalSettingsVC");
}
