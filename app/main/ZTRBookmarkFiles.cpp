/*
 * Carries out the store's disk steps with the platform's file helpers, std::filesystem and unlink,
 * and reduces each outcome to a plain result. The two reading calls keep "not there" apart from
 * "failed". The shared instance sits in a replaceable slot that shared and setShared both go
 * through.
 */
#include "main/ZTRBookmarkFiles.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Singleton.h"

namespace {
platform::SharedInstance<ZTRBookmarkFiles>& bookmarkFilesSlot() {
    // Allocated once and not deleted, so the slot is still there during static teardown.
    static auto* slot = new platform::SharedInstance<ZTRBookmarkFiles>;
    return *slot;
}
}  // namespace

std::optional<std::vector<std::string>> ZTRBookmarkFiles::list(const std::string& folder) {
    platform::ErrorPtr error;
    auto names = platform::files::listDirectory(folder, &error);
    if (!names && platform::files::isNotFound(error)) return std::vector<std::string>{};
    return names;
}

ZTRBookmarkFiles::Contents ZTRBookmarkFiles::read(const std::string& path) {
    platform::ErrorPtr error;
    Contents contents;
    contents.bytes = platform::files::read(path, &error);
    contents.missing = !contents.bytes && platform::files::isNotFound(error);
    return contents;
}

bool ZTRBookmarkFiles::createFolder(const std::string& path) {
    std::error_code ignored;
    // The error is ignored because the check that follows gives the answer, also for a folder that
    // existed before.
    std::filesystem::create_directory(path, ignored);
    return platform::files::isDirectory(path);
}

bool ZTRBookmarkFiles::write(const std::string& path, std::string_view bytes) {
    return platform::files::writeAtomically(path, bytes);
}

// ENOENT counts as success, so removing a file twice succeeds both times.
bool ZTRBookmarkFiles::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// Not made durable here: a move the disk lost is made again by the next load.
bool ZTRBookmarkFiles::rename(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

std::shared_ptr<ZTRBookmarkFiles> ZTRBookmarkFiles::shared() { return bookmarkFilesSlot().get(); }

void ZTRBookmarkFiles::setShared(std::shared_ptr<ZTRBookmarkFiles> files) { bookmarkFilesSlot().set(std::move(files)); }
