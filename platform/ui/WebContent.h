#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// What a web view stand-in knows of the page it shows: the HTML it was
// given (never rendered or run), read as text for the terminal.
struct WebContent {
    std::string html;
    std::string baseURL;
    std::string url;

    // The page's text, paragraphs separated by blank lines.
    std::string plainText() const;
    // The page's links as (text, address), in document order.
    std::vector<std::pair<std::string, std::string>> links() const;
    // The height the body would take in a width (text-metrics model, Georgia 17).
    double estimatedHeight(double width) const;
    // True for pages whose load script reports the body height through a
    // "ready://" + height navigation (the app's article template does).
    bool reportsHeightOnLoad() const;
};

}  // namespace platform
