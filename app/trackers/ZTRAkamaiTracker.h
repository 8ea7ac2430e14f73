#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The media-analytics kit's player plug-in and the custom data the player
// host gives it. Class methods only; it keeps no state.
class ZTRAkamaiTracker {
public:
    // setupAkamaiMediaAnalytics:withViewerId:withCustomData: the viewer id
    // (when given), every custom-data entry in order, then measurement of
    // the player.
    static void setupAkamaiMediaAnalytics(const platform::ObjectPtr& player, const platform::Value& viewerId,
                                          const platform::Value& customData);
    // The measured player's playback completed.
    static void playbackCompleted();
    // customDataWithCategory:contentLength:contentType:device:playerID:
    // exactly "category", "contentLength", "contentType", "device" and
    // "playerId"; none becomes the empty text.
    static platform::Value customDataWithCategory(const platform::Value& category, const platform::Value& contentLength,
                                                  const platform::Value& contentType, const platform::Value& device,
                                                  const platform::Value& playerID);
};
