#include "settings/ZTRConfigurationReport.h"

#include <memory>

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRVersionManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/AttributedString.h"
#include "settings/ZTRSettings.h"

void ZTRConfigurationReport::logConfiguration() {
    auto settings = ZTRSettings::shared();
    ZTR_LOG(INFO, "configuration: scheme %@, host %@", settings->scheme(), settings->host());
    ZTR_LOG(INFO, "configuration: live-stream link %@", settings->liveStreamLink());
    platform::Value services = settings->dictionary()["Services"];
    ZTR_LOG(INFO, "configuration: breaking-news link %@, ticker %@%@", settings->breakingNewsLink(),
            settings->breakingNewsLink(),
            services.isDictionary() ? services["BreakingNewsService"] : platform::Value());
    for (int code = 0; code < ZTRService::kCount; ++code) {
        ZTRService service = *ZTRService::fromRawValue(code);
        ZTR_LOG(INFO, "configuration: service %@ %@: %@", code, service.settingsKey(),
                settings->serviceAsUrlByType(service).absoluteString());
    }
    for (int code = 0; code < ZTRLink::kCount; ++code) {
        ZTRLink link = *ZTRLink::fromRawValue(code);
        ZTR_LOG(INFO, "configuration: link %@ %@: %@", code, link.settingsKey(), settings->linkByType(link));
    }
    auto user = ZTRUser::sharedUser();
    user->setDeviceName(ZTRDeviceUtility::deviceName());
    ZTR_LOG(INFO, "configuration: request parameters %@ and %@", user->singleReqParms(), user->listReqParms());
}

bool ZTRConfigurationReport::logVersionCheck(double realSeconds) {
    struct Outcome {
        bool answered = false;
        bool updateRequired = false;
        platform::Value message;
    };
    auto outcome = std::make_shared<Outcome>();
    ZTRVersionManager::checkVersion([outcome](bool updateRequired, const platform::Value& message) {
        outcome->answered = true;
        outcome->updateRequired = updateRequired;
        outcome->message = message;
    });
    platform::RunLoop::main().runUntil([outcome] { return outcome->answered; }, realSeconds);
    platform::Value running = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (!outcome->answered) {
        ZTR_LOG(WARNING, "version check: no answer within %@ s", realSeconds);
        return false;
    }
    if (outcome->updateRequired)
        ZTR_LOG(INFO, "version check: running %@, update required: %@", running, outcome->message);
    else
        ZTR_LOG(INFO, "version check: running %@, no update required", running);
    return true;
}

namespace {

// A row's title as plain text: the iPhone rows style it and keep the text
// under "titleText"; show rows keep it plain.
platform::Value configurationReportPlainTitle(const platform::Value& row) {
    platform::Value text = row["titleText"];
    if (!text.isNone()) return text;
    platform::Value title = row["title"];
    if (auto styled = title.objectAs<platform::AttributedString>()) return platform::Value(styled->string());
    return title;
}

}  // namespace

bool ZTRConfigurationReport::logLatestDoor(double realSeconds) {
    struct Outcome {
        bool answered = false;
        platform::Value list;
        platform::ErrorPtr error;
    };
    auto outcome = std::make_shared<Outcome>();
    ZTRFeatureManager::loadModel(std::string("latest"),
                                 [outcome](const platform::Value& list, const platform::ErrorPtr& error) {
                                     outcome->answered = true;
                                     outcome->list = list;
                                     outcome->error = error;
                                 });
    platform::RunLoop::main().runUntil([outcome] { return outcome->answered; }, realSeconds);
    if (!outcome->answered) {
        ZTR_LOG(WARNING, "latest door: no answer within %@ s", realSeconds);
        return false;
    }
    if (outcome->error) {
        ZTR_LOG(WARNING, "latest door: %@", platform::Value(outcome->error));
        return false;
    }
    if (!outcome->list.isArray()) {
        ZTR_LOG(WARNING, "latest door: no list");
        return false;
    }
    ZTR_LOG(INFO, "latest door: %@ rows", outcome->list.count());
    std::size_t index = 0;
    for (const platform::Value& row : outcome->list.arrayRef())
        ZTR_LOG(INFO, "latest door row %@: %@ %@ \"%@\"", index++, row["typeName"], row["slug"],
                configurationReportPlainTitle(row));
    return true;
}
