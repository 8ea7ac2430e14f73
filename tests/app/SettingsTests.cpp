#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/ZTRSettings.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class SettingsTest : public AppTest {
protected:
    // What the user defaults file on disk holds (what a synchronise wrote).
    Value storedDefaults() { return platform::plist::readFile(platform::UserDefaults::standard()->filePath()); }
};

TEST_F(SettingsTest, ResolvesSchemeHostsAndServicesOfTheFileEnvironment) {
    for (bool ssl : {false, true}) {
        SCOPED_TRACE(ssl);
        platform::resetSingletonsForTesting();
        Value settings = makeSettings();
        settings["Environment"].set("SSLEnabled", ssl);
        settings["Environment"].set("Main", "stage");
        writeSettings(settings);
        auto shared = ZTRSettings::shared();
        std::string scheme = ssl ? "https" : "http";
        EXPECT_EQ(shared->scheme(), scheme);
        EXPECT_EQ(shared->host(), scheme + "://stage.ztrnews.example/");
        EXPECT_EQ(shared->hostWithSlug(""), shared->host());
        EXPECT_EQ(shared->hostWithSlug("news/a-1"), scheme + "://stage.ztrnews.example/news/a-1");
        EXPECT_EQ(shared->liveStreamLink(), scheme + "://" + serverHost() + "live/");
        EXPECT_EQ(shared->breakingNewsLink(), scheme + "://" + serverHost());
        EXPECT_EQ(shared->serviceByType(ZTRService::feature), scheme + "://stage.ztrnews.example/api/v1/feature/");
        EXPECT_EQ(shared->serviceAsUrlByType(ZTRService::sponsership).absoluteString(),
                  scheme + "://stage.ztrnews.example/api/v1/sponsorship/");
    }
}

TEST_F(SettingsTest, WithTheOverrideOffCreationCopiesTheFileChoiceIntoTheSynchronisedDefaults) {
    auto defaults = platform::UserDefaults::standard();
    defaults->setObject(Value("stage"), ZTRSettingsDebug::DefaultsKeyMainEnvironment);
    defaults->setBool(true, ZTRSettingsDebug::DefaultsKeySSLEnabled);
    defaults->synchronize();

    auto shared = ZTRSettings::shared();
    ASSERT_TRUE(shared->debug());
    EXPECT_FALSE(shared->debug()->overrideEnabled());
    Value stored = storedDefaults();
    EXPECT_EQ(stored[ZTRSettingsDebug::DefaultsKeySSLEnabled], Value(false));
    EXPECT_EQ(stored[ZTRSettingsDebug::DefaultsKeyMainEnvironment], Value("local"));
    EXPECT_EQ(stored[ZTRSettingsDebug::DefaultsKeyVideoEnvironment], Value("local"));
    EXPECT_EQ(stored[ZTRSettingsDebug::DefaultsKeyBreakingEnvironment], Value("local"));
    EXPECT_EQ(shared->debug()->allMainEnvs()["stage"], Value("stage.ztrnews.example/"));
    // With the override off a picker's choice changes nothing: the file decides.
    shared->debug()->setMainEnvironment("stage");
    EXPECT_EQ(shared->host(), "http://" + serverHost());
}

TEST_F(SettingsTest, WithTheOverrideOnEnvironmentsAndSchemeComeFromTheDefaultsOnEveryCall) {
    Value settings = makeSettings();
    settings["Environment"].set("SSLEnabled", true);
    writeSettings(settings);
    auto defaults = platform::UserDefaults::standard();
    defaults->setBool(true, ZTRSettingsDebug::DefaultsKeyOverrideSettings);
    defaults->setObject(Value("stage"), ZTRSettingsDebug::DefaultsKeyMainEnvironment);
    defaults->setObject(Value("stage"), ZTRSettingsDebug::DefaultsKeyVideoEnvironment);
    defaults->setObject(Value("local"), ZTRSettingsDebug::DefaultsKeyBreakingEnvironment);

    auto shared = ZTRSettings::shared();
    auto debug = shared->debug();
    ASSERT_TRUE(debug->overrideEnabled());
    // No SSL default: "http", whatever the file says.
    EXPECT_EQ(shared->scheme(), "http");
    EXPECT_EQ(shared->host(), "http://stage.ztrnews.example/");
    EXPECT_EQ(shared->liveStreamLink(), "http://live-stage.ztrnews.example/");
    EXPECT_EQ(shared->linkByType(ZTRLink::minimumVersionJson), "http://stage.ztrnews.example/api/v1/version/");

    debug->setMainEnvironment("local");
    debug->setSslEnabled(true);
    EXPECT_EQ(shared->host(), "https://" + serverHost());
    EXPECT_EQ(shared->breakingNewsLink(), "https://" + serverHost());
    EXPECT_EQ(shared->linkByType(ZTRLink::minimumVersionJson), "https://" + serverHost() + "api/v1/version/");
    EXPECT_EQ(storedDefaults()[ZTRSettingsDebug::DefaultsKeyMainEnvironment], Value("local"));

    // Switching the override itself waits for the next creation.
    debug->changeOverrideWithEnabled(false);
    EXPECT_TRUE(debug->overrideEnabled());
    EXPECT_EQ(shared->scheme(), "https");
    EXPECT_FALSE(defaults->boolForKey(ZTRSettingsDebug::DefaultsKeyOverrideSettings));
}

TEST_F(SettingsTest, LinkTemplatesReplaceEveryPlaceholderLiterallyAndCaseSensitively) {
    struct Case {
        const char* tmpl;
        std::string expected;
    };
    const std::string host = serverHost();
    const Case cases[] = {
        {"{scheme}{env_host}api/v1/version/", "http://" + host + "api/v1/version/"},
        {"https://apps.store.example/app/ztrnews", "https://apps.store.example/app/ztrnews"},
        {"{scheme}{env_host}a?next={scheme}{env_host}b", "http://" + host + "a?next=http://" + host + "b"},
        {"{Scheme}{ENV_HOST}{scheme", "{Scheme}{ENV_HOST}{scheme"},
        {"", ""},
    };
    Value settings = makeSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        settings["Links"].set("DefaultShareLink", c.tmpl);
        ZTRSettings::shared()->setDictionary(settings.deepCopy());
        EXPECT_EQ(ZTRSettings::shared()->linkByType(ZTRLink::defaultShare), c.expected);
    }
}

TEST_F(SettingsTest, EnumerationsAcceptOnlyTheirCodesAndNameTheirKeys) {
    EXPECT_FALSE(ZTRService::fromRawValue(-1));
    EXPECT_FALSE(ZTRService::fromRawValue(15));
    EXPECT_FALSE(ZTRLink::fromRawValue(21));
    ASSERT_TRUE(ZTRService::fromRawValue(11));
    EXPECT_STREQ(ZTRService::fromRawValue(11)->settingsKey(), "SponsershipServcie");
    EXPECT_EQ(*ZTRService::fromRawValue(14), ZTRService(ZTRService::videos));
    EXPECT_STREQ(ZTRService(ZTRService::articleAsset).settingsKey(), "ArticleAssetService");
    EXPECT_STREQ(ZTRLink::fromRawValue(6)->settingsKey(), "ItunesArtistOrvanta");
    EXPECT_STREQ(ZTRLink::fromRawValue(20)->settingsKey(), "LiveStreamDefault");
    EXPECT_EQ(std::hash<ZTRLink>()(ZTRLink::liveStream), std::hash<ZTRLink>()(*ZTRLink::fromRawValue(18)));
}

// Fatal configuration errors stop the program with a line naming the key.
class SettingsDeathTest : public SettingsTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        SettingsTest::SetUp();
    }
};

TEST_F(SettingsDeathTest, AMissingOrMistypedEntryStopsTheProgramNamingIt) {
    struct Case {
        const char* name;
        std::function<void(Value&)> change;
        std::function<void()> use;
        const char* message;
    };
    auto create = [] { ZTRSettings::shared(); };
    const Case cases[] = {
        {"no host table", [](Value& s) { s["Environment"].remove("HostsBreakingNews"); }, create,
         "no key \"Environment\"/\"HostsBreakingNews\""},
        {"SSL flag as text", [](Value& s) { s["Environment"].set("SSLEnabled", "YES"); }, create,
         "\"Environment\"/\"SSLEnabled\" is not a Boolean"},
        {"no main environment", [](Value& s) { s["Environment"].remove("Main"); }, create,
         "no key \"Environment\"/\"Main\""},
        {"no service path", [](Value& s) { s["Services"].remove("TopicService"); },
         [] { ZTRSettings::shared()->serviceByType(ZTRService::topic); }, "no key \"Services\"/\"TopicService\""},
        {"link that is no URL", [](Value& s) { s["Links"].set("MinimumVersionJson", "{scheme}{env_host}a b"); },
         [] { ZTRSettings::shared()->linkAsUrlByType(ZTRLink::minimumVersionJson); },
         "link \"MinimumVersionJson\" gives \".*a b\", which is not a URL"},
        {"main host resolved for a link without it", [](Value& s) { s["Environment"].set("Main", "nowhere"); },
         [] { ZTRSettings::shared()->linkByType(ZTRLink::defaultShare); },
         "environment \"nowhere\" has no entry in \"Environment\"/\"HostsMain\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value settings = makeSettings();
        c.change(settings);
        writeSettings(settings);
        EXPECT_EXIT(c.use(), testing::ExitedWithCode(ZTRSettings::kConfigurationErrorExitStatus),
                    std::string("\\[ERROR\\].*Fatal configuration error: .*") + c.message);
    }
}

TEST_F(SettingsDeathTest, AMissingSettingsFileStopsTheProgramAtCreation) {
    platform::files::remove(bundle->file("Settings.plist"));
    EXPECT_EXIT(ZTRSettings::shared(), testing::ExitedWithCode(ZTRSettings::kConfigurationErrorExitStatus),
                "Settings.plist is missing from the bundle");
}

TEST_F(SettingsDeathTest, AMissingLiveStreamEntryIsFatalOnlyAtTheFirstLiveStreamLink) {
    Value settings = makeSettings();
    settings["Environment"].set("LiveStream", "qa");
    writeSettings(settings);
    auto shared = ZTRSettings::shared();
    EXPECT_EQ(shared->host(), "http://" + serverHost());
    EXPECT_EQ(shared->serviceByType(ZTRService::videos), "http://" + serverHost() + "api/v1/videos/");
    EXPECT_EXIT(shared->liveStreamLink(), testing::ExitedWithCode(ZTRSettings::kConfigurationErrorExitStatus),
                "environment \"qa\" has no entry in \"Environment\"/\"HostsLiveStream\"");
}

TEST_F(SettingsDeathTest, WithTheOverrideOnAMissingEnvironmentDefaultIsFatal) {
    platform::UserDefaults::standard()->setBool(true, ZTRSettingsDebug::DefaultsKeyOverrideSettings);
    auto shared = ZTRSettings::shared();
    EXPECT_EXIT(shared->host(), testing::ExitedWithCode(ZTRSettings::kConfigurationErrorExitStatus),
                "user default \"ZTRSetgingsDebug_UDKey_MainEnvironment\" is missing");
}

}  // namespace
}  // namespace ztr::test
