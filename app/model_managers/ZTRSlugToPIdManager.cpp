#include "model_managers/ZTRSlugToPIdManager.h"

#include "common/utilities/ZTRFontUtility.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRSlugToPIdService.h"

using platform::Value;

std::shared_ptr<ZTRSlugToPIdManager> ZTRSlugToPIdManager::sharedManager() {
    static platform::SharedInstance<ZTRSlugToPIdManager> instance;
    return instance.get();
}

ZTRSlugToPIdManager::ZTRSlugToPIdManager()
    : ZTRBaseArticleManager(ZTRSlugToPIdService::sharedService(), std::string("Article"), 0) {}

void ZTRSlugToPIdManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRSlugToPIdManager>(type, std::move(block));
}

Value ZTRSlugToPIdManager::collectTrackingContext(const Value&) { return Value::dictionary(); }

void ZTRSlugToPIdManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        if (feedErrorCheck(response)) return;
        Value story = feedValue(response, "response.data");
        Value headline = feedValue(story, "headline");
        Value model = Value::dictionary();
        if (!headline.isNone() && !headline.isNull())
            model.set("title", Value(ZTRFontUtility::textFont("HelveticaNeue-Thin", 31, headline)));
        model.set("typeName", feedValue(story, "typeName"));
        model.set("slug", feedValue(story, "slug"));
        model.set("permalink", feedValue(story, "permalink"));
        model.set("mpxPublicId", feedValue(story, "files.data.mpxPublicId"));
        model.set("headline", headline);
        setAsset(model);
        touchTimestamp();
    });
}
