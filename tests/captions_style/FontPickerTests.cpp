/*
 * Checks the font control, which joins a name picker with previous and next buttons to a size
 * stepper. The stepper holds an index from 0 to 5, not a point size; the selected font is worked
 * out from the name and that index, because the size list depends on the name. Writing a font runs
 * the other way, from name and point size to list position and index. Writes from code stay
 * silent, while taps that change something send value-changed.
 */
#include <gtest/gtest.h>

#include "FontNamePickerView.h"
#include "FontPicker.h"
#include "QOLMCCBundle.h"
#include "UIFont_QOLMCC.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "tests/support/TestEnvironment.h"

using platform::Font;

namespace qolmcc_font_picker_tests {

class FontPickerTest : public ztr::test::PlatformTest {
protected:
    // Counts the control's value-changed events.
    static std::shared_ptr<int> countEvents(platform::UIControl& control) {
        // The counter is shared between the handler and the test, because the handler goes on
        // running after this helper has returned.
        auto count = std::make_shared<int>(0);
        control.addTarget([count](platform::UIControl&) { ++*count; }, platform::UIControlEventValueChanged);
        return count;
    }
    // Builds the name picker without the surrounding font control, so a test can choose its own
    // list.
    static std::shared_ptr<FontNamePickerView> namePicker(std::vector<std::string> names) {
        auto view = FontNamePickerView::makeFromNib();
        view->updateFonts(std::move(names));
        return view;
    }
};

TEST_F(FontPickerTest, ANewPickerShowsDefaultWhileItsSelectionIsTheFirstSortedName) {
    auto picker = FontPicker::make();
    auto names = picker->fontNamePicker();
    EXPECT_EQ(names->fontNameLabel()->text(), "Default");
    // The label and the selection disagree on purpose here: the label keeps its placeholder text
    // until a name is selected, while reads already give the first entry.
    EXPECT_EQ(names->selectedFontName(), UIFont_QOLMCC::CCSupportedFonts().front());
    EXPECT_FALSE(names->prevButton()->isEnabled());
    EXPECT_TRUE(names->nextButton()->isEnabled());
    // Index 2 in the standard list 15, 18, 20, 23, 26, 30 is 20 points, which is the size read
    // back below.
    EXPECT_EQ(picker->sizeStepper()->value(), 2);
    EXPECT_EQ(picker->sizeStepper()->maximumValue(), 5);
    ASSERT_TRUE(picker->selectedFont());
    EXPECT_EQ(picker->selectedFont()->pointSize(), 20);
}

TEST_F(FontPickerTest, ControlsThatOutliveThePickerActOnNothing) {
    auto picker = FontPicker::make();
    auto names = picker->fontNamePicker();
    auto stepper = picker->sizeStepper();
    std::weak_ptr<FontPicker> gone = picker;
    picker.reset();
    ASSERT_TRUE(gone.expired());
    // Both events are sent by hand to the surviving controls, so the actions the picker registered
    // on them run without a picker to update.
    names->sendActionsForControlEvents(platform::UIControlEventValueChanged);
    stepper->setValue(4);
    stepper->sendActionsForControlEvents(platform::UIControlEventValueChanged);
    EXPECT_EQ(stepper->value(), 4);
}

TEST_F(FontPickerTest, ButtonsFollowTheEndsAndTheLabelWaitsForASelection) {
    auto view = namePicker({"Courier"});
    // With a single name the selection is at both ends of the list at once.
    EXPECT_FALSE(view->prevButton()->isEnabled());
    EXPECT_FALSE(view->nextButton()->isEnabled());

    // The duplicate Courier stays in the list. The two ends are told apart by position, so
    // selecting Courier must find index 0 and not index 2, where the previous button would be
    // enabled.
    view->updateFonts({"Courier", "Menlo-Regular", "Courier", "TrebuchetMS"});
    EXPECT_TRUE(view->nextButton()->isEnabled());
    EXPECT_EQ(view->fontNameLabel()->text(), "Default");  // not refreshed by a new list

    view->selectFontName("TrebuchetMS");
    EXPECT_EQ(view->fontNameLabel()->text(), "TrebuchetMS");
    EXPECT_EQ(view->fontNameLabel()->font()->fontName(), "TrebuchetMS");
    EXPECT_TRUE(view->prevButton()->isEnabled());
    EXPECT_FALSE(view->nextButton()->isEnabled());

    view->selectFontName("Courier");  // the first of two
    EXPECT_FALSE(view->prevButton()->isEnabled());
    // A name that is not in the list leaves both the selection and the label as they were.
    view->selectFontName("Papyrus");
    EXPECT_EQ(view->selectedFontName(), "Courier");
    EXPECT_EQ(view->fontNameLabel()->text(), "Courier");
}

TEST_F(FontPickerTest, OnlyButtonTapsSendValueChanged) {
    auto view = namePicker({"Courier", "Menlo-Regular", "Papyrus"});
    auto events = countEvents(*view);
    view->selectFontName("Menlo-Regular");
    EXPECT_EQ(*events, 0);
    EXPECT_TRUE(view->nextButton()->tap());
    EXPECT_EQ(*events, 1);
    EXPECT_EQ(view->selectedFontName(), "Papyrus");
    // A face the platform lacks: its name in the default label font.
    EXPECT_EQ(view->fontNameLabel()->text(), "Papyrus");
    EXPECT_EQ(view->fontNameLabel()->font()->fontName(), Font::systemFontOfSize(17)->fontName());
    // The refused tap must not count as an event, so the total goes from 1 to 2 through the
    // previous button alone.
    EXPECT_FALSE(view->nextButton()->tap());  // disabled at the end
    EXPECT_TRUE(view->prevButton()->tap());
    EXPECT_EQ(*events, 2);
}

TEST_F(FontPickerTest, WritingAFontPicksTheSmallestListedSizeNotBelowIt) {
    struct Case {
        std::shared_ptr<Font> font;
        double index;
        double readSize;
        std::string readName;
    };
    // Index is the first list position whose size is at least the font's. For Courier, 18 matches
    // index 1 exactly, 10 falls to the first entry, and 31 is above the whole list and takes the
    // last, 30. Savoye has a list of its own, 25, 28, 30, 35, 40, 45, so 32 gives index 3 and
    // reads back as 35.
    const Case cases[] = {
        // The system face's name is not its family name, so the name stays at the first entry.
        {Font::systemFontOfSize(17), 1, 18, ".SFUIText"},
        {Font::fontWithName("Courier", 10), 0, 15, "Courier"},
        {Font::fontWithName("Courier", 31), 5, 30, "Courier"},
        {Font::fontWithName("Courier", 18), 1, 18, "Courier"},
        {Font::fontWithName("SavoyeLetPlain", 32), 3, 35, "SavoyeLetPlain"},
    };
    for (const auto& c : cases) {
        auto picker = FontPicker::make();
        auto events = countEvents(*picker);
        picker->setSelectedFont(c.font);
        EXPECT_EQ(picker->sizeStepper()->value(), c.index) << c.font->description();
        auto read = picker->selectedFont();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->pointSize(), c.readSize) << c.font->description();
        EXPECT_EQ(read->fontName(), c.readName);
        EXPECT_EQ(*events, 0);
    }
}

TEST_F(FontPickerTest, AFaceOutsideTheListKeepsTheNameButTakesItsSize) {
    auto picker = FontPicker::make();
    // Size 26 moves the stepper to index 4, so the 0 expected below can come only from Georgia's
    // 15 points and not from an earlier state.
    picker->setSelectedFont(Font::fontWithName("Courier", 26));
    picker->setSelectedFont(Font::fontWithName("Georgia", 15));
    EXPECT_EQ(picker->fontNamePicker()->selectedFontName(), "Courier");
    EXPECT_EQ(picker->sizeStepper()->value(), 0);
    // Null changes neither the name nor the size index.
    picker->setSelectedFont(nullptr);
    EXPECT_EQ(picker->sizeStepper()->value(), 0);
    EXPECT_EQ(picker->selectedFont()->fontName(), "Courier");
}

TEST_F(FontPickerTest, SteppingTheNameKeepsTheSizeIndex) {
    auto picker = FontPicker::make();
    auto events = countEvents(*picker);
    picker->setSelectedFont(Font::fontWithName("Menlo-Regular", 20));
    ASSERT_EQ(picker->selectedFont()->pointSize(), 20);
    // Index 2 means 20 points for Menlo but 30 for Savoye, so the point size jumps although the
    // stepper has not moved. The step after it goes to index 3, which is 35.
    ASSERT_TRUE(picker->fontNamePicker()->nextButton()->tap());
    EXPECT_EQ(picker->selectedFont()->fontName(), "SavoyeLetPlain");
    EXPECT_EQ(picker->selectedFont()->pointSize(), 30);
    EXPECT_TRUE(picker->sizeStepper()->increment());
    EXPECT_EQ(picker->selectedFont()->pointSize(), 35);
    EXPECT_EQ(*events, 2);
    // Setting the value from code sends nothing, so the count is still 2 before the last step.
    picker->sizeStepper()->setValue(5);
    EXPECT_TRUE(picker->sizeStepper()->increment());  // at the top: no change, no event
    EXPECT_EQ(*events, 2);
}

// The formats are compared in order, so adding or reordering a constraint in the picker means
// changing this list as well.
TEST_F(FontPickerTest, TheRowIsLaidOutAsItsConstraintsSay) {
    auto picker = FontPicker::make();
    std::vector<std::string> formats;
    for (const auto& c : picker->constraints()) formats.push_back(c->visualFormat());
    EXPECT_EQ(formats, (std::vector<std::string>{"|-0-[fontNamePicker]->=20-[sizeStepper]-0-|", "[sizeLabel]-53-|",
                                                 "V:|-0-[fontLabel]-0-[fontNamePicker]->=0-|",
                                                 "V:|-0-[sizeLabel]-2-[sizeStepper]->=0-|"}));
    auto frame = picker->frame();
    auto names = picker->fontNamePicker()->frame();
    auto stepper = picker->sizeStepper()->frame();
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_EQ(names.origin.x, 0);
    EXPECT_EQ(stepper.maxX(), frame.size.width);
    EXPECT_GE(stepper.origin.x - names.maxX(), 20);
    EXPECT_FALSE(picker->translatesAutoresizingMaskIntoConstraints());
}

}  // namespace qolmcc_font_picker_tests
