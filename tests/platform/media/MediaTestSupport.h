#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/KeyValueObserving.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test {

inline constexpr const char* kPlaylistType = "application/x-mpegURL";

inline platform::URL url(const std::string& text) { return *platform::URL::parse(text); }

// Wakes a main run loop waiting in runUntil, for conditions that other threads make true.
inline void wakeMain() {
    platform::RunLoop::main().post([] {});
}

// Every change record one key path of an object reported.
class ChangeRecorder {
public:
    ChangeRecorder(platform::KeyValueObservable& object, std::string keyPath,
                   unsigned options = platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionOld)
        : object_(object), keyPath_(std::move(keyPath)) {
        object_.addObserver(this, keyPath_, options,
                            [this](const std::string&, const platform::Value& change) { changes.push_back(change); });
    }
    ~ChangeRecorder() {
        if (object_.isObserving(this, keyPath_)) object_.removeObserver(this, keyPath_);
    }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    std::vector<platform::Value> changes;

private:
    platform::KeyValueObservable& object_;
    std::string keyPath_;
};

// The notifications of one name, with their senders and userInfo.
class NotificationRecorder {
public:
    explicit NotificationRecorder(std::string name, platform::Value object = {}) {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            std::move(name), std::move(object), [this](const platform::Notification& n) { received.push_back(n); });
    }
    std::size_t count() const { return received.size(); }

    std::vector<platform::Notification> received;

private:
    platform::ObserverToken token_;
};

// A fixture answered as a static-file server answers: a single byte range
// with 206 and Content-Range (416 past the end), anything else whole.
inline Responder rangedFixture(const std::string& relativePath, std::string contentType) {
    std::string body = Reply::fixture(relativePath, contentType).body;
    return [body, contentType](const RecordedRequest& r) {
        long long first = 0, last = -1;
        std::string range = r.header("Range");
        auto size = static_cast<long long>(body.size());
        if (range.empty() || std::sscanf(range.c_str(), "bytes=%lld-%lld", &first, &last) < 1 || first < 0)
            return Reply::text(body, 200, contentType).header("Accept-Ranges", "bytes");
        if (first >= size)
            return Reply::text("", 416, contentType).header("Content-Range", "bytes */" + std::to_string(size));
        if (last < first || last >= size) last = size - 1;
        return Reply::text(body.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)),
                           206, contentType)
            .header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                         std::to_string(size));
    };
}

// A platform test with a loopback server for playlists.
class MediaTest : public PlatformTest {
protected:
    void serve(const std::string& path, const std::string& fixture) {
        server.get(path, Reply::fixture("media/" + fixture, kPlaylistType));
    }
    void serveText(const std::string& path, const std::string& body, int status = 200) {
        server.get(path, Reply::text(body, status, kPlaylistType));
    }
    std::shared_ptr<platform::AVPlayerItem> itemAt(const std::string& path) {
        return platform::AVPlayerItem::playerItemWithURL(url(server.url(path)));
    }
    // Runs the main queue (network answers included) until the item leaves the unknown status.
    bool waitForStatus(const platform::AVPlayerItem& item) {
        return runUntil([&] { return item.status() != platform::AVPlayerItemStatus::Unknown; });
    }

    LoopbackServer server;
};

}  // namespace ztr::test
