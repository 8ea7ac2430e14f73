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

class HLSPlaylist;
class HTTPTask;
class MediaFeed;

// Loads what an asset needs of an HLS stream over HTTP: the playlist at the
// URL and, for a master playlist, its first variant's media playlist; then
// the segments of the first seconds, which the content's feed brings in. The
// completion runs once on the main queue with the content or an error of
// AVFoundationErrorDomain (the transport or HTTP failure underlying it);
// never after cancel().
class HLSLoader : public std::enable_shared_from_this<HLSLoader> {
public:
    using Completion = std::function<void(std::optional<MediaContent> content, ErrorPtr error)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<HLSLoader> start(URL url, Headers headers, Completion completion);
    HLSLoader(URL url, Headers headers, Completion completion);
    void cancel();

    // The content of a media playlist (with the master playlist it came
    // from, when any); the loader's second half, usable without network.
    static MediaContent contentFrom(const HLSPlaylist& media, const URL& mediaURL, const HLSPlaylist* master,
                                    const URL* masterURL);

private:
    void fetch(const URL& url, std::function<void(const std::string& body, const URL& finalURL)> next);
    void loaded(const std::string& body, const URL& url);
    void finish(std::optional<MediaContent> content, ErrorPtr error);

    URL url_;
    Headers headers_;
    Completion completion_;
    std::shared_ptr<HTTPTask> task_;
    std::shared_ptr<HLSPlaylist> master_;
    std::shared_ptr<MediaFeed> feed_;
    std::optional<URL> masterURL_;
    long long bytes_ = 0;
    int requests_ = 0;
    bool done_ = false;
};

}  // namespace platform
