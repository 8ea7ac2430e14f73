#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/media/CMTime.h"
#include "platform/media/CMTimeRange.h"

using namespace platform;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(CMTimeTest, MakeWithSecondsHandlesEveryKindOfDouble) {
    struct Case {
        const char* name;
        double seconds;
        CMTimeScale timescale;
        CMTime expected;
        bool rounded;
    };
    const Case cases[] = {
        {"whole", 10, 600, CMTimeMake(6000, 600), false},
        {"half away from zero", 0.0025, 600, CMTimeMake(2, 600), true},  // 1.5 -> 2
        {"negative half away from zero", -0.0025, 600, CMTimeMake(-2, 600), true},
        {"NaN", std::nan(""), 600, kCMTimeInvalid, false},
        {"+inf", kInf, 600, kCMTimePositiveInfinity, false},
        {"-inf", -kInf, 600, kCMTimeNegativeInfinity, false},
        {"no timescale", 1, 0, kCMTimeInvalid, false},
        {"negative timescale", 1, -5, kCMTimeInvalid, false},
        {"beyond int64 even at timescale 1", 1e300, 600, kCMTimePositiveInfinity, false},
        {"far below int64 even at timescale 1", -1e300, 600, kCMTimeNegativeInfinity, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMTime t = CMTimeMakeWithSeconds(c.seconds, c.timescale);
        EXPECT_EQ(CMTimeCompare(t, c.expected), 0) << CMTimeCopyDescription(t);
        EXPECT_EQ(t.flags, c.expected.flags | (c.rounded ? kCMTimeFlags_HasBeenRounded : 0u));
        if (CMTimeIsNumeric(c.expected)) {
            EXPECT_EQ(t.timescale, c.expected.timescale);
        }
    }
}

TEST(CMTimeTest, MakeWithSecondsLowersTheTimescaleOfAHugeValueInsteadOfOverflowing) {
    // 1e10 s at the nanosecond timescale is 1e19, beyond int64.
    CMTime t = CMTimeMakeWithSeconds(1e10, kCMTimeNanosecondTimescale);
    ASSERT_TRUE(CMTimeIsNumeric(t));
    EXPECT_LT(t.timescale, kCMTimeNanosecondTimescale);
    EXPECT_TRUE(CMTimeHasBeenRounded(t));
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(t), 1e10);
}

TEST(CMTimeTest, GetSecondsNeverDividesByZero) {
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeMake(6000, 600)), 10.0);
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(kCMTimeInvalid)));
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(kCMTimeIndefinite)));
    EXPECT_EQ(CMTimeGetSeconds(kCMTimePositiveInfinity), kInf);
    EXPECT_EQ(CMTimeGetSeconds(kCMTimeNegativeInfinity), -kInf);
    // A time built by hand as "valid" with no timescale (value 0, timescale 0).
    CMTime handMade{0, 0, kCMTimeFlags_Valid, 0};
    EXPECT_TRUE(CMTimeIsValid(handMade));
    EXPECT_FALSE(CMTimeIsNumeric(handMade));
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(handMade)));
}

TEST(CMTimeTest, CompareOrdersTheKindsAndComparesAcrossTimescalesExactly) {
    // Ascending.
    const CMTime ordered[] = {kCMTimeNegativeInfinity, CMTimeMake(-kMax, 1), CMTimeMake(1, 3),
                              CMTimeMake(1, 1), CMTimeMake(2000000001, 2000000000),
                              CMTimeMake(kMax, 1), kCMTimePositiveInfinity, kCMTimeIndefinite, kCMTimeInvalid};
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        for (std::size_t j = 0; j < std::size(ordered); ++j) {
            int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(CMTimeCompare(ordered[i], ordered[j]), expected) << i << " vs " << j;
        }
    }
    EXPECT_EQ(CMTimeMake(1, 2), CMTimeMake(300, 600));
    EXPECT_EQ(kCMTimeZero, CMTimeMake(0, 90000));
}

TEST(CMTimeTest, AddAndSubtractFollowTheRulesOfTheNonNumericTimes) {
    struct Case {
        const char* name;
        CMTime a, b, sum, difference;
    };
    const Case cases[] = {
        {"same timescale", CMTimeMake(1, 600), CMTimeMake(2, 600), CMTimeMake(3, 600), CMTimeMake(-1, 600)},
        {"different timescales", CMTimeMake(1, 2), CMTimeMake(1, 3), CMTimeMake(5, 6), CMTimeMake(1, 6)},
        {"invalid operand", kCMTimeInvalid, CMTimeMake(1, 1), kCMTimeInvalid, kCMTimeInvalid},
        {"indefinite operand", kCMTimeIndefinite, CMTimeMake(1, 1), kCMTimeIndefinite, kCMTimeIndefinite},
        {"+inf and a number", kCMTimePositiveInfinity, CMTimeMake(1, 1), kCMTimePositiveInfinity,
         kCMTimePositiveInfinity},
        {"+inf and -inf", kCMTimePositiveInfinity, kCMTimeNegativeInfinity, kCMTimeInvalid, kCMTimePositiveInfinity},
        {"+inf and +inf", kCMTimePositiveInfinity, kCMTimePositiveInfinity, kCMTimePositiveInfinity, kCMTimeInvalid},
        {"overflow", CMTimeMake(kMax, 1), CMTimeMake(1, 1), kCMTimePositiveInfinity, CMTimeMake(kMax - 1, 1)},
        {"underflow", CMTimeMake(-kMax, 1), CMTimeMake(kMax, 1), kCMTimeZero, kCMTimeNegativeInfinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMTime sum = CMTimeAdd(c.a, c.b);
        CMTime difference = CMTimeSubtract(c.a, c.b);
        EXPECT_EQ(CMTimeCompare(sum, c.sum), 0) << CMTimeCopyDescription(sum);
        EXPECT_EQ(CMTimeCompare(difference, c.difference), 0) << CMTimeCopyDescription(difference);
    }
    // Timescales whose common multiple does not fit 32 bits: the larger one, rounded.
    CMTime odd = CMTimeAdd(CMTimeMake(1, 2147483647), CMTimeMake(1, 2147483646));
    ASSERT_TRUE(CMTimeIsNumeric(odd));
    EXPECT_TRUE(CMTimeHasBeenRounded(odd));
    EXPECT_NEAR(CMTimeGetSeconds(odd), 2.0 / 2147483646.5, 1e-15);
}

TEST(CMTimeTest, ConvertScaleRoundsAsAsked) {
    CMTime t = CMTimeMake(1001, 30000);  // one frame of 29.97
    EXPECT_EQ(CMTimeConvertScale(t, 1000, CMTimeRoundingMethod::RoundHalfAwayFromZero).value, 33);
    EXPECT_EQ(CMTimeConvertScale(t, 1000, CMTimeRoundingMethod::RoundAwayFromZero).value, 34);
    EXPECT_EQ(CMTimeConvertScale(t, 1000, CMTimeRoundingMethod::RoundTowardZero).value, 33);
    EXPECT_EQ(CMTimeConvertScale(CMTimeMake(-1001, 30000), 1000, CMTimeRoundingMethod::RoundTowardNegativeInfinity).value,
              -34);
    EXPECT_FALSE(CMTimeIsValid(CMTimeConvertScale(t, 0)));
    EXPECT_TRUE(CMTimeIsPositiveInfinity(CMTimeConvertScale(CMTimeMake(kMax, 1), 1000)));
    EXPECT_TRUE(CMTimeIsIndefinite(CMTimeConvertScale(kCMTimeIndefinite, 1000)));
}

TEST(CMTimeTest, DescriptionsNameTheKinds) {
    EXPECT_EQ(CMTimeCopyDescription(CMTimeMake(6000, 600)), "{6000/600 = 10.000}");
    EXPECT_EQ(CMTimeCopyDescription(kCMTimeInvalid), "{INVALID}");
    EXPECT_EQ(CMTimeCopyDescription(kCMTimeIndefinite), "{INDEFINITE}");
    EXPECT_EQ(CMTimeCopyDescription(kCMTimeNegativeInfinity), "{-INFINITY}");
}

TEST(CMTimeRangeTest, ContainsIsHalfOpenAndInvalidRangesContainNothing) {
    CMTimeRange cue = CMTimeRangeFromTimeToTime(CMTimeMake(100, 100), CMTimeMake(350, 100));
    ASSERT_TRUE(CMTimeRangeIsValid(cue));
    EXPECT_EQ(CMTimeRangeGetEnd(cue), CMTimeMake(35, 10));
    EXPECT_TRUE(CMTimeRangeContainsTime(cue, CMTimeMake(1, 1)));
    EXPECT_TRUE(CMTimeRangeContainsTime(cue, CMTimeMakeWithSeconds(3.49, 600)));
    EXPECT_FALSE(CMTimeRangeContainsTime(cue, CMTimeMake(35, 10)));
    EXPECT_FALSE(CMTimeRangeContainsTime(cue, CMTimeMake(99, 100)));
    EXPECT_FALSE(CMTimeRangeContainsTime(cue, kCMTimeInvalid));

    EXPECT_FALSE(CMTimeRangeIsValid(kCMTimeRangeInvalid));
    EXPECT_FALSE(CMTimeRangeContainsTime(kCMTimeRangeInvalid, kCMTimeZero));
    CMTimeRange backwards = CMTimeRangeMake(CMTimeMake(5, 1), CMTimeMake(-1, 1));
    EXPECT_FALSE(CMTimeRangeIsValid(backwards));
    EXPECT_FALSE(CMTimeRangeContainsTime(backwards, CMTimeMake(5, 1)));
    EXPECT_TRUE(CMTimeRangeIsEmpty(CMTimeRangeMake(CMTimeMake(5, 1), kCMTimeZero)));

    CMTimeRange live = CMTimeRangeMake(kCMTimeZero, kCMTimePositiveInfinity);
    EXPECT_TRUE(CMTimeRangeContainsTime(live, CMTimeMake(kMax, 1)));
    EXPECT_TRUE(CMTimeRangeContainsTimeRange(live, cue));
    EXPECT_FALSE(CMTimeRangeContainsTimeRange(cue, live));
}

}  // namespace
