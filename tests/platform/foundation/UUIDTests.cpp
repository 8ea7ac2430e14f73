/*
 * Checks the text form of UUIDs in both directions: random ones as they are written out, and fixed
 * strings as they are parsed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/foundation/UUID.h"

namespace {

TEST(UUIDTest, RandomIdentifiersAreVersionFourUpperCaseAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string text = platform::UUID::random().uuidString();
        // Must hold before the fixed positions 14 and 19 are indexed.
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        // The variant bits are binary 10, which leaves 8, 9, A or B as this digit.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
        seen.insert(text);
    }
    // The set drops duplicates, so a repeat would make it smaller than 50.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UUIDTest, TextReadsBackInEitherCaseAndAnythingElseIsNone) {
    auto parsed = platform::UUID::fromString("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");
    EXPECT_EQ(platform::UUID::fromString(parsed->uuidString()), parsed);
    // The last entry has the right length of 36, but only because a leading space replaces a
    // missing digit.
    for (const char* bad : {"", "not-a-uuid", "0F1E2D3C4B5A49688776A5B4C3D2E1F0",
                            "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F", "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1FG",
                            "0F1E2D3C_4B5A-4968-8776-A5B4C3D2E1F0", " 0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F"})
        EXPECT_FALSE(platform::UUID::fromString(bad)) << bad;
}

}  // namespace
