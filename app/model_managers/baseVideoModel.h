#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// One video of the live channel as a record. Values are the feed's as they
// came (none when unset).
class baseVideoModel : public platform::Object {
public:
    baseVideoModel() = default;
    // initWithDictionary: the plain initialisation, then modelFromDataObject.
    explicit baseVideoModel(const platform::Value& dictionary);

    // Nothing unless a dictionary; from one, "slug", "headline",
    // "headlineshort", "thumbnail_url_hd", "shareUrl" and "url" (a missing
    // key sets none). mpxId, type, segmentDur and adUrl stay unset.
    baseVideoModel& modelFromDataObject(const platform::Value& object);

    platform::Value slug, headline, headlineshort, thumbnail_url_hd, shareUrl, url, mpxId, type, segmentDur, adUrl;

    std::string className() const override { return "baseVideoModel"; }
};
