#include "platform/kits/MediaAnalyticsKit.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kMediaAnalyticsKitName = "MediaAnalytics";

SharedInstance<MediaAnalyticsKit>& mediaAnalyticsKitSlot() {
    static SharedInstance<MediaAnalyticsKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<MediaAnalyticsKit> MediaAnalyticsKit::shared() { return mediaAnalyticsKitSlot().get(); }

void MediaAnalyticsKit::setShared(std::shared_ptr<MediaAnalyticsKit> kit) { mediaAnalyticsKitSlot().set(std::move(kit)); }

void MediaAnalyticsKit::initWithConfigURL(const std::string& configURL) {
    KitRecorder::shared()->record(kMediaAnalyticsKitName, "initWithConfigURL", {Value(configURL)});
}

void MediaAnalyticsKit::setViewerId(const std::string& viewerId) {
    KitRecorder::shared()->record(kMediaAnalyticsKitName, "setViewerId", {Value(viewerId)});
}

void MediaAnalyticsKit::setData(const std::string& key, const Value& value) {
    customData_.set(key, value);
    KitRecorder::shared()->record(kMediaAnalyticsKitName, "setData", {Value(key), value.deepCopy()});
}

void MediaAnalyticsKit::handleSessionInit(const ObjectPtr& player) {
    player_ = player;
    KitRecorder::shared()->record(kMediaAnalyticsKitName, "handleSessionInit", {player ? Value(player) : Value()});
}

void MediaAnalyticsKit::handlePlaybackCompleted() {
    KitRecorder::shared()->record(kMediaAnalyticsKitName, "handlePlaybackCompleted");
    player_.reset();
}

void MediaAnalyticsKit::deinitMASDK() { KitRecorder::shared()->record(kMediaAnalyticsKitName, "deinitMASDK"); }

}  // namespace platform
