// ztr-feed-server: serves the sample feeds on 127.0.0.1 for the app's
// "local" environment.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <pthread.h>

#include "tools/feed-server/FeedServer.h"

using ztr::feedserver::FeedManifest;
using ztr::feedserver::FeedServer;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitConfiguration = 2;

void printUsage(std::ostream& out) {
    out << "usage: ztr-feed-server [--port N] [--root DIR] [--verbose] [--help]\n"
           "\n"
           "Serves the feeds named in DIR/manifest.json on 127.0.0.1.\n"
           "  --port N     port to listen on (default " << FeedServer::kDefaultPort << "; 0 picks a free port)\n"
           "  --root DIR   feed folder (default " << FeedServer::defaultRoot() << ")\n"
           "  --verbose    log every request to standard error\n"
           "  --help       show this text\n"
           "\n"
           "Prints \"feed server listening on http://127.0.0.1:PORT\" once it accepts\n"
           "connections, and stops on SIGINT or SIGTERM. Exit code 2: bad options or manifest.\n";
}

bool parsePort(std::string_view text, int* port) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535) return false;
    *port = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int port = FeedServer::kDefaultPort;
    std::string root;
    bool verbose = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasInlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        auto takeValue = [&](std::string_view* out) {
            if (hasInlineValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            return 0;
        } else if (arg == "--verbose" && !hasInlineValue) {
            verbose = true;
        } else if (arg == "--port") {
            std::string_view text;
            if (!takeValue(&text) || !parsePort(text, &port)) {
                std::cerr << "ztr-feed-server: --port needs a number from 0 to 65535\n";
                return kExitConfiguration;
            }
        } else if (arg == "--root") {
            std::string_view text;
            if (!takeValue(&text) || text.empty()) {
                std::cerr << "ztr-feed-server: --root needs a folder\n";
                return kExitConfiguration;
            }
            root = std::string(text);
        } else {
            std::cerr << "ztr-feed-server: unknown option " << argv[i] << "\n";
            printUsage(std::cerr);
            return kExitConfiguration;
        }
    }
    if (root.empty()) root = FeedServer::defaultRoot();

    // Signals are taken by sigwait below; every thread started from here on
    // inherits the blocked mask, so none of the server's threads is interrupted.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto manifest = FeedManifest::load(root, &error);
    if (!manifest) {
        std::cerr << "ztr-feed-server: " << error << "\n";
        return kExitConfiguration;
    }

    FeedServer server(std::move(*manifest));
    if (verbose) {
        server.setRequestLog([](const std::string& line) { std::cerr << "feed server: " << line << std::endl; });
    }
    if (!server.start(port, &error)) {
        std::cerr << "ztr-feed-server: " << error << "\n";
        return kExitFailure;
    }
    if (verbose) {
        std::cerr << "feed server: serving " << server.manifest().entries().size() << " feeds from "
                  << server.manifest().root() << std::endl;
    }
    std::cout << "feed server listening on " << server.baseURL() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    if (verbose) std::cerr << "feed server: stopped on signal " << received << std::endl;
    return 0;
}
