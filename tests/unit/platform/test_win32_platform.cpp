// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 platform, on the real calls (under Wine in the Linux run): the
// counterpart of the POSIX platform's test, where Windows behaves alike.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "environment.h"
#include "files.h"
#include "paths.h"
#include "platform/win32/win32_platform.h"

namespace tamrix {
namespace {

using test::ProgramPath;
using test::ReadAll;
using test::WriteAll;

// Gives each test a scratch folder named after it, so files left by one test cannot satisfy or
// break another in this suite.
class Win32PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ProgramPath(test::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    Win32Platform platform;
    std::string dir;  // in the program's form, ends in "\"
};

TEST(Win32PlatformEnv, TempFolderIsTheVariableWholeAndNothingWithoutIt) {
    // Copied into a string at once, because later changes to the environment may invalidate the
    // pointer getenv returns.
    const std::string saved = std::getenv("TEMP") ? std::getenv("TEMP") : "";
    // 3 + 297 = 300 characters, past the classic MAX_PATH of 260, so a result cut to a fixed
    // buffer of that size would fail the comparison below.
    const std::string longTemp = "C:\\" + std::string(297, 'x');
    Win32Platform platform;
    test::SetEnv("TEMP", "C:\\Temp\\t");
    EXPECT_EQ(platform.TempFolder(), std::optional<std::string>("C:\\Temp\\t"));
    test::SetEnv("TEMP", longTemp);
    EXPECT_EQ(platform.TempFolder(), std::optional<std::string>(longTemp));
    test::UnsetEnv("TEMP");
    EXPECT_EQ(platform.TempFolder(), std::nullopt);
    test::SetEnv("TEMP", saved);
}

TEST(Win32PlatformEnv, ExecutablePathIsThisProgramAndNativePathKeepsPaths) {
    Win32Platform platform;
    const std::string path = platform.ExecutablePath();
    // Compares which file the two paths reach, not their spelling, so differences in case or
    // separators do not matter.
    EXPECT_TRUE(std::filesystem::equivalent(
        path, std::filesystem::path(ProgramPath(test::BinaryDir())) / "tests" / "unit_test_win32_platform.exe"))
        << path;
    EXPECT_EQ(platform.NativePath("C:\\app\\data\\netmods.txt"), "C:\\app\\data\\netmods.txt");
}

TEST_F(Win32PlatformTest, CreateNewReplacesAFileAndLeavesItsLinksAlone) {
    const std::string path = dir + "modules.tar";
    WriteAll(dir + "victim", "keep me");
    // The target name starts as a link to victim. Opening it and truncating would write "new"
    // through to victim, so CreateNew has to replace the name itself; both files are read back to
    // prove it.
    test::PlantLink(dir + "victim", path);
    auto file = platform.CreateNew(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("new", 3), 3);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(ReadAll(dir + "victim"), "keep me");

    // Only files give way to CreateNew: a folder of that name is refused with a different error
    // from a missing parent folder.
    std::filesystem::create_directory(dir + "folder");
    EXPECT_FALSE(platform.CreateNew(dir + "folder"));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(platform.CreateNew(dir + "missing\\file"));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_PATH_NOT_FOUND);
}

TEST_F(Win32PlatformTest, LookupReportsLengthAndUtcMtime) {
    const std::string path = dir + "module.o";
    WriteAll(path, std::string(1234, 'm'));
    using namespace std::chrono;
    // The time is set from Unix seconds in UTC, so a lookup that applied a local zone offset would
    // miss 1234567890 by that offset.
    std::filesystem::last_write_time(path, file_clock::from_sys(sys_seconds(seconds(1234567890))));
    EXPECT_TRUE(platform.FileExists(path));
    const auto info = platform.FileLookup(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Length, 1234u);
    EXPECT_EQ(info->LastWriteUnix, 1234567890);
    EXPECT_FALSE(platform.FileExists(dir + "none"));
    EXPECT_FALSE(platform.FileLookup(dir + "none"));
    EXPECT_FALSE(platform.FileExists(dir));  // a folder is not a file
}

TEST_F(Win32PlatformTest, OpenReadAndDelete) {
    const std::string source = dir + "tamrix.cfg";
    const std::string content(200000, 'c');
    WriteAll(source, content);
    auto file = platform.OpenRead(source);
    ASSERT_TRUE(file);
    // Ten bytes larger than the file: the first read asks for 200010 and must return 200000 in one
    // call, and the next returns 0 for the end.
    std::string back(content.size() + 10, '\0');
    EXPECT_EQ(file->Read(back.data(), back.size()), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(file->Read(back.data(), back.size()), 0);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(platform.OpenRead(dir + "none"));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);

    // The file is closed by now; Windows can refuse to delete one that is still open.
    EXPECT_TRUE(platform.DeleteFile(source));
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_FALSE(platform.DeleteFile(source));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST(Win32PlatformEnv, SleepWaitsAtLeastTheTimeAsked) {
    Win32Platform platform;
    const auto start = std::chrono::steady_clock::now();
    platform.Sleep(50);
    // The 5 ms of slack allows for Windows timer ticks, which can end a sleep slightly early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
}

}  // namespace
}  // namespace tamrix
