#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TestEnvironment.h"

namespace files = platform::files;

class FilesTest : public ztr::test::PlatformTest {};

TEST_F(FilesTest, SandboxHasTheStandardFolders) {
    for (const auto& dir : {platform::Sandbox::documents(), platform::Sandbox::library(),
                            platform::Sandbox::preferences(), platform::Sandbox::caches(), platform::Sandbox::tmp()}) {
        EXPECT_TRUE(files::isDirectory(dir)) << dir;
        EXPECT_EQ(dir.rfind(home(), 0), 0u) << dir;
    }
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesWithTheAskedPermissions) {
    std::string path = files::join(platform::Sandbox::documents(), "record.txt");
    ASSERT_TRUE(files::writeAtomically(path, "first"));
    ASSERT_TRUE(files::writeAtomically(path, "second version", nullptr, 0600));
    EXPECT_EQ(files::read(path), "second version");
    EXPECT_EQ(files::permissions(path), 0600u);
    // Only the file itself is left: no temporary files beside it.
    EXPECT_EQ(files::contentsOfDirectory(platform::Sandbox::documents()), (std::vector<std::string>{"record.txt"}));

    platform::ErrorPtr error;
    EXPECT_FALSE(files::writeAtomically(files::join(home(), "missing/dir/file"), "x", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), files::kFileErrorDomain);
    EXPECT_FALSE(files::read(files::join(home(), "nothing-here"), &error));
}

TEST_F(FilesTest, PlainPathComponents) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs"}) EXPECT_FALSE(files::isPlainPathComponent(bad)) << bad;
    for (const char* good : {"slug-1", "a.b", "..x", "name with space"}) EXPECT_TRUE(files::isPlainPathComponent(good));
    EXPECT_EQ(files::lastPathComponent("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(files::deletingLastPathComponent("/a/b/c.txt"), "/a/b");
}

TEST_F(FilesTest, AppLogLineFormat) {
    ZTR_LOG(TRACE, "baseURL: %@", "http://h/");
    ASSERT_EQ(log->lines().size(), 1u);
    std::string line = log->lines()[0];
    EXPECT_EQ(line.rfind("[TRACE]-[FilesTests.cpp:FilesTest_AppLogLineFormat_Test:TestBody-", 0), 0u) << line;
    EXPECT_NE(line.find("]: baseURL: http://h/"), std::string::npos) << line;

    EXPECT_EQ(platform::classAndSelector("void ZTRSettings::shared()"), std::make_pair(std::string("ZTRSettings"), std::string("shared")));
    EXPECT_EQ(platform::classAndSelector("static std::shared_ptr<ZTRUser> ZTRUser::sharedUser()"),
              std::make_pair(std::string("ZTRUser"), std::string("sharedUser")));
    EXPECT_EQ(platform::classAndSelector("ZTRFeatureService::requestService(const platform::Value&, Success, Failure)::<lambda(int)>"),
              std::make_pair(std::string("ZTRFeatureService"), std::string("requestService")));
}
