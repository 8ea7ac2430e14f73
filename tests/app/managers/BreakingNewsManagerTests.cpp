/*
 * Feeds canned ticker XML to the shared breaking news manager through a stub server and checks the
 * item list, the active flag and the entity tag it keeps. A test registers a reply and loads it
 * with loadTicker, then reads the outcome from the load result and from sharedManager(). That
 * manager outlives a single load, so within a test each check depends on the loads before it. The
 * tag is also compared with a text file in the sandbox's Documents directory, which changes only
 * on an explicit write.
 */
#include <gtest/gtest.h>

#include "model_managers/ZTRBreakingNews.h"
#include "model_managers/ZTRBreakingNewsManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kTickerPath = "/api/v1/breakingnews/ticker.xml";

class BreakingNewsManagerTest : public ManagerTest {
protected:
    // The reply has to be registered before the load starts, because the load requests this path.
    // Registering again replaces the earlier reply, which lets one test load several documents in
    // turn.
    std::shared_ptr<ManagerLoad> loadTicker(Reply reply) {
        server.get(kTickerPath, std::move(reply));
        return load([](auto block) { ZTRBreakingNewsManager::loadModel("ticker", block); });
    }
    // Without an etag argument the reply carries no ETag header, and such a load clears the
    // manager's tag. A test that needs a tag has to pass one.
    std::shared_ptr<ManagerLoad> loadTicker(const std::string& xml, const char* etag = nullptr) {
        Reply reply = Reply::xml(xml);
        if (etag) reply.header("ETag", etag);
        return loadTicker(std::move(reply));
    }
    // This has to be the very file the manager writes. With another name, the check that no file
    // exists after a load would pass without proving anything.
    static std::string tagFile() {
        return platform::files::join(platform::Sandbox::documents(), "BreakingNewsLastModified.txt");
    }
    // An object of another type gives an empty pointer, so the pointer is worth asserting before
    // its fields are read.
    static std::shared_ptr<ZTRBreakingNews> item(const Value& items, std::size_t index) {
        return items.at(index).objectAs<ZTRBreakingNews>();
    }
    static std::shared_ptr<ZTRBreakingNewsManager> manager() { return ZTRBreakingNewsManager::sharedManager(); }
};

TEST_F(BreakingNewsManagerTest, ItemsAtAnyDepthByLocalNameWithTextVerbatim) {
    // None means that no document has been read yet. An inactive or empty document gives an empty
    // array instead, so the two states stay distinct.
    EXPECT_TRUE(manager()->breakingNews().isNone());
    auto result = loadTicker(Reply::fixture("app/managers/ticker_active.xml", "application/xml").header("ETag", "W/\"t-1\""));
    ASSERT_EQ(result->calls, 1);
    EXPECT_TRUE(result->onMainThread);
    EXPECT_FALSE(result->error);
    ASSERT_EQ(result->result.count(), 2u);
    auto first = item(result->result, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, "breaking");
    EXPECT_EQ(first->prefix, "Breaking");
    // Line breaks and indentation around the headline are kept; trimming them in the parser would
    // fail here.
    EXPECT_EQ(first->headline, "\n      Footbridge vote passes\n    ");
    EXPECT_EQ(first->link, "https://www.ztrnews.example/news/footbridge-n1");
    EXPECT_EQ(first->typeName, "news");
    EXPECT_EQ(first->slug, "footbridge-n1");
    auto second = item(result->result, 1);
    EXPECT_EQ(second->prefix, "Live");
    EXPECT_EQ(second->headline, "");  // a CDATA section is not read
    EXPECT_EQ(second->typeName, "ztrn");
    // The slug has no value at all, while the headline above is an empty string; the model keeps
    // the two apart.
    EXPECT_EQ(second->slug, std::nullopt);
    EXPECT_EQ(manager()->active(), Value("1"));
    EXPECT_EQ(manager()->BreakingNewsLastModified(), "W/\"t-1\"");
    // The raw item dictionaries also keep elements that do not show up in the model fields checked
    // above.
    EXPECT_EQ(manager()->breakingNewsItems()[0]["extra"], Value("ignored"));
    // The callback receives the same array the manager holds, not an equal copy.
    EXPECT_EQ(manager()->breakingNews().identity(), result->result.identity());
    EXPECT_FALSE(manager()->elementName());
}

// The attribute is compared as text, not as a number or a boolean: "01" and " 1" both hide the
// item, although they could be read as one.
TEST_F(BreakingNewsManagerTest, OnlyActiveExactlyOneShowsItems) {
    struct Case {
        const char* root;
        bool active;
    } cases[] = {{R"(<ztrNewsTicker active="1">)", true},     {R"(<ztrNewsTicker active="0">)", false},
                 {R"(<ztrNewsTicker active="true">)", false}, {R"(<ztrNewsTicker active=" 1">)", false},
                 {R"(<ztrNewsTicker active="01">)", false},   {R"(<ztrNewsTicker>)", false}};
    // The active row comes first, so the zero counts after it also prove that an inactive document
    // removes the item already listed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        loadTicker(std::string(c.root) + "<item><slug>s</slug></item></ztrNewsTicker>");
        EXPECT_EQ(manager()->breakingNews().count(), c.active ? 1u : 0u);
        EXPECT_TRUE(manager()->breakingNews().isArray());
    }
    // This reads the flag left by the last row, whose root has no active attribute, so that row
    // has to stay last.
    EXPECT_TRUE(manager()->active().isNone());
    // An active document without items: an empty list, not none.
    loadTicker(R"(<ztrNewsTicker active="1"></ztrNewsTicker>)");
    EXPECT_EQ(manager()->breakingNews(), Value::array());
    // An inactive document after an active one empties the list and keeps its flag.
    loadTicker(Reply::fixture("app/managers/ticker_active.xml", "application/xml"));
    ASSERT_EQ(manager()->breakingNews().count(), 2u);
    auto inactive = loadTicker(Reply::fixture("app/managers/ticker_inactive.xml", "application/xml"));
    EXPECT_EQ(inactive->result, Value::array());
    EXPECT_EQ(manager()->active(), Value("0"));
}

// Only the ticker root sets the flag. The second document says active="0" under another root, so
// the "1" from the first still holds and item "b" is listed.
TEST_F(BreakingNewsManagerTest, AnotherRootKeepsThePreviousFlag) {
    loadTicker(R"(<ztrNewsTicker active="1"><item><slug>a</slug></item></ztrNewsTicker>)");
    auto result = loadTicker(R"(<otherTicker active="0"><item><slug>b</slug></item></otherTicker>)");
    EXPECT_EQ(manager()->active(), Value("1"));
    ASSERT_EQ(result->result.count(), 1u);
    EXPECT_EQ(item(result->result, 0)->slug, "b");
}

// Leftover values are planted in each parser property before a load. If the parser added to them
// instead of starting afresh, the list would hold two items, stale and fresh, instead of one.
TEST_F(BreakingNewsManagerTest, EveryPropertyCanBeSetAndTheNextDocumentStartsFromFreshParserState) {
    auto m = manager();
    Value stale = Value::dictionary({{"slug", "stale"}});
    m->setXmlBreakingNews(Value::dictionary({{"item", Value::array({stale})}}));
    m->setCurrentDictionary(stale);
    m->setElementName(std::string("headline"));
    m->setOutstring("stale text");
    m->setBreakingNewsItems(Value::array({stale}));
    EXPECT_EQ(m->xmlBreakingNews()["item"].at(0), stale);
    EXPECT_EQ(m->currentDictionary(), stale);
    EXPECT_EQ(m->elementName(), "headline");
    EXPECT_EQ(m->outstring(), "stale text");
    EXPECT_EQ(m->breakingNewsItems(), Value::array({stale}));

    auto result = loadTicker(R"(<ztrNewsTicker active="1"><item><slug>fresh</slug></item></ztrNewsTicker>)");
    ASSERT_EQ(result->result.count(), 1u);
    EXPECT_EQ(item(result->result, 0)->slug, "fresh");
    EXPECT_EQ(m->breakingNewsItems(), Value::array({Value::dictionary({{"slug", "fresh"}})}));
    EXPECT_TRUE(m->currentDictionary().isNone());
    EXPECT_FALSE(m->elementName());
}

TEST_F(BreakingNewsManagerTest, AMalformedDocumentGivesTheParseErrorAndKeepsItemsAndTag) {
    loadTicker(Reply::fixture("app/managers/ticker_active.xml", "application/xml").header("ETag", "\"good\""));
    // Kept for the identity checks below, which an equal but rebuilt list would fail.
    Value items = manager()->breakingNews();
    auto result = loadTicker(Reply::fixture("app/managers/ticker_malformed.xml", "application/xml").header("ETag", "\"bad\""));
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->result.isNone());
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->domain(), platform::kXMLParserErrorDomain);
    EXPECT_EQ(manager()->breakingNews().identity(), items.identity());
    // The tag of the rejected document must not be stored, or it would describe items the manager
    // never took over.
    EXPECT_EQ(manager()->BreakingNewsLastModified(), "\"good\"");

    // A failed request changes nothing either.
    auto failed = loadTicker(Reply::withStatus(502));
    ASSERT_TRUE(failed->error);
    EXPECT_TRUE(failed->result.isNone());
    EXPECT_EQ(manager()->breakingNews().identity(), items.identity());
    EXPECT_EQ(manager()->BreakingNewsLastModified(), "\"good\"");
    EXPECT_TRUE(log->contains("Error: "));
}

TEST_F(BreakingNewsManagerTest, TheEntityTagHeaderInAnyCaseAndNoneClearsIt) {
    // Each spelling sends its own name as the tag value, so a tag left from the previous round
    // cannot satisfy the check.
    for (const char* name : {"ETag", "etag", "Etag", "ETAG"}) {
        SCOPED_TRACE(name);
        loadTicker(Reply::xml(R"(<ztrNewsTicker active="1"/>)").header(name, std::string("\"") + name + "\""));
        EXPECT_EQ(manager()->BreakingNewsLastModified(), std::string("\"") + name + "\"");
    }
    loadTicker(R"(<ztrNewsTicker active="1"/>)");
    EXPECT_EQ(manager()->BreakingNewsLastModified(), std::nullopt);
}

// The news counts as seen only if file and tag are both present and equal byte for byte. A file
// with W/"v1" against the tag "v1" in quotes is therefore still new, and so is a file with one
// extra line end.
TEST_F(BreakingNewsManagerTest, IsBreakingNewsNewComparesTheStoredTagExactly) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: no file
        std::optional<std::string> tag;
        bool isNew;
    } cases[] = {
        {"no file", std::nullopt, "\"v1\"", true},
        {"same tag", "\"v1\"", "\"v1\"", false},
        {"weak prefix", "W/\"v1\"", "\"v1\"", true},
        {"quotes", "v1", "\"v1\"", true},
        {"trailing line end", "\"v1\"\n", "\"v1\"", true},
        {"no tag", "\"v1\"", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without a file, so none can read what an earlier row wrote.
        platform::files::remove(tagFile());
        if (c.file) {
            ASSERT_TRUE(platform::files::writeAtomically(tagFile(), *c.file));
        }
        // Setting the tag directly avoids a request and lets each row pair any file content with
        // any tag.
        manager()->setBreakingNewsLastModified(c.tag);
        EXPECT_EQ(ZTRBreakingNews::isBreakingNewsNew(), c.isNew);
    }
}

// A load changes the tag in memory only. The news therefore stays new after it, until
// writeBreakingNewsLastModified stores the tag and the two match.
TEST_F(BreakingNewsManagerTest, TheTagFileIsWrittenOnlyWhenAskedAndAtomically) {
    loadTicker(R"(<ztrNewsTicker active="1"/>)", "W/\"t-9\"");
    EXPECT_FALSE(platform::files::exists(tagFile()));
    EXPECT_TRUE(ZTRBreakingNews::isBreakingNewsNew());

    ASSERT_TRUE(manager()->writeBreakingNewsLastModified());
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"t-9\"");
    EXPECT_FALSE(ZTRBreakingNews::isBreakingNewsNew());
    // Nothing but the file itself in Documents: no temporary file is left behind.
    EXPECT_EQ(platform::files::contentsOfDirectory(platform::Sandbox::documents()),
              std::vector<std::string>{"BreakingNewsLastModified.txt"});

    // Without a tag nothing is written and the file keeps its content.
    loadTicker(R"(<ztrNewsTicker active="1"/>)");
    EXPECT_FALSE(manager()->writeBreakingNewsLastModified());
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"t-9\"");
    // The file still holds the old tag but the manager has none, which counts as new, as in the
    // "no tag" row above.
    EXPECT_TRUE(ZTRBreakingNews::isBreakingNewsNew());
}

}  // namespace
}  // namespace ztr::test
