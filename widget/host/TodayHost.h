#pragma once

#include <optional>
#include <string>
#include <vector>

// The Today widget's host: loads the widget module, shows the widget in the
// terminal in compact and expanded modes, and hands the URLs it opens to the
// app (printed; with --open, `ztrnews` is started with the link).
struct TodayHostOptions {
    std::string module;
    std::string bundle;
    std::string home;
    std::string script;
    std::optional<double> clockStart;
    bool open = false;
    bool verbose = false;
    bool help = false;
    // Arguments passed to ztrnews when a URL is opened with --open.
    std::vector<std::string> appArguments;
};

class TodayHost {
public:
    static std::optional<TodayHostOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    // The session's commands, as `help` lists them.
    static std::string commands();
    static int main(int argc, char** argv);
};
