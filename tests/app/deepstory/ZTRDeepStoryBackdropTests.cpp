/*
 * Runs the deep-story backdrop in its phone and pad forms against a small view tree and a test
 * server, and checks what ends up behind the list. A screen and its backdrop are built afresh for
 * each case, a picture is asked for, and the views and layers are then read back. The scroll view
 * and the shadows are there at once, while the image views come from later work, so a test must
 * turn the main queue before it touches them. Scrolling is driven by handing the list to the
 * backdrop directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deepstory/ZTRDeepStoryBackdrop.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;
using Form = ZTRDeepStoryBackdrop::Form;

namespace ztr::test {
namespace {

// A null colour gives false instead of being dereferenced, so a phone backdrop with no background
// colour at all counts as "not black" below. White 0 with alpha 1 is opaque black; white 0 with
// alpha 0 is fully clear.
bool backdropSameColour(const std::shared_ptr<platform::UIColor>& colour, double white, double alpha) {
    return colour && colour->isEqual(*platform::UIColor::colorWithWhite(white, alpha));
}

// A deep-story screen's views: a root view of the screen's size holding a
// header and the list, the list's layer in the root's layer.
class DeepStoryBackdropTest : public AppTest {
protected:
    // Each call replaces the views and the backdrop, so a loop over cases starts with nothing left
    // from the case before.
    void makeScreen(Form form, platform::CGSize size) {
        root = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, size.width, size.height));
        header = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, size.width, 64));
        list = std::make_shared<platform::UIScrollView>(root->bounds());
        root->addSubview(header);
        root->addSubview(list);
        // Added by hand because addSubview() alone does not do it: the sublayer lists expected
        // below hold no layer for the header. It has to be in place before createShadowLayers(),
        // as the shadows are expected beneath it.
        root->layer()->addSublayer(list->layer());
        backdrop = std::make_shared<ZTRDeepStoryBackdrop>(form);
        backdrop->createBackgroundView(root, list);
        backdrop->createShadowLayers(root, list, 64);
    }
    // Asks for the picture and runs the main queue until the image views are in.
    void fill(const Value& path) {
        backdrop->createBackgroundImageView(path);
        // Waits for the view and not for its image, so the helper also serves addresses that yield
        // no picture, where the image stays null.
        ASSERT_TRUE(runUntil([&] { return backdrop->backgroundImageView() != nullptr; }));
    }
    std::string promoURL() const { return server.url("/promo.png"); }

    std::shared_ptr<platform::UIView> root;
    std::shared_ptr<platform::UIView> header;
    std::shared_ptr<platform::UIScrollView> list;
    std::shared_ptr<ZTRDeepStoryBackdrop> backdrop;
};

TEST_F(DeepStoryBackdropTest, TheScrollViewAndTheGradientsOfEachForm) {
    struct Case {
        Form form;
        platform::CGSize size;
        // Both forms leave 30 points of height for the parallax: 667 + 30 = 697 and 1024 + 30 =
        // 1054. The phone's content is also 300 wider, 375 + 300 = 675, and starts at x = 150, the
        // middle of that extra width.
        platform::CGSize contentSize;
        platform::CGPoint offset;
        bool black;
        unsigned mask;
    } cases[] = {
        {Form::Phone, {375, 667}, {675, 697}, {150, 0}, false, 0},
        {Form::Pad, {768, 1024}, {768, 1054}, {0, 0}, true, ZTRDeepStoryBackdrop::kFlexibleWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form == Form::Phone ? "phone" : "pad");
        makeScreen(c.form, c.size);
        auto scroll = backdrop->backgroundScrollView();
        ASSERT_TRUE(scroll);
        // Subviews run from back to front, so the backdrop must lie over the header and under the
        // list.
        EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<platform::UIView>>{header, scroll, list}));
        EXPECT_EQ(scroll->frame(), root->frame());
        // The backdrop moves in step with the list by code; a finger must not scroll it on its
        // own.
        EXPECT_FALSE(scroll->isUserInteractionEnabled());
        EXPECT_EQ(scroll->contentSize(), c.contentSize);
        EXPECT_EQ(scroll->contentOffset(), c.offset);
        EXPECT_EQ(backdropSameColour(scroll->backgroundColor(), 0, 1), c.black);
        EXPECT_EQ(scroll->autoresizingMask(), c.mask);
        // Until the picture is in, the backdrop is the scroll view alone.
        EXPECT_TRUE(scroll->subviews().empty());

        auto bottom = backdrop->bottomShadowLayer();
        ASSERT_TRUE(bottom);
        // The third stop is 200 points down, written as a fraction of the layer's height: 200 /
        // 300 = 0.667 on the phone and 200 / 1024 = 0.195 on the pad.
        EXPECT_EQ(bottom->locations, (std::vector<double>{0, 0, 200 / bottom->frame.size.height, 1}));
        ASSERT_EQ(bottom->colors.size(), 4u);
        EXPECT_TRUE(backdropSameColour(bottom->colors[0], 0, 0));
        EXPECT_TRUE(backdropSameColour(bottom->colors[3], 0, 1));
        auto top = backdrop->topShadowLayer();
        if (c.form == Form::Phone) {
            EXPECT_EQ(bottom->frame, platform::CGRectMake(0, 150, 375, 300));
            ASSERT_TRUE(top);
            EXPECT_EQ(top->frame, platform::CGRectMake(0, 0, 375, 514));
            EXPECT_EQ(top->locations, (std::vector<double>{0, -16 / 514.0, 1, 1}));
            // The same colour at each stop makes this layer an even 20 percent black and not a
            // fade.
            for (const auto& colour : top->colors) EXPECT_TRUE(backdropSameColour(colour, 0, 0.2));
            EXPECT_EQ(root->layer()->sublayers(),
                      (std::vector<platform::CALayerPtr>{top, bottom, list->layer()}));
        } else {
            // The layer is wider than the 768-point screen, so it still spans the width when the
            // pad is turned.
            EXPECT_EQ(bottom->frame, platform::CGRectMake(0, 350, 1024, 1024));
            EXPECT_FALSE(top);
            EXPECT_EQ(root->layer()->sublayers(), (std::vector<platform::CALayerPtr>{bottom, list->layer()}));
        }
    }
}

TEST_F(DeepStoryBackdropTest, ThePictureIsReadOffTheMainQueueThenShownSharpAndBlurred) {
    for (Form form : {Form::Phone, Form::Pad}) {
        SCOPED_TRACE(form == Form::Phone ? "phone" : "pad");
        server.clearRequests();
        // The reply is held back until release(), which gives the test a stretch of time in which
        // the picture is surely not there yet.
        server.get("/promo.png", Reply::fixture("deepstory/promo-64x36.png", "image/png").hold());
        makeScreen(form, form == Form::Phone ? platform::CGSize{375, 667} : platform::CGSize{768, 1024});
        auto holder = std::make_shared<int>(1);
        std::weak_ptr<int> held = holder;
        // Moving the holder leaves the test with the weak pointer alone, so expiry shows the
        // moment the backdrop lets go. A strong copy kept here would keep the object alive and the
        // later check could not pass.
        backdrop->createBackgroundImageView(Value(promoURL()), std::move(holder));

        // The answer waits at the server while the main queue keeps turning.
        ASSERT_TRUE(server.waitForHeld(1));
        settle();
        advance(1);
        EXPECT_FALSE(backdrop->backgroundImageView());
        EXPECT_TRUE(backdrop->backgroundScrollView()->subviews().empty());
        EXPECT_FALSE(held.expired());
        server.release();
        ASSERT_TRUE(runUntil([&] { return backdrop->backgroundImageView() != nullptr; }));
        EXPECT_TRUE(held.expired());

        auto sharp = backdrop->backgroundImageView();
        auto blurred = backdrop->blurredBackgroundImageView();
        ASSERT_TRUE(sharp->image());
        ASSERT_TRUE(blurred->image());
        EXPECT_EQ(sharp->image()->size(), (platform::CGSize{64, 36}));
        // The blurred copy is made from the picture by one recorded operation, which pins its
        // radius, tint and saturation without comparing pixels.
        EXPECT_EQ(blurred->image()->operations(),
                  (std::vector<std::string>{"blur radius 14 tint black alpha 0.7 saturation 1.4 no mask"}));
        for (const auto& view : {sharp, blurred}) {
            EXPECT_EQ(view->frame(), platform::CGRectMake(0, 0, 64, 36));
            EXPECT_EQ(view->contentMode(), platform::UIViewContentMode::ScaleAspectFill);
            EXPECT_EQ(view->translatesAutoresizingMaskIntoConstraints(), form == Form::Pad);
            EXPECT_EQ(view->autoresizingMask(), form == Form::Pad ? ZTRDeepStoryBackdrop::kFlexibleWidth : 0u);
            EXPECT_TRUE(view->constraints().empty());
        }
        EXPECT_EQ(sharp->alpha(), 1);
        // The blurred copy lies over the sharp one and starts out clear; scrolling the list is
        // what fades it in.
        EXPECT_EQ(blurred->alpha(), 0);
        // Typed as plain views because subviews() returns those. Comparing the pointers checks
        // both that these are the same objects and that their order from back to front is right.
        std::vector<std::shared_ptr<platform::UIView>> expected{sharp, blurred};
        if (form == Form::Pad) {
            auto veil = backdrop->screenView();
            ASSERT_TRUE(veil);
            EXPECT_EQ(veil->frame(), sharp->frame());
            EXPECT_TRUE(backdropSameColour(veil->backgroundColor(), 0, 1));
            EXPECT_EQ(veil->alpha(), 0.2);
            expected.push_back(veil);
            EXPECT_EQ(backdrop->promoImagePath(), Value(promoURL()));
        } else {
            EXPECT_FALSE(backdrop->screenView());
        }
        EXPECT_EQ(backdrop->backgroundScrollView()->subviews(), expected);
        // One download serves both the sharp and the blurred view.
        EXPECT_EQ(server.requestCount(), 1u);
    }
}

TEST_F(DeepStoryBackdropTest, APictureThatCannotBeHadLeavesTheImageViewsEmpty) {
    server.get("/missing.png", Reply::withStatus(404));
    server.get("/not-an-image.png", Reply::text("<html>no</html>", 200, "text/html"));
    // A picture whose header reads well but whose answer is over the cap.
    auto png = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/deepstory/promo-64x36.png");
    ASSERT_TRUE(png);
    // Padding with zero bytes brings the body to exactly one byte over the cap. The start of the
    // file is still a real PNG, so the length is what gets it refused. The fixture must be smaller
    // than the cap for this subtraction to hold.
    std::string oversized = *png + std::string(ZTRDeepStoryBackdrop::kMaxImageBytes + 1 - png->size(), '\0');
    server.get("/oversized.png", Reply::text(oversized, 200, "image/png"));
    struct Case {
        const char* name;
        Form form;
        Value path;
        // The phone makes its image views whatever it is given. The pad makes none for an empty,
        // null or non-string path, yet does for a string it cannot load, such as "NO".
        bool viewsMade;
        // Zero where the path is no web address and must be turned down before a request goes out;
        // one where the server's answer is what fails.
        std::size_t requests;
    } cases[] = {
        {"phone without promo image", Form::Phone, Value("NO"), true, 0},
        {"phone with nothing", Form::Phone, Value(), true, 0},
        {"phone, relative address", Form::Phone, Value("/promo.png"), true, 0},
        {"phone, not found", Form::Phone, Value(server.url("/missing.png")), true, 1},
        {"phone, not an image", Form::Phone, Value(server.url("/not-an-image.png")), true, 1},
        {"phone, over the size cap", Form::Phone, Value(server.url("/oversized.png")), true, 1},
        {"pad, empty", Form::Pad, Value(""), false, 0},
        {"pad, null", Form::Pad, Value::null(), false, 0},
        {"pad, a number", Form::Pad, Value(7), false, 0},
        {"pad, NO", Form::Pad, Value("NO"), true, 0},
        {"pad, ftp", Form::Pad, Value("ftp://img.example/promo.png"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        makeScreen(c.form, {375, 667});
        if (c.viewsMade) {
            fill(c.path);
            EXPECT_FALSE(backdrop->backgroundImageView()->image());
            EXPECT_FALSE(backdrop->blurredBackgroundImageView()->image());
            // The frame takes its size from the picture, so without one it stays zero.
            EXPECT_EQ(backdrop->backgroundImageView()->frame(), platform::CGRectZero);
            // The pad's third view is the dark veil, which is there even when the picture is not.
            EXPECT_EQ(backdrop->backgroundScrollView()->subviews().size(), c.form == Form::Pad ? 3u : 2u);
        } else {
            backdrop->createBackgroundImageView(c.path);
            // Gives late work a full second to turn up before the test claims that no views were
            // made.
            advance(1);
            EXPECT_FALSE(backdrop->backgroundImageView());
            EXPECT_TRUE(backdrop->backgroundScrollView()->subviews().empty());
            EXPECT_EQ(backdrop->promoImagePath(), c.path);
        }
        EXPECT_EQ(server.requestCount(), c.requests);
    }
}

TEST_F(DeepStoryBackdropTest, TheParallaxFollowsTheListWithinItsRange) {
    struct Case {
        Form form;
        double height;
        double offsetY;
        // The ratio is the offset divided by the list's height less 300, held between 0 and 1. On
        // the phone 183.5 / (667 - 300) = 0.5, and on the pad 362 / (1024 - 300) = 0.5. At heights
        // of 300 or less that range is zero or negative, and the ratio is 0 instead of a division
        // by zero.
        double r;
    } cases[] = {
        {Form::Phone, 667, 0, 0},
        {Form::Phone, 667, 183.5, 0.5},
        {Form::Phone, 667, 367, 1},
        {Form::Phone, 667, 2000, 1},
        {Form::Phone, 667, -64, 0},
        {Form::Pad, 1024, 362, 0.5},
        {Form::Pad, 1024, 724, 1},
        {Form::Pad, 300, 50, 0},
        {Form::Phone, 250, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " high, offset " << c.offsetY);
        makeScreen(c.form, {375, c.height});
        // Before the picture there is no blurred copy to fade; the backdrop still moves.
        list->setContentOffset({0, c.offsetY});
        backdrop->scrollViewDidScroll(list);
        double x = c.form == Form::Phone ? 150 : 0;
        // The full ratio moves the backdrop by 30 points, so 0.5 gives y = 15. The x offset keeps
        // its starting value, as scrolling the list must not shift the picture sideways.
        EXPECT_EQ(backdrop->backgroundScrollView()->contentOffset(), (platform::CGPoint{x, 30 * c.r}));
        fill(Value("NO"));
        // The new blurred view starts at alpha 0, so the backdrop has to be told of the scroll
        // once more before the alpha matches the offset.
        backdrop->scrollViewDidScroll(list);
        EXPECT_DOUBLE_EQ(backdrop->blurredBackgroundImageView()->alpha(), c.r);
        EXPECT_DOUBLE_EQ(ZTRDeepStoryBackdrop::scrollRatio(c.offsetY, c.height), c.r);
    }
}

}  // namespace
}  // namespace ztr::test
