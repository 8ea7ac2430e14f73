/*
 * Holds the stateless helpers the deep-story screens call: registration, the not-found test,
 * alerts, guarded reads of story values and the opening of the video player. The reads rest on
 * text(), which turns a missing or wrongly typed field into an empty string, so hasMediaId and
 * presentVideo need no type checks of their own for those fields. presentVideo tests the media id
 * first, then either shows the alert or fills the player inputs from the story and presents the
 * player they make.
 */
#include "deepstory/ZTRDeepStoryScreens.h"

#include "deepstory/ZTRDeepStoryViewController.h"
#include "deepstory/ZTRDeepStoryViewController_iPad.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "links/ZTRPlayerInputs.h"
#include "model_managers/ZTRBaseDeepStoryManager.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

void ZTRDeepStoryScreens::registerInStoryboards() {
    ZTRDeepStoryViewController::registerInStoryboards();
    ZTRDeepStoryViewController_iPad::registerInStoryboards();
}

std::string ZTRDeepStoryScreens::adUnitPath() { return "/7319/appaw-ztrnews/in-depth/deep-story"; }

bool ZTRDeepStoryScreens::isNotFound(const platform::ErrorPtr& error) {
    // Codes have meaning only within their domain, so both must match; a null error gives false.
    return error && error->domain() == ZTRBaseDeepStoryManager::kErrorDomain &&
           error->code() == ZTRBaseDeepStoryManager::kNotFoundErrorCode;
}

void ZTRDeepStoryScreens::presentAlert(const std::shared_ptr<platform::UIViewController>& screen,
                                       const std::string& title, const std::string& message) {
    if (!screen) return;
    auto alert = platform::UIAlertController::alertControllerWithTitle(title, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    screen->presentViewController(alert, true);
}

std::string ZTRDeepStoryScreens::text(const platform::Value& story, const char* key) {
    // The type is tested before the key is looked up, so a null story is as harmless as one
    // lacking the key. A number under the key also reads as empty.
    if (!story.isDictionary()) return "";
    Value value = story[key];
    return value.isString() ? value.string() : "";
}

bool ZTRDeepStoryScreens::hasMediaId(const platform::Value& story) { return !text(story, "videoPID").empty(); }

bool ZTRDeepStoryScreens::isMediaPost(const std::string& typeName) {
    return typeName == "content_mediapost" || typeName == "content_media_post";
}

std::shared_ptr<platform::UIColor> ZTRDeepStoryScreens::lightTextColor() {
    return platform::UIColor::colorWithWhite(1, 0.6);
}

void ZTRDeepStoryScreens::presentVideo(const std::shared_ptr<platform::UIViewController>& screen,
                                       const platform::Value& story, const std::string& collectionSlug) {
    if (!hasMediaId(story)) {
        presentAlert(screen, kVideoAlertTitle, kVideoAlertMessage);
        return;
    }
    ZTRPlayerInputs inputs;
    inputs.PID = text(story, "videoPID");
    inputs.permalink = text(story, "permalink");
    inputs.vTitle = text(story, "titleText");
    inputs.doorType = "indepth";
    inputs.slug = collectionSlug;
    inputs.is360 = story.isDictionary() ? story["is360"] : platform::Value();
    std::string type = text(story, "typeName");
    // A story without a type name still plays and is described to the player as "content_video".
    inputs.contentType = platform::Value(type.empty() ? std::string("content_video") : type);
    if (auto player = inputs.makePlayer()) screen->presentViewController(player, true);
}
