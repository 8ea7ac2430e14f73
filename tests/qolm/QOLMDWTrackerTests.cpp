#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMDWTracker.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "QOLMTrackingSettings.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace dw_tracker_tests {

// One beacon as the collector received it: the path and its pairs in order.
struct WireLine {
    std::string path;
    std::vector<std::pair<std::string, std::string>> pairs;  // raw (still escaped) values

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : pairs) out.push_back(k);
        return out;
    }
    bool has(const std::string& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return true;
        return false;
    }
    std::string operator[](const std::string& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return "<absent>";
    }
};

WireLine parseWire(const RecordedRequest& request) {
    WireLine line;
    line.path = request.path;
    std::string query = request.query;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto eq = pair.find('=');
        line.pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return line;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(' ', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

class QOLMDWTrackerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        server.get("/levt/event", Reply::text("ok"));
        server.get("/levt/beacon", Reply::text("ok"));
        std::string base = server.baseURL();
        QOLMTrackingSettings::setResolver([base](const std::string& name) -> std::optional<std::string> {
            if (name == QOLMTrackingSettings::kDWHostURL) return base + "/levt/event?";
            if (name == QOLMTrackingSettings::kDWBeaconURL) return base + "/levt/beacon?";
            if (name == QOLMTrackingSettings::kDefaultLiveMediaRefId) return "ZTRN_live_channel_reference_0001";
            return std::nullopt;
        });
    }
    void TearDown() override {
        tracker.reset();
        server.stop();
        QOLMTrackingSettings::setResolver(nullptr);
        PlatformTest::TearDown();
    }

    QOLMDWTrackerPtr make() {
        tracker = QOLMDWTracker::initWithHostURLString(std::nullopt, std::nullopt, std::nullopt);
        return tracker;
    }

    static QOLMSnapshotPtr snapshot() { return std::make_shared<QOLMSnapshot>(); }

    // Posts one framework notification and returns the lines it sent (waits
    // for `expected` requests; each ping is its own worker, so one at a time).
    std::vector<WireLine> post(const std::string& name, const QOLMSnapshotPtr& snap, std::size_t expected) {
        std::size_t before = server.requestCount();
        Value userInfo = snap ? Value::dictionary({{kQOLMEventSnapshotKey, Value(snap)}}) : Value::dictionary();
        platform::NotificationCenter::defaultCenter().post(name, Value(), userInfo);
        EXPECT_TRUE(server.waitForRequests(before + expected));
        auto all = server.requests();
        std::vector<WireLine> out;
        for (std::size_t i = before; i < all.size(); ++i) out.push_back(parseWire(all[i]));
        return out;
    }
    std::vector<WireLine> event(const std::string& name, std::size_t expected) {
        std::size_t before = server.requestCount();
        platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(),
                                                           Value::dictionary({{kQOLMEventNameKey, Value(name)}}));
        if (expected) {
            EXPECT_TRUE(server.waitForRequests(before + expected));
        }
        auto all = server.requests();
        std::vector<WireLine> out;
        for (std::size_t i = before; i < all.size(); ++i) out.push_back(parseWire(all[i]));
        return out;
    }

    LoopbackServer server;
    QOLMDWTrackerPtr tracker;
};

TEST_F(QOLMDWTrackerTest, InitLineCarriesItsKeysInOrderOnTheWire) {
    make();
    auto lines = event(kQOLMDWEventInit, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].path, "/levt/event");
    EXPECT_EQ(lines[0].keys(), split("ts event siteid ursuid v25 mapp srchost componentid playertime playersz pageurl "
                                     "part device mso"));
    EXPECT_EQ(lines[0]["event"], "init");
    EXPECT_EQ(lines[0]["siteid"], "17");
    EXPECT_EQ(lines[0]["ursuid"], "na");
    EXPECT_EQ(lines[0]["playertime"], "0");
    EXPECT_EQ(lines[0]["playersz"], "640x360");
    EXPECT_EQ(lines[0]["part"], "");
    EXPECT_EQ(lines[0]["mso"], "");
    EXPECT_EQ(lines[0]["componentid"].size(), 32u);
}

}  // namespace dw_tracker_tests
}  // namespace ztr::test
