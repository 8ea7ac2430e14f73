#include "platform/media/CMTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <utility>

namespace platform {
namespace {

using Wide = __int128;

constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide kInt64Min = std::numeric_limits<std::int64_t>::min();

bool fitsInt64(Wide v) { return v >= kInt64Min && v <= kInt64Max; }

Wide absWide(Wide v) { return v < 0 ? -v : v; }

// num / den (den > 0) rounded by `method`; *exact tells whether no rounding happened.
Wide roundedDivide(Wide num, Wide den, CMTimeRoundingMethod method, bool* exact) {
    Wide quotient = num / den;  // truncates toward zero
    Wide remainder = num % den;
    *exact = remainder == 0;
    if (remainder == 0) return quotient;
    bool negative = num < 0;
    Wide awayFromZero = negative ? quotient - 1 : quotient + 1;
    switch (method) {
        case CMTimeRoundingMethod::RoundTowardZero:
            return quotient;
        case CMTimeRoundingMethod::RoundAwayFromZero:
            return awayFromZero;
        case CMTimeRoundingMethod::RoundTowardPositiveInfinity:
            return negative ? quotient : awayFromZero;
        case CMTimeRoundingMethod::RoundTowardNegativeInfinity:
            return negative ? awayFromZero : quotient;
        case CMTimeRoundingMethod::QuickTime:
        case CMTimeRoundingMethod::RoundHalfAwayFromZero:
        default:
            return absWide(remainder) * 2 >= den ? awayFromZero : quotient;
    }
}

CMTime infinityFor(Wide sign) { return sign < 0 ? kCMTimeNegativeInfinity : kCMTimePositiveInfinity; }

CMTime numeric(Wide value, CMTimeScale timescale, bool rounded, CMTimeEpoch epoch) {
    if (!fitsInt64(value)) return infinityFor(value);
    CMTime t{static_cast<CMTimeValue>(value), timescale, kCMTimeFlags_Valid, epoch};
    if (rounded) t.flags |= kCMTimeFlags_HasBeenRounded;
    return t;
}

// a + sign * b for two times.
CMTime combine(const CMTime& a, const CMTime& b, int sign) {
    if (!CMTimeIsValid(a) || !CMTimeIsValid(b)) return kCMTimeInvalid;
    bool aNumeric = CMTimeIsNumeric(a);
    bool bNumeric = CMTimeIsNumeric(b);
    // A "valid" time with a timescale of 0 or less is no number at all.
    if ((a.flags & kCMTimeFlags_ImpliedValueFlagsMask) == 0 && !aNumeric) return kCMTimeInvalid;
    if ((b.flags & kCMTimeFlags_ImpliedValueFlagsMask) == 0 && !bNumeric) return kCMTimeInvalid;
    if (CMTimeIsIndefinite(a) || CMTimeIsIndefinite(b)) return kCMTimeIndefinite;
    bool aPos = CMTimeIsPositiveInfinity(a), aNeg = CMTimeIsNegativeInfinity(a);
    bool bPos = CMTimeIsPositiveInfinity(b), bNeg = CMTimeIsNegativeInfinity(b);
    if (sign < 0) std::swap(bPos, bNeg);
    if ((aPos && bNeg) || (aNeg && bPos)) return kCMTimeInvalid;
    if (aPos || bPos) return kCMTimePositiveInfinity;
    if (aNeg || bNeg) return kCMTimeNegativeInfinity;
    if (a.epoch != b.epoch) return kCMTimeInvalid;

    bool rounded = ((a.flags | b.flags) & kCMTimeFlags_HasBeenRounded) != 0;
    Wide va = a.value;
    Wide vb = static_cast<Wide>(b.value) * sign;
    if (a.timescale == b.timescale) return numeric(va + vb, a.timescale, rounded, a.epoch);

    std::int64_t lcm = std::lcm<std::int64_t, std::int64_t>(a.timescale, b.timescale);
    if (lcm <= std::numeric_limits<CMTimeScale>::max()) {
        Wide sum = va * (lcm / a.timescale) + vb * (lcm / b.timescale);
        return numeric(sum, static_cast<CMTimeScale>(lcm), rounded, a.epoch);
    }
    // No common timescale fits: use the larger one and round the other operand.
    CMTimeScale ts = std::max(a.timescale, b.timescale);
    bool exactA = true, exactB = true;
    Wide ca = roundedDivide(va * ts, a.timescale, CMTimeRoundingMethod::Default, &exactA);
    Wide cb = roundedDivide(vb * ts, b.timescale, CMTimeRoundingMethod::Default, &exactB);
    return numeric(ca + cb, ts, rounded || !exactA || !exactB, a.epoch);
}

// Rank of the kinds for ordering: 0 -inf, 1 numeric, 2 +inf, 3 indefinite, 4 invalid.
int rank(const CMTime& t) {
    if (!CMTimeIsValid(t)) return 4;
    if (CMTimeIsIndefinite(t)) return 3;
    if (CMTimeIsPositiveInfinity(t)) return 2;
    if (CMTimeIsNegativeInfinity(t)) return 0;
    if (!CMTimeIsNumeric(t)) return 4;
    return 1;
}

}  // namespace

CMTime CMTimeMake(CMTimeValue value, CMTimeScale timescale) {
    if (timescale <= 0) return kCMTimeInvalid;
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

CMTime CMTimeMakeWithEpoch(CMTimeValue value, CMTimeScale timescale, CMTimeEpoch epoch) {
    CMTime t = CMTimeMake(value, timescale);
    if (CMTimeIsValid(t)) t.epoch = epoch;
    return t;
}

CMTime CMTimeMakeWithSeconds(double seconds, CMTimeScale preferredTimescale) {
    if (std::isnan(seconds)) return kCMTimeInvalid;
    if (std::isinf(seconds)) return seconds > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    if (preferredTimescale <= 0) return kCMTimeInvalid;
    // Bounds of int64 as long doubles (exact with the 64-bit mantissa of x86's long double,
    // and still a safe comparison where long double is double).
    constexpr long double kLimit = 9223372036854775807.0L;
    CMTimeScale ts = preferredTimescale;
    bool reduced = false;
    long double product = static_cast<long double>(seconds) * ts;
    while (std::fabs(product) >= kLimit && ts > 1) {
        ts /= 2;
        reduced = true;
        product = static_cast<long double>(seconds) * ts;
    }
    long double rounded = std::round(product);  // half away from zero
    if (std::fabs(rounded) >= kLimit) return seconds > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    CMTime t{static_cast<CMTimeValue>(rounded), ts, kCMTimeFlags_Valid, 0};
    if (reduced || rounded != product) t.flags |= kCMTimeFlags_HasBeenRounded;
    return t;
}

double CMTimeGetSeconds(const CMTime& time) {
    if (CMTimeIsPositiveInfinity(time)) return std::numeric_limits<double>::infinity();
    if (CMTimeIsNegativeInfinity(time)) return -std::numeric_limits<double>::infinity();
    if (!CMTimeIsNumeric(time)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(time.value) / static_cast<double>(time.timescale);
}

int CMTimeCompare(const CMTime& a, const CMTime& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra != 1) return 0;
    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    Wide left = static_cast<Wide>(a.value) * b.timescale;
    Wide right = static_cast<Wide>(b.value) * a.timescale;
    if (left == right) return 0;
    return left < right ? -1 : 1;
}

CMTime CMTimeAdd(const CMTime& a, const CMTime& b) { return combine(a, b, 1); }

CMTime CMTimeSubtract(const CMTime& a, const CMTime& b) { return combine(a, b, -1); }

CMTime CMTimeConvertScale(const CMTime& time, CMTimeScale newTimescale, CMTimeRoundingMethod method) {
    if (!CMTimeIsNumeric(time)) return rank(time) == 4 ? kCMTimeInvalid : time;
    if (newTimescale <= 0) return kCMTimeInvalid;
    if (newTimescale == time.timescale) return time;
    bool exact = true;
    Wide value = roundedDivide(static_cast<Wide>(time.value) * newTimescale, time.timescale, method, &exact);
    bool rounded = !exact || (time.flags & kCMTimeFlags_HasBeenRounded) != 0;
    return numeric(value, newTimescale, rounded, time.epoch);
}

CMTime CMTimeMultiply(const CMTime& time, std::int32_t multiplier) {
    if (!CMTimeIsNumeric(time)) {
        if (rank(time) == 4) return kCMTimeInvalid;
        if (CMTimeIsIndefinite(time)) return kCMTimeIndefinite;
        if (multiplier == 0) return kCMTimeInvalid;
        bool positive = CMTimeIsPositiveInfinity(time) == (multiplier > 0);
        return positive ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    }
    return numeric(static_cast<Wide>(time.value) * multiplier, time.timescale,
                   (time.flags & kCMTimeFlags_HasBeenRounded) != 0, time.epoch);
}

CMTime CMTimeMultiplyByFloat64(const CMTime& time, double multiplier) {
    if (!CMTimeIsNumeric(time)) {
        if (rank(time) == 4) return kCMTimeInvalid;
        if (CMTimeIsIndefinite(time)) return kCMTimeIndefinite;
        if (multiplier == 0 || std::isnan(multiplier)) return kCMTimeInvalid;
        bool positive = CMTimeIsPositiveInfinity(time) == (multiplier > 0);
        return positive ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    }
    CMTime t = CMTimeMakeWithSeconds(CMTimeGetSeconds(time) * multiplier, time.timescale);
    if (CMTimeIsNumeric(t)) t.epoch = time.epoch;
    return t;
}

CMTime CMTimeAbsoluteValue(const CMTime& time) {
    if (CMTimeIsNegativeInfinity(time)) return kCMTimePositiveInfinity;
    if (!CMTimeIsNumeric(time) || time.value >= 0) return time;
    return numeric(-static_cast<Wide>(time.value), time.timescale,
                   (time.flags & kCMTimeFlags_HasBeenRounded) != 0, time.epoch);
}

CMTime CMTimeMinimum(const CMTime& a, const CMTime& b) {
    if (!CMTimeIsValid(a) || !CMTimeIsValid(b)) return kCMTimeInvalid;
    return CMTimeCompare(a, b) <= 0 ? a : b;
}

CMTime CMTimeMaximum(const CMTime& a, const CMTime& b) {
    if (!CMTimeIsValid(a) || !CMTimeIsValid(b)) return kCMTimeInvalid;
    return CMTimeCompare(a, b) >= 0 ? a : b;
}

std::string CMTimeCopyDescription(const CMTime& time) {
    switch (rank(time)) {
        case 4: return "{INVALID}";
        case 3: return "{INDEFINITE}";
        case 2: return "{+INFINITY}";
        case 0: return "{-INFINITY}";
        default: break;
    }
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "{%lld/%d = %.3f%s}", static_cast<long long>(time.value), time.timescale,
                  CMTimeGetSeconds(time), CMTimeHasBeenRounded(time) ? ", rounded" : "");
    return buffer;
}

}  // namespace platform
