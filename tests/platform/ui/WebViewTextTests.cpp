/*
 * Drives a web view without a screen: HTML is turned into text blocks and links, drawn as plain
 * text among native subviews, and navigated by taps, requests and history. A page comes from a
 * string or, once the HTTP loader is installed, from a loopback server. Loads finish later than
 * the call that starts them, so a test runs settle() after a string load, or waits for isLoading()
 * to turn false after a request, before it reads the result. RecordingPolicy logs what the view
 * asked and how its loads ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WKWebView.h"
#include "platform/ui/WebContent.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class WebViewTextTest : public ztr::test::PlatformTest {};

// Records each navigation put to the policy and allows it, except "ready://".
class RecordingPolicy : public WKNavigationDelegate {
public:
    // One entry per question: the URL, a space and the navigation type as a number, so a tapped
    // link ends in " 0".
    std::vector<std::string> asked;
    // Outcomes in the order they arrive, as "finish" with the view's URL or "fail" with the error
    // code. Tests read the newest with back(), so at least one load must have ended first.
    std::vector<std::string> events;
    void decidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action,
                                         std::function<void(WKNavigationActionPolicy)> handler) override {
        asked.push_back(action.request.url + " " + std::to_string(static_cast<int>(action.navigationType)));
        // rfind with position 0 matches only at the start, so a URL that merely contains "ready:"
        // further on is allowed. The handler is called before returning, so the answer does not
        // wait for a later turn.
        handler(action.request.url.rfind("ready:", 0) == 0 ? WKNavigationActionPolicy::Cancel
                                                            : WKNavigationActionPolicy::Allow);
    }
    void didFinishNavigation(WKWebView& web, const WKNavigation&) override { events.push_back("finish " + web.URL()); }
    void didFailProvisionalNavigation(WKWebView&, const WKNavigation&, ErrorPtr error) override {
        events.push_back("fail " + std::to_string(error->code()));
    }
};

// The two spacers add up to 364 + 610 = 974, the bound used by the height checks. The hidden
// paragraph, the script and the image are there to leave no trace in the readable text.
const char* const kArticlePage =
    "<html><head><title> A  page </title><style>p{color:red}</style></head><body>"
    "<div style=\"height: 364\"></div>"
    "<article class=\"story-body\"><h2>The heading</h2>"
    "<p>First <b>paragraph</b> with <a href=\"https://www.ztrnews.example/news/other\">another story</a>, "
    "and <a href=\"/about\">a relative one</a>.</p>"
    "<ul><li>One</li><li>Two<br>lines</li></ul>"
    "<p style=\"display: none\">hidden</p><script>var secret = 1;</script><img src=\"x.jpg\"></article>"
    "<div style=\"height:610px\"></div></body></html>";

}  // namespace

TEST_F(WebViewTextTest, ReadsHeadingsParagraphsListItemsAndLinksByBlock) {
    WebContent page{kArticlePage, "", "https://www.ztrnews.example/news/story"};
    auto blocks = page.readableBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].kind, WebTextBlock::Kind::Heading);
    EXPECT_EQ(blocks[0].runs.front().text, "The heading");
    // The bold word does not split its sentence; only links do. That gives text, link, ", and ",
    // link and the final full stop.
    ASSERT_EQ(blocks[1].runs.size(), 5u);
    EXPECT_EQ(blocks[1].runs[0].text, "First paragraph with ");
    EXPECT_EQ(blocks[1].runs[1].text, "another story");
    EXPECT_EQ(blocks[1].runs[1].link, "https://www.ztrnews.example/news/other");
    EXPECT_EQ(blocks[1].runs[3].link, "https://www.ztrnews.example/about");  // resolved against the page
    EXPECT_EQ(blocks[2].kind, WebTextBlock::Kind::ListItem);
    EXPECT_EQ(blocks[3].runs.size(), 3u);  // "Two", the line break, "lines"
    EXPECT_EQ(blocks[3].runs[1].text, "\n");
    // The source title is " A  page ": outer spaces are trimmed and the inner pair becomes one.
    EXPECT_EQ(page.title(), "A page");
    auto links = page.links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].first, "another story");
    // The spacer blocks count in the page's height beside its text.
    EXPECT_GT(page.estimatedHeight(320), 974);
    EXPECT_TRUE(WebContent{}.readableBlocks().empty());
    WebContent broken{"<<<>>>&&", "", ""};
    EXPECT_TRUE(broken.links().empty());
}

TEST_F(WebViewTextTest, ThePageShowsItsTextBetweenItsNativeViewsAndTapsFollowBodyLinks) {
    auto web = std::make_shared<WKWebView>(CGRectZero, nullptr);
    auto policy = std::make_shared<RecordingPolicy>();
    web->setNavigationDelegate(policy);
    // Runs from 64 to 64 + 300 = 364, the height of the first spacer, so the label sits above the
    // article's text.
    auto header = std::make_shared<UILabel>(CGRectMake(0, 64, 320, 300));
    header->setText("HEADER VIEW");
    auto bottom = std::make_shared<UILabel>();
    bottom->setText("BOTTOM VIEW");
    web->scrollView()->addSubview(header);
    web->scrollView()->addSubview(bottom);
    web->loadHTMLString(kArticlePage, "https://");
    settle();
    // Only known once the page has been laid out, and needed to place the bottom label against the
    // end of the content.
    double height = web->scrollView()->contentSize().height;
    ASSERT_GT(height, 974);
    // With the 610 spacer last in the page, a top at height - 590 lies 20 below the spacer's
    // start, and 550 of height leaves 40 under the label.
    bottom->setFrame(CGRectMake(0, height - 590, 320, 550));

    auto screen = TextRenderer().renderView(web);
    const std::string& text = screen.text;
    auto at = [&](const std::string& s) { return text.find(s); };
    ASSERT_NE(at("HEADER VIEW"), std::string::npos) << text;
    EXPECT_LT(at("HEADER VIEW"), at("The heading"));
    // Links are numbered in page order, and the number in brackets is the one that target() takes.
    EXPECT_LT(at("The heading"), at("First paragraph with [1] another story, and [2] a relative one."));
    EXPECT_NE(at("- One\n- Two\n  lines"), std::string::npos) << text;
    EXPECT_LT(at("lines"), at("BOTTOM VIEW"));
    EXPECT_EQ(at("hidden"), std::string::npos);
    EXPECT_EQ(at("secret"), std::string::npos);

    const TapTarget* link = screen.target(1);
    ASSERT_NE(link, nullptr);
    // Drops whatever the page load itself asked, so the single entry expected below can only come
    // from the tap.
    policy->asked.clear();
    EXPECT_TRUE(link->action());
    ASSERT_EQ(policy->asked.size(), 1u);
    EXPECT_EQ(policy->asked[0], "https://www.ztrnews.example/news/other 0");  // a tapped link
}

TEST_F(WebViewTextTest, ATallPageShowsThePartItsScrollPositionReaches) {
    std::string html = "<html><body>";
    for (int i = 1; i <= 60; ++i) html += "<p>Paragraph " + std::to_string(i) + "</p>";
    html += "</body></html>";
    auto web = std::make_shared<WKWebView>(CGRectMake(0, 0, 320, 200), nullptr);
    web->loadHTMLString(html);
    settle();
    auto top = TextRenderer().renderView(web).text;
    // The line end in the search keeps "Paragraph 10" to "Paragraph 19" from matching.
    EXPECT_NE(top.find("Paragraph 1\n"), std::string::npos);
    EXPECT_NE(top.find("(more below)"), std::string::npos);
    EXPECT_EQ(top.find("Paragraph 60"), std::string::npos);
    web->scrollView()->setContentOffset(web->scrollView()->maximumContentOffset());
    auto end = TextRenderer().renderView(web).text;
    EXPECT_NE(end.find("Paragraph 60"), std::string::npos) << end;
    EXPECT_NE(end.find("(more above)"), std::string::npos);
}

TEST_F(WebViewTextTest, WithAPageLoaderRequestsFetchTheirPageAndFailuresEndTheLoad) {
    ztr::test::LoopbackServer server;
    server.get("/page", ztr::test::Reply::text("<html><head><title>Outside page</title></head><body><p>Hello</p></body></html>",
                                               200, "text/html"));
    server.get("/missing", ztr::test::Reply::withStatus(404));
    WKWebView::installHTTPPageLoader();
    auto web = std::make_shared<WKWebView>(CGRectMake(0, 0, 320, 480), nullptr);
    auto policy = std::make_shared<RecordingPolicy>();
    web->setNavigationDelegate(policy);
    web->loadRequest(HTTPRequest(server.url("/page")));
    // An ASSERT rather than an EXPECT: the code below calls back() on the event list, which must
    // not be empty.
    ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->title(), "Outside page");
    EXPECT_EQ(policy->events.back(), "finish " + server.url("/page"));
    EXPECT_NE(TextRenderer().renderView(web).text.find("Hello"), std::string::npos);

    // A load that starts while another waits for its page cancels that one.
    ztr::test::Reply slow = ztr::test::Reply::text("<p>late</p>", 200, "text/html");
    // The reply is kept back until release(), which leaves this load pending while the next one
    // starts.
    slow.held = true;
    server.get("/slow", slow);
    web->loadRequest(HTTPRequest(server.url("/slow")));
    // The first request must have reached the server, so that the second load interrupts one truly
    // in flight.
    ASSERT_TRUE(server.waitForHeld(1));
    web->loadRequest(HTTPRequest(server.url("/missing")));
    // Checked without running the loop in between: the cancelled load is reported before
    // loadRequest returns.
    EXPECT_EQ(policy->events.back(), "fail -999");
    server.release();
    ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(policy->events.back(), "fail -1011");
    // Pages that never arrived leave the last page shown and out of the history.
    EXPECT_EQ(web->title(), "Outside page");
    EXPECT_EQ(web->URL(), server.url("/page"));
    // One page has been shown so far. Had the cancelled or the missing page entered the history,
    // there would be something to go back to.
    EXPECT_FALSE(web->canGoBack());
    // Going back shows a page kept in the history, without asking the network again.
    web->loadHTMLString("<p>local</p>");
    settle();
    // Counted after the local page has settled, so any difference further down is caused by goBack
    // alone.
    std::size_t asked = server.requestCount();
    web->goBack();
    settle();
    EXPECT_EQ(web->title(), "Outside page");
    EXPECT_EQ(server.requestCount(), asked);
}
