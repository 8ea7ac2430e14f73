#include "platform/kits/MediaAnalyticsKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kMediaAnalyticsKitName = "MediaAnalytics";

struct MediaAnalyticsKitSlot {
    std::mutex mutex;
    std::shared_ptr<MediaAnalyticsKit> kit;
};

MediaAnalyticsKitSlot& mediaAnalyticsKitSlot() {
    static MediaAnalyticsKitSlot* s = [] {
        auto* created = new MediaAnalyticsKitSlot;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->kit.reset();
        });
        return created;
    }();
    return *s;
}

}  // namespace

std::shared_ptr<MediaAnalyticsKit> MediaAnalyticsKit::shared() {
    auto& slot = mediaAnalyticsKitSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.kit) slot.kit = std::make_shared<MediaAnalyticsKit>();
    return slot.kit;
}

void MediaAnalyticsKit::setShared(std::shared_ptr<MediaAnalyticsKit> kit) {
    auto& slot = mediaAnalyticsKitSlot();
    std::lock_guard lock(slot.mutex);
    slot.kit = std::move(kit);
}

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
