#include <gtest/gtest.h>

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIDevice.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class UserTest : public AppTest {
protected:
    Value storedDefaults() { return platform::plist::readFile(platform::UserDefaults::standard()->filePath()); }
};

TEST_F(UserTest, QueryStringsTakeSizeAndDeviceFromTheModelAndTheDeviceTable) {
    struct Case {
        const char* model;
        const char* machine;
        const char* size;
        const char* device;
    };
    const Case cases[] = {
        {"iPhone", "iPhone8,1", "phone", "iPhone+6"},        {"iPad", "iPad6,3", "tablet", "iPad+Pro"},
        {"iPod touch", "iPod7,1", "phone", "iPod+Touch"},    {"iPhone", "iPhone99,1", "phone", "(null)"},
        {"iPhone Simulator", "x86_64", "phone", "iPhone+6"}, {"Watch", "x86_64", "tablet", "iPhone+6"},
        {"Watch", "Watch3,1", "tablet", "(null)"},
    };
    auto user = ZTRUser::sharedUser();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.machine);
        platform::UIDevice::currentDevice()->setModel(c.model);
        user->setDeviceName(c.machine);
        std::string single = std::string("?app=ztrnews&platform=ios&size=") + c.size + "&device=" + c.device;
        EXPECT_EQ(user->singleReqParms(), Value(single));
        EXPECT_EQ(user->listReqParms(), Value(single + "&limit=20&start=0"));
        EXPECT_EQ(storedDefaults()[ZTRUser::kListReqParmsKey], Value(single + "&limit=20&start=0"));
    }
    EXPECT_EQ(ZTRDeviceUtility::deviceName(), "iPhone8,1");
}

TEST_F(UserTest, PageValuesAreTextAndAbsentOnesReadNull) {
    for (auto [page, expected] : std::vector<std::pair<Value, std::string>>{
             {Value::dictionary({{"limit", 25}, {"start", 5}}), "&limit=25&start=5"},
             {Value(), "&limit=(null)&start=(null)"},
         }) {
        SCOPED_TRACE(expected);
        platform::resetSingletonsForTesting();
        Value settings = makeSettings();
        settings.set("Page", page);
        settings.remove("Devices");
        writeSettings(settings);
        ZTRUser::sharedUser()->setDeviceName("iPhone8,1");
        EXPECT_EQ(ZTRUser::sharedUser()->listReqParms(),
                  Value("?app=ztrnews&platform=ios&size=phone&device=(null)" + expected));
    }
}

TEST_F(UserTest, AFreshInstallAnswersTheDefaultsWithoutStoringThem) {
    auto user = ZTRUser::sharedUser();
    Value sections = user->newsSection();
    ASSERT_EQ(sections.count(), 15u);
    EXPECT_EQ(sections[0], Value("Latest"));
    EXPECT_EQ(sections[10], Value("Tallybook"));
    EXPECT_EQ(sections[14], Value("Newsletters"));
    EXPECT_EQ(user->showsSection()[5], Value("Dossary Files"));
    // A fresh copy each time: changing one does not change the defaults.
    sections.push(Value("Extra"));
    EXPECT_EQ(user->newsSection().count(), 15u);
    EXPECT_TRUE(storedDefaults()[ZTRUser::kNewsSectionKey].isNone());
    EXPECT_EQ(user->appFontSize(), 0u);
    EXPECT_EQ(user->updateDate().secondsSince1970, 0);
    EXPECT_TRUE(user->singleReqParms().isNone());
    EXPECT_TRUE(user->startPage().isNone());
    EXPECT_EQ(user->trackingIdentifier().size(), 32u);
    // Creation stored the bundle's short version over the registered "0.0.0".
    EXPECT_EQ(user->versionNumbeer(), "5.2.0");
    EXPECT_EQ(storedDefaults()[ZTRUser::kVersionKey], Value("5.2.0"));
    EXPECT_EQ(user->settings()->stringForKey("app"), Value("ztrnews"));
    EXPECT_EQ(user->settings()->stringForKey("IsUserAgreementAccepted"), Value("NO"));
}

TEST_F(UserTest, PreferenceSettersStoreAndSynchroniseAtOnce) {
    auto user = ZTRUser::sharedUser();
    user->setStartPage(Value("Shows"));
    user->setAppFontSize(3);
    user->setNewsSection(Value::array({"World", "Latest"}));
    user->setUpdateDate(platform::Date{1800000123});
    user->setPushNotificationSetting(Value("NO"));
    Value stored = storedDefaults();
    EXPECT_EQ(stored[ZTRUser::kStartPageKey], Value("Shows"));
    EXPECT_EQ(stored[ZTRUser::kAppFontSizeKey], Value(3));
    EXPECT_EQ(stored[ZTRUser::kNewsSectionKey], Value::array({"World", "Latest"}));
    EXPECT_EQ(stored[ZTRUser::kPushNotificationSettingKey], Value("NO"));
    EXPECT_EQ(user->updateDate().secondsSince1970, 1800000123);
    EXPECT_EQ(user->newsSection()[0], Value("World"));
    EXPECT_EQ(user->appFontSize(), 3u);
}

TEST_F(UserTest, RandomStringsHaveTheLengthAskedAndUseTheAlphabet) {
    EXPECT_EQ(ZTRUser::randomStringWithLength(0), "");
    std::string text = ZTRUser::randomStringWithLength(32);
    EXPECT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
              std::string::npos);
    EXPECT_NE(ZTRUser::randomStringWithLength(32), text);
}

}  // namespace
}  // namespace ztr::test
