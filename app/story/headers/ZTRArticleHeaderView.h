#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/components/ZTRContentTitleView.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "story/headers/ZTRArticleHeaderLayout.h"

// What the photo and video headers share: a white view laid out by
// constraints with an aspect-fill picture and, over it, the title block of
// the device's size. Until its picture arrives the picture shows a text box
// ("[photo]" or "[video]") so that a reader of the text screen sees what
// stands there.
class ZTRArticleHeaderView : public platform::UIView {
public:
    const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ZTRContentTitleView>& titleView() const { return titleView_; }
    // The built constraint set (the property "constraints"); empty until built.
    const std::vector<platform::NSLayoutConstraintPtr>& headerConstraints() const { return headerConstraints_; }
    const std::shared_ptr<platform::UILabel>& boxLabel() const { return boxLabel_; }

    // The picture at an address (http and https only; anything else gives
    // no picture). `finished` runs when a started load ends.
    bool setImageURL(const std::string& url, std::function<void(bool shown)> finished = {});

    // On phones: the picture's height plus the title block's height at that
    // width (what the story screen gives the web content view). On iPad the
    // screen gives the header its height.
    double preferredHeightForWidth(double width) const;

    void updateConstraints() override;
    void layoutSubviews() override;

protected:
    ZTRArticleHeaderView(platform::CGRect frame, ZTRArticleHeaderLayout::Kind kind);
    // Adds the picture, then the title block (so the block lies over the picture).
    void setUpHeader(const std::string& boxText);
    ZTRArticleHeaderLayout::Kind kind() const { return kind_; }
    static bool isPad();
    // The play button of a video header takes part in the set and the layout.
    virtual std::vector<platform::NSLayoutConstraintPtr> extraConstraints() { return {}; }
    virtual void placeExtras(const ZTRArticleHeaderLayout::Frames&) {}
    std::vector<platform::NSLayoutConstraintPtr>& mutableHeaderConstraints() { return headerConstraints_; }
    bool built_ = false;

private:
    ZTRArticleHeaderLayout::Kind kind_;
    std::shared_ptr<platform::UIImageView> imageView_;
    std::shared_ptr<ZTRContentTitleView> titleView_;
    std::shared_ptr<platform::UILabel> boxLabel_;
    std::vector<platform::NSLayoutConstraintPtr> headerConstraints_;
};
