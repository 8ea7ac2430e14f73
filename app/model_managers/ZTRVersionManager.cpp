#include "model_managers/ZTRVersionManager.h"

#include <cctype>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "services/ZTRVersionService.h"

namespace {

using platform::Value;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Compares two runs of digits by value, whatever their length.
int compareDigitRuns(std::string_view a, std::string_view b) {
    auto significant = [](std::string_view run) {
        std::size_t zeros = 0;
        while (zeros + 1 < run.size() && run[zeros] == '0') ++zeros;
        return run.substr(zeros);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

Value versionMember(const Value& dictionary, const char* key) { return dictionary.isDictionary() ? dictionary[key] : Value(); }

}  // namespace

int ZTRVersionManager::compareNumerically(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t runA = i, runB = j;
            while (runA < a.size() && isDigit(a[runA])) ++runA;
            while (runB < b.size() && isDigit(b[runB])) ++runB;
            if (int order = compareDigitRuns(a.substr(i, runA - i), b.substr(j, runB - j))) return order;
            i = runA;
            j = runB;
            continue;
        }
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    bool aLeft = i < a.size(), bLeft = j < b.size();
    if (aLeft == bLeft) return 0;
    return aLeft ? 1 : -1;
}

bool ZTRVersionManager::isNowVersionLessThanMinVersion(const Value& minimumVersion) {
    std::string minimum;
    if (minimumVersion.isString()) {
        minimum = minimumVersion.string();
    } else if (minimumVersion.isNumber()) {
        minimum = minimumVersion.stringValue();
    } else {
        return false;
    }
    Value running = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    // Without a version of its own the app cannot be judged older.
    if (!running.isString()) return false;
    return compareNumerically(minimum, running.string()) > 0;
}

void ZTRVersionManager::checkVersion(Block block) { checkVersion(std::move(block), {}); }

void ZTRVersionManager::checkVersionOutcome(OutcomeBlock block) { checkVersion({}, std::move(block)); }

void ZTRVersionManager::checkVersion(Block answer, OutcomeBlock outcomeBlock) {
    auto block = [answer, outcomeBlock](const Outcome& outcome) {
        if (answer) answer(outcome.updateRequired, outcome.message);
        if (outcomeBlock) outcomeBlock(outcome);
    };
    ZTRVersionService::sharedService()->requestService(
        std::nullopt,
        [block](const platform::HTTPTaskPtr&, const Value& response) {
            ZTR_LOG(DEBUG, "responseObject: %@", response);
            Outcome outcome;
            // A body that parses but is not a dictionary counts as a failed check,
            // so that start-up goes on.
            if (!response.isDictionary()) {
                outcome.failure = "the version feed is not a dictionary";
            } else {
                Value ios = versionMember(versionMember(response, "Response"), "iOS");
                if (isNowVersionLessThanMinVersion(versionMember(ios, "minAppVersion"))) {
                    outcome.updateRequired = true;
                    outcome.message = versionMember(ios, "forcedUpdateLanguage");
                }
            }
            block(outcome);
        },
        [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", error);
            Outcome outcome;
            outcome.failure = error ? error->localizedDescription() : std::string("the request failed");
            block(outcome);
        });
}
