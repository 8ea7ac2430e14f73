/*
 * Runs the whole caption panel on a host window, with a recorder as its delegate. On appearing,
 * the panel loads the saved or default style into its pickers and steppers without reporting
 * anything. After that, an edit flows from a control into the panel's style dictionary, then to
 * the store if remembering is on, and last to the delegate. Touches also restart the auto-hide
 * timer. Time moves only through the fixture's settle and advance calls, so the timer tests depend
 * on presenting first and advancing afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CCConstants.h"
#include "QOLMCCConfig.h"
#include "QOLMCCViewController.h"
#include "platform/foundation/PerformRequests.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using platform::Font;
using platform::UIColor;
using platform::Value;

namespace qolmcc_panel_tests {

// The host's side: what the panel reported, and the saved style as the host saw it then.
class PanelRecorder : public QOLMCCViewControllerDelegate {
public:
    // Keeps all three kinds of callback in one list, so that their order and number can be
    // compared in a single step.
    std::vector<std::string> events;
    // These Values share the panel's own dictionary while it is being edited, so an early entry
    // shows later edits too. To see the state at the time of a callback, use savedAtCallback.
    std::vector<Value> styles;
    // Read from the store inside the callback, which is what proves that saving comes before
    // reporting. An entry is none when nothing had been saved by then.
    std::vector<Value> savedAtCallback;
    void CCSwitchValueChanged(bool on) override { events.push_back(on ? "switch on" : "switch off"); }
    void CCStyleAttributesChanged(const Value& attributes) override {
        events.push_back("style");
        styles.push_back(attributes);
        savedAtCallback.push_back(QOLMCCConfig::sessionClosedCaptureStyle());
    }
    void CCViewControllerWillDisappear() override { events.push_back("will disappear"); }
};

class QOLMCCViewControllerTest : public ztr::test::PlatformTest {
protected:
    // The recorder is attached before the panel is presented, so a report sent while the controls
    // are being filled would be caught as well.
    void SetUp() override {
        PlatformTest::SetUp();
        host = std::make_shared<platform::UIViewController>();
        window = std::make_shared<platform::UIWindow>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        panel = std::make_shared<QOLMCCViewController>();
        recorder = std::make_shared<PanelRecorder>();
        panel->setDelegate(recorder);
    }
    // Presentation is finished by settle; tests that depend on the loaded style or the running
    // timer start from here.
    void present() {
        host->presentViewController(panel, false);
        settle();
    }
    static std::shared_ptr<UIColor> color(const Value& style, const char* key) { return style[key].objectAs<UIColor>(); }
    // Compares with this panel and not just with null, because another screen may be up on the
    // same host.
    bool presented() const { return host->presentedViewController() == panel; }

    std::shared_ptr<platform::UIViewController> host;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<QOLMCCViewController> panel;
    std::shared_ptr<PanelRecorder> recorder;
};

TEST_F(QOLMCCViewControllerTest, StartsWithItsInitialValuesAndLoadsTheSavedStyleOnAppearing) {
    // A negative interval means that the panel does not hide by itself.
    EXPECT_EQ(panel->autoHideInterval(), -1.0);
    EXPECT_FALSE(panel->rememberChangedStyle());
    EXPECT_TRUE(panel->viewBackgroundColor()->isEqual(*UIColor::clearColor()));
    EXPECT_EQ(panel->CCStyleAttributes().count(), 0u);
    EXPECT_FALSE(panel->CCSwitch()->isOn());

    QOLMCCConfig::saveSessionClosedCaptureStyle(
        Value::dictionary({{platform::NSForegroundColorAttributeName, Value(UIColor::colorWithRed(1, 1, 1, 0.5))},
                           {platform::NSBackgroundColorAttributeName, Value(UIColor::colorWithRed(0, 0, 1, 0.55))}}));
    // This font is set before the panel appears and is missing from the saved style, so it shows
    // whether loading replaces the dictionary or merges into it.
    panel->setCCStyleAttributes(Value::dictionary({{"NSFont", Value(Font::fontWithName("Courier", 30))}}));
    panel->setCCEnabled(true);
    present();

    EXPECT_TRUE(panel->view()->backgroundColor()->isEqual(*UIColor::clearColor()));
    EXPECT_TRUE(panel->CCSwitch()->isOn());
    EXPECT_TRUE(panel->CCStyleAttributes()["NSFont"].isNone());  // replaced by the saved style
    // The stepper counts tenths of alpha: 0.5 is shown as 5, and 0.55 below as 5.5, so a saved
    // value between two steps is not rounded.
    EXPECT_EQ(panel->textColorOpacityStepper()->value(), 5);
    // The picker is given the colour at full alpha, although the saved one has 0.5. Swatches match
    // by full equality, alpha included, so the half-transparent white would light none of them.
    EXPECT_TRUE(panel->textColorPicker()->selectedColor()->isEqual(*UIColor::whiteColor()));
    EXPECT_TRUE(panel->textColorPicker()->colorButtons()[2]->isSelected());
    EXPECT_DOUBLE_EQ(panel->backgroundColorOpacityStepper()->value(), 5.5);
    EXPECT_TRUE(panel->backgroundColorPicker()->colorButtons()[6]->isSelected());
    // Syncing the controls reached neither the delegate nor the store.
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QOLMCCViewControllerTest, AnAbsentOrWrongEntryShowsNoSelectionAtFullOpacity) {
    present();
    // Both entries have the wrong type, and the background entry is absent altogether. The two
    // situations have to look the same in the controls.
    panel->setCCStyleAttributes(Value::dictionary({{"NSColor", Value("red")}, {"NSFont", Value(3)}}));
    EXPECT_EQ(panel->textColorPicker()->selectedColor(), nullptr);
    EXPECT_EQ(panel->textColorOpacityStepper()->value(), 10);
    EXPECT_EQ(panel->backgroundColorPicker()->selectedColor(), nullptr);
    EXPECT_EQ(panel->backgroundColorOpacityStepper()->value(), 10);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QOLMCCViewControllerTest, EveryEditChangesTheSameDictionarySavesItAndThenReportsIt) {
    panel->setRememberChangedStyle(true);
    present();
    // Taken after presenting, because appearing replaces the dictionary with the loaded style.
    const void* dictionary = panel->CCStyleAttributes().identity();

    ASSERT_TRUE(panel->textColorPicker()->colorButtons()[4]->tap());  // yellow, opacity 10
    ASSERT_TRUE(panel->textColorOpacityStepper()->decrement());       // 9
    // The default background has alpha 0.5, so its stepper stands at 5. Choosing red keeps that
    // opacity, which is why the final colour below has alpha 0.5.
    ASSERT_TRUE(panel->backgroundColorPicker()->colorButtons()[5]->tap());
    // The default 17 point font shows as index 1, the first size not below it, which is 18. This
    // step makes it index 2, or 20 points.
    ASSERT_TRUE(panel->fontPicker()->sizeStepper()->increment());
    ASSERT_TRUE(panel->fontPicker()->fontNamePicker()->nextButton()->tap());

    ASSERT_EQ(recorder->styles.size(), 5u);
    // The reported styles are one shared dictionary, so their count is the final one. It equals
    // the count at each save because the default already holds all three keys and the edits
    // replace values without adding any.
    for (std::size_t i = 0; i < recorder->styles.size(); ++i) {
        EXPECT_EQ(recorder->styles[i].identity(), dictionary) << i;
        EXPECT_EQ(recorder->savedAtCallback[i].count(), recorder->styles[i].count()) << i;
    }
    // The save came first: the style the host read back in the callback is the new one.
    EXPECT_TRUE(color(recorder->savedAtCallback[0], "NSColor")->isEqual(*UIColor::colorWithRed(1, 1, 0, 1)));
    // Opacity 9 becomes alpha 0.9. The comparison allows for rounding, as the value comes out of
    // arithmetic.
    EXPECT_DOUBLE_EQ(color(recorder->savedAtCallback[1], "NSColor")->alpha(), 0.9);
    Value final = panel->CCStyleAttributes();
    EXPECT_TRUE(color(final, "NSBackgroundColor")->isEqual(*UIColor::colorWithRed(1, 0, 0, 0.5)));
    auto font = final["NSFont"].objectAs<Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "Copperplate");  // the entry after ".SF UI Text"
    EXPECT_EQ(font->pointSize(), 20);  // the size index (2) stays with the name
    EXPECT_EQ(QOLMCCConfig::sessionClosedCaptureStyle(), final);
}

TEST_F(QOLMCCViewControllerTest, OpacityZeroKeepsTheKeyAndNoSelectionRemovesItButIsStillReported) {
    present();
    // Setting the value from code reports nothing; the step down to 0 sends the first of the two
    // events expected at the end.
    panel->textColorOpacityStepper()->setValue(1);
    ASSERT_TRUE(panel->textColorOpacityStepper()->decrement());
    auto text = color(panel->CCStyleAttributes(), "NSColor");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->alpha(), 0.0);

    // Clearing the picker alone changes neither the style nor the event list. The opacity step
    // then finds no colour to combine with, so the panel removes the background key and still
    // reports the edit.
    panel->backgroundColorPicker()->setSelectedColor(nullptr);
    ASSERT_TRUE(panel->backgroundColorOpacityStepper()->decrement());
    EXPECT_TRUE(panel->CCStyleAttributes()["NSBackgroundColor"].isNone());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"style", "style"}));
    // Without remember, nothing was saved.
    EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
}

TEST_F(QOLMCCViewControllerTest, ResetSavesTheDefaultWhenRememberingAndReportsItEitherWay) {
    // Each pass uses its own panel and recorder, and clears the store first, so that both start
    // from the default style.
    for (bool remember : {false, true}) {
        platform::UserDefaults::standard()->removeObject(CCConstants::CCSessionStyleUserDefaultsKey);
        auto p = std::make_shared<QOLMCCViewController>();
        auto r = std::make_shared<PanelRecorder>();
        p->setDelegate(r);
        p->setRememberChangedStyle(remember);
        p->setCCEnabled(true);
        host->presentViewController(p, false);
        settle();
        // Magenta makes the style differ from the default, so that Reset has something to undo.
        // This tap is also the first of the two reports counted below.
        ASSERT_TRUE(p->textColorPicker()->colorButtons()[0]->tap());
        Value before = p->CCStyleAttributes();
        p->resetButtonTap();

        ASSERT_EQ(r->styles.size(), 2u);
        // Reset swaps in a new dictionary and does not edit the old one, so a host that kept the
        // earlier style keeps its values. The new one must not be the shared default either, or
        // the next edit would change it.
        EXPECT_NE(r->styles[1].identity(), before.identity());
        EXPECT_EQ(r->styles[1], CCConstants::CCDefaultStyleAttributes());
        EXPECT_NE(r->styles[1].identity(), CCConstants::CCDefaultStyleAttributes().identity());
        EXPECT_TRUE(p->textColorPicker()->colorButtons()[2]->isSelected());
        EXPECT_EQ(p->backgroundColorOpacityStepper()->value(), 5);
        EXPECT_TRUE(p->CCSwitch()->isOn());  // Reset leaves the switch alone
        if (remember)
            EXPECT_EQ(r->savedAtCallback[1], CCConstants::CCDefaultStyleAttributes());
        else
            EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
        // The host has to be free again before the next pass can present its own panel.
        host->dismissViewControllerAnimated(false);
    }
}

TEST_F(QOLMCCViewControllerTest, TheSwitchLogsItsStateAndReportsItWithoutSaving) {
    panel->setRememberChangedStyle(true);
    present();
    ASSERT_TRUE(panel->CCSwitch()->toggle());
    ASSERT_TRUE(panel->CCSwitch()->toggle());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"switch on", "switch off"}));
    EXPECT_TRUE(log->contains("Switch ON"));
    EXPECT_TRUE(log->contains("Switch OFF"));
    // On or off is not part of the style, so it is not written even with remembering on. The
    // colour tap below is what first puts something in the store.
    EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
    // The style controls keep working while captions are off.
    ASSERT_TRUE(panel->textColorPicker()->colorButtons()[1]->tap());
    EXPECT_EQ(recorder->events.back(), "style");
    EXPECT_FALSE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
}

TEST_F(QOLMCCViewControllerTest, AutoHideDismissesThreeSecondsAfterTheLastTouch) {
    panel->setAutoHideInterval(3.0);
    present();
    // The scroll view is reached through the picker it contains, and the cast also confirms that
    // the pickers sit directly inside it.
    auto scroll = std::dynamic_pointer_cast<platform::UIScrollView>(panel->textColorPicker()->superview());
    ASSERT_TRUE(scroll);
    // One entry for each way of touching the panel. The lambdas capture the fixture and scroll by
    // reference, which is sound because they run before this test returns.
    std::vector<std::pair<const char*, std::function<void()>>> touches = {
        {"colour", [&] { panel->textColorPicker()->colorButtons()[0]->tap(); }},
        {"opacity", [&] { panel->backgroundColorOpacityStepper()->decrement(); }},
        {"font name", [&] { panel->fontPicker()->fontNamePicker()->nextButton()->tap(); }},
        {"font size", [&] { panel->fontPicker()->sizeStepper()->increment(); }},
        {"switch", [&] { panel->CCSwitch()->toggle(); }},
        {"reset", [&] { panel->resetButtonTap(); }},
        {"drag start", [&] { panel->scrollViewWillBeginDragging(*scroll); }},
        {"drag end", [&] { panel->scrollViewDidEndDragging(*scroll, true); }},
    };
    // Each touch comes 2.9 s after the one before, just short of the limit. Eight rounds take 23.2
    // s, so a touch that failed to restart the timer would let the panel close during the next
    // wait, and the message names it.
    for (const auto& [what, touch] : touches) {
        advance(2.9);
        ASSERT_TRUE(presented()) << what;
        touch();
        // Exactly one request may be pending: the old one has to be cancelled before a new one is
        // scheduled, or the earlier one would still close the panel on time.
        EXPECT_EQ(platform::pendingPerformRequests(panel.get()), 1u) << what;
    }
    advance(2.9);
    EXPECT_TRUE(presented());
    advance(0.5);  // due at 3 s, then the animated dismissal
    EXPECT_FALSE(presented());
    // The dismissal by timer reports the disappearance once.
    EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "will disappear"), 1);
}

TEST_F(QOLMCCViewControllerTest, ADragLongerThanTheIntervalEndsWithThePanelGone) {
    panel->setAutoHideInterval(3.0);
    present();
    auto scroll = std::dynamic_pointer_cast<platform::UIScrollView>(panel->textColorPicker()->superview());
    // The timer restarts when the drag begins and again when it ends, not while it goes on. A drag
    // that lasts 3.5 s therefore passes the limit of 3.
    panel->scrollViewWillBeginDragging(*scroll);
    advance(3.5);
    EXPECT_FALSE(presented());
}

TEST_F(QOLMCCViewControllerTest, NoAutoHideForZeroOrLessAndAChangedIntervalCountsAtTheNextTouch) {
    for (double interval : {-1.0, 0.0}) {
        panel->setAutoHideInterval(interval);
        present();
        panel->textColorPicker()->colorButtons()[3]->tap();
        // For zero and below no request is made at all. In particular, zero must not mean hiding
        // at once.
        EXPECT_EQ(platform::pendingPerformRequests(panel.get()), 0u) << interval;
        advance(60);
        EXPECT_TRUE(presented()) << interval;
        // The same panel is presented again in the next round, so it has to be dismissed
        // completely first.
        host->dismissViewControllerAnimated(false);
        settle();
    }
    panel->setAutoHideInterval(1.0);
    present();
    // The request made on appearing keeps its 1 s delay. The new value is read when the next touch
    // schedules a request, so with no touch the panel is gone after 1.5 s.
    panel->setAutoHideInterval(10.0);
    advance(1.5);
    EXPECT_FALSE(presented());
}

TEST_F(QOLMCCViewControllerTest, APanelClosedFromOutsideTellsOnceAndTheLateTimerChangesNothing) {
    // The device is switched to a pad before the new window is made, so that the panel can be
    // shown as a real popover with an outside to tap.
    platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad);
    window = std::make_shared<platform::UIWindow>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    panel->setAutoHideInterval(3.0);
    // The style comes first, since the popover controller belongs to that style, and a popover
    // needs a source view to anchor to before it is presented.
    panel->setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
    panel->popoverPresentationController()->setSourceView(host->view());
    present();
    advance(1);
    // The popover closes 1 s in, so the 3 s request made on appearing could still be pending when
    // the next screen goes up.
    ASSERT_TRUE(panel->popoverPresentationController()->dismissByTappingOutside());
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"will disappear"});

    // Another screen is up by the time the timer fires; it stays.
    auto other = std::make_shared<platform::UIViewController>();
    host->presentViewController(other, false);
    settle();
    // Moves well past the 3 s mark. A late request that simply dismissed whatever the host
    // presents would take the other screen down or report the disappearance a second time.
    advance(5);
    EXPECT_EQ(host->presentedViewController(), other);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"will disappear"});
}

TEST_F(QOLMCCViewControllerTest, AGoneDelegateHearsNothingAndSavingStillHappens) {
    panel->setRememberChangedStyle(true);
    present();
    // Drops the fixture's reference to the recorder, so that the edits below run after the host
    // has let go of its delegate.
    recorder.reset();
    ASSERT_TRUE(panel->textColorPicker()->colorButtons()[7]->tap());
    ASSERT_TRUE(panel->CCSwitch()->toggle());
    // Swatch 7 is green. Saving depends on the remember flag alone and not on whether somebody is
    // listening.
    EXPECT_TRUE(color(QOLMCCConfig::sessionClosedCaptureStyle(), "NSColor")->isEqual(*UIColor::greenColor()));
}

TEST_F(QOLMCCViewControllerTest, ThePanelIsLaidOutByItsNamedConstraints) {
    // Asking for the view is enough to build the hierarchy, so the constraints can be read before
    // the panel is presented.
    auto root = panel->view();
    std::vector<std::string> formats;
    for (const auto& c : root->constraints()) formats.push_back(c->visualFormat());
    EXPECT_EQ(formats, (std::vector<std::string>{
                           "|-20-[CCLabel]-20-[CCSwitch]->=20-[resetButton]-20-|", "|-20-[containerScrollView]-20-|",
                           "|-20-[topSeparator]-20-|", "|-20-[bottomSeparator]-20-|",
                           "V:|-15-[CCLabel]-15-[topSeparator(1)]-0-[containerScrollView]-0-[bottomSeparator(1)]-15-|"}));
    EXPECT_EQ(root->constraints()[0]->formatOptions(), platform::NSLayoutFormatAlignAllCenterY);
    auto scroll = std::dynamic_pointer_cast<platform::UIScrollView>(panel->textColorPicker()->superview());
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->showsVerticalScrollIndicator());
    EXPECT_EQ(scroll->constraints().size(), 7u);
    // The last constraint has a negative margin: the stepper begins 15 points left of the
    // container's leading edge.
    EXPECT_EQ(scroll->constraints().back()->visualFormat(), "|-(-15)-[backgroundColorOpacityStepper]");
    EXPECT_EQ(panel->textColorOpacityStepper()->maximumValue(), 10);

    // The text check needs the panel on screen, because the renderer draws what is visible and not
    // a single view.
    present();
    auto screen = platform::TextRenderer().render();
    // Magenta and green are the first and last swatches, so finding both shows that the row is
    // drawn from end to end. On failure the whole rendered screen is printed beside the missing
    // text.
    for (const char* text : {"Closed Captions", "Reset", "TEXT COLOR", "BACKGROUND COLOR", "FONT", "SIZE", "OPACITY",
                             "Default", "magenta", "green"})
        EXPECT_NE(screen.text.find(text), std::string::npos) << text << "\n" << screen.text;
}

}  // namespace qolmcc_panel_tests
