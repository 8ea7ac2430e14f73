#include "platform/ui/WebContent.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/TextMetrics.h"

namespace platform {
namespace {

const char* const kWebContentSkipped[] = {"script", "style",  "base",   "title", "noscript", "template",
                                          "iframe", "object", "embed",  "svg",   "math",     "select",
                                          "textarea", "meta", "link",   "button", "img",     "video", "audio"};
const char* const kWebContentBlocks[] = {"p",      "div",    "h1",      "h2",      "h3",     "h4",   "h5",
                                         "h6",     "li",     "ul",      "ol",      "blockquote", "pre", "article",
                                         "section", "header", "footer", "table",   "tr",     "dl",   "dt",
                                         "dd",     "figure", "figcaption", "address", "hr",  "nav",  "aside",
                                         "main",   "center", "body"};

template <std::size_t N>
bool webContentAmong(const std::string& tag, const char* const (&list)[N]) {
    for (const char* item : list)
        if (tag == item) return true;
    return false;
}

std::string webContentAttribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// The style attribute without blanks, lower-cased ("display:none;height:364").
std::string compactStyle(xmlNode* node) {
    std::string out;
    for (char c : strings::asciiLowercase(webContentAttribute(node, "style")))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// The height an element's style gives it ("height: 364" or "height:364px"), if any.
std::optional<double> styleHeight(const std::string& style) {
    std::size_t at = 0;
    while ((at = style.find("height:", at)) != std::string::npos) {
        bool property = at == 0 || style[at - 1] == ';';  // not line-height or max-height
        at += 7;
        if (!property) continue;
        char* end = nullptr;
        double value = std::strtod(style.c_str() + at, &end);
        if (end != style.c_str() + at && std::isfinite(value) && value >= 0) return value;
    }
    return std::nullopt;
}

bool hasText(xmlNode* node) {
    for (xmlNode* n = node->children; n; n = n->next) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content &&
            !strings::trim(reinterpret_cast<const char*>(n->content)).empty())
            return true;
        if (n->type == XML_ELEMENT_NODE && hasText(n)) return true;
    }
    return false;
}

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

struct ReadPage {
    std::vector<WebTextBlock> blocks;
    std::string title;
    double spacerHeight = 0;
};

// Reads the page once, in document order. Work is linear in the document;
// nesting is followed only so deep, as a page cannot show more.
class WebContentReader {
public:
    explicit WebContentReader(std::optional<URL> base) : base_(std::move(base)) {}

    ReadPage read(std::string_view html) {
        static std::once_flag once;
        std::call_once(once, [] { xmlInitParser(); });
        if (html.empty() || html.size() > static_cast<std::size_t>(INT_MAX)) return {};
        std::unique_ptr<xmlDoc, DocumentFree> doc(
            htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                           HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
        if (!doc) return {};
        for (xmlNode* n = xmlDocGetRootElement(doc.get()); n; n = n->next) visit(n, 0);
        closeBlock();
        return std::move(page_);
    }

private:
    static constexpr int kMaxDepth = 256;

    void visit(xmlNode* node, int depth) {
        if (depth > kMaxDepth) return;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) text(reinterpret_cast<const char*>(node->content));
            return;
        }
        if (node->type != XML_ELEMENT_NODE) return;
        std::string tag = strings::asciiLowercase(reinterpret_cast<const char*>(node->name));
        if (tag == "title" && page_.title.empty()) {
            xmlChar* content = xmlNodeGetContent(node);
            if (content) {
                page_.title = collapse(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
            return;
        }
        if (webContentAmong(tag, kWebContentSkipped)) return;
        std::string style = compactStyle(node);
        if (style.find("display:none") != std::string::npos) return;
        bool block = webContentAmong(tag, kWebContentBlocks);
        if (block) {
            closeBlock();
            if (auto height = styleHeight(style); height && !hasText(node)) page_.spacerHeight += *height;
        }
        if (tag == "br") {
            if (current_) current_->runs.push_back({"\n", {}});
            pendingSpace_ = false;
            return;
        }
        std::string previousLink = link_;
        if (tag == "a") {
            std::string href = webContentAttribute(node, "href");
            if (!href.empty()) link_ = resolve(href);
        }
        if (tag[0] == 'h' && tag.size() == 2 && tag[1] >= '1' && tag[1] <= '6') kind_ = WebTextBlock::Kind::Heading;
        if (tag == "li") kind_ = WebTextBlock::Kind::ListItem;
        for (xmlNode* child = node->children; child; child = child->next) visit(child, depth + 1);
        link_ = previousLink;
        if (block) closeBlock();
        if (tag == "td" || tag == "th") pendingSpace_ = true;  // cells of a row read as words apart
    }

    void text(const char* content) {
        for (const char* p = content; *p; ++p) {
            char c = *p;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                pendingSpace_ = true;
                continue;
            }
            WebTextBlock& block = open();
            bool lineStart = block.runs.empty() || block.runs.back().text == "\n";
            if (block.runs.empty() || block.runs.back().link != link_ || block.runs.back().text == "\n") {
                // A link does not take the space before it.
                if (pendingSpace_ && !lineStart) block.runs.back().text += ' ';
                block.runs.push_back({{}, link_});
            } else if (pendingSpace_ && !lineStart) {
                block.runs.back().text += ' ';
            }
            pendingSpace_ = false;
            block.runs.back().text += c;
        }
    }

    WebTextBlock& open() {
        if (!current_) {
            current_ = WebTextBlock{};
            current_->kind = kind_;
        }
        return *current_;
    }

    void closeBlock() {
        if (current_) {
            while (!current_->runs.empty() && current_->runs.back().text == "\n") current_->runs.pop_back();
            if (!current_->runs.empty()) page_.blocks.push_back(std::move(*current_));
        }
        current_.reset();
        kind_ = WebTextBlock::Kind::Paragraph;
        pendingSpace_ = false;
    }

    std::string resolve(const std::string& href) const {
        std::string trimmed = strings::trim(href);
        if (auto absolute = URL::parse(trimmed); absolute && !absolute->scheme().empty()) return absolute->absoluteString();
        if (base_)
            if (auto resolved = URL::parse(trimmed, *base_)) return resolved->absoluteString();
        return trimmed;
    }

    static std::string collapse(const std::string& s) {
        std::string out;
        bool space = false;
        for (char c : s) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                space = !out.empty();
                continue;
            }
            if (space) out += ' ';
            space = false;
            out += c;
        }
        return out;
    }

    std::optional<URL> base_;
    ReadPage page_;
    std::optional<WebTextBlock> current_;
    WebTextBlock::Kind kind_ = WebTextBlock::Kind::Paragraph;
    std::string link_;
    bool pendingSpace_ = false;
};

ReadPage readPage(const WebContent& content) {
    std::optional<URL> base;
    for (const std::string* candidate : {&content.url, &content.baseURL}) {
        if (base || candidate->empty()) continue;
        if (auto parsed = URL::parse(*candidate); parsed && !parsed->host().empty()) base = parsed;
    }
    return WebContentReader(std::move(base)).read(content.html);
}

}  // namespace

std::string WebContent::plainText() const { return html.empty() ? std::string() : HTMLImporter::plainTextFromHTML(html); }

std::vector<WebTextBlock> WebContent::readableBlocks() const { return readPage(*this).blocks; }

std::vector<std::pair<std::string, std::string>> WebContent::links() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& block : readableBlocks())
        for (const auto& run : block.runs)
            if (!run.link.empty()) out.emplace_back(strings::trim(run.text), run.link);
    return out;
}

std::string WebContent::title() const { return readPage(*this).title; }

double WebContent::estimatedHeight(double width) const {
    if (html.empty()) return 0;
    ReadPage page = readPage(*this);
    std::string text = plainText();
    double textHeight = 0;
    if (!text.empty()) {
        auto font = Font::fontWithName("Georgia", 17);
        textHeight = std::ceil(TextMetrics::shared()->layout(text, *font, width > 0 ? width : 320).size.height);
    }
    return textHeight + page.spacerHeight;
}

bool WebContent::reportsHeightOnLoad() const {
    return html.find("\"ready://\"") != std::string::npos && html.find("document.body.offsetHeight") != std::string::npos;
}

}  // namespace platform
