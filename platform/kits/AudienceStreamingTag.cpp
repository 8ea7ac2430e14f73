/*
 * Turns a tag's creation and playback calls into KitRecorder entries, beginning with "init" from
 * the constructor. The tag keeps no playback state, so a stop without a preceding play is recorded
 * like any other.
 */
#include "platform/kits/AudienceStreamingTag.h"

#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {
constexpr const char* kStreamingKitName = "AudienceStreaming";
}

AudienceStreamingTag::AudienceStreamingTag() { KitRecorder::shared()->record(kStreamingKitName, "init"); }

void AudienceStreamingTag::playContentPart(const Value& labels, long mediaType) {
    // Copied because the caller may change its labels after this call.
    KitRecorder::shared()->record(kStreamingKitName, "playContentPart", {labels.deepCopy(), Value(mediaType)});
}

void AudienceStreamingTag::playVideoAdvertisement(const Value& labels, long mediaType) {
    KitRecorder::shared()->record(kStreamingKitName, "playVideoAdvertisement", {labels.deepCopy(), Value(mediaType)});
}

void AudienceStreamingTag::stop() { KitRecorder::shared()->record(kStreamingKitName, "stop"); }

}  // namespace platform
