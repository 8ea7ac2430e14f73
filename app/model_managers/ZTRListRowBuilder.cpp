#include "model_managers/ZTRListRowBuilder.h"

#include <algorithm>

#include "common/utilities/ZTRFontUtility.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::Value;

bool ZTRListRowBuilder::isEmpty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
        case Value::Kind::Null: return true;
        case Value::Kind::String: return value.asString()->empty();
        case Value::Kind::Data: return value.dataBytes().empty();
        case Value::Kind::Array:
        case Value::Kind::Dictionary: return value.count() == 0;
        default: return false;
    }
}

Value ZTRListRowBuilder::valueOrEmptyText(const Value& value) { return isEmpty(value) ? Value("") : value; }

Value ZTRListRowBuilder::requireText(const Value& value) {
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
    return Value(ZTRFontUtility::textFont(fontName, size, text));
}

Value ZTRListRowBuilder::dek(const Value& html) {
    Value checked = requireText(html);
    const std::string* text = checked.asString();
    auto imported = ZTRFontUtility::attributedStringWithHTML(ZTRFontUtility::styledHTMLwithHTML(text ? *text : ""));
    return imported ? Value(imported) : Value();
}

ZTRListRowBuilder::MutableText ZTRListRowBuilder::colouredLine(const std::string& text, double fontSize,
                                                               std::size_t colouredLength,
                                                               const std::shared_ptr<platform::UIColor>& colour) {
    auto line = ZTRFontUtility::textFont("HelveticaNeue", fontSize, Value(text))->mutableCopy();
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
    line.appendAttributedString(*ZTRFontUtility::textFont("HelveticaNeue", 12, Value(word)));
}

std::string ZTRListRowBuilder::subtitleText(const Value& first, const Value& second) {
    return platform::format("%@     %@     ", first, second);
}

std::shared_ptr<platform::UIColor> ZTRListRowBuilder::accentRed() { return ZTRFontUtility::redColor(); }

std::shared_ptr<platform::UIColor> ZTRListRowBuilder::systemRed() { return platform::UIColor::redColor(); }
