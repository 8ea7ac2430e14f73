#include "model_managers/ZTRBaseListManager.h"

#include <stdexcept>

#include "common/utilities/UIColor_ZTRNews.h"
#include "common/utilities/UIImage_ZTRNews.h"
#include "platform/foundation/Log.h"

using platform::Value;

ZTRBaseListManager::ZTRBaseListManager(std::shared_ptr<ZTRServiceProtocol> service,
                                       std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRModelManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseListManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseListManager>(type, std::move(block));
}

void ZTRBaseListManager::listLoad(SharedManagerGetter shared, const Type& type, Block block) {
    requestFeed(shared(), type, block, [shared, block](const Value& response) {
        auto current = shared();
        current->serializeModel(response);
        if (block) block(current->assetList(), nullptr);
    });
}

void ZTRBaseListManager::serializeModel(const Value& response) {
    Value topic = lenientFeedValue(response, "response.info.topic");
    Value label = lenientFeedValue(topic, "conditionalPromoLabel");
    if (isEmptyFeedValue(label)) return;

    auto promo = std::make_shared<ZTRConditionalPromo>();
    promo->setLabel(label);
    promo->setHeadlineLong(lenientFeedValue(topic, "conditionalPromoHeadlineLong"));
    promo->setHeadlineShort(lenientFeedValue(topic, "conditionalPromoHeadlineShort"));
    Value imagePath = lenientFeedValue(topic, "conditionalPromoImage.path");
    if (const std::string* path = imagePath.asString()) promo->setImage(UIImage_ZTRNews::loadFromURL(*path));
    Value colour = lenientFeedValue(topic, "conditionalPromoBackgroundColor");
    std::string hex = colour.isString() || colour.isNumber() ? colour.stringValue() : kDefaultPromoBackgroundColor;
    promo->setBackgroundColor(UIColor_ZTRNews::colorWithHexCodedString(hex));
    Value target = lenientFeedValue(topic, "conditionalPromoUrl");
    if (const std::string* url = target.asString()) promo->setTargetUrl(platform::URL::parse(*url));
    conditionalPromo_ = promo;
}

Value ZTRBaseListManager::assetList() const { throw std::logic_error(kAbstractListMessage); }

Value ZTRBaseListManager::assetListInfo() const { return assetListInfo_; }

Value ZTRBaseListManager::collectTrackingContext(const Value&) { throw std::logic_error(kAbstractListMessage); }
