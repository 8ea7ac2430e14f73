#include "platform/media/ID3Tag.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <string>

#include "platform/media/AVMediaFormat.h"

namespace platform {
namespace {

constexpr std::size_t kID3HeaderSize = 10;

std::uint32_t id3Syncsafe(std::string_view bytes) {
    std::uint32_t n = 0;
    for (unsigned char c : bytes.substr(0, 4)) n = (n << 7) | (c & 0x7F);
    return n;
}

std::uint32_t id3BigEndian(std::string_view bytes) {
    std::uint32_t n = 0;
    for (unsigned char c : bytes) n = (n << 8) | c;
    return n;
}

// Undoes the unsynchronisation scheme: 0xFF 0x00 stands for 0xFF.
std::string id3Resynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

std::string id3UTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Text in one of the tag's encodings (0 Latin-1, 1 UTF-16 with a byte order
// mark, 2 UTF-16 big-endian, 3 UTF-8) as UTF-8; invalid sequences become U+FFFD.
std::string id3Text(std::string_view bytes, int encoding) {
    if (encoding == 0) {
        icu::UnicodeString text;
        for (unsigned char c : bytes) text.append(static_cast<UChar>(c));
        return id3UTF8(text);
    }
    if (encoding == 1 || encoding == 2) {
        bool bigEndian = true;
        if (encoding == 1 && bytes.size() >= 2) {
            auto a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
            if (a == 0xFF && b == 0xFE) {
                bigEndian = false;
                bytes.remove_prefix(2);
            } else if (a == 0xFE && b == 0xFF) {
                bytes.remove_prefix(2);
            }
        }
        icu::UnicodeString text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
            auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
            text.append(static_cast<UChar>((hi << 8) | lo));
        }
        return id3UTF8(text);
    }
    return id3UTF8(icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size()))));
}

// Where the terminator of a text in `encoding` ends (past it), or npos.
std::size_t id3TerminatorEnd(std::string_view bytes, int encoding) {
    if (encoding == 1 || encoding == 2) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i + 2;
        return std::string_view::npos;
    }
    auto nul = bytes.find('\0');
    return nul == std::string_view::npos ? nul : nul + 1;
}

std::string id3TrimmedText(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

AVMetadataItemPtr id3Item(const std::string& id, std::string_view body, const CMTime& time) {
    Value value;
    Value extra;
    if (id == "TXXX" || id == "TXX" || id == "WXXX" || id == "WXX") {
        if (body.empty()) return nullptr;
        int encoding = static_cast<unsigned char>(body[0]);
        body.remove_prefix(1);
        std::size_t end = id3TerminatorEnd(body, encoding);
        std::string description = id3Text(body.substr(0, end == std::string_view::npos ? body.size() : end), encoding);
        std::string_view rest = end == std::string_view::npos ? std::string_view() : body.substr(end);
        // The URL of a WXXX frame is always Latin-1.
        bool url = id[0] == 'W';
        value = Value(id3TrimmedText(id3Text(rest, url ? 0 : encoding)));
        extra = Value::dictionary({{"info", Value(id3TrimmedText(description))}});
    } else if (id[0] == 'T' && !body.empty()) {
        int encoding = static_cast<unsigned char>(body[0]);
        value = Value(id3TrimmedText(id3Text(body.substr(1), encoding)));
    } else if (id[0] == 'W') {
        value = Value(id3TrimmedText(id3Text(body, 0)));
    } else if (id == "PRIV") {
        auto nul = body.find('\0');
        if (nul == std::string_view::npos) return nullptr;
        extra = Value::dictionary({{"info", Value(std::string(body.substr(0, nul)))}});
        value = Value::data(std::string(body.substr(nul + 1)));
    } else {
        value = Value::data(std::string(body));
    }
    auto item = AVMetadataItem::make(AVMetadataKeySpaceID3, Value(id), std::move(value), std::move(extra));
    item->setTime(time);
    return item;
}

bool id3PlausibleFrameID(std::string_view id) {
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

std::vector<AVMetadataItemPtr> metadataItemsOfID3Tag(std::string_view tag, const CMTime& time) {
    std::vector<AVMetadataItemPtr> items;
    if (tag.size() < kID3HeaderSize || tag.substr(0, 3) != "ID3") return items;
    int version = static_cast<unsigned char>(tag[3]);
    auto flags = static_cast<unsigned char>(tag[5]);
    if (version < 2 || version > 4) return items;
    std::size_t size = id3Syncsafe(tag.substr(6, 4));
    std::string_view body = tag.substr(kID3HeaderSize, std::min(size, tag.size() - kID3HeaderSize));
    std::string resynchronised;
    if ((flags & 0x80) && version < 4) {
        resynchronised = id3Resynchronised(body);
        body = resynchronised;
    }
    if ((flags & 0x40) && version >= 3) {  // an extended header
        if (body.size() < 4) return items;
        std::size_t extended = version == 4 ? id3Syncsafe(body.substr(0, 4)) : id3BigEndian(body.substr(0, 4)) + 4;
        if (extended > body.size()) return items;
        body.remove_prefix(extended);
    }
    const std::size_t idLength = version == 2 ? 3 : 4;
    const std::size_t headerLength = version == 2 ? 6 : 10;
    while (body.size() >= headerLength) {
        std::string_view id = body.substr(0, idLength);
        if (id[0] == '\0' || !id3PlausibleFrameID(id)) break;  // padding, or damage
        std::size_t frameSize = version == 2   ? id3BigEndian(body.substr(3, 3))
                                : version == 4 ? id3Syncsafe(body.substr(4, 4))
                                               : id3BigEndian(body.substr(4, 4));
        if (frameSize > body.size() - headerLength) break;
        std::string_view frame = body.substr(headerLength, frameSize);
        std::string frameBytes;
        if (version == 4) {
            auto formatFlags = static_cast<unsigned char>(body[9]);
            if (formatFlags & 0x0C) {  // compressed or encrypted: not read
                body.remove_prefix(headerLength + frameSize);
                continue;
            }
            if ((formatFlags & 0x01) && frame.size() >= 4) frame.remove_prefix(4);  // data length indicator
            if (formatFlags & 0x02) {
                frameBytes = id3Resynchronised(frame);
                frame = frameBytes;
            }
        } else if (version == 3 && (static_cast<unsigned char>(body[9]) & 0xC0)) {
            body.remove_prefix(headerLength + frameSize);
            continue;
        }
        if (auto item = id3Item(std::string(id), frame, time)) items.push_back(std::move(item));
        body.remove_prefix(headerLength + frameSize);
    }
    return items;
}

}  // namespace platform
