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
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;
    // The program was still running when the guard ran out and was killed.
    bool timedOut = false;
};

// The built program running with its standard input on a pipe and its
// standard output and error on another.
class ProgramProcess {
public:
    // Standard error goes to `errorFile` when one is given, else with the output.
    explicit ProgramProcess(const std::vector<std::string>& arguments, const std::string& errorFile = "") {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::string program = std::string(ZTR_BINARY_DIR) + "/app/ztrnews";
        std::vector<char*> argv;
        argv.push_back(program.data());
        std::vector<std::string> args = arguments;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            if (errorFile.empty()) {
                dup2(out[1], STDERR_FILENO);
            } else {
                int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (err >= 0) dup2(err, STDERR_FILENO);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~ProgramProcess() {
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    void type(const std::string& text) {
        ASSERT_GE(input_, 0);
        EXPECT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // Collects the output until the program ends; a program still running
    // after `guardSeconds` (real time) is killed and reported as timed out.
    RunResult finish(double guardSeconds) {
        RunResult result;
        if (pid_ <= 0) return result;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
        char buffer[4096];
        while (true) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                result.timedOut = true;
                kill(pid_, SIGKILL);
                break;
            }
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) break;
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool reaped_ = false;
};

// Far longer than any of these sessions takes; only a hang reaches it.
constexpr double kProgramGuardSeconds = 60;

// Runs the built program with arguments and no input; collects standard
// output, and standard error unless it goes to `errorFile`.
RunResult runProgram(const std::vector<std::string>& arguments, const std::string& errorFile = "") {
    ProgramProcess program(arguments, errorFile);
    program.closeInput();
    return program.finish(kProgramGuardSeconds);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string sourceBundle() { return std::string(ZTR_SOURCE_DIR) + "/app/resources"; }

// The bundled feed server (tools/feed-server) serving fixtures/feeds on a free port.
// The feed server on a free port, serving a copy of the sample feeds whose
// addresses (pictures, pages) name that port instead of the default one.
class FeedServerProcess {
public:
    FeedServerProcess() {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::string program = std::string(ZTR_BINARY_DIR) + "/tools/feed-server/ztr-feed-server";
        std::filesystem::copy(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds", feeds_.path(),
                              std::filesystem::copy_options::recursive);
        std::string root = feeds_.path();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), "--port", "0", "--root", root.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // One line once it listens: "feed server listening on http://127.0.0.1:PORT".
        std::string line;
        char c;
        pollfd ready{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&ready, 1, 30000) > 0 && read(out[0], &c, 1) == 1) line += c;
        close(out[0]);
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
        // The server reads its files on every request, so they can follow the port now.
        if (port_ > 0) renameDefaultPort();
    }
    ~FeedServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    FeedServerProcess(const FeedServerProcess&) = delete;
    FeedServerProcess& operator=(const FeedServerProcess&) = delete;
    int port() const { return port_; }

private:
    void renameDefaultPort() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(feeds_.path())) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".json" && ext != ".html")) continue;
            std::string text = readFile(entry.path().string());
            std::string moved = replaceAll(text, "127.0.0.1:8765", "127.0.0.1:" + std::to_string(port_));
            if (moved != text) std::ofstream(entry.path()) << moved;
        }
    }

    ztr::test::TempDir feeds_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A copy of the app bundle whose local environment is the port, with more
// replacements in its settings when a test wants them.
void copyBundleFor(int port, const ztr::test::TempDir& into,
                   const std::vector<std::pair<std::string, std::string>>& replacements = {}) {
    std::filesystem::copy(sourceBundle(), into.path(), std::filesystem::copy_options::recursive);
    std::string settings = into.file("Settings.plist");
    std::string text = replaceAll(readFile(settings), "127.0.0.1:8765", "127.0.0.1:" + std::to_string(port));
    for (const auto& [from, to] : replacements) text = replaceAll(text, from, to);
    ASSERT_TRUE(platform::files::writeAtomically(settings, text));
}

void copyBundleFor(const ztr::test::LoopbackServer& server, const ztr::test::TempDir& into) {
    copyBundleFor(server.port(), into);
}

std::string script(const std::string& name) { return std::string(ZTR_SOURCE_DIR) + "/tests/e2e/scripts/" + name; }

// The screens a script printed, with the session's folders named as in the
// golden files; ZTR_UPDATE_GOLDEN=1 rewrites the golden file instead.
void expectGolden(const RunResult& run, const std::string& name, const std::string& home, const std::string& bundle,
                  int port = 0) {
    std::string screens = replaceAll(replaceAll(run.output, home, "HOME"), bundle, "BUNDLE");
    if (port > 0) screens = replaceAll(screens, "127.0.0.1:" + std::to_string(port), "127.0.0.1:PORT");
    std::string golden = std::string(ZTR_TEST_FIXTURES_DIR) + "/e2e/" + name;
    if (std::getenv("ZTR_UPDATE_GOLDEN")) std::ofstream(golden) << screens;
    EXPECT_EQ(screens, readFile(golden));
}

}  // namespace

// Cold start against the feed server: the launch screen, its hand-over to the
// reveal container with the start page, the rear menu's three menus, the side
// menu's Tallybook section, the settings, and a link of the app's scheme.
// Runs scripts/<name> against a fresh feed server, bundle copy and home, and
// compares the printed screens with the golden file of the same name.
RunResult expectGoldenSession(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& replacements = {}) {
    FeedServerProcess feeds;
    EXPECT_GT(feeds.port(), 0);
    ztr::test::TempDir home, bundle, logs;
    copyBundleFor(feeds.port(), bundle, replacements);
    // The evening the sample feeds were written, so their stories read as of that day.
    auto run = runProgram({"--bundle", bundle.path(), "--home", home.path(), "--clock", "2026-12-16T23:00:00Z",
                           "--script", script(name)},
                          logs.file("stderr.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    expectGolden(run, name, home.path(), bundle.path(), feeds.port());
    return run;
}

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
    // The launch screen, empty while its sponsor is unknown.
    std::string frame(80, '=');
    EXPECT_NE(run.output.find(frame + "\n" + frame + "\n"), std::string::npos) << run.output;
    server.stop();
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
    std::ofstream(scripts.file("off.txt")) << "wait 2\ntap 2\ntap 1\ntap 17\ntap 5\nquit\n";
    std::ofstream(scripts.file("look.txt")) << "wait 3\ntap 1\nwait 6\ntap 1\ntap 17\nquit\n";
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
