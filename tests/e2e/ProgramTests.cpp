#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the built program with arguments and collects standard output and error.
RunResult runProgram(const std::string& arguments) {
    std::string command = std::string(ZTR_BINARY_DIR) + "/app/ztrnews " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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

}  // namespace

TEST(ProgramTest, AScriptedSessionDrivesTheScreensAndEndsCleanly) {
    ztr::test::TempDir home;
    std::string bundle = std::string(ZTR_SOURCE_DIR) + "/app/resources";
    auto run = runProgram("--bundle " + bundle + " --home " + home.path() + " --script " + ZTR_SOURCE_DIR +
                          "/tests/e2e/scripts/settings_session.txt");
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
    auto help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: ztrnews"), std::string::npos);
    EXPECT_NE(help.output.find("tap N"), std::string::npos);

    for (const char* bad : {"--idiom watch", "--bogus", "--script", "--script /nonexistent/script.txt"}) {
        auto run = runProgram(bad);
        EXPECT_EQ(run.status, 2) << bad << "\n" << run.output;
    }
}
