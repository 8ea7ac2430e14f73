#include "platform/text/StringCompare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>

#include "platform/text/ICUText.h"
#include "platform/text/Locale.h"

namespace platform {

NSComparisonResult localizedCaseInsensitiveCompare(const std::string& a, const std::string& b) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::createFromName(Locale::currentIdentifier().c_str()), status));
    if (U_FAILURE(status) || !collator) {
        // Without a collator: plain byte order, which still gives one stable order.
        int c = a.compare(b);
        return c < 0 ? NSComparisonResult::OrderedAscending
                     : (c > 0 ? NSComparisonResult::OrderedDescending : NSComparisonResult::OrderedSame);
    }
    // Secondary strength tells accents apart but not case.
    collator->setStrength(icu::Collator::SECONDARY);
    UCollationResult r = collator->compare(icutext::fromUTF8(a), icutext::fromUTF8(b), status);
    if (r == UCOL_LESS) return NSComparisonResult::OrderedAscending;
    if (r == UCOL_GREATER) return NSComparisonResult::OrderedDescending;
    return NSComparisonResult::OrderedSame;
}

}  // namespace platform
