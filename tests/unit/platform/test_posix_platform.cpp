// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX platform's environment and file calls, on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "paths.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

using test::ReadAll;
using test::WriteAll;

// Uses lstat, so a symbolic link is reported as the link itself and not as its target. When the
// call fails, the zeroed struct gives mode 0, which no file type test matches.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Program-form path of a native one.
std::string Prog(std::string native) {
    // The swap is one character for one, so the length stays: "/tmp/t" becomes "\tmp\t", and a
    // closing slash stays as a closing backslash.
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}

// Sets or clears an environment variable for one test and restores it after.
class EnvOverride {
public:
    // Copies the old value before changing it, because setenv may invalidate the pointer getenv
    // returned. A null value removes the variable, while "" sets it to empty; the tests below
    // expect different results for the two.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Held as a bare pointer and used again in the destructor, so the name must outlive this
    // object; the string literals passed here do.
    const char* name_;
    // Empty when the variable was not set at all, which lets the destructor tell that from a
    // variable set to "".
    std::optional<std::string> old_;
};

class PosixPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder takes the running test's name, so the tests of this fixture don't share
        // files. A test is under way during SetUp, so the test info is not null here.
        dir = test::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    PosixPlatform platform;
    std::string dir;  // native, ends in "/"
};

// TEMP comes before TMPDIR. A TEMP that is set but empty gives no folder at all and does not fall
// through to TMPDIR, whereas an empty TMPDIR counts as unset and leads to \tmp.
TEST(PosixPlatformEnv, TempFolderFallsBackAndNeverCuts) {
    // One slash and 299 letters make the 300 characters that the last check of this test counts.
    const std::string longTemp = "/" + std::string(299, 'x');
    struct Case {
        const char* temp;
        const char* tmpdir;
        std::optional<std::string> expected;
    } cases[] = {
        {"/var/tmp/t", "/ignored", std::string("\\var\\tmp\\t")},
        {"/var/tmp/ends/", nullptr, std::string("\\var\\tmp\\ends\\")},
        {nullptr, "/srv/scratch", std::string("\\srv\\scratch")},
        {nullptr, "", std::string("\\tmp")},
        {nullptr, nullptr, std::string("\\tmp")},
        {"", "/srv/scratch", std::nullopt},
        {longTemp.c_str(), nullptr, Prog(longTemp)},
        // A relative folder is taken from where the program started, once.
        {"tmp", nullptr, Prog(std::filesystem::current_path().string() + "/tmp")},
        {".", nullptr, Prog(std::filesystem::current_path().string() + "/.")},
        {nullptr, "scratch", Prog(std::filesystem::current_path().string() + "/scratch")},
    };
    // The overrides come before the platform, so it sees the row's values whenever it reads them.
    // They are undone at the end of each pass, before the next row saves its own old values.
    for (const Case& c : cases) {
        EnvOverride temp("TEMP", c.temp);
        EnvOverride tmpdir("TMPDIR", c.tmpdir);
        PosixPlatform platform;
        EXPECT_EQ(platform.TempFolder(), c.expected) << (c.temp ? c.temp : "(unset)");
    }
    EnvOverride temp("TEMP", longTemp.c_str());
    EXPECT_EQ(PosixPlatform().TempFolder()->size(), 300u);
}

TEST(PosixPlatformEnv, ExecutablePathIsThisProgramInProgramForm) {
    PosixPlatform platform;
    const std::string path = platform.ExecutablePath();
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    // Canonical resolves the /proc/self/exe link to the real file, so a path that still went
    // through a link would not match.
    EXPECT_EQ(platform.NativePath(path), std::filesystem::canonical("/proc/self/exe").string());
}

// A backslash inside a real folder name would read as a separator.
TEST(PosixPlatformEnv, FolderWithABackslashIsUnusableAndNamedNatively) {
    struct Case {
        const char* temp;
        const char* tmpdir;
        std::optional<std::string> unusable;
    } cases[] = {
        {"/var/tmp/a\\b", nullptr, std::string("/var/tmp/a\\b")},
        {"/\\", nullptr, std::string("/\\")},
        {nullptr, "/srv/x\\", std::string("/srv/x\\")},
        {"/var/tmp/a b", "/srv/x\\", std::nullopt},
        {nullptr, nullptr, std::nullopt},
        {"", nullptr, std::nullopt},
    };
    // Just the folder that would be chosen is judged: with a usable TEMP, the backslash in TMPDIR
    // goes unreported. An empty TEMP names no folder, so there is nothing to report either.
    for (const Case& c : cases) {
        EnvOverride temp("TEMP", c.temp);
        EnvOverride tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(PosixPlatform().UnusableFolderName(WorkingFolder::Temporary), c.unusable)
            << (c.temp ? c.temp : "(unset)");
    }
    EXPECT_EQ(PosixPlatform().UnusableFolderName(WorkingFolder::Installation), std::nullopt);
}

// Started through a link, as the installed command in bin/ is, the program
// still sees the real file, so it finds its installation folder beside it.
TEST(PosixPlatformEnv, ExecutablePathIsTheRealFileWhenStartedThroughALink) {
    namespace fs = std::filesystem;
    // The test starts its own program again through each link. The child finds this variable set,
    // writes down the path it sees and returns here; without the return it would go on to start
    // children of its own.
    if (const char* report = std::getenv("TAMRIX_REPORT_EXECUTABLE")) {
        PosixPlatform platform;
        test::WriteAll(report, platform.ExecutablePath());
        return;
    }
    const std::string dir = test::MakeScratchDir("executable_link");
    const std::string real = fs::canonical("/proc/self/exe").string();
    fs::create_directories(dir + "bin");
    fs::create_symlink(real, dir + "bin/command");
    // A link to the link, relative, as a package lays out bin/ → lib/.
    fs::create_symlink("bin/command", dir + "command");
    for (const char* started : {"bin/command", "command"}) {
        const std::string report = dir + "report.txt";
        // Removes the first child's report, so the second pass can't succeed by reading an old
        // answer.
        fs::remove(report);
        // The filter repeats this test's suite and name, so renaming the test means changing it
        // here too; otherwise the child never reaches the branch that writes the report.
        const std::string line = "TAMRIX_REPORT_EXECUTABLE=" + report + " " + dir + started +
                                 " --gtest_filter=PosixPlatformEnv.ExecutablePathIsTheRealFileWhenStartedThroughALink"
                                 " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << started;
        EXPECT_EQ(test::ReadAll(report), test::ProgramPath(real)) << started;
    }
}

TEST(PosixPlatformEnv, NativePathTurnsBackslashesIntoSlashes) {
    PosixPlatform platform;
    // Characters are exchanged singly: a doubled backslash stays a doubled slash, and slashes
    // already there pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"\\tmp\\t\\modules.tar", "/tmp/t/modules.tar"},
        {"\\opt\\app\\\\data\\netmods.txt", "/opt/app//data/netmods.txt"},
        {"relative\\name", "relative/name"},
        {"/already/native", "/already/native"},
        {"", ""},
    };
    for (const auto& [program, native] : cases) EXPECT_EQ(platform.NativePath(program), native) << program;
}

TEST(PosixPlatformEnv, SystemPlatformIsCurrentUntilReplaced) {
    // Addresses are compared, as the point is which object is current. The inner block ends the
    // replacement, and the replacing platform is declared outside it so that it outlives the
    // scope.
    EXPECT_EQ(&CurrentPlatform(), &SystemPlatform());
    PosixPlatform other;
    {
        ScopedPlatform scoped(other);
        EXPECT_EQ(&CurrentPlatform(), &other);
    }
    EXPECT_EQ(&CurrentPlatform(), &SystemPlatform());
}

TEST(PosixPlatformEnv, ErrnoBecomesWindowsErrorNumber) {
    // Several errno values may share one number, as EACCES and EPERM do, so the original errno
    // can't be recovered from the result.
    const std::pair<int, std::uint32_t> cases[] = {
        {ENOENT, win::ERROR_FILE_NOT_FOUND}, {ENOTDIR, win::ERROR_PATH_NOT_FOUND},  {EACCES, win::ERROR_ACCESS_DENIED},
        {EPERM, win::ERROR_ACCESS_DENIED},   {ENOSPC, win::ERROR_DISK_FULL},        {EROFS, win::ERROR_WRITE_PROTECT},
        {EEXIST, win::ERROR_FILE_EXISTS},    {EBUSY, win::ERROR_SHARING_VIOLATION}, {EIO, win::ERROR_IO_DEVICE},
        {EXDEV, win::ERROR_GEN_FAILURE},
    };
    for (const auto& [err, code] : cases) EXPECT_EQ(WindowsErrorFromErrno(err), code) << err;
}

TEST_F(PosixPlatformTest, CreateNewReplacesAPlantedFileWithAPrivateOne) {
    const std::string path = dir + "tamrix.cfg";
    WriteAll(path, "planted content that is longer");
    // Opens the old file to everyone, so the 0600 found later must belong to a new file and can't
    // be carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // While this descriptor is open the file system can't hand the old inode number to the new
    // file, which would make the comparison below fail by chance.
    const int holder = ::open(path.c_str(), O_RDONLY);  // keeps the old inode alive

    auto file = platform.CreateNew(Prog(path));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("new", 3), 3);
    EXPECT_TRUE(file->Close());

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadAll(path), "new");
    // Seven zeroed bytes leave a terminator after the six that are read.
    char old[7] = {};
    EXPECT_EQ(::read(holder, old, 6), 6);
    EXPECT_STREQ(old, "plante");  // the planter's file was never written into
    ::close(holder);
}

TEST_F(PosixPlatformTest, CreateNewNeverFollowsAPlantedLink) {
    const std::string victim = dir + "victim";
    const std::string path = dir + "modules";
    WriteAll(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    // A link to nothing is the second case: a plain creating open would follow it and make the
    // target, which the last check rules out.
    const std::string dangling = dir + "dangling";
    ASSERT_EQ(::symlink((dir + "nowhere").c_str(), dangling.c_str()), 0);

    for (const std::string& name : {path, dangling}) {
        auto file = platform.CreateNew(Prog(name));
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->Write("data", 4), 4);
        EXPECT_TRUE(file->Close());
        // ModeOf doesn't follow links, so this fails if the link is still in place, even when its
        // target is a regular file.
        EXPECT_TRUE(S_ISREG(ModeOf(name))) << name;
        EXPECT_EQ(ModeOf(name) & 07777, 0600u);
        EXPECT_EQ(ReadAll(name), "data");
    }
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_FALSE(std::filesystem::exists(dir + "nowhere"));
}

TEST_F(PosixPlatformTest, CreateNewFailsWhenTheOldEntryCannotBeRemoved) {
    const std::string path = dir + "modules.tar";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // A folder with something in it can't be removed by a plain unlink or rmdir, so the old entry
    // stays and the call must fail with its contents untouched.
    WriteAll(path + "/inside", "x");
    EXPECT_FALSE(platform.CreateNew(Prog(path)));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadAll(path + "/inside"), "x");

    // Here the parent folder doesn't exist. The system reports that as ENOENT, which by itself
    // maps to ERROR_FILE_NOT_FOUND, so creating has to tell the two cases apart.
    EXPECT_FALSE(platform.CreateNew(Prog(dir + "missing/file")));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_PATH_NOT_FOUND);
}

TEST_F(PosixPlatformTest, LookupReportsLengthAndUtcMtime) {
    const std::string path = dir + "module.o";
    WriteAll(path, std::string(1234, 'm'));
    // The first entry is the access time, the second the modification time. They differ so that
    // returning the wrong one shows.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_TRUE(platform.FileExists(Prog(path)));
    auto info = platform.FileLookup(Prog(path));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Length, 1234u);
    EXPECT_EQ(info->LastWriteUnix, 1234567890);

    EXPECT_FALSE(platform.FileExists(Prog(dir + "none")));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(platform.FileLookup(Prog(dir + "none")));
    EXPECT_FALSE(platform.FileExists(Prog(dir)));  // a folder is not a file
}

TEST_F(PosixPlatformTest, OpenReadReadsAndRefusesWhatIsNoFile) {
    const std::string path = dir + "netmods.txt";
    WriteAll(path, "ne\tNE2000\tY\t8390\n");
    auto file = platform.OpenRead(Prog(path));
    ASSERT_TRUE(file);
    char buffer[64];
    // The line is 17 bytes long, tabs and newline included. The buffer gets no terminator, so the
    // string is built from the count; the next read returns 0 for the end of the file.
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 17);
    EXPECT_EQ(std::string(buffer, 17), "ne\tNE2000\tY\t8390\n");
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(file->Close());

    EXPECT_FALSE(platform.OpenRead(Prog(dir + "none")));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    // POSIX lets a folder be opened for reading, so a successful open is not enough to tell that
    // the path is a file.
    EXPECT_FALSE(platform.OpenRead(Prog(dir)));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_ACCESS_DENIED);
}

TEST_F(PosixPlatformTest, DeleteFileRemovesAndReportsAMissingFile) {
    const std::string path = dir + "packages";
    WriteAll(path, "");
    EXPECT_TRUE(platform.DeleteFile(Prog(path)));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Deleting the same path again must fail, so a file that is already gone is not counted as a
    // success.
    EXPECT_FALSE(platform.DeleteFile(Prog(path)));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST(PosixPlatformEnv, SleepWaitsAtLeastTheTimeAsked) {
    PosixPlatform platform;
    // The steady clock is unaffected by changes to the system time. Just the lower bound is
    // checked, since a busy machine may wake the program later.
    const auto start = std::chrono::steady_clock::now();
    platform.Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    platform.Sleep(0);
}

}  // namespace
}  // namespace tamrix
