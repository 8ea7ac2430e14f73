#include "platform/ui/WebContent.h"

#include <cmath>

#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextMetrics.h"

namespace platform {

std::string WebContent::plainText() const { return html.empty() ? std::string() : HTMLImporter::plainTextFromHTML(html); }

std::vector<std::pair<std::string, std::string>> WebContent::links() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (html.empty()) return out;
    auto text = HTMLImporter::attributedStringFromHTML(html);
    if (!text || text->length() == 0) return out;
    text->enumerateAttribute(NSLinkAttributeName, Range{0, text->length()}, [&](const Value& v, Range r, bool&) {
        if (v.isNone()) return;
        std::string address = v.isURL() ? v.url().absoluteString() : v.stringValue();
        out.emplace_back(text->attributedSubstringFromRange(r)->string(), address);
    });
    return out;
}

double WebContent::estimatedHeight(double width) const {
    std::string text = plainText();
    if (text.empty()) return 0;
    auto font = Font::fontWithName("Georgia", 17);
    return std::ceil(TextMetrics::shared()->layout(text, *font, width > 0 ? width : 320).size.height);
}

bool WebContent::reportsHeightOnLoad() const {
    return html.find("\"ready://\"") != std::string::npos && html.find("document.body.offsetHeight") != std::string::npos;
}

}  // namespace platform
