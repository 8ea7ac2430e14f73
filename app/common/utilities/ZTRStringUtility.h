#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/text/MutableAttributedString.h"

// Text functions the managers and screens share: show titles, permalinks,
// removal of the lead image from article HTML, the door subtitle.
class ZTRStringUtility {
public:
    // isZTRShowTopic: one of the seven show titles, exactly.
    static bool isZTRShowTopic(const std::string& text);
    // permalinkFromSlug:contentType: the settings' host, then the type, "/"
    // and the slug; without a type, the host directly followed by the slug.
    static std::string permalinkFromSlug(const std::string& slug, const platform::Value& contentType);
    // htmlStringFromHtmlString:byReplacingImageNodeWithImageUrlString: the
    // HTML without the first image tag that names the image's file (the last
    // path component of the address, matched case-insensitively as text);
    // an empty address removes the first image tag. Nothing for an empty
    // HTML; the HTML unchanged when no tag matches.
    static std::optional<std::string> htmlStringFromHtmlString(const std::string& html,
                                                               const std::string& imageUrlString);
    // subTitleAttrStringFromContent: time, topic and, for videos and
    // galleries, an icon and its word; the first 8 characters red.
    static std::shared_ptr<platform::MutableAttributedString> subTitleAttrStringFromContent(
        const platform::Value& item);
};
