#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/FileManager.h"

namespace platform {
namespace {
std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}
std::string& homeSlot() {
    static std::string home;
    return home;
}
}  // namespace

void Sandbox::setHome(const std::string& path) {
    {
        std::lock_guard lock(homeMutex());
        homeSlot() = path;
    }
    for (const auto& dir : {documents(), library(), preferences(), caches(), tmp()}) files::createDirectories(dir);
}

std::string Sandbox::home() {
    {
        std::lock_guard lock(homeMutex());
        if (!homeSlot().empty()) return homeSlot();
    }
    setHome(defaultHome());
    std::lock_guard lock(homeMutex());
    return homeSlot();
}

std::string Sandbox::documents() { return files::join(home(), "Documents"); }
std::string Sandbox::library() { return files::join(home(), "Library"); }
std::string Sandbox::preferences() { return files::join(library(), "Preferences"); }
std::string Sandbox::caches() { return files::join(home(), "Caches"); }
std::string Sandbox::tmp() { return files::join(home(), "tmp"); }

std::string Sandbox::defaultHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return files::join(xdg, "ztrnews");
    const char* h = std::getenv("HOME");
    return files::join(files::join(h && *h ? h : "/tmp", ".local/share"), "ztrnews");
}

}  // namespace platform
