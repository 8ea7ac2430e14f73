#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// One segment of the strip: thumbnail, short headline and a meta line (air
// time, trending rank, "NOW PLAYING" or "Coming Up").
class DVRCollectionViewCell : public platform::UICollectionViewCell {
public:
    // The outlets, made with the cell's content on first use (as its nib would).
    std::shared_ptr<platform::UILabel> metaLabel();
    std::shared_ptr<platform::UILabel> titleLabel();
    std::shared_ptr<platform::UIImageView> thumbImageView();
    const platform::Value& videoUrl() const { return videoUrl_; }
    void setVideoUrl(platform::Value url) { videoUrl_ = std::move(url); }

    // Every configuration sets each label, colour and flag again, and a
    // thumbnail stays until a new one loads: nothing to clear here.
    void prepareForReuse() override {}
    void setFrame(platform::CGRect frame) override;

    std::string className() const override { return "DVRCollectionViewCell"; }

private:
    void awakeFromNib();

    bool awake_ = false;
    std::weak_ptr<platform::UILabel> metaLabel_;
    std::weak_ptr<platform::UILabel> titleLabel_;
    std::weak_ptr<platform::UIImageView> thumbImageView_;
    platform::Value videoUrl_;
};
