#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The media-analytics kit's player plug-in as the app uses it: a viewer id,
// custom data as keys and values, measurement of one player at a time, and
// the end of playback. Started at launch with its configuration address.
// The default records every call in the KitRecorder under "MediaAnalytics"
// and measures nothing, as a kit without a network would.
class MediaAnalyticsKit {
public:
    virtual ~MediaAnalyticsKit() = default;
    static std::shared_ptr<MediaAnalyticsKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<MediaAnalyticsKit> kit);

    virtual void initWithConfigURL(const std::string& configURL);
    virtual void setViewerId(const std::string& viewerId);
    virtual void setData(const std::string& key, const Value& value);
    // Starts measuring the player (an AVPlayer travelling as an object).
    virtual void handleSessionInit(const ObjectPtr& player);
    virtual void handlePlaybackCompleted();
    virtual void deinitMASDK();

    // The player being measured, and the custom data set so far.
    ObjectPtr measuredPlayer() const { return player_.lock(); }
    const Value& customData() const { return customData_; }

private:
    std::weak_ptr<Object> player_;
    Value customData_ = Value::dictionary();
};

}  // namespace platform
