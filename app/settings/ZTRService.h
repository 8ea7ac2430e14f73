#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The feed services' entries of the settings file's "Services" table. Callers
// pass a code; ZTRSettings looks up the code's key.
class ZTRService {
public:
    enum Code : int {
        articleAsset = 0,
        deepStory = 1,
        feature = 2,
        galleryAsset = 3,
        mediaAsset = 4,
        tallybookSubTopic = 5,
        photos = 6,
        popular = 7,
        search = 8,
        videoAsset = 9,
        shows = 10,
        sponsership = 11,
        topic = 12,
        user = 13,
        videos = 14,
    };
    static constexpr int kCount = 15;

    constexpr ZTRService(Code code) : code_(code) {}
    // Nothing for an integer outside 0 to 14.
    static std::optional<ZTRService> fromRawValue(long long rawValue);

    constexpr int rawValue() const { return code_; }
    constexpr Code code() const { return code_; }
    // The key in "Services", spelled as stored ("SponsershipServcie").
    const char* settingsKey() const;

    constexpr bool operator==(const ZTRService& other) const { return code_ == other.code_; }

private:
    Code code_;
};

template <>
struct std::hash<ZTRService> {
    std::size_t operator()(const ZTRService& service) const noexcept { return std::hash<int>()(service.rawValue()); }
};
