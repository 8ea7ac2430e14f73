#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMQOLConfig.h"
#include "operations/QOLMConfigOperation.h"
#include "operations/QOLMConfigParser.h"
#include "operations/QOLMOperation.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/TrustStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::Value;
using ztr::test::Reply;

const char* kDefaultPath = "/brume/player/chromeless/qol/mib.xml";

std::string module(const std::string& name, const std::string& params, const std::string& extra = " enabled=\"y\"") {
    return "<module name=\"" + name + "\"" + extra + ">" + params + "</module>";
}
std::string param(const std::string& name, const std::string& value) {
    return "<param name=\"" + name + "\" value=\"" + value + "\"/>";
}
std::string document(const std::string& modules) { return "<qolconfig><modules>" + modules + "</modules></qolconfig>"; }

// The JSONP form of a document: the 47-character head, the XML with its quotes
// escaped, and the 4-character tail.
std::string jsonp(const std::string& xml) {
    std::string escaped;
    for (char c : xml) {
        if (c == '"' || c == '/') escaped += '\\';
        escaped += c;
    }
    return "qolHandleJsonpDefaultConfigResult({\"metafile\":\"" + escaped + "\"});";
}

// --- Parser ---

class CapturingDelegate : public QOLMXMLParserDelegate {
public:
    Value content;
    platform::ErrorPtr error;
    void didCompleteWithContentDictionary(QOLMXMLParser&, const Value& c) override { content = c; }
    void didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& e) override { error = e; }
};

Value parse(const std::string& xml) {
    auto delegate = std::make_shared<CapturingDelegate>();
    QOLMConfigParser parser;
    parser.setParserDelegate(delegate);
    parser.parseData(xml);
    EXPECT_FALSE(delegate->error) << xml;
    return delegate->content;
}

TEST(QOLMConfigParser, ModulesFlagsAndCategories) {
    Value modules = parse(document(module("A", param("k", "v"), " enabled=\"y\" category=\"tracking\"") +
                                   module("B", "", " enabled=\"Y\"") + module("C", "", " enabled=\"yes\"") +
                                   module("", "", " enabled=\"y\"") + "<module enabled=\"y\"/>" +
                                   module("D", param("ModuleCategory", "override") + "<param value=\"no name\"/>")));
    EXPECT_EQ(
        modules["A"],
        Value::dictionary({{"ModuleName", "A"}, {"ModuleEnabled", true}, {"ModuleCategory", "tracking"}, {"k", "v"}}));
    EXPECT_EQ(modules["B"]["ModuleEnabled"], Value(false));  // exactly "y" only
    EXPECT_EQ(modules["C"]["ModuleEnabled"], Value(false));
    EXPECT_EQ(modules[""]["ModuleEnabled"], Value(false));         // an empty name is never enabled
    EXPECT_EQ(modules["D"]["ModuleCategory"], Value("override"));  // params come after the three keys
    EXPECT_EQ(modules["D"].count(), 3u);                           // a param without a name is skipped
    EXPECT_EQ(modules.count(), 5u);                                // a module without a name is not stored
}

TEST(QOLMConfigParser, SectionsAreChosenByElementNamesAlone) {
    const std::string xml =
        "<qolconfig>"
        "<param name=\"before\" value=\"any section\"/>"
        "<modules>"
        "<module name=\"First\" enabled=\"y\"><param name=\"a\" value=\"1\"/></module>"
        "<param name=\"late\" value=\"lands in First\"/>"
        "<module name=\"Second\" enabled=\"n\"/>"
        "</modules>"
        "<classes><property name=\"videoSourceClassName\" value=\"Platform\"/>"
        "<module name=\"InClasses\"/></classes>"
        "<list><listitem name=\"Platform\"><property name=\"retries\" value=\"2\"/></listitem></list>"
        "<modules><wrapper><module name=\"Nested\" enabled=\"y\"/></wrapper></modules>"
        "</qolconfig>";
    auto delegate = std::make_shared<CapturingDelegate>();
    QOLMConfigParser parser;
    parser.setParserDelegate(delegate);
    parser.parseData(xml);
    Value modules = delegate->content;
    EXPECT_EQ(modules["First"]["late"], Value("lands in First"));
    EXPECT_EQ(modules["First"]["a"], Value("1"));
    EXPECT_FALSE(modules.dictRef().contains("InClasses"));  // only the modules section forms the result
    EXPECT_TRUE(modules.dictRef().contains("Nested"));      // nesting does not matter
    EXPECT_EQ(modules.count(), 3u);
    EXPECT_EQ(parser.videoSourceClassName(), "Platform");
    EXPECT_EQ(parser.videoSourceClassProperties(), Value::dictionary({{"retries", "2"}}));
}

TEST(QOLMConfigParser, JSONPIsCutByPosition) {
    EXPECT_EQ(QOLMConfigOperation::unwrapJSONP(jsonp("<a x=\"1\"/>")), "<a x=\"1\"/>");
    // The head is not compared: any 47 characters go.
    std::string other(47, '#');
    EXPECT_EQ(QOLMConfigOperation::unwrapJSONP(other + "<b/>TAIL"), "<b/>");
    // Every backslash goes, escaped ones included.
    EXPECT_EQ(QOLMConfigOperation::unwrapJSONP(other + "<c t=\"a\\\\b\\n\"/>TAIL"), "<c t=\"abn\"/>");
    // Characters, not bytes: a two-byte character in the head counts once.
    EXPECT_EQ(
        QOLMConfigOperation::unwrapJSONP("\xC3\xA9" + std::string(46, '#') + "<d/>\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
        "<d/>");
    EXPECT_EQ(QOLMConfigOperation::unwrapJSONP(std::string(51, '#')), "");
    EXPECT_EQ(QOLMConfigOperation::unwrapJSONP(std::string(50, '#')), std::nullopt);
}

TEST(QOLMConfigOperationURLs, ByNetworkAndPartner) {
    QOLMConfigOperation op;
    op.setUserQOLCURLString("http://app/qol.xml");
    std::string base = "https://" + QOLMConfigOperation::playerConfigurationHost() + "/brume/player/chromeless/qol/";
    std::string generic = "https://" + QOLMConfigOperation::genericConfigurationHost() + "/config/qol.xml";

    op.setNetwork("mib");
    op.setPartner("ztrn");
    EXPECT_EQ(op.configurationURLStrings(),
              (std::vector<std::string>{base + "mib.xml", base + "ztrn/ztrn.xml", "http://app/qol.xml"}));
    op.setPartner("");
    EXPECT_EQ(op.configurationURLStrings(), (std::vector<std::string>{base + "mib.xml", "http://app/qol.xml"}));
    op.setPartner(std::nullopt);
    EXPECT_EQ(op.configurationURLStrings(), (std::vector<std::string>{base + "mib.xml", "http://app/qol.xml"}));
    op.setNetwork("MIB");
    op.setPartner("p");
    EXPECT_EQ(op.configurationURLStrings(), (std::vector<std::string>{generic, "http://app/qol.xml"}));
    op.setNetwork(std::nullopt);
    EXPECT_EQ(op.configurationURLStrings(), (std::vector<std::string>{generic, "http://app/qol.xml"}));
}

// --- The whole load, against loopback servers ---

struct Posted {
    std::string name;
    Value object;
    Value userInfo;
};

class QOLMConfigFeedTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        server = ztr::test::LoopbackServer::withTLS();
        ASSERT_TRUE(platform::TrustStore::addCertificatesPEM(server->certificatePEM()));
        std::string host = "127.0.0.1:" + std::to_string(server->port());
        QOLMConfigOperation::setPlayerConfigurationHost(host);
        QOLMConfigOperation::setGenericConfigurationHost(host);
        queue = platform::OperationQueue::create("qolm.config.test");
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const char* name :
             {kQOLMQOLCConfigurationDone, kQOLMQOLCConfigurationError, kQOLOperationErrorNotification}) {
            tokens.push_back(center.addObserver(name, {}, [this](const platform::Notification& n) {
                EXPECT_TRUE(platform::isMainThread()) << n.name;
                posted.push_back({n.name, n.object, n.userInfo});
            }));
        }
    }
    void TearDown() override {
        queue->waitUntilAllOperationsAreFinished();
        tokens.clear();
        server->stop();
        platform::TrustStore::removeAddedCertificates();
        PlatformTest::TearDown();
    }

    std::shared_ptr<QOLMConfigOperation> load(const std::string& userURL, std::optional<std::string> network,
                                              std::optional<std::string> partner) {
        auto op = std::make_shared<QOLMConfigOperation>();
        op->setUserQOLCURLString(userURL);
        op->setNetwork(std::move(network));
        op->setPartner(std::move(partner));
        queue->addOperation(op);
        runUntil([this] { return !posted.empty() && posted.back().name == kQOLMQOLCConfigurationDone; });
        return op;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posted) out.push_back(p.name);
        return out;
    }
    QOLMQOLConfigPtr config() const {
        return posted.empty() ? nullptr
                              : posted.back().userInfo[kQOLMQOLCConfigurationDoneKey].objectAs<QOLMQOLConfig>();
    }

    std::unique_ptr<ztr::test::LoopbackServer> server;
    std::shared_ptr<platform::OperationQueue> queue;
    std::vector<platform::ObserverToken> tokens;
    std::vector<Posted> posted;  // touched on the main thread only
};

TEST_F(QOLMConfigFeedTest, LaterDocumentsReplaceWholeModules) {
    server->get(kDefaultPath,
                Reply::xml(document(module("Shared", param("from", "default") + param("onlyDefault", "1")) +
                                    module("CMSDataDefault", param("MultipleAdsPos", "pre;mid;post")) +
                                    module("DefaultOnly", ""))));
    server->get("/brume/player/chromeless/qol/ztrn/ztrn.xml",
                Reply::xml(document(module("Shared", param("from", "partner")) + module("PartnerOnly", ""))));
    server->get("/app/qol.js", Reply::text(jsonp(document(module("Shared", param("from", "caller")) +
                                                          module("CMSDataDefault", param("Other", "x")))),
                                           200, "application/javascript"));
    auto op = load(server->url("/app/qol.js"), "mib", "ztrn");

    EXPECT_EQ(names(), std::vector<std::string>{kQOLMQOLCConfigurationDone});
    EXPECT_EQ(posted.back().object.object().get(), op.get());
    auto cfg = config();
    ASSERT_TRUE(cfg);
    // The caller's version of a module replaces it whole: no merging of params.
    EXPECT_EQ(cfg->configForModule("Shared")["from"], Value("caller"));
    EXPECT_TRUE(cfg->configForModule("Shared")["onlyDefault"].isNone());
    EXPECT_TRUE(cfg->configForModule("CMSDataDefault")["MultipleAdsPos"].isNone());
    EXPECT_FALSE(cfg->configForModule("DefaultOnly").isNone());
    EXPECT_FALSE(cfg->configForModule("PartnerOnly").isNone());
    EXPECT_TRUE(cfg->configForModule("Missing").isNone());

    std::vector<std::string> paths;
    for (const auto& r : server->requests()) paths.push_back(r.path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{kDefaultPath, "/brume/player/chromeless/qol/ztrn/ztrn.xml", "/app/qol.js"}));
}

TEST_F(QOLMConfigFeedTest, MultipleAdsPosIsSplitAndTheLocationCheckApplied) {
    server->get(
        kDefaultPath,
        Reply::xml(document(
            module("CMSDataDefault", param("MultipleAdsPos", "pre;mid;;post") + param("a", "b")) +
            module("InternationalAdTagOverride", param("LocationCheckURL", "http://geo/check?p=PARTNER&amp;q=PARTNER")) +
            module("VideoSourceClassProperties", param("keep", "me")))));
    server->get("/app/qol.xml", Reply::xml(document("")));
    load(server->url("/app/qol.xml"), "mib", std::nullopt);
    ASSERT_TRUE(config());
    EXPECT_EQ(config()->configForModule("CMSDataDefault")["MultipleAdsPos"], Value::array({"pre", "mid", "", "post"}));
    EXPECT_EQ(config()->configForModule("CMSDataDefault")["a"], Value("b"));
    // No partner: no location check.
    EXPECT_TRUE(config()->configForModule("VideoSourceClassProperties")["LocationCheckURL"].isNone());

    posted.clear();
    load(server->url("/app/qol.xml"), "mib", "ztrn");
    Value vscp = config()->configForModule("VideoSourceClassProperties");
    EXPECT_EQ(vscp["LocationCheckURL"], Value("http://geo/check?p=ztrn&q=ztrn"));
    EXPECT_EQ(vscp["partner"], Value("ztrn"));
    EXPECT_EQ(vscp["keep"], Value("me"));
}

TEST_F(QOLMConfigFeedTest, LocationCheckEdges) {
    struct Case {
        std::string url;
        std::string enabled;
        std::optional<std::string> partner;
        bool vscp;
        std::optional<std::string> want;  // the VideoSourceClassProperties LocationCheckURL
    };
    const Case cases[] = {
        {"abcd", "y", "p", true, std::nullopt},        // 4 characters: ignored
        {"PARTNER", "y", "p", true, "p"},              // 5 or more: replaced
        {"x?PARTNER", "y", "", true, "x?"},            // an empty partner counts as set here
        {"x?PARTNER", "n", "p", true, std::nullopt},   // module disabled
        {"x?PARTNER", "y", "p", false, std::nullopt},  // nothing to store into
    };
    for (const Case& c : cases) {
        posted.clear();
        std::string vscp = c.vscp ? module("VideoSourceClassProperties", "") : "";
        server->get("/config/qol.xml",
                    Reply::xml(document(module("InternationalAdTagOverride", param("LocationCheckURL", c.url),
                                               " enabled=\"" + c.enabled + "\"") +
                                        vscp)));
        server->get("/app/qol.xml", Reply::xml(document("")));
        load(server->url("/app/qol.xml"), std::nullopt, c.partner);
        ASSERT_TRUE(config());
        Value got = config()->configForModule("VideoSourceClassProperties")["LocationCheckURL"];
        if (c.want)
            EXPECT_EQ(got, Value(*c.want)) << c.url;
        else
            EXPECT_TRUE(got.isNone()) << c.url;
        EXPECT_EQ(config()->configForModule("VideoSourceClassProperties").isNone(), !c.vscp);
    }
}

TEST_F(QOLMConfigFeedTest, TheSampleConfigurationLoads) {
    std::optional<std::string> sample = platform::files::read(std::string(ZTR_SOURCE_DIR) +
                                                              "/fixtures/feeds/qolm/player_config.xml");
    ASSERT_TRUE(sample);
    // A param between two modules lands in the earlier one, also over the wire.
    server->get(kDefaultPath, Reply::xml(document(module("Early", param("a", "1")) + param("late", "2") +
                                                  module("Next", ""))));
    server->get("/brume/player/chromeless/qol/ztrn/ztrn.xml", Reply::withStatus(404));
    server->get("/app/player_config.xml", Reply::xml(*sample));
    load(server->url("/app/player_config.xml"), "mib", "ztrn");

    // The partner's empty 404 answer is read, and does not parse.
    EXPECT_EQ(names(), (std::vector<std::string>{kQOLMQOLCConfigurationError, kQOLMQOLCConfigurationDone}));
    auto cfg = config();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->configForModule("Early")["late"], Value("2"));
    EXPECT_EQ(cfg->configForModule("VarnTracking")[kConfigParserKey_ModuleEnabled], Value(true));
    EXPECT_EQ(cfg->configForModule("VarnTracking")["siteid"], Value("431"));
    EXPECT_EQ(cfg->configForModule("NielsenTracking")[kConfigParserKey_ModuleEnabled], Value(false));
    EXPECT_EQ(cfg->configForModule("CMSDataDefault")[kConfigParserKey_ModuleCategory], Value("internal"));
    EXPECT_EQ(cfg->configForModule("CMSDataDefault")["MultipleAdsPos"],
              Value::array({"preroll", "midroll", "postroll"}));
    EXPECT_EQ(cfg->configForModule("VideoSourceClassProperties")["LocationCheckURL"],
              Value("http://127.0.0.1:8765/geo/check?partner=ztrn"));
    EXPECT_EQ(cfg->configModules().size(), 10u);
}

TEST_F(QOLMConfigFeedTest, ErrorsComeFirstThenDoneAlways) {
    server->get(kDefaultPath, Reply::dropped());  // read failure: 201, the load goes on
    server->get("/brume/player/chromeless/qol/p/p.xml", Reply::xml("<qolconfig><modules><module"));  // does not parse
    server->get("/app/short.js", Reply::text("qolHandleJsonp(\"<x/>\");"));  // too short to unwrap
    auto op = load(server->url("/app/short.js"), "mib", "p");

    EXPECT_EQ(names(), (std::vector<std::string>{kQOLOperationErrorNotification, kQOLMQOLCConfigurationError,
                                                 kQOLMQOLCConfigurationError, kQOLMQOLCConfigurationDone}));
    auto readError = posted[0].object.objectAs<platform::Error>();
    ASSERT_TRUE(readError);
    EXPECT_EQ(readError->domain(), "QOLMConfigOperation");
    EXPECT_EQ(readError->code(), 201);
    EXPECT_EQ(readError->localizedDescription().rfind(
                  "Config URL (https://127.0.0.1:" + std::to_string(server->port()) + kDefaultPath + ")\nError ", 0),
              0u)
        << readError->localizedDescription();
    EXPECT_EQ(posted[0].userInfo[kQOLOperationQueueName], Value("qolm.config.test"));
    EXPECT_FALSE(op->isCancelled());

    // Parse errors have no object and carry the parser's error.
    EXPECT_TRUE(posted[1].object.isNone());
    EXPECT_TRUE(posted[1].userInfo[kQOLMQOLCConfigurationErrorKey].objectAs<platform::Error>());
    EXPECT_TRUE(posted[2].userInfo[kQOLMQOLCConfigurationErrorKey].objectAs<platform::Error>());

    // Every document failed: the configuration is empty, but it is announced.
    ASSERT_TRUE(config());
    EXPECT_TRUE(config()->configModules().empty());
    EXPECT_EQ(config()->description(), "QOLM QOLC Modules: (\n)");
}

TEST_F(QOLMConfigFeedTest, DocumentsAreReadWhateverTheStatus) {
    // A configuration behind an error status is still a configuration...
    server->get("/config/qol.xml", Reply::xml(document(module("ServedWith500", param("a", "1"))), 500));
    // ...and an error page that is none is a parse error, not a read failure.
    server->get("/app/qol.xml", Reply::text("<html><body>Not Found", 404, "text/html"));
    load(server->url("/app/qol.xml"), std::nullopt, std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{kQOLMQOLCConfigurationError, kQOLMQOLCConfigurationDone}));
    EXPECT_TRUE(posted[0].userInfo[kQOLMQOLCConfigurationErrorKey].objectAs<platform::Error>());
    ASSERT_TRUE(config());
    EXPECT_EQ(config()->configForModule("ServedWith500")["a"], Value("1"));
}

TEST_F(QOLMConfigFeedTest, UnreadableAnswersAreReadFailures) {
    server->get("/config/qol.xml", Reply::dropped());
    ztr::test::LoopbackServer plain;  // the caller's URL may be plain http
    plain.get("/bad.xml", Reply::text(std::string("<qolconfig>\xFF\xFE</qolconfig>"), 200, "application/xml"));
    load(plain.url("/bad.xml"), std::nullopt, std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{kQOLOperationErrorNotification, kQOLOperationErrorNotification,
                                                 kQOLMQOLCConfigurationDone}));
    posted.clear();
    load("file:///etc/hostname", std::nullopt, std::nullopt);  // http and https only
    EXPECT_EQ(names(), (std::vector<std::string>{kQOLOperationErrorNotification, kQOLOperationErrorNotification,
                                                 kQOLMQOLCConfigurationDone}));
}

TEST_F(QOLMConfigFeedTest, CancelledOperationPostsNothing) {
    server->get("/config/qol.xml", Reply::withStatus(500));
    auto op = std::make_shared<QOLMConfigOperation>();
    op->setUserQOLCURLString(server->url("/app/qol.xml"));
    op->cancel();
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(server->requestCount(), 0u);
}

}  // namespace
