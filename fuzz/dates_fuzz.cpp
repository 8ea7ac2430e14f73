// Feed dates and their time-zone names, as the managers turn them into
// display texts. The input is "date", or "date" and "zone" on two lines;
// feed texts come from JSON, so they are always UTF-8.
#include "common/utilities/ZTRDateUtility.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = ztr::fuzz::documentOf(data, size);
    if (!platform::strings::isValidUTF8(input)) return 0;
    std::size_t newline = input.find('\n');
    platform::Value date(input.substr(0, newline));
    platform::Value zone(newline == std::string::npos ? std::string(ZTRDateUtility::kDisplayTimeZone)
                                                      : input.substr(newline + 1));
    ZTRDateUtility::timestampForDate(date, zone, false);
    ZTRDateUtility::timestampForDate(date, zone, true);
    ZTRDateUtility::dateFromString(date, ZTRDateUtility::kFeedDateFormat, "MMM d, h:mm a", zone, platform::Value("EST"));
    ZTRDateUtility::timeInSeconds(date);
    return 0;
}
