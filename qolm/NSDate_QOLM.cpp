#include "NSDate_QOLM.h"

#include "platform/text/DateFormatter.h"

std::string NSDate_QOLM::QOLM_dateFormattedAsTimestamp(platform::Date self) {
    // A new formatter each call picks up the device's current locale and zone.
    platform::DateFormatter formatter;
    formatter.setDateFormat("yyyy.MM.dd.hh.mm.ss");
    return formatter.stringFromDate(self);
}
