#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/components/ZTRCSSManager.h"
#include "common/components/ZTRSetupOperation.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "settings/ZTRSettings.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;
namespace files = platform::files;

namespace ztr::test {
namespace {

class SetupTest : public AppTest {};

TEST_F(SetupTest, TheSettingsFileIsCopiedOnlyWhenNoCopyExists) {
    std::string copy = ZTRSetupOperation::settingsCopyPath();
    ZTRSetupOperation().moveFileFromBundleToDocument();
    ASSERT_TRUE(files::exists(copy));
    std::string first = *files::read(copy);
    EXPECT_EQ(first, *files::read(bundle->file("Settings.plist")));

    // A later launch with a changed bundle keeps the first launch's copy.
    Value changed = makeSettings();
    changed["Environment"].set("Main", "stage");
    writeSettings(changed);
    ZTRSetupOperation().moveFileFromBundleToDocument();
    EXPECT_EQ(*files::read(copy), first);

    // Nor is what stands there replaced when its status cannot be read (a
    // link that leads to itself looks absent to a look first).
    ASSERT_TRUE(files::remove(copy));
    ASSERT_EQ(::symlink("Settings.plist", copy.c_str()), 0);
    ZTRSetupOperation().moveFileFromBundleToDocument();
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_symlink(copy, error));
}

TEST_F(SetupTest, ASuccessfulSetUpRefreshRemovesTheCopyAndAFailedOneKeepsIt) {
    ZTRSetupOperation().moveFileFromBundleToDocument();
    std::string copy = ZTRSetupOperation::settingsCopyPath();

    server.get("/api/v1/setup.json?platform=ios", Reply::withStatus(500));
    ZTRSetupOperation().updateSetupFile();
    runUntil([&] { return log->contains("Error: "); });
    EXPECT_TRUE(files::exists(copy));

    server.get("/api/v1/setup.json?platform=ios", Reply::json(R"({"menu":{"news":["Latest"]}})"));
    ZTRSetupOperation().updateSetupFile();
    runUntil([&] { return log->contains("responseObject: "); });
    EXPECT_FALSE(files::exists(copy));
    EXPECT_EQ(targets().back(), "/api/v1/setup.json?platform=ios");
}

TEST_F(SetupTest, TheNewsMenuIsReplacedOnlyWhenItsMembersDiffer) {
    auto user = ZTRUser::sharedUser();
    ZTRSetupOperation().updateMenuItems();
    Value menu = user->newsMenu();
    ASSERT_TRUE(menu.isDictionary());
    EXPECT_EQ(menu["Tallybook"], Value::array({"Latest", "Markets"}));
    EXPECT_NE(menu.identity(), ZTRSettings::shared()->dictionary()["Menu"]["News"].identity());

    // The same members in another order: left alone.
    Value reordered = Value::dictionary({{"Zeta", Value::array()}, {"Tallybook", Value::array({"Latest", "Markets"})}});
    Value settings = makeSettings();
    settings["Menu"].set(
        "News", Value::dictionary({{"Tallybook", Value::array({"Latest", "Markets"})}, {"Zeta", Value::array()}}));
    ZTRSettings::shared()->setDictionary(settings);
    user->setNewsMenu(reordered);
    ZTRSetupOperation().updateMenuItems();
    EXPECT_EQ(user->newsMenu().identity(), reordered.identity());

    // Lists compare as unordered sets too.
    settings["Menu"].set("News", Value::array({"Latest", "US", "World"}));
    Value list = Value::array({"World", "Latest", "US"});
    user->setNewsMenu(list);
    ZTRSetupOperation().updateMenuItems();
    EXPECT_EQ(user->newsMenu().identity(), list.identity());

    settings["Menu"].set("News", Value::array({"Latest", "US"}));
    ZTRSetupOperation().updateMenuItems();
    EXPECT_EQ(user->newsMenu(), Value::array({"Latest", "US"}));
}

TEST_F(SetupTest, TheStyleSheetIsStoredAtomicallyOnlyWhenItIsUTF8) {
    const std::string sheet = "body { font-family: Georgia; } /* caf\xc3\xa9 \xe2\x80\x94 */";
    server.get("/bundles/ztrnewscore/css/main.apps.css", Reply::text(sheet, 200, "text/css"));
    auto manager = ZTRCSSManager::sharedManager();
    EXPECT_EQ(manager->type(), "assetCSS");
    manager->setType("assetJS");  // the download asks for the style sheet whatever the type says
    manager->updateCSSFile();
    std::string path = ZTRCSSManager::styleSheetPath();
    runUntil([&] { return files::exists(path); });
    EXPECT_EQ(*files::read(path), sheet);
    EXPECT_TRUE(log->contains("====== CSS file loaded ====="));
    EXPECT_EQ(targets(), std::vector<std::string>{"/bundles/ztrnewscore/css/main.apps.css"});

    for (std::string bad : std::vector<std::string>{"\xff\xfe", "a\xc0\xaf", "b\xed\xa0\x80", "c\xe2\x82", "\x80"}) {
        SCOPED_TRACE(bad);
        manager->writeFile(Value::data(bad));
        EXPECT_EQ(*files::read(path), sheet);
    }
    manager->writeFile(Value::data("p { color: red; }"));
    EXPECT_EQ(*files::read(path), "p { color: red; }");
    // Nothing but the file itself is left in the folder (no temporary files).
    EXPECT_EQ(files::contentsOfDirectory(files::deletingLastPathComponent(path)),
              std::vector<std::string>{"main.apps.css"});
}

}  // namespace
}  // namespace ztr::test
