#include "platform/media/AVPlayerItemAccessLog.h"

#include "platform/foundation/Value.h"

namespace platform {

std::string AVPlayerItemAccessLog::extendedLogData() const {
    std::string text =
        "#Version: 1.0\n#Software: platform media engine\n"
        "#Fields: uri s-ip c-playback-type c-duration-watched c-stalls bytes sc-indicated-bitrate "
        "c-observed-bitrate\n";
    auto number = [](double v) { return text_reading::numberText(v); };
    for (const auto& e : events_) {
        text += (e->URI.empty() ? "-" : e->URI) + " " + (e->serverAddress.empty() ? "-" : e->serverAddress) + " " +
                (e->playbackType.empty() ? "-" : e->playbackType) + " " + number(e->durationWatched) + " " +
                std::to_string(e->numberOfStalls) + " " + std::to_string(e->numberOfBytesTransferred) + " " +
                number(e->indicatedBitrate) + " " + number(e->observedBitrate) + "\n";
    }
    return text;
}

}  // namespace platform
