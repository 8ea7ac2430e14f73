/*
 * Exercises the file helpers on real files and links below a test home folder, then checks path
 * splitting and the format of log lines. The write tests create files through the helpers or
 * through raw system calls, then read back content, permissions and the folder listing, so a stray
 * temporary shows up as an extra name. Failure cases pass an ErrorPtr and check the domain or
 * errno code left in it. Listings are compared as ordered vectors, so these tests also rely on
 * names coming back sorted by byte, with dot names ahead of letters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TestEnvironment.h"

namespace files = platform::files;

// Adds nothing of its own: home() and log, used in the tests below, come from the base fixture.
class FilesTest : public ztr::test::PlatformTest {};

TEST_F(FilesTest, SandboxHasTheStandardFolders) {
    for (const auto& dir : {platform::Sandbox::documents(), platform::Sandbox::library(),
                            platform::Sandbox::preferences(), platform::Sandbox::caches(), platform::Sandbox::tmp()}) {
        EXPECT_TRUE(files::isDirectory(dir)) << dir;
        // rfind with position 0 can match only at the start, so this is a prefix test: the folder
        // must lie under the test's home.
        EXPECT_EQ(dir.rfind(home(), 0), 0u) << dir;
    }
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesWithTheAskedPermissions) {
    std::string path = files::join(platform::Sandbox::documents(), "record.txt");
    ASSERT_TRUE(files::writeAtomically(path, "first"));
    // The file already exists here, so the mode must come from this call and not carry over from
    // the file being replaced.
    ASSERT_TRUE(files::writeAtomically(path, "second version", nullptr, 0600));
    EXPECT_EQ(files::read(path), "second version");
    EXPECT_EQ(files::permissions(path), 0600u);
    // Only the file itself is left: no temporary files beside it.
    EXPECT_EQ(files::contentsOfDirectory(platform::Sandbox::documents()), (std::vector<std::string>{"record.txt"}));

    platform::ErrorPtr error;
    // The parent folders do not exist, and the write must report that instead of creating them.
    EXPECT_FALSE(files::writeAtomically(files::join(home(), "missing/dir/file"), "x", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), files::kFileErrorDomain);
    EXPECT_FALSE(files::read(files::join(home(), "nothing-here"), &error));
}

// A name whose status cannot be read (here a link that leads to itself)
// looks absent to a look first; a write that only makes new files still
// leaves it alone.
TEST_F(FilesTest, AWriteOfANewFileNeverReplacesWhatIsThere) {
    std::string folder = files::join(home(), "Records");
    ASSERT_TRUE(files::createDirectories(folder));
    std::string fresh = files::join(folder, "fresh");
    ASSERT_TRUE(files::writeNewFile(fresh, "first", nullptr, 0600));
    EXPECT_EQ(files::permissions(fresh), 0600u);

    std::string loop = files::join(folder, "loop");
    // The relative target resolves inside the link's own folder, so following it comes back to the
    // link and a status call fails.
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    EXPECT_FALSE(files::exists(loop));
    for (const std::string& path : {fresh, loop}) {
        SCOPED_TRACE(path);
        platform::ErrorPtr error;
        EXPECT_FALSE(files::writeNewFile(path, "second", &error));
        ASSERT_TRUE(error);
        // EEXIST is expected for the link too: the name is taken even though exists() has just
        // said false.
        EXPECT_EQ(error->code(), EEXIST);
    }
    EXPECT_EQ(files::read(fresh), "first");
    // readlink adds no terminator, so the zeroed buffer keeps one byte spare. The result 4 is the
    // length of "loop", which shows the link itself was left untouched.
    char target[16] = {};
    EXPECT_EQ(::readlink(loop.c_str(), target, sizeof target - 1), 4);
    EXPECT_STREQ(target, "loop");
    // Nothing else is left beside them.
    EXPECT_EQ(files::contentsOfDirectory(folder), (std::vector<std::string>{"fresh", "loop"}));
}

TEST_F(FilesTest, AtomicWritesSweepTemporariesThatKilledWritersLeft) {
    std::string folder = files::join(home(), "Records");
    ASSERT_TRUE(files::createDirectories(folder));
    // Left by writers killed mid-write, and names that only look alike.
    for (const char* name : {".settings.plist.tmp12345678901234567890", ".a.tmp7", "notes.tmp12", ".notes.tmp",
                             ".notes.tmpx1", ".tmp5", "keep.plist"}) {
        // The descriptor is closed without a lock being taken, which is how a dead writer's file
        // looks to the sweep.
        int fd = ::open(files::join(folder, name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        EXPECT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
    }
    // A temporary whose writer is alive holds its lock, and stays.
    std::string live = files::join(folder, ".live.plist.tmp99");
    int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // A flock belongs to this open of the file, so another open conflicts with it even within one
    // process. The descriptor must stay open until the listing below has been checked.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // Writing a different name in the folder is enough to set off the sweep.
    ASSERT_TRUE(files::writeAtomically(files::join(folder, "new.plist"), "new"));
    // Two of the seven unlocked files are gone, .settings.plist.tmp12345678901234567890 and
    // .a.tmp7. The others miss part of the pattern: notes.tmp12 has no leading dot, .notes.tmp no
    // digits, .notes.tmpx1 a letter before its digit, and .tmp5 no name before the suffix.
    EXPECT_EQ(files::contentsOfDirectory(folder),
              (std::vector<std::string>{".live.plist.tmp99", ".notes.tmp", ".notes.tmpx1", ".tmp5", "keep.plist",
                                        "new.plist", "notes.tmp12"}));
    ::close(fd);
    EXPECT_EQ(files::read(files::join(folder, "new.plist")), "new");
}

// A folder that cannot be listed is not an empty one: a caller that takes
// it for one may remove or write over what it holds.
TEST_F(FilesTest, AListingThatFailsIsNoEmptyFolder) {
    std::string folder = files::join(home(), "Listed");
    ASSERT_TRUE(files::createDirectories(folder));
    // An empty folder gives a present but empty list, distinct from the nullopt expected for
    // failures below.
    EXPECT_EQ(files::listDirectory(folder), std::vector<std::string>{});
    for (const char* name : {"b", ".hidden", "a"}) ASSERT_TRUE(files::writeAtomically(files::join(folder, name), "x"));
    EXPECT_EQ(files::listDirectory(folder), (std::vector<std::string>{".hidden", "a", "b"}));

    struct Case {
        std::string path;
        int code;
    };
    // The second path names a regular file written above, so it exists but cannot be listed.
    const Case failures[] = {{files::join(home(), "missing"), ENOENT}, {files::join(folder, "a"), ENOTDIR}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.path);
        platform::ErrorPtr error;
        EXPECT_EQ(files::listDirectory(c.path, &error), std::nullopt);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), files::kFileErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        // Only a folder that is not there is "nothing there".
        EXPECT_EQ(files::isNotFound(error), c.code == ENOENT);
        // The old call still answers no names.
        EXPECT_TRUE(files::contentsOfDirectory(c.path).empty());
    }
}

// Any name up to kAtomicWriteNameMax characters writes every time: its
// temporary's name still fits.
TEST_F(FilesTest, AtomicWriteTemporariesAreKnownByNameAndFitTheLongestName) {
    for (const char* name : {".settings.plist.tmp12345678901234567890", ".a.tmp7", ".a.b.tmp0"})
        EXPECT_TRUE(files::isAtomicWriteTemporary(name)) << name;
    for (const char* name : {"a.tmp7", ".a.tmp", ".a.tmpx1", ".tmp5", ".hidden", "..tmp1x"})
        EXPECT_FALSE(files::isAtomicWriteTemporary(name)) << name;
    std::string longest = files::join(home(), std::string(files::kAtomicWriteNameMax, 'n'));
    // The first round creates the file and the other nineteen replace it, so both cases are
    // covered at the full length.
    for (int round = 0; round < 20; ++round) ASSERT_TRUE(files::writeAtomically(longest, "x")) << round;
}

TEST_F(FilesTest, PlainPathComponents) {
    // Just the whole names "." and ".." are refused, not names starting with dots, so "..x" passes
    // below while "../x" fails for its slash.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs"}) EXPECT_FALSE(files::isPlainPathComponent(bad)) << bad;
    for (const char* good : {"slug-1", "a.b", "..x", "name with space"}) EXPECT_TRUE(files::isPlainPathComponent(good));
    EXPECT_EQ(files::lastPathComponent("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(files::deletingLastPathComponent("/a/b/c.txt"), "/a/b");
}

TEST_F(FilesTest, AppLogLineFormat) {
    ZTR_LOG(TRACE, "baseURL: %@", "http://h/");
    ASSERT_EQ(log->lines().size(), 1u);
    std::string line = log->lines()[0];
    // The expected text stops before the line number, so moving the code does no harm. It does
    // hold this file's name and the class name GoogleTest builds from fixture and test, so
    // renaming one of them means changing this string.
    EXPECT_EQ(line.rfind("[TRACE]-[FilesTests.cpp:FilesTest_AppLogLineFormat_Test:TestBody-", 0), 0u) << line;
    EXPECT_NE(line.find("]: baseURL: http://h/"), std::string::npos) << line;

    EXPECT_EQ(platform::classAndSelector("void ZTRSettings::shared()"), std::make_pair(std::string("ZTRSettings"), std::string("shared")));
    // The return type also holds "::" and the class name, so splitting at the first "::" would
    // give the wrong pair.
    EXPECT_EQ(platform::classAndSelector("static std::shared_ptr<ZTRUser> ZTRUser::sharedUser()"),
              std::make_pair(std::string("ZTRUser"), std::string("sharedUser")));
    // A call logged inside a lambda is credited to the enclosing method: what follows the
    // parameter list is dropped.
    EXPECT_EQ(platform::classAndSelector("ZTRFeatureService::requestService(const platform::Value&, Success, Failure)::<lambda(int)>"),
              std::make_pair(std::string("ZTRFeatureService"), std::string("requestService")));
}
