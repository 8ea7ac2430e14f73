#include "platform/net/HTTPCookieStorage.h"

#include "platform/foundation/StringUtils.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/foundation/Singleton.h"
#include "platform/net/NetworkEngine.h"

namespace platform {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}


bool safeField(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\0'; });
}

// RFC 6265 path-match.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return (!cookiePath.empty() && cookiePath.back() == '/') || requestPath[cookiePath.size()] == '/';
}

// One line of the Netscape cookie-file format, which is how the engine takes cookies in.
std::string netscapeLine(const HTTPCookie& c) {
    bool domainCookie = !c.domain.empty() && c.domain.front() == '.';
    return std::string(c.httpOnly ? kHttpOnlyPrefix : "") + c.domain + "\t" + (domainCookie ? "TRUE" : "FALSE") + "\t" +
           c.path + "\t" + (c.secure ? "TRUE" : "FALSE") + "\t" +
           std::to_string(c.expiresDate ? static_cast<long long>(*c.expiresDate) : 0LL) + "\t" + c.name + "\t" + c.value;
}

}  // namespace

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::shared() {
    static SharedInstance<HTTPCookieStorage> instance;
    return instance.get();
}

HTTPCookieStorage::HTTPCookieStorage() {
    detail::ensureCurlInitialized();
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &HTTPCookieStorage::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &HTTPCookieStorage::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    share_ = share;
    CURL* control = curl_easy_init();
    curl_easy_setopt(control, CURLOPT_SHARE, share);
    curl_easy_setopt(control, CURLOPT_COOKIEFILE, "");
    control_ = control;
}

HTTPCookieStorage::~HTTPCookieStorage() {
    // Transfers keep the store alive while they use the share, so none is attached now.
    curl_easy_cleanup(static_cast<CURL*>(control_));
    curl_share_cleanup(static_cast<CURLSH*>(share_));
}

void HTTPCookieStorage::lock(void*, int data, int, void* self) {
    auto* storage = static_cast<HTTPCookieStorage*>(self);
    storage->locks_[static_cast<std::size_t>(data) % storage->locks_.size()].lock();
}

void HTTPCookieStorage::unlock(void*, int data, void* self) {
    auto* storage = static_cast<HTTPCookieStorage*>(self);
    storage->locks_[static_cast<std::size_t>(data) % storage->locks_.size()].unlock();
}

std::vector<HTTPCookie> HTTPCookieStorage::readAll() const {
    std::vector<HTTPCookie> result;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(control_), CURLINFO_COOKIELIST, &list) != CURLE_OK) return result;
    for (curl_slist* item = list; item; item = item->next) {
        // domain, tail-match, path, secure, expires, name, value (the Netscape cookie-file format)
        auto parts = splitTabs(item->data);
        if (parts.size() < 6) continue;
        HTTPCookie cookie;
        std::string domain = parts[0];
        if (domain.compare(0, kHttpOnlyPrefix.size(), kHttpOnlyPrefix) == 0) {
            cookie.httpOnly = true;
            domain = domain.substr(kHttpOnlyPrefix.size());
        }
        bool tailMatch = parts[1] == "TRUE";
        if (tailMatch && !domain.empty() && domain.front() != '.') domain = "." + domain;
        if (!tailMatch && !domain.empty() && domain.front() == '.') domain = domain.substr(1);
        cookie.domain = domain;
        cookie.path = parts[2];
        cookie.secure = parts[3] == "TRUE";
        long long expires = std::atoll(parts[4].c_str());
        if (expires != 0) cookie.expiresDate = static_cast<double>(expires);
        cookie.name = parts[5];
        cookie.value = parts.size() > 6 ? parts[6] : "";
        result.push_back(std::move(cookie));
    }
    curl_slist_free_all(list);
    return result;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
    std::lock_guard lock(controlMutex_);
    auto all = readAll();
    double now = static_cast<double>(std::time(nullptr));
    std::erase_if(all, [&](const HTTPCookie& c) { return c.expiresDate && *c.expiresDate <= now; });
    return all;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const URL& url) const {
    std::vector<HTTPCookie> result;
    if (!url.isHTTP()) return result;
    std::string host = strings::asciiLowercase(url.host());
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string path = url.percentEncodedPath().empty() ? "/" : url.percentEncodedPath();
    bool https = url.scheme() == "https";
    for (auto& cookie : cookies()) {
        std::string domain = strings::asciiLowercase(cookie.domain);
        bool domainCookie = !domain.empty() && domain.front() == '.';
        if (domainCookie) domain = domain.substr(1);
        bool hostMatches = host == domain || (domainCookie && host.size() > domain.size() &&
                                              host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                                              host[host.size() - domain.size() - 1] == '.');
        if (!hostMatches || !pathMatches(path, cookie.path) || (cookie.secure && !https)) continue;
        result.push_back(std::move(cookie));
    }
    // Longer paths first, as they are sent.
    std::stable_sort(result.begin(), result.end(),
                     [](const HTTPCookie& a, const HTTPCookie& b) { return a.path.size() > b.path.size(); });
    return result;
}

bool HTTPCookieStorage::addLine(const std::string& line) {
    return curl_easy_setopt(static_cast<CURL*>(control_), CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
}

bool HTTPCookieStorage::setCookie(const HTTPCookie& cookie) {
    if (cookie.name.empty() || cookie.domain.empty() || cookie.path.empty()) return false;
    for (const auto* field : {&cookie.name, &cookie.value, &cookie.domain, &cookie.path})
        if (!safeField(*field)) return false;
    std::lock_guard lock(controlMutex_);
    return addLine(netscapeLine(cookie));
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
    std::lock_guard lock(controlMutex_);
    auto all = readAll();
    auto key = [](const HTTPCookie& c) {
        std::string d = strings::asciiLowercase(c.domain);
        if (!d.empty() && d.front() == '.') d = d.substr(1);
        return std::make_tuple(c.name, d, c.path);
    };
    auto target = key(cookie);
    if (std::none_of(all.begin(), all.end(), [&](const HTTPCookie& c) { return key(c) == target; })) return;
    addLine("ALL");
    // The engine has no single-cookie removal: the others are put back.
    for (const auto& c : all) {
        if (key(c) != target) addLine(netscapeLine(c));
    }
}

void HTTPCookieStorage::deleteAllCookies() {
    std::lock_guard lock(controlMutex_);
    addLine("ALL");
}

}  // namespace platform
