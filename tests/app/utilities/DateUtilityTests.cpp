#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRVideoUtility.h"
#include "platform/text/Locale.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace {

// The clock starts at 2027-01-15 08:00:00 UTC, 03:00 in New York (EST).
class DateUtilityTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Locale::setCurrentIdentifier("en_US");
        useDeviceZone("Asia/Tokyo");
    }
    static void useDeviceZone(const char* name) { platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName(name)); }
};

}  // namespace

TEST_F(DateUtilityTest, TimestampsAreNewYorkTimesWhateverTheDeviceZone) {
    struct Case {
        const char* date;
        const char* zone;
        bool longForm;
        std::optional<std::string> shown;
    } cases[] = {
        {"2027-01-15 03:00:00", "America/New_York", false, "3:00 AM"},     // now
        {"2027-01-14 08:00:01", "UTC", false, "3:00 AM"},                  // 86,399 s old
        {"2027-01-14 08:00:00", "UTC", false, "JAN 14"},                   // 86,400 s old
        {"2027-01-14 03:00:00", "America/New_York", false, "JAN 14"},      // the same instant
        {"2027-01-14 08:00:00", "UTC", true, "JAN 14, 2027, 3:00 AM"},
        {"2027-02-01 17:45:00", "UTC", false, "12:45 PM"},                 // future: the time of day
        {"2027-02-01 17:45:00", "UTC", true, "FEB 1, 2027, 12:45 PM"},
        {"2026-07-04 16:00:00", "UTC", true, "JUL 4, 2026, 12:00 PM"},     // daylight saving
        {"2027-01-15 00:30:00", "America/New_York", false, "12:30 AM"},
        {"2027-01-15 05:30:00", "UTC", false, "12:30 AM"},
        // An unknown zone parses in the device's zone: 12:00 in Tokyo is 22:00 the day before in New York.
        {"2027-01-15 12:00:00", "Mars/Base", false, "10:00 PM"},
        {"15 Jan 2027", "UTC", false, std::nullopt},
        {"", "UTC", false, std::nullopt},
    };
    for (const char* deviceZone : {"Asia/Tokyo", "America/Los_Angeles", "UTC"}) {
        useDeviceZone(deviceZone);
        for (const auto& c : cases) {
            if (std::string(c.zone) == "Mars/Base" && std::string(deviceZone) != "Asia/Tokyo") continue;
            EXPECT_EQ(ZTRDateUtility::timestampForDate(Value(c.date), Value(c.zone), c.longForm), c.shown)
                << c.date << " " << c.zone << " on a device in " << deviceZone;
        }
    }
    EXPECT_EQ(ZTRDateUtility::timestampForDate(Value(), Value("UTC"), false), std::nullopt);
}

// Time stamps follow the device's locale as soon as it changes, though
// their formatters are kept between rows.
TEST_F(DateUtilityTest, TimestampsFollowALocaleChange) {
    Value date("2027-01-14 08:00:00"), zone("UTC");
    EXPECT_EQ(ZTRDateUtility::timestampForDate(date, zone, false), "JAN 14");
    platform::Locale::setCurrentIdentifier("de_DE");
    EXPECT_EQ(ZTRDateUtility::timestampForDate(date, zone, false), "JAN. 14");
    platform::Locale::setCurrentIdentifier("fr_FR");
    EXPECT_EQ(ZTRDateUtility::timestampForDate(date, zone, false), "JANV. 14");
    platform::Locale::setCurrentIdentifier("en_US");
    EXPECT_EQ(ZTRDateUtility::timestampForDate(date, zone, false), "JAN 14");
}

TEST_F(DateUtilityTest, ConversionLooksZonesUpByAbbreviationThenName) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* format;
        std::optional<std::string> result;
    } cases[] = {
        {"2027-01-15 14:05:00", "UTC", "EST", "hh:mm a", "09:05 AM"},
        {"2027-07-15 14:05:00", "UTC", "EST", "hh:mm a", "10:05 AM"},  // EST follows daylight saving
        {"2027-07-15 09:05:00", "America/New_York", "UTC", "HH:mm", "13:05"},
        {"2027-01-15 09:00:00", "Europe/Paris", "GMT", "HH:mm", "08:00"},
        // Unknown: the device's zone (Tokyo, +9).
        {"2027-01-15 09:00:00", "XYZ", "UTC", "HH:mm", "00:00"},
        {"2027-01-15 09:00:00", "UTC", "", "HH:mm", "18:00"},
        {"yesterday", "UTC", "EST", "HH:mm", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZTRDateUtility::dateFromString(Value(c.text), "yyyy-MM-dd HH:mm:ss", c.format, Value(c.from),
                                                 Value(c.to)),
                  c.result)
            << c.text << " " << c.from << " -> " << c.to;
    }
}

TEST_F(DateUtilityTest, DurationsInSeconds) {
    struct Case {
        Value text;
        long seconds;
    } cases[] = {
        {Value("03:25"), 205}, {Value("00:00"), 0}, {Value("59:59"), 3599}, {Value("1:02:03"), 0},
        {Value("abc"), 0},     {Value(""), 0},      {Value(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ZTRDateUtility::timeInSeconds(c.text), c.seconds) << c.text.description();
}

TEST_F(DateUtilityTest, SegmentDescriptionOfAVideo) {
    struct Case {
        Value video;
        std::string text;
    } cases[] = {
        {Value::dictionary({{"mpxRefId", "R"}, {"segmentNum", 2}, {"headline", "A & B"}, {"segmentDur", "01:30"}}),
         "segid:R;segastid:601;segnum:2;segtitle:A _ B;seglength:90"},
        {Value::dictionary({{"type", "live"}, {"headline", "Live"}}),
         std::string("segid:") + ZTRVideoUtility::kLiveStreamAssetId + ";segastid:601;segnum:1;segtitle:Live;seglength:0"},
        {Value::dictionary({{"type", "live"}, {"mpxRefId", "R"}, {"headline", "x"}}),
         "segid:R;segastid:601;segnum:1;segtitle:x;seglength:0"},
        {Value::dictionary({{"type", "dvr"}, {"segmentNum", "3"}, {"headline", "&&"}, {"segmentDur", "2:00:00"}}),
         std::string("segid:") + ZTRVideoUtility::kDVRStreamAssetId + ";segastid:601;segnum:3;segtitle:__;seglength:0"},
        {Value::dictionary({{"type", "vod"}, {"headline", "v"}}), "segid:;segastid:601;segnum:1;segtitle:v;seglength:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZTRVideoUtility::gestureValueStringFromVideo(c.video), c.text);
    EXPECT_EQ(std::string(ZTRVideoUtility::kLiveStreamAssetId).size(), 32u);
    EXPECT_EQ(std::string(ZTRVideoUtility::kDVRStreamAssetId).size(), 32u);
}
