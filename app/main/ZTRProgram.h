#pragma once

#include <optional>
#include <string>
#include <vector>

// The `ztrnews` command: options, set-up of the platform, and the main run loop.
class ZTRProgram {
public:
    struct Options {
        std::string bundle;  // empty: the installed bundle, else the source tree's
        std::string home;    // empty: the sandbox's default home
        std::string idiom = "phone";
        bool verbose = false;
        std::string script;  // empty: read commands from standard input
        // Seconds since 1970 the session's clock starts at; none: the system's time.
        std::optional<double> clockStart;
        bool help = false;
    };

    // Parses the arguments; nothing and an error text on a bad command line.
    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    // The bundle folder when none is given on the command line.
    static std::string defaultBundlePath();
    static int main(int argc, char** argv);
};
