#include "common/utilities/ZTRStringUtility.h"

#include <algorithm>
#include <string_view>

#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "platform/foundation/FileManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/RegularExpression.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "settings/ZTRSettings.h"

using platform::MutableAttributedString;
using platform::Value;

namespace {

constexpr std::string_view kShowTitles[] = {
    "ZTR NIGHT DESK", "ZTR SUN ROW", "DOSSARY FILES", "QUORREL REPORT", "QUORREL REPORT OVERTIME",
    "VERANDAH HOUR", "CAPITOL TABLE",
};

std::string stringTextOf(const Value& value) {
    if (value.isString()) return std::string(value.stringView());
    return value.isNone() || value.isNull() ? std::string() : value.description();
}

// The key as it enters the pattern: quoted, because it comes from feed text,
// with every "/" written "\/".
std::string imageKey(const std::string& imageUrlString) {
    if (imageUrlString.empty()) return {};
    std::string quoted = platform::RegularExpression::escapedPattern(platform::files::lastPathComponent(imageUrlString));
    std::string key;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) {
            key += quoted.substr(i, 2);
            ++i;
        } else if (quoted[i] == '/') {
            key += "\\/";
        } else {
            key += quoted[i];
        }
    }
    return key;
}

void appendIcon(MutableAttributedString& text, const char* imageName, const char* word) {
    auto attachment = std::make_shared<platform::TextAttachment>();
    attachment->image = platform::UIImage::imageNamed(imageName);
    platform::Dictionary attachmentAttributes;
    attachmentAttributes.set(platform::NSAttachmentAttributeName, Value(attachment));
    text.appendAttributedString(platform::AttributedString(platform::kAttachmentCharacter, attachmentAttributes));
    platform::Dictionary wordAttributes;
    wordAttributes.set(platform::NSFontAttributeName, Value(platform::Font::fontWithName("HelveticaNeue", 12)));
    text.appendAttributedString(platform::AttributedString(word, wordAttributes));
}

}  // namespace

bool ZTRStringUtility::isZTRShowTopic(const std::string& text) {
    return std::find(std::begin(kShowTitles), std::end(kShowTitles), text) != std::end(kShowTitles);
}

std::string ZTRStringUtility::permalinkFromSlug(const std::string& slug, const Value& contentType) {
    std::string host = ZTRSettings::shared()->host();
    std::string type = stringTextOf(contentType);
    if (type.empty()) return host + slug;
    return host + type + "/" + slug;
}

std::optional<std::string> ZTRStringUtility::htmlStringFromHtmlString(const std::string& html,
                                                                      const std::string& imageUrlString) {
    if (html.empty()) return std::nullopt;
    std::string pattern = "<img[^>]*" + imageKey(imageUrlString) + "[^>]*>";
    auto expression =
        platform::RegularExpression::regularExpressionWithPattern(pattern, platform::NSRegularExpressionCaseInsensitive);
    if (!expression) return html;
    return expression->stringByReplacingFirstMatchInString(html, "");
}

std::shared_ptr<MutableAttributedString> ZTRStringUtility::subTitleAttrStringFromContent(const Value& item) {
    Value zone = item["datePublished"].isDictionary() ? item["datePublished"]["timezone"] : Value();
    if (zone.isNone() || zone.isNull()) zone = item["timezone"];
    std::string time = ZTRDateUtility::timestampForDate(item["publishedDate"], zone, false).value_or("");
    std::string text = time + ZTRFontUtility::kSeparator + stringTextOf(item["topic"]) + ZTRFontUtility::kSeparator;

    platform::Dictionary attributes;
    attributes.set(platform::NSFontAttributeName, Value(platform::Font::fontWithName("HelveticaNeue", 13)));
    auto result = MutableAttributedString::make(text, std::move(attributes));
    result->addAttribute(platform::NSForegroundColorAttributeName, Value(ZTRFontUtility::redColor()),
                         {0, std::min<std::size_t>(8, result->length())});

    Value type = item["typeName"];
    if (type == Value("content_video")) appendIcon(*result, "door-video-24x24-", " VIDEO");
    else if (type == Value("content_gallery")) appendIcon(*result, "door-gallery-24x24-", " PHOTOS");
    return result;
}
