#include "platform/foundation/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>

namespace platform::files {
namespace fs = std::filesystem;

namespace {
void setError(ErrorPtr* error, int code, const std::string& what) {
    if (error) *error = makeError(kFileErrorDomain, code, what + ": " + std::strerror(code));
}

// Temporaries are named ".<file name>.tmp<digits>" next to the file.
constexpr std::string_view kTemporaryMarker = ".tmp";
// The digits of a 64-bit random number, at most.
constexpr std::size_t kTemporaryDigitsMax = 20;
static_assert(kAtomicWriteNameMax + 1 + kTemporaryMarker.size() + kTemporaryDigitsMax == NAME_MAX);

// A writer holds a lock on its temporary for as long as it lives, so one whose
// lock is free was left by a writer that was killed. Each folder is swept at
// its first write in the process: later temporaries are removed by the
// writers themselves.
void removeStaleTemporaries(const std::string& folder) {
    static auto* mutex = new std::mutex;
    static auto* swept = new std::set<std::string>;
    {
        std::lock_guard lock(*mutex);
        if (!swept->insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    int dirFd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (!isAtomicWriteTemporary(entry->d_name)) continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary under `temp`, locked; -1 with errno on failure. A sweep in
// another process may take it for stale between its creation and the lock:
// then it is no longer under its name, and a fresh one is made.
int createLockedTemporary(const std::string& temp, mode_t permissions) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (fd < 0) return -1;
        struct stat mine {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::stat(temp.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createDirectories(const std::string& path, ErrorPtr* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec && !isDirectory(path)) {
        setError(error, ec.value(), "cannot create " + path);
        return false;
    }
    return true;
}

std::optional<std::string> read(const std::string& path, ErrorPtr* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errno ? errno : ENOENT, "cannot read " + path);
        return std::nullopt;
    }
    std::string bytes;
    int failure = 0;
    try {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failure = errno ? errno : EIO;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        failure = ENOMEM;
    } catch (const std::length_error&) {
        failure = ENOMEM;
    }
    ::close(fd);
    if (failure) {
        setError(error, failure, "cannot read " + path);
        return std::nullopt;
    }
    return bytes;
}

bool isAtomicWriteTemporary(std::string_view name) {
    auto marker = name.rfind(kTemporaryMarker);
    if (name.size() < 2 || name[0] != '.' || marker == std::string_view::npos || marker < 2) return false;
    std::string_view digits = name.substr(marker + kTemporaryMarker.size());
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Moves the finished temporary into place: over what is there, or only where
// nothing is (a link fails on any name already there, and the temporary goes).
bool putInPlace(const std::string& temp, const std::string& path, bool replace) {
    if (replace) return ::rename(temp.c_str(), path.c_str()) == 0;
    if (::link(temp.c_str(), path.c_str()) != 0) return false;
    ::unlink(temp.c_str());
    return true;
}

bool writeThroughTemporary(const std::string& path, std::string_view bytes, ErrorPtr* error, mode_t permissions,
                           bool replace) {
    std::string folder = deletingLastPathComponent(path);
    if (folder.empty()) folder = ".";
    removeStaleTemporaries(folder);
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp = join(folder, "." + lastPathComponent(path) + std::string(kTemporaryMarker) + std::to_string(random()));
    // The content is written while the file has no name, so a writer killed
    // meanwhile leaves nothing behind; it gets its temporary name only for the
    // moment before the rename.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    bool unnamed = fd >= 0;
    if (!unnamed) fd = createLockedTemporary(temp, permissions);
    if (fd < 0) {
        setError(error, errno, "cannot create " + temp);
        return false;
    }
    if (unnamed) ::flock(fd, LOCK_EX);
    // The umask must not widen or narrow what the caller asked for.
    bool ok = ::fchmod(fd, permissions) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (ok && unnamed) {
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            // Without /proc the unnamed file cannot be linked: write it again the named way.
            ::close(fd);
            fd = createLockedTemporary(temp, permissions);
            if (fd < 0) {
                setError(error, errno, "cannot create " + temp);
                return false;
            }
            ok = ::fchmod(fd, permissions) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
            saved = errno;
        }
    }
    bool renamed = ok && putInPlace(temp, path, replace);
    if (ok && !renamed) saved = errno;
    if (!renamed) ::unlink(temp.c_str());
    // Closing releases the lock that kept the temporary from being taken for stale.
    bool closed = ::close(fd) == 0;
    if (!closed && renamed) saved = errno;
    if (!renamed || !closed) {
        setError(error, saved ? saved : EIO, "cannot write " + path);
        return false;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool writeAtomically(const std::string& path, std::string_view bytes, ErrorPtr* error, mode_t permissions) {
    return writeThroughTemporary(path, bytes, error, permissions, true);
}

bool writeNewFile(const std::string& path, std::string_view bytes, ErrorPtr* error, mode_t permissions) {
    return writeThroughTemporary(path, bytes, error, permissions, false);
}

bool remove(const std::string& path, ErrorPtr* error) {
    std::error_code ec;
    if (!fs::remove_all(path, ec) || ec) {
        setError(error, ec ? ec.value() : ENOENT, "cannot remove " + path);
        return false;
    }
    return true;
}

bool isNotFound(const ErrorPtr& error) {
    return error && error->domain() == kFileErrorDomain && error->code() == ENOENT;
}

std::optional<std::vector<std::string>> listDirectory(const std::string& path, ErrorPtr* error) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        setError(error, errno ? errno : EIO, "cannot list " + path);
        return std::nullopt;
    }
    std::vector<std::string> names;
    int failure = 0;
    while (true) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // A listing cut short would pass for a folder with fewer files.
    if (failure) {
        setError(error, failure, "cannot list " + path);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    return listDirectory(path).value_or(std::vector<std::string>{});
}

std::optional<mode_t> permissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode & 07777;
}

std::string join(std::string_view directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    std::string out(directory);
    if (out.back() != '/') out += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return out + std::string(name);
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deletingLastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool isPlainPathComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace platform::files
