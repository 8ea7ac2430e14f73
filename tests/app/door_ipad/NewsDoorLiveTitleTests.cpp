/*
 * Checks the choice of the live bar's title from a list of programme items: the live item's
 * headline, a fallback for off-air text, or nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/ZTRNewsDoorLiveTitle.h"
#include "platform/foundation/Error.h"

using platform::Value;

namespace {

// The "comingup" item stands first, so taking the first entry regardless of type would show
// "Later".
Value liveTitleList(const Value& headline) {
    return Value::array({Value::dictionary({{"type", "comingup"}, {"headline", "Later"}}),
                         Value::dictionary({{"type", "live"}, {"headline", headline}})});
}

}  // namespace

TEST(IpadDoorLiveTitle, TheFirstLiveItemGivesTheTitleAndOffAirTextGivesContinuingCoverage) {
    // The off-air phrase is matched whatever its case and with text after it. An empty or missing
    // headline gives no title, not the fallback.
    struct Case {
        Value headline;
        std::optional<std::string> shown;
    } cases[] = {
        {Value("Evening Desk"), std::string("Evening Desk")},
        {Value("We'll be right back after this"), std::string("Continuing Coverage")},
        {Value("WE'LL BE RIGHT BACK"), std::string("Continuing Coverage")},
        {Value(""), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZTRNewsDoorLiveTitle::headline(liveTitleList(c.headline), nullptr, "headline", "Continuing Coverage"),
                  c.shown)
            << c.headline.description();
    // An error wins even over a usable list.
    auto failure = platform::makeError("NSURLErrorDomain", -1001, "timed out");
    EXPECT_EQ(ZTRNewsDoorLiveTitle::headline(liveTitleList(Value("x")), failure, "headline", "C"), std::nullopt);
    EXPECT_EQ(ZTRNewsDoorLiveTitle::headline(Value("not a list"), nullptr, "headline", "C"), std::nullopt);
}
