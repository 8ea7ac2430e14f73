#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "settings/ZTRSettings.h"
#include "story/web/ZTRWebContentView.h"
#include "tests/app/AppTestSupport.h"

using platform::CGRectMake;
using platform::WKNavigationType;

namespace {

constexpr const char* kTemplate =
    "<html><head></head><body><div style=\"height: ZTR_MOBILE_stringForReplacingHeaderHeight\"></div>"
    "<article class=\"story-body\"><p>Body text with <a href=\"https://elsewhere.example/page\">a link</a>.</p></article>"
    "<script type=\"text/javascript\">window.onload = function() { window.location.href = \"ready://\" + "
    "document.body.offsetHeight;}</script>"
    "<div style=\"height: ZTR_MOBILE_stringForReplacingFooterHeight\"></div></body></html>";

// The story screen's side: records each call and answers as told.
class RecordingContentDelegate : public ZTRWebContentViewDelegate {
public:
    bool answer = true;
    std::vector<std::string> calls;
    void shouldStartLoadWithRequest(ZTRWebContentView&, const platform::HTTPRequest& request, WKNavigationType type,
                                    const std::function<void(bool)>& handler) override {
        calls.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
        handler(answer);
    }
    void webViewDidFinishLoad(ZTRWebContentView&, platform::WKWebView&) override { calls.push_back("finished"); }
    void didFailLoadWithError(ZTRWebContentView&, const platform::ErrorPtr& error) override {
        calls.push_back("failed " + std::to_string(error->code()));
    }
};

class WebContentViewTest : public ztr::test::AppTest {
protected:
    std::shared_ptr<ZTRWebContentView> phoneView() {
        return ZTRWebContentView::make(platform::CGRectZero, 64, 0, 20, 40);
    }
};

}  // namespace

TEST_F(WebContentViewTest, SpacersTakeTheWholePointsOfTheHeaderAndBottomAreas) {
    struct Case {
        float top, headerToText, textToBottom, bottomToEnd, header, bottom;
        const char* headerSpacer;
        const char* bottomSpacer;
    } cases[] = {
        {64, 0, 20, 40, 300, 550, "364", "610"},
        {63.9f, 0, 0, 0, 300, 0, "363", "0"},  // fractions are cut, not rounded
        {0, 0, 0, 0, 0, 0, "0", "0"},
        {0, 0, 0, 0, 3e9f, -20.5f, "2147483647", "-20"},  // out of range heights stay printable
    };
    for (const auto& c : cases) {
        auto view = ZTRWebContentView::make(platform::CGRectZero, c.top, c.headerToText, c.textToBottom, c.bottomToEnd);
        view->setHeaderViewHeight(c.header);
        view->setBottomViewHeight(c.bottom);
        std::string page = view->replaceStringsForHeaderAndFooterHeight(kTemplate);
        EXPECT_NE(page.find(std::string("height: ") + c.headerSpacer + "\"></div><article"), std::string::npos) << page;
        EXPECT_NE(page.find(std::string("height: ") + c.bottomSpacer + "\"></div></body>"), std::string::npos) << page;
        EXPECT_EQ(page.find("ZTR_MOBILE_"), std::string::npos);
    }
    // A page without the placeholders loads as it is.
    EXPECT_EQ(phoneView()->replaceStringsForHeaderAndFooterHeight("<p>plain</p>"), "<p>plain</p>");
}

TEST_F(WebContentViewTest, LoadingFillsThePlaceholdersAndLoadsAgainstTheSettingsScheme) {
    platform::WKWebView::setAutomaticallyFinishesLoads(false);
    auto view = phoneView();
    view->loadContentInWebView(std::nullopt);  // nil: nothing happens
    EXPECT_TRUE(view->contentWebView()->loads().empty());
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());

    view->setHeaderViewHeight(300);
    view->setBottomViewHeight(550);
    view->loadContentInWebView(std::string(kTemplate));
    ASSERT_EQ(view->contentWebView()->loads().size(), 1u);
    const auto& load = view->contentWebView()->loads().front();
    EXPECT_EQ(load.baseURL, ZTRSettings::shared()->scheme() + "://");
    EXPECT_NE(load.html.find("height: 364\""), std::string::npos);
    EXPECT_NE(load.html.find("height: 610\""), std::string::npos);
    EXPECT_TRUE(view->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(view->contentWebView()->isHidden());

    auto delegate = std::make_shared<RecordingContentDelegate>();
    view->setDelegate(delegate);
    view->contentWebView()->finishNavigation();
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(view->activityIndicatorView()->isHidden());
    EXPECT_FALSE(view->contentWebView()->isHidden());
    EXPECT_EQ(view->contentWebView()->alpha(), 1);
    // The page's own height report is decided after the load is finished, and cancelled.
    ASSERT_GE(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[0], "finished");
    EXPECT_EQ(delegate->calls[1].rfind("should ready://", 0), 0u);
    EXPECT_FALSE(view->contentWebView()->loads().back().allowed);
}

TEST_F(WebContentViewTest, TheConstraintSetIsRebuiltOnlyWhenAViewOrAHeightChanges) {
    auto view = phoneView();
    auto header = std::make_shared<platform::UIView>();
    view->setHeaderView(header);
    view->setHeaderViewHeight(300);
    view->layoutIfNeeded();
    EXPECT_EQ(view->constraintBuildCount(), 1u);
    auto set = view->layoutConstraintSet();
    ASSERT_FALSE(set.empty());

    view->setHeaderViewHeight(300);  // the same height
    view->setBottomViewHeight(0);    // the same (unset) height
    view->layoutIfNeeded();
    EXPECT_EQ(view->constraintBuildCount(), 1u);
    EXPECT_EQ(view->layoutConstraintSet(), set);

    view->setHeaderViewHeight(310);
    view->layoutIfNeeded();
    EXPECT_EQ(view->constraintBuildCount(), 2u);
    for (const auto& old : set)  // the old set left the view
        EXPECT_EQ(std::find(view->constraints().begin(), view->constraints().end(), old), view->constraints().end());

    auto replacement = std::make_shared<platform::UIView>();
    view->setHeaderView(replacement);
    view->layoutIfNeeded();
    EXPECT_EQ(view->constraintBuildCount(), 3u);
    EXPECT_EQ(header->superview(), nullptr);
    EXPECT_EQ(replacement->superview(), view->contentWebView()->scrollView());
    EXPECT_FALSE(replacement->translatesAutoresizingMaskIntoConstraints());
    // The header sits at the top inset with its height, as wide as the page.
    EXPECT_EQ(replacement->frame().origin.y, 64);
    EXPECT_EQ(replacement->frame().size.height, 310);
    bool heightConstraint = false;
    for (const auto& c : view->layoutConstraintSet())
        if (c->firstItem() == replacement && c->firstAttribute() == platform::NSLayoutAttribute::Height)
            heightConstraint = c->constant() == 310;
    EXPECT_TRUE(heightConstraint);
}

TEST_F(WebContentViewTest, TheBottomViewFollowsTheContentHeight) {
    auto view = phoneView();
    auto bottom = std::make_shared<platform::UIView>();
    view->setBottomView(bottom);
    view->setBottomViewHeight(550);
    view->layoutIfNeeded();
    ASSERT_NE(view->bottomViewTopContstraint(), nullptr);
    EXPECT_EQ(view->bottomViewTopContstraint()->constant(), 0);
    view->contentWebView()->setContentHeight(2000);
    EXPECT_EQ(view->bottomViewTopContstraint()->constant(), 2000 - 550 - 40);
    EXPECT_EQ(bottom->frame().origin.y, 1410);
    view->contentWebView()->setContentHeight(2600);  // late images make the page grow
    EXPECT_EQ(view->bottomViewTopContstraint()->constant(), 2010);
    // A rebuilt set keeps the bottom view at the page's end.
    view->setBottomViewHeight(500);
    view->layoutIfNeeded();
    EXPECT_EQ(view->bottomViewTopContstraint()->constant(), 2600 - 500 - 40);
}

TEST_F(WebContentViewTest, NavigationsAskTheDelegateFirstThenTheReadySignalIsCancelled) {
    struct Case {
        std::optional<bool> delegateAnswer;  // none: no delegate
        const char* url;
        WKNavigationType type;
        bool allowed;
        bool delegateAsked;
    } cases[] = {
        {false, "https://www.ztrnews.example/news/other", WKNavigationType::LinkActivated, false, true},
        {false, "ready://1200", WKNavigationType::Other, false, true},
        {true, "ready://1200", WKNavigationType::Other, false, true},
        {true, "READY://1200", WKNavigationType::Other, false, true},
        {true, "ready://1200", WKNavigationType::LinkActivated, true, true},
        {true, "https://elsewhere.example/", WKNavigationType::Other, true, true},
        {std::nullopt, "ready://1200", WKNavigationType::Other, false, false},
        {std::nullopt, "https://elsewhere.example/", WKNavigationType::LinkActivated, true, false},
    };
    platform::WKWebView::setAutomaticallyFinishesLoads(false);
    for (const auto& c : cases) {
        auto view = phoneView();
        auto delegate = std::make_shared<RecordingContentDelegate>();
        if (c.delegateAnswer) {
            delegate->answer = *c.delegateAnswer;
            view->setDelegate(delegate);
        }
        view->contentWebView()->simulateNavigation(c.url, c.type);
        EXPECT_EQ(view->contentWebView()->loads().back().allowed, c.allowed) << c.url;
        // An allowed navigation may also fail or finish; only the questions count here.
        std::erase_if(delegate->calls, [](const std::string& call) { return call.rfind("should ", 0) != 0; });
        ASSERT_EQ(delegate->calls.size(), c.delegateAsked ? 1u : 0u) << c.url;
        if (c.delegateAsked) {
            EXPECT_EQ(delegate->calls[0], std::string("should ") + c.url + " " + std::to_string(static_cast<int>(c.type)));
        }
    }
}

TEST_F(WebContentViewTest, FailuresStopTheSpinnerAndReachTheDelegate) {
    platform::WKWebView::setAutomaticallyFinishesLoads(false);
    auto view = phoneView();
    auto delegate = std::make_shared<RecordingContentDelegate>();
    view->setDelegate(delegate);
    view->loadContentInWebView(std::string(kTemplate));
    view->contentWebView()->failNavigation(platform::makeError("NSURLErrorDomain", -999, "cancelled"));
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(view->contentWebView()->isHidden());  // a first load that failed shows no page
    ASSERT_FALSE(delegate->calls.empty());
    EXPECT_EQ(delegate->calls.back(), "failed -999");
    view->loadContentInWebView(std::string(kTemplate));
    view->contentWebView()->failProvisionalNavigation(platform::makeError("NSURLErrorDomain", -1009, "offline"));
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_EQ(delegate->calls.back(), "failed -1009");
}

TEST_F(WebContentViewTest, TheScriptSetsTheViewportAndOnThePadTheSideMargins) {
    auto configuration = ZTRWebContentView::buildWebViewConfigurationWithScript();
    ASSERT_EQ(configuration->userContentController->userScripts().size(), 1u);
    const auto& script = configuration->userContentController->userScripts().front();
    EXPECT_EQ(script->injectionTime, platform::WKUserScriptInjectionTime::AtDocumentEnd);
    EXPECT_TRUE(script->forMainFrameOnly);
    EXPECT_TRUE(configuration->allowsInlineMediaPlayback);
    EXPECT_TRUE(configuration->requiresUserActionForMediaPlayback);
    EXPECT_EQ(script->source.rfind("var meta = document.createElement('meta');", 0), 0u);
    EXPECT_EQ(script->source.find("240px"), std::string::npos);
    EXPECT_TRUE(log->contains("SCRIPT: var meta"));

    usePad();
    std::string pad = ZTRWebContentView::buildWebViewScript();
    EXPECT_NE(pad.find("document.body.style.marginLeft = '240px'"), std::string::npos);
    EXPECT_NE(pad.find("document.body.style.marginRight = '112px'"), std::string::npos);
    EXPECT_TRUE(pad.ends_with("didUpdateOrientationFor345iosVerions();hardcodedCSSFor345iosverions(); }"));
    auto view = ZTRWebContentView::make(platform::CGRectMake(0, 0, 1024, 768), 0, 0, 0, 0);
    auto header = std::make_shared<platform::UIView>();
    view->setHeaderView(header);
    view->setHeaderViewHeight(200);
    view->layoutIfNeeded();
    EXPECT_EQ(header->frame().size.width, ZTRWebContentView::kPadHeaderWidth);
}

TEST_F(WebContentViewTest, AReaderSeesTheHeaderTheBodyAndTheBottomViewAndTapsBodyLinks) {
    auto view = phoneView();
    auto header = std::make_shared<platform::UILabel>();
    header->setText("Title block");
    auto bottom = std::make_shared<platform::UILabel>();
    bottom->setText("Bottom area");
    view->setHeaderView(header);
    view->setHeaderViewHeight(300);
    view->setBottomView(bottom);
    view->setBottomViewHeight(550);
    auto delegate = std::make_shared<RecordingContentDelegate>();
    view->setDelegate(delegate);
    view->loadContentInWebView(std::string(kTemplate));
    settle();
    delegate->answer = false;  // the screen takes a tapped link over
    auto screen = platform::TextRenderer().renderView(view);
    auto header_at = screen.text.find("Title block");
    auto body_at = screen.text.find("Body text with [1] a link.");
    auto bottom_at = screen.text.find("Bottom area");
    ASSERT_NE(body_at, std::string::npos) << screen.text;
    EXPECT_LT(header_at, body_at);
    EXPECT_LT(body_at, bottom_at) << screen.text;
    delegate->calls.clear();
    ASSERT_NE(screen.target(1), nullptr);
    EXPECT_TRUE(screen.target(1)->action());
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0], "should https://elsewhere.example/page 0");
    EXPECT_FALSE(view->contentWebView()->loads().back().allowed);
}
