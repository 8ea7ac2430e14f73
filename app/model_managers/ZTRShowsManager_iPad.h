#pragma once

#include <memory>
#include <string>

#include "model_managers/ZTRBaseShowsManager.h"

// The iPad show screens' records: one per item of a show section's feed, as
// rundown records (sections whose slug contains "line-up" or "rundown") or
// listing records (every other section, as many as the feed's numReturned),
// kept twice, for portrait and landscape layouts.
class ZTRShowsManager_iPad : public ZTRBaseShowsManager {
public:
    static constexpr std::size_t kTitleLimit = 50;

    static std::shared_ptr<ZTRShowsManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRShowsManager_iPad() = default;

    // The whole serializedLists(): {"portrait", "landscape", "info"}; showList() is the same.
    platform::Value assetList() const override;
    platform::Value showList() const { return assetList(); }
    // Builds the records. Never fails: values of the wrong kind read as missing.
    void serializeModel(const platform::Value& response, const Type& type) override;
    using ZTRBaseShowsManager::serializeModel;
    // Fills one listing record from data[index].
    void fillNodes(const platform::Value& record, const platform::Value& data, std::size_t index) const;
    // A title longer than 50 UTF-16 units: its first 50 followed by "...".
    static std::string truncateString(const std::string& title);
    // Stores a non-empty value under "body" of the record.
    static void addTranscript(const platform::Value& value, const platform::Value& record);

    std::string className() const override { return "ZTRShowsManager_iPad"; }
};
