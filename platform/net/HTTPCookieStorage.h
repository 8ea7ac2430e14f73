#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"

namespace platform {

// One cookie, as the store keeps it.
struct HTTPCookie {
    std::string name;
    std::string value;
    // A domain cookie's domain starts with "."; a host-only cookie's is the host.
    std::string domain;
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    // Seconds since 1970; none for a session cookie.
    std::optional<double> expiresDate;

    bool isSessionOnly() const { return !expiresDate.has_value(); }
};

// The process's cookie store. Every request that handles cookies (the
// default) sends the cookies that match its URL and stores those its answer
// sets, through libcurl's cookie engine, so that domain, path, secure and
// expiry rules are the ones the transfers apply. Cookies live for the
// process; expiry is judged on the system time, as the transfers judge it.
// Cookie values are never logged.
class HTTPCookieStorage {
public:
    static std::shared_ptr<HTTPCookieStorage> shared();

    HTTPCookieStorage();
    ~HTTPCookieStorage();
    HTTPCookieStorage(const HTTPCookieStorage&) = delete;
    HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

    std::vector<HTTPCookie> cookies() const;
    // The cookies a request to `url` would send: domain and path match,
    // secure ones only for https, expired ones never.
    std::vector<HTTPCookie> cookiesForURL(const URL& url) const;
    // Stores a cookie (replacing one of the same name, domain and path).
    // False when a field would not survive the store's format (tabs, line breaks, empty name or domain).
    bool setCookie(const HTTPCookie& cookie);
    void deleteCookie(const HTTPCookie& cookie);
    void deleteAllCookies();

    // The libcurl share handle that transfers attach to (CURLSH*).
    void* curlShareHandle() const { return share_; }

private:
    static void lock(void* handle, int data, int access, void* self);
    static void unlock(void* handle, int data, void* self);
    std::vector<HTTPCookie> readAll() const;
    bool addLine(const std::string& line);

    void* share_ = nullptr;
    void* control_ = nullptr;  // an easy handle on the share, for listing and editing
    mutable std::mutex controlMutex_;
    std::array<std::mutex, 16> locks_;
};

}  // namespace platform
