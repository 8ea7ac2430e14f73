#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class ZTRConditionalPromo;
namespace platform {
class Font;
}

// The view of a feed's conditional promo: its label, then its headline,
// with the promo's picture beside them. The outlets are weak (the view's
// subviews hold them); the fonts are applied on every layout pass, so they
// win over anything set before.
class ZTRConditionalPromoView : public platform::UIView {
public:
    static constexpr double kFontSize = 23;
    static constexpr const char* kLabelFont = "AvenirNextCondensed-DemiBold";
    static constexpr const char* kHeadlineFont = "AvenirNextCondensed-Regular";
    // Room the picture takes on the right.
    static constexpr double kImageWidth = 90;

    // The view as its storyboard lays it out: label and headline on the
    // left, the picture on the right.
    static std::shared_ptr<ZTRConditionalPromoView> make(platform::CGRect frame = platform::CGRectZero);

    std::shared_ptr<platform::UILabel> promoLabel() const { return promoLabel_.lock(); }
    std::shared_ptr<platform::UILabel> promoHealine() const { return promoHealine_.lock(); }
    std::shared_ptr<platform::UIImageView> promoImage() const { return promoImage_.lock(); }

    // What the iPhone door shows: no label, the short headline upper-cased,
    // the picture; the cell's content view takes the promo's colour at alpha 0.95.
    void showOnPhone(const ZTRConditionalPromo& promo, platform::UIView* contentView);
    // What the iPad door shows: "LABEL: ", the long headline with each word
    // capitalised, the picture; the content view takes the promo's colour.
    void showOnPad(const ZTRConditionalPromo& promo, platform::UIView* contentView);

    void layoutSubviews() override;

    std::string className() const override { return "ZTRConditionalPromoView"; }

    // capitalizedString: each blank-separated word with its first letter
    // upper-cased and the rest lower-cased.
    static std::string capitalizedWords(const std::string& text);
    // A font by name at a size; where the font table lacks the face, the
    // system font at that size, so the size still holds.
    static std::shared_ptr<platform::Font> fontNamed(const char* name, double size);

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRConditionalPromoView(Token, platform::CGRect frame) : platform::UIView(frame) {}

private:
    std::weak_ptr<platform::UILabel> promoLabel_;
    std::weak_ptr<platform::UILabel> promoHealine_;
    std::weak_ptr<platform::UIImageView> promoImage_;
};
