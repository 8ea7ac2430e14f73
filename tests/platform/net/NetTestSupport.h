#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPSession.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test {

// What the callbacks of one request reported.
struct CallRecord {
    int successCalls = 0;
    int failureCalls = 0;
    platform::HTTPTaskPtr task;
    platform::Value object;
    platform::ErrorPtr error;
    bool onMainThread = false;

    bool done() const { return successCalls + failureCalls > 0; }
    long long code() const { return error ? error->code() : 0; }
};

// A test with a loopback server and helpers that send a request and record
// its callbacks.
class NetTest : public PlatformTest {
protected:
    using Record = std::shared_ptr<CallRecord>;

    static platform::HTTPSession::Success successInto(const Record& record) {
        return [record](const platform::HTTPTaskPtr& task, const platform::Value& object) {
            ++record->successCalls;
            record->task = task;
            record->object = object;
            record->onMainThread = platform::isMainThread();
        };
    }
    static platform::HTTPSession::Failure failureInto(const Record& record) {
        return [record](const platform::HTTPTaskPtr& task, const platform::ErrorPtr& error) {
            ++record->failureCalls;
            record->task = task;
            record->error = error;
            record->onMainThread = platform::isMainThread();
        };
    }
    Record get(platform::HTTPSession& session, std::string_view url) {
        auto record = std::make_shared<CallRecord>();
        session.GET(url, successInto(record), failureInto(record));
        return record;
    }
    Record post(platform::HTTPSession& session, std::string_view url, const platform::Value& parameters) {
        auto record = std::make_shared<CallRecord>();
        session.POST(url, parameters, successInto(record), failureInto(record));
        return record;
    }
    // Runs the main queue until the request has reported.
    bool wait(const Record& record) { return runUntil([&] { return record->done(); }); }
    // GET and wait.
    Record fetch(platform::HTTPSession& session, std::string_view url) {
        auto record = get(session, url);
        wait(record);
        return record;
    }

    LoopbackServer server;
};

}  // namespace ztr::test
