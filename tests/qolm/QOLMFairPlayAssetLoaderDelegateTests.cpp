/*
 * Runs the FairPlay key exchange against a loopback HTTP server that hands out both the
 * application certificate and the content key. Most tests call the delegate directly on the test
 * thread. The failure-to-build and renewal tests instead go through a scripted asset whose
 * resource loader calls the delegate on a serial queue. Each test then compares three views of the
 * exchange: what the server recorded, how the loading request finished, and what the error and
 * expiry handlers were told. The fixture builds a new delegate for each exchange, because a
 * delegate keeps its downloaded certificate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QOLMFairPlayAssetLoaderDelegate.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/media/AVAssetResourceLoader.h"
#include "platform/media/AVAssetResourceLoadingRequest.h"
#include "platform/media/AVError.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/net/TrustStore.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ztr::test {
namespace {

// Both values are plain text standing for binary data. The tests compare them byte for byte,
// either as the reply passed to the request or as input to contentKeyRequestData.
constexpr const char* kFairPlayTestCertificate = "APP-CERTIFICATE";
constexpr const char* kFairPlayTestContentKey = "CONTENT-KEY-CONTEXT";

// The playlist manager's side of the exchange, written down.
class FairPlayTestHandlers : public QOLMFairPlayAssetLoaderDelegateErrorHandler,
                 public QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler {
public:
    void failedWith(QOLMFairPlayAssetLoaderDelegate&, const ErrorPtr& error) override {
        // The lock is needed because tests that go through a resource loader get this call on the
        // key queue while the test thread is polling.
        std::lock_guard lock(mutex);
        errors.push_back(error);
    }
    void qolmFairPlayAssetLoaderDelegateSessionDidExpire(QOLMFairPlayAssetLoaderDelegate& delegate) override {
        std::lock_guard lock(mutex);
        // The callback's return value is what gets recorded, so a test can capture the state at
        // the moment of expiry. Without a callback an empty string still marks the call. The
        // callback runs with the mutex held, so it must not call errorsSoFar, which would lock the
        // same non-recursive mutex again.
        expiries.push_back(onExpiry ? onExpiry(delegate) : std::string());
    }
    // Returns a copy made under the lock, so a runUntil condition can look at it while the key
    // queue may still be appending. Tests that load on their own thread read the errors field
    // directly.
    std::vector<ErrorPtr> errorsSoFar() {
        std::lock_guard lock(mutex);
        return errors;
    }

    std::mutex mutex;
    std::vector<ErrorPtr> errors;
    std::vector<std::string> expiries;
    std::function<std::string(QOLMFairPlayAssetLoaderDelegate&)> onExpiry;
};

// Owns one server for the whole test and one delegate with its handlers per exchange. Tests that
// loop over several cases call freshExchange for each, so no case sees the certificate, errors or
// recorded requests of the one before.
class QOLMFairPlayTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        QOLMLogger::setDebugLoggingEnabled(true);
        freshExchange();
    }
    // A new delegate and handlers with the usual values, and the usual answers of the server.
    void freshExchange() {
        // Both replies are registered again because an earlier case may have replaced them with a
        // failure.
        server.get("/cert", Reply::text(kFairPlayTestCertificate, 200, "application/octet-stream"));
        server.post("/ckc", Reply::text(kFairPlayTestContentKey, 200, "application/octet-stream"));
        server.clearRequests();
        // A new delegate holds no certificate, so its first load has to download one. A reused
        // delegate would make the counts of GET requests depend on the order of the cases.
        delegate = std::make_shared<QOLMFairPlayAssetLoaderDelegate>();
        handlers = std::make_shared<FairPlayTestHandlers>();
        delegate->setFairplayCertURLString(server.url("/cert"));
        delegate->setFairplaySessionId("S1");
        delegate->setFairplayTicket("T1");
        delegate->setErrorDelegate(handlers);
        delegate->setSessionExpiryDelegate(handlers);
    }
    void TearDown() override {
        // The TLS test adds its server's certificate to the trust store, and taking it out here
        // keeps later tests from trusting it.
        TrustStore::removeAddedCertificates();
        QOLMLogger::setDebugLoggingEnabled(false);
        PlatformTest::TearDown();
    }
    std::string keyURL(const std::string& scheme = "skd", const std::string& query = "ContentId=abc&x=1") {
        return scheme + "://127.0.0.1:" + std::to_string(server.port()) + "/ckc?" + query;
    }
    std::shared_ptr<AVAssetResourceLoadingRequest> makeRequest(const std::optional<std::string>& url,
                                                               bool withDataRequest = true) {
        std::optional<URL> parsed = url ? URL::parse(*url) : std::nullopt;
        if (url) {
            // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in
            // a function that returns one. An unparsable URL fails the test here instead of
            // passing silently as a request without a URL.
            EXPECT_TRUE(parsed) << *url;
        }
        return std::make_shared<AVAssetResourceLoadingRequest>(parsed, withDataRequest);
    }
    // One key request, answered on this thread as the item's queue would.
    bool load(const std::shared_ptr<AVAssetResourceLoadingRequest>& request) {
        // An empty result counts as false, so a test that expects true also proves that the
        // delegate gave an answer.
        return delegate->shouldWaitForLoadingOfRequestedResource(loader, request).value_or(false);
    }
    // The method tells the two kinds of traffic apart: GET fetches the certificate and POST asks
    // for a key. The server's order is kept.
    std::vector<RecordedRequest> requests(const std::string& method) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.method == method) out.push_back(r);
        return out;
    }

    LoopbackServer server;
    AVAssetResourceLoader loader;
    std::shared_ptr<QOLMFairPlayAssetLoaderDelegate> delegate = std::make_shared<QOLMFairPlayAssetLoaderDelegate>();
    std::shared_ptr<FairPlayTestHandlers> handlers = std::make_shared<FairPlayTestHandlers>();
};

// The skd scheme becomes plain http while host, port and path stay as they were. One load makes
// exactly one GET and one POST.
TEST_F(QOLMFairPlayTest, TheKeyServerIsTheKeyURLOverHTTPWithSessionAndTicket) {
    auto request = makeRequest(keyURL());
    ASSERT_TRUE(load(request));
    EXPECT_TRUE(request->isFinished());
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->dataRequest()->respondedData(), kFairPlayTestContentKey);
    EXPECT_TRUE(handlers->errors.empty());

    auto certificate = requests("GET");
    ASSERT_EQ(certificate.size(), 1u);
    EXPECT_EQ(certificate[0].header("Content-Type"), "application/x-x509-ca-cert");
    auto keys = requests("POST");
    ASSERT_EQ(keys.size(), 1u);
    // The original query stays in front unchanged, and the session and ticket are appended after
    // it.
    EXPECT_EQ(keys[0].target, "/ckc?ContentId=abc&x=1&SessionId=S1&Ticket=T1");
    EXPECT_EQ(keys[0].header("Content-Type"), "application/octet-stream");
    // The body is built from the downloaded certificate and the value of ContentId, here abc, so a
    // wrong certificate or a wrongly parsed id would show up in this comparison.
    EXPECT_EQ(keys[0].body, AVAssetResourceLoadingRequest::contentKeyRequestData(kFairPlayTestCertificate, "abc"));
}

TEST_F(QOLMFairPlayTest, TheSecureSchemeGoesOverHTTPS) {
    auto secure = LoopbackServer::withTLS();
    // Trust has to be in place before the load, because the delegate's HTTPS connection checks the
    // server's certificate.
    ASSERT_TRUE(TrustStore::addCertificatesPEM(secure->certificatePEM()));
    secure->post("/ckc", Reply::text(kFairPlayTestContentKey, 200, "application/octet-stream"));
    // The port is that of the TLS server, while the delegate still takes its certificate from the
    // plain server's /cert.
    auto request = makeRequest("skds://127.0.0.1:" + std::to_string(secure->port()) + "/ckc?ContentId=abc&x=1");
    ASSERT_TRUE(load(request));
    ASSERT_EQ(secure->requestCount(), 1u);
    EXPECT_EQ(secure->requests()[0].target, "/ckc?ContentId=abc&x=1&SessionId=S1&Ticket=T1");
    EXPECT_TRUE(requests("POST").empty());  // nothing went to the plain server
}

// The values hold characters that have a meaning in a URL. Unescaped, the & in the session would
// start a new parameter and the # in the ticket would cut off the rest as a fragment.
TEST_F(QOLMFairPlayTest, SessionAndTicketAreQueryValuesAndNeverLogged) {
    delegate->setFairplaySessionId("s p&c");
    delegate->setFairplayTicket("t=1/2#");
    ASSERT_TRUE(load(makeRequest(keyURL())));
    auto keys = requests("POST");
    ASSERT_EQ(keys.size(), 1u);
    // Space becomes %20, & becomes %26, = becomes %3D, / becomes %2F and # becomes %23.
    EXPECT_EQ(keys[0].target, "/ckc?ContentId=abc&x=1&SessionId=s%20p%26c&Ticket=t%3D1%2F2%23");
    EXPECT_TRUE(log->contains("FairPlay - AssetDelegate CKC streamingUrl http://127.0.0.1:" +
                              std::to_string(server.port()) + "/ckc?ContentId=abc&x=1&SessionId=<redacted>&Ticket=<redacted>"));
    EXPECT_FALSE(log->contains("s p&c"));
    EXPECT_FALSE(log->contains("t=1/2#"));
    // The escaped form is checked too, since logging the finished URL would reveal the session
    // just as well as the raw value.
    EXPECT_FALSE(log->contains("s%20p"));
}

TEST_F(QOLMFairPlayTest, EveryFailureFinishesTheRequestWithItsError) {
    struct Case {
        std::string name;
        // Runs after freshExchange and changes one thing about the server or the delegate. It is
        // null where the URL or the missing data request is the fault being tested.
        std::function<void(LoopbackServer&, QOLMFairPlayAssetLoaderDelegate&)> setUp;
        // An empty optional makes a request without a URL, which the delegate reports as a scheme
        // mismatch, -50003.
        std::optional<std::string> url;  // of the key request; "-" for none
        bool withDataRequest;
        long long code;
        std::string description;
        // Zero where the delegate gives up before contacting the key server, one where the key
        // server's answer is itself the failure.
        std::size_t keyRequests;
    };
    // Can be built once for the table because freshExchange keeps the same server, and with it the
    // port.
    const std::string ok = keyURL();
    std::vector<Case> cases = {
        {"no data request", nullptr, ok, false, -50001, "Failed to get instance of AVAssetResourceLoadingDataRequest", 0},
        {"web scheme", nullptr, keyURL("https"), true, -50003, "Fairplay CKC URI scheme does not match designated scheme", 0},
        {"scheme in capitals", nullptr, keyURL("SKD"), true, -50003,
         "Fairplay CKC URI scheme does not match designated scheme", 0},
        {"no key URL", nullptr, std::nullopt, true, -50003, "Fairplay CKC URI scheme does not match designated scheme", 0},
        {"content id in lower case", nullptr, keyURL("skd", "contentid=abc"), true, -50004, "No Asset Id found for CKC", 0},
        {"content id without value", nullptr, keyURL("skd", "ContentId&x=1"), true, -50004, "No Asset Id found for CKC", 0},
        {"empty content id", nullptr, keyURL("skd", "ContentId="), true, -50004, "No Asset Id found for CKC", 0},
        {"no session id", [](LoopbackServer&, QOLMFairPlayAssetLoaderDelegate& d) { d.setFairplaySessionId(std::nullopt); }, ok, true, -50006,
         "Missing session id", 0},
        {"no ticket", [](LoopbackServer&, QOLMFairPlayAssetLoaderDelegate& d) { d.setFairplayTicket(std::nullopt); }, ok, true, -50007,
         "Missing ticket", 0},
        {"forbidden", [](LoopbackServer& s, QOLMFairPlayAssetLoaderDelegate&) { s.post("/ckc", Reply::text("denied", 403)); }, ok, true, -50008,
         "CKC Request returned http error - (HTTP Status Code : 403)", 1},
        {"empty key", [](LoopbackServer& s, QOLMFairPlayAssetLoaderDelegate&) { s.post("/ckc", Reply::withStatus(200)); }, ok, true, -50010,
         "CKC Request response found to be empty", 1},
        {"dropped", [](LoopbackServer& s, QOLMFairPlayAssetLoaderDelegate&) { s.post("/ckc", Reply::dropped()); }, ok, true, -50009,
         "CKC Request returned error. Error - ", 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the case's setUp, which would otherwise change a delegate and replies
        // that are about to be replaced.
        freshExchange();
        // Clearing the log ties the check for the SPC line below to this case alone.
        log->clear();
        if (c.setUp) c.setUp(server, *delegate);

        auto request = makeRequest(c.url, c.withDataRequest);
        // The delegate answers false on failure, yet the request is already finished with its
        // error when the call returns.
        EXPECT_FALSE(load(request));
        ASSERT_TRUE(request->isFinished());
        ErrorPtr error = request->error();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "com.qolm.fairplay");
        EXPECT_EQ(error->code(), c.code);
        // Finding the text at position 0 is a prefix test. The full text is compared below except
        // for -50009, whose description goes on with the details of the connection error.
        EXPECT_EQ(error->localizedDescription().rfind(c.description, 0), 0u) << error->localizedDescription();
        if (c.code != -50009) {
            EXPECT_EQ(error->localizedDescription(), c.description);
        }
        ASSERT_EQ(handlers->errors.size(), 1u);
        // The handler and the loading request must be given the same error, and the handler must
        // hear of it once.
        EXPECT_EQ(handlers->errors[0], error);
        EXPECT_EQ(requests("POST").size(), c.keyRequests);
        if (c.code == -50008) {
            // The HTTP status is also carried in the user info, as a string and not as a number.
            EXPECT_EQ(error->userInfo()[kLocalizedFailureReasonErrorKey], Value("403"));
        }
        // The ticket is checked only after the SPC has been made, so a missing ticket leaves this
        // success line in the log even though the load fails.
        if (c.code == -50007) {
            EXPECT_TRUE(log->contains("FairPlay - Generating the SPC with the certificate succeeded for contentId : abc"));
        }
    }
}

TEST_F(QOLMFairPlayTest, APlatformFailureToBuildTheRequestIsAnException) {
    auto asset = MediaTestDriver::scriptedAsset();
    asset->resourceLoader()->setDelegate(delegate, DispatchQueue::serial("test.fairplay.keys"));
    auto cause = makeError("NSOSStatusErrorDomain", -42656, "lease expired");
    // The scripted failure has two layers. The delegate takes its message from this outer error
    // but must pass on the inner one as the underlying error.
    auto reason = makeError(AVFoundationErrorDomain, AVErrorUnknown, "The content key could not be made.",
                            Value::dictionary({{kUnderlyingErrorKey, Value(cause)}}));
    // The outer optional tells a request that is still pending from one that finished without an
    // error.
    std::optional<ErrorPtr> finished;
    MediaTestDriver::requestResource(*asset, URL::parse(keyURL()), false, true,
                                     [&](const AVAssetResourceLoadingRequestPtr&, const ErrorPtr& e) { finished = e; },
                                     reason);
    // The handler is told on the key queue, before the request is finished.
    ASSERT_TRUE(runUntil([&] { return finished.has_value() && !handlers->errorsSoFar().empty(); }));
    ASSERT_TRUE(*finished);
    EXPECT_EQ((*finished)->code(), -50020);
    EXPECT_EQ((*finished)->localizedDescription(), "Exception in License Retrieval - The content key could not be made.");
    // The underlying error is the original cause, not the media error wrapped around it.
    EXPECT_EQ((*finished)->userInfo()[kUnderlyingErrorKey].objectAs<Error>(), cause);
    EXPECT_EQ(handlers->errorsSoFar().size(), 1u);
    EXPECT_TRUE(requests("POST").empty());
}

TEST_F(QOLMFairPlayTest, TheCertificateIsDownloadedOnce) {
    ASSERT_TRUE(load(makeRequest(keyURL())));
    ASSERT_TRUE(load(makeRequest(keyURL("skd", "ContentId=other"))));
    EXPECT_EQ(requests("GET").size(), 1u);
    EXPECT_EQ(requests("POST").size(), 2u);

    // The handler is expected to have run by the time the call returns, because the certificate is
    // already held. The unchanged GET count confirms that nothing was fetched.
    std::optional<std::string> handed;
    delegate->fetchAppCertificateDataWithCompletionHandler([&](const std::optional<std::string>& c) { handed = c; });
    EXPECT_EQ(handed, kFairPlayTestCertificate);
    EXPECT_EQ(requests("GET").size(), 1u);
}

TEST_F(QOLMFairPlayTest, OnlyAGoodAnswerBecomesTheCertificateAndAFailureIsTriedAgain) {
    // Three ways to get no certificate: an error status that does have a body, a success with an
    // empty body, and a dropped connection. The first shows that a body alone is not enough.
    for (Reply failure : {Reply::text("<html>oops</html>", 500), Reply::withStatus(200), Reply::dropped()}) {
        freshExchange();
        // Set after freshExchange, which registers the good certificate reply.
        server.get("/cert", failure);
        auto first = makeRequest(keyURL());
        EXPECT_FALSE(load(first));
        EXPECT_EQ(first->error()->code(), -50002);
        EXPECT_EQ(first->error()->localizedDescription(), "Failed to get Application Certificate from key server");

        server.get("/cert", Reply::text(kFairPlayTestCertificate, 200, "application/octet-stream"));
        // The same delegate is used again, so this shows that a failed download is not remembered.
        EXPECT_TRUE(load(makeRequest(keyURL())));
        // One GET for the failure and one for the retry. The single POST below belongs to the
        // retry, as the first load stopped before asking for a key.
        EXPECT_EQ(requests("GET").size(), 2u);
        auto keys = requests("POST");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].body, AVAssetResourceLoadingRequest::contentKeyRequestData(kFairPlayTestCertificate, "abc"));
    }
}

TEST_F(QOLMFairPlayTest, ASuppliedCertificateIsUsedWithoutADownload) {
    delegate->setFairplayCert(std::string("SUPPLIED"));
    ASSERT_TRUE(load(makeRequest(keyURL())));
    EXPECT_TRUE(requests("GET").empty());
    EXPECT_EQ(requests("POST")[0].body, AVAssetResourceLoadingRequest::contentKeyRequestData("SUPPLIED", "abc"));

    // Neither a certificate nor its URL: the request fails without any network request.
    server.clearRequests();
    // This delegate has no error handler either, so its failure is read from the request alone.
    auto bare = std::make_shared<QOLMFairPlayAssetLoaderDelegate>();
    bare->setFairplaySessionId("S1");
    bare->setFairplayTicket("T1");
    auto request = makeRequest(keyURL());
    // An empty result is read as true here, so it would fail the check instead of passing for a
    // refusal.
    EXPECT_FALSE(bare->shouldWaitForLoadingOfRequestedResource(loader, request).value_or(true));
    EXPECT_EQ(request->error()->code(), -50002);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QOLMFairPlayTest, ARenewalAsksForANewTicketFirst) {
    auto asset = MediaTestDriver::scriptedAsset();
    asset->resourceLoader()->setDelegate(delegate, DispatchQueue::serial("test.fairplay.keys"));
    // The handler counts the key requests before it changes the credentials. A recorded "0"
    // therefore proves that it ran before the key server was contacted.
    handlers->onExpiry = [this](QOLMFairPlayAssetLoaderDelegate& expired) {
        // What the key server had seen when the handler ran.
        std::string seen = std::to_string(requests("POST").size());
        expired.setFairplayTicket("T2");
        expired.setFairplaySessionId("S2");
        return seen;
    };
    std::optional<ErrorPtr> finished;
    // The first flag marks the request as a renewal; the test of a platform failure passes false
    // there.
    auto request = MediaTestDriver::requestResource(
        *asset, URL::parse(keyURL()), true, true,
        [&](const AVAssetResourceLoadingRequestPtr&, const ErrorPtr& e) { finished = e; });
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(*finished);
    EXPECT_EQ(handlers->expiries, std::vector<std::string>{"0"});
    auto keys = requests("POST");
    ASSERT_EQ(keys.size(), 1u);
    // The values set inside the handler are used for this same key request, so the delegate must
    // read the session and ticket after the handler returns.
    EXPECT_EQ(keys[0].target, "/ckc?ContentId=abc&x=1&SessionId=S2&Ticket=T2");
    EXPECT_EQ(request->dataRequest()->respondedData(), kFairPlayTestContentKey);
}

TEST_F(QOLMFairPlayTest, ProtectedItemsExchangeTheirKeysThroughThisClass) {
    // Installed before the item is created, so that the protected item gets a delegate of this
    // class. The cast below fails if it got another one.
    QOLMFairPlayAssetLoaderDelegate::install();
    auto item = QOLMPlayerItem::create("https://media.example/protected.m3u8", true);
    ASSERT_TRUE(item);
    auto installed = std::dynamic_pointer_cast<QOLMFairPlayAssetLoaderDelegate>(item->fairplayAssetLoaderDelegate());
    ASSERT_TRUE(installed);
    auto asset = std::dynamic_pointer_cast<AVURLAsset>(item->asset());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->resourceLoader()->delegate(), std::static_pointer_cast<AVAssetResourceLoaderDelegate>(installed));
    EXPECT_EQ(asset->resourceLoader()->delegateQueue(), item->resourceRequestDispatchQueue());
    EXPECT_EQ(installed->fairplayCKCURLScheme(), "skd");
    EXPECT_EQ(installed->fairplayCKCSecureURLScheme(), "skds");
    // A new item has no ticket. Its owner must set one before a key can be loaded, or the load
    // fails with -50007.
    EXPECT_FALSE(installed->fairplayTicket());
}

}  // namespace
}  // namespace ztr::test
