#include "common/utilities/ZTRVideoUtility.h"

#include "common/utilities/ZTRDateUtility.h"
#include "platform/foundation/Format.h"

using platform::Value;

namespace {

bool isPresent(const Value& value) { return !value.isNone() && !value.isNull(); }

std::string segmentId(const Value& video) {
    Value reference = video["mpxRefId"];
    if (isPresent(reference)) return reference.description();
    Value type = video["type"];
    if (type == Value("live")) return ZTRVideoUtility::kLiveStreamAssetId;
    if (type == Value("dvr")) return ZTRVideoUtility::kDVRStreamAssetId;
    return "";
}

std::string segmentTitle(const Value& video) {
    std::string title = video["headline"].description();
    for (auto& c : title)
        if (c == '&') c = '_';
    return title;
}

}  // namespace

std::string ZTRVideoUtility::gestureValueStringFromVideo(const Value& video) {
    Value number = video["segmentNum"];
    long long segmentNumber = isPresent(number) ? number.integerValue() : 1;
    long seconds = ZTRDateUtility::timeInSeconds(video["segmentDur"]);
    return platform::format("segid:%@;segastid:%@;segnum:%ld;segtitle:%@;seglength:%@", segmentId(video), "601",
                            segmentNumber, segmentTitle(video), std::to_string(seconds));
}
