#pragma once

// What `ztrnews --verbose` shows before the shell exists: the configuration
// resolved from the bundle's settings file, and the version check's outcome
// against the configured host.
class ZTRConfigurationReport {
public:
    // Logs the scheme, the three hosts, every service base URL, the ticker
    // address, every link and the user's request parameters.
    static void logConfiguration();
    // Runs the version check, waits on the main run loop for its answer (at
    // most `realSeconds`) and logs it. False when no answer came in time.
    static bool logVersionCheck(double realSeconds);
    // Loads the "latest" door through the iPhone feature manager, waits on the
    // main run loop for the block (at most `realSeconds`) and logs one line
    // per row: its type, slug and plain title. False when no list came.
    static bool logLatestDoor(double realSeconds);
};
