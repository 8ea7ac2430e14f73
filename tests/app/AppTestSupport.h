#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPTask.h"
#include "services/ZTRServiceProtocol.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test {

// What the blocks of one service request reported.
struct ServiceCall {
    int successCalls = 0;
    int failureCalls = 0;
    bool onMainThread = true;
    platform::HTTPTaskPtr task;
    platform::Value response;
    platform::ErrorPtr error;

    bool done() const { return successCalls + failureCalls > 0; }
};

// The scripted ad kit installed, as the program installs it at start, for
// as long as this lives: it goes again however the test ends.
class InstalledImaKit {
public:
    InstalledImaKit();
    ~InstalledImaKit();
    InstalledImaKit(const InstalledImaKit&) = delete;
    InstalledImaKit& operator=(const InstalledImaKit&) = delete;
};

// A test of the app's configuration and services: a bundle in a temporary
// folder with a generated Settings.plist whose "local" environment is this
// test's loopback server, and an Info.plist with version 5.2.0. The device
// is a phone ("iPhone8,1") unless a test says otherwise.
class AppTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file's content, pointing at the server; tests change it
    // before writeSettings().
    platform::Value makeSettings() const;
    void writeSettings(const platform::Value& settings);
    void writeInfo(const platform::Value& info);
    // "127.0.0.1:PORT/"
    std::string serverHost() const;
    void usePad();

    // Blocks that record into a call.
    static ZTRServiceProtocol::Success successInto(const std::shared_ptr<ServiceCall>& call);
    static ZTRServiceProtocol::Failure failureInto(const std::shared_ptr<ServiceCall>& call);
    // Runs the main queue until the call reported, then a little longer so a
    // second (wrong) report would show.
    void wait(const std::shared_ptr<ServiceCall>& call);
    // The request targets the server received, in order.
    std::vector<std::string> targets() const;

    LoopbackServer server;
    std::unique_ptr<TempDir> bundle;

private:
    std::string previousBundle_;
};

}  // namespace ztr::test
