#pragma once

#include <functional>
#include <memory>

#include "model_managers/ZTRConditionalPromo.h"
#include "model_managers/ZTRListable.h"
#include "model_managers/ZTRModelManager.h"
#include "model_managers/ZTRTrackable.h"

// The list branch: managers that keep display lists by name, the analytics
// context of the loaded list and the promo the last feed with a promo label
// offered.
class ZTRBaseListManager : public ZTRModelManager, public ZTRListable, public ZTRTrackable {
public:
    // The text of this branch's abstract operations (spelt so).
    static constexpr const char* kAbstractListMessage = "Must be implemnted by sub class";
    // The promo colour when the feed names none.
    static constexpr const char* kDefaultPromoBackgroundColor = "202022";

    ZTRBaseListManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                       std::uint64_t serviceType);

    // The list load sent to this class: its sharedManager() is abstract.
    static void loadModel(const Type& type, Block block);
    // The list load of class C: the service of C::sharedManager() is asked
    // for the type; on success C's shared manager serialises the whole
    // response and the block gets its assetList (read after the
    // serialisation) and no error; on failure, after the DEBUG log
    // "Error: %@", the block gets (none, the error) and the manager is not
    // touched. The block runs on the main queue, once; it may be empty.
    template <class C>
    static void loadModelOf(const Type& type, Block block) {
        listLoad([] { return std::static_pointer_cast<ZTRBaseListManager>(C::sharedManager()); }, type,
                 std::move(block));
    }

    // Builds the conditional promo from response.info.topic (the door
    // managers call it for their feeds). A feed without a label, or with an
    // empty one, leaves the previous promo in place. Never raises: a value
    // of the wrong kind reads as missing. The promo image is fetched
    // synchronously on the calling thread (with the HTTP client's time-out;
    // it never needs the main queue).
    void serializeModel(const platform::Value& response) override;

    // The list the door shows. Abstract: throws std::logic_error(kAbstractListMessage).
    virtual platform::Value assetList() const;
    // This base's own field, which nothing sets (none); managers with an
    // information list answer serializedLists()["info"].
    virtual platform::Value assetListInfo() const;
    // Abstract class method: throws std::logic_error(kAbstractListMessage).
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::shared_ptr<ZTRConditionalPromo> conditionalPromo() const { return conditionalPromo_; }

    platform::Value serializedLists() const override { return serializedLists_; }
    void setSerializedLists(platform::Value lists) override { serializedLists_ = std::move(lists); }
    platform::Value trackingContext() const override { return trackingContext_; }
    void setTrackingContext(platform::Value context) override { trackingContext_ = std::move(context); }

    std::string className() const override { return "ZTRBaseListManager"; }

protected:
    using SharedManagerGetter = std::function<std::shared_ptr<ZTRBaseListManager>()>;
    static void listLoad(SharedManagerGetter shared, const Type& type, Block block);
    // For managers that clear the promo of a feed without one.
    void setConditionalPromo(std::shared_ptr<ZTRConditionalPromo> promo) { conditionalPromo_ = std::move(promo); }
    platform::Value assetListInfoField() const { return assetListInfo_; }

private:
    std::shared_ptr<ZTRConditionalPromo> conditionalPromo_;
    platform::Value serializedLists_;
    platform::Value trackingContext_;
    platform::Value assetListInfo_;
};
