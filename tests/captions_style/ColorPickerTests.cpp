/*
 * Checks the swatch row as a control of its own: layout, selection, events and drawing. Two paths
 * lead to a selection. Setting the colour from code marks the swatch whose colour is equal and
 * stays silent, while a tap on a swatch sets the picker's colour and sends value-changed. Both end
 * in the swatches' selected flags, which the fixture reads back as one list, and the selected flag
 * in turn decides what a swatch draws.
 */
#include <gtest/gtest.h>

#include "CCConstants.h"
#include "ColorPicker.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIGraphics.h"
#include "tests/support/TestEnvironment.h"

using platform::UIColor;

namespace qolmcc_color_picker_tests {

class ColorPickerTest : public ztr::test::PlatformTest {
protected:
    // The flags come in row order, so a single comparison with only(n) shows both that swatch n is
    // on and that the other seven are off.
    static std::vector<bool> selection(const ColorPicker& picker) {
        std::vector<bool> out;
        for (const auto& b : picker.colorButtons()) out.push_back(b->isSelected());
        return out;
    }
    // The index must stay below 8, since operator[] on the vector does no range check.
    static std::vector<bool> only(std::size_t index) {
        std::vector<bool> out(8, false);
        out[index] = true;
        return out;
    }
};

TEST_F(ColorPickerTest, EightSwatchesInARowUnderTheTitleMakeA400By68Picker) {
    auto picker = ColorPicker::make("TEXT COLOR");
    EXPECT_EQ(picker->titleLabel()->text(), "TEXT COLOR");
    EXPECT_EQ(picker->titleLabel()->frame(), platform::CGRectMake(0, 0, 400, 10));
    EXPECT_EQ(picker->titleLabel()->font(), CCConstants::font());
    ASSERT_EQ(picker->colorButtons().size(), 8u);
    // Swatch i starts at 50 * i, so the last one covers x 350 to 400 and ends at the picker's
    // width. The height adds up the same way: 10 for the title, a gap of 8 and 50 for the swatch
    // give 68.
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& b = picker->colorButtons()[i];
        EXPECT_EQ(b->frame(), platform::CGRectMake(50.0 * static_cast<double>(i), 18, 50, 50)) << i;
        EXPECT_TRUE(b->color()->isEqual(*CCConstants::paletteColors()[i])) << i;
        EXPECT_EQ(b->superview().get(), picker.get());
    }
    const auto& constraints = picker->constraints();
    ASSERT_EQ(constraints.size(), 2u);
    EXPECT_EQ(constraints[0]->visualFormat(), "[view(width)]");
    EXPECT_EQ(constraints[0]->metrics().at("width"), 400);
    EXPECT_EQ(constraints[1]->visualFormat(), "V:[view(height)]");
    EXPECT_EQ(constraints[1]->metrics().at("height"), 68);
    EXPECT_FALSE(picker->translatesAutoresizingMaskIntoConstraints());

    auto archived = ColorPicker::makeFromArchive();
    EXPECT_EQ(archived->titleLabel()->text(), "");
    EXPECT_EQ(archived->colorButtons().size(), 8u);
}

TEST_F(ColorPickerTest, SelectionFollowsColourEqualityAndSendsNothing) {
    auto picker = ColorPicker::make("BACKGROUND COLOR");
    int events = 0;
    picker->addTarget([&events](platform::UIControl&) { ++events; }, platform::UIControlEventValueChanged);

    picker->setSelectedColor(UIColor::colorWithRed(1, 1, 1, 1));
    EXPECT_EQ(selection(*picker), only(2));

    // Alpha takes part in the comparison, so white at 0.5 matches no swatch, yet the picker still
    // hands back the very object it was given.
    auto halfWhite = UIColor::colorWithRed(1, 1, 1, 0.5);
    picker->setSelectedColor(halfWhite);
    EXPECT_EQ(selection(*picker), std::vector<bool>(8, false));
    EXPECT_EQ(picker->selectedColor(), halfWhite);

    picker->setSelectedColor(UIColor::orangeColor());
    EXPECT_EQ(selection(*picker), std::vector<bool>(8, false));
    // Black lights swatch 3 first, so that the null after it has a selection to clear.
    picker->setSelectedColor(UIColor::blackColor());
    picker->setSelectedColor(nullptr);
    EXPECT_EQ(selection(*picker), std::vector<bool>(8, false));
    EXPECT_EQ(events, 0);
}

TEST_F(ColorPickerTest, TouchingASwatchSelectsItAndSendsOneEventEachTime) {
    auto picker = ColorPicker::make("TEXT COLOR");
    int events = 0;
    picker->addTarget([&events](platform::UIControl&) { ++events; }, platform::UIControlEventValueChanged);
    auto black = picker->colorButtons()[3];
    ASSERT_TRUE(black->tap());
    EXPECT_TRUE(picker->selectedColor()->isEqual(*UIColor::blackColor()));
    EXPECT_EQ(selection(*picker), only(3));
    EXPECT_EQ(events, 1);
    // A tap on the swatch that is already selected is reported again; unchanged colours are not
    // filtered out.
    ASSERT_TRUE(black->tap());
    EXPECT_EQ(events, 2);
    EXPECT_EQ(black->accessibilityLabel(), "black");
}

TEST_F(ColorPickerTest, ASwatchThatOutlivesThePickerSelectsNothing) {
    auto picker = ColorPicker::make("TEXT COLOR");
    auto black = picker->colorButtons()[3];
    std::weak_ptr<ColorPicker> gone = picker;
    picker.reset();
    ASSERT_TRUE(gone.expired());
    // The test still holds the swatch, so its touch action can arrive after the picker is
    // destroyed and has to cope with that.
    black->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_FALSE(black->isSelected());
}

TEST_F(ColorPickerTest, ASwatchDrawsItsDiscAndARingOnlyWhenSelected) {
    auto picker = ColorPicker::make("TEXT COLOR");
    auto red = picker->colorButtons()[5];
    std::size_t requests = red->displayRequests();
    red->setSelected(false);  // even an unchanged state redraws
    EXPECT_EQ(red->displayRequests(), requests + 1);

    using Kind = platform::CGContext::Kind;
    auto plain = red->display()->operations();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].kind, Kind::StrokeEllipse);
    EXPECT_EQ(plain[0].rect, platform::CGRectMake(5, 5, 40, 40));
    EXPECT_TRUE(plain[0].color->isEqual(*UIColor::grayColor()));
    EXPECT_EQ(plain[0].lineWidth, 1);
    EXPECT_EQ(plain[1].kind, Kind::FillEllipse);
    EXPECT_TRUE(plain[1].color->isEqual(*UIColor::redColor()));

    // The ring is a full 50 by 50 disc painted first. The circles that follow cover its middle,
    // which leaves a grey band at the edge; painted last, it would hide the swatch's colour.
    picker->setSelectedColor(UIColor::redColor());
    auto ringed = red->display()->operations();
    ASSERT_EQ(ringed.size(), 3u);
    EXPECT_EQ(ringed[0].kind, Kind::FillEllipse);
    EXPECT_EQ(ringed[0].rect, platform::CGRectMake(0, 0, 50, 50));
    EXPECT_TRUE(ringed[0].color->isEqual(*UIColor::colorWithWhite(0.831, 1)));

    // Outside a context nothing is drawn, and nothing fails.
    red->drawRect(red->bounds());
}

}  // namespace qolmcc_color_picker_tests
