#include "model_managers/ZTRVideosRowBuilder.h"

#include <optional>
#include <string>

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

namespace {

// "MMM d, h:mm a" in the network's zone; nothing when the date does not convert.
std::optional<std::string> videosRowLongDate(const Value& item) {
    Value published = item["datePublished"];
    Value date = Rows::requireText(published["date"]);
    Value zone = Rows::requireText(published["timezone"]);
    return ZTRDateUtility::dateFromString(date, ZTRDateUtility::kFeedDateFormat, "MMM d, h:mm a", zone, Value("EST"));
}

}  // namespace

Value ZTRVideosRowBuilder::items(const Value& response) { return Rows::itemsOf(response["response"]["data"], true); }

Value ZTRVideosRowBuilder::row(const Value& item, bool pad) {
    Value row = Value::dictionary();
    Value title = item["title"];
    if (Rows::isPresent(title)) {
        Rows::requireText(title);
        row.set("title", Rows::styled("HelveticaNeue-Thin", 27, title));
        row.set("titleText", title);
        if (!pad) {
            row.set("title6", Rows::styled("HelveticaNeue-Thin", 31, title));
            row.set("title6Plus", Rows::styled("HelveticaNeue-Thin", 35, title));
        }
    }
    Value images = item["images"];
    if (images.isDictionary()) {
        if (pad) {
            row.set("imagePath_L", images["cropped_landscape"]["path"]);
            row.set("imagePath_P", images["cropped_portrait"]["path"]);
        } else {
            row.set("image", images["medium"]["path"]);
        }
    }
    if (pad) {
        Value topic = item["topic"];
        row.set("topicSlug", Rows::valueOrEmptyText(topic["slug"]));
        Value path = topic["topicPath"];
        Value first = path.isArray() && path.count() > 0 ? path.at(0) : Value();
        row.set("topicPathSlug", first.isNone() ? Value("NO") : first["slug"]);
    }

    std::optional<std::string> longDate = videosRowLongDate(item);
    row.set("publishedDate", Rows::styled("Georgia-Italic", pad ? 15 : 17, longDate ? Value(*longDate) : Value()));

    Value permalink = item["permalink"];
    if (pad ? Rows::isPresent(permalink) : !Rows::isEmpty(permalink)) row.set("permalink", permalink);

    Value data = item["quickView"]["files"]["data"];
    Value id = Rows::isEmpty(data) ? Value() : data["mpxPublicId"];
    if (!Rows::isEmpty(id)) {
        row.set("slug", id);
        row.set(pad ? "mpxPId" : "mpxId", id);
        row.set("is360", data["is360"]);
    } else {
        row.set("slug", "");
        if (pad) row.set("mpxPId", "");
    }
    if (pad) {
        Value refId = item["metaData"]["mpxRefId"];
        if (!Rows::isEmpty(refId)) row.set("mpxRefId", refId);
    }
    row.set("typeName", item["typeName"]);

    // The long date again, unstyled, then the topic; 16 units in the accent red.
    auto line = Rows::colouredLine(
        Rows::subtitleText(longDate ? Value(*longDate) : Value(), item["topic"]["name"]), 12, 16, Rows::accentRed());
    Rows::appendIcon(*line, "door-video-24x24-", " VIDEO");
    row.set("subTitle", Value(line));
    return row;
}
