#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

namespace platform {

class HTTPSession;

// The bytes of a media resource as the demuxer reads them: blocking reads at
// an offset, made on a worker thread, never on the main thread.
class MediaByteSource {
public:
    virtual ~MediaByteSource() = default;
    // Up to `size` bytes at `offset` into `buffer`: how many were read, 0 at
    // the end, -1 when reading failed (error() says why).
    virtual long long readAt(long long offset, std::uint8_t* buffer, long long size) = 0;
    // The total size; -1 when not known (yet).
    virtual long long size() = 0;
    virtual ErrorPtr error() const { return nullptr; }
    virtual bool isCancelled() const { return false; }
    // From any thread: ends a transfer in flight and fails every later read.
    virtual void cancel() {}
};

// Bytes held in memory (a downloaded segment).
class MemoryByteSource : public MediaByteSource {
public:
    explicit MemoryByteSource(std::string data) : data_(std::move(data)) {}
    long long readAt(long long offset, std::uint8_t* buffer, long long size) override;
    long long size() override { return static_cast<long long>(data_.size()); }

private:
    std::string data_;
};

// Bytes of an http(s) resource, fetched in chunks with range requests
// through our own HTTP client (its time-outs and TLS policy). A server that
// ignores the range and answers the whole body is read from that body.
class HTTPRangeSource : public MediaByteSource {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    static constexpr long long kChunkSize = 256 * 1024;

    HTTPRangeSource(URL url, Headers headers);
    ~HTTPRangeSource() override;

    long long readAt(long long offset, std::uint8_t* buffer, long long size) override;
    long long size() override;
    ErrorPtr error() const override;
    bool isCancelled() const override { return cancelled_.load(); }

    void cancel() override;
    // The first bytes of the resource (fetching them when needed), for sniffing.
    std::string head(std::size_t count);
    std::string contentType() const;
    long long bytesTransferred() const;
    int requests() const;
    const URL& url() const { return url_; }

private:
    bool fetch(long long offset);
    void setError(ErrorPtr error);

    URL url_;
    Headers headers_;
    std::shared_ptr<HTTPSession> session_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    ErrorPtr error_;
    std::string contentType_;
    long long bytes_ = 0;
    int requests_ = 0;
    // Touched only by the reading thread.
    std::string chunk_;
    long long chunkOffset_ = 0;
    long long size_ = -1;
    bool whole_ = false;  // chunk_ is the whole resource
    bool fetched_ = false;
};

}  // namespace platform
