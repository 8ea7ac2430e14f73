/*
 * Runs the widget module in a terminal session. Process-wide state (log, clock, sandbox home, main
 * bundle) is set first, because the module and the bundle copy depend on it; then the module is
 * loaded and its controller put into a window. A reader thread passes input lines one at a time to
 * the main run loop, where the commands, the widget and the screen are handled. When a link is to
 * be handed over, the session ends after that command and the app is started with the link and the
 * remaining input.
 */
#include "widget/host/TodayHost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HTTPImageLoader.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/NCWidget.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "widget/extension/TodayUpdateReporting.h"

namespace {

constexpr double kWidgetWidth = 320;
constexpr double kCompactHeight = 110;
constexpr double kExpandedHeight = 480;
// The feed server's port the bundles name, and how scripts/run moves it.
constexpr int kDefaultFeedPort = 8765;
constexpr const char* kFeedPortVariable = "ZTR_FEED_PORT";

// Asks the kernel for the running program's path, so the answer does not depend on the working
// directory or on how the host was started. Empty when the link cannot be read.
std::string hostFolder() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length it returned bounds the string.
    std::string dir(exe, static_cast<std::size_t>(n));
    // Cuts the program's name and the slash before it: "/opt/bin/ztrnews-today" becomes
    // "/opt/bin".
    dir.resize(dir.rfind('/'));
    return dir;
}

// The installed file or folder beside the installed host, else the one in the build tree.
std::string installedOr(const std::string& installed, const std::string& built) {
    // Callers build the installed path from hostFolder(); were that empty, the path would start
    // with "/../" and be looked up from the root, so the build tree is taken instead.
    if (!hostFolder().empty() && access(installed.c_str(), R_OK) == 0) return installed;
    return built;
}

std::string defaultModulePath() {
    return installedOr(hostFolder() + "/../" + ZTR_WIDGET_INSTALL_LIBDIR + "/ztrnews/" + ZTR_WIDGET_INSTALL_NAME,
                       ZTR_WIDGET_BUILD_PATH);
}

std::string defaultBundlePath() {
    return installedOr(hostFolder() + "/../" + ZTR_WIDGET_BUNDLE_INSTALL, ZTR_WIDGET_BUNDLE_SOURCE);
}

// The feed server's port as scripts/run takes it: the default when the
// variable is unset or empty; none, with the error, when it is no port.
std::optional<int> feedPort(std::string& error) {
    const char* value = std::getenv(kFeedPortVariable);
    std::string text = value ? value : "";
    if (text.empty()) return kDefaultFeedPort;
    // Leading zeros are dropped so that the length test below measures the number: "08765" becomes
    // "8765". For "000" nothing is found, min gives the text's size, and the empty rest is refused
    // as port 0.
    std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Five digits at most keep stoi within range; "99999" passes here and is refused by the
    // comparison below.
    if (text.find_first_not_of("0123456789") == std::string::npos && !digits.empty() && digits.size() <= 5) {
        int port = std::stoi(digits);
        if (port <= 65535) return port;
    }
    error = std::string(kFeedPortVariable) + " must be a port number from 1 to 65535 (it is \"" + text + "\")";
    return std::nullopt;
}

// A copy of the bundle whose files name the local feed server at the port,
// as scripts/run moves the app's, in the widget's tmp folder; the bundle
// itself at the default port.
std::optional<std::string> bundleForFeedPort(const std::string& bundle, const std::string& name, int port,
                                             std::string& error) {
    if (port == kDefaultFeedPort) return bundle;
    // The port is part of the folder's name, so copies for different ports stay apart: port 9000
    // gives "widget-port-9000". The sandbox home must be set by now.
    std::string copy = platform::files::join(platform::Sandbox::tmp(), name + "-port-" + std::to_string(port));
    std::string from = "127.0.0.1:" + std::to_string(kDefaultFeedPort), to = "127.0.0.1:" + std::to_string(port);
    platform::ErrorPtr problem;
    std::error_code walkError;
    bool copied = platform::files::createDirectories(copy, &problem);
    // The walk gives a folder before its contents, so a file's target folder exists when the file
    // is written. A failed copy or a walk error ends the loop, and both are checked after it.
    for (auto it = std::filesystem::recursive_directory_iterator(bundle, walkError);
         copied && !walkError && it != std::filesystem::recursive_directory_iterator(); it.increment(walkError)) {
        std::string target = platform::files::join(copy, std::filesystem::relative(it->path(), bundle).string());
        if (it->is_directory()) {
            copied = platform::files::createDirectories(target, &problem);
        } else if (auto bytes = platform::files::read(it->path().string(), &problem)) {
            copied = platform::files::writeAtomically(target, platform::strings::replaceAll(*bytes, from, to), &problem);
        } else {
            copied = false;
        }
    }
    if (copied && !walkError) return copy;
    // A file operation's own error is named first, then the walk's.
    error = "cannot move the " + name + "'s feed server to port " + std::to_string(port) + ": " +
            (problem ? problem->localizedDescription() : walkError ? walkError.message() : std::string("unknown error"));
    return std::nullopt;
}

// The app's own bundle, as the app handOff runs finds it.
std::string appBundlePath() {
    return installedOr(hostFolder() + "/../" + ZTR_APP_BUNDLE_INSTALL, ZTR_APP_BUNDLE_SOURCE);
}

std::string appProgramPath() {
    std::string beside = hostFolder() + "/ztrnews";
    // Must be executable, not just readable as in installedOr, since handOff passes it to execv.
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return ZTR_APP_BUILD_PATH;
}

// Runs ztrnews with the link as its first command, then the rest of the
// session's commands.
int handOff(const TodayHostOptions& options, int port, const std::string& url, const std::vector<std::string>& rest) {
    // The result is used as this process's exit status. Call it only after the session's reader
    // thread has ended, because it goes on reading std::cin.
    std::string program = appProgramPath();
    // The program's own path comes first, as argv[0].
    std::vector<std::string> args{program};
    args.insert(args.end(), options.appArguments.begin(), options.appArguments.end());
    // The app reads the feed server the widget reads, unless told its bundle.
    if (port != kDefaultFeedPort && std::find(args.begin(), args.end(), "--bundle") == args.end()) {
        std::string error;
        auto bundle = bundleForFeedPort(appBundlePath(), "app", port, error);
        if (!bundle) {
            std::cerr << "ztrnews-today: " << error << "\n";
            return 1;
        }
        // Goes right behind the program's name, ahead of the arguments given after "--".
        args.insert(args.begin() + 1, {"--bundle", *bundle});
    }
    std::string scriptPath;
    if (!options.script.empty()) {
        scriptPath = platform::Sandbox::tmp() + "/handoff-script.txt";
        // The stream closes at the end of this block, so the whole file is written before the app
        // starts.
        std::ofstream script(scriptPath);
        script << "open " << url << "\n";
        for (const auto& line : rest) script << line << "\n";
        args.push_back("--script");
        args.push_back(scriptPath);
    }
    // Output still buffered here must appear before anything the app prints.
    std::cout.flush();
    int in[2] = {-1, -1};
    // At the terminal the app reads from a pipe instead of inheriting the input: the link has to
    // come first, and std::cin may already have buffered lines that the app would otherwise miss.
    if (scriptPath.empty() && pipe(in) != 0) return 1;
    pid_t child = fork();
    if (child == 0) {
        if (scriptPath.empty()) {
            // The read end becomes the app's standard input. Both original descriptors are closed;
            // with the write end left open in the child, the app would never see the end of its
            // input.
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
        }
        // execv wants a null-terminated array of pointers; these point into args, which must stay
        // unchanged until the call.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed, since on success it does not return.
        std::cerr << "ztrnews-today: cannot run " << program << "\n";
        // _exit leaves without running the exit handlers or flushing the stream buffers copied
        // from the parent. 127 is the status shells use for a command that was not found.
        _exit(127);
    }
    if (scriptPath.empty()) {
        // The parent only writes; keeping this end open would leave the pipe with a reader even
        // after the app had gone.
        close(in[0]);
        std::string first = "open " + url + "\n";
        if (write(in[1], first.data(), first.size()) < 0) {
        }
        std::string line;
        while (std::getline(std::cin, line)) {
            // getline removes the line break, and the app needs it to tell the commands apart.
            line += "\n";
            if (write(in[1], line.data(), line.size()) < 0) break;
        }
        // Ends the app's input. This must come before the wait below, or an app still reading and
        // this process would wait for each other.
        close(in[1]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Passes on the app's own status; an app ended by a signal counts as 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

// Goes through the arguments once, from left to right. A repeated option keeps its last value, and
// --help does not stop the pass, so a bad argument after it is still an error.
std::optional<TodayHostOptions> TodayHost::parse(const std::vector<std::string>& args, std::string& error) {
    TodayHostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value, whatever it looks like, and moves i past
        // it so that the loop does not read it as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--module") {
            if (!value(options.module)) return std::nullopt;
        } else if (arg == "--bundle") {
            if (!value(options.bundle)) return std::nullopt;
        } else if (arg == "--home") {
            if (!value(options.home)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(options.script)) return std::nullopt;
        } else if (arg == "--clock") {
            std::string text;
            if (!value(text)) return std::nullopt;
            options.clockStart = platform::parseUTCTimestamp(text);
            if (!options.clockStart) {
                error = "--clock takes a UTC time as YYYY-MM-DDTHH:MM:SSZ";
                return std::nullopt;
            }
        } else if (arg == "--open") {
            options.open = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--") {
            // Everything behind "--" is the app's and is not checked here: with "--" at index 2 of
            // 5 arguments, those at 3 and 4 are copied.
            options.appArguments.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    return options;
}

std::string TodayHost::usage() {
    return "usage: ztrnews-today [--module FILE] [--bundle DIR] [--home DIR] [--clock TIME] [--verbose] [--script FILE]\n"
           "                     [--open [-- ZTRNEWS ARGUMENTS...]]\n"
           "Shows the ZTRNews Today widget in the terminal, as the system's Today view would.\n"
           "  --module FILE  the widget module (default: the installed one)\n"
           "  --bundle DIR   the widget's bundle with its settings (default: the installed one; with\n"
           "                 ZTR_FEED_PORT=N in the environment, as scripts/run takes it, a copy whose\n"
           "                 feed server is at port N)\n"
           "  --home DIR     the widget's own sandbox, where it keeps its list (default: $XDG_DATA_HOME/ztrnews-today)\n"
           "  --clock TIME   run as of a UTC time, YYYY-MM-DDTHH:MM:SSZ\n"
           "  --verbose      show the whole log (debug lines);\n"
           "                 without it the terminal shows warnings and errors, each once\n"
           "  --script FILE  run the commands of FILE instead of reading the terminal\n"
           "  --open         start ztrnews with the link a tap opens (arguments after -- go to ztrnews);\n"
           "                 the session's further commands then go to the app\n" +
           commands();
}

// Only the text, used by usage() and by the help command. The commands themselves are carried out
// by run in main or passed on to the front end, so a change there needs one here.
std::string TodayHost::commands() {
    return "Commands:\n"
           "  update           the system asks the widget for new content\n"
           "  compact          the reader shows less (110 points high)\n"
           "  expanded         the reader shows more (480 points high)\n"
           "  size HEIGHT      the widget's height changes\n"
           "  more             taps the more-stories button\n"
           "  tap N            taps the element numbered N (the live row and recorded segments open the app)\n"
           "  wait SECONDS, wait-idle [SECONDS], quit\n"
           "  help, ?          show these commands\n";
}

// Returns 2 for bad arguments, a bad port or an unreadable script, 1 when the bundle, the module
// or the widget cannot be set up, and otherwise 0 or the status handOff gives.
int TodayHost::main(int argc, char** argv) {
    std::string error;
    auto parsed = parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::cerr << "ztrnews-today: " << error << "\n" << usage();
        return 2;
    }
    const TodayHostOptions options = *parsed;
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    platform::setVerboseLogging(options.verbose);
    platform::installTerminalLog(options.verbose);
    std::optional<int> port = feedPort(error);
    if (!port) {
        std::cerr << "ztrnews-today: " << error << "\n";
        return 2;
    }
    // The clock is given a difference, not a time: a start of 5000 while the system says 4000
    // gives 1000.
    if (options.clockStart)
        platform::setClock(std::make_shared<platform::SystemClock>(*options.clockStart - platform::SystemClock().now()));
    std::string home = options.home;
    if (home.empty()) {
        // An unset or empty XDG_DATA_HOME falls back to .local/share under HOME, and an unset HOME
        // to /tmp.
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* user = std::getenv("HOME");
        home = data && *data ? std::string(data) + "/ztrnews-today"
                             : std::string(user ? user : "/tmp") + "/.local/share/ztrnews-today";
    }
    // Comes before the bundle is chosen, because bundleForFeedPort writes its copy into the
    // sandbox's tmp folder.
    platform::Sandbox::setHome(home);
    // A bundle named on the command line is taken as it is.
    std::optional<std::string> bundle = options.bundle;
    if (bundle->empty()) bundle = bundleForFeedPort(defaultBundlePath(), "widget", *port, error);
    if (!bundle) {
        std::cerr << "ztrnews-today: " << error << "\n";
        return 1;
    }
    // Comes before the widget is made, because its settings are read from the main bundle.
    platform::Bundle::setMainPath(*bundle);

    std::string modulePath = options.module.empty() ? defaultModulePath() : options.module;
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not in the middle of the
    // session. RTLD_LOCAL keeps the module's symbols from serving libraries loaded later. The
    // handle is not closed, as the controller's code lives in the module.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::cerr << "ztrnews-today: cannot load the widget: " << dlerror() << "\n";
        return 1;
    }
    using MakeFn = void (*)(std::shared_ptr<platform::UIViewController>*);
    // dlsym returns an untyped pointer, so MakeFn has to match the signature of the module's
    // extern "C" function by hand.
    auto make = reinterpret_cast<MakeFn>(dlsym(module, "ztr_today_widget_make"));
    if (!make) {
        std::cerr << "ztrnews-today: the module is not a widget: " << dlerror() << "\n";
        return 1;
    }

    std::shared_ptr<std::istream> input;
    if (options.script.empty()) {
        // The deleter does nothing, because std::cin is not the host's to free.
        input = std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
    } else {
        auto file = std::make_shared<std::ifstream>(options.script);
        if (!*file) {
            std::cerr << "ztrnews-today: cannot read script " << options.script << "\n";
            return 2;
        }
        input = file;
    }
    const bool interactive = options.script.empty();
    std::cout << "ztrnews-today: ready (bundle " << platform::Bundle::main().bundlePath() << ", home "
              << platform::Sandbox::home() << ")" << std::endl;
    if (interactive) std::cout << "Type help (or ?) for the commands, quit to leave." << std::endl;
    platform::HTTPImageLoader::install();

    std::shared_ptr<platform::UIViewController> controller;
    make(&controller);
    // The controller must also implement the widget protocol; a null controller gives a null
    // widget, and both are refused below.
    auto widget = std::dynamic_pointer_cast<platform::NCWidgetProviding>(controller);
    if (!controller || !widget) {
        std::cerr << "ztrnews-today: the module made no widget\n";
        return 1;
    }
    // What the widget opens: printed, and with --open handed to the app once this command is done.
    auto handOffURL = std::make_shared<std::string>();
    auto context = std::make_shared<platform::NSExtensionContext>();
    auto opened = std::make_shared<int>(0);
    // Each link is counted and printed, but only the first is kept for the app. The count lets a
    // tap find out whether it opened anything.
    context->setOpener([&options, handOffURL, opened](const std::string& url) {
        ++*opened;
        std::cout << "Opens " << url << "\n";
        if (options.open && handOffURL->empty()) *handOffURL = url;
    });
    widget->setExtensionContext(context);

    auto window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, kWidgetWidth, kCompactHeight));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();

    // A script waits for the loads each command starts (at most 10 s), so that
    // what it prints does not depend on the network's speed. At the terminal
    // every command answers at once, and what lands later (a slow rundown, the
    // rows' pictures) is printed once it has settled. The widget's taps start
    // no loads: only the host's own commands wait.
    platform::FrontEnd::Options frontEndOptions;
    frontEndOptions.columns = 60;
    auto frontEnd = std::make_shared<platform::FrontEnd>(std::cout, frontEndOptions);
    // A script's commands are printed before their results, so its output reads like a typed
    // session.
    bool echo = !interactive;

    // Has the same width as the front end; otherwise its text would differ from the last printed
    // screen even when nothing had changed.
    platform::TextRenderer renderer({frontEndOptions.columns});
    // Number of the current watch. A new watch raises it, and a look left over from an older one
    // sees the mismatch and stops, so two watches never print the same change.
    int watching = 0;
    // Looks at the screen four times a second for a while; prints it when it
    // differs from the last one printed and held still between two looks.
    std::function<void(int, int, std::string)> look = [&](int watch, int turns, std::string before) {
        if (watch != watching) return;
        std::string now = renderer.render().text;
        // Needs a screen that is both new and equal to the previous look's. If A was printed and
        // the looks see B, C, C, the screen is printed at the second C. That ends the watch; later
        // changes wait for the next one.
        if (now != frontEnd->lastScreen().text && now == before) {
            frontEnd->showScreen();
            return;
        }
        if (turns > 0)
            platform::RunLoop::main().scheduleAfter(0.25, [&look, watch, turns, now] { look(watch, turns - 1, now); });
    };
    auto watchScreen = [&] {
        // 40 turns of 0.25 s watch for about ten seconds. The empty text stands for no earlier
        // look, so a screen with text needs at least two looks.
        if (interactive) look(++watching, 40, std::string());
    };
    // Updates still waiting for the rundown; once one has outlasted its
    // command's wait, a script's later commands no longer wait on it.
    int updating = 0;
    bool overdue = false;
    auto show = [&] {
        // The rows ask for their pictures before the wait.
        window->layoutIfNeeded();
        if (!interactive && !overdue) {
            bool more = frontEnd->execute("wait-idle 10");
            // An update still counted after the wait has outlasted it, so later calls skip the
            // wait until the count is back at zero.
            overdue = updating > 0;
            return more;
        }
        frontEnd->showScreen();
        watchScreen();
        return true;
    };

    // The window gets its new frame first, then the controller is told the size, then its view is
    // given the same frame; the layout comes last so that it works with the final sizes.
    auto resize = [window, controller](double height) {
        window->setFrame(platform::CGRectMake(0, 0, kWidgetWidth, height));
        controller->viewWillTransitionToSize({kWidgetWidth, height});
        controller->view()->setFrame(platform::CGRectMake(0, 0, kWidgetWidth, height));
        window->layoutIfNeeded();
    };
    // The update runs on while commands are answered: its outcome is printed
    // when the rundown has come or failed, and a slow rundown blocks nothing.
    // A widget that says why an update brought nothing has it printed on the outcome's line.
    auto reporting = std::dynamic_pointer_cast<TodayUpdateReporting>(controller);
    auto update = [&] {
        // Counted before the widget is called, so an answer that comes at once still finds its
        // update in the count.
        ++updating;
        auto finished = [&](platform::NCUpdateResult outcome, const platform::ErrorPtr& reason) {
            std::string line = outcome == platform::NCUpdateResult::NewData ? "Update: new data" : "Update: no data";
            if (reason) line += " (" + reason->localizedDescription() + ")";
            // The outcome is posted to the main run loop, whatever thread the widget answers on,
            // because the counters, the output and the window are used there.
            platform::RunLoop::main().post([&, line] {
                // Stays overdue only while other updates are still out: with two waiting, the
                // first to finish leaves 1 and keeps the flag, and the second leaves 0 and clears
                // it.
                overdue = --updating > 0 && overdue;
                std::cout << line << "\n";
                std::cout.flush();
                window->layoutIfNeeded();
                watchScreen();
            });
        };
        // The reporting call is preferred because it can pass a reason along; the plain protocol
        // gives an outcome alone, so its reason is null.
        if (reporting) reporting->performUpdateWithReport(finished);
        else widget->widgetPerformUpdateWithCompletionHandler([finished](platform::NCUpdateResult outcome) {
            finished(outcome, nullptr);
        });
    };
    // The system's first showing: compact, then an update.
    widget->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Compact, {kWidgetWidth, kCompactHeight});
    resize(kCompactHeight);
    // The first screen with the pictures its rows asked for.
    show();

    // Runs one command on the main thread; false when the session ends.
    auto run = [&](const std::string& raw) -> bool {
        std::string line = raw;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Blank lines and lines starting with # are skipped before the echo, so a script's remarks
        // do not show in its output.
        if (line.empty() || line[0] == '#') return true;
        if (echo) std::cout << "> " << line << "\n";
        // Splits at the first space only: "size 200" gives "size" and "200", and a line without a
        // space is all command.
        std::string command = line.substr(0, line.find(' '));
        std::string argument = line.find(' ') == std::string::npos ? std::string() : line.substr(line.find(' ') + 1);
        if (command == "help" || command == "?") {
            std::cout << commands();
            return true;
        }
        if (command == "update") {
            update();
        } else if (command == "compact") {
            widget->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Compact,
                                                     {kWidgetWidth, kCompactHeight});
            resize(kCompactHeight);
        } else if (command == "expanded") {
            widget->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Expanded,
                                                     {kWidgetWidth, kExpandedHeight});
            resize(kExpandedHeight);
        } else if (command == "size") {
            char* end = nullptr;
            double height = std::strtod(argument.c_str(), &end);
            // The number must fill the whole argument, so "200pt" is refused. Writing !(height >
            // 0) also refuses NaN, for which every such comparison is false.
            if (argument.empty() || *end != '\0' || !(height > 0) || height > 2000) {
                std::cout << "Usage: size HEIGHT\n";
                return true;
            }
            resize(height);
        } else if (command == "more") {
            platform::UIControl* found = nullptr;
            std::function<void(const std::shared_ptr<platform::UIView>&)> find =
                [&](const std::shared_ptr<platform::UIView>& view) {
                    // Searches depth first and stops at the first match, so the earliest visible
                    // button in the view tree is the one pressed.
                    if (found || !view) return;
                    if (auto control = std::dynamic_pointer_cast<platform::UIControl>(view);
                        control && view->className() == "UIButton" && !view->isHidden())
                        found = control.get();
                    for (const auto& sub : view->subviews()) find(sub);
                };
            find(controller->view());
            if (!found) {
                std::cout << "The more-stories button is not showing.\n";
                return true;
            }
            // Sends the event a finished tap would send, so the button's own action runs.
            found->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        } else {
            int openedBefore = *opened;
            // Worked out before the command runs, as running it may replace the last screen. "tap
            // 3" counts when the screen has an element 3; for "tap 3x" atoi also gives 3, so the
            // digits are checked as well.
            bool row = command == "tap" && frontEnd->lastScreen().target(std::atoi(argument.c_str())) &&
                       argument.find_first_not_of("0123456789") == std::string::npos;
            // The front end gets the line whole: tap, wait, wait-idle, quit and unknown words are
            // its to handle, and its result decides whether the session goes on.
            bool more = frontEnd->execute(line);
            // Only the live row and recorded segments lead into the app: say
            // so rather than leave a tap on any other row unanswered.
            if (row && *opened == openedBefore)
                std::cout << "Nothing opens: only the live row and recorded segments open the app.\n";
            watchScreen();
            return more;
        }
        return show();
    };

    // Filled by the reader thread and read here only after the join, so it needs no lock.
    std::vector<std::string> rest;
    std::atomic<bool> finished{false};
    // Reading blocks, so it has a thread of its own, and the main loop stays free for loads,
    // timers and updates while no command comes.
    std::thread reader([&] {
        std::string line;
        while (std::getline(*input, line)) {
            // Shared because a promise cannot be copied, while the posted task may be; it also
            // keeps the promise alive until the task has run.
            auto done = std::make_shared<std::promise<bool>>();
            auto ran = done->get_future();
            platform::RunLoop::main().post([&run, line, done] { done->set_value(run(line)); });
            // Waits for the command to finish before the next line is read, so commands run
            // strictly in order and the link it may have set can be looked at below.
            if (!ran.get()) break;
            if (!handOffURL->empty()) {
                // The app takes over: what is left of a script is its.
                if (!options.script.empty())
                    while (std::getline(*input, line)) rest.push_back(line);
                break;
            }
        }
        finished = true;
        // Reached after quit, at the end of the input and on a handover alike. The stop is posted
        // so that the loop is ended from its own thread.
        platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
    });
    platform::RunLoop::main().run();
    // The thread uses locals of this function, and handOff reads the same input, so it must have
    // ended before either goes on.
    reader.join();
    // Stored defaults are written out before the app is started or the process ends.
    platform::UserDefaults::flushAll();
    if (!handOffURL->empty()) return handOff(options, *port, *handOffURL, rest);
    return 0;
}
