#pragma once

#include <optional>
#include <string>

// Data operations of the framework.
struct NSData_QOLM {
    // Fetches the URL with the given User-Agent and blocks the calling thread
    // until the answer is in: the body, or none when the request failed (not
    // an http(s) URL, no connection, time-out, too many redirects). The
    // status is not judged, as with the platform's data task. For worker
    // threads (fetch operations), never the main thread.
    static std::optional<std::string> dataWithURLString(const std::string& urlString, const std::string& userAgent);
};
