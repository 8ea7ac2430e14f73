#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIColor;
class UIViewController;
}  // namespace platform

// What the two deep-story screens share: their registration, the ad unit,
// the alerts and the reading of story dictionaries.
struct ZTRDeepStoryScreens {
    static constexpr const char* kVideoAlertTitle = "Error Message";
    static constexpr const char* kVideoAlertMessage = "This video is not available.";

    // Makes "ZTRDeepStory" / "DeepStory" and "ZTRDeepStory_iPad" /
    // "DeepStory_iPad" answer with the two screens.
    static void registerInStoryboards();
    // "/7319/appaw-ztrnews/in-depth/deep-story"
    static std::string adUnitPath();
    // The managers' own answer for a story that is not there, after their alert.
    static bool isNotFound(const platform::ErrorPtr& error);
    // An alert with one cancel-style "OK", presented by the screen.
    static void presentAlert(const std::shared_ptr<platform::UIViewController>& screen, const std::string& title,
                             const std::string& message);
    // The story's text under the key; empty when it has none.
    static std::string text(const platform::Value& story, const char* key);
    // A "videoPID" that is there, not null and not empty.
    static bool hasMediaId(const platform::Value& story);
    // Presents the on-demand player over `screen` for a video story of the
    // collection `collectionSlug`; without a media id, the video alert instead.
    static void presentVideo(const std::shared_ptr<platform::UIViewController>& screen, const platform::Value& story,
                             const std::string& collectionSlug);
    // The feed names media posts both ways; either opens the media-post screen.
    static bool isMediaPost(const std::string& typeName);
    // The system's light text colour: white at 60 %.
    static std::shared_ptr<platform::UIColor> lightTextColor();
};
