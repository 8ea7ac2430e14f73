#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

// From the door's quick view to a deep story, then the rear menu's search:
// results for a term, one result opened, and a term without results.
TEST(SearchSessionTest, APhoneReaderOpensADeepStoryAndSearches) {
    ztr::e2e::expectGoldenSession("search_deep_story.txt");
}

// The tablet: search with its filters and a filter's own page, then a feature
// link to a deep story.
TEST(SearchSessionTest, ATabletReaderFiltersResultsAndOpensADeepStory) {
    ztr::e2e::expectGoldenSession("search_deep_story_pad.txt", {}, {"--idiom", "pad"});
}

// The words of a search that found nothing, and of one whose first page
// failed, on both idioms: the count and the term on one line, no Load More.
TEST(SearchSessionTest, ASearchThatFindsNothingOrFailsReadsOnOneLineWithoutLoadMore) {
    ztr::e2e::expectGoldenSession("search_words.txt");
    ztr::e2e::expectGoldenSession("search_words_pad.txt", {}, {"--idiom", "pad"});
}
