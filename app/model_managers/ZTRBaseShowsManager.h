#pragma once

#include "model_managers/ZTRBaseListManager.h"

// Base of the show managers.
class ZTRBaseShowsManager : public ZTRBaseListManager {
public:
    // init: ZTRShowsService, "Show", 0.
    ZTRBaseShowsManager();

    static void loadModel(const Type& type, Block block);
    // The show load of class C: as the list load, except that on success it
    // first logs at DEBUG "responseObject: %@; type: %@" and serialises with
    // serializeModel(response, type).
    template <class C>
    static void loadModelOf(const Type& type, Block block) {
        showLoad([] { return std::static_pointer_cast<ZTRBaseShowsManager>(C::sharedManager()); }, type,
                 std::move(block));
    }
    using ZTRBaseListManager::serializeModel;
    // Builds the lists of a show section; does nothing here.
    virtual void serializeModel(const platform::Value& response, const Type& type);
    // An empty dictionary.
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRBaseShowsManager"; }

protected:
    using ShowsManagerGetter = std::function<std::shared_ptr<ZTRBaseShowsManager>()>;
    static void showLoad(ShowsManagerGetter shared, const Type& type, Block block);
    ZTRBaseShowsManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                        std::uint64_t serviceType);
};
