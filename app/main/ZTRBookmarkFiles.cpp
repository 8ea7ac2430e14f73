#include "main/ZTRBookmarkFiles.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Singleton.h"

namespace {
platform::SharedInstance<ZTRBookmarkFiles>& bookmarkFilesSlot() {
    static auto* slot = new platform::SharedInstance<ZTRBookmarkFiles>;
    return *slot;
}
}  // namespace

std::vector<std::string> ZTRBookmarkFiles::list(const std::string& folder) {
    return platform::files::contentsOfDirectory(folder);
}

std::optional<std::string> ZTRBookmarkFiles::read(const std::string& path) { return platform::files::read(path); }

bool ZTRBookmarkFiles::createFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
    return platform::files::isDirectory(path);
}

bool ZTRBookmarkFiles::write(const std::string& path, std::string_view bytes) {
    return platform::files::writeAtomically(path, bytes);
}

bool ZTRBookmarkFiles::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// Not made durable here: a move the disk lost is made again by the next load.
bool ZTRBookmarkFiles::rename(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

std::shared_ptr<ZTRBookmarkFiles> ZTRBookmarkFiles::shared() { return bookmarkFilesSlot().get(); }

void ZTRBookmarkFiles::setShared(std::shared_ptr<ZTRBookmarkFiles> files) { bookmarkFilesSlot().set(std::move(files)); }
