#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTime.h"
#include "platform/media/CMTimeRange.h"
#include "platform/ui/Geometry.h"

namespace platform {

// A media time, time range or size boxed as an object, the way the platform
// wraps such structures in a value object for change records and arrays.
class MediaValue : public Object {
public:
    using Payload = std::variant<CMTime, CMTimeRange, CGSize>;

    explicit MediaValue(Payload payload) : payload_(payload) {}

    static Value valueWithCMTime(const CMTime& time);
    static Value valueWithCMTimeRange(const CMTimeRange& range);
    static Value valueWithCGSize(const CGSize& size);

    // The boxed structure of a Value, when it holds one of that kind.
    static std::optional<CMTime> timeFrom(const Value& value);
    static std::optional<CMTimeRange> timeRangeFrom(const Value& value);
    static std::optional<CGSize> sizeFrom(const Value& value);

    const Payload& payload() const { return payload_; }
    std::string className() const override { return "NSConcreteValue"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;

private:
    Payload payload_;
};

}  // namespace platform
