#include "tests/app/AppTestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/ui/UIDevice.h"

using platform::Value;

namespace ztr::test {

void AppTest::SetUp() {
    PlatformTest::SetUp();
    previousBundle_ = platform::Bundle::main().bundlePath();
    bundle = std::make_unique<TempDir>();
    platform::Bundle::setMainPath(bundle->path());
    writeInfo(Value::dictionary({{"CFBundleIdentifier", "com.ztrnews.app"},
                                 {"CFBundleName", "ZTRNews"},
                                 {"CFBundleShortVersionString", "5.2.0"}}));
    writeSettings(makeSettings());
    platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Phone);
}

void AppTest::TearDown() {
    server.stop();
    PlatformTest::TearDown();
    platform::Bundle::setMainPath(previousBundle_);
    bundle.reset();
}

std::string AppTest::serverHost() const { return "127.0.0.1:" + std::to_string(server.port()) + "/"; }

void AppTest::usePad() { platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad); }

Value AppTest::makeSettings() const {
    std::string host = serverHost();
    Value services = Value::dictionary({
        {"ArticleAssetService", "api/v1/article/"},
        {"DeepStoryService", "api/v1/deepstory/"},
        {"FeatureService", "api/v1/feature/"},
        {"GalleryAssetService", "api/v1/gallery/"},
        {"MediaAssetService", "api/v1/mediapost/"},
        {"TallybookSubTopicService", "api/v1/tallybook/"},
        {"PhotosService", "api/v1/photos/"},
        {"PopularService", "api/v1/popular/"},
        {"SearchService", "api/v1/search/"},
        {"VideoAssetService", "api/v1/video/"},
        {"ShowsService", "api/v1/shows/"},
        {"SponsershipServcie", "api/v1/sponsorship/"},
        {"TopicService", "api/v1/topic/"},
        {"UserService", "api/v1/user/"},
        {"VideosService", "api/v1/videos/"},
        {"BreakingNewsService", "api/v1/breakingnews/ticker.xml"},
    });
    Value links = Value::dictionary();
    const char* keys[] = {"AkamaiConfigUrl",
                          "DefaultShareLink",
                          "DefaultLiveShareLink",
                          "DefaultVideoShareLink",
                          "LegalTermsOfUse",
                          "LegalPrivacy",
                          "ItunesArtistOrvanta",
                          "ItunesAppZTRNews",
                          "ItunesAppZTRNewsWatchFreeLiveBreaking",
                          "NewsLettersLink",
                          "MWebZTRSports",
                          "QOLMHeartbeatAnalyticsZTRTrackingServer",
                          "QOLMHeartbeatAnalyticsDefaultTrackingServer",
                          "LevtDefaultHostUrl",
                          "LevtDefaultBeaconUrl",
                          "Mobile360HeroesVideo",
                          "MinimumVersionJson",
                          "RadioPlayListAAC",
                          "LiveStream",
                          "LiveStreamMDialog",
                          "LiveStreamDefault"};
    for (const char* key : keys) links.set(key, Value(std::string("https://www.ztrnews.example/") + key));
    links.set("MinimumVersionJson", "{scheme}{env_host}api/v1/version/");
    return Value::dictionary({
        {"Environment",
         Value::dictionary({
             {"SSLEnabled", false},
             {"Main", "local"},
             {"LiveStream", "local"},
             {"BreakingNews", "local"},
             {"HostsMain", Value::dictionary({{"local", host}, {"stage", "stage.ztrnews.example/"}})},
             {"HostsLiveStream",
              Value::dictionary({{"local", host + "live/"}, {"stage", "live-stage.ztrnews.example/"}})},
             {"HostsBreakingNews", Value::dictionary({{"local", host}, {"stage", "breaking-stage.ztrnews.example/"}})},
             {"Secure", "https://secure.ztrnews.example/"},
         })},
        {"Services", services},
        {"Links", links},
        {"Devices", Value::dictionary({{"iPhone", Value::dictionary({{"iPhone8,1", "iPhone+6"}})},
                                       {"iPad", Value::dictionary({{"iPad6,3", "iPad+Pro"}})},
                                       {"iPod", Value::dictionary({{"iPod7,1", "iPod+Touch"}})}})},
        {"Page", Value::dictionary({{"limit", "20"}, {"start", "0"}})},
        {"Menu",
         Value::dictionary({{"News", Value::dictionary({{"Tallybook", Value::array({"Latest", "Markets"})}})}})},
    });
}

void AppTest::writeSettings(const Value& settings) {
    ASSERT_TRUE(
        platform::plist::writeFileAtomically(bundle->file("Settings.plist"), settings, platform::plist::Format::XML));
}

void AppTest::writeInfo(const Value& info) {
    ASSERT_TRUE(platform::plist::writeFileAtomically(bundle->file("Info.plist"), info, platform::plist::Format::XML));
}

ZTRServiceProtocol::Success AppTest::successInto(const std::shared_ptr<ServiceCall>& call) {
    return [call](const platform::HTTPTaskPtr& task, const Value& response) {
        ++call->successCalls;
        call->onMainThread = call->onMainThread && platform::isMainThread();
        call->task = task;
        call->response = response;
    };
}

ZTRServiceProtocol::Failure AppTest::failureInto(const std::shared_ptr<ServiceCall>& call) {
    return [call](const platform::HTTPTaskPtr& task, const platform::ErrorPtr& error) {
        ++call->failureCalls;
        call->onMainThread = call->onMainThread && platform::isMainThread();
        call->task = task;
        call->error = error;
    };
}

void AppTest::wait(const std::shared_ptr<ServiceCall>& call) {
    runUntil([&] { return call->done(); });
    settle();
}

std::vector<std::string> AppTest::targets() const {
    std::vector<std::string> result;
    for (const auto& request : server.requests()) result.push_back(request.target);
    return result;
}

InstalledImaKit::InstalledImaKit() { platform::IMAKit::install(std::make_shared<platform::ImaScriptedKit>()); }

InstalledImaKit::~InstalledImaKit() { platform::IMAKit::install(nullptr); }

}  // namespace ztr::test
