#include "trackers/ZTRTrackingUtility.h"

#include "platform/foundation/Format.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

namespace {

std::shared_ptr<platform::InstallAttributionTracker> trackingUtilityAttributionTracker() {
    auto application = platform::UIApplication::sharedApplication();
    auto holder = std::dynamic_pointer_cast<ZTRKochavaTrackerHolder>(application->delegate());
    return holder ? holder->kochavaTracker() : nullptr;
}

bool trackingUtilityHasText(const Value& value) {
    const std::string* text = value.asString();
    return text && !text->empty();
}

}  // namespace

void ZTRTrackingUtility::kochavaTrackingEvent(const std::string& name) { kochavaTrackingEvent(name, Value()); }

void ZTRTrackingUtility::kochavaTrackingEvent(const std::string& name, const Value& value) {
    if (auto tracker = trackingUtilityAttributionTracker()) tracker->trackEvent(name, value);
}

Value ZTRTrackingUtility::getKochavaAttribution() {
    auto tracker = trackingUtilityAttributionTracker();
    if (!tracker) return {};
    Value data = tracker->attributionData();
    if (!data.isDictionary() || data.count() == 0) return {};
    Value flag = data["attribution"];
    if (flag.isNone() || flag == Value("true")) return data;
    return {};
}

Value ZTRTrackingUtility::ZTRComScoreMetaDataWith(const Value& settings, const Value& contentId) {
    Value labels = Value::dictionary();
    if (!settings.isDictionary()) return labels;
    for (int i = 1; i <= 9; ++i) {
        std::string key = "c" + std::to_string(i);
        Value setting = settings[key];
        const std::string* entry = setting.asString();
        if (!entry) continue;
        // "c2=123": the part after the key's own "=", up to any further "=".
        auto first = entry->find('=');
        if (first == std::string::npos) continue;
        auto second = entry->find('=', first + 1);
        labels.set(key, entry->substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                 : second - first - 1));
    }
    labels.set("host", settings["host"]);
    if (!contentId.isNone()) labels.set("ns_st_ci", contentId);
    labels.set("ns_st_pu", kPublisherLabel);
    labels.set("ns_st_ge", "News");
    for (const char* key : {"ns_st_ti", "ns_st_ia", "ns_st_ce", "ns_st_ddt", "ns_st_tdt"}) labels.set(key, "*null");
    if (!contentId.isNone()) labels.set("ns_st_st", contentId == Value("601") ? "ZTRN" : "ZTRNews");
    return labels;
}

void ZTRTrackingUtility::updateMetaData(const Value& labels, const Value& title, long long lengthMs) {
    if (!labels.isDictionary()) return;
    labels.set("ns_st_cl", Value(lengthMs < 0 ? 0LL : lengthMs));
    if (trackingUtilityHasText(title)) labels.set("ns_st_pr", title);
    labels.set("ns_st_ge", "News");
}

void ZTRTrackingUtility::updateAdMetaData(const Value& labels, const Value& title, long long lengthMs) {
    updateMetaData(labels, title, lengthMs);
    if (labels.isDictionary()) labels.set("ns_st_ge", "*null");
}

Value ZTRTrackingUtility::ZTRHBVideoContextData(const std::shared_ptr<platform::UIViewController>& screen) {
    return ZTRHBVideoContextData(dynamic_cast<const ZTRVODPlayerTrackingSource*>(screen.get()));
}

Value ZTRTrackingUtility::ZTRHBVideoContextData(const ZTRVODPlayerTrackingSource* screen) {
    Value context = Value::dictionary();
    if (!screen) {
        context.set("screenName", "/ztrn");
        context.set("siteSection", "ztr news digital channel");
        context.set("siteHier", "ztr news digital channel");
        context.set("pageType", "live_streaming_player");
        context.set("siteType", "native app");
        context.set("sitePrimaryRsid", kReportSuite);
        return context;
    }
    auto orEmpty = [](const Value& value) { return value.isNone() ? Value("") : value; };
    Value slug = screen->slug();
    if (!slug.isNone()) context.set("screenName", platform::format("/%@", slug));
    context.set("siteSection", orEmpty(screen->topic()));
    Value hier = screen->topicSlug();
    context.set("siteHier", orEmpty(hier.isNone() ? screen->topic() : hier));
    context.set("pageType", screen->doorType());
    context.set("siteType", "native app");
    context.set("sitePrimaryRsid", kReportSuite);
    if (screen->isShowAsset()) {
        context.set("siteSection", orEmpty(screen->topicSlug()));
        context.set("siteHier", screen->topicPathSlug().isNone() ? Value("") : orEmpty(screen->topicSlug()));
        context.set("pageType", "shows");
    }
    return context;
}
