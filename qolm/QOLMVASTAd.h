#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMVASTCreative.h"
#include "platform/foundation/Object.h"

// One Ad of a VAST document: an inline ad with its creatives, or a wrapper
// that names the next document of the chain in `adTagURIString`. Its error,
// impression and click-tracking lists hold only its own elements' texts.
class QOLMVASTAd : public platform::Object {
public:
    QOLMVASTAd() = default;

    const std::string& id() const { return id_; }
    void setId(std::string v) { id_ = std::move(v); }
    // Text of AdSystem, AdTitle and Description.
    const std::string& system() const { return system_; }
    void setSystem(std::string v) { system_ = std::move(v); }
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    const std::string& desc() const { return desc_; }
    void setDesc(std::string v) { desc_ = std::move(v); }
    // True for a Wrapper, false for an InLine ad.
    bool wrapper() const { return wrapper_; }
    void setWrapper(bool v) { wrapper_ = v; }
    const std::vector<std::string>& txErrorURLStrings() const { return txErrorURLStrings_; }
    void setTxErrorURLStrings(std::vector<std::string> v) { txErrorURLStrings_ = std::move(v); }
    const std::vector<std::string>& txImpressionURLStrings() const { return txImpressionURLStrings_; }
    void setTxImpressionURLStrings(std::vector<std::string> v) { txImpressionURLStrings_ = std::move(v); }
    // ClickTracking texts of all its creatives.
    const std::vector<std::string>& txClickTrackingURLStrings() const { return txClickTrackingURLStrings_; }
    void setTxClickTrackingURLStrings(std::vector<std::string> v) { txClickTrackingURLStrings_ = std::move(v); }
    const std::vector<QOLMVASTCreativePtr>& creatives() const { return creatives_; }
    void setCreatives(std::vector<QOLMVASTCreativePtr> v) { creatives_ = std::move(v); }
    // Text of VASTAdTagURI.
    const std::string& adTagURIString() const { return adTagURIString_; }
    void setAdTagURIString(std::string v) { adTagURIString_ = std::move(v); }

    std::string className() const override { return "QOLMVASTAd"; }
    std::string description() const override;

private:
    std::string id_;
    std::string system_;
    std::string title_;
    std::string desc_;
    bool wrapper_ = false;
    std::vector<std::string> txErrorURLStrings_;
    std::vector<std::string> txImpressionURLStrings_;
    std::vector<std::string> txClickTrackingURLStrings_;
    std::vector<QOLMVASTCreativePtr> creatives_;
    std::string adTagURIString_;
};

using QOLMVASTAdPtr = std::shared_ptr<QOLMVASTAd>;
