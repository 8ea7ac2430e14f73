#pragma once

#include <memory>

#include "model_managers/ZTRBaseShowsManager.h"

// The iPhone show screens' list: one display row per item of a show section's
// feed, in one of four forms chosen by the section's feed path (rundown or
// line-up, Quorrel Report overtime, Verandah Hour galleries, standard), with
// titles already styled for each phone width ("title", "title6", "title6Plus").
// It also keeps the social-network handle of the current show.
class ZTRShowsManager : public ZTRBaseShowsManager {
public:
    enum class Form { Empty, Rundown, Overtime, Gallery, Standard };

    static std::shared_ptr<ZTRShowsManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRShowsManager() = default;

    // serializedLists()["main"]; videosList() is the same array.
    platform::Value assetList() const override;
    platform::Value videosList() const { return assetList(); }
    // serializedLists()["info"].
    platform::Value assetListInfo() const override;
    // Builds {"main": rows, "info": {"slug": response.info.topic.slug}}. A
    // malformed feed value stores {"main": []} silently instead.
    void serializeModel(const platform::Value& response, const Type& type) override;
    using ZTRBaseShowsManager::serializeModel;
    // Stores a non-empty value under "body" of the item dictionary.
    static void addTranscript(const platform::Value& value, const platform::Value& item);
    // The form of a feed path: "line-up" or "rundown" anywhere, then the
    // exact overtime and galleries paths, else standard; none gives no list.
    static Form formForPath(const Type& path);

    const platform::Value& showTwitterHandle() const { return showTwitterHandle_; }
    void setShowTwitterHandle(platform::Value handle) { showTwitterHandle_ = std::move(handle); }

    std::string className() const override { return "ZTRShowsManager"; }

private:
    platform::Value showTwitterHandle_;
};
