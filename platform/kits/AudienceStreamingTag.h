#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The audience-measurement kit's streaming tag, as the player screens use it:
// a tag is told when a content part or an advertisement plays, with the
// streaming labels and a media type, and when playback stops. The default
// records every call in the KitRecorder under "AudienceStreaming" (labels as
// they were at the call) and measures nothing.
class AudienceStreamingTag : public Object {
public:
    AudienceStreamingTag();
    virtual void playContentPart(const Value& labels, long mediaType);
    virtual void playVideoAdvertisement(const Value& labels, long mediaType);
    virtual void stop();
    std::string className() const override { return "AudienceStreamingTag"; }
};

}  // namespace platform
