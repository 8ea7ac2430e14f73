#include <gtest/gtest.h>

#include <sstream>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIStepper.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A reader at the terminal: a window with one screen, a front end that
// prints it again as it changes.
class FrontEndReaderTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        frontEnd.reset();
        PlatformTest::TearDown();
    }
    FrontEnd& reader(double refreshSeconds = 0.3) {
        FrontEnd::Options options;
        options.refreshSeconds = refreshSeconds;
        frontEnd = std::make_unique<FrontEnd>(out, options);
        return *frontEnd;
    }
    std::string run(const std::string& line) {
        out.str("");
        frontEnd->execute(line);
        return out.str();
    }
    std::string printedWithin(double seconds) {
        out.str("");
        advance(seconds);
        return out.str();
    }
    std::shared_ptr<UIButton> button(const std::string& title, CGRect frame, int* taps) {
        auto b = std::make_shared<UIButton>(frame);
        b->setTitle(title);
        b->addTarget([taps](UIControl&) { ++*taps; }, UIControlEventTouchUpInside);
        return b;
    }

    struct KeptPopover : UIPopoverPresentationControllerDelegate {
        std::optional<UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
            UIPopoverPresentationController&) override {
            return UIModalPresentationStyle::None;
        }
    };

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
    std::ostringstream out;
    std::unique_ptr<FrontEnd> frontEnd;
};

}  // namespace

// The first screen prints once it shows something, and again whenever what it
// shows changes; figures that move (a play time) alone do not print it again.
TEST_F(FrontEndReaderTest, AnInteractiveScreenIsPrintedAgainWhenItChanges) {
    reader().startRefreshing();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(printedWithin(1), "");

    auto label = std::make_shared<UILabel>(CGRect{0, 0, 300, 20});
    label->setText("Loading 1 of 3");
    root->view()->addSubview(label);
    std::string first = printedWithin(0.5);
    EXPECT_EQ(countOf(first, "Loading 1 of 3"), 1u) << first;
    EXPECT_EQ(printedWithin(2), "");

    label->setText("Loading 2 of 3");
    EXPECT_EQ(printedWithin(2), "");
    label->setText("Ready");
    std::string again = printedWithin(0.5);
    EXPECT_EQ(countOf(again, "Ready"), 1u) << again;

    // A command prints its own screen; the watch does not print it twice.
    label->setText("Done");
    out.str("");
    frontEnd->execute("wait 1");
    EXPECT_EQ(countOf(out.str(), "Done"), 1u) << out.str();
    EXPECT_EQ(printedWithin(1), "");

    // A screen in mid-transition is printed once the transition is over.
    UIView::animate(2, [&label] { label->setText("Moving"); });
    EXPECT_EQ(printedWithin(1), "");
    std::string settled = printedWithin(1.5);
    EXPECT_EQ(countOf(settled, "Moving"), 1u) << settled;
}

// A number means what was last printed: when the element under it shows
// something else now, the tap is refused and the screen printed as it is.
TEST_F(FrontEndReaderTest, ATapOnAScreenThatChangedSinceItWasPrintedIsRefused) {
    struct Case {
        const char* now;
        bool tapped;
        bool newRow;  // the list was reloaded: another view in the printed row's place
    } cases[] = {
        {"Footbridge vote", true, false},            // unchanged
        {"Footbridge vote 12", true, false},         // only a figure moved ("Footbridge vote 11" was printed)
        {"Lune Island ferry is back", false, false},  // another row under the same number
        {"Lune Island ferry is back", false, true},   // the same, the old row gone
        {"Footbridge vote", true, true},              // the list reloaded: another view, the same words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + (c.newRow ? " (new row)" : ""));
        int taps = 0;
        auto row = button(std::string(c.now).find("12") != std::string::npos ? "Footbridge vote 11" : "Footbridge vote",
                          {0, 0, 300, 40}, &taps);
        root->view()->addSubview(row);
        reader().showScreen();
        if (c.newRow) {
            row->removeFromSuperview();
            row = button(c.now, {0, 0, 300, 40}, &taps);
            root->view()->addSubview(row);
        }
        row->setTitle(c.now);
        std::string printed = run("tap 1");
        EXPECT_EQ(taps, c.tapped ? 1 : 0) << printed;
        if (!c.tapped) {
            EXPECT_NE(printed.find("The screen changed since it was printed; nothing was tapped."), std::string::npos)
                << printed;
            EXPECT_NE(printed.find("[1] Lune Island ferry is back"), std::string::npos) << printed;
            // The numbers now mean what was just printed.
            run("tap 1");
            EXPECT_EQ(taps, 1);
        }
        row->removeFromSuperview();
    }
}

// What changed beside an element (the title under the strip's tabs) does not
// hold up a tap on it; what changed under its own mark does.
TEST_F(FrontEndReaderTest, ATapGoesThroughWhenOnlyTheElementsBesideItChanged) {
    auto player = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
    player->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer&) {}));
    int latest = 0, trending = 0;
    player->addSubview(button("LATEST", {0, 0, 100, 40}, &latest));
    player->addSubview(button("TRENDING", {100, 0, 100, 40}, &trending));
    auto title = std::make_shared<UILabel>(CGRect{0, 50, 320, 20});
    title->setText("LIVE The Evening Desk");
    player->addSubview(title);
    root->view()->addSubview(player);
    reader().showScreen();
    ASSERT_NE(out.str().find("[1] [2] LATEST\n    [3] TRENDING\n    LIVE The Evening Desk"), std::string::npos)
        << out.str();

    title->setText("RECORDED Footbridge vote");
    run("tap 3");
    EXPECT_EQ(trending, 1);
    // The title is under the player's own mark [1].
    title->setText("LIVE The Evening Desk");
    std::string refused = run("tap 1");
    EXPECT_NE(refused.find("nothing was tapped"), std::string::npos) << refused;
}

// Controls that hide themselves after a while stay printed; a tap on one of
// them after they hid lands on what lies at its place, the video, which shows
// them again, with a hint; the next tap reaches the control. So at the
// terminal and in a script, with the controls inside the video (the live
// player) or laid over it (the on-demand player).
TEST_F(FrontEndReaderTest, ATapOnAControlThatHidItselfShowsTheControlsAgain) {
    for (double refresh : {0.3, 0.0}) {
        for (bool inside : {true, false}) {
            SCOPED_TRACE(std::to_string(refresh) + (inside ? " inside the video" : " over the video"));
            auto video = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
            auto title = std::make_shared<UILabel>(CGRect{0, 0, 320, 20});
            title->setText("LIVE The Evening Desk");
            video->addSubview(title);
            auto controls = std::make_shared<UIView>(CGRect{0, 150, 320, 50});
            int captions = 0;
            controls->addSubview(button("CC", {0, 0, 60, 40}, &captions));
            root->view()->addSubview(video);
            (inside ? video : root->view())->addSubview(controls);
            std::shared_ptr<Timer> hide;
            auto show = [&] {
                controls->setAlpha(1);
                if (hide) hide->invalidate();
                hide = Timer::scheduled(5, false, [&controls](Timer&) { controls->setAlpha(0); });
            };
            video->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { show(); }));
            show();

            if (refresh > 0) reader(refresh).startRefreshing();
            else reader(0).showScreen();
            ASSERT_NE(out.str().find("[1] LIVE The Evening Desk"), std::string::npos) << out.str();
            ASSERT_NE(out.str().find("[2] CC"), std::string::npos) << out.str();
            // The controls hide while the reader reads: the screen is not printed
            // again, so the number the reader sees still stands.
            EXPECT_EQ(printedWithin(6), "");
            ASSERT_EQ(controls->alpha(), 0);

            std::string printed = run("tap 2");
            EXPECT_EQ(captions, 0);
            EXPECT_EQ(controls->alpha(), 1);
            EXPECT_NE(printed.find("[2] CC"), std::string::npos) << printed;
            EXPECT_NE(printed.find("The controls had hidden; that tap showed them again. Tap again.\n"), std::string::npos)
                << printed;
            EXPECT_EQ(printed.find("did not respond"), std::string::npos) << printed;
            run("tap 2");
            EXPECT_EQ(captions, 1);
            hide->invalidate();
            video->removeFromSuperview();
            controls->removeFromSuperview();
        }
    }
}

// A control that hid over nothing that takes a tap: the line says so.
TEST_F(FrontEndReaderTest, ATapOnAControlThatHidOverNothingSaysSo) {
    auto controls = std::make_shared<UIView>(CGRect{0, 150, 320, 50});
    int captions = 0;
    controls->addSubview(button("CC", {0, 0, 60, 40}, &captions));
    root->view()->addSubview(controls);
    reader().startRefreshing();
    ASSERT_NE(out.str().find("[1] CC"), std::string::npos) << out.str();
    controls->setAlpha(0);
    EXPECT_EQ(printedWithin(1), "");
    std::string printed = run("1");
    EXPECT_EQ(captions, 0);
    EXPECT_EQ(printed.rfind("Element 1 had hidden, and nothing under it takes a tap.\n", 0), 0u) << printed;
}

namespace {

// A video whose controls fade in and out as the players' do: half a second
// each way, out again five seconds after they came; a tap on the video shows
// hidden controls and hides shown ones, and is dropped while they fade.
struct FadingControls {
    std::shared_ptr<UIView> video = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
    std::shared_ptr<UIView> controls = std::make_shared<UIView>(CGRect{0, 150, 320, 50});
    bool fading = false;
    bool hidden = true;
    std::shared_ptr<Timer> hide;

    FadingControls() {
        controls->setAlpha(0);
        video->addSubview(controls);
        video->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { toggle(true); }));
    }
    ~FadingControls() {
        if (hide) hide->invalidate();
    }
    void toggle(bool show) {
        if (fading) return;
        fading = true;
        bool in = hidden && show;
        UIView::animate(0.5, [this, in] { controls->setAlpha(in ? 1 : 0); }, [this, in](bool) {
            fading = false;
            hidden = !in;
            if (in) hide = Timer::scheduled(5, false, [this](Timer&) { toggle(false); });
        });
    }
};

}  // namespace

// A tap as the controls fade out: the fade ends before the tap lands, so the
// tap shows them again and the screen printed with the hint has them.
TEST_F(FrontEndReaderTest, ATapWhileTheControlsFadeOutShowsThemAgain) {
    // Seconds after the controls were printed (they start fading at 4.9).
    for (double typed : {4.8, 5.0, 5.1, 5.25}) {
        SCOPED_TRACE(typed);
        FadingControls player;
        int captions = 0;
        player.controls->addSubview(button("CC", {0, 0, 60, 40}, &captions));
        root->view()->addSubview(player.video);
        player.toggle(true);
        advance(0.6);
        reader().startRefreshing();
        ASSERT_NE(out.str().find("[2] CC"), std::string::npos) << out.str();

        EXPECT_EQ(printedWithin(typed), "");
        std::string printed = run("tap 2");
        if (typed < 4.9) {
            EXPECT_EQ(captions, 1) << printed;
        } else {
            EXPECT_EQ(captions, 0) << printed;
            EXPECT_NE(printed.find("[2] CC"), std::string::npos) << printed;
            EXPECT_NE(printed.find("The controls had hidden; that tap showed them again. Tap again.\n"),
                      std::string::npos)
                << printed;
            std::string next = run("tap 2");
            EXPECT_EQ(captions, 1) << next;
            EXPECT_EQ(next.find("No element"), std::string::npos) << next;
        }
        player.video->removeFromSuperview();
        advance(1);
    }
}

// A screen reprints as what it shows arrives, so a number read on one print
// may mean another element on the next. For a moment after a reprint changed
// what is under a number, a tap on it is refused with the screen as it is;
// numbers the reprint left alone, and taps after that moment, go through.
TEST_F(FrontEndReaderTest, ATapJustAfterAReprintChangedItsElementIsRefused) {
    struct Case {
        double after;  // seconds after the reprint
        const char* tap;
        const char* reached;  // nothing: refused
    } cases[] = {
        {0.5, "tap 2", nullptr},            // "[2] Comet map" was read; a promo came above it
        {1.4, "tap 2", nullptr},
        {1.6, "tap 2", "LIVE: Evening Desk"},  // time enough to read the reprint
        {0.5, "tap 1", "Footbridge vote"},   // the reprint left it alone
        {0.5, "2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tap) + " after " + std::to_string(c.after));
        std::vector<std::string> reached;
        auto row = [&](const std::string& title, double y) {
            auto b = std::make_shared<UIButton>(CGRect{0, y, 300, 40});
            b->setTitle(title);
            b->addTarget([&reached, title](UIControl&) { reached.push_back(title); }, UIControlEventTouchUpInside);
            root->view()->addSubview(b);
            return b;
        };
        auto first = row("Footbridge vote", 0);
        auto second = row("Comet map", 80);
        reader().startRefreshing();
        ASSERT_NE(out.str().find("[2] Comet map"), std::string::npos) << out.str();
        auto promo = row("LIVE: Evening Desk", 40);
        ASSERT_NE(printedWithin(0.3).find("[2] LIVE: Evening Desk"), std::string::npos);

        advance(c.after);
        std::string printed = run(c.tap);
        if (c.reached) {
            EXPECT_EQ(reached, std::vector<std::string>{c.reached}) << printed;
        } else {
            EXPECT_TRUE(reached.empty()) << printed;
            EXPECT_NE(printed.find("The screen changed just before that tap; nothing was tapped. It shows now:\n"),
                      std::string::npos)
                << printed;
            EXPECT_NE(printed.find("[3] Comet map"), std::string::npos) << printed;
            // The numbers now mean what was just printed.
            run("tap 3");
            EXPECT_EQ(reached, std::vector<std::string>{"Comet map"});
        }
        for (const auto& b : {first, second, promo}) b->removeFromSuperview();
    }
}

// A panel that closes itself after a while leaves the screen rather than
// hiding: it stays printed, and a late tap on one of its numbers lands on what
// lies at that element's place now, as a finger would; the video there shows
// its controls again. A line says what became of the tap: the panel's number
// no longer stands, so it does not ask for the tap again. A panel wider than
// the window (the caption panel on a phone) showed only part of an element at
// its edge: the finger lands on that part.
TEST_F(FrontEndReaderTest, ATapOnAPanelThatClosedItselfLandsOnWhatIsUnderIt) {
    struct Case {
        double refresh;
        const char* tap;
        bool controlsUp;  // the video's controls still showed when the panel closed
        bool landsOnVideo;
        bool wide;  // the panel is wider than the window; "Reset" lies mostly beyond its left edge
    } cases[] = {
        {0.3, "tap 1", false, true, false},   // "Reset" lay over the video
        {0.0, "tap 1", false, true, false},   // the same in a script
        {0.3, "tap 1", true, true, false},    // the video's tap shows nothing new: no hint
        {0.3, "tap 3", false, false, false},  // the stepper lay over the caption, which takes no tap
        {0.3, "tap 1", false, true, true},
        {0.0, "tap 1", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tap) + " refresh " + std::to_string(c.refresh) + (c.controlsUp ? " controls up" : "") +
                     (c.wide ? " wide" : ""));
        auto video = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
        auto title = std::make_shared<UILabel>(CGRect{0, 0, 320, 20});
        title->setText("Early Snow Dusts the Hills");
        video->addSubview(title);
        auto controls = std::make_shared<UIView>(CGRect{0, 150, 320, 50});
        int shows = 0, captions = 0, resets = 0;
        controls->addSubview(button("CC", {0, 0, 60, 40}, &captions));
        controls->setAlpha(c.controlsUp ? 1 : 0);
        video->addSubview(controls);
        video->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) {
            ++shows;
            controls->setAlpha(1);
        }));
        auto caption = std::make_shared<UILabel>(CGRect{0, 280, 320, 20});
        caption->setText("Snow reached the hills overnight.");
        root->view()->addSubview(video);
        root->view()->addSubview(caption);

        // A popover kept on the phone, in the middle of the window (60-260 by
        // 90-390; a wide one -60-380 by 90-390).
        auto panel = std::make_shared<UIViewController>();
        panel->setModalPresentationStyle(UIModalPresentationStyle::Popover);
        panel->setPreferredContentSize({c.wide ? 440.0 : 200.0, 300});
        auto keep = std::make_shared<KeptPopover>();
        panel->popoverPresentationController()->setDelegate(keep);
        panel->popoverPresentationController()->setSourceView(video);
        panel->view()->addSubview(button("Reset", c.wide ? CGRect{0, 20, 70, 40} : CGRect{20, 20, 100, 40}, &resets));
        auto size = std::make_shared<UIStepper>(CGRect{20, 180, 94, 40});
        panel->view()->addSubview(size);
        root->presentViewController(panel, false);
        auto close = Timer::scheduled(3, false, [this](Timer&) { root->dismissViewControllerAnimated(true); });

        if (c.refresh > 0) reader(c.refresh).startRefreshing();
        else reader(0).showScreen();
        ASSERT_NE(out.str().find("[1] Reset"), std::string::npos) << out.str();
        ASSERT_NE(out.str().find("[2] - 0 [3] +"), std::string::npos) << out.str();
        // The panel closes while the reader reads: its numbers still stand.
        EXPECT_EQ(printedWithin(4), "");
        ASSERT_FALSE(root->presentedViewController());

        std::string printed = run(c.tap);
        EXPECT_EQ(resets + captions, 0) << printed;
        EXPECT_EQ(size->value(), 0) << printed;
        EXPECT_EQ(shows, c.landsOnVideo ? 1 : 0) << printed;
        EXPECT_EQ(printed.find("No element"), std::string::npos) << printed;
        if (c.landsOnVideo) {
            EXPECT_NE(printed.find("[2] CC"), std::string::npos) << printed;
            EXPECT_NE(printed.find(c.controlsUp
                                       ? "\nElement 1 had gone from the screen; the tap landed on what lay under it.\n"
                                       : "\nElement 1 had gone from the screen; the tap landed under it and showed "
                                         "the controls again.\n"),
                      std::string::npos)
                << printed;
            EXPECT_EQ(printed.find("Tap again"), std::string::npos) << printed;
            run("tap 2");
            EXPECT_EQ(captions, 1);
        } else {
            EXPECT_EQ(printed.rfind("Element 3 had gone from the screen, and nothing under it takes a tap.\n", 0), 0u)
                << printed;
        }
        video->removeFromSuperview();
        caption->removeFromSuperview();
    }
}

namespace {

// A list of stories whose rows show a picture above their title, as the
// tablet door's cards and the live screen's list do; the rows are new cells
// at every reload.
struct PictureRows : UITableViewDataSource, UITableViewDelegate {
    struct Row {
        std::string title;
        std::string picture;
    };
    std::vector<Row> rows;
    std::vector<std::string> reached;
    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        const Row& row = rows[static_cast<std::size_t>(ip.row)];
        auto cell = std::make_shared<UITableViewCell>();
        auto picture = std::make_shared<UIImageView>(std::make_shared<UIImage>(row.picture, CGSize{300, 20}, 1));
        picture->setFrame(CGRect{0, 0, 300, 20});
        auto title = std::make_shared<UILabel>(CGRect{0, 25, 300, 20});
        title->setText(row.title);
        cell->contentView()->addSubview(picture);
        cell->contentView()->addSubview(title);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const IndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        reached.push_back(rows[static_cast<std::size_t>(ip.row)].title);
    }
};

}  // namespace

// What a number showed is its words. A picture arriving in place of its
// placeholder, or a list reloaded with other cells showing the same rows,
// leaves every number on what it showed: a tap goes through, just after the
// reprint or without one. Another row under the number, or an icon that
// became another icon (all an icon button shows), is another element: the
// tap is refused.
TEST_F(FrontEndReaderTest, ANumberIsWhatItShowedNotItsCellNorItsPicturesName) {
    struct Case {
        const char* name;
        std::function<void(PictureRows&, UITableView&, UIButton&, UILabel&)> change;
        bool reprinted;
        const char* tap;
        const char* reached;  // nothing: refused
    } cases[] = {
        {"a picture arrives", [](PictureRows&, UITableView& table, UIButton&, UILabel&) {
             auto cell = table.cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
             auto picture = std::dynamic_pointer_cast<UIImageView>(cell->contentView()->subviews().front());
             picture->setImage(std::make_shared<UIImage>("story-medium.png", CGSize{300, 20}, 1));
         }, true, "tap 2", "Comet map"},
        {"every picture arrives and the list reloads", [](PictureRows& rows, UITableView& table, UIButton&, UILabel&) {
             for (auto& row : rows.rows) row.picture = "story-medium.png";
             table.reloadData();
         }, true, "tap 3", "Ferry line returns"},
        {"the list reloads as it was", [](PictureRows&, UITableView& table, UIButton&, UILabel&) { table.reloadData(); },
         false, "tap 1", "Footbridge vote"},
        {"the list reloads as it was with news beside it", [](PictureRows&, UITableView& table, UIButton&, UILabel& news) {
             table.reloadData();
             news.setText("Ferries run late tonight");
         }, true, "tap 1", "Footbridge vote"},
        {"a row comes in above", [](PictureRows& rows, UITableView& table, UIButton&, UILabel&) {
             rows.rows.insert(rows.rows.begin(), {"LIVE: Evening Desk", "placeholder-640x480-"});
             table.reloadData();
         }, true, "tap 2", nullptr},
        {"an icon becomes another icon", [](PictureRows&, UITableView&, UIButton& icon, UILabel&) {
             icon.setImage(std::make_shared<UIImage>("qol-airplay", CGSize{30, 30}, 1));
         }, true, "tap 4", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = std::make_shared<PictureRows>();
        rows->rows = {{"Footbridge vote", "placeholder-640x480-"},
                      {"Comet map", "placeholder-640x480-"},
                      {"Ferry line returns", "placeholder-640x480-"}};
        auto table = std::make_shared<UITableView>(CGRect{0, 0, 320, 200});
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->view()->addSubview(table);
        int shares = 0;
        auto icon = button("", {0, 400, 30, 30}, &shares);
        icon->setImage(std::make_shared<UIImage>("share-white-27x27-", CGSize{30, 30}, 1));
        root->view()->addSubview(icon);
        auto news = std::make_shared<UILabel>(CGRect{0, 300, 300, 20});
        news->setText("Ferries run on time");
        root->view()->addSubview(news);
        reader().startRefreshing();
        ASSERT_NE(out.str().find("[2] [image: placeholder-640x480-]\n    Comet map\n"), std::string::npos) << out.str();
        ASSERT_NE(out.str().find("[4] [image: share-white-27x27-]"), std::string::npos) << out.str();

        c.change(*rows, *table, *icon, *news);
        EXPECT_EQ(printedWithin(0.3).empty(), !c.reprinted);
        advance(0.1);
        std::string printed = run(c.tap);
        if (c.reached) {
            EXPECT_EQ(rows->reached, std::vector<std::string>{c.reached}) << printed;
            EXPECT_EQ(printed.find("nothing was tapped"), std::string::npos) << printed;
        } else {
            EXPECT_TRUE(rows->reached.empty()) << printed;
            EXPECT_EQ(shares, 0) << printed;
            EXPECT_NE(printed.find("; nothing was tapped. It shows now:\n"), std::string::npos) << printed;
        }
        table->removeFromSuperview();
        icon->removeFromSuperview();
        news->removeFromSuperview();
    }
}

// The screen a reader's command brings may come after the command's own
// print (the live screen a link opens once its load is in): its first print
// is what the reader waits for, not a change under a number read before, so
// a tap on it goes through at once. A screen that came of itself, with
// nothing the command set going under way, is such a change.
TEST_F(FrontEndReaderTest, TheFirstPrintOfAScreenTheReadersCommandBroughtIsNoChange) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "brought by the command's load" : "come of itself");
        ztr::test::LoopbackServer server;
        server.get("/live", ztr::test::Reply::json(R"({"live":true})").hold());
        HTTPSession session;
        int dones = 0, opens = 0, votes = 0;
        auto live = std::make_shared<UIViewController>();
        live->view()->addSubview(button("LIVE", {0, 0, 100, 40}, &opens));
        live->view()->addSubview(button("DONE", {0, 50, 100, 40}, &dones));
        auto present = [this, live] { root->presentViewController(live, true); };
        auto open = button("Open the live desk", {0, 0, 300, 40}, &opens);
        open->addTarget([&, present](UIControl&) {
            session.dataTask(HTTPRequest(server.url("/live")),
                             [present](const HTTPResponsePtr&, const std::string&, const ErrorPtr&) { present(); });
        }, UIControlEventTouchUpInside);
        root->view()->addSubview(open);
        root->view()->addSubview(button("Footbridge vote", {0, 50, 300, 40}, &votes));
        reader().startRefreshing();
        ASSERT_NE(out.str().find("[2] Footbridge vote"), std::string::npos) << out.str();

        std::shared_ptr<Timer> later;
        if (loaded) {
            run("tap 1");
            ASSERT_TRUE(server.waitForHeld(1));
            server.release();
            ASSERT_TRUE(runUntil([this] { return root->presentedViewController() != nullptr; }));
        } else {
            run("tap 2");
            later = Timer::scheduled(1, false, [present](Timer&) { present(); });
            EXPECT_EQ(printedWithin(0.9), "");
        }
        fprintf(stderr, "before %f\n", now());
    std::string shown = printedWithin(0.6);
    fprintf(stderr, "after %f\n", now());
        ASSERT_NE(shown.find("[2] DONE"), std::string::npos) << shown;
        advance(0.3);
        std::string printed = run("tap 2");
        EXPECT_EQ(dones, loaded ? 1 : 0) << printed;
        EXPECT_EQ(printed.find("nothing was tapped") == std::string::npos, loaded) << printed;
        root->dismissViewControllerAnimated(false);
        auto views = root->view()->subviews();
        for (const auto& v : views) v->removeFromSuperview();
    }
}

// Loads that go on (a playing video's segments) do not make every later
// screen the command's: one that comes of itself long after its print is a
// change the reader did not cause, and a tap read on the print before is refused.
TEST_F(FrontEndReaderTest, AScreenThatComesLongAfterACommandWhileLoadsGoOnIsAChange) {
    ztr::test::LoopbackServer server;
    server.get("/segment", ztr::test::Reply::json("{}").hold());
    HTTPSession session;
    int dones = 0, plays = 0, votes = 0;
    auto alert = std::make_shared<UIViewController>();
    alert->view()->addSubview(button("Rate the app", {0, 0, 100, 40}, &votes));
    alert->view()->addSubview(button("DONE", {0, 50, 100, 40}, &dones));
    auto play = button("Play", {0, 0, 300, 40}, &plays);
    play->addTarget([&](UIControl&) { session.dataTask(HTTPRequest(server.url("/segment")), nullptr); },
                    UIControlEventTouchUpInside);
    root->view()->addSubview(play);
    root->view()->addSubview(button("Footbridge vote", {0, 50, 300, 40}, &votes));
    reader().startRefreshing();
    run("tap 1");
    ASSERT_TRUE(server.waitForHeld(1));
    printedWithin(11);
    auto later = Timer::scheduled(0.1, false, [this, alert](Timer&) { root->presentViewController(alert, true); });
    std::string shown = printedWithin(1);
    ASSERT_NE(shown.find("[2] DONE"), std::string::npos) << shown;
    std::string printed = run("tap 2");
    EXPECT_EQ(dones, 0) << printed;
    EXPECT_NE(printed.find("nothing was tapped"), std::string::npos) << printed;
    server.release();
}

// A reprint that brought new words into an element, as a caption under a
// video, leaves the number on the same element: a tap on it goes through.
TEST_F(FrontEndReaderTest, ATapJustAfterAReprintChangedOnlyTheWordsInItsElementGoesThrough) {
    auto video = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
    int shows = 0;
    video->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([&shows](UIGestureRecognizer&) { ++shows; }));
    int done = 0;
    video->addSubview(button("Done", {0, 0, 60, 30}, &done));
    auto title = std::make_shared<UILabel>(CGRect{0, 40, 320, 20});
    title->setText("Early Snow Dusts the Vellan Hills");
    auto caption = std::make_shared<UILabel>(CGRect{0, 160, 320, 20});
    caption->setText("Snow reached the hills overnight.");
    video->addSubview(title);
    video->addSubview(caption);
    root->view()->addSubview(video);
    reader().startRefreshing();
    ASSERT_NE(out.str().find("[1] [2] Done\n    Early Snow"), std::string::npos) << out.str();

    caption->setText("Crews cleared the pass road by dawn.");
    ASSERT_NE(printedWithin(0.3).find("Crews cleared"), std::string::npos);
    advance(0.3);
    std::string printed = run("tap 1");
    EXPECT_EQ(shows, 1) << printed;
    EXPECT_EQ(printed.find("nothing was tapped"), std::string::npos) << printed;
}

// A number alone taps that element, as a reader who sees "[2] No thanks"
// types; help says so. Other words stay unknown.
TEST_F(FrontEndReaderTest, ANumberAloneTapsThatElement) {
    int declined = 0;
    root->view()->addSubview(button("No thanks", {0, 0, 300, 40}, &declined));
    reader(0).showScreen();
    std::string printed = run("1");
    EXPECT_EQ(declined, 1) << printed;
    EXPECT_EQ(printed.find("Unknown command"), std::string::npos) << printed;
    EXPECT_EQ(run("2"), "No element 2 on this screen.\n");
    EXPECT_NE(run("1x").find("Unknown command: 1x"), std::string::npos);
    EXPECT_NE(run("help").find("  N                the same as tap N\n"), std::string::npos);
}

// First contact: the command list, its limits, and a way to empty a text entry.
TEST_F(FrontEndReaderTest, HelpLimitsAndClearingTheTextEntry) {
    reader(0);
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"help", "  quit, exit       end the session"},
        {"?", "  clear            empty that text entry"},
        {"help", "Lines starting with # are comments."},
        {"wait 90000", "wait takes at most 86400 seconds (a day).\n"},
        {"wait-idle 86401", "wait-idle takes at most 86400 seconds (a day).\n"},
        {"clear", "Nothing on this screen takes text.\n"},
    };
    for (const auto& c : cases) {
        std::string printed = run(c.line);
        EXPECT_NE(printed.find(c.expected), std::string::npos) << c.line << "\n" << printed;
        EXPECT_EQ(printed.find("Unknown command"), std::string::npos) << printed;
    }

    auto field = std::make_shared<UITextField>(CGRect{0, 0, 300, 30});
    root->view()->addSubview(field);
    int changes = 0;
    field->addTarget([&changes](UIControl&) { ++changes; }, UIControlEventEditingChanged);
    run("type harbor");
    run("clear");
    EXPECT_EQ(field->text(), "");
    run("type ferry");
    EXPECT_EQ(field->text(), "ferry");
    EXPECT_EQ(changes, 3);
}

// "back" goes where the phone goes back: a pushed screen that shows a back
// button is popped; a door whose bar has a menu button in its place stays.
TEST_F(FrontEndReaderTest, BackPopsOnlyScreensThatShowABackButton) {
    auto placeholder = std::make_shared<UIViewController>();
    auto nav = UINavigationController::withRootViewController(placeholder);
    window->setRootViewController(nav);
    auto door = std::make_shared<UIViewController>();
    door->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::withTitle("Menu", UIBarButtonItemStyle::Plain,
                                                                            [](UIBarButtonItem&) {}));
    nav->pushViewController(door, false);
    auto story = std::make_shared<UIViewController>();
    nav->pushViewController(story, false);
    reader(0).showScreen();

    run("back");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(run("back"), "Nothing to go back to.\n");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// With the side menu open, "scroll" moves the menu, which lies in front of
// the screen it pushed aside.
TEST_F(FrontEndReaderTest, ScrollMovesAnOpenSideMenuBeforeTheScreenBehindIt) {
    auto tall = [] {
        auto scroll = std::make_shared<UIScrollView>(CGRect{0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        return scroll;
    };
    auto menu = std::make_shared<UIViewController>();
    auto menuList = tall();
    menu->view()->addSubview(menuList);
    auto stories = std::make_shared<UIViewController>();
    auto storyList = tall();
    stories->view()->addSubview(storyList);
    auto reveal = RevealViewController::withRearAndFront(menu, stories);
    window->setRootViewController(reveal);
    reader(0).showScreen();

    run("scroll down");
    EXPECT_EQ(storyList->contentOffset().y, 480);
    reveal->revealToggle(false);
    run("scroll down");
    EXPECT_EQ(menuList->contentOffset().y, 480);
    EXPECT_EQ(storyList->contentOffset().y, 480);
    // A menu that fits moves nothing, not the stories behind it either.
    menuList->setContentSize({320, 480});
    menuList->setContentOffset({0, 0});
    EXPECT_EQ(run("scroll down"), "Nothing here scrolls.\n");
    EXPECT_EQ(storyList->contentOffset().y, 480);
}

// A label with a tap recogniser (a "no thanks" line) is numbered like any element a reader taps.
TEST_F(FrontEndReaderTest, ATappableLabelHasANumber) {
    auto label = std::make_shared<UILabel>(CGRect{0, 0, 300, 20});
    label->setText("No thanks, show me the headlines");
    label->setUserInteractionEnabled(true);
    int taps = 0;
    label->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([&taps](UIGestureRecognizer&) { ++taps; }));
    root->view()->addSubview(label);
    auto screen = TextRenderer().render();
    EXPECT_NE(screen.text.find("[1] No thanks, show me the headlines"), std::string::npos) << screen.text;
    ASSERT_NE(screen.target(1), nullptr);
    EXPECT_TRUE(screen.target(1)->action());
    EXPECT_EQ(taps, 1);
}
