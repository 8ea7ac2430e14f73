/*
 * Sets up the surroundings of a manager test and the helpers that run a load, look for an alert
 * and read fixtures. SetUp builds a window whose root holds topScreen, and the alert helpers look
 * only at what topScreen presents. Helpers that move the clock let animations and queued work
 * finish before anything is checked.
 */
#include "tests/app/managers/ManagersCoreTestSupport.h"

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/Locale.h"
#include "platform/text/TimeZone.h"

using platform::Value;

namespace ztr::test {

void ManagerTest::SetUp() {
    AppTest::SetUp();
    platform::Locale::setCurrentIdentifier("en_US");
    // A device zone far from New York makes a time formatted in the device's own zone stand out.
    platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    // The app's image catalog, so that named images (icons, bookmark buttons) load.
    std::string images = platform::files::join(bundle->path(), "Images");
    platform::files::createDirectories(images);
    auto catalog = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/app/resources/Images/Catalog.plist");
    // A fatal failure here leaves SetUp at once, and the test body is then not run, so no test
    // sees the screens unset.
    ASSERT_TRUE(catalog);
    ASSERT_TRUE(platform::files::writeAtomically(platform::files::join(images, "Catalog.plist"), *catalog));
    ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    root = std::make_shared<platform::UIViewController>();
    topScreen = std::make_shared<platform::UIViewController>();
    root->addChildViewController(topScreen);
    window = std::make_shared<platform::UIWindow>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
}

std::shared_ptr<ManagerLoad> ManagerTest::load(const Loader& loader) {
    // The block shares ownership of the result, so a call that comes after load() has returned
    // still writes to live memory.
    auto result = std::make_shared<ManagerLoad>();
    auto presenter = topScreen;
    loader([result, presenter](const Value& value, const platform::ErrorPtr& error) {
        ++result->calls;
        // The flag can only go from true to false, so a single call off the main thread stays
        // visible even if a later one is on it.
        result->onMainThread = result->onMainThread && platform::isMainThread();
        result->result = value;
        result->error = error;
        result->alertWasUp = presenter->presentedViewController() != nullptr;
    });
    runUntil([&] { return result->calls > 0; });
    settle();
    return result;
}

std::shared_ptr<platform::UIAlertController> ManagerTest::alert() {
    advance(1);  // the presentation's animation
    return std::dynamic_pointer_cast<platform::UIAlertController>(topScreen->presentedViewController());
}

void ManagerTest::expectFeedErrorAlert() {
    auto shown = alert();
    // A fatal check ends only this helper; the calling test carries on.
    ASSERT_TRUE(shown) << "no Feed Error alert";
    EXPECT_EQ(shown->title(), "Feed Error");
    EXPECT_EQ(shown->message(), "Feed is not available now.");
    ASSERT_EQ(shown->actions().size(), 1u);
    EXPECT_EQ(shown->actions()[0]->title(), "OK");
    EXPECT_EQ(shown->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    dismissAlert();
}

void ManagerTest::dismissAlert() {
    if (topScreen->presentedViewController()) topScreen->dismissViewControllerAnimated(false, nullptr);
    advance(1);
}

std::string ManagerTest::fixtureText(const std::string& name) {
    auto text = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/app/managers/" + name);
    // A missing fixture is reported here and read as empty text, so the caller goes on with that.
    EXPECT_TRUE(text) << "missing fixture " << name;
    return text.value_or("");
}

Value ManagerTest::fixture(const std::string& name) { return json(fixtureText(name)); }

Value ManagerTest::json(const std::string& text) {
    platform::ErrorPtr error;
    Value value = platform::json::parse(text, &error);
    EXPECT_FALSE(error) << text;
    return value;
}

}  // namespace ztr::test
