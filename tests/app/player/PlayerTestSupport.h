#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMQOLConfig.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTime.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "player/QOLMViewController.h"
#include "player/VODPlayerViewController.h"
#include "tests/app/AppTestSupport.h"

namespace ztr::test {

// The base host made concrete as little as a subclass must: it counts the
// playback configurations and has no media-analytics data.
class PlayerTestHost : public QOLMViewController {
public:
    platform::Value akamaiCustomData() const override { return {}; }
    void configureAndPlayQOLM() override {
        ++configurations;
        QOLMViewController::configureAndPlayQOLM();
        setResourceProvider(QOLMURLResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>()));
    }
    int configurations = 0;
};

// A player screen test: the app's test bundle with a "QOLM_conf" naming this
// test's server, a window with an opener screen, and helpers that post the
// framework's notifications as the playlist manager does.
class PlayerScreenTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "QOLM_conf" of the test bundle: per-family partners and ad calls, and no
    // configuration feed unless a test adds one.
    void writeQOLMConf(const platform::Value& conf);
    platform::Value defaultQOLMConf() const;
    // Presents the screen from the opener and lets it appear.
    void present(const std::shared_ptr<platform::UIViewController>& screen);
    // A configuration whose modules are the given dictionaries (name to parameters and flag).
    static QOLMQOLConfigPtr config(const platform::Value& modules);
    static platform::Value module(bool enabled, const platform::Value& params = platform::Value::dictionary());
    void postConfigDone(const QOLMQOLConfigPtr& config);
    // Runs until the framework answered every configuration request the screens started.
    void awaitConfigurationAnswers();
    // A manager event from any sender with a snapshot.
    void postEvent(const char* name, const QOLMSnapshotPtr& snapshot = std::make_shared<QOLMSnapshot>());
    static QOLMSnapshotPtr adSnapshot(double duration, const std::string& title = "Winter Market");
    static QOLMSnapshotPtr contentSnapshot(double durationSeconds, const std::string& title = "Early Snow");
    static QOLMSnapshotPtr contentSnapshotOfDuration(const platform::CMTime& duration);
    static std::vector<std::string> attributionEvents();
    static std::size_t count(const char* kit, const char* operation) {
        return platform::KitRecorder::shared()->count(kit, operation);
    }

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> opener;
    // Configuration requests the screens started (one per appearance) and
    // those the framework answered: a test ends only once every one has, so
    // no request outlives it.
    int configurationRequestsStarted = 0;
    int configurationRequestsAnswered = 0;

private:
    platform::ObserverToken answers_;
};

}  // namespace ztr::test
