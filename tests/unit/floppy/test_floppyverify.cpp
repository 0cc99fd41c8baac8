// SPDX-License-Identifier: GPL-3.0-or-later
// Files read back from the floppy: on the fake platform, and on the POSIX
// platform out of a real FAT volume that is then damaged behind mtools'
// back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fake_platform.h"
#include "files.h"
#include "floppy/floppyverify.h"
#include "paths.h"
#include "platform/platform.h"

namespace tamrix {
namespace {

using test::ProgramPath;
using test::ReadAll;
using test::WriteAll;

TEST(FloppyVerify, FakeFloppyFileThatChangesOrGoesMissingIsFound) {
    const std::string dir = test::MakeScratchDir("floppyverify_fake");
    const std::string source = ProgramPath(dir + "modules.tgz");
    WriteAll(dir + "modules.tgz", std::string(200000, 'm') + "end");
    test::FakePlatform fake;
    ScopedPlatform scoped(fake);
    ASSERT_TRUE(fake.CopyFile(source, "a:\\modules.tgz", false));
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\modules.tgz"), TFileCheck::Same);

    std::string contents = fake.FloppyFiles().at("a:\\modules.tgz");
    const struct {
        std::string onFloppy;
        TFileCheck check;
    } cases[] = {
        {std::string(contents).replace(150000, 1, "M"), TFileCheck::Differs},
        {contents.substr(0, contents.size() - 1), TFileCheck::Differs},
        {contents + "!", TFileCheck::Differs},
        {"", TFileCheck::Differs},
        {contents, TFileCheck::Same},
    };
    for (const auto& c : cases) {
        fake.SetFloppyFile("a:\\modules.tgz", c.onFloppy);
        EXPECT_EQ(VerifyFloppyFile(source, "a:\\modules.tgz"), c.check) << c.onFloppy.size();
    }
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\packages"), TFileCheck::Unreadable);
    fake.FailOpenRead("a:\\modules.tgz", win::ERROR_CRC);
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\modules.tgz"), TFileCheck::Unreadable);
    EXPECT_EQ(VerifyFloppyFile(ProgramPath(dir + "gone"), "a:\\config\\tamrix.cfg"), TFileCheck::Unreadable);
}

#if !defined(_WIN32)
// The POSIX platform's floppy (a Windows build reads a:\ through the system;
// tests/windows/test_nt_floppy.cpp checks that under Wine).
class PosixFloppyVerify : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir("floppyverify_posix");
        drive_ = dir_ + "floppy.img";
        ASSERT_EQ(::setenv("TAMRIX_DRIVE_A", drive_.c_str(), 1), 0);
        ASSERT_EQ(std::system(("MTOOLS_SKIP_CHECK=1 mformat -i " + drive_ +
                               " -C -f 1440 :: && "
                               "MTOOLS_SKIP_CHECK=1 mmd -i " +
                               drive_ + " ::/config")
                                  .c_str()),
                  0);
    }
    void TearDown() override { ::unsetenv("TAMRIX_DRIVE_A"); }
    std::string dir_, drive_;
};

TEST_F(PosixFloppyVerify, FileReadBackOutOfTheFatVolumeMatchesUntilTheDiskIsDamaged) {
    // Bytes that occur nowhere else on the volume, so the damage below hits this file.
    std::string data;
    for (int i = 0; i < 70000; ++i) data += static_cast<char>('A' + (i * 7) % 26);
    WriteAll(dir_ + "tamrix.cfg", data);
    const std::string source = ProgramPath(dir_ + "tamrix.cfg");
    Platform& platform = CurrentPlatform();
    ASSERT_TRUE(platform.CopyFile(source, "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\config\\tamrix.cfg"), TFileCheck::Same);

    std::string disk = ReadAll(drive_);
    const std::size_t at = disk.find(data.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    disk[at + 40000] ^= 0x20;
    WriteAll(drive_, disk);
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\config\\tamrix.cfg"), TFileCheck::Differs);

    EXPECT_EQ(VerifyFloppyFile(source, "a:\\packages"), TFileCheck::Unreadable);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    std::filesystem::remove(drive_);
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\config\\tamrix.cfg"), TFileCheck::Unreadable);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_READY);
}
#endif

}  // namespace
}  // namespace tamrix
