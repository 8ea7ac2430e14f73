#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/AppTestSupport.h"

namespace ztr::test {

// Names and threads of the notifications of one name, as observers saw them.
class LiveNotificationLog {
public:
    explicit LiveNotificationLog(std::string name, platform::Value object = {});
    std::size_t count() const { return received.size(); }
    bool allOnThread(std::thread::id thread) const;

    std::vector<platform::Notification> received;
    std::vector<std::thread::id> threads;

private:
    platform::ObserverToken token_;
};

// A test of the live channel's screens: the settings' radio and live stream
// links point at this test's server, which serves the radio's audio playlist,
// and a window holds a plain screen that presents what the test opens.
class LiveTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window with a plain root screen, key and visible.
    void showWindow();
    // Presents the controller from the root screen and lets it settle.
    void presentFromRoot(const std::shared_ptr<platform::UIViewController>& controller);
    // The alert the root (or what it presents) shows, nullptr when none.
    std::shared_ptr<platform::UIViewController> topPresented() const;

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> root;
    std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace ztr::test
