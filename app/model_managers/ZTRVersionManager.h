#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The version gate: asks the version feed for the oldest version still
// allowed and tells start-up whether the running version is older.
class ZTRVersionManager {
public:
    // (update required, the feed's message when it is)
    using Block = std::function<void(bool updateRequired, const platform::Value& message)>;

    // Calls the block once, on the main queue: (YES, message) when the
    // running version is older than the feed's minimum, else (NO, nothing);
    // a failed request or a body that is not a dictionary also gives (NO, nothing).
    static void checkVersion(Block block);

    // What one check found, for callers that must tell a failed check from a
    // negative answer: `failure` says why no answer came (empty when the feed answered).
    struct Outcome {
        bool updateRequired = false;
        platform::Value message;
        std::string failure;
    };
    using OutcomeBlock = std::function<void(const Outcome& outcome)>;
    // The same check as checkVersion:, reporting its outcome once on the main queue.
    static void checkVersionOutcome(OutcomeBlock block);
    // YES when the minimum orders after the bundle's short version.
    static bool isNowVersionLessThanMinVersion(const platform::Value& minimumVersion);
    // Numeric text comparison: runs of decimal digits compare by value,
    // other characters by code, the first difference decides and a prefix
    // orders first. Negative, zero or positive as a orders before, with or after b.
    static int compareNumerically(std::string_view a, std::string_view b);

private:
    // The one check behind both: either block may be empty.
    static void checkVersion(Block block, OutcomeBlock outcomeBlock);
};
