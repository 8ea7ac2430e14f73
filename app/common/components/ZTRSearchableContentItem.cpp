#include "common/components/ZTRSearchableContentItem.h"

#include "platform/foundation/Format.h"

namespace {

using platform::Value;

Value itemMember(const Value& dictionary, const char* key) { return dictionary.isDictionary() ? dictionary[key] : Value(); }

Value path(const Value& source, const char* size) { return itemMember(itemMember(itemMember(source, "images"), size), "path"); }

// Missing, null, empty texts and empty collections become the empty text;
// anything else keeps its value, as text.
std::string normalised(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
        case Value::Kind::Null:
            return "";
        case Value::Kind::String:
            return value.string();
        case Value::Kind::Data:
            return value.dataBytes();
        case Value::Kind::Array:
        case Value::Kind::Dictionary:
            if (value.count() == 0) return "";
            [[fallthrough]];
        default:
            return value.description();
    }
}

}  // namespace

std::optional<std::string> ZTRSearchableContentItem::linkTypeNameForContentType(const Value& typeName) {
    if (!typeName.isString()) return std::nullopt;
    const std::string& type = typeName.string();
    if (type == "content_article") return "news";
    if (type == "content_media_post") return "media";
    if (type == "content_gallery") return "pictures";
    if (type == "content_show") return "show";
    if (type == "content_video") return "videos";
    return std::nullopt;
}

std::shared_ptr<ZTRSearchableContentItem> ZTRSearchableContentItem::searchableContentItemWithRawSource(
    const Value& source, const std::optional<std::string>& partition) {
    if (!source.isDictionary()) return nullptr;
    Value contentType = partition == std::optional<std::string>("shows") ? Value("content_show") : source["typeName"];
    std::optional<std::string> linkType = linkTypeNameForContentType(contentType);
    Value slug = linkType == std::optional<std::string>("show") ? source["mpxPublicId"] : source["slug"];
    // A fallback only for a missing value; a null or empty one stays.
    Value title = source["title"];
    if (title.isNone()) title = source["headline"];
    Value description = source["description"];
    if (description.isNone()) description = source["dek"];
    Value thumbnail = path(source, "thumb");
    if (thumbnail.isNone()) thumbnail = path(source, "small");

    std::string thumbnailText = normalised(thumbnail);
    std::optional<platform::URL> thumbnailURL;
    if (!thumbnailText.empty()) thumbnailURL = platform::URL::parse(thumbnailText);
    return initWithLinkTypeName(std::move(linkType), normalised(slug), normalised(title), normalised(description),
                                std::move(thumbnailURL));
}

std::shared_ptr<ZTRSearchableContentItem> ZTRSearchableContentItem::initWithLinkTypeName(
    std::optional<std::string> linkTypeName, std::string slug, std::string title, std::string description,
    std::optional<platform::URL> thumbnailURL) {
    if (slug.empty()) return nullptr;
    return std::make_shared<ZTRSearchableContentItem>(std::move(linkTypeName), std::move(slug), std::move(title),
                                                      std::move(description), std::move(thumbnailURL));
}

ZTRSearchableContentItem::ZTRSearchableContentItem(std::optional<std::string> linkTypeName, std::string slug,
                                                   std::string title, std::string description,
                                                   std::optional<platform::URL> thumbnailURL)
    : linkTypeName_(std::move(linkTypeName)),
      slug_(std::move(slug)),
      title_(std::move(title)),
      description_(std::move(description)),
      thumbnailURL_(std::move(thumbnailURL)) {}

std::string ZTRSearchableContentItem::uniqueIdentifier() const {
    return platform::format("%@/%@", linkTypeName_.value_or("unknown"), slug_);
}
