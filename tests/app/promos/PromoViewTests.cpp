/*
 * Checks the promo views in two groups: the conditional promo view with its table and collection
 * cells, and the bar that ZTRNPromoView makes. The conditional view is filled from a promo through
 * its phone or pad method, and its fonts and colours are checked after layout passes. The bar is
 * made from a row view and a top view, and is then checked for its constraints, live title,
 * gestures and position against those two. Where frames or rendered text matter, the test sets the
 * outer frame by hand and runs layout first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/utilities/UIColor_ZTRNews.h"
#include "model_managers/ZTRConditionalPromo.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "promos/ZTRConditionalPromoCells.h"
#include "promos/ZTRConditionalPromoView.h"
#include "promos/ZTRNPromoView.h"
#include "tests/app/AppTestSupport.h"

using platform::CGRectMake;
using platform::Value;
using A = platform::NSLayoutAttribute;
using R = platform::NSLayoutRelation;

namespace ztr::test {
namespace {

class PromoViewTest : public AppTest {
protected:
    // The face by that name, or the system face where the font table lacks it.
    static std::string fontName(const char* name) {
        // The size only serves to obtain a face, since the name alone is returned. The fallback
        // lets the font checks hold on a machine whose font table lacks the named face.
        auto font = platform::Font::fontWithName(name, 23);
        return font ? font->fontName() : platform::Font::systemFontOfSize(23)->fontName();
    }
    // Just the three texts vary between cases; image and background colour are fixed so that tests
    // can look for them in the view and the cell. An empty Value() stands for a text the promo
    // doesn't have.
    static std::shared_ptr<ZTRConditionalPromo> promo(Value label, Value headlineLong, Value headlineShort) {
        auto p = std::make_shared<ZTRConditionalPromo>();
        p->setLabel(std::move(label));
        p->setHeadlineLong(std::move(headlineLong));
        p->setHeadlineShort(std::move(headlineShort));
        p->setImage(std::make_shared<platform::UIImage>("promo-art.png", platform::CGSize{90, 90}, 1));
        p->setBackgroundColor(UIColor_ZTRNews::colorWithHexCodedString("202022"));
        return p;
    }
    // An icon in the bundle's image catalog, 3:1.
    void addIconToBundle() {
        std::filesystem::create_directories(bundle->file("Images"));
        // The temporary stream closes at the end of this statement, so the catalog is completely
        // written before the cache is cleared and an icon is looked up.
        std::ofstream(bundle->file("Images/Catalog.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>ztrn-promo-phone</key><dict><key>width</key><real>120</real><key>height</key><real>40</real>"
               "<key>scale</key><real>2</real></dict></dict></plist>\n";
        // Cleared after the write, so that a result cached by an earlier look-up can't stand in
        // for the new catalog.
        platform::UIImage::clearNamedImageCache();
    }
};

TEST_F(PromoViewTest, EveryLayoutPassAppliesTheFontsInWhite) {
    auto view = ZTRConditionalPromoView::make(CGRectMake(0, 0, 375, 100));
    // Background, label font and headline colour start out wrong on purpose, so the checks pass
    // only if layout itself corrects them.
    view->setBackgroundColor(platform::UIColor::redColor());
    view->promoLabel()->setFont(platform::Font::systemFontOfSize(9));
    view->promoHealine()->setTextColor(platform::UIColor::blackColor());
    for (int pass = 0; pass < 2; ++pass) {
        // layoutIfNeeded acts on a view marked as needing layout, so without this mark the second
        // pass might do nothing.
        view->setNeedsLayout();
        view->layoutIfNeeded();
        EXPECT_TRUE(view->backgroundColor()->isEqual(*platform::UIColor::clearColor()));
        EXPECT_EQ(view->promoLabel()->font()->fontName(), fontName("AvenirNextCondensed-DemiBold"));
        EXPECT_EQ(view->promoHealine()->font()->fontName(), fontName("AvenirNextCondensed-Regular"));
        for (const auto& label : {view->promoLabel(), view->promoHealine()}) {
            EXPECT_EQ(label->font()->pointSize(), 23);
            EXPECT_TRUE(label->textColor()->isEqual(*platform::UIColor::whiteColor()));
        }
        // Spoils the font after the checks. The second pass must bring it back from 40 to 23,
        // which shows that the styling isn't applied just once.
        view->promoLabel()->setFont(platform::Font::systemFontOfSize(40));
    }
}

// The phone hides the label and shows the short headline in capitals at alpha 0.95. The pad shows
// the label in capitals with a colon and a space, then the long headline with each word
// capitalised, at alpha 1.
TEST_F(PromoViewTest, TheDoorsFillThePromoViewTheirWay) {
    struct Case {
        const char* name;
        bool pad;
        Value label, headlineLong, headlineShort;
        std::string shownLabel, shownHeadline;
        bool labelHidden;
        double alpha;
    };
    // Without a short headline the phone shows nothing and does not fall back to the long "x". On
    // the pad "the RACE for\tthe house" becomes "The Race For\tThe House": inner capitals are
    // lowered, and a tab starts a new word yet is kept. The accented case needs capitals beyond
    // ASCII, "élan" giving "ÉLAN: ".
    const Case cases[] = {
        {"phone", false, Value("Election"), Value("the race for the house"), Value("vote count live"), "",
         "VOTE COUNT LIVE", true, 0.95},
        {"phone, no short headline", false, Value("Election"), Value("x"), Value(), "", "", true, 0.95},
        {"pad", true, Value("Election"), Value("the RACE for\tthe house"), Value("x"),
         "ELECTION: ", "The Race For\tThe House", false, 1},
        {"pad, accented words", true, Value("élan"), Value("élan vital"), Value(), "ÉLAN: ", "Élan Vital", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cell per case, so a hidden label or an alpha left by the phone cases can't reach
        // the pad cases.
        auto cell = ZTRConditionalPromoTableViewCell::make();
        auto view = cell->conditionalPromoView();
        ASSERT_TRUE(view);
        auto p = promo(c.label, c.headlineLong, c.headlineShort);
        // The content view is passed along because the background colour and alpha land on it, as
        // the checks below show.
        if (c.pad) view->showOnPad(*p, cell->contentView().get());
        else view->showOnPhone(*p, cell->contentView().get());
        EXPECT_EQ(view->promoLabel()->text(), c.shownLabel);
        EXPECT_EQ(view->promoLabel()->isHidden(), c.labelHidden);
        EXPECT_EQ(view->promoHealine()->text(), c.shownHeadline);
        EXPECT_EQ(view->promoImage()->image(), p->image());
        EXPECT_TRUE(
            cell->contentView()->backgroundColor()->isEqual(*UIColor_ZTRNews::colorWithHexCodedString("202022")));
        EXPECT_EQ(cell->contentView()->alpha(), c.alpha);
    }
    auto item = ZTRConditionalPromoCollectionViewCell::make(CGRectMake(0, 0, 300, 120));
    ASSERT_TRUE(item->conditionalPromoView());
    EXPECT_EQ(item->conditionalPromoView()->superview(), item->contentView());
}

TEST_F(PromoViewTest, PromoRowReadsAsText) {
    auto cell = ZTRConditionalPromoTableViewCell::make();
    // No table sizes this cell, so the test gives both the cell and its content view their frames
    // before layout.
    cell->setFrame(CGRectMake(0, 0, 375, 100));
    cell->contentView()->setFrame(CGRectMake(0, 0, 375, 100));
    auto p = promo(Value("Election"), Value("the race"), Value("vote count live"));
    cell->conditionalPromoView()->showOnPad(*p, cell->contentView().get());
    cell->layoutIfNeeded();
    // The label's text ends in a space after the colon, as the previous test shows, but the
    // rendered line ends at the colon.
    EXPECT_EQ(platform::TextRenderer().renderView(cell).text, "[image: promo-art.png]\nELECTION:\nThe Race\n");
}

// Without either view make returns null, even when an icon name and both blocks are given. One
// view may fill both roles, which many tests here rely on.
TEST_F(PromoViewTest, BarNeedsBothViews) {
    auto view = std::make_shared<platform::UIView>();
    EXPECT_FALSE(ZTRNPromoView::make(view, nullptr));
    EXPECT_FALSE(ZTRNPromoView::make(nullptr, view));
    EXPECT_FALSE(ZTRNPromoView::make(nullptr, nullptr, "ztrn-promo-phone", [] {}, [](float) {}));
    auto bar = ZTRNPromoView::make(view, view);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->backgroundColor()->isEqual(*platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1)));
    EXPECT_EQ(bar->alpha(), 0.95);
    EXPECT_EQ(bar->frame(), platform::CGRectZero);
    // A new bar has no frame and none of these sets of constraints. They are separate from
    // constraints(), which the next test finds filled straight after make.
    EXPECT_TRUE(bar->defaultConstraints().empty());
    EXPECT_TRUE(bar->disapperConstraints().empty());
    EXPECT_FALSE(bar->apperConstraints().has_value());
    for (const auto& label : {bar->titleLabel(), bar->liveTitleLabel()}) {
        EXPECT_EQ(label->numberOfLines(), 1);
        EXPECT_EQ(label->font()->pointSize(), 23);
        EXPECT_FALSE(label->isOpaque());
        EXPECT_TRUE(label->textColor()->isEqual(*platform::UIColor::whiteColor()));
    }
    EXPECT_EQ(bar->titleLabel()->font()->fontName(), fontName("AvenirNextCondensed-DemiBold"));
    EXPECT_EQ(bar->liveTitleLabel()->font()->fontName(), fontName("AvenirNextCondensed-Regular"));
}

// Vectors of tuples are compared, so a constraint that is missing, extra or in another order fails
// the test. A bar without an icon has five rules and one with an icon nine.
TEST_F(PromoViewTest, BarConstraintsWithAndWithoutIcon) {
    addIconToBundle();
    auto anchor = std::make_shared<platform::UIView>();
    for (bool icon : {false, true}) {
        SCOPED_TRACE(icon);
        auto bar = ZTRNPromoView::make(anchor, anchor, icon ? std::optional<std::string>("ztrn-promo-phone")
                                                            : std::optional<std::string>(), nullptr, nullptr);
        ASSERT_EQ(bar->iconView() != nullptr, icon);
        // Raw pointers serve to tell the views apart in the tuples; bar keeps the views alive for
        // the whole loop turn.
        const platform::UIView* b = bar.get();
        const platform::UIView* t = bar->titleLabel().get();
        const platform::UIView* l = bar->liveTitleLabel().get();
        using Rule = std::tuple<const platform::UIView*, A, R, const platform::UIView*, A, double, double>;
        // The live title starts 4 points after the title. Its right edge is an upper limit, 58
        // points inside the bar, so a short text may end earlier while a long one is cut there.
        std::vector<Rule> expected = {
            {t, A::CenterY, R::Equal, b, A::CenterY, 1, 0},     {t, A::Left, R::Equal, b, A::Left, 1, 25},
            {l, A::CenterY, R::Equal, b, A::CenterY, 1, 0},     {l, A::Left, R::Equal, t, A::Right, 1, 4},
            {l, A::Right, R::LessThanOrEqual, b, A::Right, 1, -58},
        };
        if (icon) {
            const platform::UIView* i = bar->iconView().get();
            // The icon is as high as the bar and sits at its right edge. The multiplier 3 in the
            // last rule is the catalog image's 120 / 40, tying the icon's width to its own height.
            expected.insert(expected.end(), {{i, A::Right, R::Equal, b, A::Right, 1, 0},
                                             {i, A::Height, R::Equal, b, A::Height, 1, 0},
                                             {i, A::CenterY, R::Equal, b, A::CenterY, 1, 0},
                                             {i, A::Width, R::Equal, i, A::Height, 3, 0}});
        }
        std::vector<Rule> actual;
        for (const auto& c : bar->constraints())
            actual.emplace_back(c->firstItem().get(), c->firstAttribute(), c->relation(), c->secondItem().get(),
                                c->secondAttribute(), c->multiplier(), c->constant());
        EXPECT_EQ(actual, expected);
    }
    // An icon name the bundle lacks adds no icon.
    EXPECT_FALSE(ZTRNPromoView::make(anchor, anchor, "no-such-art", nullptr, nullptr)->iconView());
}

TEST_F(PromoViewTest, LiveTitleChangesOnlyWhenDifferentAndIsCutBeforeTheRightEdge) {
    auto anchor = std::make_shared<platform::UIView>();
    auto bar = ZTRNPromoView::make(anchor, anchor);
    bar->setFrame(CGRectMake(0, 64, 375, 44));
    bar->setTitle("LIVE:");
    bar->updateLiveTitle("CONTINUING COVERAGE", false);
    // Kept from the first update, to compare with after the same text is set again with the other
    // flag value.
    auto shown = bar->liveTitleLabel()->attributedText();
    bar->updateLiveTitle("CONTINUING COVERAGE", true);
    EXPECT_EQ(bar->liveTitleLabel()->attributedText(), shown);  // untouched
    // Far too wide for the bar. The label keeps the whole string as its text, and the cut shows
    // only in its frame.
    bar->updateLiveTitle(std::string(200, 'W'), true);
    EXPECT_EQ(bar->liveTitleLabel()->text(), std::string(200, 'W'));
    bar->layoutIfNeeded();
    auto title = bar->titleLabel()->frame();
    auto live = bar->liveTitleLabel()->frame();
    EXPECT_EQ(title.origin.x, 25);
    EXPECT_EQ(live.origin.x, title.maxX() + 4);
    // The upper limit of the right edge is reached: 375 - 58 = 317.
    EXPECT_EQ(live.maxX(), 375 - 58);
    // Label frames are in the bar's own coordinates, so the middle is 44 / 2 = 22 and the bar's y
    // of 64 plays no part.
    EXPECT_EQ(title.midY(), 22);
    EXPECT_EQ(live.midY(), 22);
}

TEST_F(PromoViewTest, PanReportsUpwardMovementAndTapCallsItsBlock) {
    auto anchor = std::make_shared<platform::UIView>();
    std::vector<float> distances;
    int taps = 0;
    auto bar = ZTRNPromoView::make(anchor, anchor, std::nullopt, [&] { ++taps; },
                                   [&](float d) { distances.push_back(d); });
    struct Case {
        std::vector<platform::CGPoint> translations;
        std::vector<float> expected;
    };
    // Each report is the previous y minus the present one, so moving up is positive: 0 to -10
    // gives 10, -10 to -25 gives 15, and -25 to -20 gives -5. The first point reports 0, having
    // nothing before it, and one more 0 follows the last point, which makes five reports from four
    // points.
    const Case cases[] = {
        {{{0, 0}, {0, -10}, {0, -25}, {0, -20}}, {0, 10, 15, -5, 0}},
        // A new drag starts at 0 whatever the last one left.
        {{{3, 40}, {3, 30}}, {0, 10, 0}},
    };
    // Both drags run on the same bar, so a y remembered from the first would show in the second.
    // Its start at 40 must report 0, not a jump from -20.
    for (const Case& c : cases) {
        distances.clear();
        EXPECT_TRUE(bar->panRecognizer()->simulatePan(c.translations));
        EXPECT_EQ(distances, c.expected);
    }
    EXPECT_TRUE(bar->tapRecognizer()->simulateTap());
    EXPECT_EQ(taps, 1);

    // Without blocks nothing happens.
    auto quiet = ZTRNPromoView::make(anchor, anchor);
    // The recognizers are there without blocks too, so the simulated gestures still succeed and
    // must cope with having nothing to call.
    EXPECT_TRUE(quiet->tapRecognizer()->simulateTap());
    EXPECT_TRUE(quiet->panRecognizer()->simulatePan({{0, 0}, {0, -5}}));
}

// The bar takes the row's x, width and height, but its y is never less than the top view's lower
// edge, 20 + 44 = 64. A row at 300 puts the bar at 300, while rows at 10 and -200 both leave it at
// 64.
TEST_F(PromoViewTest, BarFollowsItsRowAndStaysBelowTheTopView) {
    auto container = std::make_shared<platform::UIView>(CGRectMake(0, 0, 375, 667));
    auto top = std::make_shared<platform::UIView>(CGRectMake(0, 20, 375, 44));
    auto row = std::make_shared<platform::UIView>(CGRectMake(0, 0, 375, 50));
    container->addSubview(top);
    container->addSubview(row);
    auto bar = ZTRNPromoView::make(row, top);
    // Bar, row and top view share one container, so their frames can be compared without
    // converting coordinates.
    container->addSubview(bar);
    struct Case {
        double rowY, barY;
    };
    for (const Case& c : {Case{300, 300}, Case{64, 64}, Case{10, 64}, Case{-200, 64}}) {
        SCOPED_TRACE(c.rowY);
        row->setFrame(CGRectMake(0, c.rowY, 375, 50));
        bar->updatePosition(false, 0);
        EXPECT_EQ(bar->frame(), CGRectMake(0, c.barY, 375, 50));
    }
    bar->updatePosition(true, 0.3f);
    EXPECT_FLOAT_EQ(platform::UIView::recordedAnimations().back().duration, 0.3f);
    // The row is held weakly: once it is gone the bar stays put.
    row->removeFromSuperview();
    // The container's reference went with the removal above and this drops the test's own; while
    // either remained, the row would still exist.
    row.reset();
    // A frame that following the row would not produce, so any move by the next call would show.
    bar->setFrame(CGRectMake(1, 2, 3, 4));
    bar->updatePosition(false, 0);
    EXPECT_EQ(bar->frame(), CGRectMake(1, 2, 3, 4));
}

// The whole bar is one numbered target: the title stands beside the number and the live title on
// an indented line below, with no number of its own.
TEST_F(PromoViewTest, BarReadsAsATapTarget) {
    auto anchor = std::make_shared<platform::UIView>();
    int taps = 0;
    auto bar = ZTRNPromoView::make(anchor, anchor, std::nullopt, [&] { ++taps; }, nullptr);
    bar->setFrame(CGRectMake(0, 0, 375, 44));
    bar->setTitle("LIVE:");
    bar->updateLiveTitle("CONTINUING COVERAGE", false);
    bar->layoutIfNeeded();
    auto screen = platform::TextRenderer().renderView(bar);
    EXPECT_EQ(screen.text, "[1] LIVE:\n    CONTINUING COVERAGE\n");
    ASSERT_TRUE(screen.target(1));
    // Running the target's action must reach the tap block given to make, just as a tap on the bar
    // does.
    EXPECT_TRUE(screen.target(1)->action());
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ztr::test
