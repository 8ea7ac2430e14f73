#pragma once

#include "model_managers/baseVideoModel.h"

// A recorded segment of the live channel (the trending list's records).
class DVRVideoModel : public baseVideoModel {
public:
    DVRVideoModel() = default;
    // initWithDictionary: the base record, then DVRModelFromDataObject.
    explicit DVRVideoModel(const platform::Value& dictionary);

    // Nothing unless a dictionary; from one, segmentDuration from
    // "segmentDur" and mpxID from "mpxID".
    DVRVideoModel& DVRModelFromDataObject(const platform::Value& object);

    platform::Value segmentDuration, mpxID;

    std::string className() const override { return "DVRVideoModel"; }
};
