#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/foundation/Singleton.h"
#include "platform/kits/ImaKit.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The framework runs with or without the client-side video-ad kit: loaders
// come only from an installed kit, and each test starts without one.
class StubKit : public platform::IMAKit {
public:
    bool hasInterfaceNamed(std::string_view name) const override { return name == "IMAContentPlayhead"; }
    bool hasClassNamed(std::string_view) const override { return false; }
    std::shared_ptr<platform::IMAAdsLoader> makeAdsLoader(std::shared_ptr<platform::IMASettings>) override {
        return nullptr;
    }
};

class QOLMAdKitPresenceTest : public ztr::test::PlatformTest {};

TEST_F(QOLMAdKitPresenceTest, KitIsAbsentUntilInstalled) {
    EXPECT_FALSE(platform::IMAKit::installed());
    auto kit = std::make_shared<StubKit>();
    platform::IMAKit::install(kit);
    ASSERT_EQ(platform::IMAKit::installed(), kit);
    EXPECT_TRUE(platform::IMAKit::installed()->hasInterfaceNamed("IMAContentPlayhead"));
    platform::IMAKit::install(nullptr);
    EXPECT_FALSE(platform::IMAKit::installed());
}

TEST_F(QOLMAdKitPresenceTest, TestsStartWithoutAKit) {
    platform::IMAKit::install(std::make_shared<StubKit>());
    platform::resetSingletonsForTesting();
    EXPECT_FALSE(platform::IMAKit::installed());
}

TEST(QOLMAdKitRecords, Defaults) {
    platform::IMASettings settings;
    EXPECT_EQ(settings.language(), "en");
    EXPECT_FALSE(settings.ppid());
    platform::IMAAdsRenderingSettings rendering;
    EXPECT_FALSE(rendering.uiElements());  // the kit's default elements
    EXPECT_EQ(rendering.bitrate(), -1);
    platform::IMAAd ad;
    ASSERT_TRUE(ad.adPodInfo);
    EXPECT_EQ(ad.adPodInfo->podIndex, 0);
}

}  // namespace
