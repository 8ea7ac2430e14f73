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
    EXPECT_EQ(log->count("configuration: link "), 21u);
    EXPECT_TRUE(log->contains("configuration: link 16 MinimumVersionJson: " + host + "api/v1/version/"));
    EXPECT_TRUE(log->contains("request parameters ?app=ztrnews&platform=ios&size=phone&device=iPhone+6 and "));

    server.get("/api/v1/version",
               Reply::json(R"({"Response":{"iOS":{"minAppVersion":"6.0","forcedUpdateLanguage":"Please update."}}})"));
    EXPECT_TRUE(ZTRConfigurationReport::logVersionCheck(20));
    EXPECT_TRUE(log->contains("version check: running 5.2.0, update required: Please update."));
}

}  // namespace
}  // namespace ztr::test
