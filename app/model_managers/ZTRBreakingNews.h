#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// One breaking-news ticker item (nothing where the document had no such field).
class ZTRBreakingNews : public platform::Object {
public:
    static constexpr const char* kLastModifiedFileName = "BreakingNewsLastModified.txt";

    std::optional<std::string> type;
    std::optional<std::string> prefix;
    std::optional<std::string> headline;
    std::optional<std::string> link;
    std::optional<std::string> typeName;
    std::optional<std::string> slug;

    // YES when the ticker changed since the reader last dismissed the
    // banner: the tag file in Documents cannot be read, or its text differs
    // from the shared manager's entity tag (or there is no tag). NO only
    // when the two are equal, character for character.
    static bool isBreakingNewsNew();

    std::string className() const override { return "ZTRBreakingNews"; }
    std::string description() const override;
};
