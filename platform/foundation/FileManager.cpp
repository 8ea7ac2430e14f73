#include "platform/foundation/FileManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {
namespace fs = std::filesystem;

namespace {
void setError(ErrorPtr* error, int code, const std::string& what) {
    if (error) *error = makeError(kFileErrorDomain, code, what + ": " + std::strerror(code));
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, errno ? errno : ENOENT, "cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        setError(error, EIO, "cannot read " + path);
        return std::nullopt;
    }
    return out.str();
}

bool writeAtomically(const std::string& path, std::string_view bytes, ErrorPtr* error, mode_t permissions) {
    std::string folder = deletingLastPathComponent(path);
    if (folder.empty()) folder = ".";
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp = join(folder, "." + lastPathComponent(path) + ".tmp" + std::to_string(random()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0) {
        setError(error, errno, "cannot create " + temp);
        return false;
    }
    // The umask must not widen or narrow what the caller asked for.
    bool ok = ::fchmod(fd, permissions) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (ok) saved = errno;
        ::unlink(temp.c_str());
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

bool remove(const std::string& path, ErrorPtr* error) {
    std::error_code ec;
    if (!fs::remove_all(path, ec) || ec) {
        setError(error, ec ? ec.value() : ENOENT, "cannot remove " + path);
        return false;
    }
    return true;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
