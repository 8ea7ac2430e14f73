#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {

// The URL loading system's error domain and the codes our client reports.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr long long kURLErrorUnknown = -1;
inline constexpr long long kURLErrorCancelled = -999;
inline constexpr long long kURLErrorBadURL = -1000;
inline constexpr long long kURLErrorTimedOut = -1001;
inline constexpr long long kURLErrorUnsupportedURL = -1002;
inline constexpr long long kURLErrorCannotFindHost = -1003;
inline constexpr long long kURLErrorCannotConnectToHost = -1004;
inline constexpr long long kURLErrorNetworkConnectionLost = -1005;
inline constexpr long long kURLErrorHTTPTooManyRedirects = -1007;
inline constexpr long long kURLErrorResourceUnavailable = -1008;
// Also the code of a response whose status the response serialiser does not accept.
inline constexpr long long kURLErrorBadServerResponse = -1011;
inline constexpr long long kURLErrorCannotDecodeContentData = -1016;
inline constexpr long long kURLErrorDataLengthExceedsMaximum = -1103;
inline constexpr long long kURLErrorSecureConnectionFailed = -1200;
inline constexpr long long kURLErrorServerCertificateUntrusted = -1202;

// userInfo keys of URL errors.
inline constexpr const char* kURLErrorFailingURLStringKey = "NSErrorFailingURLStringKey";
inline constexpr const char* kURLErrorFailingURLKey = "NSErrorFailingURLKey";
// Added by the response serialisers to a status error: the status (integer),
// the HTTPResponse object and the body (data).
inline constexpr const char* kHTTPErrorStatusCodeKey = "statusCode";
inline constexpr const char* kHTTPErrorResponseKey = "response";
inline constexpr const char* kHTTPErrorResponseDataKey = "data";

// A URL error with the platform's text for `code` and the failing URL text.
ErrorPtr makeURLError(long long code, std::string_view failingURLText, Value extraUserInfo = {});
// The platform's sentence for a URL error code ("The request timed out.").
std::string urlErrorDescription(long long code);

}  // namespace platform
