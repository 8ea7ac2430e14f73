#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "operations/QOLMOperation.h"
#include "operations/QOLMXMLParser.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLCache.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::Value;

// An operation whose work is a block, followed by the base steps every fetch
// operation takes: the base main, then the completion unless cancelled.
class ScriptedOperation : public QOLMOperation {
public:
    std::function<void(ScriptedOperation&)> work;
    void main() override {
        if (work) work(*this);
        QOLMOperation::main();
        if (!isCancelled()) notifyListeners();
    }
    std::string className() const override { return "ScriptedOperation"; }
};

struct Received {
    std::string name;
    Value object;
    Value userInfo;
    bool onMainThread = false;
};

class QOLMOperationTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        queue = platform::OperationQueue::create("qolm.test.queue.42");
        for (const char* name : {"TestCompletion", kQOLOperationErrorNotification}) {
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, {}, [this](const platform::Notification& n) {
                    std::lock_guard lock(mutex);
                    received.push_back({n.name, n.object, n.userInfo, platform::isMainThread()});
                }));
        }
    }
    void TearDown() override {
        queue->waitUntilAllOperationsAreFinished();
        tokens.clear();
        PlatformTest::TearDown();
    }
    std::shared_ptr<ScriptedOperation> make(std::function<void(ScriptedOperation&)> work) {
        auto op = std::make_shared<ScriptedOperation>();
        op->setNotificationName("TestCompletion");
        op->work = std::move(work);
        return op;
    }
    void runToEnd(const std::shared_ptr<ScriptedOperation>& op) {
        queue->addOperation(op);
        queue->waitUntilAllOperationsAreFinished();
        settle();  // the main queue delivers the error notifications
    }
    std::vector<Received> snapshot() {
        std::lock_guard lock(mutex);
        return received;
    }

    std::shared_ptr<platform::OperationQueue> queue;
    std::vector<platform::ObserverToken> tokens;
    std::mutex mutex;
    std::vector<Received> received;
};

TEST_F(QOLMOperationTest, CompletionCarriesACopyOfInfoOnTheOperationsThread) {
    Value nested = Value::dictionary({{"k", "v"}});
    auto op = make([&](ScriptedOperation& self) {
        self.setInfo(Value::dictionary({{"Model", nested}}));
        nested.set("k", "changed after set");  // info is a copy taken when set
    });
    runToEnd(op);

    auto got = snapshot();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "TestCompletion");
    EXPECT_FALSE(got[0].onMainThread);
    EXPECT_EQ(got[0].object.object().get(), op.get());
    Value result = got[0].userInfo[kQOLMOperationUserInfoKey];
    EXPECT_EQ(result.valueForKeyPath("Model.k"), Value("v"));
    // The listener's dictionary is its own: changing it leaves the operation's info alone.
    result["Model"].set("k", "changed by a listener");
    EXPECT_EQ(op->info().valueForKeyPath("Model.k"), Value("v"));
}

TEST_F(QOLMOperationTest, CompletionWithoutInfoHasAnEmptyUserInfo) {
    runToEnd(make(nullptr));
    auto got = snapshot();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].userInfo.isDictionary());
    EXPECT_EQ(got[0].userInfo.count(), 0u);
}

TEST_F(QOLMOperationTest, FatalCodesCancelNonFatalCodesDoNot) {
    struct Case {
        std::int64_t code;
        bool cancels;
    };
    for (Case c : {Case{199, true}, Case{101, true}, Case{200, false}, Case{201, false}}) {
        {
            std::lock_guard lock(mutex);
            received.clear();
        }
        auto op = make([&](ScriptedOperation& self) {
            self.setInfo(Value::dictionary({{"Model", "m"}}));
            self.reportErrorWithCode(c.code, "Config URL (x)\nError y");
        });
        runToEnd(op);
        auto got = snapshot();
        EXPECT_EQ(op->isCancelled(), c.cancels) << c.code;

        std::vector<std::string> names;
        for (const auto& r : got) names.push_back(r.name);
        std::vector<std::string> want = {kQOLOperationErrorNotification};
        if (!c.cancels) want.insert(want.begin(), "TestCompletion");  // completion on the queue, error later on main
        EXPECT_EQ(names, want) << c.code;

        for (const auto& r : got) {
            if (r.name != kQOLOperationErrorNotification) continue;
            EXPECT_TRUE(r.onMainThread);
            auto error = r.object.objectAs<platform::Error>();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), "ScriptedOperation");  // the class name, not the framework's domain
            EXPECT_EQ(error->code(), c.code);
            EXPECT_EQ(error->localizedDescription(), "Config URL (x)\nError y");
            EXPECT_EQ(r.userInfo[kQOLOperationQueueName], Value("qolm.test.queue.42"));
        }
    }
}

TEST_F(QOLMOperationTest, CancelledOperationPostsNothing) {
    // Cancelled before it runs.
    auto early = make([](ScriptedOperation& self) { self.reportErrorWithCode(201, "never"); });
    early->cancel();
    runToEnd(early);
    // Cancelled while it runs: later reports are silent and the info is cleared.
    auto during = make([](ScriptedOperation& self) {
        self.setInfo(Value::dictionary({{"a", 1}}));
        self.cancel();
        self.reportErrorWithCode(150, "silent");
        self.handleError(Value::dictionary({{"ErrorEvent", 201}, {"Description", "silent too"}}));
    });
    runToEnd(during);
    EXPECT_TRUE(snapshot().empty());
    EXPECT_TRUE(during->info().isNone());
}

TEST_F(QOLMOperationTest, HandleErrorReadsTheErrorRecord) {
    auto op = make([](ScriptedOperation& self) {
        self.handleErrorAndCancel(Value::dictionary({{"ErrorEvent", "202"}, {"Description", "soft"}}));
        self.handleError(
            Value::dictionary({{"ErrorEvent", 106}, {"Description", "Content node source URL is missing!"}}));
    });
    runToEnd(op);
    auto got = snapshot();
    ASSERT_EQ(got.size(), 2u);  // two errors, no completion: the second one cancelled
    EXPECT_EQ(got[0].object.objectAs<platform::Error>()->code(), 202);
    EXPECT_EQ(got[1].object.objectAs<platform::Error>()->code(), 106);
    EXPECT_TRUE(op->isCancelled());
}

// --- XML parser base ---

class RecordingDelegate : public QOLMXMLParserDelegate {
public:
    std::vector<std::string> events;
    Value content;
    platform::ErrorPtr error;
    void didCompleteWithContentDictionary(QOLMXMLParser&, const Value& c) override {
        events.push_back("complete");
        content = c;
    }
    void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& e) override {
        events.push_back("abort");
        content = parser.content();
        error = e;
    }
};

// Reports an error found inside the document, as the SMIL parser does.
class ReportingParser : public QOLMXMLParser {
public:
    bool withCode = true;
    void didStartElement(platform::XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const Attributes& attributes) override {
        if (name == "exception") {
            Value exception = Value::dictionary({{"Description", attributes.get("abstract")}});
            if (withCode) exception.set("ErrorEvent", 102);
            setException(exception);
        } else if (name == "item") {
            content().set(attributes.get("id"), "seen");
        }
    }
};

TEST_F(QOLMOperationTest, ParserExceptionBecomesTheContentAndAbortsAtTheNextElementEnd) {
    const std::string doc = R"(<smil><item id="a"/><exception abstract="Blocked"/><item id="b"/></smil>)";
    auto delegate = std::make_shared<RecordingDelegate>();
    ReportingParser parser;  // works without being owned by a shared_ptr
    parser.setParserDelegate(delegate);
    EXPECT_TRUE(parser.parseData(doc));
    ASSERT_EQ(delegate->events, std::vector<std::string>{"abort"});
    EXPECT_EQ(delegate->content, Value::dictionary({{"Description", "Blocked"}, {"ErrorEvent", 102}}));
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code(), platform::kXMLParserDelegateAbortedParseError);

    // Without "ErrorEvent" the parse goes on to its end.
    auto second = std::make_shared<RecordingDelegate>();
    ReportingParser lenient;
    lenient.withCode = false;
    lenient.setParserDelegate(second);
    lenient.parseData(doc);
    ASSERT_EQ(second->events, std::vector<std::string>{"complete"});
    EXPECT_EQ(second->content, Value::dictionary({{"a", "seen"}, {"b", "seen"}}));
}

TEST_F(QOLMOperationTest, SyntaxErrorsAndOtherInputsReachTheDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto parser = std::make_shared<ReportingParser>();
    parser->setParserDelegate(delegate);
    parser->parseData("<a><b></a>");
    ASSERT_EQ(delegate->events, std::vector<std::string>{"abort"});
    EXPECT_EQ(delegate->error->domain(), platform::kXMLParserErrorDomain);

    delegate->events.clear();
    parser->parseObject(Value::data("<a><item id=\"z\"/></a>"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"complete"});
    EXPECT_EQ(delegate->content, Value::dictionary({{"z", "seen"}}));

    delegate->events.clear();
    parser->parseObject(Value("a string is neither data nor a URL"));
    parser->parseResourceAtURL(*platform::URL::parse("ftp://127.0.0.1/doc.xml"));
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(QOLMOperationTest, CreatingAParserTurnsTheSharedURLCacheOff) {
    auto cache = platform::URLCache::shared();
    cache->setMemoryCapacity(1 << 20);
    cache->setDiskCapacity(1 << 20);
    QOLMXMLParser parser;
    EXPECT_EQ(cache->memoryCapacity(), 0u);
    EXPECT_EQ(cache->diskCapacity(), 0u);
}

}  // namespace
