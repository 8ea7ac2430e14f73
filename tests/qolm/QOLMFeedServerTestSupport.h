#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "operations/QOLMConfigOperation.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"
#include "tools/feed-server/FeedManifest.h"
#include "tools/feed-server/FeedServer.h"

namespace ztr::test {

// The embedded feed server, in process, on a free port, serving a copy of the
// sample feeds. The copy's player documents name that port instead of the
// server's default address, and nothing answers for the framework's default
// configuration documents: only the host's own document counts.
class QOLMFeedServerTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        std::filesystem::copy(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds", feeds.path(),
                              std::filesystem::copy_options::recursive);
        std::string error;
        auto manifest = feedserver::FeedManifest::load(feeds.path(), &error);
        ASSERT_TRUE(manifest) << error;
        feedServer = std::make_unique<feedserver::FeedServer>(std::move(*manifest));
        feedServer->setRequestLog([this](const std::string& line) { requestLogged(line); });
        ASSERT_TRUE(feedServer->start(0, &error)) << error;
        // The server reads its files on every request.
        std::string host = "127.0.0.1:" + std::to_string(feedServer->port());
        for (const char* file : {"qolm/player_config.xml", "qolm/smil/ZtrDemo0001.smil",
                                 "media/harbor-footbridge/master.m3u8", "media/harbor-footbridge/captions.xml"})
            rewriteHost(feeds.file(file), host);
        QOLMConfigOperation::setPlayerConfigurationHost("127.0.0.1:1");
        QOLMConfigOperation::setGenericConfigurationHost("127.0.0.1:1");
    }
    void TearDown() override {
        feedServer->stop();
        QOLMPlaylistTest::TearDown();
    }
    // Each request the server answers, as its log line; on the server's threads.
    virtual void requestLogged(const std::string&) {}

    TempDir feeds;
    std::unique_ptr<feedserver::FeedServer> feedServer;

private:
    static void rewriteHost(const std::filesystem::path& path, const std::string& host) {
        static const std::string kDefaultHost = "127.0.0.1:8765";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        std::string text = read.str();
        for (std::size_t at = text.find(kDefaultHost); at != std::string::npos; at = text.find(kDefaultHost, at + host.size()))
            text.replace(at, kDefaultHost.size(), host);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

}  // namespace ztr::test
