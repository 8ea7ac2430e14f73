/*
 * Hands out a meter when the application info parses as a JSON dictionary, then turns each call on
 * that meter into a KitRecorder entry. The strings given to the meter are recorded unparsed, and
 * no order between play and stop is enforced.
 */
#include "platform/kits/AudienceMeterKit.h"

#include <atomic>

#include "platform/foundation/JSON.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kAudienceMeterKitName = "AudienceMeter";

std::atomic<bool>& audienceMeterRefuses() {
    static std::atomic<bool> refuses{false};
    return refuses;
}

}  // namespace

std::shared_ptr<AudienceMeter> AudienceMeter::sharedInstanceWithAppInfo(const std::string& appInfo) {
    // Recorded before the check, so refused configurations show up too. The text "{}" gets a
    // meter, while "[]" gets nullptr.
    KitRecorder::shared()->record(kAudienceMeterKitName, "sharedInstanceWithAppInfo", {Value(appInfo)});
    if (audienceMeterRefuses().load() || !json::parse(appInfo).isDictionary()) return nullptr;
    return std::make_shared<AudienceMeter>(appInfo);
}

void AudienceMeter::setRefusesConfiguration(bool refuses) { audienceMeterRefuses() = refuses; }

void AudienceMeter::play(const std::string& channelInfo) {
    KitRecorder::shared()->record(kAudienceMeterKitName, "play", {Value(channelInfo)});
}

void AudienceMeter::loadMetadata(const std::string& metadata) {
    KitRecorder::shared()->record(kAudienceMeterKitName, "loadMetadata", {Value(metadata)});
}

void AudienceMeter::stop() { KitRecorder::shared()->record(kAudienceMeterKitName, "stop"); }

void AudienceMeter::playheadPosition(std::int64_t position) {
    // std::int64_t is long on some platforms and long long on others; the cast gives Value one
    // type on both.
    KitRecorder::shared()->record(kAudienceMeterKitName, "playheadPosition", {Value(static_cast<long long>(position))});
}

void AudienceMeter::sendID3(const std::string& payload) {
    KitRecorder::shared()->record(kAudienceMeterKitName, "sendID3", {Value(payload)});
}

}  // namespace platform
