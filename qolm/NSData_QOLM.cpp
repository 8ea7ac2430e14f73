#include "NSData_QOLM.h"

#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"

std::optional<std::string> NSData_QOLM::dataWithURLString(const std::string& urlString, const std::string& userAgent) {
    // A session of its own with the default configuration; the client keeps
    // the scheme check, time-out and redirect cap.
    platform::HTTPSession session;
    platform::HTTPRequest request(urlString, "GET");
    request.setValue(userAgent, "User-Agent");
    request.maximumBodyBytes = platform::HTTPBodyLimits::kAdDocument;
    platform::HTTPResult result = session.fetchSynchronously(std::move(request));
    if (result.error) return std::nullopt;
    return std::move(result.data);
}
