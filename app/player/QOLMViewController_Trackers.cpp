#include "QOLMDWTracker.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "player/QOLMViewController.h"

std::shared_ptr<QOLMDWTracker> QOLMViewController::makeDWTracker(const std::optional<std::string>& host,
                                                                 const std::string& siteid,
                                                                 const std::optional<std::string>& partner,
                                                                 const std::string& adastid,
                                                                 const std::string& medastid,
                                                                 const std::string& distntwrk) {
    auto tracker = QOLMDWTracker::initWithHostURLString(host, siteid, partner);
    if (!tracker) return nullptr;
    tracker->setAdastid(adastid);
    tracker->setMedastid(medastid);
    tracker->setDistntwrk(distntwrk);
    return tracker;
}

std::shared_ptr<QOLMHeartbeatAnalyticsProvider> QOLMViewController::makeHeartbeatProvider(
    const std::optional<std::string>& server, const std::optional<std::string>& publisher) {
    return QOLMHeartbeatAnalyticsProvider::initWithTrackingServer(server, publisher);
}

void QOLMViewController::heartbeatVideoMetadata(const platform::Value& metadata) {
    if (heartbeatAnalyticsProvider_) heartbeatAnalyticsProvider_->setVideoMetadata(metadata);
}

void QOLMViewController::heartbeatClearState(bool destroy) {
    if (!heartbeatAnalyticsProvider_) return;
    heartbeatAnalyticsProvider_->clearState();
    if (destroy) heartbeatAnalyticsProvider_->destroy();
}

void QOLMViewController::retireHeartbeat() {
    if (heartbeatAnalyticsProvider_) heartbeatAnalyticsProvider_->destroy();
}

void QOLMViewController::heartbeatMarkComplete() {
    if (heartbeatAnalyticsProvider_) heartbeatAnalyticsProvider_->markComplete();
}

void QOLMViewController::heartbeatMarkUnload() {
    if (heartbeatAnalyticsProvider_) heartbeatAnalyticsProvider_->markUnload();
}
