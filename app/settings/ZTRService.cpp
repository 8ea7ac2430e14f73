#include "settings/ZTRService.h"

namespace {

constexpr const char* kServiceKeys[ZTRService::kCount] = {
    "ArticleAssetService", "DeepStoryService",  "FeatureService",
    "GalleryAssetService", "MediaAssetService", "TallybookSubTopicService",
    "PhotosService",       "PopularService",    "SearchService",
    "VideoAssetService",   "ShowsService",      "SponsershipServcie",
    "TopicService",        "UserService",       "VideosService",
};

}  // namespace

std::optional<ZTRService> ZTRService::fromRawValue(long long rawValue) {
    if (rawValue < 0 || rawValue >= kCount) return std::nullopt;
    return ZTRService(static_cast<Code>(rawValue));
}

const char* ZTRService::settingsKey() const { return kServiceKeys[code_]; }
