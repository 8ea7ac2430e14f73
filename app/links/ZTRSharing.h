#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIActivityViewController;
class UIView;
class UIViewController;
}  // namespace platform

// Builds the share sheet for a story, video or show and reports the share;
// the calling screen presents activityController itself. Main thread only.
class ZTRSharing {
public:
    static constexpr const char* kDefaultShareTitle = "ZTRNews shared a story with you.";
    static constexpr const char* kDefaultSubject = "ZTRNews Article";
    // Option keys.
    static constexpr const char* kShareTitle = "shareTitle";
    static constexpr const char* kShareImage = "shareImage";
    static constexpr const char* kShareTrackingContext = "shareTrackingContext";

    static std::shared_ptr<ZTRSharing> sharedController();

    // The sheet with [title, url] (the default share link when url is
    // nothing), the title as subject, and the "trackSocialShareClick" action
    // reported at once with the options' tracking context.
    void shareWithURL(const std::optional<platform::URL>& url, const platform::Value& shareOptions);
    // shareWithURL, then the sheet presented from screen, its popover anchored on source.
    void presentWithURL(platform::UIViewController& screen, const std::shared_ptr<platform::UIView>& source,
                        const std::optional<platform::URL>& url, const platform::Value& shareOptions);
    // [an empty text, the URL]; no subject, no report.
    void shareWithUrl(const std::string& url);
    // [an empty text, the URL, the image "sharing_logo"]; subject the title
    // or "ZTRNews Article"; no report. Text that is no URL leaves its item out.
    void shareWithUrl(const std::string& url, const std::optional<std::string>& title);

    // The sheet built last.
    const std::shared_ptr<platform::UIActivityViewController>& activityController() const { return activityController_; }

private:
    std::shared_ptr<platform::UIActivityViewController> activityController_;
};
