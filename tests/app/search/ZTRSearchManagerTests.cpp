#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRSearchManager.h"
#include "model_managers/ZTRSearchManager_iPad.h"
#include "platform/foundation/Format.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kSearchPath = "/api/v1/search/";
constexpr const char* kPhoneList = "?app=ztrnews&platform=ios&size=phone&device=iPhone+6";
constexpr const char* kPadList = "?app=ztrnews&platform=ios&size=tablet&device=iPad+Pro";

std::shared_ptr<platform::AttributedString> searchText(const Value& value) {
    return value.objectAs<platform::AttributedString>();
}

// The text of an attributed entry, "-" when the entry is absent.
std::string searchShown(const Value& value) {
    if (value.isNone()) return "-";
    if (auto text = searchText(value)) return text->string();
    return value.description();
}

class SearchManagerTest : public ManagerTest {
protected:
    // Serves the results page for any query and loads one page through the manager.
    template <class Manager>
    std::shared_ptr<ManagerLoad> loadPage(const std::string& request, Reply reply) {
        server.get(kSearchPath, std::move(reply));
        return load([&](auto block) { Manager::loadModel(request, ZTRSearchBaseManager::kPageSize, block); });
    }
    static std::vector<std::string> column(const Value& list, const char* key) {
        std::vector<std::string> texts;
        for (const Value& row : list.arrayRef()) texts.push_back(searchShown(row[key]));
        return texts;
    }
    // The foreground colour's run from 0 and the font of the line's first character.
    static void expectColouredLead(const Value& line, const std::shared_ptr<platform::UIColor>& colour) {
        auto text = searchText(line);
        ASSERT_TRUE(text);
        platform::Range range;
        auto shown = text->attributeAtIndex(platform::NSForegroundColorAttributeName, 0, &range)
                         .objectAs<platform::UIColor>();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isEqual(*colour));
        EXPECT_EQ(range.location, 0u);
        EXPECT_EQ(range.length, 8u);
        auto font = text->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), "HelveticaNeue");
        EXPECT_EQ(font->pointSize(), 12);
    }
    static void expectFont(const Value& text, const char* name, double size) {
        auto styled = searchText(text);
        ASSERT_TRUE(styled);
        auto font = styled->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->pointSize(), size);
    }
};

TEST_F(SearchManagerTest, RequestStringsCarryTheStartTheEncodedTermAndTheFilter) {
    struct Case {
        std::size_t start;
        const char* term;
        std::optional<std::string> filter;
        const char* expected;
    } cases[] = {
        {0, "red sea", std::nullopt, "0&q=red%20sea"},
        {24, "caf\xC3\xA9", std::nullopt, "24&q=caf%C3%A9"},
        {0, "", std::nullopt, "0&q="},
        {48, "a&b=c/d?e+f#g", std::nullopt, "48&q=a%26b%3Dc%2Fd%3Fe%2Bf%23g"},
        {3, "A-z_0.9~", std::nullopt, "3&q=A-z_0.9~"},
        {10, "red sea", std::string("video"), "10&q=red%20sea&contentType=video"},
        {0, "x", std::string("gallery"), "0&q=x&contentType=gallery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ZTRSearchBaseManager::requestString(c.start, c.term, c.filter), c.expected);
    }
}

TEST_F(SearchManagerTest, PagesGoThroughTheSearchServiceBehindThePageStart) {
    server.get(kSearchPath, Reply::json(R"({"response":{"data":[]}})"));
    load([](auto block) { ZTRSearchManager::loadModel(ZTRSearchBaseManager::requestString(0, "red sea"), 24, block); });
    load([](auto block) { ZTRSearchManager::loadModel(ZTRSearchBaseManager::requestString(24, "red sea"), 24, block); });
    EXPECT_EQ(targets(), (std::vector<std::string>{
                             std::string(kSearchPath) + kPhoneList + "&limit=24&start=00&q=red%20sea",
                             std::string(kSearchPath) + kPhoneList + "&limit=24&start=024&q=red%20sea",
                         }));
}

TEST_F(SearchManagerTest, TheIPadAsksTheTabletListWithItsFilter) {
    usePad();
    ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    server.get(kSearchPath, Reply::json(R"({"response":{"data":[]}})"));
    load([](auto block) {
        ZTRSearchManager_iPad::loadModel(ZTRSearchBaseManager::requestString(10, "red sea", "video"), 24, block);
    });
    EXPECT_EQ(targets(), (std::vector<std::string>{std::string(kSearchPath) + kPadList +
                                                   "&limit=24&start=010&q=red%20sea&contentType=video"}));
}

TEST_F(SearchManagerTest, ThePhoneResultsOfAPage) {
    auto page = loadPage<ZTRSearchManager>("0&q=sea", Reply::fixture("search/results_page.json", "application/json"));
    ASSERT_EQ(page->calls, 1);
    EXPECT_TRUE(page->onMainThread);
    EXPECT_FALSE(page->error);
    auto manager = ZTRSearchManager::sharedManager();
    Value list = page->result;
    EXPECT_EQ(list.identity(), manager->videosList().identity());
    // The result whose title is a number is left out; a description that is
    // not text does not matter on the phone.
    EXPECT_EQ(column(list, "slug"), (std::vector<std::string>{"red-sea-reef", "ferry-dawn", "harbor-lights",
                                                              "sea-birds", "no-title", "list-description"}));
    EXPECT_EQ(column(list, "title"), (std::vector<std::string>{"Red Sea Reef Recovers", "Ferry Crossing at Dawn",
                                                               "Harbor Lights", "Sea Birds in Winter", "-",
                                                               "Dek Not Text"}));
    EXPECT_EQ(column(list, "imagePath"),
              (std::vector<std::string>{"http://img.example/reef-m.jpg", "http://img.example/ferry-m.jpg", "", "", "-",
                                        "-"}));
    EXPECT_EQ(column(list, "publishedDate"),
              (std::vector<std::string>{"JAN 10", "1:30 AM", "", "JAN 10", "JAN 10", ""}));
    EXPECT_EQ(column(list, "subTitle"),
              (std::vector<std::string>{"JAN 10     World     ", "1:30 AM     Travel     ", "     Local     ",
                                        "JAN 10     Nature     ", "JAN 10          ", "          "}));
    EXPECT_EQ(column(list, "topicName"),
              (std::vector<std::string>{"World", "Travel", "Local", "Nature", "-", "-"}));
    EXPECT_EQ(column(list, "permalink"),
              (std::vector<std::string>{"https://www.ztrnews.example/news/red-sea-reef", "-", "-", "-", "-", "-"}));
    // A video's own media id, an article's related video, none for a video without quick view.
    EXPECT_EQ(column(list, "mpxPublicId"), (std::vector<std::string>{"RelVid1", "FerryVid", "", "", "", ""}));
    EXPECT_EQ(column(list, "is360"), (std::vector<std::string>{"-", "1", "-", "-", "-", "-"}));
    EXPECT_EQ(list[0]["typeName"], Value("content_article"));

    expectFont(list[0]["title"], "HelveticaNeue-Light", 21);
    expectFont(list[0]["publishedDate"], "HelveticaNeue", 12);
    expectFont(list[0]["topicName"], "HelveticaNeue", 12);
    for (std::size_t i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(i);
        expectColouredLead(list[i]["subTitle"], platform::UIColor::redColor());
    }
}

TEST_F(SearchManagerTest, ThePadResultsOfAPage) {
    usePad();
    auto page =
        loadPage<ZTRSearchManager_iPad>("0&q=sea", Reply::fixture("search/results_page.json", "application/json"));
    ASSERT_EQ(page->calls, 1);
    Value list = page->result;
    // On the iPad a description that is not text leaves its result out too.
    EXPECT_EQ(column(list, "slug"),
              (std::vector<std::string>{"red-sea-reef", "ferry-dawn", "harbor-lights", "sea-birds", "no-title"}));
    EXPECT_EQ(column(list, "titleText"), (std::vector<std::string>{"Red Sea Reef Recovers", "Ferry Crossing at Dawn",
                                                                   "Harbor Lights", "Sea Birds in Winter", "-"}));
    EXPECT_EQ(column(list, "descriptionText"),
              (std::vector<std::string>{"Divers count the fish.", "A short film.", "-", "-", "-"}));
    EXPECT_EQ(column(list, "mediumImagePortrait"),
              (std::vector<std::string>{"http://img.example/reef-mp.jpg", "-", "-", "http://img.example/birds-mp.jpg",
                                        "-"}));
    EXPECT_EQ(column(list, "mediumImageLandscape"),
              (std::vector<std::string>{"http://img.example/reef-ml.jpg", "-", "-", "-", "-"}));
    EXPECT_EQ(column(list, "publishedDate"), (std::vector<std::string>{"JAN 10", "1:30 AM", "", "JAN 10", "JAN 10"}));
    EXPECT_EQ(column(list, "topic"), (std::vector<std::string>{"World", "Travel", "Local", "Nature", "-"}));
    const std::string icon = platform::kAttachmentCharacter;
    EXPECT_EQ(column(list, "subTitle"),
              (std::vector<std::string>{"JAN 10     World     ", "1:30 AM     Travel     " + icon + " VIDEO",
                                        "     Local     " + icon + " VIDEO", "JAN 10     Nature     " + icon + " PHOTOS",
                                        "JAN 10          "}));
    // No related video on the iPad.
    EXPECT_EQ(column(list, "mpxPublicId"), (std::vector<std::string>{"", "FerryVid", "", "", ""}));
    EXPECT_EQ(column(list, "is360"), (std::vector<std::string>{"-", "1", "-", "-", "-"}));

    expectFont(list[0]["title"], "HelveticaNeue-Thin", 30);
    expectFont(list[0]["description"], "HelveticaNeue-Thin", 18);
    auto red = platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
    for (std::size_t i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(i);
        expectColouredLead(list[i]["subTitle"], red);
    }
    auto gallery = searchText(list[3]["subTitle"]);
    std::size_t at = gallery->length() - 8;  // the icon, then " PHOTOS"
    auto attachment =
        gallery->attributeAtIndex(platform::NSAttachmentAttributeName, at).objectAs<platform::TextAttachment>();
    ASSERT_TRUE(attachment);
    ASSERT_TRUE(attachment->image);
    EXPECT_EQ(attachment->image->name(), "door-gallery-24x24-");
    auto word = gallery->attributeAtIndex(platform::NSFontAttributeName, at + 1).objectAs<platform::Font>();
    ASSERT_TRUE(word);
    EXPECT_EQ(word->fontName(), "HelveticaNeue");
    EXPECT_EQ(word->pointSize(), 12);
    EXPECT_TRUE(gallery->attributeAtIndex(platform::NSForegroundColorAttributeName, at + 1).isNone());
}

TEST_F(SearchManagerTest, EveryResultOfTheAnswerInOrderWhateverThePageSize) {
    Value data = Value::array();
    for (int i = 0; i < 30; ++i)
        data.push(Value::dictionary({{"title", platform::format("Result %d", i)},
                                     {"slug", platform::format("r-%d", i)},
                                     {"typeName", "content_article"}}));
    auto manager = ZTRSearchManager::sharedManager();
    manager->serializeModel(Value::dictionary({{"response", Value::dictionary({{"data", data}})}}), Value("0&q=r"));
    Value list = manager->videosList();
    ASSERT_EQ(list.count(), 30u);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(list[i]["slug"], Value(platform::format("r-%lu", i)));
}

TEST_F(SearchManagerTest, AnythingButAListOfResultsGivesAnEmptyListAndAStamp) {
    auto manager = ZTRSearchManager::sharedManager();
    Value page = json(R"({"response":{"data":[{"title":"One","slug":"one"}]}})");
    struct Case {
        const char* name;
        Value response;
        Value request;
    } cases[] = {
        {"request not a text", page, Value(24)},
        {"no request", page, Value()},
        {"no data", json(R"({"response":{}})"), Value("0&q=x")},
        {"null data", json(R"({"response":{"data":null}})"), Value("0&q=x")},
        {"empty data", json(R"({"response":{"data":[]}})"), Value("0&q=x")},
        {"data not a list", json(R"({"response":{"data":{"title":"One"}}})"), Value("0&q=x")},
        {"not an envelope", json(R"(["x"])"), Value("0&q=x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->serializeModel(page, Value("0&q=x"));
        ASSERT_EQ(manager->videosList().count(), 1u);
        advance(5);
        manager->serializeModel(c.response, c.request);
        EXPECT_EQ(manager->videosList().count(), 0u);
        EXPECT_EQ(manager->timestamp(), now());
    }
}

TEST_F(SearchManagerTest, AFailedPageKeepsTheListAndReportsTheError) {
    auto first = loadPage<ZTRSearchManager>("0&q=sea", Reply::fixture("search/results_page.json", "application/json"));
    auto manager = ZTRSearchManager::sharedManager();
    Value kept = manager->videosList();
    double stamp = manager->timestamp();
    advance(5);
    for (Reply reply : {Reply::withStatus(503), Reply::text("<html>", 200, "text/html")}) {
        auto failed = loadPage<ZTRSearchManager>("24&q=sea", reply);
        ASSERT_EQ(failed->calls, 1);
        EXPECT_TRUE(failed->result.isNone());
        ASSERT_TRUE(failed->error);
        EXPECT_EQ(manager->videosList().identity(), kept.identity());
        EXPECT_EQ(manager->timestamp(), stamp);
    }
    EXPECT_TRUE(log->contains("Error: "));
    EXPECT_FALSE(alert());
    // A load without a block still parses.
    server.get(kSearchPath, Reply::json(R"({"response":{"data":[]}})"));
    ZTRSearchManager::loadModel("48&q=sea", 24, nullptr);
    runUntil([&] { return manager->videosList().count() == 0; });
}

}  // namespace
}  // namespace ztr::test
