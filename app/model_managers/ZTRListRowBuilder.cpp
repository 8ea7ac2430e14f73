#include "model_managers/ZTRListRowBuilder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/utilities/ZTRFontUtility.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::Value;

namespace {

// The text of a dek without markup, whitespace collapsed as the HTML import
// collapses it (runs become one blank, none at either end); nothing when the
// text needs the import: markup or entities, bytes the HTML parser rewrites
// (carriage returns, other control characters) or text that is not UTF-8.
std::optional<std::string> listRowPlainDekText(const std::string& html) {
    // Markup is the common answer and the cheaper look.
    for (char c : html)
        if (c == '<' || c == '&') return std::nullopt;
    if (!platform::strings::isValidUTF8(html)) return std::nullopt;
    std::string out;
    out.reserve(html.size());
    bool pendingBlank = false;
    for (char c : html) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '<' || c == '&' || byte == 0x7F) return std::nullopt;
        if (c == ' ' || c == '\t' || c == '\n') {
            pendingBlank = true;
            continue;
        }
        if (byte < 0x20) return std::nullopt;
        if (pendingBlank && !out.empty()) out += ' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

// The dek of a plain text as the import makes it: the text in the implied
// paragraph (so ended by a line break) in the body style's Georgia 17 in
// black, then the dek's paragraph style over the whole text.
std::shared_ptr<platform::MutableAttributedString> listRowPlainDek(const std::string& text) {
    if (text.empty()) return platform::MutableAttributedString::make();
    auto paragraph = std::make_shared<platform::ParagraphStyle>();
    paragraph->lineHeightMultiple = 1.1;
    paragraph->lineBreakMode = platform::NSLineBreakMode::ByWordWrapping;
    paragraph->paragraphSpacing = 17;
    platform::Dictionary attributes;
    attributes.set(platform::NSFontAttributeName, Value(platform::Font::fontWithName("Georgia", 17)));
    attributes.set(platform::NSForegroundColorAttributeName, Value(platform::UIColor::blackColor()));
    attributes.set(platform::NSParagraphStyleAttributeName, Value(paragraph));
    return platform::MutableAttributedString::make(text + "\n", std::move(attributes));
}

// The word after a row's icon, made once per thread: rows only ever show a
// couple of them, and appending copies the text and attributes anyway.
const platform::AttributedString& listRowIconWord(const char* word) {
    thread_local std::vector<std::pair<std::string, platform::AttributedString>> words;
    for (const auto& [text, styled] : words)
        if (text == word) return styled;
    words.emplace_back(word, *ZTRFontUtility::textFont("HelveticaNeue", 12, Value(word)));
    return words.back().second;
}

// The font of a row's title, remembered per thread: a list styles every
// row's title in the same one or two fonts.
std::shared_ptr<platform::Font> listRowFont(const char* name, double size) {
    struct Known {
        std::string name;
        double size;
        std::shared_ptr<platform::Font> font;
    };
    thread_local std::vector<Known> known;
    for (const Known& k : known)
        if (k.size == size && k.name == name) return k.font;
    auto font = platform::Font::fontWithName(name, size);
    // Bounded: a row builder uses a handful.
    if (known.size() >= 16) known.clear();
    known.push_back({name, size, font});
    return font;
}

}  // namespace

bool ZTRListRowBuilder::isEmpty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
        case Value::Kind::Null: return true;
        case Value::Kind::String: return value.stringView().empty();
        case Value::Kind::Data: return value.dataBytes().empty();
        case Value::Kind::Array:
        case Value::Kind::Dictionary: return value.count() == 0;
        default: return false;
    }
}

Value ZTRListRowBuilder::valueOrEmptyText(const Value& value) { return isEmpty(value) ? Value("") : value; }

const Value& ZTRListRowBuilder::requireText(const Value& value) {
    if (value.isNone() || value.isString()) return value;
    throw platform::Exception::invalidArgument("-[" + value.className() + " length]: unrecognized selector");
}

Value ZTRListRowBuilder::requireDictionary(const Value& value) {
    if (value.isNone() || value.isDictionary()) return value;
    throw platform::Exception::invalidArgument("-[" + value.className() + " objectForKey:]: unrecognized selector");
}

Value ZTRListRowBuilder::lenientPath(const Value& root, std::initializer_list<std::string_view> keys) {
    Value current = root;
    for (std::string_view key : keys) {
        if (!current.isDictionary()) return {};
        current = current.dictRef().get(key);
    }
    return current;
}

Value ZTRListRowBuilder::itemsOf(const Value& list, bool strict) {
    if (list.isArray()) return list;
    if (list.isNone() || !strict) return Value::array();
    throw platform::Exception::invalidArgument("-[" + list.className() + " countByEnumeratingWithState:]: unrecognized selector");
}

Value ZTRListRowBuilder::styled(const char* fontName, double size, const Value& text) {
    // A container may still change: its text is taken now.
    if (text.isArray() || text.isDictionary()) return Value(ZTRFontUtility::textFont(fontName, size, text));
    // Styled when first read, as rows' titles are shown a screen at a time.
    return Value(platform::AttributedString::deferred(styledMaker(fontName, size, text)));
}

ZTRListRowBuilder::StyledMaker ZTRListRowBuilder::styledMaker(const char* fontName, double size, const Value& text) {
    return {listRowFont(fontName, size), text};
}

std::shared_ptr<platform::AttributedString> ZTRListRowBuilder::StyledMaker::operator()() const {
    return std::shared_ptr<platform::AttributedString>(ZTRFontUtility::textFont(font, text));
}

Value ZTRListRowBuilder::dek(const Value& html) {
    // A door makes a dek for every story and shows a few of them: each is
    // styled only when something first reads it.
    return Value(platform::MutableAttributedString::deferred(dekMaker(html)));
}

ZTRListRowBuilder::DekMaker ZTRListRowBuilder::dekMaker(const Value& html) { return {requireText(html)}; }

std::shared_ptr<platform::AttributedString> ZTRListRowBuilder::DekMaker::operator()() const {
    const std::string* text = html.asString();
    static const std::string kNoText;
    const std::string& source = text ? *text : kNoText;
    // Most deks are plain text: the HTML parse and walk would only give
    // back the same text in the body style.
    if (auto plain = listRowPlainDekText(source)) return listRowPlainDek(*plain);
    return ZTRFontUtility::attributedStringWithHTML(ZTRFontUtility::styledHTMLwithHTML(source));
}

ZTRListRowBuilder::MutableText ZTRListRowBuilder::colouredLine(const std::string& text, double fontSize,
                                                               std::size_t colouredLength,
                                                               const std::shared_ptr<platform::UIColor>& colour) {
    // Made mutable at once: a copy of an immutable line would convert and copy the text twice per row.
    platform::Dictionary attributes;
    if (auto font = platform::Font::fontWithName("HelveticaNeue", fontSize))
        attributes.set(platform::NSFontAttributeName, Value(font));
    auto line = platform::MutableAttributedString::make(text, std::move(attributes));
    // The formats keep every line longer than its span; the clamp only keeps
    // an unforeseen short line from raising.
    std::size_t length = std::min(colouredLength, line->length());
    if (colour && length > 0) line->addAttribute(platform::NSForegroundColorAttributeName, Value(colour), {0, length});
    return line;
}

void ZTRListRowBuilder::appendIcon(platform::MutableAttributedString& line, const char* imageName, const char* word) {
    auto attachment = std::make_shared<platform::TextAttachment>();
    attachment->image = platform::UIImage::imageNamed(imageName);
    platform::Dictionary iconAttributes;
    iconAttributes.set(platform::NSAttachmentAttributeName, Value(attachment));
    line.appendAttributedString(platform::AttributedString(platform::kAttachmentCharacter, std::move(iconAttributes)));
    line.appendAttributedString(listRowIconWord(word));
}

std::string ZTRListRowBuilder::subtitleText(const Value& first, const Value& second) {
    // "%@     %@     ", without the general formatter.
    std::string text = first.description();
    text += "     ";
    text += second.description();
    text += "     ";
    return text;
}

std::shared_ptr<platform::UIColor> ZTRListRowBuilder::accentRed() { return ZTRFontUtility::redColor(); }

std::shared_ptr<platform::UIColor> ZTRListRowBuilder::systemRed() { return platform::UIColor::redColor(); }
