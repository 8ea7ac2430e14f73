#include <gtest/gtest.h>

#include <string>

#include "common/utilities/ZTRHTMLUtility.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/UIDevice.h"
#include "tests/support/TestEnvironment.h"

namespace {

class HTMLUtilityTest : public ztr::test::PlatformTest {
protected:
    static void useDevice(bool tablet, unsigned long step) {
        platform::UIDevice::configure(tablet ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        ZTRUser::sharedUser()->setAppFontSize(step);
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// The text between "</style>"'s predecessor rules and "</style>": what the size step adds.
std::string sizeRules(const std::string& document) {
    const std::string media = "{.regularWidth {margin:0 15%}} \n";
    auto from = document.find(media);
    auto to = document.find("</style>");
    if (from == std::string::npos || to == std::string::npos) return "<missing>";
    from += media.size();
    return document.substr(from, to - from);
}

std::string bodyTag(const std::string& document) {
    auto from = document.find("<body");
    return document.substr(from, document.find('>', from) - from + 1);
}

}  // namespace

TEST_F(HTMLUtilityTest, BodyTagAndSizeRulesByDeviceAndStep) {
    struct Case {
        bool tablet;
        unsigned long step;
        const char* body;
        const char* rules;
    } cases[] = {
        {false, 0, "<body>", ""},
        {false, 1, "<body class=\"font-small\">", ".entry h3{font-size:21px;}"},
        {false, 2, "<body>", "body {font-size: 18px; line-height: 24px;} .entry h3{font-size:24px;}"},
        {false, 3, "<body class=\"font-large\">", ".entry h3{font-size:29px;}"},
        {false, 4, "<body>", ""},
        {true, 0, "<body class=\"regularWidth tablet\">", ""},
        {true, 1, "<body class=\"regularWidth tablet font-small\">", ".entry h3{font-size:23px;}"},
        {true, 2, "<body class=\"regularWidth tablet\">",
         "body {font-size: 20px; line-height: 26px;} .entry h3{font-size:27px;}"},
        {true, 3, "<body class=\"regularWidth tablet font-large\">", ".entry h3{font-size:31px;}"},
        {true, 4, "<body class=\"regularWidth tablet\">", ""},
    };
    for (const auto& c : cases) {
        useDevice(c.tablet, c.step);
        std::string document = ZTRHTMLUtility::HTMLFromDataString("<p>x</p>", "content_article");
        EXPECT_EQ(bodyTag(document), c.body) << c.tablet << " step " << c.step;
        EXPECT_EQ(sizeRules(document), c.rules) << c.tablet << " step " << c.step;
        EXPECT_EQ(ZTRHTMLUtility::HTMLFontSizeFromSettings(), c.rules);
        EXPECT_EQ(count(document, "<body"), 1u);
    }
}

TEST_F(HTMLUtilityTest, ArticleElementSpacersAndHeightScript) {
    useDevice(false, 2);
    std::string article = ZTRHTMLUtility::HTMLFromDataString("<p>Body</p>", "content_article");
    EXPECT_NE(article.find("<article class=\"story-body\"><p>Body</p></article>"), std::string::npos);
    std::string unknown = ZTRHTMLUtility::HTMLFromDataString("", "content_gallery");
    EXPECT_NE(unknown.find("<article class=\"story-body\"></article>"), std::string::npos);

    // Each placeholder once: the header spacer before the article, the footer
    // spacer after the script, which reports the height through "ready://".
    for (const char* placeholder :
         {ZTRHTMLUtility::kHeaderHeightPlaceholder, ZTRHTMLUtility::kFooterHeightPlaceholder})
        EXPECT_EQ(count(article, placeholder), 1u) << placeholder;
    auto header = article.find("<div style=\"height: ZTR_MOBILE_stringForReplacingHeaderHeight\"></div>");
    auto body = article.find("<article");
    auto script = article.find("window.location.href = \"ready://\" + document.body.offsetHeight;");
    auto footer = article.find("<div style=\"height: ZTR_MOBILE_stringForReplacingFooterHeight\"></div></body>");
    ASSERT_NE(header, std::string::npos);
    ASSERT_NE(script, std::string::npos);
    ASSERT_NE(footer, std::string::npos);
    EXPECT_LT(header, body);
    EXPECT_LT(body, script);
    EXPECT_LT(script, footer);
}

TEST_F(HTMLUtilityTest, WholeDocumentOfAFixedInput) {
    useDevice(true, 1);
    // The fragment goes in as it is, "%" and "%@" included.
    std::string document = ZTRHTMLUtility::HTMLFromDataString(
        "<h3>Heading</h3><p>Body &amp; \"quotes\" at 100% %@</p>", "content_media_post");
    auto golden = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/app/article_tablet_small_mediapost.html");
    ASSERT_TRUE(golden);
    EXPECT_EQ(document, *golden);
}
