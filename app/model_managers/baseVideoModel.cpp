#include "model_managers/baseVideoModel.h"

using platform::Value;

baseVideoModel::baseVideoModel(const Value& dictionary) { modelFromDataObject(dictionary); }

baseVideoModel& baseVideoModel::modelFromDataObject(const Value& object) {
    if (!object.isDictionary()) return *this;
    slug = object["slug"];
    headline = object["headline"];
    headlineshort = object["headlineshort"];
    thumbnail_url_hd = object["thumbnail_url_hd"];
    shareUrl = object["shareUrl"];
    url = object["url"];
    return *this;
}
