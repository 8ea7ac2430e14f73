#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "services/ZTRServiceProtocol.h"

// Root of the model managers: one shared manager per concrete class, bound
// to one feed service, that turns a response into the model it keeps.
//
// Class methods are static, so each concrete class declares its own
// sharedManager() and loadModel(); the bases give the loads as templates
// over the receiving class (ZTRBaseListManager::loadModelOf<C> and the like),
// which ask C::sharedManager() for the manager, as a class method sent to C
// would. Everything runs on the main queue.
class ZTRModelManager : public platform::Object {
public:
    // The caller's type: door type, topic or slug; nothing is allowed.
    using Type = ZTRServiceProtocol::Type;
    // What a load hands back: (result, no error), (no result, error) or
    // (no result, no error) after a feed error an asset manager reported.
    using Block = std::function<void(const platform::Value& result, const platform::ErrorPtr& error)>;

    // The text of the abstract operations of this class.
    static constexpr const char* kAbstractMessage = "Must be provided in sub class.";
    // The alert of the feed-error guard and the asset managers' feed-error check.
    static constexpr const char* kFeedErrorTitle = "Feed Error";
    static constexpr const char* kFeedErrorMessage = "Feed is not available now.";
    static constexpr const char* kFeedErrorAction = "OK";
    // The error a load reports when its manager has no feed service.
    static constexpr const char* kErrorDomain = "ZTRModelManager";
    static constexpr long long kNoServiceErrorCode = 1;

    // The plain initialiser: no service, no model name.
    ZTRModelManager();
    // initWithService:modelName:serviceType: (the designated initialiser).
    ZTRModelManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                    std::uint64_t serviceType);
    ~ZTRModelManager() override = default;

    // Abstract class methods: throw std::logic_error(kAbstractMessage).
    static std::shared_ptr<ZTRModelManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    // Turns a response into the manager's model. Abstract here.
    virtual void serializeModel(const platform::Value& response);

    // NSCoding and NSCopying are trivial: nothing is encoded, decoding keeps
    // the receiver, and a copy is the same manager.
    void encodeWithCoder(platform::Value& coder) const;
    std::shared_ptr<ZTRModelManager> initWithCoder(const platform::Value& coder);
    std::shared_ptr<ZTRModelManager> copyWithZone();

    const std::shared_ptr<ZTRServiceProtocol>& service() const { return service_; }
    void setService(std::shared_ptr<ZTRServiceProtocol> service) { service_ = std::move(service); }
    const std::optional<std::string>& modelName() const { return modelName_; }
    std::uint64_t serviceType() const { return serviceType_; }
    void setServiceType(std::uint64_t type) { serviceType_ = type; }
    // Seconds since 1970: the creation time, then the time of the last stored model.
    double timestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

    std::string className() const override { return "ZTRModelManager"; }

    // --- Feed reading, shared by every manager ---

    // The empty feed value: none, JSON null, a text or data of length 0, or
    // a list or dictionary without entries.
    static bool isEmptyFeedValue(const platform::Value& value);
    // A feed path read key by key ("response.data.slug"): a missing key, or
    // none or JSON null on the way, gives none. A value of another kind where
    // a dictionary is needed raises platform::Exception, which the feed-error
    // guards catch. The last value is returned as it is (null included).
    static platform::Value feedValue(const platform::Value& root, std::string_view keyPath);
    // The same for managers without a guard: a value of the wrong kind on
    // the way gives none too. Never raises.
    static platform::Value lenientFeedValue(const platform::Value& root, std::string_view keyPath);
    // The value, or the empty text when it is none or null.
    static platform::Value valueOrEmptyText(const platform::Value& value);
    // The elements of a list read where the feed should have one: none, null
    // or a value of another kind counts as no items.
    static platform::Array feedItems(const platform::Value& list);
    // The elements of a list read under a feed-error guard: none or null is
    // no items, any other kind but a list raises platform::Exception.
    static platform::Array feedList(const platform::Value& list);

    // --- Guards ---

    // The feed-error guard: runs the build; a failure while building (a feed
    // value of the wrong kind, an index out of range: platform::Exception)
    // ends it and presents "Feed Error" / "Feed is not available now." /
    // "OK" on the top screen. True when the build ran to its end.
    static bool runUnderFeedErrorGuard(const std::function<void()>& build);
    // The same without an alert or a log line.
    static bool runUnderSilentGuard(const std::function<void()>& build);
    // The "Feed Error" alert (one cancel-style "OK" without a handler),
    // presented, animated, by the top screen; nothing without one.
    static void presentFeedErrorAlert();

protected:
    void touchTimestamp();
    // The error a load gets when the manager has no service, on the main queue.
    static void reportMissingService(Block block);
    // Requests `type` through the manager's service: `onResponse` gets the
    // answer; a failure reaches the block as (none, error) after a debug line;
    // a manager without a service reports that instead.
    static void requestFeed(const std::shared_ptr<ZTRModelManager>& manager, const Type& type, Block block,
                            std::function<void(const platform::Value& response)> onResponse);

private:
    std::shared_ptr<ZTRServiceProtocol> service_;
    std::optional<std::string> modelName_;
    std::uint64_t serviceType_ = 0;
    double timestamp_ = 0;
};
