#pragma once

#include <string>

// The framework's debug log switch. The app turns it on once at start; every
// log line of the framework depends on it.
class QOLMLogger {
public:
    static bool debugLoggingEnabled();
    static void setDebugLoggingEnabled(bool enabled);
};

// One line "QOLM - " + message when debug logging is on. The message is
// plain text: a "%" in it (a URL, say) is written as it is.
void qolmLog(const std::string& message);
