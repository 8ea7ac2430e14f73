#include "services/ZTRHTTPService.h"

#include "main/ZTRUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/ui/UIDevice.h"

ZTRHTTPService::ZTRHTTPService(std::optional<platform::URL> baseURL)
    : session_(std::make_unique<platform::HTTPSession>(std::move(baseURL))) {
    session_->requestSerializer().setMaximumBodyBytes(platform::HTTPBodyLimits::kFeed);
}

ZTRHTTPService::~ZTRHTTPService() = default;

std::string ZTRHTTPService::baseURLText() const {
    return baseURL() ? baseURL()->absoluteString() : std::string("(null)");
}

void ZTRHTTPService::configRequest(platform::HTTPRequest&, const ZTRServiceProtocol::Type&) {}

void ZTRHTTPService::requestStep(const ZTRServiceProtocol::Type& type, ZTRServiceProtocol::Success success,
                                 ZTRServiceProtocol::Failure failure) {
    platform::HTTPRequest request;
    configRequest(request, type);
    send(request, std::move(success), std::move(failure));
}

void ZTRHTTPService::send(const platform::HTTPRequest& request, ZTRServiceProtocol::Success success,
                          ZTRServiceProtocol::Failure failure) {
    if (request.url.empty()) {
        platform::DispatchQueue::main()->async([failure = std::move(failure)] {
            if (failure) failure(nullptr, platform::makeURLError(platform::kURLErrorBadURL, ""));
        });
        return;
    }
    if (request.method == "GET") {
        session_->GET(request.url, std::move(success), std::move(failure));
    } else {
        // No service writes a body; the request's parameters are therefore none.
        session_->POST(request.url, platform::Value(), std::move(success), std::move(failure));
    }
}

platform::Value ZTRHTTPService::singleReqParms() { return ZTRUser::sharedUser()->singleReqParms(); }

platform::Value ZTRHTTPService::listReqParms() { return ZTRUser::sharedUser()->listReqParms(); }

std::string ZTRHTTPService::pagedQuery(const std::string& limit, const std::string& start) {
    return platform::format("%@&limit=%@&start=%@", singleReqParms(), limit, start);
}

std::string ZTRHTTPService::typeText(const ZTRServiceProtocol::Type& type) {
    return type ? *type : std::string("(null)");
}

bool ZTRHTTPService::isPhone() {
    return platform::UIDevice::currentDevice()->userInterfaceIdiom() != platform::UIUserInterfaceIdiom::Pad;
}
