#include "platform/foundation/Log.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <set>

namespace platform {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}
std::atomic<bool> gVerbose{false};

}  // namespace

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void writeLogLine(const std::string& line) {
    std::lock_guard lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::cerr << line << '\n';
    }
}

void setVerboseLogging(bool on) { gVerbose = on; }
bool verboseLogging() { return gVerbose; }

namespace {

// Whether a log line is a warning or an error (the levelled lines, the platform's warnings).
bool warnsOrFails(const std::string& line) {
    for (const char* start : {"[WARNING]", "[ERROR]", "Warning: "})
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

void installTerminalLog(bool verbose) {
    if (verbose) return;
    auto shown = std::make_shared<std::set<std::string>>();
    // The sink runs under the log's lock, so the set needs none of its own.
    setLogSink([shown](const std::string& line) {
        if (!warnsOrFails(line) || !shown->insert(line).second) return;
        std::cerr << line << '\n';
    });
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return "TRACE";
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    return "";
}

std::pair<std::string, std::string> classAndSelector(std::string_view fn) {
    // Cut the parameter list of the outermost function: the first '(' outside <>.
    int depth = 0;
    std::size_t end = fn.size();
    for (std::size_t i = 0; i < fn.size(); ++i) {
        char c = fn[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    std::string_view head = fn.substr(0, end);
    // Drop the return type and qualifiers before the name.
    depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == ' ' && depth == 0) start = i + 1;
    }
    head = head.substr(start);
    std::string_view selector = head, cls;
    auto sep = head.rfind("::");
    if (sep != std::string_view::npos) {
        selector = head.substr(sep + 2);
        std::string_view scope = head.substr(0, sep);
        auto prev = scope.rfind("::");
        cls = prev == std::string_view::npos ? scope : scope.substr(prev + 2);
    }
    return {std::string(cls), std::string(selector)};
}

void appLog(LogLevel level, std::string_view file, std::string_view prettyFunction, int line,
            const std::string& message) {
    auto slash = file.rfind('/');
    std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
    auto [cls, selector] = classAndSelector(prettyFunction);
    writeLogLine(std::string("[") + logLevelName(level) + "]-[" + std::string(base) + ":" + cls + ":" + selector +
                 "-" + std::to_string(line) + "]: " + message);
}

LogCapture::LogCapture() {
    setLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { setLogSink({}); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
