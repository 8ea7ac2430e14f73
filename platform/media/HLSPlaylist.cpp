#include "platform/media/HLSPlaylist.h"

#include <cctype>
#include <cmath>

#include "platform/foundation/Value.h"

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string attribute(const std::vector<std::pair<std::string, std::string>>& attrs, std::string_view name) {
    for (const auto& [k, v] : attrs) {
        if (k == name) return v;
    }
    return "";
}

bool yes(const std::vector<std::pair<std::string, std::string>>& attrs, std::string_view name) {
    return attribute(attrs, name) == "YES";
}

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HLSPlaylist::parseAttributes(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ')) ++i;
        std::size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string name(trim(text.substr(i, eq - i)));
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {  // unterminated: take the rest
                value = std::string(text.substr(i + 1));
                i = text.size();
            } else {
                value = std::string(text.substr(i + 1, close - i - 1));
                i = close + 1;
            }
            std::size_t comma = text.find(',', i);
            i = comma == std::string_view::npos ? text.size() : comma + 1;
        } else {
            std::size_t comma = text.find(',', i);
            std::size_t end = comma == std::string_view::npos ? text.size() : comma;
            value = std::string(trim(text.substr(i, end - i)));
            i = end == text.size() ? end : end + 1;
        }
        if (!name.empty()) result.emplace_back(std::move(name), std::move(value));
    }
    return result;
}

std::optional<HLSPlaylist> HLSPlaylist::parse(std::string_view text, std::string* error) {
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    HLSPlaylist playlist;
    bool sawHeader = false;
    bool sawMasterTag = false;
    bool sawMediaTag = false;
    bool expectVariantURI = false;
    std::optional<double> pendingDuration;

    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t newline = text.find('\n', pos);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) {
            if (newline == std::string_view::npos) break;
            continue;
        }
        if (!sawHeader) {
            if (line != "#EXTM3U") {
                fail(error, "the body is not a playlist (no #EXTM3U)");
                return std::nullopt;
            }
            sawHeader = true;
            continue;
        }
        if (line[0] != '#') {
            if (expectVariantURI) {
                playlist.variants.back().uri = std::string(line);
                expectVariantURI = false;
            } else if (pendingDuration) {
                playlist.segments.push_back(HLSSegment{*pendingDuration, std::string(line)});
                pendingDuration.reset();
            }
            continue;
        }
        if (startsWith(line, "#EXT-X-STREAM-INF:")) {
            sawMasterTag = true;
            auto attrs = parseAttributes(line.substr(18));
            HLSVariant variant;
            if (auto bw = attribute(attrs, "BANDWIDTH"); !bw.empty()) variant.bandwidth = text_reading::integerValue(bw);
            if (auto avg = attribute(attrs, "AVERAGE-BANDWIDTH"); !avg.empty())
                variant.averageBandwidth = text_reading::integerValue(avg);
            variant.codecs = attribute(attrs, "CODECS");
            if (auto res = attribute(attrs, "RESOLUTION"); !res.empty()) {
                auto x = res.find('x');
                if (x != std::string::npos) {
                    variant.width = text_reading::intValue(res.substr(0, x));
                    variant.height = text_reading::intValue(res.substr(x + 1));
                    if (variant.width < 0 || variant.height < 0) variant.width = variant.height = 0;
                }
            }
            double fps = text_reading::doubleValue(attribute(attrs, "FRAME-RATE"));
            variant.frameRate = std::isfinite(fps) && fps > 0 ? fps : 0;
            variant.audioGroup = attribute(attrs, "AUDIO");
            variant.subtitlesGroup = attribute(attrs, "SUBTITLES");
            variant.closedCaptionsGroup = attribute(attrs, "CLOSED-CAPTIONS");
            playlist.variants.push_back(std::move(variant));
            expectVariantURI = true;
        } else if (startsWith(line, "#EXT-X-MEDIA:")) {
            sawMasterTag = true;
            auto attrs = parseAttributes(line.substr(13));
            HLSRendition r;
            r.type = attribute(attrs, "TYPE");
            r.groupID = attribute(attrs, "GROUP-ID");
            r.name = attribute(attrs, "NAME");
            r.language = attribute(attrs, "LANGUAGE");
            r.uri = attribute(attrs, "URI");
            r.instreamID = attribute(attrs, "INSTREAM-ID");
            r.characteristics = attribute(attrs, "CHARACTERISTICS");
            r.isDefault = yes(attrs, "DEFAULT");
            r.autoselect = yes(attrs, "AUTOSELECT");
            r.forced = yes(attrs, "FORCED");
            if (!r.type.empty()) playlist.renditions.push_back(std::move(r));
        } else if (startsWith(line, "#EXT-X-SESSION-KEY:") || startsWith(line, "#EXT-X-KEY:")) {
            auto attrs = parseAttributes(line.substr(line.find(':') + 1));
            HLSKey key{attribute(attrs, "METHOD"), attribute(attrs, "URI"), attribute(attrs, "KEYFORMAT")};
            if (startsWith(line, "#EXT-X-KEY:")) sawMediaTag = true;
            playlist.keys.push_back(std::move(key));
        } else if (startsWith(line, "#EXTINF:")) {
            sawMediaTag = true;
            std::string_view value = line.substr(8);
            value = trim(value.substr(0, value.find(',')));
            // A decimal number of seconds; "inf", "nan" or words are no durations.
            bool numeric = !value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '.');
            double duration = numeric ? text_reading::doubleValue(value) : -1;
            if (!std::isfinite(duration) || duration < 0) {
                fail(error, "invalid segment duration: " + std::string(line));
                return std::nullopt;
            }
            pendingDuration = duration;
        } else if (startsWith(line, "#EXT-X-TARGETDURATION:")) {
            sawMediaTag = true;
            double target = text_reading::doubleValue(line.substr(22));
            playlist.targetDuration = std::isfinite(target) && target > 0 ? target : 0;
        } else if (startsWith(line, "#EXT-X-MEDIA-SEQUENCE:")) {
            sawMediaTag = true;
            playlist.mediaSequence = text_reading::integerValue(line.substr(22));
        } else if (startsWith(line, "#EXT-X-PLAYLIST-TYPE:")) {
            sawMediaTag = true;
            playlist.playlistType = std::string(trim(line.substr(21)));
        } else if (line == "#EXT-X-ENDLIST") {
            sawMediaTag = true;
            playlist.endList = true;
        }
        if (newline == std::string_view::npos) break;
    }

    if (!sawHeader) {
        fail(error, "the body is not a playlist (no #EXTM3U)");
        return std::nullopt;
    }
    if (sawMasterTag && sawMediaTag) {
        fail(error, "the playlist mixes master and media playlist tags");
        return std::nullopt;
    }
    if (sawMasterTag) {
        playlist.kind = Kind::Master;
        std::erase_if(playlist.variants, [](const HLSVariant& v) { return v.uri.empty(); });
        if (playlist.variants.empty()) {
            fail(error, "the master playlist names no variant stream");
            return std::nullopt;
        }
    }
    return playlist;
}

double HLSPlaylist::totalDuration() const {
    double total = 0;
    for (const auto& s : segments) total += s.duration;
    return total;
}

}  // namespace platform
