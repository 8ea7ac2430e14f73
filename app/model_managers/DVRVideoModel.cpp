#include "model_managers/DVRVideoModel.h"

using platform::Value;

DVRVideoModel::DVRVideoModel(const Value& dictionary) : baseVideoModel(dictionary) {
    DVRModelFromDataObject(dictionary);
}

DVRVideoModel& DVRVideoModel::DVRModelFromDataObject(const Value& object) {
    if (!object.isDictionary()) return *this;
    segmentDuration = object["segmentDur"];
    mpxID = object["mpxID"];
    return *this;
}
