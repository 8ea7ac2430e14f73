#include "model_managers/ZTRShowsManager.h"

#include <optional>
#include <string>

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;
using Rows = ZTRListRowBuilder;
using ShowsRowForm = ZTRShowsManager::Form;

namespace {

// A final feed value: JSON null reads as a missing value, so the row leaves
// the key out or takes its default instead of storing the null.
Value showsFinal(const Value& value) { return value.isNull() ? Value() : value; }

// Styles a present title-like value under the key.
void showsStyledKey(const Value& row, const char* key, const char* font, double size, const Value& text) {
    if (Rows::isPresent(text)) row.set(key, Rows::styled(font, size, Rows::requireText(text)));
}

// The slug of the first topic path entry, "NO" without one.
Value showsTopicPathSlug(const Value& item) {
    Value path = item["topicPath"];
    if (path.isArray() && path.count() > 0) return showsFinal(path.at(0)["slug"]);
    return Value("NO");
}

// Media ids of a source whose mpxPublicId is non-empty.
bool showsTakeMediaId(const Value& row, const Value& source) {
    Value id = source["mpxPublicId"];
    if (Rows::isEmpty(id)) return false;
    row.set("mpxPublicId", id);
    row.set("is360", showsFinal(source["is360"]));
    return true;
}

void showsMediaIds(const Value& row, const Value& item, ShowsRowForm form) {
    Value quickView = item["quickView"];
    if (form == ShowsRowForm::Rundown) {
        // Only the text "content_video"; any other kind is simply not a video.
        bool isVideo = item["typeName"] == Value("content_video");
        if (isVideo && !Rows::isEmpty(quickView)) {
            Value files = quickView["files"];
            Value data = Rows::isEmpty(files) ? Value() : files["data"];
            if (!Rows::isEmpty(data)) {
                row.set("mpxPublicId", Rows::isPresent(data["mpxPublicId"]) ? data["mpxPublicId"] : Value(""));
                row.set("is360", showsFinal(data["is360"]));
                return;
            }
        }
        row.set("mpxPublicId", "");
        return;
    }
    Value data = quickView["files"]["data"];
    if (!Rows::isEmpty(data) && showsTakeMediaId(row, data)) return;
    if (showsTakeMediaId(row, quickView["relatedVideo"])) return;
    if (form == ShowsRowForm::Overtime && showsTakeMediaId(row, item["video"]["quickView"]["files"]["data"])) return;
    row.set("mpxPublicId", "");
}

Value showsRundownRow(const Value& item) {
    Value row = Value::dictionary();
    showsStyledKey(row, "title", "HelveticaNeue-Light", 21, item["title"]);
    showsStyledKey(row, "promoTitle", "HelveticaNeue-Light", 21, item["promoTitle"]);
    Value metaData = item["metaData"];
    if (metaData.isDictionary()) showsStyledKey(row, "showTime", "Georgia-Italic", 21, metaData["label"]);
    Value slug = item["slug"];
    if (Rows::isPresent(slug)) row.set("slug", slug);
    Value permalink = item["permalink"];
    if (Rows::isPresent(permalink)) row.set("permalink", permalink);
    row.set("typeName", showsFinal(item["typeName"]));
    row.set("topicSlug", showsFinal(item["topic"]["slug"]));
    row.set("topicPathSlug", showsTopicPathSlug(item));
    showsMediaIds(row, item, ShowsRowForm::Rundown);
    return row;
}

Value showsListingRow(const Value& item, ShowsRowForm form) {
    Value row = Value::dictionary();
    Value title = item["title"];
    showsStyledKey(row, "title", "HelveticaNeue-Thin", 27, title);
    showsStyledKey(row, "title6", "HelveticaNeue-Thin", 31, title);
    showsStyledKey(row, "title6Plus", "HelveticaNeue-Thin", 35, title);
    if (Rows::isPresent(title)) row.set("titlePlain", title);
    Value image = item["images"]["medium"]["path"];
    row.set("imagePath", Rows::isPresent(image) ? image : Value(""));
    Value slug = item["slug"];
    row.set("slug", form == ShowsRowForm::Standard ? Rows::valueOrEmptyText(slug) : showsFinal(slug));
    Value permalink = item["permalink"];
    if (Rows::isPresent(permalink)) row.set("permalink", permalink);
    row.set("typeName", showsFinal(item["typeName"]));
    Value topic = item["topic"];
    if (form != ShowsRowForm::Gallery) {
        row.set("topicSlug", showsFinal(topic["slug"]));
        row.set("topicPathSlug", showsTopicPathSlug(item));
    }
    if (form == ShowsRowForm::Standard) row.set("topic", showsFinal(topic["name"]));

    Value published = item["datePublished"];
    Value date = Rows::requireText(showsFinal(published["date"]));
    Value zone = Rows::requireText(showsFinal(published["timezone"]));
    if (form != ShowsRowForm::Standard || !Rows::isEmpty(date)) {
        auto longDate = ZTRDateUtility::dateFromString(date, ZTRDateUtility::kFeedDateFormat, "MMM d, h:mm a", zone,
                                                       Value("EST"));
        row.set("publishedDate", Rows::styled("Georgia-Italic", 17, longDate ? Value(*longDate) : Value()));
    }
    auto shortTime = ZTRDateUtility::timestampForDate(date, zone, false);
    Value topicName = form == ShowsRowForm::Standard ? row["topic"] : showsFinal(topic["name"]);
    auto line = Rows::colouredLine(Rows::subtitleText(shortTime ? Value(*shortTime) : Value(), topicName), 12,
                                   form == ShowsRowForm::Gallery ? 0 : 8, form == ShowsRowForm::Gallery ? nullptr : Rows::systemRed());
    row.set("subTitle", Value(line));
    showsMediaIds(row, item, form);
    if (form != ShowsRowForm::Gallery) ZTRShowsManager::addTranscript(item["body"], row);
    return row;
}

}  // namespace

std::shared_ptr<ZTRShowsManager> ZTRShowsManager::sharedManager() {
    static platform::SharedInstance<ZTRShowsManager> instance;
    return instance.get();
}

void ZTRShowsManager::loadModel(const Type& type, Block block) { loadModelOf<ZTRShowsManager>(type, std::move(block)); }

Value ZTRShowsManager::assetList() const { return serializedLists()["main"]; }

Value ZTRShowsManager::assetListInfo() const { return serializedLists()["info"]; }

void ZTRShowsManager::addTranscript(const Value& value, const Value& item) {
    if (!Rows::isEmpty(value)) item.set("body", value);
}

ZTRShowsManager::Form ZTRShowsManager::formForPath(const Type& path) {
    if (!path) return ShowsRowForm::Empty;
    if (path->find("line-up") != std::string::npos || path->find("rundown") != std::string::npos) return ShowsRowForm::Rundown;
    if (*path == "quorrel-report/overtime/") return ShowsRowForm::Overtime;
    if (*path == "verandah-hour/galleries/") return ShowsRowForm::Gallery;
    return ShowsRowForm::Standard;
}

void ZTRShowsManager::serializeModel(const Value& response, const Type& type) {
    Form form = formForPath(type);
    bool built = runUnderSilentGuard([&] {
        Value rows = Value::array();
        if (form != ShowsRowForm::Empty) {
            Value data = response["response"]["data"];
            for (const Value& item : feedItems(data))
                rows.push(form == ShowsRowForm::Rundown ? showsRundownRow(item) : showsListingRow(item, form));
        }
        Value info = Value::dictionary();
        info.set("slug", showsFinal(response["response"]["info"]["topic"]["slug"]));
        setSerializedLists(Value::dictionary({{"main", rows}, {"info", info}}));
        setTrackingContext(ZTRBaseShowsManager::collectTrackingContext(response));
        touchTimestamp();
    });
    if (!built) {
        setSerializedLists(Value::dictionary({{"main", Value::array()}}));
        touchTimestamp();
    }
}
