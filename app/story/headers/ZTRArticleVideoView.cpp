/*
 * Adds a play button to the shared header and passes its taps to a weakly held delegate. The base
 * views are created first and the button last, so it lies over both picture and title. From then
 * on the base class drives it: the constraint pass collects the button's four constraints, and the
 * layout pass hands over its frame.
 */
#include "story/headers/ZTRArticleVideoView.h"

#include "platform/foundation/Format.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

std::shared_ptr<ZTRArticleVideoView> ZTRArticleVideoView::make(platform::CGRect frame) {
    auto view = std::make_shared<ZTRArticleVideoView>(Token{}, frame);
    view->setUpHeader("[video]");
    auto button = std::make_shared<ZTRButton>(platform::CGRectZero);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    bool pad = isPad();
    auto artwork = platform::UIImage::imageNamed(pad ? kPadPlayImage : kPhonePlayImage);
    button->setImage(artwork);
    if (pad) {
        platform::Dictionary attributes;
        attributes.set(platform::NSFontAttributeName,
                       platform::Value(platform::Font::fontWithName("Georgia-Italic", 24)));
        button->setAttributedTitle(platform::AttributedString::make("   Play Video", attributes));
        button->setTitleColor(platform::UIColor::whiteColor());
    } else if (!artwork) {
        // Without the artwork a reader of the text screen still sees what the button does.
        button->setTitle("Play Video");
    }
    button->setBackgroundColor(platform::UIColor::clearColor());
    // The button belongs to the view and keeps this handler, so a strong capture of either one
    // would form a cycle and neither would be freed.
    std::weak_ptr<ZTRArticleVideoView> weak = view;
    std::weak_ptr<ZTRButton> weakButton = button;
    button->addTarget(
        [weak, weakButton](platform::UIControl&) {
            auto self = weak.lock();
            if (self) self->videoPressed(weakButton.lock());
        },
        platform::UIControlEventTouchUpInside, "videoPressed:");
    view->addSubview(button);
    view->playButton_ = std::move(button);
    return view;
}

void ZTRArticleVideoView::videoPressed(const std::shared_ptr<ZTRButton>& button) {
    if (auto delegate = delegate_.lock()) delegate->didPressVideoPlay(button);
}

void ZTRArticleVideoView::invalidateConstraints() {
    // The removal reads the stored set, so it has to come before the clear; otherwise the old
    // constraints would stay on the view beside the new ones.
    removeConstraints(headerConstraints());
    mutableHeaderConstraints().clear();
    // The base updateConstraints builds only while this is false; left true, the cleared set would
    // stay empty.
    built_ = false;
    setNeedsUpdateConstraints();
}

std::vector<platform::NSLayoutConstraintPtr> ZTRArticleVideoView::extraConstraints() {
    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    using platform::NSLayoutRelation;
    using A = NSLayoutAttribute;
    bool pad = isPad();
    auto self = shared<platform::UIView>();
    // Passing nullptr with NotAnAttribute makes the constant the size itself, as the width and
    // height pins below do.
    auto pin = [&](A attribute, const std::shared_ptr<platform::UIView>& to, A toAttribute, double constant) {
        return NSLayoutConstraint::constraintWithItem(playButton_, attribute, NSLayoutRelation::Equal, to, toAttribute,
                                                      1, constant);
    };
    if (pad) {
        return {pin(A::CenterX, self, A::CenterX, ZTRArticleHeaderLayout::kPadPlayButtonOffsetX),
                pin(A::CenterY, imageView(), A::CenterY, ZTRArticleHeaderLayout::kPadPlayButtonOffsetY),
                pin(A::Width, nullptr, A::NotAnAttribute, ZTRArticleHeaderLayout::kPadPlayButtonWidth),
                pin(A::Height, nullptr, A::NotAnAttribute, ZTRArticleHeaderLayout::kPadPlayButtonHeight)};
    }
    // On phones the button's centre sits on the picture's bottom edge, so half of it covers the
    // picture and half hangs below.
    return {pin(A::CenterX, self, A::CenterX, 0), pin(A::CenterY, imageView(), A::Bottom, 0),
            pin(A::Width, nullptr, A::NotAnAttribute, ZTRArticleHeaderLayout::kPhonePlayButtonSide),
            pin(A::Height, nullptr, A::NotAnAttribute, ZTRArticleHeaderLayout::kPhonePlayButtonSide)};
}

void ZTRArticleVideoView::placeExtras(const ZTRArticleHeaderLayout::Frames& frames) {
    playButton_->setFrame(frames.playButton);
}
