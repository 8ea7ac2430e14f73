// Loads the Today widget module and shows it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
// The installed module beside the installed host, else the one in the build tree.
std::string defaultModulePath() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        dir.resize(dir.rfind('/'));
        std::string installed = dir + "/../" + ZTR_WIDGET_INSTALL_LIBDIR + "/ztrnews/" + ZTR_WIDGET_INSTALL_NAME;
        if (access(installed.c_str(), R_OK) == 0) return installed;
    }
    return ZTR_WIDGET_BUILD_PATH;
}
}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : defaultModulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load the widget: %s\n", dlerror());
        return 1;
    }
    using NameFn = const char* (*)();
    auto name = reinterpret_cast<NameFn>(dlsym(module, "ztr_today_widget_name"));
    if (!name) {
        std::fprintf(stderr, "the module is not a widget: %s\n", dlerror());
        dlclose(module);
        return 1;
    }
    std::printf("%s\n", name());
    dlclose(module);
    return 0;
}
