#include "platform/net/HTTPResponse.h"

#include "platform/foundation/StringUtils.h"

#include <cctype>

namespace platform {
namespace {



}  // namespace

HTTPResponse::HTTPResponse(URL url, int statusCode, HTTPHeaders headers)
    : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

std::string HTTPResponse::mimeType() const {
    auto type = headers_.value("Content-Type");
    if (!type) return "";
    return strings::asciiLowercase(strings::trim(std::string_view(*type).substr(0, type->find(';'))));
}

std::string HTTPResponse::textEncodingName() const {
    auto type = headers_.value("Content-Type");
    if (!type) return "";
    std::string text = strings::asciiLowercase(*type);
    auto at = text.find("charset=");
    if (at == std::string::npos) return "";
    std::string value = strings::trim(std::string_view(text).substr(at + 8));
    value = value.substr(0, value.find(';'));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

long long HTTPResponse::expectedContentLength() const {
    auto length = headers_.value("Content-Length");
    if (!length) return -1;
    std::string text = strings::trim(*length);
    if (text.empty() || text.size() > 18) return -1;
    long long n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string HTTPResponse::localizedStringForStatusCode(int statusCode) {
    switch (statusCode) {
        case 100: return "continue";
        case 101: return "switching protocols";
        case 200: return "no error";
        case 201: return "created";
        case 202: return "accepted";
        case 203: return "non-authoritative information";
        case 204: return "no content";
        case 205: return "reset content";
        case 206: return "partial content";
        case 300: return "multiple choices";
        case 301: return "moved permanently";
        case 302: return "found";
        case 303: return "see other";
        case 304: return "not modified";
        case 305: return "needs proxy";
        case 307: return "redirected";
        case 400: return "bad request";
        case 401: return "unauthorized";
        case 402: return "payment required";
        case 403: return "forbidden";
        case 404: return "not found";
        case 405: return "method not allowed";
        case 406: return "unacceptable";
        case 407: return "proxy authentication required";
        case 408: return "request timed out";
        case 409: return "conflict";
        case 410: return "no longer exists";
        case 411: return "length required";
        case 412: return "precondition failed";
        case 413: return "request too large";
        case 414: return "requested URL too long";
        case 415: return "unsupported media type";
        case 416: return "requested range not satisfiable";
        case 417: return "expectation failed";
        case 500: return "internal server error";
        case 501: return "unimplemented";
        case 502: return "bad gateway";
        case 503: return "service unavailable";
        case 504: return "gateway timed out";
        case 505: return "unsupported version";
        default: break;
    }
    if (statusCode >= 100 && statusCode < 200) return "informational";
    if (statusCode >= 200 && statusCode < 300) return "success";
    if (statusCode >= 300 && statusCode < 400) return "redirected";
    if (statusCode >= 400 && statusCode < 500) return "client error";
    if (statusCode >= 500 && statusCode < 600) return "server error";
    return "server error";
}

std::string HTTPResponse::description() const {
    return "<NSHTTPURLResponse> { URL: " + url_.absoluteString() + " } { Status Code: " + std::to_string(statusCode_) +
           " }";
}

}  // namespace platform
