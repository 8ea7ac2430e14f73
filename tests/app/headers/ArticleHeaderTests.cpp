/*
 * Checks the article headers: the title block with its labels, and the photo and video headers
 * that join such a block to a picture. The layout is tested from two sides, as the exact list of
 * constraints a view builds and as frames, either computed by ZTRArticleHeaderLayout or read after
 * a layout pass. The phone and pad variants depend on the current device's idiom, which a test
 * must set before it makes a view. The remaining tests cover the play button and its delegate,
 * image loading from a loopback server, the text rendering and the preferred heights.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/components/ZTRContentTitleView.h"
#include "platform/net/HTTPImageLoader.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "story/headers/ZTRArticleHeaderLayout.h"
#include "story/headers/ZTRArticlePhotoView.h"
#include "story/headers/ZTRArticleVideoView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using A = platform::NSLayoutAttribute;
using Kind = ZTRArticleHeaderLayout::Kind;

namespace ztr::test {
namespace {

// One constraint as (first view, attribute, second view, attribute, multiplier, constant).
using HeaderRule = std::tuple<const platform::UIView*, A, const platform::UIView*, A, double, double>;

// Flattens constraints into tuples that can be compared with ==, keeping their order, so a test
// also fails when the same rules are built in another order. Views are compared by address. A
// constraint without a second view yields a null pointer. The relation and the active state are
// not part of the tuple, so they are checked here.
std::vector<HeaderRule> rulesOf(const std::vector<platform::NSLayoutConstraintPtr>& set) {
    std::vector<HeaderRule> rules;
    for (const auto& c : set) {
        EXPECT_EQ(c->relation(), platform::NSLayoutRelation::Equal);
        EXPECT_TRUE(c->isActive());
        rules.emplace_back(c->firstItem().get(), c->firstAttribute(), c->secondItem().get(), c->secondAttribute(),
                           c->multiplier(), c->constant());
    }
    return rules;
}

class ArticleHeaderTest : public PlatformTest {
protected:
    // Has to run before a view is made. It changes the shared device object, so in a loop the
    // phone round must come first: nothing inside these tests switches back.
    void usePad() { platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad); }

    static void fillTitleBlock(ZTRContentTitleView& block) {
        block.enterpriseLabel()->setText("Special Report");
        block.titleLabel()->setText("Storm moves up the coast");
        block.subTitleLabel()->setText("DEC 17, 2026, 7:00 AM");
        // The run of blanks in the byline is deliberate test data, since the text rendering is
        // expected to fold it to one.
        block.authorLabel()->setText("Jo Writer     ZTR NEWS");
    }
};

// Covers the life of the constraint set: built on the first update, kept while nothing changes,
// dropped when the gap changes and built again on the next update.
TEST_F(ArticleHeaderTest, TitleBlockBuildsItsRulesOnceAndPinsItsBottomExceptOnPad) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        if (pad) usePad();
        auto block = ZTRContentTitleView::make(platform::CGRectZero, {20, 25, 20, 25}, 12);
        const platform::UIView* v = block.get();
        const platform::UIView* title = block->titleLabel().get();
        const platform::UIView* sub = block->subTitleLabel().get();
        const platform::UIView* author = block->authorLabel().get();
        const platform::UIView* enterprise = block->enterpriseLabel().get();
        // The insets run top, left, bottom, right. Right and bottom offsets are negative because
        // they move inwards from the block's far edges. Each gap is stated twice, once from either
        // label: title bottom = subtitle top - 12 and subtitle top = title bottom + 12. A change
        // to a gap therefore has to reach both rules, or they contradict each other.
        std::vector<HeaderRule> expected = {
            {title, A::Top, v, A::Top, 1, 20},          {title, A::Left, v, A::Left, 1, 25},
            {title, A::Right, v, A::Right, 1, -25},     {title, A::Bottom, sub, A::Top, 1, -12},
            {sub, A::Top, title, A::Bottom, 1, 12},     {sub, A::Left, v, A::Left, 1, 25},
            {sub, A::Right, v, A::Right, 1, -25},       {sub, A::Bottom, author, A::Top, 1, -7},
            {author, A::Top, sub, A::Bottom, 1, 7},     {author, A::Left, v, A::Left, 1, 25},
            {author, A::Right, v, A::Right, 1, -25},
        };
        // On the pad nothing ties the last label to the block's bottom, which leaves 14 rules
        // instead of 15. The rule is added at this point because the comparison depends on order
        // and the enterprise rules come after it.
        if (!pad) expected.push_back({author, A::Bottom, v, A::Bottom, 1, -20});
        expected.push_back({enterprise, A::Bottom, title, A::Top, 1, -17});
        expected.push_back({enterprise, A::Left, v, A::Left, 1, 25});
        expected.push_back({enterprise, A::Right, v, A::Right, 1, -25});

        block->updateConstraintsIfNeeded();
        EXPECT_EQ(rulesOf(block->titleConstraints()), expected);
        // The block must own the listed constraints and no others, so an addition made outside
        // titleConstraints would show here.
        EXPECT_EQ(block->constraints().size(), expected.size());

        // Built once: another pass, or the same gap again, keeps the very same set.
        auto first = block->titleConstraints();
        block->setInsetBetweenTitleAndSubTitleLabel(12);
        block->setNeedsUpdateConstraints();
        block->updateConstraintsIfNeeded();
        EXPECT_EQ(block->titleConstraints(), first);

        // A new gap replaces the set, and the old one leaves the view.
        block->setInsetBetweenTitleAndSubTitleLabel(30);
        // The setter only drops the old set. Until the next update the block has no constraints at
        // all.
        EXPECT_FALSE(block->hasBuiltConstraints());
        EXPECT_TRUE(block->constraints().empty());
        block->updateConstraintsIfNeeded();
        EXPECT_NE(block->titleConstraints(), first);
        // Entry 4 is the subtitle's top against the title's bottom, and element 5 of the tuple is
        // its constant, the new gap.
        EXPECT_EQ(std::get<5>(rulesOf(block->titleConstraints())[4]), 30);
        EXPECT_EQ(block->constraints().size(), expected.size());
    }
}

// Without insets and gap, make gives zero insets and a gap of 12. A line count of 0 lets a label
// wrap without limit, so only the enterprise label is held to one line.
TEST_F(ArticleHeaderTest, TitleBlockSetUpAndDefaults) {
    auto block = ZTRContentTitleView::make(CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(block->contentInset(), platform::UIEdgeInsets{});
    EXPECT_EQ(block->insetBetweenTitleAndSubTitleLabel(), 12);
    struct Case {
        std::shared_ptr<platform::UILabel> label;
        std::string font;
        double size;
        long lines;
    };
    for (const Case& c : {Case{block->enterpriseLabel(), "Georgia-Italic", 16, 1},
                          Case{block->titleLabel(), "HelveticaNeue", 27, 0},
                          Case{block->subTitleLabel(), platform::Font::systemFontOfSize(12)->fontName(), 12, 0},
                          Case{block->authorLabel(), platform::Font::systemFontOfSize(12)->fontName(), 12, 0}}) {
        SCOPED_TRACE(c.font);
        EXPECT_EQ(c.label->font()->fontName(), c.font);
        EXPECT_EQ(c.label->font()->pointSize(), c.size);
        EXPECT_EQ(c.label->numberOfLines(), c.lines);
        EXPECT_EQ(c.label->textAlignment(), platform::NSTextAlignment::Left);
        EXPECT_FALSE(c.label->isOpaque());
        // With the autoresizing mask turned into constraints, those would compete with the block's
        // own rules for the same frame.
        EXPECT_FALSE(c.label->translatesAutoresizingMaskIntoConstraints());
        EXPECT_TRUE(c.label->textColor()->isEqual(*platform::UIColor::blackColor()));
    }
}

TEST_F(ArticleHeaderTest, TitleBlockLaysItsLabelsOutByTheRules) {
    // Insets 20, 25, 20, 25 and gap 12 on a 375-point phone.
    for (bool withEnterprise : {true, false}) {
        SCOPED_TRACE(withEnterprise);
        auto block = ZTRContentTitleView::make(CGRectMake(0, 0, 375, 400), {20, 25, 20, 25}, 12);
        fillTitleBlock(*block);
        if (!withEnterprise) block->enterpriseLabel()->setText("");
        block->layoutIfNeeded();

        // Wrapping labels need to know their width before their height can be worked out: 375 - 25
        // - 25 = 325.
        EXPECT_EQ(block->titleLabel()->preferredMaxLayoutWidth(), 325);
        EXPECT_EQ(block->subTitleLabel()->preferredMaxLayoutWidth(), 325);
        auto title = block->titleLabel()->frame();
        auto sub = block->subTitleLabel()->frame();
        auto author = block->authorLabel()->frame();
        auto enterprise = block->enterpriseLabel()->frame();
        EXPECT_EQ(title.origin.y, 20);  // the title keeps its place with or without the enterprise label
        EXPECT_EQ(title.size.width, 325);
        EXPECT_GT(title.size.height, 0);
        EXPECT_EQ(sub.origin.y, title.maxY() + 12);
        EXPECT_EQ(author.origin.y, sub.maxY() + 7);
        EXPECT_EQ(author.maxX(), 375 - 25);
        EXPECT_EQ(author.origin.x, 25);
        // The enterprise label hangs upwards from the title, with its lower edge at 20 - 17 = 3.
        // It pushes nothing down, which is why the title's place is the same in both rounds, and a
        // line of text in it reaches above the block's top edge.
        EXPECT_EQ(enterprise.maxY(), title.origin.y - 17);
        // The height is the byline's lower edge plus the bottom inset. The enterprise label adds
        // nothing to it.
        EXPECT_EQ(block->fittingHeightForWidth(375), author.maxY() + 20);
    }
}

// Checks the plain arithmetic, with no views. On the phone the picture starts at the top and the
// title takes the rest: 375 x 0.75 = 281.25, which leaves 218.75 of 500. On the pad the picture is
// placed from the bottom: 768 x 0.5625 = 432, its lower edge is at 600 - 43 = 557 and its top at
// 125. The title then ends at 148, 23 points into the picture.
TEST_F(ArticleHeaderTest, HeaderGeometryByKindAndDevice) {
    struct Case {
        const char* name;
        Kind kind;
        bool pad;
        platform::CGSize size;
        // A photo header has no play button, so its expected button is the empty rectangle.
        platform::CGRect image, title, button;
    };
    const Case cases[] = {
        {"phone photo 4:3", Kind::Photo, false, {375, 500}, {{0, 0}, {375, 281.25}}, {{0, 281.25}, {375, 218.75}}, {}},
        {"phone video 16:9, button on the picture's lower edge", Kind::Video, false, {320, 400},
         {{0, 0}, {320, 180}}, {{0, 180}, {320, 220}}, {{127.5, 147.5}, {65, 65}}},
        {"pad photo ends 43 above the bottom", Kind::Photo, true, {768, 600},
         {{0, 125}, {768, 432}}, {{0, 0}, {768, 148}}, {}},
        {"pad video", Kind::Video, true, {768, 600}, {{0, 125}, {768, 432}}, {{0, 0}, {768, 148}},
         {{69, 317}, {290, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = ZTRArticleHeaderLayout::frames(c.kind, c.pad, c.size);
        EXPECT_EQ(f.image, c.image);
        EXPECT_EQ(f.titleView, c.title);
        EXPECT_EQ(f.playButton, c.button);
    }
    // The pad button's centre: 170 left of the middle, 21 under the picture's centre.
    auto pad = ZTRArticleHeaderLayout::frames(Kind::Video, true, {768, 600});
    // From this centre, (214, 362), half of 290 by 90 is taken off to get the origin (69, 317) in
    // the table above. The phone button works the same way: centre (160, 180) less 32.5 each way
    // is (127.5, 147.5).
    EXPECT_EQ(pad.playButton.midX(), 384 - 170);
    EXPECT_EQ(pad.playButton.midY(), pad.image.midY() + 21);
}

// Checks that the live constraints describe the same layout as the computed frames, for both kinds
// on both devices. If one side changes, the other has to follow, or the numbers and the screen
// drift apart.
TEST_F(ArticleHeaderTest, HeaderConstraintSetsState16By9And4By3) {
    for (bool pad : {false, true}) {
        for (Kind kind : {Kind::Photo, Kind::Video}) {
            SCOPED_TRACE(std::string(pad ? "pad " : "phone ") + (kind == Kind::Photo ? "photo" : "video"));
            // The idiom is set before make, since the title block's insets and the button's size
            // follow the device. The outer loop starts with the phone because the pad setting
            // stays.
            if (pad) usePad();
            std::shared_ptr<ZTRArticleHeaderView> header;
            if (kind == Kind::Photo) header = ZTRArticlePhotoView::make();
            else header = ZTRArticleVideoView::make();
            header->updateConstraintsIfNeeded();
            const platform::UIView* v = header.get();
            const platform::UIView* image = header->imageView().get();
            const platform::UIView* title = header->titleView().get();
            // Only the phone photo is 4:3, so its height is 0.75 of its width. The other three use
            // 9/16 = 0.5625.
            double ratio = kind == Kind::Photo && !pad ? 0.75 : 0.5625;
            // The two chains run in different directions. On the pad the title hangs from the top
            // and overlaps the picture by 23 points, while the picture is held 43 above the
            // bottom. On the phone the picture is at the top, and the title fills the space from
            // its lower edge to the bottom.
            std::vector<HeaderRule> expected =
                pad ? std::vector<HeaderRule>{{title, A::Top, v, A::Top, 1, 0},
                                              {title, A::Leading, v, A::Leading, 1, 0},
                                              {title, A::Trailing, v, A::Trailing, 1, 0},
                                              {title, A::Bottom, image, A::Top, 1, 23},
                                              {image, A::Left, v, A::Left, 1, 0},
                                              {image, A::Right, v, A::Right, 1, 0},
                                              {image, A::Bottom, v, A::Bottom, 1, -43},
                                              {image, A::Height, image, A::Width, ratio, 0}}
                    : std::vector<HeaderRule>{{image, A::Top, v, A::Top, 1, 0},
                                              {image, A::Left, v, A::Left, 1, 0},
                                              {image, A::Right, v, A::Right, 1, 0},
                                              {image, A::Height, image, A::Width, ratio, 0},
                                              {title, A::Top, image, A::Bottom, 1, 0},
                                              {title, A::Left, v, A::Left, 1, 0},
                                              {title, A::Right, v, A::Right, 1, 0},
                                              {title, A::Bottom, v, A::Bottom, 1, 0}};
            if (kind == Kind::Video) {
                auto video = std::static_pointer_cast<ZTRArticleVideoView>(header);
                const platform::UIView* b = video->playButton().get();
                if (pad) {
                    // The pad button is placed from the header's middle and the picture's centre.
                    // Its fixed size is written as a constraint without a second view, which is
                    // why those rules have a null pointer and NotAnAttribute.
                    expected.insert(expected.end(), {{b, A::CenterX, v, A::CenterX, 1, -170},
                                                     {b, A::CenterY, image, A::CenterY, 1, 21},
                                                     {b, A::Width, nullptr, A::NotAnAttribute, 1, 290},
                                                     {b, A::Height, nullptr, A::NotAnAttribute, 1, 90}});
                } else {
                    // On the phone the button's centre lies on the picture's lower edge, so half
                    // of its 65 points is over the picture and half over the title block.
                    expected.insert(expected.end(), {{b, A::CenterX, v, A::CenterX, 1, 0},
                                                     {b, A::CenterY, image, A::Bottom, 1, 0},
                                                     {b, A::Width, nullptr, A::NotAnAttribute, 1, 65},
                                                     {b, A::Height, nullptr, A::NotAnAttribute, 1, 65}});
                }
                // The video header's set is rebuilt only after invalidateConstraints.
                auto first = video->headerConstraints();
                video->setNeedsUpdateConstraints();
                video->updateConstraintsIfNeeded();
                EXPECT_EQ(video->headerConstraints(), first);
                video->invalidateConstraints();
                EXPECT_TRUE(video->constraints().empty());
                // The set has to be built again here, because the comparison after this block
                // reads it. For the video header that comparison therefore checks the rebuilt set.
                video->updateConstraintsIfNeeded();
                EXPECT_NE(video->headerConstraints(), first);
            }
            EXPECT_EQ(rulesOf(header->headerConstraints()), expected);
            // The title block of the device's size lies over the picture.
            EXPECT_EQ(header->subviews()[0], header->imageView());
            EXPECT_EQ(header->subviews()[1], header->titleView());
            platform::UIEdgeInsets insets = pad ? platform::UIEdgeInsets{50, 112, 30, 112}
                                                : platform::UIEdgeInsets{35, 25, 25, 25};
            EXPECT_EQ(header->titleView()->contentInset(), insets);
            EXPECT_EQ(header->imageView()->contentMode(), platform::UIViewContentMode::ScaleAspectFill);
        }
    }
}

// Stores the button from each press in order, so a test can check both how often the delegate was
// called and with which button.
class RecordingVideoDelegate : public ZTRArticleVideoViewDelegate {
public:
    void didPressVideoPlay(const std::shared_ptr<ZTRButton>& button) override { pressed.push_back(button); }
    std::vector<std::shared_ptr<ZTRButton>> pressed;
};

TEST_F(ArticleHeaderTest, PlayButtonTellsTheDelegateWithItself) {
    auto video = ZTRArticleVideoView::make(CGRectMake(0, 0, 375, 400));
    video->playButton()->setVideoPID("pid-1");
    // The tap still counts as handled, so the return value does not tell whether a delegate was
    // there.
    EXPECT_TRUE(video->playButton()->tap());  // no delegate: nothing happens

    auto delegate = std::make_shared<RecordingVideoDelegate>();
    video->setDelegate(delegate);
    EXPECT_TRUE(video->playButton()->tap());
    // The entries are read by index next, so the test has to stop if the press was not recorded.
    ASSERT_EQ(delegate->pressed.size(), 1u);
    EXPECT_EQ(delegate->pressed[0], video->playButton());
    EXPECT_EQ(delegate->pressed[0]->videoPID(), "pid-1");

    // The delegate is held weakly.
    delegate.reset();
    EXPECT_FALSE(video->delegate());
    EXPECT_TRUE(video->playButton()->tap());
}

TEST_F(ArticleHeaderTest, PadPlayButtonCarriesItsTitle) {
    usePad();
    auto video = ZTRArticleVideoView::make();
    // The leading blanks are part of the title.
    EXPECT_EQ(video->playButton()->currentTitle(), "   Play Video");
    // The font is read from the attributed title at its first character, one of the blanks. It is
    // stored as a generic value, so the check that it is an object comes before the cast.
    auto font = video->playButton()->currentAttributedTitle()->attributeAtIndex("NSFont", 0);
    ASSERT_TRUE(font.isObject());
    EXPECT_EQ(font.objectAs<platform::Font>()->fontName(), "Georgia-Italic");
    EXPECT_EQ(font.objectAs<platform::Font>()->pointSize(), 24);
}

// Separates three outcomes: a picture that loads, a request that starts and fails, and an address
// refused at once. A refused one makes setImageURL return false, never calls the completion and
// sends nothing to the server. That covers other schemes, a path without a host and an empty
// address.
TEST_F(ArticleHeaderTest, PicturesComeOverHttpOnly) {
    // The loader is installed before the first view asks for a picture, since the views fetch
    // through it.
    platform::HTTPImageLoader::install();
    LoopbackServer server;
    server.get("/img/photo.png", Reply::fixture("app/managers/promo.png", "image/png"));
    server.get("/img/missing.png", Reply::withStatus(404));

    struct Case {
        std::string url;
        bool starts;
        bool shows;
    };
    // The address is asked from the running server, so the cases always point at this instance.
    const std::string base = server.baseURL();
    const Case cases[] = {
        {base + "/img/photo.png", true, true},
        {base + "/img/missing.png", true, false},
        {"file:///etc/hostname", false, false},
        {"/img/photo.png", false, false},
        {"", false, false},
        {"ftp://127.0.0.1/photo.png", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto photo = ZTRArticlePhotoView::make(CGRectMake(0, 0, 375, 500));
        // The server is shared by all cases and its counter keeps rising, so only the difference
        // belongs to this case.
        std::size_t before = server.requestCount();
        int finished = 0;
        // The completion writes to a local by reference. That local lasts to the end of the round,
        // after the waiting below.
        EXPECT_EQ(photo->setImageURL(c.url, [&](bool) { ++finished; }), c.starts);
        if (c.starts) {
            EXPECT_TRUE(runUntil([&] { return finished > 0; }));
        }
        // Waiting ends with the first completion. Settling afterwards gives a second call or a
        // late request the chance to turn up before the counts are read.
        settle();
        EXPECT_EQ(finished, c.starts ? 1 : 0);
        EXPECT_EQ(server.requestCount() - before, c.starts ? 1u : 0u);
        EXPECT_EQ(photo->imageView()->image() != nullptr, c.shows);
        // The placeholder label is hidden exactly when a picture is there, so after a 404 it stays
        // visible.
        EXPECT_EQ(photo->boxLabel()->isHidden(), c.shows);
    }
}

// Renders the headers as text, where the button comes between the picture and the title block. The
// number in front of the button is the handle that target takes, so the text and the press are
// tested together.
TEST_F(ArticleHeaderTest, HeadersReadWellAsText) {
    auto photo = ZTRArticlePhotoView::make(CGRectMake(0, 0, 375, 500));
    fillTitleBlock(*photo->titleView());
    photo->layoutIfNeeded();
    // The text screen folds runs of blanks in the byline.
    EXPECT_EQ(platform::TextRenderer().renderView(photo).text,
              "[photo]\n"
              "Special Report\n"
              "Storm moves up the coast\n"
              "DEC 17, 2026, 7:00 AM\n"
              "Jo Writer ZTR NEWS\n");

    auto video = ZTRArticleVideoView::make(CGRectMake(0, 0, 375, 500));
    fillTitleBlock(*video->titleView());
    video->layoutIfNeeded();
    auto screen = platform::TextRenderer().renderView(video);
    EXPECT_EQ(screen.text,
              "[video]\n"
              "[1] Play Video\n"
              "Special Report\n"
              "Storm moves up the coast\n"
              "DEC 17, 2026, 7:00 AM\n"
              "Jo Writer ZTR NEWS\n");
    auto delegate = std::make_shared<RecordingVideoDelegate>();
    video->setDelegate(delegate);
    ASSERT_TRUE(screen.target(1));
    // Running the target must have the same effect as a tap, which the delegate's record confirms.
    EXPECT_TRUE(screen.target(1)->action());
    EXPECT_EQ(delegate->pressed.size(), 1u);

    // A loaded picture shows by its name instead of the box.
    video->imageView()->setImage(std::make_shared<platform::UIImage>("still.jpg", platform::CGSize{16, 9}, 1));
    // The image was set directly and not through setImageURL, so the placeholder has to be hidden
    // by hand.
    video->boxLabel()->setHidden(true);
    // Only the first line is compared: with its line break it is 19 characters long.
    EXPECT_EQ(platform::TextRenderer().renderView(video).text.substr(0, 19), "[image: still.jpg]\n");
}

// The headers are made without a frame, so the height has to come from the width passed in and not
// from the view's current size.
TEST_F(ArticleHeaderTest, PhoneHeaderHeightIsPicturePlusTitleBlock) {
    auto photo = ZTRArticlePhotoView::make();
    fillTitleBlock(*photo->titleView());
    double block = photo->titleView()->fittingHeightForWidth(375);
    // The phone block's insets of 35 and 25 and the spacing between its labels already come to 87.
    // A greater value shows that the labels' own heights are counted too.
    EXPECT_GT(block, 35 + 20 + 7 + 25);
    // The picture's share is 375 x 0.75 = 281.25 for a photo. For the video below it is 320 x 9/16
    // = 180.
    EXPECT_EQ(photo->preferredHeightForWidth(375), 281.25 + block);
    auto video = ZTRArticleVideoView::make();
    fillTitleBlock(*video->titleView());
    EXPECT_EQ(video->preferredHeightForWidth(320), 180 + video->titleView()->fittingHeightForWidth(320));
}

}  // namespace
}  // namespace ztr::test
