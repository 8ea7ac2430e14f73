/*
 * Builds, fills and lays out a promo made of a label, a headline and a picture. After make has
 * created the three subviews, showOnPhone or showOnPad fills them from a promo and paints the
 * surrounding content view. Layout then relies on what they left behind: a hidden or empty label
 * takes no room, and the headline moves up into its place.
 */
#include "promos/ZTRConditionalPromoView.h"

#include <algorithm>

#include "model_managers/ZTRConditionalPromo.h"
#include "platform/foundation/Format.h"
#include "platform/text/Font.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UIColor.h"

namespace {

// A value that isn't a string counts as empty text, so a promo with a missing field still
// displays.
std::string promoText(const platform::Value& value) { return value.isString() ? *value.asString() : std::string(); }

// The length in bytes of the UTF-8 character that starts at `at`.
std::size_t promoCharacterLength(const std::string& text, std::size_t at) {
    // `at` must lie inside the text. The lead byte tells the length: 0xC3, which starts "é", gives
    // 2. A stray continuation byte counts as 1, and a sequence cut off at the end is shortened to
    // the bytes left, so a loop over the text moves forward and never passes its end.
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - at);
}

}  // namespace

std::shared_ptr<platform::Font> ZTRConditionalPromoView::fontNamed(const char* name, double size) {
    // A font that can't be found by name is replaced by the system font of the same size.
    auto font = platform::Font::fontWithName(name, size);
    return font ? font : platform::Font::systemFontOfSize(size);
}

namespace {

bool promoBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::shared_ptr<ZTRConditionalPromoView> ZTRConditionalPromoView::make(platform::CGRect frame) {
    auto view = std::make_shared<ZTRConditionalPromoView>(Token{}, frame);
    auto label = std::make_shared<platform::UILabel>();
    auto headline = std::make_shared<platform::UILabel>();
    headline->setNumberOfLines(2);
    auto image = std::make_shared<platform::UIImageView>();
    image->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    view->addSubview(label);
    view->addSubview(headline);
    view->addSubview(image);
    view->promoLabel_ = label;
    view->promoHealine_ = headline;
    view->promoImage_ = image;
    return view;
}

// Capitalizes the first character of each word and lowercases the rest, so "NEW on-air show"
// becomes "New On-air Show". Words end only at a space, tab or line break, and those are copied as
// they are.
std::string ZTRConditionalPromoView::capitalizedWords(const std::string& text) {
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = promoCharacterLength(text, i);
        std::string character = text.substr(i, length);
        if (length == 1 && promoBlank(character[0])) {
            out += character;
            wordStart = true;
        } else {
            out += wordStart ? platform::utf16::uppercase(character) : platform::utf16::lowercase(character);
            wordStart = false;
        }
        i += length;
    }
    return out;
}

void ZTRConditionalPromoView::showOnPhone(const ZTRConditionalPromo& promo, platform::UIView* contentView) {
    if (auto label = promoLabel()) {
        // Cleared as well as hidden, so no text of an earlier promo stays in a view that is filled
        // again.
        label->setText("");
        label->setHidden(true);
    }
    if (auto headline = promoHealine()) headline->setText(platform::utf16::uppercase(promoText(promo.headlineShort())));
    if (auto image = promoImage()) image->setImage(promo.image());
    if (contentView) {
        contentView->setBackgroundColor(promo.backgroundColor());
        // Alpha applies to the content view with everything in it, so the headline and picture
        // turn slightly translucent too.
        contentView->setAlpha(0.95);
    }
}

void ZTRConditionalPromoView::showOnPad(const ZTRConditionalPromo& promo, platform::UIView* contentView) {
    if (auto label = promoLabel()) {
        // A label of "live" is shown as "LIVE: ", leading into the headline.
        label->setText(platform::format("%@: ", platform::utf16::uppercase(promoText(promo.label()))));
        label->setHidden(false);
    }
    if (auto headline = promoHealine()) headline->setText(capitalizedWords(promoText(promo.headlineLong())));
    if (auto image = promoImage()) image->setImage(promo.image());
    if (contentView) contentView->setBackgroundColor(promo.backgroundColor());
}

void ZTRConditionalPromoView::layoutSubviews() {
    platform::UIView::layoutSubviews();
    // A clear background lets the colour painted on the content view show through.
    setBackgroundColor(platform::UIColor::clearColor());
    auto label = promoLabel();
    auto headline = promoHealine();
    for (const auto& [item, font] : {std::pair{label, kLabelFont}, std::pair{headline, kHeadlineFont}}) {
        if (!item) continue;
        // The font has to be set before sizeThatFits measures the label further down.
        item->setFont(fontNamed(font, kFontSize));
        item->setTextColor(platform::UIColor::whiteColor());
    }
    // The label before the headline, the picture beside them.
    const double width = bounds().size.width, height = bounds().size.height;
    // The 16 is a margin of 8 on either side of the text; a view narrower than the picture and
    // margins gives a width of 0, not a negative one.
    const double textWidth = std::max(0.0, width - kImageWidth - 16);
    double y = 8;
    if (label && !label->isHidden() && !label->text().empty()) {
        double h = label->sizeThatFits({textWidth, height}).height;
        label->setFrame(platform::CGRectMake(8, y, textWidth, h));
        y += h;
    }
    // The headline gets the height left above a bottom margin of 8. In a view 60 high with a label
    // 17 high, it starts at 25 and is 27 high; without the label it starts at 8 and is 44 high.
    if (headline) headline->setFrame(platform::CGRectMake(8, y, textWidth, std::max(0.0, height - y - 8)));
    if (auto image = promoImage()) image->setFrame(platform::CGRectMake(width - kImageWidth, 0, kImageWidth, height));
}
