#include "platform/text/HTMLImporter.h"

#include "platform/foundation/StringUtils.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Small text helpers



std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == separator) {
            parts.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool isHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// ---------------------------------------------------------------------------
// Style sheets: tag, class and id selectors with descendant combinators.

struct SimpleSelector {
    std::string tag;  // empty or "*": any
    std::vector<std::string> classes;
    std::string id;
};

using HTMLDeclarations = std::vector<std::pair<std::string, std::string>>;

struct Rule {
    std::vector<SimpleSelector> parts;  // ancestors first, the element last
    int specificity = 0;
    std::size_t order = 0;
    // Shared by every selector of one block: a long selector list copies nothing.
    std::shared_ptr<const HTMLDeclarations> declarations;
};

// How far up a descendant selector looks for its ancestors. Real pages nest far
// less; the parser itself stops nesting at a few hundred levels.
constexpr std::size_t kHTMLImportMaxAncestorWalk = 64;

// Applying a declaration reads its value afresh: it costs about as much as this
// many selector comparisons.
constexpr std::size_t kHTMLImportDeclarationCost = 16;

// Counts the import's work (elements, selector comparisons, declarations) against
// a limit, so that no document costs more than a bounded amount of time.
struct HTMLWorkBudget {
    std::size_t used = 0;
    std::size_t limit = 0;
    bool spent() const { return used > limit; }
    void charge(std::size_t steps) { used += steps; }
};

struct ElementInfo {
    std::string tag;
    std::vector<std::string> classes;
    std::string id;
};

std::vector<std::pair<std::string, std::string>> parseDeclarations(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : split(text, ';')) {
        auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        std::string name = strings::asciiLowercase(strings::trim(std::string_view(item).substr(0, colon)));
        std::string value = strings::trim(std::string_view(item).substr(colon + 1));
        auto important = strings::asciiLowercase(value).find("!important");
        if (important != std::string::npos) value = strings::trim(std::string_view(value).substr(0, important));
        if (!name.empty()) out.emplace_back(name, value);
    }
    return out;
}

std::optional<SimpleSelector> parseCompound(std::string_view text) {
    SimpleSelector s;
    std::size_t i = 0;
    auto word = [&]() {
        std::size_t start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '_'))
            ++i;
        return std::string(text.substr(start, i - start));
    };
    if (i < text.size() && text[i] == '*') {
        ++i;
    } else {
        s.tag = strings::asciiLowercase(word());
    }
    while (i < text.size()) {
        char c = text[i++];
        if (c == '.') {
            std::string name = word();
            if (name.empty()) return std::nullopt;
            s.classes.push_back(name);
        } else if (c == '#') {
            s.id = word();
            if (s.id.empty()) return std::nullopt;
        } else {
            return std::nullopt;  // pseudo-classes, attributes: not supported, the rule is skipped
        }
    }
    return s;
}

void parseStyleSheet(std::string_view css, std::vector<Rule>& rules, HTMLWorkBudget& budget) {
    std::string text;
    // Comments out.
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            auto end = css.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        text += css[i];
    }
    std::size_t i = 0;
    while (i < text.size()) {
        auto open = text.find('{', i);
        if (open == std::string::npos) break;
        std::string prelude = strings::trim(std::string_view(text).substr(i, open - i));
        // The matching close brace (at-rules nest).
        int depth = 1;
        std::size_t j = open + 1;
        while (j < text.size() && depth > 0) {
            if (text[j] == '{') ++depth;
            else if (text[j] == '}') --depth;
            ++j;
        }
        std::string body = text.substr(open + 1, (j > open + 1 ? j - 1 : open + 1) - open - 1);
        i = j;
        if (prelude.empty() || prelude[0] == '@') continue;  // media queries and the like do not apply here
        auto declarations = std::make_shared<const HTMLDeclarations>(parseDeclarations(body));
        budget.charge(1 + declarations->size());
        for (const auto& selectorText : split(prelude, ',')) {
            if (budget.spent()) return;
            Rule rule;
            bool ok = true;
            std::string sel = strings::trim(selectorText);
            for (char& c : sel)
                if (c == '>' || c == '+' || c == '~') c = ' ';
            std::size_t k = 0;
            while (k < sel.size()) {
                while (k < sel.size() && sel[k] == ' ') ++k;
                std::size_t start = k;
                while (k < sel.size() && sel[k] != ' ') ++k;
                if (start == k) continue;
                auto compound = parseCompound(std::string_view(sel).substr(start, k - start));
                if (!compound) {
                    ok = false;
                    break;
                }
                rule.specificity += (compound->id.empty() ? 0 : 100) + 10 * static_cast<int>(compound->classes.size()) +
                                    ((compound->tag.empty() || compound->tag == "*") ? 0 : 1);
                rule.parts.push_back(std::move(*compound));
            }
            budget.charge(1 + rule.parts.size());
            if (!ok || rule.parts.empty()) continue;
            rule.order = rules.size();
            rule.declarations = declarations;
            rules.push_back(std::move(rule));
        }
    }
}

bool matches(const SimpleSelector& s, const ElementInfo& e, HTMLWorkBudget& budget) {
    budget.charge(1 + s.classes.size() * e.classes.size());
    if (budget.spent()) return false;
    if (!s.tag.empty() && s.tag != "*" && s.tag != e.tag) return false;
    if (!s.id.empty() && s.id != e.id) return false;
    for (const auto& c : s.classes)
        if (std::find(e.classes.begin(), e.classes.end(), c) == e.classes.end()) return false;
    return true;
}

bool matches(const Rule& rule, const std::vector<ElementInfo>& chain, HTMLWorkBudget& budget) {
    if (chain.empty() || !matches(rule.parts.back(), chain.back(), budget)) return false;
    // Ancestors in order, each found further up than the last, within the walk's reach.
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(chain.size()) - 2;
    const std::ptrdiff_t top =
        std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(chain.size()) - 1 -
                                        static_cast<std::ptrdiff_t>(kHTMLImportMaxAncestorWalk));
    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(rule.parts.size()) - 2; p >= 0; --p) {
        while (at >= top && !matches(rule.parts[static_cast<std::size_t>(p)], chain[static_cast<std::size_t>(at)], budget))
            --at;
        if (at < top) return false;
        --at;
    }
    return true;
}

// The rules filed under their last simple selector's most telling part (id, else
// a class, else the tag), so an element is only checked against rules that can
// match it.
class HTMLRuleIndex {
public:
    explicit HTMLRuleIndex(const std::vector<Rule>& rules) {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const SimpleSelector& last = rules[i].parts.back();
            if (!last.id.empty()) byId_[last.id].push_back(i);
            else if (!last.classes.empty()) byClass_[last.classes.front()].push_back(i);
            else if (!last.tag.empty() && last.tag != "*") byTag_[last.tag].push_back(i);
            else universal_.push_back(i);
        }
    }

    // Indices of the rules worth checking against `e`, in document order.
    void candidates(const ElementInfo& e, std::vector<std::size_t>& out, HTMLWorkBudget& budget) const {
        out.assign(universal_.begin(), universal_.end());
        addFrom(byTag_, e.tag, out, budget);
        if (!e.id.empty()) addFrom(byId_, e.id, out, budget);
        for (const auto& c : e.classes) addFrom(byClass_, c, out, budget);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    using Buckets = std::unordered_map<std::string, std::vector<std::size_t>>;
    static void addFrom(const Buckets& buckets, const std::string& key, std::vector<std::size_t>& out,
                        HTMLWorkBudget& budget) {
        budget.charge(1);
        auto found = buckets.find(key);
        if (found != buckets.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    }

    Buckets byId_, byClass_, byTag_;
    std::vector<std::size_t> universal_;
};

// The rules of a document's style sheets with their index, and the work their
// parse took (charged again whenever they are reused, so that a reuse counts as
// the parse did).
struct HTMLStyleSheets {
    std::vector<Rule> rules;
    HTMLRuleIndex index;
    std::size_t work = 0;
    explicit HTMLStyleSheets(std::vector<Rule> parsed, std::size_t parseWork)
        : rules(std::move(parsed)), index(rules), work(parseWork) {}
};

// ---------------------------------------------------------------------------
// Computed style

struct Style {
    std::string family = "Times New Roman";
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool pre = false;
    bool hidden = false;
    std::shared_ptr<UIColor> color = UIColor::blackColor();
    std::string link;
    NSTextAlignment alignment = NSTextAlignment::Natural;
    double lineHeight = 0;
    double lineHeightMultiple = 0;
};

std::optional<double> parseLength(const std::string& value, double parentSize) {
    std::string v = strings::asciiLowercase(strings::trim(value));
    if (v == "xx-small") return 9;
    if (v == "x-small") return 10;
    if (v == "small") return 13;
    if (v == "medium") return 16;
    if (v == "large") return 18;
    if (v == "x-large") return 24;
    if (v == "xx-large") return 32;
    if (v == "smaller") return parentSize / 1.2;
    if (v == "larger") return parentSize * 1.2;
    char* end = nullptr;
    double number = std::strtod(v.c_str(), &end);
    if (end == v.c_str()) return std::nullopt;
    std::string unit = strings::trim(end);
    if (unit.empty() || unit == "px") return number;
    if (unit == "pt") return number * 4.0 / 3.0;
    if (unit == "em" || unit == "rem") return number * parentSize;
    if (unit == "%") return number * parentSize / 100.0;
    return std::nullopt;
}

std::shared_ptr<UIColor> parseColor(const std::string& value) {
    std::string v = strings::asciiLowercase(strings::trim(value));
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return nullptr;
        long n = std::strtol(hex.c_str(), nullptr, 16);
        return UIColor::colorWithRed(((n >> 16) & 0xFF) / 255.0, ((n >> 8) & 0xFF) / 255.0, (n & 0xFF) / 255.0, 1);
    }
    if (v.rfind("rgb", 0) == 0) {
        auto open = v.find('(');
        auto close = v.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open) return nullptr;
        auto parts = split(std::string_view(v).substr(open + 1, close - open - 1), ',');
        if (parts.size() < 3) return nullptr;
        double c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < std::min<std::size_t>(parts.size(), 4); ++i) {
            std::string p = strings::trim(parts[i]);
            double n = std::strtod(p.c_str(), nullptr);
            if (i < 3) n = (!p.empty() && p.back() == '%') ? n / 100.0 : n / 255.0;
            c[i] = std::clamp(n, 0.0, 1.0);
        }
        return UIColor::colorWithRed(c[0], c[1], c[2], c[3]);
    }
    static const std::vector<std::pair<const char*, long>> named = {
        {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},  {"blue", 0x0000FF},
        {"gray", 0x808080},  {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000}, {"navy", 0x000080},
        {"purple", 0x800080}, {"teal", 0x008080},  {"olive", 0x808000},  {"yellow", 0xFFFF00}, {"orange", 0xFFA500},
        {"lime", 0x00FF00},  {"aqua", 0x00FFFF},   {"fuchsia", 0xFF00FF},
    };
    for (const auto& [name, n] : named)
        if (v == name) return UIColor::colorWithRed(((n >> 16) & 0xFF) / 255.0, ((n >> 8) & 0xFF) / 255.0, (n & 0xFF) / 255.0, 1);
    return nullptr;
}

std::string familyFrom(const std::string& value) {
    for (const auto& candidate : split(value, ',')) {
        std::string name = strings::trim(candidate);
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"')) name = name.substr(1, name.size() - 2);
        std::string l = strings::asciiLowercase(name);
        if (l == "serif") return "Times New Roman";
        if (l == "sans-serif") return "Helvetica";
        if (l == "monospace") return "Courier";
        if (Font::fontWithName(name, 12)) return name;
    }
    return {};
}

void applyDeclaration(Style& style, const std::string& name, const std::string& value, double parentSize) {
    if (name == "font-family") {
        std::string family = familyFrom(value);
        if (!family.empty()) style.family = family;
    } else if (name == "font-size") {
        if (auto size = parseLength(value, parentSize)) style.size = *size;
    } else if (name == "color") {
        if (auto color = parseColor(value)) style.color = color;
    } else if (name == "font-weight") {
        std::string v = strings::asciiLowercase(value);
        if (v == "bold" || v == "bolder") style.bold = true;
        else if (v == "normal" || v == "lighter") style.bold = false;
        else if (std::atoi(v.c_str()) >= 600) style.bold = true;
        else if (std::atoi(v.c_str()) > 0) style.bold = false;
    } else if (name == "font-style") {
        std::string v = strings::asciiLowercase(value);
        style.italic = v == "italic" || v == "oblique";
    } else if (name == "text-decoration" || name == "text-decoration-line") {
        std::string v = strings::asciiLowercase(value);
        if (v.find("underline") != std::string::npos) style.underline = true;
        else if (v == "none") style.underline = false;
    } else if (name == "text-align") {
        std::string v = strings::asciiLowercase(value);
        if (v == "center") style.alignment = NSTextAlignment::Center;
        else if (v == "right") style.alignment = NSTextAlignment::Right;
        else if (v == "justify") style.alignment = NSTextAlignment::Justified;
        else if (v == "left") style.alignment = NSTextAlignment::Left;
    } else if (name == "line-height") {
        std::string v = strings::asciiLowercase(strings::trim(value));
        char* end = nullptr;
        double number = std::strtod(v.c_str(), &end);
        if (end != v.c_str() && strings::trim(end).empty()) {
            style.lineHeightMultiple = number;
            style.lineHeight = 0;
        } else if (auto length = parseLength(v, style.size)) {
            style.lineHeight = *length;
            style.lineHeightMultiple = 0;
        }
    } else if (name == "display") {
        if (strings::asciiLowercase(value) == "none") style.hidden = true;
    } else if (name == "white-space") {
        std::string v = strings::asciiLowercase(value);
        style.pre = v == "pre" || v == "pre-wrap";
    }
}

// ---------------------------------------------------------------------------
// The walk over the document

constexpr std::string_view kSkipped[] = {"script", "style", "head", "title", "noscript", "template", "iframe", "object",
                                "embed",  "svg",   "math", "select", "textarea", "meta",     "link",   "button"};
constexpr std::string_view kBlocks[] = {"p",       "div",     "h1",     "h2",     "h3",    "h4",   "h5",         "h6",
                               "li",      "ul",      "ol",     "blockquote", "pre", "article", "section", "header",
                               "footer",  "table",   "tr",     "dl",     "dt",    "dd",   "figure",     "figcaption",
                               "address", "hr",      "nav",    "aside",  "main",  "center"};
constexpr std::string_view kParagraphs[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "ul", "ol", "pre", "figure"};

template <std::size_t N>
bool among(std::string_view tag, const std::string_view (&list)[N]) {
    for (std::string_view item : list)
        if (tag == item) return true;
    return false;
}

// A document of the simple shape most deks and captions have, read without the
// HTML parser: the tree the parser would build for it (html, body and the
// paragraphs with their inline elements; style sheets apart).
struct HTMLSimpleNode {
    std::string tag;  // empty for text
    std::string text;
    std::vector<HTMLSimpleNode> children;
};

struct HTMLSimpleDocument {
    std::vector<std::string> sheets;
    HTMLSimpleNode root;
};

std::string attribute(const HTMLSimpleNode*, const char*) { return {}; }
std::string htmlNodeTag(const HTMLSimpleNode* node) { return node->tag; }
std::string htmlNodeTag(xmlNode* node) { return strings::asciiLowercase(reinterpret_cast<const char*>(node->name)); }

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

Dictionary htmlAttributesForStyle(const Style& style) {
    Dictionary attributes;
    auto font = Font::fontWithName(style.family, style.size);
    if (!font) font = Font::fontWithName("Times New Roman", style.size);
    if (style.bold) font = font->boldVariant();
    if (style.italic) font = font->italicVariant();
    attributes.set(NSFontAttributeName, Value(font));
    attributes.set(NSForegroundColorAttributeName, Value(style.color));
    auto paragraph = std::make_shared<ParagraphStyle>();
    paragraph->alignment = style.alignment;
    if (style.lineHeight > 0) paragraph->minimumLineHeight = paragraph->maximumLineHeight = style.lineHeight;
    if (style.lineHeightMultiple > 0) paragraph->lineHeightMultiple = style.lineHeightMultiple;
    attributes.set(NSParagraphStyleAttributeName, Value(paragraph));
    if (style.underline) attributes.set(NSUnderlineStyleAttributeName, Value(NSUnderlineStyleSingle));
    if (!style.link.empty()) {
        auto url = URL::parse(style.link);
        attributes.set(NSLinkAttributeName, url ? Value(*url) : Value(style.link));
    }
    return attributes;
}

// A length read from "nan" equals itself here, so that its runs share one style.
bool htmlSameLength(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Styles that give the same attributes (what a run shows of a style).
bool htmlSameAttributes(const Style& a, const Style& b) {
    bool sameColour = a.color == b.color || (a.color && b.color && a.color->isEqual(*b.color));
    return sameColour && a.family == b.family && htmlSameLength(a.size, b.size) && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.link == b.link && a.alignment == b.alignment &&
           htmlSameLength(a.lineHeight, b.lineHeight) && htmlSameLength(a.lineHeightMultiple, b.lineHeightMultiple);
}

// Equal for styles htmlSameAttributes finds the same. Colours are equal within a
// rounding error, so their components are hashed on a coarser grid; the rare pair
// that falls either side of a cell's edge only gets two equal dictionaries.
std::size_t htmlAttributesHash(const Style& style) {
    std::size_t h = std::hash<std::string>{}(style.family);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    auto length = [](double v) { return std::isnan(v) ? std::size_t{1} : std::hash<double>{}(v); };
    mix(length(style.size));
    mix(length(style.lineHeight));
    mix(length(style.lineHeightMultiple));
    mix((style.bold ? 1u : 0u) | (style.italic ? 2u : 0u) | (style.underline ? 4u : 0u));
    mix(static_cast<std::size_t>(style.alignment));
    mix(std::hash<std::string>{}(style.link));
    if (style.color) {
        for (double c : {style.color->red(), style.color->green(), style.color->blue(), style.color->alpha()})
            mix(std::isfinite(c) ? static_cast<std::size_t>(std::llround(c * 65536.0)) : 0);
    }
    return h;
}

class Walker {
public:
    Walker(std::shared_ptr<const HTMLStyleSheets> sheets, bool plain, const Style& base, HTMLWorkBudget& budget)
        : sheets_(std::move(sheets)), rules_(sheets_->rules), index_(sheets_->index), plain_(plain), base_(base),
          budget_(budget), out_(MutableAttributedString::make()) {}

    std::shared_ptr<MutableAttributedString> run(xmlNode* root) {
        std::vector<ElementInfo> chain;
        visitChildren(root, base_, chain, /*isRoot*/ true);
        flush();
        return out_;
    }

    std::shared_ptr<MutableAttributedString> run(const HTMLSimpleNode& root) {
        std::vector<ElementInfo> chain;
        element(&root, base_, chain);
        flush();
        return out_;
    }

private:
    void visitChildren(xmlNode* node, const Style& style, std::vector<ElementInfo>& chain, bool isRoot = false) {
        for (xmlNode* child = isRoot ? node : node->children; child && !budget_.spent(); child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (child->content) text(reinterpret_cast<const char*>(child->content), style);
            } else if (child->type == XML_ELEMENT_NODE) {
                element(child, style, chain);
            }
        }
    }

    void visitChildren(const HTMLSimpleNode* node, const Style& style, std::vector<ElementInfo>& chain) {
        for (const HTMLSimpleNode& child : node->children) {
            if (budget_.spent()) break;
            if (child.tag.empty()) text(child.text.c_str(), style);
            else element(&child, style, chain);
        }
    }

    template <class Node>
    void element(Node node, const Style& parent, std::vector<ElementInfo>& chain) {
        std::string tag = htmlNodeTag(node);
        if (among(tag, kSkipped)) return;
        budget_.charge(1);
        ElementInfo info;
        info.tag = tag;
        info.id = attribute(node, "id");
        for (const auto& c : split(attribute(node, "class"), ' '))
            if (!strings::trim(c).empty()) info.classes.push_back(strings::trim(c));
        chain.push_back(std::move(info));

        Style style = parent;
        style.hidden = false;
        tagDefaults(tag, node, style, parent.size);
        std::vector<const Rule*> applicable;
        index_.candidates(chain.back(), candidates_, budget_);
        for (std::size_t i : candidates_) {
            if (budget_.spent()) break;
            if (matches(rules_[i], chain, budget_)) applicable.push_back(&rules_[i]);
        }
        if (budget_.spent()) {
            chain.pop_back();
            return;
        }
        std::stable_sort(applicable.begin(), applicable.end(), [](const Rule* a, const Rule* b) {
            return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
        });
        for (const Rule* rule : applicable) {
            for (const auto& [name, value] : *rule->declarations) {
                if (budget_.spent()) break;
                budget_.charge(kHTMLImportDeclarationCost + value.size() / 16);
                applyDeclaration(style, name, value, parent.size);
            }
        }
        for (const auto& [name, value] : parseDeclarations(attribute(node, "style"))) {
            if (budget_.spent()) break;
            budget_.charge(kHTMLImportDeclarationCost);
            applyDeclaration(style, name, value, parent.size);
        }
        if (budget_.spent()) {
            chain.pop_back();
            return;
        }

        if (!style.hidden) {
            bool block = among(tag, kBlocks);
            if (block) lineBreak(style, false);
            if (tag == "br") {
                pendingSpace_ = false;
                append("\n", style);
            } else if (tag == "img") {
                image(node, style);
            } else if (tag == "li") {
                append("\u2022 ", style);
                visitChildren(node, style, chain);
            } else {
                visitChildren(node, style, chain);
            }
            if (tag == "td" || tag == "th") append("\t", style);
            if (block) lineBreak(style, among(tag, kParagraphs));
        }
        chain.pop_back();
    }

    template <class Node>
    void tagDefaults(std::string_view tag, Node node, Style& style, double parentSize) {
        // Compared as views: lengths first, then the few bytes, for every element of every import.
        static constexpr std::pair<std::string_view, double> headings[] = {{"h1", 2.0},  {"h2", 1.5},  {"h3", 1.17},
                                                                   {"h4", 1.0},  {"h5", 0.83}, {"h6", 0.67}};
        for (const auto& [name, scale] : headings) {
            if (tag == name) {
                style.bold = true;
                style.size = parentSize * scale;
            }
        }
        if (tag == "b" || tag == "strong" || tag == "th") style.bold = true;
        if (tag == "i" || tag == "em" || tag == "cite" || tag == "var" || tag == "dfn") style.italic = true;
        if (tag == "u" || tag == "ins") style.underline = true;
        if (tag == "small" || tag == "sub" || tag == "sup") style.size = parentSize * 0.83;
        if (tag == "big") style.size = parentSize * 1.2;
        if (tag == "code" || tag == "tt" || tag == "kbd" || tag == "samp" || tag == "pre") style.family = "Courier";
        if (tag == "pre") style.pre = true;
        if (tag == "center") style.alignment = NSTextAlignment::Center;
        if (tag == "a") {
            std::string href = attribute(node, "href");
            if (!href.empty()) {
                style.link = href;
                style.underline = true;
                style.color = UIColor::colorWithRed(0, 0, 238.0 / 255.0, 1);
            }
        }
        if (tag == "font") {
            std::string face = attribute(node, "face");
            if (!face.empty()) applyDeclaration(style, "font-family", face, parentSize);
            std::string color = attribute(node, "color");
            if (!color.empty()) applyDeclaration(style, "color", color, parentSize);
        }
    }

    void text(const char* content, const Style& style) {
        std::string chunk;
        if (style.pre) {
            for (const char* p = content; *p; ++p)
                if (*p != '\r') chunk += *p;
            pendingSpace_ = false;
            append(chunk, style);
            return;
        }
        // Words are copied whole; a blank begun in this text takes this
        // text's style, which is only kept when the blank outlasts the text.
        bool blankIsOurs = false;
        for (const char* p = content; *p;) {
            if (isHTMLSpace(*p)) {
                if (!pendingSpace_) blankIsOurs = true;
                pendingSpace_ = true;
                ++p;
                continue;
            }
            if (pendingSpace_) {
                // The space belongs to the text it was in (a link does not take the space before it).
                if (!chunk.empty()) chunk += ' ';
                else if (!atLineStart()) append(" ", blankIsOurs ? style : pendingStyle_);
            }
            pendingSpace_ = false;
            blankIsOurs = false;
            const char* word = p;
            while (*p && !isHTMLSpace(*p)) ++p;
            chunk.append(word, static_cast<std::size_t>(p - word));
        }
        if (pendingSpace_ && blankIsOurs) pendingStyle_ = style;
        append(chunk, style);
    }

    template <class Node>
    void image(Node node, const Style& style) {
        auto attachment = std::make_shared<TextAttachment>();
        attachment->sourceAddress = attribute(node, "src");
        double w = std::atof(attribute(node, "width").c_str());
        double h = std::atof(attribute(node, "height").c_str());
        if (w > 0 && h > 0) attachment->bounds = CGRectMake(0, 0, w, h);
        if (plain_) return;  // a reader of the text form sees no image placeholder
        if (pendingSpace_ && !atLineStart()) append(" ", pendingStyle_);
        pendingSpace_ = false;
        Dictionary attributes = attributesFor(style);
        attributes.set(NSAttachmentAttributeName, Value(attachment));
        flush();
        out_->appendAttributedString(AttributedString(kAttachmentCharacter, attributes));
        last_ = 'x';
    }

    bool atLineStart() const { return last_ == 0 || last_ == '\n'; }

    void lineBreak(const Style& style, bool paragraph) {
        pendingSpace_ = false;
        if (last_ == 0) return;
        if (last_ != '\n') append("\n", style);
        if (plain_ && paragraph && !blankLine_) append("\n", style);
    }

    // Text in one style gathers until the style changes: one run is appended
    // where the pieces would have merged into one anyway.
    void append(const std::string& text, const Style& style) {
        if (text.empty()) return;
        const Dictionary* attributes = &attributesFor(style);
        if (attributes != pendingAttributes_) {
            flush();
            pendingAttributes_ = attributes;
        }
        pendingText_ += text;
        blankLine_ = text == "\n" && last_ == '\n';
        last_ = text.back();
    }

    void flush() {
        if (!pendingText_.empty() && pendingAttributes_)
            out_->appendAttributedString(AttributedString(pendingText_, *pendingAttributes_));
        pendingText_.clear();
        pendingAttributes_ = nullptr;
    }

    // A document shows a handful of styles: each one's attributes (font,
    // colour, paragraph style) are made once and shared by its runs.
    // A page may have thousands (a link each): they are found by their hash, and
    // every comparison counts as a step.
    const Dictionary& attributesFor(const Style& style) {
        budget_.charge(1);
        if (lastAttributes_ < made_.size() && htmlSameAttributes(made_[lastAttributes_].first, style))
            return made_[lastAttributes_].second;
        std::size_t hash = htmlAttributesHash(style);
        auto [first, last] = madeByHash_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            budget_.charge(1);
            if (htmlSameAttributes(made_[it->second].first, style)) {
                lastAttributes_ = it->second;
                return made_[it->second].second;
            }
        }
        made_.emplace_back(style, htmlAttributesForStyle(style));
        lastAttributes_ = made_.size() - 1;
        madeByHash_.emplace(hash, lastAttributes_);
        return made_.back().second;
    }

    std::shared_ptr<const HTMLStyleSheets> sheets_;
    const std::vector<Rule>& rules_;
    const HTMLRuleIndex& index_;
    std::deque<std::pair<Style, Dictionary>> made_;
    std::unordered_multimap<std::size_t, std::size_t> madeByHash_;  // index in made_ by htmlAttributesHash
    std::size_t lastAttributes_ = 0;
    std::string pendingText_;
    const Dictionary* pendingAttributes_ = nullptr;
    std::vector<std::size_t> candidates_;
    bool plain_;
    Style base_;
    HTMLWorkBudget& budget_;
    std::shared_ptr<MutableAttributedString> out_;
    bool pendingSpace_ = false;
    Style pendingStyle_;
    bool blankLine_ = false;
    char last_ = 0;
};

// The texts of the document's style elements, in document order.
void collectStyleSheets(xmlNode* node, std::vector<std::string>& sheets) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && strings::asciiLowercase(reinterpret_cast<const char*>(n->name)) == "style") {
            std::string css;
            for (xmlNode* c = n->children; c; c = c->next)
                if (c->content) css += reinterpret_cast<const char*>(c->content);
            sheets.push_back(std::move(css));
        }
        if (n->children) collectStyleSheets(n->children, sheets);
    }
}

// The rules of the sheets, parsed once per thread for sheets seen before:
// deks and captions carry the same short sheet, over and over. Sheets whose
// parse passed the work limit are parsed each time (their import falls back).
std::shared_ptr<const HTMLStyleSheets> parsedStyleSheets(const std::vector<std::string>& sheets, HTMLWorkBudget& budget) {
    constexpr std::size_t kStyleSheetCacheLimit = 16;
    constexpr std::size_t kStyleSheetCacheTextLimit = 4096;
    std::string key;
    for (const auto& css : sheets) {
        key += std::to_string(css.size());
        key += ':';
        key += css;
    }
    thread_local std::unordered_map<std::string, std::shared_ptr<const HTMLStyleSheets>> cache;
    if (auto found = cache.find(key); found != cache.end()) {
        budget.charge(found->second->work);
        return found->second;
    }
    std::vector<Rule> rules;
    std::size_t before = budget.used;
    for (const auto& css : sheets) {
        if (budget.spent()) break;
        parseStyleSheet(css, rules, budget);
    }
    auto parsed = std::make_shared<const HTMLStyleSheets>(std::move(rules), budget.used - before);
    if (!budget.spent() && key.size() <= kStyleSheetCacheTextLimit) {
        if (cache.size() >= kStyleSheetCacheLimit) cache.clear();
        cache.emplace(std::move(key), parsed);
    }
    return parsed;
}

// The fallback past the work limit: the words a reader would see, in order,
// with every run of white space (and every block or line break) as one space.
void collectHTMLDocumentText(xmlNode* node, std::string& out, bool& pendingSpace) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            for (const char* p = n->content ? reinterpret_cast<const char*>(n->content) : ""; *p; ++p) {
                if (isHTMLSpace(*p)) {
                    pendingSpace = true;
                    continue;
                }
                if (pendingSpace && !out.empty()) out += ' ';
                pendingSpace = false;
                out += *p;
            }
        } else if (n->type == XML_ELEMENT_NODE) {
            std::string tag = strings::asciiLowercase(reinterpret_cast<const char*>(n->name));
            if (among(tag, kSkipped)) continue;
            bool separate = tag == "br" || tag == "td" || tag == "th" || among(tag, kBlocks);
            if (separate) pendingSpace = true;
            collectHTMLDocumentText(n->children, out, pendingSpace);
            if (separate) pendingSpace = true;
        }
    }
}

Style htmlBaseStyle(const std::shared_ptr<Font>& defaultFont) {
    Style base;
    if (defaultFont) {
        base.family = defaultFont->fontName();
        base.size = defaultFont->pointSize();
    }
    return base;
}

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Each thread keeps one parser context for its imports: making a context (and
// its name dictionary) costs about as much as parsing a dek. It starts over
// now and then, so the names it has kept stay few.
htmlDocPtr htmlImporterParse(std::string_view html) {
    constexpr int kHTMLImporterParsesPerContext = 512;
    constexpr int kOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
    struct ContextDeleter {
        void operator()(htmlParserCtxtPtr context) const { htmlFreeParserCtxt(context); }
    };
    thread_local std::unique_ptr<htmlParserCtxt, ContextDeleter> context;
    thread_local int parses = 0;
    if (!context || ++parses > kHTMLImporterParsesPerContext) {
        context.reset(htmlNewParserCtxt());
        parses = 0;
    }
    if (!context)
        return htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kOptions);
    return htmlCtxtReadMemory(context.get(), html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kOptions);
}

// Named character references the simple reading decodes, as the parser does.
constexpr std::pair<std::string_view, std::string_view> kHTMLSimpleEntities[] = {
    {"amp", "&"},          {"lt", "<"},           {"gt", ">"},           {"quot", "\""},
    {"nbsp", "\u00a0"},    {"mdash", "\u2014"},   {"ndash", "\u2013"},   {"hellip", "\u2026"},
    {"lsquo", "\u2018"},   {"rsquo", "\u2019"},   {"ldquo", "\u201c"},   {"rdquo", "\u201d"},
    {"copy", "\u00a9"},    {"reg", "\u00ae"},     {"trade", "\u2122"},   {"eacute", "\u00e9"},
};

void htmlAppendUTF8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One character reference at `at` (on its '&'), decoded onto `out`; false for
// any the simple reading leaves to the parser.
bool htmlSimpleReference(std::string_view html, std::size_t& at, std::string& out) {
    auto semicolon = html.find(';', at + 1);
    if (semicolon == std::string_view::npos || semicolon - at > 10) return false;
    std::string_view name = html.substr(at + 1, semicolon - at - 1);
    at = semicolon + 1;
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 6) return false;
        unsigned long code = 0;
        for (char c : digits) {
            int digit = (c >= '0' && c <= '9') ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (digit < 0) return false;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        // Printable characters only: controls, blanks, surrogates and non-characters go to the parser.
        bool printable = (code > 0x20 && code < 0x7F) || (code >= 0xA0 && code < 0xD800) ||
                         (code >= 0xE000 && code < 0xFDD0) || (code > 0xFDEF && code < 0xFFFE);
        if (!printable) return false;
        htmlAppendUTF8(out, code);
        return true;
    }
    for (const auto& [entity, text] : kHTMLSimpleEntities) {
        if (name == entity) {
            out += text;
            return true;
        }
    }
    return false;
}

// Reads documents of the form <style>css</style>...<p>text</p>... whose
// paragraphs hold only text, character references and b, strong, i, em and u
// elements, properly nested. Anything else (attributes, other elements, blank
// text between tags that the parser may drop, bytes it rewrites) is left to
// the parser: nothing.
std::optional<HTMLSimpleDocument> htmlSimpleDocument(std::string_view html) {
    if (!strings::isValidUTF8(html)) return std::nullopt;
    for (std::size_t i = 0; i < html.size(); ++i) {
        auto byte = static_cast<unsigned char>(html[i]);
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) return std::nullopt;
        // U+FFFE and U+FFFF, which the parser does not take as characters.
        if (byte == 0xEF && i + 2 < html.size() && static_cast<unsigned char>(html[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(html[i + 2]) & 0xFE) == 0xBE)
            return std::nullopt;
    }
    HTMLSimpleDocument document;
    std::size_t at = 0;
    auto startsWith = [&](std::string_view prefix) { return html.substr(at, prefix.size()) == prefix; };
    while (startsWith("<style>")) {
        auto end = html.find("</style>", at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view css = html.substr(at + 7, end - at - 7);
        if (css.find_first_of("<&") != std::string_view::npos) return std::nullopt;
        document.sheets.emplace_back(css);
        at = end + 8;
    }
    document.root.tag = "html";
    HTMLSimpleNode body;
    body.tag = "body";
    static constexpr std::string_view kInline[] = {"b", "strong", "i", "em", "u"};
    while (at < html.size()) {
        if (!startsWith("<p>")) return std::nullopt;
        at += 3;
        HTMLSimpleNode paragraph;
        paragraph.tag = "p";
        std::vector<HTMLSimpleNode*> open{&paragraph};
        bool closed = false;
        while (!closed) {
            if (at >= html.size()) return std::nullopt;
            if (html[at] != '<') {
                std::string text;
                bool blank = true;
                while (at < html.size() && html[at] != '<') {
                    if (html[at] == '&') {
                        if (!htmlSimpleReference(html, at, text)) return std::nullopt;
                        blank = false;
                        continue;
                    }
                    std::size_t end = at;
                    while (end < html.size() && html[end] != '<' && html[end] != '&') ++end;
                    for (std::size_t i = at; blank && i < end; ++i) blank = isHTMLSpace(html[i]);
                    text.append(html.substr(at, end - at));
                    at = end;
                }
                if (blank) return std::nullopt;
                HTMLSimpleNode node;
                node.text = std::move(text);
                open.back()->children.push_back(std::move(node));
                continue;
            }
            auto close = html.find('>', at);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view tag = html.substr(at + 1, close - at - 1);
            at = close + 1;
            if (!tag.empty() && tag[0] == '/') {
                std::string_view name = tag.substr(1);
                if (name != open.back()->tag) return std::nullopt;
                open.pop_back();
                closed = open.empty();
                continue;
            }
            if (std::find(std::begin(kInline), std::end(kInline), tag) == std::end(kInline)) return std::nullopt;
            HTMLSimpleNode node;
            node.tag = std::string(tag);
            open.back()->children.push_back(std::move(node));
            open.push_back(&open.back()->children.back());
        }
        body.children.push_back(std::move(paragraph));
    }
    if (body.children.empty()) return std::nullopt;
    document.root.children.push_back(std::move(body));
    return document;
}

std::shared_ptr<MutableAttributedString> import(std::string_view html, bool plain, const std::shared_ptr<Font>& defaultFont,
                                                std::size_t workLimit, HTMLImporter::Statistics* statistics,
                                                bool simpleReading) {
    if (statistics) *statistics = {};
    // The simple shape gives the tree the parser would give: the same walk
    // makes the same text, only without the parse.
    if (simpleReading && !plain && !html.empty()) {
        if (auto simple = htmlSimpleDocument(html)) {
            HTMLWorkBudget budget{0, workLimit};
            auto parsed = parsedStyleSheets(simple->sheets, budget);
            std::shared_ptr<MutableAttributedString> result;
            if (!budget.spent()) result = Walker(std::move(parsed), plain, htmlBaseStyle(defaultFont), budget).run(simple->root);
            if (!budget.spent()) {
                if (statistics) statistics->work = budget.used;
                return result;
            }
        }
    }
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    if (statistics) *statistics = {};
    if (html.empty() || html.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    // No network, no error output, recover from broken markup; the text is UTF-8 whatever it claims.
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(htmlImporterParse(html));
    if (!doc) return nullptr;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return MutableAttributedString::make();
    HTMLWorkBudget budget{0, workLimit};
    Style base = htmlBaseStyle(defaultFont);
    std::vector<std::string> sheets;
    collectStyleSheets(root, sheets);
    auto parsed = parsedStyleSheets(sheets, budget);
    std::shared_ptr<MutableAttributedString> result;
    if (!budget.spent()) result = Walker(std::move(parsed), plain, base, budget).run(root);
    if (statistics) {
        statistics->work = budget.used;
        statistics->fellBackToText = budget.spent();
    }
    if (!budget.spent()) return result;
    std::string text;
    bool pendingSpace = false;
    collectHTMLDocumentText(root, text, pendingSpace);
    return MutableAttributedString::make(text, htmlAttributesForStyle(base));
}

}  // namespace

std::shared_ptr<MutableAttributedString> HTMLImporter::attributedStringFromHTML(std::string_view html) {
    return import(html, false, nullptr, Options().workLimit, nullptr, true);
}

std::shared_ptr<MutableAttributedString> HTMLImporter::attributedStringFromHTML(std::string_view html,
                                                                                const Options& options,
                                                                                Statistics* statistics) {
    return import(html, false, options.defaultFont, options.workLimit, statistics, options.simpleReading);
}

std::string HTMLImporter::plainTextFromHTML(std::string_view html, Statistics* statistics) {
    auto text = import(html, true, nullptr, Options().workLimit, statistics, false);
    if (!text) return {};
    std::string s = text->string();
    // No-break spaces read as spaces in a terminal.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
            out += ' ';
            ++i;
        } else {
            out += s[i];
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

}  // namespace platform
