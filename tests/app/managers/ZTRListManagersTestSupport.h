#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

namespace ztr::test {

// What the list manager tests read of a styled text.
struct StyledRun {
    std::string text;
    std::string font;  // "" when the run has none
    double size = 0;
    // RGBA components of the foreground colour; empty when none.
    std::vector<double> colour;
    std::string attachmentImage;  // the attachment's image name; "" when none
};

// The list managers' tests: the manager test frame (loopback server, top
// screen, en_US, a device in Tokyo, the clock at 2027-01-15 08:00 UTC) plus
// made-up feed items and readers of styled texts.
class ListManagerTest : public ManagerTest {
protected:
    // Spotlight is unavailable here: a "latest" load indexes nothing.
    void SetUp() override;

    // A JSON file of tests/fixtures/app/lists, parsed.
    static platform::Value listFixture(const std::string& name);

    // A made-up story item of the door feeds with every field the rows read:
    // typeName, slug, title, description, permalink, jsonNodeName, topic,
    // images (all crops), datePublished (2027-01-15 02:30 in New York) and
    // quickView (truncatedBody; files.data for videos; items.data of
    // `photos` photos for galleries).
    static platform::Value storyItem(const std::string& typeName, const std::string& slug, int photos = 3);
    // `count` items "main-0"... or "ed-0"... of rotating content types.
    static platform::Value storyItems(const std::string& prefix, std::size_t count);
    // {"response": {"info": {"topic": {"slug": topicSlug}}, "data": {"main", "editorial"}}} (and "shows").
    static platform::Value doorResponse(const platform::Value& main, const platform::Value& editorial,
                                        const platform::Value& shows = platform::Value(),
                                        const std::string& topicSlug = "latest");
    // {"response": {"data": data}} with response.info.topic.slug when given.
    static platform::Value dataResponse(const platform::Value& data, const platform::Value& topicSlug = platform::Value());

    // The runs of a styled text value (fails the test when it is not one).
    static std::vector<StyledRun> runsOf(const platform::Value& styled);
    static std::string plainText(const platform::Value& styled);
    // The colour components of the foreground colour at a UTF-16 index (empty when none).
    static std::vector<double> colourAt(const platform::Value& styled, std::size_t index);
    static std::pair<std::string, double> fontAt(const platform::Value& styled, std::size_t index);

    static const std::vector<double>& accentRed();  // 177, 33, 36
    static const std::vector<double>& systemRed();  // 1, 0, 0
    static const std::vector<double>& darkGrey();   // 32, 32, 34
};

}  // namespace ztr::test
