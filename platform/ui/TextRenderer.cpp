/*
 * Turns the visible view tree of a window into lines of text and a list of numbered tap targets.
 * The renderer walks the views, picks a form for each type and writes into a painter, which wraps
 * text to the available columns and hands out numbers. Nested blocks use child painters that
 * collect their own lines but add to the same target list, so numbers run on across the screen. A
 * full render draws the topmost covering controller first and then boxes for the panels above it;
 * when panels are present, the last one alone takes numbers.
 */
#include "platform/ui/TextRenderer.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/AttributedString.h"
#include "platform/text/UTF16.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIStepper.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WKWebView.h"

namespace platform {
namespace {

// --- Text helpers -----------------------------------------------------------

std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Characters that have no place in a terminal line.
std::string clean(const std::string& text) {
    // Works on bytes: carriage returns and attachment characters vanish, tabs and no-break spaces
    // become plain spaces, and newlines pass through for wrap() to split on. The length checks
    // come before each look ahead, so a sequence cut off at the end of the text is copied as it
    // stands.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        if (c == '\t') {
            out += ' ';
            continue;
        }
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {  // no-break space
            out += ' ';
            ++i;
            continue;
        }
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            static_cast<unsigned char>(text[i + 2]) == 0xBC) {  // attachment character
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// What an element that shows no words is called: its accessibility label, else the fallback.
std::string nameOf(const std::shared_ptr<UIView>& view, const char* fallback) {
    // The test for emptiness comes after cleaning, so a label made up of dropped characters also
    // yields the fallback.
    std::string name = clean(view->accessibilityLabel());
    return name.empty() ? fallback : name;
}

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    int32_t i = 0;
    auto n = static_cast<int32_t>(s.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    while (i < n) {
        int32_t start = i;
        UChar32 c;
        // The macro moves i past one code point, and past at least one byte when the input is
        // malformed. The loop therefore ends, and the pieces joined together give back the input
        // exactly.
        U8_NEXT(bytes, i, n, c);
        (void)c;
        out.push_back(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

// Layout counts terminal columns, not bytes or code points, because one character may take several
// bytes or more than one column.
std::size_t width(const std::string& s) { return utf16::displayWidth(s); }

// Greedy word wrap by display columns; words longer than a line are cut.
std::vector<std::string> wrap(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    if (columns < 4) columns = 4;
    std::string input = clean(text);
    std::size_t start = 0;
    // The bound includes the size itself, so text ending in a newline gets one last, empty
    // paragraph. The loop leaves through the break when no further newline is found. Empty input
    // makes a single blank line here, which the trimming at the end removes, so the result is an
    // empty list.
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        std::string paragraph = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        std::size_t lineWidth = 0;
        std::size_t pos = 0;
        // Records whether this paragraph has produced a line. One without words still adds a blank
        // line, which keeps inner gaps: "a", an empty line and "b" come back as three lines.
        bool any = false;
        while (pos < paragraph.size()) {
            while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
            if (pos >= paragraph.size()) break;
            std::size_t wordEnd = paragraph.find(' ', pos);
            std::string word = paragraph.substr(pos, wordEnd == std::string::npos ? std::string::npos : wordEnd - pos);
            pos = wordEnd == std::string::npos ? paragraph.size() : wordEnd;
            std::size_t w = width(word);
            // The 1 is the space between words. With 10 columns, "hello" and "word" share a line,
            // since 5 + 1 + 4 is 10; a five-letter second word would start a new one.
            if (lineWidth > 0 && lineWidth + 1 + w <= columns) {
                line += " " + word;
                lineWidth += 1 + w;
                continue;
            }
            if (lineWidth > 0) {
                lines.push_back(line);
                any = true;
                line.clear();
                lineWidth = 0;
            }
            if (w <= columns) {
                line = word;
                lineWidth = w;
                continue;
            }
            // A word wider than the line starts on a fresh line and is cut between code points.
            // With 4 columns, "abcdefghij" gives "abcd" and "efgh", while "ij" stays in the open
            // line, so a following one-letter word can still join it.
            for (const auto& cp : codePoints(word)) {
                std::size_t cw = width(cp);
                if (lineWidth + cw > columns) {
                    lines.push_back(line);
                    any = true;
                    line.clear();
                    lineWidth = 0;
                }
                line += cp;
                lineWidth += cw;
            }
        }
        if (lineWidth > 0 || !any) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // No blank lines at the ends of a block.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    return lines;
}

std::string padRight(const std::string& s, std::size_t columns) {
    std::size_t w = width(s);
    // Text that is already too wide comes back unchanged; the early test also keeps the unsigned
    // subtraction from wrapping round.
    return w >= columns ? s : s + std::string(columns - w, ' ');
}

// A row or item's lines: its name where it shows no words, and its name
// first where it has one (a card's title, not its photo, an element of its
// own or a line under a title scrolled away), so that its number reads as
// what the item is; unnumbered too (under an alert), so that the screen
// reads the same with its numbers and without. Where the name is among its
// lines already, maybe cut short, those lines move up rather than show twice.
void nameItem(const std::shared_ptr<UIView>& view, const char* fallback, std::size_t columns,
              std::vector<std::string>& lines) {
    if (lines.empty()) {
        lines.push_back(nameOf(view, fallback));
        return;
    }
    std::string name = clean(view->accessibilityLabel());
    if (name.empty()) return;
    // The name's lines, or the start of it that a label cut short ("...").
    auto names = [&name](const std::string& joined) {
        // Accepts the whole name, or a beginning of it followed by "...": for the name "Chocolate
        // cake", the line "Chocolate c..." counts as a match. Three dots alone do not, because
        // they would match anything.
        if (joined == name) return true;
        return joined.size() > 3 && joined.compare(joined.size() - 3, 3, "...") == 0 &&
               name.compare(0, joined.size() - 3, joined, 0, joined.size() - 3) == 0;
    };
    // Tries each line as the start of the name and adds lines while the text joined so far is
    // still a beginning of it. For the name "Red apple pie" and the lines "[image: x]", "Red
    // apple", "pie", the first start fails, the second matches after two lines, and those two move
    // ahead of the image.
    for (std::size_t first = 0; first < lines.size(); ++first) {
        std::string joined;
        for (std::size_t last = first; last < lines.size() && name.compare(0, joined.size(), joined) == 0; ++last) {
            // A single space between lines undoes the break that wrapping put there.
            joined += (joined.empty() ? "" : " ") + lines[last];
            if (!names(joined)) continue;
            auto from = lines.begin() + static_cast<std::ptrdiff_t>(first);
            auto to = lines.begin() + static_cast<std::ptrdiff_t>(last) + 1;
            // The lines are copied out before the erase, which invalidates the iterators that
            // point at them.
            std::vector<std::string> named(from, to);
            lines.erase(from, to);
            lines.insert(lines.begin(), named.begin(), named.end());
            return;
        }
    }
    // No run of lines spells the name, so it is wrapped and put in front of everything.
    auto named = wrap(name, columns);
    lines.insert(lines.begin(), named.begin(), named.end());
}

// --- Painter ----------------------------------------------------------------

struct Painter {
    // References shared by a painter and its children, so the options and the target list must
    // outlive them all. The lines belong to each painter alone and reach the parent only when the
    // caller adds them.
    const TextRenderer::Options& options;
    std::vector<TapTarget>& targets;
    // When false, addTarget() returns 0 and marker() then gives an empty text, so the same drawing
    // code produces a block without numbers.
    bool interactive;
    std::size_t reserve = 0;  // columns taken by prefixes of the block this painter fills
    std::vector<std::string> lines;

    Painter(const TextRenderer::Options& o, std::vector<TapTarget>& t, bool i) : options(o), targets(t), interactive(i) {}
    // A painter for a block that will be prefixed by `extra` more columns.
    Painter child(std::size_t extra = 0) const {
        // The reserve adds up through nested blocks, so text deep inside still wraps to the room
        // left after every prefix in front of it.
        Painter p(options, targets, interactive);
        p.reserve = reserve + extra;
        return p;
    }

    int addTarget(std::string label, std::function<bool()> action, const std::shared_ptr<UIView>& view = nullptr) {
        if (!interactive) return 0;
        // Numbers start at 1 and follow the order of the calls, across all painters that share the
        // list. Callers therefore have to add a target before they draw what lies inside it, or
        // the outer number would come after the inner ones.
        int number = static_cast<int>(targets.size()) + 1;
        std::optional<CGRect> place;
        // The place is recorded in window coordinates at the time of rendering; targets without a
        // view, such as links or bar buttons, have none.
        if (view) place = view->convertRect(view->bounds(), nullptr);
        // The actions passed in reach their control through a weak pointer and return false once
        // it is gone, so keeping a rendered screen does not keep its controls alive through them.
        targets.push_back({number, std::move(label), std::move(action), view, place});
        return number;
    }
    static std::string marker(int number) { return number > 0 ? "[" + std::to_string(number) + "] " : ""; }
    std::size_t columns() const {
        // Two columns stay free at the edge: 80 columns give 78, and a reserve of 3 leaves 75.
        // However deep the nesting, the result does not fall below 8, which also keeps the
        // unsigned subtraction in range.
        std::size_t full = options.columns > 8 ? options.columns - 2 : 6;
        return full > reserve + 8 ? full - reserve : 8;
    }
    void add(const std::string& line) { lines.push_back(rtrim(line)); }
    void addAll(const std::vector<std::string>& more) {
        for (const auto& l : more) add(l);
    }
    // A block whose first line carries a prefix; later lines are indented to match.
    void addPrefixed(const std::string& prefix, const std::vector<std::string>& block) {
        // The indent is measured in columns, so later lines stay aligned when the prefix holds
        // characters wider than one column.
        std::string indent(width(prefix), ' ');
        for (std::size_t i = 0; i < block.size(); ++i) add((i == 0 ? prefix : indent) + block[i]);
        // A target without text still shows its number, because the number is already in the list.
        if (block.empty() && !prefix.empty()) add(rtrim(prefix));
    }
    void addWrapped(const std::string& prefix, const std::string& text, std::size_t maxLines = 0) {
        // Leaves at least 4 columns for the text, even where a long prefix has used up the line.
        std::size_t avail = columns() > width(prefix) + 4 ? columns() - width(prefix) : 4;
        auto block = wrap(text, avail);
        // A limit of 0 means no limit. Otherwise the last kept line gives up whole code points
        // until three dots fit: with 10 columns, "hello worl" is shortened to "hello w" and
        // becomes "hello w...". The list of code points shrinks in step with the string, so the
        // cut never splits a character.
        if (maxLines > 0 && block.size() > maxLines) {
            block.resize(maxLines);
            std::string& last = block.back();
            auto points = codePoints(last);
            while (!points.empty() && width(last) + 3 > avail) {
                last.resize(last.size() - points.back().size());
                points.pop_back();
            }
            last = rtrim(last) + "...";
        }
        addPrefixed(prefix, block);
    }
};

// --- What covers the screen --------------------------------------------------

bool isPanel(const std::shared_ptr<UIViewController>& c) {
    if (std::dynamic_pointer_cast<UIAlertController>(c) || std::dynamic_pointer_cast<UIActivityViewController>(c) ||
        std::dynamic_pointer_cast<MFMailComposeViewController>(c))
        return true;
    // Besides the three dialog types, a controller presented as a popover leaves the screen below
    // it visible; other styles count as covering it.
    auto style = c->presentationStyleInUse();
    return style == UIModalPresentationStyle::Popover;
}

// --- The renderer proper ----------------------------------------------------

class Renderer {
public:
    // The options are kept by reference and must outlive the renderer. The rectangle is in window
    // coordinates and bounds what shown() accepts.
    Renderer(const TextRenderer::Options& options, CGRect screen) : options_(options), screen_(screen) {}

    void node(const std::shared_ptr<UIView>& view, Painter& p);
    void children(const std::shared_ptr<UIView>& view, Painter& p);
    void panel(const std::shared_ptr<UIViewController>& controller, Painter& p);

private:
    bool shown(const std::shared_ptr<UIView>& view) const;
    std::vector<std::shared_ptr<UIView>> ordered(const std::shared_ptr<UIView>& view) const;
    std::string inlineText(const std::shared_ptr<UIView>& view, Painter& p);
    std::string barItem(const std::shared_ptr<UIBarButtonItem>& item, Painter& p);
    void navigationBar(const std::shared_ptr<UINavigationBar>& bar, Painter& p);
    void tabBar(const std::shared_ptr<UITabBar>& bar, Painter& p);
    void table(const std::shared_ptr<UITableView>& table, Painter& p);
    void collection(const std::shared_ptr<UICollectionView>& view, Painter& p);
    void page(const WebContent& content, bool loading, const std::shared_ptr<UIScrollView>& scroll, CGSize size,
              const std::function<bool(const std::string&)>& tapLink, Painter& p);
    void button(const std::shared_ptr<UIButton>& button, Painter& p, const std::string& prefix = {});
    std::vector<std::string> cellLines(const std::shared_ptr<UIView>& cell, Painter& p, std::size_t prefix);

    const TextRenderer::Options& options_;
    CGRect screen_;
};

// The tap recogniser through which a reader taps the view, if any.
std::shared_ptr<UITapGestureRecognizer> tapRecognizer(const std::shared_ptr<UIView>& view) {
    // A view that ignores touches gets no target, whatever recognisers it carries. Among several
    // enabled tap recognisers, the last in the list is used.
    if (!view->isUserInteractionEnabled()) return nullptr;
    std::shared_ptr<UITapGestureRecognizer> tap;
    for (const auto& r : view->gestureRecognizers())
        if (auto t = std::dynamic_pointer_cast<UITapGestureRecognizer>(r); t && t->isEnabled()) tap = t;
    return tap;
}

bool Renderer::shown(const std::shared_ptr<UIView>& view) const {
    // A view that is almost fully transparent counts as hidden. Since node() starts with this
    // test, everything beneath a rejected view is skipped with it.
    if (!view || view->isHidden() || view->alpha() < 0.01) return false;
    CGRect rect = view->convertRect(view->bounds(), nullptr);
    // Views laid out by constraints alone keep empty frames here: they show.
    if (rect.size.width > 0 && rect.size.height > 0 && !CGRectIntersectsRect(rect, screen_)) return false;
    return true;
}

std::vector<std::shared_ptr<UIView>> Renderer::ordered(const std::shared_ptr<UIView>& view) const {
    auto list = view->subviews();
    // Navigation bars come first and tab bars last, wherever their frames lie; the rest reads from
    // top to bottom and then from left to right. The sort has to be stable, because views with
    // equal frames, such as the empty ones of constraint layouts, then keep their order among the
    // subviews.
    std::stable_sort(list.begin(), list.end(), [](const std::shared_ptr<UIView>& a, const std::shared_ptr<UIView>& b) {
        auto rank = [](const std::shared_ptr<UIView>& v) {
            if (std::dynamic_pointer_cast<UINavigationBar>(v)) return 0;
            if (std::dynamic_pointer_cast<UITabBar>(v)) return 2;
            return 1;
        };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        CGRect fa = a->frame();
        CGRect fb = b->frame();
        if (fa.origin.y != fb.origin.y) return fa.origin.y < fb.origin.y;
        return fa.origin.x < fb.origin.x;
    });
    return list;
}

void Renderer::children(const std::shared_ptr<UIView>& view, Painter& p) {
    for (const auto& sub : ordered(view)) node(sub, p);
}

std::string Renderer::inlineText(const std::shared_ptr<UIView>& view, Painter& p) {
    if (!view || !shown(view)) return {};
    // Labels and images are read directly, without wrapping. Anything else is drawn into a child
    // painter and its lines are joined with spaces; controls inside still take numbers, since the
    // child adds to the same target list.
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) return clean(label->text());
    if (auto image = std::dynamic_pointer_cast<UIImageView>(view)) {
        auto shownImage = image->displayedImage();
        return shownImage ? "[image: " + shownImage->displayName() + "]" : std::string();
    }
    Painter sub = p.child();
    node(view, sub);
    std::string joined;
    for (const auto& l : sub.lines) {
        if (l.empty()) continue;
        if (!joined.empty()) joined += " ";
        joined += l;
    }
    return joined;
}

std::string Renderer::barItem(const std::shared_ptr<UIBarButtonItem>& item, Painter& p) {
    if (!item) return {};
    std::string text = item->displayText();
    if (item->customView() && text.empty()) text = inlineText(item->customView(), p);
    // An item that has neither text nor readable content is left out of the bar altogether.
    if (text.empty()) return {};
    // A disabled item, or one with nothing to trigger, is still shown, but as plain text without a
    // number.
    bool tappable = item->isEnabled() && (item->hasAction() || std::dynamic_pointer_cast<UIButton>(item->customView()));
    if (!tappable) return text;
    std::weak_ptr<UIBarButtonItem> weak = item;
    int n = p.addTarget("bar button " + text, [weak] {
        auto i = weak.lock();
        return i && i->tap();
    });
    return Painter::marker(n) + text;
}

void Renderer::navigationBar(const std::shared_ptr<UINavigationBar>& bar, Painter& p) {
    // The bar has no direct link to its controller, so it is looked up through the view that
    // contains the bar. If that is not a navigation controller, the back action finds nothing and
    // returns false.
    auto container = bar->superview();
    auto nav = std::dynamic_pointer_cast<UINavigationController>(container ? container->viewController() : nullptr);
    auto top = bar->topItem();
    auto back = bar->backItem();
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::string center;
    if (top) {
        // Custom left items replace the back button unless the top item says that they supplement
        // it.
        bool showBack = back && !top->hidesBackButton() &&
                        (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
        if (showBack) {
            // The label belongs to the screen being returned to: the title of its own back button
            // if it has one, else its title, else "Back".
            std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title()
                                                          : (back->title().empty() ? "Back" : back->title());
            std::weak_ptr<UINavigationController> weakNav = nav;
            int n = p.addTarget("back", [weakNav] {
                auto n = weakNav.lock();
                // The tap counts as done only if a controller was really popped.
                return n && n->popViewControllerAnimated(true) != nullptr;
            });
            left.push_back(rtrim(Painter::marker(n) + "< " + title));
        }
        for (const auto& item : top->leftBarButtonItems())
            if (auto t = barItem(item, p); !t.empty()) left.push_back(t);
        center = top->titleView() ? inlineText(top->titleView(), p) : clean(top->title());
        const auto& rights = top->rightBarButtonItems();
        // The first right item sits at the outer edge of the bar, so the list is walked backwards
        // to read from left to right.
        for (auto it = rights.rbegin(); it != rights.rend(); ++it)
            if (auto t = barItem(*it, p); !t.empty()) right.push_back(t);
    }
    // Title artwork that the app puts into the bar.
    for (const auto& sub : ordered(bar)) {
        if (!shown(sub)) continue;
        std::string t = inlineText(sub, p);
        if (t.empty()) continue;
        center = center.empty() ? t : center + " " + t;
    }
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& s : parts) out += (out.empty() ? "" : "  ") + s;
        return out;
    };
    std::string l = join(left);
    std::string r = join(right);
    std::size_t total = p.columns();
    std::size_t used = width(l) + width(center) + width(r);
    // With 78 columns, a left part 10 wide, a title 8 wide and a right part 8 wide, the title
    // starts at column 35, since (78 - 8) / 2 is 35, and the right part at 70. A long left part
    // pushes the title to two columns behind it. When the three parts and 4 spare columns do not
    // fit, each part goes on a line of its own.
    if (used + 4 <= total) {
        // Title in the middle of the line.
        std::size_t mid = (total - width(center)) / 2;
        std::string line = l;
        std::size_t start = std::max(mid, width(l) + 2);
        line = padRight(line, start) + center;
        if (!r.empty()) line = padRight(line, total - width(r)) + r;
        p.add(line);
    } else {
        if (!l.empty()) p.add(l);
        if (!center.empty()) p.addWrapped("", center);
        if (!r.empty()) p.add(r);
    }
    // An empty bar still takes one line, so the rule below it keeps its distance from the top.
    if (l.empty() && center.empty() && r.empty()) p.add("");
    p.add(std::string(p.options.columns, '-'));
}

void Renderer::tabBar(const std::shared_ptr<UITabBar>& bar, Painter& p) {
    auto container = bar->superview();
    auto tabs = std::dynamic_pointer_cast<UITabBarController>(container ? container->viewController() : nullptr);
    std::string line;
    const auto& items = bar->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Tabs without a title are named by position counted from 1, while selectTab() below takes
        // the index counted from 0.
        std::string title = items[i]->title.empty() ? "Tab " + std::to_string(i + 1) : items[i]->title;
        if (items[i] == bar->selectedItem()) title = "*" + title + "*";
        int n = 0;
        // Without a tab bar controller there is nothing to select, so the tabs are listed without
        // numbers, as disabled ones are.
        if (tabs && items[i]->enabled) {
            std::weak_ptr<UITabBarController> weak = tabs;
            long index = static_cast<long>(i);
            n = p.addTarget("tab " + title, [weak, index] {
                auto t = weak.lock();
                return t && t->selectTab(index);
            });
        }
        line += (line.empty() ? "" : "  ") + Painter::marker(n) + title;
    }
    p.add(std::string(p.options.columns, '-'));
    p.addWrapped("", line);
}

void Renderer::button(const std::shared_ptr<UIButton>& b, Painter& p, const std::string& prefix) {
    // The text is built from the image and the title together; the accessibility label, and then a
    // fixed word, step in only when both are missing. A selected button gets a star at the end.
    std::string text;
    if (auto image = b->currentImage()) text = "[image: " + image->displayName() + "]";
    std::string title = clean(b->currentTitle());
    if (!title.empty()) text += (text.empty() ? "" : " ") + title;
    // A button drawn by code (a colour swatch) reads as its accessibility label.
    if (text.empty()) text = clean(b->accessibilityLabel());
    if (text.empty()) text = "(button)";
    if (b->isSelected()) text += " *";
    // Controls that cannot be touched keep their place on the screen, with "[-]" where the number
    // would be.
    if (!b->isTouchable()) {
        p.addWrapped(prefix + "[-] ", text);
        return;
    }
    std::weak_ptr<UIButton> weak = b;
    int n = p.addTarget("button " + text, [weak] {
        auto button = weak.lock();
        return button && button->tap();
    }, b);
    p.addWrapped(prefix + (n > 0 ? Painter::marker(n) : std::string()), text);
}

std::vector<std::string> Renderer::cellLines(const std::shared_ptr<UIView>& cell, Painter& p, std::size_t prefix) {
    // Room for the number in front and an accessory mark behind.
    bool accessory = false;
    if (auto row = std::dynamic_pointer_cast<UITableViewCell>(cell))
        accessory = row->accessoryType() != UITableViewCellAccessoryType::None;
    // Six columns is the width of the longest mark, " (i) >". Without this room the mark, which is
    // added after wrapping, could push a full first line past the edge.
    Painter sub = p.child(prefix + (accessory ? 6 : 0));
    if (auto table = std::dynamic_pointer_cast<UITableViewCell>(cell)) {
        for (const auto& v : ordered(cell)) {
            // The background views are subviews of the cell too, but they are not part of what the
            // row says.
            if (v == table->backgroundView() || v == table->selectedBackgroundView()) continue;
            node(v, sub);
        }
        std::string accessory;
        switch (table->accessoryType()) {
            case UITableViewCellAccessoryType::DisclosureIndicator: accessory = " >"; break;
            case UITableViewCellAccessoryType::Checkmark: accessory = " [v]"; break;
            case UITableViewCellAccessoryType::DetailDisclosureButton: accessory = " (i) >"; break;
            case UITableViewCellAccessoryType::DetailButton: accessory = " (i)"; break;
            case UITableViewCellAccessoryType::None: break;
        }
        if (!accessory.empty()) {
            // A cell without words still needs a line to carry its mark.
            if (sub.lines.empty()) sub.lines.push_back("");
            sub.lines.front() = rtrim(sub.lines.front() + accessory);
        }
    } else {
        children(cell, sub);
    }
    // Blank lines inside a cell say nothing.
    std::vector<std::string> out;
    for (auto& l : sub.lines)
        if (!l.empty()) out.push_back(l);
    return out;
}

void Renderer::table(const std::shared_ptr<UITableView>& t, Painter& p) {
    // Layout has to run first, since the rows and section headers read below are the visible ones.
    t->layoutIfNeeded();
    if (auto header = t->tableHeaderView(); header && shown(header)) node(header, p);
    // No section has the number -1, so the first visible row brings out its section's header. A
    // section without visible rows shows no header.
    long lastSection = -1;
    // Whether rows can be selected depends on a different setting while the table is being edited.
    bool selectable = t->isUserInteractionEnabled() &&
                      (t->isEditing() ? t->allowsSelectionDuringEditing() : t->allowsSelection());
    for (const auto& ip : t->indexPathsForVisibleRows()) {
        if (ip.section != lastSection) {
            lastSection = ip.section;
            if (auto header = t->headerViewForSection(ip.section); header && shown(header)) {
                // Three columns for the "-- " put in front of each header line.
                Painter sub = p.child(3);
                node(header, sub);
                for (const auto& l : sub.lines)
                    if (!l.empty()) p.add("-- " + l);
            }
        }
        auto cell = t->cellForRowAtIndexPath(ip);
        if (!cell || !shown(cell)) continue;
        std::string where = std::to_string(ip.section) + "." + std::to_string(ip.row);
        std::weak_ptr<UITableView> weak = t;
        // A table in editing mode shows each deletable row's delete control in front of it.
        std::string prefix;
        if (t->isEditing() && t->isUserInteractionEnabled() && t->canDeleteRowAtIndexPath(ip)) {
            // The delete control is a target of its own, added before the row's, so the numbers
            // read from left to right: "[4] (delete) [5] Milk".
            int control = p.addTarget("delete " + where, [weak, ip] {
                auto table = weak.lock();
                return table && table->commitDelete(ip);
            }, cell);
            if (control > 0) prefix = Painter::marker(control) + "(delete) ";
        }
        int n = 0;
        if (selectable && cell->isUserInteractionEnabled()) {
            // Added before the cell is drawn, so that controls inside the cell get higher numbers
            // than the row itself. The label uses section and row counted from 0, as in "row 0.2".
            n = p.addTarget("row " + where, [weak, ip] {
                auto table = weak.lock();
                return table && table->select(ip);
            }, cell);
        }
        prefix += Painter::marker(n);
        // The prefix must be complete by now, because its width decides how the lines of the cell
        // wrap.
        auto lines = cellLines(cell, p, width(prefix));
        // A row with neither words nor a number is dropped; one with a number is kept and gets a
        // name in the next step.
        if (lines.empty() && prefix.empty()) continue;
        nameItem(cell, "(row)", p.child(width(prefix)).columns(), lines);
        p.addPrefixed(prefix, lines);
    }
    if (auto footer = t->tableFooterView(); footer && shown(footer)) node(footer, p);
}

void Renderer::collection(const std::shared_ptr<UICollectionView>& c, Painter& p) {
    c->layoutIfNeeded();
    // Cells, section headers and section footers go into one list so that they can be sorted
    // together by position. The index path is empty for headers and footers, which keeps them from
    // being offered as items to select.
    struct Entry {
        CGRect frame;
        std::shared_ptr<UIView> view;
        std::optional<IndexPath> item;
    };
    std::vector<Entry> entries;
    for (const auto& ip : c->indexPathsForVisibleItems())
        if (auto cell = c->cellForItemAtIndexPath(ip)) entries.push_back({cell->frame(), cell, ip});
    for (const auto& kind : {std::string(UICollectionElementKindSectionHeader), std::string(UICollectionElementKindSectionFooter)})
        for (const auto& v : c->visibleSupplementaryViewsOfKind(kind)) entries.push_back({v->frame(), v, std::nullopt});
    // Orders by top edge and then by left edge, so the items of one grid row read from left to
    // right.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.frame.origin.y != b.frame.origin.y) return a.frame.origin.y < b.frame.origin.y;
        return a.frame.origin.x < b.frame.origin.x;
    });
    bool selectable = c->allowsSelection() && c->isUserInteractionEnabled();
    for (const auto& e : entries) {
        if (!shown(e.view)) continue;
        int n = 0;
        if (e.item && selectable && e.view->isUserInteractionEnabled()) {
            std::weak_ptr<UICollectionView> weak = c;
            IndexPath ip = *e.item;
            n = p.addTarget("item " + std::to_string(ip.section) + "." + std::to_string(ip.row), [weak, ip] {
                auto view = weak.lock();
                return view && view->select(ip);
            }, e.view);
        }
        auto lines = cellLines(e.view, p, width(Painter::marker(n)));
        // As in a table, an element with no words is skipped unless a number was given out for it.
        if (lines.empty() && n == 0) continue;
        nameItem(e.view, "(item)", p.child(width(Painter::marker(n))).columns(), lines);
        p.addPrefixed(Painter::marker(n), lines);
    }
}

void Renderer::page(const WebContent& content, bool loading, const std::shared_ptr<UIScrollView>& scroll, CGSize size,
                    const std::function<bool(const std::string&)>& tapLink, Painter& p) {
    // Native views the app lays into the page's scroll view (a header above
    // the text, a bottom view below it) go where they lie: before the text
    // when nearer the top of the content, after it otherwise.
    std::vector<std::shared_ptr<UIView>> above;
    std::vector<std::shared_ptr<UIView>> below;
    if (scroll) {
        double contentHeight = scroll->contentSize().height;
        for (const auto& sub : ordered(scroll)) {
            // Compares the distance to the top with the distance to the bottom. In content 1000
            // high, a header from 0 to 100 has 0 against 900 and goes above; a view from 900 to
            // 1000 has 900 against 0 and goes below. A tie goes above.
            CGRect f = sub->frame();
            (f.origin.y <= contentHeight - f.maxY() ? above : below).push_back(sub);
        }
    }
    for (const auto& v : above) node(v, p);
    // Without page text, a note stands in for it: that the page is loading, or its address. A
    // blank page adds no line, but the native views around it are still drawn.
    if (content.html.empty()) {
        if (loading) p.add("(loading...)");
        else if (!content.url.empty() && content.url != "about:blank") p.addWrapped("", "(web page: " + content.url + ")");
        for (const auto& v : below) node(v, p);
        return;
    }
    // Every link of the text is a tap target, numbered in place in front of its text.
    std::vector<std::string> lines;
    WebTextBlock::Kind previous = WebTextBlock::Kind::Paragraph;
    bool first = true;
    for (const auto& block : content.readableBlocks()) {
        std::string text;
        for (const auto& run : block.runs) {
            if (run.link.empty()) {
                text += run.text;
                continue;
            }
            std::string url = run.link;
            // Links are numbered while the whole text is built, before the visible part is cut
            // out. The list therefore also holds links that are scrolled out of view, and
            // scrolling the page does not change their numbers.
            int n = p.addTarget("link " + url, [tapLink, url] { return tapLink(url); });
            text += Painter::marker(n) + run.text;
        }
        bool item = block.kind == WebTextBlock::Kind::ListItem;
        // Blocks are parted by a blank line, except for list items that follow one another.
        if (!first && !(item && previous == WebTextBlock::Kind::ListItem)) lines.emplace_back();
        first = false;
        previous = block.kind;
        std::string prefix = item ? "- " : "";
        std::size_t avail = p.columns() > prefix.size() + 4 ? p.columns() - prefix.size() : 4;
        auto wrapped = wrap(text, avail);
        for (std::size_t i = 0; i < wrapped.size(); ++i)
            lines.push_back((i == 0 ? prefix : std::string(prefix.size(), ' ')) + wrapped[i]);
    }
    // A page taller than the view shows the part its scroll position reaches.
    std::size_t firstLine = 0;
    std::size_t count = lines.size();
    double perLine = options_.pointsPerTextLine > 0 ? options_.pointsPerTextLine : 20;
    // The height in points is turned into a number of lines, at least one. A view without height
    // has no such limit and shows the full text.
    if (size.height > 0) count = std::max<std::size_t>(1, static_cast<std::size_t>(size.height / perLine));
    if (count < lines.size() && scroll && scroll->contentOffset().y > 0) {
        // The scroll position becomes a share of the scrollable range, limited to 1 when scrolled
        // past the end. With 100 lines, room for 30 and an offset of 350 out of 700, the share is
        // 0.5 and the text starts at index 35, since 0.5 times 70 is 35; it runs to index 64, with
        // a note at both ends.
        double maxOffset = scroll->maximumContentOffset().y - scroll->minimumContentOffset().y;
        double share = maxOffset > 0 ? std::min(1.0, scroll->contentOffset().y / maxOffset) : 1.0;
        firstLine = static_cast<std::size_t>(std::lround(share * static_cast<double>(lines.size() - count)));
    }
    std::size_t last = std::min(lines.size(), firstLine + count);
    if (firstLine > 0) p.add("(more above)");
    for (std::size_t i = firstLine; i < last; ++i) p.add(lines[i]);
    if (last < lines.size()) p.add("(more below)");
    for (const auto& v : below) node(v, p);
}

void Renderer::node(const std::shared_ptr<UIView>& view, Painter& p) {
    if (!shown(view)) return;
    // The type tests run in order and the first match decides the form. Controls and labels return
    // without visiting their subviews, so the pieces they are built from are not drawn a second
    // time; views that match nothing fall through to a plain walk over their children.
    if (auto bar = std::dynamic_pointer_cast<UINavigationBar>(view)) return navigationBar(bar, p);
    if (auto bar = std::dynamic_pointer_cast<UITabBar>(view)) return tabBar(bar, p);
    if (auto t = std::dynamic_pointer_cast<UITableView>(view)) return table(t, p);
    if (auto c = std::dynamic_pointer_cast<UICollectionView>(view)) return collection(c, p);
    if (auto w = std::dynamic_pointer_cast<WKWebView>(view)) {
        // The link action ends up in the target list, so it must not hold the web view itself; the
        // weak pointer is what each link's target carries.
        std::weak_ptr<WKWebView> weak = w;
        return page(w->content(), w->isLoading(), w->scrollView(), w->bounds().size, [weak](const std::string& url) {
            auto web = weak.lock();
            return web && web->tapLink(url);
        }, p);
    }
    if (auto w = std::dynamic_pointer_cast<UIWebView>(view)) {
        std::weak_ptr<UIWebView> weak = w;
        return page(w->content(), w->isLoading(), w->scrollView(), w->bounds().size, [weak](const std::string& url) {
            auto web = weak.lock();
            return web && web->tapLink(url);
        }, p);
    }
    if (auto tv = std::dynamic_pointer_cast<UITextView>(view)) {
        // A box the reader types into reads as a field, named while empty.
        if (tv->isEditable()) p.add("[text field: " + clean(tv->text().empty() ? tv->accessibilityLabel() : tv->text()) + "]");
        else p.addWrapped("", tv->text());
        return;
    }
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
        // Zero lines means no limit, both for the label and for addWrapped().
        std::size_t maxLines = label->numberOfLines() > 0 ? static_cast<std::size_t>(label->numberOfLines()) : 0;
        // A label a reader taps (a "no thanks" line).
        int n = 0;
        if (auto tap = tapRecognizer(view)) {
            std::weak_ptr<UITapGestureRecognizer> weak = tap;
            n = p.addTarget("tap " + view->className(), [weak] {
                auto t = weak.lock();
                return t && t->simulateTap();
            }, view);
        }
        p.addWrapped(Painter::marker(n), label->text(), maxLines);
        return;
    }
    if (auto b = std::dynamic_pointer_cast<UIButton>(view)) return button(b, p);
    if (auto s = std::dynamic_pointer_cast<UISwitch>(view)) {
        std::string text = s->isOn() ? "[on]" : "[off]";
        if (!s->isTouchable()) return p.add("[-] " + text);
        std::weak_ptr<UISwitch> weak = s;
        // The state shown is the one before the tap; toggling shows up in the next render.
        int n = p.addTarget("switch", [weak] {
            auto sw = weak.lock();
            return sw && sw->toggle();
        }, s);
        p.add(Painter::marker(n) + text);
        return;
    }
    if (auto seg = std::dynamic_pointer_cast<UISegmentedControl>(view)) {
        std::string line;
        for (std::size_t i = 0; i < seg->numberOfSegments(); ++i) {
            std::string title = seg->titleForSegmentAtIndex(i);
            if (title.empty())
                if (auto image = seg->imageForSegmentAtIndex(i)) title = "[image: " + image->displayName() + "]";
            // The index is compared as a signed number, so a selection of -1, meaning none,
            // matches no segment.
            if (static_cast<long>(i) == seg->selectedSegmentIndex()) title = "*" + title + "*";
            int n = 0;
            if (seg->isTouchable() && seg->isEnabledForSegmentAtIndex(i)) {
                std::weak_ptr<UISegmentedControl> weak = seg;
                n = p.addTarget("segment " + title, [weak, i] {
                    auto s = weak.lock();
                    return s && s->selectSegment(i);
                }, seg);
            }
            line += (line.empty() ? "" : " | ") + Painter::marker(n) + title;
        }
        p.addWrapped("", line);
        return;
    }
    if (auto slider = std::dynamic_pointer_cast<UISlider>(view)) {
        // Shown for reading only: a slider gets no number. The length passed to snprintf cuts off
        // a value too long for the buffer.
        char text[64];
        std::snprintf(text, sizeof text, "[slider %.2f]", slider->value());
        p.add(text);
        return;
    }
    if (auto stepper = std::dynamic_pointer_cast<UIStepper>(view)) {
        std::weak_ptr<UIStepper> weak = stepper;
        // Minus is added before plus so that the numbers read from left to right. With the value 3
        // the line is "[4] - 3 [5] +"; an untouchable stepper keeps the signs but loses both
        // numbers.
        int minus = stepper->isTouchable() ? p.addTarget("stepper -", [weak] {
            auto s = weak.lock();
            return s && s->decrement();
        }, stepper) : 0;
        int plus = stepper->isTouchable() ? p.addTarget("stepper +", [weak] {
            auto s = weak.lock();
            return s && s->increment();
        }, stepper) : 0;
        char value[32];
        std::snprintf(value, sizeof value, "%g", stepper->value());
        p.add(Painter::marker(minus) + "- " + value + " " + Painter::marker(plus) + "+");
        return;
    }
    if (auto dots = std::dynamic_pointer_cast<UIPageControl>(view)) {
        // The current page counts from 0 and is shown counting from 1. A single page is left out
        // when the control hides itself in that case.
        if (dots->numberOfPages() > 1 || !dots->hidesForSinglePage())
            p.add("(page " + std::to_string(dots->currentPage() + 1) + " of " + std::to_string(dots->numberOfPages()) + ")");
        return;
    }
    if (auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(view)) {
        if (spinner->isAnimating()) p.add("(loading...)");
        return;
    }
    if (auto refresh = std::dynamic_pointer_cast<UIRefreshControl>(view)) {
        if (refresh->isRefreshing()) p.add("(refreshing...)");
        return;
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(view)) {
        // An empty field shows its placeholder, even a secure one. Entered secure text appears as
        // four stars whatever its length, so the screen reveals neither the text nor how long it
        // is.
        std::string text = field->text().empty() ? field->placeholder() : (field->isSecureTextEntry() ? "****" : field->text());
        p.add("[text field: " + clean(text) + "]");
        return;
    }
    if (auto picker = std::dynamic_pointer_cast<UIPickerView>(view)) {
        for (long c = 0; c < picker->numberOfComponents(); ++c) {
            long rows = picker->numberOfRowsInComponent(c);
            // Skipping empty components also keeps the remainder below from dividing by zero.
            if (rows == 0) continue;
            long row = picker->selectedRowInComponent(c);
            std::weak_ptr<UIPickerView> weak = picker;
            // A tap moves on by one row and wraps round at the end: with 5 rows, row 4 leads to
            // row 0. Row and count are those at the time of rendering, so repeating the action of
            // one rendered screen picks the same row again.
            int n = p.addTarget("picker", [weak, row, rows, c] {
                auto pk = weak.lock();
                return pk && pk->pick((row + 1) % rows, c);
            }, picker);
            p.add(Painter::marker(n) + "< " + clean(picker->titleForRow(row, c)) + " >");
        }
        return;
    }
    if (auto image = std::dynamic_pointer_cast<UIImageView>(view)) {
        // The picture's name comes first, then whatever was laid on top of the picture.
        if (auto shownImage = image->displayedImage()) p.add("[image: " + shownImage->displayName() + "]");
        children(view, p);
        return;
    }
    // A view a reader can tap through a tap recogniser.
    if (auto tap = tapRecognizer(view)) {
        std::weak_ptr<UITapGestureRecognizer> weak = tap;
        int n = p.addTarget("tap " + view->className(), [weak] {
            auto t = weak.lock();
            return t && t->simulateTap();
        }, view);
        // The target was added first, so the view's number precedes those of the controls inside
        // it, and its marker's width is set aside for all lines of the block.
        Painter sub = p.child(width(Painter::marker(n)));
        // Its name first, so that the number does not read as its first child's.
        if (std::string name = clean(view->accessibilityLabel()); !name.empty()) sub.addWrapped("", name);
        children(view, sub);
        std::vector<std::string> lines;
        for (auto& l : sub.lines)
            if (!l.empty()) lines.push_back(l);
        // The number is already in the list, so a view with nothing to read still gets a line.
        if (lines.empty()) lines.push_back("(tap)");
        p.addPrefixed(Painter::marker(n), lines);
        return;
    }
    children(view, p);
}

void Renderer::panel(const std::shared_ptr<UIViewController>& controller, Painter& p) {
    Painter inside = p.child(2);  // the box's borders
    if (auto alert = std::dynamic_pointer_cast<UIAlertController>(controller)) {
        if (!alert->title().empty()) inside.addWrapped("", alert->title());
        if (!alert->message().empty()) inside.addWrapped("", alert->message());
        for (const auto& field : alert->textFields())
            inside.add("[text field: " + clean(field->text().empty() ? field->placeholder() : field->text()) + "]");
        for (std::size_t i = 0; i < alert->actions().size(); ++i) {
            // The action is tapped by its index in the alert, so the closure carries the position
            // and a weak reference to the alert.
            const auto& action = alert->actions()[i];
            std::string text = action->title();
            if (action->style() == UIAlertActionStyle::Destructive) text += " (destructive)";
            if (!action->isEnabled()) {
                inside.add("[-] " + text);
                continue;
            }
            std::weak_ptr<UIAlertController> weak = alert;
            int n = inside.addTarget("alert " + action->title(), [weak, i] {
                auto a = weak.lock();
                return a && a->tapActionAtIndex(i);
            });
            inside.addWrapped(Painter::marker(n), text);
        }
    } else if (auto share = std::dynamic_pointer_cast<UIActivityViewController>(controller)) {
        inside.add("Share");
        std::weak_ptr<UIActivityViewController> weak = share;
        for (const auto& type : share->offeredActivityTypes()) {
            // Keeps what follows the last dot, so "a.b.Mail" is listed as "Mail". Without a dot,
            // rfind gives npos, adding 1 wraps to 0 and the whole text is used. The full type is
            // still what finish() receives.
            std::string name = type.substr(type.rfind('.') + 1);
            int n = inside.addTarget("share " + name, [weak, type] {
                auto s = weak.lock();
                if (!s) return false;
                s->finish(type, true);
                return true;
            });
            inside.add(Painter::marker(n) + name);
        }
        int n = inside.addTarget("share cancel", [weak] {
            auto s = weak.lock();
            if (!s) return false;
            s->finish("", false);
            return true;
        });
        inside.add(Painter::marker(n) + "Cancel");
    } else if (auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(controller)) {
        std::string to;
        for (const auto& r : mail->toRecipients()) to += (to.empty() ? "" : ", ") + r;
        inside.add("New Message");
        inside.addWrapped("To: ", to);
        inside.addWrapped("Subject: ", mail->subject());
        std::weak_ptr<MFMailComposeViewController> weak = mail;
        struct Choice {
            const char* title;
            MFMailComposeResult result;
        } choices[] = {{"Send", MFMailComposeResult::Sent},
                       {"Save Draft", MFMailComposeResult::Saved},
                       {"Cancel", MFMailComposeResult::Cancelled}};
        for (const auto& choice : choices) {
            // The result is copied out of the local table, because the action runs after this
            // function has returned.
            MFMailComposeResult result = choice.result;
            int n = inside.addTarget(std::string("mail ") + choice.title, [weak, result] {
                auto m = weak.lock();
                if (!m) return false;
                m->finish(result);
                return true;
            });
            inside.add(Painter::marker(n) + choice.title);
        }
    } else if (auto v = controller->viewIfLoaded()) {
        children(v, inside);
    }
    // Each side takes a bar and a space: 80 columns leave 76 for the text, which matches the width
    // that the inner painter wraps to.
    std::size_t inner = p.options.columns > 4 ? p.options.columns - 4 : 1;
    p.add("+" + std::string(p.options.columns - 2, '-') + "+");
    for (const auto& line : inside.lines) {
        // Wrapping once more catches lines that were added without it, such as field or share
        // entries. For a blank line this loop yields nothing, since wrap() strips empty lines, so
        // the next statement draws the empty row of the box.
        for (const auto& piece : wrap(line.empty() ? " " : line, inner)) p.lines.push_back("| " + padRight(piece, inner) + " |");
        if (line.empty()) p.lines.push_back("| " + std::string(inner, ' ') + " |");
    }
    p.add("+" + std::string(p.options.columns - 2, '-') + "+");
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

// Looks a target up by the number printed on the screen and returns null for a number that was not
// given out. The pointer leads into this screen's own list, so it is valid only while that list
// stays unchanged.
const TapTarget* RenderedScreen::target(int number) const {
    for (const auto& t : targets)
        if (t.number == number) return &t;
    return nullptr;
}

TextRenderer::TextRenderer() : TextRenderer(Options{}) {}
TextRenderer::TextRenderer(Options options) : options_(options) {
    // The lower limit keeps later unsigned subtractions, such as columns - 2 for the box borders,
    // from wrapping round.
    if (options_.columns < 20) options_.columns = 20;
}

RenderedScreen TextRenderer::render() { return render(UIApplication::sharedApplication()->keyWindow()); }

RenderedScreen TextRenderer::render(const std::shared_ptr<UIWindow>& window) {
    RenderedScreen screen;
    std::string rule(options_.columns, '=');
    // A missing or hidden window still gives a framed text, with no targets.
    if (!window || window->isHidden()) {
        screen.text = rule + "\n(no window)\n" + rule + "\n";
        return screen;
    }
    // Visibility and reading order are decided from frames, so layout must be up to date before
    // anything is drawn.
    window->layoutIfNeeded();
    auto controllers = window->visibleControllers();
    Renderer renderer(options_, window->bounds());
    // The last presentation that covers the screen is the base; panels lie on top.
    std::size_t base = 0;
    // With a root, a full-screen presentation and an alert, the base is index 1 and the alert is
    // drawn as a box over it. What lies beneath the base is left out. The first controller is the
    // base when nothing after it covers the screen.
    for (std::size_t i = 1; i < controllers.size(); ++i)
        if (!isPanel(controllers[i])) base = i;
    // Remembers the controllers' own views, so that the pass over the window's subviews below does
    // not draw them again.
    std::vector<std::shared_ptr<UIView>> controllerViews;
    for (const auto& c : controllers)
        if (auto v = c->viewIfLoaded()) controllerViews.push_back(v);

    // The base takes numbers only if no panel lies above it. Under an alert its controls stay
    // readable but cannot be chosen.
    Painter p(options_, screen.targets, controllers.empty() || base + 1 == controllers.size());
    p.add(rule);
    if (!controllers.empty()) {
        if (auto v = controllers[base]->viewIfLoaded()) renderer.node(v, p);
    }
    // Views the app puts on the window itself (banners) lie over the screen.
    for (const auto& sub : window->subviews()) {
        if (std::find(controllerViews.begin(), controllerViews.end(), sub) != controllerViews.end()) continue;
        // Views placed straight on the window are drawn only while the first controller is the
        // base; a later covering presentation leaves them out.
        if (base == 0) renderer.node(sub, p);
    }
    p.add(rule);
    for (std::size_t i = base + 1; i < controllers.size(); ++i) {
        // Only the last panel is interactive. As nothing drawn before it added targets, its
        // numbers start at 1.
        Painter layer(options_, screen.targets, i + 1 == controllers.size());
        renderer.panel(controllers[i], layer);
        p.lines.insert(p.lines.end(), layer.lines.begin(), layer.lines.end());
    }
    screen.text = joinLines(p.lines);
    return screen;
}

// Draws one view outside the logic of windows and panels, with numbers throughout. A null view
// gives an empty screen without the usual rules around it.
RenderedScreen TextRenderer::renderView(const std::shared_ptr<UIView>& view) {
    RenderedScreen screen;
    if (!view) return screen;
    view->layoutIfNeeded();
    CGRect area = view->convertRect(view->bounds(), nullptr);
    // The view's own rectangle serves as the visible area. A view without size gets an area so
    // large that none of its children are rejected as lying outside.
    if (area.size.width <= 0 || area.size.height <= 0) area = CGRectMake(-1e9, -1e9, 2e9, 2e9);
    Renderer renderer(options_, area);
    Painter p(options_, screen.targets, true);
    renderer.node(view, p);
    screen.text = joinLines(p.lines);
    return screen;
}

}  // namespace platform
