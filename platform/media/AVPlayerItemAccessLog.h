#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/AVPlayerItemAccessLogEvent.h"

namespace platform {

// A snapshot of an item's access log: its events, oldest first. Taking a new
// snapshot shows the latest figures; a snapshot does not change.
class AVPlayerItemAccessLog : public Object {
public:
    explicit AVPlayerItemAccessLog(std::vector<AVPlayerItemAccessLogEventPtr> events) : events_(std::move(events)) {}

    const std::vector<AVPlayerItemAccessLogEventPtr>& events() const { return events_; }
    // The log as the platform's W3C extended log text: a "#Fields:" header and one line per event.
    std::string extendedLogData() const;

    std::string className() const override { return "AVPlayerItemAccessLog"; }

private:
    std::vector<AVPlayerItemAccessLogEventPtr> events_;
};

using AVPlayerItemAccessLogPtr = std::shared_ptr<AVPlayerItemAccessLog>;

}  // namespace platform
