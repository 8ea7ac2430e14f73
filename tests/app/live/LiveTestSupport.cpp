/*
 * Prepares a test for the live screens and records notifications for later checks. Setup writes
 * link settings and registers a playlist reply on the test server; a test then calls showWindow
 * before it presents anything, because presenting goes through the root screen created there.
 * Teardown undoes this in reverse, ending with the base class.
 */
#include "tests/app/live/LiveTestSupport.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"

using platform::Value;

namespace ztr::test {

LiveNotificationLog::LiveNotificationLog(std::string name, Value object) {
    // The callback holds a bare this, so the log must stay at one address for as long as the
    // observer is registered.
    token_ = platform::NotificationCenter::defaultCenter().addObserver(
        std::move(name), std::move(object), [this](const platform::Notification& n) {
            received.push_back(n);
            threads.push_back(std::this_thread::get_id());
        });
}

// An empty log also gives true, so check count() as well when a notification is required.
bool LiveNotificationLog::allOnThread(std::thread::id thread) const {
    for (const auto& id : threads)
        if (id != thread) return false;
    return true;
}

void LiveTest::SetUp() {
    AppTest::SetUp();
    Value settings = makeSettings();
    Value links = settings["Links"];
    // The link ends in "?" so that a query such as TGT=ZTRNEWSIPAD can be appended directly.
    links.set("RadioPlayListAAC", "{scheme}{env_host}radio/ztrnews-radio-aac.m3u8?");
    links.set("LiveStream", "{scheme}{env_host}live/ztrn/master.m3u8?");
    writeSettings(settings);
    server.get("/radio/ztrnews-radio-aac.m3u8",
               Reply::text("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n"
                                           "#EXT-X-MEDIA-SEQUENCE:1\n#EXTINF:10.0,\nradio1.aac\n",
                                           200, "application/vnd.apple.mpegurl"));
}

void LiveTest::TearDown() {
    // The window is null when a test never called showWindow.
    if (window) window->setRootViewController(nullptr);
    window.reset();
    root.reset();
    platform::UIStoryboard::removeAllForTesting();
    AppTest::TearDown();
}

void LiveTest::showWindow() {
    auto size = platform::UIScreen::mainScreen()->bounds().size;
    window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, size.width, size.height));
    root = std::make_shared<platform::UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();
}

void LiveTest::presentFromRoot(const std::shared_ptr<platform::UIViewController>& controller) {
    root->presentViewController(controller, false);
    settle();
}

std::shared_ptr<platform::UIViewController> LiveTest::topPresented() const {
    // Follows the chain to its end: if root presents A and A presents B, the result is B. Without
    // a window both pointers are null, which also gives nullptr.
    std::shared_ptr<platform::UIViewController> top = root;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top == root ? nullptr : top;
}

}  // namespace ztr::test
