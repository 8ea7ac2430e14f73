#include <gtest/gtest.h>

#include "platform/text/StringCompare.h"

namespace string_compare_tests {

TEST(StringCompareTest, LocalizedCaseInsensitiveCompareIgnoresCaseButNotLetters) {
    using platform::NSComparisonResult;
    using platform::localizedCaseInsensitiveCompare;
    EXPECT_EQ(localizedCaseInsensitiveCompare("courier", "Courier"), NSComparisonResult::OrderedSame);
    EXPECT_EQ(localizedCaseInsensitiveCompare("avenir", "Courier"), NSComparisonResult::OrderedAscending);
    EXPECT_EQ(localizedCaseInsensitiveCompare("Menlo", "courier"), NSComparisonResult::OrderedDescending);
    EXPECT_EQ(localizedCaseInsensitiveCompare(".SF UI Text", "Copperplate"), NSComparisonResult::OrderedAscending);
}

}  // namespace string_compare_tests
