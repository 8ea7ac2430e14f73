#include <gtest/gtest.h>

#include "search/ZTRSearchScreens.h"
#include "search/ZTRSearchViewController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace ztr::test {
namespace {

class SearchFromShellTest : public ShellTest {};

// The rear menu's Search row brings up the entry screen through the screen look-up.
TEST_F(SearchFromShellTest, TheRearMenuOpensTheSearchEntry) {
    ZTRSearchScreens::registerInStoryboards();
    showShell();
    reveal->revealToggle(false);
    rear->searchButton()->tap();
    advance(1);
    auto entry = std::dynamic_pointer_cast<ZTRSearchViewController>(front->topViewController());
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->searchTextView()->isFirstResponder());
    entry->dismissKeyboard();
    std::string text = screenText();
    EXPECT_NE(text.find("Start typing to search"), std::string::npos) << text;
}

}  // namespace
}  // namespace ztr::test
