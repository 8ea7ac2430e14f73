#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextRenderer.h"

namespace platform {

class Timer;
class UIView;
class UIViewController;

// The terminal front end of the app: reads a reader's commands, acts on the
// key window's screen and prints the screen after each change.
//
//   tap N            taps the element numbered N on the last screen printed; when
//                    the screen has changed since, the tap is refused and the
//                    screen printed again, except that a control which hid
//                    itself, or left with a panel that closed itself, lands on
//                    what lies at its place now, on the part of it the window
//                    showed (the video, which shows the controls again); a
//                    transition under way ends first. At the terminal a tap
//                    is refused too when a reprint moments before changed what
//                    is under N (the number may have been read on the print
//                    before); what counts is what the number showed, its words,
//                    not the view drawing them nor its pictures' names, and the
//                    first print of a screen the reader's own command brought
//                    (after a load or an animation) is never such a change
//   N                the same as tap N
//   back             cancels an alert, else pops the top navigation stack where
//                    its screen shows a back button, else closes what is presented
//   swipe left|right fires the swipe recognisers of the visible views, innermost first;
//                    when none takes it, the innermost paging scroll view turns a page
//   scroll up|down   moves the front-most scroll view by a page (an open side menu first)
//   open URL         hands the URL to the application delegate's open-URL callback;
//                    http and https addresses come as a web-browsing activity
//   rotate portrait|landscape turns the device; the interface follows where the
//                    top screen allows it (rotation calls, status-bar orientation)
//   wait SECONDS     lets time pass (the virtual clock advances; the system clock runs the loop)
//   wait-idle [SECONDS] runs the loop until no HTTP transfer is on the wire and nothing
//                    is queued on it (at most SECONDS real seconds, default 30)
//   type TEXT        types into the text entry; clear empties it
//   help, ?          prints the commands
//   quit, exit       ends the session
//
// Unknown commands print a short help. Scripts hold the same commands, one
// per line; blank lines and lines starting with "#" are skipped. A command's
// screen is never a frame of nothing while the next screen is on its way: a
// script waits, as long as for loads, until it shows something (and so does
// a command that meets a screen of nothing); at the terminal the screen is
// printed once it shows something. A script's first command waits so for the
// first screen (the launch hands over a moment after the start), which is
// printed before it; a first `open` does not, as a link that starts the app
// comes with the launch.
class FrontEnd {
public:
    struct Options {
        std::size_t columns = 80;
        // Print each command before its result (scripts).
        bool echoCommands = false;
        // Longest time the front end lets transitions run after a command (real seconds, system clock).
        double settleSeconds = 2.0;
        // Longest time a command waits for the loads it started before its
        // screen is printed, and for a screen that shows something (real
        // seconds); 0 prints at once. Scripts wait, so what they print does
        // not depend on how fast the network answers.
        double loadSeconds = 0;
        // Interactive sessions: how often (real seconds) the front end looks whether
        // what the screen shows has changed (loads, timers, layout) and prints it
        // again; 0 prints only after commands.
        double refreshSeconds = 0;
    };

    explicit FrontEnd(std::ostream& out);
    FrontEnd(std::ostream& out, Options options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Runs one command line; false when the session is to end.
    bool execute(const std::string& line);
    // Prints the current screen.
    void showScreen();
    // Commands from a stream until "quit" or its end.
    void run(std::istream& in);
    // Commands from a file; false (with a message) when it cannot be read.
    bool runScript(const std::string& path);
    const RenderedScreen& lastScreen() const { return screen_; }
    static std::string help();
    // Prints the screen whenever what it shows changes (Options::refreshSeconds),
    // the first time as soon as it shows anything.
    void startRefreshing();
    // Prints the screen again when it changed since it was last printed by more
    // than moving figures (times, sliders), controls that hid themselves or
    // panels that closed themselves.
    void refresh();

private:
    void settle();
    void print(bool force);
    bool tap(const std::string& argument);
    bool back();
    bool swipe(const std::string& argument);
    bool scroll(const std::string& argument);
    bool open(const std::string& argument);
    bool rotate(const std::string& argument);
    bool wait(const std::string& argument);
    bool waitIdle(const std::string& argument);
    // Runs the loop until no transfer is active and nothing is queued, at most `limit` seconds; false on time-out.
    bool waitUntilIdle(double limit);
    // Timers due within this long of a command count as part of its loads.
    static constexpr double kShortDelaySeconds = 0.25;
    // How far a command follows such timers in all.
    static constexpr double kChaseLimitSeconds = 0.3;
    bool type(const std::string& argument);
    bool clear();
    bool enter();
    // The printed screen is `now` less controls that hid themselves or left since.
    bool onlyControlsHid(const RenderedScreen& now) const;
    // Scripts: the loads a command started, at most Options::loadSeconds each pass.
    void awaitLoads();
    // Scripts: runs the loop until the screen shows something, at most Options::loadSeconds.
    void awaitSomethingShown();
    // Scripts: a screen of nothing is awaited so, with the loads of what comes;
    // not the nothing printed last, whose wait ran out. True when it waited.
    bool awaitScreen();
    // Scripts, before a command: waits for a screen that shows something and
    // prints it when the reader has not been shown it (the first screen, one
    // that came after a screen of nothing).
    void meetScreen(const std::string& command);
    // Ends the wait for a command's screen once nothing has been under way for
    // a while, or at the latest kArrivalLongestSeconds after its print.
    void followArrival();
    // The hint after a tap that landed: what it showed, if anything.
    std::string landed();
    // Refuses a tap: says why and prints the screen as it is now, whose numbers count from here.
    void refuseTap(const char* why, RenderedScreen now);
    // A reprint moments before a tap may have changed what is under the number a
    // reader read on the print before it; so long the tap is refused.
    static constexpr double kReprintGraceSeconds = 1.5;

    std::ostream& out_;
    Options options_;
    TextRenderer renderer_;
    RenderedScreen screen_;
    bool shown_ = false;
    // A command is running: it prints its own screen.
    bool busy_ = false;
    // One line printed under the command's screen.
    std::string hint_;
    std::shared_ptr<Timer> refreshTimer_;
    // A script's command met the screen before (the first one waits for it).
    bool met_ = false;
    // When a reprint last changed the element under each number (clock seconds).
    std::map<int, double> reprintedAt_;
    // A tap on an element that went out of sight by itself lands on what lies
    // at its place; the hint after it says what that tap did.
    struct Landing {
        int number = 0;
        // The element left the screen (a panel that closed itself) rather than hid.
        bool left = false;
        // The views out of sight as it landed: the hint says the tap showed
        // the controls again only when it did.
        std::vector<std::weak_ptr<UIView>> hidden;
    };
    std::optional<Landing> landing_;
    // At the terminal, the screen a command brings may come after its print
    // (a screen a load brings) or instead of it (its print showed nothing):
    // the first print of it is the command's own, no change under a number
    // the reader read.
    struct Arrival {
        // Whose views showed at the command's print: another screen is one
        // with a controller not among them.
        std::vector<std::weak_ptr<UIViewController>> controllers;
        // The command printed its screen (else it showed nothing, unprinted).
        bool printed = true;
        // Since when nothing the app set going has been under way (clock seconds).
        std::optional<double> quietSince;
        // When the command printed (clock seconds).
        double since = 0;
    };
    std::optional<Arrival> arrival_;
    // What a command set going has come once nothing has been under way this long.
    static constexpr double kArrivalQuietSeconds = 1.0;
    // Nor is a screen that comes later the command's, though loads go on
    // (a playing video's), as long as a script waits for a command's loads.
    static constexpr double kArrivalLongestSeconds = 10.0;
};

}  // namespace platform
