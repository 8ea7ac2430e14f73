#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// Cold start against the feed server: the launch screen, its hand-over to the
// reveal container with the start page, the rear menu's three menus, the side
// menu's Tallybook section, the settings, and a link of the app's scheme.
TEST(ProgramTest, AColdStartRunsThroughTheLaunchScreenToTheShellAndFollowsALink) {
    expectGoldenSession("app_session.txt");
}

// The phone's reading road against the feed server: the news door, a quick
// view, the article with a link to another story and one to an outside page in
// the in-app browser, a bookmark and the share sheet, then a media post.
TEST(ProgramTest, AReaderGoesFromTheNewsDoorThroughAnArticleToAMediaPost) {
    expectGoldenSession("reading_road.txt");
}

// A sponsored launch: the sponsor's ad in the launch screen's box, the
// hand-over 5 seconds after it arrived, and a clean end with the ad's
// trackers still around.
TEST(ProgramTest, ASponsoredLaunchShowsTheAdThenHandsOver) {
    expectGoldenSession("sponsored_launch.txt",
                        {{"<string>api/v1/sponsorship/</string>", "<string>api/v1/sponsorship/sponsored/</string>"}});
}

// What CI runs through scripts/run: the app comes up and the session ends.
TEST(ProgramTest, TheSmokeScriptStartsTheAppAndEndsCleanly) {
    auto run = expectGoldenSession("smoke.txt");
    EXPECT_EQ(run.output.rfind("ztrnews: ready", 0), 0u) << run.output;
}

// Below the version feed's minimum: the alert with the feed's message, and
// either button ends the process before the script's next command.
TEST(ProgramTest, AForcedUpdateShowsTheAlertAndEndsWhenItIsAnswered) {
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    for (const char* button : {"1", "2"}) {
        SCOPED_TRACE(button);
        ztr::test::TempDir home, bundle, scripts;
        copyBundleFor(feeds.port(), bundle, {{"api/v1/version/", "api/v1/version-forced/"}});
        std::ofstream(scripts.file("answer.txt")) << "wait 2\ntap " << button << "\nwait 1\nquit\n";
        auto run = runProgram({"--bundle", bundle.path(), "--home", home.path(), "--script", scripts.file("answer.txt")},
                              scripts.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("| A new version of ZTRNews is required. Please update the app to keep reading. |\n"
                                  "| [1] OK"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("> tap " + std::string(button)), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("> wait 1"), std::string::npos) << run.output;
    }
}

TEST(ProgramTest, CommandLineErrorsAndHelp) {
    auto help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: ztrnews"), std::string::npos);
    EXPECT_NE(help.output.find("tap N"), std::string::npos);
    EXPECT_EQ(occurrences(help.output, "Commands"), 1u) << help.output;

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--idiom", "watch"}, {"--bogus"}, {"--script"}, {"--script", "/nonexistent/script.txt"},
             {"--clock", "2026-02-30T10:00:00Z"}, {"--clock", "2026-12-16 10:00"}, {"--clock", "2026-12-16T10:00:00Zx"},
             {"--clock"}}) {
        auto run = runProgram(bad);
        EXPECT_EQ(run.status, 2) << bad[0] << "\n" << run.output;
    }
}

// The verbose start-up asks the version feed, the "latest" door and the
// sponsorship feed; none answers, yet the reader's commands run on the launch
// screen and "quit" ends the program.
TEST(ProgramTest, CommandsRunAndQuitEndsTheProgramWhileEveryFeedHangs) {
    ztr::test::LoopbackServer server;
    server.get("/api/v1/version", ztr::test::Reply::json("{}").hold());
    server.get("/api/v1/feature/latest", ztr::test::Reply::json("{}").hold());
    server.get("/api/v1/sponsorship/", ztr::test::Reply::json("{}").hold());
    ztr::test::TempDir bundle, home;
    copyBundleFor(server, bundle);

    ProgramProcess program({"--bundle", bundle.path(), "--home", home.path(), "--verbose"});
    ASSERT_TRUE(server.waitForHeld(3, 30));
    program.type("wait nan\nwait inf\nswipe up\nquit\n");
    auto run = program.finish(20);
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "Usage: wait SECONDS"), 2u) << run.output;
    EXPECT_NE(run.output.find("Usage: swipe left|right"), std::string::npos);
    // The launch screen, empty while its sponsor is unknown, is not printed:
    // the reader is told what to type instead.
    std::string frame(80, '=');
    EXPECT_EQ(run.output.find(frame + "\n" + frame + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Type help (or ?) for the commands, quit to leave.\n"), std::string::npos) << run.output;
    server.stop();
}

// A reader at the terminal: the first screen comes without a command, a
// screen is printed again when its loads land, "?" lists the commands, and
// the terminal shows no debug log.
TEST(ProgramTest, AnInteractiveSessionPrintsEachScreenAsItChanges) {
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir home, bundle, logs;
    copyBundleFor(feeds.port(), bundle);
    ProgramProcess program({"--bundle", bundle.path(), "--home", home.path(), "--clock", "2026-12-16T23:00:00Z"},
                           logs.file("stderr.txt"));
    ASSERT_TRUE(program.waitFor("[2] No thanks", 30)) << program.seen();
    program.type("?\n");
    EXPECT_TRUE(program.waitFor("  help, ?          show these commands", 30)) << program.seen();
    program.type("tap 2\n");
    ASSERT_TRUE(program.waitFor("Harbor Town Council Approves New Footbridge", 30)) << program.seen();
    program.type("tap 1\n");
    ASSERT_TRUE(program.waitFor("[3] LIVE", 30)) << program.seen();
    program.type("tap 3\n");
    ASSERT_TRUE(program.waitFor("[4] Watch ZTRN", 30)) << program.seen();
    program.type("tap 4\n");
    ASSERT_TRUE(program.waitFor("[5] TRENDING", 30)) << program.seen();
    // The strip's rows arrive after the tap's screen: they are printed when they land.
    program.type("tap 4\n");
    EXPECT_TRUE(program.waitFor("Footbridge vote", 30)) << program.seen();
    program.type("quit\n");
    auto run = program.finish(30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << run.output;
    std::string log = readFile(logs.file("stderr.txt"));
    for (const char* debug : {"[TRACE]", "[DEBUG]", "DW ping", "if_nametoindex", "QOLM - "})
        EXPECT_EQ(log.find(debug), std::string::npos) << debug << "\n" << log;
}

// "ready" comes once the bundle was read; an unwritable home is reported once.
TEST(ProgramTest, ABadBundleStopsBeforeReadyAndAnUnwritableHomeIsReportedOnce) {
    ztr::test::TempDir empty, logs;
    auto noBundle = runProgram({"--bundle", empty.path(), "--home", empty.file("home"), "--script", script("smoke.txt")});
    EXPECT_EQ(noBundle.status, 2) << noBundle.output;
    EXPECT_EQ(noBundle.output.find("ztrnews: ready"), std::string::npos) << noBundle.output;
    EXPECT_NE(noBundle.output.find("ztrnews: cannot read the app bundle in " + empty.path()), std::string::npos)
        << noBundle.output;

    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir bundle;
    copyBundleFor(feeds.port(), bundle);
    // A file where the home's folders would go: nothing can be written under it.
    std::ofstream(empty.file("blocked")) << "a file";
    auto blocked = runProgram({"--bundle", bundle.path(), "--home", empty.file("blocked") + "/home", "--script",
                               script("smoke.txt")},
                              logs.file("stderr.txt"));
    EXPECT_EQ(blocked.status, 0) << blocked.output;
    std::string log = readFile(logs.file("stderr.txt"));
    EXPECT_EQ(occurrences(log, "user defaults not written"), 1u) << log;
}

// A setting changed on the settings screen in one session holds in the next
// one with the same home.
TEST(ProgramTest, ASettingsSwitchSurvivesARestart) {
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir home, bundle, scripts;
    copyBundleFor(feeds.port(), bundle);
    // The first launch's live upsell declined, then the menu, its settings and the Quick Read row; the
    // upsell comes once per install. The second launch shows the launch interstitial over the launch
    // screen, which hands over to the door on its timer's next tick (at most 5 s) once it is closed.
    std::ofstream(scripts.file("off.txt")) << "wait 2\ntap 2\ntap 1\ntap 18\ntap 5\nquit\n";
    std::ofstream(scripts.file("look.txt")) << "wait 3\ntap 1\nwait 6\ntap 1\ntap 18\nquit\n";
    std::vector<std::string> common = {"--bundle", bundle.path(), "--home", home.path(), "--script"};
    auto first = common, second = common;
    first.push_back(scripts.file("off.txt"));
    second.push_back(scripts.file("look.txt"));

    const std::string on = "[5] Enable Quick Read Feature [v]\n";
    const std::string off = "[5] Enable Quick Read Feature\n";
    auto changed = runProgram(first, scripts.file("stderr.txt"));
    ASSERT_EQ(changed.status, 0) << changed.output;
    ASSERT_NE(changed.output.find(on), std::string::npos) << changed.output;
    ASSERT_NE(changed.output.rfind(off), std::string::npos) << changed.output;
    ASSERT_GT(changed.output.rfind(off), changed.output.rfind(on)) << changed.output;
    auto again = runProgram(second, scripts.file("stderr.txt"));
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find(off), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find(on), std::string::npos) << again.output;
}
