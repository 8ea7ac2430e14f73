#pragma once

#include <memory>

#include "common/components/ZTRButton.h"
#include "story/headers/ZTRArticleHeaderView.h"

class ZTRArticleVideoView;

// What a story screen hears from its video header.
class ZTRArticleVideoViewDelegate {
public:
    virtual ~ZTRArticleVideoViewDelegate() = default;
    // didPressVideoPlay: with the play button (it carries the video's fields).
    virtual void didPressVideoPlay(const std::shared_ptr<ZTRButton>& button) = 0;
};

// The video header of a story: a 16:9 still, the title block and a play
// button on top that tells the delegate.
class ZTRArticleVideoView : public ZTRArticleHeaderView {
public:
    static constexpr const char* kPhonePlayImage = "play-video-65x65-";
    static constexpr const char* kPadPlayImage = "embed-video-90x90-";

    // initWithFrame:
    static std::shared_ptr<ZTRArticleVideoView> make(platform::CGRect frame = platform::CGRectZero);

    const std::shared_ptr<ZTRButton>& playButton() const { return playButton_; }
    std::shared_ptr<ZTRArticleVideoViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZTRArticleVideoViewDelegate>& delegate) { delegate_ = delegate; }

    // The play button's touch-up-inside action.
    void videoPressed(const std::shared_ptr<ZTRButton>& button);
    // Removes the set from the view, forgets it and asks for a constraint update.
    void invalidateConstraints();

    std::string className() const override { return "ZTRArticleVideoView"; }

protected:
    std::vector<platform::NSLayoutConstraintPtr> extraConstraints() override;
    void placeExtras(const ZTRArticleHeaderLayout::Frames& frames) override;

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRArticleVideoView(Token, platform::CGRect frame)
        : ZTRArticleHeaderView(frame, ZTRArticleHeaderLayout::Kind::Video) {}

private:
    std::shared_ptr<ZTRButton> playButton_;
    std::weak_ptr<ZTRArticleVideoViewDelegate> delegate_;
};
