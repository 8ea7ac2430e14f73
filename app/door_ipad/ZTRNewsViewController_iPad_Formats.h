#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class ZTRNewsDoorDataSource;

// Which row formats the iPad news door walks over its feed: one for each
// orientation, by news type and door type, with the conditional promo row
// inserted when the door holds a promo. Class methods only; the door owns
// the data source they fill.
struct ZTRNewsViewController_iPad_Formats {
    using Value = platform::Value;

    struct Formats {
        std::vector<int> portrait;
        std::vector<int> landscape;
    };

    enum class Kind { Feature, Section, Other };

    // "feature" by news type first; else a door type of exactly "crime" or
    // containing "Tallybook-" is a section door.
    static Kind kindOf(const std::string& newsType, const std::string& doorType);
    static Formats formatsFor(const std::string& newsType, const std::string& doorType, bool hasConditionalPromo);

    // The door's load completion: rebuilds the data source from a manager's
    // {"main", "editorial"} result. A result whose "main" is missing or
    // empty changes nothing and answers false.
    static bool setNewsDoorLayoutFormat(ZTRNewsDoorDataSource& dataSource, const Value& feedResult,
                                        const std::string& newsType, const std::string& doorType,
                                        bool hasConditionalPromo);
};
