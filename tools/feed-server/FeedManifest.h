#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ztr::feedserver {

// One row of the manifest: which request it answers and with what.
struct FeedEntry {
    std::string method = "GET";
    std::string path;                  // "/api/v1/feature/latest"
    std::optional<std::string> query;  // exact query text without "?"; none matches any query
    std::string file;                  // as written in the manifest, relative to the root; may be empty
    std::string filePath;              // resolved absolute path of `file` (empty when no file)
    std::string contentType;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The manifest of a feed folder: the only mapping from requests to files.
//
// Loading checks every entry up front, so a server that starts can answer
// every request it lists; a request path never becomes a file path.
class FeedManifest {
public:
    static constexpr const char* kFileName = "manifest.json";

    // Reads <root>/manifest.json. On failure returns none and sets *error to a
    // sentence naming the entry and the fault.
    static std::optional<FeedManifest> load(const std::string& root, std::string* error = nullptr);
    // Parses manifest text against a root folder (which must exist).
    static std::optional<FeedManifest> parse(std::string_view json, const std::string& root,
                                             std::string* error = nullptr);

    // The entry answering a request, or nullptr. Entries with an exact query
    // are tried before query-less ones; among each kind the first match wins.
    const FeedEntry* match(std::string_view method, std::string_view path, std::string_view query) const;

    const std::vector<FeedEntry>& entries() const { return entries_; }
    // The canonical root folder.
    const std::string& root() const { return root_; }

    // Default content type of a file name, by its extension.
    static std::string contentTypeForFile(std::string_view file);

private:
    std::string root_;
    std::vector<FeedEntry> entries_;
};

}  // namespace ztr::feedserver
