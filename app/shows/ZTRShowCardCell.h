#pragma once

#include <memory>
#include <string>

#include "common/components/ZTRButton.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// Shows the transcript button only for a non-empty body of the two Quorrel
// Report sections that have transcripts; its slug is the permalink's story
// segment. The two constraints say whether the bottom bar has two or three buttons.
struct ZTRShowTranscriptButton {
    static bool shows(const platform::Value& body, const platform::Value& showSlug);
    static void apply(ZTRButton& button, platform::NSLayoutConstraint& twoButtonsVisible,
                      platform::NSLayoutConstraint& threeButtonsVisible, const platform::Value& body,
                      const platform::Value& showSlug, const platform::Value& permalink);
};

// One large card of the phone show listing: picture, date, title, and a bar
// of bookmark, share and (on two sections) transcript buttons.
class ZTRShowCardCell : public platform::UITableViewCell {
public:
    static constexpr const char* kIdentifier = "ZTRShowCardCell";

    ZTRShowCardCell();
    // A card with its subviews (they need the cell owned first).
    static std::shared_ptr<ZTRShowCardCell> make();

    std::shared_ptr<platform::UIImageView> topImageView() const { return topImageView_; }
    std::shared_ptr<ZTRButton> centerButton() const { return centerButton_; }
    std::shared_ptr<ZTRButton> transcriptButton() const { return transcriptButton_; }
    std::shared_ptr<ZTRButton> bookmarkButton() const { return bookmarkButton_; }
    std::shared_ptr<ZTRButton> shareButton() const { return shareButton_; }
    std::shared_ptr<platform::UILabel> titleCard() const { return titleCard_; }
    std::shared_ptr<platform::UILabel> titleDate() const { return titleDate_; }
    std::shared_ptr<platform::NSLayoutConstraint> twoButtonsVisible() const { return twoButtonsVisible_; }
    std::shared_ptr<platform::NSLayoutConstraint> threeButtonsVisible() const { return threeButtonsVisible_; }

    void setTranscriptWithHTML(const platform::Value& html, const platform::Value& showSlug,
                               const platform::Value& permalink);

    std::string className() const override { return "ZTRShowCardCell"; }

private:
    void build();

    std::shared_ptr<platform::UIImageView> topImageView_;
    std::shared_ptr<ZTRButton> centerButton_;
    std::shared_ptr<ZTRButton> transcriptButton_;
    std::shared_ptr<ZTRButton> bookmarkButton_;
    std::shared_ptr<ZTRButton> shareButton_;
    std::shared_ptr<platform::UILabel> titleCard_;
    std::shared_ptr<platform::UILabel> titleDate_;
    std::shared_ptr<platform::NSLayoutConstraint> twoButtonsVisible_;
    std::shared_ptr<platform::NSLayoutConstraint> threeButtonsVisible_;
};
