#pragma once

#include <string>

namespace platform {

// The app's private folders: Documents/, Library/ (with Preferences/),
// Caches/ and tmp/ under one home folder. The program takes it from --home
// (default $XDG_DATA_HOME/ztrnews); tests use a fresh temporary folder.
class Sandbox {
public:
    // Sets the home folder and creates the standard folders in it.
    static void setHome(const std::string& path);
    static std::string home();
    static std::string documents();
    static std::string library();
    static std::string preferences();
    static std::string caches();
    static std::string tmp();
    // $XDG_DATA_HOME/ztrnews, else ~/.local/share/ztrnews.
    static std::string defaultHome();
};

}  // namespace platform
