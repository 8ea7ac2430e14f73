#include <gtest/gtest.h>

#include "model_managers/ZTRVersionManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class VersionTest : public AppTest {
protected:
    struct Answer {
        int calls = 0;
        bool updateRequired = false;
        Value message;
        bool onMainThread = false;
    };

    std::shared_ptr<Answer> check() {
        auto answer = std::make_shared<Answer>();
        ZTRVersionManager::checkVersion([answer](bool updateRequired, const Value& message) {
            ++answer->calls;
            answer->updateRequired = updateRequired;
            answer->message = message;
            answer->onMainThread = platform::isMainThread();
        });
        runUntil([&] { return answer->calls > 0; });
        settle();
        return answer;
    }

    void runningVersion(const char* version) {
        writeInfo(
            Value::dictionary({{"CFBundleIdentifier", "com.ztrnews.app"}, {"CFBundleShortVersionString", version}}));
    }
};

TEST_F(VersionTest, DigitRunsCompareByValueOtherCharactersByCodeAndAPrefixFirst) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"3.9", "3.10", -1},         {"3.5", "3.5.0", -1}, {"3.5.1", "3.5", 1},
        {"3.5", "3.5", 0},           {"10.0", "9.0", 1},   {"007", "7", 0},
        {"1.2a", "1.2b", -1},        {"", "1", -1},        {"99999999999999999999.1", "99999999999999999999.0", 1},
        {"5.2.0", "5.2.0-beta", -1}, {"8.4", "9.0", -1},   {"11.4", "9.0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(ZTRVersionManager::compareNumerically(c.a, c.b), c.order);
        EXPECT_EQ(ZTRVersionManager::compareNumerically(c.b, c.a), -c.order);
    }
}

TEST_F(VersionTest, AnUpdateIsRequiredOnlyWhenTheMinimumOrdersAfterTheRunningVersion) {
    struct Case {
        const char* running;
        Value minimum;
        bool required;
    };
    const Case cases[] = {
        {"3.9", "3.10", true},     {"3.5", "3.5.0", true}, {"3.5.1", "3.5", false},         {"3.5", "3.5", false},
        {"5.2.0", Value(), false}, {"5.2.0", 6, true},     {"5.2.0", Value::null(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " vs " + c.minimum.description());
        runningVersion(c.running);
        EXPECT_EQ(ZTRVersionManager::isNowVersionLessThanMinVersion(c.minimum), c.required);
    }
}

TEST_F(VersionTest, TheCheckAnswersOnceOnTheMainQueueAndAFailedOrOddAnswerMeansNoUpdate) {
    struct Case {
        const char* name;
        Reply reply;
        bool required;
        Value message;
    };
    const Case cases[] = {
        {"older",
         Reply::json(R"({"Response":{"iOS":{"minAppVersion":"5.10","forcedUpdateLanguage":"Please update."}}})"), true,
         "Please update."},
        {"same", Reply::json(R"({"Response":{"iOS":{"minAppVersion":"5.2.0","forcedUpdateLanguage":"x"}}})"), false,
         Value()},
        {"no minimum", Reply::json(R"({"Response":{"iOS":{"forcedUpdateLanguage":"x"}}})"), false, Value()},
        {"iOS not a dictionary", Reply::json(R"({"Response":{"iOS":["5.10"]}})"), false, Value()},
        {"body not a dictionary", Reply::json(R"([{"minAppVersion":"99"}])"), false, Value()},
        {"server error", Reply::json(R"({"Response":{"iOS":{"minAppVersion":"99"}}})", 503), false, Value()},
        {"not JSON", Reply::text("minAppVersion=99"), false, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.get("/api/v1/version", c.reply);
        auto answer = check();
        EXPECT_EQ(answer->calls, 1);
        EXPECT_TRUE(answer->onMainThread);
        EXPECT_EQ(answer->updateRequired, c.required);
        EXPECT_EQ(answer->message, c.message);
        // The link "…/version/" is asked for without its last "/".
        EXPECT_EQ(targets(), std::vector<std::string>{"/api/v1/version"});
    }
    EXPECT_TRUE(log->contains("request: http://" + serverHost() + "api/v1/version"));
    EXPECT_TRUE(log->contains("Error: Error Domain=NSURLErrorDomain Code=-1011"));
}

TEST_F(VersionTest, ALinkWithoutAFinalSlashIsAskedForAsWritten) {
    Value settings = makeSettings();
    settings["Links"].set("MinimumVersionJson", "{scheme}{env_host}api/v1/version.json");
    writeSettings(settings);
    server.get("/api/v1/version.json", Reply::json(R"({"Response":{"iOS":{"minAppVersion":"1.0"}}})"));
    auto answer = check();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(targets(), std::vector<std::string>{"/api/v1/version.json"});
}

}  // namespace
}  // namespace ztr::test
