#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Date operations of the framework; the receiver comes first.
struct NSDate_QOLM {
    // "yyyy.MM.dd.hh.mm.ss" in the device's locale and zone: the hour is on
    // the 12-hour clock with no AM/PM field, as the beacons have always sent it.
    static std::string QOLM_dateFormattedAsTimestamp(platform::Date self);
};
