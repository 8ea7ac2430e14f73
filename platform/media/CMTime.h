#pragma once

#include <cstdint>
#include <string>

namespace platform {

using CMTimeValue = std::int64_t;
using CMTimeScale = std::int32_t;
using CMTimeEpoch = std::int64_t;

// The platform's flag bits of a media time.
enum CMTimeFlags : std::uint32_t {
    kCMTimeFlags_Valid = 1u << 0,
    kCMTimeFlags_HasBeenRounded = 1u << 1,
    kCMTimeFlags_PositiveInfinity = 1u << 2,
    kCMTimeFlags_NegativeInfinity = 1u << 3,
    kCMTimeFlags_Indefinite = 1u << 4,
    kCMTimeFlags_ImpliedValueFlagsMask =
        kCMTimeFlags_PositiveInfinity | kCMTimeFlags_NegativeInfinity | kCMTimeFlags_Indefinite,
};

enum class CMTimeRoundingMethod {
    RoundHalfAwayFromZero = 1,
    RoundTowardZero = 2,
    RoundAwayFromZero = 3,
    QuickTime = 4,
    RoundTowardPositiveInfinity = 5,
    RoundTowardNegativeInfinity = 6,
    Default = RoundHalfAwayFromZero,
};

// A media time: value / timescale seconds, with flags for the times that are
// not numbers (invalid, indefinite, the two infinities). Plain data, as on the
// platform; the functions below never divide by zero or overflow.
struct CMTime {
    CMTimeValue value = 0;
    CMTimeScale timescale = 0;
    std::uint32_t flags = 0;
    CMTimeEpoch epoch = 0;
};

inline bool CMTimeIsValid(const CMTime& t) { return (t.flags & kCMTimeFlags_Valid) != 0; }
inline bool CMTimeIsIndefinite(const CMTime& t) {
    return CMTimeIsValid(t) && (t.flags & kCMTimeFlags_Indefinite) != 0;
}
inline bool CMTimeIsPositiveInfinity(const CMTime& t) {
    return CMTimeIsValid(t) && (t.flags & kCMTimeFlags_PositiveInfinity) != 0;
}
inline bool CMTimeIsNegativeInfinity(const CMTime& t) {
    return CMTimeIsValid(t) && (t.flags & kCMTimeFlags_NegativeInfinity) != 0;
}
// Valid and none of the implied-value flags: a number of seconds. A time that
// claims to be numeric with a timescale of 0 or less counts as invalid here,
// so that no reading divides by it.
inline bool CMTimeIsNumeric(const CMTime& t) {
    return (t.flags & (kCMTimeFlags_Valid | kCMTimeFlags_ImpliedValueFlagsMask)) == kCMTimeFlags_Valid &&
           t.timescale > 0;
}
inline bool CMTimeHasBeenRounded(const CMTime& t) {
    return CMTimeIsNumeric(t) && (t.flags & kCMTimeFlags_HasBeenRounded) != 0;
}

inline constexpr CMTime kCMTimeInvalid{0, 0, 0, 0};
inline constexpr CMTime kCMTimeZero{0, 1, kCMTimeFlags_Valid, 0};
inline constexpr CMTime kCMTimeIndefinite{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_Indefinite, 0};
inline constexpr CMTime kCMTimePositiveInfinity{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_PositiveInfinity, 0};
inline constexpr CMTime kCMTimeNegativeInfinity{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_NegativeInfinity, 0};

// The nanosecond timescale the platform uses for times it measures itself.
inline constexpr CMTimeScale kCMTimeNanosecondTimescale = 1000000000;

// value / timescale; a timescale of 0 or less gives the invalid time.
CMTime CMTimeMake(CMTimeValue value, CMTimeScale timescale);
CMTime CMTimeMakeWithEpoch(CMTimeValue value, CMTimeScale timescale, CMTimeEpoch epoch);
// Seconds at the preferred timescale, rounded half away from zero. NaN gives
// the invalid time, ±infinity the infinite times; a value too large for the
// timescale halves the timescale until it fits (marked rounded), and one too
// large even at timescale 1 becomes an infinity.
CMTime CMTimeMakeWithSeconds(double seconds, CMTimeScale preferredTimescale);
// Seconds as a double: NaN for the invalid and indefinite times, ±infinity for the infinities.
double CMTimeGetSeconds(const CMTime& time);
// -1, 0 or 1. Order: negative infinity < numbers (by epoch, then value) <
// positive infinity < indefinite < invalid; invalid equals invalid.
int CMTimeCompare(const CMTime& a, const CMTime& b);
// Sums and differences: invalid with an invalid operand, indefinite with an
// indefinite one, +inf + -inf is invalid, an overflow gives an infinity.
CMTime CMTimeAdd(const CMTime& a, const CMTime& b);
CMTime CMTimeSubtract(const CMTime& a, const CMTime& b);
CMTime CMTimeConvertScale(const CMTime& time, CMTimeScale newTimescale,
                          CMTimeRoundingMethod method = CMTimeRoundingMethod::Default);
CMTime CMTimeMultiply(const CMTime& time, std::int32_t multiplier);
CMTime CMTimeMultiplyByFloat64(const CMTime& time, double multiplier);
CMTime CMTimeAbsoluteValue(const CMTime& time);
CMTime CMTimeMinimum(const CMTime& a, const CMTime& b);
CMTime CMTimeMaximum(const CMTime& a, const CMTime& b);
// "{6000/600 = 10.000}", "{INVALID}", "{INDEFINITE}", "{+INFINITY}", "{-INFINITY}".
std::string CMTimeCopyDescription(const CMTime& time);

inline bool operator==(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) == 0; }
inline bool operator!=(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) != 0; }
inline bool operator<(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) < 0; }
inline bool operator<=(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) <= 0; }
inline bool operator>(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) > 0; }
inline bool operator>=(const CMTime& a, const CMTime& b) { return CMTimeCompare(a, b) >= 0; }
inline CMTime operator+(const CMTime& a, const CMTime& b) { return CMTimeAdd(a, b); }
inline CMTime operator-(const CMTime& a, const CMTime& b) { return CMTimeSubtract(a, b); }

}  // namespace platform
