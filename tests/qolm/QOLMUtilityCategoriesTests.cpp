#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "NSData_QOLM.h"
#include "NSDictionary_QOLM.h"
#include "NSMutableString_QOLM.h"
#include "NSString_QOLM.h"
#include "QOLMLogger.h"
#include "UIColor_QOLM.h"
#include "UIDevice_QOLM.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/UIDevice.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::Value;

class QOLMUtilityCategoriesTest : public ztr::test::PlatformTest {
protected:
    // A bundle of this test's own with the given Info.plist entries.
    void useBundle(const Value& info) {
        std::string dir = home() + "/Bundle.app";
        ASSERT_TRUE(platform::files::createDirectories(dir));
        ASSERT_TRUE(platform::plist::writeFileAtomically(dir + "/Info.plist", info, platform::plist::Format::XML));
        platform::Bundle::setMainPath(dir);
    }
    void TearDown() override {
        platform::Bundle::setMainPath(".");
        ztr::test::PlatformTest::TearDown();
    }
};

struct RGBA {
    double r, g, b, a;
};

void expectColor(const platform::UIColorPtr& color, RGBA want, const std::string& input) {
    ASSERT_TRUE(color) << input;
    EXPECT_DOUBLE_EQ(color->red(), want.r) << input;
    EXPECT_DOUBLE_EQ(color->green(), want.g) << input;
    EXPECT_DOUBLE_EQ(color->blue(), want.b) << input;
    EXPECT_DOUBLE_EQ(color->alpha(), want.a) << input;
}

TEST(QOLMColor, FromHex) {
    struct Case {
        const char* text;
        RGBA want;
    };
    const Case cases[] = {
        {"FF8000", {1, 128 / 255.0, 0, 1}},
        {"0x00FF00", {0, 1, 0, 1}},
        {"  0000ff", {0, 0, 1, 1}},
        {"#FF8000", {0, 0, 0, 1}},  // a leading "#" stops the scan: black
        {"", {0, 0, 0, 1}},
        {"zz", {0, 0, 0, 1}},
        {"FF8000junk", {1, 128 / 255.0, 0, 1}},                       // the scan stops at the first non-digit
        {"FFFFFFFFFFFF", {1, 1, 1, 1}},                               // beyond 32 bits clamps, no overflow
        {"12345678", {0x34 / 255.0, 0x56 / 255.0, 0x78 / 255.0, 1}},  // only the low 24 bits colour
    };
    for (const Case& c : cases) expectColor(UIColor_QOLM::colorFromHex(c.text), c.want, c.text);
}

TEST(QOLMColor, FromRGB) {
    struct Case {
        const char* text;
        RGBA want;
    };
    const Case cases[] = {
        {"255,0,0", {1, 0, 0, 1}},
        {"0,0,255,0.5", {0, 0, 1, 0.5}},
        {" 51, 102 ,153", {0.2, 0.4, 0.6, 1}},
        {"255", {1, 0, 0, 1}},              // missing parts count 0
        {"a,b,c,d", {0, 0, 0, 0}},          // unreadable parts count 0, alpha included
        {"255,255,255,1,9", {1, 1, 1, 1}},  // parts after the fourth are ignored
    };
    for (const Case& c : cases) {
        auto color = UIColor_QOLM::colorFromRGB(c.text);
        ASSERT_TRUE(color);
        // Parts are read as single-precision floats, as the platform does.
        EXPECT_NEAR(color->red(), c.want.r, 1e-6) << c.text;
        EXPECT_NEAR(color->green(), c.want.g, 1e-6) << c.text;
        EXPECT_NEAR(color->blue(), c.want.b, 1e-6) << c.text;
        EXPECT_NEAR(color->alpha(), c.want.a, 1e-6) << c.text;
    }
}

TEST(QOLMStrings, AppendParameter) {
    struct Case {
        std::string receiver;
        Value parameter;
        std::string want;
    };
    const Case cases[] = {
        {"", "a=1", "a=1"},
        {"a=1", "b=2", "a=1&b=2"},
        {"x?", "b=2", "x?&b=2"},  // not blank and no trailing "&"
        {"a=1&", "b=2", "a=1&b=2"},
        {"  \n", "b=2", "  \nb=2"},     // a blank receiver takes the parameter unchanged
        {"a=1", "", "a=1&"},            // an empty parameter is not skipped
        {"a=1", Value(), "a=1"},        // none adds nothing
        {"a=1", Value::null(), "a=1"},  // nor does null
        {"a=1", 7, "a=1&7"},
    };
    for (const Case& c : cases) {
        std::string text = c.receiver;
        NSMutableString_QOLM::QOLM_appendParameter(text, c.parameter);
        EXPECT_EQ(text, c.want) << "receiver '" << c.receiver << "'";
    }
}

TEST(QOLMStrings, IntegerRepresentation) {
    struct Case {
        const char* text;
        std::int64_t want;
    };
    const Case cases[] = {{"0", 0},
                          {"00", -1},
                          {"abc", -1},
                          {"12px", 12},
                          {"  42", 42},
                          {"-7", -7},
                          {"", -1},
                          {" 0", -1},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483648LL}};
    for (const Case& c : cases) EXPECT_EQ(NSString_QOLM::QOLM_integerRepresentation(c.text), c.want) << c.text;
}

TEST(QOLMStrings, Md5) {
    EXPECT_EQ(NSString_QOLM::QOLM_md5HashFromString(std::string()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NSString_QOLM::QOLM_md5HashFromString(std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // UTF-8 bytes of the text.
    EXPECT_EQ(NSString_QOLM::QOLM_md5HashFromString(std::string("\xC3\xA9")), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    EXPECT_EQ(NSString_QOLM::QOLM_md5HashFromString(std::nullopt), std::nullopt);
}

TEST(QOLMStrings, IsEmptyAndContains) {
    struct Case {
        const char* text;
        bool empty;
    };
    const Case cases[] = {{"", true},
                          {" \t\r\n", true},
                          {"\xC2\xA0\xE2\x80\x83", true},  // NBSP, em space
                          {" x ", false},
                          {"\xE2\x80\x8B", false}};  // a zero-width space is not white space
    for (const Case& c : cases) EXPECT_EQ(NSString_QOLM::QOLM_isEmpty(c.text), c.empty) << c.text;

    Value words = Value::array({"wire", "News", 3});
    EXPECT_TRUE(NSString_QOLM::QOLM_containsStringInStringArray("ztrNews", words));
    EXPECT_FALSE(NSString_QOLM::QOLM_containsStringInStringArray("ztrnews", words));  // case-sensitive
    EXPECT_FALSE(NSString_QOLM::QOLM_containsStringInStringArray("anything", Value::array()));
    EXPECT_FALSE(NSString_QOLM::QOLM_containsStringInStringArray("anything", Value::array({""})));
}

TEST(QOLMDictionary, ContentReaders) {
    Value vo = Value::dictionary({{"PID", "abc"}});
    Value result = Value::dictionary({{"ContentNode", Value::dictionary({{"title", "T"}})},
                                      {"ContentVideoOptions", Value::dictionary({{"ContentVO", vo}})},
                                      {"Model", "m"}});
    EXPECT_EQ(NSDictionary_QOLM::contentNode(result)["title"], Value("T"));
    EXPECT_EQ(NSDictionary_QOLM::contentVO(result).identity(), vo.identity());
    EXPECT_EQ(NSDictionary_QOLM::modelObject(result), Value("m"));

    Value wrongKinds = Value::dictionary({{"ContentNode", "text"}, {"ContentVideoOptions", Value::array()}});
    EXPECT_TRUE(NSDictionary_QOLM::contentNode(wrongKinds).isNone());
    EXPECT_TRUE(NSDictionary_QOLM::contentVideoOptions(wrongKinds).isNone());
    EXPECT_TRUE(NSDictionary_QOLM::contentVO(wrongKinds).isNone());
    EXPECT_TRUE(NSDictionary_QOLM::contentNode(Value("not a dictionary")).isNone());
}

TEST_F(QOLMUtilityCategoriesTest, MediaApplicationIdentifier) {
    useBundle(Value::dictionary({{"CFBundleName", "News"}, {"CFBundleShortVersionString", "3.1"}}));
    EXPECT_EQ(NSString_QOLM::mediaApplicationIdentifier(), "News_3.1-QOLM_2.20");
    useBundle(Value::dictionary({{"CFBundleName", "News"}}));
    EXPECT_EQ(NSString_QOLM::mediaApplicationIdentifier(), "QOLM_2.20");
}

TEST_F(QOLMUtilityCategoriesTest, DeviceIdentifiersHashTheAddressAndTheBundle) {
    useBundle(Value::dictionary({{"CFBundleIdentifier", "com.ztrnews.test"}}));
    std::optional<std::string> address = UIDevice_QOLM::MACAddress();
    EXPECT_EQ(UIDevice_QOLM::QOLM_uniqueDeviceIdentifier(),
              NSString_QOLM::QOLM_md5HashFromString(address.value_or("") + "com.ztrnews.test"));
    EXPECT_EQ(UIDevice_QOLM::QOLM_uniqueGlobalDeviceIdentifier(), NSString_QOLM::QOLM_md5HashFromString(address));
    if (!address) {
        EXPECT_FALSE(UIDevice_QOLM::QOLM_uniqueGlobalDeviceIdentifier());
        EXPECT_TRUE(log->contains("Error: if_nametoindex error"));
    }

    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
    EXPECT_EQ(UIDevice_QOLM::QOLM_deviceTypeString(), "iPad");
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    EXPECT_EQ(UIDevice_QOLM::QOLM_deviceTypeString(), "iPhone");
}

TEST_F(QOLMUtilityCategoriesTest, LogWritesPlainTextOnlyWhenSwitchedOn) {
    qolmLog("hidden");
    EXPECT_FALSE(log->contains("hidden"));
    QOLMLogger::setDebugLoggingEnabled(true);
    qolmLog("GET http://h/a%20b?x=%d%@");
    EXPECT_TRUE(log->contains("QOLM - GET http://h/a%20b?x=%d%@"));
    QOLMLogger::setDebugLoggingEnabled(false);
    qolmLog("after");
    EXPECT_FALSE(log->contains("after"));
}

TEST_F(QOLMUtilityCategoriesTest, SynchronousFetchSendsTheUserAgentAndGivesNoneOnFailure) {
    ztr::test::LoopbackServer server;
    server.get("/vast.xml", ztr::test::Reply::xml("<VAST/>"));
    server.get("/missing", ztr::test::Reply::withStatus(404));
    server.get("/drop", ztr::test::Reply::dropped());

    EXPECT_EQ(NSData_QOLM::dataWithURLString(server.url("/vast.xml"), "QOLM-Test-UA"), "<VAST/>");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "QOLM-Test-UA");

    // The status is not judged: a 404 answers its (empty) body.
    EXPECT_EQ(NSData_QOLM::dataWithURLString(server.url("/missing"), "UA"), "");
    EXPECT_EQ(NSData_QOLM::dataWithURLString(server.url("/drop"), "UA"), std::nullopt);
    EXPECT_EQ(NSData_QOLM::dataWithURLString("ftp://127.0.0.1/file", "UA"), std::nullopt);
    EXPECT_EQ(NSData_QOLM::dataWithURLString("not a url", "UA"), std::nullopt);
}

}  // namespace
