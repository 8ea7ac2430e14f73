#include "model_managers/ZTRFeatureRowBuilder.h"

#include <algorithm>

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

using platform::Value;
using Rows = ZTRListRowBuilder;
using FeatureRowDoor = ZTRFeatureRowBuilder::Door;

namespace {

// The rows' constant texts, made once and shared by every row (texts are
// immutable, so sharing one is the same as holding copies).
const Value& featureRowYes() {
    static const Value text("YES");
    return text;
}
const Value& featureRowNo() {
    static const Value text("NO");
    return text;
}
const Value& featureRowAd() {
    static const Value text("Ad Goes Here");
    return text;
}

// Whether the value is this text (as comparing with a text value, without making one).
bool featureRowIsText(const Value& value, std::string_view text) {
    return value.isString() && value.stringView() == text;
}
// Photos between two ad placeholders.
constexpr std::size_t kFeatureRowPhotosPerAd = 8;
// Room for every key a phone row can take, made once rather than grown.
constexpr std::size_t kFeatureRowKeys = 20;

// The short time stamp of an item; none when the date does not convert.
Value featureRowShortTimestamp(const Value& item) {
    const Value& published = item["datePublished"];
    const Value& date = Rows::requireText(published["date"]);
    const Value& zone = Rows::requireText(published["timezone"]);
    auto stamp = ZTRDateUtility::timestampForDate(date, zone, false);
    return stamp ? Value(*stamp) : Value();
}

// The subtitle line: time stamp and topic, the first 8 units in the accent
// red, then the icon and word of videos and galleries.
// Styled when first read, as the door shows only a few of its rows.
Value featureRowSubtitle(const Value& row, const Value& typeName, double fontSize) {
    enum class Icon { None, Video, Gallery };
    Icon icon = featureRowIsText(typeName, "content_video")     ? Icon::Video
                : featureRowIsText(typeName, "content_gallery") ? Icon::Gallery
                                                       : Icon::None;
    Value stamp = row["publishedDate"], topic = row["topic"];
    // Containers may still change: their text is taken now.
    bool joined = stamp.isArray() || stamp.isDictionary() || topic.isArray() || topic.isDictionary();
    if (joined) stamp = Value(Rows::subtitleText(stamp, topic)), topic = Value();
    return Value(platform::MutableAttributedString::deferred(
        [stamp, topic, joined, icon, fontSize]() -> std::shared_ptr<platform::AttributedString> {
            std::string text = joined ? stamp.string() : Rows::subtitleText(stamp, topic);
            auto line = Rows::colouredLine(text, fontSize, 8, Rows::accentRed());
            if (icon == Icon::Video) Rows::appendIcon(*line, "door-video-24x24-", " VIDEO");
            else if (icon == Icon::Gallery) Rows::appendIcon(*line, "door-gallery-24x24-", " PHOTOS");
            return line;
        }));
}

bool featureRowIsVideo(const Value& typeName) { return featureRowIsText(typeName, "content_video"); }
bool featureRowIsGallery(const Value& typeName) { return featureRowIsText(typeName, "content_gallery"); }

// "YES" with the collection's title and slug under the given keys.
void featureRowDepth(const Value& row, const Value& collection, const char* flag, const char* titleKey,
                     const char* slugKey) {
    row.set(flag, featureRowYes());
    row.set(titleKey, collection["title"]);
    row.set(slugKey, collection["slug"]);
}

// The related-video block of articles and other items.
void featureRowArticleVideo(const Value& row, const Value& quickView) {
    const Value& related = quickView["relatedVideo"];
    if (Rows::isEmpty(related)) return;
    row.set("articleVideo", featureRowYes());
    row.set("articleVideoTitle", related["title"]);
    row.set("articleVideoSlug", related["slug"]);
    row.set("articleVideoPID", related["mpxPublicId"]);
}

// The quick view's media id when files.data and the id are both non-empty.
Value featureRowMediaId(const Value& data) {
    if (Rows::isEmpty(data)) return {};
    const Value& id = data["mpxPublicId"];
    return Rows::isEmpty(id) ? Value() : id;
}

// The 360 flag when files.data and the flag are both non-empty.
Value featureRowIs360(const Value& data) {
    if (Rows::isEmpty(data)) return {};
    const Value& flag = data["is360"];
    return Rows::isEmpty(flag) ? Value() : flag;
}

void featureRowFillPhoneTypeKeys(const Value& row, const Value& item, const Value& typeName, FeatureRowDoor door) {
    const Value& quickView = item["quickView"];
    if (featureRowIsVideo(typeName)) {
        Value collection = Rows::isEmpty(quickView) ? Value() : quickView["primaryCollection"];
        if (!Rows::isEmpty(collection)) featureRowDepth(row, collection, "videoDepth", "videoDepthTitle", "videoDepthSlug");
        else row.set("videoDepth", featureRowNo());
        const Value& data = quickView["files"]["data"];
        Value id = featureRowMediaId(data);
        switch (door) {
            case FeatureRowDoor::Feature:
                row.set("videoPID", Rows::valueOrEmptyText(id));
                row.set("is360", featureRowIs360(data));
                break;
            case FeatureRowDoor::Topic:
                // The flag only travels with a media id, as found.
                row.set("videoPID", Rows::valueOrEmptyText(id));
                if (!id.isNone()) row.set("is360", data["is360"]);
                break;
            case FeatureRowDoor::SubTopic:
                row.set("videoPID", Rows::valueOrEmptyText(id));
                row.set("is360", Rows::valueOrEmptyText(featureRowIs360(data)));
                break;
        }
    } else if (featureRowIsGallery(typeName)) {
        if (!Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection"))
            featureRowDepth(row, quickView["primaryCollection"], "photoDepth", "photoDepthTitle", "photoDepthSlug");
        row.set("photos", ZTRFeatureRowBuilder::photosWithAdPlaceholders(quickView["items"]["data"]));
    } else {
        if (!Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection"))
            featureRowDepth(row, quickView["primaryCollection"], "articleDepth", "articleDepthTitle", "articleDepthSlug");
        featureRowArticleVideo(row, quickView);
    }
}

void featureRowFillPadTypeKeys(const Value& row, const Value& item, const Value& typeName, FeatureRowDoor door) {
    const Value& quickView = item["quickView"];
    bool hasCollection =
        !Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection");
    if (featureRowIsVideo(typeName)) {
        if (hasCollection)
            featureRowDepth(row, quickView["primaryCollection"], "videoDepth", "videoDepthTitle", "videoDepthSlug");
        const Value& data = quickView["files"]["data"];
        row.set("videoPID", Rows::valueOrEmptyText(featureRowMediaId(data)));
        if (door == FeatureRowDoor::Feature) row.set("permalink", item["permalink"]);
        row.set("is360", Rows::valueOrEmptyText(featureRowIs360(data)));
    } else if (featureRowIsGallery(typeName)) {
        if (hasCollection)
            featureRowDepth(row, quickView["primaryCollection"], "photoDepth", "photoDepthTitle", "photoDepthSlug");
        row.set("photos", ZTRFeatureRowBuilder::photoPaths(quickView["items"]["data"]));
    } else {
        if (door == FeatureRowDoor::Feature) {
            // Only a collection that counts at least one story.
            Value collection = Rows::isEmpty(quickView) ? Value() : quickView["primaryCollection"];
            Value count = Rows::isEmpty(collection) ? Value() : collection["itemCount"];
            if (!Rows::isEmpty(count) && count.integerValue() >= 1) {
                featureRowDepth(row, collection, "articleDepth", "articleDepthTitle", "articleDepthSlug");
                row.set("articleDepthCount", count);
                row.set("articleDepthLinks", collection["links"]);
            }
        } else if (hasCollection) {
            const Value& collection = quickView["primaryCollection"];
            row.set("articleDepth", featureRowYes());
            const Value& count = collection["itemCount"];
            row.set("articleDepthCount", count.integerValue() >= 1 ? count : Value("1"));
            row.set("articleDepthTitle", collection["title"]);
            row.set("articleDepthSlug", collection["slug"]);
            row.set("articleDepthLinks", collection["links"]);
        }
        featureRowArticleVideo(row, quickView);
    }
}

void featureRowFillPadRowUnguarded(const Value& row, const Value& item, FeatureRowDoor door) {
    const Value& images = item["images"];
    row.set("heroImage", images["large_portrait"]["path"]);
    row.set("mediumImage", images["medium_portrait"]["path"]);
    row.set("enterpriseImage", images["enterprise_medium_portrait"]["path"]);
    row.set("smallImage", images["thumb"]["path"]);
    row.set("title", item["title"]);
    row.set("description", item["description"]);
    row.set("slug", item["slug"]);
    if (featureRowIsText(Rows::requireText(item["jsonNodeName"]), "editorial")) {
        const Value& label = item["metaData"]["label"];
        row.set("label", label.isNone() ? Value("") : label);
    } else {
        row.set("label", "");
    }
    row.set("quickView", Rows::dek(Rows::valueOrEmptyText(item["quickView"]["truncatedBody"])));
    if (door == FeatureRowDoor::Feature) {
        row.set("publishedDate", featureRowShortTimestamp(item));
    } else {
        const Value& published = item["datePublished"];
        bool dated = !Rows::isEmpty(published["timezone"]) && !Rows::isEmpty(published["date"]);
        row.set("publishedDate", dated ? featureRowShortTimestamp(item) : Value(""));
    }
    row.set("topic", item["topic"]["name"]);
    const Value& typeName = Rows::requireText(item["typeName"]);
    row.set("typeName", typeName);
    row.set("subTitle", featureRowSubtitle(row, typeName, 14));
    row.set("topicSlug", item["topic"]["slug"]);
    featureRowFillPadTypeKeys(row, item, typeName, door);
}

}  // namespace

void ZTRFeatureRowBuilder::fillPhoneRow(const Value& row, const Value& item, FeatureRowDoor door) {
    const Value& title = Rows::requireText(item["title"]);
    row.set("title", Rows::styled("HelveticaNeue-Thin", 29, title));
    row.set("titleText", title);
    const Value& image = item["images"][door == FeatureRowDoor::Feature ? "medium" : "small"]["path"];
    row.set("imagePath", image.isNone() ? Value("") : image);
    row.set("topic", item["topic"]["name"]);
    const Value& typeName = Rows::requireText(item["typeName"]);
    row.set("typeName", typeName);
    if (door == FeatureRowDoor::Feature) row.set("description", item["description"]);
    const Value& quickView = item["quickView"];
    // An empty quick view reads as an empty dictionary here.
    Value body = Rows::isEmpty(quickView) ? Value() : quickView["truncatedBody"];
    row.set("quickView", Rows::dek(Rows::valueOrEmptyText(body)));
    if (door == FeatureRowDoor::Feature) row.set("quickViewText", body);
    row.set("slug", item["slug"]);
    row.set("permalink", item["permalink"]);
    row.set("publishedDate", featureRowShortTimestamp(item));
    row.set("subTitle", featureRowSubtitle(row, typeName, 13));
    featureRowFillPhoneTypeKeys(row, item, typeName, door);
}

void ZTRFeatureRowBuilder::fillPadRow(const Value& row, const Value& item, FeatureRowDoor door) {
    try {
        featureRowFillPadRowUnguarded(row, item, door);
    } catch (const platform::Exception&) {
        for (const char* key : padGuardedKeys()) row.set(key, "");
    }
}

const std::vector<const char*>& ZTRFeatureRowBuilder::padGuardedKeys() {
    static const std::vector<const char*> keys = {"heroImage", "mediumImage", "enterpriseImage", "smallImage",
                                                  "title",     "description", "slug",            "label"};
    return keys;
}

namespace {

Value featureRowPhotoPath(const Value& photo) { return Rows::valueOrEmptyText(photo["images"]["small"]["path"]); }

}  // namespace

Value ZTRFeatureRowBuilder::photoPaths(const Value& photoItems) {
    Value items = Rows::itemsOf(photoItems, true);
    Value paths = Value::array();
    paths.arrayRef().reserve(items.count());
    for (const Value& photo : items.arrayRef()) paths.push(featureRowPhotoPath(photo));
    return paths;
}

// The paths with an ad placeholder before every eighth photo after the
// first eight, or after the last one when there are no more than eight.
Value ZTRFeatureRowBuilder::photosWithAdPlaceholders(const Value& photoItems) {
    Value items = Rows::itemsOf(photoItems, true);
    std::size_t count = items.count();
    Value photos = Value::array();
    photos.arrayRef().reserve(count + count / kFeatureRowPhotosPerAd + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && i % kFeatureRowPhotosPerAd == 0) photos.push(featureRowAd());
        photos.push(featureRowPhotoPath(items.at(i)));
    }
    if (count <= kFeatureRowPhotosPerAd) photos.push(featureRowAd());
    return photos;
}

Value ZTRFeatureRowBuilder::mergedPhoneList(const Value& main, const Value& editorial,
                                            const std::vector<std::size_t>& positions, const Fill& fill) {
    Value list = Value::array();
    Value mainItems = Rows::itemsOf(main, true);
    Value editorialItems = Rows::itemsOf(editorial, true);
    list.arrayRef().reserve(mainItems.count() + std::min(editorialItems.count(), positions.size()));
    for (std::size_t i = 0; i < mainItems.count(); ++i) {
        Value row = Value::dictionary({{"hasLabel", featureRowNo()}});
        row.dictRef().reserve(kFeatureRowKeys);
        fill(row, mainItems, i);
        list.push(row);
    }
    for (std::size_t k = 0; k < editorialItems.count(); ++k) {
        Value item = editorialItems.at(k);
        Value row = Value::dictionary();
        row.dictRef().reserve(kFeatureRowKeys);
        if (featureRowIsText(Rows::requireText(item["jsonNodeName"]), "editorial"))
            row.set("label", platform::format("  %@  ", Rows::valueOrEmptyText(item["metaData"]["label"])));
        else
            row.set("hasLabel", featureRowNo());
        fill(row, editorialItems, k);
        // Built and dropped past the last position, as the door has no room for it.
        if (k < positions.size()) list.insert(positions[k], row);
    }
    return list;
}
