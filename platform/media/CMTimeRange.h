#pragma once

#include <string>

#include "platform/media/CMTime.h"

namespace platform {

// A span of media time: start and duration.
struct CMTimeRange {
    CMTime start;
    CMTime duration;
};

inline constexpr CMTimeRange kCMTimeRangeZero{kCMTimeZero, kCMTimeZero};
inline constexpr CMTimeRange kCMTimeRangeInvalid{kCMTimeInvalid, kCMTimeInvalid};

CMTimeRange CMTimeRangeMake(const CMTime& start, const CMTime& duration);
CMTimeRange CMTimeRangeFromTimeToTime(const CMTime& start, const CMTime& end);
// Start and duration valid, the duration's epoch 0 and its value not negative.
bool CMTimeRangeIsValid(const CMTimeRange& range);
// Valid, with an indefinite start or duration.
bool CMTimeRangeIsIndefinite(const CMTimeRange& range);
// Valid with a zero duration.
bool CMTimeRangeIsEmpty(const CMTimeRange& range);
// start + duration; invalid for an invalid range.
CMTime CMTimeRangeGetEnd(const CMTimeRange& range);
// start <= time < end (an invalid range contains nothing).
bool CMTimeRangeContainsTime(const CMTimeRange& range, const CMTime& time);
bool CMTimeRangeContainsTimeRange(const CMTimeRange& range, const CMTimeRange& other);
bool CMTimeRangeEqual(const CMTimeRange& a, const CMTimeRange& b);
// "{{0/1 = 0.000}, {600/600 = 1.000}}"
std::string CMTimeRangeCopyDescription(const CMTimeRange& range);

inline bool operator==(const CMTimeRange& a, const CMTimeRange& b) { return CMTimeRangeEqual(a, b); }
inline bool operator!=(const CMTimeRange& a, const CMTimeRange& b) { return !CMTimeRangeEqual(a, b); }

}  // namespace platform
