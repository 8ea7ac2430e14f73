#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class InstallAttributionTracker;
class UIViewController;
}  // namespace platform

// What the app delegate answers to give the attribution tracker it made at
// launch (its kochavaTracker). The tracking utility finds it through the
// application's delegate.
class ZTRKochavaTrackerHolder {
public:
    virtual ~ZTRKochavaTrackerHolder() = default;
    virtual std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const = 0;
};

// What the heartbeat video context reads of the on-demand player screen;
// that screen implements it. Texts are values: none when unset.
class ZTRVODPlayerTrackingSource {
public:
    virtual ~ZTRVODPlayerTrackingSource() = default;
    virtual platform::Value slug() const = 0;
    virtual platform::Value topic() const = 0;
    virtual platform::Value topicSlug() const = 0;
    virtual platform::Value topicPathSlug() const = 0;
    virtual platform::Value doorType() const = 0;
    virtual bool isShowAsset() const = 0;
};

// Class methods that talk to the attribution kit and shape the data of the
// audience-measurement streaming labels and the heartbeat video context.
// It keeps no state.
class ZTRTrackingUtility {
public:
    // The brand's site name, the publisher label of the streaming labels.
    static constexpr const char* kPublisherLabel = "ZTRNews";
    // The app's report suite of the marketing-analytics kit.
    static constexpr const char* kReportSuite = "ztriztrnewsapp";

    // kochavaTrackingEvent: / kochavaTrackingEvent:value: the app delegate's
    // attribution tracker records the event; nothing without a tracker.
    static void kochavaTrackingEvent(const std::string& name);
    static void kochavaTrackingEvent(const std::string& name, const platform::Value& value);
    // The attribution result, when it is not empty and its "attribution"
    // entry is missing or "true"; otherwise none.
    static platform::Value getKochavaAttribution();

    // ZTRComScoreMetaDataWith:for: the streaming labels for the player
    // configuration's "ComScoreTracking" settings and a content id (none:
    // not given). None or non-dictionary settings give an empty dictionary.
    static platform::Value ZTRComScoreMetaDataWith(const platform::Value& settings, const platform::Value& contentId);
    // updateMetaData:withTitle:andLength: sets "ns_st_cl" (0 for a negative
    // length), "ns_st_pr" (a non-empty title only) and "ns_st_ge" "News".
    // Does nothing unless the labels are a dictionary.
    static void updateMetaData(const platform::Value& labels, const platform::Value& title, long long lengthMs);
    // updateAdMetaData:withTitle:andLength: the same, then "ns_st_ge" "*null".
    static void updateAdMetaData(const platform::Value& labels, const platform::Value& title, long long lengthMs);

    // ZTRHBVideoContextData: the heartbeat video context of a player screen:
    // from the on-demand screen's fields, or the live channel's for any other.
    static platform::Value ZTRHBVideoContextData(const std::shared_ptr<platform::UIViewController>& screen);
    // The same for a screen given by its on-demand fields (nullptr: the live channel).
    static platform::Value ZTRHBVideoContextData(const ZTRVODPlayerTrackingSource* onDemandScreen);
};
