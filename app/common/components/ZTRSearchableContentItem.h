#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

// One story prepared for the device's search index: the link type that
// opens it, its slug, title, description and thumbnail address. Its unique
// identifier, link type and slug joined by "/", is what a search result
// brings back to the app.
class ZTRSearchableContentItem : public platform::Object {
public:
    // From a feed's content dictionary and the name of the feed part it came
    // from ("main", "editorial", "shows" or none); nothing without a slug.
    static std::shared_ptr<ZTRSearchableContentItem> searchableContentItemWithRawSource(
        const platform::Value& source, const std::optional<std::string>& partition);
    // initWithLinkTypeName:slug:title:description:thumbnailURL: nothing when the slug is empty.
    static std::shared_ptr<ZTRSearchableContentItem> initWithLinkTypeName(std::optional<std::string> linkTypeName,
                                                                          std::string slug, std::string title,
                                                                          std::string description,
                                                                          std::optional<platform::URL> thumbnailURL);
    // The link type of a content type ("content_article" gives "news"); nothing outside the table.
    static std::optional<std::string> linkTypeNameForContentType(const platform::Value& typeName);

    ZTRSearchableContentItem(std::optional<std::string> linkTypeName, std::string slug, std::string title,
                             std::string description, std::optional<platform::URL> thumbnailURL);

    const std::optional<std::string>& linkTypeName() const { return linkTypeName_; }
    const std::string& slug() const { return slug_; }
    const std::string& title() const { return title_; }
    // The item's summary; it takes the place of the object's own description.
    std::string description() const override { return description_; }
    const std::optional<platform::URL>& thumbnailURL() const { return thumbnailURL_; }
    // "%@/%@" of the link type ("unknown" when none) and the slug.
    std::string uniqueIdentifier() const;

    std::string className() const override { return "ZTRSearchableContentItem"; }

private:
    std::optional<std::string> linkTypeName_;
    std::string slug_;
    std::string title_;
    std::string description_;
    std::optional<platform::URL> thumbnailURL_;
};

using ZTRSearchableContentItemPtr = std::shared_ptr<ZTRSearchableContentItem>;
