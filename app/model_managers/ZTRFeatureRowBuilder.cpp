#include "model_managers/ZTRFeatureRowBuilder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

using platform::Value;
using Rows = ZTRListRowBuilder;
using FeatureRowDoor = ZTRFeatureRowBuilder::Door;
using platform::Dictionary;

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
// Adds a key the row does not have yet. Rows are built fresh, each key once,
// so the lookup of set() would only ever miss.
void featureRowPut(const Value& row, std::string_view key, Value value) {
    row.dictRef().appendNew(key, std::move(value));
}

// The fields of a feed item a row reads, found in one pass over its entries
// rather than by a lookup each (the first entry of a key, as a lookup finds).
// An item that is not a dictionary raises as a lookup in it would.
struct FeatureRowItem {
    const Value* title = &Value::none();
    const Value* images = &Value::none();
    const Value* topic = &Value::none();
    const Value* typeName = &Value::none();
    const Value* description = &Value::none();
    const Value* quickView = &Value::none();
    const Value* slug = &Value::none();
    const Value* permalink = &Value::none();
    const Value* datePublished = &Value::none();
    const Value* jsonNodeName = &Value::none();
    const Value* metaData = &Value::none();

    explicit FeatureRowItem(const Value& item) {
        if (!item.isDictionary()) {
            (void)item["title"];
            return;
        }
        for (const auto& [key, value] : item.dictRef()) {
            if (const Value** field = slot(key); field && (*field)->isNone()) *field = &value;
        }
    }

private:
    const Value** slot(std::string_view key) {
        switch (key.size()) {
            case 4: return key == "slug" ? &slug : nullptr;
            case 5: return key == "title" ? &title : key == "topic" ? &topic : nullptr;
            case 6: return key == "images" ? &images : nullptr;
            case 8: return key == "typeName" ? &typeName : key == "metaData" ? &metaData : nullptr;
            case 9: return key == "quickView" ? &quickView : key == "permalink" ? &permalink : nullptr;
            case 11: return key == "description" ? &description : nullptr;
            case 12: return key == "jsonNodeName" ? &jsonNodeName : nullptr;
            case 13: return key == "datePublished" ? &datePublished : nullptr;
            default: return nullptr;
        }
    }
};

// Photos between two ad placeholders.
constexpr std::size_t kFeatureRowPhotosPerAd = 8;
// Room for every key a phone row can take.
constexpr std::size_t kFeatureRowKeys = 20;

// A time stamp's text as a value, shared with the rows stamped alike just
// before: a feed's rows repeat a handful of stamps ("DEC 14"), and texts are
// immutable, so a shared one is a copy that costs no memory.
Value featureRowStampText(std::string text) {
    constexpr std::size_t kFeatureRowRecentStamps = 8;
    thread_local std::array<Value, kFeatureRowRecentStamps> recent;
    thread_local std::size_t next = 0;
    for (const Value& known : recent)
        if (known.isString() && known.stringView() == text) return known;
    Value made(std::move(text));
    recent[next] = made;
    next = (next + 1) % kFeatureRowRecentStamps;
    return made;
}

// The short time stamp of an item; none when the date does not convert.
Value featureRowShortTimestamp(const Value& published) {
    const Value& date = Rows::requireText(published["date"]);
    const Value& zone = Rows::requireText(published["timezone"]);
    auto stamp = ZTRDateUtility::timestampForDate(date, zone, false);
    return stamp ? featureRowStampText(std::move(*stamp)) : Value();
}

// The subtitle line: time stamp and topic, the first 8 units in the accent
// red, then the icon and word of videos and galleries.
// Styled when first read, as the door shows only a few of its rows.
struct FeatureRowSubtitleMaker {
    enum class Icon { None, Video, Gallery };
    Value stamp;
    Value topic;
    bool joined;
    Icon icon;
    double fontSize;

    FeatureRowSubtitleMaker(Value stampValue, Value topicValue, const Value& typeName, double size)
        : stamp(std::move(stampValue)), topic(std::move(topicValue)), fontSize(size) {
        icon = featureRowIsText(typeName, "content_video")     ? Icon::Video
               : featureRowIsText(typeName, "content_gallery") ? Icon::Gallery
                                                               : Icon::None;
        // Containers may still change: their text is taken now.
        joined = stamp.isArray() || stamp.isDictionary() || topic.isArray() || topic.isDictionary();
        if (joined) stamp = Value(Rows::subtitleText(stamp, topic)), topic = Value();
    }

    std::shared_ptr<platform::AttributedString> operator()() const {
        std::string text = joined ? stamp.string() : Rows::subtitleText(stamp, topic);
        auto line = Rows::colouredLine(text, fontSize, 8, Rows::accentRed());
        if (icon == Icon::Video) Rows::appendIcon(*line, "door-video-24x24-", " VIDEO");
        else if (icon == Icon::Gallery) Rows::appendIcon(*line, "door-gallery-24x24-", " PHOTOS");
        return line;
    }
};

Value featureRowSubtitle(Value stamp, Value topic, const Value& typeName, double fontSize) {
    return Value(platform::MutableAttributedString::deferred(
        FeatureRowSubtitleMaker(std::move(stamp), std::move(topic), typeName, fontSize)));
}

// An iPhone row's three deferred texts in one block: a row is built with all
// three and dropped with all three, so they share one allocation.
struct FeatureRowTexts {
    platform::DeferredAttributedText<platform::AttributedString, Rows::StyledMaker> title;
    platform::DeferredAttributedText<platform::MutableAttributedString, Rows::DekMaker> dek;
    platform::DeferredAttributedText<platform::MutableAttributedString, FeatureRowSubtitleMaker> subTitle;

    FeatureRowTexts(Rows::StyledMaker titleMaker, Rows::DekMaker dekMaker, FeatureRowSubtitleMaker subTitleMaker)
        : title(std::move(titleMaker)), dek(std::move(dekMaker)), subTitle(std::move(subTitleMaker)) {}
};

// One of the block's texts as a row value, holding the whole block.
template <class Text>
Value featureRowText(const std::shared_ptr<FeatureRowTexts>& texts, Text& text) {
    return Value(std::shared_ptr<platform::AttributedString>(texts, &text));
}

bool featureRowIsVideo(const Value& typeName) { return featureRowIsText(typeName, "content_video"); }
bool featureRowIsGallery(const Value& typeName) { return featureRowIsText(typeName, "content_gallery"); }

// "YES" with the collection's title and slug under the given keys.
void featureRowDepth(const Value& row, const Value& collection, const char* flag, const char* titleKey,
                     const char* slugKey) {
    featureRowPut(row, flag, featureRowYes());
    featureRowPut(row, titleKey, collection["title"]);
    featureRowPut(row, slugKey, collection["slug"]);
}

// The related-video block of articles and other items.
void featureRowArticleVideo(const Value& row, const Value& quickView) {
    const Value& related = quickView["relatedVideo"];
    if (Rows::isEmpty(related)) return;
    featureRowPut(row, "articleVideo", featureRowYes());
    featureRowPut(row, "articleVideoTitle", related["title"]);
    featureRowPut(row, "articleVideoSlug", related["slug"]);
    featureRowPut(row, "articleVideoPID", related["mpxPublicId"]);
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

void featureRowFillPhoneTypeKeys(const Value& row, const Value& quickView, const Value& typeName, FeatureRowDoor door) {
    if (featureRowIsVideo(typeName)) {
        Value collection = Rows::isEmpty(quickView) ? Value() : quickView["primaryCollection"];
        if (!Rows::isEmpty(collection)) featureRowDepth(row, collection, "videoDepth", "videoDepthTitle", "videoDepthSlug");
        else featureRowPut(row, "videoDepth", featureRowNo());
        const Value& data = quickView["files"]["data"];
        Value id = featureRowMediaId(data);
        switch (door) {
            case FeatureRowDoor::Feature:
                featureRowPut(row, "videoPID", Rows::valueOrEmptyText(id));
                featureRowPut(row, "is360", featureRowIs360(data));
                break;
            case FeatureRowDoor::Topic:
                // The flag only travels with a media id, as found.
                featureRowPut(row, "videoPID", Rows::valueOrEmptyText(id));
                if (!id.isNone()) featureRowPut(row, "is360", data["is360"]);
                break;
            case FeatureRowDoor::SubTopic:
                featureRowPut(row, "videoPID", Rows::valueOrEmptyText(id));
                featureRowPut(row, "is360", Rows::valueOrEmptyText(featureRowIs360(data)));
                break;
        }
    } else if (featureRowIsGallery(typeName)) {
        if (!Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection"))
            featureRowDepth(row, quickView["primaryCollection"], "photoDepth", "photoDepthTitle", "photoDepthSlug");
        featureRowPut(row, "photos", ZTRFeatureRowBuilder::photosWithAdPlaceholders(quickView["items"]["data"]));
    } else {
        if (!Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection"))
            featureRowDepth(row, quickView["primaryCollection"], "articleDepth", "articleDepthTitle", "articleDepthSlug");
        featureRowArticleVideo(row, quickView);
    }
}

void featureRowFillPadTypeKeys(const Value& row, const FeatureRowItem& item, const Value& typeName,
                               FeatureRowDoor door) {
    const Value& quickView = *item.quickView;
    bool hasCollection =
        !Rows::isEmpty(quickView) && quickView.isDictionary() && quickView.dictRef().contains("primaryCollection");
    if (featureRowIsVideo(typeName)) {
        if (hasCollection)
            featureRowDepth(row, quickView["primaryCollection"], "videoDepth", "videoDepthTitle", "videoDepthSlug");
        const Value& data = quickView["files"]["data"];
        featureRowPut(row, "videoPID", Rows::valueOrEmptyText(featureRowMediaId(data)));
        if (door == FeatureRowDoor::Feature) featureRowPut(row, "permalink", *item.permalink);
        featureRowPut(row, "is360", Rows::valueOrEmptyText(featureRowIs360(data)));
    } else if (featureRowIsGallery(typeName)) {
        if (hasCollection)
            featureRowDepth(row, quickView["primaryCollection"], "photoDepth", "photoDepthTitle", "photoDepthSlug");
        featureRowPut(row, "photos", ZTRFeatureRowBuilder::photoPaths(quickView["items"]["data"]));
    } else {
        if (door == FeatureRowDoor::Feature) {
            // Only a collection that counts at least one story.
            Value collection = Rows::isEmpty(quickView) ? Value() : quickView["primaryCollection"];
            Value count = Rows::isEmpty(collection) ? Value() : collection["itemCount"];
            if (!Rows::isEmpty(count) && count.integerValue() >= 1) {
                featureRowDepth(row, collection, "articleDepth", "articleDepthTitle", "articleDepthSlug");
                featureRowPut(row, "articleDepthCount", count);
                featureRowPut(row, "articleDepthLinks", collection["links"]);
            }
        } else if (hasCollection) {
            const Value& collection = quickView["primaryCollection"];
            featureRowPut(row, "articleDepth", featureRowYes());
            const Value& count = collection["itemCount"];
            featureRowPut(row, "articleDepthCount", count.integerValue() >= 1 ? count : Value("1"));
            featureRowPut(row, "articleDepthTitle", collection["title"]);
            featureRowPut(row, "articleDepthSlug", collection["slug"]);
            featureRowPut(row, "articleDepthLinks", collection["links"]);
        }
        featureRowArticleVideo(row, quickView);
    }
}

void featureRowFillPadRowUnguarded(const Value& row, const Value& data, FeatureRowDoor door) {
    FeatureRowItem item(data);
    const Value& images = *item.images;
    featureRowPut(row, "heroImage", images["large_portrait"]["path"]);
    featureRowPut(row, "mediumImage", images["medium_portrait"]["path"]);
    featureRowPut(row, "enterpriseImage", images["enterprise_medium_portrait"]["path"]);
    featureRowPut(row, "smallImage", images["thumb"]["path"]);
    featureRowPut(row, "title", *item.title);
    featureRowPut(row, "description", *item.description);
    featureRowPut(row, "slug", *item.slug);
    if (featureRowIsText(Rows::requireText(*item.jsonNodeName), "editorial")) {
        const Value& label = (*item.metaData)["label"];
        featureRowPut(row, "label", label.isNone() ? Value("") : label);
    } else {
        featureRowPut(row, "label", "");
    }
    const Value& quickView = *item.quickView;
    featureRowPut(row, "quickView", Rows::dek(Rows::valueOrEmptyText(quickView["truncatedBody"])));
    const Value& published = *item.datePublished;
    Value stamp;
    if (door == FeatureRowDoor::Feature) {
        stamp = featureRowShortTimestamp(published);
    } else {
        bool dated = !Rows::isEmpty(published["timezone"]) && !Rows::isEmpty(published["date"]);
        stamp = dated ? featureRowShortTimestamp(published) : Value("");
    }
    featureRowPut(row, "publishedDate", stamp);
    const Value& topic = *item.topic;
    const Value& topicName = topic["name"];
    featureRowPut(row, "topic", topicName);
    const Value& typeName = Rows::requireText(*item.typeName);
    featureRowPut(row, "typeName", typeName);
    featureRowPut(row, "subTitle", featureRowSubtitle(std::move(stamp), topicName, typeName, 14));
    featureRowPut(row, "topicSlug", topic["slug"]);
    featureRowFillPadTypeKeys(row, item, typeName, door);
}

}  // namespace

void ZTRFeatureRowBuilder::fillPhoneRow(const Value& row, const Value& data, FeatureRowDoor door) {
    // What can raise is read first, in the order the keys are written, so that
    // a malformed item raises for its first bad field; the row's texts are
    // then made together.
    FeatureRowItem item(data);
    const Value& title = Rows::requireText(*item.title);
    auto titleMaker = Rows::styledMaker("HelveticaNeue-Thin", 29, title);
    const Value& image = (*item.images)[door == FeatureRowDoor::Feature ? "medium" : "small"]["path"];
    const Value& topicName = (*item.topic)["name"];
    const Value& typeName = Rows::requireText(*item.typeName);
    const Value& quickView = *item.quickView;
    // An empty quick view reads as an empty dictionary here.
    Value body = Rows::isEmpty(quickView) ? Value() : quickView["truncatedBody"];
    auto dekMaker = Rows::dekMaker(Rows::valueOrEmptyText(body));
    Value stamp = featureRowShortTimestamp(*item.datePublished);
    auto texts = std::make_shared<FeatureRowTexts>(std::move(titleMaker), std::move(dekMaker),
                                                   FeatureRowSubtitleMaker(stamp, topicName, typeName, 13));

    featureRowPut(row, "title", featureRowText(texts, texts->title));
    featureRowPut(row, "titleText", title);
    featureRowPut(row, "imagePath", image.isNone() ? Value("") : image);
    featureRowPut(row, "topic", topicName);
    featureRowPut(row, "typeName", typeName);
    if (door == FeatureRowDoor::Feature) featureRowPut(row, "description", *item.description);
    featureRowPut(row, "quickView", featureRowText(texts, texts->dek));
    if (door == FeatureRowDoor::Feature) featureRowPut(row, "quickViewText", std::move(body));
    featureRowPut(row, "slug", *item.slug);
    featureRowPut(row, "permalink", *item.permalink);
    featureRowPut(row, "publishedDate", std::move(stamp));
    featureRowPut(row, "subTitle", featureRowText(texts, texts->subTitle));
    featureRowFillPhoneTypeKeys(row, quickView, typeName, door);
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

namespace {

// The most keys an iPhone row of the item takes (its label key, the twelve of
// every row and those of its kind), so that its room is made once and no
// larger than it needs: a long door keeps thousands of rows.
std::size_t featureRowPhoneKeys(const Value& item) {
    if (!item.isDictionary()) return kFeatureRowKeys;
    FeatureRowItem fields(item);
    const Value& quickView = *fields.quickView;
    const Dictionary* quick = quickView.isDictionary() ? &quickView.dictRef() : nullptr;
    const bool collection = quick && quick->contains("primaryCollection");
    std::size_t keys = 13;
    if (featureRowIsVideo(*fields.typeName)) keys += (collection ? 3 : 1) + 2;
    else if (featureRowIsGallery(*fields.typeName)) keys += (collection ? 3 : 0) + 1;
    else keys += (collection ? 3 : 0) + (quick && !Rows::isEmpty(quick->get("relatedVideo")) ? 4 : 0);
    return keys;
}

}  // namespace

Value ZTRFeatureRowBuilder::mergedPhoneList(const Value& main, const Value& editorial,
                                            const std::vector<std::size_t>& positions, const Fill& fill,
                                            std::size_t laterRows) {
    Value list = Value::array();
    Value mainItems = Rows::itemsOf(main, true);
    Value editorialItems = Rows::itemsOf(editorial, true);
    list.arrayRef().reserve(mainItems.count() + std::min(editorialItems.count(), positions.size()) + laterRows);
    const platform::Array& mainArray = mainItems.arrayRef();
    for (std::size_t i = 0; i < mainItems.count(); ++i) {
        platform::prefetchListItem(mainArray, i + kItemsAhead);
        Value row = Value::dictionary();
        row.dictRef().reserve(featureRowPhoneKeys(mainItems.at(i)));
        featureRowPut(row, "hasLabel", featureRowNo());
        fill(row, mainItems, i);
        list.push(std::move(row));
    }
    for (std::size_t k = 0; k < editorialItems.count(); ++k) {
        Value item = editorialItems.at(k);
        Value row = Value::dictionary();
        row.dictRef().reserve(featureRowPhoneKeys(item));
        if (featureRowIsText(Rows::requireText(item["jsonNodeName"]), "editorial"))
            featureRowPut(row, "label", platform::format("  %@  ", Rows::valueOrEmptyText(item["metaData"]["label"])));
        else
            featureRowPut(row, "hasLabel", featureRowNo());
        fill(row, editorialItems, k);
        // Built and dropped past the last position, as the door has no room for it.
        if (k < positions.size()) list.insert(positions[k], row);
    }
    return list;
}
