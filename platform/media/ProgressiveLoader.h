#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/media/MediaContent.h"

namespace platform {

class HTTPRangeSource;

// Loads what an asset needs of a progressive file (MP4, M4A, AAC, MP3) over
// http or https: the container's header, read through range requests on a
// worker queue, gives the duration, the tracks and their sizes, and a feed
// that goes on reading the file while it plays. When the resource turns out
// to be a playlist, the completion says so and the HLS loader takes over.
// The completion runs once on the main queue; never after cancel().
class ProgressiveLoader : public std::enable_shared_from_this<ProgressiveLoader> {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Completion = std::function<void(std::optional<MediaContent> content, ErrorPtr error, bool isPlaylist)>;

    static std::shared_ptr<ProgressiveLoader> start(URL url, Headers headers, Completion completion);
    ProgressiveLoader(URL url, Headers headers, Completion completion);
    ~ProgressiveLoader();
    // On the main thread.
    void cancel();

private:
    struct Outcome {
        std::optional<MediaContent> content;
        ErrorPtr error;
        bool isPlaylist = false;
    };
    static Outcome load(const std::shared_ptr<HTTPRangeSource>& source, const URL& url);
    void finish(Outcome outcome);

    URL url_;
    Completion completion_;
    std::shared_ptr<HTTPRangeSource> source_;
    bool done_ = false;
    bool waited_ = false;
};

}  // namespace platform
