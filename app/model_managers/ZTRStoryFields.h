#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/text/MutableAttributedString.h"

// Fields the story managers (articles, media posts, galleries, deep stories)
// build alike from a story's feed dictionary. Class methods only.
class ZTRStoryFields {
public:
    // The long ("MMM d, yyyy, h:mm a") or short display time of
    // datePublished.date in datePublished.timezone; nothing when it does not convert.
    static std::optional<std::string> publishedDate(const platform::Value& story, bool longFormat);
    // The story body followed by its copyright block
    // ("%@<div class="copyright">%@</div>"), as the article page of its typeName.
    static std::string articleBodyHTML(const std::string& body, const platform::Value& copyright,
                                       const platform::Value& typeName);
    // [published date, author upper-cased, source upper-cased]; a missing part is the empty text.
    static platform::Value subTitleArray(const platform::Value& publishedDate, const platform::Value& author,
                                         const platform::Value& source);
    // primaryCollection.itemTotalCount as an integer, kept within 1 and 999.
    static long long clampedItemCount(const platform::Value& collection);
    // "+%ld " in Georgia-Italic 16 followed by "more" in HelveticaNeue-Light 13.
    static std::shared_ptr<platform::MutableAttributedString> countLine(long long count);
    // The value, or the default share link (settings link 1) when it is none or null.
    static platform::Value permalinkOrDefault(const platform::Value& permalink);
    // A feed text as plain text: strings as they are, numbers as their text,
    // anything else (none and null included) the empty text.
    static std::string text(const platform::Value& value);
};
