#include "platform/net/HTTPError.h"

namespace platform {

std::string urlErrorDescription(long long code) {
    switch (code) {
        case kURLErrorCancelled: return "cancelled";
        case kURLErrorBadURL: return "bad URL";
        case kURLErrorTimedOut: return "The request timed out.";
        case kURLErrorUnsupportedURL: return "unsupported URL";
        case kURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
        case kURLErrorCannotConnectToHost: return "Could not connect to the server.";
        case kURLErrorNetworkConnectionLost: return "The network connection was lost.";
        case kURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
        case kURLErrorResourceUnavailable: return "resource unavailable";
        case kURLErrorBadServerResponse: return "bad server response";
        case kURLErrorCannotDecodeContentData: return "cannot decode content data";
        case kURLErrorDataLengthExceedsMaximum: return "resource exceeds maximum size";
        case kURLErrorSecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case kURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
        default: return "unknown error";
    }
}

ErrorPtr makeURLError(long long code, std::string_view failingURLText, Value extraUserInfo) {
    Value info = extraUserInfo.isDictionary() ? extraUserInfo.mutableCopy() : Value::dictionary();
    info.set(kURLErrorFailingURLStringKey, std::string(failingURLText));
    info.set(kURLErrorFailingURLKey, Value::urlWithString(failingURLText));
    return makeError(kURLErrorDomain, code, urlErrorDescription(code), info);
}

}  // namespace platform
