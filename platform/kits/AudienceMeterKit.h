#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The kit's own notifications of what its meter did and of its errors.
inline constexpr const char* AudienceMeterEventNotification = "AudienceMeterEventNotification";
inline constexpr const char* AudienceMeterErrorNotification = "AudienceMeterErrorNotification";
// The measurement vendor's owner mark inside the ID3 frames it reads.
inline constexpr const char* AudienceMeterID3OwnerMarker = "www.meter-ratings.example";

// The meter of the timed-metadata audience-measurement kit: configured with
// the app's identity as JSON, told when content plays and stops, given the
// content metadata, the playhead and ID3 frames. The stand-in measures
// nothing and records every call in the KitRecorder under "AudienceMeter".
class AudienceMeter : public Object {
public:
    // The shared meter for the application information, or nullptr when the
    // kit refuses it (text that is not a JSON object, or the refusal switch).
    static std::shared_ptr<AudienceMeter> sharedInstanceWithAppInfo(const std::string& appInfo);
    // Tests: the kit refuses every configuration while on.
    static void setRefusesConfiguration(bool refuses);

    explicit AudienceMeter(std::string appInfo) : appInfo_(std::move(appInfo)) {}
    const std::string& appInfo() const { return appInfo_; }

    virtual void play(const std::string& channelInfo);
    virtual void loadMetadata(const std::string& metadata);
    virtual void stop();
    virtual void playheadPosition(std::int64_t position);
    virtual void sendID3(const std::string& payload);

    std::string className() const override { return "AudienceMeter"; }

private:
    std::string appInfo_;
};

}  // namespace platform
