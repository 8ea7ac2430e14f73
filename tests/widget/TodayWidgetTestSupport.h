#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test::today {

// One rundown entry with every key the widget reads.
inline platform::Value rundownEntry(const std::string& type, const std::string& headline, const std::string& storyId,
                                    const std::string& startDate = "2027-01-15T08:00:00Z") {
    return platform::Value::dictionary({{"headline", platform::Value(headline)},
                                        {"headlineshort", platform::Value("short " + headline)},
                                        {"startDate", platform::Value(startDate)},
                                        {"thumbnail_url_hd", platform::Value("http://127.0.0.1:1/" + storyId + ".png")},
                                        {"mpxId", platform::Value("mpx-" + storyId)},
                                        {"url", platform::Value("http://127.0.0.1:1/" + storyId + ".m3u8")},
                                        {"adUrl", platform::Value("")},
                                        {"type", platform::Value(type)},
                                        {"story_id", platform::Value(storyId)}});
}

inline platform::Value rundownDocument(const std::vector<platform::Value>& entries) {
    platform::Value data = platform::Value::array();
    for (const auto& entry : entries) data.push(entry);
    return platform::Value::dictionary({{"navigation", platform::Value::dictionary({{"data", data}})}});
}

// A widget bundle whose rundown host is the loopback server (plain HTTP).
class TodayBundle {
public:
    explicit TodayBundle(const LoopbackServer& server) {
        std::string host = server.baseURL().substr(std::string("http://").size());
        std::ofstream(dir_.file("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>CFBundleName</key><string>ZTRNews_Today</string>\n"
               "<key>ZTRTodaySettings</key><dict>\n"
               "<key>rundownFeedScheme</key><string>http</string>\n"
               "<key>rundownFeedHost</key><string>"
            << host << "</string>\n<key>livesImagePath</key><string>" << server.url("/live.png")
            << "</string>\n</dict>\n</dict>\n</plist>\n";
        previous_ = platform::Bundle::main().bundlePath();
        platform::Bundle::setMainPath(dir_.path());
    }
    ~TodayBundle() { platform::Bundle::setMainPath(previous_); }

private:
    TempDir dir_;
    std::string previous_;
};

}  // namespace ztr::test::today
