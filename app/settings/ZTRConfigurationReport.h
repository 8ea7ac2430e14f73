#pragma once

#include <functional>

// What `ztrnews --verbose` shows at start-up: the configuration resolved from
// the bundle's settings file, the version check's outcome against the
// configured host and the rows of the "latest" door. The network reports
// start a request and log its outcome when it comes; nothing waits for it.
class ZTRConfigurationReport {
public:
    // Called on the main queue once the outcome is logged: true when the feed answered usably.
    using Done = std::function<void(bool answered)>;

    // Logs the scheme, the three hosts, every service base URL, the ticker
    // address, every link and the user's request parameters.
    static void logConfiguration();
    // Starts the version check; logs whether an update is required, or that
    // the check failed and why.
    static void startVersionCheck(Done done = {});
    // Loads the "latest" door through the iPhone feature manager and logs one
    // line per row: its type, slug and plain title (or why no list came).
    static void startLatestDoor(Done done = {});

    // The same, waiting on the main run loop for the outcome (at most
    // `realSeconds`); false when none came in time or the feed failed. For tools and tests.
    static bool logVersionCheck(double realSeconds);
    static bool logLatestDoor(double realSeconds);
};
