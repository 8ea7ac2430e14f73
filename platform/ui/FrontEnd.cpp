#include "platform/ui/FrontEnd.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkEngine.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {


// The controller on top of the key window (what the reader's actions reach).
std::shared_ptr<UIViewController> topController() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window) return nullptr;
    auto controllers = window->visibleControllers();
    return controllers.empty() ? nullptr : controllers.back();
}

constexpr double kLongestWaitSeconds = 86400;
constexpr const char* kShownAgain = "The controls had hidden; that tap showed them again. Tap again.";

bool visible(const std::shared_ptr<UIView>& v) { return v && !v->isHidden() && v->alpha() >= 0.01; }

void collect(const std::shared_ptr<UIView>& view, int depth, std::vector<std::pair<int, std::shared_ptr<UIView>>>& out) {
    if (!visible(view)) return;
    out.push_back({depth, view});
    for (const auto& sub : view->subviews()) collect(sub, depth + 1, out);
}

// A screen's text with every run of digits as one "#": times, sliders and
// counters that move do not make it another screen, while its elements keep
// their numbers only when it is the same.
std::string withoutFigures(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (out.empty() || out.back() != '#') out += '#';
            continue;
        }
        out += text[i];
    }
    return out;
}

// A screen's lines without element numbers or figures.
std::vector<std::string> plainLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string plain;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '[') {
                std::size_t j = i + 1;
                while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
                if (j > i + 1 && j + 1 < line.size() && line[j] == ']' && line[j + 1] == ' ') {
                    i = j + 1;
                    continue;
                }
            }
            plain += line[i];
        }
        lines.push_back(withoutFigures(strings::trim(plain)));
    }
    return lines;
}

// The lines that show element `number`: the line with its mark and the lines
// indented under the mark's text (a row's title below its picture), not the
// elements beside it.
std::string elementLines(const std::string& text, int number) {
    std::string mark = "[" + std::to_string(number) + "] ";
    auto at = text.find(mark);
    if (at == std::string::npos) return {};
    auto start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t indent = at - start + mark.size();
    auto end = text.find('\n', at);
    while (end != std::string::npos && end + 1 < text.size()) {
        auto next = end + 1;
        auto spaces = text.find_first_not_of(' ', next);
        if (spaces == std::string::npos || text[spaces] == '\n' || spaces - next < indent) break;
        end = text.find('\n', next);
    }
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A screen's text with its pictures unnamed: "[image: story.png]" reads
// "[image]", so that a picture arriving in place of its placeholder does not
// make it another text.
std::string withoutPictureNames(const std::string& text) {
    static const std::string kPicture = "[image: ";
    std::string out;
    std::size_t at = 0;
    while (true) {
        auto found = text.find(kPicture, at);
        auto close = found == std::string::npos ? found : text.find(']', found);
        if (close == std::string::npos) break;
        out.append(text, at, found - at);
        out += "[image]";
        at = close + 1;
    }
    out.append(text, at);
    return out;
}

// Whether text shows words: more than element numbers, figures and pictures.
bool showsWords(const std::string& text) {
    std::string plain;
    for (const auto& line : plainLines(withoutPictureNames(text))) plain += line + "\n";
    for (auto at = plain.find("[image]"); at != std::string::npos; at = plain.find("[image]"))
        plain.erase(at, 7);
    return std::any_of(plain.begin(), plain.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// The line a reader knows element `number` by: the first of its lines with
// words that names no other element (a row's title, not its picture nor the
// buttons above a video's title), without marks, figures or pictures' names;
// for an element of pictures alone, its first picture.
std::string heading(const std::string& text, int number) {
    std::string own = "[" + std::to_string(number) + "] ";
    std::istringstream lines(elementLines(text, number));
    std::string pictures;
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find(own); at != std::string::npos) line.erase(at, own.size());
        // A line that loses words with its marks names other elements.
        auto plain = plainLines(line);
        if (plain.empty() || plain.front() != withoutFigures(strings::trim(line))) continue;
        if (showsWords(plain.front())) return withoutPictureNames(plain.front());
        if (pictures.empty()) pictures = plain.front();
    }
    return pictures;
}

// Element `number` is the same on both screens: the same words under its mark
// (or, with `byHeading`, the same heading), figures aside. What a number
// showed is its words, not the view that drew them (a reloaded list gives its
// rows other cells) nor its pictures' names (a picture arriving in place of
// its placeholder), except where pictures are all it shows (an icon button).
bool sameElement(const RenderedScreen& was, const RenderedScreen& now, int number, bool byHeading = false) {
    const TapTarget* a = was.target(number);
    const TapTarget* b = now.target(number);
    if (!a || !b) return false;
    std::string wasLines = elementLines(was.text, number);
    std::string nowLines = elementLines(now.text, number);
    bool worded = showsWords(wasLines) || showsWords(nowLines);
    auto known = [worded](const std::string& text) { return withoutFigures(worded ? withoutPictureNames(text) : text); };
    if (known(a->label) != known(b->label)) return false;
    if (byHeading) return heading(was.text, number) == heading(now.text, number);
    return known(wasLines) == known(nowLines);
}

// Two rulers with nothing between them tell a reader nothing.
bool showsSomething(const RenderedScreen& screen) {
    return std::count(screen.text.begin(), screen.text.end(), '\n') > 2;
}

// A view still on screen that went out of sight by itself (controls that fade after a while).
bool hidItself(const std::shared_ptr<UIView>& view) { return view && view->window() && !view->isVisibleInHierarchy(); }

// A printed element whose view has left the screen since (a panel that closed itself).
bool gone(const TapTarget& target) {
    auto view = target.view.lock();
    return target.place && (!view || !view->window());
}

// The views under `view` that are out of sight while their superview shows.
void hiddenUnder(const std::shared_ptr<UIView>& view, std::vector<std::weak_ptr<UIView>>& out) {
    for (const auto& sub : view->subviews()) {
        if (visible(sub)) hiddenUnder(sub, out);
        else out.push_back(sub);
    }
}

// Where a finger lands on `place`: its middle, or for a place the window
// showed only in part (a panel wider than the screen), the middle of that part.
CGPoint touchPoint(const CGRect& place, const CGRect& window) {
    CGRect seen = CGRectIntersection(place, window);
    CGRect at = CGRectIsNull(seen) ? place : seen;
    auto within = [](double v, double low, double high) { return std::max(low, std::min(v, std::nextafter(high, low))); };
    return {within(CGRectGetMidX(at), window.minX(), window.maxX()), within(CGRectGetMidY(at), window.minY(), window.maxY())};
}

// What a finger lands on at `place` now: the element of `screen` nearest
// above the front-most view there that takes touches.
const TapTarget* landingAt(const CGRect& place, const RenderedScreen& screen) {
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window) return nullptr;
    for (auto v = window->hitTest(touchPoint(place, window->bounds())); v; v = v->superview())
        for (const auto& t : screen.targets)
            if (t.view.lock() == v) return &t;
    return nullptr;
}

// No transfer on the wire and no work on the pool (an image decoded off the main thread).
bool nothingInFlight() { return detail::NetworkEngine::shared().activeTransfers() == 0 && poolTasksInFlight() == 0; }

// Nothing the app set going is under way: nothing in flight, no animation.
bool quiet() { return nothingInFlight() && UIView::pendingAnimationCount() == 0; }

// The controllers whose views show in the key window: which screen it is.
std::vector<std::weak_ptr<UIViewController>> screenControllers() {
    std::vector<std::weak_ptr<UIViewController>> out;
    std::vector<std::pair<int, std::shared_ptr<UIView>>> views;
    if (auto window = UIApplication::sharedApplication()->keyWindow()) collect(window, 0, views);
    for (const auto& [depth, v] : views)
        if (auto controller = v->viewController()) out.push_back(controller);
    return out;
}

// The key window shows a controller that `was` did not: another screen came.
bool anotherScreen(const std::vector<std::weak_ptr<UIViewController>>& was) {
    auto same = [](const std::weak_ptr<UIViewController>& a, const std::weak_ptr<UIViewController>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    for (const auto& c : screenControllers())
        if (std::none_of(was.begin(), was.end(), [&](const auto& w) { return same(w, c); })) return true;
    return false;
}

}  // namespace

FrontEnd::FrontEnd(std::ostream& out) : FrontEnd(out, Options{}) {}

FrontEnd::FrontEnd(std::ostream& out, Options options)
    : out_(out), options_(options), renderer_(TextRenderer::Options{options.columns, 20}) {}

FrontEnd::~FrontEnd() {
    if (refreshTimer_) refreshTimer_->invalidate();
}

std::string FrontEnd::help() {
    return "Commands:\n"
           "  tap N            tap the element numbered N on the last screen printed\n"
           "  N                the same as tap N\n"
           "  back             go back (cancel an alert, pop a screen, close a presented one)\n"
           "  swipe left|right swipe across the screen\n"
           "  scroll up|down   scroll the screen by a page\n"
           "  open URL         open a link as if from outside the app (web addresses as a hand-off)\n"
           "  type TEXT        type into the focused text entry (else the screen's first one)\n"
           "  clear            empty that text entry\n"
           "  enter            press the return key there\n"
           "  rotate portrait|landscape turn the device\n"
           "  wait SECONDS     let time pass (at most 86400, a day)\n"
           "  wait-idle [SECONDS] wait until nothing is loading (at most SECONDS, default 30; 86400 at most)\n"
           "  help, ?          show these commands\n"
           "  quit, exit       end the session (so does the end of the input)\n"
           "Lines starting with # are comments.\n";
}

void FrontEnd::settle() {
    auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(sharedClock());
    RunLoop::main().drain();
    if (virtualClock) {
        for (int i = 0; i < 40 && UIView::pendingAnimationCount() > 0; ++i) virtualClock->advance(0.1);
    } else {
        // Short slices: the loop's wait wakes for posted work, not for timers falling due.
        double deadline = clock().now() + options_.settleSeconds;
        while (UIView::pendingAnimationCount() > 0 && clock().now() < deadline)
            RunLoop::main().runUntil([] { return UIView::pendingAnimationCount() == 0; }, 0.02);
    }
    RunLoop::main().drain();
}

void FrontEnd::print(bool force) {
    std::string previous = screen_.text;
    screen_ = renderer_.render();
    if (!force && shown_ && screen_.text == previous) {
        out_ << "(no change)\n";
    } else {
        out_ << screen_.text;
    }
    shown_ = true;
    // The reader reads the screen a command printed before typing on.
    reprintedAt_.clear();
    out_.flush();
}

void FrontEnd::showScreen() {
    settle();
    print(true);
}

void FrontEnd::startRefreshing() {
    if (options_.refreshSeconds <= 0 || refreshTimer_) return;
    screen_ = renderer_.render();
    // The first screen is printed once it shows something.
    if (showsSomething(screen_)) print(true);
    refreshTimer_ = Timer::scheduled(options_.refreshSeconds, true, [this](Timer&) { refresh(); });
}

bool FrontEnd::onlyControlsHid(const RenderedScreen& now) const {
    bool hid = false;
    for (const auto& t : screen_.targets) hid = hid || hidItself(t.view.lock()) || gone(t);
    if (!hid) return false;
    // Each line left is one of the printed ones, in the same order.
    auto printed = plainLines(screen_.text);
    auto left = plainLines(now.text);
    std::size_t at = 0;
    for (const auto& line : left) {
        while (at < printed.size() && printed[at] != line) ++at;
        if (at == printed.size()) return false;
        ++at;
    }
    return true;
}

void FrontEnd::refresh() {
    // A screen in the middle of a transition is not what a tap would reach yet.
    if (busy_ || UIView::pendingAnimationCount() > 0) {
        if (arrival_) arrival_->quietSince.reset();
        return;
    }
    followArrival();
    RenderedScreen now = renderer_.render();
    bool changed = withoutFigures(now.text) != withoutFigures(screen_.text);
    // While a command's screen is on its way, a frame of nothing is not it.
    if (arrival_ && !showsSomething(now)) changed = false;
    // Controls that hid themselves, and panels that closed themselves, stay
    // printed: a tap on one of their numbers lands on what is under them.
    // A command's screen not printed yet is printed whatever it shows.
    bool unseen = arrival_ && !arrival_->printed;
    if (changed && shown_ && !unseen && onlyControlsHid(now)) changed = false;
    if (!changed) return;
    // The screen the reader's command brought is what the reader waits for,
    // not a change under a number read before.
    bool brought = arrival_ && (unseen || anotherScreen(arrival_->controllers));
    if (shown_ && !brought) {
        // Another element under a number (not new words in the same one: a
        // caption under a video) may take a tap meant for the one read before.
        double at = clock().now();
        for (const auto& t : screen_.targets)
            if (!sameElement(screen_, now, t.number, true)) reprintedAt_[t.number] = at;
    }
    if (brought) arrival_.reset();
    screen_ = std::move(now);
    shown_ = true;
    out_ << screen_.text;
    out_.flush();
}

void FrontEnd::followArrival() {
    // A screen not printed yet is awaited until it shows something.
    if (!arrival_ || !arrival_->printed) return;
    double at = clock().now();
    if (at - arrival_->since >= kArrivalLongestSeconds) {
        arrival_.reset();
        return;
    }
    if (!quiet()) {
        arrival_->quietSince.reset();
        return;
    }
    if (!arrival_->quietSince) arrival_->quietSince = at;
    else if (at - *arrival_->quietSince >= kArrivalQuietSeconds) arrival_.reset();
}

bool FrontEnd::execute(const std::string& rawLine) {
    std::string line = strings::trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    std::string command = line.substr(0, line.find(' '));
    std::string argument = line.find(' ') == std::string::npos ? std::string() : strings::trim(line.substr(line.find(' ') + 1));
    std::transform(command.begin(), command.end(), command.begin(), [](unsigned char c) { return std::tolower(c); });
    // A number alone is what a reader types after reading "[2] No thanks".
    if (argument.empty() && std::all_of(command.begin(), command.end(), [](unsigned char c) { return std::isdigit(c); })) {
        argument = command;
        command = "tap";
    }
    bool ends = command == "quit" || command == "exit";
    bool helps = command == "help" || command == "?";
    if (options_.loadSeconds > 0 && !ends && !helps) meetScreen(command);
    if (options_.echoCommands) out_ << "> " << line << "\n";
    if (ends) return false;
    if (helps) {
        out_ << help();
        out_.flush();
        return true;
    }
    if (!shown_) screen_ = renderer_.render();
    busy_ = true;
    hint_.clear();
    // At the terminal: which screen showed, to tell the one the command brings.
    auto before = options_.refreshSeconds > 0 ? screenControllers() : std::vector<std::weak_ptr<UIViewController>>{};
    bool acted = false;
    if (command == "tap") acted = tap(argument);
    else if (command == "back") acted = back();
    else if (command == "swipe") acted = swipe(argument);
    else if (command == "scroll") acted = scroll(argument);
    else if (command == "open") acted = open(argument);
    else if (command == "rotate") acted = rotate(argument);
    else if (command == "wait") acted = wait(argument);
    else if (command == "wait-idle") acted = waitIdle(argument);
    else if (command == "type") acted = type(argument);
    else if (command == "clear" && argument.empty()) acted = clear();
    else if (command == "enter") acted = enter();
    else {
        busy_ = false;
        out_ << "Unknown command: " << command << "\n" << help();
        out_.flush();
        return true;
    }
    if (acted) {
        settle();
        awaitLoads();
        // A screen of nothing while the next one is on its way (a screen that
        // closed before the one after it came) is not the command's: a script
        // waits for what comes.
        if (options_.loadSeconds > 0) awaitScreen();
        if (landing_) hint_ = landed();
        if (options_.refreshSeconds > 0 && !showsSomething(renderer_.render())) {
            // At the terminal the watch prints it once it shows something.
            arrival_ = Arrival{screenControllers(), false, std::nullopt, clock().now()};
        } else {
            // After a hint the screen is printed whole, though it reads as before.
            print(!hint_.empty());
            // The command's screen may still be on its way (a screen a load
            // brings): the first print of it is the command's too.
            if (options_.refreshSeconds > 0) {
                if (!quiet() && !anotherScreen(before))
                    arrival_ = Arrival{screenControllers(), true, std::nullopt, clock().now()};
                else arrival_.reset();
            }
        }
        if (!hint_.empty()) out_ << hint_ << "\n";
    }
    busy_ = false;
    out_.flush();
    return true;
}

void FrontEnd::awaitLoads() {
    if (options_.loadSeconds <= 0) return;
    // Layout passes, as the display makes on every turn of the loop: cells
    // made for the screen ask for their images, banners and native ads, and
    // take those that arrive, before the screen is printed.
    for (int pass = 0; pass < 3; ++pass) {
        renderer_.render();
        waitUntilIdle(options_.loadSeconds);
    }
}

bool FrontEnd::tap(const std::string& argument) {
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(argument.c_str(), &end, 10);
    if (argument.empty() || *end != '\0' || errno != 0 || number < 0 || number > std::numeric_limits<int>::max()) {
        out_ << "Usage: tap N\n";
        return false;
    }
    int n = static_cast<int>(number);
    // A transition under way (controls fading out) ends before the finger
    // lands: the screens a reader reads are still ones.
    settle();
    const TapTarget* printed = screen_.target(n);
    if (!printed) {
        out_ << "No element " << number << " on this screen.\n";
        return false;
    }
    auto reprinted = reprintedAt_.find(n);
    if (reprinted != reprintedAt_.end() && clock().now() - reprinted->second < kReprintGraceSeconds) {
        refuseTap("The screen changed just before that tap; nothing was tapped. It shows now:", renderer_.render());
        return false;
    }
    const TapTarget* target = printed;
    RenderedScreen now;
    auto printedView = printed->view.lock();
    bool left = gone(*printed);
    bool hid = hidItself(printedView);
    if (left || hid) now = renderer_.render();
    if (hid || (left && onlyControlsHid(now))) {
        // A control that hid itself, or left with what held it (a panel that
        // closed itself) while nothing new came: on the phone the finger lands
        // on what lies at its place now (the video, which shows its controls
        // again). The hint says so once the tap has shown something hidden.
        target = landingAt(*printed->place, now);
        if (!target) {
            out_ << "Element " << number << (left ? " had gone from the screen" : " had hidden")
                 << ", and nothing under it takes a tap.\n";
            return true;
        }
        landing_ = Landing{n, left, {}};
        if (auto window = UIApplication::sharedApplication()->keyWindow()) hiddenUnder(window, landing_->hidden);
    } else if (options_.refreshSeconds > 0) {
        // At the terminal the screen may have changed since it was printed: the
        // number means what was printed, so the tap reaches that element as
        // the screen shows it now, or nothing. (A script prints its screens
        // once their loads have landed, and a layout pass more here would let
        // late arrivals in.)
        now = renderer_.render();
        target = sameElement(screen_, now, n) ? now.target(n) : nullptr;
        if (!target && printedView && onlyControlsHid(now)) {
            for (const auto& t : now.targets)
                if (t.view.lock() == printedView && t.label == printed->label) target = &t;
        }
        if (!target) {
            refuseTap("The screen changed since it was printed; nothing was tapped. It shows now:", std::move(now));
            return false;
        }
    }
    if (!target) {
        out_ << "Element " << number << " did not respond.\n";
        return true;
    }
    auto action = target->action;
    if (!action || !action()) {
        out_ << "Element " << number << " did not respond.\n";
        return true;
    }
    return true;
}

std::string FrontEnd::landed() {
    Landing landing = std::move(*landing_);
    landing_.reset();
    bool shown = std::any_of(landing.hidden.begin(), landing.hidden.end(), [](const std::weak_ptr<UIView>& v) {
        auto view = v.lock();
        return view && view->window() && view->isVisibleInHierarchy();
    });
    if (shown && !landing.left) return kShownAgain;
    // The number of an element that left stands no more: no "tap again".
    std::string element = "Element " + std::to_string(landing.number) +
                          (landing.left ? " had gone from the screen" : " had hidden") + "; the tap landed ";
    return element + (shown ? "under it and showed the controls again." : "on what lay under it.");
}

void FrontEnd::refuseTap(const char* why, RenderedScreen now) {
    out_ << why << "\n";
    screen_ = std::move(now);
    reprintedAt_.clear();
    out_ << screen_.text;
}

void FrontEnd::meetScreen(const std::string& command) {
    bool first = !met_;
    met_ = true;
    // A link opened first comes with the launch, as a link that starts the app does.
    if (first && command == "open") return;
    // What the reader was last shown showed something: the command acts on that.
    bool seen = shown_ && showsSomething(screen_);
    bool waited = awaitScreen();
    if (seen && !waited) return;
    // Else the screen it meets is printed first where the reader has not
    // been shown it: the script's first screen, one that came after a screen
    // of nothing; not the nothing printed last.
    if (!waited) awaitLoads();
    if (shown_ && renderer_.render().text == screen_.text) return;
    print(true);
}

bool FrontEnd::awaitScreen() {
    RenderedScreen now = renderer_.render();
    if (showsSomething(now) || (shown_ && now.text == screen_.text)) return false;
    awaitSomethingShown();
    awaitLoads();
    return true;
}

void FrontEnd::awaitSomethingShown() {
    auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(sharedClock());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.loadSeconds);
    auto showing = [this] { return showsSomething(renderer_.render()); };
    // A virtual clock is moved on in steps, as settle() moves it through animations.
    constexpr double kStep = 0.05;
    double moved = 0;
    while (!showing() && std::chrono::steady_clock::now() < deadline && moved < options_.loadSeconds) {
        if (virtualClock) {
            virtualClock->advance(kStep);
            moved += kStep;
        }
        RunLoop::main().runUntil(showing, 0.02);
    }
    settle();
}

namespace {

// The entry the keyboard types into: the focused one, else the first visible
// entry that takes text.
std::shared_ptr<UIView> textEntry() {
    auto top = topController();
    if (!top) return nullptr;
    std::vector<std::pair<int, std::shared_ptr<UIView>>> views;
    if (auto v = top->viewIfLoaded()) collect(v, 0, views);
    std::shared_ptr<UIView> first;
    for (const auto& [depth, v] : views) {
        bool entry = std::dynamic_pointer_cast<UITextField>(v) != nullptr ||
                     std::dynamic_pointer_cast<UITextView>(v) != nullptr;
        if (!entry || !v->canBecomeFirstResponder()) continue;
        if (v->isFirstResponder()) return v;
        if (!first) first = v;
    }
    return first;
}

}  // namespace

bool FrontEnd::type(const std::string& argument) {
    auto entry = textEntry();
    if (!entry) {
        out_ << "Nothing on this screen takes text.\n";
        return false;
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(entry)) {
        if (!field->typeText(argument)) out_ << "The entry did not take the text.\n";
    } else {
        entry->becomeFirstResponder();
        std::static_pointer_cast<UITextView>(entry)->typeText(argument);
    }
    return true;
}

bool FrontEnd::clear() {
    auto entry = textEntry();
    if (!entry) {
        out_ << "Nothing on this screen takes text.\n";
        return false;
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(entry)) {
        if (!field->clearText()) out_ << "The entry kept its text.\n";
    } else {
        auto view = std::static_pointer_cast<UITextView>(entry);
        if (!view->isEditable()) return true;
        view->becomeFirstResponder();
        view->setText("");
        if (auto delegate = view->textViewDelegate()) delegate->textViewDidChange(*view);
    }
    return true;
}

bool FrontEnd::enter() {
    auto entry = textEntry();
    if (!entry) {
        out_ << "Nothing on this screen takes text.\n";
        return false;
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(entry)) {
        field->pressReturn();
    } else {
        std::static_pointer_cast<UITextView>(entry)->typeText("\n");
    }
    return true;
}

bool FrontEnd::back() {
    auto top = topController();
    if (!top) {
        out_ << "Nothing to go back to.\n";
        return false;
    }
    if (auto alert = std::dynamic_pointer_cast<UIAlertController>(top)) {
        for (std::size_t i = 0; i < alert->actions().size(); ++i)
            if (alert->actions()[i]->style() == UIAlertActionStyle::Cancel) return alert->tapActionAtIndex(i);
        out_ << "The alert has no cancel button; tap one of its buttons.\n";
        return false;
    }
    if (auto share = std::dynamic_pointer_cast<UIActivityViewController>(top)) {
        share->finish("", false);
        return true;
    }
    if (auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(top)) {
        mail->finish(MFMailComposeResult::Cancelled);
        return true;
    }
    if (top->presentationStyleInUse() == UIModalPresentationStyle::Popover && top->presentingViewController()) {
        if (auto popover = top->popoverPresentationController(); popover && popover->dismissByTappingOutside()) return true;
    }
    // The innermost visible navigation stack with something to pop.
    std::vector<std::pair<int, std::shared_ptr<UIView>>> views;
    if (auto v = top->viewIfLoaded()) collect(v, 0, views);
    std::shared_ptr<UINavigationController> nav;
    for (const auto& [depth, v] : views) {
        auto candidate = std::dynamic_pointer_cast<UINavigationController>(v->viewController());
        if (!candidate || candidate->viewControllers().size() < 2) continue;
        // A screen whose bar has a menu button in place of the back button
        // (a door) cannot be left backwards on the phone either.
        auto item = candidate->viewControllers().back()->navigationItem();
        if (item->hidesBackButton() || (!item->leftBarButtonItems().empty() && !item->leftItemsSupplementBackButton()))
            continue;
        nav = candidate;
    }
    if (nav && nav->popViewControllerAnimated(true)) return true;
    if (top->presentingViewController()) {
        top->dismissViewControllerAnimated(true);
        return true;
    }
    out_ << "Nothing to go back to.\n";
    return false;
}

bool FrontEnd::swipe(const std::string& argument) {
    unsigned direction = 0;
    if (argument == "left") direction = UISwipeGestureRecognizerDirectionLeft;
    else if (argument == "right") direction = UISwipeGestureRecognizerDirectionRight;
    else {
        out_ << "Usage: swipe left|right\n";
        return false;
    }
    auto top = topController();
    std::vector<std::pair<int, std::shared_ptr<UIView>>> views;
    if (top)
        if (auto v = top->viewIfLoaded()) collect(v, 0, views);
    // Innermost views first, as a touch reaches them first.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, v] : views) {
        for (const auto& r : v->gestureRecognizers()) {
            auto swipe = std::dynamic_pointer_cast<UISwipeGestureRecognizer>(r);
            if (swipe && (swipe->direction() & direction) && swipe->simulateSwipe(direction)) return true;
        }
    }
    // Else a paging scroll view (a photo pager) turns a page: a swipe left shows the next one.
    for (const auto& [depth, v] : views) {
        auto pager = std::dynamic_pointer_cast<UIScrollView>(v);
        if (!pager || !pager->isPagingEnabled() || !pager->isScrollEnabled()) continue;
        if (pager->maximumContentOffset().x <= pager->minimumContentOffset().x) continue;
        double page = pager->bounds().size.width;
        CGPoint offset = pager->contentOffset();
        CGPoint target = pager->clampedContentOffset({offset.x + (argument == "left" ? page : -page), offset.y});
        if (target == offset) {
            out_ << "Already at the " << (argument == "left" ? "last" : "first") << " page.\n";
            return false;
        }
        // A flick: a third of a page with a little speed, which the paging carries to the next page.
        double sign = argument == "left" ? 1 : -1;
        return pager->drag({offset.x + sign * page / 3, offset.y}, {sign * 0.01, 0}, true);
    }
    out_ << "Nothing here takes a swipe " << argument << ".\n";
    return false;
}

bool FrontEnd::scroll(const std::string& argument) {
    if (argument != "up" && argument != "down") {
        out_ << "Usage: scroll up|down\n";
        return false;
    }
    auto top = topController();
    std::vector<std::pair<int, std::shared_ptr<UIView>>> views;
    if (top)
        if (auto v = top->viewIfLoaded()) collect(v, 0, views);
    // The outermost scroll view whose content is taller than it, of the
    // front-most screen: an open side menu before the screen it pushed aside.
    auto inOpenMenu = [](const std::shared_ptr<UIView>& view) {
        for (auto v = view; v; v = v->superview()) {
            auto reveal = std::dynamic_pointer_cast<RevealViewController>(v->viewController());
            if (!reveal || reveal->frontViewPosition() < FrontViewPositionRight || !reveal->rearViewController()) continue;
            auto rear = reveal->rearViewController()->viewIfLoaded();
            for (auto w = view; w && w != v; w = w->superview())
                if (w == rear) return true;
        }
        return false;
    };
    // The screen behind an open side menu takes no drag: the menu lies over it.
    if (std::any_of(views.begin(), views.end(), [&](const auto& entry) { return inOpenMenu(entry.second); }))
        views.erase(std::remove_if(views.begin(), views.end(), [&](const auto& entry) { return !inOpenMenu(entry.second); }),
                    views.end());
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, v] : views) {
        auto scrollView = std::dynamic_pointer_cast<UIScrollView>(v);
        // A backdrop's scroll view that only follows another one takes no drag.
        if (!scrollView || !scrollView->isScrollEnabled() || !scrollView->isUserInteractionEnabled() ||
            scrollView->isHidden())
            continue;
        CGPoint min = scrollView->minimumContentOffset();
        CGPoint max = scrollView->maximumContentOffset();
        if (max.y <= min.y) continue;
        double page = scrollView->bounds().size.height > 0 ? scrollView->bounds().size.height : 400;
        CGPoint offset = scrollView->contentOffset();
        CGPoint target = scrollView->clampedContentOffset({offset.x, offset.y + (argument == "down" ? page : -page)});
        if (target == offset) {
            out_ << "Already at the " << (argument == "down" ? "bottom" : "top") << ".\n";
            return false;
        }
        return scrollView->drag(target);
    }
    out_ << "Nothing here scrolls.\n";
    return false;
}

bool FrontEnd::open(const std::string& argument) {
    if (argument.empty()) {
        out_ << "Usage: open URL\n";
        return false;
    }
    auto app = UIApplication::sharedApplication();
    if (!app->delegate()) {
        out_ << "No application takes URLs.\n";
        return false;
    }
    // A web address reaches the app as the phone hands over a link of the
    // app's site: as a web-browsing activity, not as a URL of its scheme.
    std::string scheme = strings::asciiLowercase(argument.substr(0, argument.find(':')));
    bool web = argument.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
    bool taken = web ? app->handleUserActivity(Value::dictionary({{"activityType", NSUserActivityTypeBrowsingWeb},
                                                                 {"webpageURL", argument}}))
                     : app->handleOpenURL(argument);
    if (!taken) out_ << "The app did not open " << argument << ".\n";
    return true;
}

bool FrontEnd::rotate(const std::string& argument) {
    UIInterfaceOrientation orientation;
    if (argument == "portrait") orientation = UIInterfaceOrientation::Portrait;
    else if (argument == "landscape") orientation = UIInterfaceOrientation::LandscapeLeft;
    else {
        out_ << "Usage: rotate portrait|landscape\n";
        return false;
    }
    auto app = UIApplication::sharedApplication();
    bool portraitNow = UIInterfaceOrientationIsPortrait(app->statusBarOrientation());
    if (portraitNow == (orientation == UIInterfaceOrientation::Portrait)) {
        out_ << "Already in " << argument << ".\n";
        return false;
    }
    // The device turns whatever the screen allows; the interface follows only where it may.
    UIDevice::currentDevice()->setOrientation(orientation == UIInterfaceOrientation::Portrait
                                                  ? UIDeviceOrientation::Portrait
                                                  : UIDeviceOrientation::LandscapeRight);
    if (!app->rotateToInterfaceOrientation(orientation)) {
        out_ << "This screen stays in " << (portraitNow ? "portrait" : "landscape") << ".\n";
        return false;
    }
    return true;
}

bool FrontEnd::wait(const std::string& argument) {
    errno = 0;
    char* end = nullptr;
    double seconds = std::strtod(argument.c_str(), &end);
    // NaN fails every comparison, so the range checks alone would let it through.
    if (argument.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0) {
        out_ << "Usage: wait SECONDS\n";
        return false;
    }
    if (seconds > kLongestWaitSeconds) {
        out_ << "wait takes at most 86400 seconds (a day).\n";
        return false;
    }
    if (auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(sharedClock())) {
        virtualClock->advance(seconds);
        return true;
    }
    // The system clock: run the loop for that long, a short slice at a time so timers fire on time.
    double deadline = clock().now() + seconds;
    while (true) {
        double remaining = deadline - clock().now();
        if (remaining <= 0) break;
        RunLoop::main().runUntil([] { return false; }, std::min(remaining, 0.02));
    }
    RunLoop::main().drain();
    return true;
}

bool FrontEnd::waitIdle(const std::string& argument) {
    double limit = 30;
    if (!argument.empty()) {
        errno = 0;
        char* end = nullptr;
        limit = std::strtod(argument.c_str(), &end);
        if (*end != '\0' || errno != 0 || !std::isfinite(limit) || limit < 0) {
            out_ << "Usage: wait-idle [SECONDS]\n";
            return false;
        }
        if (limit > kLongestWaitSeconds) {
            out_ << "wait-idle takes at most 86400 seconds (a day).\n";
            return false;
        }
    }
    if (!waitUntilIdle(limit)) out_ << "Still loading after " << limit << " s.\n";
    return true;
}

bool FrontEnd::waitUntilIdle(double limit) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // Quiet twice in a row, a short slice apart: what one completion posts may start another load.
    int quietTurns = 0;
    // Playback keeps timers due every moment: a command follows them for a
    // short while only, so that `wait` is what moves a playing video on.
    double chased = 0;
    while (true) {
        settle();
        // Background work (an image decoded off the main thread) counts too.
        bool quiet = nothingInFlight() && RunLoop::main().drain() == 0;
        // Work put off by a moment (a banner placed a tenth of a second after
        // its request) belongs to the command's screen too; polls and hand-over
        // timers seconds away do not.
        auto due = RunLoop::main().nextTimerDue();
        double soon = due ? *due - clock().now() : kShortDelaySeconds + 1;
        if (quiet && soon <= kShortDelaySeconds && chased < kChaseLimitSeconds) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            chased += std::max(soon, 0.0);
            quietTurns = 0;
            // A virtual clock is moved to the timer, as settle() moves it through animations.
            if (auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(sharedClock()))
                virtualClock->advance(std::max(soon, 0.0));
            else
                RunLoop::main().runUntil([] { return false; }, std::max(soon, 0.0) + 0.005);
            continue;
        }
        quietTurns = quiet ? quietTurns + 1 : 0;
        if (quietTurns >= 2) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (quiet) RunLoop::main().runUntil([] { return false; }, 0.001);
        else
            RunLoop::main().runUntil(nothingInFlight, 0.02);
    }
}

void FrontEnd::run(std::istream& in) {
    std::string line;
    while (std::getline(in, line))
        if (!execute(line)) break;
}

bool FrontEnd::runScript(const std::string& path) {
    auto contents = files::read(path);
    if (!contents) {
        out_ << "Cannot read the script " << path << "\n";
        out_.flush();
        return false;
    }
    std::istringstream in(*contents);
    run(in);
    return true;
}

}  // namespace platform
