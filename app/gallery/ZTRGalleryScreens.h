#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {
class AttributedString;
class UIViewController;
}  // namespace platform

// What the two gallery screens share: their registration, the caption's
// HTML, the share link and options, and the alert of a failed load.
struct ZTRGalleryScreens {
    static constexpr const char* kRequestErrorTitle = "Request Error";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";

    // Makes "ZTRPhotos" / "Gallery" and "ZTRPhotos_iPad" / "GalleryAsset_iPad"
    // answer with the two screens.
    static void registerInStoryboards();

    // The photo's text of a key; empty when it has none.
    static std::string text(const platform::Value& item, const char* key);
    // The caption filled into a format of three "%@": headline, caption, credit.
    static std::string captionHTML(const char* format, const platform::Value& item);
    // The HTML's UTF-8 text read as an HTML document; nullptr when it cannot be read.
    static std::shared_ptr<platform::AttributedString> attributedStringWithHTML(const std::string& html);

    // The gallery's "permalink" as a link when it is a non-empty text.
    static std::optional<platform::URL> shareLink(const platform::Value& gallery);
    // "shareTitle" and "shareImage" from the gallery; empty without a share title.
    static platform::Value shareOptions(const platform::Value& gallery);

    // "Request Error" with the error's text and one cancel-style "OK".
    static void presentRequestError(const std::shared_ptr<platform::UIViewController>& screen,
                                    const std::string& message);
};
