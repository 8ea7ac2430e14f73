#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

namespace platform {

// A stored answer: the response, its body and when it was stored (process clock).
struct CachedURLResponse {
    HTTPResponsePtr response;
    std::string data;
    double storedAt = 0;
};

// The process's cache of answers to GET requests, kept in memory and on disk
// (Caches/URLCache in the sandbox), each up to its capacity, least recently
// used first out. A capacity of 0 turns that part off; both 0 turn caching
// off. Only what HTTP allows is stored: a 200 answer to a GET without
// "no-store" (request or response) or Vary (other than Accept-Encoding), that
// carries a freshness lifetime (Cache-Control max-age, Expires) or a
// validator (ETag, Last-Modified). Freshness is judged on the process clock.
class URLCache {
public:
    static constexpr std::size_t kDefaultMemoryCapacity = 512 * 1024;
    static constexpr std::size_t kDefaultDiskCapacity = 10 * 1024 * 1024;

    static std::shared_ptr<URLCache> shared();

    // `diskPath` "" means Caches/URLCache of the sandbox (resolved on first disk use).
    URLCache(std::size_t memoryCapacity = kDefaultMemoryCapacity, std::size_t diskCapacity = kDefaultDiskCapacity,
             std::string diskPath = "");
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    std::size_t memoryCapacity() const;
    std::size_t diskCapacity() const;
    // Shrinking evicts at once.
    void setMemoryCapacity(std::size_t bytes);
    void setDiskCapacity(std::size_t bytes);
    std::size_t currentMemoryUsage() const;
    std::size_t currentDiskUsage() const;

    // The stored answer for the request's URL, whatever its age.
    std::optional<CachedURLResponse> cachedResponseForRequest(const HTTPRequest& request);
    void storeCachedResponse(const CachedURLResponse& cached, const HTTPRequest& request);
    void removeCachedResponseForRequest(const HTTPRequest& request);
    void removeAllCachedResponses();

    // --- HTTP caching rules, shared with the session ---
    static bool isStorable(const HTTPRequest& request, const HTTPResponse& response);
    // Seconds the answer stays fresh after it was stored (0: revalidate at once).
    static double freshnessLifetime(const HTTPResponse& response);
    static bool isFresh(const CachedURLResponse& cached, double now);
    static bool hasValidator(const HTTPResponse& response);

private:
    struct MemoryEntry {
        CachedURLResponse cached;
        std::size_t cost = 0;
        std::list<std::string>::iterator order;
    };
    struct DiskEntry {
        std::size_t size = 0;
        std::list<std::string>::iterator order;
    };

    static std::string keyFor(const HTTPRequest& request);
    static std::size_t costOf(const std::string& key, const CachedURLResponse& cached);
    void trimMemory();
    void trimDisk();
    void removeMemory(std::string key);  // by value: callers pass list elements it erases
    void removeDisk(std::string name);
    // False while the folder cannot be listed: what is on disk is unknown, not
    // absent, so the disk is left alone and the next use lists it again.
    bool loadDiskIndex();
    std::string diskFolder();
    std::optional<CachedURLResponse> readDisk(const std::string& key);
    void writeDisk(const std::string& key, const CachedURLResponse& cached);

    mutable std::mutex mutex_;
    std::size_t memoryCapacity_;
    std::size_t diskCapacity_;
    std::string diskPath_;
    std::size_t memoryUsage_ = 0;
    std::size_t diskUsage_ = 0;
    // Most recently used at the front.
    std::list<std::string> memoryOrder_;
    std::unordered_map<std::string, MemoryEntry> memory_;
    bool diskIndexLoaded_ = false;
    std::list<std::string> diskOrder_;
    std::unordered_map<std::string, DiskEntry> disk_;  // by file name
};

}  // namespace platform
