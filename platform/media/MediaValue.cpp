#include "platform/media/MediaValue.h"

#include <memory>

#include "platform/foundation/Value.h"

namespace platform {

Value MediaValue::valueWithCMTime(const CMTime& time) { return Value(std::make_shared<MediaValue>(time)); }

Value MediaValue::valueWithCMTimeRange(const CMTimeRange& range) {
    return Value(std::make_shared<MediaValue>(range));
}

Value MediaValue::valueWithCGSize(const CGSize& size) { return Value(std::make_shared<MediaValue>(size)); }

std::optional<CMTime> MediaValue::timeFrom(const Value& value) {
    auto boxed = value.objectAs<MediaValue>();
    if (!boxed) return std::nullopt;
    if (auto* t = std::get_if<CMTime>(&boxed->payload_)) return *t;
    return std::nullopt;
}

std::optional<CMTimeRange> MediaValue::timeRangeFrom(const Value& value) {
    auto boxed = value.objectAs<MediaValue>();
    if (!boxed) return std::nullopt;
    if (auto* r = std::get_if<CMTimeRange>(&boxed->payload_)) return *r;
    return std::nullopt;
}

std::optional<CGSize> MediaValue::sizeFrom(const Value& value) {
    auto boxed = value.objectAs<MediaValue>();
    if (!boxed) return std::nullopt;
    if (auto* s = std::get_if<CGSize>(&boxed->payload_)) return *s;
    return std::nullopt;
}

std::string MediaValue::description() const {
    if (auto* t = std::get_if<CMTime>(&payload_)) return "CMTime: " + CMTimeCopyDescription(*t);
    if (auto* r = std::get_if<CMTimeRange>(&payload_)) return "CMTimeRange: " + CMTimeRangeCopyDescription(*r);
    const auto& s = std::get<CGSize>(payload_);
    return "NSSize: {" + text_reading::numberText(s.width) + ", " + text_reading::numberText(s.height) + "}";
}

bool MediaValue::isEqual(const Object& other) const {
    auto* o = dynamic_cast<const MediaValue*>(&other);
    if (!o || o->payload_.index() != payload_.index()) return false;
    if (auto* t = std::get_if<CMTime>(&payload_)) return *t == std::get<CMTime>(o->payload_);
    if (auto* r = std::get_if<CMTimeRange>(&payload_)) return *r == std::get<CMTimeRange>(o->payload_);
    return std::get<CGSize>(payload_) == std::get<CGSize>(o->payload_);
}

}  // namespace platform
