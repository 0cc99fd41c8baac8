// SPDX-License-Identifier: GPL-3.0-or-later
// Files read back from the floppy: on the fake platform, and on the POSIX
// platform out of a real FAT volume that is then damaged behind mtools'
// back.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "files.h"
#include "floppy/floppyio.h"
#include "floppy/floppyverify.h"
#include "paths.h"
#include "platform/platform.h"
#include "shell.h"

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
    const std::string contents = ReadAll(dir + "modules.tgz");
    fake.SetFloppyFile("a:\\modules.tgz", contents);
    EXPECT_EQ(VerifyFloppyFile(source, "a:\\modules.tgz"), TFileCheck::Same);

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

// Where the platform reads the floppy's files one by one, all of them are
// still read back, and the first that is wrong is the one named.
TEST(FloppyVerify, FakeFilesAreReadBackOneByOneUpToTheFirstWrongOne) {
    const std::string dir = test::MakeScratchDir("floppyverify_fakecopies");
    WriteAll(dir + "a", "archive");
    WriteAll(dir + "c", "config");
    test::FakePlatform fake;
    ScopedPlatform scoped(fake);
    const std::vector<TFloppyCopy> copies{{ProgramPath(dir + "a"), "a:\\modules.tgz"},
                                          {ProgramPath(dir + "c"), "a:\\config\\tamrix.cfg"}};
    fake.SetFloppyFile("a:\\modules.tgz", "archive");
    fake.SetFloppyFile("a:\\config\\tamrix.cfg", "config");
    EXPECT_EQ(VerifyFloppyFiles(copies).Check, TFileCheck::Same);
    fake.SetFloppyFile("a:\\config\\tamrix.cfg", "other");
    const TCopiesCheck found = VerifyFloppyFiles(copies);
    EXPECT_EQ(found.Check, TFileCheck::Differs);
    EXPECT_EQ(found.Copy, 1u);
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
    // Puts the file `native` onto the floppy image `image` as `floppyPath`
    // ("a:\config\tamrix.cfg"), as a build composes its disk.
    static void PutOnFloppy(const std::string& image, const std::string& native, const std::string& floppyPath) {
        std::string path = floppyPath.substr(2);
        for (char& c : path)
            if (c == '\\') c = '/';
        ASSERT_EQ(test::Shell("mcopy -o -i " + image + " " + native + " ::" + path).first, 0) << floppyPath;
    }
    std::string dir_, drive_;
};

TEST_F(PosixFloppyVerify, FileReadBackOutOfTheFatVolumeMatchesUntilTheDiskIsDamaged) {
    // Bytes that occur nowhere else on the volume, so the damage below hits this file.
    std::string data;
    for (int i = 0; i < 70000; ++i) data += static_cast<char>('A' + (i * 7) % 26);
    WriteAll(dir_ + "tamrix.cfg", data);
    const std::string source = ProgramPath(dir_ + "tamrix.cfg");
    PutOnFloppy(drive_, dir_ + "tamrix.cfg", "a:\\config\\tamrix.cfg");
    Platform& platform = CurrentPlatform();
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

// All the files come back out of one read of the volume; each check finds
// its own file, damaged or missing, and a disk that is gone reads as such.
TEST_F(PosixFloppyVerify, FilesReadBackFromOneReadOfTheVolumeNameTheFirstWrongFile) {
    std::string config, packages;
    for (int i = 0; i < 3000; ++i) config += static_cast<char>('a' + (i * 5) % 26);
    for (int i = 0; i < 9000; ++i) packages += static_cast<char>('A' + (i * 11) % 26);
    WriteAll(dir_ + "modules.tgz", std::string(40000, '\x1f'));
    WriteAll(dir_ + "tamrix.cfg", config);
    WriteAll(dir_ + "packages", packages);
    const std::vector<TFloppyCopy> copies{{ProgramPath(dir_ + "modules.tgz"), "a:\\modules.tgz"},
                                          {ProgramPath(dir_ + "tamrix.cfg"), "a:\\config\\tamrix.cfg"},
                                          {ProgramPath(dir_ + "packages"), "a:\\packages"}};
    Platform& platform = CurrentPlatform();
    for (const TFloppyCopy& copy : copies) PutOnFloppy(drive_, platform.NativePath(copy.Source), copy.FloppyPath);
    EXPECT_EQ(VerifyFloppyFiles(copies).Check, TFileCheck::Same);

    const std::string good = ReadAll(drive_);
    struct Case {
        std::string bytes;  // a run that only the file holds
        std::size_t copy;
    } cases[] = {{config.substr(0, 64), 1}, {packages.substr(0, 64), 2}};
    for (const Case& c : cases) {
        std::string disk = good;
        const std::size_t at = disk.find(c.bytes);
        ASSERT_NE(at, std::string::npos);
        disk[at + 1000] ^= 0x20;
        WriteAll(drive_, disk);
        const TCopiesCheck found = VerifyFloppyFiles(copies);
        EXPECT_EQ(found.Check, TFileCheck::Differs) << c.copy;
        EXPECT_EQ(found.Copy, c.copy);
    }
    WriteAll(drive_, good);
    std::vector<TFloppyCopy> missing = copies;
    missing.push_back({ProgramPath(dir_ + "packages"), "a:\\config\\packages"});
    const TCopiesCheck gone = VerifyFloppyFiles(missing);
    EXPECT_EQ(gone.Check, TFileCheck::Unreadable);
    EXPECT_EQ(gone.Copy, 3u);

    std::filesystem::remove(drive_);
    EXPECT_EQ(VerifyFloppyFiles(copies).Check, TFileCheck::Unreadable);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_READY);
}

// A build's hold: the image's read-back stands for the whole disk, so the
// files' read-back finds them there and the disk is read once; a read
// without the hold comes from the disk itself.
TEST_F(PosixFloppyVerify, UnderAHoldTheFilesAreReadBackFromTheImagesReadBack) {
    const std::string image = dir_ + "disk.img";
    std::filesystem::copy_file(drive_, image);
    std::string config;
    for (int i = 0; i < 3000; ++i) config += static_cast<char>('a' + (i * 5) % 26);
    WriteAll(dir_ + "modules.tgz", std::string(30000, '\x1f'));
    WriteAll(dir_ + "tamrix.cfg", config);
    const std::vector<TFloppyCopy> copies{{ProgramPath(dir_ + "modules.tgz"), "a:\\modules.tgz"},
                                          {ProgramPath(dir_ + "tamrix.cfg"), "a:\\config\\tamrix.cfg"}};
    Platform& platform = CurrentPlatform();
    for (const TFloppyCopy& copy : copies) PutOnFloppy(image, platform.NativePath(copy.Source), copy.FloppyPath);
    // Opened before the hold, so the disk can be spoilt behind the build's back.
    const int behind = ::open(drive_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(behind, 0);
    TCopiesCheck good, afterTheReadBack;
    std::string volume;
    {
        DriveHoldRefusal refusal;
        const auto hold = platform.HoldDriveA(kDriveA, refusal, DriveUse::Build);
        ASSERT_TRUE(hold) << refusal.Code;
        TNoDiskProgress progress;
        ASSERT_TRUE(WriteDiskImage(ProgramPath(image), "A:", progress));
        good = VerifyFloppyFiles(copies);
        ASSERT_EQ(platform.ReadDriveAVolume(volume), VolumeRead::Read);
        const std::size_t at = volume.find(config.substr(0, 64));
        ASSERT_NE(at, std::string::npos);
        const char other = static_cast<char>(volume[at + 2000] ^ 0x20);
        ASSERT_EQ(::pwrite(behind, &other, 1, static_cast<off_t>(at + 2000)), 1);
        afterTheReadBack = VerifyFloppyFiles(copies);
    }
    ::close(behind);
    EXPECT_TRUE(volume == ReadAll(image));
    EXPECT_EQ(good.Check, TFileCheck::Same);
    EXPECT_EQ(afterTheReadBack.Check, TFileCheck::Same);
    const TCopiesCheck fromTheDisk = VerifyFloppyFiles(copies);
    EXPECT_EQ(fromTheDisk.Check, TFileCheck::Differs);
    EXPECT_EQ(fromTheDisk.Copy, 1u);
}
#endif

}  // namespace
}  // namespace tamrix
