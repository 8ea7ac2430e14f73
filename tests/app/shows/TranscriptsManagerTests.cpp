/*
 * Checks how the transcripts manager turns an XML reply into an array of paragraph strings, and
 * what it reports when it cannot. A test registers a reply on the loopback server, calls load,
 * which returns an answer still to be filled, and passes that to finish, which runs until the
 * completion has been called. The manager is shared and drops a call made while it is busy, so a
 * test that loads several documents finishes each one before starting the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "shows/ZTRTranscriptsManager.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

struct TranscriptAnswer {
    // A count rather than a flag, so a test can tell a completion called twice from one called
    // once, and a dropped call stays at 0.
    int calls = 0;
    Value paragraphs;
    platform::ErrorPtr error;
};

class TranscriptsManagerTest : public AppTest {
protected:
    std::shared_ptr<TranscriptAnswer> load(const std::string& path) {
        // The completion holds its own reference to the answer, so one that arrives late still
        // writes to a live object.
        auto answer = std::make_shared<TranscriptAnswer>();
        ZTRTranscriptsManager::sharedManager()->loadModelWithUrl(server.url(path), [answer](const Value& paragraphs,
                                                                                          const platform::ErrorPtr& error) {
            ++answer->calls;
            answer->paragraphs = paragraphs;
            answer->error = error;
        });
        return answer;
    }
    void finish(const std::shared_ptr<TranscriptAnswer>& answer) {
        // Use this only for a load that was accepted. A dropped call leaves the count at 0, and
        // the expectation would fail.
        EXPECT_TRUE(runUntil([&] { return answer->calls > 0; }));
        settle();
    }
};

TEST_F(TranscriptsManagerTest, ParagraphsAreThePElementsByQualifiedName) {
    // Names are compared with their prefix, so x:p is left out while a p inside a div or under a
    // default namespace counts. Entities are decoded and outer spaces kept, as in " Two & more ".
    // With nested paragraphs only "Inner" is reported, and the text around it, "Outer " and "
    // tail", is lost. A document without paragraphs gives an empty array and no error.
    struct Case {
        const char* document;
        Value paragraphs;
    } cases[] = {
        {R"(<t xmlns:x="urn:x"><p>One</p><x:p>Prefixed</x:p><div><p> Two &amp; more </p></div><q>Not</q></t>)",
         Value::array({"One", " Two & more "})},
        {R"(<t xmlns="urn:default"><p>Default namespace</p></t>)", Value::array({"Default namespace"})},
        {R"(<t><p>Outer <p>Inner</p> tail</p><p>Next</p></t>)", Value::array({"Inner", "Next"})},
        {R"(<t><title>No paragraphs</title></t>)", Value::array()},
    };
    for (const auto& c : cases) {
        server.get("/transcript.xml", Reply::xml(c.document));
        auto answer = load("/transcript.xml");
        finish(answer);
        EXPECT_EQ(answer->calls, 1) << c.document;
        EXPECT_FALSE(answer->error) << c.document;
        EXPECT_EQ(answer->paragraphs, c.paragraphs) << c.document;
    }
}

TEST_F(TranscriptsManagerTest, TheSampleTranscriptReadsAsItsParagraphs) {
    auto document = platform::files::read(std::string(ZTR_SOURCE_DIR) +
                                          "/fixtures/feeds/shows/transcript-quorrel-report-december-16.xml");
    ASSERT_TRUE(document);
    server.get("/transcript.xml", Reply::xml(*document));
    auto answer = load("/transcript.xml");
    finish(answer);
    EXPECT_EQ(answer->paragraphs, Value::array({"Good evening, and welcome to Quorrel Report.",
                                                "Tonight: the harbor debate, and who pays for the footbridge.",
                                                "We begin on the quay, where the ferry board met this afternoon."}));
}

TEST_F(TranscriptsManagerTest, ASecondCallWhileBusyIsDroppedWithoutItsCompletion) {
    server.get("/transcript.xml", Reply::xml("<t><p>Only</p></t>"));
    auto first = load("/transcript.xml");
    // The flag is already up when load returns, before any reply has been handled, and that is
    // what makes the second call a dropped one.
    EXPECT_TRUE(ZTRTranscriptsManager::sharedManager()->isbusy());
    auto second = load("/transcript.xml");
    finish(first);
    // Extra time gives a late completion or a second request the chance to show up before the
    // counts are checked.
    advance(5);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(ZTRTranscriptsManager::sharedManager()->isbusy());
    // Once the first load is done the manager accepts calls again, so the drop does not outlast
    // the busy period.
    auto third = load("/transcript.xml");
    finish(third);
    EXPECT_EQ(third->paragraphs, Value::array({"Only"}));
}

TEST_F(TranscriptsManagerTest, ARejectedDocumentIsError101XmlIsEmpty) {
    // An empty body, mismatched tags, plain text and a second root element are all refused. The
    // paragraphs are then none, unlike the empty array of a well-formed document that has no
    // paragraphs.
    for (const char* body : {"", "<t><p>unclosed</t>", "not xml at all", "<t><p>one</p></t><t/>"}) {
        server.get("/bad.xml", Reply::xml(body));
        auto answer = load("/bad.xml");
        finish(answer);
        // ASSERT stops the test here because the lines below dereference the error.
        ASSERT_TRUE(answer->error) << body;
        EXPECT_EQ(answer->error->code(), -101) << body;
        EXPECT_EQ(answer->error->domain(), platform::Bundle::main().bundleIdentifier());
        EXPECT_EQ(answer->error->localizedDescription(), "xml is empty");
        EXPECT_TRUE(answer->paragraphs.isNone());
    }
}

TEST_F(TranscriptsManagerTest, AnExternalEntityIsNeverLoaded) {
    // The file really exists with known text, so an entity that was resolved would bring that text
    // into the paragraphs. The test leaves open whether the document is refused or read without
    // the entity.
    std::string secret = home() + "/secret.txt";
    ASSERT_TRUE(platform::files::writeAtomically(secret, "do not read"));
    server.get("/dtd.xml", Reply::xml("<!DOCTYPE t [<!ENTITY e SYSTEM \"file://" + secret + "\">]><t><p>[&e;]</p></t>"));
    auto answer = load("/dtd.xml");
    finish(answer);
    EXPECT_EQ(answer->paragraphs.description().find("do not read"), std::string::npos);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(TranscriptsManagerTest, ARequestFailureHandsOverItsErrorAndLogs) {
    server.get("/missing.xml", Reply::withStatus(404));
    auto answer = load("/missing.xml");
    finish(answer);
    ASSERT_TRUE(answer->error);
    // Code -101 belongs to refused documents, so a 404 has to arrive with a different one.
    EXPECT_NE(answer->error->code(), -101);
    EXPECT_TRUE(answer->paragraphs.isNone());
    EXPECT_TRUE(log->contains("[DEBUG]-[ZTRTranscriptsManager.cpp:ZTRTranscriptsManager:"));
    // A failed request must clear the flag too, or the shared manager would drop the loads that
    // follow.
    EXPECT_FALSE(ZTRTranscriptsManager::sharedManager()->isbusy());
}

TEST_F(TranscriptsManagerTest, NoUrlOrNoCompletionDoesNothing) {
    auto manager = ZTRTranscriptsManager::sharedManager();
    // This completion fails the test if it is called at all, so a missing address must not be
    // reported as an error either.
    manager->loadModelWithUrl(std::nullopt, [](const Value&, const platform::ErrorPtr&) { FAIL(); });
    manager->loadModelWithUrl(server.url("/t.xml"), nullptr);
    EXPECT_FALSE(manager->isbusy());
    // Time passes before the count is read, so a request started late would still be noticed.
    advance(5);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace ztr::test
