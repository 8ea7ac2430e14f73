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

void ZTRConfigurationReport::startVersionCheck(Done done) {
    ZTRVersionManager::checkVersionOutcome([done](const ZTRVersionManager::Outcome& outcome) {
        platform::Value running = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
        bool answered = outcome.failure.empty();
        if (!answered)
            ZTR_LOG(WARNING, "version check: running %@, the check failed: %@", running, outcome.failure);
        else if (outcome.updateRequired)
            ZTR_LOG(INFO, "version check: running %@, update required: %@", running, outcome.message);
        else
            ZTR_LOG(INFO, "version check: running %@, no update required", running);
        if (done) done(answered);
    });
}

namespace {

// Runs the main loop until a started report is done or the time is up.
bool configurationReportWait(const std::function<void(ZTRConfigurationReport::Done)>& start, double realSeconds,
                             const char* what) {
    struct Outcome {
        bool done = false;
        bool answered = false;
    };
    auto outcome = std::make_shared<Outcome>();
    start([outcome](bool answered) {
        outcome->done = true;
        outcome->answered = answered;
    });
    platform::RunLoop::main().runUntil([outcome] { return outcome->done; }, realSeconds);
    if (!outcome->done) ZTR_LOG(WARNING, "%@: no answer within %@ s", what, realSeconds);
    return outcome->answered;
}

}  // namespace

bool ZTRConfigurationReport::logVersionCheck(double realSeconds) {
    return configurationReportWait([](Done done) { startVersionCheck(std::move(done)); }, realSeconds, "version check");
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

void ZTRConfigurationReport::startLatestDoor(Done done) {
    auto report = [done](const platform::Value& list, const platform::ErrorPtr& error) {
        bool answered = false;
        if (error) {
            ZTR_LOG(WARNING, "latest door: %@", platform::Value(error));
        } else if (!list.isArray()) {
            ZTR_LOG(WARNING, "latest door: no list");
        } else {
            answered = true;
            ZTR_LOG(INFO, "latest door: %@ rows", list.count());
            std::size_t index = 0;
            for (const platform::Value& row : list.arrayRef())
                ZTR_LOG(INFO, "latest door row %@: %@ %@ \"%@\"", index++, row["typeName"], row["slug"],
                        configurationReportPlainTitle(row));
        }
        if (done) done(answered);
    };
    ZTRFeatureManager::loadModel(std::string("latest"), report);
}

bool ZTRConfigurationReport::logLatestDoor(double realSeconds) {
    return configurationReportWait([](Done done) { startLatestDoor(std::move(done)); }, realSeconds, "latest door");
}
