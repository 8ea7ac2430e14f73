#include "platform/media/MediaDemuxer.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/media/MediaByteSource.h"

namespace platform {
namespace {

constexpr const char* kDemuxerModuleName = "libztrdemux.so";

struct DemuxerModule {
    MediaDemuxerOpenFunction open = nullptr;
    std::string problem;
};

// The module lies next to the platform library, in the build tree as where it is installed.
DemuxerModule loadDemuxerModule() {
    DemuxerModule module;
    std::string path = kDemuxerModuleName;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&MediaDemuxer::open), &info) && info.dli_fname)
        path = (std::filesystem::path(info.dli_fname).parent_path() / kDemuxerModuleName).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        module.problem = "The media demuxer could not be loaded (" + std::string(reason ? reason : path) + ").";
        return module;
    }
    module.open = reinterpret_cast<MediaDemuxerOpenFunction>(dlsym(handle, "ztrMediaDemuxerOpen"));
    if (!module.open) module.problem = "The media demuxer " + path + " has no entry point.";
    return module;
}

DemuxerModule loadAndReportDemuxerModule() {
    DemuxerModule module = loadDemuxerModule();
    if (!module.open) ZTR_LOG(ERROR, "%@ Progressive files cannot play.", module.problem);
    return module;
}

}  // namespace

MediaDemuxer::MediaDemuxer(std::shared_ptr<MediaByteSource> source) : source_(std::move(source)) {}

MediaDemuxer::~MediaDemuxer() = default;

std::unique_ptr<MediaDemuxer> MediaDemuxer::open(std::shared_ptr<MediaByteSource> source, std::string* problem) {
    // Loaded once, by the first container any thread opens; never unloaded.
    static const DemuxerModule module = loadAndReportDemuxerModule();
    if (!module.open) {
        if (problem) *problem = module.problem;
        return nullptr;
    }
    return std::unique_ptr<MediaDemuxer>(module.open(std::move(source), problem));
}

}  // namespace platform
