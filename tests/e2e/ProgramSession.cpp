/*
 * Plays scripted sessions of the program and holds the printed screens against golden files. A
 * session starts a feed server, writes its port into a copy of the bundle, runs the program with a
 * fixed clock, and replaces the folders and port of that run with fixed words before comparing.
 * One entry point covers a single launch on a fresh home; the other repeats launches on one home,
 * so what the earlier ones stored is there for the last.
 */
#include "tests/e2e/ProgramSession.h"

#include <regex>
#include <sstream>

#include "platform/foundation/FileManager.h"

namespace ztr::e2e {

RunResult runProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
    ProgramProcess program(arguments, errorFile);
    // With its input closed at once, a program that reads it meets the end of file instead of
    // waiting until the guard kills it.
    program.closeInput();
    return program.finish(kProgramGuardSeconds);
}

// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// mismatch against nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again: "a" to "aa" turns "aba" into "aabaa". `from` must not be empty, as an empty string is
// found everywhere and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Counts matches that do not overlap: "aa" occurs once in "aaa" and twice in "aaaa". `part` must
// not be empty, or the search would never move on.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string sourceBundle() { return std::string(ZTR_SOURCE_DIR) + "/app/resources"; }

void copyBundleFor(int port, const ztr::test::TempDir& into,
                   const std::vector<std::pair<std::string, std::string>>& replacements) {
    std::filesystem::copy(sourceBundle(), into.path(), std::filesystem::copy_options::recursive);
    std::string host = "127.0.0.1:" + std::to_string(port);
    std::string settings = into.file("Settings.plist");
    std::string text = replaceAll(readFile(settings), "127.0.0.1:8765", host);
    // Applied in order, each to the result of the one before, and after the port: a `from` that
    // names the server must use the real port, not 8765.
    for (const auto& [from, to] : replacements) text = replaceAll(text, from, to);
    ASSERT_TRUE(platform::files::writeAtomically(settings, text));
    // The player's own configuration names the feed server too (its beacons' collector).
    std::string player = into.file("QOLM_conf.plist");
    ASSERT_TRUE(platform::files::writeAtomically(player, replaceAll(readFile(player), "127.0.0.1:8765", host)));
}

void copyBundleFor(const ztr::test::LoopbackServer& server, const ztr::test::TempDir& into) {
    copyBundleFor(server.port(), into);
}

std::string script(const std::string& name) { return std::string(ZTR_SOURCE_DIR) + "/tests/e2e/scripts/" + name; }

void expectGolden(const RunResult& run, const std::string& name, const std::string& home, const std::string& bundle,
                  int port) {
    std::string screens = replaceAll(replaceAll(run.output, home, "HOME"), bundle, "BUNDLE");
    // Port 0, the default, means the run had no server whose address needs replacing.
    if (port > 0) screens = replaceAll(screens, "127.0.0.1:" + std::to_string(port), "127.0.0.1:PORT");
    std::string golden = std::string(ZTR_TEST_FIXTURES_DIR) + "/e2e/" + name;
    // Any value of the variable counts, even an empty one. The stream closes at the end of this
    // statement, so the comparison below reads the new file.
    if (std::getenv("ZTR_UPDATE_GOLDEN")) std::ofstream(golden) << screens;
    // Sessions that play on the program's real clock print a slider a player
    // tick a few milliseconds late may have moved: they compare to a tenth.
    static const std::regex kSliderHundredths(R"(\[slider ([0-9]+\.[0-9])[0-9]\])");
    // Cuts the second decimal without rounding, on both sides: 0.52 and 0.57 both compare as 0.5.
    auto tenths = [](const std::string& text) { return std::regex_replace(text, kSliderHundredths, "[slider $1]"); };
    EXPECT_EQ(tenths(screens), tenths(readFile(golden)));
}

RunResult expectGoldenSession(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& replacements,
                              const std::vector<std::string>& arguments)  {
    // The server must be up before the bundle is copied, because its port goes into the settings.
    // The checks here are EXPECT ones, since a fatal assertion cannot be used in a function that
    // returns a value.
    FeedServerProcess feeds;
    EXPECT_GT(feeds.port(), 0);
    ztr::test::TempDir home, bundle, logs;
    copyBundleFor(feeds.port(), bundle, replacements);
    // The evening the sample feeds were written, so their stories read as of that day.
    std::vector<std::string> all = {"--bundle", bundle.path(), "--home", home.path(), "--clock", "2026-12-16T23:00:00Z"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--script");
    all.push_back(script(name));
    // Standard error goes to its own file so that log lines do not mix with the compared screens.
    auto run = runProgram(all, logs.file("stderr.txt"));
    run.log = readFile(logs.file("stderr.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    expectGolden(run, name, home.path(), bundle.path(), feeds.port());
    return run;
}

std::vector<std::string> expectLaterLaunchGoldens(const std::string& name, int earlier) {
    std::vector<std::string> logs;
    // Each idiom gets its own server, bundle and home, so the pad does not count the phone's
    // launches.
    for (std::string idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        FeedServerProcess feeds;
        EXPECT_GT(feeds.port(), 0);
        ztr::test::TempDir home, bundle, errors;
        copyBundleFor(feeds.port(), bundle);
        // The list ends with the script option, so each run only has to append its script's path.
        std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(),
                                              "--clock", "2026-12-16T23:00:00Z", "--idiom", idiom, "--script"};
        // With `earlier` at 2, the compared run is the third launch on this home. The earlier runs
        // are checked by exit status alone; one killed by the guard has status -1 and fails too.
        for (int launch = 0; launch < earlier; ++launch) {
            auto all = arguments;
            all.push_back(script("launch_earlier.txt"));
            auto run = runProgram(all);
            EXPECT_EQ(run.status, 0) << run.output;
        }
        arguments.push_back(script(name + ".txt"));
        auto run = runProgram(arguments, errors.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        // Both idioms play the same script but have a golden file each.
        expectGolden(run, name + (idiom == "pad" ? "_pad" : "") + ".txt", home.path(), bundle.path(), feeds.port());
        logs.push_back(readFile(errors.file("stderr.txt")));
    }
    return logs;
}

}  // namespace ztr::e2e
