#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/FileManager.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/platform/ui/DemoScreens.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

std::string fixture(const std::string& name) { return std::string(ZTR_TEST_FIXTURES_DIR) + "/ui/" + name; }

// Compares with a golden file; ZTR_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const std::string& name, const std::string& actual) {
    std::string path = fixture(name);
    if (const char* update = std::getenv("ZTR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    auto expected = files::read(path);
    ASSERT_TRUE(expected) << "missing golden file " << path;
    EXPECT_EQ(actual, *expected) << "golden file " << name << " differs";
}

class RendererTest : public ztr::test::PlatformTest {
protected:
    void TearDown() override {
        UIStoryboard::removeAllForTesting();
        PlatformTest::TearDown();
    }
};

}  // namespace

TEST_F(RendererTest, DrawsTheDemoHomeScreen) {
    auto window = demo::showDemo();
    auto screen = TextRenderer().render();
    expectGolden("demo_home.txt", screen.text);
    // The bar button, then the three rows, each a tap target in reading order.
    ASSERT_EQ(screen.targets.size(), 4u);
    EXPECT_EQ(screen.targets[0].label, "bar button About");
    EXPECT_EQ(screen.targets[1].label, "row 0.0");
    EXPECT_EQ(screen.targets[3].label, "row 0.2");
    // No colour codes, no trailing blanks.
    EXPECT_EQ(screen.text.find('\x1b'), std::string::npos);
    EXPECT_EQ(screen.text.find(" \n"), std::string::npos);
}

TEST_F(RendererTest, NarrowTerminalsWrapEveryLine) {
    auto window = demo::showDemo();
    auto screen = TextRenderer(TextRenderer::Options{30, 20}).render();
    std::istringstream lines(screen.text);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 30u) << line << "\n" << screen.text;
}

// A scripted session taps through the demo: a push, a switch, a like, back
// by a swipe, an alert and its cancel; the printed screens match the golden file.
TEST_F(RendererTest, ScriptedSessionMatchesGoldenScreens) {
    auto window = demo::showDemo();
    std::ostringstream out;
    FrontEnd frontEnd(out, FrontEnd::Options{80, true});
    frontEnd.showScreen();
    ASSERT_TRUE(frontEnd.runScript(fixture("demo_session.script")));
    expectGolden("demo_session.txt", out.str());
    EXPECT_EQ(demo::demoTrace(), (std::vector<std::string>{"follow on", "liked", "about ok"}));
}

TEST_F(RendererTest, FrontEndExplainsWhatItCannotDo) {
    auto window = demo::showDemo();
    std::ostringstream out;
    FrontEnd frontEnd(out);
    frontEnd.showScreen();
    out.str("");
    EXPECT_TRUE(frontEnd.execute("tap 99"));
    EXPECT_EQ(out.str(), "No element 99 on this screen.\n");
    out.str("");
    EXPECT_TRUE(frontEnd.execute("dance"));
    EXPECT_NE(out.str().find("Commands:"), std::string::npos);
    out.str("");
    EXPECT_TRUE(frontEnd.execute("back"));
    EXPECT_EQ(out.str(), "Nothing to go back to.\n");
    out.str("");
    EXPECT_TRUE(frontEnd.execute("# a comment"));
    EXPECT_TRUE(frontEnd.execute("   "));
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(frontEnd.execute("quit"));
    EXPECT_FALSE(frontEnd.runScript(fixture("no-such-script")));
}

TEST_F(RendererTest, ArgumentsOutsideTheirRangeGetTheUsageLine) {
    auto window = demo::showDemo();
    std::ostringstream out;
    FrontEnd frontEnd(out);
    frontEnd.showScreen();
    double before = clock().now();
    struct Case {
        const char* line;
        const char* usage;
    } cases[] = {
        {"wait nan", "Usage: wait SECONDS\n"},      {"wait -nan", "Usage: wait SECONDS\n"},
        {"wait inf", "Usage: wait SECONDS\n"},      {"wait infinity", "Usage: wait SECONDS\n"},
        {"wait -1", "Usage: wait SECONDS\n"},       {"wait 1e400", "Usage: wait SECONDS\n"},
        {"wait 86401", "wait takes at most 86400 seconds (a day).\n"}, {"wait soon", "Usage: wait SECONDS\n"},
        {"wait", "Usage: wait SECONDS\n"},          {"tap -1", "Usage: tap N\n"},
        {"tap 99999999999999999999", "Usage: tap N\n"}, {"tap 4294967297", "Usage: tap N\n"},
        {"tap two", "Usage: tap N\n"},              {"swipe up", "Usage: swipe left|right\n"},
        {"swipe down", "Usage: swipe left|right\n"}, {"scroll left", "Usage: scroll up|down\n"},
    };
    for (const auto& c : cases) {
        out.str("");
        EXPECT_TRUE(frontEnd.execute(c.line));
        EXPECT_EQ(out.str(), c.usage) << c.line;
    }
    EXPECT_EQ(clock().now(), before);
}

// The keyboard commands reach the focused entry, else the screen's first one;
// "enter" is the return key the entry's delegate hears.
TEST_F(RendererTest, TypeAndEnterReachTheScreensTextEntry) {
    struct Returns : UITextFieldDelegate {
        int count = 0;
        std::optional<bool> textFieldShouldReturn(UITextField&) override {
            ++count;
            return true;
        }
    };
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    std::ostringstream out;
    FrontEnd frontEnd(out);
    frontEnd.showScreen();
    out.str("");
    EXPECT_TRUE(frontEnd.execute("type red sea"));
    EXPECT_EQ(out.str(), "Nothing on this screen takes text.\n");

    auto hidden = std::make_shared<UITextField>(CGRect{0, 0, 200, 30});
    hidden->setHidden(true);
    auto first = std::make_shared<UITextField>(CGRect{0, 40, 200, 30});
    auto second = std::make_shared<UITextField>(CGRect{0, 80, 200, 30});
    auto delegate = std::make_shared<Returns>();
    second->setDelegate(delegate);
    for (const auto& field : {hidden, first, second}) root->view()->addSubview(field);

    EXPECT_TRUE(frontEnd.execute("type red sea"));
    EXPECT_EQ(first->text(), "red sea");
    EXPECT_EQ(hidden->text(), "");
    ASSERT_TRUE(second->becomeFirstResponder());
    EXPECT_TRUE(frontEnd.execute("type storm"));
    EXPECT_TRUE(frontEnd.execute("enter"));
    EXPECT_EQ(second->text(), "storm");
    EXPECT_EQ(first->text(), "red sea");
    EXPECT_EQ(delegate->count, 1);
}

// A table in editing mode numbers a delete control in front of every row it
// lets the reader delete; "tap N" on one deletes that row.
TEST_F(RendererTest, EditingTablesNumberTheirDeleteControls) {
    struct Notes : UITableViewDataSource, UITableViewDelegate {
        std::vector<std::string> titles{"Harbor vote", "Pinned note", "Comet map"};
        long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(titles.size()); }
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const IndexPath& ip) override {
            auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "Note");
            cell->textLabel()->setText(titles[static_cast<std::size_t>(ip.row)]);
            return cell;
        }
        std::optional<bool> canEditRowAtIndexPath(UITableView&, const IndexPath& ip) override {
            return titles[static_cast<std::size_t>(ip.row)] != "Pinned note";
        }
        void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle, const IndexPath& ip) override {
            titles.erase(titles.begin() + ip.row);
            table.deleteRowsAtIndexPaths({ip}, UITableViewRowAnimation::Fade);
        }
    };
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto notes = std::make_shared<Notes>();
    auto table = std::make_shared<UITableView>(CGRect{0, 0, 320, 480});
    table->setDataSource(notes);
    table->setDelegate(notes);
    root->view()->addSubview(table);

    std::ostringstream out;
    FrontEnd frontEnd(out);
    frontEnd.showScreen();
    EXPECT_EQ(frontEnd.lastScreen().text.find("(delete)"), std::string::npos);
    ASSERT_EQ(frontEnd.lastScreen().targets.size(), 3u);
    EXPECT_EQ(frontEnd.lastScreen().targets[0].label, "row 0.0");

    table->setEditing(true);
    frontEnd.showScreen();
    const auto& editing = frontEnd.lastScreen();
    EXPECT_NE(editing.text.find("[1] (delete) Harbor vote\nPinned note\n[2] (delete) Comet map\n"), std::string::npos)
        << editing.text;
    ASSERT_EQ(editing.targets.size(), 2u);
    EXPECT_EQ(editing.targets[1].label, "delete 0.2");

    // With selection during editing the row keeps its own number behind the control.
    table->setAllowsSelectionDuringEditing(true);
    frontEnd.showScreen();
    EXPECT_NE(frontEnd.lastScreen().text.find("[1] (delete) [2] Harbor vote\n[3] Pinned note\n"), std::string::npos)
        << frontEnd.lastScreen().text;

    EXPECT_TRUE(frontEnd.execute("tap 4"));
    EXPECT_EQ(notes->titles, (std::vector<std::string>{"Harbor vote", "Pinned note"}));
    EXPECT_EQ(frontEnd.lastScreen().text.find("Comet map"), std::string::npos) << frontEnd.lastScreen().text;
}

// Elements that show no words of their own read as what they are: their
// accessibility label, or the box a reader types into.
TEST_F(RendererTest, ElementsWithoutWordsReadAsTheirNames) {
    auto tappable = [](const std::string& label) {
        auto view = std::make_shared<UIView>(CGRect{0, 0, 320, 200});
        view->setAccessibilityLabel(label);
        view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer&) {}));
        return view;
    };
    auto typed = [](const std::string& label, const std::string& text, bool editable) {
        auto field = std::make_shared<UITextView>(CGRect{0, 0, 300, 60});
        field->setAccessibilityLabel(label);
        field->setText(text);
        field->setEditable(editable);
        return field;
    };
    auto done = std::make_shared<UIButton>(CGRect{0, 0, 60, 30});
    done->setTitle("DONE");
    auto video = tappable("Video");
    video->addSubview(done);
    auto field = typed("Start typing to search", "", true);
    auto around = tappable("");
    around->addSubview(field);
    struct Case {
        const char* name;
        std::shared_ptr<UIView> view;
        std::string text;
    } cases[] = {
        {"a named tappable view, then what it holds", video, "[1] Video\n    [2] DONE\n"},
        {"a tappable view without a name or words", tappable(""), "[1] (tap)\n"},
        {"an empty field reads as its name", field, "[text field: Start typing to search]\n"},
        {"a field with text reads as the text", typed("Start typing to search", "town", true), "[text field: town]\n"},
        {"a field inside a tappable view", around, "[1] [text field: Start typing to search]\n"},
        {"text that cannot be edited reads as itself", typed("Caption", "Lanterns rise.", false), "Lanterns rise.\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextRenderer().renderView(c.view).text, c.text) << c.name;
}

// A row or an item whose views show nothing in the screen reads as its name.
// An item with a name reads it first, so that its number is read as what the
// item is, not as an element of its own, its picture (a card's photo) or a
// line under a title scrolled away. A name that is among the item's lines
// already (a card's title) moves up, however it wraps or is cut short.
TEST_F(RendererTest, ItemsShowingNoWordsReadAsTheirNames) {
    const std::string longTitle =
        "Harbor Town Council Approves New Footbridge Over the Marrow River After a Long Night of Debate";
    struct Card {
        std::string name;
        bool sponsor = false;
        const char* picture = nullptr;
        std::vector<std::string> lines;
        bool wraps = false;
    };
    struct Cards : UICollectionViewDataSource {
        std::vector<Card> cards;
        long numberOfItemsInSection(UICollectionView&, long) override { return static_cast<long>(cards.size()); }
        std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, const IndexPath& ip) override {
            const Card& card = cards[static_cast<std::size_t>(ip.row)];
            auto cell = view.dequeueReusableCellWithReuseIdentifier("Card", ip);
            cell->setAccessibilityLabel(card.name);
            for (auto& old : cell->contentView()->subviews()) old->removeFromSuperview();
            double y = 0;
            auto place = [&](const std::shared_ptr<UIView>& v) {
                v->setFrame(CGRect{0, y, 280, 20});
                y += 30;
                cell->contentView()->addSubview(v);
            };
            if (card.sponsor) {
                auto sponsor = UIButton::buttonWithType(UIButtonType::Custom);
                sponsor->setTitle("Ride the ferry");
                place(sponsor);
            }
            if (card.picture)
                place(std::make_shared<UIImageView>(std::make_shared<UIImage>(card.picture, CGSize{280, 20}, 1)));
            for (const auto& text : card.lines) {
                auto label = std::make_shared<UILabel>();
                label->setNumberOfLines(card.wraps ? 0 : 1);
                label->setText(text);
                place(label);
            }
            return cell;
        }
    };
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->itemSize = CGSize{300, 100};
    auto grid = std::make_shared<UICollectionView>(CGRect{0, 0, 320, 1400}, layout);
    grid->registerClass<UICollectionViewCell>("Card");
    auto cards = std::make_shared<Cards>();
    // Name, a sponsor's button first, a picture first, the lines, lines that wrap.
    cards->cards = {
        {"Harbor Town Grows", false, nullptr, {}, false},
        {"", false, nullptr, {}, false},
        {"Harbor Town Grows", true, nullptr, {}, false},
        {"", true, nullptr, {}, false},
        {"Harbor Town Grows", false, "story-large.png", {"Harbor Town Grows", "New homes by the river."}, false},
        {longTitle, false, "story-medium.png", {longTitle, "11:30 AM Community"}, true},
        {longTitle, false, "story-medium.png", {longTitle, "11:30 AM Community"}, false},
        {"Ferry Line Returns", false, "placeholder-640x480-", {"Evening sailings resume."}, false},
        {"Ferry Line Returns", false, nullptr, {"DEC 15 Community VIDEO"}, false},
        {"Ferry Line Returns", false, nullptr, {"Ferry Line Returns", "DEC 15 Community VIDEO"}, false},
        {"", false, "story-medium.png", {"Comet map"}, false},
    };
    grid->setDataSource(cards);
    EXPECT_EQ(TextRenderer().renderView(grid).text,
              "[1] Harbor Town Grows\n"
              "[2] (item)\n"
              "[3] Harbor Town Grows\n    [4] Ride the ferry\n"
              "[5] [6] Ride the ferry\n"
              "[7] Harbor Town Grows\n    [image: story-large.png]\n    New homes by the river.\n"
              "[8] Harbor Town Council Approves New Footbridge Over the Marrow River After a\n"
              "    Long Night of Debate\n    [image: story-medium.png]\n    11:30 AM Community\n"
              "[9] Harbor Town Council Approves New Footbridge Over the Marrow River After...\n"
              "    [image: story-medium.png]\n    11:30 AM Community\n"
              "[10] Ferry Line Returns\n     [image: placeholder-640x480-]\n     Evening sailings resume.\n"
              "[11] Ferry Line Returns\n     DEC 15 Community VIDEO\n"
              "[12] Ferry Line Returns\n     DEC 15 Community VIDEO\n"
              "[13] [image: story-medium.png]\n     Comet map\n");
    // Without their numbers (an alert over them) the cards read the same way.
    grid->setAllowsSelection(false);
    std::string unnumbered = TextRenderer().renderView(grid).text;
    EXPECT_NE(unnumbered.find("Harbor Town Grows\n[image: story-large.png]\nNew homes by the river.\n"),
              std::string::npos)
        << unnumbered;
    EXPECT_NE(unnumbered.find("Ferry Line Returns\n[image: placeholder-640x480-]\n"), std::string::npos) << unnumbered;
}
