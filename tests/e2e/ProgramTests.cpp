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
    explicit ProgramProcess(const std::vector<std::string>& arguments) {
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
            dup2(out[1], STDERR_FILENO);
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

// Runs the built program with arguments and no input; collects standard output and error.
RunResult runProgram(const std::vector<std::string>& arguments) {
    ProgramProcess program(arguments);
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

// A copy of the app bundle whose local environment is the server.
void copyBundleFor(const ztr::test::LoopbackServer& server, const ztr::test::TempDir& into) {
    std::filesystem::copy(sourceBundle(), into.path(), std::filesystem::copy_options::recursive);
    std::string settings = into.file("Settings.plist");
    std::string text = replaceAll(readFile(settings), "127.0.0.1:8765", "127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(platform::files::writeAtomically(settings, text));
}

}  // namespace

TEST(ProgramTest, AScriptedSessionDrivesTheScreensAndEndsCleanly) {
    ztr::test::TempDir home;
    std::string bundle = sourceBundle();
    auto run = runProgram({"--bundle", bundle, "--home", home.path(), "--script",
                           std::string(ZTR_SOURCE_DIR) + "/tests/e2e/scripts/settings_session.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::string screens = replaceAll(replaceAll(run.output, home.path(), "HOME"), bundle, "BUNDLE");
    std::string golden = std::string(ZTR_TEST_FIXTURES_DIR) + "/e2e/settings_session.txt";
    if (std::getenv("ZTR_UPDATE_GOLDEN")) {
        std::ofstream(golden) << screens;
    }
    EXPECT_EQ(screens, readFile(golden));
    // The switch the session turned on is stored in the app's preferences.
    auto preferences = platform::files::read(home.path() + "/Library/Preferences/com.ztrnews.app.plist");
    ASSERT_TRUE(preferences);
    EXPECT_NE(preferences->find("Ad Debug Configuration"), std::string::npos);
}

TEST(ProgramTest, CommandLineErrorsAndHelp) {
    auto help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: ztrnews"), std::string::npos);
    EXPECT_NE(help.output.find("tap N"), std::string::npos);
    EXPECT_EQ(occurrences(help.output, "Commands"), 1u) << help.output;

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--idiom", "watch"}, {"--bogus"}, {"--script"}, {"--script", "/nonexistent/script.txt"}}) {
        auto run = runProgram(bad);
        EXPECT_EQ(run.status, 2) << bad[0] << "\n" << run.output;
    }
}

// The verbose start-up asks the version feed and the "latest" door; neither
// answers, yet the reader's commands run and "quit" ends the program.
TEST(ProgramTest, CommandsRunAndQuitEndsTheProgramWhileEveryFeedHangs) {
    ztr::test::LoopbackServer server;
    server.get("/api/v1/version", ztr::test::Reply::json("{}").hold());
    server.get("/api/v1/feature/latest", ztr::test::Reply::json("{}").hold());
    ztr::test::TempDir bundle, home;
    copyBundleFor(server, bundle);

    ProgramProcess program({"--bundle", bundle.path(), "--home", home.path(), "--verbose"});
    ASSERT_TRUE(server.waitForHeld(2, 30));
    program.type("wait nan\nwait inf\nswipe up\nquit\n");
    auto run = program.finish(20);
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "Usage: wait SECONDS"), 2u) << run.output;
    EXPECT_NE(run.output.find("Usage: swipe left|right"), std::string::npos);
    EXPECT_NE(run.output.find("[1] Override Settings.plist"), std::string::npos);
    server.stop();
}

// A switch turned on in one session is on in the next one with the same home.
TEST(ProgramTest, ASettingsSwitchSurvivesARestart) {
    ztr::test::TempDir home, scripts;
    std::ofstream(scripts.file("on.txt")) << "tap 2\nquit\n";
    std::ofstream(scripts.file("look.txt")) << "quit\n";
    std::vector<std::string> common = {"--bundle", sourceBundle(), "--home", home.path(), "--script"};
    auto first = common, second = common;
    first.push_back(scripts.file("on.txt"));
    second.push_back(scripts.file("look.txt"));

    auto on = runProgram(first);
    ASSERT_EQ(on.status, 0) << on.output;
    ASSERT_NE(on.output.find("[1] Override Settings.plist\n    [2] [on]"), std::string::npos) << on.output;
    auto again = runProgram(second);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("[1] Override Settings.plist\n    [2] [on]"), std::string::npos) << again.output;
}
