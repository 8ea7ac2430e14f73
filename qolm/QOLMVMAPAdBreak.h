#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// One ad break of a VMAP playlist, as its parser read it. The string fields
// fed by attributes start as "" and hold no value when the document left the
// attribute out; the parser never fills `timeOffset`.
class QOLMVMAPAdBreak : public platform::Object {
public:
    QOLMVMAPAdBreak() = default;

    // `timeOffset` of vmap:AdBreak, as written.
    const std::optional<std::string>& timeOffsetStr() const { return timeOffsetStr_; }
    void setTimeOffsetStr(std::optional<std::string> v) { timeOffsetStr_ = std::move(v); }
    const std::optional<std::string>& breakType() const { return breakType_; }
    void setBreakType(std::optional<std::string> v) { breakType_ = std::move(v); }
    const std::optional<std::string>& breakId() const { return breakId_; }
    void setBreakId(std::optional<std::string> v) { breakId_ = std::move(v); }
    // Seconds.
    double timeOffset() const { return timeOffset_; }
    void setTimeOffset(double v) { timeOffset_ = v; }
    // `id` of vmap:AdSource.
    const std::optional<std::string>& adSourceId() const { return adSourceId_; }
    void setAdSourceId(std::optional<std::string> v) { adSourceId_ = std::move(v); }
    bool allowMultipleAds() const { return allowMultipleAds_; }
    void setAllowMultipleAds(bool v) { allowMultipleAds_ = v; }
    bool followRedirects() const { return followRedirects_; }
    void setFollowRedirects(bool v) { followRedirects_ = v; }
    // Text of vmap:AdTagURI: the VAST document of the break.
    const std::optional<std::string>& adTagURIString() const { return adTagURIString_; }
    void setAdTagURIString(std::optional<std::string> v) { adTagURIString_ = std::move(v); }
    // Text collected inside vmap:VASTAdData (what follows its last inner element start).
    const std::optional<std::string>& vastAdDataString() const { return vastAdDataString_; }
    void setVastAdDataString(std::optional<std::string> v) { vastAdDataString_ = std::move(v); }

    std::string className() const override { return "QOLMVMAPAdBreak"; }
    std::string description() const override;

private:
    std::optional<std::string> timeOffsetStr_ = std::string();
    std::optional<std::string> breakType_ = std::string();
    std::optional<std::string> breakId_ = std::string();
    double timeOffset_ = 0;
    std::optional<std::string> adSourceId_ = std::string();
    bool allowMultipleAds_ = false;
    bool followRedirects_ = false;
    std::optional<std::string> adTagURIString_;
    std::optional<std::string> vastAdDataString_;
};

using QOLMVMAPAdBreakPtr = std::shared_ptr<QOLMVMAPAdBreak>;
