#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Format.h"

namespace platform {

// Every line the program logs goes through one sink: standard error in the
// program, a capture in tests.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // an empty sink restores standard error
void writeLogLine(const std::string& line);

// Kit stand-ins log their recorded calls only when verbose logging is on.
void setVerboseLogging(bool on);
bool verboseLogging();

// The log a terminal program shows on standard error: all of it when
// verbose; else warnings and errors, each text once (an unwritable home
// fails every write the same way).
void installTerminalLog(bool verbose);

enum class LogLevel { Trace, Debug, Info, Warning, Error };
const char* logLevelName(LogLevel level);  // "TRACE", "DEBUG", "INFO", "WARNING", "ERROR"

// "[LEVEL]-[file:Class:selector-line]: message", file and names taken from
// the source position and the enclosing function.
void appLog(LogLevel level, std::string_view file, std::string_view prettyFunction, int line,
            const std::string& message);
// Class and selector names from a __PRETTY_FUNCTION__ text.
std::pair<std::string, std::string> classAndSelector(std::string_view prettyFunction);

// Collects log lines for the life of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace platform

// The app's log macro. Usage: ZTR_LOG(TRACE, "baseURL: %@", url);
#define ZTR_LOG(LEVEL, ...) \
    ::platform::appLog(::platform::LogLevel::ZTR_LOG_LEVEL_##LEVEL, __FILE__, __PRETTY_FUNCTION__, __LINE__, \
                       ::platform::format(__VA_ARGS__))
#define ZTR_LOG_LEVEL_TRACE Trace
#define ZTR_LOG_LEVEL_DEBUG Debug
#define ZTR_LOG_LEVEL_INFO Info
#define ZTR_LOG_LEVEL_WARNING Warning
#define ZTR_LOG_LEVEL_ERROR Error
