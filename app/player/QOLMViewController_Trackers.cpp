/*
 * Gives the base controller's tracking hooks bodies with no effect: both factories return null
 * pointers, and the heartbeat calls drop their arguments.
 */
#include "player/QOLMViewController.h"

// Interim: the framework's trackers are not in this build yet.
std::shared_ptr<QOLMDWTracker> QOLMViewController::makeDWTracker(const std::optional<std::string>&,
                                                                 const std::string&,
                                                                 const std::optional<std::string>&,
                                                                 const std::string&, const std::string&,
                                                                 const std::string&) {
    // The result is an empty pointer, so a caller has to test it before use.
    return nullptr;
}

std::shared_ptr<QOLMHeartbeatAnalyticsProvider> QOLMViewController::makeHeartbeatProvider(
    const std::optional<std::string>&, const std::optional<std::string>&) {
    return nullptr;
}

void QOLMViewController::heartbeatVideoMetadata(const platform::Value&) {}
void QOLMViewController::heartbeatClearState(bool) {}
// VODPlayerViewController::playlistDone calls this at the end of playback; no state changes.
void QOLMViewController::heartbeatMarkComplete() {}
void QOLMViewController::heartbeatMarkUnload() {}
