#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QOLMPlayer;

// Captions carried inside the stream (the legible media options of the
// current content item's asset): which languages it offers, and switching
// their display on or off. Used on the main thread by the playlist manager.
struct QOLMInStreamCaptions {
    // The language code of each legible option that has one, in option
    // order (a code shared by several options is listed for each). Empty
    // unless the player exists, its current item is a QOLMPlayerItem and the
    // asset has a legible selection group.
    static std::vector<std::string> detectedTracks(const std::shared_ptr<QOLMPlayer>& player);

    // Absent: the stream's own choice stands. False: no legible option.
    // True: the first option whose language is the user's most preferred
    // language, else the first option.
    static void flipDisplay(const std::shared_ptr<QOLMPlayer>& player, std::optional<bool> enabled);
};
