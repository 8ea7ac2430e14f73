#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file operations of the bookmark store. Everything the store reads or
// changes on disk goes through the calls below, one call each, so that a
// test can stop the store after any step as a kill would, or fail any call
// once as a disk would, and see what a restart finds. The shared instance
// works on the real files.
class ZTRBookmarkFiles {
public:
    virtual ~ZTRBookmarkFiles() = default;

    // What a read found. No bytes and not `missing` is a failure: the file
    // may well be there, so nothing may be concluded from its absence.
    struct Contents {
        std::optional<std::string> bytes;
        bool missing = false;
    };

    // The names in the folder, sorted; none for a folder that is not there;
    // nothing (not an empty list) when it cannot be listed.
    virtual std::optional<std::vector<std::string>> list(const std::string& folder);
    virtual Contents read(const std::string& path);

    // --- Steps: each answers whether it happened ---
    // The folder itself, not its missing parents; true when it is there.
    virtual bool createFolder(const std::string& path);
    // A reader sees the old content or the new, never a mix.
    virtual bool write(const std::string& path, std::string_view bytes);
    // True when the file is gone, also when it was not there. Never a folder.
    virtual bool remove(const std::string& path);
    // Puts `from` in the place of `to` in one step (within the store's folder).
    virtual bool rename(const std::string& from, const std::string& to);

    static std::shared_ptr<ZTRBookmarkFiles> shared();
    // nullptr restores the real files (so do the singleton resets of tests).
    static void setShared(std::shared_ptr<ZTRBookmarkFiles> files);
};
