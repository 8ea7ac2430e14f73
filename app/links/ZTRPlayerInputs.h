#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class UIViewController;
}

// What an opener hands the on-demand player ("VODPlayer" / "VODPlayerVC"):
// every screen that opens the player fills the inputs it has and lets this
// set them, so none is forgotten on one path and set on another. An input
// left unset is not set on the player, which keeps its own default.
struct ZTRPlayerInputs {
    static constexpr const char* kStoryboard = "VODPlayer";
    static constexpr const char* kIdentifier = "VODPlayerVC";

    std::optional<std::string> PID;
    std::optional<std::string> permalink;
    std::optional<std::string> vTitle;
    std::optional<std::string> promoImagePath;
    std::optional<std::string> doorType;
    std::optional<std::string> slug;
    // The item's 360-degree flag, typeName and topic as the feed gives them.
    std::optional<platform::Value> is360;
    std::optional<platform::Value> contentType;
    std::optional<platform::Value> topic;
    std::optional<platform::Value> vidSeg;
    std::optional<platform::Value> topicSlug;
    std::optional<platform::Value> topicPathSlug;

    // Text of a feed value; the empty string for anything else.
    static std::string text(const platform::Value& value);
    // The value, or none for an empty text, as an item's flag reads when absent.
    static platform::Value textOrNone(const std::string& text);

    // Sets the inputs on a player screen; one that lacks a setter ignores it.
    void applyTo(platform::UIViewController& player) const;
    // The player with the inputs set; nullptr (logged) when it is not available.
    std::shared_ptr<platform::UIViewController> makePlayer() const;
};
