/*
 * Checks what the configuration report writes to the log: the addresses built from the settings,
 * then the outcome of the version check. The tests search the captured log and answer the version
 * feed from the fixture's local server. logVersionCheck returns whether the check itself
 * completed, so a required update still gives true, while a bad status or an unusable body gives
 * false.
 */
#include <gtest/gtest.h>

#include "settings/ZTRConfigurationReport.h"
#include "tests/app/AppTestSupport.h"

namespace ztr::test {
namespace {

class ConfigurationReportTest : public AppTest {};

TEST_F(ConfigurationReportTest, LogsEveryServiceAndLinkThenTheVersionCheckOutcome) {
    ZTRConfigurationReport::logConfiguration();
    const std::string host = "http://" + serverHost();
    EXPECT_TRUE(log->contains("configuration: scheme http, host " + host));
    EXPECT_TRUE(log->contains("configuration: live-stream link " + host + "live/"));
    EXPECT_TRUE(log->contains("ticker " + host + "api/v1/breakingnews/ticker.xml"));
    EXPECT_EQ(log->count("configuration: service "), 15u);
    EXPECT_TRUE(log->contains("configuration: service 11 SponsershipServcie: " + host + "api/v1/sponsorship/"));
    // The live-stream line reads "live-stream link", so it does not match this text and is not
    // among the 21.
    EXPECT_EQ(log->count("configuration: link "), 21u);
    EXPECT_TRUE(log->contains("configuration: link 16 MinimumVersionJson: " + host + "api/v1/version/"));
    EXPECT_TRUE(log->contains("request parameters ?app=ztrnews&platform=ios&size=phone&device=iPhone+6 and "));

    // The running 5.2.0 is below the minimum 6.0, so an update is required and the feed's own
    // sentence ends the log line.
    server.get("/api/v1/version",
               Reply::json(R"({"Response":{"iOS":{"minAppVersion":"6.0","forcedUpdateLanguage":"Please update."}}})"));
    EXPECT_TRUE(ZTRConfigurationReport::logVersionCheck(20));
    EXPECT_TRUE(log->contains("version check: running 5.2.0, update required: Please update."));
}

TEST_F(ConfigurationReportTest, AFailedVersionCheckIsLoggedAsAFailureWithItsReason) {
    struct Case {
        const char* name;
        Reply reply;
        const char* reason;
    } cases[] = {
        {"server error", Reply::withStatus(503), "503"},
        {"not JSON", Reply::json("<html>"), "the check failed: "},
        {"not a dictionary", Reply::json("[1, 2]"), "the check failed: the version feed is not a dictionary"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the failure line of an earlier case would satisfy the checks of the next.
        log->clear();
        server.get("/api/v1/version", c.reply);
        EXPECT_FALSE(ZTRConfigurationReport::logVersionCheck(20));
        EXPECT_TRUE(log->contains("version check: running 5.2.0, the check failed: "));
        EXPECT_TRUE(log->contains(c.reason));
        EXPECT_FALSE(log->contains("no update required"));
    }
    // A failure does not stick: with the minimum at 1.0, below 5.2.0, the next check succeeds.
    server.get("/api/v1/version", Reply::json(R"({"Response":{"iOS":{"minAppVersion":"1.0"}}})"));
    EXPECT_TRUE(ZTRConfigurationReport::logVersionCheck(20));
    EXPECT_TRUE(log->contains("version check: running 5.2.0, no update required"));
}

}  // namespace
}  // namespace ztr::test
