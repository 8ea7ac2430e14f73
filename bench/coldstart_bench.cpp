// Cold start as a person meets it: the app's process from exec until its start
// page is drawn (the first launch's upsell declined) with the latest door
// loaded from a loopback feed server,
// against a bare process that makes the same requests with libcurl and parses
// the answers with simdjson. "ratio" is the app's time over the bare one's,
// measured pair by pair so that drift of the machine cancels out. The work is
// in child processes, so the times are wall times.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string coldstartRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void coldstartWrite(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Copies `from` to `to`, naming `port` wherever the files name the default one.
void coldstartCopyWithPort(const fs::path& from, const fs::path& to, int port) {
    fs::copy(from, to, fs::copy_options::recursive);
    const std::string defaultHost = "127.0.0.1:8765";
    const std::string host = "127.0.0.1:" + std::to_string(port);
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        if (!entry.is_regular_file()) continue;
        std::string text = coldstartRead(entry.path());
        if (text.find(defaultHost) == std::string::npos) continue;
        for (auto at = text.find(defaultHost); at != std::string::npos; at = text.find(defaultHost, at + host.size()))
            text.replace(at, defaultHost.size(), host);
        coldstartWrite(entry.path(), text);
    }
}

int coldstartFreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Starts `args` with its output going to `output`; returns the child's pid.
pid_t coldstartSpawn(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Runs `args` to its end; true when it exited with status 0. `cpuSeconds`,
// when given, receives the child's CPU time (user and system).
bool coldstartRun(const std::vector<std::string>& args, const fs::path& output, double* cpuSeconds = nullptr) {
    pid_t pid = coldstartSpawn(args, output);
    if (pid < 0) return false;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (cpuSeconds) {
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        *cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The feed server with copies of the bundle and the feeds naming its port,
// and the requests one start-up of the app makes (read from the server's log).
class ColdStartWorld {
public:
    static ColdStartWorld& shared() {
        static ColdStartWorld world;
        return world;
    }

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    std::vector<std::string> appCommand(const fs::path& home) const {
        return {ZTR_COLDSTART_APP, "--bundle", (dir_ / "bundle").string(), "--home", home.string(),
                "--script", (dir_ / "start.txt").string()};
    }
    std::vector<std::string> bareCommand() const {
        std::vector<std::string> command{ZTR_COLDSTART_BARE, baseURL_};
        command.insert(command.end(), targets_.begin(), targets_.end());
        return command;
    }
    fs::path freshHome() {
        auto home = dir_ / ("home-" + std::to_string(++homes_));
        fs::remove_all(home);
        return home;
    }
    fs::path output() const { return dir_ / "run.log"; }
    std::size_t requestCount() const { return targets_.size(); }

    ~ColdStartWorld() {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

private:
    ColdStartWorld() {
        char pattern[] = "/tmp/ztr-coldstart-XXXXXX";
        if (!::mkdtemp(pattern)) {
            error_ = "cannot make a temporary folder";
            return;
        }
        dir_ = pattern;
        int port = coldstartFreePort();
        baseURL_ = "http://127.0.0.1:" + std::to_string(port);
        fs::path source(ZTR_COLDSTART_SOURCE_DIR);
        coldstartCopyWithPort(source / "app" / "resources", dir_ / "bundle", port);
        coldstartCopyWithPort(source / "fixtures" / "feeds", dir_ / "feeds", port);
        // The start page with the latest door loaded: nothing loading any more.
        // A fresh home is a first launch, so the live channel's upsell covers
        // the page first; the script declines it ("No thanks" is its second
        // element) as a reader would.
        coldstartWrite(dir_ / "start.txt", "wait-idle\ntap 2\nwait-idle\nquit\n");
        auto serverLog = dir_ / "feed-server.log";
        server_ = coldstartSpawn({ZTR_COLDSTART_FEED_SERVER, "--port", std::to_string(port), "--root",
                                  (dir_ / "feeds").string(), "--verbose"},
                                 serverLog);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (coldstartRead(serverLog).find("listening") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                error_ = "the feed server did not start: " + coldstartRead(serverLog);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One start-up tells which requests the bare process makes.
        auto logBefore = coldstartRead(serverLog).size();
        auto firstOutput = dir_ / "first-run.log";
        if (!coldstartRun(appCommand(freshHome()), firstOutput)) {
            error_ = "the app failed: " + coldstartRead(firstOutput);
            return;
        }
        auto shown = coldstartRead(firstOutput);
        auto upsell = shown.find("[2] No thanks");
        if (upsell == std::string::npos) {
            error_ = "the app did not show its first-launch upsell: " + shown;
            return;
        }
        if (shown.find("Menu", upsell) == std::string::npos || shown.find("Still loading") != std::string::npos) {
            error_ = "the app did not reach its start page: " + shown;
            return;
        }
        std::istringstream lines(coldstartRead(serverLog).substr(logBefore));
        std::string line;
        while (std::getline(lines, line)) {
            // "feed server: GET /path?query -> 200 file"
            auto get = line.find("GET ");
            auto arrow = line.find(" -> ");
            if (get == std::string::npos || arrow == std::string::npos) continue;
            targets_.push_back(line.substr(get + 4, arrow - get - 4));
        }
        if (std::none_of(targets_.begin(), targets_.end(),
                         [](const std::string& t) { return t.find("/feature/latest") != std::string::npos; })) {
            error_ = "the app did not ask for the latest door";
            return;
        }
        if (!coldstartRun(bareCommand(), output())) error_ = "the bare process failed: " + coldstartRead(output());
    }

    fs::path dir_;
    std::string baseURL_;
    pid_t server_ = -1;
    std::vector<std::string> targets_;
    int homes_ = 0;
    std::string error_;
};

double coldstartTimed(const std::vector<std::string>& command, const fs::path& output, bool& ok, double& cpu) {
    auto start = std::chrono::steady_clock::now();
    ok = coldstartRun(command, output, &cpu) && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ColdStartApp(benchmark::State& state) {
    auto& world = ColdStartWorld::shared();
    if (!world.ready()) return state.SkipWithError(world.error().c_str());
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = world.freshHome();
        state.ResumeTiming();
        ok = coldstartRun(world.appCommand(home), world.output()) && ok;
    }
    if (!ok) state.SkipWithError("a run of the app failed");
    state.counters["requests"] = static_cast<double>(world.requestCount());
}
BENCHMARK(BM_ColdStartApp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8.0);

void BM_ColdStartBare(benchmark::State& state) {
    auto& world = ColdStartWorld::shared();
    if (!world.ready()) return state.SkipWithError(world.error().c_str());
    bool ok = true;
    for (auto _ : state) ok = coldstartRun(world.bareCommand(), world.output()) && ok;
    if (!ok) state.SkipWithError("a run of the bare process failed");
    state.counters["requests"] = static_cast<double>(world.requestCount());
}
BENCHMARK(BM_ColdStartBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The app then the bare process, in turn; the iteration's time is the app's.
// "cpu_ratio" compares the processes' CPU time (what loading and initialising
// libraries costs shows there, whatever the waits on the network).
void BM_ColdStartAppOverBare(benchmark::State& state) {
    auto& world = ColdStartWorld::shared();
    if (!world.ready()) return state.SkipWithError(world.error().c_str());
    bool ok = true;
    double app = 0;
    double bare = 0;
    double appCPU = 0;
    double bareCPU = 0;
    for (auto _ : state) {
        double aCPU = 0;
        double bCPU = 0;
        double a = coldstartTimed(world.appCommand(world.freshHome()), world.output(), ok, aCPU);
        double b = coldstartTimed(world.bareCommand(), world.output(), ok, bCPU);
        app += a;
        bare += b;
        appCPU += aCPU;
        bareCPU += bCPU;
        state.SetIterationTime(a);
    }
    if (!ok) state.SkipWithError("a run failed");
    state.counters["app_ms"] = benchmark::Counter(app * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? app / bare : 0;
    state.counters["app_cpu_ms"] = benchmark::Counter(appCPU * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_cpu_ms"] = benchmark::Counter(bareCPU * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ratio"] = bareCPU > 0 ? appCPU / bareCPU : 0;
}
BENCHMARK(BM_ColdStartAppOverBare)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

}  // namespace
