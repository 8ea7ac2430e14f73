#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/AVMediaFormat.h"
#include "platform/media/ID3Tag.h"

using namespace platform;

namespace ztr::test {
namespace {

std::string syncsafeSize(std::size_t n) {
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}
std::string plainSize(std::size_t n) {
    return {static_cast<char>((n >> 24) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
            static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)};
}
std::string frame(int version, const std::string& id, const std::string& body) {
    return id + (version == 4 ? syncsafeSize(body.size()) : plainSize(body.size())) + std::string(2, '\0') + body;
}
std::string tag(int version, const std::string& frames, char flags = 0) {
    return std::string("ID3") + static_cast<char>(version) + '\0' + flags + syncsafeSize(frames.size()) + frames;
}
// Every 0xFF followed by a 0x00, as a writer unsynchronises a tag.
std::string unsynchronised(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        out += c;
        if (c == '\xFF') out += '\0';
    }
    return out;
}
// identifier=value (text, or the data's bytes) [info]
std::vector<std::string> described(const std::vector<AVMetadataItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
        std::string value = i->value().isString() ? i->value().string() : i->value().dataBytes();
        std::string info = i->extraAttributes().isDictionary() ? i->extraAttributes()["info"].string() : "";
        out.push_back(i->identifier() + "=" + value + (info.empty() ? "" : " [" + info + "]"));
    }
    return out;
}

TEST(ID3TagTest, FramesBecomeID3MetadataItemsAndDamageEndsTheReading) {
    const std::string utf16 = std::string("\x01\xFF\xFE", 3) + std::string("h\0\xE9\0", 4);  // "hé", little-endian
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"2.4 text frames", tag(4, frame(4, "TXXX", std::string("\x03" "cue\0one", 8)) + frame(4, "TIT2", "\x03Title")),
         {"id3/TXXX=one [cue]", "id3/TIT2=Title"}},
        {"private data", tag(4, frame(4, "PRIV", std::string("owner\0\x01\x02", 8))),
         {std::string("id3/PRIV=\x01\x02 [owner]")}},
        {"2.3 with UTF-16 and Latin-1", tag(3, frame(3, "TIT2", utf16) + frame(3, "TPE1", std::string("\0Caf\xE9", 5))),
         {"id3/TIT2=h\xC3\xA9", "id3/TPE1=Caf\xC3\xA9"}},
        {"2.3 unsynchronised", tag(3, unsynchronised(frame(3, "PRIV", std::string("o\0\xFF\x01", 4))), '\x80'),
         {"id3/PRIV=\xFF\x01 [o]"}},
        {"padding after the frames", tag(4, frame(4, "TIT2", "\x03T") + std::string(16, '\0')), {"id3/TIT2=T"}},
        {"a frame longer than the tag", tag(4, frame(4, "TIT2", "\x03T") + "TPE1" + syncsafeSize(900) + "xx"),
         {"id3/TIT2=T"}},
        {"a frame identifier that is no identifier", tag(4, "ti t" + syncsafeSize(1) + "xx!"), {}},
        {"cut inside the header", std::string("ID3\x04\0", 5), {}},
        {"not a tag", "<html>", {}},
        {"an unknown version", tag(7, frame(4, "TIT2", "\x03T")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto items = metadataItemsOfID3Tag(c.bytes, CMTimeMake(3, 2));
        EXPECT_EQ(described(items), c.expected);
        for (const auto& i : items) {
            EXPECT_EQ(i->keySpace(), AVMetadataKeySpaceID3);
            EXPECT_EQ(i->time(), CMTimeMake(3, 2));
        }
    }
}

}  // namespace
}  // namespace ztr::test
