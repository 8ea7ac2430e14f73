#pragma once
// Runs the built program in a child process against the bundled feed server,
// and compares what a script printed with golden files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::e2e {

struct RunResult {
    int status = -1;
    std::string output;
    // The program was still running when the guard ran out and was killed.
    bool timedOut = false;
    // What the terminal showed on standard error, when a session kept it apart.
    std::string log;
};

// The built program running with its standard input on a pipe and its
// standard output and error on another.
class ProgramProcess {
public:
    // Standard error goes to `errorFile` when one is given, else with the output.
    // `programPath` is relative to the build tree (the app by default).
    explicit ProgramProcess(const std::vector<std::string>& arguments, const std::string& errorFile = "",
                            const std::string& programPath = "app/ztrnews") {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::string program = std::string(ZTR_BINARY_DIR) + "/" + programPath;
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
    // Reads the output until `text` shows after what the previous waits found
    // (an interactive session prints on its own); false after `guardSeconds`.
    bool waitFor(const std::string& text, double guardSeconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
        char buffer[4096];
        while (seen_.find(text, from_) == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || output_ < 0) return false;
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
        from_ = seen_.find(text, from_) + text.size();
        return true;
    }
    // What the program printed so far.
    const std::string& seen() const { return seen_; }
    // Later waits look only at what is read after this point.
    void skipSeen() { from_ = seen_.size(); }

    // Collects the output until the program ends; a program still running
    // after `guardSeconds` (real time) is killed and reported as timed out.
    RunResult finish(double guardSeconds) {
        RunResult result;
        result.output = seen_;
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
    std::string seen_;
    std::size_t from_ = 0;
};

// Far longer than any of these sessions takes; only a hang reaches it.
constexpr double kProgramGuardSeconds = 60;

// Runs the built program with arguments and no input; collects standard
// output, and standard error unless it goes to `errorFile`.
RunResult runProgram(const std::vector<std::string>& arguments, const std::string& errorFile = "");

std::string readFile(const std::string& path);

std::string replaceAll(std::string text, const std::string& from, const std::string& to);

std::size_t occurrences(const std::string& text, const std::string& part);

std::string sourceBundle();

// The bundled feed server (tools/feed-server) serving fixtures/feeds on a free port.
// The feed server on a free port, serving a copy of the sample feeds whose
// addresses (pictures, pages) name that port instead of the default one.
class FeedServerProcess {
public:
    // With `requestLog`, the server logs every request it answers into that file.
    explicit FeedServerProcess(const std::string& requestLog = "") {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::string program = std::string(ZTR_BINARY_DIR) + "/tools/feed-server/ztr-feed-server";
        std::filesystem::copy(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds", feeds_.path(),
                              std::filesystem::copy_options::recursive);
        std::string root = feeds_.path();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            int errors = requestLog.empty() ? open("/dev/null", O_WRONLY)
                                            : open(requestLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors >= 0) dup2(errors, STDERR_FILENO);
            if (requestLog.empty())
                execl(program.c_str(), program.c_str(), "--port", "0", "--root", root.c_str(), static_cast<char*>(nullptr));
            else
                execl(program.c_str(), program.c_str(), "--port", "0", "--root", root.c_str(), "--verbose",
                      static_cast<char*>(nullptr));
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
            if (!entry.is_regular_file() || (ext != ".json" && ext != ".html" && ext != ".xml" && ext != ".smil" &&
                                             ext != ".m3u8" && ext != ".ttml"))
                continue;
            std::string text = readFile(entry.path().string());
            std::string moved = replaceAll(text, "127.0.0.1:8765", "127.0.0.1:" + std::to_string(port_));
            if (moved != text) std::ofstream(entry.path()) << moved;
        }
    }

    ztr::test::TempDir feeds_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A copy of the app bundle whose local environment (settings and player
// configuration) is the port, with more replacements in its settings when a
// test wants them.
void copyBundleFor(int port, const ztr::test::TempDir& into,
                   const std::vector<std::pair<std::string, std::string>>& replacements = {});

void copyBundleFor(const ztr::test::LoopbackServer& server, const ztr::test::TempDir& into);

std::string script(const std::string& name);

// The screens a script printed, with the session's folders named as in the
// golden files; ZTR_UPDATE_GOLDEN=1 rewrites the golden file instead.
void expectGolden(const RunResult& run, const std::string& name, const std::string& home, const std::string& bundle,
                  int port = 0);

// Runs scripts/<name> against a fresh feed server, bundle copy and home, and
// compares the printed screens with the golden file of the same name.
// `arguments` go before the script's (an idiom, say).
RunResult expectGoldenSession(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& replacements = {},
                              const std::vector<std::string>& arguments = {});

// A later launch on one home, on both idioms: `earlier` runs of
// scripts/launch_earlier.txt, then scripts/<name>.txt, compared with the
// golden <name>.txt on the phone and <name>_pad.txt on the pad. Answers the
// log of each run (phone, then pad).
std::vector<std::string> expectLaterLaunchGoldens(const std::string& name, int earlier);

}  // namespace ztr::e2e
