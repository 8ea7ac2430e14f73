#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {
class AttributedString;
class UIColor;
class UIImage;
class UIImageView;
class UIView;
class UIViewController;
}  // namespace platform

// A show screen takes the parameter dictionary of its section before its view loads.
class ZTRShowParametersTarget {
public:
    virtual ~ZTRShowParametersTarget() = default;
    virtual void setShowParameters(const platform::Value& showParameters) = 0;
};

// What a show screen sets on the on-demand player beyond the inputs every
// opener gives it: the video belongs to a show, and that show's parameters.
// A player screen may adopt it; the app's own on-demand screen takes them
// through its setters.
class ZTRShowPlayerInputs {
public:
    virtual ~ZTRShowPlayerInputs() = default;
    virtual void setShowAsset(bool showAsset) {}
    virtual void setShowParameters(const platform::Value& showParameters) {}
};

// The registration of the show screens and what they share.
struct ZTRShowScreens {
    static constexpr const char* kRequestErrorTitle = "Request error";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";
    static constexpr const char* kMenuImage = "hamburger-white-60x80-";

    static void registerInStoryboards();

    // One of the 28 menu keys the routing knows.
    static bool isKnownKey(const std::string& menuKey);
    // Portrait or portrait upside down, read now.
    static bool isPortrait();
    static long screenWidth();
    static long screenHeight();

    // "Request error" with the error's description and one cancel-style "OK".
    static void presentRequestError(platform::UIViewController& screen, const platform::ErrorPtr& error);

    struct PlayerInputs {
        platform::Value pid, is360, permalink, title, slug, topicSlug, topicPathSlug, vidSeg, showParameters;
        bool setIs360 = true;
        std::optional<bool> showAsset;
    };
    // "VODPlayer" / "VODPlayerVC", presented; nothing while it is not available.
    static void presentPlayer(platform::UIViewController& screen, const PlayerInputs& inputs);
    // Pushes a story or gallery screen with its slug; nothing while it is not available.
    static void pushStory(platform::UIViewController& screen, const std::string& storyboard,
                          const std::string& identifier, const std::string& slug, bool isTranscript = false);
    static void pushGallery(platform::UIViewController& screen, const std::string& storyboard,
                            const std::string& identifier, const std::string& slug,
                            const platform::Value& photosList = {}, std::optional<long> index = std::nullopt);

    // A 300x250 banner into the container for the unit, with a "Listing" parameter object.
    static void requestBanner(const std::shared_ptr<platform::UIView>& container, platform::UIViewController& screen,
                              const std::string& adUnitId, const std::string& contentUrl,
                              const std::string& position = {});
    // "Show Door" with the list context of the show and section of the slug.
    static void trackShowDoor(const std::string& showSlug);

    // Only an absolute http(s) address is fetched; anything else keeps the placeholder.
    static void loadImage(const std::shared_ptr<platform::UIImageView>& imageView, const std::string& url,
                          std::function<void()> loaded = {});

    // Readers of records and parameters.
    static std::string text(const platform::Value& entry, const char* key);
    static std::shared_ptr<platform::AttributedString> attributed(const platform::Value& value);
    static std::shared_ptr<platform::UIColor> color(const platform::Value& parameters, const char* key);
    static std::shared_ptr<platform::UIImage> image(const platform::Value& parameters, const char* key);
    static long count(const platform::Value& list);
    static platform::Value entryAt(const platform::Value& list, long index);
    // Absent, null, zero-length, or without elements.
    static bool isEmpty(const platform::Value& value);
    // The last non-empty component of a path split at "/"; none when there is none.
    static std::optional<std::string> lastPathComponent(const std::string& permalink);
};
