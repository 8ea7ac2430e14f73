#include "platform/media/CMTimeRange.h"

namespace platform {

CMTimeRange CMTimeRangeMake(const CMTime& start, const CMTime& duration) {
    // Kept as given, as the platform does; CMTimeRangeIsValid tells whether it is usable.
    return CMTimeRange{start, duration};
}

CMTimeRange CMTimeRangeFromTimeToTime(const CMTime& start, const CMTime& end) {
    return CMTimeRangeMake(start, CMTimeSubtract(end, start));
}

bool CMTimeRangeIsValid(const CMTimeRange& range) {
    if (!CMTimeIsValid(range.start) || !CMTimeIsValid(range.duration)) return false;
    if (range.duration.epoch != 0) return false;
    if (CMTimeIsNegativeInfinity(range.duration)) return false;
    if (CMTimeIsNumeric(range.duration) && range.duration.value < 0) return false;
    // A numeric-looking time with no usable timescale is not a time at all.
    auto usable = [](const CMTime& t) {
        return (t.flags & kCMTimeFlags_ImpliedValueFlagsMask) != 0 || CMTimeIsNumeric(t);
    };
    return usable(range.start) && usable(range.duration);
}

bool CMTimeRangeIsIndefinite(const CMTimeRange& range) {
    return CMTimeRangeIsValid(range) && (CMTimeIsIndefinite(range.start) || CMTimeIsIndefinite(range.duration));
}

bool CMTimeRangeIsEmpty(const CMTimeRange& range) {
    return CMTimeRangeIsValid(range) && CMTimeCompare(range.duration, kCMTimeZero) == 0;
}

CMTime CMTimeRangeGetEnd(const CMTimeRange& range) {
    if (!CMTimeRangeIsValid(range)) return kCMTimeInvalid;
    return CMTimeAdd(range.start, range.duration);
}

bool CMTimeRangeContainsTime(const CMTimeRange& range, const CMTime& time) {
    if (!CMTimeRangeIsValid(range) || !CMTimeIsValid(time) || CMTimeIsIndefinite(time)) return false;
    CMTime end = CMTimeRangeGetEnd(range);
    if (!CMTimeIsValid(end)) return false;
    return CMTimeCompare(range.start, time) <= 0 && CMTimeCompare(time, end) < 0;
}

bool CMTimeRangeContainsTimeRange(const CMTimeRange& range, const CMTimeRange& other) {
    if (!CMTimeRangeIsValid(range) || !CMTimeRangeIsValid(other)) return false;
    return CMTimeCompare(range.start, other.start) <= 0 &&
           CMTimeCompare(CMTimeRangeGetEnd(other), CMTimeRangeGetEnd(range)) <= 0;
}

bool CMTimeRangeEqual(const CMTimeRange& a, const CMTimeRange& b) {
    return CMTimeCompare(a.start, b.start) == 0 && CMTimeCompare(a.duration, b.duration) == 0;
}

std::string CMTimeRangeCopyDescription(const CMTimeRange& range) {
    return "{" + CMTimeCopyDescription(range.start) + ", " + CMTimeCopyDescription(range.duration) + "}";
}

}  // namespace platform
