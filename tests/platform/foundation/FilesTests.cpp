#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

TEST_F(FilesTest, AtomicWritesSweepTemporariesThatKilledWritersLeft) {
    std::string folder = files::join(home(), "Records");
    ASSERT_TRUE(files::createDirectories(folder));
    // Left by writers killed mid-write, and names that only look alike.
    for (const char* name : {".settings.plist.tmp12345678901234567890", ".a.tmp7", "notes.tmp12", ".notes.tmp",
                             ".notes.tmpx1", ".tmp5", "keep.plist"}) {
        int fd = ::open(files::join(folder, name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        EXPECT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
    }
    // A temporary whose writer is alive holds its lock, and stays.
    std::string live = files::join(folder, ".live.plist.tmp99");
    int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    ASSERT_TRUE(files::writeAtomically(files::join(folder, "new.plist"), "new"));
    EXPECT_EQ(files::contentsOfDirectory(folder),
              (std::vector<std::string>{".live.plist.tmp99", ".notes.tmp", ".notes.tmpx1", ".tmp5", "keep.plist",
                                        "new.plist", "notes.tmp12"}));
    ::close(fd);
    EXPECT_EQ(files::read(files::join(folder, "new.plist")), "new");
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
