/*
 * Collects four optional texts under their targeting keys; an unset one adds no key, so the merge
 * in createBannerViewWithSize overrides nothing for it.
 */
#include "ads/ZTRAdvertisementsParam.h"

platform::Value ZTRAdvertisementsParam::getParamAsDictionary() const {
    platform::Value dictionary = platform::Value::dictionary();
    const std::pair<const char*, const Text*> fields[] = {
        {"collection", &collectionSlug_}, {"cid", &articleSlug_}, {"pos", &position_}, {"ptype", &ptype_}};
    for (const auto& [key, value] : fields)
        if (*value) dictionary.set(key, **value);
    return dictionary;
}
