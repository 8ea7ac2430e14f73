/*
 * Runs a QOLMVMAPResourceProvider against ad documents from a loopback server and checks whether
 * the pre-roll or the content gets its turn. A loading test fills the configuration, calls
 * makeProvider and then kickOffResourceLoad, and waits for the recording delegate to show the
 * outcome: requestAd when an ad was claimed, loadCompleted when the content takes over. Other
 * tests call the token, document-kind and bitrate functions directly, without a load. Tests with
 * several loads reuse one delegate and server, so they clear old events and let the operation
 * queue finish before the next provider replaces the last.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlayer.h"
#include "QOLMSnapshot.h"
#include "QOLMVASTMediaFile.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "QOLMVMAPResourceProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/qolm/QOLMVASTTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class QOLMVMAPResourceProviderTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Many checks read debug log lines, so logging goes on before a provider exists. TearDown
        // switches it off again for whatever test runs next.
        QOLMLogger::setDebugLoggingEnabled(true);
        configuration = std::make_shared<QOLMVMAPResourceConfiguration>();
    }
    void TearDown() override {
        // Operations run on another thread and may still be using the provider or talking to the
        // server, so they must end before the provider is dropped and the server stopped. The null
        // check covers tests that make no provider.
        if (provider) provider->operatonQueue()->waitUntilAllOperationsAreFinished();
        provider.reset();
        server.stop();
        QOLMLogger::setDebugLoggingEnabled(false);
        PlatformTest::TearDown();
    }

    // A provider for the configuration, its delegate set, random numbers counting up from 0.
    std::shared_ptr<QOLMVMAPResourceProvider> makeProvider() {
        // Drops the provider of an earlier round, so a test with several rounds has to let the old
        // queue finish before it calls this again.
        provider = QOLMVMAPResourceProvider::create(configuration);
        EXPECT_TRUE(provider);
        provider->setDelegate(delegate);
        // The count lives behind a shared pointer so that copies of the lambda continue one
        // sequence. The argument of the random source is ignored: the first draw is 0, the second
        // 1, and so on.
        auto counter = std::make_shared<std::uint64_t>(0);
        provider->setRandomSource([counter](std::uint64_t) { return (*counter)++; });
        return provider;
    }
    bool waitFor(const std::string& event) {
        // Satisfied by an event that is already in the list, so a test that waits for the same
        // event twice must clear events in between, or the second wait returns at once.
        return runUntil([&] { return delegate->count(event) > 0; });
    }

    LoopbackServer server;
    // Refers to server, so it has to be declared after it and is destroyed before it.
    VASTDocumentServer documents{server};
    std::shared_ptr<QOLMVMAPResourceConfiguration> configuration;
    // One delegate for the whole test: makeProvider hands the same object to each new provider,
    // and events pile up across rounds until a test clears them.
    std::shared_ptr<VASTRecordingDelegate> delegate = std::make_shared<VASTRecordingDelegate>();
    std::shared_ptr<QOLMVMAPResourceProvider> provider;
};

TEST_F(QOLMVMAPResourceProviderTest, AcceptsOnlyItsOwnConfigurationAndStartsFromItsDefaults) {
    // A configuration of the wrong type gives an empty pointer, not a provider with default
    // settings.
    EXPECT_FALSE(QOLMVMAPResourceProvider::create(std::make_shared<QOLMPlatformResourceConfiguration>()));
    QOLMVMAPResourceConfiguration defaults;
    EXPECT_EQ(defaults.preferredAdBitrate(), 0);
    EXPECT_EQ(defaults.adLoadTimeOut(), 0);
    EXPECT_FALSE(defaults.debugVASTTracking());
    EXPECT_EQ(defaults.multiBitRateURLString(), QOLMPlatformResourceConfiguration::defaultPlatformCallURLString());

    // Set before makeProvider, so the values are in place whenever the inner provider's copies are
    // taken.
    configuration->setPid("pid-1");
    configuration->setOverridenAdCallURLString("https://ads.example/call?output=vast");
    makeProvider();
    // The inner platform provider gets copies of the three platform settings.
    auto inner = provider->platformResourceProvider()->platformResourceConfig();
    ASSERT_TRUE(inner);
    EXPECT_NE(inner.get(), configuration.get());
    EXPECT_EQ(inner->pid(), "pid-1");
    EXPECT_EQ(inner->overridenAdCallURLString(), "https://ads.example/call?output=vast");
    // Callbacks travel in two steps: the inner platform provider reports to the VMAP provider,
    // which reports to the test's delegate. The cast turns the pointer into the delegate base
    // type, so that both sides of the comparison name the same base object.
    EXPECT_EQ(provider->platformResourceProvider()->delegate().get(),
              static_cast<QOLMResourceProviderDelegate*>(provider.get()));
}

TEST_F(QOLMVMAPResourceProviderTest, WithoutAnAdCallTheContentPlaysAtOnceAndNothingIsFetched) {
    configuration->setAssetURLString(server.url("/content.m3u8"));
    makeProvider();
    // No route is registered for the content, because the hand-over must not need a request.
    provider->kickOffResourceLoad();
    settle();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"loadCompleted"});
    // Read before the player item is asked for, so the count speaks for kickOffResourceLoad alone.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(log->contains("Resolved ad call"));
    auto item = provider->resourcePlayerItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(provider->resolvedContentURLString(), server.url("/content.m3u8"));
    EXPECT_EQ(provider->assetType(), "m3u8");
}

TEST_F(QOLMVMAPResourceProviderTest, TheOutputQueryItemDecidesTheDocumentKind) {
    // The value is searched for the words without regard to case, so XML_VAST3 counts as "vast".
    // An item whose value holds neither word, such as output=json, decides nothing and the search
    // moves on to the next one.
    const std::pair<const char*, const char*> cases[] = {
        {"https://ads.example/a?output=xml_vmap1", "vmap"},
        {"https://ads.example/a?output=XML_VAST3", "vast"},
        {"https://ads.example/a?output=json", "noad"},
        {"https://ads.example/a?x=vast", "noad"},
        {"https://ads.example/a", "noad"},
        {"https://ads.example/a?output=vast_vmap", "vmap"},              // both words: VMAP wins
        {"https://ads.example/a?output=json&output=vast&output=vmap", "vast"},  // the first deciding item
        {"https://ads.example/a?Output=vast", "noad"},                   // the name is exact
        {"not a url?output=vast", "noad"},
    };
    for (const auto& [url, kind] : cases) EXPECT_EQ(QOLMVMAPResourceProvider::detectVMAPOrVAST(url), kind) << url;
}

// A token is matched in brackets, braces or bare, in upper or lower case. Each RANDOM draws a new
// number, while both timestamps in the second case share one draw. Known tokens without a value
// here, VGUID and ptype, become empty; an unknown one such as {session} stays and is escaped.
// Items need exactly one equals sign, so a=1&b&c=x=y&d= shrinks to a=1&d=, where the empty value
// of d is kept.
TEST_F(QOLMVMAPResourceProviderTest, TokenSubstitutionOfTheAdCall) {
    configuration->setPartner("ztr");
    configuration->setMediaAssetId("asset-9");
    makeProvider();
    // Random numbers count up from 0: 100000000, 100000001, ...
    const std::pair<const char*, const char*> cases[] = {
        {"https://a.example/x?r=[RANDOM]&s=[random]&p=[partner]",
         "https://a.example/x?r=100000000&s=100000001&p=ztr"},
        {"https://a.example/x?t=[timestamp]&u=TimeStamp", "https://a.example/x?t=100000000&u=100000000"},
        {"https://a.example/x?id=[MPXREFID]&m={mediaReferenceId}&v={VGUID}{ptype}&s={session}",
         "https://a.example/x?id=asset-9&m=asset-9&v=&s=%7Bsession%7D"},
        {"https://a.example/x?ref=[referrer_url]", "https://a.example/x?ref=QOLM"},
        {"https://a.example/x?a=1&b&c=x=y&d=", "https://a.example/x?a=1&d="},
        {"https://a.example/x?v=a/b:c&w=x%20y", "https://a.example/x?v=a/b%3Ac&w=x%2520y"},
        {"https://a.example/x", "https://a.example/x"},
        {"https://a.example/x?a=1?b=2", "https://a.example/x?a=1?b=2"},
    };
    // Escaping comes with the substitution: in a/b:c the slash stays and the colon becomes %3A.
    // Text that was already escaped is escaped again, so x%20y turns into x%2520y. A call without
    // a query, or with a second question mark, comes back unchanged.
    for (const auto& [call, expected] : cases) {
        // Restarts the numbers for each case, so an expected string does not depend on how many
        // draws the cases before it made.
        auto counter = std::make_shared<std::uint64_t>(0);
        provider->setRandomSource([counter](std::uint64_t) { return (*counter)++; });
        EXPECT_EQ(provider->adCallTokenSubstitution(std::string(call), std::nullopt, std::string("ztr")), expected)
            << call;
    }
    // No ad call gives no result, as distinct from an empty string.
    EXPECT_FALSE(provider->adCallTokenSubstitution(std::nullopt, std::nullopt, std::nullopt));
    // The reference id given wins over the configured asset id.
    EXPECT_EQ(provider->adCallTokenSubstitution(std::string("https://a.example/?id=MPXREFID"), std::string("ref-1"),
                                                std::nullopt),
              "https://a.example/?id=ref-1");
}

TEST_F(QOLMVMAPResourceProviderTest, EveryRandomTokenGetsItsOwnNineDigitNumber) {
    makeProvider();
    provider->setRandomSource({});  // the system's random source
    auto url = provider->adCallTokenSubstitution(std::string("https://a.example/?a=[RANDOM]&b=[Random]&c=[RANDOM]"),
                                                 std::nullopt, std::nullopt);
    ASSERT_TRUE(url);
    std::set<std::string> numbers;
    for (const char* key : {"a=", "b=", "c="}) {
        // Adding 2 skips the key and its equals sign. For c, the last item, find returns npos; the
        // length is then huge and substr stops at the end of the string.
        auto at = url->find(key) + 2;
        std::string number = url->substr(at, url->find('&', at) - at);
        EXPECT_EQ(number.size(), 9u) << *url;
        // Nine digits without a leading zero start at 100000000, which is also what a draw of 0
        // gives in the counting tests.
        EXPECT_GE(std::stoll(number), 100000000);
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), 3u) << *url;
}

TEST_F(QOLMVMAPResourceProviderTest, CustomTagsPpidAndSubscriptionBucketJoinCustParams) {
    configuration->setCustomAdTags("k=v");
    makeProvider();
    // The tags form a small query inside one value, so their own equals sign is escaped: k=v
    // becomes k%3Dv.
    EXPECT_EQ(provider->adCallTokenSubstitution(std::string("https://a.example/x?a=1"), std::nullopt, std::nullopt),
              "https://a.example/x?a=1&cust_params=k%3Dv");
    // An existing cust_params item is extended where it stands, joined by an escaped ampersand
    // (%26). Its old value a%3Db is not escaped a second time, and z keeps its place after it.
    EXPECT_EQ(provider->adCallTokenSubstitution(std::string("https://a.example/x?cust_params=a%3Db&z=1"), std::nullopt,
                                                std::nullopt),
              "https://a.example/x?cust_params=a%3Db%26k%3Dv&z=1");
    // Without a query there is nowhere to put them.
    EXPECT_EQ(provider->adCallTokenSubstitution(std::string("https://a.example/x"), std::nullopt, std::nullopt),
              "https://a.example/x");

    configuration->setCustomAdTags(std::nullopt);
    configuration->setPpid("p 1");
    // The provider made above sees these later changes, so it reads the configuration at each
    // substitution. The ppid appears twice, as its own item and first inside cust_params, with its
    // space escaped once in both. The number 3 under n is left out; the string under tier goes in.
    configuration->setSubscriptionStatusBucket(Value::dictionary({{"tier", Value("gold")}, {"n", Value(3)}}));
    EXPECT_EQ(provider->adCallTokenSubstitution(std::string("https://a.example/x?a=1"), std::nullopt, std::nullopt),
              "https://a.example/x?a=1&ppid=p%201&cust_params=ppid%3Dp%201%26tier%3Dgold");
}

TEST_F(QOLMVMAPResourceProviderTest, MediaFileChoiceByPreferredBitrate) {
    auto file = [](int bitrate, std::string url) {
        auto f = std::make_shared<QOLMVASTMediaFile>();
        f->setBitrate(bitrate);
        f->setUrlString(std::move(url));
        return f;
    };
    // Listed out of bitrate order, so that picking by position would give a wrong answer in the
    // checks below.
    std::vector<QOLMVASTMediaFilePtr> files = {file(300, "https://c.example/300.mp4"),
                                               file(1500, "https://c.example/1500.mp4"),
                                               file(800, "https://c.example/800.m3u8")};
    // With 1000 preferred, 800 is chosen over 1500. With 200, which is below every file, the
    // lowest one is used instead of none. A preference of 0 means no limit and gives the highest,
    // 1500.
    EXPECT_EQ(QOLMVMAPResourceProvider::chooseMediaURLString(files, 1000), "https://c.example/800.m3u8");
    EXPECT_EQ(QOLMVMAPResourceProvider::chooseMediaURLString(files, 200), "https://c.example/300.mp4");
    EXPECT_EQ(QOLMVMAPResourceProvider::chooseMediaURLString(files, 0), "https://c.example/1500.mp4");
    EXPECT_EQ(QOLMVMAPResourceProvider::chooseMediaURLString({}, 0), std::nullopt);
    // Equal bitrates keep document order; unusable URLs are passed over.
    EXPECT_EQ(QOLMVMAPResourceProvider::chooseMediaURLString(
                  {file(500, "not a url.mp4"), file(500, "ftp://c.example/a.mp4"), file(500, "https://c.example/b.mp4"),
                   file(500, "https://c.example/c.mp4")},
                  0),
              "https://c.example/b.mp4");

    // The ending is compared with exact case at the very end of the string: MP4 in capitals fails,
    // and a.mp4?x=1 fails because the query comes last.
    for (const char* url : {"https://c.example/a.MP4", "https://c.example/a.webm", "https://c.example/a.mp4?x=1"})
        EXPECT_FALSE(QOLMVMAPResourceProvider::isCandidateMediaURLString(url)) << url;
    for (const char* url : {"https://c.example/a.mp4", "https://c.example/a.m3u8"})
        EXPECT_TRUE(QOLMVMAPResourceProvider::isCandidateMediaURLString(url)) << url;
}

TEST_F(QOLMVMAPResourceProviderTest, OnlyABreakWithIdPrerollExactlyLeadsToTheVASTDocument) {
    // Holds no ads, so even the run that reaches this document ends with the content. The request
    // count is what shows whether the break was followed.
    server.get("/vast.xml", Reply::xml(VASTDocumentServer::vast("")));
    for (const char* breakId : {"Preroll", "midroll"}) {
        SCOPED_TRACE(breakId);
        server.clearRequests();
        delegate->events.clear();
        // Registering the path again replaces the reply of the round before.
        server.get("/vmap.xml", Reply::xml(documents.vmap(breakId, "/vast.xml")));
        configuration->setOverridenAdCallURLString(server.url("/vmap.xml?output=xml_vmap1"));
        makeProvider();
        provider->kickOffResourceLoad();
        ASSERT_TRUE(waitFor("loadCompleted"));
        EXPECT_EQ(server.requestCount(), 1u);  // the VMAP document only
        EXPECT_TRUE(log->contains("QOLM - No VMAP Ad Breaks Found - Proceeding to content..."));
        // Lets this round's operations end before the next one clears the events and replaces the
        // provider.
        provider->operatonQueue()->waitUntilAllOperationsAreFinished();
    }

    server.clearRequests();
    delegate->events.clear();
    server.get("/vmap.xml", Reply::xml(documents.vmap("preroll", "/vast.xml")));
    makeProvider();
    provider->kickOffResourceLoad();
    ASSERT_TRUE(waitFor("loadCompleted"));
    // An ASSERT, because the next line reads the second request and must not run without one.
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[1].path, "/vast.xml");
    EXPECT_TRUE(log->contains("QOLM - No VAST Ads Found - Proceeding to content..."));
    EXPECT_EQ(delegate->count("loadCompleted"), 1u);
}

TEST_F(QOLMVMAPResourceProviderTest, ABrokenOrMissingVMAPDocumentHandsOverToTheContent) {
    server.get("/broken.xml", Reply::xml("<vmap:VMAP><oops></vmap:VMAP>"));
    // Broken XML and an error page both deliver a body, and the parser's state is logged. The
    // third call gets no reply at all and takes the branch for an empty document. All three then
    // join the same path to the content.
    const std::pair<std::string, const char*> cases[] = {
        {server.url("/broken.xml?output=vmap"), "QOLM - VMAP State - "},
        {server.url("/missing.xml?output=vmap"), "QOLM - VMAP State - "},  // a 404 page is no document either
        {"http://127.0.0.1:1/nothing.xml?output=vmap", "QOLM - Empty VMAP"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(call);
        // The last message is the same in each round, so a line left over from an earlier case
        // would satisfy the check.
        log->clear();
        delegate->events.clear();
        configuration->setOverridenAdCallURLString(call);
        makeProvider();
        provider->kickOffResourceLoad();
        ASSERT_TRUE(waitFor("loadCompleted"));
        EXPECT_TRUE(log->contains(message));
        EXPECT_TRUE(log->contains("QOLM - No VMAP Ad Breaks Found - Proceeding to content..."));
        provider->operatonQueue()->waitUntilAllOperationsAreFinished();
    }
}

TEST_F(QOLMVMAPResourceProviderTest, ThreeWrappersAreFollowedAndAFourthGivesUp) {
    documents.serveAdMedia("/ad.m3u8");
    for (int i = 1; i <= 4; ++i)
        server.get("/w" + std::to_string(i) + ".xml",
                   Reply::xml(VASTDocumentServer::vast(documents.wrapperAd("w" + std::to_string(i),
                                                                           server.url("/w" + std::to_string(i + 1) + ".xml")))));
    server.get("/inline.xml",
               Reply::xml(VASTDocumentServer::vast(documents.inlineAd("in", "00:00:08",
                                                                      documents.mediaFile("/ad.m3u8", 500)))));

    // w2 -> w3 -> w4 -> inline: three redirects, then the inline ad plays.
    server.get("/w4.xml", Reply::xml(VASTDocumentServer::vast(documents.wrapperAd("w4", server.url("/inline.xml")))));
    configuration->setOverridenAdCallURLString(server.url("/w2.xml?output=vast"));
    makeProvider();
    provider->kickOffResourceLoad();
    // Waits for the ad request and not for loadCompleted: with no player set, the ad is claimed
    // first and the content follows.
    ASSERT_TRUE(waitFor("requestAd"));
    // The count covers w2, w3 and w4. The inline ad ends the chain without adding to it, which is
    // why the chain below holds four ads.
    EXPECT_EQ(provider->vastWrapperCount(), 3);
    auto chain = provider->accumulatedVASTAds();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0]->id(), "w2");
    EXPECT_EQ(chain[3]->id(), "in");
    EXPECT_EQ(provider->adForPlayback()->id(), "in");
    // The Duration text 00:00:08 as a number of seconds.
    EXPECT_EQ(provider->durationForPlayback(), 8);
    EXPECT_TRUE(log->contains("QOLM - Found Media URL to play Ad - " + server.url("/ad.m3u8")));
    EXPECT_TRUE(provider->prerollStarted());
    // Ends the first run and lets its queue finish, so nothing from it can reach the events and
    // log cleared for the second.
    provider->cleanup();
    provider->operatonQueue()->waitUntilAllOperationsAreFinished();

    // w1 -> w2 -> w3 -> w4 -> inline: the fourth wrapper is one too many.
    delegate->events.clear();
    log->clear();
    configuration->setOverridenAdCallURLString(server.url("/w1.xml?output=vast"));
    makeProvider();
    provider->kickOffResourceLoad();
    ASSERT_TRUE(waitFor("loadCompleted"));
    EXPECT_EQ(delegate->count("requestAd"), 0u);
    EXPECT_TRUE(log->contains(
        "QOLM - QOLM VAST Wrapper redirects crossed max threshold of 3. Giving up and proceeding to content"));
    EXPECT_TRUE(log->contains("QOLM - No VAST Ads Found - Proceeding to content..."));
    // w1, w2 and w3 were accepted; w4 was fetched but turned away before it joined the list.
    EXPECT_EQ(provider->accumulatedVASTAds().size(), 3u);
    EXPECT_FALSE(provider->prerollStarted());
}

TEST_F(QOLMVMAPResourceProviderTest, AnInlineAdWithoutAPlayableFileOrAWrapperWithABadTagPlaysTheContent) {
    // Each file fails for its own reason: an ending in capitals, an unsupported ending, and a
    // javascript scheme in spite of the .mp4 ending. In the second document the wrapper's tag has
    // a file scheme, so it is not followed.
    server.get("/nofile.xml",
               Reply::xml(VASTDocumentServer::vast(documents.inlineAd(
                   "in", "00:00:08",
                   "<MediaFile bitrate=\"1\">https://c.example/a.MP4</MediaFile>"
                   "<MediaFile bitrate=\"2\">https://c.example/a.webm</MediaFile>"
                   "<MediaFile bitrate=\"3\">javascript:alert(1).mp4</MediaFile>"))));
    server.get("/badtag.xml", Reply::xml(VASTDocumentServer::vast(documents.wrapperAd("w", "file:///etc/passwd"))));
    for (const char* path : {"/nofile.xml?output=vast", "/badtag.xml?output=vast"}) {
        SCOPED_TRACE(path);
        delegate->events.clear();
        configuration->setOverridenAdCallURLString(server.url(path));
        makeProvider();
        provider->kickOffResourceLoad();
        ASSERT_TRUE(waitFor("loadCompleted"));
        EXPECT_EQ(delegate->count("requestAd"), 0u);
        // The wait above stops at the first loadCompleted. The count is taken again after the
        // queue has finished, to catch a second hand-over made in the meantime.
        provider->operatonQueue()->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(delegate->count("loadCompleted"), 1u);
    }
}

TEST_F(QOLMVMAPResourceProviderTest, ATimeOutBeforeTheAnswerPlaysTheContentAndTheLateAnswerIsIgnored) {
    documents.serveAdMedia("/ad.m3u8");
    server.get("/vast.xml", Reply::xml(VASTDocumentServer::vast(documents.inlineAd(
                                           "late", "00:00:08", documents.mediaFile("/ad.m3u8", 500))))
                                .hold());
    configuration->setOverridenAdCallURLString(server.url("/vast.xml?output=vast"));
    configuration->setAdLoadTimeOut(2);
    makeProvider();
    double start = now();
    provider->kickOffResourceLoad();
    settle();
    // The request must have reached the server before the clock moves; otherwise the time-out
    // could fire before there was an answer to be late.
    ASSERT_TRUE(server.waitForHeld(1));
    // Stops just short of the limit: 1.9 of 2 seconds have passed and nothing may have happened
    // yet. The next 0.1 completes the 2 seconds.
    advance(1.9);
    EXPECT_TRUE(delegate->events.empty());
    advance(0.1);
    settle();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"loadCompleted"});
    // Time moves through advance alone here, so settling and waiting for the server add nothing to
    // the 2 seconds.
    EXPECT_DOUBLE_EQ(now() - start, 2);
    EXPECT_TRUE(log->contains("QOLM - Cancelling VAST ad and resuming content due to app specified timeout - 2"));
    EXPECT_TRUE(provider->prerollCancelled());

    // The answer comes at 5 s: the cancelled operation posts nothing, and nothing plays.
    advance(3);
    server.release();
    // The released answer is first worked off on the queue, then settle runs what it may have
    // posted to the main thread. Checking earlier could miss a late callback.
    provider->operatonQueue()->waitUntilAllOperationsAreFinished();
    settle();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"loadCompleted"});
    EXPECT_FALSE(provider->prerollStarted());
    EXPECT_FALSE(log->contains("Found Media URL"));
}

TEST_F(QOLMVMAPResourceProviderTest, ATimeOutAfterTheAdStartedChangesNothing) {
    documents.serveAdMedia("/ad.m3u8");
    server.get("/vast.xml", Reply::xml(VASTDocumentServer::vast(
                                documents.inlineAd("ad", "00:00:08", documents.mediaFile("/ad.m3u8", 500)))));
    configuration->setOverridenAdCallURLString(server.url("/vast.xml?output=vast"));
    configuration->setAdLoadTimeOut(2);
    makeProvider();
    // With a player the ad really starts, so the test can wait for startAd and be past the claim
    // when the time-out comes due.
    delegate->player = std::make_shared<QOLMPlayer>();
    provider->kickOffResourceLoad();
    ASSERT_TRUE(waitFor("startAd ad"));
    // The limit counts from the kick-off, which lies before this point, so a step of the full 2
    // seconds is certain to pass it. The ad lasts 8 seconds, so the content has not had its turn
    // yet.
    advance(2);
    EXPECT_FALSE(log->contains("Cancelling VAST ad"));
    EXPECT_FALSE(provider->prerollCancelled());
    EXPECT_EQ(delegate->count("loadCompleted"), 0u);
    provider->cleanup();
}

// The ad start (on the operation's thread) and the time-out (on the main
// thread) race for the pre-roll: exactly one wins, and the content is
// handed over exactly once either way.
TEST_F(QOLMVMAPResourceProviderTest, ClaimAndCancelRaceAcrossThreadsExactlyOneWins) {
    server.get("/vast.xml", Reply::xml(VASTDocumentServer::vast(documents.inlineAd(
                                "ad", "00:00:08", documents.mediaFile("/ad.m3u8", 500)))));
    configuration->setOverridenAdCallURLString(server.url("/vast.xml?output=vast"));
    int claimed = 0, cancelled = 0;
    for (int round = 0; round < 40; ++round) {
        delegate->events.clear();
        server.clearRequests();
        makeProvider();  // no player: a claimed ad hands over to the content itself
        provider->kickOffResourceLoad();
        settle();
        // Cancels once the request is at the server and the answer is on its way, which brings the
        // claim and the cancel close together. clearRequests above makes this wait count the
        // current round's request and not an older one.
        ASSERT_TRUE(server.waitForRequests(1));
        provider->cancelAd();
        ASSERT_TRUE(waitFor("loadCompleted"));
        provider->operatonQueue()->waitUntilAllOperationsAreFinished();
        // Runs anything the finished operations left for the main thread, so that a second
        // loadCompleted would be in the count below.
        settle();
        bool started = provider->prerollStarted(), wasCancelled = provider->prerollCancelled();
        // For two bools, being unequal means exactly one is true: both true would be a double win,
        // both false a lost pre-roll.
        EXPECT_NE(started, wasCancelled) << "round " << round;
        EXPECT_EQ(delegate->count("loadCompleted"), 1u) << "round " << round;
        claimed += started;
        cancelled += wasCancelled;
    }
    // The split between the two sides depends on thread timing and is left open; the sum has to
    // match the number of rounds.
    EXPECT_EQ(claimed + cancelled, 40);
}

TEST_F(QOLMVMAPResourceProviderTest, TheResolvedAdCallIsLoggedWithThePpidRedacted) {
    // With output=json the call counts as "noad", so it is resolved and logged but no document is
    // fetched. The .invalid ending is reserved and does not resolve.
    configuration->setOverridenAdCallURLString(std::string("https://ads.invalid/call?r=[RANDOM]&output=json"));
    configuration->setPpid("reader-7");
    makeProvider();
    provider->kickOffResourceLoad();
    settle();
    // The ppid is hidden in both places it was added, as its own item and in escaped form inside
    // cust_params. The check after this one covers the whole log, not just this line.
    EXPECT_TRUE(log->contains(
        "QOLM - Resolved ad call - https://ads.invalid/call?r=100000000&output=json&ppid=<secret>&cust_params=ppid%3D<secret>"));
    EXPECT_FALSE(log->contains("reader-7"));
}

TEST_F(QOLMVMAPResourceProviderTest, SnapshotCarriesTheAdCallBeforeSubstitutionAndTheCuePoints) {
    configuration->setOverridenAdCallURLString(std::string("https://ads.invalid/call?r=[RANDOM]&output=json"));
    configuration->setSidecarClosedCaptionURLString(std::string("https://c.example/cc.xml"));
    makeProvider();
    provider->kickOffResourceLoad();
    settle();
    // The log shows the call with RANDOM already replaced by 100000000, while the snapshot below
    // must still have the token. So the provider has to keep the original text beside the resolved
    // one.
    EXPECT_TRUE(log->contains("QOLM - Resolved ad call - https://ads.invalid/call?r=100000000&output=json"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"loadCompleted"});
    QOLMSnapshot snapshot;
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.adCallURLString(), "https://ads.invalid/call?r=[RANDOM]&output=json");
    // With no ad breaks the cue points are an empty array and not a missing value, so readers of
    // the snapshot can count them without a null check.
    EXPECT_TRUE(snapshot.adCuePoints().isArray());
    EXPECT_EQ(snapshot.adCuePoints().count(), 0u);
    EXPECT_EQ(provider->resolvedClosedCaptionURLString(), "https://c.example/cc.xml");
}

}  // namespace
}  // namespace ztr::test
