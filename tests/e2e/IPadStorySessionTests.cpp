#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The tablet's story screens against the feed server, reached through links
// of the app's scheme: an article with a video header in an in-depth
// collection, one with a photo header, one with only its title block, and a
// media post whose body shows once its page has told its height.
TEST(IPadStorySessionTest, ATabletReaderOpensArticlesAndAMediaPost) {
    expectGoldenSession("ipad_story.txt", {}, {"--idiom", "pad"});
}
