#include "main/ZTRProgram.h"

#include <unistd.h>

#include <atomic>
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
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HTTPImageLoader.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIApplication.h"
#include "bookmarks/ZTRBookmarkScreens.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "promos/ZTRZTRNPromoViewController.h"
#include "deepstory/ZTRDeepStoryScreens.h"
#include "gallery/ZTRGalleryScreens.h"
#include "live/ZTRLiveScreens.h"
#include "door/ZTRNewsViewController.h"
#include "lists/ZTRListDoors.h"
#include "door_ipad/ZTRNewsViewController_iPad.h"
#include "search/ZTRSearchScreens.h"
#include "player/ZTRPlayerScreens.h"
#include "shows/ZTRShowScreens.h"
#include "story/article/ZTRArticleViewController.h"
#include "story/article/ZTRMediapostViewController.h"
#include "story/article_ipad/ZTRArticleViewController_iPad.h"
#include "story/article_ipad/ZTRMediapostViewController_iPad.h"
#include "settings/InternalSettingsTableViewController.h"
#include "settings/ZTRTrackingSettings.h"
#include "settings_screens/ZTRSettingsViewController.h"
#include "shell/CastContainerViewController_ZTRRotation.h"
#include "shell/ZTRShellScreens.h"
#include "startup/AppDelegate.h"
#include "startup/LaunchViewController.h"
#include "settings/ZTRConfigurationReport.h"

std::optional<ZTRProgram::Options> ZTRProgram::parse(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + arg;
                return false;
            }
            out = args[++i];
            return true;
        };
        if (arg == "--bundle") {
            if (!value(options.bundle)) return std::nullopt;
        } else if (arg == "--home") {
            if (!value(options.home)) return std::nullopt;
        } else if (arg == "--idiom") {
            if (!value(options.idiom)) return std::nullopt;
            if (options.idiom != "phone" && options.idiom != "pad") {
                error = "--idiom takes phone or pad";
                return std::nullopt;
            }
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
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

std::string ZTRProgram::usage() {
    return "usage: ztrnews [--bundle DIR] [--home DIR] [--idiom phone|pad] [--clock TIME] [--verbose] [--script FILE]\n"
           "  --bundle DIR   the app bundle (default: the installed one)\n"
           "  --home DIR     the app's sandbox (default: $XDG_DATA_HOME/ztrnews)\n"
           "  --idiom KIND   run as a phone or a pad (default: phone)\n"
           "  --clock TIME   run as of a UTC time, YYYY-MM-DDTHH:MM:SSZ (the sample feeds date from 2026-12-16)\n"
           "  --verbose      show the whole log (debug lines, every call the stand-in kits record);\n"
           "                 without it the terminal shows warnings and errors, each once\n"
           "  --script FILE  run the commands of FILE instead of reading the terminal\n" +
           platform::FrontEnd::help();
}

std::string ZTRProgram::defaultBundlePath() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir = platform::files::deletingLastPathComponent(std::string(exe, static_cast<std::size_t>(n)));
        std::string installed = platform::files::join(platform::files::deletingLastPathComponent(dir), ZTR_INSTALL_BUNDLE_DIR);
        if (platform::files::isDirectory(installed)) return installed;
    }
    return ZTR_SOURCE_BUNDLE_DIR;
}

namespace {

// Every screen the app's storyboards hold.
void registerStoryboards() {
    ZTRShellScreens::registerInStoryboards();
    ZTRSettingsViewController::registerInStoryboard();
    InternalSettingsTableViewController::registerInStoryboard();
    LaunchViewController::registerInStoryboards();
    ZTRExternalLinkViewController::registerInStoryboard();
    ZTRZTRNPromo::registerInStoryboards();
    ZTRSearchScreens::registerInStoryboards();
    ZTRTrackingSettings::install();
    CastContainerViewController_ZTRRotation::install();
    ZTRNewsViewController::registerInStoryboards();
    ZTRNewsViewController::registerActionSegues();
    ZTRArticleViewController::registerInStoryboards();
    ZTRMediapostViewController::registerInStoryboards();
    ZTRArticleViewController_iPad::registerInStoryboards();
    ZTRMediapostViewController_iPad::registerInStoryboards();
    ZTRDeepStoryScreens::registerInStoryboards();
    ZTRLiveScreens::registerInStoryboards();
    ZTRListDoors::registerInStoryboards();
    ZTRShowScreens::registerInStoryboards();
    ZTRGalleryScreens::registerInStoryboards();
    ZTRPlayerScreens::registerInStoryboards();
    ZTRBookmarkScreens::registerInStoryboards();
    ZTRNewsViewController_iPad::registerInStoryboards();
}

// How often an interactive session looks for a changed screen: a few prints a second at most.
constexpr double kRefreshSeconds = 0.3;

// Set on the main thread when the app asks to end the process.
std::atomic<bool> processEnding{false};

// Reads the reader's commands on a thread of its own and runs each on the main
// run loop, where the screens live; the loop stops at "quit" or the end of input.
void readCommands(std::shared_ptr<std::istream> input, std::shared_ptr<platform::FrontEnd> frontEnd) {
    std::thread([input, frontEnd] {
        std::string line;
        auto more = std::make_shared<std::atomic<bool>>(true);
        while (more->load() && std::getline(*input, line)) {
            // One command at a time: the next line waits until this one has run.
            auto done = std::make_shared<std::promise<void>>();
            auto ran = done->get_future();
            platform::RunLoop::main().post([frontEnd, line, more, done] {
                // The app ended the process (the forced-update alert): no command runs after that.
                if (!processEnding.load() && !frontEnd->execute(line)) *more = false;
                if (processEnding.load()) {
                    *more = false;
                    platform::RunLoop::main().stop();
                }
                done->set_value();
            });
            ran.wait();
        }
        platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
    }).detach();
}

}  // namespace

int ZTRProgram::main(int argc, char** argv) {
    std::string error;
    auto options = parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "ztrnews: " << error << "\n" << usage();
        return 2;
    }
    if (options->help) {
        std::cout << usage();
        return 0;
    }
    platform::setVerboseLogging(options->verbose);
    platform::installTerminalLog(options->verbose);
    if (options->clockStart)
        platform::setClock(std::make_shared<platform::SystemClock>(*options->clockStart - platform::SystemClock().now()));
    platform::UIDevice::configure(options->idiom == "pad" ? platform::UIUserInterfaceIdiom::Pad
                                                           : platform::UIUserInterfaceIdiom::Phone);
    platform::Bundle::setMainPath(options->bundle.empty() ? defaultBundlePath() : options->bundle);
    if (auto id = platform::Bundle::main().infoDictionary()["CFBundleIdentifier"]; !id.isString() || id.string().empty()) {
        std::cerr << "ztrnews: cannot read the app bundle in " << platform::Bundle::main().bundlePath()
                  << " (its Info.plist is missing or damaged)\n";
        return 2;
    }
    platform::Sandbox::setHome(options->home.empty() ? platform::Sandbox::defaultHome() : options->home);
    // A monitor learns the network's status shortly after it starts, as on the phone.
    platform::Reachability::setFirstReportDelay(0.5);

    std::shared_ptr<std::istream> input;
    if (options->script.empty()) {
        input = std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
    } else {
        auto file = std::make_shared<std::ifstream>(options->script);
        if (!*file) {
            std::cerr << "ztrnews: cannot read script " << options->script << "\n";
            return 2;
        }
        input = file;
    }
    if (options->verbose) {
        // Shows that the bundle's configuration resolves and reaches its host. The
        // network reports log when their answers come: a silent host holds up no command.
        ZTRConfigurationReport::logConfiguration();
        ZTRConfigurationReport::startVersionCheck();
        ZTRConfigurationReport::startLatestDoor();
    }
    platform::HTTPImageLoader::install();
    // Client-side video ads: the stand-in kit plays the VAST ad an ad tag serves.
    platform::IMAKit::install(std::make_shared<platform::ImaScriptedKit>());
    bool interactive = options->script.empty();
    std::cout << "ztrnews: ready (bundle " << platform::Bundle::main().bundlePath() << ", home "
              << platform::Sandbox::home() << ")" << std::endl;
    if (interactive) std::cout << "Type help (or ?) for the commands, quit to leave." << std::endl;
    // Answering the forced-update alert ends the session with its status.
    int status = 0;
    AppDelegate::setProcessExit([&status](int code) {
        status = code;
        processEnding = true;
        platform::RunLoop::main().stop();
    });
    registerStoryboards();
    // Experiment variables exist before any screen reads them.
    ZTRNewsViewController::registerLivePromoTitleVariable();
    auto application = platform::UIApplication::sharedApplication();
    application->setDelegate(std::make_shared<AppDelegate>());
    application->launch();
    platform::FrontEnd::Options frontEndOptions;
    frontEndOptions.echoCommands = !options->script.empty();
    // A script's screens show what its commands loaded, however fast the feeds
    // answer; a reader at the terminal sees each screen again as it changes.
    if (!interactive) frontEndOptions.loadSeconds = 10;
    else frontEndOptions.refreshSeconds = kRefreshSeconds;
    auto frontEnd = std::make_shared<platform::FrontEnd>(std::cout, frontEndOptions);
    if (interactive) frontEnd->startRefreshing();
    readCommands(input, frontEnd);
    platform::RunLoop::main().run();
    // What the settings screens changed since their last write reaches the disk before the process ends.
    platform::UserDefaults::standard()->synchronize();
    // The app's screens and kits go while the kits' shared recorders still
    // exist, not in the process's static teardown.
    application->setDelegate(nullptr);
    application.reset();
    // Windows and the views in them (banners tracked for viewability) go now,
    // while the recorders their teardown reports to still exist.
    frontEnd.reset();
    platform::releaseSingletonsAtExit();
    std::cout.flush();
    return status;
}
