#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlaylistManager.h"
#include "QOLMPlaylistManagerDelegate.h"
#include "QOLMResourceProvider.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

namespace ztr::test {

// The last path component of a URL text ("short.m3u8").
inline std::string lastComponent(const std::string& url) {
    auto slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Every notification the manager posts, and the load kick-offs of the named
// providers, as one line each: virtual time since the recorder began, the
// name, and what matters of the userInfo.
class PlaybackTrace {
public:
    PlaybackTrace(std::shared_ptr<QOLMPlaylistManager> manager, platform::VirtualClock& clock)
        : manager_(std::move(manager)), clock_(clock), start_(clock.now()) {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            "", platform::Value(), [this](const platform::Notification& n) { record(n); });
    }

    void name(const QOLMResourceProviderPtr& provider, std::string name) { names_[provider.get()] = std::move(name); }

    std::string text() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }
    std::size_t count(const std::string& notification) const {
        return std::count_if(received.begin(), received.end(),
                             [&](const platform::Notification& n) { return n.name == notification; });
    }
    // The notifications of one name, in order.
    std::vector<platform::Notification> all(const std::string& notification) const {
        std::vector<platform::Notification> found;
        for (const auto& n : received)
            if (n.name == notification) found.push_back(n);
        return found;
    }
    QOLMSnapshotPtr lastSnapshot(const std::string& notification) const {
        auto found = all(notification);
        return found.empty() ? nullptr : found.back().userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
    }
    void clear() {
        lines.clear();
        received.clear();
    }

    std::vector<std::string> lines;
    std::vector<platform::Notification> received;

private:
    void record(const platform::Notification& n) {
        std::string detail;
        auto sender = n.object.object();
        if (sender && sender == manager_) {
            detail = describeManagerEvent(n);
        } else if (n.name == kQOLMReourceLoadKickedOff && names_.count(sender.get())) {
            detail = " by=" + names_[sender.get()];
        } else {
            return;
        }
        received.push_back(n);
        char time[32];
        std::snprintf(time, sizeof time, "%.1f", clock_.now() - start_);
        lines.push_back(std::string(time) + " " + n.name + detail);
    }

    std::string describeManagerEvent(const platform::Notification& n) const {
        std::ostringstream out;
        const platform::Value& info = n.userInfo;
        if (!info.isDictionary()) return "";
        if (auto sample = info[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>()) {
            out << " t=" << sample->currentTime() << (sample->isAd() ? " ad" : "")
                << (info[kQOLMVideoProgressStatsKey].isObject() ? " stats" : "");
        }
        if (auto snapshot = info[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>()) {
            out << " plays=" << snapshot->numberOfPlays();
            if (snapshot->resolvedContentURLString())
                out << " content=" << lastComponent(*snapshot->resolvedContentURLString());
            if (snapshot->adModel()) out << " ad=" << snapshot->adModel()->adID().value_or("?");
        }
        if (auto error = info[kQOLMEventErrorKey].objectAs<platform::Error>()) out << " error=" << error->code();
        if (auto error = info[kQOLMAdErrorKey].objectAs<platform::Error>()) out << " adError=" << error->code();
        return out.str();
    }

    std::shared_ptr<QOLMPlaylistManager> manager_;
    platform::VirtualClock& clock_;
    double start_;
    std::map<const void*, std::string> names_;
    platform::ObserverToken token_;
};

// A player host that writes down what the manager asks of it.
class RecordingHost : public QOLMPlaylistManagerDelegate {
public:
    void playerForPlayback(const Manager&, const std::shared_ptr<QOLMPlayer>& player) override {
        players.push_back(player);
    }
    void playerItemForPlayback(const Manager&, const std::shared_ptr<QOLMPlayerItem>& item) override {
        items.push_back(item);
    }
    void playlistManagerFairPlaySessionExpired(const Manager& manager) override {
        ++expiries;
        if (newTicket) manager->setFairplayTicket(newTicket);
        if (newSessionId) manager->setFairplaySessionId(newSessionId);
    }

    std::vector<std::shared_ptr<QOLMPlayer>> players;
    std::vector<std::shared_ptr<QOLMPlayerItem>> items;
    int expiries = 0;
    std::optional<std::string> newTicket;
    std::optional<std::string> newSessionId;
};

// Sections of an expected trace file: "## name" lines start a section.
inline std::map<std::string, std::string> readTraceSections(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::map<std::string, std::string> sections;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            current = line.substr(3);
            sections[current];
        } else if (!current.empty() && !line.empty()) {
            sections[current] += line + "\n";
        }
    }
    return sections;
}

// A manager playing URL providers from the loopback server.
class QOLMPlaylistTest : public QOLMPlaybackTest {
protected:
    void SetUp() override {
        QOLMPlaybackTest::SetUp();
        manager = QOLMPlaylistManager::create();
        manager->setDelegate(host);
        trace = std::make_unique<PlaybackTrace>(manager, clock());
    }
    void TearDown() override {
        trace.reset();
        manager.reset();
        QOLMPlaybackTest::TearDown();
    }

    std::shared_ptr<QOLMURLResourceProvider> urlProvider(std::optional<std::string> path,
                                                         const std::string& name = "") {
        auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
        if (path) configuration->setAssetURLString(server.url(*path));
        auto provider = QOLMURLResourceProvider::create(configuration);
        if (!name.empty()) trace->name(provider, name);
        return provider;
    }
    bool waitForCount(const std::string& notification, std::size_t n) {
        return runUntil([&] { return trace->count(notification) >= n; });
    }
    // The expected section of tests/fixtures/qolm/playlist-traces.txt.
    std::string expectedTrace(const std::string& section) {
        auto sections = readTraceSections(std::string(ZTR_TEST_FIXTURES_DIR) + "/qolm/playlist-traces.txt");
        EXPECT_TRUE(sections.count(section)) << "no section " << section;
        return sections[section];
    }

    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<QOLMPlaylistManager> manager;
    std::unique_ptr<PlaybackTrace> trace;
};

}  // namespace ztr::test
