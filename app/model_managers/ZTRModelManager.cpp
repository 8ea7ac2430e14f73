#include "model_managers/ZTRModelManager.h"

#include <stdexcept>

#include "common/utilities/UIAlertController_ZTRNews.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

using platform::Value;

ZTRModelManager::ZTRModelManager() : timestamp_(platform::clock().now()) {}

ZTRModelManager::ZTRModelManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                                 std::uint64_t serviceType)
    : service_(std::move(service)),
      modelName_(std::move(modelName)),
      serviceType_(serviceType),
      timestamp_(platform::clock().now()) {}

std::shared_ptr<ZTRModelManager> ZTRModelManager::sharedManager() { throw std::logic_error(kAbstractMessage); }

void ZTRModelManager::loadModel(const Type&, Block) { throw std::logic_error(kAbstractMessage); }

void ZTRModelManager::serializeModel(const Value&) { throw std::logic_error(kAbstractMessage); }

void ZTRModelManager::encodeWithCoder(Value&) const {}

std::shared_ptr<ZTRModelManager> ZTRModelManager::initWithCoder(const Value&) {
    return std::static_pointer_cast<ZTRModelManager>(shared_from_this());
}

std::shared_ptr<ZTRModelManager> ZTRModelManager::copyWithZone() {
    return std::static_pointer_cast<ZTRModelManager>(shared_from_this());
}

void ZTRModelManager::touchTimestamp() { timestamp_ = platform::clock().now(); }

void ZTRModelManager::reportMissingService(Block block) {
    platform::DispatchQueue::main()->async([block] {
        if (block) block(Value(), platform::makeError(kErrorDomain, kNoServiceErrorCode, "No feed service"));
    });
}

void ZTRModelManager::requestFeed(const std::shared_ptr<ZTRModelManager>& manager, const Type& type, Block block,
                                  std::function<void(const Value& response)> onResponse) {
    auto service = manager ? manager->service() : nullptr;
    if (!service) {
        reportMissingService(std::move(block));
        return;
    }
    service->requestService(
        type,
        [onResponse = std::move(onResponse)](const platform::HTTPTaskPtr&, const Value& response) {
            onResponse(response);
        },
        [block = std::move(block)](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (block) block(Value(), error);
        });
}

bool ZTRModelManager::isEmptyFeedValue(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
        case Value::Kind::Null: return true;
        case Value::Kind::String: return value.stringView().empty();
        case Value::Kind::Data: return value.dataBytes().empty();
        case Value::Kind::Array:
        case Value::Kind::Dictionary: return value.count() == 0;
        default: return false;
    }
}

Value ZTRModelManager::feedValue(const Value& root, std::string_view keyPath) {
    Value current = root;
    while (true) {
        if (current.isNone() || current.isNull()) return {};
        auto dot = keyPath.find('.');
        // operator[] raises on anything but a dictionary, as objectForKey: would.
        current = current[keyPath.substr(0, dot)];
        if (dot == std::string_view::npos) return current;
        keyPath.remove_prefix(dot + 1);
    }
}

Value ZTRModelManager::lenientFeedValue(const Value& root, std::string_view keyPath) {
    Value current = root;
    while (true) {
        if (!current.isDictionary()) return {};
        auto dot = keyPath.find('.');
        current = current.dictRef().get(keyPath.substr(0, dot));
        if (dot == std::string_view::npos) return current;
        keyPath.remove_prefix(dot + 1);
    }
}

Value ZTRModelManager::valueOrEmptyText(const Value& value) {
    return value.isNone() || value.isNull() ? Value("") : value;
}

platform::Array ZTRModelManager::feedItems(const Value& list) {
    return list.isArray() ? list.arrayRef() : platform::Array();
}

platform::Array ZTRModelManager::feedList(const Value& list) {
    if (list.isNone() || list.isNull()) return {};
    return list.arrayRef();  // raises unless a list
}

bool ZTRModelManager::runUnderFeedErrorGuard(const std::function<void()>& build) {
    try {
        build();
        return true;
    } catch (const platform::Exception&) {
        ZTRServiceProtocol::rejectResponse();
        presentFeedErrorAlert();
        return false;
    }
}

bool ZTRModelManager::runUnderSilentGuard(const std::function<void()>& build) {
    try {
        build();
        return true;
    } catch (const platform::Exception&) {
        ZTRServiceProtocol::rejectResponse();
        return false;
    }
}

void ZTRModelManager::presentFeedErrorAlert() {
    UIAlertController_ZTRNews::showOnTopScreen(kFeedErrorTitle, kFeedErrorMessage, kFeedErrorAction);
}
