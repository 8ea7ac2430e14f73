#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class AttributedString;
class UIBarButtonItem;
class UIView;
class UIViewController;
}  // namespace platform

// What the popular, photos, videos and in-depth doors share: their
// registration, the menu button, alerts, banners, the card snapping and the
// opening of the player and of segues.
struct ZTRListDoors {
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";
    static constexpr const char* kGrayFace = "gray";
    static constexpr const char* kBookmarkOffImage = "bookmarks-gray-27x27-";
    static constexpr const char* kBookmarkOnImage = "bookmarks-gray-on-27x27-";
    // The platform's fast deceleration of a scroll view.
    static constexpr double kFastDecelerationRate = 0.99;

    // Makes the eight list doors answer under their storyboard names and
    // identifiers, with their segues.
    static void registerInStoryboards();

    // The screen's width cut to a whole number.
    static long screenWidth();
    // The menu button's image insets: wider on a 414-point phone.
    static platform::UIEdgeInsets menuImageInsets();
    // A bar button that toggles the side menu of the screen's reveal container.
    static std::shared_ptr<platform::UIBarButtonItem> menuButton(platform::UIViewController& screen,
                                                                 const char* imageName);
    // An alert with one cancel-style "OK", presented by the screen.
    static void presentAlert(platform::UIViewController& screen, const std::string& title,
                             const platform::ErrorPtr& error);

    // The entry's text under the key; empty when it has none.
    static std::string text(const platform::Value& entry, const char* key);
    static std::shared_ptr<platform::AttributedString> attributed(const platform::Value& value);
    // The list's entry at a position; none outside the list.
    static platform::Value entryAt(const platform::Value& list, long position);
    static long count(const platform::Value& list);

    // "/7319/appaw-ztrnews/<leaf>"
    static std::string adUnitPath(const std::string& leaf);
    // A "300x250" banner into an empty container. A ptype gives a targeting
    // record, with the content URL when one is given.
    static void requestBanner(const std::shared_ptr<platform::UIView>& container, platform::UIViewController& screen,
                              const std::string& leaf, const char* ptype,
                              const std::optional<std::string>& contentUrl);

    // Card rows of the phone photo and video doors: 593 / 537 / 438 by width.
    static double cardRowHeight();
    // Rows of the pad lists: 341 in portrait, 558 in landscape.
    static double padRowHeight();
    // The row a drag lands on: the row under the target (0 when none), or the
    // next one while the list moves on downwards.
    static long snapRow(std::optional<long> rowAtTarget, double targetY, double currentY);

    // What the on-demand player gets from a list entry; none is left unset.
    struct PlayerInputs {
        platform::Value pid;
        platform::Value is360;
        platform::Value permalink;
        platform::Value title;
        platform::Value contentType;
        platform::Value topicSlug;
        platform::Value topicPathSlug;
        std::string doorType;
    };
    // Presents "VODPlayer" / "VODPlayerVC" modally; nothing when it is not available.
    static void presentPlayer(platform::UIViewController& screen, const PlayerInputs& inputs);
    // Performs a segue of the screen's storyboard; one that is not there, or
    // whose destination is not available, is logged and changes nothing.
    static void performSegue(platform::UIViewController& screen, const std::string& segue, const platform::Value& sender);
};
