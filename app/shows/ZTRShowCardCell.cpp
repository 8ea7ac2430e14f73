/*
 * Builds the phone show card in code and decides whether its transcript button appears. Positions
 * follow from the screen width, with the picture on top and the texts and button bar placed below
 * its bottom edge. Two competing constraints on the bookmark button's leading edge stand for the
 * bar with and without the transcript button. The rule that picks between them sits in static
 * functions that take the button and constraints as arguments, so it does not depend on this cell
 * class.
 */
#include "shows/ZTRShowCardCell.h"

#include "platform/ui/UIScreen.h"
#include "shows/ZTRShowScreens.h"

using platform::CGRectMake;
using platform::Value;

// The slug must match exactly, trailing slash included: "quorrel-report/main" without it gives
// false. A slug that is not a string gives a null pointer and also false.
bool ZTRShowTranscriptButton::shows(const Value& body, const Value& showSlug) {
    const std::string* slug = showSlug.asString();
    return !ZTRShowScreens::isEmpty(body) && slug &&
           (*slug == "quorrel-report/recent/" || *slug == "quorrel-report/main/");
}

void ZTRShowTranscriptButton::apply(ZTRButton& button, platform::NSLayoutConstraint& twoButtonsVisible,
                                    platform::NSLayoutConstraint& threeButtonsVisible, const Value& body,
                                    const Value& showSlug, const Value& permalink) {
    // One flag drives the button and both constraints, so exactly one constraint is left active
    // and the bar always agrees with the button.
    bool visible = shows(body, showSlug);
    button.setHidden(!visible);
    threeButtonsVisible.setActive(visible);
    twoButtonsVisible.setActive(!visible);
    // A hidden button keeps whatever slug it had, since nothing below runs for it.
    if (!visible) return;
    if (const std::string* link = permalink.asString())
        if (auto component = ZTRShowScreens::lastPathComponent(*link)) button.setSlug(*component);
}

ZTRShowCardCell::ZTRShowCardCell() : platform::UITableViewCell(platform::UITableViewCellStyle::Default, kIdentifier) {}

// Use this instead of the constructor alone: before build runs, the button and constraint pointers
// are null, and setTranscriptWithHTML dereferences them.
std::shared_ptr<ZTRShowCardCell> ZTRShowCardCell::make() {
    auto cell = std::make_shared<ZTRShowCardCell>();
    cell->build();
    return cell;
}

void ZTRShowCardCell::build() {
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    // The picture is 4:3. On a 320 wide screen it is 240 high, which puts the date at y 250, the
    // title at 275 and the button bar at 380.
    double picture = width * 0.75;
    auto content = contentView();
    topImageView_ = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, width, picture));
    content->addSubview(topImageView_);
    centerButton_ = std::make_shared<ZTRButton>(CGRectMake(width / 2 - 32, picture / 2 - 32, 65, 65));
    content->addSubview(centerButton_);
    titleDate_ = std::make_shared<platform::UILabel>(CGRectMake(15, picture + 10, width - 30, 20));
    content->addSubview(titleDate_);
    titleCard_ = std::make_shared<platform::UILabel>(CGRectMake(15, picture + 35, 270, 100));
    content->addSubview(titleCard_);
    transcriptButton_ = std::make_shared<ZTRButton>(CGRectMake(15, picture + 140, 100, 30));
    transcriptButton_->setTitle("TRANSCRIPT", platform::UIControlStateNormal);
    content->addSubview(transcriptButton_);
    bookmarkButton_ = std::make_shared<ZTRButton>(CGRectMake(width - 90, picture + 140, 30, 30));
    content->addSubview(bookmarkButton_);
    shareButton_ = std::make_shared<ZTRButton>(CGRectMake(width - 50, picture + 140, 30, 30));
    content->addSubview(shareButton_);
    // Without a transcript button the bookmark button starts 15 from the content's left edge.
    twoButtonsVisible_ = platform::NSLayoutConstraint::constraintWithItem(
        bookmarkButton_, platform::NSLayoutAttribute::Leading, platform::NSLayoutRelation::Equal, content,
        platform::NSLayoutAttribute::Leading, 1, 15);
    twoButtonsVisible_->setIdentifier("twoButtonsVisible");
    // With a transcript button the bookmark button starts 15 after its right edge: 15 + 100 + 15 =
    // 130 for the frames above.
    threeButtonsVisible_ = platform::NSLayoutConstraint::constraintWithItem(
        bookmarkButton_, platform::NSLayoutAttribute::Leading, platform::NSLayoutRelation::Equal, transcriptButton_,
        platform::NSLayoutAttribute::Trailing, 1, 15);
    threeButtonsVisible_->setIdentifier("threeButtonsVisible");
    // Both constraints fix the same edge to different places, so this one is switched off before
    // they are added and a new card starts in the two-button state.
    threeButtonsVisible_->setActive(false);
    content->addConstraint(twoButtonsVisible_);
    content->addConstraint(threeButtonsVisible_);
}

void ZTRShowCardCell::setTranscriptWithHTML(const Value& html, const Value& showSlug, const Value& permalink) {
    ZTRShowTranscriptButton::apply(*transcriptButton_, *twoButtonsVisible_, *threeButtonsVisible_, html, showSlug,
                                   permalink);
}
