#pragma once

#include <memory>
#include <string>

#include "model_managers/ZTRModelManager.h"

// The live channel's three lists ("live", "latestStream", "trendingStream")
// as segment dictionaries, through the live-stream service. The list of
// the last successful answer, of whatever kind, is kept.
class ZTRLivestreamManager : public ZTRModelManager {
public:
    static constexpr const char* kHiddenHeadline = "We'll Be Right Back";

    static std::shared_ptr<ZTRLivestreamManager> sharedManager();
    // init: the plain initialisation, then ModelName "Livestream".
    ZTRLivestreamManager();

    // Requests the kind; on success the shared manager serialises the answer
    // and the block gets its segmentList and no error; on failure, after the
    // DEBUG log "Error: %@", (none, the error). On the main queue.
    static void loadModel(const Type& kind, Block block);
    // The segment dictionaries of response.navigation.data, "comingup"
    // items dropped. A response or item of the wrong kind counts as none.
    void serializeModel(const platform::Value& response) override;
    // For "trendingStream" only: a DVRVideoModel for each raw element of
    // response.navigation.data becomes the segmentList.
    void serializeModel(const platform::Value& kind, const platform::Value& response);
    // One item's segment dictionary.
    static platform::Value segmentFromItem(const platform::Value& item);

    const platform::Value& ModelName() const { return ModelName_; }
    void setModelName(platform::Value name) { ModelName_ = std::move(name); }
    const platform::Value& livestreams() const { return livestreams_; }
    void setLivestreams(platform::Value list) { livestreams_ = std::move(list); }
    const platform::Value& segmentList() const { return segmentList_; }
    void setSegmentList(platform::Value list) { segmentList_ = std::move(list); }

    std::string className() const override { return "ZTRLivestreamManager"; }

private:
    platform::Value ModelName_;
    platform::Value livestreams_;
    platform::Value segmentList_;
};
