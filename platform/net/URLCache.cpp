#include "platform/net/URLCache.h"

#include "platform/foundation/StringUtils.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

constexpr long long kDiskFormatVersion = 1;
constexpr std::string_view kDiskSuffix = ".cache";



// Cache-Control directives, names in lower case, values without quotes.
std::vector<std::pair<std::string, std::string>> directives(const std::optional<std::string>& header) {
    std::vector<std::pair<std::string, std::string>> result;
    if (!header) return result;
    std::string_view rest = *header;
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string item = strings::trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string name = strings::asciiLowercase(strings::trim(std::string_view(item).substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : strings::trim(std::string_view(item).substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        result.emplace_back(std::move(name), std::move(value));
    }
    return result;
}

bool hasDirective(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.first == name; });
}

std::optional<double> deltaSeconds(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    double n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<double> httpDate(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    time_t t = curl_getdate(text->c_str(), nullptr);
    if (t == -1) return std::nullopt;
    return static_cast<double>(t);
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xf];
    }
    return out;
}

}  // namespace

std::shared_ptr<URLCache> URLCache::shared() {
    static SharedInstance<URLCache> instance;
    return instance.get();
}

URLCache::URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {}

std::size_t URLCache::memoryCapacity() const {
    std::lock_guard lock(mutex_);
    return memoryCapacity_;
}

std::size_t URLCache::diskCapacity() const {
    std::lock_guard lock(mutex_);
    return diskCapacity_;
}

void URLCache::setMemoryCapacity(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    memoryCapacity_ = bytes;
    trimMemory();
}

void URLCache::setDiskCapacity(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    diskCapacity_ = bytes;
    // Only a cache that was used has files to trim; an unused one is never scanned.
    if ((diskIndexLoaded_ || bytes == 0) && loadDiskIndex()) trimDisk();
}

std::size_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

std::size_t URLCache::currentDiskUsage() const {
    std::lock_guard lock(mutex_);
    return diskUsage_;
}

// --- HTTP rules ---

bool URLCache::hasValidator(const HTTPResponse& response) {
    return response.headers().contains("ETag") || response.headers().contains("Last-Modified");
}

double URLCache::freshnessLifetime(const HTTPResponse& response) {
    auto control = directives(response.valueForHTTPHeaderField("Cache-Control"));
    if (hasDirective(control, "no-cache")) return 0;
    for (const auto& [name, value] : control) {
        if (name == "max-age") return deltaSeconds(value).value_or(0);
    }
    auto expires = response.valueForHTTPHeaderField("Expires");
    if (!expires) return 0;
    // Measured against the server's own Date, so that the two clocks never meet.
    auto expiresAt = httpDate(expires);
    auto date = httpDate(response.valueForHTTPHeaderField("Date"));
    if (!expiresAt || !date) return 0;
    return std::max(0.0, *expiresAt - *date);
}

bool URLCache::isFresh(const CachedURLResponse& cached, double now) {
    if (!cached.response) return false;
    double age = std::max(0.0, now - cached.storedAt);
    if (auto header = cached.response->valueForHTTPHeaderField("Age")) age += deltaSeconds(strings::trim(*header)).value_or(0);
    return age < freshnessLifetime(*cached.response);
}

bool URLCache::isStorable(const HTTPRequest& request, const HTTPResponse& response) {
    if (request.method != "GET" || response.statusCode() != 200) return false;
    if (hasDirective(directives(request.headers.combinedValue("Cache-Control")), "no-store")) return false;
    if (hasDirective(directives(response.valueForHTTPHeaderField("Cache-Control")), "no-store")) return false;
    if (auto vary = response.valueForHTTPHeaderField("Vary")) {
        for (const auto& [name, unused] : directives(vary))
            if (name != "accept-encoding") return false;
    }
    return freshnessLifetime(response) > 0 || hasValidator(response);
}

// --- storage ---

std::string URLCache::keyFor(const HTTPRequest& request) { return request.url.substr(0, request.url.find('#')); }

std::size_t URLCache::costOf(const std::string& key, const CachedURLResponse& cached) {
    std::size_t cost = 256 + key.size() + cached.data.size();
    if (cached.response)
        for (const auto& [name, value] : cached.response->headers()) cost += name.size() + value.size() + 4;
    return cost;
}

std::optional<CachedURLResponse> URLCache::cachedResponseForRequest(const HTTPRequest& request) {
    std::string key = keyFor(request);
    std::lock_guard lock(mutex_);
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryOrder_.splice(memoryOrder_.begin(), memoryOrder_, it->second.order);
        return it->second.cached;
    }
    if (diskCapacity_ == 0) return std::nullopt;
    auto found = readDisk(key);
    if (found && memoryCapacity_ > 0) {
        std::size_t cost = costOf(key, *found);
        if (cost <= memoryCapacity_) {
            memoryOrder_.push_front(key);
            memory_[key] = MemoryEntry{*found, cost, memoryOrder_.begin()};
            memoryUsage_ += cost;
            trimMemory();
        }
    }
    return found;
}

void URLCache::storeCachedResponse(const CachedURLResponse& cached, const HTTPRequest& request) {
    if (!cached.response) return;
    std::string key = keyFor(request);
    std::lock_guard lock(mutex_);
    removeMemory(key);
    std::size_t cost = costOf(key, cached);
    if (memoryCapacity_ > 0 && cost <= memoryCapacity_) {
        memoryOrder_.push_front(key);
        memory_[key] = MemoryEntry{cached, cost, memoryOrder_.begin()};
        memoryUsage_ += cost;
        trimMemory();
    }
    if (diskCapacity_ > 0) {
        writeDisk(key, cached);
    } else if (diskIndexLoaded_) {
        removeDisk(sha256Hex(key) + std::string(kDiskSuffix));
    }
}

void URLCache::removeCachedResponseForRequest(const HTTPRequest& request) {
    std::string key = keyFor(request);
    std::lock_guard lock(mutex_);
    removeMemory(key);
    loadDiskIndex();
    removeDisk(sha256Hex(key) + std::string(kDiskSuffix));
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    memoryOrder_.clear();
    memoryUsage_ = 0;
    if (!loadDiskIndex()) return;
    while (!diskOrder_.empty()) removeDisk(diskOrder_.back());
}

void URLCache::removeMemory(std::string key) {
    auto it = memory_.find(key);
    if (it == memory_.end()) return;
    memoryUsage_ -= it->second.cost;
    memoryOrder_.erase(it->second.order);
    memory_.erase(it);
}

void URLCache::trimMemory() {
    while (memoryUsage_ > memoryCapacity_ && !memoryOrder_.empty()) removeMemory(memoryOrder_.back());
}

// --- disk ---

std::string URLCache::diskFolder() {
    if (diskPath_.empty()) diskPath_ = files::join(Sandbox::caches(), "URLCache");
    return diskPath_;
}

bool URLCache::loadDiskIndex() {
    if (diskIndexLoaded_) return true;
    ErrorPtr listError;
    auto names = files::listDirectory(diskFolder(), &listError);
    if (!names && !files::isNotFound(listError)) return false;
    diskIndexLoaded_ = true;
    std::vector<std::pair<std::filesystem::file_time_type, std::pair<std::string, std::size_t>>> found;
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
        if (name.size() <= kDiskSuffix.size() || !name.ends_with(kDiskSuffix)) continue;
        std::error_code ec;
        std::filesystem::path path = files::join(diskFolder(), name);
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto size = std::filesystem::file_size(path, ec);
        if (ec) continue;
        auto time = std::filesystem::last_write_time(path, ec);
        found.push_back({time, {name, static_cast<std::size_t>(size)}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, file] : found) {
        diskOrder_.push_front(file.first);
        disk_[file.first] = DiskEntry{file.second, diskOrder_.begin()};
        diskUsage_ += file.second;
    }
    trimDisk();
    return true;
}

void URLCache::removeDisk(std::string name) {
    auto it = disk_.find(name);
    if (it != disk_.end()) {
        diskUsage_ -= it->second.size;
        diskOrder_.erase(it->second.order);
        disk_.erase(it);
    }
    files::remove(files::join(diskFolder(), name));
}

void URLCache::trimDisk() {
    while (diskUsage_ > diskCapacity_ && !diskOrder_.empty()) removeDisk(diskOrder_.back());
}

void URLCache::writeDisk(const std::string& key, const CachedURLResponse& cached) {
    // Written unindexed, a file would be outside the capacity's count; an
    // older answer left there would outlive this one.
    if (!loadDiskIndex()) {
        removeDisk(sha256Hex(key) + std::string(kDiskSuffix));
        return;
    }
    Value headers = Value::array();
    for (const auto& [name, value] : cached.response->headers()) headers.push(Value::array({name, value}));
    Value record = Value::dictionary({
        {"version", kDiskFormatVersion},
        {"key", key},
        {"url", cached.response->url().absoluteString()},
        {"status", cached.response->statusCode()},
        {"headers", headers},
        {"data", Value::data(cached.data)},
        {"storedAt", cached.storedAt},
    });
    std::string name = sha256Hex(key) + std::string(kDiskSuffix);
    auto bytes = plist::write(record, plist::Format::Binary);
    if (!bytes || bytes->size() > diskCapacity_) {
        removeDisk(name);
        return;
    }
    if (!files::createDirectories(diskFolder()) || !files::writeAtomically(files::join(diskFolder(), name), *bytes)) {
        removeDisk(name);
        return;
    }
    if (auto it = disk_.find(name); it != disk_.end()) {
        diskUsage_ -= it->second.size;
        diskOrder_.erase(it->second.order);
        disk_.erase(it);
    }
    diskOrder_.push_front(name);
    disk_[name] = DiskEntry{bytes->size(), diskOrder_.begin()};
    diskUsage_ += bytes->size();
    trimDisk();
}

std::optional<CachedURLResponse> URLCache::readDisk(const std::string& key) {
    if (!loadDiskIndex()) return std::nullopt;
    std::string name = sha256Hex(key) + std::string(kDiskSuffix);
    auto it = disk_.find(name);
    if (it == disk_.end()) return std::nullopt;
    ErrorPtr readError;
    auto bytes = files::read(files::join(diskFolder(), name), &readError);
    if (!bytes) {
        // A file that cannot be read now is no damaged one: it stays for a later read.
        if (files::isNotFound(readError)) removeDisk(name);
        return std::nullopt;
    }
    Value record = plist::read(*bytes);
    // A damaged or foreign file is dropped rather than trusted.
    auto valid = [&] {
        return record.isDictionary() && record["version"].isInteger() &&
               record["version"].integerValue() == kDiskFormatVersion && record["key"].isString() &&
               record["key"].string() == key && record["url"].isString() && record["status"].isInteger() &&
               record["headers"].isArray() && record["data"].isData() && record["storedAt"].isNumber();
    };
    if (!valid()) {
        removeDisk(name);
        return std::nullopt;
    }
    auto url = URL::parse(record["url"].string());
    HTTPHeaders headers;
    for (const auto& field : record["headers"].arrayRef()) {
        if (!field.isArray() || field.count() != 2 || !field[0].isString() || !field[1].isString()) {
            removeDisk(name);
            return std::nullopt;
        }
        headers.add(field[0].string(), field[1].string());
    }
    if (!url) {
        removeDisk(name);
        return std::nullopt;
    }
    diskOrder_.splice(diskOrder_.begin(), diskOrder_, it->second.order);
    CachedURLResponse cached;
    cached.response = std::make_shared<HTTPResponse>(*url, static_cast<int>(record["status"].integerValue()), headers);
    cached.data = record["data"].dataBytes();
    cached.storedAt = record["storedAt"].doubleValue();
    return cached;
}

}  // namespace platform
