#include "model_managers/ZTRSearchBaseManager.h"

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "services/ZTRSearchService.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

std::string ZTRSearchBaseManager::requestString(std::size_t start, std::string_view term,
                                                const std::optional<std::string>& contentType) {
    std::string text = std::to_string(start) + "&q=" + platform::percentEncodeQueryValue(term);
    if (contentType) text += "&contentType=" + *contentType;
    return text;
}

void ZTRSearchBaseManager::searchLoad(SharedGetter shared, const Type& type, unsigned long limit, Block block) {
    ZTRSearchService::sharedService()->requestService(
        type, limit,
        [shared, type, block](const platform::HTTPTaskPtr&, const Value& response) {
            auto manager = shared();
            manager->serializeModel(response, type ? Value(*type) : Value());
            if (block) block(manager->videosList(), nullptr);
        },
        [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (block) block(Value(), error);
        });
}

void ZTRSearchBaseManager::serializeModel(const Value& response) { serializeModel(response, Value("")); }

void ZTRSearchBaseManager::serializeModel(const Value& response, const Value& requestText) {
    Value list = Value::array();
    Value data = Rows::lenientPath(response, {"response", "data"});
    if (requestText.isString() && data.isArray()) {
        for (const Value& result : data.arrayRef()) {
            if (!result.isDictionary()) continue;
            Value built = buildResult(result);
            if (!built.isNone()) list.push(built);
        }
    }
    videosList_ = list;
    touchTimestamp();
}

std::string ZTRSearchBaseManager::displayDate(const Value& result) {
    Value date = Rows::lenientPath(result, {"datePublished", "date"});
    Value zone = Rows::lenientPath(result, {"datePublished", "timezone"});
    if (Rows::isEmpty(date) || Rows::isEmpty(zone)) return "";
    return ZTRDateUtility::timestampForDate(date, zone, false).value_or("");
}

std::string ZTRSearchBaseManager::dateAndTopicText(const std::string& date, const Value& topicName) {
    return Rows::subtitleText(Value(date), Rows::isPresent(topicName) ? topicName : Value(""));
}

std::optional<Value> ZTRSearchBaseManager::textField(const Value& value) {
    if (!Rows::isPresent(value)) return Value();
    if (!value.isString()) return std::nullopt;
    return value;
}

ZTRSearchBaseManager::MediaId ZTRSearchBaseManager::mediaId(const Value& result, bool relatedVideo) {
    MediaId media;
    Value type = result["typeName"];
    Value quickView = result["quickView"];
    if (type == Value("content_video")) {
        Value files = Rows::lenientPath(quickView, {"files"});
        Value data = Rows::lenientPath(files, {"data"});
        if (Rows::isEmpty(quickView) || Rows::isEmpty(files) || Rows::isEmpty(data)) return media;
        Value id = Rows::lenientPath(data, {"mpxPublicId"});
        if (Rows::isEmpty(id)) return media;
        media.id = id;
        media.is360 = Rows::lenientPath(data, {"is360"});
    } else if (relatedVideo && type == Value("content_article")) {
        Value related = Rows::lenientPath(quickView, {"relatedVideo"});
        if (Rows::isEmpty(quickView) || Rows::isEmpty(related)) return media;
        Value id = Rows::lenientPath(related, {"mpxPublicId"});
        if (!Rows::isEmpty(id)) media.id = id;
    }
    return media;
}
