#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"

namespace ztr::e2e {
namespace today_widget_session {

// Runs the widget's host program with the arguments; standard error goes to
// `errorFile` (the widget's console lines).
RunResult runTodayHost(const std::vector<std::string>& arguments, const std::string& errorFile) {
    int out[2];
    RunResult result;
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    std::string program = std::string(ZTR_BINARY_DIR) + "/widget/ztrnews-today";
    std::vector<std::string> args = arguments;
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int quiet = open("/dev/null", O_RDONLY);
        if (quiet >= 0) dup2(quiet, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kProgramGuardSeconds);
    char buffer[4096];
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The widget's bundle with its feed host moved to the feed server's port.
void writeWidgetBundle(int port, const ztr::test::TempDir& into) {
    std::string info = readFile(std::string(ZTR_SOURCE_DIR) + "/widget/resources/Info.plist");
    std::ofstream(into.file("Info.plist")) << replaceAll(info, "127.0.0.1:8765", "127.0.0.1:" + std::to_string(port));
}

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { unsetenv(name_); }

private:
    const char* name_;
};

// The widget as the Today view shows it: compact, then expanded with its
// rows, a tap on a recorded segment, a smaller widget; then a second showing
// from its kept list, and a segment's link handed to the app. The same
// whether the bundles are named or ZTR_FEED_PORT alone moves the widget and
// the app it starts to the feed server.
class TodayWidgetHandOffTest : public ::testing::TestWithParam<bool> {};

TEST_P(TodayWidgetHandOffTest, TheWidgetShowsTheRundownInBothModesAndHandsItsLinksToTheApp) {
    bool byPort = GetParam();
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir widgetHome, givenWidgetBundle, appHome, givenAppBundle, logs;
    std::optional<ScopedVariable> port;
    if (byPort) port.emplace("ZTR_FEED_PORT", std::to_string(feeds.port()));
    const std::string moved = "-port-" + std::to_string(feeds.port());
    std::string widgetBundle = widgetHome.path() + "/tmp/widget" + moved;
    std::string appBundle = widgetHome.path() + "/tmp/app" + moved;
    const std::string clock = "2026-12-16T23:10:00Z";
    std::vector<std::string> widget = {"--home", widgetHome.path(), "--clock", clock};
    std::vector<std::string> app = {"--home", appHome.path(), "--clock", clock};
    if (!byPort) {
        writeWidgetBundle(feeds.port(), givenWidgetBundle);
        copyBundleFor(feeds.port(), givenAppBundle);
        widgetBundle = givenWidgetBundle.path();
        appBundle = givenAppBundle.path();
        widget.insert(widget.begin(), {"--bundle", widgetBundle});
        app.insert(app.begin(), {"--bundle", appBundle});
    }

    // The bundles first: a moved one lies in the widget's home.
    auto named = [&](RunResult run) {
        run.output = replaceAll(run.output, appHome.path(), "APPHOME");
        run.output = replaceAll(run.output, appBundle, "APPBUNDLE");
        run.output = replaceAll(run.output, widgetBundle, "BUNDLE");
        return run;
    };

    auto first = widget;
    first.insert(first.end(), {"--script", script("today_widget.txt")});
    auto run = runTodayHost(first, logs.file("widget-stderr.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    expectGolden(named(run), "today_widget.txt", widgetHome.path(), "BUNDLE", feeds.port());

    auto second = widget;
    second.insert(second.end(), {"--script", script("today_widget_open.txt"), "--open", "--"});
    second.insert(second.end(), app.begin(), app.end());
    auto handOff = runTodayHost(second, logs.file("handoff-stderr.txt"));
    EXPECT_FALSE(handOff.timedOut);
    EXPECT_EQ(handOff.status, 0) << handOff.output;
    expectGolden(named(handOff), "today_widget_open.txt", widgetHome.path(), "BUNDLE", feeds.port());
}

INSTANTIATE_TEST_SUITE_P(Bundles, TodayWidgetHandOffTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "MovedByFeedPort" : "Named";
                         });

// A rundown that fails or hangs blocks nothing: a failed update keeps the rows
// on screen, commands are answered while an update waits, and quit ends the
// host with the rundown still hanging.
TEST(TodayWidgetSessionTest, TheHostAnswersWhileTheRundownHangsAndAFailedUpdateKeepsTheRows) {
    ztr::test::LoopbackServer server;
    std::string rundown = replaceAll(readFile(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/today/rundown.json"),
                                     "127.0.0.1:8765", "127.0.0.1:" + std::to_string(server.port()));
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The first rundown comes, the second loses its connection, the later ones hang.
    server.get("/1.3/rundown/?device=phone&platform=ios", [asked, rundown](const ztr::test::RecordedRequest&) {
        int n = ++*asked;
        if (n == 1) return ztr::test::Reply::json(rundown);
        if (n == 2) return ztr::test::Reply::dropped();
        return ztr::test::Reply::dropped().hold();
    });
    ztr::test::TempDir widgetHome, widgetBundle, logs;
    writeWidgetBundle(server.port(), widgetBundle);
    ProgramProcess host({"--bundle", widgetBundle.path(), "--home", widgetHome.path(), "--clock", "2026-12-16T23:10:00Z"},
                        logs.file("stderr.txt"), "widget/ztrnews-today");
    const double guard = 20;
    ASSERT_TRUE(host.waitFor("ztrnews-today: ready", guard)) << host.seen();

    host.type("update\n");
    ASSERT_TRUE(host.waitFor("Update: new data", guard)) << host.seen();
    host.type("update\n");
    ASSERT_TRUE(host.waitFor("Update: no data", guard)) << host.seen();
    host.type("expanded\n");
    ASSERT_TRUE(host.waitFor("Evening Desk: Harbor Town's footbridge vote, explained", guard)) << host.seen();

    host.type("update\n");
    ASSERT_TRUE(server.waitForHeld(1, guard));
    host.skipSeen();
    std::size_t hangStarts = host.seen().size();
    host.type("size 200\n");
    ASSERT_TRUE(host.waitFor("-- LATEST NEWS\n[2]", guard)) << host.seen();
    std::string duringHang = host.seen().substr(hangStarts);
    EXPECT_NE(duringHang.find("The Evening Desk: Lantern Festival lights up Orsett"), std::string::npos) << duringHang;
    EXPECT_EQ(duringHang.find("Update:"), std::string::npos) << duringHang;

    host.type("quit\n");
    auto run = host.finish(guard);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    // The host ended while the rundown was still hanging.
    EXPECT_EQ(server.heldCount(), 1u);
    EXPECT_EQ(asked->load(), 3);
    server.release();
}

// A person at the terminal: the host says how to get help and what `help`
// lists, an update with no feed server to reach says why on its line, and
// the widget's layout lines stay out of the terminal without --verbose.
TEST(TodayWidgetSessionTest, AtTheTerminalTheHostSaysWhyAnUpdateBroughtNothing) {
    int closedPort = 0;
    {
        ztr::test::LoopbackServer gone;
        closedPort = gone.port();
    }
    ztr::test::TempDir widgetHome, widgetBundle, logs;
    writeWidgetBundle(closedPort, widgetBundle);
    ProgramProcess host({"--bundle", widgetBundle.path(), "--home", widgetHome.path()}, logs.file("stderr.txt"),
                        "widget/ztrnews-today");
    const double guard = 20;
    ASSERT_TRUE(host.waitFor("ztrnews-today: ready", guard)) << host.seen();
    ASSERT_TRUE(host.waitFor("\nType help (or ?) for the commands, quit to leave.\n", guard)) << host.seen();
    host.type("update\n");
    EXPECT_TRUE(host.waitFor("\nUpdate: no data (Could not connect to the server.)\n", guard)) << host.seen();
    host.type("help\n");
    EXPECT_TRUE(host.waitFor("  update           the system asks the widget for new content\n", guard)) << host.seen();
    host.type("quit\n");
    auto run = host.finish(guard);
    EXPECT_EQ(run.status, 0) << run.output;
    std::string console = readFile(logs.file("stderr.txt"));
    EXPECT_EQ(console.find("Size is"), std::string::npos) << console;
    EXPECT_EQ(console.find("Coordinator is"), std::string::npos) << console;
}

// Rows on screen and the feed server gone: the rows' pictures that cannot
// load are debug lines, each written whole with --verbose and none without
// it; the update's own line says why it brought nothing.
TEST(TodayWidgetSessionTest, PicturesThatCannotLoadAreDebugLinesShownWholeOnlyWhenVerbose) {
    ztr::test::TempDir widgetHome, widgetBundle, logs;
    {
        ztr::test::LoopbackServer server;
        server.get("/1.3/rundown/?device=phone&platform=ios",
                   ztr::test::Reply::json(replaceAll(readFile(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/today/rundown.json"),
                                                     "127.0.0.1:8765", "127.0.0.1:" + std::to_string(server.port()))));
        writeWidgetBundle(server.port(), widgetBundle);
        std::ofstream(logs.file("first.txt")) << "update\nquit\n";
        auto run = runTodayHost({"--bundle", widgetBundle.path(), "--home", widgetHome.path(), "--script", logs.file("first.txt")},
                                logs.file("first-stderr.txt"));
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_NE(run.output.find("\nUpdate: new data\n"), std::string::npos) << run.output;
    }
    std::ofstream(logs.file("gone.txt")) << "update\nexpanded\nquit\n";
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        std::vector<std::string> args = {"--bundle", widgetBundle.path(), "--home", widgetHome.path(), "--script",
                                         logs.file("gone.txt")};
        if (verbose) args.push_back("--verbose");
        auto run = runTodayHost(args, logs.file("stderr.txt"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("\nUpdate: no data (Could not connect to the server.)\n"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Evening Desk: Harbor Town's footbridge vote, explained"), std::string::npos)
            << run.output;
        std::string console = readFile(logs.file("stderr.txt"));
        std::size_t pictures = 0;
        std::istringstream lines(console);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Image load failed") == std::string::npos && line.find("Could not connect") == std::string::npos)
                continue;
            ++pictures;
            EXPECT_EQ(line.rfind("[DEBUG]-[", 0), 0u) << line;
            EXPECT_EQ(occurrences(line, "Image load failed: "), 1u) << line;
            const std::string ending = "]: Image load failed: Could not connect to the server.";
            EXPECT_TRUE(line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
                << line;
        }
        if (verbose) {
            EXPECT_GT(pictures, 0u) << console;
        } else {
            EXPECT_EQ(pictures, 0u) << console;
        }
    }
}

// Sets an environment variable for the life of the object.

// Without --bundle the host reads the feed server where ZTR_FEED_PORT puts
// it, as scripts/run does; --verbose shows the widget's layout lines; --help
// ends its last line.
TEST(TodayWidgetSessionTest, TheHostFollowsTheFeedPortAndShowsTheDebugLinesWhenVerbose) {
    ztr::test::LoopbackServer server;
    server.get("/1.3/rundown/?device=phone&platform=ios",
               ztr::test::Reply::json(replaceAll(readFile(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/today/rundown.json"),
                                                 "127.0.0.1:8765", "127.0.0.1:" + std::to_string(server.port()))));
    ztr::test::TempDir widgetHome, logs;
    std::ofstream(logs.file("script.txt")) << "update\nquit\n";
    {
        ScopedVariable port("ZTR_FEED_PORT", std::to_string(server.port()));
        auto run = runTodayHost({"--home", widgetHome.path(), "--verbose", "--script", logs.file("script.txt")},
                                logs.file("stderr.txt"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("\nUpdate: new data\n"), std::string::npos) << run.output;
        // The rundown and the live row's picture, both from the moved port.
        auto requests = server.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].path, "/1.3/rundown/");
        EXPECT_NE(std::find_if(requests.begin(), requests.end(),
                               [](const auto& r) { return r.path == "/images/ztrn-live-228x228.png"; }),
                  requests.end());
        std::string console = readFile(logs.file("stderr.txt"));
        EXPECT_NE(console.find("]: Size is {320, 110}\n"), std::string::npos) << console;
        EXPECT_NE(console.find("]: Coordinator is <UIViewControllerTransitionCoordinator>\n"), std::string::npos)
            << console;
    }
    {
        ScopedVariable port("ZTR_FEED_PORT", "eighty");
        auto run = runTodayHost({"--home", widgetHome.path(), "--script", logs.file("script.txt")}, logs.file("stderr.txt"));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(readFile(logs.file("stderr.txt"))
                      .find("ztrnews-today: ZTR_FEED_PORT must be a port number from 1 to 65535 (it is \"eighty\")\n"),
                  std::string::npos);
    }
    auto help = runTodayHost({"--help"}, logs.file("stderr.txt"));
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.output.empty());
    EXPECT_EQ(help.output.back(), '\n');
    EXPECT_NE(help.output.find("--verbose"), std::string::npos) << help.output;
}

// The run script builds the widget's host and module with the app, and the
// README's run section names the host.
TEST(TodayWidgetSessionTest, TheRunScriptBuildsTheWidgetHostAndTheReadmeNamesIt) {
    std::string run = readFile(std::string(ZTR_SOURCE_DIR) + "/scripts/run");
    std::string buildLine = run.substr(run.find("/scripts/build\""));
    buildLine = buildLine.substr(0, buildLine.find('\n'));
    for (const char* target : {" ztrnews ", " ztr-feed-server ", " ztrnews-today ", " ztrnews_today "})
        EXPECT_NE(buildLine.find(target), std::string::npos) << target << " in " << buildLine;

    std::string readme = readFile(std::string(ZTR_SOURCE_DIR) + "/README.md");
    std::string runSection = readme.substr(0, readme.find("\n## Layout"));
    EXPECT_NE(runSection.find("`build/main/widget/ztrnews-today`"), std::string::npos) << runSection;
}

}  // namespace today_widget_session
}  // namespace ztr::e2e
