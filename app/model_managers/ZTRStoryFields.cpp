#include "model_managers/ZTRStoryFields.h"

#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRHTMLUtility.h"
#include "model_managers/ZTRModelManager.h"
#include "platform/foundation/Format.h"
#include "platform/text/UTF16.h"
#include "settings/ZTRSettings.h"

using platform::Value;

std::optional<std::string> ZTRStoryFields::publishedDate(const Value& story, bool longFormat) {
    Value published = ZTRModelManager::feedValue(story, "datePublished");
    return ZTRDateUtility::timestampForDate(ZTRModelManager::feedValue(published, "date"),
                                            ZTRModelManager::feedValue(published, "timezone"), longFormat);
}

std::string ZTRStoryFields::articleBodyHTML(const std::string& body, const Value& copyright, const Value& typeName) {
    std::string html = platform::format("%@<div class=\"copyright\">%@</div>", body, text(copyright));
    return ZTRHTMLUtility::HTMLFromDataString(html, text(typeName));
}

Value ZTRStoryFields::subTitleArray(const Value& publishedDate, const Value& author, const Value& source) {
    return Value::array({Value(text(publishedDate)), Value(platform::utf16::uppercase(text(author))),
                         Value(platform::utf16::uppercase(text(source)))});
}

long long ZTRStoryFields::clampedItemCount(const Value& collection) {
    // integerValue raises on a kind that has none, which the article guard catches.
    long long count = ZTRModelManager::feedValue(collection, "itemTotalCount").integerValue();
    if (count < 1) count = 1;
    if (count > 999) count = 999;
    return count;
}

std::shared_ptr<platform::MutableAttributedString> ZTRStoryFields::countLine(long long count) {
    auto line = ZTRFontUtility::textFont("Georgia-Italic", 16, Value(platform::format("+%ld ", count)))->mutableCopy();
    line->appendAttributedString(*ZTRFontUtility::textFont("HelveticaNeue-Light", 13, Value("more")));
    return line;
}

Value ZTRStoryFields::permalinkOrDefault(const Value& permalink) {
    if (!permalink.isNone() && !permalink.isNull()) return permalink;
    return Value(ZTRSettings::shared()->linkByType(ZTRLink::defaultShare));
}

std::string ZTRStoryFields::text(const Value& value) {
    if (value.isString()) return std::string(value.stringView());
    if (value.isNumber()) return value.stringValue();
    return {};
}
