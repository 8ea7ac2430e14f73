#include "model_managers/ZTRShowsManager_iPad.h"

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "platform/text/UTF16.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

namespace {

Value showsPadPath(const Value& root, std::initializer_list<std::string_view> keys) {
    return Rows::lenientPath(root, keys);
}

// Both ids from a source, as found.
void showsPadTakeVideo(const Value& record, const Value& source) {
    record.set("mpxPublicId", showsPadPath(source, {"mpxPublicId"}));
    record.set("is360", showsPadPath(source, {"is360"}));
}

// The video of an item with a type name; listing records may fall back to the
// video attached to an article.
void showsPadVideoRule(const Value& record, const Value& item, bool listing) {
    Value typeName = showsPadPath(item, {"typeName"});
    Value quickView = showsPadPath(item, {"quickView"});
    if (typeName == Value("content_video")) {
        Value files = showsPadPath(quickView, {"files"});
        Value data = showsPadPath(files, {"data"});
        if (!Rows::isEmpty(quickView) && !Rows::isEmpty(files) && !Rows::isEmpty(data)) {
            showsPadTakeVideo(record, data);
            return;
        }
    } else if (typeName == Value("content_article")) {
        Value related = showsPadPath(quickView, {"relatedVideo"});
        if (!Rows::isEmpty(quickView) && !Rows::isEmpty(related)) {
            showsPadTakeVideo(record, related);
            return;
        }
        Value data = showsPadPath(item, {"video", "quickView", "files", "data"});
        if (listing && !Rows::isEmpty(showsPadPath(data, {"mpxPublicId"}))) {
            showsPadTakeVideo(record, data);
            return;
        }
    }
    record.set("mpxPublicId", "");
}

// A missing date or topic leaves its part of a sub-title empty rather than "(null)".
Value showsPadSubtitlePart(const Value& value) { return value.isNone() || value.isNull() ? Value("") : value; }

Value showsPadRundownRecord(const Value& item) {
    Value record = Value::dictionary();
    ZTRShowsManager_iPad::addTranscript(showsPadPath(item, {"body"}), record);
    for (const char* key : {"title", "promoTitle"}) {
        Value text = showsPadPath(item, {key});
        if (Rows::isPresent(text)) record.set(key, Rows::styled("HelveticaNeue-Light", 22, text));
    }
    Value metaData = showsPadPath(item, {"metaData"});
    Value label = showsPadPath(metaData, {"label"});
    bool hasLabel = metaData.isDictionary() && metaData.dictRef().contains("label");
    if (Rows::isPresent(label)) record.set("showTime", Rows::styled("Georgia-Italic", 26, label));
    Value slug = showsPadPath(item, {"slug"});
    if (!slug.isNone() && !slug.isNull()) record.set("slug", Rows::isEmpty(slug) ? Value("") : slug);
    Value typeName = showsPadPath(item, {"typeName"});
    if (!Rows::isPresent(typeName)) {
        record.set("mpxPublicId", "");
        return record;
    }
    record.set("typeName", typeName);
    showsPadVideoRule(record, item, false);
    // Items with a type name show their air time a size smaller, even an empty one.
    if (hasLabel) record.set("showTime", Rows::styled("Georgia-Italic", 24, Rows::valueOrEmptyText(label)));
    return record;
}

}  // namespace

std::shared_ptr<ZTRShowsManager_iPad> ZTRShowsManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRShowsManager_iPad> instance;
    return instance.get();
}

void ZTRShowsManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRShowsManager_iPad>(type, std::move(block));
}

Value ZTRShowsManager_iPad::assetList() const { return serializedLists(); }

std::string ZTRShowsManager_iPad::truncateString(const std::string& title) {
    if (platform::utf16::length(title) <= kTitleLimit) return title;
    return platform::utf16::substring(title, {0, kTitleLimit}) + "...";
}

void ZTRShowsManager_iPad::addTranscript(const Value& value, const Value& record) {
    if (!Rows::isEmpty(value)) record.set("body", value);
}

void ZTRShowsManager_iPad::fillNodes(const Value& record, const Value& data, std::size_t index) const {
    Value item = data.at(index);
    Value images = showsPadPath(item, {"images"});
    record.set("heroImage", showsPadPath(images, {"large_portrait", "path"}));
    record.set("mediumImage", showsPadPath(images, {"medium_portrait", "path"}));
    record.set("labelImage", showsPadPath(images, {"enterprise_medium_portrait", "path"}));
    record.set("smallImage", showsPadPath(images, {"thumb", "path"}));
    Value title = showsPadPath(item, {"title"});
    if (const std::string* text = title.asString()) record.set("title", truncateString(*text));
    else record.set("title", title);
    if (Rows::isPresent(title)) record.set("titlePlain", title);
    record.set("titleBookmark", Rows::styled("HelveticaNeue-Thin", 27, title));
    for (const char* key : {"slug", "permalink", "typeName"}) record.set(key, showsPadPath(item, {key}));
    Value body = showsPadPath(item, {"quickView", "truncatedBody"});
    record.set("quickView", Rows::dek(body.isString() ? body : Value()));
    record.set("quickViewUAT", body);
    Value description = showsPadPath(item, {"description"});
    record.set("description", description.isNone() ? Value("") : description);
    Value date = showsPadPath(item, {"datePublished", "date"});
    Value zone = showsPadPath(item, {"datePublished", "timezone"});
    auto published = ZTRDateUtility::dateFromString(date, ZTRDateUtility::kFeedDateFormat, "MMM d, h:mm a", zone,
                                                     Value("EST"));
    if (published) record.set("publishedDate", *published);
    record.set("topicSlug", showsPadPath(item, {"topic", "slug"}));
    Value path = showsPadPath(item, {"topicPath"});
    record.set("topicPathSlug", path.isArray() && path.count() > 0 ? showsPadPath(path.at(0), {"slug"}) : Value("NO"));
    record.set("topic", showsPadPath(item, {"topic", "name"}));

    Value typeName = record["typeName"];
    auto subTitle = Rows::colouredLine(Rows::subtitleText(showsPadSubtitlePart(record["publishedDate"]), showsPadSubtitlePart(record["topic"])), 12, 8,
                                       Rows::accentRed());
    if (typeName == Value("content_video")) Rows::appendIcon(*subTitle, "door-video-24x24-", " VIDEO");
    else if (typeName == Value("content_gallery")) Rows::appendIcon(*subTitle, "door-gallery-24x24-", " PHOTOS");
    record.set("subTitle", Value(subTitle));
    auto stamp = ZTRDateUtility::timestampForDate(date, zone, false);
    record.set("subTitleBookmark", Value(Rows::colouredLine(Rows::subtitleText(stamp ? Value(*stamp) : Value(""),
                                                                               showsPadSubtitlePart(record["topic"])),
                                                            12, 8, Rows::accentRed())));
    addTranscript(showsPadPath(item, {"body"}), record);
    showsPadVideoRule(record, item, true);
}

void ZTRShowsManager_iPad::serializeModel(const Value& response, const Type& type) {
    Value records = Value::array();
    Value data = Value(feedItems(lenientFeedValue(response, "response.data")));
    if (type) {
        bool rundown = type->find("line-up") != std::string::npos || type->find("rundown") != std::string::npos;
        if (rundown) {
            for (const Value& item : data.arrayRef()) records.push(showsPadRundownRecord(item));
        } else {
            Value numReturned = lenientFeedValue(response, "response.info.numReturned");
            long long limit = numReturned.isNumber() || numReturned.isString() ? numReturned.integerValue() : 0;
            for (std::size_t i = 0; limit > 0 && i < static_cast<unsigned long long>(limit) && i < data.count(); ++i) {
                Value record = Value::dictionary();
                fillNodes(record, data, i);
                records.push(record);
            }
        }
    }
    Value info = Value::dictionary();
    info.set("slug", lenientFeedValue(response, "response.info.topic.slug"));
    setSerializedLists(
        Value::dictionary({{"portrait", records}, {"landscape", records.mutableCopy()}, {"info", info}}));
    touchTimestamp();
    setTrackingContext(ZTRBaseShowsManager::collectTrackingContext(response));
}
